#include <gtest/gtest.h>

#include "Printlayout.h"
#include "Sysutils.h"

// Kept outside the unnamed namespace below: gtest's templates find it by argument-dependent
// lookup, which searches the namespace of TRect and does not follow into an unnamed one.
static bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
// gtest calls this to print a TRect in a failure message; without it a mismatch would show only
// raw bytes.
static void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// Every character 6 pixels wide, every text as high as its font's size plus 4.
class TMedidorFijo : public TMedidorTexto {
public:
    // Counts bytes, not characters, so an accented letter in UTF-8 measures 12 pixels.
    int Ancho(const TFont&, const std::string& t) const override { return 6 * int(t.size()); }
    int Alto(const TFont& f, const std::string&) const override { return f.Size + 4; }
};

TDatosPagina Datos(std::vector<int> anchos, int filas) {
    TDatosPagina d;
    d.AnchosColumna = std::move(anchos);
    d.Filas = filas;
    return d;
}

// Rows of 28 pixels plus the line: 35 data rows fit under the 28-pixel title row of a portrait
// page at 96 pixels per inch (client 1062), and 30 more when a 150-pixel title stands above.
TDatosPagina DatosFilas(int filas) {
    // A row takes 28 + 1 pixels. Under the title row that gives (1062 - 29) / 29 = 35 rows, and
    // with the 150-pixel title (1062 - 150 - 29) / 29 = 30.
    TDatosPagina d = Datos({100, 100}, filas);
    d.AltoFila = 28;
    d.AltoFilaTitulo = 28;
    d.AltoTitulo = 150;
    d.Opciones.MostrarTitulo = true;
    return d;
}

// Row pages cover every row once, in order; no pair starts below 0 or ends before it starts;
// only a first page with the title or footer may be empty.
void CompruebaCortes(const TPrintLayout& l, int filas) {
    // The cuts are a flat list of pairs: first row, then the row after the last. {0, 30, 30, 65}
    // means rows 0 to 29 and rows 30 to 64.
    const std::vector<int>& p = l.PaginasFilas();
    ASSERT_FALSE(p.empty());
    // The loop reads p[i + 1], so an odd size would run past the end. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(p.size() % 2, 0u);
    EXPECT_EQ(p.front(), 0);
    EXPECT_EQ(p.back(), filas);
    for (size_t i = 0; i < p.size(); i += 2) {
        EXPECT_GE(p[i], 0);
        EXPECT_GE(p[i + 1], p[i]);
        if (i > 0) {
            EXPECT_EQ(p[i], p[i - 1]);
            // An empty page after the first would mean that the cutting stopped advancing. A table
            // without rows is exempt, as its single page is empty by definition.
            if (p[i + 1] == p[i] && filas > 0) ADD_FAILURE() << "empty row page " << i / 2;
        }
    }
}

} // namespace

TEST(PrintLayout, PageSetUpAtNinetySixPixelsPerInch) {
    TPrintLayout vertical(Datos({100}, 3));
    EXPECT_EQ(vertical.PageWidth(), 793);
    EXPECT_EQ(vertical.PageHeight(), 1122);
    EXPECT_EQ(vertical.Disposicion().Ancho, 793);
    EXPECT_EQ(vertical.Disposicion().Alto, 1122);
    EXPECT_FLOAT_EQ(vertical.ScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(vertical.ScaleY(), 1.0f);
    EXPECT_EQ(vertical.Disposicion().Borde, 30);

    TDatosPagina d = Datos({100}, 3);
    d.Opciones.Orientacion = 1;
    TPrintLayout apaisado(d);
    EXPECT_EQ(apaisado.PageWidth(), 1122);
    EXPECT_EQ(apaisado.PageHeight(), 793);
    // One pixel less than the paper's width: the page keeps its proportion, and 793 / 0.70707071 =
    // 1121.5 is cut to 1121. The scale therefore falls just below 1, which takes UnitX to 0 and
    // the border from 30 to 29.
    EXPECT_EQ(apaisado.Disposicion().Ancho, 1121);
    EXPECT_EQ(apaisado.Disposicion().Alto, 793);
    EXPECT_FLOAT_EQ(apaisado.ScaleX(), 1121.0f / 1122.0f);
    EXPECT_EQ(apaisado.UnitX(), 0);
    EXPECT_EQ(apaisado.Disposicion().Borde, 29);
}

TEST(PrintLayout, ZoomModes) {
    TDatosPagina d = Datos({100}, 3);
    d.AnchoForm = 700;
    d.AnchoCliente = 690;
    d.AltoUtil = 500;
    TPrintLayout l(d);
    // The layout starts in this mode, so asking for it again reports no change.
    EXPECT_FALSE(l.CambiaZoom(TPrintLayout::zmNormal));
    // The zoom shown is the page's size against the real page, not the step (5 %).
    EXPECT_EQ(l.TextoZoom(), "100 %");
    l.ZoomMas();
    // 1122 * 1.05 = 1178.1, cut to a whole pixel. The percentage shown is rounded instead: 1178 /
    // 1122 is 104.99 %, shown as 105.
    EXPECT_EQ(l.Disposicion().Alto, 1178);
    EXPECT_EQ(l.ZoomMode(), TPrintLayout::zmMas);
    EXPECT_EQ(l.TextoZoom(), "105 %");
    // Back to 1122 first, so that the step down is measured from the full page: 1122 * 0.95 =
    // 1065.9, cut to 1065.
    l.AplicaZoom(TPrintLayout::zmNormal);
    l.ZoomMenos();
    EXPECT_EQ(l.Disposicion().Alto, 1065);
    EXPECT_EQ(l.ZoomPorcentaje(), 95);
    // Enough steps to reach the lower limit of 40 pixels. This also shows that steps do not
    // compound: 41 cuts of 5 % each on the last height would still leave about 137 pixels.
    for (int i = 0; i < 40; ++i) l.ZoomMenos();
    EXPECT_EQ(l.Disposicion().Alto, 40);
    EXPECT_EQ(l.ZoomPorcentaje(), 4);
    EXPECT_GE(l.Disposicion().Borde, 0);
    EXPECT_FALSE(l.PuedeDisminuir());

    EXPECT_TRUE(l.CambiaZoom(TPrintLayout::zmAncho));
    EXPECT_EQ(l.Disposicion().Ancho, 650);
    EXPECT_EQ(l.Disposicion().Alto, int(650 / 0.70707071f));
    l.CambiaZoom(TPrintLayout::zmPantalla);
    // The usable height of 500 less 30. The width is then 470 * 0.70707071 = 332, so the page
    // starts at (680 - 332) / 2 = 174.
    EXPECT_EQ(l.Disposicion().Alto, 470);
    EXPECT_EQ(l.TextoZoom(), "42 %");
    EXPECT_EQ(l.PaginaLeft(), (700 - 20 - l.Disposicion().Ancho) / 2);

    l.SetPaso(20);
    l.AplicaZoom(TPrintLayout::zmNormal);
    l.ZoomMas();
    EXPECT_EQ(l.Disposicion().Alto, 1122 + 224);
    // The limits hold for the grid as shown, which fills the central block, whatever its columns.
    int antes = 0;
    // The count of 200 only keeps the test from hanging if the limit never comes. The width is
    // noted before each step, so at the end it holds the last size from which growing was still
    // allowed; with the final width it brackets the 1500 limit from both sides.
    for (int i = 0; i < 200 && l.PuedeAumentar(); ++i) {
        antes = l.Disposicion().AnchoRejillaMostrada();
        l.ZoomMas();
    }
    EXPECT_FALSE(l.PuedeAumentar());
    EXPECT_LT(antes, 1500);
    EXPECT_GE(l.Disposicion().AnchoRejillaMostrada(), 1500);
    EXPECT_LT(l.Disposicion().AnchoRejilla(), 1500); // one column of 100: far narrower
}

TEST(PrintLayout, PrinterZoomFitsThePaper) {
    struct Caso {
        const char* papel;
        int orientacion, ancho, alto, altoEsperado;
    };
    // A4 at 300 dpi keeps the page's height less both horizontal margins; Letter landscape
    // is lowered until the page is no wider than the paper.
    for (const Caso& c : {Caso{"A4", 0, 2480, 3508, 3458}, Caso{"A4 apaisado", 1, 3508, 2480, 2430},
                          Caso{"Letter apaisado", 1, 3300, 2550, 2333}}) {
        TDatosPagina d = Datos({100, 100}, 10);
        d.Opciones.Orientacion = c.orientacion;
        TPrintLayout l(d);
        // The paper goes in before the printer zoom, which works out the page from it.
        l.SetPapel(c.ancho, c.alto);
        l.AplicaZoom(TPrintLayout::zmImpresora);
        EXPECT_EQ(l.Disposicion().Alto, c.altoEsperado) << c.papel;
        EXPECT_LE(l.Disposicion().Ancho, c.ancho) << c.papel;
        EXPECT_GE(l.UnitX(), 2) << c.papel;
    }
}

TEST(PrintLayout, ColumnPages) {
    // Inner width 733: three 300-pixel columns make two pages, a wide first column stands alone.
    struct Caso {
        std::vector<int> anchos;
        // Pairs of first and last column, both included, unlike the row pairs, whose second number
        // is one past the end. {0, 1, 2, 2} is columns 0 and 1, then column 2 alone; {0, -1} is a
        // page without columns, which still counts as one page.
        std::vector<int> paginas;
    };
    for (const Caso& c : {Caso{{300, 300, 300}, {0, 1, 2, 2}}, Caso{{900, 100, 100}, {0, 0, 1, 2}},
                          Caso{{100, 100}, {0, 1}}, Caso{{800, 800}, {0, 0, 1, 1}}, Caso{{}, {0, -1}}}) {
        TPrintLayout l(Datos(c.anchos, 5));
        EXPECT_EQ(l.PaginasColumnas(), c.paginas);
    }
    // No shown column: one page with the title row only.
    TPrintLayout vacia(Datos({}, 5));
    EXPECT_TRUE(vacia.Disposicion().Columnas.empty());
    EXPECT_EQ(vacia.TextoEstado(), "Página 1/1");
}

TEST(PrintLayout, RowPages) {
    struct Caso {
        int filas;
        // A remainder of one or two rows stays on the page before it: 102 rows leave 2 after row
        // 100 and 31 leave 1 after row 30, and neither opens a page. With 103 the 3 rows left over
        // get their own.
        std::vector<int> paginas;
    };
    for (const Caso& c : {Caso{100, {0, 30, 30, 65, 65, 100}}, Caso{102, {0, 30, 30, 65, 65, 102}},
                          Caso{103, {0, 30, 30, 65, 65, 100, 100, 103}}, Caso{31, {0, 31}}, Caso{5, {0, 5}},
                          Caso{0, {0, 0}}}) {
        TPrintLayout l(DatosFilas(c.filas));
        EXPECT_EQ(l.PaginasFilas(), c.paginas) << c.filas;
        CompruebaCortes(l, c.filas);
    }
    // An empty table: one page with its title row.
    TPrintLayout vacia(DatosFilas(0));
    // The title row counts as an entry in Filas, so a table without rows still has one.
    EXPECT_EQ(vacia.Disposicion().Filas.size(), 1u);
}

TEST(PrintLayout, TitleAndFooterOnTheFirstRowPageOnly) {
    TDatosPagina d = DatosFilas(100);
    d.Opciones.MostrarPie = true;
    d.AltoPie = 40;
    TPrintLayout l(d);
    const TDisposicion& p = l.Disposicion();
    EXPECT_TRUE(p.TituloVisible);
    EXPECT_TRUE(p.PieVisible);
    EXPECT_EQ(p.Titulo.Bottom - p.Titulo.Top, 150);
    EXPECT_EQ(p.Pie.Bottom, 1122 - 30);
    EXPECT_EQ(p.Pie.Bottom - p.Pie.Top, 40);
    // The three blocks touch: the title spans 30 to 180, the grid's space 180 to 1052 and the
    // footer 1052 to 1092. The rows need not fill their space, hence the strict comparison below.
    EXPECT_EQ(p.Rejilla.Top, p.Titulo.Bottom);
    EXPECT_EQ(p.Rejilla.Bottom, p.Pie.Top);
    EXPECT_LT(p.AltoRejilla(), p.Rejilla.Bottom - p.Rejilla.Top);
    l.Navega(VK_NEXT);
    EXPECT_FALSE(l.Disposicion().TituloVisible);
    EXPECT_FALSE(l.Disposicion().PieVisible);
    EXPECT_EQ(l.Disposicion().Rejilla.Top, 30);
}

TEST(PrintLayout, NavigationAcrossThreeColumnPagesAndTwoRowPages) {
    TDatosPagina d = DatosFilas(50);
    d.AnchosColumna = {600, 600, 600};
    TPrintLayout l(d);
    ASSERT_EQ(l.NumColPaginas(), 3);
    ASSERT_EQ(l.NumFilaPaginas(), 2);
    EXPECT_EQ(l.TextoEstado(), "Página 1/6");
    EXPECT_EQ(l.Estado(), (TEstadoNavegacion{false, false, true, true, false, false, true, true}));
    EXPECT_TRUE(l.Navega(VK_NEXT));
    // Pages are numbered across the columns first: row page 1, column page 0 is 1 * 3 + 0 + 1 = 4.
    EXPECT_EQ(l.TextoEstado(), "Página 4/6");
    EXPECT_EQ(l.RowStart(), 30);

    // The expected position after each key; a step starts where the one before it ended, so the
    // order of the table matters. VK_NEXT goes down the row pages and then to the top of the next
    // column page, and VK_PRIOR undoes that. The four arrows move only between column pages here,
    // and a key that leads nowhere returns false and leaves the page alone.
    struct Paso {
        int tecla;
        unsigned fila, col;
        bool cambia;
    };
    // From (row page 1, column page 0).
    for (const Paso& p : {Paso{VK_NEXT, 0, 1, true}, Paso{VK_PRIOR, 1, 0, true}, Paso{VK_PRIOR, 0, 0, true},
                          Paso{VK_PRIOR, 0, 0, false}, Paso{VK_HOME, 0, 0, false}, Paso{VK_RIGHT, 0, 1, true},
                          Paso{VK_DOWN, 0, 2, true}, Paso{VK_RIGHT, 0, 2, false}, Paso{VK_LEFT, 0, 1, true},
                          Paso{VK_UP, 0, 0, true}, Paso{VK_END, 1, 2, true}, Paso{VK_END, 1, 2, false},
                          Paso{VK_NEXT, 1, 2, false}, Paso{'A', 1, 2, false}, Paso{VK_HOME, 0, 0, true}}) {
        // Only the first step meets this condition. Going back and forward again must return to
        // row page 1, column page 0, or the expected result of that step would fail.
        if (p.tecla == VK_NEXT && l.FilaPagina() == 1 && l.ColPagina() == 0) l.Navega(VK_PRIOR), l.Navega(VK_NEXT);
        EXPECT_EQ(l.Navega(p.tecla), p.cambia) << p.tecla;
        EXPECT_EQ(l.FilaPagina(), p.fila) << p.tecla;
        EXPECT_EQ(l.ColPagina(), p.col) << p.tecla;
    }
    l.Navega(VK_END);
    // On the last page each flag is the reverse of its value on the first.
    EXPECT_EQ(l.Estado(), (TEstadoNavegacion{true, true, false, false, true, true, false, false}));
    EXPECT_EQ(l.TextoEstado(), "Página 6/6");
}

TEST(PrintLayout, PageAlignmentPlacesTheGridBlock) {
    // Inner width 733; two 100-pixel columns take 202 and 8 more for the panel.
    struct Caso {
        int alineacion;
        bool izq, der;
        // Centring splits 521 free pixels into 260.5 a side, and both sides round up to 261. The
        // central block is then 211 pixels wide, against 212 when the grid stands at one side.
        int anchoIzq, anchoDer;
    };
    for (const Caso& c : {Caso{0, false, true, 0, 521}, Caso{1, true, false, 521, 0}, Caso{2, true, true, 261, 261}}) {
        TDatosPagina d = Datos({100, 100}, 3);
        d.Opciones.Alineacion = c.alineacion;
        TPrintLayout l(d);
        const TDisposicion& p = l.Disposicion();
        EXPECT_EQ(p.IzquierdaVisible, c.izq);
        EXPECT_EQ(p.DerechaVisible, c.der);
        EXPECT_EQ(p.AnchoIzquierda, c.anchoIzq);
        EXPECT_EQ(p.AnchoDerecha, c.anchoDer);
        EXPECT_EQ(p.Centro.Left, 30 + c.anchoIzq);
        EXPECT_EQ(p.Centro.Right, 793 - 30 - c.anchoDer);
        // Row 0 of the cells is the title row. Cell (1, 1) starts after one column and its line
        // (100 + 1) and after one row and its line (24 + 1).
        EXPECT_EQ(p.Celda(1, 1), (TRect{p.Centro.Left + 101, 30 + 25, p.Centro.Left + 201, 30 + 49}));
    }
}

TEST(PrintLayout, OnePixelPassesWhenTheGridOverflows) {
    // A single 800-pixel column on a 733-pixel page: narrowed once, never below 0.
    TPrintLayout l(Datos({800}, 3));
    EXPECT_EQ(l.Disposicion().Columnas, std::vector<int>{799});
    TDatosPagina d = Datos({100}, 2);
    d.AltoFila = 600;
    d.AltoFilaTitulo = 600;
    TPrintLayout alta(d);
    CompruebaCortes(alta, 2);
    // A title row and one data row already take 1202 of the 1062 pixels. Every height loses
    // exactly one pixel, the title row's included, and the overflow that remains is accepted.
    for (int h : alta.Disposicion().Filas) EXPECT_EQ(h, 599);
}

TEST(PrintLayout, CuttingEndsWhenNoRowFits) {
    struct Caso {
        const char* nombre;
        int altoTitulo, altoFila;
        bool titulo;
    };
    // When not even one row fits, a page has to take a row regardless; otherwise the cutting would
    // add empty pages without end.
    for (const Caso& c : {Caso{"title taller than the page", 5000, 20, true}, Caso{"row taller than the page", 50, 3000, false},
                          Caso{"row taller, with title", 50, 3000, true}, Caso{"title row only fits", 50, 1000, false}}) {
        for (int filas : {0, 1, 2, 3, 7, 40}) {
            TDatosPagina d = Datos({100}, filas);
            d.AltoTitulo = c.altoTitulo;
            d.AltoFila = c.altoFila;
            d.Opciones.MostrarTitulo = c.titulo;
            TPrintLayout l(d);
            SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(filas));
            CompruebaCortes(l, filas);
            for (unsigned r = 0; r < unsigned(l.NumFilaPaginas()); ++r) {
                // Lays out each row page directly by its number, so the sizes are checked beyond
                // the page being shown.
                const TDisposicion p = l.DisposicionDe(r, 0);
                for (int h : p.Filas) EXPECT_GE(h, 0);
                EXPECT_GE(p.Rejilla.Bottom, p.Rejilla.Top);
            }
        }
    }
}

TEST(PrintLayout, RowsWithoutHeightTakeTheUsualHeight) {
    // Rows and lines of no height would all stand on one blank page: they print 24 pixels high,
    // 43 to a page under the title row.
    TDatosPagina d = Datos({100}, 196528);
    d.AltoFila = 0;
    d.AnchoLinea = 0;
    TPrintLayout l(d);
    CompruebaCortes(l, 196528);
    EXPECT_EQ(l.PaginasFilas()[1], 43);
    // Without lines, (1062 - 24) / 24 gives 43 rows. 4570 full pages hold 196510 rows and the last
    // 18 need one more; adding 42 before the division rounds up.
    EXPECT_EQ(l.NumFilaPaginas(), (196528 + 42) / 43);
    EXPECT_EQ(l.Disposicion().Filas.back(), 24);
}

TEST(PrintLayout, AWindowTooSmallStillShowsAPageOfFortyPixels) {
    // A window narrower than its margins (fit width) or lower than them (fit screen).
    TDatosPagina d = Datos({100, 200}, 5000);
    d.AnchoForm = d.AnchoCliente = -97;
    // Fitting the screen takes 30 pixels off, which leaves -10 here; the lower limit of 40
    // replaces it.
    d.AltoUtil = 20;
    TPrintLayout l(d);
    for (int modo : {TPrintLayout::zmAncho, TPrintLayout::zmPantalla}) {
        l.AplicaZoom(modo);
        SCOPED_TRACE(modo);
        EXPECT_EQ(l.Disposicion().Alto, 40);
        EXPECT_EQ(l.Disposicion().Ancho, int(40 * 0.70707071f));
        // The mode asked for is kept even though the limit, not the window, decided the size.
        EXPECT_EQ(l.ZoomMode(), modo);
        for (int h : l.Disposicion().Filas) EXPECT_GE(h, 0);
        EXPECT_GE(l.Disposicion().Rejilla.Bottom, l.Disposicion().Rejilla.Top);
    }
}

TEST(PrintLayout, APaperTheMarginsFillIsRefused) {
    // The horizontal margins (15 + 10 each) leave no page on these papers.
    for (auto [ancho, alto] : {std::pair{2480, 50}, std::pair{2480, 0}, std::pair{1, 3508}}) {
        TPrintLayout l(Datos({100}, 30));
        l.SetPapel(ancho, alto);
        // Caught by hand rather than with EXPECT_THROW because the message is checked too.
        try {
            l.AplicaZoom(TPrintLayout::zmImpresora);
            ADD_FAILURE() << ancho << " x " << alto << " printed";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "La página no cabe en el papel de la impresora con sus márgenes");
        }
        // The page shown stays as it was.
        EXPECT_EQ(l.ZoomMode(), TPrintLayout::zmNormal);
        EXPECT_EQ(l.Disposicion().Alto, 1122);
    }
}

TEST(PrintLayout, NoSizeBelowZero) {
    TDatosPagina d = Datos({-50, 20, 30}, 10);
    d.Opciones.MargenVertical = -500;
    d.Opciones.MargenHorizontal = -500;
    d.AltoTitulo = -10;
    d.Opciones.MostrarTitulo = true;
    TPrintLayout l(d);
    // A negative margin counts as 0, which leaves the fixed 10 pixels of the border.
    EXPECT_EQ(l.Disposicion().Borde, 10);
    for (int i = 0; i < 60; ++i) l.ZoomMenos();
    const TDisposicion& p = l.Disposicion();
    for (int w : p.Columnas) EXPECT_GE(w, 0);
    for (int h : p.Filas) EXPECT_GE(h, 0);
    EXPECT_GE(p.Centro.Right, p.Centro.Left);
    EXPECT_GE(p.Titulo.Bottom, p.Titulo.Top);
    TFont f;
    f.Size = 8;
    // At the lower limit the font would be 8 * 40 / 1122 = 0.29, cut to 0; a font never goes below
    // size 1.
    EXPECT_EQ(l.Escalada(f).Size, 1);
    // A margin wider than the page leaves an empty block, not a negative one.
    TDatosPagina ancho = Datos({100}, 3);
    ancho.Opciones.MargenVertical = 5000;
    TPrintLayout m(ancho);
    EXPECT_GE(m.Disposicion().Centro.Right, m.Disposicion().Centro.Left);
    EXPECT_GE(m.Disposicion().Rejilla.Bottom, m.Disposicion().Rejilla.Top);
}

TEST(PrintLayout, PrintOrderAndPrintedPages) {
    TDatosPagina d = DatosFilas(70);
    d.AnchosColumna = {600, 600};
    d.Opciones.MostrarPie = true;
    d.AltoPie = 40;
    TPrintLayout l(d);
    // The title and footer leave room for 29 rows on the first row page; 35 go on the second and
    // the last 6 on the third. Each 600-pixel column needs its own page, so there are 3 * 2.
    ASSERT_EQ(l.NumFilaPaginas() * l.NumColPaginas(), 6);
    const std::vector<TPaginaImpresa> orden = l.OrdenImpresion();
    // Printing goes across the column pages before going down, whereas VK_NEXT on screen goes down
    // first. The title prints only on the very first page, the footer on every page of the first
    // row page.
    EXPECT_EQ(orden, (std::vector<TPaginaImpresa>{{0, 0, 1, true, true}, {0, 1, 2, false, true}, {1, 0, 3, false, false},
                                                  {1, 1, 4, false, false}, {2, 0, 5, false, false}, {2, 1, 6, false, false}}));
    // The second page prints its grid at the top and the footer at the bottom of the block.
    const TDisposicion p = l.DisposicionImpresa(orden[1]);
    EXPECT_EQ(p.Rejilla.Top, 30);
    EXPECT_EQ(p.Pie.Bottom, 1122 - 30);
    EXPECT_EQ(l.FilaPagina(), 0u);
}

TEST(PrintLayout, TextPositions) {
    const TRect r{10, 5, 110, 25};
    struct Caso {
        int alineacion, imagen;
        TRect esperado;
    };
    // The text is 30 wide. Alignment 0 starts 2 pixels inside the left edge, 1 ends at the right
    // and 2 centres. An image moves the text right by its 18 pixels, except when it is aligned
    // right, where 110 - 1 - 32 = 77 holds with or without one.
    for (const Caso& c : {Caso{1, 0, {77, 5, 109, 25}}, Caso{1, 18, {77, 5, 109, 25}}, Caso{0, 0, {12, 5, 42, 25}},
                          Caso{0, 18, {30, 5, 60, 25}}, Caso{2, 0, {45, 5, 75, 25}}, Caso{2, 18, {63, 5, 93, 25}}}) {
        EXPECT_EQ(TPrintLayout::PosicionTexto(r, c.alineacion, 30, c.imagen), c.esperado) << c.alineacion << c.imagen;
    }
    struct Ancla {
        int alineacion;
        bool imagen;
        int x;
        unsigned flags;
    };
    for (const Ancla& a : {Ancla{1, false, 108, 2}, Ancla{1, true, 108, 2}, Ancla{0, false, 12, 0}, Ancla{0, true, 30, 0},
                           Ancla{2, false, 60, 6}, Ancla{2, true, 78, 6}}) {
        // A value no case expects, so a call that failed to set the flags would be noticed.
        unsigned flags = 99;
        EXPECT_EQ(TPrintLayout::AnclaTexto(r, a.alineacion, a.imagen, flags), a.x);
        EXPECT_EQ(flags, a.flags);
    }
}

TEST(PrintLayout, AutomaticFitAndMemoLines) {
    TMedidorFijo m;
    TFont f;
    const std::vector<std::string> titulos{"Nombre", "Id"};
    const std::vector<std::vector<std::string>> celdas{{"Ana", "1"}, {"Bartolomé", "22"}};
    // Title 6 * 6 + 4 = 40 against "Bartolomé" (10 bytes) 64; "Id" 16 against "22" with image 34.
    const std::vector<int> anchos = TPrintLayout::AjusteAutomatico(
        m, titulos, {f, f}, {f, f}, 2, [&](int fila, int col) { return celdas[size_t(fila)][size_t(col)]; },
        [](int fila, int col) { return fila == 1 && col == 1; });
    EXPECT_EQ(anchos, (std::vector<int>{64, 34}));

    TFont grande = f;
    grande.Size = 20;
    // Lines stack downwards and are cut at the bottom of the rectangle. The first is 12 high (50
    // to 62); the second needs 24 but only 18 remain, so it ends at 80; the third gets a strip of
    // no height yet stays in the list.
    const std::vector<TLineaMemo> lineas =
        TPrintLayout::LineasMemo(m, TRect{100, 50, 400, 80}, {"Izq", "Centro", "Der"}, {f, grande, f}, {0, 2, 1});
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(lineas[0].X, 102);
    EXPECT_EQ(lineas[0].Franja, (TRect{100, 50, 400, 62}));
    EXPECT_EQ(lineas[1].X, 100 + (300 - 36) / 2);
    EXPECT_EQ(lineas[1].Franja, (TRect{100, 62, 400, 80}));
    EXPECT_EQ(lineas[2].X, 400 - 18);
    EXPECT_EQ(lineas[2].Franja.Bottom, lineas[2].Franja.Top);

    TPrintLayout l(Datos({100}, 3));
    int x = 0;
    // The strip runs along the bottom of the whole page, outside the border. The text is 11 bytes
    // in UTF-8, so 66 pixels wide, and x returns where it starts when centred: 363.
    const TRect tira = l.TiraNumero(m, f, "Página 1/1", x);
    EXPECT_EQ(tira, (TRect{0, 1122 - 12, 793, 1122}));
    EXPECT_EQ(x, (793 - 66) / 2);
}
