// A planner's first week in the program as its entry wires it, on a new database, only through
// its windows and commands: connect; a weekly schedule, a calendar with a holiday, a professional
// category, a post that needs them and three employees with a contract each; the master plan
// takes them in and plans the month; its pages show every task covered and the hours counted; it
// is saved; a holiday movement changes it; its Gantt is printed; and after disconnecting and
// connecting again everything is still there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Calendar.h"
#include "Calendarmgrc.h"
#include "Clientfactories.h"
#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Editproperties.h"
#include "Editschedules.h"
#include "Employeebaja.h"
#include "Factivitywizard.h"
#include "Fbasicobjectedit.h"
#include "Fcalendar.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmlogs.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Frmselectobject.h"
#include "Frmselfestives.h"
#include "Gridtable.h"
#include "Mainformtest.h"
#include "Programtest.h"
#include "Modelfactories.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Printers.h"
#include "Rutinasfecha.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"
#include "Sessionuiqt.h"
#include "Simpleobjectsmgrc.h"
#include "Tactivitybrowser.h"
#include "Tmasterbrowser.h"
#include "Tplanifyrestview.h"
#include "Vardexapp.h"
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

class FirstWeekTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        runner.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    }
    void TearDown() override {
        runner.OnFailure = nullptr;
        InstalledProgramTest::TearDown();
    }

    // --- The user's means --------------------------------------------------------------------

    // The browser a main window command opens, on screen.
    TMasterBrowser* Browse(const char* action) {
        Act(action)->Execute();
        return qobject_cast<TMasterBrowser*>(Form->PageControl->currentWidget());
    }
    // The codes a browser lists.
    static std::vector<std::string> Codes(TMasterBrowser* browser) {
        std::vector<std::string> codes;
        TGridTable* table = browser ? browser->iGetActiveTable() : nullptr;
        if (!table) return codes;
        const int col = table->GetIndiceCol("CODEX");
        if (col < 0) return codes;
        for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row)
            codes.push_back(table->GetDato(row, unsigned(col)));
        return codes;
    }
    static bool Lists(TMasterBrowser* browser, const std::string& code) {
        const std::vector<std::string> codes = Codes(browser);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // The script of the next object editor shown.
    void OnEditor(const std::function<void(TBasicObjectEdit&)>& script) {
        runner.Form([script](TForm& form) {
            auto* editor = dynamic_cast<TBasicObjectEdit*>(&form);
            ASSERT_NE(editor, nullptr) << form.ClassName();
            script(*editor);
        });
    }
    // The object picker takes the entry that starts with the code.
    void Pick(const std::string& code) {
        runner.Form([code](TForm& form) {
            auto* picker = dynamic_cast<TSelObject*>(&form);
            ASSERT_NE(picker, nullptr) << form.ClassName();
            const auto& items = picker->List().Items();
            const auto item = std::find_if(items.begin(), items.end(),
                                           [&](const TPickerItem& i) { return i.Text.rfind(code + " ", 0) == 0 || i.Text == code; });
            ASSERT_NE(item, items.end()) << code;
            picker->LB_Objects->setCurrentIndex(picker->LB_Objects->model()->index(int(item - items.begin()), 0));
            picker->But_Elegir->click();
        });
    }
    // The row of a property in an editor's grid, selected: its cell editor shows.
    static TEditProperties* Row(TBasicObjectEdit& editor, const char* key) {
        TEditProperties* pages = editor.Properties();
        const int row = pages->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key));
        EXPECT_GT(row, 0) << key;
        editor.eMainGrid->SetRow(row);
        return pages;
    }
    static void Type(TBasicObjectEdit& editor, const char* key, const std::string& text) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->EditBox()->isVisible()) << key;
        pages->EditBox()->setText(QString::fromStdString(text));
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        EXPECT_EQ(editor.eMainGrid->Cells(1, pages->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key))),
                  text);
    }
    // The row's "···" button: its picker takes the next script entry.
    static void Choose(TBasicObjectEdit& editor, const char* key) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->Button()->isVisible()) << key;
        pages->Button()->click();
    }
    // The column of a restriction property in the contracts' grid.
    static int Column(TPlanifyRestView* view, const std::string& name) {
        for (int row : {0, 1})
            for (int c = 1; c < view->Grid->ColCount(); ++c)
                if (auto* p = reinterpret_cast<AutomaticPropertyBase*>(view->Grid->Objects(c, row)); p && p->m_Name == name)
                    return c;
        return -1;
    }
    static std::string Cell(TBasicObjectEdit& editor, const char* key) {
        const int row = editor.Properties()->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key));
        return editor.eMainGrid->Cells(1, row);
    }
    // Saves a new object; the editor closes without a message.
    static void Save(TBasicObjectEdit& editor) {
        ASSERT_TRUE(editor.Act_Grabar->Enabled);
        editor.Act_Grabar->Execute();
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    }
    // The cell of a day in a calendar view's month, selected as a Ctrl+click does.
    static void SelectDay(TCalendarView* view, const TFecha& day) {
        view->Manager()->ShowMonth(day);
        for (int c = 1; c < CalendarCols; ++c)
            for (int r = 1; r < CalendarRows; ++r)
                if (view->Manager()->Layout().At(c, r) == TFecha(day.Date())) view->Manager()->Click(c, r, true);
    }
    TPlannEditor* PlanEditor() const { return Form ? dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data()) : nullptr; }
    void ShowPage(TPlannEditor* editor, QWidget* page) {
        editor->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
    }
    void Reconnect() {
        Connect();
        ASSERT_FALSE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        if (LogForm) LogForm->Hide();
    }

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
    Open();
    Form->resize(1200, 800);
    Form->show();

    // --- Connect ------------------------------------------------------------------------------
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
    if (LogForm) LogForm->Hide();
    MessagesMgr->PopMessages();

    // --- A weekly schedule: Monday to Friday, 08:00 to 15:00 ----------------------------------
    TMasterBrowser* schedules = Browse("Act_Schedules");
    ASSERT_NE(schedules, nullptr);
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "LV8-15");
        auto* grid = editor.findChild<TEditSchedules*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->Editing());
        int monday = -1, friday = -1;
        for (int c = 1; c < grid->Grid->ColCount(); ++c) {
            if (grid->Grid->Cells(c, 0) == "lun" && monday < 0) monday = c;
            if (grid->Grid->Cells(c, 0) == "vie" && monday > 0 && friday < 0) friday = c;
        }
        ASSERT_GT(monday, 0);
        ASSERT_EQ(friday, monday + 4) << "los días laborables, seguidos";
        EXPECT_EQ(grid->Grid->Cells(0, 9), "08:00");
        EXPECT_EQ(grid->Grid->Cells(0, 15), "14:00");
        grid->Grid->SetSelection({monday, 9, friday, 15});
        grid->PopupMenuPopup();
        ASSERT_TRUE(grid->MI_Insert->Enabled);
        grid->MI_Insert->Click();
        Save(editor);
    });
    schedules->Act_New->Execute();
    ASSERT_TRUE(Lists(schedules, "LV8-15")) << ::testing::PrintToString(Codes(schedules));

    // --- A calendar of holidays with one holiday ----------------------------------------------
    TMasterBrowser* calendars = Browse("Act_Calendars");
    ASSERT_NE(calendars, nullptr);
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "FEST26");
        auto* view = editor.findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        view->Grid->setFocus();
        SelectDay(view, kHoliday);
        view->m_PopupPopup();
        ASSERT_TRUE(view->PopupItem(0)->Enabled);
        view->PopupItem(0)->Click();
        auto* calendar = dynamic_cast<TCalendar*>(editor.WorkObject());
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(calendar->GetCyclePoints().size(), 1u);
        const auto* holiday = dynamic_cast<const TCyclePoint*>(calendar->GetCyclePoints()[0]);
        ASSERT_NE(holiday, nullptr);
        EXPECT_EQ(holiday->GetPeriodicity(), 0);
        EXPECT_EQ(holiday->GetInicio(), kHoliday);
        Save(editor);
    });
    // The holiday dialog proposes a weekly repetition without end; one holiday is "Solo una vez".
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TSelectFestives&>(form);
        EXPECT_TRUE(dialog.Controls.rgCycleButtons->button(2)->isChecked()) << "Semanal";
        dialog.Controls.rgCycleButtons->button(0)->click();
        dialog.Controls.butAceptar->click();
    });
    calendars->Act_New->Execute();
    ASSERT_TRUE(Lists(calendars, "FEST26")) << ::testing::PrintToString(Codes(calendars));

    // --- A professional category --------------------------------------------------------------
    TMasterBrowser* categories = Browse("Act_Professions");
    ASSERT_NE(categories, nullptr);
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "CELADOR");
        Save(editor);
    });
    categories->Act_New->Execute();
    ASSERT_TRUE(Lists(categories, "CELADOR")) << ::testing::PrintToString(Codes(categories));

    // --- A post that needs the category, Monday to Friday 08:00-15:00 in March, by the wizard --
    TMasterBrowser* posts = Browse("Act_Posts");
    ASSERT_NE(posts, nullptr);
    runner.Form([](TForm& form) {
        auto* wizard = dynamic_cast<TActivityWizard*>(&form);
        ASSERT_NE(wizard, nullptr) << form.ClassName();
        for (;;) {
            const std::string step = wizard->Steps().Step()->m_Name;
            if (step == "CODEX") wizard->m_Edit->setText("URG");
            if (step == "CALENDAR" || step == "PROFESSIONS") wizard->butClick->click();
            if (step == "INITACTIVITY") wizard->m_SelDate->setDate(QDate(2026, 3, 1));
            if (step == "ENDACTIVITY") wizard->m_SelDate->setDate(QDate(2026, 3, 31));
            if (!wizard->Steps().CanNext()) break;
            wizard->butSiguienteClick();
        }
        wizard->edStartDate->setDate(QDate(2026, 3, 2));
        wizard->edStartH->setTime(QTime(8, 0));
        wizard->edDuration->setText("7");
        for (int day = 0; day < 7; ++day)
            EXPECT_EQ(wizard->cbListDays->item(day)->checkState() == Qt::Checked, day < 5) << day;
        wizard->butAceptarClick();
    });
    Pick("FEST26");
    Pick("CELADOR");
    posts->Act_Wizard->Execute();
    ASSERT_TRUE(Lists(posts, "URG_1")) << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();

    // --- Three employees of the category and calendar, each with a contract entry -------------
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    for (const auto& [code, name] : kEmployees) {
        SCOPED_TRACE(code);
        OnEditor([code = std::string(code), name = std::string(name)](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", code);
            Type(editor, "FULLNAME", name);
            Choose(editor, "PROFESSIONS");
            Choose(editor, "CALENDAR");
            EXPECT_EQ(Cell(editor, "CALENDAR"), "FEST26");
            // The contract: the schedule and the post, from the 1st of March.
            auto* view = editor.findChild<TPlanifyRestView*>();
            ASSERT_NE(view, nullptr) << "la lista de restricciones";
            ASSERT_TRUE(view->mi_Add->Enabled);
            view->mi_Add->Click();
            ASSERT_EQ(view->List().Count(), 1);
            view->Grid->SetRow(1);
            for (const char* column : {"ACTIVITY", "SCHEDULE"}) {
                view->Grid->SetCol(Column(view, column));
                ASSERT_TRUE(view->m_Button->isVisible()) << column;
                view->m_Button->click();
            }
            EXPECT_EQ(view->Grid->Cells(Column(view, "ACTIVITY"), 1), "URG_1");
            EXPECT_EQ(view->Grid->Cells(Column(view, "SCHEDULE"), 1), "LV8-15");
            TPlanifyRest* contract = view->List().Set(0);
            ASSERT_NE(contract, nullptr);
            EXPECT_EQ(contract->GetRestType(), rtContrato);
            EXPECT_NE(contract->GetSchedule(), 0);
            Save(editor);
        });
        Pick("CELADOR");
        Pick("FEST26");
        Pick("URG_1");
        Pick("LV8-15");
        workers->Act_New->Execute();
        EXPECT_TRUE(Lists(workers, code)) << ::testing::PrintToString(Codes(workers));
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
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItem* node : plan->TreeView->Items())
            if (TTreeView::Text(node).rfind(code, 0) == 0) item = node;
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
