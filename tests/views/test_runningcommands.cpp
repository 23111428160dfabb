// A command chosen in a menu keeps what it stands on until it returns: the menu it was chosen in,
// its entry and the window they belong to outlive whatever the command does to them meanwhile
// (the menu bar rebuilt, another menu merged, its own menu unmerged, its window released, its
// entry's list emptied, its popup shown again), even when a modal window's event
// loop carries out the deletions asked for while the command runs. Once it has returned and
// control is back in the event loop, what was put aside goes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "Forms.h"
#include "Guitest.h"
#include "Menumouse.h"
#include "Menus.h"

namespace {

// The Qt menu showing the entry's caption, at any depth below `actions`.
QMenu* MenuOf(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions)
        if (QMenu* sub = a->menu()) {
            for (QAction* entry : sub->actions())
                if (entry->text() == caption) return sub;
            if (QMenu* found = MenuOf(sub->actions(), caption)) return found;
        }
    return nullptr;
}

// A main window with its menu in a bar ("Archivo > Ejecutar") and a window docked in it whose
// own menu ("Lista > Cerrar") is merged into the main one.
class RunningCommandTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        main = TForm::Create<TForm>();
        bar = new QMenuBar(main);
        (new QVBoxLayout(main))->setMenuBar(bar);
        mainMenu = new TMainMenu(main);
        own = AddItem(AddItem(mainMenu->Items(), "&Archivo"), "Ejecutar");
        docked = TForm::Create<TForm>();
        docked->setParent(main);
        dockedMenu = new TMainMenu(docked);
        merged = AddItem(AddItem(dockedMenu->Items(), "&Lista", 10), "Cerrar");
        mainMenu->SetMenuBar(bar);
        mainMenu->Merge(dockedMenu);
        main->resize(400, 300);
        main->show();
    }
    void TearDown() override {
        if (main) main->Free();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GuiTest::TearDown();
    }

public:
    // The entry chosen as the user does: its menu opened from the bar, the entry clicked.
    void Choose(TMenuItem* item) {
        const QString caption = ToQ(item->Caption);
        QMenu* menu = MenuOf(bar->actions(), caption);
        ASSERT_NE(menu, nullptr) << item->Caption;
        ASSERT_EQ(OpenMenu(bar, menu->title()), menu);
        ClickEntry(menu, caption);
    }

    QPointer<TForm> main;
    QMenuBar* bar = nullptr;
    TMainMenu* mainMenu = nullptr;
    TMenuItem* own = nullptr;
    QPointer<TForm> docked;
    TMainMenu* dockedMenu = nullptr;
    TMenuItem* merged = nullptr;
};

// Back in the event loop: the deletions asked for are carried out, and those they lead to.
void BackInTheEventLoop() {
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the command does to what it stands on, and whether its window is to go with it.
struct TStandingCase {
    const char* Name;
    bool Merged; // chosen in the docked window's menu
    std::function<void(RunningCommandTest&)> Act;
    bool WindowGoes;
};

void PrintTo(const TStandingCase& c, std::ostream* os) {
    *os << c.Name;
}

const TStandingCase StandingCases[] = {
    {"BarRebuilt", false, [](RunningCommandTest& t) { t.mainMenu->Rebuild(); }, false},
    {"AnotherMenuMerged", false,
     [](RunningCommandTest& t) {
         auto* other = new TMainMenu(t.main);
         AddItem(AddItem(other->Items(), "&Otra", 10), "Nada");
         t.mainMenu->Merge(other);
     },
     false},
    {"ItsOwnMenuUnmerged", true, [](RunningCommandTest& t) { t.mainMenu->Unmerge(t.dockedMenu); }, false},
    {"ItsWindowReleased", true, [](RunningCommandTest& t) { t.docked->Release(); }, true},
    {"ItsEntrysListEmptied", false, [](RunningCommandTest& t) { t.own->Parent()->Clear(); }, false},
};

class RunningCommandCases : public RunningCommandTest, public ::testing::WithParamInterface<TStandingCase> {};

TEST_P(RunningCommandCases, WhatTheCommandStandsOnOutlivesItAndGoesOnceItReturns) {
    const TStandingCase& c = GetParam();
    TMenuItem* chosen = c.Merged ? merged : own;
    QPointer<QMenu> menu = MenuOf(bar->actions(), ToQ(chosen->Caption));
    QPointer<TMenuItem> item(chosen);
    QPointer<TForm> window = c.Merged ? docked : main;
    bool ran = false, menuLived = false, itemLived = false, windowLived = false;
    chosen->OnClick = [&](QObject*) {
        ran = true;
        c.Act(*this);
        ModalLoopPass();
        menuLived = !menu.isNull();
        itemLived = !item.isNull();
        windowLived = !window.isNull();
    };
    ASSERT_NO_FATAL_FAILURE(Choose(chosen));
    ASSERT_TRUE(ran);
    EXPECT_TRUE(menuLived) << "the menu it was chosen in was deleted while it ran";
    EXPECT_TRUE(itemLived) << "its entry was deleted while it ran";
    EXPECT_TRUE(windowLived) << "its window was deleted while it ran";

    // What was put aside goes; the bar shows the menus there are, each with its entries.
    BackInTheEventLoop();
    EXPECT_EQ(window.isNull(), c.WindowGoes);
    if (menu) {
        EXPECT_TRUE(bar->actions().contains(menu->menuAction())) << "a menu put aside stays";
    }
    if (item) {
        EXPECT_NE(item->Parent(), nullptr) << "an entry taken out of its menu stays";
    }
    for (QAction* a : bar->actions()) {
        ASSERT_NE(a->menu(), nullptr);
        EXPECT_FALSE(a->menu()->actions().isEmpty()) << a->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, RunningCommandCases, ::testing::ValuesIn(StandingCases),
                         [](const ::testing::TestParamInfo<TStandingCase>& info) { return info.param.Name; });

// A popup menu's command that shows the popup again, or releases the window the popup belongs
// to, keeps the menu it was chosen in until it returns.
TEST_F(RunningCommandTest, APopupsCommandKeepsItsMenuUntilItReturns) {
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "its window released" : "shown again");
        QPointer<TForm> owner = TForm::Create<TForm>();
        auto* popup = new TPopupMenu(owner);
        TMenuItem* entry = AddItem(popup->Items(), "Copiar");
        bool lived = false;
        QPointer<QMenu> shown;
        entry->OnClick = [&, popup](QObject*) {
            if (release)
                owner->Release();
            else
                popup->Popup(20, 20);
            ModalLoopPass();
            lived = !shown.isNull() && !owner.isNull();
        };
        popup->Popup(10, 10);
        shown = popup->Shown();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->isVisible());
        ClickEntry(shown, "Copiar");
        EXPECT_TRUE(lived) << "the popup's menu or window was deleted while its command ran";
        BackInTheEventLoop();
        EXPECT_TRUE(shown.isNull()) << "the menu put aside stays";
        EXPECT_EQ(owner.isNull(), release);
        if (owner) owner->Free();
    }
}

// An action's command that releases its own window (a list's "Cerrar") keeps it until it
// returns, even through a modal loop; one released by a command of another window goes at once.
TEST_F(RunningCommandTest, AWindowGoesOnceNoRunningCommandStandsOnIt) {
    auto* close = new TAction(docked);
    bool lived = false;
    close->OnExecute = [&](QObject*) {
        docked->Release();
        ModalLoopPass();
        lived = !docked.isNull();
    };
    EXPECT_TRUE(close->Execute());
    EXPECT_TRUE(lived);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(docked.isNull());

    QPointer<TForm> other = TForm::Create<TForm>();
    bool gone = false;
    own->OnClick = [&](QObject*) {
        other->Release();
        ModalLoopPass();
        gone = other.isNull();
    };
    own->Click();
    EXPECT_TRUE(gone) << "a window no command stands on waited";
    if (other) other->Free();
}

} // namespace
