/*
 * Opens the list and week viewer, the hour grid, the yearly counter and the point picker on points
 * of known dates, and checks their texts, widths, painted pixels, printed pages and stored
 * settings. Execute creates a view on the host, Refresh fills the viewer and the hour grid, and
 * settings are read back after the view is deleted. The viewer needs SetSection before LoadConfig,
 * or it neither reads nor stores anything. The picker is modal, so its steps are queued before
 * Select blocks. The clock and the view window are fixed, which makes the expected weeks known
 * dates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "Canvas.h"
#include "Comctrls.h"
#include "Frmhoursviewer.h"
#include "Frmpointscounter.h"
#include "Frmpointsviewer.h"
#include "Frmselectpoint.h"
#include "Globalmgr.h"
#include "Guisupport.h"
#include "Guitest.h"
#include "Messagesmgr.h"
#include "Pointsfixture.h"
#include "Printers.h"

namespace {

class PointViewsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        host.resize(700, 520);
        host.show();
    }
    void TearDown() override {
        SetPrinter(nullptr);
        // One test hands the manager a status bar that is local to its body and gone by now;
        // clearing the pointer keeps later tests from reaching it.
        MessagesMgr->SetStatusBar(nullptr);
        GuiTest::TearDown();
    }
    TRecordingPrinter& UsePrinter() {
        auto printer = std::make_unique<TRecordingPrinter>(2480, 3508);
        TRecordingPrinter& ref = *printer;
        SetPrinter(std::move(printer));
        return ref;
    }
    static std::string Setting(const std::string& section, const std::string& key) {
        return GlobalMgr->GetConfigValue(section, key, "<sin valor>");
    }
    // The colour painted a fraction of the way down a cell, in the middle of its width.
    static QColor ColourAt(TStringGrid* grid, int col, int row, double down) {
        QCoreApplication::processEvents();
        const QImage image = grid->grab().toImage();
        const TRect cell = grid->CellRect(col, row);
        const QPoint origin = grid->ClientOrigin();
        const int y = cell.Top + int((cell.Bottom - cell.Top) * down);
        return image.pixelColor(origin.x() + (cell.Left + cell.Right) / 2, origin.y() + y);
    }

    // A Wednesday, in the week that starts on Monday 14 December.
    FixedClock clock{EncodeDateTime(2026, 12, 16, 9, 30, 0, 0)};
    ScopedViewWindow window{At(2026, 1, 1), At(2027, 12, 31)};
    TBasicPointMgr mgr;
    // Declared after mgr and so destroyed before it, together with any view a failed test has left
    // in it.
    QWidget host;
};

const QColor kPointColour = ToQColor(0xF0CAA6);

} // namespace

// --- List and weekly views ---------------------------------------------------------------------

TEST_F(PointViewsTest, ViewerListsThePointsAndSwitchesToTheWeeklyTable) {
    AddPoint(mgr, At(2026, 12, 15, 8), 480);
    AddPoint(mgr, At(2026, 12, 15, 14), 60);
    AddPoint(mgr, At(2026, 12, 15, 16), 60);
    AddPoint(mgr, At(2026, 12, 16, 8), 480);
    // Its 24 hours add nothing to the total below: 8 + 1 + 1 + 8 = 18 h.
    AddPoint(mgr, At(2026, 12, 17, 0), 60 * 24, tpFestivo);
    TPointsViewer* v = TPointsViewer::Execute(&host, &mgr, tpAny);
    EXPECT_EQ(v->parentWidget(), &host);
    EXPECT_EQ(v->Month(), 12);
    EXPECT_EQ(v->cbMonthList->currentText(), "diciembre");
    EXPECT_EQ(v->cbMonthList->count(), 13);
    v->Refresh();
    EXPECT_EQ(v->Grid->RowCount(), 6);
    EXPECT_EQ(v->Grid->Cells(3, 1), "martes");
    EXPECT_EQ(v->lbCountHours->text(), "18.00 h");
    EXPECT_EQ(v->Grid->Row(), 5); // the first day after today

    v->tbWeeks->click();
    EXPECT_EQ(v->ViewKind(), 1);
    EXPECT_EQ(v->Grid->PopupMenu, v->PopupMenu);
    EXPECT_EQ(v->Grid->ColCount(), 8);
    // Seven days follow the first column, so Tuesday is column 2, and its third point stands in
    // row 3.
    EXPECT_EQ(v->Grid->Cells(2, 3), "16:00 - 1 h ");
    v->mi_ShowHoursClick(v->miShowInterval);
    // Format 0 shows the length alone, 1 the start and end, and 2 the start and length; the three
    // menu items exclude each other.
    EXPECT_EQ(v->Format(), 1);
    EXPECT_EQ(v->Grid->Cells(2, 1), "08:00 - 16:00");
    EXPECT_TRUE(v->miShowInterval->Checked);
    EXPECT_FALSE(v->miShowDurInterval->Checked);

    // Another manager with fewer points of a day: nothing stays from the previous fill.
    TBasicPointMgr other;
    AddPoint(other, At(2026, 12, 15, 8), 60);
    v->SetParams(&other, tpAny);
    v->Refresh();
    EXPECT_EQ(v->Grid->RowCount(), 2);
    EXPECT_EQ(v->Grid->Cells(2, 2), "");
    EXPECT_EQ(v->Grid->Cells(3, 1), "");
    v->SetParams(nullptr, tpAny);
    v->Show(0);
    EXPECT_EQ(v->lbCountHours->text(), "0 h");
    // The header and one blank row stay even without a manager.
    EXPECT_EQ(v->Grid->RowCount(), 2);
    delete v;
}

TEST_F(PointViewsTest, ViewerNavigationMovesTheCurrentRow) {
    for (int d = 1; d <= 9; ++d)
        AddPoint(mgr, At(2026, 12, d, 8), 60);
    TPointsViewer* v = TPointsViewer::Execute(&host, &mgr, tpAny);
    v->Refresh();
    ASSERT_EQ(v->Grid->RowCount(), 10);
    v->tbLastClick();
    EXPECT_EQ(v->Grid->Row(), 9);
    v->tbCenterClick();
    // The middle of the nine rows, (1 + 9) / 2 = 5. The clock plays no part: the 16th lies after
    // all of these points, and the nearest row would be the 9th.
    EXPECT_EQ(v->Grid->Row(), 5);
    v->tbFirstClick();
    EXPECT_EQ(v->Grid->Row(), 1);
    delete v;
}

TEST_F(PointViewsTest, ViewerSettingsRoundTripAndAnEmptySectionWritesNothing) {
    AddPoint(mgr, At(2026, 12, 14, 8), 480);
    GlobalMgr->SetConfigValue("Calendario", "PointsTypeView", 1);
    GlobalMgr->SetConfigValue("Calendario", "PointsTypeFormat", 0);
    auto* v = TPointsViewer::Execute(&host, &mgr, tpAny);
    // The section comes first because LoadConfig reads from it; Refresh then fills the grid in the
    // view and format just read.
    v->SetSection("Calendario");
    v->LoadConfig();
    v->Refresh();
    EXPECT_TRUE(v->tbWeeks->isChecked());
    EXPECT_TRUE(v->mi_ShowHours->Checked);
    EXPECT_EQ(v->Grid->Cells(1, 1), "8 h ");
    v->mi_ShowHoursClick(v->miShowDurInterval);
    delete v;
    EXPECT_EQ(Setting("Calendario", "PointsTypeView"), "1");
    // The format clicked last has replaced the 0 stored at the start.
    EXPECT_EQ(Setting("Calendario", "PointsTypeFormat"), "2");

    // Values outside 0 to 2 read as 0.
    GlobalMgr->SetConfigValue("Otro", "PointsTypeView", 7);
    GlobalMgr->SetConfigValue("Otro", "PointsTypeFormat", "x");
    v = TPointsViewer::Execute(&host, &mgr, tpAny);
    v->SetSection("Otro");
    v->LoadConfig();
    EXPECT_EQ(v->ViewKind(), 0);
    EXPECT_EQ(v->Format(), 0);
    EXPECT_TRUE(v->tbList->isChecked());
    delete v;

    // Without a section nothing is read or written.
    const auto settingsText = [this] {
        std::ifstream in(workDir.File("Vardex.ini"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = settingsText();
    // A file that cannot be opened reads as an empty text, and two empty texts would be equal too;
    // finding a setting in it rules that out.
    ASSERT_NE(before.find("PointsTypeView"), std::string::npos);
    v = TPointsViewer::Execute(&host, &mgr, tpAny);
    v->LoadConfig();
    // Changes the view, so that there is something a section would have stored.
    v->tbWeeksClick();
    delete v;
    EXPECT_EQ(settingsText(), before);
}

TEST_F(PointViewsTest, StoredChartViewShowsTheCentreWeekAndPaintsItsHours) {
    AddPoint(mgr, At(2026, 12, 1, 8), 60);
    AddPoint(mgr, At(2026, 12, 14, 8, 0), 480);
    GlobalMgr->SetConfigValue("Calendario", "PointsTypeView", 2);
    auto* v = TPointsViewer::Execute(&host, &mgr, tpAny);
    v->SetSection("Calendario");
    v->LoadConfig();
    v->Refresh();
    EXPECT_EQ(v->WeekStart(), At(2026, 12, 14));
    // Only the week on show counts, so the hour of 1 December is left out.
    EXPECT_EQ(v->lbCountHours->text(), " 14/12/2026 - 8.00 h");
    EXPECT_FALSE(v->cbMonthList->isEnabled());
    // A header and 24 hours: hour h is row h + 1, so 08:00 is row 9, and 16:00, the first hour
    // after the shift, is row 17.
    EXPECT_EQ(v->Grid->RowCount(), 25);
    EXPECT_EQ(ColourAt(v->Grid, 1, 9, 0.5), kPointColour);  // Monday 08:00
    EXPECT_NE(ColourAt(v->Grid, 1, 17, 0.5), kPointColour); // Monday 16:00
    // In this view first and last move one week a click. The way back ends at 30 November, the
    // Monday of the week that holds the first point, 1 December.
    v->tbFirstClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 12, 7));
    v->tbFirstClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 11, 30));
    v->tbFirstClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 11, 30));
    v->tbLastClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 12, 7));
    v->tbCenterClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 12, 14));
    // The last point ends after this Monday: one week further, then no more.
    v->tbLastClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 12, 21));
    v->tbLastClick();
    EXPECT_EQ(v->WeekStart(), At(2026, 12, 21));
    delete v;
}

TEST_F(PointViewsTest, ViewerPrintsTheGridTitledByTheManager) {
    AddPoint(mgr, At(2026, 12, 14, 8), 480);
    mgr.m_Code = "Calendario laboral 2026";
    TRecordingPrinter& printer = UsePrinter();
    auto* v = TPointsViewer::Execute(&host, &mgr, tpAny);
    v->Refresh();
    v->butPrintClick();
    ASSERT_FALSE(printer.Texts.empty());
    EXPECT_EQ(printer.Texts.front().Text, "Calendario laboral 2026");
    v->SetParams(nullptr, tpAny);
    v->butPrintClick(); // no manager: an empty title
    EXPECT_EQ(printer.Documents, 2);
    delete v;
}

// --- Hour grid ---------------------------------------------------------------------------------

TEST_F(PointViewsTest, HourGridPaintsToTheMinute) {
    AddPoint(mgr, At(2026, 12, 14, 8, 20), 145);  // Monday 08:20 - 10:45
    AddPoint(mgr, At(2026, 12, 15, 8, 20), 30);   // Tuesday 08:20 - 08:50
    AddPoint(mgr, At(2026, 12, 15, 22, 0), 480);  // night shift to Wednesday 06:00
    AddPoint(mgr, At(2026, 12, 17, 0, 30), 120);  // Thursday 00:30 - 02:30
    THoursViewer* v = THoursViewer::Execute(&host, &mgr, tpAny);
    EXPECT_EQ(v->Section(), "HoursViewer_Empleado");
    v->Refresh();
    EXPECT_EQ(v->StartDate(), At(2026, 12, 14));
    // The hours, seven days and the day after the period: 1 + 7 + 1 = 9.
    EXPECT_EQ(v->Grid->ColCount(), 9);
    EXPECT_EQ(v->Grid->RowCount(), 25);
    EXPECT_EQ(v->Grid->Cells(1, 0), "lun 14");
    EXPECT_EQ(v->Grid->Cells(0, 1), "00:00");
    EXPECT_EQ(v->cbMonthList->currentText(), "14 dic 2026");
    // 145 + 30 + 480 + 120 = 775 minutes, which is 12.92 h; the night shift counts whole, though
    // it is painted on two days.
    EXPECT_EQ(v->lbCountHours->text(), "12.92 h");
    // Row h + 1 is the hour from h:00.
    const struct {
        int col, hour;
        // The share of the hour that has passed: on Monday 0.2 of the hour from 08:00 is 08:12,
        // before the start at 08:20, and 0.9 of the hour from 10:00 is 10:54, after the end at
        // 10:45.
        double down;
        bool painted;
    } cases[] = {
        {1, 8, 0.2, false}, {1, 8, 0.5, true},  {1, 9, 0.05, true},  {1, 10, 0.6, true},
        {1, 10, 0.9, false}, {2, 8, 0.2, false}, {2, 8, 0.95, true}, {2, 22, 0.5, true},
        {3, 0, 0.5, true},  {3, 5, 0.5, true},  {3, 6, 0.5, false},  {4, 0, 0.3, false},
        {4, 0, 0.7, true},  {4, 1, 0.05, true}, {4, 2, 0.3, true},   {4, 2, 0.7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourAt(v->Grid, c.col, c.hour + 1, c.down) == kPointColour, c.painted)
            << "col " << c.col << " hour " << c.hour << " at " << c.down;
    EXPECT_EQ(ColourAt(v->Grid, 8, 12, 0.5), ToQColor(0xC0C0C0)); // the day after the period
    delete v;
}

// The first hour of the day has its row, on the screen and on paper, where the page shows what
// the screen does: the coloured block cut at the minute, under the day's heading.
TEST_F(PointViewsTest, HourGridShowsAndPrintsAShiftInTheFirstHour) {
    AddPoint(mgr, At(2026, 12, 17, 0, 30), 60); // Thursday 00:30 - 01:30
    mgr.m_Code = "García López, Ana";
    THoursViewer* v = THoursViewer::Execute(&host, &mgr, tpAny);
    v->Refresh();
    // Row 1 is the hour from 00:00, so 0.3 is 00:18, before the shift, and 0.7 is 00:42, within
    // it. In row 2, 0.7 is 01:42, after the end at 01:30.
    for (const auto& [row, down, painted] : {std::tuple{1, 0.3, false}, std::tuple{1, 0.7, true},
                                            std::tuple{2, 0.3, true}, std::tuple{2, 0.7, false}})
        EXPECT_EQ(ColourAt(v->Grid, 4, row, down) == kPointColour, painted) << "row " << row << " at " << down;

    TRecordingPrinter& printer = UsePrinter();
    v->butPrintClick();
    EXPECT_EQ(printer.Documents, 1);
    EXPECT_EQ(printer.Pages(), 1);
    // Gives the first printed text equal to the wanted one, or an empty record when there is none.
    // The assertions below stop the test before the clip of an empty record is used as geometry.
    const auto text = [&](const std::string& wanted) {
        const auto it = std::find_if(printer.Texts.begin(), printer.Texts.end(),
                                     [&](const TRecordedText& t) { return t.Text == wanted; });
        return it == printer.Texts.end() ? TRecordedText{} : *it;
    };
    EXPECT_EQ(printer.Texts.front().Text, "García López, Ana");
    const TRecordedText thursday = text("jue 17"), midnight = text("00:00"), one = text("01:00");
    ASSERT_FALSE(thursday.Text.empty());
    ASSERT_FALSE(midnight.Text.empty());
    ASSERT_FALSE(one.Text.empty());
    EXPECT_TRUE(thursday.Bold);
    EXPECT_EQ(thursday.BrushColor, 0xC0C0C0u);
    EXPECT_EQ(text("23:00").Text, "23:00");
    // The hour rows are taller than a line of text: the minutes show.
    const int rowHeight = midnight.Clip.Bottom - midnight.Clip.Top;
    EXPECT_GT(rowHeight, 2 * (thursday.Clip.Bottom - thursday.Clip.Top) - 2);
    // The next row starts where this one ends, so a shift across the hour prints without a gap.
    EXPECT_EQ(one.Clip.Top, midnight.Clip.Bottom);
    std::vector<TRect> blocks;
    // Keeps the rectangles in the colour of the points. The shift crosses 01:00, so it prints as
    // one block in each of two hour rows.
    for (const TRecordedRect& r : printer.Rects)
        if (r.Color == 0xF0CAA6u) blocks.push_back(r.Rect);
    ASSERT_EQ(blocks.size(), 2u);
    for (const TRect& b : blocks) {
        EXPECT_EQ(b.Left, thursday.Clip.Left);
        EXPECT_EQ(b.Right, thursday.Clip.Right);
    }
    // 00:30 to 01:00, then 01:00 to 01:30, each to the pixel the scale gives.
    EXPECT_EQ(blocks[0].Top, midnight.Clip.Top + int(30 * float(rowHeight) / 60.0f));
    EXPECT_EQ(blocks[0].Bottom, midnight.Clip.Bottom);
    EXPECT_EQ(blocks[1].Top, one.Clip.Top);
    EXPECT_EQ(blocks[1].Bottom, one.Clip.Top + int(30 * float(rowHeight) / 60.0f));
    delete v;
}

TEST_F(PointViewsTest, HourGridStatusNavigationAndSettings) {
    AddPoint(mgr, At(2026, 12, 3, 8), 60);
    AddPoint(mgr, At(2026, 12, 15, 8, 20), 145);
    AddPoint(mgr, At(2026, 12, 15, 14, 0), 60);
    AddPoint(mgr, At(2027, 1, 20, 8), 60);
    TStatusBar bar;
    bar.SetPanels({100, 300, 100});
    MessagesMgr->SetStatusBar(&bar);
    THoursViewer* v = THoursViewer::Execute(&host, &mgr, tpAny);
    v->Refresh();
    // Row 5 is the hour from 04:00, where Tuesday has no point: the column under the mouse picks
    // the day, and all its points are listed.
    const TRect tuesday = v->Grid->CellRect(2, 5);
    v->GridMouseMove(v->Grid, 0, tuesday.Left + 2, tuesday.Top + 2);
    EXPECT_EQ(bar.PanelText(1), " Martes: 08:20 - 10:45 14:00 - 15:00"); // the bar pads its panels
    const TRect wednesday = v->Grid->CellRect(3, 5);
    v->GridMouseMove(v->Grid, 0, wednesday.Left + 2, wednesday.Top + 2);
    EXPECT_EQ(bar.PanelText(1), " Martes: 08:20 - 10:45 14:00 - 15:00"); // no point starts there

    v->tbFirstClick();
    EXPECT_EQ(v->StartDate(), At(2026, 12, 7));
    v->tbFirstClick();
    EXPECT_EQ(v->StartDate(), At(2026, 11, 30)); // the first point's week, though it starts later
    v->tbFirstClick();
    EXPECT_EQ(v->StartDate(), At(2026, 11, 30));
    v->tbCenterClick();
    EXPECT_EQ(v->StartDate(), At(2026, 12, 14)); // the week holding now
    // Entry 6 is the week of 4 January, 35 days after that of 30 November, where the first point
    // lies.
    v->cbMonthList->setCurrentIndex(6);
    EXPECT_EQ(v->StartDate(), At(2027, 1, 4));
    v->tbLastClick();
    EXPECT_EQ(v->StartDate(), At(2027, 1, 11));
    // The last stop is the week of the last point, Wednesday 20 January, and not the end of the
    // window.
    v->tbLastClick();
    EXPECT_EQ(v->StartDate(), At(2027, 1, 18));
    v->tbLastClick();
    EXPECT_EQ(v->StartDate(), At(2027, 1, 18));

    v->tb2WeeksClick();
    // The hours, 14 days and the day after the period: 1 + 14 + 1 = 16.
    EXPECT_EQ(v->Grid->ColCount(), 16);
    EXPECT_EQ(v->Grid->PopupMenu, v->PopupMenu);
    EXPECT_EQ(v->StartDate(), At(2027, 1, 11)); // snapped to its fortnight
    // Without a manager the shown points are gone: nothing reads the former ones.
    v->SetParams(nullptr, tpAny);
    EXPECT_EQ(v->ShownPoints().Count(), 0);
    v->GridMouseMove(v->Grid, 0, tuesday.Left + 2, tuesday.Top + 2);
    v->tbFirstClick();
    v->tbLastClick();
    delete v;
    EXPECT_EQ(Setting("HoursViewer_Empleado", "HoursViewerType"), "1");
    // The clicks made without a manager have not moved the start, so 11 January is stored, and the
    // next view opens on it with two weeks.
    EXPECT_EQ(Setting("HoursViewer_Empleado", "HoursViewerLastDate"), At(2027, 1, 11).GetString());

    v = THoursViewer::Execute(&host, &mgr, tpAny);
    EXPECT_EQ(v->ViewKind(), 1);
    EXPECT_EQ(v->StartDate(), At(2027, 1, 11));
    delete v;
}

TEST_F(PointViewsTest, HourGridOpensOnAStoredDateThatIsNotANumber) {
    AddPoint(mgr, At(2026, 12, 15, 8), 60);
    GlobalMgr->SetConfigValue("HoursViewer_Empleado", "HoursViewerLastDate", "ayer");
    THoursViewer* v = THoursViewer::Execute(&host, &mgr, tpAny);
    EXPECT_EQ(v->ViewKind(), 0);
    // A stored text that is no number gives way to the clock's week.
    EXPECT_EQ(v->StartDate(), At(2026, 12, 14));
    delete v;
}

// --- Monthly counter ---------------------------------------------------------------------------

TEST_F(PointViewsTest, CounterFillsExpandsContractsAndPrintsLandscape) {
    AddPoint(mgr, At(2026, 3, 3, 8), 750, tpTarea);
    AddPoint(mgr, At(2026, 3, 5, 8), 480, tpTarea);
    TPointsCounter* c = TPointsCounter::Execute(&host, &mgr);
    c->SetHint("Contador anual - García López, Ana");
    // A row is a month, and only March, which has points, gets one. The width allows for 31 days
    // plus 3 more columns, with day d in column d + 1: 3 March is column 4.
    EXPECT_EQ(c->Grid->ColCount(), 34);
    EXPECT_EQ(c->Grid->RowCount(), 2);
    EXPECT_EQ(c->Grid->Cells(0, 1), " marzo");
    EXPECT_EQ(c->Grid->Cells(4, 1), "12.50 h");
    EXPECT_EQ(c->lbCountHours->text(), "Horas anuales: 20.50 h");
    // The width the day columns share, read before expanding, since contracting must bring column
    // 4 back to it. Expanded, that column fits its text and one letter O of spare room.
    const int shared = c->Grid->ColWidths(5);
    c->butExpandClick();
    EXPECT_EQ(c->Grid->ColWidths(4), c->Grid->TextWidth("12.50 hO"));
    c->butContractClick();
    EXPECT_EQ(c->Grid->ColWidths(4), shared);

    TRecordingPrinter& printer = UsePrinter();
    c->tbPrintClick();
    EXPECT_EQ(printer.Orientation(), poLandscape);
    ASSERT_FALSE(printer.Texts.empty());
    EXPECT_EQ(printer.Texts.front().Text, "Contador anual - García López, Ana");
    EXPECT_TRUE(printer.Texts.front().Bold);
    delete c;
}

namespace test_pointviews {
// The cells of a grid whose text does not show whole (its 2-pixel inset included), as "col,row".
std::vector<std::string> CutCells(TStringGrid* grid, int firstCol = 0) {
    std::vector<std::string> cut;
    for (int c = firstCol; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r) {
            const std::string text = grid->Cells(c, r);
            if (text.empty()) continue;
            if (grid->TextWidth(text) + 2 > grid->ColWidths(c) || grid->Canvas()->TextHeight(text) > grid->RowHeights(r))
                cut.push_back(std::to_string(c) + "," + std::to_string(r) + " " + text);
        }
    return cut;
}
} // namespace test_pointviews

// In the employee viewer's small panel the hour grid keeps its hours and days readable (the grid
// scrolls); in a large one they share its size. The counter shows every day's hours whole.
TEST_F(PointViewsTest, HourGridAndCounterShowTheirTextsWholeInAnySize) {
    AddPoint(mgr, At(2026, 12, 14, 8), 750, tpTarea);
    THoursViewer* v = THoursViewer::Execute(&host, &mgr, tpAny);
    v->Refresh();
    EXPECT_EQ(test_pointviews::CutCells(v->Grid), std::vector<std::string>{});
    const int shared = v->Grid->RowHeights(5);
    host.resize(420, 220);
    // The new size reaches the view and its grid through events, which must run before the rows
    // are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(test_pointviews::CutCells(v->Grid), std::vector<std::string>{});
    EXPECT_LT(v->Grid->RowHeights(5), shared);
    // The rows give way only down to a line of text and 4 pixels.
    EXPECT_GE(v->Grid->RowHeights(5), v->Grid->Canvas()->TextHeight("00:00") + 4);
    delete v;

    host.resize(700, 520);
    QCoreApplication::processEvents();
    TPointsCounter* c = TPointsCounter::Execute(&host, &mgr);
    ASSERT_EQ(c->Grid->Cells(15, 1), "12.50 h");
    // Starts at column 1, so the month names in column 0 are not checked.
    EXPECT_EQ(test_pointviews::CutCells(c->Grid, 1), std::vector<std::string>{});
    delete c;
}

// The list under a calendar in an editor's narrow panel shows its dates whole ("14/12/2026", not
// "14/12/202"), in the test's font and in the URW set's: the columns share the width, but none is
// narrower than its texts (the grid scrolls sideways).
TEST_F(PointViewsTest, TheListsDatesShowWholeInANarrowPanel) {
    AddPoint(mgr, At(2026, 12, 14, 8), 480);
    AddPoint(mgr, At(2026, 12, 15, 8), 480, tpTarea);
    host.resize(300, 200);
    QCoreApplication::processEvents();
    ForEachDesktopFont([&](const std::string& family) {
        SCOPED_TRACE(family);
        TPointsViewer* v = TPointsViewer::Execute(&host, &mgr, tpAny);
        v->Refresh();
        ASSERT_EQ(v->Grid->Cells(1, 1), "14/12/2026");
        // Qt's own metrics measure the dates here, apart from the grid's TextWidth, and 4 spare
        // pixels are asked for where CutCells asks for 2.
        const QFontMetrics metrics(ToQFont(v->Grid->Font()));
        for (int row = 1; row <= 2; ++row)
            EXPECT_LE(metrics.horizontalAdvance(ToQ(v->Grid->Cells(1, row))) + 4, v->Grid->ColWidths(1)) << row;
        EXPECT_EQ(test_pointviews::CutCells(v->Grid), std::vector<std::string>{});
        delete v;
    });
    host.resize(700, 520);
}

// --- Point picker ------------------------------------------------------------------------------

TEST_F(PointViewsTest, PickerReturnsTheChosenPointOrNull) {
    TBasicPoint* first = AddPoint(mgr, At(2026, 3, 1, 8), 480);
    TBasicPoint* second = AddPoint(mgr, At(2026, 3, 2, 8), 480);
    const std::vector<TBasicPoint*> points = mgr.GetPoints();
    // Queues a step for the next picker. The runner calls it later, while Select is blocking and
    // this call's parameter is gone, so the inner lambda keeps its own copy of step. The cast
    // check ends the step if another kind of form has opened.
    const auto onPicker = [this](std::function<void(TSelectPoint&)> step) {
        runner.Form([step](TForm& form) {
            auto* d = dynamic_cast<TSelectPoint*>(&form);
            ASSERT_NE(d, nullptr);
            step(*d);
        });
    };
    onPicker([](TSelectPoint& d) {
        EXPECT_EQ(d.Caption(), "Selector");
        EXPECT_EQ(d.lbTitle->text(), "Seleccionar tarea");
        ASSERT_EQ(d.ListBox->count(), 2);
        EXPECT_EQ(d.ListBox->item(0)->text(), "01/03/2026 08:00 - 01/03/2026 16:00");
        const int margin = d.ListBox->fontMetrics().horizontalAdvance("OOOO");
        // The list's entry sets the width, with four letters O as margin.
        EXPECT_EQ(d.width(), margin + d.ListBox->fontMetrics().horizontalAdvance(d.ListBox->item(0)->text()));
        // Placed once filled: centred on its final width.
        EXPECT_EQ(d.x(), Screen->Width() / 2 - d.width() / 2);
        d.ListBox->setCurrentRow(1);
        d.But_Aceptar->click();
    });
    // Select returns one of the pointers it was given, so the comparison is by identity.
    EXPECT_EQ(TSelectPoint::Select(nullptr, "Seleccionar tarea", points), second);

    onPicker([](TSelectPoint& d) {
        d.ListBox->setCurrentRow(0);
        // Return in the list accepts the current row, as the accept button does.
        QTest::keyClick(d.ListBox, Qt::Key_Return);
    });
    EXPECT_EQ(TSelectPoint::Select(nullptr, "Seleccionar tarea", points), first);

    onPicker([](TSelectPoint& d) {
        // A row is selected first, so the null below comes from cancelling and not from a missing
        // choice.
        d.ListBox->setCurrentRow(0);
        d.But_Cancelar->click();
    });
    EXPECT_EQ(TSelectPoint::Select(nullptr, "Seleccionar tarea", points), nullptr);
    onPicker([](TSelectPoint& d) { d.But_Aceptar->click(); }); // nothing selected
    EXPECT_EQ(TSelectPoint::Select(nullptr, "Seleccionar tarea", points), nullptr);
    onPicker([](TSelectPoint& d) {
        EXPECT_EQ(d.ListBox->count(), 0);
        d.But_Aceptar->click();
    });
    // With no points the dialog still opens, and accepting it gives null.
    EXPECT_EQ(TSelectPoint::Select(nullptr, "Seleccionar tarea", {}), nullptr);
}
