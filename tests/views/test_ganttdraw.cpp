// How the Gantt draws each cell (on a recording canvas), how its grid paints and scrolls
// (offscreen pixels), and what its print command lays on paper.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../gantt/Fakeganttgrid.h"
#include "../gantt/Printedgantt.h"
#include "Cellrecorder.h"
#include "Basicbox.h"
#include "Basicdefines.h"
#include "Boxcolors.h"
#include "Datetime.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Graphicsmgr.h"
#include "Guitest.h"
#include "Printers.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_ganttdraw {

namespace {

TFecha At(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0));
}

TBasicPointMgr* AddRow(TGanttMgr& gantt, int id, const std::string& code, std::vector<TBasicPoint*> points) {
    return gantt.AddResource(id, code, points);
}

class TRecordingGrid : public TFakeGanttGrid {
public:
    TCellRecorder Recorder;
    TCanvas* Canvas() override { return &Recorder; }
};

class GanttDrawTest : public GuiTest {
protected:
    // Wednesday 14 May 2025, 10:00.
    FixedClock m_Clock{EncodeDateTime(2025, 5, 14, 10, 0, 0, 0)};
    std::vector<std::unique_ptr<TBasicPoint>> m_Points;
    TRecordingGrid m_Grid;
    std::unique_ptr<TGanttMgr> m_Gantt;

    void SetUp() override {
        GuiTest::SetUp();
        m_Grid.CharWidth = 5; // "00l" is 15 pixels wide
        m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
    }
    void TearDown() override {
        m_Gantt.reset();
        SetPrinter(nullptr);
        GuiTest::TearDown();
    }
    TBasicBox* Box(TFecha start, int64_t seconds, short type = 2, const std::string& code = "B") {
        TBasicBox* box = NewGanttBox(start, seconds, type, code);
        box->SetColor(0x0000A0);
        m_Points.emplace_back(box);
        return box;
    }
    void Fill(TTimesGroup mode) {
        AddRow(*m_Gantt, 1, "Ana", {Box(At(2025, 5, 14, 8), 8 * 3600, 2, "M1"), Box(At(2025, 5, 12, 8), 3600)})
            ->m_Code2 = "Cocina";
        AddRow(*m_Gantt, 2, "Luis", {Box(At(2025, 4, 1, 8), 3600)});
        m_Gantt->SetVisiblePoints(0x3FFF);
        m_Gantt->EndUpdate();
        short pages = 0;
        m_Gantt->SetModeView(mode, pages);
    }
    // A recording A4 printer in place of the process's own (the fixture puts that back), keeping
    // the picture of each sheet when asked.
    static TRecordingPrinter& UsePrinter(bool pictures = false) {
        auto owned = std::make_unique<TRecordingPrinter>(2480, 3508, pictures);
        TRecordingPrinter& printer = *owned;
        SetPrinter(std::move(owned));
        return printer;
    }
    // Draws grid cell (col, row) in the rectangle.
    void Draw(int col, int row, TRect rect) {
        m_Grid.Recorder.Clear();
        m_Gantt->OnDrawCell(col, row, rect, 0);
    }
};

TEST_F(GanttDrawTest, TheCornerAndTheHeaderLabels) {
    Fill(tgSemanal);
    Draw(0, 0, TRect{0, 0, 80, 20});
    ASSERT_EQ(m_Grid.Recorder.Texts.size(), 1u);
    EXPECT_EQ(m_Grid.Recorder.Texts[0].Value, "Nombres/Días");
    EXPECT_EQ(m_Grid.Recorder.Texts[0].Align, TA_CENTER);
    EXPECT_EQ(m_Grid.Recorder.Texts[0].X, 40);

    const int size = m_Grid.Recorder.Font.Size;
    // A label too wide for its cell gives its number alone.
    const std::string full = m_Gantt->GetCells()[2].ShortLabel;
    const struct {
        int width;
        unsigned align;
        int x;
        int size;
        std::string label;
    } cases[] = {{25, TA_CENTER, 100 + 12, size, "14"},
                 {24, TA_LEFT, 101 + 2, size - 1, "14"},
                 {80, TA_CENTER, 140, size, full}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Draw(3, 0, TRect{100, 0, 100 + c.width, 20});
        ASSERT_EQ(m_Grid.Recorder.Texts.size(), 1u);
        const auto& t = m_Grid.Recorder.Texts[0];
        EXPECT_EQ(t.Value, c.label);
        EXPECT_EQ(t.Align, c.align);
        EXPECT_EQ(t.X, c.x);
        EXPECT_EQ(t.Size, c.size);
        EXPECT_EQ(m_Grid.Recorder.Font.Size, size); // restored
        EXPECT_EQ(m_Grid.Recorder.TextAlign(), TA_LEFT | TA_TOP);
    }
}

TEST_F(GanttDrawTest, TheTimeGridOfTheHeader) {
    const struct {
        TTimesGroup mode;
        bool hours;
        std::vector<std::string> labels;
    } cases[] = {
        // Every view names its column; the day views always show the hours under the name.
        {static_cast<TTimesGroup>(1), false, {"mié 14", "0", "4", "8", "12", "16", "20"}},
        {static_cast<TTimesGroup>(0), false, {"mié 14", "0", "4", "8", "12", "16", "20"}},
        {tgSemanal, false, {"mié 14"}},
        {tgSemanal, true, {"mié 14", "0", "4", "8", "12", "16", "20"}},
        {tgTrimestral, true, {" S20", "L", "M", "M", "J", "V", "S", "D"}},
        {tgAnual, true, {" S20", "L", "M", "M", "J", "V", "S", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
        Fill(c.mode);
        m_Gantt->ShowGridHours(c.hours);
        int col = 0;
        const auto& cells = m_Gantt->GetCells();
        while (col < int(cells.size()) - 1 && cells[col + 1].Start <= At(2025, 5, 14)) ++col;
        Draw(col + 1, 0, TRect{200, 0, 300, 40});
        EXPECT_EQ(m_Grid.Recorder.Labels(), c.labels);
        // Each separator is etched: grey, then white one pixel right.
        int grey = 0;
        for (size_t i = 0; i + 1 < m_Grid.Recorder.Lines.size(); ++i) {
            const auto& a = m_Grid.Recorder.Lines[i];
            const auto& b = m_Grid.Recorder.Lines[i + 1];
            if (a.Color == 0x808080 && a.X1 == a.X2) {
                ++grey;
                EXPECT_EQ(b.Color, 0xFFFFFFu);
                EXPECT_EQ(b.X1, a.X1 + 1);
            }
        }
        const int parts = int(c.labels.size()) - 1; // after the column's name
        EXPECT_EQ(grey, parts > 0 ? parts - 1 : 0);
    }
}

TEST_F(GanttDrawTest, TodayIsShadedFromTheWeeklyViewOn) {
    for (int mode : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(mode);
        m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
        Fill(static_cast<TTimesGroup>(mode));
        int col = 0;
        while (m_Gantt->GetDateInCol(short(col)) != At(2025, 5, 14)) ++col;
        Draw(col + 1, 2, TRect{0, 0, 100, 30}); // Luis has nothing that day
        const bool silver = !m_Grid.Recorder.Fills.empty() && m_Grid.Recorder.Fills[0].Color == 0xC0C0C0;
        EXPECT_EQ(silver, mode >= 2);
    }
}

TEST_F(GanttDrawTest, NamesCarryTheirLinkOnTheFirstLine) {
    Fill(tgSemanal);
    m_Gantt->ShowAllTexts(true);
    Draw(0, 1, TRect{0, 100, 90, 160});
    const auto& texts = m_Grid.Recorder.Texts;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Value, "Ana");
    EXPECT_EQ(texts[0].Color, 0xFF0000u);
    EXPECT_TRUE(texts[0].Style & fsUnderline);
    EXPECT_EQ(texts[1].Value, "Cocina");
    EXPECT_EQ(texts[1].Color, 0u);
    EXPECT_FALSE(texts[1].Style & fsUnderline);
    const int rh = m_Gantt->GetRowHeight();
    const int first = (100 + 160) / 2 - TGanttMgr::GetHalfRowHeight() - rh; // centred block of three
    EXPECT_EQ(texts[0].Y, first);
    EXPECT_EQ(texts[1].Y, first + rh);
    EXPECT_EQ(texts[0].X, 3);
    const TRect link = m_Gantt->GetResource(1)->m_Rect;
    EXPECT_EQ(link.Left, 1);
    EXPECT_EQ(link.Top, first);
    EXPECT_EQ(link.Right, 89);
    EXPECT_EQ(link.Bottom, first + rh);
}

TEST_F(GanttDrawTest, BoxesArePlacedByTimeWithCodeAndShadow) {
    Fill(tgSemanal);
    m_Gantt->ShowLinesV(true);
    m_Gantt->ShowLinesH(true);
    // Columns of 144 pixels: ten a minute.
    m_Grid.Col0 = 50;
    m_Grid.DefColWidth = 144;
    m_Gantt->ResizeGrid(false);
    Draw(3, 0, TRect{50 + 2 * 144, 0, 50 + 3 * 144, 20}); // the header computes the divisions
    Draw(3, 1, TRect{50 + 2 * 144, 30, 50 + 3 * 144, 60});
    TBasicBox* box = static_cast<TBasicBox*>(m_Gantt->GetResource(1)->GetPoint(1));
    ASSERT_EQ(box->GetCode(), "M1");
    const TRect r = box->GetFocusRect();
    EXPECT_EQ(r.Left, 50 + 2 * 144 + 48);
    EXPECT_EQ(r.Right, r.Left + 48);
    EXPECT_EQ(r.Top, 31);
    EXPECT_EQ(r.Bottom, 59);
    const auto& rec = m_Grid.Recorder;
    ASSERT_EQ(rec.Texts.size(), 1u);
    EXPECT_EQ(rec.Texts[0].Value, "M1");
    EXPECT_EQ(rec.Texts[0].Color, 0xFFFFFFu);
    EXPECT_EQ(rec.Texts[0].X, r.Left + 2);
    EXPECT_EQ(rec.Fills.back().Color, 0x0000A0u);
    // The shadow, then the guide lines: vertical ones ending on the right edge, one along the bottom.
    ASSERT_GE(rec.Lines.size(), 3u);
    EXPECT_EQ(rec.Lines[0].Color, 0x808080u);
    EXPECT_EQ(rec.Lines[0].Y1, r.Bottom - 1);
    EXPECT_EQ(rec.Lines[0].X2, r.Right - 1);
    EXPECT_EQ(rec.Lines[1].X2, r.Right - 1);
    EXPECT_EQ(rec.Lines[1].Y2, r.Top);
    const auto& lastV = rec.Lines[rec.Lines.size() - 2];
    EXPECT_EQ(lastV.X1, 50 + 3 * 144);
    EXPECT_EQ(rec.Lines.back().Y1, 59);

    // The box is found where it was drawn, also on its edge.
    EXPECT_EQ(m_Gantt->GetBoxInPoint(0, 2, r.Left, r.Top), box);
}

// Every box carries its code in a colour that reads on it, on screen and on paper: dark on the
// light boxes (a free slot, a change of post), light on the dark ones.
TEST_F(GanttDrawTest, EachBoxsCodeReadsOnTheColourOfItsType) {
    GlobalMgr->RestartColors();
    std::vector<TBasicPoint*> boxes;
    for (short type = tpLibre; type <= tpAumentoJornada; ++type) {
        TBasicBox* box = NewGanttBox(At(2025, 5, 14, 7 + type), 3600, type, GetIncidenceTypeAsStr(type));
        box->RestartColor(); // the configured colour of its type
        m_Points.emplace_back(box);
        boxes.push_back(box);
    }
    m_Gantt->AddResource(1, "Ana", boxes);
    m_Gantt->SetVisiblePoints(0x3FFF);
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages);
    m_Grid.Col0 = 50;
    m_Grid.DefColWidth = 1440; // one pixel a minute: every box is wide enough for its code
    m_Gantt->ResizeGrid(false);
    Draw(3, 1, TRect{50 + 2 * 1440, 30, 50 + 3 * 1440, 60});
    const auto expected = [](const std::string& code) {
        for (short type = tpLibre; type <= tpAumentoJornada; ++type)
            if (GetIncidenceTypeAsStr(type) == code) return LabelColorOn(GlobalMgr->GetColor(TTimePointType(type)));
        ADD_FAILURE() << code;
        return TColor(0x123456);
    };
    ASSERT_EQ(m_Grid.Recorder.Texts.size(), 12u);
    for (const auto& text : m_Grid.Recorder.Texts) EXPECT_EQ(text.Color, expected(text.Value)) << text.Value;
    const auto colourOf = [this](const std::string& code) {
        for (const auto& text : m_Grid.Recorder.Texts)
            if (text.Value == code) return text.Color;
        return TColor(0x123456);
    };
    EXPECT_EQ(colourOf("Libre"), 0x000000u);
    EXPECT_EQ(colourOf("Cambio plaza"), 0x000000u);
    EXPECT_EQ(colourOf("Cobertura"), 0xFFFFFFu);

    TRecordingPrinter& printer = UsePrinter();
    TGanttGrid grid;
    grid.resize(700, 300);
    TGanttMgr gantt(grid.Adapter());
    gantt.AddResource(1, "Ana", boxes);
    gantt.SetVisiblePoints(0x3FFF);
    gantt.EndUpdate();
    gantt.SetModeView(static_cast<TTimesGroup>(1), pages);
    PrintGantt(&gantt, &grid, "Horarios", gantt.GetViewModeStr());
    int printed = 0;
    for (const auto& t : printer.Texts)
        for (short type = tpLibre; type <= tpAumentoJornada; ++type)
            if (t.Text == GetIncidenceTypeAsStr(type)) {
                EXPECT_EQ(t.FontColor, expected(t.Text)) << t.Text;
                ++printed;
            }
    EXPECT_EQ(printed, 12);
}

TEST_F(GanttDrawTest, EqualSlicesLeaveAHiddenTypesSliceEmpty) {
    std::vector<TBasicPoint*> three = {Box(At(2025, 5, 14, 8), 3600, 2, "A"), Box(At(2025, 5, 14, 9), 3600, 3, "T"),
                                       Box(At(2025, 5, 14, 10), 3600, 2, "C")};
    m_Gantt->AddResource(1, "Ana", three);
    m_Gantt->SetVisiblePoints(1 << 2); // type 3 hidden
    m_Gantt->ProportionalBoxes(false);
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages);
    Draw(3, 1, TRect{100, 0, 200, 62}); // 60 pixels inside
    const auto& texts = m_Grid.Recorder.Texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Clip.Top, 1);
    EXPECT_EQ(texts[0].Clip.Bottom, 21);
    EXPECT_EQ(texts[1].Clip.Top, 22);
    EXPECT_EQ(texts[1].Clip.Bottom, 42);
    EXPECT_EQ(texts[0].Clip.Left, m_Grid.CellRect(3, 1).Left + 1); // whole days, one pixel in
    // A cell too short for a block of lines starts its first line just inside.
    Draw(0, 1, TRect{0, 100, 90, 120});
    ASSERT_FALSE(m_Grid.Recorder.Texts.empty());
    EXPECT_EQ(m_Grid.Recorder.Texts[0].Y, 102);
}

// The grid painted offscreen: cells in place, also after scrolling.
TEST_F(GanttDrawTest, TheGridPaintsInPlaceAfterScrolling) {
    TGanttGrid grid;
    grid.resize(700, 300);
    grid.Color = 0xFFFFFF;
    grid.SetGridLineWidth(0);
    TGanttMgr gantt(grid.Adapter());
    grid.OnDrawCell = [&](QObject*, int col, int row, TRect rect, unsigned state) {
        gantt.OnDrawCell(col, row, rect, state);
    };
    for (int i = 1; i <= 40; ++i)
        AddRow(gantt, i, "R" + std::to_string(i), {Box(At(2025, 5, 1 + i % 28, 6), 12 * 3600)});
    gantt.SetVisiblePoints(0x3FFF);
    gantt.EndUpdate();
    short pages = 0;
    gantt.SetModeView(tgMensual, pages);
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_GT(grid.DataColWidth(), 20);

    grid.SetLeftCol(5);
    grid.SetTopRow(20);
    ASSERT_EQ(grid.LeftCol(), 5);
    ASSERT_EQ(grid.TopRow(), 20);
    const QImage shot = grid.viewport()->grab().toImage();
    // The header and the names stay at the top and left.
    const TRect corner = grid.CellRect(0, 0);
    EXPECT_EQ(corner.Left, 0);
    EXPECT_EQ(corner.Top, 0);
    EXPECT_EQ(grid.CellRect(0, 20).Top, corner.Bottom);
    EXPECT_EQ(grid.CellRect(5, 0).Left, corner.Right);
    // Row 20 (resource 20) has its box on 21 May (column 21), from 06:00 to 18:00.
    const TRect cell = grid.CellRect(21, 20);
    const QColor inBox = shot.pixelColor((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    EXPECT_EQ(inBox, QColor(0xA0, 0, 0));
    const QColor before = shot.pixelColor(cell.Left + 3, (cell.Top + cell.Bottom) / 2);
    EXPECT_NE(before, QColor(0xA0, 0, 0));
    // The name of row 20 was drawn in its link place, in view.
    const TRect link = gantt.GetResource(20)->m_Rect;
    EXPECT_GE(link.Top, cell.Top);
    EXPECT_LE(link.Bottom, cell.Bottom + 2);
    // The mouse finds the box there.
    int col = 0, row = 0;
    grid.MouseToCell((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2, col, row);
    EXPECT_EQ(col, 21);
    EXPECT_EQ(row, 20);
    EXPECT_NE(gantt.GetBoxInPoint(row - 1, col - 1, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2),
              nullptr);
}

// Printing -----------------------------------------------------------------------------------

class TFailingPrinter : public TRecordingPrinter {
public:
    using TRecordingPrinter::TRecordingPrinter;
    void NewPage() override { throw EPrinter("sin papel"); }
};

TEST_F(GanttDrawTest, PrintingLaysThePageOnPaper) {
    TRecordingPrinter& printer = UsePrinter();
    TGanttGrid grid;
    grid.resize(700, 300);
    TGanttMgr gantt(grid.Adapter());
    for (int i = 1; i <= 80; ++i)
        AddRow(gantt, i, "R" + std::to_string(i), {Box(At(2025, 5, 14, 8), 4 * 3600, 2, "C" + std::to_string(i))})
            ->m_Code2 = "second";
    gantt.SetVisiblePoints(0x3FFF);
    gantt.EndUpdate();
    short pages = 0;
    gantt.SetModeView(static_cast<TTimesGroup>(1), pages); // the daily view: no shading on screen
    const double ppm = gantt.GetPixelsPerMinute();
    const int origin = gantt.GetOriginX();
    const short rowHeight = gantt.GetRowHeight();

    PrintGantt(&gantt, &grid, "Horarios", gantt.GetViewModeStr());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(printer.Documents, 1);
    EXPECT_EQ(printer.Orientation(), poLandscape);
    EXPECT_GE(printer.Pages(), 2); // rows go on onto further pages
    ASSERT_FALSE(printer.Texts.empty());
    EXPECT_EQ(printer.Texts[0].Text, "Horarios  -  " + gantt.GetViewModeStr());
    EXPECT_EQ(printer.Title, "Horarios  -  " + gantt.GetViewModeStr());
    int names = 0, codes = 0, heavy = 0;
    for (const auto& t : printer.Texts) {
        if (t.Text == "Nombres/Días" || t.Text == "mié 14") {
            EXPECT_TRUE(t.Bold);
            EXPECT_EQ(t.BrushColor, 0xC0C0C0u);
            ++heavy;
        }
        if (t.Text == "second") ADD_FAILURE() << "only the first name is printed";
        if (t.Text.rfind("R", 0) == 0) {
            EXPECT_EQ(t.BrushColor, 0xC0C0C0u);
            ++names;
        }
        if (t.Text.rfind("C", 0) == 0) {
            EXPECT_EQ(t.FontColor, 0xFFFFFFu);
            ++codes;
        }
    }
    EXPECT_EQ(heavy, 2);
    EXPECT_EQ(names, 80);
    EXPECT_EQ(codes, 80);
    EXPECT_TRUE(printer.Lines.empty()); // no shadows on paper
    int silver = 0;
    for (const auto& r : printer.Rects)
        silver += r.Color == 0xC0C0C0u;
    EXPECT_GE(silver, 80 + 2); // today in every row, the header cells
    // The screen's metrics and the boxes' places stay.
    EXPECT_EQ(gantt.GetPixelsPerMinute(), ppm);
    EXPECT_EQ(gantt.GetOriginX(), origin);
    EXPECT_EQ(gantt.GetRowHeight(), rowHeight);
    EXPECT_EQ(static_cast<TBasicBox*>(gantt.GetResource(1)->GetPoint(0))->GetFocusRect().Right, 0);
}

// On paper the names' column holds the corner title, in heavy type, and every name whole,
// whatever share of the page the grid's columns give it; the days keep the rest of the row.
TEST_F(GanttDrawTest, PrintedNamesColumnHoldsTheCornerTitleAndEveryName) {
    // The page on screen in three views, and the days asked in the fortnight's.
    for (auto [mode, asked] : {std::pair{static_cast<TTimesGroup>(1), false}, std::pair{tgSemanal, false},
                               std::pair{static_cast<TTimesGroup>(5), false}, std::pair{static_cast<TTimesGroup>(5), true}}) {
        SCOPED_TRACE(std::to_string(int(mode)) + (asked ? " asked" : ""));
        TRecordingPrinter& printer = UsePrinter();
        TGanttGrid grid;
        grid.resize(1400, 300);
        grid.show();
        TGanttMgr gantt(grid.Adapter());
        AddRow(gantt, 1, "Ana", {Box(At(2025, 5, 14, 8), 4 * 3600, 2, "C1")});
        AddRow(gantt, 2, "Fernández de la Fuente, María", {Box(At(2025, 5, 14, 8), 4 * 3600, 2, "C2")});
        gantt.SetVisiblePoints(0x3FFF);
        gantt.EndUpdate();
        short pages = 0;
        gantt.SetModeView(mode, pages);
        if (asked) gantt.SetAskedInterval(At(2025, 5, 12), At(2025, 5, 25));
        PrintGantt(&gantt, &grid, "Horarios", gantt.GetViewModeStr());
        TCanvas* paper = printer.Canvas();
        int checked = 0;
        for (const TRecordedText& t : printer.Texts) {
            if (t.Text != "Nombres/Días" && t.Text != "Ana" && t.Text != "Fernández de la Fuente, María") continue;
            paper->Font = t.Font;
            EXPECT_LE(t.X + paper->TextWidth(t.Text), t.Clip.Right) << t.Text;
            ++checked;
        }
        // Each block of days asked prints on a sheet of its own, with the title and the names.
        EXPECT_EQ(checked, 3 * int(std::max<size_t>(1, gantt.PrintBlocks().size())));
        // The row stays on the page.
        for (const TRecordedText& t : printer.Texts) EXPECT_LE(t.Clip.Right, printer.PageWidth()) << t.Text;
    }
}

// A Gantt filled for the days asked prints those days, a page of its view after another, each on
// a sheet of its own; week columns begin with the first day asked.
TEST_F(GanttDrawTest, AnAskedIntervalPrintsItsDaysPageByPage) {
    TGanttGrid grid;
    grid.resize(700, 300);
    TGanttMgr gantt(grid.Adapter());
    AddRow(gantt, 1, "Ana", {Box(At(2025, 5, 14, 8), 4 * 3600, 2, "C1"), Box(At(2025, 5, 27, 8), 3600, 2, "C2")});
    gantt.SetVisiblePoints(0x3FFF);
    gantt.EndUpdate();
    short pages = 0;
    gantt.SetModeView(tgSemanal, pages);
    EXPECT_TRUE(gantt.PrintBlocks().empty()) << "none asked: the page on screen";

    gantt.SetAskedInterval(At(2025, 5, 14, 9), At(2025, 5, 27, 18));
    const auto days = [](const RutinasFecha::TFechasPairList& cells) {
        std::vector<std::string> starts;
        for (const auto& cell : cells) starts.push_back(cell.Start.ToString("dd/mm"));
        return starts;
    };
    const std::vector<RutinasFecha::TFechasPairList> blocks = gantt.PrintBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(days(blocks[0]), (std::vector<std::string>{"14/05", "15/05", "16/05", "17/05", "18/05"}));
    EXPECT_EQ(blocks[1].size(), 7u);
    EXPECT_EQ(days(blocks[2]), (std::vector<std::string>{"26/05", "27/05"}));
    gantt.SetModeView(tgTrimestral, pages);
    ASSERT_EQ(gantt.PrintBlocks().size(), 1u);
    EXPECT_EQ(days(gantt.PrintBlocks()[0]), (std::vector<std::string>{"14/05", "19/05", "26/05"}));

    gantt.SetModeView(tgSemanal, pages);
    TRecordingPrinter& printer = UsePrinter();
    PrintGantt(&gantt, &grid, "Horarios", gantt.GetAskedIntervalStr());
    EXPECT_EQ(printer.Texts.front().Text, "Horarios  -  14/05/2025 - 27/05/2025");
    EXPECT_EQ(printer.Pages(), 3);
    std::vector<std::pair<int, std::string>> printed;
    for (const auto& t : printer.Texts)
        if (t.Text == "C1" || t.Text == "C2" || t.Text == "mié 14" || t.Text == "lun 26" || t.Text == "mar 13")
            printed.push_back({t.Page, t.Text});
    EXPECT_EQ(printed, (std::vector<std::pair<int, std::string>>{
                           {1, "mié 14"}, {1, "C1"}, {3, "lun 26"}, {3, "C2"}}));
    // The screen keeps its page.
    EXPECT_EQ(days(gantt.GetCells()).front(), "12/05");
    // Rows cleared, the asked days go with them.
    gantt.ClearList();
    EXPECT_FALSE(gantt.HasAskedInterval());
}

// Two weeks asked print on two sheets, every box in its colour and place as on screen, whatever
// an earlier print left on the printer's canvas: the box across midnight shows on both its days,
// today's on the silver of today, and a row's colour nowhere else.
TEST_F(GanttDrawTest, EveryBoxPrintsInItsColourInItsCellOfItsSheet) {
    TRecordingPrinter& printer = UsePrinter(true);
    // A list printed before ends as a table's print does: its page number written without a
    // fill, with a thick pen, in white heavy type, centred.
    printer.BeginDoc();
    TCanvas* paper = printer.Canvas();
    paper->Brush.Clear = true;
    paper->Pen.Width = 6;
    paper->Font.Color = 0xFFFFFF;
    paper->Font.Style = fsBold | fsUnderline;
    paper->SetTextAlign(TA_CENTER);
    paper->TextOut(1000, 2000, "Página 1/1");
    printer.EndDoc();

    struct TDayBox {
        int Day;         // of May 2025
        double From, To; // hours of that day
    };
    struct TRowBoxes {
        const char* Name;
        TColor Colour;
        std::vector<std::pair<TFecha, int>> Boxes; // start and hours
        std::vector<TDayBox> Printed;
    };
    const TRowBoxes rows[] = {
        {"Ana",
         0x2020C0,
         {{At(2025, 5, 12, 8), 7}, {At(2025, 5, 14, 8), 7}, {At(2025, 5, 20, 10), 2}},
         {{12, 8, 15}, {14, 8, 15}, {20, 10, 12}}},
        {"Luis",
         0xA05000,
         {{At(2025, 5, 15, 14), 8}, {At(2025, 5, 17, 20), 8}, {At(2025, 5, 25, 0), 6}},
         {{15, 14, 22}, {17, 20, 24}, {18, 0, 4}, {25, 0, 6}}},
    };
    TGanttGrid grid;
    grid.resize(700, 300);
    TGanttMgr gantt(grid.Adapter());
    int id = 0;
    for (const TRowBoxes& row : rows) {
        std::vector<TBasicPoint*> points;
        for (const auto& [start, hours] : row.Boxes) {
            TBasicBox* box = Box(start, hours * 3600, 2, "C");
            box->SetColor(row.Colour);
            points.push_back(box);
        }
        AddRow(gantt, ++id, row.Name, points);
    }
    gantt.SetVisiblePoints(0x3FFF);
    gantt.EndUpdate();
    short pages = 0;
    gantt.SetModeView(tgSemanal, pages);
    gantt.SetAskedInterval(At(2025, 5, 12), At(2025, 5, 25));
    PrintGantt(&gantt, &grid, "Horarios", gantt.GetAskedIntervalStr());

    ASSERT_EQ(printer.Pictures.size(), 2u);
    for (const TRowBoxes& row : rows) {
        for (int day = 12; day <= 25; ++day) {
            const std::string label = TFecha(At(2025, 5, day)).ToString("ddd d");
            const int sheet = day <= 18 ? 1 : 2;
            const auto printed = std::find_if(row.Printed.begin(), row.Printed.end(),
                                              [day](const TDayBox& b) { return b.Day == day; });
            if (printed != row.Printed.end())
                EXPECT_TRUE(printedgantt::BoxPrinted(printer, sheet, label, row.Name, row.Colour,
                                                     printed->From, printed->To));
            else
                EXPECT_TRUE(printedgantt::NoBoxPrinted(printer, sheet, label, row.Name, row.Colour));
        }
    }
}

TEST_F(GanttDrawTest, AFailingPrinterLeavesTheScreenAsItWas) {
    SetPrinter(std::make_unique<TFailingPrinter>(800, 600));
    TGanttGrid grid;
    grid.resize(700, 300);
    TGanttMgr gantt(grid.Adapter());
    for (int i = 1; i <= 80; ++i)
        AddRow(gantt, i, "R" + std::to_string(i), {Box(At(2025, 5, 14, 8), 4 * 3600)});
    gantt.EndUpdate();
    short pages = 0;
    gantt.SetModeView(tgSemanal, pages);
    const double ppm = gantt.GetPixelsPerMinute();
    const short rowHeight = gantt.GetRowHeight();
    const short half = TGanttMgr::GetHalfRowHeight();
    EXPECT_THROW(PrintGantt(&gantt, &grid, "Horarios", "x"), EPrinter);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(gantt.GetPixelsPerMinute(), ppm);
    EXPECT_EQ(gantt.GetRowHeight(), rowHeight);
    EXPECT_EQ(TGanttMgr::GetHalfRowHeight(), half);
    EXPECT_FALSE(Printer()->Printing());
}

TEST_F(GanttDrawTest, AGridWithoutDataColumnsPrintsNamesAndHeader) {
    TRecordingPrinter& printer = UsePrinter();
    TGanttGrid grid;
    TGanttMgr gantt(grid.Adapter());
    AddRow(gantt, 1, "Ana", {Box(At(2025, 5, 14, 8), 3600, 2, "C1")});
    gantt.EndUpdate();
    gantt.GridUpdate(true);
    grid.SetColCount(1);
    PrintGantt(&gantt, &grid, "Gantt", "");
    std::vector<std::string> texts;
    for (const auto& t : printer.Texts)
        texts.push_back(t.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Gantt  -  ", "Nombres/Días", "Ana"}));
}

} // namespace

}  // namespace test_ganttdraw
