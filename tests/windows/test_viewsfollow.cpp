// Views follow what they hold, in the program as its entry wires it, the clock on 17 December
// 2026 and next year planned: a Gantt opened on an empty database takes the rows an import brings
// (its commands, its pages and its texts) once the import is over; the analyses of a plan show
// the year worked on, whatever days other windows laid the post and the employee out for, and
// hide the types they hide; every row of the plan's month counters names its type.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "Activity.h"
#include "Basicobjectmgrc.h"
#include "Calendar.h"
#include "Fcalendar.h"
#include "Fcalendarmgr.h"
#include "Frmpointsviewer.h"
#include "Cyclepoint.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmreportcounter.h"
#include "Ganttmgr.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Seqschedule.h"
#include "Tobjectsbrowser.h"
#include "Worker.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_viewsfollow {

namespace {

constexpr int64_t H = 3600;

TFecha Day(int year, int month, int day) {
    return TFecha(EncodeDate(year, month, day));
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string NoAmpersand(std::string text) {
    std::erase(text, '&');
    return text;
}

class ViewsFollowTest : public PlannerTest {
protected:
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        PlannerTest::TearDown();
    }

    // The entries of a menu of the main window's bar, by its caption: caption to enabled.
    std::vector<std::pair<std::string, bool>> BarMenu(const std::string& caption) const {
        std::vector<std::pair<std::string, bool>> entries;
        for (QAction* title : Form->MainMenu->MenuBar()->actions())
            if (title->menu() && NoAmpersand(title->text().toStdString()) == NoAmpersand(caption))
                for (QAction* entry : title->menu()->actions())
                    if (!entry->isSeparator()) entries.emplace_back(entry->text().toStdString(), entry->isEnabled());
        return entries;
    }
    // The button of the Gantt's tool bar with the text.
    static QToolButton* Button(TGanttViewer* viewer, const char* text) {
        for (QToolButton* button : viewer->ToolBarGantt->findChildren<QToolButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }

    // A week of 08:00-16:00 from Monday to Friday, the post P1 that needs the category from 10:00
    // for three hours every weekday of December 2026 and 2027, and E26 on it, employed that long:
    // each of his working days keeps two free parts, before and after the task.
    void Data() {
        TSeqSchedule* week = StoredWeek("LV8-16", 8 * H, 8 * H);
        ASSERT_NE(week, nullptr);
        TBasicObject* category =
            Stored(bcObjetoAuxiliar, New<TBasicObject>(bcObjetoAuxiliar, "CELADOR", bsProfesiones));
        const TFecha from = Day(2026, 12, 1), until = Day(2027, 12, 31);
        auto* post = New<TActivity>(bcPlaza, "P1");
        post->SetCalendar(National());
        NeedOnWeekdays(*post, category->GetRef(), from, until.AsDateTime(), 10 * H, 3 * H);
        Stored(bcPlaza, post);
        auto* worker = New<TWorker>(bcEmpleado, "E26");
        worker->SetFullName("Ruiz Gil, Ana");
        worker->SetProfessions(TSmartRef(category->GetRef()));
        worker->SetCalendar(National());
        worker->SetInitWork(from.AsDateTime());
        worker->SetEndWork(until.AsDateTime());
        AddContract(*worker, week->GetRef(), from, until, post->GetRef());
        Stored(bcEmpleado, worker);
    }
    // The master plan of 2027 takes P1 and E26 in and is planned from 1 January, and saved.
    TPlannEditor* Planned() {
        TPlannEditor* plan = PlanMaster(QDate(2027, 1, 1), {"P1", "E26"});
        if (!plan) return nullptr;
        plan->Act_Save->Execute();
        EXPECT_FALSE(plan->IsEditing());
        return plan;
    }

    // The days of a row's points, as "yyyy-mm" months, and whether one of the type is among them.
    static std::set<std::string> Months(const TBasicPointMgr* row) {
        std::set<std::string> months;
        for (const TBasicPoint* point : row->GetPoints()) months.insert(point->GetInicio().ToString("yyyy-mm"));
        return months;
    }
    static bool Holds(const TBasicPointMgr* row, TTimePointType type) {
        const auto points = row->GetPoints();
        return std::any_of(points.begin(), points.end(), [type](const TBasicPoint* p) { return p->GetType() == type; });
    }
    // The row of an analysis by its secondary code.
    static const TBasicPointMgr* AnalysisRow(TGanttMgr* gantt, const std::string& code2) {
        for (unsigned r = 0; r < gantt->Count(); ++r)
            if (gantt->LinkResource(r)->m_Code2 == code2) return gantt->LinkResource(r);
        return nullptr;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 17, 9, 0, 0, 0)};
};

} // namespace

// "Gantt de horarios asignados" of 01/01/2027 - 31/03/2027 opened on a new database, and the
// README's two employees of 2027 imported through "Integración > Empleados" while it is open. Empty,
// it stands for the days asked for; once the import is over its commands, its pages and its texts
// follow the rows, its menus too once the command the import ran from is over, and not under it. A
// page chosen stays through the next import.
TEST_F(ViewsFollowTest, AGanttOpenedEmptyFollowsTheRowsAnImportBringsOnceItIsOver) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    ChooseYear(2027);
    TGanttViewer* viewer = OpenGantt("Act_PlannHours", QDate(2027, 1, 1), QDate(2027, 3, 31));
    ASSERT_NE(viewer, nullptr);
    TGanttMgr* gantt = viewer->GetGanttMgr();
    EXPECT_EQ(gantt->Count(), 0u);
    EXPECT_EQ(Trimmed(Panel(1)), "Datos: 01 ene 27 - 31 mar 27");
    // The fortnight holding 1 January, Q1 of 2027.
    EXPECT_EQ(gantt->GetFirstViewDay(), Day(2026, 12, 28));
    EXPECT_FALSE(viewer->Act_Print->Enabled);

    const std::string file = TGlobalMgr::GetWorkingDir() + "empleados.txt";
    std::ofstream(file) << "CODEX\tFULLNAME\tINITWORK\tENDWORK\tSCHEDULE\n"
                           "E10\tAna Pérez Gil\t01/01/2027\t31/12/2027\tHL-V\n"
                           "E11\tLuis Romero Sanz\t01/01/2027\t31/12/2027\tHL-V\n";
    const QList<QAction*> menus = Form->MainMenu->MenuBar()->actions();
    std::string told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "INITWORK", "ENDWORK"});
    EXPECT_NE(told.find("Importados 2 / 2"), std::string::npos) << told;
    // The menu the import ran from stays as it is under it.
    EXPECT_EQ(Form->MainMenu->MenuBar()->actions(), menus);
    ClearLog();

    ASSERT_EQ(gantt->Count(), 2u);
    EXPECT_EQ(Trimmed(Panel(1)), "Datos: 01 ene 27 - 31 mar 27");
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 2 / 2");
    EXPECT_EQ(gantt->GetFirstViewDay(), Day(2026, 12, 28));
    EXPECT_EQ(viewer->lbInterval->text().toStdString(), "Quincenal: enero 2027 Q1");
    EXPECT_EQ(viewer->GroupPopup->Items()->Count(), 7) << "the fortnights of January to March";
    for (TAction* command :
         {viewer->Act_ShowGridHours, viewer->Act_ShowGridLinesH, viewer->Act_ShowGridLinesV, viewer->Act_ShowAuxWindow,
          viewer->Act_Print, viewer->Act_NextP, viewer->Act_LastP, viewer->Act_SelDate, viewer->Act_ViewAll,
          viewer->Act_ViewWeek, viewer->Act_View2Weeks, viewer->Act_ViewMonth, viewer->Act_QuarterYear,
          viewer->Act_OrderCode, viewer->Act_NoFiltr, viewer->Act_FiltrCode})
        EXPECT_TRUE(command->Enabled) << command->Caption;
    EXPECT_FALSE(viewer->Act_FirstP->Enabled) << "the first page shown";
    for (const char* text : {"Horas", "Líneas H", "Líneas V", "Datos", "Imprimir", ">", ">|", "Intervalo"}) {
        QToolButton* button = Button(viewer, text);
        ASSERT_NE(button, nullptr) << text;
        EXPECT_TRUE(button->isEnabled()) << text;
    }
    // Once the command is over, the menus show the commands as they are.
    QApplication::processEvents();
    for (const TMenuItem* menu : {viewer->miAgrupaciones, viewer->miOrdenacion}) {
        const auto entries = BarMenu(menu->Caption);
        ASSERT_FALSE(entries.empty()) << menu->Caption;
        for (const auto& [entry, enabled] : entries)
            EXPECT_EQ(enabled, entry != "1 día en cada celda") << entry;
    }

    // A page chosen stays through the next import.
    viewer->Act_NextP->Execute();
    EXPECT_EQ(gantt->GetFirstViewDay(), Day(2027, 1, 11));
    told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "INITWORK", "ENDWORK"});
    EXPECT_NE(told.find("Importados 2 / 2"), std::string::npos) << told;
    ClearLog();
    EXPECT_EQ(gantt->GetFirstViewDay(), Day(2027, 1, 11));
    EXPECT_TRUE(viewer->Act_FirstP->Enabled);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 2 / 2");
}

// The occupation and coverage analyses of next year's plan, from its tree, once the year worked
// on was changed from 2026 to 2027 and "Gantt de puestos" and "Gantt de horarios asignados" laid P1
// and E26 out for December 2026: each shows 2027, hides what it hides (the holidays), and leaves P1
// and E26 laid out as they were; opened again, the same. Every row of the plan's month counters
// names its type: each day of E26 has two "Libre".
TEST_F(ViewsFollowTest, TheAnalysesShowTheYearWorkedOnAndTheCountersNameEveryRowsType) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    Data();
    ASSERT_FALSE(HasFatalFailure());
    ChooseYear(2027);
    TPlannEditor* plan = Planned();
    ASSERT_NE(plan, nullptr);
    for (const char* gantt : {"Act_PlannActivities", "Act_PlannHours"})
        ASSERT_NE(OpenGantt(gantt, QDate(2026, 12, 1), QDate(2026, 12, 31)), nullptr) << gantt;
    auto* post = dynamic_cast<TActivity*>(TBasicObjectMgrC::GetMgrC(bcPlaza)->GetObjectS("P1", true));
    auto* worker = dynamic_cast<TWorker*>(TBasicObjectMgrC::GetMgrC(bcEmpleado)->GetObjectS("E26", true));
    ASSERT_TRUE(post && worker);
    // Laid out for December (an employee's expansion reaches the day after).
    const std::set<std::string> postMonths = Months(post), workerMonths = Months(worker);
    ASSERT_EQ(postMonths, std::set<std::string>{"2026-12"});
    ASSERT_EQ(*workerMonths.begin(), "2026-12");
    ASSERT_EQ(*workerMonths.rbegin(), "2027-01");
    const int postPoints = post->Count(), workerPoints = worker->Count();

    Form->PageControl->setCurrentWidget(plan);
    ShowPage(plan, plan->tsProperties);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        plan->TreeView->Select(Node(plan, "E26"));
        plan->Act_ViewActivity->Checked = true;
        runner.Form([&](TForm& form) {
            auto& viewer = dynamic_cast<TGanttViewer&>(form);
            EXPECT_EQ(viewer.Caption(), "Ocupación de E26 - Ruiz Gil, Ana");
            TGanttMgr* gantt = viewer.GetGanttMgr();
            const TBasicPointMgr* schedule = AnalysisRow(gantt, "(horario)");
            const TBasicPointMgr* tasks = AnalysisRow(gantt, "(tareas)");
            ASSERT_TRUE(schedule && tasks);
            EXPECT_EQ(*Months(schedule).begin(), "2027-01");
            EXPECT_EQ(*Months(schedule).rbegin(), "2027-12");
            EXPECT_EQ(*Months(tasks).begin(), "2027-01");
            EXPECT_EQ(*Months(tasks).rbegin(), "2027-12");
            // 1 and 6 January are holidays of his calendar: his schedule holds them, not drawn.
            EXPECT_TRUE(Holds(schedule, tpFestivo));
            for (TTimePointType hidden : {tpFestivo, tpFestivoLaboral, tpVacaciones})
                EXPECT_FALSE(gantt->IsVisibleType(hidden)) << int(hidden);
            EXPECT_TRUE(gantt->IsVisibleType(tpHorario));
            EXPECT_TRUE(gantt->IsVisibleType(tpIncidencia));
        });
        plan->Act_AnalisisEmp->Execute();

        plan->TreeView->Select(Node(plan, "P1"));
        plan->Act_ViewHours->Checked = true;
        runner.Form([&](TForm& form) {
            auto& viewer = dynamic_cast<TGanttViewer&>(form);
            EXPECT_EQ(viewer.Caption(), "Análisis de cobertura");
            TGanttMgr* gantt = viewer.GetGanttMgr();
            const TBasicPointMgr* tasks = gantt->LinkResource(0);
            const TBasicPointMgr* schedule = gantt->LinkResource(1);
            ASSERT_TRUE(tasks && schedule);
            EXPECT_EQ(tasks->m_Code, "P1");
            EXPECT_EQ(*Months(tasks).begin(), "2027-01");
            EXPECT_EQ(*Months(schedule).begin(), "2027-01");
            EXPECT_EQ(*Months(schedule).rbegin(), "2027-12");
            for (TTimePointType hidden : {tpFestivo, tpIncidencia, tpBajaLaboral, tpVacaciones})
                EXPECT_FALSE(gantt->IsVisibleType(hidden)) << int(hidden);
        });
        plan->Act_AnalisisAct->Execute();
        // The post and the employee keep the points the Gantts of December laid out.
        EXPECT_EQ(Months(post), postMonths);
        EXPECT_EQ(post->Count(), postPoints);
        EXPECT_EQ(Months(worker), workerMonths);
        EXPECT_EQ(worker->Count(), workerPoints);
    }

    // "Contadores mes" of January: E26's Libre of a day on two rows, each naming its type.
    ShowPage(plan, plan->tsMonthCounters);
    TReportCounter* month = plan->RepMonthCounters();
    ASSERT_NE(month, nullptr);
    month->ShowList(Day(2027, 1, 1));
    TStringGrid* grid = month->Grid;
    int free = 0;
    for (int r = 1; r < grid->RowCount(); ++r) {
        EXPECT_NE(grid->Cells(1, r), "") << "row " << r;
        if (grid->Cells(1, r) == "Libre") ++free;
    }
    EXPECT_EQ(free, 2);
    // Wednesday 13 January: 08:00-10:00 and 13:00-16:00.
    const int day13 = 14;
    std::vector<std::string> thirteenth;
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(1, r) == "Libre") thirteenth.push_back(grid->Cells(day13, r));
    EXPECT_EQ(thirteenth, (std::vector<std::string>{"2 h ", "3 h "}));
}

// The table of points beside a list, in the calendar view of the object the list shows: CAL_TRES's
// holidays of December (its three and Christmas of the national calendar it stands on), P1's tasks
// and E26's working days, in rows the table has room for, without scrolling; shown again after
// another object of the list, the same.
TEST_F(ViewsFollowTest, TheTableBesideAListShowsItsRowsWhenItOpens) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    Data();
    auto* calendar = New<TCalendar>(bcCalendario, "CAL_TRES");
    ASSERT_NE(calendar, nullptr);
    calendar->SetCalendarType(ctFestivos);
    for (int day : {7, 8, 24}) {
        TCyclePoint holiday(Day(2026, 12, day), tpFestivo, TDuration(24 * H));
        calendar->AddCycle(&holiday, nullptr, false);
    }
    Stored(bcCalendario, calendar);
    ASSERT_FALSE(HasFatalFailure());

    const struct {
        const char* command;
        const char* code;
        const char* other; // another object of the list
        size_t least;      // the rows the table shows at least: the holidays of December, days
    } cases[] = {{"Act_Calendars", "CAL_TRES", "CAL_FEST_NAC", 4}, {"Act_Posts", "P1", "", 10},
                 {"Act_Workers", "E26", "", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto* browser = qobject_cast<TObjectsBrowser*>(Browse(c.command));
        ASSERT_NE(browser, nullptr);
        const auto show = [&](const std::string& code) {
            const std::vector<std::string> codes = Codes(browser);
            const auto at = std::find(codes.begin(), codes.end(), code);
            ASSERT_NE(at, codes.end()) << code;
            browser->bMainGrid->SetRow(int(at - codes.begin()) + 1);
            QApplication::processEvents();
            ASSERT_NE(browser->VisorObject(), nullptr);
            ASSERT_EQ(browser->VisorObject()->GetCode(), code);
        };
        const auto shownRows = [&]() -> std::vector<int> {
            auto* view = browser->Visor() ? browser->Visor()->findChild<TCalendarView*>() : nullptr;
            TPointsViewer* table = view ? view->Manager()->Table() : nullptr;
            if (!table) return {};
            QApplication::processEvents();
            // The grid's rows below its title: row r is the view's row r - 1.
            std::vector<int> rows;
            for (int r = 1; r < table->Grid->RowCount(); ++r) {
                const int top = table->Grid->rowViewportPosition(r - 1);
                if (top >= 0 && top + table->Grid->rowHeight(r - 1) <= table->Grid->viewport()->height())
                    rows.push_back(r);
            }
            return rows;
        };
        for (const char* code : {c.code, c.other, c.code}) {
            if (!*code) continue;
            ASSERT_NO_FATAL_FAILURE(show(code));
            if (std::string(code) == c.code) {
                EXPECT_GE(shownRows().size(), c.least);
            }
        }
    }
}

} // namespace test_viewsfollow
