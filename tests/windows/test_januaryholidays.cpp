// Holidays when a planner in December plans January, on a new database and the program's own
// wiring: the clock on 15 December 2026, the year set to 2027. The post's calendar takes 1 and 6
// January from the national calendar the database carries (its base, yearly holidays made this
// year) and adds 14 January of its own; the employees keep the national one. The post has no
// task on any of its holidays, so nothing stays "Libre"; and no total of hours counts a holiday
// as work: "Horarios semanales asignados", the plan's counters and the employee's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>

#include "Activity.h"
#include "Basicobjectmgrc.h"
#include "Calendar.h"
#include "Comctrls.h"
#include "Cyclepoint.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmpointsorganize.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Ganttmgr.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Seqschedule.h"
#include "Ttaskscounter.h"
#include "Worker.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_januaryholidays {

namespace {

constexpr int64_t H = 3600;

TFecha Day(int m, int d) {
    return TFecha(EncodeDate(2027, m, d));
}

const char* const kEmployees[] = {"E01", "E02", "E03"};

class JanuaryHolidaysTest : public PlannerTest {
protected:
    // What the planner has before planning: a week from Monday to Friday 08:00-15:00, the category,
    // CAL_PRUEBA over the national calendar, the post URG of January and three employees.
    void Data() {
        TSeqSchedule* week = StoredWeek("LV8-15", 8 * H, 7 * H);
        ASSERT_NE(week, nullptr);

        TBasicObject* category = Stored(bcObjetoAuxiliar, New<TBasicObject>(bcObjetoAuxiliar, "CELADOR", bsProfesiones));

        auto* calendar = New<TCalendar>(bcCalendario, "CAL_PRUEBA");
        calendar->SetCalendarType(ctFestivos);
        calendar->SetTemplate(National());
        TCyclePoint holiday(Day(1, 14), tpFestivo, TDuration(24 * H));
        calendar->AddCycle(&holiday, nullptr, false);
        Stored(bcCalendario, calendar);

        auto* post = New<TActivity>(bcPlaza, "URG");
        post->SetCalendar(calendar->GetRef());
        NeedOnWeekdays(*post, category->GetRef(), Day(1, 1), Day(1, 31).AsDateTime(), 8 * H, 7 * H);
        Stored(bcPlaza, post);
        m_Post = post->GetRef();

        for (const char* code : kEmployees) {
            auto* worker = New<TWorker>(bcEmpleado, code);
            worker->SetFullName(std::string("Empleado ") + code);
            worker->SetProfessions(TSmartRef(category->GetRef()));
            worker->SetCalendar(National());
            worker->SetInitWork(TFecha(EncodeDate(2026, 12, 1)).AsDateTime());
            worker->SetEndWork(Day(12, 31).AsDateTime());
            AddContract(*worker, week->GetRef(), Day(1, 1), Day(1, 31), post->GetRef());
            Stored(bcEmpleado, worker);
            m_Workers[worker->GetRef()] = code;
        }
    }
    // The master plan of 2027 takes the post and the employees in and plans from 1 January.
    TPlannEditor* Planned() { return PlanMaster(QDate(2027, 1, 1), {"URG", "E01", "E02", "E03"}); }
    // The tasks' days each employee has in the plan.
    std::map<std::string, std::set<int>> TaskDays(TPlann* plan) {
        std::map<std::string, std::set<int>> days;
        for (const auto& [id, planned] : plan->GetPlanifiedWorkers())
            for (const TBasicPoint* p : planned->GetPoints())
                if (p->GetType() == tpTarea) days[m_Workers[id]].insert(p->GetInicio().Day() + 100 * p->GetInicio().Month());
        return days;
    }
    // The totals column of a report's rows, by the name of the type or manager in column 0/1.
    static std::vector<std::string> Column(TStringGrid* grid, int col) {
        std::vector<std::string> cells;
        for (int r = 1; r < grid->RowCount(); ++r) cells.push_back(grid->Cells(col, r));
        return cells;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 15, 9, 0, 0, 0)};
    int32_t m_Post = 0;
    std::map<int32_t, std::string> m_Workers;
};

} // namespace

TEST_F(JanuaryHolidaysTest, ThePostHasNoTasksOnItsHolidaysAndHolidaysAreNoHoursOfWork) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());

    // Administración > Configuración local: the year 2027.
    ChooseYear(2027);
    ASSERT_EQ(RutinasFecha::StartViewDate, Day(1, 1));
    Data();
    ASSERT_FALSE(HasFatalFailure());

    TPlannEditor* plan = Planned();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->WorkPlann()->GetStart().Year(), 2027);

    // --- The post's holidays: 1 and 6 January from the base calendar, every year; the 14th its own.
    // January 2027 has 21 working days; the post works 18 of them, and each task is covered.
    const std::map<std::string, std::set<int>> days = TaskDays(plan->WorkPlann());
    std::set<int> covered;
    for (const auto& [code, set] : days) covered.insert(set.begin(), set.end());
    EXPECT_EQ(covered.size(), 18u) << ::testing::PrintToString(LogLines());
    for (int holiday : {101, 106, 114}) EXPECT_EQ(covered.count(holiday), 0u) << holiday;
    // The run's log names no task without an employee.
    const std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "LOG - Cobertura de plaza URG"), log.end()) << ::testing::PrintToString(log);
    for (const std::string& line : log) EXPECT_EQ(line.find("No hay empleados libres"), std::string::npos) << line;
    // The posts' coverage: nothing "Libre".
    ShowPage(plan, plan->tsGanttNeeds);
    ASSERT_NE(plan->ActivitiesGantt(), nullptr);
    {
        TGanttMgr* mgr = plan->ActivitiesGantt()->GetGanttMgr();
        std::set<int> free;
        for (unsigned r = 0; r < mgr->Count(); ++r)
            for (const TBasicPoint* p : mgr->LinkResource(r)->GetPoints())
                if (p->GetType() == tpLibre) free.insert(p->GetInicio().Day());
        EXPECT_EQ(free, std::set<int>{});
    }
    // "Plazas libres" of the plan: no post left to cover in the week of the 6th.
    ShowPage(plan, plan->tsFreePosts);
    ASSERT_NE(plan->RepFreePosts(), nullptr);
    plan->RepFreePosts()->ShowList(Day(1, 6));
    EXPECT_EQ(plan->RepFreePosts()->lbCountHours->text().toStdString(), "Total horas: 0.00 h");
    // "Distribución semanal de plazas": four days of seven hours that week.
    runner.Form([](TForm& form) {
        auto& report = dynamic_cast<TReportOrganize&>(form);
        report.ShowList(Day(1, 6));
        EXPECT_EQ(report.lbCountHours->text().toStdString(), "Total horas: 28.00 h");
    });
    Act("Act_ActDistribution")->Execute();

    // --- Hours: "Horarios semanales asignados" of 4 to 10 January, three employees of 7-hour
    // days with Wednesday the 6th a holiday: 84 hours, the holiday shown in days.
    runner.Form([](TForm& form) {
        auto& report = dynamic_cast<TReportOrganize&>(form);
        report.ShowList(Day(1, 4));
        EXPECT_EQ(report.lbDate->text().toStdString(), "04 enero 2027 - 10 enero 2027");
        EXPECT_EQ(report.lbCountHours->text().toStdString(), "Total horas: 84.00 h");
        const std::vector<std::string> totals = Column(report.Grid, 8);
        EXPECT_EQ(std::count(totals.begin(), totals.end(), "28.00 h"), 3);
        EXPECT_EQ(std::count(totals.begin(), totals.end(), "1.00 d"), 3);
        EXPECT_EQ(std::count(totals.begin(), totals.end(), "24.00 h"), 0);
    });
    Act("Act_AssignedSchedules")->Execute();

    // The plan's monthly counters: the holidays of January (1 and 6) in days, never as hours.
    ShowPage(plan, plan->tsMonthCounters);
    TReportCounter* month = plan->RepMonthCounters();
    ASSERT_NE(month, nullptr);
    month->ShowList(Day(1, 1));
    {
        int holidayRows = 0;
        for (int r = 1; r < month->Grid->RowCount(); ++r)
            if (month->Grid->Cells(1, r) == "Festivo") {
                ++holidayRows;
                EXPECT_EQ(month->Grid->Cells(month->Grid->ColCount() - 1, r), "2.00 d");
            }
        EXPECT_EQ(holidayRows, 3);
        EXPECT_EQ(month->lbCountHours->text().toStdString(), "Total horas de tareas: 126.00 h");
    }

    // The employee's window: his own schedule of January, the holidays no hours of work.
    ShowPage(plan, plan->tsGanttWorkers);
    TGanttViewer* gantt = plan->WorkersGantt();
    ASSERT_NE(gantt, nullptr);
    gantt->Grid->viewport()->grab();
    TBasicBox* task = nullptr;
    for (const auto& [id, planned] : plan->WorkPlann()->GetPlanifiedWorkers())
        for (TBasicPoint* point : planned->GetPoints())
            if (point->GetType() == tpTarea && !task) task = dynamic_cast<TBasicBox*>(point);
    ASSERT_NE(task, nullptr);
    const TRect r = task->GetFocusRect();
    gantt->GridMouseDown(gantt->Grid, mbRight, {}, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    runner.Form([](TForm& form) {
        auto& window = dynamic_cast<TTasksCounter&>(form);
        auto* own = window.tsAssignedSchedules->findChild<TPointsOrganize*>();
        ASSERT_NE(own, nullptr);
        own->Show(Day(1, 1));
        // 19 working days of January at home (the 1st and the 6th are holidays), 7 hours each.
        EXPECT_EQ(own->lbCountHours->text().toStdString(), "Total horas: 133.00 h");
        const std::vector<std::string> blocks = Column(own->Grid, 8);
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "1.00 d"), 2);
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "24.00 h"), 0);
    });
    plan->Act_ShowTasks->Execute();
    EXPECT_EQ(runner.Forms().back(), "TTasksCounter");
    EXPECT_TRUE(runner.Failures().empty());
    EXPECT_EQ(runner.Pending(), 0u);
}

} // namespace test_januaryholidays

namespace test_januaryholidays {

// The employees' holidays in the plan's Gantt are named "Festivo", planned and after the plan is
// saved (its boxes then copies of the saved plan's), on screen and on paper alike.
TEST_F(JanuaryHolidaysTest, TheHolidaysKeepTheirNameWhenThePlanIsSaved) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    ChooseYear(2027);
    Data();
    ASSERT_FALSE(HasFatalFailure());
    TPlannEditor* plan = Planned();
    ASSERT_NE(plan, nullptr);
    auto names = [&] {
        std::set<std::string> found;
        ShowPage(plan, plan->tsGanttWorkers);
        TGanttMgr* mgr = plan->WorkersGantt()->GetGanttMgr();
        for (unsigned r = 0; r < mgr->Count(); ++r)
            for (const TBasicPoint* p : mgr->LinkResource(r)->GetPoints())
                if (IsHolidayType(p->GetType()))
                    if (const auto* box = dynamic_cast<const TBasicBox*>(p)) found.insert(box->GetCode());
        return found;
    };
    EXPECT_EQ(names(), std::set<std::string>{"Festivo"});
    plan->Act_Save->Execute();
    ASSERT_FALSE(plan->IsEditing());
    EXPECT_EQ(names(), std::set<std::string>{"Festivo"});
    plan->Act_Refresh->Execute();
    EXPECT_EQ(names(), std::set<std::string>{"Festivo"});
}

} // namespace test_januaryholidays
