/*
 * Checks what the point views show. The layout functions turn a point manager, filters and a date
 * into a table of cell texts, a label with the total hours and, in the list and the weekly table,
 * the row to scroll to; the tests compare these with expected values. The current date is passed
 * in as an argument, so results do not depend on the day of the run. Row 0 holds the headers, and
 * Text and Object take the column before the row. The monthly counter gets its range from the
 * shared view window, which its tests set before the call.
 */
#include <gtest/gtest.h>

#include "Pointsfixture.h"
#include "Pointslayout.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_pointslayout {

namespace {

// Takes the width from the table itself, so comparing a row with a full list also checks the
// number of columns.
std::vector<std::string> Row(const TCellTable& cells, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < cells.ColCount(); ++c)
        texts.push_back(cells.Text(c, row));
    return texts;
}

// Lies in ISO week 10, which runs from Monday 2 to Sunday 8 March; the scroll rows expected below
// depend on it.
const TFecha kNow = At(2026, 3, 4, 10, 0); // a Wednesday

} // namespace

// --- List --------------------------------------------------------------------------------------

TEST(PointsList, WithoutPointsTwoRowsAndZeroHours) {
    TBasicPointMgr empty;
    // A null manager and an empty one must look the same: the headers, one blank row, and "0 h"
    // without the decimals that a counted total has.
    for (const TBasicPointMgr* mgr : std::vector<const TBasicPointMgr*>{nullptr, &empty}) {
        TPointsTable t = LayPointsList(mgr, tpAny, 0, kNow);
        EXPECT_EQ(t.Cells.RowCount(), 2);
        EXPECT_EQ(t.Cells.ColCount(), 7);
        EXPECT_EQ(t.Label, "0 h");
        EXPECT_EQ(Row(t.Cells, 0), (std::vector<std::string>{"Semana", "Fecha", "Mes", "Día", "Inicio", "Duración", "Tipo"}));
        EXPECT_EQ(t.Cells.Text(1, 1), "");
    }
}

TEST(PointsList, RowsOfOneDayShareTheWeekDateAndMonthCells) {
    TBasicPointMgr mgr;
    // AddPoint takes the length in minutes. The texts built from it end in a blank, and a full 24
    // hours reads as "1 d ".
    AddPoint(mgr, At(2026, 3, 3, 8, 0), 90);
    AddPoint(mgr, At(2026, 3, 3, 12, 0), 60, tpTarea);
    AddPoint(mgr, At(2026, 3, 3, 16, 0), 60 * 24, tpFestivo);
    AddPoint(mgr, At(2026, 3, 10, 9, 0), 60 * 15);
    TPointsTable t = LayPointsList(&mgr, tpAny, 0, kNow);
    ASSERT_EQ(t.Cells.RowCount(), 5);
    EXPECT_EQ(Row(t.Cells, 1), (std::vector<std::string>{"10", "03/03/2026", "marzo", "martes", "08:00", "1 h 30 min ", "Horario"}));
    // The second point of 3 March leaves week, date and month blank but repeats the weekday.
    EXPECT_EQ(Row(t.Cells, 2), (std::vector<std::string>{"", "", "", "martes", "12:00", "1 h ", "Tarea"}));
    EXPECT_EQ(t.Cells.Text(5, 3), "1 d ");
    EXPECT_EQ(t.Cells.Text(0, 3), "");
    EXPECT_EQ(t.Cells.Text(1, 4), "10/03/2026");
    // The holiday is listed, not counted: 1.5 + 1 + 15 hours.
    EXPECT_EQ(t.Label, "17.50 h");
    // The first point after today.
    EXPECT_EQ(t.TopRow, 4);
}

TEST(PointsList, WeekNumbersFollowTheIsoYear) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2024, 12, 31, 8, 0), 60);
    AddPoint(mgr, At(2027, 1, 1, 8, 0), 60);
    TPointsTable t = LayPointsList(&mgr, tpAny, 0, kNow);
    // 31 December 2024 is a Tuesday whose Thursday falls in 2025, so it is in week 1; 1 January
    // 2027 is a Friday and still belongs to week 53 of 2026.
    EXPECT_EQ(t.Cells.Text(0, 1), "1");
    EXPECT_EQ(t.Cells.Text(0, 2), "53");
    EXPECT_EQ(t.TopRow, 2);
}

TEST(PointsList, TheMonthFilterKeepsThatMonthOfEveryYear) {
    TBasicPointMgr mgr;
    for (int year : {2025, 2026})
        for (int month = 1; month <= 6; ++month)
            AddPoint(mgr, At(year, month, 2, 8, 0), 60, month == 3 && year == 2026 ? tpFestivo : tpHorario);
    // The filter compares the month alone, so March of both years stays: 2 of the 12 points, plus
    // the header row. The one of 2026 is a holiday and adds nothing to the total, which leaves
    // 1.00 h.
    TPointsTable t = LayPointsList(&mgr, tpAny, 3, At(2030, 1, 1));
    ASSERT_EQ(t.Cells.RowCount(), 3);
    EXPECT_EQ(t.Cells.Text(1, 1), "02/03/2025");
    EXPECT_EQ(t.Cells.Text(1, 2), "02/03/2026");
    EXPECT_EQ(t.Label, "1.00 h");
    EXPECT_EQ(t.TopRow, 1); // every point in the past
}

TEST(PointsList, OnlyThePointsOfTheViewsType) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 3, 2, 8, 0), 60);
    AddPoint(mgr, At(2026, 3, 3, 8, 0), 120, tpTarea);
    // The type filter acts on the rows and on the total alike: the hour of the other point is
    // missing from both.
    TPointsTable t = LayPointsList(&mgr, tpTarea, 0, kNow);
    ASSERT_EQ(t.Cells.RowCount(), 2);
    EXPECT_EQ(t.Cells.Text(6, 1), "Tarea");
    EXPECT_EQ(t.Label, "2.00 h");
}

// --- Weekly table ------------------------------------------------------------------------------

TEST(PointsWeeks, PointsOfOneDayStackAndTheNextWeekStartsBelow) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 3, 3, 8, 0), 240);  // Tuesday
    AddPoint(mgr, At(2026, 3, 3, 14, 0), 120); // Tuesday again
    AddPoint(mgr, At(2026, 3, 4, 8, 0), 480);  // Wednesday
    AddPoint(mgr, At(2026, 3, 9, 8, 0), 480);  // next Monday
    // A week takes as many rows as its fullest day has points. Tuesday has two, so this week fills
    // rows 1 and 2 and the next starts at row 3; Wednesday's single point leaves its second cell
    // empty.
    TPointsTable t = LayPointsWeeks(&mgr, tpAny, 0, 2, kNow);
    EXPECT_EQ(Row(t.Cells, 0), (std::vector<std::string>{"Semana", " lun", " mar", " mié", " jue", " vie", " sáb", " dom"}));
    ASSERT_EQ(t.Cells.RowCount(), 4);
    EXPECT_EQ(t.Cells.Text(0, 1), "02 mar 26");
    // The week cell shows the date of its Monday as text and carries the ISO week number as its
    // object.
    EXPECT_EQ(t.Cells.Object(0, 1), 10);
    EXPECT_EQ(t.Cells.Text(2, 1), "08:00 - 4 h ");
    EXPECT_EQ(t.Cells.Text(2, 2), "14:00 - 2 h ");
    EXPECT_EQ(t.Cells.Text(3, 1), "08:00 - 8 h ");
    EXPECT_EQ(t.Cells.Text(3, 2), "");
    EXPECT_EQ(t.Cells.Text(0, 3), "09 mar 26");
    EXPECT_EQ(t.Cells.Text(1, 3), "08:00 - 8 h ");
    // 240 + 120 + 480 + 480 minutes make 1320, or 22 hours.
    EXPECT_EQ(t.Label, "22.00 h");
    EXPECT_EQ(t.TopRow, 1); // this week's first point
}

TEST(PointsWeeks, TheFormatChoosesThePointsText) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 3, 2, 8, 0), 480);
    // Format 0 gives the duration, 1 both ends and 2 the start with the duration.
    const struct {
        short format;
        const char* text;
    } cases[] = {{0, "8 h "}, {1, "08:00 - 16:00"}, {2, "08:00 - 8 h "}};
    for (const auto& c : cases)
        EXPECT_EQ(LayPointsWeeks(&mgr, tpAny, 0, c.format, kNow).Cells.Text(1, 1), c.text) << c.format;
}

TEST(PointsWeeks, ScrollsToTheFirstWeekFromTheCurrentWeekNumber) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2025, 2, 3, 8, 0), 60); // week 6
    AddPoint(mgr, At(2025, 3, 3, 8, 0), 60); // week 10
    AddPoint(mgr, At(2025, 3, 4, 8, 0), 60);
    AddPoint(mgr, At(2025, 3, 4, 9, 0), 60);
    AddPoint(mgr, At(2025, 3, 10, 8, 0), 60); // week 11
    // Today is in week 10 of 2026: the table compares week numbers only.
    TPointsTable t = LayPointsWeeks(&mgr, tpAny, 0, 0, kNow);
    EXPECT_EQ(t.Cells.Text(0, 2), "03 mar 25");
    // Week 6 takes row 1. Week 10 takes rows 2 and 3, since its Tuesday has two points, and week
    // 11 follows at row 4.
    EXPECT_EQ(t.TopRow, 2);
    EXPECT_EQ(t.Cells.Text(0, 4), "10 mar 25");
}

TEST(PointsWeeks, TheMonthFilterKeepsWeeksTouchingTheMonth) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 2, 27, 8, 0), 60);  // Friday before March, week reaching into it
    AddPoint(mgr, At(2026, 3, 1, 8, 0), 120);  // Sunday 1 March
    AddPoint(mgr, At(2026, 4, 7, 8, 0), 60);
    // The week of 23 February stays because its Sunday is 1 March, but its Friday, 27 February, is
    // left blank and out of the total. The point in April brings no row, so only the header and
    // one week remain.
    TPointsTable t = LayPointsWeeks(&mgr, tpAny, 3, 0, kNow);
    EXPECT_EQ(t.Cells.Text(0, 1), "23 feb 26");
    EXPECT_EQ(t.Cells.Text(5, 1), "");
    EXPECT_EQ(t.Cells.Text(7, 1), "2 h ");
    EXPECT_EQ(t.Label, "2.00 h");
    EXPECT_EQ(t.Cells.RowCount(), 2);
}

TEST(PointsWeeks, WithoutPointsTwoRowsAndZeroHours) {
    TPointsTable t = LayPointsWeeks(nullptr, tpAny, 0, 2, kNow);
    EXPECT_EQ(t.Cells.RowCount(), 2);
    EXPECT_EQ(t.Cells.ColCount(), 8);
    EXPECT_EQ(t.Label, "0 h");
}

// --- Hour chart and hour cells ------------------------------------------------------------------

TEST(PointsChart, HeadersLabelAndCentreWeek) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 12, 1, 8, 0), 60);
    AddPoint(mgr, At(2026, 12, 15, 8, 0), 480);
    AddPoint(mgr, At(2026, 12, 16, 0, 0), 60 * 24, tpFestivo);
    // The label names the Monday and sums that week alone: the point of 1 December lies outside
    // it, and the holiday of the 16th is not counted, which leaves 8 hours.
    TPointsTable t = LayPointsChart(&mgr, At(2026, 12, 14));
    EXPECT_EQ(t.Cells.RowCount(), 25);
    EXPECT_EQ(t.Cells.Text(0, 0), " Hora");
    EXPECT_EQ(t.Cells.Text(1, 0), " lun 14");
    EXPECT_EQ(t.Cells.Text(0, 1), " 00:00");
    EXPECT_EQ(t.Cells.Text(0, 24), " 23:00");
    EXPECT_EQ(t.Label, " 14/12/2026 - 8.00 h");
    // The week of the first point ending after this week's Monday, else the first point's.
    EXPECT_EQ(ChartCentreWeek(mgr, At(2026, 12, 10, 12)), At(2026, 12, 14));
    // No point ends after May 2027, so the chart falls back to the first point, Tuesday 1
    // December, and its Monday, 30 November.
    EXPECT_EQ(ChartCentreWeek(mgr, At(2027, 5, 5)), At(2026, 11, 30));
}

TEST(HourCells, CutsWhereAPointStartsOrEndsInThatHour) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 12, 14, 8, 20), 145);                    // 08:20 - 10:45
    AddPoint(mgr, At(2026, 12, 15, 8, 20), 30);                     // 08:20 - 08:50
    AddPoint(mgr, At(2026, 12, 16, 22, 0), 480);                    // night shift to 06:00
    AddPoint(mgr, At(2026, 12, 18, 10, 30), 60 * 24 * 2, tpBajaLaboral); // leave to Sunday 10:30
    // The cell runs from 100 to 160, so 08:20 gives a top of 100 + 20 = 120 and 10:45 a bottom of
    // 100 + 45 = 145.
    const TRect cell{0, 100, 25, 160};                              // one pixel per minute
    const struct {
        TFecha hour;
        bool filled;
        int top, bottom;
    } cases[] = {
        {At(2026, 12, 14, 7), false, 100, 160},  {At(2026, 12, 14, 8), true, 120, 160},
        {At(2026, 12, 14, 9), true, 100, 160},   {At(2026, 12, 14, 10), true, 100, 145},
        {At(2026, 12, 14, 11), false, 100, 160}, {At(2026, 12, 15, 8), true, 120, 160},
        {At(2026, 12, 17, 5), true, 100, 160},   {At(2026, 12, 17, 6), false, 100, 160},
        // A leave of several days is cut on its first and last day only.
        {At(2026, 12, 18, 10), true, 130, 160},  {At(2026, 12, 19, 10), true, 100, 160},
        {At(2026, 12, 20, 10), true, 100, 130},
    };
    // The end of a point is exclusive: the night shift ends at 06:00, so hour 5 of 17 December is
    // filled and hour 6 is not. Where a point starts and ends within one hour, as from 08:20 to
    // 08:50, the top is cut and the bottom stays at 160.
    for (const auto& c : cases) {
        THourPaint paint = PaintHourCell(mgr, c.hour, cell, 1.0f, true, false);
        SCOPED_TRACE(c.hour.ToString("dd hh:mm"));
        EXPECT_EQ(paint.Filled, c.filled);
        EXPECT_EQ(paint.Top, c.top);
        EXPECT_EQ(paint.Bottom, c.bottom);
    }
    // With the fifth argument false the cell is filled whole, although the point starts at 08:20.
    THourPaint uncut = PaintHourCell(mgr, At(2026, 12, 14, 8), cell, 1.0f, false, false);
    EXPECT_EQ(uncut.Top, 100);
    EXPECT_EQ(uncut.Color, 0xF0CAA6u);
    // With the last argument true an hour without points is filled as well, in silver.
    THourPaint silver = PaintHourCell(mgr, At(2026, 12, 14, 7), cell, 1.0f, true, true);
    EXPECT_TRUE(silver.Filled);
    EXPECT_EQ(silver.Color, kSilver);
}

// --- Hour grid ---------------------------------------------------------------------------------

TEST(HoursGrid, TableHasAColumnPastThePeriodAndARowForEveryHourFromMidnight) {
    // Kind 0 covers 7 days and kind 1 covers 14. The hour column and the column past the period
    // add two, for 9 and 16.
    for (short kind : {short(0), short(1)}) {
        TCellTable cells = LayHoursTable(THoursGrid{kind}, At(2026, 12, 16));
        EXPECT_EQ(cells.ColCount(), kind == 0 ? 9 : 16);
        EXPECT_EQ(cells.RowCount(), 25);
        EXPECT_EQ(cells.Text(0, 0), " Horas");
        EXPECT_EQ(cells.Text(1, 0), " lun");
        EXPECT_EQ(cells.Text(0, 1), "00:00");
        EXPECT_EQ(cells.Object(0, 1), 0);
        EXPECT_EQ(cells.Text(0, 24), "23:00");
        // Hour cells carry their start as seconds from midnight.
        EXPECT_EQ(cells.Object(0, 24), 23 * 3600);
        // Writes the day numbers into the headers of a table already laid out, and stores each
        // day's date as the object of its header cell.
        LayHoursDays(cells, At(2026, 12, 14));
        EXPECT_EQ(cells.Text(1, 0), "lun 14");
        EXPECT_EQ(cells.Object(2, 0), At(2026, 12, 15).Value());
    }
}

TEST(HoursGrid, PeriodsSnapTheStartOnFirstUse) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 11, 30, 8), 60);
    AddPoint(mgr, At(2026, 12, 31, 8), 60);
    // A stored "0" means that no start was chosen yet, so today is used, with its time of 09:30
    // dropped.
    const TFecha today = HoursStartOrToday(ReadHoursStart("0"), At(2026, 12, 16, 9, 30));
    EXPECT_EQ(today, At(2026, 12, 16));
    const auto weeks = HoursPeriods(THoursGrid{0}, &mgr);
    // The points reach from the week of 30 November to that of 28 December, five weeks, and the
    // entry for no filter comes first. That puts 14 December at index 3.
    ASSERT_EQ(weeks.size(), 6u);
    EXPECT_EQ(weeks[0].Text, "<No filtrar>");
    EXPECT_EQ(weeks[3].Text, "14 dic 2026");
    EXPECT_EQ(SnapToPeriod(weeks, today), At(2026, 12, 14));
    EXPECT_EQ(PeriodIndex(weeks, At(2026, 12, 14)), 3);
    const auto fortnights = HoursPeriods(THoursGrid{1}, &mgr);
    // Fortnights are counted from the first point's Monday, so they start on 30 November, 14
    // December and 28 December; 12 December therefore falls back to 30 November.
    EXPECT_EQ(SnapToPeriod(fortnights, today), At(2026, 12, 14));
    EXPECT_EQ(SnapToPeriod(fortnights, At(2026, 12, 12)), At(2026, 11, 30));
    // Before the periods the start stays; after them it moves back to the last.
    EXPECT_EQ(SnapToPeriod(weeks, At(2026, 1, 5)), At(2026, 1, 5));
    EXPECT_EQ(SnapToPeriod(weeks, At(2027, 6, 1)), At(2026, 12, 28));
    // Without a manager only the entry for no filter is left.
    EXPECT_EQ(HoursPeriods(THoursGrid{0}, nullptr).size(), 1u);
}

TEST(HoursGrid, StoredStartReadsAsWholeSecondsElseZero) {
    const TFecha now = At(2026, 12, 16, 9, 30);
    EXPECT_EQ(ReadHoursStart("abc"), TFecha());
    // Text that is not a whole number reads as zero, and zero gives today. A stored 1 January 2000
    // also gives today.
    EXPECT_EQ(HoursStartOrToday(ReadHoursStart("12.5"), now), At(2026, 12, 16));
    EXPECT_EQ(HoursStartOrToday(ReadHoursStart(At(2000, 1, 1).GetString()), now), At(2026, 12, 16));
    // Past 2036 the seconds no longer fit in 32 bits.
    const TFecha late = At(2040, 3, 5);
    EXPECT_EQ(HoursStartOrToday(ReadHoursStart(late.GetString()), now), late);
    TCellTable cells = LayHoursTable(THoursGrid{0}, now);
    LayHoursDays(cells, late);
    // The date must also come back whole from the header cell's object, not just from the stored
    // text.
    EXPECT_EQ(TFecha(int64_t(cells.Object(1, 0))), late);
}

TEST(HoursGrid, StatusLabelAndNavigation) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 12, 3, 8), 60);                // Thursday of the first week
    AddPoint(mgr, At(2026, 12, 15, 8, 20), 145);          // Tuesday
    AddPoint(mgr, At(2026, 12, 15, 14, 0), 60);
    AddPoint(mgr, At(2026, 12, 16, 9, 0), 60 * 8);
    AddPoint(mgr, At(2027, 1, 20, 8), 60);
    // The status covers the whole day whatever the hour passed in, and puts the day's points one
    // after another.
    EXPECT_EQ(HoursDayStatus(mgr, At(2026, 12, 15, 13)), "Martes: 08:20 - 10:45 14:00 - 15:00");
    EXPECT_EQ(HoursDayStatus(mgr, At(2026, 12, 17)), "");
    TBasicPointMgr shown;
    // The second manager is given the very pointers GetPoints returned, not new points, and is
    // emptied again once the label is checked.
    for (TBasicPoint* p : mgr.GetPoints(At(2026, 12, 14), At(2026, 12, 21), tpAny)) shown.Add(p);
    // 145 + 60 + 480 minutes make 685, or 11.42 hours; the points of 3 December and of January are
    // outside the range.
    EXPECT_EQ(HoursLabel(shown), "11.42 h");
    shown.ClearPoints();

    const THoursGrid week{0}, fortnight{1};
    // Back to the first point's week even when the point falls after that Monday.
    EXPECT_EQ(HoursPrevious(week, &mgr, At(2026, 12, 7)), At(2026, 11, 30));
    // Already at the first point's week, so the start stays where it is.
    EXPECT_EQ(HoursPrevious(week, &mgr, At(2026, 11, 30)), At(2026, 11, 30));
    EXPECT_EQ(HoursPrevious(fortnight, &mgr, At(2026, 12, 14)), At(2026, 11, 30));
    // The last point is on Wednesday 20 January, so its Monday, the 18th, is as far as the step
    // forward goes; a second step stays there.
    EXPECT_EQ(HoursNext(week, &mgr, At(2027, 1, 11)), At(2027, 1, 18));
    EXPECT_EQ(HoursNext(week, &mgr, At(2027, 1, 18)), At(2027, 1, 18));
    // Without a manager there are no bounds to move between, and both steps return the start they
    // were given.
    EXPECT_EQ(HoursPrevious(week, nullptr, At(2026, 12, 7)), At(2026, 12, 7));
    EXPECT_EQ(HoursNext(week, nullptr, At(2026, 12, 7)), At(2026, 12, 7));
    // The centre shows the period holding now, even one that began earlier today.
    const auto periods = HoursPeriods(week, &mgr);
    EXPECT_EQ(HoursCurrent(periods, At(2026, 12, 28), At(2026, 12, 14, 9)), At(2026, 12, 14));
    // After the last period the centre is the last one, and before the first it is the first. With
    // no periods at all, the start shown stays.
    EXPECT_EQ(HoursCurrent(periods, At(2026, 12, 28), At(2030, 1, 1)), At(2027, 1, 18));
    EXPECT_EQ(HoursCurrent(periods, At(2026, 12, 28), At(2020, 1, 1)), At(2026, 11, 30));
    EXPECT_EQ(HoursCurrent(HoursPeriods(week, nullptr), At(2026, 12, 28), At(2026, 12, 14)), At(2026, 12, 28));
}

// --- Monthly counter ---------------------------------------------------------------------------

TEST(PointsCounter, OneRowPerMonthAndTypeWithHoursPerDay) {
    // Must come before the layout, which is handed the shared start and end dates. The window
    // starts on 15 March, yet the table takes that month from its first day, so the points of 2, 3
    // and 5 March count and that of 27 February does not.
    ScopedViewWindow window(At(2026, 3, 15), At(2026, 12, 31));
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 2, 27, 8), 480, tpTarea); // before the window's first month
    AddPoint(mgr, At(2026, 3, 3, 8), 480, tpTarea);
    AddPoint(mgr, At(2026, 3, 5, 8), 480, tpTarea);
    AddPoint(mgr, At(2026, 3, 2, 8), 240, tpHorario);
    AddPoint(mgr, At(2026, 3, 31, 22), 480, tpTarea); // night shift into April
    TPointsTable t = LayPointsCounter(&mgr, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
    // The month, the type, 31 days and the total make 34 columns, so day n sits in column n + 1.
    ASSERT_EQ(t.Cells.ColCount(), 34);
    EXPECT_EQ(t.Cells.Text(0, 0), " Mes");
    EXPECT_EQ(t.Cells.Text(2, 0), "1");
    EXPECT_EQ(t.Cells.Text(32, 0), "31");
    EXPECT_EQ(t.Cells.Text(33, 0), " Total");
    ASSERT_EQ(t.Cells.RowCount(), 3);
    // Horario first, then Tarea; the month's name only on its first row.
    EXPECT_EQ(t.Cells.Text(0, 1), " marzo");
    EXPECT_EQ(t.Cells.Text(1, 1), "Horario");
    EXPECT_EQ(t.Cells.Text(3, 1), "4.00 h");
    // An empty day is blank in the Horario row, while the Tarea row below shows "0.00 h".
    EXPECT_EQ(t.Cells.Text(4, 1), "");
    EXPECT_EQ(t.Cells.Text(0, 2), "");
    EXPECT_EQ(t.Cells.Text(1, 2), "Tarea");
    const std::vector<std::string> days = Row(t.Cells, 2);
    // Columns 2 to 7, which are days 1 to 6; the points are on the 3rd and the 5th.
    EXPECT_EQ(std::vector<std::string>(days.begin() + 2, days.begin() + 8),
              (std::vector<std::string>{"0.00 h", "0.00 h", "8.00 h", "0.00 h", "8.00 h", "0.00 h"}));
    EXPECT_EQ(t.Cells.Text(32, 2), "8.00 h"); // day 31, counted whole
    EXPECT_EQ(t.Cells.Text(33, 2), "24.00 h");
    // The yearly label matches the Tarea row; the 4 hours of Horario are not in it.
    EXPECT_EQ(t.Label, "Horas anuales: 24.00 h");
}

TEST(PointsCounter, LeapDayAndEmptyManager) {
    ScopedViewWindow window(At(2028, 1, 1), At(2028, 12, 31));
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2028, 2, 29, 8), 90, tpHorario);
    TPointsTable t = LayPointsCounter(&mgr, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
    EXPECT_EQ(t.Cells.Text(0, 1), " febrero");
    EXPECT_EQ(t.Cells.Text(0, 0 + 0), " Mes");
    EXPECT_EQ(t.Cells.Text(30, 0), "29");
    EXPECT_EQ(t.Cells.Text(30, 1), "1.50 h");
    // The only point is a Horario one, so its 1.50 h show in the row while the yearly label stays
    // at zero.
    EXPECT_EQ(t.Label, "Horas anuales: 0.00 h");
    TPointsTable none = LayPointsCounter(nullptr, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
    EXPECT_EQ(none.Cells.RowCount(), 2);
    EXPECT_EQ(none.Label, "Horas anuales: 0.00 h");
}

TEST(PointsCounter, WidthsFromMeasuredTexts) {
    TCellTable cells;
    cells.SetSize(3, 3);
    cells.SetText(1, 0, "1");
    cells.SetText(1, 2, "12.50 h");
    cells.SetText(2, 1, "ab");
    // Measures 7 units per character. A column gets its widest text plus room for one more
    // character, so the 7 characters of "12.50 h" give 8 * 7; column 0 has no text at all and gets
    // -1.
    const auto widths = ExpandedWidths(cells, [](const std::string& t) { return int(t.size()) * 7; });
    EXPECT_EQ(widths, (std::vector<int>{-1, 8 * 7, 3 * 7}));
    EXPECT_EQ(SharedColWidth(1000, 200, 34, 32, 20), 23); // (1000 - 200 - 34) / 32 = 23.9, truncated
    // (300 - 200 - 34) / 32 gives only 2, so the minimum of 20 applies.
    EXPECT_EQ(SharedColWidth(300, 200, 34, 32, 20), 20);
}

// --- Small reads -------------------------------------------------------------------------------

// A holiday is a day off, not 24 hours of work: the hour grid's total leaves it out, and the
// monthly counter shows its row in days.
TEST(PointsCounter, HolidaysCountInDaysNeverAsHours) {
    ScopedViewWindow window(At(2027, 1, 1), At(2027, 12, 31));
    TBasicPointMgr mgr;
    for (int d : {4, 5, 7, 8})
        AddPoint(mgr, At(2027, 1, d, 8), 7 * 60, tpHorario);
    AddPoint(mgr, At(2027, 1, 6), 24 * 60, tpFestivo);
    AddPoint(mgr, At(2027, 1, 14), 24 * 60, tpFestivoLaboral);
    // Four days of 7 hours; the two holidays of 24 hours each add nothing.
    EXPECT_EQ(HoursLabel(mgr), "28.00 h");

    TPointsTable t = LayPointsCounter(&mgr, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
    ASSERT_EQ(t.Cells.RowCount(), 4);
    EXPECT_EQ(t.Cells.Text(1, 1), "Horario");
    EXPECT_EQ(t.Cells.Text(33, 1), "28.00 h");
    EXPECT_EQ(t.Cells.Text(1, 2), "Festivo");
    // Column 6 is day 5 and column 7 is day 6, the holiday itself; in a row counted in days the
    // empty ones read "0.00 d".
    EXPECT_EQ(t.Cells.Text(6, 2), "0.00 d");
    EXPECT_EQ(t.Cells.Text(7, 2), "1.00 d");
    EXPECT_EQ(t.Cells.Text(33, 2), "1.00 d");
    EXPECT_EQ(t.Cells.Text(1, 3), "Festivo laboral");
    EXPECT_EQ(t.Cells.Text(33, 3), "1.00 d");
    // The length is passed in seconds, and holidays from work keep their hours, unlike the two
    // Festivo types.
    EXPECT_EQ(DurationOfType(tpVacaciones, 7 * 3600), "7.00 h");
}

TEST(PointsSettings, ChoicesOutsideTheirRangeReadAsZero) {
    const struct {
        const char* text;
        short value;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"", 0}, {"dos", 0}};
    // The second argument is the highest choice allowed. A value above it is not clamped: "3"
    // reads as 0, not as 2, just like text that is no number.
    for (const auto& c : cases)
        EXPECT_EQ(ReadChoice(c.text, 2), c.value) << c.text;
}

TEST(PointsPicker, EntriesShowBothEnds) {
    TBasicPointMgr mgr;
    TBasicPoint* p = AddPoint(mgr, At(2026, 3, 1, 8), 480);
    EXPECT_EQ(PickerEntries({p}), (std::vector<std::string>{"01/03/2026 08:00 - 01/03/2026 16:00"}));
    const auto months = MonthFilterEntries();
    // The entry for no filter comes first, so the twelve months follow at indexes 1 to 12, and
    // December has the value 12.
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months[0].Text, "<No filtrar>");
    EXPECT_EQ(months[1].Text, "enero");
    EXPECT_EQ(months[12].Value, 12);
}

}  // namespace test_pointslayout
