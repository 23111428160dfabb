// The search window, the discretisation dialog and the chart window, driven through their
// controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTest>

#include "Guisupport.h"
#include "Configmgr.h"
#include "Fdigitaldlg.h"
#include "Fgraficas.h"
#include "Frmprinterchoice.h"
#include "Frmsearch.h"
#include "Fselectcols.h"
#include "Gridfixture.h"
#include "Inifile.h"
#include "Menus.h"
#include "Printers.h"

namespace {
using Textos = std::vector<std::string>;

template <class F>
F* Ventana() {
    F* encontrada = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<F*>(w); f && !f->IsFreeing()) encontrada = f;
    return encontrada;
}
} // namespace

// --- Search window ---------------------------------------------------------------------------

class SearchWindow : public GridTableTest {
protected:
    void SetUp() override {
        GridTableTest::SetUp();
        Screen->SetFixedSize(1024, 768);
    }
    void TearDown() override {
        while (TSearchDlg* d = Ventana<TSearchDlg>()) d->Free();
        Screen->SetFixedSize(kGuiScreenWidth, kGuiScreenHeight); // the test screen of every other test
        GridTableTest::TearDown();
    }
    // Names in rows 1 to 4: Sanz, Pérez, Sanz, Sancho; two columns labelled "Código" and a
    // reference column.
    TGridTable& Tabla() {
        TGridTable& t = Crear({{"Nombre", utString}, {"Zona", utString}, {"Codigo", utString},
                               {"Clave", utString}, {"Ref", utReferenciaObjeto}},
                              {{"Sanz", "Norte", "A1", "Z9"},
                               {"Pérez", "Sur", "B2", "A1"},
                               {"Sanz", "Este", "C3", "Y8"},
                               {"Sancho", "Norte", "D4", "X7"}});
        t.GetColumna(2)->SetDisplayLabel("Código");
        t.GetColumna(3)->SetDisplayLabel("Código");
        return t;
    }
    TSearchDlg* Abrir(int columna, bool elegir = true) {
        tabla->BuscarDatos(columna, elegir);
        return Ventana<TSearchDlg>();
    }
};

TEST_F(SearchWindow, ColumnListAndStartingColumn) {
    TGridTable& t = Tabla();
    TSearchDlg* d = Abrir(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "Búsqueda en la tabla");
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(d->CB_Columnas->count(), 4); // the reference is not offered
    EXPECT_TRUE(d->CB_Columnas->isEnabled());
    EXPECT_EQ(d->CB_Columnas->currentText(), "Zona");
    EXPECT_EQ(d->pos(), QPoint(544, 222));
    d->Free();

    // A position beyond the list: the grid's first selected column, by its label.
    grid->SetCol(1);
    d = Abrir(9, false);
    EXPECT_EQ(d->CB_Columnas->currentText(), "Zona");
    EXPECT_FALSE(d->CB_Columnas->isEnabled());
    d->Free();

    // Two columns of one label: the search runs in the chosen item's column.
    d = Abrir(3);
    EXPECT_EQ(d->CB_Columnas->currentData().toInt(), 3);
    d->edTexto->setText("A");
    EXPECT_EQ(t.GetFilaSeleccionada(), 1); // "A1" of the second "Código"
    d->CB_Columnas->setCurrentIndex(2);
    EXPECT_EQ(t.GetFilaSeleccionada(), 0);
}

TEST_F(SearchWindow, StepsWrapRefindAndSetTheButtons) {
    TGridTable& t = Tabla();
    TSearchDlg* d = Abrir(0);
    d->edTexto->setText("San");
    EXPECT_EQ(t.GetFilaSeleccionada(), 0); // typing searches from the first row
    EXPECT_TRUE(d->But_Siguiente->isEnabled());
    EXPECT_FALSE(d->But_Anterior->isEnabled());
    d->But_Siguiente->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 2);
    EXPECT_TRUE(d->But_Anterior->isEnabled());
    d->But_Siguiente->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 3);
    EXPECT_FALSE(d->But_Siguiente->isEnabled()); // on the last row
    d->But_Anterior->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 2);
    d->But_Siguiente->click();
    d->But_SiguienteClick(); // wraps to the first (the button itself is off on the last row)
    EXPECT_EQ(t.GetFilaSeleccionada(), 0);
    d->But_AnteriorClick(); // wraps to the last
    EXPECT_EQ(t.GetFilaSeleccionada(), 3);

    // Only the current row holds it: found there again.
    d->edTexto->setText("Pér");
    d->But_Siguiente->click();
    EXPECT_EQ(t.GetFilaSeleccionada(), 1);

    // Nothing found: nothing moves.
    d->edTexto->setText("Zzz");
    EXPECT_EQ(t.GetFilaSeleccionada(), 1);
    EXPECT_FALSE(d->But_Siguiente->isEnabled());

    // Empty text: the first row, "&Siguiente" off.
    d->edTexto->setText("");
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_FALSE(d->But_Siguiente->isEnabled());

    // Memo mode finds nothing.
    d->BuscarMemos();
    d->edTexto->setText("Sanz");
    grid->SetRow(3);
    d->But_Siguiente->click();
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(d->BuscaAnteriorMemos("x", true));
}

TEST_F(SearchWindow, PlaceIsStoredOnClosingAndKeptOnTheScreen) {
    Tabla();
    TSearchDlg* d = Abrir(0);
    d->move(300, 180);
    d->But_Cancelar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window frees itself
    EXPECT_EQ(Ventana<TSearchDlg>(), nullptr);
    EXPECT_EQ(tabla->GetGestorConfiguracion()->IntegerFromINI("SearchTop", 0), 180);
    d = Abrir(0);
    EXPECT_EQ(d->pos(), QPoint(300, 180));
    d->Free();

    // A place off the screen opens within reach.
    tabla->GetGestorConfiguracion()->IntegerToINI("SearchLeft", 5000);
    tabla->GetGestorConfiguracion()->IntegerToINI("SearchTop", -40);
    d = Abrir(0);
    EXPECT_LE(d->x() + d->width(), 1024);
    EXPECT_GE(d->y(), 0);
    d->Free();

    // Without visible rows the text and the columns are off.
    tabla->DelFilas(0, 3);
    tabla->GridRefresh(false);
    d = Abrir(0);
    EXPECT_FALSE(d->edTexto->isEnabled());
    EXPECT_FALSE(d->CB_Columnas->isEnabled());
    EXPECT_FALSE(d->But_Siguiente->isEnabled());

    // Its table gone, the window does nothing, and closing stores nothing.
    TIniFile ini(tabla->GetFileNameINI());
    const std::string seccion = tabla->GetSectionINI();
    ini.WriteInteger(seccion, "SearchTop", 77);
    tabla.reset();
    EXPECT_EQ(d->GetTabla(), nullptr);
    d->edTexto->setEnabled(true);
    d->edTexto->setText("x");
    d->But_Siguiente->click();
    d->But_Cancelar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Ventana<TSearchDlg>(), nullptr);
    EXPECT_EQ(TIniFile(ini.FileName()).ReadInteger(seccion, "SearchTop", 0), 77);
}

// The window opens with the keyboard in its text: what is typed is searched at once, and Escape
// closes it; over a table without rows, the keyboard waits on "Cancelar", and Escape closes it too.
TEST_F(SearchWindow, OpensWithTheKeyboardInItsTextAndEscapeClosesIt) {
    TGridTable& t = Tabla();
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == ventana; }, 2000));
    grid->setFocus();
    TSearchDlg* d = Abrir(0);
    EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::focusWidget() == d->edTexto; }, 2000));
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "Sanc");
    EXPECT_EQ(d->edTexto->text(), "Sanc");
    EXPECT_EQ(t.GetFilaSeleccionada(), 3);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Ventana<TSearchDlg>(), nullptr);

    tabla->DelFilas(0, 3);
    tabla->GridRefresh(false);
    d = Abrir(0);
    EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::focusWidget() == d->But_Cancelar; }, 2000));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Ventana<TSearchDlg>(), nullptr);
}

// --- Discretisation --------------------------------------------------------------------------

class Discretization : public GridTableTest {
protected:
    void TearDown() override {
        if (dlg) dlg->Free();
        GridTableTest::TearDown();
    }
    TSelectDiscretizacion* Abrir(int columna) {
        grid->SetCol(columna);
        dlg = TForm::Create<TSelectDiscretizacion>(grid, tabla.get());
        dlg->show();
        return dlg;
    }
    Textos Fila(int r) const { return {dlg->Grid->Cells(0, r + 1), dlg->Grid->Cells(1, r + 1)}; }
    TSelectDiscretizacion* dlg = nullptr;
};

TEST_F(Discretization, NumericColumnRowsLimitsAndTheirChecks) {
    Crear({{"Nombre", utString}, {"Ventas", utDouble}, {"Horas", utInteger}},
          {{"a", "0", "1"}, {"b", "55.5", "2"}, {"c", "100", "3"}});
    Abrir(1);
    EXPECT_EQ(dlg->Caption(), "Discretización de la columna Ventas");
    EXPECT_FALSE(dlg->PageControl->isTabVisible(1));
    EXPECT_EQ(dlg->Ed_Minimo->text(), "0.00");
    EXPECT_EQ(dlg->Ed_Maximo->text(), "100.00");
    EXPECT_EQ(dlg->Ed_Intervalos->minimum(), 1);
    EXPECT_EQ(dlg->Ed_Intervalos->maximum(), 100);
    EXPECT_EQ(dlg->Ed_Precision->maximum(), 6);
    ASSERT_EQ(dlg->Grid->RowCount(), 13);
    EXPECT_EQ(Fila(0), (Textos{"-infinito", "0.00"}));
    EXPECT_EQ(Fila(11), (Textos{"100.00", "+infinito"}));
    TIntervalosCalculados iv;
    dlg->GetIntervalos(iv);
    EXPECT_EQ(iv.size(), 12u);

    dlg->Ed_Precision->setValue(0);
    dlg->Ed_Intervalos->setValue(3);
    EXPECT_EQ(Fila(2), (Textos{"33", "67"}));
    dlg->GetIntervalos(iv);
    EXPECT_EQ(iv[2].Superior, 67);

    // A refused limit stays in its box; the intervals stay.
    dlg->Ed_Minimo->setText("150");
    runner.Box(IDOK);
    dlg->Ed_MinimoExit();
    EXPECT_EQ(runner.Boxes().back().Title, "Valor incorrecto");
    EXPECT_EQ(runner.Boxes().back().Text, "El nuevo valor mínimo no debe ser mayor que el máximo");
    EXPECT_EQ(runner.Boxes().back().Flags & 0xFF, MB_ICONSTOP);
    EXPECT_EQ(dlg->Ed_Minimo->text(), "150");
    EXPECT_EQ(Fila(2), (Textos{"33", "67"}));
    dlg->Ed_Minimo->setText("10");
    dlg->Ed_Maximo->setText("-5");
    runner.Box(IDOK);
    dlg->Ed_MaximoExit();
    EXPECT_EQ(runner.Boxes().back().Text, "El nuevo valor máximo no debe ser mayor que el mínimo");
    dlg->Ed_Maximo->setText("40");
    dlg->Ed_MaximoExit();
    EXPECT_EQ(Fila(1), (Textos{"10", "20"}));

    // What to add up.
    EXPECT_EQ(dlg->GetColumnaValor(), -1);
    EXPECT_FALSE(dlg->CB_ColumnaValor->isEnabled());
    dlg->RB_SumarValores->click();
    EXPECT_TRUE(dlg->CB_ColumnaValor->isEnabled());
    EXPECT_EQ(dlg->GetColumnaValor(), 1);
    dlg->RB_SumarItems->click();
    EXPECT_EQ(dlg->GetColumnaValor(), -1);
}

TEST_F(Discretization, NoVisibleRowsOrNoValuesReadAsZero) {
    TGridTable& t = Crear({{"Ventas", utDouble}, {"Alta", utFechaHora}}, {{"~", "~"}, {"~", "~"}});
    Abrir(0);
    EXPECT_EQ(dlg->Ed_Minimo->text(), "0.00");
    EXPECT_EQ(dlg->Ed_Maximo->text(), "0.00");
    dlg->Free();
    Abrir(1);
    EXPECT_EQ(dlg->Ed_Minimo->text(), "01/01/1990");
    EXPECT_EQ(dlg->Ed_Maximo->text(), "01/01/2100");
    EXPECT_FALSE(dlg->PageControl->isTabVisible(0));
    dlg->Free();
    t.AddToFiltro("Ventas", "5", rIgual, true);
    t.GridRefresh(true);
    ASSERT_EQ(t.GetNumFilasVisibles(), 0u);
    Abrir(0);
    EXPECT_EQ(dlg->Ed_Minimo->text(), "0.00");
    EXPECT_EQ(dlg->Ed_Maximo->text(), "0.00");
}

TEST_F(Discretization, DateColumnsGroupAndTextColumnsAreNotCut) {
    Crear({{"Alta", utFechaHora}, {"Zona", utString}},
          {{"12/03/2006", "Norte"}, {"15/03/2006", "Sur"}});
    Abrir(0);
    EXPECT_EQ(dlg->Ed_Minimo->text(), "12/03/2006");
    EXPECT_EQ(dlg->Grid->RowCount(), 1 + 5); // titles; days 12 to 15, then up to 31/12/2100
    dlg->Agrupacion->button(agSemanas)->click();
    EXPECT_EQ(Fila(1), (Textos{"06/03/2006", "13/03/2006"}));
    dlg->Agrupacion->button(agMeses)->click();
    EXPECT_EQ(Fila(0), (Textos{"01/01/1990", "01/02/2006"}));
    EXPECT_TRUE(dlg->RB_SumarValores->isEnabled()); // dates and times are numbers too
    dlg->Free();

    Abrir(1);
    EXPECT_EQ(dlg->Ed_Minimo->text(), "0");
    EXPECT_FALSE(dlg->Ed_Minimo->isEnabled());
    EXPECT_FALSE(dlg->PageControl->isEnabled());
    EXPECT_FALSE(dlg->But_Cancelar->isEnabled());
    dlg->Free();
    dlg = nullptr;

    TIntervalosCalculados iv{{1, 2, 3}};
    int valor = 7;
    runner.Form([](TForm& f) { dynamic_cast<TSelectDiscretizacion&>(f).But_Aceptar->click(); });
    EXPECT_TRUE(SeleccionarDiscretizacion(tabla.get(), iv, valor));
    EXPECT_TRUE(iv.empty());
    EXPECT_EQ(valor, -1);
    grid->SetCol(0);
    runner.Form([](TForm& f) { dynamic_cast<TSelectDiscretizacion&>(f).But_Terminar->click(); });
    EXPECT_FALSE(SeleccionarDiscretizacion(tabla.get(), iv, valor));
    runner.Form([](TForm& f) { dynamic_cast<TSelectDiscretizacion&>(f).But_Cancelar->click(); });
    EXPECT_FALSE(SeleccionarDiscretizacion(tabla.get(), iv, valor));

    // No numeric column: nothing to add up but rows.
    Crear({{"Zona", utString}}, {{"Norte"}});
    Abrir(0);
    EXPECT_FALSE(dlg->RB_SumarValores->isEnabled());
    EXPECT_EQ(dlg->GetColumnaValor(), -1);
}

// Day intervals from 1990 to 9999 would be millions of rows: the dialog says so and builds none
// until a wider grouping or a shorter range gives few enough.
TEST_F(Discretization, TooManyDateIntervalsAreRefusedBeforeBuilding) {
    Crear({{"Alta", utFechaHora}}, {{"01/01/1990"}, {"31/12/9999"}});
    Abrir(0);
    EXPECT_EQ(dlg->Grid->RowCount(), 1); // the titles only
    EXPECT_TRUE(dlg->lbRechazo->isVisible());
    EXPECT_FALSE(dlg->Grid->isVisible()); // the message in its place
    EXPECT_NE(FromQ(dlg->lbRechazo->text()).find("Elija una agrupación más amplia o un intervalo de fechas más corto"),
              std::string::npos);
    EXPECT_FALSE(dlg->But_Aceptar->isEnabled());
    dlg->Agrupacion->button(agMeses)->click(); // still some 96000
    EXPECT_EQ(dlg->Grid->RowCount(), 1);
    EXPECT_FALSE(dlg->But_Aceptar->isEnabled());

    dlg->Ed_Maximo->setText("31/12/1999");
    dlg->Ed_MaximoExit();
    EXPECT_FALSE(dlg->lbRechazo->isVisible());
    EXPECT_TRUE(dlg->Grid->isVisible());
    EXPECT_TRUE(dlg->But_Aceptar->isEnabled());
    // Titles, then 121 months from 01/12/1989 up to 01/01/2000: no open row from 1990 back to
    // December 1989 before them.
    EXPECT_EQ(dlg->Grid->RowCount(), 1 + 121);
    EXPECT_EQ(dlg->Grid->Cells(0, 1), "01/12/1989");
    dlg->Agrupacion->button(agDias)->click(); // 3651 days, the last landing on the end
    EXPECT_TRUE(dlg->But_Aceptar->isEnabled());
    EXPECT_EQ(dlg->Grid->RowCount(), 1 + 1 + 3651 + 1);
}

// --- Chart window ----------------------------------------------------------------------------

class ChartWindow : public GridTableTest {
protected:
    void SetUp() override {
        GridTableTest::SetUp();
        Crear({{"Zona", utString}, {"Horas", utInteger}}, {});
    }
    void TearDown() override {
        if (g) g->Free();
        SetPrinter(nullptr);
        GridTableTest::TearDown();
    }
    TGraficas* Nueva() {
        g = TForm::Create<TGraficas>(grid, tabla.get());
        g->resize(700, 450);
        g->show();
        QApplication::processEvents();
        return g;
    }
    void Lineas(const char* titulo, TMultimapStringDouble datos) {
        TParametrosGrafica p{titulo, "Zona", false, false};
        g->AddLineSerie(p, datos);
    }
    void Barras(const char* titulo, TMapStringDouble datos) {
        TParametrosGrafica p{titulo, "Zona", false, false};
        g->AddBarSerie(p, datos);
    }
    Textos Entradas() const {
        Textos out;
        for (TMenuItem* m : g->EntradasSeries())
            out.push_back(FromQ(m->objectName()) + " " + std::to_string(m->Tag) + " " + m->Caption);
        return out;
    }
    TGraficas* g = nullptr;
};

TEST_F(ChartWindow, SeriesEntriesTagsAndTheLastDeletion) {
    Nueva();
    EXPECT_EQ(g->Caption(), "Gráficas de líneas");
    EXPECT_FALSE(g->TB_Print->isEnabled());
    Lineas("Horas", {{"", 3}, {"Norte", 5}, {"7", 1}});
    EXPECT_EQ(g->GetModelo().Serie(0)->Puntos[0].Etiqueta, "<->");
    // A key read as a number is its X; a line's points are in X order.
    EXPECT_EQ(g->GetModelo().Serie(0)->Puntos[2].X, 7);
    EXPECT_EQ(g->Caption(), "Gráficas, SerieActiva = Horas");
    EXPECT_TRUE(g->TB_Print->isEnabled());
    EXPECT_TRUE(g->Act_EliminarTodo->Enabled);
    Barras("Ventas", {{"Norte", 2}});
    Lineas("Coste", {{"1", 1}});
    EXPECT_EQ(Entradas(), (Textos{"Serie_1 1 Eliminar serie Horas", "Serie_2 2 Eliminar serie Ventas",
                                  "Serie_3 3 Eliminar serie Coste"}));
    // The entry with tag 2: it leaves the menu at once, its slot stays empty.
    g->EntradasSeries()[1]->Click();
    EXPECT_EQ(g->EntradasSeries().size(), 2u);
    EXPECT_EQ(g->GetModelo().Serie(1), nullptr);
    EXPECT_EQ(g->GetSerieActiva(), 0);
    Lineas("Extra", {{"1", 1}});
    EXPECT_EQ(Entradas().back(), "Serie_4 4 Eliminar serie Extra");

    g->TB_MuestraValores->click();
    EXPECT_TRUE(g->DatosGrid->isVisible());
    g->Act_EliminarTodo->Execute();
    EXPECT_TRUE(g->EntradasSeries().empty());
    EXPECT_EQ(g->Caption(), "Gráficas, SerieActiva = Ninguna");
    EXPECT_FALSE(g->TB_MuestraValores->isEnabled());
    EXPECT_FALSE(g->TB_MuestraValores->isChecked());
    EXPECT_FALSE(g->DatosGrid->isVisible());
    EXPECT_FALSE(g->TB_Opciones->isEnabled());
    EXPECT_FALSE(g->Act_MostrarPuntos->Enabled);

    // Without series the axis buttons leave the axes alone.
    const double min = g->EjeY()->min(), max = g->EjeY()->max();
    g->TB_MaxXValue->click();
    g->TB_CenterGraf->click();
    EXPECT_EQ(g->EjeY()->min(), min);
    EXPECT_EQ(g->EjeY()->max(), max);
}

TEST_F(ChartWindow, KindChangesStairsValueTableAndAxes) {
    Nueva();
    Barras("Ventas", {{"Este", 4}, {"Norte", 2}, {"Sur", 9}});
    const TSerieGrafica antes = *g->GetModelo().Serie(0);
    g->TB_MuestraValores->click();
    EXPECT_EQ(g->DatosGrid->RowCount(), 4); // 3 points: 4 rows
    EXPECT_EQ(g->DatosGrid->CellText(0, 0), "Zona");
    EXPECT_EQ(g->DatosGrid->CellText(1, 0), "Ventas");
    EXPECT_EQ(g->DatosGrid->CellText(0, 3), "Sur");
    EXPECT_EQ(g->DatosGrid->CellText(1, 3), "9.00");

    g->ChartClickSeries(0);
    EXPECT_FALSE(g->PpM_ABarras->Enabled);
    EXPECT_TRUE(g->PpM_ALineas->Enabled);
    g->PpM_ALineas->Click();
    ASSERT_EQ(g->GetModelo().Serie(0), nullptr);
    const TSerieGrafica* linea = g->GetModelo().Serie(1);
    ASSERT_NE(linea, nullptr);
    EXPECT_EQ(linea->Tipo, tsLinea);
    EXPECT_EQ(linea->Titulo, antes.Titulo);
    EXPECT_EQ(linea->Color, antes.Color);
    EXPECT_EQ(linea->Puntos.size(), 3u);
    EXPECT_EQ(linea->Puntos[2].Etiqueta, "Sur");
    EXPECT_EQ(g->GetSerieActiva(), 1);
    EXPECT_EQ(Entradas(), (Textos{"Serie_2 2 Eliminar serie Ventas"}));
    EXPECT_EQ(g->DatosGrid->RowCount(), 4);

    // Stairs: the entry names what it would do to the active series.
    EXPECT_TRUE(g->MI_MostrarEscalera->Enabled);
    g->MI_MostrarEscalera->Click();
    EXPECT_TRUE(g->GetModelo().Serie(1)->Escalera);
    EXPECT_EQ(g->MI_MostrarEscalera->Caption, "No mostrar en forma escalonada");
    Lineas("Otra", {{"1", 1}, {"2", 5}});
    EXPECT_EQ(g->MI_MostrarEscalera->Caption, "Mostrar en forma escalonada");
    Barras("Barras", {{"1", 1}});
    EXPECT_FALSE(g->MI_MostrarEscalera->Enabled);

    // Axes: the vertical one over the Y range of all series, then both with a 10 % margin.
    g->TB_MaxXValue->click();
    EXPECT_EQ(g->EjeY()->min(), 1);
    EXPECT_EQ(g->EjeY()->max(), 9);
    g->TB_MinYValue->click();
    EXPECT_EQ(g->EjeX()->min(), 0);
    EXPECT_EQ(g->EjeX()->max(), 2);
    g->TB_CenterGraf->click();
    EXPECT_DOUBLE_EQ(g->EjeY()->min(), 1 - 0.8);
    EXPECT_DOUBLE_EQ(g->EjeX()->max(), 2.2);

    // Zooming in shows less of the horizontal axis, zooming out more.
    const double ancho = g->EjeX()->max() - g->EjeX()->min();
    g->TB_ZoomIn->click();
    EXPECT_LT(g->EjeX()->max() - g->EjeX()->min(), ancho);
    g->ChartUndoZoom();
    g->TB_ZoomOut->click();
    EXPECT_GT(g->EjeX()->max() - g->EjeX()->min(), ancho);
    const int barra = g->GetModelo().Serie(3)->AnchoBarra;
    EXPECT_GE(barra, 3);
    EXPECT_LE(barra, 30);
}

TEST_F(ChartWindow, SettingsAreKeptAndPrintingGivesOnePage) {
    const std::string ini = tabla->GetFileNameINI(), seccion = tabla->GetSectionINI();
    Nueva();
    EXPECT_TRUE(g->Act_MostrarTitulos->Checked);
    EXPECT_TRUE(g->GetChart()->legend()->isVisible());
    Lineas("Horas", {{"1", 2}});
    g->Act_MostrarTitulos->Execute();
    g->Act_MostrarPuntos->Execute();
    g->Act_SiempreVisible->Execute();
    g->Act_MostrarDatosX->Execute();
    g->TB_MuestraValores->click();
    EXPECT_FALSE(g->GetChart()->legend()->isVisible());
    EXPECT_TRUE(g->GetModelo().Serie(0)->Marcas);
    EXPECT_FALSE(g->EjeX()->labelsVisible());

    auto impresora = std::make_unique<TRecordingPrinter>(2480, 3508);
    TRecordingPrinter* registro = impresora.get();
    SetPrinter(std::move(impresora));
    g->TB_Print->click();
    EXPECT_EQ(registro->Documents, 1);
    EXPECT_EQ(registro->Pages(), 1);
    runner.Form([](TForm& f) { EXPECT_EQ(f.Caption(), "Vista preliminar de impresión"); });
    g->VistaPreliminar();

    // The grid table goes first: the window still writes into its section.
    tabla.reset();
    g->Free();
    g = nullptr;
    TIniFile f(ini);
    EXPECT_EQ(f.ReadInteger(seccion, "Act_MostrarTitulos", 9), 0);
    EXPECT_EQ(f.ReadInteger(seccion, "Act_MostrarPuntos", 9), 1);
    EXPECT_EQ(f.ReadInteger(seccion, "Act_SiempreVisible", 9), 1);
    EXPECT_EQ(f.ReadInteger(seccion, "Act_MostrarDatosX", 9), 0);
    EXPECT_EQ(f.ReadInteger(seccion, "TB_MuestraValores", 9), 1);

    Crear({{"Zona", utString}}, {});
    Nueva();
    EXPECT_FALSE(g->Act_MostrarTitulos->Checked);
    EXPECT_FALSE(g->GetChart()->legend()->isVisible());
    EXPECT_TRUE(g->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(g->TB_MuestraValores->isChecked());
    EXPECT_FALSE(g->EjeX()->labelsVisible());
    Barras("Ventas", {{"a", 1}});
    EXPECT_FALSE(g->GetModelo().Serie(0)->Marcas); // new series keep their own marks
}

// --- Charts made by the grid table's commands ---------------------------------------------

class ChartFromTable : public ChartWindow {
protected:
    // The grid table's line chart of one X column and one Y column, its columns chosen as a user
    // chooses them; the chart window it opens.
    TGraficas* LineasDe(int x, int y) {
        runner.Form([x, y](TForm& f) {
            auto& d = dynamic_cast<TSelectCols&>(f);
            for (int i = 0; i < d.CLB_ColumnasX->count(); ++i)
                d.CLB_ColumnasX->item(i)->setCheckState(i == x ? Qt::Checked : Qt::Unchecked);
            d.CLB_ColumnasY->item(y)->setCheckState(Qt::Checked);
            d.But_Aceptar->click();
        });
        tabla->GraficaLineasSeleccion();
        g = Ventana<TGraficas>();
        if (g) {
            g->resize(700, 450);
            QApplication::processEvents();
        }
        return g;
    }
    static std::vector<double> XDibujadas(const TGraficas* g) {
        std::vector<double> xs;
        for (QAbstractSeries* s : g->GetChart()->series())
            if (auto* linea = qobject_cast<QLineSeries*>(s))
                for (const QPointF& p : linea->points()) xs.push_back(p.x());
        return xs;
    }
    static Textos Etiquetas(QValueAxis* eje) {
        Textos out;
        for (const QString& l : static_cast<QCategoryAxis*>(eje)->categoriesLabels()) out.push_back(FromQ(l));
        return out;
    }
};

TEST_F(ChartFromTable, ALineOfNumericKeysIsDrawnInKeyOrder) {
    Crear({{"Clave", utInteger}, {"Horas", utInteger}},
          {{"10", "8"}, {"2", "6"}, {"11", "9"}, {"1", "5"}, {"3", "7"}});
    ASSERT_NE(LineasDe(0, 1), nullptr);
    EXPECT_EQ(XDibujadas(g), (std::vector<double>{1, 2, 3, 10, 11}));
    // The value table reads in the same order.
    g->TB_MuestraValores->click();
    EXPECT_EQ(g->DatosGrid->CellText(0, 1), "1");
    EXPECT_EQ(g->DatosGrid->CellText(0, 4), "10");
    // Turned into bars and back into a line, still in order.
    g->ChartClickSeries(0);
    g->PpM_ABarras->Click();
    g->ChartClickSeries(1);
    g->PpM_ALineas->Click();
    EXPECT_EQ(XDibujadas(g), (std::vector<double>{1, 2, 3, 10, 11}));
}

TEST_F(ChartFromTable, ASeriesOfDatesShowsDatesOnTheVerticalAxis) {
    Crear({{"Semana", utInteger}, {"Entrega", utFechaHora}},
          {{"1", "06/03/2006"}, {"2", "20/03/2006"}, {"3", "14/04/2006"}});
    ASSERT_NE(LineasDe(0, 1), nullptr);
    ASSERT_TRUE(g->GetModelo().Serie(0)->FechaY);
    const Textos y = Etiquetas(g->EjeY());
    ASSERT_GE(y.size(), 3u);
    for (const std::string& texto : y) {
        TDateTime fecha;
        EXPECT_TRUE(TryStrToDateTime(texto, fecha)) << texto;
        EXPECT_GE(fecha.Val(), g->EjeY()->min()) << texto;
        EXPECT_LE(fecha.Val(), g->EjeY()->max()) << texto;
    }
    // Numbers on the horizontal axis.
    for (const std::string& texto : Etiquetas(g->EjeX())) EXPECT_EQ(texto.find('/'), std::string::npos) << texto;

    // The marks follow the axis range: after a zoom, dates of the range shown.
    g->ChartZoomIn(20);
    for (const std::string& texto : Etiquetas(g->EjeY())) {
        TDateTime fecha;
        ASSERT_TRUE(TryStrToDateTime(texto, fecha)) << texto;
        EXPECT_GE(fecha.Val(), g->EjeY()->min()) << texto;
    }
}

// The chart of a column of dates is named after the column, in its caption, its legend and its
// value table, and the table shows the dates as dates (with the time when there is one), also
// once the line is turned into bars.
TEST_F(ChartFromTable, AChartOfDatesIsNamedAfterItsColumnAndItsValueTableShowsDates) {
    Crear({{"Semana", utInteger}, {"Entrega", utFechaHora}},
          {{"1", "06/03/2006 18:00"}, {"2", "20/03/2006"}, {"3", "14/04/2006 07:30"}});
    ASSERT_NE(LineasDe(0, 1), nullptr);
    EXPECT_EQ(g->Caption(), "Gráficas, SerieActiva = Entrega");
    ASSERT_EQ(g->GetChart()->series().size(), 1);
    EXPECT_EQ(FromQ(g->GetChart()->series()[0]->name()), "Entrega");
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta == 0 ? "línea" : "barras");
        g->TB_MuestraValores->setChecked(true);
        g->PasoTablaValores();
        ASSERT_EQ(g->DatosGrid->RowCount(), 4);
        Textos filas;
        for (int r = 0; r < 4; ++r)
            filas.push_back(g->DatosGrid->CellText(0, r) + " | " + g->DatosGrid->CellText(1, r));
        EXPECT_EQ(filas, (Textos{"Semana | Entrega", "1 | 06/03/2006 18:00", "2 | 20/03/2006",
                                 "3 | 14/04/2006 07:30"}));
        // A date and its time show whole, and so does the table's side.
        const int fecha = g->DatosGrid->fontMetrics().horizontalAdvance("14/04/2006 07:30");
        EXPECT_GT(g->DatosGrid->ColWidths(1), fecha);
        EXPECT_GE(g->DatosGrid->minimumWidth(), g->DatosGrid->ColWidths(0) + g->DatosGrid->ColWidths(1));
        g->ChartClickSeries(g->GetSerieActiva());
        g->PpM_ABarras->Click();
        EXPECT_EQ(g->Caption(), "Gráficas, SerieActiva = Entrega");
    }
}

// Dragging a rectangle from its top-left corner zooms into it; dragging back the other way, or
// "Deshacer el zoom", shows every series whole again.
TEST_F(ChartFromTable, DraggingARectangleZoomsAndTheOtherWayUndoesIt) {
    Crear({{"Clave", utInteger}, {"Horas", utInteger}},
          {{"0", "0"}, {"25", "50"}, {"50", "100"}, {"75", "50"}, {"100", "0"}});
    ASSERT_NE(LineasDe(0, 1), nullptr);
    const double x0 = g->EjeX()->min(), x1 = g->EjeX()->max(), y0 = g->EjeY()->min(), y1 = g->EjeY()->max();
    QChart* chart = g->GetChart();
    auto* vistaGrafica = g->findChild<QChartView*>("Chart");
    ASSERT_NE(vistaGrafica, nullptr);
    QWidget* vista = vistaGrafica->viewport();
    // The plot point of values (x, y), in the view's coordinates.
    auto punto = [&](double x, double y) {
        return vistaGrafica->mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(x, y))));
    };
    auto arrastrar = [&](QPoint desde, QPoint hasta) {
        QTest::mousePress(vista, Qt::LeftButton, Qt::NoModifier, desde);
        QTest::mouseMove(vista, (desde + hasta) / 2);
        QTest::mouseMove(vista, hasta);
        QTest::mouseRelease(vista, Qt::LeftButton, Qt::NoModifier, hasta);
    };
    arrastrar(punto(25, 80), punto(75, 20));
    EXPECT_NEAR(g->EjeX()->min(), 25, 1.5);
    EXPECT_NEAR(g->EjeX()->max(), 75, 1.5);
    EXPECT_NEAR(g->EjeY()->min(), 20, 3);
    EXPECT_NEAR(g->EjeY()->max(), 80, 3);
    // Numbers of the range shown label the axis.
    for (const std::string& texto : Etiquetas(g->EjeX())) EXPECT_GE(StrToFloat(texto), 24.0) << texto;

    arrastrar(punto(60, 40), punto(30, 70)); // back up and to the left
    EXPECT_EQ(g->EjeX()->min(), x0);
    EXPECT_EQ(g->EjeX()->max(), x1);
    EXPECT_EQ(g->EjeY()->min(), y0);
    EXPECT_EQ(g->EjeY()->max(), y1);

    arrastrar(punto(25, 80), punto(75, 20));
    ASSERT_LT(g->EjeX()->max() - g->EjeX()->min(), x1 - x0);
    g->PpM_DeshacerZoom->Click();
    EXPECT_EQ(g->EjeX()->min(), x0);
    EXPECT_EQ(g->EjeY()->max(), y1);
    // A click is no drag: nothing zooms.
    QTest::mouseClick(vista, Qt::LeftButton, Qt::NoModifier, punto(50, 50));
    EXPECT_EQ(g->EjeX()->max(), x1);
}

// "Configuración de la impresión" runs the printer set-up, with its page set-up; the chart then
// prints on that page.
TEST_F(ChartWindow, ThePrintSetUpEntryRunsThePrinterSetUp) {
    Nueva();
    Lineas("Horas", {{"1", 2}, {"2", 3}});
    TMenuItem* entrada = nullptr;
    std::vector<TMenuItem*> pila{g->MainMenu1->Items()};
    while (!pila.empty()) {
        TMenuItem* m = pila.back();
        pila.pop_back();
        if (m->Caption == "Configuración de la impresión") entrada = m;
        for (int i = 0; i < m->Count(); ++i) pila.push_back(m->Items(i));
    }
    ASSERT_NE(entrada, nullptr);
    EXPECT_TRUE(entrada->Enabled);
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrinterChoice&>(f);
        d.butPagina->click();
        d.butAceptar->click();
    });
    runner.PageSetup([](TPageSetup& page) {
        page.Landscape = true;
        page.Left = page.Right = 15;
        return true;
    });
    entrada->Click();
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TPrinterChoice"});
    EXPECT_TRUE(PageSetup().Landscape);
    EXPECT_EQ(PageSetup().Left, 15);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    SetPageSetup(TPageSetup{});
}

// A frequency chart of a century by months labels its axis with as many classes as stand upright
// side by side: each label shows its class's text, none is cut down to a mark.
TEST_F(ChartWindow, AFrequencyChartOfACenturyLabelsItsAxisReadably) {
    Nueva();
    g->resize(1200, 700);
    TIntervalosCalculados iv =
        LeerIntervalos(IntervalosFechas(EncodeDate(1990, 1, 1), EncodeDate(2100, 12, 31), agMeses), tiFechas);
    for (size_t i = 0; i < iv.size(); ++i)
        iv[i].Valor = double(i % 7);
    TParametrosGrafica p{"Frecuencia", "Alta", false, true};
    g->AddBarSerie(p, iv);
    QApplication::processEvents();
    auto* eje = static_cast<QCategoryAxis*>(g->EjeX());
    const QStringList etiquetas = eje->categoriesLabels();
    ASSERT_GT(etiquetas.size(), 10);
    EXPECT_EQ(etiquetas.front().toStdString(), " < 01/01/1990");
    EXPECT_FALSE(eje->labelsTruncated());
    // A narrower window holds fewer of them.
    g->resize(700, 700);
    QApplication::processEvents();
    EXPECT_LT(eje->categoriesLabels().size(), etiquetas.size());
    EXPECT_FALSE(eje->labelsTruncated());
}
