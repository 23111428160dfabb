// The browsers inside the program: connected to a new database, the main window's registry
// opens the users' browser over the stored users, docked in a page of its own, and the
// disconnection closes it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QPointer>

#include "Clientfactories.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Editorservices.h"
#include "Fbasicobjectedit.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Mainformtest.h"
#include "Mainform.h"
#include "Modelfactories.h"
#include "Tobjectsbrowser.h"
#include "User.h"
#include "Vardexapp.h"
#include "Windowservices.h"

namespace {

class BrowsersInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallBrowsers();
        InstallEditorServices();
    }
    void TearDown() override {
        if (Form) Form->Free();
        Form = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowServices.OnMakeObjectsBrowser = nullptr;
        RemoveEditorServices();
        TDockablesRegistry::RegisterFactory(nullptr);
        MainFormTest::TearDown();
    }
};

TEST_F(BrowsersInProgramTest, TheUsersBrowserOpensDockedAndClosesOnDisconnecting) {
    Form = TForm::Create<TMain_Form>();
    Form->Action("Act_Connect")->Execute();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    ASSERT_NE(registry, nullptr);

    TAction* users = Form->Action("Act_Users");
    auto* browser = qobject_cast<TObjectsBrowser*>(registry->ActiveForm(users, bcUsuario, 0));
    ASSERT_NE(browser, nullptr) << MessagesMgr->PopMessages();
    EXPECT_EQ(registry->ActiveForm(users, bcUsuario, 0), browser);
    EXPECT_EQ(registry->DockedCount(), 1);
    EXPECT_TRUE(users->Checked);
    EXPECT_EQ(Form->PageControl->currentWidget(), browser);
    TGridTable* table = browser->iGetActiveTable();
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->GetNumFilas(), 1u);
    EXPECT_GE(table->GetIndiceCol("CODEX"), 0);
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
    // The main window's own menus stay beside the docked windows' merged ones.
    std::vector<std::string> menus;
    for (TMenuItem* item : Form->MainMenu->DisplayedItems())
        if (item->Visible) menus.push_back(item->Caption);
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.front(), "&Archivo");
    EXPECT_NE(std::find(menus.begin(), menus.end(), "&?"), menus.end());
    EXPECT_EQ(Form->MainMenu->Merged(), browser->Menu());
    // The side viewer is the object editor, viewing the current row's user.
    auto* viewer = qobject_cast<TBasicObjectEdit*>(browser->Visor());
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->PanelButtons->isVisible());
    ASSERT_NE(browser->VisorObject(), nullptr);
    EXPECT_EQ(browser->VisorObject()->GetCode(), "Administrador");
    EXPECT_EQ(TBasicForm::m_StatusBar, Form->StatusBar);

    // Disconnecting: the browser and its viewer are gone before the layers they show are torn
    // down (their property descriptors go with the client layer).
    QPointer<TObjectsBrowser> alive(browser);
    Form->Action("Act_Connect")->Execute();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(registry->DockedCount(), 0);
    EXPECT_FALSE(users->Checked);
}

} // namespace
