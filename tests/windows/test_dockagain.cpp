// The windows the main window docks, dragged out of its pages and back, in the program as its entry
// wires it: a list opened from "Listados", the hours Gantt and the master plan editor. Dragged back
// by a handle and let go over the pages, each is a page again as when its command opened it: its
// page shown, its own bar gone, its menu merged into the main window's bar, its command checked and
// the registry's active window; twice, and then its page closes.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>

#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Dockmouse.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Plannmgrc.h"
#include "Programtest.h"
#include "Tmasterbrowser.h"

namespace {

class DockAgainTest : public InstalledProgramTest {
protected:
    TDockablesControl* Registry() const { return dynamic_cast<TDockablesControl*>(ControlMgrsC::Dockables()); }
    // The window is the registry's active one, its command checked.
    void ExpectActive(TDockable* window, TAction* action) const {
        TDockablesControl* registry = Registry();
        ASSERT_NE(registry, nullptr);
        const int active = registry->ActiveIndex();
        ASSERT_GE(active, 0);
        ASSERT_LT(active, static_cast<int>(registry->Entries().size()));
        EXPECT_EQ(registry->Entries()[static_cast<size_t>(active)].Form, window);
        EXPECT_TRUE(action->Checked);
    }
    // The window's menus are in the main window's bar, merged.
    void ExpectMerged(TDockable* window) const {
        ASSERT_NE(window->Menu(), nullptr);
        EXPECT_EQ(Form->MainMenu->Merged(), window->Menu());
        QStringList titles;
        for (const QAction* a : Form->MainMenu->MenuBar()->actions()) titles << a->text();
        for (int i = 0; i < window->Menu()->Items()->Count(); ++i) {
            const TMenuItem* item = window->Menu()->Items()->Items(i);
            if (item->Visible) {
                EXPECT_TRUE(titles.contains(ToQ(item->Caption))) << item->Caption;
            }
        }
    }
};

} // namespace

TEST_F(DockAgainTest, AListTheGanttAndThePlanEditorDraggedOffThePagesGoBackWhenDroppedOnThem) {
    OpenConnected();
    ASSERT_NE(PlannMgrC->LoadPlannReal(), nullptr);
    Form->resize(900, 600);
    Form->show();
    QApplication::processEvents();
    TPageControl* pages = Form->PageControl;
    // A window's handle: a list's title line, the free end of the others' own bars.
    const auto byTitle = [](TDockable* w) -> std::pair<QWidget*, QPoint> {
        auto* browser = dynamic_cast<TMasterBrowser*>(w);
        if (!browser) return {nullptr, QPoint()};
        return {browser->bLabelTitulo, browser->bLabelTitulo->rect().center()};
    };
    const auto byBar = [](TDockable* w) -> std::pair<QWidget*, QPoint> {
        QMenuBar* bar = w->OwnMenuBar();
        return {bar, QPoint(bar->width() - 4, bar->height() / 2)};
    };
    const struct {
        const char* Action;
        std::function<void()> Script;
        std::function<std::pair<QWidget*, QPoint>(TDockable*)> Handle;
    } windows[] = {
        {"Act_Calendars", nullptr, byTitle},
        {"Act_PlannHours", [this] { runner.Form([](TForm& f) { dynamic_cast<TGetInterval&>(f).Aceptar->click(); }); },
         byBar},
        {"Act_MasterPlann", nullptr, byBar},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.Action);
        TAction* action = Act(w.Action);
        if (w.Script) w.Script();
        action->Execute();
        QApplication::processEvents();
        QPointer<TDockable> window = qobject_cast<TDockable*>(pages->currentWidget());
        ASSERT_FALSE(window.isNull());
        ExpectMerged(window);
        const int count = pages->count();
        const TMainMenu* menu = window->Menu();

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            DragTabOff(pages, window, Form->mapToGlobal(QPoint(200, Form->height() + 40)));
            ASSERT_FALSE(window.isNull());
            ASSERT_TRUE(window->isWindow());
            ASSERT_NE(window->OwnMenuBar(), nullptr);
            EXPECT_NE(Form->MainMenu->Merged(), window->Menu());
            EXPECT_FALSE(action->Checked);
            EXPECT_EQ(pages->count(), count - 1);

            const auto [handle, grip] = w.Handle(window);
            ASSERT_NE(handle, nullptr);
            if (auto* bar = qobject_cast<QMenuBar*>(handle)) {
                ASSERT_EQ(bar->actionAt(grip), nullptr);
            }
            DragTo(handle, grip, round == 0 ? MiddleOf(pages->tabBar()) : MiddleOf(pages));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(window->HostDockSite(), pages);
            EXPECT_EQ(window->window(), Form);
            EXPECT_EQ(pages->count(), count);
            EXPECT_EQ(pages->currentWidget(), window);
            EXPECT_EQ(window->OwnMenuBar(), nullptr);
            ExpectMerged(window);
            ExpectActive(window, action);
        }

        auto* close = qobject_cast<QAbstractButton*>(pages->tabBar()->tabButton(pages->indexOf(window), QTabBar::RightSide));
        ASSERT_NE(close, nullptr);
        close->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pages->count(), count - 1);
        EXPECT_TRUE(window.isNull() || pages->indexOf(window) < 0);
        EXPECT_NE(Form->MainMenu->Merged(), menu);
        EXPECT_FALSE(action->Checked);
    }
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TGetInterval"});
}
