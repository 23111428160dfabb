#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "Configmgr.h"
#include "Fgraphicscontainer.h"
#include "Fpropertiesdlg.h"
#include "Fprintsetup.h"
#include "Gridfixture.h"
#include "Guisupport.h"
#include "Inifile.h"

namespace {

using Textos = std::vector<std::string>;

bool Cerca(const QColor& c, int r, int g, int b, int tolerancia = 40) {
    return std::abs(c.red() - r) <= tolerancia && std::abs(c.green() - g) <= tolerancia &&
           std::abs(c.blue() - b) <= tolerancia;
}

// Pixels of a rectangle of the picture whose colour is near (r, g, b).
int Pixeles(const QImage& foto, const QRect& zona, int r, int g, int b, int tolerancia = 40) {
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (Cerca(foto.pixelColor(x, y), r, g, b, tolerancia)) ++n;
    return n;
}

} // namespace

class GridTableView : public GridTableTest {
protected:
    // Employees: code, name, zone, hours.
    TGridTable& Empleados() {
        return Crear({{"Codigo", utString}, {"Nombre", utString}, {"Zona", utString}, {"Horas", utInteger}},
                     {{"E1", "García", "Norte", "30"},
                      {"E2", "Martín", "Sur", "10"},
                      {"E3", "Sanz", "Norte", "20"},
                      {"E4", "Pérez", "Este", "40"}});
    }
    QRect Zona(int col, int row) const {
        const TRect r = grid->CellRect(col, row);
        return QRect(EnFoto(grid, r.Left, r.Top), EnFoto(grid, r.Right - 1, r.Bottom - 1));
    }
};

TEST_F(GridTableView, ModelStaysConsistentThroughTheTableOperations) {
    TGridTable& t = Empleados();
    TVigilante vigilante(grid->GridModel());
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->CellText(1, 0), "Nombre");
    EXPECT_EQ(grid->CellText(1, 2), "Martín");

    for (int i = 0; i < 3; ++i) t.SetDato(t.AddFila(), 0, "N" + std::to_string(i)); // loading
    t.GridRefresh(false);
    EXPECT_EQ(grid->RowCount(), 8);
    Click(3, 0); // sort by hours
    t.AddToFiltro("Zona", "Norte", rIgual, true);
    t.GridRefresh(true);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->GridModel()->rowCount(), 2);
    t.iActivaSumasIntermedias();
    t.GridRefresh(false);
    Arrastrar(Centro(0, 0), TPoint{grid->CellRect(2, 0).Right - 3, 8}); // column move
    t.DelFilas(0, 0);
    t.GridRefresh(false);
    t.DesactivarFiltros();
    t.DelColumnas(0, 1);
    t.GridRefresh(false);
    EXPECT_EQ(grid->ColCount(), 2);
    t.DelFilas(0, int(t.GetNumFilas()) - 1);
    t.GridRefresh(false);
    EXPECT_EQ(grid->RowCount(), 2); // one empty data row
    EXPECT_EQ(grid->CellText(0, 1), "");
}

TEST_F(GridTableView, EmptyTableShowsOneEmptyRowAndIsDisabledWithoutColumns) {
    TGridTable& t = Crear({}, {});
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_FALSE(grid->isEnabled());
    t.AddColumna("A", utString);
    t.GridRefresh(false);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->RowHeights(0), 20);
    EXPECT_EQ(grid->RowHeights(1), 18);
    EXPECT_EQ(grid->ColWidths(0), 55);
    // Nothing is painted in the empty row: it shows the grid's own background only.
    const QImage foto = Foto();
    EXPECT_EQ(Pixeles(foto, Zona(0, 1).adjusted(1, 1, -1, -1), 255, 255, 255, 0), Zona(0, 1).adjusted(1, 1, -1, -1).width() * Zona(0, 1).adjusted(1, 1, -1, -1).height());

    // With no column laid out visible, the grid shows none and stays disabled.
    t.GetColumna(0)->GetProperties().Visible = false;
    t.iAplicarConfiguracion();
    t.GridRefresh(false);
    EXPECT_EQ(t.GetNumColsVisibles(), 0);
    EXPECT_EQ(grid->ColCount(), 0);
    EXPECT_FALSE(grid->isEnabled());
}

TEST_F(GridTableView, TitleClicksSortToggleAndAddKeys) {
    TGridTable& t = Empleados();
    Click(3, 0);
    ASSERT_EQ(t.GetHistoriaOrdenes().size(), 1u);
    EXPECT_EQ(Columna(3), (Textos{"40", "30", "20", "10"}));
    EXPECT_EQ(t.GetColumna(3)->GetImagenB(), ImagenDescendente);
    Click(3, 0); // the same column: the direction turns
    EXPECT_EQ(Columna(3), (Textos{"10", "20", "30", "40"}));
    EXPECT_EQ(t.GetColumna(3)->GetImagenB(), ImagenAscendente);
    EXPECT_EQ(t.GetHistoriaOrdenes().size(), 1u);

    Click(2, 0); // another column: a new order of that column alone
    EXPECT_EQ(t.GetHistoriaOrdenes().size(), 2u);
    EXPECT_EQ(t.GetHistoriaOrdenes()[1].Columnas, (Textos{"Zona"}));
    Click(1, 0, Qt::LeftButton, Qt::ControlModifier); // Ctrl: a further key, and no mark
    EXPECT_EQ(t.GetHistoriaOrdenes()[1].Columnas, (Textos{"Zona", "Nombre"}));
    EXPECT_TRUE(t.GetFilasMarcadas().empty());
    EXPECT_EQ(Columna(1), (Textos{"Martín", "Sanz", "García", "Pérez"}));
    EXPECT_EQ(t.GetIndiceOrden(), 1);
}

TEST_F(GridTableView, CtrlClicksMarkRowsAndPlainClicksClearThem) {
    TGridTable& t = Empleados();
    Click(1, 3, Qt::LeftButton, Qt::ControlModifier);
    Click(0, 1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(t.GetFilasMarcadas(), (std::vector<unsigned>{0, 2}));
    Click(1, 3, Qt::LeftButton, Qt::ControlModifier); // unmarks
    EXPECT_EQ(t.GetFilasMarcadas(), (std::vector<unsigned>{0}));
    // Marked rows are what the selection queries give, whatever the selection rectangle.
    Click(2, 4, Qt::LeftButton, Qt::ControlModifier);
    std::vector<unsigned> filas;
    t.GetFilasSeleccionadas(filas, true);
    EXPECT_EQ(filas, (std::vector<unsigned>{0, 3}));

    Click(1, 2); // a plain click clears every mark
    EXPECT_TRUE(t.GetFilasMarcadas().empty());
    t.GetFilasSeleccionadas(filas, true); // one selected row: the whole visible table
    EXPECT_EQ(filas, (std::vector<unsigned>{0, 3}));
    t.GetFilasSeleccionadas(filas, false);
    EXPECT_EQ(filas, (std::vector<unsigned>{1}));
    grid->SetSelection(TGridRect{0, 2, 1, 3});
    t.GetFilasSeleccionadas(filas, true);
    EXPECT_EQ(filas, (std::vector<unsigned>{1, 2}));
}

TEST_F(GridTableView, MarksDoNotOutliveTheRowsTheyWereMadeOn) {
    TGridTable& t = Empleados();
    // Sorting moves the marked row: the mark goes.
    Click(0, 2, Qt::LeftButton, Qt::ControlModifier);
    Click(3, 0);
    EXPECT_TRUE(t.GetFilasMarcadas().empty());
    // Filtering changes the number of visible rows: the marks go.
    Click(0, 1, Qt::LeftButton, Qt::ControlModifier);
    t.AddToFiltro("Zona", "Norte", rIgual, true);
    t.GridRefresh(true);
    EXPECT_TRUE(t.GetFilasMarcadas().empty());
    t.DesactivarFiltros();
    t.GridRefresh(false);

    // Deleting with marks deletes the marked rows only, not the span between them.
    Click(0, 1, Qt::LeftButton, Qt::ControlModifier);
    Click(0, 4, Qt::LeftButton, Qt::ControlModifier);
    const Textos antes = Columna(0);
    t.DelFilasSeleccionadas();
    EXPECT_EQ(Columna(0), (Textos{antes[1], antes[2]}));
    EXPECT_EQ(grid->RowCount(), 3);
    // Without marks, the selected span.
    grid->SetSelection(TGridRect{0, 1, 0, 2});
    t.DelFilasSeleccionadas();
    EXPECT_EQ(t.GetNumFilasVisibles(), 0u);
}

TEST_F(GridTableView, HyperlinksReactOnlyOverTheirText) {
    TGridTable& t = Empleados();
    t.GetColumna(1)->GetProperties().Ancho = 120;
    t.GridRefresh(false);
    std::vector<std::string> llamadas;
    t.SetHyperlink(1, [&](TMemoryTable* s, TCelda* c, int col, int fila) {
        EXPECT_EQ(s, &t);
        llamadas.push_back(std::string(c->GetTexto()) + "@" + std::to_string(col) + "," + std::to_string(fila));
    });
    t.SetTag(3, 1, -2); // a tag below -1: no link
    const TRect celda = grid->CellRect(1, 2);
    const TPoint sobreTexto{celda.Left + 6, (celda.Top + celda.Bottom) / 2};
    const TPoint fueraTexto{celda.Right - 3, sobreTexto.y};
    auto clickEn = [&](TPoint p) {
        Screen->SetFixedCursorPos(grid->ClientToScreen(p));
        Click(p);
    };

    Mover(sobreTexto);
    EXPECT_EQ(grid->Cursor(), crHandPoint);
    Mover(fueraTexto);
    EXPECT_EQ(grid->Cursor(), crDefault);
    clickEn(fueraTexto);
    EXPECT_TRUE(llamadas.empty());
    clickEn(sobreTexto);
    EXPECT_EQ(llamadas, (Textos{"Martín@1,1"}));

    const TRect otra = grid->CellRect(1, 4);
    clickEn(TPoint{otra.Left + 6, otra.Top + 5});
    EXPECT_EQ(llamadas.size(), 1u);
    // Subtotal rows never react.
    t.GetFila(0)->SetTipo(tfSuma);
    Mover(TPoint{grid->CellRect(1, 1).Left + 6, grid->CellRect(1, 1).Top + 5});
    EXPECT_EQ(grid->Cursor(), crDefault);
}

TEST_F(GridTableView, DraggedTitleMovesTheTableColumnAndDraggedBorderOnlyItsWidth) {
    TGridTable& t = Empleados();
    t.GetColumna(0)->GetProperties().Ancho = 50;
    t.GridRefresh(false);
    Arrastrar(Centro(0, 0), TPoint{grid->CellRect(2, 0).Right - 3, 8});
    EXPECT_EQ(t.GetNombreCol(2), "Codigo");
    EXPECT_EQ(t.GetNombreCol(0), "Nombre");
    EXPECT_EQ(t.GetDato(0, 2), "E1");
    EXPECT_EQ(grid->CellText(2, 1), "E1");
    EXPECT_EQ(grid->ColWidths(2), 50); // the width went along
    EXPECT_TRUE(t.GetHistoriaOrdenes().empty()); // and nothing was sorted

    // A border dragged 30 pixels to the right, released over the next column.
    const TRect r = grid->CellRect(0, 0);
    const int antes = t.GetAncho(0);
    Arrastrar(TPoint{r.Right, 8}, TPoint{r.Right + 30, 8});
    EXPECT_EQ(grid->ColWidths(0), antes + 30);
    EXPECT_EQ(t.GetAncho(0), antes + 30);
    EXPECT_TRUE(t.GetHistoriaOrdenes().empty());
}

TEST_F(GridTableView, RowKindsHaveTheirColoursAndWeights) {
    TGridTable& t = Crear({{"Texto", utString}, {"Color", utColor}},
                          {{"MMMMMMMM", "~"}, {"MMMMMMMM", "~"}, {"MMMMMMMM", "~"}, {"MMMMMMMM", "~"}, {"MMMMMMMM", "~"},
                           {"MMMMMMMM", "~"}});
    t.GetColumna(0)->GetProperties().Ancho = 120;
    t.GetFila(1)->SetTipo(tfCambiada);
    t.GetFila(2)->SetTipo(tfSuma);
    t.GetFila(3)->SetTipo(tfTotal);
    t.GetFila(4)->SetTipo(tfCambiada); // marked as well: marking wins
    t.SetTag(0, 1, 0x00FF00);          // colour cells show their tag
    t.GridRefresh(false);
    Click(0, 5, Qt::LeftButton, Qt::ControlModifier);
    const QImage foto = Foto();
    const QColor boton = QApplication::palette().color(QPalette::Button);
    auto tinta = [&](int row) { return Pixeles(foto, Zona(0, row), 0, 0, 0, 90); };

    EXPECT_GT(Pixeles(foto, Zona(0, 2), 255, 0, 0), 10);        // changed: red text
    EXPECT_GT(Pixeles(foto, Zona(0, 4), 128, 0, 0, 30), 10);     // total: maroon text
    const QRect fondo = Zona(0, 3).adjusted(Zona(0, 3).width() - 8, 2, -2, -2);
    EXPECT_EQ(Pixeles(foto, fondo, boton.red(), boton.green(), boton.blue(), 0), fondo.width() * fondo.height());
    EXPECT_GT(tinta(3), tinta(1) * 5 / 4);                       // subtotal: heavy type
    const QRect marcada = Zona(0, 5).adjusted(Zona(0, 5).width() - 8, 2, -2, -2);
    EXPECT_EQ(Pixeles(foto, marcada, 0, 0, 128, 0), marcada.width() * marcada.height()); // navy
    EXPECT_GT(Pixeles(foto, Zona(0, 5), 255, 255, 255, 30), 10); // white text
    EXPECT_EQ(Pixeles(foto, Zona(0, 5), 255, 0, 0), 0);
    EXPECT_GT(Pixeles(foto, Zona(1, 1), 0, 255, 0, 0), 30);      // the colour cell

    // A hyperlink is blue and underlined, and in a subtotal row heavy without the underline.
    t.SetHyperlink(0, [](TMemoryTable*, TCelda*, int, int) {});
    t.GridRefresh(false);
    const QImage enlaces = Foto();
    const QRect base = Zona(0, 1);
    EXPECT_GT(Pixeles(enlaces, base, 0, 0, 255), 10);
    const int bajoTexto = base.top() + 2 + QFontMetrics(ToQFont(grid->Font())).ascent() + 1;
    auto subrayado = [&](const QRect& z) {
        const int y = z.top() + (bajoTexto - base.top());
        return Pixeles(enlaces, QRect(z.left() + 2, y - 1, 40, 4), 0, 0, 255, 60);
    };
    EXPECT_GT(subrayado(Zona(0, 1)), 30);
    EXPECT_GT(Pixeles(enlaces, Zona(0, 3), 0, 0, 255), 10);
    EXPECT_LT(subrayado(Zona(0, 3)), 20);
}

TEST_F(GridTableView, FrozenColumnsStayAtTheLeftWhileTheOthersScroll) {
    TGridTable& t = Crear({{"A", utString}, {"B", utString}, {"C", utString}, {"D", utString}, {"E", utString}},
                          {{"a", "b", "c", "d", "e"}, {"a2", "b2", "c2", "d2", "e2"}});
    for (unsigned c = 0; c < 5; ++c) t.GetColumna(c)->GetProperties().Ancho = 200;
    t.GetColumna(0)->GetProperties().Congelada = true;
    for (unsigned c = 0; c < 5; ++c) t.GetColumna(c)->GetProperties().Orden = int(c) + 1;
    t.iAplicarConfiguracion();
    t.GridRefresh(false);
    ASSERT_EQ(grid->FixedCols(), 1);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(grid->CellRect(0, 1).Left, 0);
    int col, row;
    grid->MouseToCell(10, Centro(0, 1).y, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_LT(grid->CellRect(1, 1).Left, 0); // scrolled under the fixed column
    // The fixed column still shows its text on the fixed colour at the left.
    const QImage foto = Foto();
    const QRect izquierda(EnFoto(grid, 0, grid->CellRect(0, 1).Top), QSize(200, 18));
    EXPECT_GT(Pixeles(foto, izquierda, 0xF0, 0xF0, 0xF0, 0), 1000);
    EXPECT_GT(Pixeles(foto, izquierda, 0, 0, 0, 90), 10);
    // The current cell never enters a fixed column.
    grid->SetCol(0);
    EXPECT_GE(grid->Col(), 1);
}

TEST_F(GridTableView, EventsOfRowsColumnsAndCounts) {
    TGridTable& t = Empleados();
    Click(1, 2);
    std::vector<std::string> sucesos;
    t.CaptureOnChangeRow([&](TGridTable*, int a, int b) { sucesos.push_back("fila " + std::to_string(a) + ">" + std::to_string(b)); });
    t.CaptureOnChangeCol([&](TGridTable*, int a, int b) { sucesos.push_back("col " + std::to_string(a) + ">" + std::to_string(b)); });
    t.CaptureOnChangeRowCount([&](TGridTable*, int a, int b) { sucesos.push_back("filas " + std::to_string(a) + "/" + std::to_string(b)); });
    Click(2, 3);
    Click(2, 4);
    t.GridRefresh(false);
    EXPECT_EQ(sucesos, (Textos{"fila 2>3", "col 1>2", "fila 3>4", "filas 4/4", "fila 4>4"}));
}

TEST_F(GridTableView, GotoMediumAndColumnFitting) {
    TGridTable& t = Empleados();
    t.AddOrden({"Zona"});
    t.AplicarOrden();
    ASSERT_TRUE(t.iActivaSumasIntermedias());
    t.GridRefresh(false);
    // Sur, subtotal, Norte, Norte, subtotal, Este, subtotal, total.
    t.GotoMedium(1);
    EXPECT_EQ(t.GetFilaSeleccionada(), 1);
    t.GotoMedium(3);
    EXPECT_EQ(t.GetFilaSeleccionada(), 4);
    t.GotoMedium(0);
    EXPECT_EQ(t.GetFilaSeleccionada(), 6);
    t.GotoMedium(2);
    EXPECT_EQ(t.GetFilaSeleccionada(), 4);

    t.SetDato(0, 1, "Un nombre bastante más largo que los otros");
    t.AutoAjustaColumnas(true);
    const int ancho = QFontMetrics(ToQFont(grid->Font()), grid).horizontalAdvance("Un nombre bastante más largo que los otrosO");
    EXPECT_EQ(t.GetAncho(1), ancho);
    EXPECT_EQ(grid->ColWidths(1), ancho);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// Date and time columns fitted before their rows come (a browser fits its columns as it makes
// them) are wide enough for a whole date, in the test's font and in the URW set's; the cells
// that come later show whole.
TEST_F(GridTableView, FittedDateColumnsHoldAWholeDateBeforeTheirRowsCome) {
    ForEachDesktopFont([&](const std::string& family) {
        SCOPED_TRACE(family);
        TFont font = grid->Font();
        font.Name = family;
        grid->SetFont(font);
        TGridTable& t = Crear({{"Alta", utFecha}, {"Inicio", utTFecha}, {"Hora", utFechaHora}, {"Entra", utHora}}, {});
        t.AutoAjustaColumnas(true);
        const unsigned alta = t.AddFila();
        t.SetDato(alta, 0, "14/12/2026");
        t.SetDato(alta, 1, "14/12/2026 08:00");
        t.SetDato(alta, 2, "14/12/2026 08:00");
        t.SetDato(alta, 3, "08:00");
        t.GridRefresh(false);
        const QFontMetrics metrics(ToQFont(grid->Font()), grid);
        for (unsigned c = 0; c < 4; ++c) {
            const std::string text = t.GetDato(0, c);
            ASSERT_FALSE(text.empty()) << c;
            // The text stands 2 pixels in and keeps as much again on its right.
            EXPECT_LE(metrics.horizontalAdvance(ToQ(text)) + 4, grid->ColWidths(int(c))) << text;
        }
    });
}

// A list opens with its columns as wide as their titles and the texts shown (a long one up to a
// sensible width), in the test's font and in the URW set's: a post and its copy read apart. A
// width the settings keep (the user's) stays; a column that has none yet is fitted.
TEST_F(GridTableView, ColumnsWithoutAKeptWidthOpenFittedToTheirTitlesAndTexts) {
    const std::string largo(300, 'x');
    ForEachDesktopFont([&](const std::string& family) {
        SCOPED_TRACE(family);
        TFont font = grid->Font();
        font.Name = family;
        grid->SetFont(font);
        const std::string fichero = workDir.File(family + ".ini");
        TGridTable& t = Crear({{"Código", utString}, {"Descripción", utString}, {"Tipo", utString}, {"N", utInteger}},
                              {{"CAL_FEST_NAC", "Festivos nacionales", "Reducción Jornada", "1"},
                               {"P_ENF_1_0", largo, "Administrador", "22"}},
                              fichero);
        t.ReadConfiguration(true, true, true);
        const QFontMetrics metrics(ToQFont(grid->Font()), grid);
        auto needs = [&](const std::string& text) { return metrics.horizontalAdvance(ToQ(text)) + 4; };
        for (unsigned c = 0; c < t.GetNumCols(); ++c) {
            SCOPED_TRACE(t.GetDisplayLabel(c));
            EXPECT_LE(needs(t.GetDisplayLabel(c)), grid->ColWidths(int(c)));
            for (unsigned r = 0; r < t.GetNumFilasVisibles(); ++r)
                if (t.GetDato(r, c) != largo) {
                    EXPECT_LE(needs(t.GetDato(r, c)), grid->ColWidths(int(c))) << r;
                }
        }
        // The long text leaves its column a width that still fits in a window beside the others.
        EXPECT_LT(grid->ColWidths(1), needs(largo));
        EXPECT_GE(grid->ColWidths(1), needs("Festivos nacionales"));

        // A width the user sets by dragging a border stays as he left it; the other columns
        // follow their texts when the list opens again, a column new since among them.
        const TRect borde = grid->CellRect(0, 0);
        Arrastrar(TPoint{borde.Right, 8}, TPoint{borde.Left + 30, 8});
        const int dejado = grid->ColWidths(0);
        ASSERT_EQ(t.GetAncho(0), dejado);
        grid->SetColWidths(2, 20); // as kept by a build that did not fit its columns
        t.GetColumna(2)->GetProperties().Ancho = 20;
        tabla.reset();
        TGridTable& otra = Crear({{"Código", utString}, {"Descripción", utString}, {"Tipo", utString},
                                  {"N", utInteger}, {"Calendario", utString}},
                                 {{"CAL_FEST_NAC", "x", "Reducción Jornada", "1", "CAL_FEST_NAC"}}, fichero);
        otra.ReadConfiguration(true, true, true);
        EXPECT_EQ(grid->ColWidths(0), dejado);
        EXPECT_LE(needs("Reducción Jornada"), grid->ColWidths(2));
        EXPECT_LE(needs("CAL_FEST_NAC"), grid->ColWidths(4));
        // Fitted on request, it follows its texts again.
        otra.AutoAjustaColumna(0);
        tabla.reset();
        TGridTable& tercera = Crear({{"Código", utString}}, {{"P_ENF_1_0"}}, fichero);
        tercera.ReadConfiguration(true, true, true);
        EXPECT_LE(needs("P_ENF_1_0"), grid->ColWidths(0));
        tabla.reset();
    });
}

TEST_F(GridTableView, ColumnDialogLaysOutFrozenAndVisibleColumns) {
    TGridTable& t = Empleados();
    t.AddColumna("Ref", utReferenciaObjeto);
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPropertiesDlg&>(f);
        // Rows Codigo, Nombre, Zona, Horas: Codigo hidden, Zona frozen, Horas dragged above Nombre.
        ClickEn(d.Grid, CentroEn(d.Grid, 3, 1));
        ClickEn(d.Grid, CentroEn(d.Grid, 4, 3));
        ArrastrarEn(d.Grid, CentroEn(d.Grid, 0, 4), CentroEn(d.Grid, 0, 2));
        d.But_Aceptar->click();
    });
    t.ConfigurarColumnas();
    EXPECT_EQ(t.GetNumColsVisibles(), 3);
    EXPECT_EQ(t.GetNombreCol(0), "Zona");
    EXPECT_EQ(t.GetNombreCol(1), "Horas");
    EXPECT_EQ(t.GetNombreCol(2), "Nombre");
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_FALSE(t.GetColumna(unsigned(t.GetIndiceCol("Codigo")))->GetProperties().Visible);

    runner.Form([](TForm&) {}); // cancelled: nothing changes
    t.ConfigurarColumnas();
    EXPECT_EQ(t.GetNombreCol(0), "Zona");

    // Hiding a shown column moves it last and shows one column fewer.
    EXPECT_TRUE(t.OcultarColumna("Horas"));
    EXPECT_EQ(t.GetNumColsVisibles(), 2);
    EXPECT_EQ(t.GetNombreCol(t.GetNumCols() - 1), "Horas");
    EXPECT_FALSE(t.OcultarColumna("Horas"));
    EXPECT_FALSE(t.OcultarColumna(Textos{"Nombre", "Nadie"}));
    EXPECT_EQ(grid->ColCount(), 1);
}

TEST_F(GridTableView, HostFormValueListAndMemoPages) {
    TGridTable& t = Empleados();
    TGraphicContainer* host = t.GetContenedor();
    int eventos = 0;
    std::map<std::string, int> recibidos;
    bool excluir = false;
    host->OnChangeFiltro = [&](QObject*, int col, const std::map<std::string, int>& v, bool e) {
        ++eventos;
        EXPECT_EQ(col, 2);
        recibidos = v;
        excluir = e;
    };
    Click(2, 0, Qt::RightButton); // no value list yet: nothing opens
    EXPECT_FALSE(host->ListaValoresAbierta());

    t.ActivaListaValores(2, false);
    t.AddToFiltro("Zona", "Sur", rDiferente, true);
    Click(2, 0, Qt::RightButton);
    ASSERT_TRUE(host->ListaValoresAbierta());
    ASSERT_EQ(host->CLBTmp->count(), 3);
    EXPECT_EQ(host->CLBTmp->item(2)->text(), "Sur");
    EXPECT_EQ(host->CLBTmp->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(host->Ppm_ExcluirSel->Checked); // the column's relation is not "igual a"
    EXPECT_EQ(host->CLBTmp->parentWidget(), grid);
    EXPECT_GE(host->CLBTmp->y(), grid->ClientOrigin().y() + grid->CellRect(2, 0).Bottom);
    host->CLBTmp->item(0)->setCheckState(Qt::Checked);
    host->ButAceptarFiltro->click();
    EXPECT_FALSE(host->ListaValoresAbierta());
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(recibidos.size(), 2u);
    EXPECT_TRUE(recibidos.count("Este"));
    EXPECT_TRUE(excluir);

    Click(2, 0, Qt::RightButton);
    host->ButCancelarFiltro->click(); // cancel: no event
    EXPECT_EQ(eventos, 1);

    // Memo columns get their page under the grid; the first page stays active.
    t.AddColumnaMemo("Notas", "Notas del turno", "");
    t.AddColumnaMemo("Obs", "Observaciones", "");
    ASSERT_TRUE(host->PagesMemo);
    EXPECT_EQ(host->PagesMemo->count(), 2);
    EXPECT_EQ(host->PagesMemo->tabText(1), "Observaciones");
    EXPECT_EQ(host->PagesMemo->currentIndex(), 0);
    EXPECT_EQ(t.GetTipo(t.GetNumCols() - 1), utStringMemo);
}

// --- Settings ----------------------------------------------------------------------------

TEST_F(GridTableView, SectionNames) {
    Empleados();
    EXPECT_EQ(tabla->GetSectionINI(), "TMiVentana_GridDatos_2");
    EXPECT_EQ(tabla->GetFileNameINI(), workDir.File("TablaConfig.ini"));
    TStringGrid suelto;
    suelto.SetName("G");
    TGridTable sinPadre(&suelto, "", "");
    EXPECT_EQ(sinPadre.GetSectionINI(), "Desconocido_G");
    TGridTable propia(&suelto, workDir.File("Otro.ini"), "Mia");
    EXPECT_EQ(propia.GetSectionINI(), "Mia");
}

TEST_F(GridTableView, SettingsWrittenAtDestructionReadBackTheSameLayout) {
    {
        TGridTable& t = Empleados();
        t.GetColumna(0)->GetProperties().Congelada = true;
        for (unsigned c = 0; c < 4; ++c) t.GetColumna(c)->GetProperties().Orden = int(c) + 1;
        t.GetColumna(1)->GetProperties().Visible = false;
        t.iAplicarConfiguracion();
        t.GridRefresh(false);
        const TRect zona = grid->CellRect(t.GetIndiceCol("Zona"), 0);
        Arrastrar(TPoint{zona.Right, 8}, TPoint{zona.Left + 133, 8}); // the user's width
        ASSERT_EQ(t.GetAncho(unsigned(t.GetIndiceCol("Zona"))), 133);
        Click(2, 0); // Horas, descending
        Click(2, 0); // ascending
        Click(1, 0); // Zona
        t.SetIndiceOrden(0);
        t.AddToFiltro("Zona", "Norte", rIgual, true);
        t.AddToFiltro("Nombre", "50%", rDiferente, true); // a value with a record separator
        t.AddToFiltro("Zona", "Sur", rIgual, false);      // a working copy, current
        tabla.reset();
    }
    TIniFile ini(workDir.File("TablaConfig.ini"));
    const std::string sec = "TMiVentana_GridDatos_2";
    EXPECT_EQ(ini.ReadString(sec, "Codigo", ""), "00010001000100000055");
    EXPECT_EQ(ini.ReadString(sec, "AnchosUsuario", ""), "Zona");
    EXPECT_EQ(ini.ReadString(sec, "Nombre", "").substr(0, 8), "00040000");
    EXPECT_EQ(ini.ReadInteger(sec, "NumFiltros", 0), 3);
    EXPECT_EQ(ini.ReadInteger(sec, "UltimoFiltro", 0), 2);

    TGridTable& t = Crear({{"Codigo", utString}, {"Nombre", utString}, {"Zona", utString}, {"Horas", utInteger}},
                          {{"E1", "García", "Norte", "30"}, {"E2", "Martín", "Sur", "10"}});
    t.ReadConfiguration(true, true, true);
    EXPECT_EQ(t.GetNumColsVisibles(), 3);
    EXPECT_EQ(t.GetNombreCol(0), "Codigo");
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(t.GetAncho(unsigned(t.GetIndiceCol("Zona"))), 133);
    EXPECT_EQ(grid->ColWidths(t.GetIndiceCol("Zona")), 133);
    ASSERT_EQ(t.GetHistoriaOrdenes().size(), 2u);
    EXPECT_EQ(t.GetIndiceOrden(), 0);
    EXPECT_FALSE(t.GetHistoriaOrdenes()[0].Descendente);
    ASSERT_EQ(t.GetHistoriaFiltros().size(), 2u); // the working copy is not kept
    EXPECT_EQ(t.GetHistoriaFiltros()[1].Filtros.at("Nombre").count("50%"), 1u);
    EXPECT_EQ(t.GetIndiceFiltro(), -1); // the working copy in force is not kept: none is
    EXPECT_EQ(t.GetNumFilasVisibles(), 2u);
}

TEST_F(GridTableView, ASavedFilterThatNoLongerReadsStaysUnappliedAndTheWindowOpens) {
    {
        TGridTable& t = Empleados();
        t.AddToFiltro("Zona", "Norte", rIgual, true);
        tabla.reset();
    }
    MessagesMgr->PopMessages();
    // The column "Zona" is now a number: the saved text "Norte" no longer reads.
    TGridTable& t = Crear({{"Codigo", utString}, {"Zona", utInteger}}, {{"E1", "1"}, {"E2", "2"}});
    ASSERT_NO_THROW(t.ReadConfiguration(true, true, true));
    EXPECT_EQ(t.GetHistoriaFiltros().size(), 1u);
    EXPECT_EQ(t.GetIndiceFiltro(), -1);
    EXPECT_EQ(t.GetNumFilasVisibles(), 2u);
    EXPECT_EQ(MessagesMgr->PopMessages().rfind("No se pudo aplicar el filtro guardado: ", 0), 0u);
}

TEST_F(GridTableView, PrintAndMemoSettings) {
    TGridTable& t = Empleados();
    TConfigMgr* cfg = t.GetGestorConfiguracion();
    TRichEdit memo;
    memo.SetName("RE_Titulo");
    memo.setPlainText("Horas planificadas\nmarzo 2006\nPlanta 2");
    QTextCursor cursor(memo.document()->findBlockByNumber(1));
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centro);
    memo.resize(300, 70);
    cfg->SaveMemoProperties(&memo);
    TIniFile ini(t.GetFileNameINI());
    const std::string sec = t.GetSectionINI();
    EXPECT_EQ(ini.ReadString(sec, "RE_Titulo_Texto", ""), "Horas planificadas@#marzo 2006@#Planta 2");
    for (const char* k : {"RE_Titulo_0", "RE_Titulo_1", "RE_Titulo_2"}) EXPECT_TRUE(ini.ValueExists(sec, k)) << k;
    EXPECT_EQ(ini.ReadString(sec, "RE_Titulo_1", "").substr(12, 4), "0002");
    EXPECT_EQ(ini.ReadInteger(sec, "RE_Titulo_Height", 0), 70);

    TRichEdit otro;
    otro.SetName("RE_Titulo");
    TListaProperties lineas;
    cfg->LoadMemoProperties(&otro, lineas);
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(FromQ(otro.toPlainText()), "Horas planificadas\nmarzo 2006\nPlanta 2");
    EXPECT_EQ(lineas[1]->Alineacion, 2);
    EXPECT_EQ(lineas[0]->Extra, 70);
    EXPECT_EQ(otro.height(), 70);
    EXPECT_EQ(otro.document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    // Print records: the stored one, the defaults for the others, the grid lines.
    TListaProperties impresion;
    cfg->LoadGridPrintProperties(&t, grid, impresion);
    ASSERT_EQ(impresion.size(), 4u);
    EXPECT_EQ(impresion[3]->Extra, 3);
    EXPECT_EQ(impresion[1]->Ancho, t.GetAncho(1));
    impresion[1]->Ancho = 222;
    impresion[1]->Fondo = 0x8000000F;
    grid->SetOptions(grid->Options() & ~goVertLine);
    cfg->SaveGridPrintProperties(&t, grid, impresion);
    EXPECT_EQ(ini.ReadString(sec, "Nombre_Prn", "").substr(0, 20), "-021474836330000" "0222");
    EXPECT_EQ(ini.ReadString(sec, "lVerticales", ""), "0");
    ini.WriteString(sec, "Zona_Prn", "0000000000010001x"); // too short and unreadable: defaults
    cfg->LoadGridPrintProperties(&t, grid, impresion);
    EXPECT_EQ(impresion[1]->Ancho, 222);
    EXPECT_EQ(impresion[1]->Fondo, 0x8000000Fu);
    EXPECT_EQ(impresion[2]->FondoTitulo, grid->FixedColor);
    EXPECT_FALSE(grid->Options() & goVertLine); // false leaves the lines as they are

    TStrings fuentes;
    TConfigMgr::GetSystemFontsNames(&fuentes);
    ASSERT_GT(fuentes.Count(), 0);
    EXPECT_EQ(fuentes.Objects[0]->Charset, 1);
    cfg->IntegerToINI("SearchTop", 120);
    EXPECT_EQ(cfg->IntegerFromINI("SearchTop", 0), 120);

    runner.Form([&](TForm& f) {
        EXPECT_EQ(dynamic_cast<TPrintSetup&>(f).GetTabla(), &t);
        f.SetModalResult(mrOk);
    });
    EXPECT_TRUE(cfg->PrintSetup(&t));
    runner.Form([](TForm&) {});
    EXPECT_FALSE(cfg->PrintSetup(&t));
}
