/*
 * Runs TDockablesControl, which ties a command's action to the window it opens, through the same
 * cases on a page control and on a dock panel. A case asks the registry for a window, and the
 * registry calls the WindowServices hook set in SetUp, which builds a TPlainDockable and records
 * it in made, or throws. The case then reads the entry count, the active index, the actions'
 * Checked state and the windows' visibility. Closed windows die by deferred deletion, so Settle
 * comes before checks that need them gone. The last test uses real browsers to see when a refresh
 * reaches them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QLabel>

#include "Browserfixture.h"
#include "Dockablescontrol.h"

using namespace browsertest;

namespace {

// A dockable window of the tests' own, with a title, a client panel and a one-item menu.
class TPlainDockable : public TDockable {
public:
    explicit TPlainDockable(QWidget* owner) : TDockable(owner) {
        m_TitleControl = new QLabel(this);
        m_ClientPanel = new QWidget(this);
        m_Menu = new TMainMenu(this);
        // caFree makes Close destroy the window instead of hiding it, so the pointers in made can
        // turn null.
        OnClose = [](QObject*, TCloseAction& action) { action = caFree; };
    }
};

// Delivers the pending deletions of all objects at once, since no event loop runs between a test's
// steps; other posted events stay queued.
void Settle() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The registry on each kind of site, with actions of the main window and browsers of its own.
class DockablesTest : public BrowserTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        mainMenu = new TMainMenu(&main);
        TDockable::m_MainMenu = mainMenu;
        if (GetParam()) {
            // Set only for the page control: a null pages marks the panel run, for Hidden and for
            // the tests.
            site = pages = new TPageControl(&main);
        } else {
            auto* panel = new TPanel(&main);
            panel->DockSite = true;
            site = panel;
        }
        main.resize(800, 500);
        site->resize(800, 500);
        main.show();
        // bcUsuario is left out on purpose: AFailingBrowserLeavesNoEntry needs a class without a
        // manager.
        for (TBasicClass cls : {bcEmpleado, bcPlaza, bcCalendario}) Client(cls);
        WindowServices.OnMakeObjectsBrowser = [this](TWindowRef owner, TBasicClass) -> TWindowRef {
            // Read at each call, so a test can switch it midway; throwing before Create leaves
            // made untouched.
            if (failing) throw std::runtime_error("sin ventana");
            auto* window = TForm::Create<TPlainDockable>(WidgetOf(owner));
            made.push_back(window);
            return RefOf(window);
        };
        registry = std::make_unique<TDockablesControl>(site, mainMenu);
        for (TAction*& a : actions) a = new TAction(&main);
    }
    void TearDown() override {
        // The registry goes first, while its site, menu and windows still exist. Settle then
        // clears the pointers of windows already closed, and the loop frees only the survivors.
        registry.reset();
        Settle();
        for (auto& window : made)
            if (window) window->Free();
        TDockable::m_MainMenu = nullptr;
        BrowserTest::TearDown();
    }
    TDockable* Open(int action, TBasicClass cls) { return registry->ActiveForm(actions[action], cls, 0); }
    // Answers false on a page control whatever isHidden says, so the comparisons with !GetParam()
    // examine visibility on the panel alone.
    bool Hidden(TDockable* window) const { return !pages && window->isHidden(); }

    QWidget main;
    TMainMenu* mainMenu = nullptr;
    QWidget* site = nullptr;
    TPageControl* pages = nullptr;
    std::unique_ptr<TDockablesControl> registry;
    TAction* actions[3] = {};
    std::vector<QPointer<TDockable>> made;
    bool failing = false;
};

TEST_P(DockablesTest, OneWindowPerCommandBroughtForward) {
    TDockable* first = Open(0, bcEmpleado);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(actions[0]->Checked);
    TDockable* second = Open(1, bcPlaza);
    EXPECT_EQ(registry->DockedCount(), 2);
    // A page control pages away and hides nothing; a panel hides the window left behind.
    EXPECT_EQ(Hidden(first), !GetParam());
    EXPECT_EQ(Open(0, bcEmpleado), first);
    EXPECT_EQ(registry->DockedCount(), 2);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_TRUE(actions[0]->Checked);
    // The index follows the order of opening, not of use: the first window is 0 again although the
    // second was opened later.
    EXPECT_EQ(registry->ActiveIndex(), 0);
    if (pages) {
        EXPECT_EQ(pages->currentWidget(), first);
    }
    EXPECT_EQ(Hidden(second), !GetParam());
}

TEST_P(DockablesTest, ClosingTheActiveShowsTheLatestAndTheLastLeavesNone) {
    TDockable* first = Open(0, bcEmpleado);
    TDockable* second = Open(1, bcPlaza);
    second->Close();
    Settle();
    EXPECT_EQ(registry->DockedCount(), 1);
    EXPECT_FALSE(actions[1]->Checked);
    EXPECT_TRUE(actions[0]->Checked);
    EXPECT_EQ(registry->ActiveIndex(), 0);
    // Checked on both kinds of site, without Hidden: the window left must really be shown.
    EXPECT_FALSE(first->isHidden());
    first->Close();
    Settle();
    EXPECT_EQ(registry->DockedCount(), 0);
    EXPECT_EQ(registry->ActiveIndex(), -1);
}

TEST_P(DockablesTest, AFloatingWindowKeepsItsEntryUntilItDies) {
    TDockable* first = Open(0, bcEmpleado);
    Open(1, bcPlaza);
    auto* dockSite = dynamic_cast<TDockSite*>(site);
    ASSERT_TRUE(dockSite->UndockClient(first, nullptr));
    EXPECT_FALSE(actions[0]->Checked);
    EXPECT_EQ(registry->DockedCount(), 2);
    // The command finds the floating window through its kept entry, so made stays at 2.
    EXPECT_EQ(Open(0, bcEmpleado), first);
    EXPECT_EQ(made.size(), 2u);

    // Dying while floating takes the entry along: the next command opens a new window.
    first->Free();
    // No Settle comes before this count, so the entry has to go during Free itself.
    EXPECT_EQ(registry->DockedCount(), 1);
    TDockable* again = Open(0, bcEmpleado);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, made[1]);
    // The size proves that a window was made: dead ones stay in made as null pointers, giving 3,
    // while the address in first could be reused.
    EXPECT_EQ(made.size(), 3u);
    registry->CloseAll();
}

TEST_P(DockablesTest, CloseAllEmptiesTheRegistryAndUnchecks) {
    // With nothing open yet, this must be harmless and leave the index at -1.
    registry->CloseAll();
    EXPECT_EQ(registry->ActiveIndex(), -1);
    Open(0, bcEmpleado);
    Open(1, bcPlaza);
    registry->CloseAll();
    Settle();
    EXPECT_EQ(registry->DockedCount(), 0);
    EXPECT_EQ(registry->ActiveIndex(), -1);
    EXPECT_FALSE(actions[0]->Checked);
    EXPECT_FALSE(actions[1]->Checked);
    for (auto& window : made) EXPECT_TRUE(window.isNull());
}

TEST_P(DockablesTest, AFailingBrowserLeavesNoEntry) {
    failing = true;
    // The exception stops inside the registry: the caller gets null, and its text is read from
    // MessagesMgr below.
    EXPECT_EQ(Open(0, bcEmpleado), nullptr);
    EXPECT_EQ(registry->DockedCount(), 0);
    EXPECT_FALSE(actions[0]->Checked);
    EXPECT_NE(MessagesMgr->PopMessages().find("sin ventana"), std::string::npos);
    // No client manager for the class: no window either.
    failing = false;
    EXPECT_EQ(Open(1, bcUsuario), nullptr);
    EXPECT_EQ(registry->DockedCount(), 0);
}

TEST_P(DockablesTest, WindowsOfTheCallerAndOfAListOfObjects) {
    auto* own = TForm::Create<TPlainDockable>(&main);
    made.push_back(own);
    own->MyManualDock(site, true);
    registry->AddFormA(own, actions[2]);
    EXPECT_TRUE(actions[2]->Checked);
    EXPECT_EQ(registry->SearchAction(actions[2]), 0);
    // A window registered without a class is never the browser of a class.
    TDockable* listed = registry->ActiveForm(bcEmpleado, 0, {1, 2});
    ASSERT_NE(listed, nullptr);
    EXPECT_NE(listed, own);
    // The class alone picks the window: the list {3} gets the one opened for {1, 2}.
    EXPECT_EQ(registry->ActiveForm(bcEmpleado, 0, {3}), listed);
    EXPECT_EQ(registry->DockedCount(), 2);
    registry->ActiveForm(own);
    EXPECT_EQ(registry->ActiveIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sites, DockablesTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Paginas" : "Panel"; });

// The registry with real objects browsers: a refresh reloads the active browser at once and the
// others at their next command.
TEST_F(BrowserTest, RefreshReachesTheOthersAtTheirNextCommand) {
    QWidget main;
    auto* pages = new TPageControl(&main);
    main.show();
    Add(bcEmpleado, 1, "ANA");
    Add(bcPlaza, 7, "P7");
    WindowServices.OnMakeObjectsBrowser = [](TWindowRef owner, TBasicClass cls) {
        return RefOf(TForm::Create<TObjectsBrowser>(WidgetOf(owner), cls));
    };
    TAction workers, posts;
    {
        // The inner scope ends the registry before the deferred deletions run and while the
        // actions and main, which owns pages, still live.
        TDockablesControl registry(pages, nullptr);
        auto* w = qobject_cast<TObjectsBrowser*>(registry.ActiveForm(&workers, bcEmpleado, 0));
        auto* p = qobject_cast<TObjectsBrowser*>(registry.ActiveForm(&posts, bcPlaza, 0));
        ASSERT_TRUE(w && p);
        Add(bcEmpleado, 2, "LUIS");
        Add(bcPlaza, 8, "P8");
        registry.Refresh();
        // The posts browser was opened last, so it is the active one and shows P7 and P8 at once;
        // the other keeps its single row, ANA, until its command runs.
        EXPECT_EQ(p->iGetActiveTable()->GetNumFilas(), 2u);
        EXPECT_FALSE(p->IsPendingRefresh());
        EXPECT_TRUE(w->IsPendingRefresh());
        EXPECT_EQ(w->iGetActiveTable()->GetNumFilas(), 1u);
        registry.ActiveForm(&workers, bcEmpleado, 0);
        EXPECT_EQ(w->iGetActiveTable()->GetNumFilas(), 2u);
        EXPECT_FALSE(w->IsPendingRefresh());
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
