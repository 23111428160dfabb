// The calendar view's state: month layouts, selection, navigation, the pop-up states, adding and
// deleting points, the double click and the drawing of a day.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Basicbox.h"
#include "Calendarviewcore.h"
#include "Datetime.h"
#include "Globalmgr.h"
#include "Rutinasfecha.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_calendarviewcore {

namespace {

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

// A cycle with periodicity 0 happens once and ends with its own duration: 24 hours from 10 March
// end on 11 March. For any other periodicity the end date is left as the constructor set it, and a
// caller who needs another sets it afterwards.
TCyclePoint Cycle(const TFecha& start, int periodicity = 0, int hours = 24, TTimePointType type = tpFestivo) {
    TCyclePoint c(start, type, TDuration(int64_t(hours) * 3600));
    c.SetPeriodicity(static_cast<short>(periodicity));
    c.SetWithWeekend(true);
    if (periodicity == 0) c.SetEndDate(start + TDuration(int64_t(hours) * 3600));
    return c;
}

void AddCycle(TCyclePointMgr& mgr, const TCyclePoint& c) {
    mgr.AddCycles({c.Instance()}, true);
}

// A view on March 2026 over a manager; the clock is fixed on 15 March 2026 and the window of
// visible dates runs from the middle of January 2024 to the end of 2028.
class CalendarViewCore : public ::testing::Test {
protected:
    // The clock, the view window and the maximum date are set before the view gets its manager and
    // month. OnChange is connected last, so that changes holds only what a test causes.
    void SetUp() override {
        SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
        RutinasFecha::StartViewDate = Day(2024, 1, 15);
        RutinasFecha::EndViewDate = Day(2028, 12, 31);
        TGlobalMgr::Instance().MaxDate = Day(2028, 12, 31);
        view.SetPointMgr(&mgr);
        view.ShowMonth(Day(2026, 3, 1));
        view.OnChange = [this](void* sender) { changes.push_back(sender); };
    }
    void TearDown() override {
        // An empty function takes away the fixed clock; the three global dates go back to what
        // they were before SetUp.
        SetClock({});
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
        TGlobalMgr::Instance().MaxDate = m_Max;
    }
    // The cell of a day of the month shown.
    std::pair<int, int> CellOf(const TFecha& day) const {
        for (int c = 1; c < CalendarCols; ++c)
            for (int r = 1; r < CalendarRows; ++r)
                if (view.Layout().At(c, r) == day) return {c, r};
        return {-1, -1};
    }

    TCyclePointMgr mgr;
    TCalendarViewCore view;
    std::vector<void*> changes;

private:
    // Read while the fixture is constructed, before SetUp changes the globals.
    TFecha m_Start = RutinasFecha::StartViewDate;
    TFecha m_End = RutinasFecha::EndViewDate;
    TFecha m_Max = TGlobalMgr::Instance().MaxDate;
};

TEST(CalendarLayout, MonthsFillTheirWeekRows) {
    struct TCase {
        TFecha Month;
        const char* Caption;
        int Rows;
        int FirstCol;
        const char* FirstWeek;
    };
    // The rows follow from the weekday of the 1st. March 2026 starts in column 7, so one day fills
    // the first row and the other 30 need five more, six in all. January 2027 starts in column 5:
    // three days, then 28 in four rows, five in all.
    const TCase cases[] = {
        {Day(2026, 3, 18), "marzo 2026", 6, 7, "9"},   // the 1st is a Sunday
        {Day(2027, 2, 1), "febrero 2027", 4, 1, "5"},  // 28 days from a Monday
        {Day(2027, 1, 31), "enero 2027", 5, 5, "53"},  // the 1st lies in the last week of 2026
        {Day(2026, 6, 1), "junio 2026", 5, 1, "23"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        const TMonthLayout layout = LayMonth(c.Month);
        EXPECT_EQ(layout.Caption, c.Caption);
        EXPECT_EQ(layout.WeekRows, c.Rows);
        EXPECT_EQ(layout.Text[0][0], "sem");
        EXPECT_EQ(layout.Text[0][1], c.FirstWeek);
        EXPECT_EQ(layout.Text[size_t(c.FirstCol)][1], "1");
        // Text and At are both addressed by column first, then row. The month may be given by any
        // of its days, such as 18 March, and the first dated cell is still the 1st at midnight.
        EXPECT_EQ(layout.At(c.FirstCol, 1), c.Month.StartOfMonth().Date());
        for (int col = 1; col < c.FirstCol; ++col) EXPECT_FALSE(layout.Dated(col, 1));
        // Rows past the last week are blank in column 0 as well, so no week number is left beside
        // an empty row.
        for (int row = c.Rows + 1; row < CalendarRows; ++row)
            for (int col = 0; col < CalendarCols; ++col) {
                EXPECT_TRUE(layout.Text[size_t(col)][size_t(row)].empty());
                EXPECT_FALSE(layout.Dated(col, row));
            }
        const std::vector<std::string> headers = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
        for (int col = 1; col < CalendarCols; ++col) EXPECT_EQ(layout.Text[size_t(col)][0], headers[size_t(col - 1)]);
    }
    // Only the days of the month are dated; headers and week numbers never are.
    const TMonthLayout march = LayMonth(Day(2026, 3, 1));
    // Dated is added up as 0 or 1 over the whole grid, headers and week column included, so a
    // single header counted as a day would make the sum more than 31.
    int dated = 0;
    for (int col = 0; col < CalendarCols; ++col)
        for (int row = 0; row < CalendarRows; ++row) dated += march.Dated(col, row);
    EXPECT_EQ(dated, 31);
}

TEST_F(CalendarViewCore, CtrlClicksAddDaysAndAPlainClickClears) {
    // The corner cell with Ctrl takes the whole month, a cell of column 0 its week and a cell of
    // row 0 its weekday.
    view.Click(0, 0, true);
    EXPECT_EQ(view.Selected().size(), 31u);
    view.Click(3, 3, false);
    EXPECT_TRUE(view.Selected().empty());

    // Row 1 holds only Sunday the 1st, so the first full week is in row 2.
    view.Click(0, 2, true); // the week of 2 to 8 March
    EXPECT_EQ(view.Selected(), (TCalendarViewCore::TDays{Day(2026, 3, 2), Day(2026, 3, 3), Day(2026, 3, 4),
                                                          Day(2026, 3, 5), Day(2026, 3, 6), Day(2026, 3, 7),
                                                          Day(2026, 3, 8)}));
    view.Click(3, 3, false);
    view.Click(1, 0, true); // every Monday
    EXPECT_EQ(view.Selected(), (TCalendarViewCore::TDays{Day(2026, 3, 2), Day(2026, 3, 9), Day(2026, 3, 16),
                                                          Day(2026, 3, 23), Day(2026, 3, 30)}));
    // The 1st is in column 7, so cell (1, 1) lies before the month and has no date.
    view.Click(1, 1, true); // an empty cell adds nothing
    view.Click(1, 2, true); // a day already selected stays so
    EXPECT_EQ(view.Selected().size(), 5u);
}

// The codes are 0 for the first month, 1 for the previous one, 2 for today, 3 for the next one and
// 4 for the last.
TEST_F(CalendarViewCore, NavigationStaysInsideTheViewWindow) {
    const TFecha start = mgr.GetStartViewDate();
    const TFecha end = mgr.GetEndViewDate();
    view.ShowMonth(start);
    view.Navigate(1);
    EXPECT_EQ(view.CurrentDate(), start); // the first month: nothing
    // A month after 15 January 2024 is 15 February, from where one step back is allowed. Only
    // month and year are compared afterwards, so the day on which the step lands is left open.
    view.ShowMonth(TFecha(IncMonth(start.AsDateTime(), 1)));
    view.Navigate(1);
    EXPECT_EQ(view.CurrentDate().Month(), start.Month()); // the month of the start is reached
    EXPECT_EQ(view.CurrentDate().Year(), start.Year());
    view.Navigate(2);
    EXPECT_EQ(view.CurrentDate(), Day(2026, 3, 15));
    view.Click(0, 0, true);
    view.Navigate(3);
    // From 15 March the next month opens on its 1st, not on the 15th, and the selection made
    // before the step is dropped.
    EXPECT_EQ(view.CurrentDate(), Day(2026, 4, 1));
    EXPECT_TRUE(view.Selected().empty());
    view.Navigate(4);
    EXPECT_EQ(view.CurrentDate(), end);
    view.Navigate(3);
    EXPECT_EQ(view.CurrentDate(), end);
    view.Navigate(0);
    EXPECT_EQ(view.CurrentDate(), start);

    // Without a manager there is no window to move in, so these four codes leave the date as it
    // was. Code 2 is not tried here.
    TCalendarViewCore alone;
    alone.ShowMonth(Day(2026, 5, 1));
    for (int code : {0, 1, 3, 4}) {
        alone.Navigate(code);
        EXPECT_EQ(alone.CurrentDate(), Day(2026, 5, 1));
    }
}

// A manager that keeps how the view expands it.
class TRecordingPoints : public TCyclePointMgr {
public:
    int Expand(const TFecha& a, const TFecha& b, bool force) override {
        Calls.push_back("Expand " + Range(a, b));
        return TCyclePointMgr::Expand(a, b, force);
    }
    int ExpandBoxes(const TFecha& a, const TFecha& b, bool force) override {
        Calls.push_back("ExpandBoxes " + Range(a, b));
        return TCyclePointMgr::ExpandBoxes(a, b, force);
    }
    static std::string Range(const TFecha& a, const TFecha& b) {
        return a.ToString("dd/mm/yyyy") + "-" + b.ToString("dd/mm/yyyy");
    }
    std::vector<std::string> Calls;
};

TEST_F(CalendarViewCore, DecemberGoesOnToJanuaryOfTheNextYearWithItsPoints) {
    // The year worked on is 2026; the horizon of expansions lies in 2030.
    RutinasFecha::StartViewDate = Day(2026, 1, 1);
    RutinasFecha::EndViewDate = Day(2026, 12, 31);
    TGlobalMgr::Instance().MaxDate = Day(2030, 12, 31);
    TRecordingPoints points;
    // The end date is then cleared, so the yearly cycle goes on past 2026 and has an occurrence on
    // 1 January 2027.
    TCyclePoint newYear = Cycle(Day(2026, 1, 1), tgAnual);
    newYear.SetEndDate(TFecha());
    points.AddCycles({newYear.Instance()}, false);
    points.ExpandBoxes(points.GetStartViewDate(), points.GetEndViewDate(), true); // as its owner does
    // Forgets the owner's own expansion, so that what follows counts only the calls made by the
    // view.
    points.Calls.clear();
    TCalendarViewCore year;
    year.SetPointMgr(&points);
    year.ShowMonth(Day(2026, 12, 15));
    EXPECT_TRUE(points.Calls.empty()) << "December lies in the view window";

    year.Navigate(3);
    EXPECT_EQ(year.Layout().Caption, "enero 2027");
    // Stepping out of the window expands the whole year of the new month, not just January;
    // WindowStart and WindowEnd move to that year too.
    EXPECT_EQ(points.Calls, std::vector<std::string>{"ExpandBoxes 01/01/2027-31/12/2027"});
    EXPECT_EQ(PaintDay(&points, Day(2027, 1, 1), false, {0, 0, 30, 30}).Stripes.size(), 1u);
    EXPECT_EQ(year.WindowStart(), Day(2027, 1, 1));
    EXPECT_EQ(year.WindowEnd(), Day(2027, 12, 31));
    // The add dialog proposes the end of the year shown.
    TFecha proposedEnd;
    // Returning false cancels the dialog, so the proposed end date is read without adding a cycle
    // or causing an expansion.
    year.AddDialog = [&](int, const TCalendarViewCore::TDays&, const TFecha& end, std::vector<TCyclePoint>&) {
        proposedEnd = end;
        return false;
    };
    year.SetCurrentCell(5, 1); // Friday 1 January 2027
    // No day is selected, so the command works on the current cell, 1 January 2027.
    year.Command(0);
    EXPECT_EQ(proposedEnd, Day(2027, 12, 31));

    // On through the year, with no new expansion, and back: December has its own points again.
    year.Navigate(3);
    EXPECT_EQ(year.Layout().Caption, "febrero 2027");
    // February lies in the year already expanded, so the count stays at one.
    EXPECT_EQ(points.Calls.size(), 1u);
    // The first step back reaches January 2027, still in the expanded year; the second crosses
    // into December 2026 and expands the view window again.
    year.Navigate(1);
    year.Navigate(1);
    EXPECT_EQ(year.Layout().Caption, "diciembre 2026");
    EXPECT_EQ(points.Calls.back(), "ExpandBoxes 01/01/2026-31/12/2026");
    EXPECT_EQ(points.GetPointsInitDay(Day(2026, 1, 1)).size(), 1u);
    // Expanding 2026 replaces the points of 2027 instead of adding to them.
    EXPECT_TRUE(points.GetPointsInitDay(Day(2027, 1, 1)).empty());

    // "Mes actual" and the first month come back to the view window as well; the last month is
    // still December of the year worked on.
    year.ShowMonth(Day(2028, 6, 1));
    // ShowMonth moves the expanded year just as Navigate does, here two years ahead at once.
    EXPECT_EQ(points.Calls.back(), "ExpandBoxes 01/01/2028-31/12/2028");
    year.Navigate(2);
    EXPECT_EQ(year.CurrentDate(), Day(2026, 3, 15));
    EXPECT_EQ(points.Calls.back(), "ExpandBoxes 01/01/2026-31/12/2026");
    year.Navigate(4);
    EXPECT_EQ(year.Layout().Caption, "diciembre 2026");

    // The horizon: no month after the global maximum date.
    year.ShowMonth(Day(2030, 12, 1));
    // January 2031 would lie after the maximum date of 31 December 2030, so the step is refused
    // and the month stays.
    year.Navigate(3);
    EXPECT_EQ(year.Layout().Caption, "diciembre 2030");

    // An employee is expanded as himself (his working time and incidences), not into boxes; a
    // new manager comes expanded by its owner.
    TRecordingPoints employee;
    year.SetClass(bcEmpleado);
    year.SetPointMgr(&employee);
    year.ShowMonth(Day(2026, 12, 1));
    // Neither the new manager nor December 2026 caused a call, although the view stood in 2030
    // before: the single entry comes from this step into 2027.
    year.Navigate(3);
    EXPECT_EQ(employee.Calls, std::vector<std::string>{"Expand 01/01/2027-31/12/2027"});
}

TEST(CalendarPopup, StatesByClassAndMode) {
    struct TCase {
        TBasicClass Class;
        bool ReadOnly;
        bool Hooked;
        std::vector<bool> Enabled; // tags 0 to 8
    };
    // Tags 5 to 8 are enabled in every row; only 0 to 4 depend on class, mode and hooks. For an
    // employee the mode works the other way round: with hooks, adding (2) and deleting (4) are
    // enabled when read-only and disabled when editing.
    const TCase cases[] = {
        {bcCalendario, false, false, {1, 0, 0, 1, 1, 1, 1, 1, 1}},
        {bcCalendario, true, false, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {bcPlaza, false, false, {0, 1, 0, 0, 1, 1, 1, 1, 1}},
        {bcPlaza, true, false, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {bcEmpleado, false, true, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {bcEmpleado, true, true, {0, 0, 1, 0, 1, 1, 1, 1, 1}},
        // An employee's incidences change only through the plan manager's hooks.
        {bcEmpleado, true, false, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Class) + (c.ReadOnly ? " read-only" : " editing") + (c.Hooked ? " hooked" : ""));
        const auto states = PopupStates(c.Class, c.ReadOnly, c.Hooked);
        // The loop runs over the states returned, each looked up in the nine values of the case,
        // so the two must agree in size.
        for (size_t tag = 0; tag < states.size(); ++tag) {
            EXPECT_TRUE(states[tag].Decided);
            EXPECT_EQ(states[tag].Enabled, c.Enabled[tag]) << tag;
        }
    }
    EXPECT_EQ(PopupStates(bcPlaza, false, false)[3].Caption, "Eliminar tareas");
    EXPECT_EQ(PopupStates(bcPlaza, false, false)[3].Hint, "Permite eliminar las tareas encontradas en los días seleccionados");
    EXPECT_EQ(PopupStates(bcEmpleado, true, true)[4].Caption, "Eliminar 'incidencias'");
    EXPECT_EQ(PopupStates(bcCalendario, true, false)[4].Caption, "Eliminar grupo");
    // For this class no rule settles tag 5, which Decided reports apart from a plain disabled
    // state.
    EXPECT_FALSE(PopupStates(bcIncidencia, true, false)[5].Decided);
    EXPECT_EQ(CalendarViewSection(bcPlaza), "CalendarView_Plaza");
    EXPECT_EQ(CalendarViewSection(bcEmpleado), "CalendarView_Empleado");
}

TEST_F(CalendarViewCore, AddingListsTheCurrentDayAndExpandsTheCycles) {
    TCalendarViewCore::TDays asked;
    TFecha defaultEnd;
    int tagAsked = -1;
    bool accept = false;
    // The lambda reads accept by reference, so one dialog serves first as cancelled and then as
    // confirmed. Confirmed, it gives a weekly cycle (periodicity 2) from Tuesday 10 March.
    view.AddDialog = [&](int tag, const TCalendarViewCore::TDays& days, const TFecha& end,
                         std::vector<TCyclePoint>& cycles) {
        tagAsked = tag;
        asked = days;
        defaultEnd = end;
        if (accept) cycles.push_back(Cycle(Day(2026, 3, 10), 2));
        return accept;
    };
    const auto [col, row] = CellOf(Day(2026, 3, 10));
    ASSERT_TRUE(view.SetCurrentCell(col, row));
    // Column 0 holds week numbers, so it cannot become the current cell.
    EXPECT_FALSE(view.SetCurrentCell(0, 1));

    int sender = 0;
    EXPECT_FALSE(view.AddPoints(0, &sender)); // cancelled: the selection stays
    EXPECT_EQ(tagAsked, 0);
    // Nothing was selected, so AddPoints selected the current day itself; that day stays selected
    // after the cancel, which is why one is counted below.
    EXPECT_EQ(asked, TCalendarViewCore::TDays{Day(2026, 3, 10)});
    EXPECT_EQ(defaultEnd, TFecha(mgr.GetEndViewDate().Date()));
    EXPECT_EQ(view.Selected().size(), 1u);
    EXPECT_TRUE(changes.empty());

    accept = true;
    EXPECT_TRUE(view.AddPoints(0, &sender));
    EXPECT_TRUE(view.Selected().empty());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], &sender);
    EXPECT_EQ(mgr.GetCyclePoints().size(), 1u);
    // One week after the 10th. The cycle is stored once, while its occurrences appear as separate
    // points.
    EXPECT_EQ(mgr.GetPointsInitDay(Day(2026, 3, 17)).size(), 1u); // weekly, expanded
    // The cast succeeds only for a box, so it tells an expansion by ExpandBoxes from one that
    // leaves plain cycle points.
    EXPECT_NE(dynamic_cast<TBasicBox*>(mgr.GetPointsInitDay(Day(2026, 3, 17)).front()), nullptr)
        << "expanded again as its owner shows it";

    // A hook replaces the dialog; its false keeps everything.
    int hooked = 0;
    view.SetExternEvents([&](TCyclePointMgr* points, const TCalendarViewCore::TDays& days) {
        ++hooked;
        EXPECT_EQ(points, &mgr);
        EXPECT_EQ(days.size(), 1u);
        return false;
    }, {}, {});
    // The successful add cleared the selection, so the day has to be selected again.
    view.Click(col, row, true);
    // The dialog would still accept here, so a false result with one hook call shows that the hook
    // was asked in its place.
    EXPECT_FALSE(view.AddPoints(2, nullptr));
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(view.Selected().size(), 1u);
    EXPECT_EQ(changes.size(), 1u);

    TCalendarViewCore alone;
    alone.AddDialog = view.AddDialog;
    // The dialog accepts, yet without a manager there is nothing to add to and the result is
    // false.
    EXPECT_FALSE(alone.AddPoints(0, nullptr));
}

// An owner that shows more than its own cycles, as a calendar shows its template's holidays.
class TOwnerWithTemplate : public TCyclePointMgr {
public:
    int ExpandBoxes(const TFecha& a, const TFecha& b, bool force) override {
        const int own = TCyclePointMgr::ExpandBoxes(a, b, force);
        const TBasicPoint inherited(Day(2026, 3, 19), TDuration(86400));
        Add(new TBasicBox(&inherited));
        return own + 1;
    }
};

TEST_F(CalendarViewCore, AfterAChangeTheOwnerShowsItsPointsAsBefore) {
    TOwnerWithTemplate owner;
    // The first expansion is the owner's task; the view takes a new manager as already expanded.
    owner.ExpandBoxes(owner.GetStartViewDate(), owner.GetEndViewDate(), true);
    view.SetPointMgr(&owner);
    view.AddDialog = [](int, const TCalendarViewCore::TDays&, const TFecha&, std::vector<TCyclePoint>& cycles) {
        cycles.push_back(Cycle(Day(2026, 3, 10)));
        return true;
    };
    view.Click(CellOf(Day(2026, 3, 10)).first, CellOf(Day(2026, 3, 10)).second, true);
    ASSERT_TRUE(view.AddPoints(0, nullptr));
    EXPECT_EQ(owner.GetPointsInitDay(Day(2026, 3, 10)).size(), 1u);
    // Exactly one: none would mean that the override was passed by, two that the box of an earlier
    // expansion was left behind.
    EXPECT_EQ(owner.GetPointsInitDay(Day(2026, 3, 19)).size(), 1u) << "the template's holiday stays";
    view.Click(CellOf(Day(2026, 3, 10)).first, CellOf(Day(2026, 3, 10)).second, true);
    ASSERT_TRUE(view.DeletePoints(4));
    EXPECT_TRUE(owner.GetPointsInitDay(Day(2026, 3, 10)).empty());
    EXPECT_EQ(owner.GetPointsInitDay(Day(2026, 3, 19)).size(), 1u);
}

TEST_F(CalendarViewCore, AnEmployeesPointsChangeOnlyThroughTheHooks) {
    AddCycle(mgr, Cycle(Day(2026, 3, 3), 0, 24, tpIncidencia));
    view.SetClass(bcEmpleado);
    view.ShowMonth(Day(2026, 3, 1));
    bool asked = false;
    view.AddDialog = [&](int, const TCalendarViewCore::TDays&, const TFecha&, std::vector<TCyclePoint>& cycles) {
        asked = true;
        cycles.push_back(Cycle(Day(2026, 3, 10), 0, 24, tpIncidencia));
        return true;
    };
    view.Click(0, 0, true);
    // Tags 0 to 2 add and 3 and 4 delete. The whole month is selected, 3 March with its point
    // included, so nothing but the missing hooks stops them.
    for (int tag : {0, 1, 2, 3, 4}) view.Command(tag);
    EXPECT_FALSE(asked);
    EXPECT_EQ(mgr.GetCyclePoints().size(), 1u);
    EXPECT_TRUE(changes.empty());

    std::vector<std::string> log;
    view.SetExternEvents(
        [&](TCyclePointMgr*, const TCalendarViewCore::TDays&) {
            log.push_back("add");
            return true;
        },
        [&](TCyclePointMgr*, TBasicPoint*) {
            log.push_back("del");
            return true;
        },
        {});
    EXPECT_TRUE(view.Hooked());
    // The 31 days are still selected because the refused commands left them alone. A successful
    // add clears them, hence the new click before deleting.
    EXPECT_TRUE(view.AddPoints(2, nullptr));
    view.Click(0, 0, true);
    EXPECT_TRUE(view.DeletePoints(4));
    EXPECT_EQ(log, (std::vector<std::string>{"add", "del"}));
    EXPECT_FALSE(asked);
    EXPECT_EQ(mgr.GetCyclePoints().size(), 1u) << "the hooks change the employee, not the view";
}

TEST_F(CalendarViewCore, DeletingOccurrencesAndGroups) {
    AddCycle(mgr, Cycle(Day(2026, 3, 2), 2)); // weekly on Mondays
    AddCycle(mgr, Cycle(Day(2026, 3, 4)));    // one Wednesday
    view.ShowMonth(Day(2026, 3, 1));

    // With no day selected the result is false and OnChange is not called, so an owner sees no
    // change where there was none.
    EXPECT_FALSE(view.DeletePoints(3)); // no day selected: nothing removed, no change
    view.Click(0, 0, false);
    view.Click(CellOf(Day(2026, 3, 12)).first, CellOf(Day(2026, 3, 12)).second, true); // a day without points
    EXPECT_FALSE(view.DeletePoints(4));
    EXPECT_TRUE(changes.empty());

    // One occurrence of the weekly cycle: the others stay.
    view.Click(CellOf(Day(2026, 3, 16)).first, CellOf(Day(2026, 3, 16)).second, true);
    // Tag 3 removes only the occurrence on the selected day, while tag 4 below removes the whole
    // cycle behind it.
    EXPECT_TRUE(view.DeletePoints(3));
    EXPECT_TRUE(mgr.GetPointsInitDay(Day(2026, 3, 16)).empty());
    EXPECT_EQ(mgr.GetPointsInitDay(Day(2026, 3, 23)).size(), 1u);
    EXPECT_EQ(changes.size(), 1u);
    // DeletePoints takes no sender, so OnChange gets null.
    EXPECT_EQ(changes[0], nullptr);

    // Groups over several days, two on the same cycle: each cycle goes once (the weekly cycle
    // is now two, split where the occurrence went).
    for (const TFecha& d : {Day(2026, 3, 2), Day(2026, 3, 4), Day(2026, 3, 9), Day(2026, 3, 23)})
        view.Click(CellOf(d).first, CellOf(d).second, true);
    EXPECT_TRUE(view.DeletePoints(4));
    EXPECT_TRUE(mgr.GetCyclePoints().empty());
    EXPECT_TRUE(mgr.GetPointsInitDay(Day(2026, 3, 23)).empty());
    EXPECT_TRUE(view.Selected().empty());
}

TEST_F(CalendarViewCore, ADeleteHookGetsTheFirstPointOnly) {
    AddCycle(mgr, Cycle(Day(2026, 3, 3)));
    AddCycle(mgr, Cycle(Day(2026, 3, 5)));
    view.ShowMonth(Day(2026, 3, 1));
    std::vector<TFecha> given;
    bool answer = false;
    view.SetExternEvents({}, [&](TCyclePointMgr*, TBasicPoint* point) {
        given.push_back(point->GetInicio());
        return answer;
    }, {});
    // All 31 days are selected and two of them have points, yet the hook is called once, with the
    // earliest.
    view.Click(0, 0, true);
    EXPECT_FALSE(view.DeletePoints(4));
    EXPECT_EQ(given, std::vector<TFecha>{Day(2026, 3, 3)});
    // A false answer counts as a refusal: the selection stays, so the user can try again.
    EXPECT_EQ(view.Selected().size(), 31u);
    answer = true;
    EXPECT_TRUE(view.DeletePoints(3));
    // The second delete added one more call, not one for each point.
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(mgr.GetCyclePoints().size(), 2u); // the hook removed nothing itself
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(CalendarViewCore, GroupsPastTwoHundredFiftyFiveStayApart) {
    TBasicPointMgr::TPointList cycles;
    // One cycle a day from 1 January 2026, so the index of a cycle is also its distance in days
    // from that date.
    for (int i = 0; i < 300; ++i) cycles.push_back(Cycle(TFecha(Day(2026, 1, 1).Value() + int64_t(i) * 86400)).Instance());
    mgr.AddCycles(cycles, true);
    const TFecha target(Day(2026, 1, 1).Value() + int64_t(290) * 86400); // 18 October 2026
    view.ShowMonth(target);
    view.Click(CellOf(target).first, CellOf(target).second, true);
    EXPECT_TRUE(view.DeletePoints(4));
    EXPECT_EQ(mgr.GetCyclePoints().size(), 299u);
    EXPECT_TRUE(mgr.GetPointsInitDay(target).empty());
    // 290 less 256 is 34. Group numbers cut to one byte would join cycle 290 with cycle 34, so the
    // point of 4 February has to be there still.
    EXPECT_EQ(mgr.GetPointsInitDay(TFecha(Day(2026, 1, 1).Value() + int64_t(34) * 86400)).size(), 1u);
}

TEST_F(CalendarViewCore, DoubleClickShowsTheCycleOrTheDetails) {
    AddCycle(mgr, Cycle(Day(2026, 3, 2), 2));
    view.ShowMonth(Day(2026, 3, 1));
    std::vector<std::string> log;
    view.DetailsDialog = [&](TBasicPoint* p) { log.push_back("details " + p->GetInicio().ToString("dd")); };
    const auto [col, row] = CellOf(Day(2026, 3, 9));
    view.SetCurrentCell(col, row);
    // The details get the occurrence clicked, which starts on the 9th. With the show event set,
    // the same double click gives the cycle it comes from, which starts on the 2nd.
    view.OpenDay(); // no show event: the details
    view.SetExternEvents({}, {}, [&](TBasicPoint* cycle) { log.push_back("cycle " + cycle->GetInicio().ToString("dd")); });
    view.OpenDay();
    view.SetCurrentCell(CellOf(Day(2026, 3, 10)).first, CellOf(Day(2026, 3, 10)).second);
    view.OpenDay(); // no point: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"details 09", "cycle 02"}));
}

// Each stripe's code reads on its stripe, and the day's number on the first stripe, where it
// stands: dark on a yellow change of post, light on a blue coverage.
TEST_F(CalendarViewCore, CodesAndTheDayNumberReadOnTheirStripes) {
    TBasicBox change, cover, later;
    // A TColor keeps red in its lowest byte and blue in its third, so 0x00FFFF is yellow and
    // 0xFF0000 is blue.
    const std::tuple<TBasicBox*, int, int, TColor> boxes[] = {
        {&change, 10, 8, 0x00FFFF}, {&cover, 10, 12, 0xFF0000}, {&later, 11, 8, 0xFF0000}};
    for (const auto& [box, day, hour, colour] : boxes) {
        box->SetInicio(Day(2026, 3, day) + TDuration(int64_t(hour) * 3600));
        box->SetDuration(TDuration(3600));
        box->SetCode("X");
        box->SetColor(colour);
        mgr.Add(box->Instance());
    }
    mgr.Sort();
    const TRect cell{10, 20, 70, 80};
    const TDayPaint lightFirst = PaintDay(&mgr, Day(2026, 3, 10), false, cell);
    ASSERT_EQ(lightFirst.Stripes.size(), 2u);
    EXPECT_EQ(lightFirst.Stripes[0].CodeColor, TColor(0x000000));
    EXPECT_EQ(lightFirst.Stripes[1].CodeColor, TColor(0xFFFFFF));
    // The number follows the first stripe only: black on the yellow of 8 o'clock, although the
    // second stripe is blue. On the 11th the blue stripe comes first and the number turns white.
    EXPECT_EQ(lightFirst.NumberColor, TColor(0x000000));
    const TDayPaint darkFirst = PaintDay(&mgr, Day(2026, 3, 11), false, cell);
    ASSERT_EQ(darkFirst.Stripes.size(), 1u);
    EXPECT_EQ(darkFirst.NumberColor, TColor(0xFFFFFF));
}

// The texts of a day cell, in a font 7 pixels a letter ("…" too) and 13 high: the codes never
// run into the day number or into each other, whatever the cell's size and however many points
// the day has; a code that does not fit is shortened, one too low for its stripe left out.
TEST_F(CalendarViewCore, DayTextsNeverOverlapAndLongCodesAreShortened) {
    // Counts the bytes that do not continue a UTF-8 character, so "Ñ" with two bytes and "…" with
    // three are one letter of 7 pixels each.
    const auto width = [](const std::string& text) {
        int letters = 0;
        for (char c : text) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return 7 * letters;
    };
    // The comparisons are strict: rectangles that only share an edge do not overlap.
    const auto overlap = [](const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    const auto inside = [](const TRect& in, const TRect& out) {
        return in.Left >= out.Left && in.Right <= out.Right && in.Top >= out.Top && in.Bottom <= out.Bottom;
    };
    struct Case {
        const char* what;
        TRect cell;
        int day;
        std::vector<std::string> codes;
        std::vector<std::string> shown; // "" left out
        int least = 0;                  // the letters' own height (the line's when 0)
    };
    // In the first case the number "25" spans 74 to 88, and a gap of one digit leaves the code up
    // to 67: nine letters take 63, ten would take 70. With two stripes of 12 pixels the second
    // code is shortened too, because the 13 pixel line of the number reaches into its stripe.
    const std::vector<Case> cases{
        {"a low cell: the code stops before the number", {0, 0, 90, 20}, 25, {"CAL_FEST_NAC"}, {"CAL_FEST…"}},
        {"a short code beside the number", {0, 0, 90, 20}, 1, {"ENF"}, {"ENF"}},
        {"a tall cell: the code under the number, cut at the edge", {0, 0, 60, 40}, 25, {"CAL_FEST_NAC"}, {"CAL_FES…"}},
        {"the code fits under the number", {0, 0, 90, 40}, 25, {"CAL_FEST_NAC"}, {"CAL_FEST_NAC"}},
        {"two stripes: the first beside the number", {0, 0, 70, 30}, 14, {"P_ENF_1_0", "CAL_FEST_NAC"}, {"P_ENF…", "CAL_FEST…"}},
        {"three stripes lower than the text", {0, 0, 90, 30}, 14, {"A", "B", "C"}, {"", "", ""}},
        {"two stripes lower than the line, as high as the letters", {0, 0, 90, 24}, 14, {"P_ENF_1_0", "CAL_FEST_NAC"},
         {"P_ENF_1_0", "CAL_FEST…"}, 10},
        {"three stripes lower than the letters", {0, 0, 90, 30}, 14, {"A", "B", "C"}, {"", "", ""}, 11},
        {"a cell too narrow for any code", {0, 0, 20, 20}, 25, {"CAL_FEST_NAC"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDayPaint paint;
        paint.Number = std::to_string(c.day);
        // Whole pixels: three stripes in 30 give 10 each, lower than the 13 of a line, and two in
        // 24 give 12, which is enough only when the letters' own height is given as 10.
        const int height = (c.cell.Bottom - c.cell.Top) / int(c.codes.size());
        for (size_t i = 0; i < c.codes.size(); ++i) {
            TDayStripe stripe;
            stripe.Rect = {c.cell.Left, c.cell.Top + int(i) * height, c.cell.Right, c.cell.Top + int(i + 1) * height};
            stripe.Code = c.codes[i];
            paint.Stripes.push_back(stripe);
        }
        LayDayTexts(paint, c.cell, width, 13, c.least);
        EXPECT_EQ(paint.NumberRect.Right, c.cell.Right - 2);
        EXPECT_EQ(paint.NumberRect.Right - paint.NumberRect.Left, width(paint.Number));
        for (size_t i = 0; i < paint.Stripes.size(); ++i) {
            const TDayStripe& stripe = paint.Stripes[i];
            EXPECT_EQ(stripe.Code, c.shown[i]) << i;
            // A code left out has no rectangle worth comparing.
            if (stripe.Code.empty()) continue;
            EXPECT_EQ(stripe.CodeRect.Right - stripe.CodeRect.Left, width(stripe.Code));
            EXPECT_TRUE(inside(stripe.CodeRect, stripe.Rect)) << i;
            EXPECT_FALSE(overlap(stripe.CodeRect, paint.NumberRect)) << i;
            // Only a code that starts above the bottom of the number must keep clear of it
            // sideways; one placed lower may use the full width of the cell.
            if (stripe.CodeRect.Top < paint.NumberRect.Bottom) {
                EXPECT_LE(stripe.CodeRect.Right + 7, paint.NumberRect.Left) << "a digit apart";
            }
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(stripe.CodeRect, paint.Stripes[j].CodeRect)) << i << j;
        }
    }
    // Letters of two bytes are never cut in half.
    EXPECT_EQ(ShortenToWidth("AÑOÑO", 21, width), "AÑ…");
}

TEST_F(CalendarViewCore, ADayCellDrawsOneStripePerPointInStartOrder) {
    TBasicBox late, early, mid;
    // Added in the order 18, 6 and 12 hours, so the sequence A, B, C can only come from sorting by
    // start. The hour doubles as the colour, which lets a stripe be traced to its box.
    for (auto [box, hour, code] : {std::tuple{&late, 18, "C"}, std::tuple{&early, 6, "A"}, std::tuple{&mid, 12, "B"}}) {
        box->SetInicio(Day(2026, 3, 10) + TDuration(int64_t(hour) * 3600));
        box->SetDuration(TDuration(3600));
        box->SetCode(code);
        box->SetColor(TColor(hour));
        mgr.Add(box->Instance());
    }
    // Lasts 48 hours, so it also covers 12 March, where it must not be drawn a second time.
    TCyclePoint longPoint(Day(2026, 3, 11), tpIncidencia, TDuration(48 * 3600));
    mgr.Add(longPoint.Instance());
    mgr.Sort();

    const TRect cell{10, 20, 70, 80};
    const TDayPaint three = PaintDay(&mgr, Day(2026, 3, 10), false, cell);
    ASSERT_EQ(three.Stripes.size(), 3u);
    const char* codes[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(three.Stripes[i].Code, codes[i]);
        // The cell is 60 pixels high from 20 on, shared by three points: the stripes start at 20,
        // 40 and 60.
        EXPECT_EQ(three.Stripes[i].Rect.Top, 20 + int(i) * 20);
        EXPECT_EQ(three.Stripes[i].Rect.Bottom - three.Stripes[i].Rect.Top, 20);
    }
    EXPECT_EQ(three.Stripes[0].Color, TColor(6));
    EXPECT_EQ(three.NumberColor, CalendarWhite);
    EXPECT_EQ(three.Number, "10");

    const TDayPaint first = PaintDay(&mgr, Day(2026, 3, 11), false, cell);
    ASSERT_EQ(first.Stripes.size(), 1u);
    EXPECT_TRUE(first.Stripes[0].Code.empty()); // not a box: its own colour, unlabelled
    EXPECT_EQ(first.Stripes[0].Color, longPoint.GetColor());
    EXPECT_TRUE(PaintDay(&mgr, Day(2026, 3, 12), false, cell).Stripes.empty()); // the second day
    // With no stripe under it the number falls back to black.
    EXPECT_EQ(PaintDay(&mgr, Day(2026, 3, 12), false, cell).NumberColor, TColor(0));

    const TDayPaint selected = PaintDay(&mgr, Day(2026, 3, 10), true, cell);
    EXPECT_EQ(selected.Background, CalendarNavy);
    EXPECT_EQ(selected.NumberColor, CalendarWhite);
    // Selection hides the day's three stripes: only the number on the navy background remains.
    EXPECT_TRUE(selected.Stripes.empty());
}

} // namespace

}  // namespace test_calendarviewcore
