/*
 * Checks the print preview form against its TPrintLayout, both on screen and on a printer that
 * records what is drawn. A test fills the table with Tabla, stores options with Clave and Memo,
 * and then opens the form with Abrir, so that the form finds them. Imprimir installs a fresh
 * recording printer, prints through the open form and returns the recorder for its texts, lines
 * and page numbers to be compared. Positions on paper are worked out from a copy of the form's
 * layout set to the printer's paper, which leaves the preview's own layout alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <QKeyEvent>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QToolButton>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Fprintpreview.h"
#include "Menus.h"
#include "Gridfixture.h"
#include "Printers.h"

namespace {

// The four edges must match exactly; there is no tolerance for rounding.
bool Igual(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// A printer that fails when the second page starts.
class TImpresoraRota : public TRecordingPrinter {
public:
    TImpresoraRota() : TRecordingPrinter(2480, 3508) {}
    // The first page needs no NewPage call, so a printout of one page would not fail here.
    void NewPage() override { throw EPrinter("papel atascado"); }
};

} // namespace

class PrintPreview : public GridTableTest {
protected:
    void TearDown() override {
        // The form goes before the base class tears down the table it was initialised with. A test
        // that frees the form itself must set vista to null, or it would be freed twice.
        if (vista) vista->Free();
        SetPrinter(nullptr);
        GridTableTest::TearDown();
    }

    // A table of `filas` rows and `anchos.size()` columns ("c<col>" titled "Col <col>", texts
    // "f<row>c<col>"), each column printed `anchos[c]` pixels wide.
    TGridTable& Tabla(int filas, const std::vector<int>& anchos) {
        TGridTable& t = Crear({}, {});
        for (size_t c = 0; c < anchos.size(); ++c)
            t.AddColumna("c" + std::to_string(c), c == 1 ? utInteger : utString, "Col " + std::to_string(c));
        // Column 1 is the exception among the texts: being an integer column, it holds the bare
        // row number. Row 4 thus reads "f4c0" in column 0 and "4" in column 1.
        for (int r = 0; r < filas; ++r) {
            const unsigned f = t.AddFila();
            for (unsigned c = 0; c < anchos.size(); ++c)
                t.SetDato(f, c, c == 1 ? std::to_string(r) : "f" + std::to_string(r) + "c" + std::to_string(c));
        }
        t.GridRefresh(false);
        TListaProperties props;
        // The widths belong to the stored print properties, so they are loaded, changed and saved
        // back; everything else in them keeps its loaded value.
        t.GetGestorConfiguracion()->LoadGridPrintProperties(&t, grid, props);
        for (size_t c = 0; c < anchos.size(); ++c) props[c]->Ancho = anchos[c];
        t.GetGestorConfiguracion()->SaveGridPrintProperties(&t, grid, props);
        return t;
    }
    void Clave(const std::string& clave, int valor) { tabla->GetGestorConfiguracion()->IntegerToINI(clave, valor); }
    // A title or footer of these lines, stored as the layout editor stores it.
    void Memo(const char* nombre, const std::string& texto) {
        TRichEdit memo;
        memo.SetName(nombre);
        memo.setPlainText(ToQ(texto));
        // The height is stored with the memo: a title saved here is 60 high in the preview, and
        // the grid below it starts at 60.
        memo.resize(300, 60);
        tabla->GetGestorConfiguracion()->SaveMemoProperties(&memo);
    }
    TPrintPreview& Abrir() {
        vista = TForm::Create<TPrintPreview>(grid);
        vista->Inicializa(tabla.get());
        return *vista;
    }
    TRecordingPrinter& Imprimir() {
        auto p = std::make_unique<TRecordingPrinter>(2480, 3508);
        // The pointer is taken before ownership moves to SetPrinter. The returned reference should
        // not be used once another printer is set, as the next Imprimir does.
        TRecordingPrinter* impresora = p.get();
        SetPrinter(std::move(p));
        vista->Imprime();
        return *impresora;
    }
    // The pages of the texts that match.
    static std::vector<int> Paginas(const TRecordingPrinter& p, const std::string& texto) {
        // Gives one entry for each exact match, in drawing order with pages counted from 1, so a
        // text drawn twice on a page shows up as a repeated number.
        std::vector<int> out;
        for (const TRecordedText& t : p.Texts)
            if (t.Text == texto) out.push_back(t.Page);
        return out;
    }
    // Finds the first match only, or null. The pointer leads into the recorder's own list and must
    // not outlive it.
    static const TRecordedText* Texto(const TRecordingPrinter& p, const std::string& texto) {
        for (const TRecordedText& t : p.Texts)
            if (t.Text == texto) return &t;
        return nullptr;
    }

    TPrintPreview* vista = nullptr;
};

TEST_F(PrintPreview, OpensFromTheGridTableWithItsFirstPage) {
    Tabla(3, {100, 60});
    runner.Form([](TForm& f) {
        auto& v = dynamic_cast<TPrintPreview&>(f);
        EXPECT_EQ(v.Caption(), "Vista preliminar de la impresión");
        EXPECT_EQ(v.StatusBar->PanelText(0), "Página 1/1");
        EXPECT_EQ(v.MainGrid->ColCount(), 2);
        // Three data rows and the row of column titles.
        EXPECT_EQ(v.MainGrid->RowCount(), 4);
        EXPECT_EQ(v.MainGrid->ColWidths(0), 100);
        EXPECT_FALSE(v.But_Down->isEnabled());
        EXPECT_FALSE(v.RE_Titulo->isVisible());
        EXPECT_EQ(v.TB_ZoomIn->toolTip().toStdString(), "Aumentar la vista actual");
        EXPECT_EQ(v.UpDown->value(), 5);
        // The page opens at its real size, and says so; the box beside it is the zoom's step.
        EXPECT_EQ(FromQ(v.lbZoom->text()), "100 %");
        EXPECT_EQ(FromQ(v.UpDown->text()), "± 5 %");
    });
    tabla->PrintPreview();
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TPrintPreview"});
}

TEST_F(PrintPreview, ControlsStandWhereTheLayoutPutsThem) {
    // A hundred rows and three wide columns need several pages both down and across, which the
    // paging steps below depend on.
    Tabla(100, {300, 300, 300});
    Clave("MostrarTitulo", 1);
    Clave("MostrarPiePagina", 1);
    // With this alignment there is room to the left of the block, so LeftPanel is shown and takes
    // up that width.
    Clave("AlineacionPage", 2);
    Memo("RE_Titulo", "Informe\nsegunda línea");
    Memo("RE_PiePagina", "Pie");
    TPrintPreview& v = Abrir();
    const TDisposicion& d = v.Layout()->Disposicion();
    EXPECT_EQ(v.Pagina->width(), d.Ancho);
    EXPECT_EQ(v.Pagina->height(), d.Alto);
    EXPECT_EQ(v.CenterPanel->geometry(), QRect(d.Centro.Left, d.Centro.Top, d.Centro.Right - d.Centro.Left,
                                               d.Centro.Bottom - d.Centro.Top));
    EXPECT_FALSE(v.LeftPanel->isHidden());
    EXPECT_EQ(v.LeftPanel->width(), d.AnchoIzquierda);
    EXPECT_FALSE(v.RE_Titulo->isHidden());
    EXPECT_EQ(v.RE_Titulo->height(), 60);
    EXPECT_EQ(v.MainGrid->y(), 60);
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. The footer's position
    // is relative to CenterPanel, so it is compared with the block's height and not with its place
    // on the page.
    EXPECT_EQ(v.RE_PiePagina->geometry().bottom() + 1, d.Centro.Bottom - d.Centro.Top);
    EXPECT_EQ(v.MainGrid->RowCount(), int(d.Filas.size()));
    EXPECT_EQ(v.StatusBar->PanelText(0), "Página 1/" + std::to_string(v.Layout()->TotalPaginas()));

    // Keys move through the pages; the title and footer stay on the first row page.
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // sendEvent delivers at once, so the new page can be checked on the next line. Page indices
    // count from 0, which makes 1 the second page.
    QApplication::sendEvent(&v, &abajo);
    EXPECT_EQ(v.Layout()->FilaPagina(), 1u);
    EXPECT_TRUE(v.RE_Titulo->isHidden());
    EXPECT_TRUE(v.RE_PiePagina->isHidden());
    EXPECT_EQ(v.MainGrid->y(), 0);
    EXPECT_TRUE(v.But_Up->isEnabled());
    v.But_RightCol->click();
    EXPECT_EQ(v.Layout()->ColPagina(), 1u);
    EXPECT_EQ(v.MainGrid->ColWidths(0), 300);

    // Zoom: one 5 % step in from the real size, then back.
    v.TB_ZoomIn->click();
    // 1122 at 105 % is 1178.1, cut to 1178.
    EXPECT_EQ(v.Pagina->height(), 1178);
    EXPECT_EQ(FromQ(v.lbZoom->text()), "105 %");
    v.TB_Normal->click();
    EXPECT_EQ(v.Pagina->height(), 1122);
    EXPECT_EQ(FromQ(v.lbZoom->text()), "100 %");
}

TEST_F(PrintPreview, OnePagePrintsItsNumberUnlessSwitchedOff) {
    Tabla(3, {100, 60});
    Abrir();
    TRecordingPrinter& p = Imprimir();
    EXPECT_EQ(p.Pages(), 1);
    EXPECT_EQ(p.Documents, 1);
    EXPECT_EQ(Paginas(p, "Página 1/1"), std::vector<int>{1});
    const TRecordedText* numero = Texto(p, "Página 1/1");
    // Centred on the page, at its bottom, in the grid's font.
    const TPrintLayout& l = *vista->Layout();
    // A copy, so that changing paper and zoom does not disturb the page on show. The paper is set
    // before the printer zoom, matching the recorder's size.
    TPrintLayout papel(l);
    papel.SetPapel(2480, 3508);
    papel.AplicaZoom(TPrintLayout::zmImpresora);
    // TextWidth measures in the canvas's current font, so the font the number was printed in has
    // to be set first.
    p.Canvas()->Font = grid->Font();
    EXPECT_NEAR(numero->X + p.Canvas()->TextWidth("Página 1/1") / 2, papel.Disposicion().Ancho / 2, 1);
    EXPECT_EQ(numero->Clip.Bottom, papel.Disposicion().Alto);
    EXPECT_EQ(numero->Font.Name, grid->Font().Name);

    // The form is closed and opened again so that the changed key is read.
    vista->Free();
    vista = nullptr;
    Clave("ImprimirNumeroPagina", 0);
    Abrir();
    TRecordingPrinter& sin = Imprimir();
    EXPECT_TRUE(Paginas(sin, "Página 1/1").empty());
}

TEST_F(PrintPreview, PagesPrintRowPageByRowPageWithTitleAndFooterAtTheStart) {
    Tabla(110, {500, 500});
    Clave("MostrarTitulo", 1);
    Clave("MostrarPiePagina", 1);
    Memo("RE_Titulo", "Informe de turnos");
    Memo("RE_PiePagina", "Pie de página");
    TPrintPreview& v = Abrir();
    // Two column pages by three row pages make six sheets. Counting both from 0, a sheet's number
    // is row page * 2 + column page + 1.
    ASSERT_EQ(v.Layout()->NumColPaginas(), 2);
    ASSERT_EQ(v.Layout()->NumFilaPaginas(), 3);
    const std::string estado = v.StatusBar->PanelText(0);
    const int zoom = v.Layout()->ZoomMode();
    TRecordingPrinter& p = Imprimir();
    EXPECT_EQ(p.Pages(), 6);
    EXPECT_EQ(Paginas(p, "Informe de turnos"), std::vector<int>{1});
    // Sheets 1 and 2 are the two halves of the first row page: the title prints on the first
    // alone, the footer on both.
    EXPECT_EQ(Paginas(p, "Pie de página"), (std::vector<int>{1, 2}));
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Paginas(p, "Página " + std::to_string(k) + "/6"), std::vector<int>{k});
    // (row 1, column 1), (row 1, column 2), (row 2, column 1) ...
    const std::vector<int>& filas = v.Layout()->PaginasFilas();
    // Column 0 falls on the odd sheets and column 1 on the even ones. Row 0 is on sheets 1 and 2,
    // filas[2] lies in the second row page (sheet 3 for column 0), filas[4] in the third (sheet 6
    // for column 1), and the last row, 109, is on sheet 5.
    EXPECT_EQ(Paginas(p, "f0c0"), std::vector<int>{1});
    EXPECT_EQ(Paginas(p, "0"), std::vector<int>{2});
    EXPECT_EQ(Paginas(p, "f" + std::to_string(filas[2]) + "c0"), std::vector<int>{3});
    EXPECT_EQ(Paginas(p, std::to_string(filas[4])), std::vector<int>{6});
    EXPECT_EQ(Paginas(p, "f109c0"), std::vector<int>{5});
    // The footer stands at the bottom of the page's block, above the number.
    const TRecordedText* pie = Texto(p, "Pie de página");
    const TRecordedText* numero = Texto(p, "Página 1/6");
    EXPECT_LT(pie->Clip.Bottom, numero->Clip.Top);
    // The preview shown is as it was.
    EXPECT_EQ(v.StatusBar->PanelText(0), estado);
    EXPECT_EQ(v.Layout()->ZoomMode(), zoom);
    EXPECT_EQ(v.Pagina->height(), 1122);
}

TEST_F(PrintPreview, PrintedCells) {
    TGridTable& t = Tabla(2, {200, 120});
    TListaProperties props;
    TConfigMgr* cfg = t.GetGestorConfiguracion();
    cfg->LoadGridPrintProperties(&t, grid, props);
    // Column 0 gets its own title style and column 1 its own data style, so each check below can
    // only be met by the right set of properties.
    props[0]->FontTitulo->Style = fsBold;
    props[0]->FontTitulo->Size = 11;
    props[0]->FondoTitulo = 0xC0C0C0;
    props[1]->Alineacion = 1;
    props[1]->Fondo = 0xE0F0FF;
    props[1]->FontDatos->Name = "DejaVu Serif";
    cfg->SaveGridPrintProperties(&t, grid, props);
    Abrir();
    TRecordingPrinter& p = Imprimir();
    TPrintLayout papel(*vista->Layout());
    papel.SetPapel(2480, 3508);
    papel.AplicaZoom(TPrintLayout::zmImpresora);
    const TDisposicion& d = papel.Disposicion();
    const int ux = papel.UnitX(), uy = papel.UnitY();
    // Texts are clipped to the cell less one line's thickness on each side, which keeps them off
    // the lines.
    auto encogida = [&](const TRect& r) { return TRect{r.Left + ux, r.Top + uy, r.Right - ux, r.Bottom - uy}; };

    // A title cell: its outline, its text in the title font on the title colour.
    const TRect titulo = d.Celda(0, 0);
    EXPECT_TRUE(std::any_of(p.Outlines.begin(), p.Outlines.end(),
                            [&](const TRecordedLine& o) { return Igual(o.Line, titulo) && o.Width == ux; }));
    const TRecordedText* col0 = Texto(p, "Col 0");
    ASSERT_NE(col0, nullptr);
    EXPECT_TRUE(Igual(col0->Clip, encogida(titulo)));
    EXPECT_TRUE(col0->Bold);
    EXPECT_EQ(col0->Font.Size, 11);
    EXPECT_EQ(col0->BrushColor, 0xC0C0C0u);
    EXPECT_EQ(col0->X, titulo.Left + ux + 2 + 2);

    // A right-aligned data cell: both line kinds around it, its text ending one pixel inside.
    const TRect celda = d.Celda(1, 1);
    const TRecordedText* cero = Texto(p, "0");
    ASSERT_NE(cero, nullptr);
    EXPECT_TRUE(Igual(cero->Clip, encogida(celda)));
    EXPECT_EQ(cero->Font.Name, "DejaVu Serif");
    EXPECT_EQ(cero->BrushColor, 0xE0F0FFu);
    p.Canvas()->Font = cero->Font;
    EXPECT_EQ(cero->X + p.Canvas()->TextWidth("0"), celda.Right - ux - 1);
    // Counts instead of searching, so that a line drawn twice fails as well. The ends must be
    // given in the order they were drawn.
    auto linea = [&](int x1, int y1, int x2, int y2) {
        return std::count_if(p.Lines.begin(), p.Lines.end(), [&](const TRecordedLine& l) {
            return Igual(l.Line, TRect{x1, y1, x2, y2});
        });
    };
    EXPECT_EQ(linea(celda.Left, celda.Top, celda.Left, celda.Bottom), 1);
    EXPECT_EQ(linea(celda.Right, celda.Top, celda.Right, celda.Bottom), 1);
    EXPECT_EQ(linea(celda.Left, celda.Top, celda.Right, celda.Top), 1);
    EXPECT_EQ(linea(celda.Left, celda.Bottom, celda.Right, celda.Bottom), 1);

    // Without horizontal lines only the verticals print, and the last row's bottom.
    vista->Free();
    vista = nullptr;
    Clave("LineasHorizontales", 0);
    Abrir();
    TRecordingPrinter& sin = Imprimir();
    // papel is a separate copy of the layout, so its cells can still be used after the first form
    // is freed. Row 2 is the last of the two data rows.
    const TRect ultima = d.Celda(1, 2);
    int horizontales = 0;
    for (const TRecordedLine& l : sin.Lines) {
        if (l.Line.Top != l.Line.Bottom) continue;
        ++horizontales;
        EXPECT_EQ(l.Line.Top, ultima.Bottom);
    }
    // One piece of the bottom line for each of the two columns.
    EXPECT_EQ(horizontales, 2);
}

TEST_F(PrintPreview, APrintedImageTakesItsAllowanceBeforeTheText) {
    TGridTable& t = Tabla(2, {200});
    TImageList imagenes;
    QPixmap verde(16, 16);
    verde.fill(Qt::green);
    imagenes.Add(verde);
    t.SetListaImagenes(&imagenes);
    // Only row 0 gets an image; row 1 stays without one and shows where the text starts otherwise.
    t.SetImageIndex(0, 0, 0);
    TListaProperties props;
    t.GetGestorConfiguracion()->LoadGridPrintProperties(&t, grid, props);
    props[0]->Alineacion = 0;
    t.GetGestorConfiguracion()->SaveGridPrintProperties(&t, grid, props);
    Abrir();
    // This recorder is made here and not by Imprimir because the test also reads the pixels of the
    // printed page, through Pictures.
    auto p = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    TRecordingPrinter* impresora = p.get();
    SetPrinter(std::move(p));
    vista->Imprime();
    TPrintLayout papel(*vista->Layout());
    papel.SetPapel(2480, 3508);
    papel.AplicaZoom(TPrintLayout::zmImpresora);
    const int ux = papel.UnitX();
    const int imagen = int(18 * papel.ScaleX());
    const TRect celda = papel.Disposicion().Celda(0, 1);
    const TRecordedText* con = Texto(*impresora, "f0c0");
    const TRecordedText* sin = Texto(*impresora, "f1c0");
    ASSERT_NE(con, nullptr);
    ASSERT_NE(sin, nullptr);
    // Both texts start after the line and the same small indent, so the two positions differ by
    // exactly the image's scaled allowance.
    EXPECT_EQ(con->X, celda.Left + ux + imagen + 2 + 2);
    EXPECT_EQ(sin->X, celda.Left + ux + 2 + 2);
    // The image stands at the cell's left edge, as high as the text rectangle.
    const QImage& hoja = impresora->Pictures.front();
    EXPECT_EQ(hoja.pixelColor(celda.Left + imagen / 2, (celda.Top + celda.Bottom) / 2), QColor(Qt::green));
    EXPECT_NE(hoja.pixelColor(celda.Left + imagen + 3, celda.Top + ux + 1), QColor(Qt::green));
    // The list is local to this test while the table lives until TearDown, so it is detached
    // before it goes out of scope.
    t.SetListaImagenes(nullptr);
}

TEST_F(PrintPreview, FailureMidPrintDropsTheJob) {
    // Enough rows for a second page, without which NewPage would not be called.
    Tabla(200, {100});
    Abrir();
    auto rota = std::make_unique<TImpresoraRota>();
    TImpresoraRota* p = rota.get();
    SetPrinter(std::move(rota));
    // The exception must reach the caller, but only after the job has been aborted and the cursor
    // put back.
    EXPECT_THROW(vista->Imprime(), EPrinter);
    EXPECT_EQ(p->Aborted, 1);
    EXPECT_FALSE(p->Printing());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // A later job starts.
    TRecordingPrinter& bien = Imprimir();
    EXPECT_EQ(bien.Documents, 1);
}

TEST_F(PrintPreview, MarginsThatFillThePaperRefuseThePrintout) {
    Tabla(20, {100});
    Clave("MargenHorizontal", 5000);
    Abrir();
    auto p = std::make_unique<TRecordingPrinter>(2480, 3508);
    TRecordingPrinter* impresora = p.get();
    SetPrinter(std::move(p));
    // Caught by hand because the message itself is checked; ADD_FAILURE covers the case where
    // nothing is thrown.
    try {
        vista->Imprime();
        ADD_FAILURE() << "printed";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "La página no cabe en el papel de la impresora con sus márgenes");
    }
    // The refusal comes before a document is begun, so there is no job to abort.
    EXPECT_EQ(impresora->Documents, 0);
    EXPECT_FALSE(impresora->Printing());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // The page shown stays as it was.
    EXPECT_EQ(vista->Pagina->height(), 1122);
}

TEST_F(PrintPreview, WithoutAPrinterThePagesGoToAPdfNamedAfterTheSection) {
    // With a default printer present the pages would not go to a PDF, so there would be nothing to
    // check.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "there is a printer";
    Tabla(60, {200, 120, 150});
    Clave("MostrarTitulo", 1);
    Memo("RE_Titulo", "Informe");
    Abrir();
    SetPrinter(nullptr);
    vista->Imprime();
    const std::string pdf = PdfPathForTitle(tabla->GetSectionINI());
    std::ifstream f(pdf, std::ios::binary);
    ASSERT_TRUE(f.good()) << pdf;
    // "%PDF-" is the signature that opens a PDF file. The buffer starts as zeros, so a file
    // shorter than five bytes fails the comparison.
    std::string inicio(5, '\0');
    f.read(inicio.data(), 5);
    EXPECT_EQ(inicio, "%PDF-");
}

// A print is called what the user knows the list by: the title given to the table, else the
// caption of the window round its grid (without its blanks), else the settings section.
TEST_F(PrintPreview, APrintIsNamedAfterTheWindowThatHoldsTheList) {
    Tabla(3, {100, 100});
    // The three sources are tried from the last resort upwards: no caption gives the section, a
    // caption replaces it, and a title set on the table wins although the caption is still there.
    ventana->SetCaption("");
    EXPECT_EQ(tabla->GetTituloImpresion(), tabla->GetSectionINI());
    ventana->SetCaption("  Empleados ");
    EXPECT_EQ(tabla->GetTituloImpresion(), "Empleados");
    Abrir();
    EXPECT_EQ(Imprimir().Title, "Empleados");
    tabla->SetTituloImpresion(" Plantilla de marzo");
    EXPECT_EQ(tabla->GetTituloImpresion(), "Plantilla de marzo");
    // The form was opened before the title was set, so the name must be looked up at each
    // printing.
    EXPECT_EQ(Imprimir().Title, "Plantilla de marzo");
}

// Zooming in stops being offered once the grid shown is 1500 pixels wide: the limit is on the
// grid as the preview shows it (its block holds the columns and room for their lines), not on the
// columns' total. Opened as the table's command opens it.
TEST_F(PrintPreview, ZoomInStopsOnceTheGridShownIs1500PixelsWide) {
    // Ten columns of 60 give 600 pixels at real size, well short of the limit, so several steps
    // can be recorded.
    Tabla(3, std::vector<int>(10, 60));
    std::vector<std::pair<int, bool>> pasos; // grid width shown, zoom in offered
    runner.Form([&](TForm& f) {
        auto& v = dynamic_cast<TPrintPreview&>(f);
        // The bound of 100 ends the loop even if the button is never disabled.
        for (int i = 0; i < 100 && v.TB_ZoomIn->isEnabled(); ++i) {
            v.TB_ZoomIn->click();
            pasos.emplace_back(v.MainGrid->width(), v.TB_ZoomIn->isEnabled());
        }
        EXPECT_TRUE(v.TB_ZoomOut->isEnabled());
    });
    tabla->PrintPreview();
    // Two steps at least, because the last but one is read below.
    ASSERT_GE(pasos.size(), 2u);
    for (const auto& [ancho, ofrecido] : pasos) EXPECT_EQ(ofrecido, ancho < 1500) << ancho;
    EXPECT_FALSE(pasos.back().second);
    EXPECT_LT(pasos[pasos.size() - 2].first, 1500);
    // One step adds 5 % of the real size, about 30 pixels for 600 pixels of columns, so 40 leaves
    // some room but not enough for a second step.
    EXPECT_LT(pasos.back().first, 1500 + 40); // the first step past the limit stops
}
