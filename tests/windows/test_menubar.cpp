// The main window's menu bar after the paths that could leave it without answer, in the program
// as its entry wires it: the planning structure and a classification view docked and closed, the
// search bar beside a list holding the keyboard, the chart's column dialog closed with Escape, and
// a list opened from the menu right after connecting. After each the bar is on, in its window, shows
// the main window's menus with their entries as their commands are, and its keys work.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include "Clientstart.h"
#include "Controlmgrsc.h"
#include "Frmeditunity.h"
#include "Frmsearch.h"
#include "Frmviewclasify.h"
#include "Menumouse.h"
#include "Programtest.h"
#include "Tobjectsbrowser.h"

namespace {

class MenuBarTest : public InstalledProgramTest {
protected:
    QMenuBar* Bar() const { return Form->MainMenu->MenuBar(); }
    QStringList Titles() const {
        QStringList titles;
        for (const QAction* a : Bar()->actions()) titles << a->text();
        return titles;
    }
    // The bar's entry with the caption, at any depth; null when none.
    QAction* Entry(const QString& caption) const { return EntryIn(Bar()->actions(), caption); }
    static QAction* EntryIn(const QList<QAction*>& actions, const QString& caption) {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* found = EntryIn(a->menu()->actions(), caption)) return found;
            } else if (a->text() == caption) {
                return a;
            }
        }
        return nullptr;
    }
    bool Opened(const char* action) const {
        TDockablesRegistry* registry = ControlMgrsC::Dockables();
        return registry && registry->SearchAction(Act(action)) >= 0;
    }
    // The caption of the page shown.
    std::string Page() const { return FromQ(Form->PageControl->tabText(Form->PageControl->currentIndex()).trimmed()); }
    static void Activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // A key pressed in `where`, and what it runs once done with (a tool window's key given to the
    // main window).
    static void Press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifier) {
        QTest::keyClick(where, key, modifier);
        QApplication::processEvents();
    }
    // The menu Alt+L opened from `where` is "Listados"; it is closed again.
    static void ExpectAltLOpensListados(QWidget* where) {
        Press(where, Qt::Key_L, Qt::AltModifier);
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << "Alt+L opened no menu";
        EXPECT_EQ(FromQ(open->title()), "&Listados");
        open->close();
    }
    // Connected: the bar is on, shown in the main window (its layout's menu bar), holds the main
    // window's seven menus, its entries are enabled as their commands are, Alt+L opens "Listados"
    // and Ctrl+L brings the calendars list forward.
    void ExpectBarAnswers(const std::string& after) {
        SCOPED_TRACE(after);
        QMenuBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isEnabled());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(Form->layout()->menuBar(), bar);
        const QStringList titles = Titles();
        for (const char* title : {"&Archivo", "&Listados", "Plani&ficación", "Presencia", "&Integración",
                                  "A&dministración", "&?"})
            EXPECT_TRUE(titles.contains(title)) << title << " not in: " << titles.join(' ').toStdString();
        for (const auto& [name, caption] : {std::pair{"Act_Calendars", "Ca&lendarios"},
                                            {"Act_Schedules", "&Horarios semanales"},
                                            {"Act_MasterPlann", "Plan director"},
                                            {"Act_Connect", "Desconectarse del servidor"}}) {
            QAction* entry = Entry(caption);
            ASSERT_NE(entry, nullptr) << caption;
            EXPECT_EQ(entry->isEnabled(), Act(name)->Enabled) << caption;
        }
        Activate(Form);
        ExpectAltLOpensListados(Form);
        QTest::keyClick(Form, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(Page(), "Calendarios");
    }
};

TEST_F(MenuBarTest, StructureAndClassificationWindowsLeaveTheMainMenusInTheBar) {
    OpenConnected();
    Form->show();
    Act("Act_Structs")->Execute();
    ASSERT_NE(dynamic_cast<TViewClasify*>(Form->PageControl->ActiveForm()), nullptr);
    // Its own menus stand after the main window's.
    QStringList titles = Titles();
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles.mid(titles.size() - 2), QStringList({"&Editar", "&Ver"}));
    ExpectBarAnswers("with the planning structure docked");

    Act("Act_CloseAll")->Execute();
    ASSERT_EQ(ControlMgrsC::Dockables()->DockedCount(), 0);
    EXPECT_EQ(Titles().size(), 7);
    ExpectBarAnswers("after the planning structure closed");

    // The classification view inside the schedules list merges its menus the same way.
    Act("Act_Schedules")->Execute();
    auto* schedules = dynamic_cast<TObjectsBrowser*>(Form->PageControl->ActiveForm());
    ASSERT_NE(schedules, nullptr);
    schedules->Act_ViewClasify->Execute();
    ASSERT_NE(schedules->findChild<TViewClasify*>(), nullptr);
    EXPECT_TRUE(Titles().contains("&Ver"));
    ExpectBarAnswers("with the classification view in the schedules list");
}

// Búsqueda en la tabla takes the keyboard; the main window's keys it has no use for still work
// from it. The chart's column dialog, modal, takes none of them, and Escape closes it.
TEST_F(MenuBarTest, TheSearchBarKeepsTheMainWindowsKeysAndTheChartsDialogGivesTheBarBack) {
    OpenConnected();
    Activate(Form);
    QTest::keyClick(Form, Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(Page(), "Calendarios");
    QTest::keyClick(Form, Qt::Key_F, Qt::ControlModifier);
    TSearchDlg* search = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TSearchDlg*>(w); found && found->isVisible()) search = found;
    ASSERT_NE(search, nullptr);
    Activate(search);
    search->edTexto->setFocus();
    QTest::keyClicks(search->edTexto, "HL");
    EXPECT_EQ(FromQ(search->edTexto->text()), "HL");

    Press(search->edTexto, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(Page(), "Horarios");
    ExpectAltLOpensListados(search->edTexto);
    // A key of its field stays the field's: Ctrl+Z undoes, it opens no posts list.
    Press(search->edTexto, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Opened("Act_Posts"));
    EXPECT_NE(FromQ(search->edTexto->text()), "HL");
    Press(search->edTexto, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Page(), "Calendarios");

    runner.Form([this](TForm& form) {
        EXPECT_EQ(form.Caption(), "Columnas a graficar");
        Activate(&form);
        Press(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(Opened("Act_Workers"));
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrCancel);
    });
    QAction* lines = Entry("Gráficas lineales");
    ASSERT_NE(lines, nullptr);
    lines->trigger();
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TSelectCols"});
    ExpectBarAnswers("after Búsqueda en la tabla, Gráficas lineales and Escape");

    // "Cerrar todas las ventanas" from the search bar: its list closes, and the bar goes with it.
    QPointer<TSearchDlg> gone(search);
    Activate(search);
    Press(search->edTexto, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ControlMgrsC::Dockables()->DockedCount(), 0);
    EXPECT_TRUE(gone.isNull());
}

// The planning structure and the unit families, docked: the entries of their "&Editar" menu in the
// main window's bar and those of their pop-up menus are on exactly while their buttons are, and
// follow them as a command changes them ("Editar nodo" and "Cancelar modo de edición" chosen in the
// bar); the key of an entry that is off ("&Grabar cambios", Ctrl+S, with nothing changed) runs
// nothing.
TEST_F(MenuBarTest, TheTreeWindowsEntriesAreOnWhileTheirButtonsAre) {
    OpenConnected();
    Activate(Form);
    // The unit families' command is off in the menu: its handler opens them as the program does.
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"Estructura de planificación", [this] { Act("Act_Structs")->Execute(); }},
        {"Sistema de Unidades físicas", [this] { Form->Act_EditUnityExecute(Form); }}};
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        open();
        auto* window = dynamic_cast<TTreeEditorForm*>(Form->PageControl->ActiveForm());
        ASSERT_NE(window, nullptr);
        auto* units = dynamic_cast<TEditUnity*>(window);
        // Each entry and the button of its command; on, a button is shown and enabled.
        std::vector<std::pair<QString, QToolButton*>> buttons = {
            {"Editar nodo", window->ButEditar},
            {"Cancelar modo de edición", window->ButCancelEdit},
            {"Añadir nodo", window->ButAnadir},
            {"Borrar nodo seleccionado", window->ButBorrar},
            {"&Grabar cambios", window->tbSave}};
        if (units)
            buttons.insert(buttons.end(), {{"&Insertar", units->tbInsertUnity},
                                           {"&Editar", units->tbEditUnity},
                                           {"Eliminar", units->tbDelUnity}});
        const auto on = [](const QToolButton* button) {
            QApplication::processEvents(); // the tool bar lays out the buttons it shows
            return button->isEnabled() && button->isVisibleTo(button->parentWidget());
        };
        const auto expectEntriesAsButtons = [&](const char* when) {
            SCOPED_TRACE(when);
            int seen = 0;
            for (const auto& [caption, button] : buttons)
                if (QAction* entry = Entry(caption)) {
                    ++seen;
                    EXPECT_EQ(entry->isEnabled(), on(button)) << caption.toStdString();
                }
            EXPECT_EQ(seen, 5) << "the node commands in the bar";
            for (TPopupMenu* popup : window->findChildren<TPopupMenu*>()) {
                popup->Popup(0, 0);
                for (const QAction* entry : popup->Shown()->actions())
                    for (const auto& [caption, button] : buttons) {
                        if (entry->text() != caption) continue;
                        EXPECT_EQ(entry->isEnabled(), on(button))
                            << caption.toStdString() << " in " << popup->objectName().toStdString();
                    }
                popup->Shown()->close();
            }
        };
        expectEntriesAsButtons("opened");
        ASSERT_TRUE(on(window->ButEditar));
        ASSERT_FALSE(on(window->tbSave));

        ClickEntry(OpenMenu(Bar(), "&Editar"), "Editar nodo");
        ASSERT_TRUE(on(window->ButCancelEdit)) << "editing";
        expectEntriesAsButtons("editing");
        Activate(Form);
        Press(Form, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(on(window->ButCancelEdit)) << "still editing";
        EXPECT_TRUE(runner.Boxes().empty()) << runner.Boxes().back().Text;

        ClickEntry(OpenMenu(Bar(), "&Editar"), "Cancelar modo de edición");
        ASSERT_TRUE(on(window->ButEditar));
        expectEntriesAsButtons("edit cancelled");
        Act("Act_CloseAll")->Execute();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MenuBarTest, AListOpenedFromTheMenuRightAfterConnectingLeavesTheBarAnswering) {
    Open();
    Form->show();
    QAction* connect = Entry("Conectarse");
    ASSERT_NE(connect, nullptr);
    connect->trigger();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    QAction* schedules = Entry("&Horarios semanales");
    ASSERT_NE(schedules, nullptr);
    schedules->trigger();
    EXPECT_EQ(Page(), "Horarios");
    ExpectBarAnswers("after Conectarse and Listados > Horarios semanales");
}

} // namespace
