// The main window's test fixture: a working folder with the first start's files, the model and
// client factories installed, and the window opened on demand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "Clientfactories.h"
#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Editpropertiesautom.h"
#include "Fbasicobjectedit.h"
#include "Frmlogs.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Mainform.h"
#include "Modelfactories.h"
#include "Sessionuiqt.h"
#include "User.h"
#include "Vardexapp.h"

class MainFormTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        TUser::SetHashIterations(1000);
        m_OldEnv = GlobalMgr->GetFileEnv();
        EnvFile = TGlobalMgr::GetWorkingDir() + "Enviroment.xml";
        Database = TGlobalMgr::GetWorkingDir() + "Vardex.db";
        WriteFirstStartDefaults(EnvFile, ProgramDir());
        GlobalMgr->SetFileEnv(EnvFile);
        ModelFactories::Install();
        ClientFactories::Install();
    }
    void TearDown() override {
        if (Form) Form->Free();
        ClientFactories::Uninstall();
        ModelFactories::Uninstall();
        GlobalMgr->SetFileEnv(m_OldEnv);
        TUser::SetHashIterations(TUser::DefaultHashIterations);
        GuiTest::TearDown();
    }
    TMain_Form* Open() {
        Form = TForm::Create<TMain_Form>();
        return Form;
    }
    // An employee's editor on its page "Restricciones": the grid of his hour limits, or null.
    static TEditPropertiesAutom* HourLimits(TBasicObjectEdit& editor) {
        auto* limits = dynamic_cast<TEditPropertiesAutom*>(
            editor.Properties()->ControlOf(TAutomaticObject::GetProperty(bcEmpleado, "HOURSRESTRICTIONS")));
        TPageControl* pages = editor.Properties()->Pages();
        EXPECT_NE(limits, nullptr);
        EXPECT_NE(pages, nullptr);
        if (!limits || !pages) return nullptr;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == "Restricciones") pages->setCurrentIndex(i);
        QApplication::processEvents();
        return limits;
    }
    std::string Panel(int i) const { return Form->StatusBar->PanelText(i); }
    void Connect() { Form->Action("Act_Connect")->Execute(); }
    // The window, connected (the log window the connection showed, hidden again).
    void OpenConnected() {
        Open();
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        if (LogForm) LogForm->Hide();
    }
    // Disconnected and connected again: everything shown next is read from the database (the log
    // window the connection showed, hidden).
    void Reconnect() {
        Connect();
        ASSERT_FALSE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        if (LogForm) LogForm->Hide();
    }
    // The program's entry run as the system starts it; what the test queued runs in its loop.
    // True when it had not ended after `ms` milliseconds and had to be ended from outside.
    bool RunEntry(int ms) {
        bool hung = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&hung] {
            hung = true;
            if (Main_Form) Main_Form->hide();
            QCoreApplication::exit(0);
        });
        guard.start(ms);
        char name[] = "VardexApp";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(VardexMain(1, argv), 0);
        guard.stop();
        return hung;
    }
    // The script of the next modal form, an object editor: the step runs on it, shown and active.
    void OnActiveEditor(std::function<void(TBasicObjectEdit&)> step) {
        runner.Form([step = std::move(step)](TForm& form) {
            auto* editor = dynamic_cast<TBasicObjectEdit*>(&form);
            ASSERT_NE(editor, nullptr) << form.ClassName();
            QApplication::setActiveWindow(editor);
            editor->activateWindow();
            QApplication::processEvents();
            step(*editor);
        });
    }
    // Closes the main window and takes the program's wiring (InstallProgram) down again, putting
    // back what the fixture and the test program's main installed.
    void RemoveProgramWiring() {
        if (Form) Form->Free();
        Form = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RemoveProgram();
        ModelFactories::Install();
        ClientFactories::Install();
        InstallSessionUi();
    }
    TAction* Act(const char* name) const { return Form->Action(name); }
    // The texts of the boxes shown so far.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TBoxRequest& box : runner.Boxes()) texts.push_back(box.Text);
        return texts;
    }
    std::vector<std::string> LogLines() const { return LogForm ? LogForm->Lines() : std::vector<std::string>{}; }

    std::string m_OldEnv, EnvFile, Database;
    TMain_Form* Form = nullptr;
};

