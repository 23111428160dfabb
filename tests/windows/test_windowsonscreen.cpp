// Every window and dialog the program opens lies whole on the screen: each command of the main
// window's menus, the editor of a new object in each list it opens (the post wizard too), the
// holidays dialog of a new calendar, an employee's counters and an occupation analysis, on a
// 1600 x 1000 screen framed as a desktop's window manager frames it. Opened for the first time,
// each one stands over the main window, where the user works, even with the main window near the
// screen's bottom-right corner (none is left where a window manager would drop it); then again
// with every window's place remembered near that corner, larger than what is left there, larger
// than the screen itself, and past each of its edges. The frame counts: a window whose client area
// lies inside while its title bar or borders do not is outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>

#include "Fbasicobjectedit.h"
#include "Fcalendar.h"
#include "Inifile.h"
#include "Menus.h"
#include "Programtest.h"
#include "Tobjectsbrowser.h"
#include "Ttaskscounter.h"
#include "Windowservices.h"

namespace {

// Answers every box as Escape would, cancels every file choice and page set-up, and shows every
// modal form to `OnForm` before it counts as closed.
class TEveryWindowRunner : public TScriptedRunner {
public:
    std::function<void(TForm& form)> OnForm;

    int RunBox(const TBoxRequest& box) override {
        Box(BoxEscapeAnswer(box.Flags) ? BoxEscapeAnswer(box.Flags) : IDOK);
        return TScriptedRunner::RunBox(box);
    }
    int RunForm(TForm& form) override {
        Form([this](TForm& shown) {
            if (OnForm) OnForm(shown);
        });
        return TScriptedRunner::RunForm(form);
    }
    bool RunFile(const TFileRequest&, std::string&) override { return false; }
    bool RunPageSetup(TPageSetup&, const std::string&) override { return false; }
};

class WindowsOnScreenTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        everyWindow.OnForm = [this](TForm& form) { iOnForm(form); };
        SetDialogRunner(&everyWindow);
        // The frame a desktop's window manager gives every window (Openbox's: a title bar of 20
        // pixels, borders of 1, a bottom edge of 5), which the offscreen platform does not draw.
        Screen->SetFixedFrame(QMargins(1, 20, 1, 5));
    }
    void TearDown() override {
        Screen->SetFixedFrame(QMargins());
        SetDialogRunner(&runner);
        InstalledProgramTest::TearDown();
    }

    // What a window is called in the test's messages.
    static std::string NameOf(QWidget* window) {
        if (auto* form = qobject_cast<TForm*>(window)) return form->ClassName() + " \"" + form->Caption() + "\"";
        return window->metaObject()->className();
    }
    static std::string Where(const QRect& frame) {
        return " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
               std::to_string(frame.width()) + "x" + std::to_string(frame.height());
    }
    // Notes the window and whether its frame lies inside the screen's work area (and, while
    // `overMain`, over the main window's frame).
    void Check(QWidget* window) {
        const QRect area = Screen->WorkArea(window);
        const QRect frame = FrameOf(window);
        const std::string name = NameOf(window);
        seen.insert(name);
        if (auto* form = dynamic_cast<TBasicForm*>(window)) sections[form->iGetConfigSection()] = frame.size();
        if (!area.contains(frame)) outside.insert(name + Where(frame));
        if (overMain && Form && window != Form && !frame.intersects(FrameOf(Form)))
            elsewhere.insert(name + Where(frame) + ", the main window" + Where(FrameOf(Form)));
    }
    void CheckTopLevels() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isWindow()) Check(window);
    }
    // A modal form: checked; a new calendar's editor opens its holidays dialog as well.
    void iOnForm(TForm& form) {
        Check(&form);
        auto* editor = dynamic_cast<TBasicObjectEdit*>(&form);
        auto* calendar = editor ? editor->TopPanel->findChild<TCalendarView*>() : nullptr;
        if (!calendar) return;
        calendar->m_PopupPopup();
        if (TMenuItem* holidays = calendar->PopupItem(0); holidays && holidays->Enabled) holidays->Click();
    }
    // The leaves of the main menu that open something, in menu order.
    std::vector<TMenuItem*> Commands() const {
        // Commands that connect, close, end the program, start the database wizard or only tick.
        static const std::set<std::string> skipped = {
            "Act_Connect", "Act_CloseAll", "Act_Exit", "miConexionBD", "MI_SaveConfig", "MI_InitConnecting",
            "miShowClasify", "miSelIntervaloAct", "miShowFestivesAct", "miSelIntervaloWorkers",
            "miShowFestivesEmp"};
        std::vector<TMenuItem*> commands;
        std::function<void(TMenuItem*)> walk = [&](TMenuItem* item) {
            for (int i = 0; i < item->Count(); ++i) {
                TMenuItem* child = item->Items(i);
                if (!child->Visible || !child->Enabled || child->Caption == "-") continue;
                if (child->Count() > 0) {
                    walk(child);
                    continue;
                }
                const std::string name = child->Action ? FromQ(child->Action->objectName()) : FromQ(child->objectName());
                if ((child->OnClick || child->Action) && !skipped.count(name)) commands.push_back(child);
            }
        };
        walk(Form->MainMenu->Items());
        return commands;
    }
    // Opens the main window on a connected program and runs every command, and in each list it
    // opens "Insertar" (and the post wizard); then an employee's counters and an occupation
    // analysis, as the employees' list and the plan editor open them; every window shown is
    // checked.
    void RunEveryCommand() {
        Open();
        Form->show();
        // The windows opened at the mouse open where the user works.
        const QPoint pointer = FrameOf(Form).center();
        Screen->SetFixedCursorPos(TPoint{pointer.x(), pointer.y()});
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        for (TMenuItem* command : Commands()) {
            SCOPED_TRACE(command->Caption);
            Form->Action("Act_CloseAll")->Execute();
            QApplication::processEvents();
            command->Click();
            QApplication::processEvents();
            CheckTopLevels();
            if (auto* list = qobject_cast<TObjectsBrowser*>(Form->PageControl->currentWidget())) {
                for (TAction* insert : {list->Act_New, list->Act_Wizard})
                    if (insert->Visible && insert->Enabled) insert->Execute();
                CheckTopLevels();
            }
        }
        Form->Action("Act_CloseAll")->Execute();
        TTasksCounter::Execute(Form, "E1 - Ana", 0, nullptr);
        TGanttAnalysis occupation;
        occupation.Section = "GanttHorariosCovereds";
        occupation.Caption = "Ocupación de Ana";
        WindowServices.ShowGanttAnalysis(occupation);
        CheckTopLevels();
        Screen->SetFixedCursorPos(TPoint{100, 100});
        Form->Free();
        Form = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every window seen so far remembers the place given (its width and height at least those).
    void RememberEveryPlace(const QRect& place) {
        TIniFile ini(GlobalMgr->GetConfigFile());
        for (const auto& [section, size] : sections) {
            ini.WriteBool(section, "RememberConfig", true);
            ini.WriteInteger(section, "WorkingArea_Left", place.x());
            ini.WriteInteger(section, "WorkingArea_Top", place.y());
            ini.WriteInteger(section, "WorkingArea_Right", std::max(place.width(), size.width()));
            ini.WriteInteger(section, "WorkingArea_Bottom", std::max(place.height(), size.height()));
        }
    }
    static std::string Joined(const std::set<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    bool Seen(const std::string& part) const {
        for (const std::string& name : seen)
            if (name.find(part) != std::string::npos) return true;
        return false;
    }

    TEveryWindowRunner everyWindow;
    std::set<std::string> seen;
    std::map<std::string, QSize> sections;
    std::set<std::string> outside;
    bool overMain = false;
    std::set<std::string> elsewhere;
};

} // namespace

TEST_F(WindowsOnScreenTest, EveryWindowAndDialogOpensWholeOnTheScreen) {
    ScopedScreen screen(1600, 1000);
    // The main window near the screen's bottom-right corner, whole: every window opened for the
    // first time stands over it, whole on the screen.
    {
        TIniFile ini(GlobalMgr->GetConfigFile());
        ini.WriteBool("TMain_Form", "RememberConfig", true);
        ini.WriteInteger("TMain_Form", "WorkingArea_Left", 690);
        ini.WriteInteger("TMain_Form", "WorkingArea_Top", 400);
        ini.WriteInteger("TMain_Form", "WorkingArea_Right", 880);
        ini.WriteInteger("TMain_Form", "WorkingArea_Bottom", 560);
    }
    overMain = true;
    RunEveryCommand();
    overMain = false;
    EXPECT_TRUE(outside.empty()) << Joined(outside);
    EXPECT_TRUE(elsewhere.empty()) << Joined(elsewhere);
    // The windows that once opened partly off the screen were among those tried.
    for (const char* name :
         {"TMain_Form", "TLogForm", "Profesiones", "Usuarios", "TSelectFestives", "TEnviroment",
          "TActivityWizard", "Horas semanales asignadas", "Retrasos", "TTasksCounter", "Ocupación"})
        EXPECT_TRUE(Seen(name)) << name;

    struct Case {
        const char* name;
        QRect place;
    };
    // Near the bottom-right corner with more than what is left there; larger than the screen; past
    // the left, top, right and bottom edges.
    for (Case c : {Case{"corner", QRect(1300, 665, 500, 500)}, Case{"larger", QRect(1300, 665, 2000, 1300)},
                   Case{"left", QRect(-200, 300, 600, 400)}, Case{"top", QRect(400, -150, 600, 400)},
                   Case{"right", QRect(1400, 300, 600, 400)}, Case{"bottom", QRect(400, 800, 600, 400)}}) {
        SCOPED_TRACE(c.name);
        outside.clear();
        RememberEveryPlace(c.place);
        RunEveryCommand();
        EXPECT_TRUE(outside.empty()) << Joined(outside);
    }
}
