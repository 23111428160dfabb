// The main window's commands, connected to a new database, with a stand-in registry of dockable
// windows and stand-ins for the plan manager and the windows other units provide: what each
// command asks of them, the guard of the windows that need the others closed, the Gantt windows,
// the reports, the master plan, presence, imports, the settings dialogs, the wizard, the check
// items, help and the about box.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <filesystem>

#include <sqlite3.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "Boxcolors.h"
#include "Clasifymgrc.h"
#include "Clientconfig.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Faboutdlg.h"
#include "Fenviroment.h"
#include "Frmclientconfig.h"
#include "Frmeditunity.h"
#include "Frmfontdialog.h"
#include "Frmviewclasify.h"
#include "Activitymgrc.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Ganttgrid.h"
#include "Frmhelp.h"
#include "Ganttmgr.h"
#include "Helptopics.h"
#include "Inifile.h"
#include "Maincommands.h"
#include "Mainformtest.h"
#include "Plannwindows.h"
#include "Plannmgrc.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Tobjectsbrowser.h"
#include "Testsupport.h"
#include "Usermgrc.h"
#include "Windowservices.h"

namespace {

// The registry: records what the window asks; an action "opens" a window when first activated
// or registered.
class TFakeRegistry : public TDockablesRegistry {
public:
    // One recorded request: the action's object name with the class and subclass that came with
    // it. The tests read the latest one with Actives.back().
    struct TActive {
        std::string Action;
        short Cls;
        short Subclass;
    };
    void CloseAll() override { ++Closes; }
    void Refresh() override { ++Refreshes; }
    // Tests write Docked directly to put the window before or past its guard, so the number need
    // not match the size of Opened.
    int DockedCount() const override { return Docked; }
    // Records the request before anything else, then counts a docked window only when the action
    // is new: insert().second is false for an action already in Opened. It returns null because no
    // window stands behind the request here.
    TDockable* ActiveForm(TAction* action, short cls, short subclass) override {
        Actives.push_back({FromQ(action->objectName()), cls, subclass});
        if (Opened.insert(action).second) ++Docked;
        return nullptr;
    }
    TDockable* ActiveForm(short, short, const std::vector<int32_t>&) override { return nullptr; }
    void ActiveForm(TDockable* window) override { Brought.push_back(window); }
    // Shares Opened with ActiveForm, so an action raises Docked once whichever of the two calls
    // comes first.
    void AddFormA(TDockable* window, TAction* action) override {
        Added.emplace_back(window, FromQ(action->objectName()));
        if (Opened.insert(action).second) ++Docked;
    }
    // Any opened action gives 0 and any other gives -1. The number tells open from not open and is
    // not a page position.
    int SearchAction(TAction* action) override { return Opened.count(action) ? 0 : -1; }
    void ActivatePage(QWidget*) override {}

    std::vector<TActive> Actives;
    std::vector<std::pair<TDockable*, std::string>> Added;
    std::vector<TDockable*> Brought;
    // Keyed by the action's address. Setting Docked back to 0 does not empty it, so an action
    // stays open for SearchAction until a test erases it.
    std::set<TAction*> Opened;
    int Docked = 0;
    int Closes = 0;
    int Refreshes = 0;
};


// The text of the first column of the first row a query gives.
std::string QueryText(const std::string& database, const std::string& sql) {
    // Starts as null because the close below runs on every path.
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(st, 0);
            // sqlite3_column_text gives null for an SQL NULL, and a std::string must not be built
            // from a null pointer.
            if (value) text = reinterpret_cast<const char*>(value);
        }
        // Finalizing a null statement is a no-op, so a failed prepare can come through here too.
        sqlite3_finalize(st);
    }
    // Outside the if on purpose: SQLite usually hands back a handle even when the open fails, and
    // that handle has to be closed as well.
    sqlite3_close_v2(db);
    return text;
}

// Fixture for the tests that answer the main window through hooks. The base class opens the window
// and queues answers for modal forms and boxes in runner; this one adds the recording registry and
// puts back the global state that a test changes.
class MainCommandsTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Registry stays null until the window asks the factory for its registry, so a test has to
        // open the window before it reads Registry. The lambda captures this and must not outlive
        // the fixture; TearDown replaces it.
        TDockablesRegistry::RegisterFactory([this](QWidget*, TMainMenu*) {
            Registry = new TFakeRegistry;
            return Registry;
        });
        MainCommands.Clear();
        // The view interval is static and outlasts a test. Several tests move it, so it is saved
        // here and written back in TearDown.
        m_Start = RutinasFecha::StartViewDate;
        m_End = RutinasFecha::EndViewDate;
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, and those are gone by now.
        // Clearing them before the base class tears down keeps anything that runs there from
        // calling into them.
        MainCommands.Clear();
        WindowServices.OnHelpCommand = nullptr;
        WindowServices.OnHelpContext = nullptr;
        MainFormTest::TearDown();
        TDockablesRegistry::RegisterFactory(nullptr);
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
    }
    // Runs the menu item as a user's click would. The lookup's result is used unchecked, so the
    // name must be that of an existing item.
    void Click(const char* item) const { Form->MenuItem(item)->Click(); }
    // A dockable window owned by the main window, as the other units' windows are.
    TDockable* MakeDockable(const std::string& name) {
        auto* window = TForm::Create<TDockable>(Form);
        window->SetName(name);
        return window;
    }

    TFakeRegistry* Registry = nullptr;
    // The view interval as it was before the test, written back in TearDown.
    TFecha m_Start, m_End;
    // Points given to the Gantts' rows, which show them without owning them.
    std::vector<std::unique_ptr<TBasicPoint>> Points;
};

// Runs seven commands from a table and checks that each leads to exactly one registry request with
// its own class and subclass. Act_Professions and Act_Turns share class 11 and differ only in the
// subclass, 1 and 3.
TEST_F(MainCommandsTest, EachBrowserCommandAsksTheRegistryForItsClass) {
    OpenConnected();
    struct {
        const char* Action;
        short Cls;
        short Subclass;
    } cases[] = {{"Act_Posts", 12, 0},  {"Act_Calendars", 7, 0},   {"Act_Schedules", 18, 0},
                 {"Act_Workers", 14, 0}, {"Act_Professions", 11, 1}, {"Act_Turns", 11, 3},
                 {"Act_Incidences", 10, 0}};
    for (const auto& c : cases) {
        // Emptied on every round so that the size of 1 below speaks of this command alone.
        Registry->Actives.clear();
        ASSERT_TRUE(Act(c.Action)->Execute()) << c.Action;
        ASSERT_EQ(Registry->Actives.size(), 1u) << c.Action;
        EXPECT_EQ(Registry->Actives[0].Action, c.Action);
        EXPECT_EQ(Registry->Actives[0].Cls, c.Cls) << c.Action;
        EXPECT_EQ(Registry->Actives[0].Subclass, c.Subclass) << c.Action;
    }
    // A second "Empleados" goes to the registry again, which brings the first forward.
    Registry->Actives.clear();
    Act("Act_Workers")->Execute();
    ASSERT_EQ(Registry->Actives.size(), 1u);
    // Seven different actions raised the count to 7. The repeated Act_Workers was already in
    // Opened, so the eighth request left it there.
    EXPECT_EQ(Registry->Docked, 7);
    EXPECT_TRUE(runner.Boxes().empty());
}

// Takes four commands through the guard in three states: something else docked, nothing docked,
// and the command's own window already open. The handlers are called directly with the form as
// sender.
TEST_F(MainCommandsTest, WindowsThatNeedTheOthersClosedAreGuardedMadeDockedAndRegistered) {
    OpenConnected();
    std::vector<int32_t> nodes;
    // Keeps the node each window is made for, which is how the test tells Act_ClasifyStruct (1)
    // from Act_Structs (27), as both go through this hook.
    MainCommands.MakeViewClasify = [&](QWidget* owner, int32_t node) {
        EXPECT_EQ(owner, Form);
        nodes.push_back(node);
        return MakeDockable("ViewClasify" + std::to_string(node));
    };
    MainCommands.MakeEditUnity = [&](QWidget*) { return MakeDockable("EditUnity"); };

    // A docked window: the stop box, nothing made.
    Registry->Docked = 1;
    for (const char* handler : {"Act_ClasifyStruct", "Act_Structs", "Act_EditUnity", "Act_Users"}) {
        // One answer is queued per round, because each handler is expected to show one box.
        runner.Box(IDOK);
        if (std::string(handler) == "Act_ClasifyStruct") Form->Act_ClasifyStructExecute(Form);
        if (std::string(handler) == "Act_Structs") Form->Act_StructsExecute(Form);
        if (std::string(handler) == "Act_EditUnity") Form->Act_EditUnityExecute(Form);
        if (std::string(handler) == "Act_Users") Form->Act_UsersExecute(Form);
    }
    // Four equal texts, one for each handler, in the order the boxes came up.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(4, "Para ejecutar esta funcionalidad debe cerrar todas las ventanas"));
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(Registry->Actives.empty());
    // A command stopped by the guard must not leave its action checked, as if its window were
    // open.
    EXPECT_FALSE(Act("Act_Users")->Checked);

    // None docked: made, captioned, docked into the page control and registered.
    Registry->Docked = 0;
    Form->Act_ClasifyStructExecute(Form);
    // The classification view is asked for node 1, and once only.
    ASSERT_EQ(nodes, (std::vector<int32_t>{1}));
    ASSERT_EQ(Registry->Added.size(), 1u);
    TDockable* view = Registry->Added[0].first;
    EXPECT_EQ(Registry->Added[0].second, "Act_ClasifyStruct");
    EXPECT_EQ(view->Caption(), "Clasificación");
    EXPECT_EQ(view->DockSite(), Form->PageControl);
    // Asked again: its window is brought forward, nothing made, no guard.
    Registry->Docked = 3;
    Form->Act_ClasifyStructExecute(Form);
    EXPECT_EQ(nodes.size(), 1u);
    ASSERT_EQ(Registry->Actives.size(), 1u);
    // Bringing the window forward goes through ActiveForm with class 5, the same class the
    // classification import uses.
    EXPECT_EQ(Registry->Actives[0].Cls, 5);

    // Registering a window raised the count, so it is set back to 0 before each further command;
    // otherwise the guard would stop the next one.
    Registry->Docked = 0;
    Form->Act_StructsExecute(Form);
    EXPECT_EQ(nodes.back(), 27);
    EXPECT_EQ(Registry->Added.back().first->Caption(), "Estructuras");
    Registry->Docked = 0;
    Form->Act_EditUnityExecute(Form);
    EXPECT_EQ(Registry->Added.back().first->Name(), "EditUnity");
    EXPECT_TRUE(Act("Act_EditUnity")->Checked);
    Registry->Docked = 0;
    Form->Act_UsersExecute(Form);
    // Act_Users reaches the registry through ActiveForm with class 13, unlike the three commands
    // above, whose windows are made by a hook and then added.
    EXPECT_EQ(Registry->Actives.back().Action, "Act_Users");
    EXPECT_EQ(Registry->Actives.back().Cls, 13);
    EXPECT_TRUE(Act("Act_Users")->Checked);
    // The four boxes are those of the first loop. No command after it brought up another.
    EXPECT_EQ(runner.Boxes().size(), 4u);
}

// Follows a Gantt command from the interval question through the filling to the registration, then
// a repeated command, then a change of structure. The hooks record what they are given, so the
// order and the arguments can be checked.
TEST_F(MainCommandsTest, GanttWindowsAskTheIntervalFillAndRegisterAndARefillFollowsTheStructure) {
    OpenConnected();
    std::vector<std::string> sections;
    // Captured by reference, so one hook plays first a cancelled dialog and later an accepted one.
    bool confirm = false;
    MainCommands.GetIntervalGantt = [&](QWidget* owner, const std::string& section, bool useViewWindow,
                                        TFecha& start, TFecha& end) {
        EXPECT_EQ(owner, nullptr);
        EXPECT_FALSE(useViewWindow); // the dialog asks
        sections.push_back(section);
        // The dates are written even when the answer is false. That fills stays empty after the
        // cancelled run shows that the return value decides, not the dates.
        start = TFecha(EncodeDate(2006, 3, 1));
        end = TFecha(EncodeDate(2006, 3, 31));
        return confirm;
    };
    struct TFill {
        TBasicClass Cls;
        TFecha Start, End;
        std::string Section;
    };
    std::vector<TFill> fills;
    MainCommands.FillGantt = [&](TBasicClass cls, TFecha start, TFecha end, TGanttMgr* gantt) {
        // Keeps the section of the manager being filled, since the class alone does not show which
        // viewer settings are in use.
        fills.push_back({cls, start, end, gantt->GetSection()});
        // One resource gives the Gantt a row, so the filled window is not empty.
        gantt->AddResource(7, "R-7");
    };

    // Cancelled: nothing made.
    Act("Act_PlannActivities")->Execute();
    EXPECT_EQ(sections, (std::vector<std::string>{"GANTT_ACTIVITIES"}));
    EXPECT_TRUE(fills.empty());
    // Looks among the window's children as well, because a viewer made and then hidden would not
    // show up in fills.
    EXPECT_TRUE(Form->findChildren<TGanttViewer*>().isEmpty());

    confirm = true;
    Act("Act_PlannActivities")->Execute();
    Act("Act_PlannHours")->Execute();
    EXPECT_EQ(sections.back(), "GANTT_WORKERS");
    // Two accepted commands give two fills: index 0 is the posts' Gantt with class 12, index 1 the
    // schedules' Gantt with class 14.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Cls, 12);
    // The viewer's section differs from the one passed to the interval question, GANTT_ACTIVITIES,
    // so the two names must not be merged.
    EXPECT_EQ(fills[0].Section, "GanttActivity");
    EXPECT_EQ(fills[0].Start.ToString("dd/mm/yyyy"), "01/03/2006");
    EXPECT_EQ(fills[1].Cls, 14);
    EXPECT_EQ(fills[1].Section, "GanttHorarios");
    ASSERT_EQ(Registry->Added.size(), 2u);
    EXPECT_EQ(Registry->Added[0].second, "Act_PlannActivities");
    EXPECT_EQ(Registry->Added[0].first->Caption(), "Gantt de puestos");
    EXPECT_EQ(Registry->Added[1].first->Caption(), "Gantt de horarios");
    // The window keeps a pointer to the schedules' Gantt, and it must be the very window that was
    // registered. The refill further down relies on it.
    EXPECT_EQ(Registry->Added[1].first, Form->HoursGantt());
    EXPECT_EQ(static_cast<TDockable*>(Form->HoursGantt())->DockSite(), Form->PageControl);

    // Open: only brought forward.
    Act("Act_PlannActivities")->Execute();
    // Still 2, so the repeated command did not fill the open Gantt again.
    EXPECT_EQ(fills.size(), 2u);
    ASSERT_FALSE(Registry->Actives.empty());
    // The posts' Gantt is brought forward as class 1, although it was filled with class 12; the
    // two numbers serve different calls.
    EXPECT_EQ(Registry->Actives.back().Cls, 1);

    // A structure chosen: the schedules' Gantt is refilled over the view interval.
    if (Form->cbStruct->count() == 0) Form->cbStruct->addItem("Estructura", QVariant(0));
    // The handler is called by hand after the index is set. The count of exactly 3 below also
    // checks that the two steps together refill once.
    Form->cbStruct->setCurrentIndex(0);
    Form->cbStructChange();
    ASSERT_EQ(fills.size(), 3u);
    // Both Gantts are open, but only the one with class 14 is refilled.
    EXPECT_EQ(fills[2].Cls, 14);
    // The refill takes the global view interval and not the March 2006 dates chosen when the Gantt
    // was opened.
    EXPECT_EQ(fills[2].Start.Value(), RutinasFecha::StartViewDate.Value());
    EXPECT_EQ(fills[2].End.Value(), RutinasFecha::EndViewDate.Value());
    EXPECT_EQ(Registry->Refreshes, 1);
}

// Drives a real viewer with mouse events: a post is stored, a Gantt is filled with one row for it,
// the row's link is painted, and a click on the link must ask for an editor of that same post.
TEST_F(MainCommandsTest, AClickOnAGanttResourceOpensTheEditorOfItsObject) {
    OpenConnected();
    ASSERT_NE(ActivityMgrC, nullptr);
    TBasicObject* post = ActivityMgrC->GetNewObject(static_cast<TBasicSubclass>(0), true);
    ASSERT_NE(post, nullptr);
    // The model manager's cache owns the post, as it owns every stored object; the client caches it.
    TBasicObjectMgr* model = TBasicObjectMgrC::GetModelMgr(bcPlaza, false);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->RegisterObject(post));
    ASSERT_TRUE(ActivityMgrC->RegisterObject(post));
    std::vector<TBasicObject*> edited;
    // Records the object and returns null, so no editor window is made. The object's address is
    // compared at the end.
    WindowServices.OnMakeEditor = [&](const TEditorRequest& request) {
        EXPECT_EQ(request.Owner, Form);
        edited.push_back(request.Object);
        return nullptr;
    };
    MainCommands.GetIntervalGantt = [](QWidget*, const std::string&, bool, TFecha&, TFecha&) { return true; };
    MainCommands.FillGantt = [&](TBasicClass, TFecha, TFecha, TGanttMgr* gantt) {
        // The row and its box are added between BeginUpdate and EndUpdate, so that the Gantt takes
        // them as one change.
        gantt->BeginUpdate();
        // The row carries the post's own reference. The test finds the row by it below, and the
        // click has to lead from the row back to the post.
        TBasicPointMgr* row = gantt->AddResource(post->GetRef(), "P-1");
        // The Gantt shows the caller's boxes and never frees them: the fixture does, after the windows.
        auto* box = static_cast<TBasicBox*>(Points.emplace_back(std::make_unique<TBasicBox>()).get());
        box->SetInicio(TFecha(EncodeDateTime(2006, 3, 1, 8, 0, 0, 0)));
        // 8 * 3600 = 28800 seconds, so the box that starts at 08:00 covers the eight hours up to
        // 16:00.
        box->SetDuration(TDuration(int64_t(8) * 3600));
        box->SetType(2);
        box->SetCode("M");
        box->RestartEnd();
        row->Add(box);
        gantt->EndUpdate();
    };
    Form->show();
    Act("Act_PlannActivities")->Execute();
    ASSERT_EQ(Registry->Added.size(), 1u);
    auto* viewer = dynamic_cast<TGanttViewer*>(Registry->Added[0].first);
    ASSERT_NE(viewer, nullptr);
    viewer->Act_ViewWeek->Execute();
    QCoreApplication::processEvents();
    QWidget* surface = viewer->Grid->viewport();
    // Rendering the viewport into a pixmap runs its paint code at once, without waiting for the
    // screen. The link's rectangle is read right after it.
    surface->grab();
    const TRect link = viewer->GetGanttMgr()->GetResource(post->GetRef())->m_Rect;
    // Stops here if the link has no width, since the middle of an empty rectangle would be no
    // place to click.
    ASSERT_LT(link.Left, link.Right);
    // The middle of the link, in the viewport's coordinates. A link from 10 to 50, for instance,
    // would be hit at 30, away from its edges.
    const QPoint inside((link.Left + link.Right) / 2, (link.Top + link.Bottom) / 2);
    // The pointer is moved onto the link before the click, as a real mouse would be. sendEvent
    // delivers the event before it returns, so the grid has handled the move by the time of the
    // press.
    QMouseEvent move(QEvent::MouseMove, inside, surface->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, inside);
    // The fixture's TearDown does not reset this hook, and the lambda refers to the local list, so
    // it is let go before the test ends.
    WindowServices.OnMakeEditor = nullptr;
    EXPECT_EQ(edited, std::vector<TBasicObject*>{post});
}

// The filling throws after the interval has been accepted. The half-made viewer must be gone, the
// window's pointer to it cleared and nothing registered, while the message of the exception goes
// to the log.
TEST_F(MainCommandsTest, AGanttThatCannotBeFilledIsClosedAndNotRegistered) {
    OpenConnected();
    MainCommands.GetIntervalGantt = [](QWidget*, const std::string&, bool, TFecha&, TFecha&) { return true; };
    MainCommands.FillGantt = [](TBasicClass, TFecha, TFecha, TGanttMgr*) {
        throw std::runtime_error("el plan no se pudo leer");
    };
    Act("Act_PlannHours")->Execute();
    // Runs the pending events before the search, so that a viewer whose closing was left to the
    // event loop is not found as a child.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->findChildren<TGanttViewer*>().isEmpty());
    EXPECT_EQ(Form->HoursGantt(), nullptr);
    EXPECT_TRUE(Registry->Added.empty());
    const std::vector<std::string> lines = LogLines();
    // The exception's text is logged behind the prefix "EXP - "; the comparison is with the whole
    // line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EXP - el plan no se pudo leer"), lines.end());
}

// Runs six reports twice: first with no points, when no form may open, then with one entry, when
// each opens its form under its own title.
TEST_F(MainCommandsTest, ReportsRunOnlyForPointsAndCarryTheirTitles) {
    OpenConnected();
    // The list returned below holds this object's address, so it has to live as long as the
    // reports that read it.
    TBasicPointMgr points;
    bool empty = true;
    // Serves both sources, as they have the same signature. The switch is captured by reference,
    // so the second half of the test only has to change empty.
    auto some = [&](TPlann* plann) {
        EXPECT_EQ(plann, nullptr);
        return empty ? TListPointsMgr() : TListPointsMgr{{7, &points}};
    };
    MainCommands.GetPlanifiedWorkers = some;
    MainCommands.GetFreeActivities = some;
    const std::pair<const char*, const char*> cases[] = {
        {"Act_PlanifiedSchedules", "Reporte semanal de asistencia"},
        {"miWeekIncidences", "Reporte semanal de incidencias"},
        {"miWeekFreeEmployees", "Reporte semanal de empleados con días libres"},
        {"miWeekPlazaslibres", "Reporte semanal de plazas libres"},
        {"miWeekCounters", "Contador semanal de asistencia"},
        {"miMonthCounters", "Contador mensual de asistencia"},
    };
    // The table mixes action names and menu item names. Actions are looked up first, and a name
    // that is no action is clicked as a menu item.
    auto run = [&](const char* command) {
        if (Form->Action(command))
            Form->Action(command)->Execute();
        else
            Click(command);
    };
    for (const auto& [command, title] : cases) run(command);
    // Six commands with no points open no form. No handler was queued for them either.
    EXPECT_TRUE(runner.Forms().empty());

    empty = false;
    std::vector<std::string> captions;
    for (const auto& [command, title] : cases) {
        // The handler is queued before the command runs, because the report comes up inside that
        // call. It only notes the caption.
        runner.Form([&captions](TForm& form) { captions.push_back(form.Caption()); });
        run(command);
    }
    std::vector<std::string> titles;
    for (const auto& [command, title] : cases) titles.push_back(title);
    // Compares the whole lists, so the order counts as well: a report under another's title fails
    // even if every title appears.
    EXPECT_EQ(captions, titles);
    // The first four reports use one form class and the two counters another.
    EXPECT_EQ(runner.Forms(), (std::vector<std::string>{"TReportOrganize", "TReportOrganize", "TReportOrganize",
                                                         "TReportOrganize", "TReportCounter", "TReportCounter"}));
}

// Goes through the life of the master plan editor: made and given its plan, brought forward on a
// second command, closed, and made anew. At each step m_PlannEditor must agree with what is open.
TEST_F(MainCommandsTest, OneMasterPlanEditorAtATimeAndANewOneAfterItCloses) {
    OpenConnected();
    std::vector<TDockable*> made;
    std::vector<std::function<void()>> closers;
    std::vector<std::pair<TDockable*, TPlann*>> shown;
    // The address is only passed on and compared, never dereferenced, so nothing has to lie behind
    // it.
    auto* plann = reinterpret_cast<TPlann*>(0x1234);
    MainCommands.MakePlannEditor = [&](QWidget*, std::function<void()> onClose) {
        made.push_back(MakeDockable("PlannEditor"));
        // The callback is kept so that the test can play the closing of the editor later, at a
        // moment it chooses.
        closers.push_back(std::move(onClose));
        return made.back();
    };
    MainCommands.SetPlannEditorPlan = [&](TDockable* editor, TPlann* p) { shown.emplace_back(editor, p); };
    MainCommands.LoadPlannReal = [&] { return plann; };

    Act("Act_MasterPlann")->Execute();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Form->m_PlannEditor, made[0]);
    EXPECT_EQ(made[0]->DockSite(), Form->PageControl);
    ASSERT_EQ(shown.size(), 1u);
    // What LoadPlannReal returned must reach the editor just made, once.
    EXPECT_EQ(shown[0], std::make_pair(made[0], plann));
    EXPECT_EQ(Registry->Added.back().second, "Act_MasterPlann");
    // A new editor is registered and also brought forward through the overload that takes a
    // window.
    EXPECT_EQ(Registry->Brought, std::vector<TDockable*>{made[0]});

    Act("Act_MasterPlann")->Execute();
    EXPECT_EQ(made.size(), 1u);
    // The second command finds its action in Opened and asks for class 21, so no second editor is
    // made.
    EXPECT_EQ(Registry->Actives.back().Cls, 21);

    // Closed: the registry lets the action go; the next command makes a new editor.
    closers[0]();
    // The callback clears the pointer before the editor is freed, so the window never keeps the
    // address of a freed editor.
    EXPECT_EQ(Form->m_PlannEditor, nullptr);
    made[0]->Free();
    // This registry does not notice a window closing. With the action left in Opened, SearchAction
    // would answer 0 and the command would only ask for the old window.
    Registry->Opened.erase(Act("Act_MasterPlann"));
    Act("Act_MasterPlann")->Execute();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Form->m_PlannEditor, made[1]);
}

// "Plan director" has Alt+P, which is also the access key of the "&Presencia" menu: the command
// wins (the menu keeps its other ways in), and the other menus keep their access keys.
TEST_F(MainCommandsTest, AltPOpensTheMasterPlanAheadOfThePresenceMenu) {
    OpenConnected();
    std::vector<TDockable*> made;
    MainCommands.MakePlannEditor = [&](QWidget*, std::function<void()>) {
        made.push_back(MakeDockable("PlannEditor"));
        return made.back();
    };
    MainCommands.SetPlannEditorPlan = [](TDockable*, TPlann*) {};
    MainCommands.LoadPlannReal = [] { return reinterpret_cast<TPlann*>(0x1234); };

    QMenuBar* bar = Form->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    // No ampersand: this menu's title has given up its access key, so Alt+P has one taker.
    // "&Archivo" below still has its own.
    EXPECT_TRUE(titles.contains("Presencia")) << titles.join(' ').toStdString();
    EXPECT_TRUE(titles.contains("&Archivo")) << titles.join(' ').toStdString();

    Form->show();
    Form->activateWindow();
    // Qt delivers shortcuts to the active window, so the key is pressed only once the form has
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    QTest::keyClick(Form, Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Form->m_PlannEditor, made[0]);
}

// SetUp cleared the hooks and this test sets none, so four commands have nobody to ask and must
// say so. Act_PlanesExecute has a text of its own.
TEST_F(MainCommandsTest, PlanningPlansAndUnavailableFunctionsSaySo) {
    OpenConnected();
    runner.Box(IDOK);
    Form->Act_PlanesExecute(Form);
    // With the one queued above this makes five answers, one for each text in the expected list.
    for (int i = 0; i < 4; ++i) runner.Box(IDOK);
    Act("Act_MasterPlann")->Execute();
    Act("Act_PlannHours")->Execute();
    Click("miBrowserPresences");
    Click("mi_Incidences");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Esta funcionalidad sólo está activa en la versión Multi-Cliente",
                                                    NotAvailableText, NotAvailableText, NotAvailableText,
                                                    NotAvailableText}));
    EXPECT_TRUE(Registry->Added.empty());
}

// Clicks eight import items and compares the class pairs in order, then the two presence lists,
// each of which must call its own hook once.
TEST_F(MainCommandsTest, ImportsAndPresenceListsOpenWithTheirClasses) {
    OpenConnected();
    std::vector<std::pair<int, int>> imports;
    MainCommands.ImportBrowser = [&](QWidget* owner, TBasicClass cls, TBasicSubclass subclass) {
        EXPECT_EQ(owner, Form);
        imports.emplace_back(cls, subclass);
    };
    int presences = 0, delays = 0;
    MainCommands.BrowserPresences = [&](QWidget*) { ++presences; };
    MainCommands.BrowserRetrasos = [&](QWidget*) { ++delays; };
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"mi_Incidences", {10, 0}},         {"miProfesiones", {11, 1}}, {"mi_ImportHorarios", {18, 0}},
        {"mi_ImportCalendarios", {7, 0}},   {"mi_ImportClasifPlanify", {5, 0}}, {"miPlazas", {12, 0}},
        {"MI_ImportWorkers", {14, 0}},      {"miControlPresence", {28, 0}}};
    std::vector<std::pair<int, int>> expected;
    for (const auto& [item, classes] : cases) {
        Click(item);
        // The expected list is built in the same loop as the clicks, so it follows the table's
        // order without a second copy of it.
        expected.push_back(classes);
    }
    EXPECT_EQ(imports, expected);
    Click("miBrowserPresences");
    Click("miListaRestrasos");
    EXPECT_EQ(presences, 1);
    EXPECT_EQ(delays, 1);
}

// Opens the settings editor twice, first cancelled and then accepted. The first must leave the
// file alone; the second must write the changed keys, keep the others and restart the control
// once.
TEST_F(MainCommandsTest, ThePresenceSettingsAreEditedThenTheControlRestarts) {
    OpenConnected();
    int restarts = 0;
    MainCommands.RestartControlPresence = [&] { ++restarts; };
    const TFileStamp before = TFileStamp::Of(EnvFile);

    // Cancelled: the file byte for byte, no restart.
    runner.Form([](TForm& form) {
        // A cast to a reference throws std::bad_cast if another form comes up, so the handler
        // cannot go on with the wrong dialog.
        auto& editor = dynamic_cast<TEnviroment&>(form);
        EXPECT_EQ(editor.Caption(), "Configuración del control de presencia");
        // A value is changed before cancelling, so the unchanged file shows that the edit was
        // dropped and not that there was nothing to save.
        editor.SetValue(3, "1min");
        editor.butCancelar->click();
    });
    Click("miConfiguracionPresence");
    EXPECT_EQ(TFileStamp::Of(EnvFile), before);
    EXPECT_EQ(restarts, 0);

    runner.Form([](TForm& form) {
        auto& editor = dynamic_cast<TEnviroment&>(form);
        std::vector<std::string> keys;
        for (const auto& row : editor.Rows()) keys.push_back(row.Key);
        EXPECT_EQ(keys, (std::vector<std::string>{"ACTIVE", "FREQUENCE", "FILENAME", "TOLERANCIA"}));
        EXPECT_EQ(editor.ValueListEditor->CellText(0, 1), "CONTROL_PRESENCIA");
        // Rows are counted with the section's name at row 1 and the four keys after it: row 2 is
        // ACTIVE, 3 FREQUENCE, 4 FILENAME and 5 TOLERANCIA. This sets FREQUENCE, and the next line
        // empties FILENAME.
        editor.SetValue(3, "10min");
        editor.SetValue(4, "");
        editor.butAceptar->click();
    });
    Click("miConfiguracionPresence");
    EXPECT_EQ(restarts, 1);
    // Sets the file again before reading the values, so that the checks are about what was written
    // and not about what the editor left in memory.
    GlobalMgr->SetFileEnv(EnvFile);
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "FREQUENCE"), "10min");
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "FILENAME"), "");
    // TOLERANCIA was not edited and keeps its value beside the two changed keys.
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA"), "5min");
}

// The database wizard, a program of its own with the file as it read it, chooses another
// database while the program is connected; the presence settings accepted afterwards keep the
// wizard's choice in the file, beside what they change. The program goes on with the database it
// connected to; connecting again reads the wizard's.
TEST_F(MainCommandsTest, ThePresenceSettingsKeepTheDatabaseAnotherProgramChoseMeanwhile) {
    OpenConnected();
    MainCommands.RestartControlPresence = [] {};
    const std::string otra = TGlobalMgr::GetWorkingDir() + "Otra.db";
    {
        // A second manager with its own copy of the file plays the other program. The block ends
        // its life before the editor opens, and GlobalMgr hears nothing of the change.
        TGlobalMgr wizard;
        wizard.SetFileEnv(EnvFile);
        ASSERT_EQ(wizard.GetValueEnv("DataBase", "dbName"), Database);
        ASSERT_TRUE(wizard.SetValuesEnv(
            "DataBase", {{"ServerName", ""}, {"User", ""}, {"dbName", otra}, {"ConnectionType", "4"}}));
    }
    runner.Form([](TForm& form) {
        auto& editor = dynamic_cast<TEnviroment&>(form);
        editor.SetValue(3, "10min");
        editor.butAceptar->click();
    });
    Click("miConfiguracionPresence");
    ASSERT_EQ(runner.Forms().back(), "TEnviroment");

    // A fresh manager shows what is in the file now, while GlobalMgr below shows what the running
    // program holds. For dbName the two differ, for FREQUENCE they agree.
    TGlobalMgr file;
    file.SetFileEnv(EnvFile);
    EXPECT_EQ(file.GetValueEnv("DataBase", "dbName"), otra);
    EXPECT_EQ(file.GetValueEnv("CONTROL_PRESENCIA", "FREQUENCE"), "10min");
    EXPECT_EQ(file.GetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA"), "5min");
    EXPECT_EQ(GlobalMgr->GetValueEnv("DataBase", "dbName"), Database);
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "FREQUENCE"), "10min");
    Connect(); // disconnected: the next connection reads the file again
    EXPECT_EQ(GlobalMgr->GetValueEnv("DataBase", "dbName"), otra);
}

// Accepting without a change must not rewrite the file, yet it must still narrow the permissions
// to the owner.
TEST_F(MainCommandsTest, AcceptingThePresenceSettingsUnchangedLeavesTheFileToItsOwner) {
    OpenConnected();
    MainCommands.RestartControlPresence = [] {};
    // Opened to everyone's reading first; otherwise the 0600 checked at the end could have been
    // there from the start.
    ASSERT_EQ(::chmod(EnvFile.c_str(), 0644), 0);
    const TFileStamp before = TFileStamp::Of(EnvFile);
    runner.Form([](TForm& form) { dynamic_cast<TEnviroment&>(form).butAceptar->click(); });
    Click("miConfiguracionPresence");
    EXPECT_EQ(TFileStamp::Of(EnvFile), before); // not rewritten
    struct stat st {};
    ASSERT_EQ(::stat(EnvFile.c_str(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type. 0600 is reading and writing
    // for the owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Removes the file's folder while the editor is open, so that saving fails. The editor must show
// the failure, stay open with no modal result and give false once it is cancelled.
TEST_F(MainCommandsTest, AnEnvironmentThatCannotBeWrittenKeepsTheEditorOpen) {
    Open();
    std::filesystem::path folder = std::filesystem::path(TGlobalMgr::GetWorkingDir()) / "aparte";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(EnvFile, folder / "Enviroment.xml");
    // Works on a copy in a folder of its own, so removing the folder leaves the fixture's file in
    // place. The last line of the test points GlobalMgr back at it.
    GlobalMgr->SetFileEnv((folder / "Enviroment.xml").string());
    runner.Form([&](TForm& form) {
        auto& editor = dynamic_cast<TEnviroment&>(form);
        // Done inside the handler: the editor has read its values by then, and only the writing
        // meets the missing folder.
        std::filesystem::remove_all(folder);
        editor.SetValue(3, "10min");
        editor.butAceptar->click();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.ModalResult(), mrNone);
        // Accepting did not close the editor, so it has to be cancelled here for Execute to
        // return.
        editor.butCancelar->click();
    });
    runner.Box(IDOK);
    EXPECT_FALSE(TEnviroment::Execute(Form, "Configuración", "CONTROL_PRESENCIA"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No fue posible grabar los datos"});
    GlobalMgr->SetFileEnv(EnvFile);
}

// Checks the settings dialog for a connected user, changes one colour and the year, accepts, and
// then follows the year to the view interval, the user's settings, the database row and the label
// in the main window.
TEST_F(MainCommandsTest, TheSettingsDialogConnectedShowsTheUserAndAppliesAYearFiveBack) {
    OpenConnected();
    const int year = TFecha(Now()).Year();
    runner.Form([&](TForm& form) {
        auto& dialog = dynamic_cast<TClientConfig&>(form);
        EXPECT_EQ(dialog.Caption(), "Configuración del cliente");
        // The file's name, not its folder.
        EXPECT_EQ(FromQ(dialog.lbLabelConfig->text()), " Enviroment.xml");
        EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(dialog.edServerDir->isEnabled());
        EXPECT_TRUE(dialog.cbSaveUser->isChecked());
        EXPECT_FALSE(dialog.cbSaveUser->isEnabled());
        EXPECT_EQ(dialog.cbYear->count(), 9);
        EXPECT_EQ(dialog.cbYear->currentText().toInt(), year);
        EXPECT_TRUE(dialog.butSelStruct->isEnabled());
        EXPECT_TRUE(dialog.gbColores->isEnabled());
        const std::vector<int32_t> colors = UserMgrC->GetUser()->GetColors();
        ASSERT_EQ(dialog.ColorLabels.size(), 12u);
        for (QLabel* label : dialog.ColorLabels) {
            const short type = TClientConfig::LabelType(label);
            EXPECT_EQ(FromQ(label->text()), GetIncidenceTypeAsStr(type));
            // The user's colours are indexed by incidence type, so each label is checked against
            // the entry of its own type, whatever its place in the list.
            EXPECT_EQ(TClientConfig::LabelColor(label), colors[type]);
            // The type's name reads on its colour: dark on "Libre" or "Cambio plaza".
            EXPECT_EQ(label->palette().color(QPalette::WindowText),
                      ToQColor(LabelColorOn(static_cast<TColor>(colors[type]))));
            if (type == tpLibre || type == tpCambioPlaza) {
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
            }
        }
        // A colour chosen for a type keeps its name readable.
        runner.Form([](TForm& f) {
            auto& chooser = dynamic_cast<TColorDialog&>(f);
            chooser.Selector->setCurrentColor(ToQColor(0x00FFFF));
            chooser.SetModalResult(mrOk);
        });
        dialog.lbFreeClick(dialog.ColorLabels[0]);
        // The same number comes back that was converted with ToQColor for the chooser, so the way
        // back from the Qt colour must undo that conversion.
        EXPECT_EQ(TClientConfig::LabelColor(dialog.ColorLabels[0]), 0x00FFFF);
        EXPECT_EQ(dialog.ColorLabels[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Index 0 is the year five before the current one: in 2026 it would be 2021, giving
        // 01/01/2021 to 31/12/2021. The handler is called by hand after the index is set.
        dialog.cbYear->setCurrentIndex(0);
        dialog.cbYearChange();
        EXPECT_EQ(dialog.edStartView->date(), QDate(year - 5, 1, 1));
        EXPECT_EQ(dialog.edEndView->date(), QDate(year - 5, 12, 31));
        dialog.butAceptar->click();
    });
    Act("Act_Config")->Execute();
    // The time is checked too: the interval starts at midnight of its first day.
    EXPECT_EQ(RutinasFecha::StartViewDate.ToString("dd/mm/yyyy hh:nn"), "01/01/" + std::to_string(year - 5) + " 00:00");
    EXPECT_EQ(RutinasFecha::EndViewDate.ToString("dd/mm/yyyy"), "31/12/" + std::to_string(year - 5));
    EXPECT_EQ(UserMgrC->GetUser()->GetConfigValue("STARTVIEWDATE"), "01/01/" + std::to_string(year - 5));
    // Saved with the user.
    const std::string stored = QueryText(Database, "SELECT CONFIGURATION FROM USERS_TB WHERE CODEX = 'Administrador'");
    EXPECT_NE(stored.find("01/01/" + std::to_string(year - 5)), std::string::npos) << stored;
    // The window's labels follow.
    EXPECT_EQ(FromQ(Form->lbViewInterval->text()), "Año: " + std::to_string(year - 5));
}

// Makes the database refuse to save the user. Apply must return false and leave the visible node
// as it was, while the user group and the interval still change.
TEST_F(MainCommandsTest, AFailedUserSaveLeavesTheClassificationFilterAndAppliesTheRest) {
    OpenConnected();
    const int32_t visible = ClasifyMgrC->GetVisibleNode();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Database.c_str(), &db), SQLITE_OK);
    // The trigger aborts any UPDATE on USERS_TB, so reading the user still works and only the
    // saving fails.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER NO_USER_SAVE BEFORE UPDATE ON USERS_TB BEGIN SELECT RAISE(ABORT, 'no'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(db);
    ClientConfig::TAccepted accepted;
    accepted.Start = TFecha(EncodeDate(2004, 1, 1));
    // Any number other than the current node will do; the offset makes sure the two differ.
    accepted.Group = visible + 1000;
    EXPECT_FALSE(ClientConfig::Apply(accepted));
    EXPECT_EQ(ClasifyMgrC->GetVisibleNode(), visible);
    EXPECT_EQ(GlobalMgr->GetUserGroup(), visible + 1000);
    // Only the start was given. The end is the last day of the start's year: 01/01/2004 leads to
    // 31/12/2004.
    EXPECT_EQ(RutinasFecha::EndViewDate.ToString("dd/mm/yyyy"), "31/12/2004");
}

// Without a connection the parts that need a user are disabled. The start lies in 1990, which the
// year list does not offer, so no year is selected and the dates still have to survive accepting.
TEST_F(MainCommandsTest, TheSettingsDialogDisconnectedAndAYearOutsideTheList) {
    Open();
    RutinasFecha::StartViewDate = TFecha(EncodeDate(1990, 6, 15));
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TClientConfig&>(form);
        EXPECT_EQ(FromQ(dialog.edEstructura->text()), "<N/A>");
        EXPECT_FALSE(dialog.butSelStruct->isEnabled());
        EXPECT_FALSE(dialog.gbColores->isEnabled());
        EXPECT_EQ(dialog.cbYear->currentIndex(), -1);
        EXPECT_EQ(dialog.edStartView->date(), QDate(1990, 6, 15));
        // The end shown comes from the start's year: 15/06/1990 gives 31/12/1990, and the start
        // itself is not moved to January.
        EXPECT_EQ(dialog.edEndView->date(), QDate(1990, 12, 31));
        EXPECT_EQ(FromQ(dialog.edUserName->text()), "");
        dialog.butAceptar->click();
    });
    // Set to something other than 0 beforehand, so the 0 below shows that accepting while
    // disconnected resets the group.
    GlobalMgr->SetUserGroup(9);
    Act("Act_Config")->Execute();
    EXPECT_EQ(GlobalMgr->GetUserGroup(), 0);
    EXPECT_EQ(RutinasFecha::StartViewDate.ToString("dd/mm/yyyy"), "15/06/1990");
    EXPECT_EQ(RutinasFecha::EndViewDate.ToString("dd/mm/yyyy"), "31/12/1990");
    TIniFile ini(TGlobalMgr::GetWorkingDir() + "Vardex.ini");
    EXPECT_TRUE(ini.ReadBool("Conexion", "SaveUser", false));
    EXPECT_NE(ini.ReadString("Conexion", "ServerDir", "").find(":1024/Tessaron.Tessaron"), std::string::npos);
}

TEST_F(MainCommandsTest, TheWizardStartsBesideTheProgramAndTheEnvironmentIsReadAgain) {
    Open();
    std::vector<std::string> started;
    // Records the program's path and starts nothing.
    MainCommands.StartDetached = [&](const std::string& program) { started.push_back(program); };
    Click("miConexionBD");
    EXPECT_EQ(started, std::vector<std::string>{ProgramDir() + "Dunmere"});
    // The path is absolute, so the start does not depend on the current directory.
    EXPECT_EQ(started[0].front(), '/');
    EXPECT_EQ(GlobalMgr->GetFileEnv(), EnvFile);
}

TEST_F(MainCommandsTest, TheCheckItemsToggleAndThePostsFestivesAreWritten) {
    Open();
    Click("MI_InitConnecting");
    EXPECT_TRUE(Form->MenuItem("MI_InitConnecting")->Checked);
    // miShowClasify can be chosen only while MI_InitConnecting is checked; the second click takes
    // both away again.
    EXPECT_TRUE(Form->MenuItem("miShowClasify")->Enabled);
    Click("MI_InitConnecting");
    EXPECT_FALSE(Form->MenuItem("miShowClasify")->Enabled);
    Click("miShowFestivesAct");
    // The default is an empty string, so a value that was never written would not pass for "1" or
    // for the "0" further down.
    EXPECT_EQ(GlobalMgr->GetConfigValue("GANTT_ACTIVITIES", "ShowFestives", ""), "1");
    Click("miShowFestivesAct");
    EXPECT_EQ(GlobalMgr->GetConfigValue("GANTT_ACTIVITIES", "ShowFestives", ""), "0");
    Click("miSelIntervaloWorkers");
    EXPECT_TRUE(Form->MenuItem("miSelIntervaloWorkers")->Checked);
    // The workers' item was clicked in between, and the posts' setting still has the "0" of the
    // second click.
    EXPECT_EQ(GlobalMgr->GetConfigValue("GANTT_ACTIVITIES", "ShowFestives", ""), "0");
}

TEST_F(MainCommandsTest, HelpGoesToTheHelpServiceAndTheAboutBoxShows) {
    Open();
    std::vector<std::pair<int, int>> commands;
    std::vector<int> contexts;
    WindowServices.OnHelpCommand = [&](int command, int data) {
        commands.emplace_back(command, data);
        return true;
    };
    WindowServices.OnHelpContext = [&](int context) {
        contexts.push_back(context);
        return true;
    };
    // Five clicks split into two kinds of request: the first two items send commands with a number
    // and data, the other three open a topic by its context number.
    for (const char* item : {"miQueEs", "miIndice", "miNavegadores", "miEditores", "miPlanificacion"}) Click(item);
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{3, 1}, {11, 0}}));
    EXPECT_EQ(contexts, (std::vector<int>{2402, 2200, 110}));

    runner.Form([](TForm& form) {
        auto& about = dynamic_cast<TAboutDlg&>(form);
        EXPECT_EQ(about.Caption(), "Acerca de Vardex");
        std::vector<std::string> texts;
        // The labels are gathered by type and searched by text, so the check does not depend on
        // their names or order.
        for (QLabel* label : about.findChildren<QLabel*>()) texts.push_back(FromQ(label->text()));
        EXPECT_NE(std::find(texts.begin(), texts.end(), "1 - Asignación\n2 - Planificación\n3 - Optimización"),
                  texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Versión Local 2006"), texts.end());
        EXPECT_TRUE(about.Notice->isReadOnly());
        EXPECT_EQ(FromQ(about.butCerrar->text()), "Cerrar");
        about.butCerrar->click();
    });
    Click("Acercade1");
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TAboutDlg"});
}

// Uses the help window alone, without the main window: its two commands, the search, contexts that
// exist and numbers that do not.
TEST_F(MainCommandsTest, TheHelpWindowListsFindsAndShowsAContext) {
    auto* help = TForm::Create<THelpWindow>();
    EXPECT_TRUE(help->Command(3, 1));
    // The help window is never shown, so isVisible would be false for every child. isVisibleTo
    // tells whether the field would appear if the window were shown.
    EXPECT_FALSE(help->edSearch->isVisibleTo(help));
    EXPECT_EQ(help->Listed().size(), HelpTopics::Topics().size());
    EXPECT_TRUE(help->Command(11, 0));
    EXPECT_TRUE(help->edSearch->isVisibleTo(help));
    // Typed in capitals and without the accent, yet it has to find "Planificación": the search
    // ignores both.
    help->edSearch->setText("PLANIFICACION director");
    EXPECT_EQ(help->Listed(), std::vector<std::string>{"Planificación"});
    EXPECT_TRUE(help->Context(2200));
    EXPECT_TRUE(help->Text->toPlainText().startsWith("Editores"));
    // The marks file's topic, found by its words, shows its example.
    help->edSearch->setText("archivo marcas");
    // Two topics match. The words stand apart in the second title and are not the title of the
    // first, so the search is not for the typed phrase.
    EXPECT_EQ(help->Listed(), (std::vector<std::string>{"Presencia", "Archivo de marcas de presencia"}));
    EXPECT_TRUE(help->Context(121));
    EXPECT_TRUE(help->Text->toPlainText().contains("15/03/2026 08:45")) << FromQ(help->Text->toPlainText());
    // An unknown context, like the unknown command below, gives false.
    EXPECT_FALSE(help->Context(9999));
    EXPECT_FALSE(help->Command(99, 0));
    help->Free();
}

// Starts with both check items already saved in the ini file. Activating the window must connect
// and open the classification with no command given, and the ordinary commands must work
// afterwards.
TEST_F(MainCommandsTest, ASecondStartConnectsAndOpensTheClassificationThenCommandsRun) {
    {
        // The block ends the ini object before the window opens and reads the same file.
        TIniFile ini(TGlobalMgr::GetWorkingDir() + "Vardex.ini");
        ini.WriteBool("TMain_Form", "MI_InitConnecting", true);
        ini.WriteBool("TMain_Form", "miShowClasify", true);
    }
    std::vector<int32_t> nodes;
    // Set before Open, because the window is made during activation and not by a later command.
    MainCommands.MakeViewClasify = [&](QWidget*, int32_t node) {
        nodes.push_back(node);
        return MakeDockable("ViewClasify");
    };
    Open();
    Form->show();
    Form->FormActivate();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    ASSERT_TRUE(UserMgrC->UserHavePermiss(static_cast<TBasicClass>(5)));
    // One entry with node 1: the view was made once, though the form was both shown and activated
    // by hand.
    EXPECT_EQ(nodes, std::vector<int32_t>{1});
    ASSERT_EQ(Registry->Added.size(), 1u);
    EXPECT_EQ(Registry->Added[0].first->Caption(), "Clasificación");

    Act("Act_Workers")->Execute();
    EXPECT_EQ(Registry->Actives.back().Cls, 14);
    runner.Form([](TForm& form) { dynamic_cast<TClientConfig&>(form).butCancelar->click(); });
    Act("Act_Config")->Execute();
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TClientConfig"});
    Act("Act_Exit")->Execute();
    EXPECT_FALSE(Form->isVisible());
}

} // namespace

namespace {

// The program's own registry and browsers.
class MainCommandsInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallBrowsers();
    }
    void TearDown() override {
        // The form goes first, while the registry factory and the browser hook it was built with
        // are still in place.
        if (Form) Form->Free();
        Form = nullptr;
        // Objects released with deleteLater are destroyed only when this event is delivered, and
        // no event loop runs here to do it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowServices.OnMakeObjectsBrowser = nullptr;
        TDockablesRegistry::RegisterFactory(nullptr);
        MainFormTest::TearDown();
    }
};

// Repeats the browser and guard checks with the real registry, so DockedCount and the current page
// come from windows that exist.
TEST_F(MainCommandsInProgramTest, ASecondBrowserCommandActivatesTheFirstBrowserAndTheGuardHolds) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    ASSERT_NE(registry, nullptr);
    Form->Action("Act_Calendars")->Execute();
    ASSERT_EQ(registry->DockedCount(), 1) << MessagesMgr->PopMessages();
    QWidget* first = Form->PageControl->currentWidget();
    Form->Action("Act_Incidences")->Execute();
    EXPECT_EQ(registry->DockedCount(), 2);
    EXPECT_NE(Form->PageControl->currentWidget(), first);
    // The third command must not dock a third window: the count stays at 2 and the first page is
    // the current one again.
    Form->Action("Act_Calendars")->Execute();
    EXPECT_EQ(registry->DockedCount(), 2);
    EXPECT_EQ(Form->PageControl->currentWidget(), first);

    runner.Box(IDOK);
    Form->Act_StructsExecute(Form);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "Para ejecutar esta funcionalidad debe cerrar todas las ventanas");
    EXPECT_EQ(registry->DockedCount(), 2);
}

TEST_F(MainCommandsInProgramTest, TheStructureAndUnitCommandsOpenTheirWindowsDocked) {
    InstallMainCommands();
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    Form->Act_StructsExecute(Form);
    auto* structure = dynamic_cast<TViewClasify*>(Form->PageControl->ActiveForm());
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(structure->Caption(), "Estructuras");
    Form->Act_CloseAllExecute(Form);
    // The closed windows are really destroyed here, before the next command, whose guard needs
    // nothing left docked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form->Act_EditUnityExecute(Form);
    EXPECT_NE(dynamic_cast<TEditUnity*>(Form->PageControl->ActiveForm()), nullptr);
    EXPECT_TRUE(Form->Action("Act_EditUnity")->Checked);
    EXPECT_TRUE(runner.Boxes().empty());
    // This fixture's TearDown does not clear the installed commands, so the test does it itself.
    MainCommands.Clear();
}

TEST_F(MainCommandsInProgramTest, TheSchedulesGanttShowsTheRealPlanOverTheIntervalAsked) {
    InstallMainCommands();
    InstallPlannWindows();
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    ASSERT_NE(PlannMgrC, nullptr);
    // Accepts the interval the dialog proposes. The cast is unchecked; the form's class is
    // compared by name after the command.
    runner.Form([](TForm& form) { static_cast<TGetInterval&>(form).Aceptar->click(); });
    Form->Action("Act_PlannHours")->Execute();
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TGetInterval"});
    auto* gantt = dynamic_cast<TGanttViewer*>(Form->PageControl->ActiveForm());
    // On failure the messages gathered so far are printed, since the reason a Gantt was not opened
    // would be among them.
    ASSERT_NE(gantt, nullptr) << MessagesMgr->PopMessages();
    EXPECT_EQ(gantt->Caption(), "Gantt de horarios");
    EXPECT_EQ(ControlMgrsC::Dockables()->DockedCount(), 1);
    // A second command only brings it forward.
    Form->Action("Act_PlannHours")->Execute();
    EXPECT_EQ(ControlMgrsC::Dockables()->DockedCount(), 1);
    MainCommands.Clear();
    WindowServices.OnGetDateInterval = nullptr;
}

} // namespace
