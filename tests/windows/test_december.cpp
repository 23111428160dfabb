// A planner in December plans January, in the program as its entry wires it, on a new database,
// only through its windows and commands: the clock on 15 December 2026, the year worked on set to
// 2027 in "Configuración local"; a weekly schedule, a calendar CAL_PRUEBA with 14 January as its
// holiday over the national calendar (1 and 6 January, every year), a category, a post of January
// on that calendar and three employees on the national calendar whose employment and contracts
// are the year worked on.
// "Plan director" opens the master plan of 2027, which plans January; holidays for one employee
// and a covered leave for another go in by the plan editor's movement commands, a free task is
// given by "Añadir tarea" on free schedule time; "Horarios semanales asignados" and the plan's
// counters count no holiday as work; the plan is saved; and after reconnecting all of it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "Calendar.h"
#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Employeebaja.h"
#include "Fcalendar.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmlogs.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Frmselectpoint.h"
#include "Ganttmgr.h"
#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Rutinasfecha.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_december {

namespace {

constexpr int64_t H = 3600;

TFecha Jan(int day) {
    return TFecha(EncodeDate(2027, 1, day));
}

// The employees: code, name and the post of the contract (none: whatever the category needs).
struct TEmployee {
    const char* Code;
    const char* Name;
    const char* Post;
};
const TEmployee kEmployees[] = {
    {"E01", "Ruiz Gil, Ana", ""}, {"E0_2", "Soto Pla, Luisa", "PL_ENF_1"}, {"E03", "Vera Mas, Eva", ""}};

class DecemberTest : public PlannerTest {
protected:
    // The employee's identifier, by code.
    static int32_t Id(const std::string& code) {
        TBasicObject* worker = WorkerMgrC ? WorkerMgrC->GetObjectS(code, true) : nullptr;
        return worker ? worker->GetRef() : 0;
    }
    // An employee's day in the plan the editor shows, as its boxes: "08:00-15:00 T" each.
    static std::string Day(TPlannEditor* editor, const std::string& code, TFecha day) {
        TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(Id(code));
        return planned ? Boxes(*planned, day) : "<sin plan>";
    }
    // The whole of January, one line per employee and day with a box.
    static std::string January(TPlannEditor* editor) {
        std::ostringstream text;
        for (const TEmployee& e : kEmployees)
            for (int day = 1; day <= 31; ++day)
                if (const std::string boxes = Day(editor, e.Code, Jan(day)); !boxes.empty())
                    text << e.Code << " " << day << ": " << boxes << "\n";
        return text.str();
    }
    // The days of January on which the employee has one box, 08:00 to 15:00, of the kind.
    static std::set<int> DaysOf(TPlannEditor* editor, const std::string& code, char kind) {
        std::set<int> days;
        for (int day = 1; day <= 31; ++day)
            if (Day(editor, code, Jan(day)) == std::string("08:00-15:00 ") + kind) days.insert(day);
        return days;
    }
    // The weekdays of January but those given.
    static std::set<int> Weekdays(std::initializer_list<int> without = {}) {
        std::set<int> days;
        for (int day = 1; day <= 31; ++day)
            if (Jan(day).DayOfWeek() <= 5) days.insert(day);
        for (int day : without)
            days.erase(day);
        return days;
    }

    // A counter's rows for the period it shows: "name / type" to its last column (the name is
    // written on an employee's first row only).
    static std::string Total(const std::map<std::string, std::string>& rows, const std::string& key) {
        const auto at = rows.find(key);
        return at == rows.end() ? "<sin fila>" : at->second;
    }
    // The employees "Empleados libres" offers in the week of the day, by code.
    static std::set<std::string> FreeEmployees(TPlannEditor* editor, TFecha day) {
        TReportOrganize* report = editor->RepFreeWorkers();
        report->ShowList(day);
        std::set<std::string> codes;
        for (int r = 1; r < report->Grid->RowCount(); ++r)
            for (const TEmployee& e : kEmployees)
                if (const intptr_t row = report->Grid->Objects(0, r);
                    row && reinterpret_cast<const void*>(row) == editor->WorkPlann()->GetWorker(Id(e.Code)))
                    codes.insert(e.Code);
        return codes;
    }
    // The post's boxes in "Cobertura puestos" in January: each day's kinds (by their state when
    // they are planned items; "L" a task left free).
    static std::map<int, std::string> PostJanuary(TPlannEditor* editor) {
        std::map<int, std::string> days;
        TGanttMgr* mgr = editor->ActivitiesGantt()->GetGanttMgr();
        for (unsigned r = 0; r < mgr->Count(); ++r)
            for (const TBasicPoint* p : mgr->LinkResource(r)->GetPoints()) {
                if (p->GetInicio().Year() != 2027 || p->GetInicio().Month() != 1) continue;
                const TItemPlann* item = TItemPlann::Cast(p);
                days[p->GetInicio().Day()] += Kind(item ? int(item->GetState()) : int(p->GetType()));
            }
        return days;
    }
    // "Horarios semanales asignados" on the week of the day: its dates, its total, each row's
    // total and each employee's boxes from Monday to Sunday, by their kind (H schedule, F holiday,
    // V holidays, B leave, C cover, . none; a day of several boxes shows them all).
    struct TWeekly {
        std::string Dates, Total;
        std::vector<std::string> Totals;
        std::map<std::string, std::string> Boxes;
        std::vector<std::string> Lines; // every line of every point shown
    };
    TWeekly AssignedSchedules(TFecha day) {
        TWeekly seen;
        runner.Form([&seen, day](TForm& form) {
            auto& report = dynamic_cast<TReportOrganize&>(form);
            report.ShowList(day);
            seen.Dates = report.lbDate->text().toStdString();
            seen.Total = report.lbCountHours->text().toStdString();
            std::map<std::string, std::vector<std::string>> days;
            std::string code;
            for (int r = 1; r < report.Grid->RowCount(); ++r) {
                seen.Totals.push_back(report.Grid->Cells(report.Grid->ColCount() - 1, r));
                // An employee's first row holds him; the rows below it, until the next one, are his.
                if (const intptr_t shown = report.Grid->Objects(0, r))
                    code = reinterpret_cast<const TBasicPointMgr*>(shown)->m_Group1;
                std::vector<std::string>& week = days[code];
                week.resize(7);
                for (int d = 0; d < 7; ++d)
                    if (const auto* p = reinterpret_cast<const TBasicPoint*>(report.Grid->Objects(d + 1, r))) {
                        week[size_t(d)] += Kind(p->GetType());
                        for (const std::string& line : p->GetStrings()) seen.Lines.push_back(line);
                    }
            }
            for (const auto& [who, week] : days)
                for (const std::string& boxes : week)
                    seen.Boxes[who] += boxes.empty() ? "." : boxes;
        });
        Act("Act_AssignedSchedules")->Execute();
        return seen;
    }
    // What the log window tells beyond the planning's own log lines (its end time among them, on a
    // line of its own): messages and errors.
    std::string Told() const {
        std::string text;
        for (const std::string& line : LogLines())
            if (!line.empty() && line != "Mensajes:" && line.rfind("LOG - ", 0) != 0 &&
                line.rfind("END: ", 0) != 0)
                text += line + "\n";
        return text;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 15, 9, 0, 0, 0)};
};

} // namespace

TEST_F(DecemberTest, APlannerInDecemberPlansJanuary) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());

    // --- Administración > Configuración local: the year 2027 ---------------------------------
    ChooseYear(2027);
    ASSERT_EQ(RutinasFecha::StartViewDate, Jan(1));
    EXPECT_EQ(Form->lbViewInterval->text().toStdString(), "Año: 2027");

    // --- What January needs, made in the editors ------------------------------------------------
    NewOfficeWeek("LV8-15");
    // CAL_PRUEBA: its base is the national calendar, whose 1 and 6 January show in the view,
    // which opens on January of the year worked on; the 14th is its own holiday.
    NewCalendar("CAL_PRUEBA", Jan(14), [](TBasicObjectEdit& editor, TCalendarView* view) {
        EXPECT_EQ(Cell(editor, "TEMPLATE"), "CAL_FEST_NAC");
        EXPECT_EQ(view->m_Label->text().toStdString(), "enero 2027");
        auto* calendar = dynamic_cast<TCalendar*>(editor.WorkObject());
        ASSERT_NE(calendar, nullptr);
        for (int day : {1, 6})
            EXPECT_FALSE(calendar->GetPointsInitDay(Jan(day)).empty()) << day;
        EXPECT_TRUE(calendar->GetPointsInitDay(Jan(14)).empty());
    });
    NewCategory("ENF");
    NewPost("PL_ENF", "CAL_PRUEBA", "ENF", QDate(2027, 1, 1), QDate(2027, 1, 31), QDate(2027, 1, 1));
    ASSERT_FALSE(HasFatalFailure());
    // The employees keep the calendar a new employee has, the national one. A new employee's
    // employment and contract row are the year worked on, 2027.
    for (const TEmployee& e : kEmployees) {
        SCOPED_TRACE(e.Code);
        NewEmployee(e.Code, e.Name, "ENF", "", e.Post, "LV8-15",
                    [](TBasicObjectEdit& editor, TPlanifyRestView* view) {
                        EXPECT_EQ(Cell(editor, "CALENDAR"), "CAL_FEST_NAC");
                        EXPECT_EQ(Cell(editor, "INITWORK"), "01/01/2027");
                        EXPECT_EQ(Cell(editor, "ENDWORK"), "31/12/2027");
                        EXPECT_EQ(Cell(view, "INITWORKREST"), "01/01/2027");
                        EXPECT_EQ(Cell(view, "ENDWORK"), "31/12/2027");
                    });
    }
    ASSERT_FALSE(HasFatalFailure());

    // --- "Plan director": the master plan of 2027, new, with the year's post and staff ----------
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(Told().rfind("Se ha creado un plan real nuevo para el año 2027: ", 0), 0u) << Told();
    ClearLog();
    // The Gantt the editor opens on: the data interval is the plan's year.
    EXPECT_NE(Panel(1).find("01 ene 27 - 31 dic 27"), std::string::npos) << Panel(1);
    ShowPage(plan, plan->tsProperties);
    EXPECT_EQ(plan->lbDirectorValue->text().toStdString(), "Sí");
    EXPECT_EQ(plan->lbIntervalValues->text().toStdString(), "01/01/2027 - 31/12/2027");
    EXPECT_TRUE(plan->OrigPlann()->GetMaster());
    const int32_t master = plan->OrigPlann()->GetRef();
    for (const std::string code : {"PL_ENF_1", "E01", "E0_2", "E03"}) {
        QTreeWidgetItem* item = Node(plan, code);
        ASSERT_NE(item, nullptr) << code;
        EXPECT_EQ(TTreeView::ImageIndex(item), 1) << code << " está incluido en el plan";
    }

    // --- Planned from 1 January -----------------------------------------------------------------
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    plan->edStartPlanifyReal->setDate(QDate(2027, 1, 1));
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    plan->Act_Planify->Execute();
    // Nobody is left out, and no task is left without an employee.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("queda fuera"), std::string::npos) << line;
        EXPECT_EQ(line.find("No hay empleados libres"), std::string::npos) << line;
    }
    EXPECT_EQ(Told(), "");
    ClearLog();
    // E0_2 covers the post on its working days: every weekday but 1, 6 and 14 January. The others
    // spend their days on free schedule time; the national holidays are nobody's working time.
    const std::set<int> postDays = Weekdays({1, 6, 14});
    EXPECT_EQ(DaysOf(plan, "E0_2", 'T'), postDays) << January(plan);
    EXPECT_EQ(DaysOf(plan, "E0_2", 'H'), std::set<int>{14}) << January(plan);
    for (const char* code : {"E01", "E03"}) {
        EXPECT_EQ(DaysOf(plan, code, 'H'), Weekdays({1, 6})) << code << "\n" << January(plan);
        EXPECT_EQ(DaysOf(plan, code, 'T'), std::set<int>{}) << code;
    }
    EXPECT_EQ(Day(plan, "E01", Jan(7)), "08:00-15:00 H");
    // "Cobertura puestos": a task each of those days, none on the post's holidays, none "Libre".
    ShowPage(plan, plan->tsGanttNeeds);
    ASSERT_NE(plan->ActivitiesGantt(), nullptr);
    std::map<int, std::string> postShown;
    for (int day : postDays)
        postShown[day] = "T";
    EXPECT_EQ(PostJanuary(plan), postShown);
    plan->Act_Save->Execute();
    EXPECT_FALSE(plan->IsModified());
    EXPECT_FALSE(plan->IsEditing());
    EXPECT_EQ(Told(), "");

    // "Empleados libres" offers E01 and E03 the week of the 18th.
    ShowPage(plan, plan->tsReportFreeWorkers);
    ASSERT_NE(plan->RepFreeWorkers(), nullptr);
    EXPECT_EQ(FreeEmployees(plan, Jan(18)), (std::set<std::string>{"E01", "E03"}));

    // --- "Vacaciones de empleado": E01, 18 to 22 January, motivo PD ------------------------------
    ShowPage(plan, plan->tsProperties);
    ScriptHolidays("E01", QDate(2027, 1, 18), QDate(2027, 1, 22), [](TEmployeeBaja& dialog) {
        EXPECT_EQ(dialog.edEmployeeName->text().toStdString(), "Ruiz Gil, Ana");
    });
    emit plan->lbAddHolidays->linkActivated("#");
    EXPECT_EQ(Told(), "");
    ClearLog();
    for (int day = 18; day <= 22; ++day)
        EXPECT_EQ(Day(plan, "E01", Jan(day)), "08:00-15:00 V") << day << "\n" << January(plan);
    // The plan's weekly counters count her week as holidays, and she is free no more.
    ShowPage(plan, plan->tsWeekCounters);
    ASSERT_NE(plan->RepWeekCounters(), nullptr);
    plan->RepWeekCounters()->ShowList(Jan(18));
    {
        const auto rows = CounterRows(plan->RepWeekCounters());
        EXPECT_EQ(Total(rows, "E01 - Ruiz Gil, Ana / Vacaciones"), "35.00 h")
            << ::testing::PrintToString(rows);
        EXPECT_EQ(rows.count("E01 - Ruiz Gil, Ana / Horario"), 0u) << ::testing::PrintToString(rows);
    }
    ShowPage(plan, plan->tsReportFreeWorkers);
    EXPECT_EQ(FreeEmployees(plan, Jan(18)), std::set<std::string>{"E03"});

    // --- "Baja de empleado con cobertura": E0_2, 25 to 29 January, covered by E01 --------------
    ShowPage(plan, plan->tsProperties);
    ScriptCoveredLeave("E0_2", "E01", QDate(2027, 1, 25), QDate(2027, 1, 29));
    emit plan->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    ClearLog();
    for (int day = 25; day <= 29; ++day) {
        EXPECT_EQ(Day(plan, "E0_2", Jan(day)), "08:00-15:00 B") << day << "\n" << January(plan);
        EXPECT_EQ(Day(plan, "E01", Jan(day)), "08:00-15:00 C") << day << "\n" << January(plan);
    }
    ShowPage(plan, plan->tsWeekCounters);
    plan->RepWeekCounters()->ShowList(Jan(25));
    {
        const auto rows = CounterRows(plan->RepWeekCounters());
        EXPECT_EQ(Total(rows, "E0_2 - Soto Pla, Luisa / Baja laboral"), "35.00 h")
            << ::testing::PrintToString(rows);
        EXPECT_EQ(Total(rows, "E01 - Ruiz Gil, Ana / Cobertura"), "35.00 h")
            << ::testing::PrintToString(rows);
        // The post's tasks of the week are still done, by the cover.
        EXPECT_EQ(plan->RepWeekCounters()->lbCountHours->text().toStdString(),
                  "Total horas de tareas: 35.00 h");
    }
    // "Cobertura puestos": the post's tasks of that week are the cover's.
    for (int day = 25; day <= 29; ++day)
        postShown[day] = "C";
    ShowPage(plan, plan->tsGanttNeeds);
    EXPECT_EQ(PostJanuary(plan), postShown);

    // --- "Añadir tarea": E0_2's task of Thursday 7 January deleted, its free task given to E01 on
    // her free schedule time that day ----------------------------------------------------------
    ShowPage(plan, plan->tsGanttWorkers);
    ASSERT_NE(plan->WorkersGantt(), nullptr);
    ShowWeekOf(plan->WorkersGantt(), Jan(7));
    ASSERT_NE(PressBox(plan, Id("E0_2"), TFecha(Jan(7).Value() + 8 * H)), nullptr);
    ASSERT_TRUE(plan->Act_DelBox->Visible);
    plan->Act_DelBox->Execute();
    // Her day stays hers, as free schedule time.
    EXPECT_EQ(Day(plan, "E0_2", Jan(7)), "08:00-15:00 L") << Told();
    postShown[7] = "L";
    ShowPage(plan, plan->tsGanttNeeds);
    EXPECT_EQ(PostJanuary(plan), postShown);
    ShowPage(plan, plan->tsFreePosts);
    ASSERT_NE(plan->RepFreePosts(), nullptr);
    plan->RepFreePosts()->ShowList(Jan(7));
    EXPECT_EQ(plan->RepFreePosts()->lbCountHours->text().toStdString(), "Total horas: 7.00 h");

    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    ShowPage(plan, plan->tsGanttWorkers);
    ShowWeekOf(plan->WorkersGantt(), Jan(7));
    ASSERT_NE(PressBox(plan, Id("E01"), TFecha(Jan(7).Value() + 8 * H)), nullptr);
    ASSERT_TRUE(plan->Act_AddTask->Visible);
    ASSERT_TRUE(plan->Act_AddTask->Enabled);
    std::vector<std::string> offered;
    runner.Form([&offered](TForm& form) {
        auto& picker = dynamic_cast<TSelectPoint&>(form);
        for (int i = 0; i < picker.ListBox->count(); ++i)
            offered.push_back(picker.ListBox->item(i)->text().toStdString());
        picker.ListBox->setCurrentRow(0);
        picker.But_AceptarClick();
    });
    plan->Act_AddTask->Execute();
    ASSERT_EQ(offered.size(), 1u) << ::testing::PrintToString(offered);
    EXPECT_NE(offered[0].find("PL_ENF_1"), std::string::npos) << offered[0];
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(Day(plan, "E01", Jan(7)), "08:00-15:00 T");
    postShown[7] = "T";
    ShowPage(plan, plan->tsGanttNeeds);
    EXPECT_EQ(PostJanuary(plan), postShown);
    // No post is left to cover in the whole plan: "Plazas libres" says there is nothing to show.
    runner.Box(IDOK);
    ShowPage(plan, plan->tsFreePosts);
    EXPECT_EQ(BoxTexts().back(), "No hay datos en el plan real o el filtro no permite mostrarlos");
    ShowPage(plan, plan->tsGanttWorkers);

    // --- Saved ------------------------------------------------------------------------------------
    EXPECT_TRUE(plan->IsModified());
    plan->Act_Save->Execute();
    EXPECT_FALSE(plan->IsModified());
    EXPECT_FALSE(plan->IsEditing());
    EXPECT_EQ(Told(), "");

    // --- What the planner reads: hours without holidays -------------------------------------------
    // "Horarios semanales asignados", the employees' schedules by their contracts and movements:
    // 4 to 10 January, Wednesday the 6th every employee's holiday, shown in days, never as 24
    // hours of work, so four days of seven hours each; the week of the 18th, E01's holidays; the
    // week of the 25th, E0_2's leave and E01's cover.
    auto checkWeeks = [this](const std::string& when) {
        SCOPED_TRACE(when);
        const TWeekly week = AssignedSchedules(Jan(4));
        EXPECT_EQ(week.Dates, "04 enero 2027 - 10 enero 2027");
        EXPECT_EQ(week.Total, "Total horas: 84.00 h");
        EXPECT_EQ(std::count(week.Totals.begin(), week.Totals.end(), "28.00 h"), 3)
            << ::testing::PrintToString(week.Totals);
        EXPECT_EQ(std::count(week.Totals.begin(), week.Totals.end(), "1.00 d"), 3)
            << ::testing::PrintToString(week.Totals);
        EXPECT_EQ(std::count(week.Totals.begin(), week.Totals.end(), "24.00 h"), 0)
            << ::testing::PrintToString(week.Totals);
        EXPECT_EQ(week.Boxes, (std::map<std::string, std::string>{
                                  {"E01", "HHFHH.."}, {"E0_2", "HHFHH.."}, {"E03", "HHFHH.."}}));
        EXPECT_EQ(std::count(week.Lines.begin(), week.Lines.end(), "<N/A>"), 0) << ::testing::PrintToString(week.Lines);
        const TWeekly holidays = AssignedSchedules(Jan(18));
        EXPECT_EQ(holidays.Dates, "18 enero 2027 - 24 enero 2027");
        EXPECT_EQ(holidays.Boxes, (std::map<std::string, std::string>{
                                      {"E01", "VVVVV.."}, {"E0_2", "HHHHH.."}, {"E03", "HHHHH.."}}));
        const TWeekly leave = AssignedSchedules(Jan(25));
        EXPECT_EQ(leave.Boxes, (std::map<std::string, std::string>{
                                   {"E01", "CCCCC.."}, {"E0_2", "BBBBB.."}, {"E03", "HHHHH.."}}));
        EXPECT_EQ(std::count(leave.Lines.begin(), leave.Lines.end(), "<N/A>"), 0) << ::testing::PrintToString(leave.Lines);
    };
    checkWeeks("después de guardar");
    // The plan's counters: the week of the 4th, the holiday as a day of each; January's holidays,
    // two days each, never hours.
    ShowPage(plan, plan->tsWeekCounters);
    plan->RepWeekCounters()->ShowList(Jan(4));
    {
        const auto rows = CounterRows(plan->RepWeekCounters());
        EXPECT_EQ(Total(rows, "E01 - Ruiz Gil, Ana / Festivo"), "1.00 d") << ::testing::PrintToString(rows);
        EXPECT_EQ(Total(rows, "E01 - Ruiz Gil, Ana / Tarea"), "7.00 h") << ::testing::PrintToString(rows);
        EXPECT_EQ(Total(rows, "E01 - Ruiz Gil, Ana / Horario"), "21.00 h") << ::testing::PrintToString(rows);
        for (const auto& [name, total] : rows)
            EXPECT_NE(total, "24.00 h") << name;
    }
    // January's counters: 1 and 6 January, two days of holiday each, never hours; every other
    // weekday seven hours, E0_2's Thursday the 7th free, her task deleted. The hours of tasks are
    // the post's: E0_2's, the one given to E01 and those E01 does as cover.
    const std::map<std::string, std::string> january = {
        {"E01 - Ruiz Gil, Ana / Festivo", "2.00 d"},    {"E01 - Ruiz Gil, Ana / Horario", "56.00 h"},
        {"E01 - Ruiz Gil, Ana / Tarea", "7.00 h"},      {"E01 - Ruiz Gil, Ana / Vacaciones", "35.00 h"},
        {"E01 - Ruiz Gil, Ana / Cobertura", "35.00 h"}, {"E0_2 - Soto Pla, Luisa / Festivo", "2.00 d"},
        {"E0_2 - Soto Pla, Luisa / Horario", "7.00 h"}, {"E0_2 - Soto Pla, Luisa / Libre", "7.00 h"},
        {"E0_2 - Soto Pla, Luisa / Tarea", "84.00 h"},  {"E0_2 - Soto Pla, Luisa / Baja laboral", "35.00 h"},
        {"E03 - Vera Mas, Eva / Festivo", "2.00 d"},    {"E03 - Vera Mas, Eva / Horario", "133.00 h"}};
    auto checkMonth = [&](const std::string& when) {
        SCOPED_TRACE(when);
        ShowPage(plan, plan->tsMonthCounters);
        ASSERT_NE(plan->RepMonthCounters(), nullptr);
        plan->RepMonthCounters()->ShowList(Jan(1));
        EXPECT_EQ(CounterRows(plan->RepMonthCounters()), january);
        EXPECT_EQ(plan->RepMonthCounters()->lbCountHours->text().toStdString(),
                  "Total horas de tareas: 126.00 h");
    };
    checkMonth("después de guardar");
    const std::string shown = January(plan);

    // --- Reconnected: the year worked on is still 2027, and the master plan shows all of it -------
    Reconnect();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(RutinasFecha::StartViewDate, Jan(1));
    Act("Act_MasterPlann")->Execute();
    plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->OrigPlann()->GetRef(), master);
    EXPECT_EQ(plan->lbDirectorValue->text().toStdString(), "Sí");
    EXPECT_EQ(plan->lbIntervalValues->text().toStdString(), "01/01/2027 - 31/12/2027");
    EXPECT_EQ(January(plan), shown);
    for (int day = 18; day <= 22; ++day)
        EXPECT_EQ(Day(plan, "E01", Jan(day)), "08:00-15:00 V") << day;
    for (int day = 25; day <= 29; ++day)
        EXPECT_EQ(Day(plan, "E01", Jan(day)), "08:00-15:00 C") << day;
    EXPECT_EQ(Day(plan, "E01", Jan(7)), "08:00-15:00 T");
    ShowPage(plan, plan->tsReportFreeWorkers);
    ASSERT_NE(plan->RepFreeWorkers(), nullptr);
    EXPECT_EQ(FreeEmployees(plan, Jan(18)), std::set<std::string>{"E03"});
    ShowPage(plan, plan->tsGanttNeeds);
    ASSERT_NE(plan->ActivitiesGantt(), nullptr);
    EXPECT_EQ(PostJanuary(plan), postShown) << "sin tareas en los festivos de la plaza, ninguna libre";
    checkWeeks("al volver a conectar");
    checkMonth("al volver a conectar");

    EXPECT_TRUE(runner.Failures().empty());
    EXPECT_EQ(runner.Pending(), 0u);
}

} // namespace test_december
