#include <gtest/gtest.h>

#include <fstream>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QListWidget>
#include <QToolButton>

#include "Fdigitaldlg.h"
#include "Fgraficas.h"
#include "Fgraphicscontainer.h"
#include "Fprintconfig.h"
#include "Fprintpreview.h"
#include "Frmfiltros.h"
#include "Frmsearch.h"
#include "Fselectcols.h"
#include "Gridfixture.h"
#include "Xmldoc.h"

namespace {

using Textos = std::vector<std::string>;

using TPuntos = std::vector<std::pair<std::string, double>>;
// A series' points as their X text and Y value.
TPuntos Puntos(const TSerieGrafica& s) {
    TPuntos out;
    for (const TPuntoSerie& p : s.Puntos) out.emplace_back(p.Etiqueta.empty() ? s.XValueToText(p.X) : p.Etiqueta, p.Y);
    return out;
}

TRelacionAtomica Relacion(TRelacion r) {
    TRelacionAtomica a;
    a.Relacion = r;
    return a;
}

// Ticks the items of a column list that carry these column indices.
void Marcar(QListWidget* lista, const std::vector<unsigned>& columnas) {
    for (int i = 0; i < lista->count(); ++i)
        for (unsigned c : columnas)
            if (lista->item(i)->data(Qt::UserRole).toUInt() == c) lista->item(i)->setCheckState(Qt::Checked);
}

} // namespace

class GridCommands : public GridTableTest {
protected:
    // Sales: an id, a zone and an amount, ten rows.
    TGridTable& Ventas() {
        TGridTable& t = Crear({{"Id", utString}, {"Zona", utString}, {"Importe", utInteger}}, {});
        const char* zonas[] = {"Norte", "Sur", "Este", "Norte", "Sur", "Norte", "Este", "Sur", "Norte", "Oeste"};
        for (int i = 0; i < 10; ++i) {
            const unsigned r = t.AddFila();
            t.SetDato(r, 0, "v" + std::to_string(i));
            t.SetDato(r, 1, zonas[i]);
            t.SetDato(r, 2, (i + 1) * 10);
        }
        t.GridRefresh(false);
        return t;
    }
    std::string Portapapeles() const { return FromQ(QGuiApplication::clipboard()->text()); }
    std::vector<std::string> Filtros() const {
        std::vector<std::string> out;
        for (const TFiltroAplicado& f : tabla->GetHistoriaFiltros()) out.push_back(f.Nombre);
        return out;
    }
    template <class F>
    static F* Ventana() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<F*>(w)) return f;
        return nullptr;
    }
    template <class F>
    void EnFormulario(std::function<void(F&)> paso) {
        runner.Form([paso](TForm& form) {
            auto* f = dynamic_cast<F*>(&form);
            ASSERT_NE(f, nullptr) << form.ClassName();
            paso(*f);
        });
    }
};

// --- Clipboard, sums and search ----------------------------------------------------------

TEST_F(GridCommands, ClipboardTextIsExact) {
    TGridTable& t = Crear({{"a", utString}, {"b", utString}}, {{"p", "q"}, {"x", "y"}, {"m", "n"}});
    t.GetColumna(0)->SetDisplayLabel("A");
    t.GetColumna(1)->SetDisplayLabel("B");
    grid->SetSelection(TGridRect{0, 2, 1, 2});
    t.CopiarAlClipboard();
    EXPECT_EQ(Portapapeles(), "A\tB\t\r\nx\ty\t\r\n");

    // Marked rows, ascending, whatever the selection rectangle.
    Click(0, 3, Qt::LeftButton, Qt::ControlModifier);
    Click(0, 1, Qt::LeftButton, Qt::ControlModifier);
    grid->SetSelection(TGridRect{1, 2, 1, 2});
    t.CopiarAlClipboard();
    EXPECT_EQ(Portapapeles(), "B\t\r\nq\t\r\nn\t\r\n");

    // Nothing to copy without rows.
    QGuiApplication::clipboard()->setText("antes");
    t.DelFilas(0, 2);
    t.GridRefresh(false);
    t.CopiarAlClipboard();
    EXPECT_EQ(Portapapeles(), "antes");
}

TEST_F(GridCommands, SumsAndCountsOfTheSelection) {
    TGridTable& t = Ventas();
    grid->SetSelection(TGridRect{2, 5, 2, 5}); // one cell: the whole visible column
    EXPECT_EQ(t.SumaValoresSeleccion(), 550);
    grid->SetSelection(TGridRect{2, 4, 2, 8}); // rows 3 to 7
    EXPECT_EQ(t.SumaValoresSeleccion(), 40 + 50 + 60 + 70 + 80);
    Click(2, 3, Qt::LeftButton, Qt::ControlModifier); // marked rows 2 and 9: rows 2 to 9
    Click(2, 10, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(t.SumaValoresSeleccion(), 550 - 10 - 20);
    Click(1, 3); // a text column sums nothing
    EXPECT_EQ(t.SumaValoresSeleccion(), 0);

    grid->SetSelection(TGridRect{1, 1, 1, 4});
    const TMapStringDouble cuentas = t.GetCountValoresSeleccion();
    EXPECT_EQ(cuentas, (TMapStringDouble{{"Este", 1}, {"Norte", 2}, {"Sur", 1}}));
}

TEST_F(GridCommands, FindValueRangesWrapWithinTheVisibleRows) {
    TGridTable& t = Ventas();
    grid->SetRow(5); // visible row 4 (Sur)
    struct TCaso {
        const char* texto;
        bool desdeActual;
        bool atras;
        int fila;
    };
    const TCaso casos[] = {
        {"Norte", true, false, 5},  {"Norte", false, false, 0}, {"Norte", true, true, 3},
        {"Norte", false, true, 8},  {"Sur", true, false, 7},    {"Sur", true, true, 1},
        {"Oes", true, false, 9},    {"Nadie", false, false, -1},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(t.FindValue(1, c.texto, c.desdeActual, c.atras), c.fila) << c.texto << c.desdeActual << c.atras;

    // From the first row backwards the search goes on from the last visible row; from the last
    // forwards, from the first; hidden rows are never found.
    t.AddToFiltro("Zona", "Oeste", rDiferente, true);
    t.GridRefresh(true);
    grid->SetRow(1);
    EXPECT_EQ(t.FindValue(1, "Norte", true, true), 8);
    EXPECT_EQ(t.FindValue(1, "Oeste", true, true), -1);
    grid->SetRow(int(t.GetNumFilasVisibles()));
    EXPECT_EQ(t.FindValue(1, "Norte", true, false), 0);
    EXPECT_EQ(t.FindValue(1, "Oeste", true, false), -1);
    // Without visible rows there is nothing to find.
    t.AddToFiltro("Zona", "Nadie", rIgual, true);
    t.GridRefresh(true);
    EXPECT_EQ(t.FindValue(1, "Norte", false, false), -1);
    EXPECT_EQ(t.FindValue(1, "Norte", true, true), -1);
}

// --- Filters -------------------------------------------------------------------------------

TEST_F(GridCommands, ValueListAcceptedIncludingOrExcludingAndOverANamedFilter) {
    TGridTable& t = Ventas();
    t.iChangeFiltro(nullptr, 1, {{"Norte", 1}, {"Sur", 2}}, false);
    EXPECT_EQ(Columna(1), (Textos{"Norte", "Sur", "Norte", "Sur", "Norte", "Sur", "Norte"}));
    EXPECT_EQ(grid->RowCount(), 8);
    t.DesactivarFiltros();
    t.iChangeFiltro(nullptr, 1, {{"Norte", 1}, {"Sur", 2}}, true);
    EXPECT_EQ(Columna(1), (Textos{"Este", "Este", "Oeste"}));

    // Over the named filter Ventas: Ventas stays as it was, "*Ventas" holds the choice.
    t.EliminarFiltros();
    const TFiltros ventas{{"Importe", {{"30", Relacion(rMayor)}}},
                          {"Zona", {{"Norte", Relacion(rIgual)}, {"Sur", Relacion(rIgual)}, {"Este", Relacion(rIgual)},
                                    {"Oeste", Relacion(rIgual)}}}};
    t.SetFiltros({TFiltroAplicado("Ventas", ventas)}, 0);
    t.AplicarFiltro();
    EXPECT_EQ(t.GetNumFilasVisibles(), 7u);
    t.iChangeFiltro(nullptr, 1, {{"Norte", 0}}, false);
    EXPECT_EQ(Filtros(), (Textos{"Ventas", "*Ventas"}));
    EXPECT_EQ(t.GetIndiceFiltro(), 1);
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros, ventas);
    EXPECT_EQ(Columna(0), (Textos{"v3", "v5", "v8"}));
    // Again: the working copy changes in place; Ventas still untouched.
    t.iChangeFiltro(nullptr, 1, {{"Sur", 0}}, false);
    EXPECT_EQ(Filtros(), (Textos{"Ventas", "*Ventas"}));
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros, ventas);
    EXPECT_EQ(Columna(0), (Textos{"v4", "v7"}));
    // An unknown column changes nothing.
    t.iChangeFiltro(nullptr, 7, {{"Sur", 0}}, false);
    EXPECT_EQ(Filtros(), (Textos{"Ventas", "*Ventas"}));

    // The host form's list, accepted with "Excluir selección".
    t.ActivaListaValores(1, false);
    Click(1, 0, Qt::RightButton);
    TGraphicContainer* host = t.GetContenedor();
    ASSERT_TRUE(host->ListaValoresAbierta());
    host->Ppm_IncluirSelClick(host->Ppm_ExcluirSel);
    for (int i = 0; i < host->CLBTmp->count(); ++i) host->CLBTmp->item(i)->setCheckState(Qt::Unchecked);
    host->CLBTmp->item(1)->setCheckState(Qt::Checked); // Norte
    host->ButAceptarFiltro->click();
    Textos ids = Columna(0);
    std::sort(ids.begin(), ids.end()); // filtering keeps the rows in their present order
    EXPECT_EQ(ids, (Textos{"v4", "v6", "v7", "v9"}));
}

TEST_F(GridCommands, ChoosingAndRenamingFilters) {
    TGridTable& t = Ventas();
    QComboBox combo;
    combo.setEditable(true);
    t.SetComboFiltros(&combo);
    t.SetFiltros({TFiltroAplicado("Norte", TFiltros{{"Zona", {{"Norte", Relacion(rIgual)}}}}),
                  TFiltroAplicado("*Norte", TFiltros{{"Zona", {{"Norte", Relacion(rIgual)}, {"Sur", Relacion(rIgual)}}}}),
                  TFiltroAplicado("Caros", TFiltros{{"Importe", {{"70", Relacion(rMayor)}}}})},
                 1);
    t.AplicarFiltro();
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);

    // The user picks "Caros" from the list: working copies go and Caros, now second, is current.
    t.GetContenedor()->CB_FiltrosDropDown(&combo);
    combo.setCurrentIndex(2);
    t.GetContenedor()->CB_FiltrosChange(&combo);
    EXPECT_EQ(Filtros(), (Textos{"Norte", "Caros"}));
    EXPECT_EQ(t.GetIndiceFiltro(), 1);
    EXPECT_EQ(Columna(0), (Textos{"v7", "v8", "v9"}));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(FromQ(combo.currentText()), "Caros");
    // A change without the drop-down (keys, refills) chooses nothing.
    combo.setCurrentIndex(0);
    t.GetContenedor()->CB_FiltrosChange(&combo);
    EXPECT_EQ(t.GetIndiceFiltro(), 1);
    // Choosing the current filter, or one out of range, does nothing.
    t.iChangeIndexFiltro(nullptr, 1);
    t.iChangeIndexFiltro(nullptr, 5);
    EXPECT_EQ(Filtros(), (Textos{"Norte", "Caros"}));

    // Renamed by editing the combo's text and leaving it: "Nor..." filters go with the new name.
    combo.setCurrentIndex(1);
    combo.setEditText("Nor");
    t.GetContenedor()->CB_FiltrosExit(&combo);
    EXPECT_EQ(Filtros(), (Textos{"Nor"}));
    EXPECT_EQ(t.GetIndiceFiltro(), 0);
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros.count("Importe"), 1u);

    t.ActivarFiltro(3); // out of range
    EXPECT_EQ(t.GetIndiceFiltro(), 0);
    t.DesactivarFiltros();
    EXPECT_FALSE(t.iChangeNameFiltro(nullptr, "X"));
    EXPECT_EQ(grid->RowCount(), 11);
    t.ActivarFiltro(0);
    EXPECT_EQ(grid->RowCount(), 4);

    // The alternative value filter makes a filter of the column when none is current.
    t.EliminarFiltros();
    EXPECT_EQ(combo.count(), 0);
    t.evChangeFiltro(nullptr, 1, {{"Este", 0}}, false);
    EXPECT_EQ(Filtros(), (Textos{"Zona"}));
    EXPECT_EQ(Columna(0), (Textos{"v2", "v6"}));
}

TEST_F(GridCommands, ChoosingAndRenamingOrders) {
    TGridTable& t = Ventas();
    t.AddOrden({"Zona"});
    t.AddOrden({"Importe"});
    t.SetNameOrden("*Importe");
    t.AddOrden({"Id"});
    t.SetDescendente(false);
    // The third order chosen: the working copy goes, so it stands second and is current.
    t.iChangeIndexOrden(nullptr, 2);
    ASSERT_EQ(t.GetHistoriaOrdenes().size(), 2u);
    EXPECT_EQ(t.GetIndiceOrden(), 1);
    EXPECT_EQ(t.GetHistoriaOrdenes()[1].Columnas, (Textos{"Id"}));
    EXPECT_EQ(Columna(0).front(), "v0");
    t.iChangeIndexOrden(nullptr, 0);
    EXPECT_EQ(Columna(1).front(), "Sur");
    t.iChangeIndexOrden(nullptr, 9); // out of range
    EXPECT_EQ(t.GetIndiceOrden(), 0);

    // Renaming: the current order takes the name; orders whose name begins with it go.
    EXPECT_TRUE(t.iChangeNameOrden(nullptr, "_I"));
    EXPECT_EQ(t.GetHistoriaOrdenes().size(), 1u);
    EXPECT_EQ(t.GetHistoriaOrdenes()[0].Nombre, "_I");
    t.iRefrescaListaOrdenes();
    EXPECT_EQ(t.GetContenedor()->CB_Ordenes->count(), 1);
    EXPECT_TRUE(t.GetContenedor()->CB_Ordenes->isEnabled());

    t.DesactivarOrdenes();
    EXPECT_EQ(t.GetIndiceOrden(), -1);
    t.EliminarOrdenes();
    EXPECT_TRUE(t.GetHistoriaOrdenes().empty());
}

// --- Toolbar and windows -----------------------------------------------------------------

class TTablaRecargable : public TGridTable {
public:
    using TGridTable::TGridTable;
    void RefreshDatos(const std::string& p) override { recargas.push_back(p); }
    std::vector<std::string> recargas;
};

TEST_F(GridCommands, ToolbarCodes) {
    tabla = std::make_unique<TTablaRecargable>(grid);
    auto& t = static_cast<TTablaRecargable&>(*tabla);
    t.AddColumna("Zona", utString);
    t.AddColumna("Importe", utInteger);
    for (const char* z : {"Norte", "Sur", "Norte", "Este"}) {
        const unsigned r = t.AddFila();
        t.SetDato(r, 0, z);
        t.SetDato(r, 1, 5);
    }
    t.AddOrden({"Zona"});
    t.AplicarOrden();
    t.ActivaSumasIntermedias();
    Mostrar();
    TGraphicContainer* host = t.GetContenedor();
    EXPECT_TRUE(host->tbFirstMedium->isEnabled());

    host->TB_Refrescar->click();
    EXPECT_EQ(t.recargas, (Textos{""}));
    host->tbFirstMedium->click(); // Sur, subtotal, Norte, Norte, subtotal, Este, subtotal, total
    EXPECT_EQ(t.GetFilaSeleccionada(), 1);
    host->tbNextMedium->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 4);
    host->tbLastMedium->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 6);
    host->tbPriorMedium->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 4);
    t.DesactivaSumasIntermedias();
    EXPECT_FALSE(host->tbLastMedium->isEnabled());

    // Delete: the current row's table row goes.
    grid->SetRow(2);
    const unsigned antes = t.GetNumFilas();
    host->TB_Borrar->click();
    EXPECT_EQ(t.GetNumFilas(), antes - 1);
    t.evEventosOnClick(0, 0);
    t.evEventosOnClick(1, 0);
    t.evEventosOnClick(9, 0);
    EXPECT_EQ(t.GetNumFilas(), antes - 1);
    t.DelFilas(0, int(t.GetNumFilas()) - 1);
    t.GridRefresh(false);
    t.evEventosOnClick(4, 0); // no row: nothing
    EXPECT_EQ(t.GetNumFilas(), 0u);

    // The filter editor: the filters it hands back are applied.
    for (const char* z : {"Norte", "Sur"}) t.SetDato(t.AddFila(), 0, z);
    t.GridRefresh(false);
    EnFormulario<TDlgFiltros>([](TDlgFiltros& d) {
        d.CB_Historia->setEditText("Sur");
        d.GridSelectCell(0, 1);
        d.GridSelectCell(0, 1);
        d.CBEditor->setCurrentIndex(d.CBEditor->findText("Zona"));
        d.CBEditorExit();
        d.GridSelectCell(1, 1);
        d.GridSelectCell(1, 1);
        d.CBEditor->setCurrentIndex(0); // igual a
        d.CBEditorExit();
        d.GridSelectCell(2, 1);
        d.GridSelectCell(2, 1);
        d.bEdit->setText("Sur");
        d.bEditExit();
        d.But_Aceptar->click();
    });
    host->But_EditFiltro->click();
    EXPECT_EQ(Filtros(), (Textos{"Sur"}));
    EXPECT_EQ(grid->RowCount(), 2);
    EnFormulario<TDlgFiltros>([](TDlgFiltros&) {}); // cancelled
    t.EditarFiltros();
    EXPECT_EQ(t.GetNumFilasVisibles(), 1u);
}

TEST_F(GridCommands, ChartsGetTheSeriesOfTheSelection) {
    TGridTable& t = Crear({{"Mes", utFechaHora}, {"Zona", utString}, {"Horas", utInteger}, {"Coste", utDouble}},
                          {{"01/01/2006", "Norte", "10", "1.5"},
                           {"01/02/2006", "Sur", "20", "2.5"},
                           {"01/01/2006", "Norte", "15", "~"},
                           {"01/03/2006", "Este", "250", "4"}});
    // Lines: the dialog's key and value columns.
    EnFormulario<TSelectCols>([](TSelectCols& d) {
        Marcar(d.CLB_ColumnasX, {0});
        Marcar(d.CLB_ColumnasY, {2, 3});
        d.But_Aceptar->click();
    });
    t.GraficaLineasSeleccion();
    TGraficas* lineas = Ventana<TGraficas>();
    ASSERT_NE(lineas, nullptr);
    EXPECT_TRUE(lineas->isVisible());
    ASSERT_EQ(lineas->GetModelo().Vivas(), 2);
    const TSerieGrafica& horas = *lineas->GetModelo().Serie(0);
    EXPECT_EQ(horas.Tipo, tsLinea);
    EXPECT_EQ(horas.Titulo, "Horas");
    EXPECT_EQ(horas.TituloEjeX, "Mes");
    EXPECT_TRUE(horas.FechaX);
    EXPECT_FALSE(horas.FechaY);
    EXPECT_EQ(Puntos(horas), (TPuntos{{"01/01/2006 00:00", 10}, {"01/01/2006 00:00", 15}, {"01/02/2006 00:00", 20}, {"01/03/2006 00:00", 250}}));
    EXPECT_EQ(lineas->GetModelo().Serie(1)->Puntos.size(), 3u); // the null cost is no point
    lineas->Free();

    // Two keys: their labels joined; no date key then.
    TParametrosGrafica p;
    t.iGetParametrosGrafica({1, 0}, 0, p);
    EXPECT_EQ(p.TituloClave, "Zona - Mes");
    EXPECT_FALSE(p.ClaveFechaHora);
    EXPECT_TRUE(p.ValorFechaHora);

    // Cancelled, or a list left empty: no chart.
    EnFormulario<TSelectCols>([](TSelectCols&) {});
    t.GraficaLineasSeleccion();
    EnFormulario<TSelectCols>([](TSelectCols& d) {
        Marcar(d.CLB_ColumnasX, {0});
        d.SetModalResult(mrOk);
    });
    t.GraficaLineasSeleccion();
    EXPECT_EQ(Ventana<TGraficas>(), nullptr);

    // Frequency of a text column: rows per text; with a value column, its sum per text.
    grid->SetCol(1);
    EnFormulario<TSelectDiscretizacion>([](TSelectDiscretizacion& d) { d.But_Aceptar->click(); });
    t.GraficaFrecuenciaSeleccion();
    TGraficas* barras = Ventana<TGraficas>();
    ASSERT_NE(barras, nullptr);
    ASSERT_EQ(barras->GetModelo().Vivas(), 1);
    EXPECT_EQ(barras->GetModelo().Serie(0)->Tipo, tsBarra);
    EXPECT_EQ(Puntos(*barras->GetModelo().Serie(0)), (TPuntos{{"Este", 1}, {"Norte", 2}, {"Sur", 1}}));
    barras->Free();
    EnFormulario<TSelectDiscretizacion>([](TSelectDiscretizacion& d) {
        d.RB_SumarValores->click();
        d.CB_ColumnaValor->setCurrentIndex(d.CB_ColumnaValor->findText("Horas"));
        d.But_Aceptar->click();
    });
    t.GraficaFrecuenciaSeleccion();
    barras = Ventana<TGraficas>();
    ASSERT_NE(barras, nullptr);
    EXPECT_EQ(barras->GetModelo().Serie(0)->Titulo, "Horas");
    EXPECT_EQ(Puntos(*barras->GetModelo().Serie(0)), (TPuntos{{"Este", 250}, {"Norte", 25}, {"Sur", 20}}));
    barras->Free();

    // A numeric column: the intervals the dialog gives, filled with their row counts.
    grid->SetCol(2);
    EnFormulario<TSelectDiscretizacion>([](TSelectDiscretizacion& d) {
        EXPECT_EQ(d.Ed_Minimo->text(), "10.00"); // starts from the column's own range
        EXPECT_EQ(d.Ed_Maximo->text(), "250.00");
        d.Ed_Minimo->setText("0");
        d.Ed_MinimoExit();
        d.Ed_Maximo->setText("100");
        d.Ed_MaximoExit();
        d.Ed_Intervalos->setValue(1);
        d.But_Aceptar->click();
    });
    t.GraficaFrecuenciaSeleccion();
    barras = Ventana<TGraficas>();
    ASSERT_NE(barras, nullptr);
    EXPECT_EQ(Puntos(*barras->GetModelo().Serie(0)), (TPuntos{{" < 0.00", 0}, {"[0.00 : 100.00>", 3}, {" >= 100.00", 1}}));
    barras->Free();
    EnFormulario<TSelectDiscretizacion>([](TSelectDiscretizacion& d) { d.But_Terminar->click(); }); // no chart
    t.GraficaFrecuenciaSeleccion();
    EXPECT_EQ(Ventana<TGraficas>(), nullptr);
}

TEST_F(GridCommands, PrintingAndSearchWindowsGetTheTable) {
    TGridTable& t = Ventas();
    for (int i = 0; i < 2; ++i)
        EnFormulario<TPrintPreview>([&t](TPrintPreview& v) { EXPECT_EQ(v.GetTabla(), &t); });
    t.PrintPreview();
    t.Print();
    EnFormulario<TPrintConfig>([&t](TPrintConfig& v) { EXPECT_EQ(v.GetTabla(), &t); });
    t.PrintConfig();
    EXPECT_EQ(runner.Forms(), (Textos{"TPrintPreview", "TPrintPreview", "TPrintConfig"}));

    t.BuscarDatos(1, true);
    TSearchDlg* buscar = Ventana<TSearchDlg>();
    ASSERT_NE(buscar, nullptr);
    EXPECT_TRUE(buscar->isVisible());
    EXPECT_EQ(buscar->CB_Columnas->currentText(), "Zona");
    EXPECT_TRUE(buscar->CB_Columnas->isEnabled());
    EXPECT_EQ(buscar->GetTabla(), &t);
}

// --- Files ---------------------------------------------------------------------------------

TEST_F(GridCommands, LoadingFilesByExtension) {
    TGridTable& t = Ventas();
    std::vector<std::pair<int, int>> progreso;
    t.CaptureOnChangeRowCount([&](TGridTable*, int a, int b) { progreso.emplace_back(a, b); });
    const std::string otra = workDir.File("datos.csv");
    std::ofstream(otra) << "a\tb\n1\t2\n";
    EXPECT_FALSE(t.LoadFromFile(otra));                    // unknown extension: untouched
    EXPECT_FALSE(t.LoadFromFile(workDir.File("no.xml")));  // missing file: untouched
    EXPECT_EQ(t.GetNumCols(), 3u);
    EXPECT_EQ(t.GetNumFilas(), 10u);

    // ".xml" in lower case is read as XML; progress goes through the row count event.
    const std::string xml = workDir.File("marcas.xml");
    std::ofstream(xml) << "<DATAPACKET><ROWDATA><RECORD COLNAME0='Empleado' COLTYPE0='14' COLNAME1='Minutos' "
                          "COLTYPE1='3'/><RECORD Empleado='Ana García Fernández' Minutos='12'/>"
                          "<RECORD Empleado='Luis' Minutos='5'/></ROWDATA></DATAPACKET>";
    ASSERT_TRUE(t.LoadFromFile(xml));
    EXPECT_EQ(t.GetNumCols(), 2u);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->CellText(0, 1), "Ana García Fernández");
    EXPECT_GT(t.GetAncho(0), t.GetAncho(1)); // widths fitted
    EXPECT_FALSE(t.GetPintadoSuspendido());
    ASSERT_GE(progreso.size(), 2u);
    EXPECT_EQ(progreso[0], std::make_pair(2, 0));
    EXPECT_EQ(progreso[1], std::make_pair(2, 1));

    // Text; and the table written back as XML.
    const std::string txt = workDir.File("puestos.TXT");
    std::ofstream(txt) << "Puesto\tPlazas\r\nUrgencias\t4\r\n";
    ASSERT_TRUE(t.LoadFromFile(txt));
    EXPECT_EQ(grid->CellText(0, 0), "Puesto");
    EXPECT_EQ(grid->CellText(1, 1), "4");
    TMapColumnas map{TMapColumna("Puesto", "NAME")};
    map[0].Indice = 0;
    std::string out;
    progreso.clear();
    ASSERT_TRUE(t.GetAsXML(map, txAtributos, out));
    EXPECT_NE(out.find("<RECORD NAME=\"Urgencias\" Plazas=\"4\"/>"), std::string::npos);
    EXPECT_EQ(progreso.size(), 1u);
    map[0].Exportado = "mal nombre";
    EXPECT_FALSE(t.GetAsXML(map, txAtributos, out));
    EXPECT_THROW(t.iGetAsXML(map, txAtributos), Exception);

    // A file that is not XML leaves the table as it was.
    const std::string roto = workDir.File("roto.xml");
    std::ofstream(roto) << "<DATAPACKET><ROWDATA>";
    EXPECT_FALSE(t.LoadFromFile(roto));
    EXPECT_EQ(t.GetNumCols(), 2u);
    EXPECT_EQ(grid->CellText(1, 1), "4");
    EXPECT_FALSE(t.GetPintadoSuspendido());
}
