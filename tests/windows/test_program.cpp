// The program as its entry wires it (InstallProgram, the real main window, its actions and its
// registry of windows), connected to a new database: every window service answered by a window,
// the weekly reports, the Gantt interval, the hint time, boxes owned by the active window, Alt+P
// beside a docked plan browser, unsaved plans on closing all, disconnecting and leaving, the
// main window's place, a leave from the employees browser whose acceptance fails once, the delay
// dialog's buttons, the entry ending with its main window in Spanish, and the plan editor's Gantt
// pages after a planning run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/QTest>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Cellrecorder.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Controlmgrs.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Employeebaja.h"
#include "Fplannbrowser.h"
#include "Fplanneditor.h"
#include "Frmclientconfig.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Frmhelp.h"
#include "Frmreportorganize.h"
#include "Gridtable.h"
#include "Incidencemgrc.h"
#include "Inifile.h"
#include "Maincommands.h"
#include "Mainformtest.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Plannmgrc.h"
#include "Plannworkload.h"
#include "Rutinasfecha.h"
#include "Rutinasmsg.h"
#include "Seqschedulemgrc.h"
#include "Sessionuiqt.h"
#include "Simpleobjectsmgrc.h"
#include "Sysutils.h"
#include "Taddretraso.h"
#include "Timportbrowser.h"
#include "Tworkersbrowser.h"
#include "Windowservices.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace {

class ProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        m_Start = RutinasFecha::StartViewDate;
        m_End = RutinasFecha::EndViewDate;
        InstallProgram();
    }
    void TearDown() override {
        RemoveProgramWiring();
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
        MainFormTest::TearDown();
    }
    TDockablesControl* Registry() const { return dynamic_cast<TDockablesControl*>(ControlMgrsC::Dockables()); }
    // The master plan editor, in edit mode with a change not saved.
    TPlannEditor* ModifiedMasterPlan() {
        Act("Act_MasterPlann")->Execute();
        auto* editor = dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data());
        if (!editor) return nullptr;
        Modify(editor);
        return editor;
    }
    static void Modify(TPlannEditor* editor) {
        editor->Act_Editar->Execute();
        editor->cbPlanifyRuntime->click();
        EXPECT_TRUE(editor->IsModified());
    }
    // A stored post of the first profession with daily tasks 08:00-15:00 all through the view year.
    TActivity* NewPost(const std::string& code) {
        auto* post = static_cast<TActivity*>(ActivityMgrC->GetNewObject(bsGenerico, true));
        post->SetCode(code);
        TBasicObjectList professions;
        SimpleObjectsMgrC->GetObjectList(professions, bsProfesiones, 0, false);
        if (!professions.empty()) post->SetProfessions(TSmartRef(professions.front()->GetRef()));
        post->SetInitTasks(RutinasFecha::StartViewDate.AsDateTime());
        TCyclePoint task(TFecha(RutinasFecha::StartViewDate.Value() + 8 * 3600), tpTarea, TDuration(7 * 3600));
        task.SetPeriodicity(tgDiario);
        task.SetWithWeekend(true);
        post->AddCycle(&task, nullptr, false);
        EXPECT_TRUE(ActivityMgrC->SaveObject(post)) << MessagesMgr->PopMessages();
        const int32_t id = post->GetRef();
        delete post;
        return static_cast<TActivity*>(ActivityMgrC->GetObjectA(id, true));
    }
    // A stored employee "E1", Ruiz Gil, Ana, on the default schedule all the view year; his id
    // (0 when he could not be stored).
    int32_t NewEmployee() {
        TBasicObjectList sequences;
        SeqScheduleMgrC->GetObjectList(sequences, bsGenerico, 0, false);
        if (sequences.empty()) return 0;
        auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
        worker->SetCode("E1");
        worker->SetFullName("Ruiz Gil, Ana");
        TPlanifyRest contract;
        contract.SetInitWorkRest(RutinasFecha::StartViewDate);
        contract.SetEndWork(RutinasFecha::EndViewDate);
        contract.SetSchedule(sequences.front()->GetRef());
        worker->AddCycle(&contract, nullptr, false);
        const bool saved = WorkerMgrC->SaveObject(worker);
        EXPECT_TRUE(saved) << MessagesMgr->PopMessages();
        const int32_t id = saved ? worker->GetRef() : 0;
        delete worker;
        return id;
    }
    // The employees browser, opened by the main window's command.
    TWorkersBrowser* OpenWorkersBrowser() {
        Act("Act_Workers")->Execute();
        for (const auto& entry : Registry()->Entries())
            if (auto* browser = qobject_cast<TWorkersBrowser*>(entry.Form.data())) return browser;
        return nullptr;
    }

    TFecha m_Start, m_End;
};

// What the scripted runner makes of a modal form: its class and caption.
struct TShown {
    std::string Class;
    std::string Caption;
};

TEST_F(ProgramTest, EveryWindowServiceIsAnsweredByTheProgram) {
#define ENTRY(name) {#name, static_cast<bool>(WindowServices.name)}
    const std::pair<const char*, bool> services[] = {
        ENTRY(OnMakeEditor),          ENTRY(OnRunEditor),          ENTRY(OnDestroyEditor),
        ENTRY(OnMakeViewer),          ENTRY(OnSetViewerObject),    ENTRY(OnMakeObjectsBrowser),
        ENTRY(OnMakeSimpleObjectsBrowser), ENTRY(OnSelObject),     ENTRY(OnSelNode),
        ENTRY(OnStopMsg),             ENTRY(OnShowAllowedClasses), ENTRY(OnShowNodes),
        ENTRY(OnMakeActivityBrowser), ENTRY(OnMakeWorkersBrowser), ENTRY(OnMakeCalendarView),
        ENTRY(OnRebindCalendarView),  ENTRY(OnNotifyCalendarView), ENTRY(OnDestroyCalendarView),
        ENTRY(OnRefreshCalendarView),
        ENTRY(OnMakeScheduleGrid),    ENTRY(OnRebindScheduleGrid), ENTRY(OnShowRestrictions),
        ENTRY(OnSelIncidence),        ENTRY(OnReportOrganize),     ENTRY(OnMakePlannBrowser),
        ENTRY(OnGetDateInterval),     ENTRY(OnGetDate),            ENTRY(OnShowGanttAnalysis),
        ENTRY(OnMovementDialog),      ENTRY(OnHelpCommand),        ENTRY(OnHelpContext),
        ENTRY(OnImport),              ENTRY(OnPresenceList),       ENTRY(OnDelayList)};
#undef ENTRY
    // Every entry is listed above: the services are these entries and the picker's class.
    constexpr size_t kServices = 34;
    static_assert(sizeof(TWindowServices) ==
                      kServices * sizeof(std::function<void()>) + alignof(std::function<void()>),
                  "a window service was added: list it above");
    ASSERT_EQ(std::size(services), kServices);
    for (const auto& [name, filled] : services) EXPECT_TRUE(filled) << name << " sin ventana";

#define COMMAND(name) {#name, static_cast<bool>(MainCommands.name)}
    // StartDetached stays empty: the wizard is started by the system's own call.
    const std::pair<const char*, bool> commands[] = {
        COMMAND(GetIntervalGantt),  COMMAND(FillGantt),        COMMAND(GetPlanifiedWorkers),
        COMMAND(GetFreeActivities), COMMAND(LoadPlannReal),    COMMAND(RestartControlPresence),
        COMMAND(MakeViewClasify),   COMMAND(MakeEditUnity),    COMMAND(MakePlannEditor),
        COMMAND(SetPlannEditorPlan), COMMAND(RefreshPlannEditorFilter), COMMAND(RefreshPlannEditor),
        COMMAND(ImportBrowser),     COMMAND(BrowserPresences), COMMAND(BrowserRetrasos)};
#undef COMMAND
    static_assert(sizeof(TMainCommands) == (std::size(commands) + 1) * sizeof(std::function<void()>),
                  "a main window command was added: list it above");
    for (const auto& [name, filled] : commands) EXPECT_TRUE(filled) << name << " sin ventana";

    // The modal ones open the program's own windows.
    OpenConnected();
    const std::vector<std::pair<std::string, std::function<void()>>> modal = {
        {"TReportOrganize", [] { WindowServices.ReportOrganize(nullptr, "Reporte", tpTarea, {}); }},
        {"TGetInterval",
         [] {
             TFecha start, end;
             WindowServices.GetDateInterval(nullptr, "GANTT_WORKERS", 0, start, end, "Intervalo");
         }},
        {"TSelDateTime",
         [] {
             TDateTime day = Now();
             WindowServices.GetDate(day, "Día");
         }},
        {"TSelIncidence",
         [] {
             TCyclePoint point;
             WindowServices.SelIncidence(Now(), point);
         }},
        {"TGanttViewer", [] { WindowServices.ShowGanttAnalysis(TGanttAnalysis{"GanttActivityCovereds", "Análisis", {}, {}, {}}); }},
        {"TEmployeeBaja",
         [] {
             int32_t employee = 0;
             TPlanifyRest record;
             WindowServices.MovementDialog(nullptr, tpVacaciones, employee, record);
         }},
        {"TImportBrowser", [this] { WindowServices.Import(Form, bcPlaza, bsGenerico); }},
    };
    for (const auto& [cls, call] : modal) {
        runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
        call();
        ASSERT_FALSE(runner.Forms().empty()) << cls;
        EXPECT_EQ(runner.Forms().back(), cls);
    }
    runner.Box(IDOK);
    WindowServices.StopMsg("Aviso");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Aviso"});
    EXPECT_TRUE(WindowServices.HelpContext(110));
    EXPECT_TRUE(THelpWindow::Instance()->isVisible());
    THelpWindow::Instance()->Hide();
}

TEST_F(ProgramTest, TheWeeklyReportsShowTheirWindows) {
    OpenConnected();
    TActivity* post = NewPost("URG_M");
    ASSERT_NE(post, nullptr);
    ASSERT_GT(NewEmployee(), 0);

    std::vector<TShown> shown;
    std::vector<std::vector<std::vector<std::string>>> printed;
    auto look = [&](TForm& form) {
        shown.push_back({form.ClassName(), form.Caption()});
        if (auto* report = dynamic_cast<TReportOrganize*>(&form)) printed.push_back(report->PrintLines());
        form.Close();
    };
    runner.Form(look);
    Act("Act_ActDistribution")->Execute();
    runner.Form(look);
    Act("Act_AssignedSchedules")->Execute();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Class, "TReportOrganize");
    EXPECT_EQ(shown[0].Caption, "Distribución semanal de plazas");
    EXPECT_EQ(shown[1].Class, "TReportOrganize");
    EXPECT_EQ(shown[1].Caption, "Horas semanales asignadas");
    // Each lists its objects: the post by its code, the employee by his name.
    auto lists = [](const std::vector<std::vector<std::string>>& lines, const std::string& text) {
        for (const auto& line : lines)
            for (const std::string& cell : line)
                if (cell.find(text) != std::string::npos) return true;
        return false;
    };
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(lists(printed[0], "URG_M"));
    EXPECT_TRUE(lists(printed[1], "Ruiz Gil, Ana"));
    EXPECT_EQ(Trim(Panel(0)), "Cargando datos del reporte");
}

TEST_F(ProgramTest, TheGanttCommandsAskTheirIntervalEachTime) {
    OpenConnected();
    for (const char* name : {"Act_PlannActivities", "Act_PlannHours"}) {
        // Cancelled: nothing is made.
        runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
        Act(name)->Execute();
        ASSERT_EQ(runner.Forms().size(), 1u) << name;
        EXPECT_EQ(runner.Forms().back(), "TGetInterval");
        EXPECT_EQ(Form->PageControl->count(), 0) << name;
        EXPECT_EQ(Registry()->DockedCount(), 0) << name;

        // Asked again, and accepted: the Gantt covers the interval chosen.
        runner.Form([](TForm& form) { static_cast<TGetInterval&>(form).Aceptar->click(); });
        Act(name)->Execute();
        EXPECT_EQ(runner.Forms().size(), 2u) << name;
        ASSERT_EQ(Registry()->DockedCount(), 1) << name;
        auto* gantt = qobject_cast<TGanttViewer*>(Registry()->Entries()[0].Form.data());
        ASSERT_NE(gantt, nullptr) << name;
        // With its window open the command only brings it forward.
        Act(name)->Execute();
        EXPECT_EQ(runner.Forms().size(), 2u) << name;
        Act("Act_CloseAll")->Execute();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Registry()->DockedCount(), 0);
        runner.Reset();
    }
}

TEST_F(ProgramTest, HintsOfTheMainWindowStayFifteenSeconds) {
    Open();
    EXPECT_EQ(Application->HintHidePause, 15000);
    Form->show();
    auto* button = Form->ToolBar->findChild<QToolButton*>("tbAct_Connect");
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->toolTip().isEmpty());
    const QPoint at = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(button->toolTipDuration(), 15000);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), button->toolTip());
    QToolTip::hideText();
}

TEST_F(ProgramTest, TheInteractiveRunnersBoxesBelongToTheActiveWindow) {
    Open();
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    QPointer<QWidget> owner;
    std::string text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        owner = box->parentWidget();
        text = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    SetDialogRunner(nullptr);
    Form->Act_PlanesExecute(Form);
    SetDialogRunner(&runner);
    EXPECT_EQ(text, "Esta funcionalidad sólo está activa en la versión Multi-Cliente");
    EXPECT_EQ(owner.data(), Form);
}

TEST_F(ProgramTest, AltPPlansTheBrowsersRowWhileItIsActiveAndOpensTheMasterPlanElsewhere) {
    OpenConnected();
    TPlann* real = PlannMgrC->LoadPlannReal();
    ASSERT_NE(real, nullptr);
    const int32_t realId = real->GetRef();
    auto* browser = qobject_cast<TPlannBrowser*>(Registry()->ActiveForm(Act("Act_Planes"), bcPlan, 0));
    ASSERT_NE(browser, nullptr) << MessagesMgr->PopMessages();
    ASSERT_EQ(Form->MainMenu->Merged(), browser->Menu());
    TGridTable* table = browser->iGetActiveTable();
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->GetNumFilasVisibles(), 1u);

    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    QTest::keyClick(Form, Qt::Key_P, Qt::AltModifier);
    ASSERT_NE(browser->Editor(), nullptr);
    EXPECT_EQ(browser->Editor()->OrigPlann()->GetRef(), realId);
    EXPECT_EQ(Form->m_PlannEditor, nullptr);

    // The browser's editor is the window in use now: Alt+P is the master plan's.
    ASSERT_NE(Form->MainMenu->Merged(), browser->Menu());
    QTest::keyClick(Form, Qt::Key_P, Qt::AltModifier);
    ASSERT_NE(Form->m_PlannEditor, nullptr);
    EXPECT_NE(Form->m_PlannEditor.data(), browser->Editor());
    MessagesMgr->PopMessages();
}

// Closing all, disconnecting and leaving the program with the master plan changed: the editor's
// question is asked; no keeps every window (and the session, and the program) as it was.
TEST_F(ProgramTest, UnsavedPlanChangesAreAskedForOnEveryWayOut) {
    const std::string question = "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?";
    bool ended = false;
    struct TWay {
        const char* Name;
        std::function<void()> Run;
        std::function<bool()> Done;
    };
    const TWay ways[] = {
        {"cerrar todas", [this] { Act("Act_CloseAll")->Execute(); },
         [this] { return Registry()->DockedCount() == 0; }},
        {"desconectar", [this] { Act("Act_Connect")->Execute(); },
         [] { return !ConnectionMgrC->IsConnected(); }},
        {"salir", [this] { Act("Act_Exit")->Execute(); }, [&ended] { return ended; }},
    };
    OpenConnected();
    Form->OnClosed = [&ended] { ended = true; };
    Form->show();
    for (const TWay& way : ways) {
        if (!ConnectionMgrC->IsConnected()) Connect();
        QPointer<TPlannEditor> editor = ModifiedMasterPlan();
        ASSERT_NE(editor, nullptr) << way.Name;
        const int docked = Registry()->DockedCount();

        runner.Reset();
        runner.Box(IDNO);
        way.Run();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{question}) << way.Name;
        ASSERT_FALSE(editor.isNull()) << way.Name;
        EXPECT_TRUE(editor->IsModified()) << way.Name;
        EXPECT_EQ(Registry()->DockedCount(), docked) << way.Name;
        EXPECT_TRUE(ConnectionMgrC->IsConnected()) << way.Name;
        EXPECT_FALSE(ended) << way.Name;
        EXPECT_TRUE(Form->isVisible()) << way.Name;

        runner.Box(IDYES);
        way.Run();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(runner.Boxes().size(), 2u) << way.Name;
        EXPECT_TRUE(way.Done()) << way.Name;
    }
    // The program leaves: the editor goes with the main window, without a second question.
    QPointer<TPlannEditor> editor = dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data());
    ASSERT_FALSE(editor.isNull());
    Form->Free();
    Form = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(runner.Boxes().size(), 2u);
}

// The x of a changed plan editor's tab asks the editor's question before anything goes: "No"
// leaves the tab where it was, docked and shown, with the main window's keys answering from it;
// "Sí" closes it, asked once. The master plan (Alt+P) and a plan of the plans list ("Planificar")
// alike.
TEST_F(ProgramTest, ThePlanEditorsTabAsksBeforeItCloses) {
    const std::string question = "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?";
    OpenConnected();
    ASSERT_NE(PlannMgrC->LoadPlannReal(), nullptr);
    Form->show();
    QApplication::setActiveWindow(Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    const struct {
        const char* Name;
        std::function<TPlannEditor*()> Open;
    } ways[] = {
        {"Plan director", [this] { return ModifiedMasterPlan(); }},
        {"Planificar", [this]() -> TPlannEditor* {
             auto* plans = qobject_cast<TPlannBrowser*>(Registry()->ActiveForm(Act("Act_Planes"), bcPlan, 0));
             if (!plans) return nullptr;
             plans->PopupPlanify->Click();
             if (plans->Editor()) Modify(plans->Editor());
             return plans->Editor();
         }},
    };
    TPageControl* pages = Form->PageControl;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        runner.Reset();
        QPointer<TPlannEditor> editor = way.Open();
        ASSERT_FALSE(editor.isNull()) << MessagesMgr->PopMessages();
        const int index = pages->indexOf(editor);
        const int count = pages->count();
        ASSERT_GE(index, 0);
        ASSERT_EQ(pages->currentIndex(), index);
        const auto closeButton = [&] { return pages->tabBar()->tabButton(pages->indexOf(editor), QTabBar::RightSide); };
        ASSERT_NE(closeButton(), nullptr);

        runner.Box(IDNO);
        qobject_cast<QAbstractButton*>(closeButton())->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(editor->IsModified());
        EXPECT_EQ(pages->indexOf(editor), index);
        EXPECT_EQ(pages->count(), count);
        EXPECT_EQ(pages->currentIndex(), index);
        EXPECT_EQ(editor->HostDockSite(), pages);
        EXPECT_EQ(editor->window(), Form);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Form->MainMenu->Merged(), editor->Menu());
        // The main window's keys answer from the editor: Alt+L opens "Listados", Ctrl+L and Ctrl+H
        // bring their lists forward; a click on its tab brings the editor back.
        QApplication::setActiveWindow(Form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
        editor->PageControl->setFocus();
        QTest::keyClick(editor->PageControl, Qt::Key_L, Qt::AltModifier);
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << "Alt+L opened no menu";
        EXPECT_EQ(FromQ(open->title()), "&Listados");
        open->close();
        for (const auto& [key, caption] : {std::pair{Qt::Key_L, "Calendarios"}, {Qt::Key_H, "Horarios"}}) {
            editor->PageControl->setFocus();
            QTest::keyClick(editor->PageControl, key, Qt::ControlModifier);
            EXPECT_EQ(FromQ(pages->tabText(pages->currentIndex()).trimmed()), caption);
            pages->setCurrentIndex(pages->indexOf(editor));
        }

        runner.Box(IDYES);
        qobject_cast<QAbstractButton*>(closeButton())->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, question})) << "asked once more, not twice";
        EXPECT_TRUE(editor.isNull());
    }
}

TEST_F(ProgramTest, SeveralChangedPlanEditorsEachAskAndOneNoKeepsThemAll) {
    OpenConnected();
    ASSERT_NE(PlannMgrC->LoadPlannReal(), nullptr);
    // A second plan, opened from the plans browser; the master plan takes the real one.
    auto* second = dynamic_cast<TPlann*>(PlannMgrC->GetNewObject(bsGenerico, true));
    ASSERT_NE(second, nullptr);
    second->SetCode("OTRO");
    ASSERT_TRUE(PlannMgrC->SaveObject(second)) << MessagesMgr->PopMessages();
    const std::string secondId = std::to_string(second->GetRef());
    delete second;
    auto* browser = qobject_cast<TPlannBrowser*>(Registry()->ActiveForm(Act("Act_Planes"), bcPlan, 0));
    ASSERT_NE(browser, nullptr);
    TGridTable* table = browser->iGetActiveTable();
    ASSERT_NE(table, nullptr);
    const int key = table->GetIndiceCol("ID");
    ASSERT_GE(key, 0);
    for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row)
        if (table->GetDato(row, unsigned(key)) == secondId) browser->bMainGrid->SetRow(int(row) + 1);
    browser->PopupPlanify->Click();
    QPointer<TPlannEditor> other = browser->Editor();
    ASSERT_NE(other, nullptr);
    Modify(other);
    QPointer<TPlannEditor> master = ModifiedMasterPlan();
    ASSERT_NE(master, nullptr);
    const int docked = Registry()->DockedCount();
    ASSERT_EQ(docked, 3);

    runner.Box(IDYES);
    runner.Box(IDNO);
    Act("Act_CloseAll")->Execute();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runner.Boxes().size(), 2u);
    ASSERT_FALSE(master.isNull());
    ASSERT_FALSE(other.isNull());
    EXPECT_TRUE(master->IsModified());
    EXPECT_TRUE(other->IsModified());
    EXPECT_EQ(Registry()->DockedCount(), docked);

    runner.Box(IDYES);
    runner.Box(IDYES);
    Act("Act_CloseAll")->Execute();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runner.Boxes().size(), 4u);
    EXPECT_TRUE(master.isNull());
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(Registry()->DockedCount(), 0);
    MessagesMgr->PopMessages();
}

TEST_F(ProgramTest, TheMainWindowKeepsItsPlaceWhileRememberingIsChecked) {
    Open();
    ASSERT_TRUE(Form->MenuItem("MI_SaveConfig")->Checked);
    Form->SetBounds(40, 30, 820, 540);
    Form->Free();
    Open();
    EXPECT_EQ(Form->geometry().size(), QSize(820, 540));
    EXPECT_EQ(QPoint(Form->Left(), Form->Top()), QPoint(40, 30));

    // Unchecked: the place is neither kept nor restored any more.
    Form->MenuItem("MI_SaveConfig")->Click();
    Form->SetBounds(60, 50, 700, 450);
    Form->Free();
    Open();
    EXPECT_FALSE(Form->MenuItem("MI_SaveConfig")->Checked);
    EXPECT_NE(Form->geometry().size(), QSize(700, 450));
    EXPECT_EQ(TIniFile(TGlobalMgr::GetWorkingDir() + "Vardex.ini").ReadInteger("TMain_Form", "WorkingArea_Right", 0),
              820);
}

// The employees' manager of the program over a database that stops answering on demand.
class TFailingWorkerMgrC : public TWorkerMgrC {
public:
    TBasicObject* GetObjectA(int32_t id, bool load) override {
        if (Fail) throw Exception("La base de datos no responde");
        return TWorkerMgrC::GetObjectA(id, load);
    }
    static inline bool Fail = false;
};

// A leave asked for from the employees browser: a failure on "aceptar" is told in the message
// list and the dialog keeps what was typed; accepted again, a leave whose last day is its first
// marks that day, and only that day.
TEST_F(ProgramTest, ALeaveFromTheEmployeesBrowserSurvivesAFailureAndMarksItsOneDay) {
    ControlMgrsC::TClientFactory workers;
    workers.Create = [] { return static_cast<TBasicObjectMgrC*>(new TFailingWorkerMgrC()); };
    workers.Publish = [](TBasicObjectMgrC* mgr) { WorkerMgrC = static_cast<TWorkerMgrC*>(mgr); };
    ControlMgrsC::RegisterClientFactory(ControlMgrsC::csWorker, workers);
    TFailingWorkerMgrC::Fail = false;
    OpenConnected();
    ASSERT_NE(dynamic_cast<TFailingWorkerMgrC*>(WorkerMgrC), nullptr);
    auto* reason = IncidenceMgrC->GetNewObject(bsGenerico, true);
    reason->SetCode("IT");
    reason->SetDescription("Incapacidad temporal");
    ASSERT_TRUE(IncidenceMgrC->SaveObject(reason)) << MessagesMgr->PopMessages();
    IncidenceMgrC->SetDefaultObject(reason->GetRef());
    delete reason;
    const int32_t id = NewEmployee();
    ASSERT_GT(id, 0);
    // The points of a day of the employee as he stands in the program.
    auto day = [id](const TFecha& date) {
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(id, true));
        std::vector<TTimePointType> types;
        if (!worker) return types;
        worker->Expand(date, TFecha(date.Value() + 86400), true);
        for (const TBasicPoint* point : worker->GetPointsInitDay(date)) types.push_back(point->GetType());
        return types;
    };
    // Two working days in a row, a week into the view window.
    TFecha leave(RutinasFecha::StartViewDate.Value() + 7 * 86400);
    for (int tries = 0; tries < 7 && (day(leave).empty() || day(TFecha(leave.Value() + 86400)).empty()); ++tries)
        leave = TFecha(leave.Value() + 86400);
    const TFecha next(leave.Value() + 86400);
    ASSERT_FALSE(day(leave).empty());
    ASSERT_FALSE(day(next).empty());

    TWorkersBrowser* browser = OpenWorkersBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->SelectedWorker(), nullptr);
    std::vector<std::string> toldWhileOpen;
    runner.Form([&](TForm& form) {
        auto& dialog = static_cast<TEmployeeBaja&>(form);
        ASSERT_TRUE(dialog.butAceptar->isEnabled());
        dialog.edFromDate->setDate(ToQDate(leave.AsDateTime()));
        dialog.edToDate->setDate(ToQDate(leave.AsDateTime()));
        TFailingWorkerMgrC::Fail = true;
        dialog.butAceptar->click();
        TFailingWorkerMgrC::Fail = false;
        EXPECT_EQ(form.ModalResult(), mrNone);
        toldWhileOpen = LogLines();
        EXPECT_EQ(dialog.edEmployeeCode->text().toStdString(), "E1");
        EXPECT_EQ(dialog.edFromDate->date(), ToQDate(leave.AsDateTime()));
        EXPECT_EQ(dialog.edToDate->date(), ToQDate(leave.AsDateTime()));
        dialog.butAceptar->click();
    });
    browser->MenuItemBaja->Click();
    ASSERT_EQ(runner.Forms(), std::vector<std::string>{"TEmployeeBaja"});
    EXPECT_TRUE(runner.Boxes().empty());
    const std::string told = "Excepción al tramitar el movimiento";
    EXPECT_TRUE(std::any_of(toldWhileOpen.begin(), toldWhileOpen.end(),
                            [&](const std::string& line) { return line.find(told) != std::string::npos; }))
        << ::testing::PrintToString(toldWhileOpen);
    EXPECT_TRUE(std::any_of(toldWhileOpen.begin(), toldWhileOpen.end(), [](const std::string& line) {
        return line.find("La base de datos no responde") != std::string::npos;
    }));
    const std::vector<TTimePointType> marked = day(leave);
    ASSERT_FALSE(marked.empty());
    for (TTimePointType type : marked) EXPECT_EQ(type, tpBajaLaboral);
    for (TTimePointType type : day(next)) EXPECT_NE(type, tpBajaLaboral);
    MessagesMgr->PopMessages();
}

TEST_F(ProgramTest, TheDelayDialogOfTheEmployeesBrowserReadsAceptarAndCancelar) {
    OpenConnected();
    ASSERT_GT(NewEmployee(), 0);
    TWorkersBrowser* browser = OpenWorkersBrowser();
    ASSERT_NE(browser, nullptr);
    std::vector<std::string> captions;
    runner.Form([&](TForm& form) {
        auto& dialog = static_cast<TAddRetraso&>(form);
        captions = {dialog.butAceptar->text().toStdString(), dialog.butCancelar->text().toStdString()};
        dialog.butCancelar->click();
    });
    browser->MenuItemAddRetraso->Click();
    ASSERT_EQ(runner.Forms(), std::vector<std::string>{"TAddRetraso"});
    EXPECT_EQ(captions, (std::vector<std::string>{"aceptar", "cancelar"}));
}

// The entry: its main window closes the program while the help window is still open, and Qt's
// own texts speak Spanish meanwhile.
TEST_F(ProgramTest, TheEntryEndsWithItsMainWindowInSpanish) {
    RemoveProgram(); // the entry installs it itself
    bool helpShown = false;
    QString open;
    QTimer::singleShot(0, [&] {
        if (!Main_Form) return;
        Main_Form->MenuItem("miIndice")->Click();
        helpShown = THelpWindow::Instance()->isVisible();
        open = QCoreApplication::translate("QFileDialog", "&Open");
        Main_Form->Action("Act_Exit")->Execute();
    });
    const bool hung = RunEntry(5000);
    EXPECT_TRUE(helpShown);
    EXPECT_FALSE(hung) << "el programa siguió con la ventana de ayuda abierta";
    EXPECT_EQ(Main_Form, nullptr);
    EXPECT_EQ(open.toStdString(), "&Abrir");
    // Taken back with the program.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "&Open");
    InstallProgram();
}

// The desktop writes a program's display name after each of its windows' titles; the program
// gives none, so the main window's caption, which names the program, names it once.
TEST_F(ProgramTest, TheMainWindowsTitleNamesTheProgramOnce) {
    RemoveProgram(); // the entry installs it itself
    QString title;
    bool displayNameSet = true;
    QTimer::singleShot(0, [&] {
        if (!Main_Form) return;
        title = Main_Form->windowTitle();
        // Without a display name of its own, the application's name stands for it.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("sonda");
        displayNameSet = QGuiApplication::applicationDisplayName() != "sonda";
        QCoreApplication::setApplicationName(name);
        Main_Form->Action("Act_Exit")->Execute();
    });
    EXPECT_FALSE(RunEntry(5000));
    EXPECT_EQ(title.toStdString(), "Vardex - Asignador de actividades");
    EXPECT_FALSE(displayNameSet);
    InstallProgram();
}

// A database holding a generated month (employees with contracts on rotating shifts, posts
// needing them) before the program connects to it; the master plan opened from the main window,
// taken for editing and planned twice. The grouping chosen between the runs stays; both Gantt
// pages name their columns in every grouping and tell the real interval of their data.
TEST_F(ProgramTest, AfterAPlanningRunTheGanttPagesNameTheirColumnsAndTheDataInterval) {
    // The database's first start makes the real plan of the clock's year: a year before the
    // month, so that the month's plan is the real plan of its own year.
    FixedClock clock(EncodeDateTime(2023, 6, 1, 9, 0, 0, 0));
    if (std::FILE* f = std::fopen(Database.c_str(), "ab")) std::fclose(f);
    ASSERT_TRUE(ControlMgrs::Init()) << MessagesMgr->PopMessages();
    const plannworkload::TWorkload workload = plannworkload::Generate(
        plannworkload::TShape{.Employees = 12, .Posts = 3, .Months = 1, .Professions = 2, .Groups = 2});
    ControlMgrs::Reset(false);
    MessagesMgr->PopMessages();
    MessagesMgr->PopLogs();
    // The program runs in the month: the view window and the master plan are its year's.
    SetClock([] { return EncodeDateTime(2024, 1, 10, 9, 0, 0, 0); });
    Open();
    Form->resize(1100, 700);
    Form->show();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
    Form->Action("Act_MasterPlann")->Execute();
    auto* editor = qobject_cast<TPlannEditor*>(Form->m_PlannEditor.data());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->OrigPlann()->GetRef(), workload.Plann);
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    runner.Box(IDYES);
    editor->Act_Planify->Execute();
    // The month chosen on the employees' page is the one shown after the next run.
    editor->PageControl->setCurrentWidget(editor->tsGanttWorkers);
    QApplication::processEvents();
    ASSERT_TRUE(editor->WorkersGantt()->Act_ViewMonth->Execute());
    runner.Box(IDYES);
    editor->Act_Planify->Execute();
    int tasks = 0;
    for (const auto& [id, planned] : editor->WorkPlann()->GetPlanifiedWorkers())
        for (const TBasicPoint* p : planned->GetPoints())
            tasks += p->GetType() == tpTarea;
    ASSERT_GT(tasks, 0);

    for (QWidget* page : {editor->tsGanttWorkers, editor->tsGanttNeeds}) {
        editor->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
        TGanttViewer* gantt = page == editor->tsGanttWorkers ? editor->WorkersGantt() : editor->ActivitiesGantt();
        ASSERT_NE(gantt, nullptr);
        TGanttMgr* mgr = gantt->GetGanttMgr();
        ASSERT_GT(mgr->Count(), 0u);
        if (page == editor->tsGanttWorkers) {
            EXPECT_TRUE(gantt->Act_ViewMonth->Checked);
            EXPECT_EQ(mgr->GetModeView(), 3);
        }
        // The data: from the earliest start to the latest end of the rows' points.
        TFecha first, last;
        for (unsigned r = 0; r < mgr->Count(); ++r)
            for (const TBasicPoint* p : mgr->LinkResource(r)->GetPoints()) {
                if (first.IsZero() || p->GetInicio() < first) first = p->GetInicio();
                if (p->EndValue() > last.Value()) last = TFecha(p->EndValue());
            }
        const std::string interval = " Datos: " + first.ToString("dd mmm yy - ") + last.ToString("dd mmm yy");
        EXPECT_EQ(Panel(1), interval);
        EXPECT_EQ(first.Year(), 2024);
        EXPECT_EQ(last.Year(), 2024);
        for (TAction* view : {gantt->Act_ViewAll, gantt->Act_ViewDay, gantt->Act_ViewWeek, gantt->Act_View2Weeks,
                              gantt->Act_ViewMonth, gantt->Act_QuarterYear}) {
            SCOPED_TRACE(view->Caption);
            ASSERT_TRUE(view->Execute());
            QApplication::processEvents();
            // "Horas" where the hours are not under the labels already.
            EXPECT_EQ(gantt->Act_ShowGridHours->Enabled, mgr->GetModeView() >= 2);
            ASSERT_GT(gantt->Grid->ColCount(), 1);
            for (int c = 1; c < std::min(gantt->Grid->ColCount(), 40); ++c) {
                TCellRecorder canvas;
                TGanttRect cell(gantt->Grid->CellRect(c, 0));
                cell.Deflate(1);
                mgr->DrawTitleCol(&canvas, c - 1, cell);
                const std::vector<std::string> labels = canvas.Labels();
                ASSERT_FALSE(labels.empty()) << "column " << c;
                EXPECT_NE(labels[0].find_first_of("0123456789"), std::string::npos) << labels[0];
                if (mgr->GetCellMode() == 1 && mgr->HoursInHeader()) {
                    ASSERT_GT(labels.size(), 1u) << "column " << c;
                    EXPECT_EQ(labels[1], "0");
                }
            }
            EXPECT_EQ(Panel(1), interval);
        }
        // The hours asked for in a week: under each day's name.
        ASSERT_TRUE(gantt->Act_ViewWeek->Execute());
        ASSERT_TRUE(gantt->Act_ShowGridHours->Execute());
        EXPECT_TRUE(mgr->HoursInHeader());
        TCellRecorder canvas;
        TGanttRect cell(gantt->Grid->CellRect(1, 0));
        cell.Deflate(1);
        mgr->DrawTitleCol(&canvas, 0, cell);
        ASSERT_GT(canvas.Labels().size(), 2u);
        EXPECT_EQ(canvas.Labels()[1], "0");
        gantt->Act_ShowGridHours->Execute();
    }
}

// Another year in the settings window, then "Plan director": that year had no real plan, so an
// empty one is made; the planner is told which plan he sees and that it is new.
TEST_F(ProgramTest, AYearWithoutARealPlanGetsANewOneAndThePlannerIsTold) {
    OpenConnected();
    const std::string year = std::to_string(TFecha(Now()).Year() - 5);
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TClientConfig&>(form);
        dialog.cbYear->setCurrentIndex(0);
        dialog.cbYearChange();
        dialog.butAceptar->click();
    });
    Act("Act_Config")->Execute();
    ASSERT_EQ(std::to_string(RutinasFecha::StartViewDate.Year()), year);
    auto created = [] {
        int count = 0;
        for (const std::string& line : LogForm->Lines())
            count += line.rfind("Se ha creado un plan real nuevo para el año", 0) == 0;
        return count;
    };
    ASSERT_EQ(created(), 0);

    Act("Act_MasterPlann")->Execute();
    auto* editor = dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data());
    ASSERT_NE(editor, nullptr);
    const std::string code = editor->OrigPlann()->GetCode();
    EXPECT_EQ(TFecha(editor->OrigPlann()->GetStart()).Year(), std::stoi(year));
    const std::vector<std::string> lines = LogForm->Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Se ha creado un plan real nuevo para el año " + year + ": " + code),
              lines.end());
    EXPECT_TRUE(LogForm->isVisible());
    EXPECT_EQ(Trim(Panel(0)), "Plan real del año " + year + ": " + code);

    // Opened again, the plan is there: it is named, and nothing is said to be new.
    Act("Act_CloseAll")->Execute();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Act("Act_MasterPlann")->Execute();
    ASSERT_NE(Form->m_PlannEditor, nullptr);
    EXPECT_EQ(dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data())->OrigPlann()->GetCode(), code);
    EXPECT_EQ(created(), 1);
    EXPECT_EQ(Trim(Panel(0)), "Plan real del año " + year + ": " + code);
}

// What the program commits is in the database file for every other program while it stays
// connected: the files beside the database stay whole, and readers that come and go meanwhile
// (as the sqlite3 shell) neither lose nor hide its writes.
TEST_F(ProgramTest, AnOutsideReaderSeesWhatTheProgramCommitsWhileItStaysConnected) {
    OpenConnected();
    auto count = [this](const std::string& sql) {
        sqlite3* outside = nullptr;
        int rows = -1;
        if (sqlite3_open_v2(Database.c_str(), &outside, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(outside, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                rows = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(outside);
        return rows;
    };
    // No file of the database is held open after being deleted or replaced.
    auto stale = [this] {
        std::vector<std::string> found;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (!error && target.rfind(Database, 0) == 0 && target.find("(deleted)") != std::string::npos)
                found.push_back(target);
        }
        return found;
    };
    // A reader that stays open while the program writes.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Database.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "SELECT COUNT(*) FROM EMPLOYEES_TB", nullptr, nullptr, nullptr), SQLITE_OK);

    // A saved object.
    auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
    worker->SetCode("FUERA");
    worker->SetFullName("Ruiz Gil, Ana");
    ASSERT_TRUE(WorkerMgrC->SaveObject(worker)) << MessagesMgr->PopMessages();
    const int32_t id = worker->GetRef();
    delete worker;
    EXPECT_EQ(count("SELECT COUNT(*) FROM EMPLOYEES_TB WHERE CODEX = 'FUERA'"), 1);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT FULLNAME FROM EMPLOYEES_TB WHERE CODEX = 'FUERA'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "Ruiz Gil, Ana");
    sqlite3_finalize(st);
    // The reader leaves: were the program's hold on the file lost, its going would take the
    // write-ahead log with it.
    sqlite3_close_v2(reader);
    EXPECT_TRUE(std::filesystem::exists(Database + "-wal"));
    EXPECT_EQ(stale(), std::vector<std::string>{});

    // Presence marks read from the mark file, as the control's cycle stores them.
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    const std::string day = TFecha(Now()).ToString("dd/mm/yyyy");
    std::ofstream(marks, std::ios::binary) << "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\r\n"
                                           << id << "\t" << day << " 07:30\t0002\tT1\r\n"
                                           << id << "\t" << day << " 15:00\t0003\tT1\r\n";
    ASSERT_TRUE(GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", "FILENAME", marks));
    ASSERT_NE(PlannMgr, nullptr);
    EXPECT_EQ(PlannMgr->RunPresenceCycle(), 2) << MessagesMgr->PopMessages();
    EXPECT_TRUE(ConnectionMgrC->IsConnected());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE ID_EMPLOYEE = " + std::to_string(id)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EMPLOYEES_TB WHERE CODEX = 'FUERA'"), 1);
    EXPECT_TRUE(std::filesystem::exists(Database + "-wal"));
    EXPECT_EQ(stale(), std::vector<std::string>{});
    MessagesMgr->PopMessages();
}

// Whether another process finds a lock of this one on those bytes of the file (a process never
// sees its own POSIX locks, so a child process asks, with nothing but system calls).
bool LockedForOthers(const std::string& file, off_t start, off_t length) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        struct flock probe{};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = start;
        probe.l_len = length;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file dialog of the presence import opens in the working folder, beside the database: it
// lists the database's files without opening them. Closing any descriptor of a file drops every
// lock this process holds on it, and without SQLite's locks the next outside reader to leave
// would take the write-ahead log with it, hiding all the program commits afterwards.
TEST_F(ProgramTest, AFileDialogOnTheDatabasesFolderLeavesTheProgramsHoldOnItsFiles) {
    OpenConnected();
    auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
    worker->SetCode("CARPETA");
    ASSERT_TRUE(WorkerMgrC->SaveObject(worker)) << MessagesMgr->PopMessages();
    delete worker;
    // The shared range of the database file and the -shm file's byte that tells a connection
    // is open: held while connected.
    const auto held = [this] {
        return std::vector<bool>{LockedForOthers(Database, 0x40000000 + 2, 510),
                                 LockedForOthers(Database + "-shm", 128, 1)};
    };
    ASSERT_EQ(held(), (std::vector<bool>{true, true}));

    bool listed = false;
    runner.Form([&](TForm& form) {
        auto& browser = dynamic_cast<TImportBrowser&>(form);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->selectNameFilter(dialog->nameFilters().back()); // "Todos los archivos"
            auto* model = dialog->findChild<QFileSystemModel*>();
            listed = model && QTest::qWaitFor([&] {
                for (const std::string& file : {Database, Database + "-wal", Database + "-shm"})
                    if (model->type(model->index(QString::fromStdString(file))).isEmpty()) return false;
                return true;
            });
            dialog->reject();
        });
        SetDialogRunner(nullptr); // the real dialog
        browser.tbSelFileClick();
        SetDialogRunner(&runner);
    });
    Form->MenuItem("miControlPresence")->Click();
    ASSERT_EQ(runner.Forms(), std::vector<std::string>{"TImportBrowser"});
    EXPECT_TRUE(listed) << "el diálogo no llegó a mostrar los ficheros de la base de datos";
    EXPECT_EQ(held(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(ConnectionMgrC->IsConnected());
    MessagesMgr->PopMessages();
}

} // namespace
