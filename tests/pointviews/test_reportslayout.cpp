#include <gtest/gtest.h>

#include <algorithm>

#include "Pointsfixture.h"
#include "Reportslayout.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_reportslayout {

namespace {

const TBasicPoint* PointAt(const TCellTable& cells, int col, int row) {
    return reinterpret_cast<const TBasicPoint*>(cells.Object(col, row));
}

class ReportsLayout : public ::testing::Test {
protected:
    ScopedViewWindow window{At(2026, 1, 1), At(2026, 12, 31)};
    const TFecha now = At(2026, 12, 9, 10, 0);
};

} // namespace

// --- Month organiser ----------------------------------------------------------------------------

TEST_F(ReportsLayout, OrganizerBlocksPerWeekAndTypeWithTheFramesHours) {
    TBasicPointMgr mgr;
    TBasicPoint* monday1 = AddPoint(mgr, At(2026, 3, 2, 8), 240, tpTarea);
    TBasicPoint* monday2 = AddPoint(mgr, At(2026, 3, 2, 14), 180, tpTarea);
    TBasicPoint* schedule = AddPoint(mgr, At(2026, 3, 3, 8), 480, tpHorario);
    AddPoint(mgr, At(2026, 3, 10, 8), 240, tpTarea);
    TBasicPoint* last = AddPoint(mgr, At(2026, 3, 31, 8), 60, tpTarea);
    AddPoint(mgr, At(2026, 4, 1, 8), 60, tpTarea);
    TReportTable t = LayOrganizer(&mgr, At(2026, 3, 15), tpTarea, now);
    EXPECT_EQ(t.Cells.Text(0, 0), " Semana");
    EXPECT_EQ(t.Cells.Text(1, 0), " lunes");
    EXPECT_EQ(t.Cells.Text(7, 0), " domingo");
    EXPECT_EQ(t.Cells.Text(8, 0), " Horas trabajo");
    // Week of 2 March: a Horario block, then a Tarea block of two rows.
    EXPECT_EQ(t.Cells.Text(0, 1), " 02 mar 26");
    EXPECT_EQ(PointAt(t.Cells, 2, 1), schedule);
    EXPECT_EQ(t.Cells.Text(8, 1), "8.00 h");
    EXPECT_EQ(t.Cells.Text(0, 2), "");
    EXPECT_EQ(PointAt(t.Cells, 1, 2), monday1);
    EXPECT_EQ(PointAt(t.Cells, 1, 3), monday2);
    EXPECT_EQ(t.Cells.Text(8, 2), "7.00 h");
    EXPECT_EQ(t.Cells.Text(8, 3), "");
    EXPECT_EQ(t.Cells.Text(0, 4), " 09 mar 26");
    EXPECT_EQ(t.Cells.Text(0, 5), " 30 mar 26");
    EXPECT_EQ(PointAt(t.Cells, 2, 5), last);
    EXPECT_EQ(t.Cells.RowCount(), 6);
    EXPECT_EQ(t.Cells.Text(1, 1), ""); // the points are drawn, not written
    EXPECT_EQ(t.Label, "Total horas: 12.00 h");
}

TEST_F(ReportsLayout, OrganizerWeekReachingIntoTheMonth) {
    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 2, 28, 8), 60, tpTarea);
    TBasicPoint* sunday = AddPoint(mgr, At(2026, 3, 1, 8), 120, tpTarea);
    TReportTable t = LayOrganizer(&mgr, At(2026, 3, 1), tpTarea, now);
    ASSERT_EQ(t.Cells.RowCount(), 2);
    EXPECT_EQ(t.Cells.Text(0, 1), " 23 feb 26");
    EXPECT_EQ(PointAt(t.Cells, 7, 1), sunday);
    EXPECT_EQ(PointAt(t.Cells, 6, 1), nullptr);
    EXPECT_EQ(t.Label, "Total horas: 2.00 h");
    // The whole window.
    EXPECT_EQ(LayOrganizer(&mgr, TFecha(), tpTarea, now).Label, "Total horas: 3.00 h");
    for (TBasicPointMgr* none : {static_cast<TBasicPointMgr*>(nullptr), new TBasicPointMgr}) {
        TReportTable e = LayOrganizer(none, At(2026, 3, 1), tpTarea, now);
        EXPECT_EQ(e.Cells.RowCount(), 2);
        EXPECT_EQ(e.Label, "Total horas: 0.00 h");
        delete none;
    }
}

TEST_F(ReportsLayout, OrganizerMonthsAndSteps) {
    const auto months = OrganizerMonths();
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months[0].Text, "<No filtrar>");
    EXPECT_EQ(months[1].Text, "enero 2026");
    EXPECT_EQ(months[12].Value, At(2026, 12, 1).Value());

    TBasicPointMgr mgr;
    AddPoint(mgr, At(2026, 2, 10, 8), 60);
    AddPoint(mgr, At(2026, 7, 10, 8), 60);
    const struct {
        TReportStep step;
        TFecha shown;
        std::optional<TFecha> target;
    } cases[] = {
        {TReportStep::First, At(2026, 3, 1), At(2026, 2, 10, 8)},
        {TReportStep::Last, At(2026, 3, 1), At(2026, 7, 10, 9)},
        {TReportStep::Previous, At(2026, 3, 1), At(2026, 2, 1)},
        {TReportStep::Previous, At(2026, 1, 1), std::nullopt},
        {TReportStep::Next, At(2026, 11, 1), At(2026, 12, 1)},
        {TReportStep::Next, At(2026, 12, 1), std::nullopt},
        {TReportStep::Current, At(2026, 3, 1), now},
        // The whole window is shown: no month before or after it.
        {TReportStep::Previous, TFecha(), std::nullopt},
        {TReportStep::Next, TFecha(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrganizerStep(c.step, &mgr, c.shown, now), c.target) << int(c.step) << " " << c.shown.GetString();
    EXPECT_EQ(OrganizerStep(TReportStep::First, nullptr, At(2026, 3, 1), now), std::nullopt);
    // A window starting on 15 January still reaches January.
    ScopedViewWindow mid(At(2026, 1, 15), At(2026, 12, 31));
    EXPECT_EQ(OrganizerStep(TReportStep::Previous, &mgr, At(2026, 2, 1), now), At(2026, 1, 1));
    EXPECT_EQ(OrganizerStep(TReportStep::Previous, &mgr, At(2026, 1, 1), now), std::nullopt);
}

TEST_F(ReportsLayout, RememberedDates) {
    const struct {
        const char* text;
        TFecha read;
    } cases[] = {
        {"01/03/2026 00:00", At(2026, 3, 1)},
        {"30/12/1899 00:00", now},           // the whole window was shown
        {"marzo", At(2026, 12, 9)},          // not a date: today
        {"01/03/2030 00:00", At(2026, 1, 1)}, // outside the window
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRememberedDate(c.text, now), c.read) << c.text;
    EXPECT_EQ(RememberedText(TFecha()), "30/12/1899 00:00");
    EXPECT_EQ(RememberedText(At(2026, 3, 1)), "01/03/2026 00:00");
    EXPECT_EQ(LastShowKey(tpTarea), "LastShowMonth3");
}

// --- Lines of the points --------------------------------------------------------------------

TEST(ReportLines, HeightsShownAndPrintedLines) {
    EXPECT_EQ(LinesHeights(13, 3).Rows, 39);
    EXPECT_EQ(LinesHeights(13, 0).Rows, 13);
    EXPECT_EQ(LinesHeights(13, 0).Header, 17);
    const std::vector<std::string> lines{"Tarea", "08:00 - 8 h", "08:00 - 16:00"};
    EXPECT_EQ(ShownLines(lines, {true, false, true, true}), (std::vector<std::string>{"Tarea", "08:00 - 16:00"}));
    EXPECT_TRUE(ShownLines(lines, {false, false, false, false}).empty());

    TCellTable cells;
    cells.SetSize(3, 3);
    cells.SetText(0, 1, " 02 mar 26");
    cells.SetText(2, 1, "7.00 h");
    TLinedPoint point(At(2026, 3, 2, 8), 60, {"Tarea", "08:00 - 1 h"});
    cells.SetObject(1, 1, reinterpret_cast<intptr_t>(&point));
    TBasicPointMgr mgr;
    mgr.m_Code = "GARCÍA";
    mgr.m_Code2 = "Enfermería";
    cells.SetObject(0, 2, reinterpret_cast<intptr_t>(&mgr));
    const TCellLines organiserLines = [&](int c, int r) -> std::optional<std::vector<std::string>> {
        if (c > 0 && c < 2 && cells.Object(c, r)) return PointAt(cells, c, r)->GetStrings();
        return std::nullopt;
    };
    using Lines = std::vector<std::vector<std::string>>;
    EXPECT_EQ(PrintedLines(cells, {true, true, true, false}, organiserLines, false),
              (Lines{{" 02 mar 26", "Tarea", "7.00 h"}, {"", "08:00 - 1 h", ""}, {"", "", ""},
                     {"", "", ""}, {"", "", ""}, {"", "", ""}}));
    // Nothing checked: one line per row, the texts kept and the point lines empty.
    EXPECT_EQ(PrintedLines(cells, {false, false, false, false}, organiserLines, false),
              (Lines{{" 02 mar 26", "", "7.00 h"}, {"", "", ""}}));
    const TCellLines reportLines = [&](int c, int r) -> std::optional<std::vector<std::string>> {
        if (c == 0 && cells.Object(0, r)) return reinterpret_cast<const TBasicPointMgr*>(cells.Object(0, r))->GetStrings();
        return organiserLines(c, r);
    };
    EXPECT_EQ(PrintedLines(cells, {false, true, false, false}, reportLines, true),
              (Lines{{"", "08:00 - 1 h", "7.00 h"}, {"Enfermería", "", ""}}));
    EXPECT_EQ(PrintedLines(cells, {false, false, false, false}, reportLines, true),
              (Lines{{"", "", "7.00 h"}, {"GARCÍA", "", ""}}));
}

// --- Weekly report -----------------------------------------------------------------------------

TEST_F(ReportsLayout, ReportTwoEmployeesSideBySide) {
    TBasicPointMgr ana, luis, idle;
    ana.m_Code = "García López, Ana";
    ana.m_Code2 = "E1001";
    luis.m_Code = "Ruiz, Luis";
    AddPoint(ana, At(2026, 12, 7, 8), 480, tpTarea);
    AddPoint(ana, At(2026, 12, 8, 8), 480, tpTarea);
    AddPoint(luis, At(2026, 12, 9, 8), 240, tpTarea);
    AddPoint(luis, At(2026, 12, 9, 14), 120, tpCobertura);
    AddPoint(luis, At(2026, 12, 10, 8), 120, tpHorario); // not a type of the report
    AddPoint(idle, At(2026, 12, 20, 8), 120, tpTarea);
    const TListPointsMgr map{{7, &luis}, {3, &ana}, {9, &idle}};
    TReportTable t = LayReport(map, At(2026, 12, 10, 15), tpTarea, now);
    EXPECT_EQ(t.Cells.Text(0, 0), "Código");
    EXPECT_EQ(t.Cells.Text(1, 0), "lunes");
    EXPECT_EQ(t.Cells.Text(8, 0), "Totales");
    ASSERT_EQ(t.Cells.RowCount(), 4);
    EXPECT_EQ(t.Cells.Object(0, 1), reinterpret_cast<intptr_t>(&ana));
    EXPECT_NE(PointAt(t.Cells, 1, 1), nullptr);
    EXPECT_NE(PointAt(t.Cells, 2, 1), nullptr);
    EXPECT_EQ(t.Cells.Text(8, 1), "16.00 h");
    EXPECT_EQ(t.Cells.Object(0, 2), reinterpret_cast<intptr_t>(&luis));
    EXPECT_EQ(PointAt(t.Cells, 3, 2)->GetType(), tpTarea);
    EXPECT_EQ(t.Cells.Object(0, 3), 0);
    EXPECT_EQ(PointAt(t.Cells, 3, 3)->GetType(), tpCobertura);
    EXPECT_EQ(t.Cells.Text(8, 3), "2.00 h");
    EXPECT_EQ(t.Status, "Filas: 2 / 3"); // the third has nothing this week
    EXPECT_EQ(t.Label, "Total horas: 22.00 h");
    EXPECT_EQ(t.Longest, "García López, Ana");
    EXPECT_EQ(t.DateLabel, "07 diciembre 2026 - 13 diciembre 2026");
    EXPECT_EQ(LayReport(map, At(2026, 1, 1), tpTarea, now).DateLabel, "29 diciembre 2025 - 04 enero 2026");
}

TEST_F(ReportsLayout, ReportPointsOfOneDayStackAndEmptyMap) {
    TBasicPointMgr ana;
    AddPoint(ana, At(2026, 12, 9, 8), 240, tpTarea);
    AddPoint(ana, At(2026, 12, 9, 14), 120, tpTarea);
    TReportTable t = LayReport({{1, &ana}}, At(2026, 12, 9), tpTarea, now);
    ASSERT_EQ(t.Cells.RowCount(), 3);
    EXPECT_EQ(PointAt(t.Cells, 3, 2)->GetInicio(), At(2026, 12, 9, 14));
    EXPECT_EQ(t.Cells.Text(8, 1), "6.00 h");
    EXPECT_EQ(t.Cells.Text(8, 2), "");
    EXPECT_EQ(t.Status, "Filas: 1 / 1"); // two grid rows, one employee
    TReportTable e = LayReport({}, At(2026, 12, 9), tpTarea, now);
    EXPECT_EQ(e.Cells.RowCount(), 2);
    EXPECT_EQ(e.Status, "Filas: 0 / 0");
    EXPECT_EQ(e.Label, "Total horas: 0.00 h");
    EXPECT_EQ(e.DateLabel, ""); // the shown week's label stays
}

TEST(ReportTypesOf, EachReportType) {
    const auto types = [](std::initializer_list<TTimePointType> list) {
        TTimePointTypes set;
        for (TTimePointType t : list) set.Add(t);
        return set;
    };
    EXPECT_EQ(ReportTypes(tpLibre), types({tpLibre, tpHorario}));
    EXPECT_TRUE(ReportTypes(tpHorario).Empty());
    EXPECT_EQ(ReportTypes(tpTarea), types({tpTarea, tpCobertura, tpCambioPlaza, tpReduccionJornada}));
    EXPECT_EQ(ReportTypes(tpFestivo), types({tpFestivo, tpFestivoLaboral}));
    EXPECT_EQ(ReportTypes(tpIncidencia), types({tpIncidencia, tpBajaLaboral}));
    EXPECT_EQ(ReportTypes(tpVacaciones), types({tpVacaciones}));
}

TEST_F(ReportsLayout, ReportStepsAtBothEndsOfTheWindow) {
    // The window starts on Thursday 1 January 2026, in the week of Monday 29 December.
    const struct {
        TReportStep step;
        TTimesGroup group;
        TFecha shown;
        std::optional<TFecha> target;
    } cases[] = {
        {TReportStep::First, tgSemanal, At(2026, 3, 2), At(2026, 1, 1)},
        {TReportStep::First, tgSemanal, At(2025, 12, 29), std::nullopt},
        {TReportStep::Previous, tgSemanal, At(2026, 1, 5), At(2025, 12, 30)},
        {TReportStep::Previous, tgSemanal, At(2025, 12, 29), std::nullopt},
        {TReportStep::Next, tgSemanal, At(2026, 12, 21), At(2026, 12, 28)},
        {TReportStep::Next, tgSemanal, At(2026, 12, 28), std::nullopt},
        {TReportStep::Last, tgSemanal, At(2026, 3, 2), At(2026, 12, 31)},
        {TReportStep::Last, tgSemanal, At(2026, 12, 28), std::nullopt},
        {TReportStep::Current, tgSemanal, At(2026, 3, 2), now},
        {TReportStep::Current, tgSemanal, At(2026, 12, 7), std::nullopt},
        {TReportStep::Previous, tgMensual, At(2026, 3, 1), At(2026, 2, 4)},
        {TReportStep::Next, tgMensual, At(2026, 11, 1), At(2026, 12, 1)},
        {TReportStep::Next, tgMensual, At(2026, 12, 1), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportStep(c.step, c.group, c.shown, now), c.target) << int(c.step) << " " << c.shown.GetString();
    ScopedViewWindow mid(At(2026, 1, 15), At(2026, 12, 31));
    EXPECT_EQ(ReportStep(TReportStep::Previous, tgMensual, At(2026, 2, 1), now), At(2026, 1, 7));
}

// --- Counters ----------------------------------------------------------------------------------

TEST_F(ReportsLayout, WeeklyCounterOfTheWeek) {
    TBasicPointMgr ana;
    ana.m_Code = "E1001 García";
    for (int d = 7; d <= 11; ++d)
        AddPoint(ana, At(2026, 12, d, 8), 480, tpHorario);
    AddPoint(ana, At(2026, 12, 8, 8), 300, tpTarea);
    AddPoint(ana, At(2026, 12, 13, 22), 480, tpTarea); // Sunday night shift
    TReportTable t = LayCounter({{1, &ana}}, At(2026, 12, 10), tgSemanal, tpAny);
    ASSERT_EQ(t.Cells.ColCount(), 10);
    EXPECT_EQ(t.Cells.Text(0, 0), "Código");
    EXPECT_EQ(t.Cells.Text(1, 0), "Tipo");
    EXPECT_EQ(t.Cells.Text(2, 0), "1");
    EXPECT_EQ(t.Cells.Text(8, 0), "7");
    EXPECT_EQ(t.Cells.Text(9, 0), "Totales");
    ASSERT_EQ(t.Cells.RowCount(), 3);
    EXPECT_EQ(t.Cells.Text(0, 1), "E1001 García");
    EXPECT_EQ(t.Cells.Text(1, 1), "Horario");
    EXPECT_EQ(t.Cells.Text(2, 1), "8 h ");
    EXPECT_EQ(t.Cells.Text(6, 1), "8 h ");
    EXPECT_EQ(t.Cells.Text(7, 1), "");
    EXPECT_EQ(t.Cells.Text(9, 1), "40.00 h");
    EXPECT_EQ(t.Cells.Text(0, 2), "");
    EXPECT_EQ(t.Cells.Text(1, 2), "Tarea");
    EXPECT_EQ(t.Cells.Text(8, 2), "8 h ");
    EXPECT_EQ(t.Cells.Text(9, 2), "13.00 h");
    EXPECT_EQ(t.Label, "Total horas de tareas: 13.00 h");
    EXPECT_EQ(t.Status, "Filas: 1 / 1");
    EXPECT_EQ(t.Longest, "E1001 García");
}

// A second point of one type on a day stands one row below the first in that day's column; that
// row names its type too (its total stays on the block's first row), and the next type starts
// below it; a week and a month alike.
TEST_F(ReportsLayout, EveryRowOfACounterNamesItsType) {
    ScopedViewWindow next(At(2027, 1, 1), At(2027, 12, 31));
    TBasicPointMgr ana;
    ana.m_Code = "E26";
    AddPoint(ana, At(2027, 1, 13, 8), 240, tpLibre);
    AddPoint(ana, At(2027, 1, 13, 14), 120, tpLibre);
    AddPoint(ana, At(2027, 1, 13, 8), 480, tpHorario);
    const struct {
        TTimesGroup group;
        int day; // the column of Wednesday 13 January
    } cases[] = {{tgSemanal, 4}, {tgMensual, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.group));
        const TReportTable t = LayCounter({{1, &ana}}, At(2027, 1, 13), c.group, tpAny);
        const int total = t.Cells.ColCount() - 1;
        ASSERT_EQ(t.Cells.RowCount(), 4);
        const std::vector<std::vector<std::string>> rows = {
            {"E26", "Libre", "4 h ", "6.00 h"}, {"", "Libre", "2 h ", ""}, {"", "Horario", "8 h ", "8.00 h"}};
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ((std::vector<std::string>{t.Cells.Text(0, r), t.Cells.Text(1, r), t.Cells.Text(c.day, r),
                                                t.Cells.Text(total, r)}),
                      rows[size_t(r - 1)])
                << r;
    }
}

TEST_F(ReportsLayout, MonthlyCounterColumnsFollowTheMonth) {
    ScopedViewWindow wide(At(2026, 1, 1), At(2028, 12, 31));
    TBasicPointMgr ana;
    AddPoint(ana, At(2026, 1, 31, 22), 480, tpTarea);
    AddPoint(ana, At(2028, 2, 29, 8), 90, tpTarea);
    const TListPointsMgr map{{1, &ana}};
    const struct {
        TFecha date;
        int cols;
        const char* lastDay;
    } cases[] = {{At(2026, 4, 20), 33, "30"}, {At(2028, 2, 3), 32, "29"}, {At(2026, 1, 31), 34, "31"}};
    for (const auto& c : cases) {
        TReportTable t = LayCounter(map, c.date, tgMensual, tpAny);
        EXPECT_EQ(t.Cells.ColCount(), c.cols);
        EXPECT_EQ(t.Cells.Text(c.cols - 2, 0), c.lastDay);
        EXPECT_EQ(t.Cells.Text(c.cols - 1, 0), "Totales");
    }
    TReportTable january = LayCounter(map, At(2026, 1, 5), tgMensual, tpAny);
    EXPECT_EQ(january.Cells.Text(32, 1), "8 h "); // the night shift counts whole on the 31st
    EXPECT_EQ(january.Label, "Total horas de tareas: 8.00 h");
    EXPECT_EQ(LayCounter(map, At(2026, 2, 5), tgMensual, tpAny).Cells.RowCount(), 2);
    TReportTable leap = LayCounter(map, At(2028, 2, 3), tgMensual, tpAny);
    EXPECT_EQ(leap.Cells.Text(30, 1), "1 h 30 min ");
    EXPECT_EQ(leap.Cells.Text(31, 1), "1.50 h");
}

// The counters' total is the hours of tasks the employees do, whoever's tasks they are: a leave
// covered by another employee, a change of post or a shorter day moves or shortens tasks, and
// the total follows; schedules, holidays and absences count nothing.
TEST_F(ReportsLayout, TheCountersTotalCountsEveryTaskDone) {
    TBasicPointMgr ana, luis;
    ana.m_Code = "E1";
    luis.m_Code = "E2";
    AddPoint(ana, At(2027, 1, 4, 8), 7 * 60, tpTarea);
    AddPoint(ana, At(2027, 1, 5, 8), 7 * 60, tpCobertura);
    AddPoint(ana, At(2027, 1, 6, 8), 7 * 60, tpCambioPlaza);
    AddPoint(ana, At(2027, 1, 7, 8), 4 * 60, tpReduccionJornada);
    AddPoint(ana, At(2027, 1, 8, 8), 7 * 60, tpHorario);
    AddPoint(luis, At(2027, 1, 5, 8), 7 * 60, tpBajaLaboral);
    AddPoint(luis, At(2027, 1, 6, 8), 7 * 60, tpVacaciones);
    AddPoint(luis, At(2027, 1, 7), 24 * 60, tpFestivo);
    AddPoint(luis, At(2027, 1, 8, 8), 7 * 60, tpLibre);
    const TListPointsMgr map{{1, &ana}, {2, &luis}};
    EXPECT_EQ(LayCounter(map, At(2027, 1, 6), tgSemanal, tpAny).Label, "Total horas de tareas: 25.00 h");
    EXPECT_EQ(LayCounter(map, At(2027, 1, 6), tgMensual, tpAny).Label, "Total horas de tareas: 25.00 h");
    // The total is the sum of the task rows' totals; the other rows' hours lie within it or
    // beside it, and the label says which rows it adds.
    const TReportTable week = LayCounter(map, At(2027, 1, 6), tgSemanal, tpAny);
    const int last = week.Cells.ColCount() - 1;
    double tasks = 0, all = 0;
    for (int r = 1; r < week.Cells.RowCount(); ++r) {
        const double hours = std::stod(week.Cells.Text(last, r));
        all += hours;
        const std::string type = week.Cells.Text(1, r);
        if (type == "Tarea" || type == "Cobertura" || type == "Cambio plaza" || type == "Reducción Jornada")
            tasks += hours;
    }
    EXPECT_EQ(tasks, 25.0);
    EXPECT_GT(all, tasks);
}

// A counter's page, measured ten pixels a letter and a "W" thirty, so that the shorter name is the
// wider: December 2026, G01 with a task of 7 hours every weekday, G06 with a schedule of 8. The
// page prints the task hours under the title, then the window's cells. With room, every column as
// on screen (the code column as wide as its widest name) and the days sharing the rest; as the
// page narrows, the type and totals columns give up their spare width first, then the days their
// hours, then the names; a page narrower still narrows every column, the table never wider than
// the page.
TEST_F(ReportsLayout, ACountersPageKeepsItsTextsWholeWhereItHasRoom) {
    const TTextWidth width = [](const std::string& text) {
        return int(TextLength(text)) * 10 + int(std::count(text.begin(), text.end(), 'W')) * 20;
    };
    TBasicPointMgr wide, long_;
    wide.m_Code = "G01 - WWWWWWWWWW";
    long_.m_Code = "G06 - Jorge Nieto Fernández";
    for (int d = 1; d <= 31; ++d)
        if (At(2026, 12, d).DayOfWeek() <= 5) {
            AddPoint(wide, At(2026, 12, d, 8), 7 * 60, tpTarea);
            AddPoint(long_, At(2026, 12, d, 8), 8 * 60, tpHorario);
        }
    const TReportTable t = LayCounter({{1, &wide}, {6, &long_}}, At(2026, 12, 9), tgMensual, tpAny);
    ASSERT_EQ(t.Cells.ColCount(), 34);
    EXPECT_EQ(t.Longest, long_.m_Code);
    const TCounterWidths want = CounterWidths(t.Cells, width);
    EXPECT_EQ(want.Code, width(wide.m_Code) + 4);
    EXPECT_EQ(want.Type, width("Reducción Jornada") + 4);
    EXPECT_EQ(want.Totals, 120);
    EXPECT_EQ(want.Day, width("7 h ") + 4);

    // Whether every text of the columns first to last shows whole.
    const auto whole = [&](const std::vector<int>& widths, int first, int last, int lastRow) {
        for (int c = first; c <= last; ++c)
            for (int r = 0; r <= lastRow; ++r)
                if (width(t.Cells.Text(c, r)) + 4 > widths[size_t(c)]) return false;
        return true;
    };
    const int rows = t.Cells.RowCount() - 1;
    const struct {
        int room;
        bool names, hours, numbers, typesAndTotals;
        int code, day;
    } cases[] = {
        {2400, true, true, true, true, want.Code, (2400 - 364 - 174 - 120 - 34) / 31},
        {1950, true, true, true, true, want.Code, 44},  // the type and totals columns to their texts
        {1700, true, false, true, true, want.Code, 36}, // and the days down to 36
        {1200, false, false, true, true, 264, 24},      // and the names down to 264
        {800, false, false, false, false, -1, -1},      // every column narrower
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        const TPrintedTable page = PrintedCounter(t, width, c.room);
        EXPECT_EQ(page.Heading, (std::vector<std::string>{"Total horas de tareas: 161.00 h"}));
        ASSERT_EQ(page.Header.size(), 34u);
        EXPECT_EQ(page.Header[0], "Código");
        EXPECT_EQ(page.Header[32], "31");
        ASSERT_EQ(page.Rows.size(), size_t(rows));
        EXPECT_EQ(page.Rows[0][0], wide.m_Code);
        EXPECT_EQ(page.Rows[0][2], "7 h ");
        ASSERT_EQ(page.Widths.size(), 34u);
        int span = 33; // a pixel between columns
        for (int w : page.Widths) {
            EXPECT_GE(w, 0);
            span += w;
        }
        EXPECT_LE(span, c.room);
        EXPECT_EQ(whole(page.Widths, 0, 0, rows), c.names);
        EXPECT_EQ(whole(page.Widths, 2, 32, rows), c.hours);
        EXPECT_EQ(whole(page.Widths, 2, 32, 0), c.numbers);
        EXPECT_EQ(whole(page.Widths, 1, 1, rows) && whole(page.Widths, 33, 33, rows), c.typesAndTotals);
        if (c.code >= 0) {
            EXPECT_EQ(page.Widths[0], c.code);
        }
        if (c.day >= 0) {
            EXPECT_EQ(page.Widths[2], c.day);
        }
        if (c.room == 2400) {
            EXPECT_EQ(page.Widths[1], want.Type);
            EXPECT_EQ(page.Widths[33], want.Totals);
        }
    }
}

// --- Holidays ----------------------------------------------------------------------------------

// The week of 4 to 10 January 2027 of three employees: 08:00 to 15:00 from Monday to Friday,
// Wednesday the 6th a holiday of the whole day.
TEST_F(ReportsLayout, HolidaysAreNoHoursOfWorkInReportsAndCounters) {
    ScopedViewWindow january(At(2027, 1, 1), At(2027, 12, 31));
    TBasicPointMgr staff[3];
    TListPointsMgr map;
    for (int e = 0; e < 3; ++e) {
        staff[e].m_Code = "E" + std::to_string(e + 1);
        for (int d = 4; d <= 8; ++d)
            if (d == 6)
                AddPoint(staff[e], At(2027, 1, d), 24 * 60, tpFestivo);
            else
                AddPoint(staff[e], At(2027, 1, d, 8), 7 * 60, tpHorario);
        map[e + 1] = &staff[e];
    }
    AddPoint(staff[0], At(2027, 1, 1), 24 * 60, tpFestivo);  // Friday the 1st
    AddPoint(staff[0], At(2027, 1, 14), 24 * 60, tpFestivo); // Thursday the 14th

    // "Horarios semanales asignados": every type shown, only the hours of work counted.
    TReportTable week = LayReport(map, At(2027, 1, 6), tpHorario, now);
    EXPECT_EQ(week.Label, "Total horas: 84.00 h");
    ASSERT_EQ(week.Cells.RowCount(), 7);
    EXPECT_EQ(week.Cells.Text(8, 1), "28.00 h");
    EXPECT_EQ(PointAt(week.Cells, 3, 2)->GetType(), tpFestivo);
    EXPECT_EQ(week.Cells.Text(8, 2), "1.00 d");
    // The holidays' own report counts them in days, no hours.
    TReportTable holidays = LayReport(map, At(2027, 1, 6), tpFestivo, now);
    EXPECT_EQ(holidays.Cells.Text(8, 1), "1.00 d");
    EXPECT_EQ(holidays.Label, "Total horas: 0.00 h");

    // The employee's month organiser of his schedule: "Horas trabajo" of the holiday block.
    TReportTable month = LayOrganizer(&staff[0], At(2027, 1, 1), tpHorario, now);
    std::vector<std::string> blocks;
    for (int r = 1; r < month.Cells.RowCount(); ++r)
        if (!month.Cells.Text(8, r).empty()) blocks.push_back(month.Cells.Text(8, r));
    EXPECT_EQ(blocks, (std::vector<std::string>{"1.00 d", "28.00 h", "1.00 d", "1.00 d"}));
    EXPECT_EQ(month.Label, "Total horas: 28.00 h");
    EXPECT_EQ(LayOrganizer(&staff[0], At(2027, 1, 1), tpFestivo, now).Label, "Total horas: 0.00 h");

    // The weekly and monthly counters: the holiday row in days.
    TReportTable counter = LayCounter({{1, &staff[0]}}, At(2027, 1, 4), tgMensual, tpAny);
    ASSERT_EQ(counter.Cells.RowCount(), 3);
    EXPECT_EQ(counter.Cells.Text(1, 1), "Horario");
    EXPECT_EQ(counter.Cells.Text(33, 1), "28.00 h");
    EXPECT_EQ(counter.Cells.Text(1, 2), "Festivo");
    EXPECT_EQ(counter.Cells.Text(2, 2), "1 d ");
    EXPECT_EQ(counter.Cells.Text(33, 2), "3.00 d");
    TReportTable weekly = LayCounter(map, At(2027, 1, 6), tgSemanal, tpAny);
    EXPECT_EQ(weekly.Cells.Text(9, 2), "1.00 d");
}

}  // namespace test_reportslayout
