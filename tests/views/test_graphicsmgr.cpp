/*
 * Checks grid printing and grid fitting by running them against a printer that records its output
 * and comparing texts, positions, colours and page counts with worked numbers. A test installs the
 * recording printer first, then lets TGraphics open a job, draw and close it; the reference from
 * UsePrinter is what it inspects afterwards. The printer is shared by the whole process, so the
 * fixture removes it after each test. Later tests need no recorder: they show real grids and check
 * column widths, row heights, painting and the PDF written when there is no printer.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPrinterInfo>

#include <fstream>

#include "Graphicsmgr.h"
#include "Guitest.h"

namespace {

class GraphicsTest : public GuiTest {
protected:
    TRecordingPrinter& UsePrinter(int width, int height, TPrinterOrientation o = poPortrait) {
        // Ownership passes to SetPrinter, so the returned reference is good only until the printer
        // is replaced or TearDown runs. The orientation is set before the handover, so a job
        // opened later already sees it.
        auto printer = std::make_unique<TRecordingPrinter>(width, height);
        printer->SetOrientation(o);
        TRecordingPrinter& ref = *printer;
        SetPrinter(std::move(printer));
        return ref;
    }
    void TearDown() override {
        // Dropped before the base class tears down, so that no recorder, or job left open on it,
        // reaches the next test.
        SetPrinter(nullptr);
        GuiTest::TearDown();
    }
};

// A grid of `cols` columns with texts "c<col>r<row>" and a header row "Col<col>".
std::unique_ptr<TDrawGrid> TextGrid(const std::vector<int>& widths, int rows, int lineWidth = 1) {
    auto grid = std::make_unique<TDrawGrid>();
    // The counts come first because the widths and texts below address columns and rows that must
    // already exist.
    grid->SetColCount(int(widths.size()));
    grid->SetRowCount(rows);
    grid->SetGridLineWidth(lineWidth);
    for (int c = 0; c < int(widths.size()); ++c) {
        grid->SetColWidths(c, widths[size_t(c)]);
        grid->SetCellText(c, 0, "Col" + std::to_string(c));
        // Starts at 1 because row 0 holds the headers: a grid of 40 rows has 39 rows of data, the
        // last one r39.
        for (int r = 1; r < rows; ++r) grid->SetCellText(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    }
    return grid;
}

} // namespace

TEST_F(GraphicsTest, TheFrameLeavesTheMarginsOfTheOrientation) {
    struct Case {
        TPrinterOrientation orientation;
        TRect frame;
    };
    // Portrait takes 8% of the width at each side and 7% of the height on top: 2480 * 8 / 100 =
    // 198, 2480 - 198 = 2282, 3508 * 7 / 100 = 245. Landscape swaps the page to 3508 by 2480 and
    // takes 5% and 6%: 175, 3508 - 175 = 3333, and 148. Divisions truncate, and the bottom has no
    // margin.
    for (Case c : {Case{poPortrait, {198, 245, 2282, 3508}}, Case{poLandscape, {175, 148, 3333, 2480}}}) {
        UsePrinter(2480, 3508, c.orientation);
        TGraphics g(nullptr, nullptr);
        g.StartPrint();
        EXPECT_EQ(g.GetFrameRect().Left, c.frame.Left);
        EXPECT_EQ(g.GetFrameRect().Top, c.frame.Top);
        EXPECT_EQ(g.GetFrameRect().Right, c.frame.Right);
        EXPECT_EQ(g.GetFrameRect().Bottom, c.frame.Bottom);
        EXPECT_EQ(g.GetCurrentLine(), c.frame.Top);
        g.EndPrint();
    }
}

TEST_F(GraphicsTest, PrintedColumnsSpanTheFrame) {
    UsePrinter(952, 1346); // a frame 800 wide
    auto grid = TextGrid({50, 100, 50}, 2);
    TGraphics g(nullptr, nullptr);
    g.PreparePrint("Plantilla", grid.get());
    ASSERT_EQ(g.GetFrameRect().Right - g.GetFrameRect().Left, 800);
    // The widths are scaled to the frame with one grid line counted per column: 50 + 100 + 50 + 3
    // = 203, so 50 * 800 / 203 = 197 and 100 * 800 / 203 = 394, both truncated.
    EXPECT_EQ(TGraphics::GetColWidths(), (std::vector<unsigned>{197, 394, 197}));
    std::vector<std::pair<int, int>> spans;
    for (int c = 0; c < 4; ++c) {
        TRect r = g.GetColRect(c);
        // Taken relative to the frame's left edge. Each column starts one unit after the right
        // edge of the one before, so the second runs from 198 to 198 + 394 = 592.
        spans.emplace_back(r.Left - g.GetFrameRect().Left, r.Right - g.GetFrameRect().Left);
        EXPECT_EQ(r.Top, g.GetCurrentLine());
        EXPECT_EQ(r.Bottom - r.Top, g.GetCanvas()->TextHeight("O") + g.GetLineGap());
    }
    // A column past the list is empty, after the last.
    EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{0, 197}, {198, 592}, {593, 790}, {791, 791}}));
    g.EndPrint();
}

TEST_F(GraphicsTest, ATitleIsHeavyAndTheLineGapIsAThirdOfALine) {
    TRecordingPrinter& printer = UsePrinter(2480, 3508);
    auto grid = TextGrid({50, 50}, 2);
    TGraphics g(nullptr, nullptr);
    g.PreparePrint("Plantilla", grid.get());
    int line = g.GetCanvas()->TextHeight("O");
    EXPECT_EQ(g.GetLineGap(), line / 3);
    // Below the title come two gaps, not one: the gap that belongs to its line and another before
    // the grid.
    EXPECT_EQ(g.GetCurrentLine(), g.GetFrameRect().Top + line + 2 * g.GetLineGap());
    ASSERT_EQ(printer.Texts.size(), 1u);
    EXPECT_EQ(printer.Texts[0].Text, "Plantilla");
    EXPECT_TRUE(printer.Texts[0].Bold);
    EXPECT_EQ(printer.Texts[0].X, g.GetFrameRect().Left);
    // The bold type is for the title alone; if it stayed on the canvas, the rows drawn next would
    // be heavy too.
    EXPECT_FALSE(g.GetCanvas()->Font.Bold());
    EXPECT_EQ(printer.Title, "Plantilla");
    g.EndPrint();
}

TEST_F(GraphicsTest, ALongGridRepeatsItsHeaderAtopEveryPage) {
    // A page only 700 high, so that 40 rows cannot fit on one.
    TRecordingPrinter& printer = UsePrinter(952, 700);
    auto grid = TextGrid({50, 100, 50}, 40);
    TGraphics g(nullptr, nullptr);
    // PrintGrid opens and closes the job itself, so there is no StartPrint or EndPrint around it.
    g.PrintGrid("Empleados", grid.get());
    ASSERT_GE(printer.Pages(), 2);
    EXPECT_EQ(printer.Documents, 1);
    int lastRow = 0;
    for (int page = 1; page <= printer.Pages(); ++page) {
        std::vector<TRecordedText> texts;
        // Texts are gathered page by page in drawing order, leaving out the title, so the first
        // three are the header and the fourth begins the first data row.
        for (const auto& t : printer.Texts)
            if (t.Page == page && t.Text != "Empleados") texts.push_back(t);
        // Three header texts and at least one full row of three; this also guards the fixed
        // indexes used below.
        ASSERT_GE(texts.size(), 6u) << page;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(texts[size_t(c)].Text, "Col" + std::to_string(c));
            EXPECT_TRUE(texts[size_t(c)].Bold);
            EXPECT_EQ(texts[size_t(c)].BrushColor, 0xC0C0C0u);
        }
        EXPECT_FALSE(texts[3].Bold);
        EXPECT_EQ(texts[3].BrushColor, 0xFFFFFFu);
        EXPECT_EQ(texts[3].Text, "c0r" + std::to_string(lastRow + 1)); // no row lost at a break
        // Cuts the "c2r" off the page's last text, so "c2r17" gives 17. The next page must then
        // begin with row 18. This relies on column numbers of one digit.
        lastRow = std::stoi(texts.back().Text.substr(3));
        if (page > 1) {
            // The header stands one unit below the frame's top, 49 + 1 = 50. The first page is
            // left out because its header comes below the title.
            EXPECT_EQ(texts[0].Y, 700 * 7 / 100 + 1);
        }
    }
    EXPECT_EQ(lastRow, 39);
}

TEST_F(GraphicsTest, PageBreaksComeJustPastTheFrameHeight) {
    TRecordingPrinter& printer = UsePrinter(952, 1346);
    TGraphics g(nullptr, nullptr);
    g.StartPrint();
    int top = g.GetFrameRect().Top, height = g.GetFrameRect().Bottom - top, gap = g.GetLineGap();
    // The call moves the line down by its argument plus the gap. The limit is the frame's height
    // taken as a line position: 94 + (1252 - 94 - gap) + gap = 1252, which is not yet past it.
    g.ControlNewPage(height - top - gap); // ends exactly at the frame's height: fits
    EXPECT_EQ(g.GetCurrentLine(), height);
    EXPECT_EQ(printer.Pages(), 1);
    // Even an argument of 0 adds the gap, which takes the line past the limit. The new page starts
    // at the frame's top, without that gap.
    g.ControlNewPage(0);
    EXPECT_EQ(printer.Pages(), 2);
    EXPECT_EQ(g.GetCurrentLine(), top);

    int need = g.GetCanvas()->TextHeight("O") + gap;
    // Leaves room for exactly one header line before the limit, the edge case for the overload
    // that takes texts.
    g.ControlNewPage(height - need - top - gap);
    ASSERT_EQ(g.GetCurrentLine() + need, height);
    g.ControlNewPage(0xC0C0C0, 0xFFFFFF, {"A", "B"}); // still fits: nothing printed, line unchanged
    EXPECT_EQ(g.GetCurrentLine() + need, height);
    EXPECT_TRUE(printer.Texts.empty());
    // Moves the line by 1 + gap, which is still within the limit, so the page does not change
    // here. It only takes away the room for the header, and the next call has to break the page
    // and print it.
    g.ControlNewPage(1);
    g.ControlNewPage(0xC0C0C0, 0xFFFFFF, {"A", "B"});
    EXPECT_EQ(printer.Pages(), 3);
    EXPECT_EQ(g.GetCurrentLine(), top + need);
    // The widths belong to the class, not to this object, and no PreparePrint sets them here, so
    // the loop assumes no number of texts.
    for (const TRecordedText& t : printer.Texts) { // the header, in the shared widths
        EXPECT_EQ(t.Page, 3);
        EXPECT_TRUE(t.Bold);
        EXPECT_EQ(t.BrushColor, 0xC0C0C0u);
    }
    g.EndPrint();
}

TEST_F(GraphicsTest, DrawRowsDrawsNoTextBeyondItsWidths) {
    TRecordingPrinter& printer = UsePrinter(952, 1346);
    TGraphics g(nullptr, nullptr);
    g.StartPrint();
    int line = g.GetCurrentLine();
    // Three texts but two widths: "tres" has no column and is dropped.
    g.DrawRows(0xFF0000, 0, {"uno", "dos", "tres"}, {100, 50});
    ASSERT_EQ(printer.Texts.size(), 2u);
    EXPECT_EQ(printer.Texts[1].Text, "dos");
    // The second column begins after the first width and its line, 100 + 1 = 101, and the text is
    // set in by 2. Its clip ends at 101 + 50 = 151.
    EXPECT_EQ(printer.Texts[1].X, g.GetFrameRect().Left + 101 + 2);
    EXPECT_EQ(printer.Texts[1].Y, line + 1);
    EXPECT_EQ(printer.Texts[1].BrushColor, 0xFF0000u);
    EXPECT_EQ(printer.Texts[1].Clip.Right, g.GetFrameRect().Left + 151);
    EXPECT_EQ(g.GetCurrentLine(), line + g.GetCanvas()->TextHeight("O") + g.GetLineGap());
    EXPECT_EQ(g.GetCanvas()->Brush.Color, 0xFFFFFFu); // colours restored
    g.EndPrint();
}

TEST_F(GraphicsTest, WidthsSummingToZeroGiveZeroWidths) {
    UsePrinter(952, 1346);
    // The line width is 0 as well, since lines count in the total that the widths are divided by;
    // with lines of 1 the sum would not be zero.
    auto grid = TextGrid({0, 0}, 2, 0);
    TGraphics g(nullptr, nullptr);
    g.PreparePrint("Vacía", grid.get());
    EXPECT_EQ(TGraphics::GetColWidths(), (std::vector<unsigned>{0, 0}));
    g.EndPrint();
}

TEST_F(GraphicsTest, AFailedPrintLeavesThePrinterFree) {
    TRecordingPrinter& printer = UsePrinter(952, 700);
    {
        TGraphics g(nullptr, nullptr);
        g.StartPrint();
    } // destroyed with its job open
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.Aborted, 1);

    // Fails in the middle of the data, with the job already open and rows already drawn.
    struct TFailingGrid : TDrawGrid {
        std::string CellText(int col, int row) const override {
            if (row == 30) throw Exception("Celda ilegible");
            return TDrawGrid::CellText(col, row);
        }
    } failing;
    failing.SetColCount(2);
    failing.SetRowCount(40);
    TGraphics g(nullptr, nullptr);
    EXPECT_THROW(g.PrintGrid("Fallo", &failing), Exception);
    // Checked while g is still alive: PrintGrid itself has to abort the job when an exception
    // leaves it, without waiting for the destructor.
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.Aborted, 2);
    auto grid = TextGrid({50, 50}, 3);
    // The same TGraphics can print again after the failure. Documents is 1 although three jobs
    // were begun, because the aborted ones do not count.
    g.PrintGrid("Después", grid.get());
    EXPECT_EQ(printer.Documents, 1);
}

// The process keeps one printer for all its prints: each document starts on a canvas as a new
// one is, whatever the print before it left there (a list's last text leaves no fill, a thick
// pen, heavy white type); a document asked for while one is open is refused and the open one
// keeps its canvas. On the recording printer, and on the default one where it makes a PDF.
TEST_F(GraphicsTest, EachDocumentStartsOnACanvasAsNew) {
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording" : "default");
        if (!recording && !QPrinterInfo::defaultPrinter().isNull())
            continue; // nothing goes to a real printer
        if (recording)
            UsePrinter(2480, 3508);
        else
            SetPrinter(nullptr);
        TPrinter* printer = Printer();
        printer->Title = "Lista";
        printer->BeginDoc();
        TCanvas* canvas = printer->Canvas();
        canvas->Brush = TBrush{0x00FF00, true};
        canvas->Pen = TPen{0x0000FF, 6};
        canvas->Font.Size = 20;
        canvas->Font.Color = 0xFFFFFF;
        canvas->Font.Style = fsBold | fsItalic;
        canvas->SetTextAlign(TA_CENTER | TA_BOTTOM);
        canvas->MoveTo(40, 50);
        canvas->TextOut(100, 100, "Página 1/1");
        printer->EndDoc();

        printer->Title = "Gantt";
        printer->BeginDoc();
        // Asked for again after BeginDoc, so the checks look at the new document's canvas and not
        // at a pointer kept from the last one.
        canvas = printer->Canvas();
        const TCanvas fresh;
        EXPECT_EQ(canvas->Font, fresh.Font);
        EXPECT_EQ(canvas->Brush.Color, fresh.Brush.Color);
        EXPECT_FALSE(canvas->Brush.Clear);
        EXPECT_EQ(canvas->Pen.Color, fresh.Pen.Color);
        EXPECT_EQ(canvas->Pen.Width, 1);
        EXPECT_EQ(canvas->TextAlign(), TA_LEFT | TA_TOP);
        EXPECT_EQ(canvas->PenX(), 0);
        EXPECT_EQ(canvas->PenY(), 0);

        // A mark on the open document's canvas. A new canvas has Clear false, as checked above, so
        // the mark would vanish if the refused BeginDoc reset the canvas before throwing.
        canvas->Brush.Clear = true;
        EXPECT_THROW(printer->BeginDoc(), EPrinter);
        EXPECT_TRUE(canvas->Brush.Clear);
        EXPECT_TRUE(printer->Printing());
        printer->EndDoc();
    }
}

TEST_F(GraphicsTest, ShapesPlaceTheirTexts) {
    TRecordingPrinter& printer = UsePrinter(952, 1346);
    TGraphics g(nullptr, nullptr);
    g.StartPrint();
    TCanvas* c = g.GetCanvas();
    int h = c->TextHeight("x"), w = c->TextWidth("Turno");
    // This form takes no text, which is why five calls leave four recorded texts.
    g.DrawRectangle(0x0000FF, TRect{10, 10, 50, 30});
    g.DrawRectangle(0xFFFFFF, 0x00FF00, TRect{100, 100, 200, 140}, TPoint{150, 105}, "Turno");
    g.DrawLeftText(0, 0xFF0000, TRect{300, 100, 400, 140}, "Turno");
    g.DrawCircle(0, 0x00FFFF, TRect{500, 100, 541, 140}, "Turno");
    // Takes no fill colour, so the text is recorded with the one the circle left, 0x00FFFF.
    // Changing the order of these two calls changes the last expected row.
    g.DrawTextA(TPoint{700, 50}, 0x123456, "Turno");
    ASSERT_EQ(printer.Texts.size(), 4u);
    // The fill comes before the type colour here, while the drawing calls above take the type
    // colour first. An empty clip compares as 0, 0.
    struct Want {
        int x, y;
        TColor brush, font;
        TRect clip;
    };
    std::vector<Want> want = {
        {150 - w / 2, 105, 0x00FF00, 0xFFFFFF, {101, 101, 200, 140}}, // centred, no border
        {303, 139 - h, 0xFF0000, 0, {301, 101, 400, 140}},           // left and bottom
        {520 - w / 2, 102, 0x00FFFF, 0, {}},                         // centre of the circle
        {700 - w / 2, 50, 0x00FFFF, 0x123456, {}},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(printer.Texts[i].X, want[i].x);
        EXPECT_EQ(printer.Texts[i].Y, want[i].y);
        EXPECT_EQ(printer.Texts[i].BrushColor, want[i].brush);
        EXPECT_EQ(printer.Texts[i].FontColor, want[i].font);
        EXPECT_EQ(printer.Texts[i].Clip.Left, want[i].clip.Left);
        EXPECT_EQ(printer.Texts[i].Clip.Top, want[i].clip.Top);
    }
    EXPECT_EQ(printer.Rects.front().Color, 0x0000FFu);
    EXPECT_EQ(printer.Rects.front().Rect.Right, 50);
    g.EndPrint();
}

// --- Fitting grids ------------------------------------------------------------------------

namespace {
// Without frame or scroll bars the client area is exactly the size asked for, so the fitting sums
// can be done on round numbers.
std::unique_ptr<TDrawGrid> ShownGrid(int cols, int rows, int width, int height) {
    auto grid = std::make_unique<TDrawGrid>();
    grid->setFrameShape(QFrame::NoFrame);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->resize(width, height);
    grid->show();
    return grid;
}
std::vector<int> Widths(const TDrawGrid& g) {
    std::vector<int> out;
    for (int c = 0; c < g.ColCount(); ++c) out.push_back(g.ColWidths(c));
    return out;
}
} // namespace

TEST_F(GraphicsTest, FittingKeepsTheEdgeColumnsAndSharesTheRest) {
    auto grid = ShownGrid(5, 3, 400, 200);
    ASSERT_EQ(grid->ClientWidth(), 400);
    grid->SetColWidths(0, 60);
    grid->SetColWidths(4, 40);
    // Keeps the first and last columns and shares what is left after five lines: 400 - 60 - 40 - 5
    // = 295, rounded up to 99 each. The edge columns must keep their widths although the default
    // width changes too.
    TGraphics::TestResizeWidth1(nullptr, grid.get());
    EXPECT_EQ(grid->DefaultColWidth(), 99); // ceil(295 / 3)
    EXPECT_EQ(Widths(*grid), (std::vector<int>{60, 99, 99, 99, 40}));

    // Keeps only the first column, so the last one loses its 40 and joins the sharing. This
    // division rounds down: 335 / 4 = 83.
    TGraphics::TestResizeWidth(nullptr, grid.get()); // (400 - 60 - 5) / 4
    EXPECT_EQ(Widths(*grid), (std::vector<int>{60, 83, 83, 83, 83}));

    grid->SetRowHeights(0, 30);
    TGraphics::TestResize(nullptr, grid.get()); // rows: (200 - 30 - 3) / 2
    EXPECT_EQ(grid->RowHeights(0), 30);
    EXPECT_EQ(grid->RowHeights(2), 83);

    // Too few columns (rows): left as they are.
    auto narrow = ShownGrid(2, 1, 400, 200);
    narrow->SetColWidths(0, 10);
    TGraphics::TestResizeWidth1(nullptr, narrow.get());
    TGraphics::TestResize(nullptr, narrow.get());
    EXPECT_EQ(narrow->ColWidths(0), 10);
    EXPECT_EQ(narrow->RowHeights(0), 24);
    // TestResize needs only one column after the first, so here the second one takes all the rest:
    // 388.
    EXPECT_EQ(narrow->ColWidths(1), (400 - 10 - 2) / 1);
}

// --- The grid -----------------------------------------------------------------------------

TEST_F(GraphicsTest, TheGridPaintsThroughItsDrawCellEvent) {
    auto grid = ShownGrid(3, 3, 300, 200);
    // Checks the model's consistency whenever it signals a change, so it also covers the column
    // and row counts changed at the end. Declared after the grid, it is destroyed before the model
    // it watches.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid->SetGridLineWidth(2);
    grid->SetColWidths(1, 80);
    EXPECT_EQ(grid->ColWidths(1), 80);
    TRect cell = grid->CellRect(1, 2);
    EXPECT_EQ(cell.Left, 64 + 2);
    EXPECT_EQ(cell.Top, 2 * (24 + 2));
    EXPECT_EQ(cell.Right - cell.Left, 80);
    int col, row;
    grid->MouseToCell(cell.Left + 5, cell.Top + 5, col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 2));
    // The cells end at 64 + 2 + 80 + 2 + 64 + 2 = 214 across and 3 * 26 = 78 down, so this point
    // is outside them and both indexes come back as -1.
    grid->MouseToCell(299, 199, col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(-1, -1));
    EXPECT_EQ(grid->CellRect(3, 0).Right, 0);

    std::vector<unsigned> states;
    grid->OnDrawCell = [&](QObject*, int c, int r, TRect rect, unsigned state) {
        // Colours hold red in the lowest byte, so 0x0000FF is the QColor(255, 0, 0) expected
        // below.
        if (c == 1 && r == 2) grid->Canvas()->Brush.Color = 0x0000FF; // red
        if (c == 1 && r == 2) grid->Canvas()->FillRect(rect);
        if (c == 0 && r == 0) states.push_back(state);
    };
    // Grabbing paints the widget at once, so the handler has run by the time the pixels and states
    // are read.
    QImage image = grid->grab().toImage();
    EXPECT_EQ(image.pixelColor(cell.Left + 3, cell.Top + 3), QColor(255, 0, 0));
    // Right is exclusive: the line takes the two pixels at Right and Right + 1, and this reads the
    // second.
    EXPECT_EQ(image.pixelColor(cell.Right + 1, cell.Top + 3), ToQColor(grid->LineColor)); // the line
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states[0] & gdFixed);

    grid->SetCellText(2, 1, "texto");
    EXPECT_EQ(grid->CellText(2, 1), "texto");
    grid->SetColCount(2);
    grid->SetRowCount(6);
    // Column 2 went with the smaller count; reading it gives an empty text, not the old one.
    EXPECT_EQ(grid->CellText(2, 1), "");
}

TEST_F(GraphicsTest, WithoutAPrinterAPdfNamedAfterTheTitleIsWritten) {
    // Slashes, the colon and quotes each become an underscore, so the title cannot name another
    // folder; dots inside it stay. A leading dot is replaced too, and a blank title falls back to
    // a fixed name.
    EXPECT_EQ(PdfPathForTitle("Plan/../marzo: \"A\""), workDir.Path() + "Plan_.._marzo_ _A_.pdf");
    EXPECT_EQ(PdfPathForTitle(".oculto"), workDir.Path() + "_oculto.pdf");
    EXPECT_EQ(PdfPathForTitle(" "), workDir.Path() + "Vardex.pdf");
    // With a real default printer the job would go to paper and leave no file to read.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "hay una impresora";
    SetPrinter(nullptr);
    auto grid = TextGrid({50, 100}, 5);
    TGraphics g(nullptr, nullptr);
    g.PrintGrid("Horas/marzo", grid.get());
    std::ifstream pdf(workDir.File("Horas_marzo.pdf"), std::ios::binary);
    // Filled with zero bytes, so a file that is missing or too short fails the comparison.
    std::string head(4, '\0');
    pdf.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
}
