// A planner's first week in the program as its entry wires it, on a new database, only through
// its windows and commands: connect; a weekly schedule, a calendar with a holiday, a professional
// category, a post that needs them and three employees with a contract each; the master plan
// takes them in and plans the month; its pages show every task covered and the hours counted; it
// is saved; a holiday movement changes it; its Gantt is printed; and after disconnecting and
// connecting again everything is still there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPrinterInfo>
#include <QTabWidget>

#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Employeebaja.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmlogs.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Ganttmgr.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace {

// The month planned: March 2026, from Monday the 2nd; the calendar's holiday is Thursday the 19th
// and the employee's holidays are the week of the 9th.
const TFecha kMonthStart(EncodeDate(2026, 3, 1));
const TFecha kMonthEnd(EncodeDate(2026, 3, 31));
const TFecha kHoliday(EncodeDate(2026, 3, 19));
const TFecha kLeaveStart(EncodeDate(2026, 3, 9));
const TFecha kLeaveEnd(EncodeDate(2026, 3, 13));

const char* const kEmployees[][2] = {{"E1", "Ruiz Gil, Ana"}, {"E2", "Soto Pla, Luis"}, {"E3", "Vera Mas, Eva"}};

class FirstWeekTest : public PlannerTest {
protected:
    // --- What the planner reads ---------------------------------------------------------------

    // The tasks (and their hours) each employee has in the plan, by code.
    struct TAssigned {
        int Tasks = 0;
        int64_t Seconds = 0;
        int Holidays = 0; // days with a holiday movement point
        std::set<int> TaskDays;
    };
    static std::map<std::string, TAssigned> Assigned(TPlann* plan) {
        std::map<std::string, TAssigned> byCode;
        for (const auto& [id, planned] : plan->GetPlanifiedWorkers()) {
            TBasicObject* worker = WorkerMgrC->GetObjectA(id, true);
            TAssigned& a = byCode[worker ? worker->GetCode() : std::to_string(id)];
            for (const TBasicPoint* p : planned->GetPoints()) {
                if (p->GetType() == tpTarea) {
                    ++a.Tasks;
                    a.Seconds += p->GetDuration().Value();
                    a.TaskDays.insert(p->GetInicio().Day() + 100 * p->GetInicio().Month());
                } else if (p->GetType() == tpVacaciones || p->GetType() == tpBajaLaboral) {
                    ++a.Holidays;
                }
            }
        }
        return byCode;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 2, 25, 9, 0, 0, 0)};
};

TEST_F(FirstWeekTest, APlannersFirstWeek) {
    // --- Connect ------------------------------------------------------------------------------
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());

    // --- A weekly schedule, Monday to Friday 08:00 to 15:00; a calendar of holidays with one
    // holiday; a professional category; a post that needs them, Monday to Friday 08:00-15:00 in
    // March, by the wizard; three employees of the category and calendar, each with a contract
    // entry on the schedule and the post ---------------------------------------------------------
    NewOfficeWeek("LV8-15");
    NewCalendar("FEST26", kHoliday);
    NewCategory("CELADOR");
    // Its first day is its first task day's Sunday: the post does not start after its tasks.
    NewPost("URG", "FEST26", "CELADOR", QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 3, 1));
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [code, name] : kEmployees) {
        SCOPED_TRACE(code);
        NewEmployee(code, name, "CELADOR", "FEST26", "URG_1", "LV8-15");
    }
    ASSERT_FALSE(HasFatalFailure());

    // --- The master plan takes them in and plans the month ------------------------------------
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    ShowPage(plan, plan->tsProperties);
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    plan->edStartPlanifyReal->setDate(QDate(2026, 3, 1));
    std::vector<std::string> included;
    for (const std::string code : {"URG_1", "E1", "E2", "E3"}) {
        QTreeWidgetItem* item = Node(plan, code);
        std::string texts;
        for (QTreeWidgetItem* node : plan->TreeView->Items()) texts += TTreeView::Text(node) + "; ";
        ASSERT_NE(item, nullptr) << code << " no está en el árbol del plan: " << texts;
        EXPECT_EQ(TTreeView::ImageIndex(item), 2) << code;
        plan->TreeView->Select(item);
        emit plan->TreeView->itemDoubleClicked(item, 0);
        item = plan->TreeView->Selected();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(TTreeView::ImageIndex(item), 1) << code;
    }
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    plan->Act_Planify->Execute();
    EXPECT_EQ(runner.Boxes().back().Text.rfind("Atención", 0), 0u);

    // Every task of the month is given to an employee: 21 working days (the 19th is a holiday),
    // seven hours each, and no free task left.
    std::map<std::string, TAssigned> assigned = Assigned(plan->WorkPlann());
    int tasks = 0;
    int64_t seconds = 0;
    std::set<int> days;
    for (const auto& [code, a] : assigned) {
        tasks += a.Tasks;
        seconds += a.Seconds;
        days.insert(a.TaskDays.begin(), a.TaskDays.end());
    }
    EXPECT_EQ(tasks, 21) << MessagesMgr->PopMessages();
    EXPECT_EQ(seconds, tasks * 7 * 3600);
    // The one who covers the post, the employee the holidays go to.
    std::string busiest;
    for (const auto& [code, a] : assigned)
        if (busiest.empty() || a.Tasks > assigned[busiest].Tasks) busiest = code;
    EXPECT_EQ(days.count(319), 0u) << "el festivo no tiene tareas";
    EXPECT_EQ(days.size(), 21u) << "una tarea cada día laborable";
    // The posts' coverage: the post has no task on its holiday, and none is left "Libre".
    ShowPage(plan, plan->tsGanttNeeds);
    ASSERT_NE(plan->ActivitiesGantt(), nullptr);
    {
        TGanttMgr* mgr = plan->ActivitiesGantt()->GetGanttMgr();
        ASSERT_GT(mgr->Count(), 0u);
        int covered = 0;
        std::set<int> freeDays;
        for (unsigned r = 0; r < mgr->Count(); ++r)
            for (const TBasicPoint* p : mgr->LinkResource(r)->GetPoints()) {
                covered += p->GetType() == tpTarea;
                if (p->GetType() == tpLibre) freeDays.insert(p->GetInicio().Day());
            }
        EXPECT_EQ(freeDays, std::set<int>{}) << "el festivo de la plaza no tiene tarea";
        EXPECT_EQ(covered, 21);
    }
    // The employees' Gantt shows their tasks.
    ShowPage(plan, plan->tsGanttWorkers);
    ASSERT_NE(plan->WorkersGantt(), nullptr);
    EXPECT_EQ(plan->WorkersGantt()->GetGanttMgr()->Count(), 3u);

    // The weekly counters and the schedules report show the hours.
    ShowPage(plan, plan->tsWeekCounters);
    ASSERT_NE(plan->RepWeekCounters(), nullptr);
    ShowPage(plan, plan->tsShedulesEmployees);
    ASSERT_NE(plan->RepSchedules(), nullptr);
    // The first week of March: the employee who covers the post has 35 hours of tasks, the others
    // their 35 hours of schedule; the schedules report counts the 35 hours of tasks.
    TReportCounter* counters = plan->RepWeekCounters();
    counters->butNextClick();
    EXPECT_EQ(counters->lbDate->text().toStdString(), "02 marzo 2026 - 08 marzo 2026");
    std::map<std::string, std::string> rows;
    for (int r = 1; r < counters->Grid->RowCount(); ++r)
        rows[counters->Grid->Cells(0, r) + " / " + counters->Grid->Cells(1, r)] = counters->Grid->Cells(counters->Grid->ColCount() - 1, r);
    int taskRows = 0;
    for (const auto& [name, total] : rows) {
        EXPECT_EQ(total, "35.00 h") << name;
        taskRows += name.find(" / Tarea") != std::string::npos;
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(taskRows, 1);
    TReportOrganize* report = plan->RepSchedules();
    report->butNextClick();
    EXPECT_EQ(report->lbDate->text().toStdString(), "02 marzo 2026 - 08 marzo 2026");
    EXPECT_EQ(report->lbCountHours->text().toStdString(), "Total horas: 35.00 h");

    // --- Saved ---------------------------------------------------------------------------------
    plan->Act_Save->Execute();
    EXPECT_FALSE(plan->IsModified());
    EXPECT_FALSE(plan->IsEditing());
    const std::map<std::string, TAssigned> saved = Assigned(plan->WorkPlann());

    // --- A holiday movement for one employee changes the plan ---------------------------------
    ShowPage(plan, plan->tsProperties);
    ScriptHolidays(QString::fromStdString(busiest), QDate(2026, 3, 9), QDate(2026, 3, 13),
                   [](TEmployeeBaja& dialog) { EXPECT_FALSE(dialog.edEmployeeName->text().isEmpty()); });
    emit plan->lbAddHolidays->linkActivated("#");
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
    {
        const std::map<std::string, TAssigned> after = Assigned(plan->WorkPlann());
        ASSERT_TRUE(after.count(busiest));
        EXPECT_EQ(after.at(busiest).Holidays, 5);
        for (int day = 9; day <= 13; ++day) EXPECT_EQ(after.at(busiest).TaskDays.count(300 + day), 0u) << day;
        EXPECT_EQ(after.at(busiest).Tasks, saved.at(busiest).Tasks - 5);
        // Another employee covers that week.
        int others = 0;
        for (const auto& [code, a] : after)
            if (code != busiest)
                for (int day = 9; day <= 13; ++day) others += int(a.TaskDays.count(300 + day));
        EXPECT_EQ(others, 5);
    }

    // --- The plan's Gantt printed: a PDF with pages -------------------------------------------
    ShowPage(plan, plan->tsGanttWorkers);
    if (QPrinterInfo::defaultPrinter().isNull()) {
        plan->WorkersGantt()->Act_Print->Execute();
        std::vector<std::filesystem::path> pdfs;
        for (const auto& entry : std::filesystem::directory_iterator(workDir.Path()))
            if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
        ASSERT_EQ(pdfs.size(), 1u);
        std::ifstream in(pdfs[0], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string pdf = bytes.str();
        EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
        const std::regex page("/Type\\s*/Page[^s]");
        EXPECT_GT(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 0);
    }

    // --- Disconnected and connected again: everything is still there --------------------------
    const std::map<std::string, TAssigned> beforeLeaving = Assigned(plan->WorkPlann());
    Reconnect();
    EXPECT_TRUE(Lists(Browse("Act_Schedules"), "LV8-15"));
    EXPECT_TRUE(Lists(Browse("Act_Calendars"), "FEST26"));
    EXPECT_TRUE(Lists(Browse("Act_Professions"), "CELADOR"));
    EXPECT_TRUE(Lists(Browse("Act_Posts"), "URG_1"));
    TMasterBrowser* again = Browse("Act_Workers");
    for (const auto& [code, name] : kEmployees) EXPECT_TRUE(Lists(again, code)) << code;
    Act("Act_MasterPlann")->Execute();
    plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    const std::map<std::string, TAssigned> reread = Assigned(plan->WorkPlann());
    for (const auto& [code, a] : beforeLeaving) {
        ASSERT_TRUE(reread.count(code)) << code;
        EXPECT_EQ(reread.at(code).Tasks, a.Tasks) << code;
        EXPECT_EQ(reread.at(code).Holidays, a.Holidays) << code;
    }
    EXPECT_TRUE(runner.Failures().empty());
    EXPECT_EQ(runner.Pending(), 0u);
}

} // namespace
