// The main window: its defaults and disconnected state, connecting on a new folder (a new
// database filled, the user logged in), disconnecting and closing, the connect command's
// failures, and the entry of the program.
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include "Clasifymgrc.h"
#include "Clientfactories.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Frmlogs.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Inifile.h"
#include "Mainform.h"
#include "Mainformtest.h"
#include "Modelfactories.h"
#include "Sessionuiqt.h"
#include "Simpleobjectsmgrc.h"
#include "Translate.h"
#include "User.h"
#include "Usermgrc.h"
#include "Vardexapp.h"

namespace {

namespace fs = std::filesystem;

int Count(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            // From here 0 means "ran and gave no rows", which keeps it apart from the -1 of a
            // failure.
            n = 0;
            while (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_type(st, 0) == SQLITE_INTEGER && sql.find("COUNT") != std::string::npos ? sqlite3_column_int(st, 0) : n + 1;
        }
        sqlite3_finalize(st);
    }
    // SQLite may hand back a handle even when opening fails, so the close stands outside the
    // success branch; closing a null handle does nothing.
    sqlite3_close_v2(db);
    return n;
}

TEST_F(MainFormTest, ANewFolderGivesTheDefaultsAndTheDisconnectedState) {
    Open();
    EXPECT_EQ(Form->Caption(), "Vardex - Asignador de actividades");
    EXPECT_TRUE(Form->MenuItem("MI_SaveConfig")->Checked);
    EXPECT_FALSE(Form->MenuItem("MI_InitConnecting")->Checked);
    EXPECT_FALSE(Form->MenuItem("miShowClasify")->Enabled);
    EXPECT_TRUE(Form->MenuItem("miConexionBD")->Enabled);
    for (const char* menu : {"miListados", "miPlanify", "MI_Integracion", "miPresencia"})
        EXPECT_FALSE(Form->MenuItem(menu)->Enabled) << menu;
    for (const char* action : {"Act_Schedules", "Act_Workers", "Act_MasterPlann", "Act_CloseAll", "Act_Structs"})
        EXPECT_FALSE(Form->Action(action)->Enabled) << action;
    EXPECT_TRUE(Form->Action("Act_Connect")->Enabled);
    EXPECT_TRUE(Form->Action("Act_Config")->Enabled);
    // The tool buttons follow their actions.
    for (const char* action : {"Act_Schedules", "Act_PlannHours", "Act_PlanifiedSchedules", "Act_MasterPlann"}) {
        // Buttons are looked up by object name, "tb" plus the action's name, as in
        // tbAct_Schedules. Renaming either one makes the lookup give null, which the assertion
        // catches before the pointer is used.
        auto* button = Form->findChild<QToolButton*>(QString("tb") + action);
        ASSERT_NE(button, nullptr) << action;
        EXPECT_FALSE(button->isEnabled()) << action;
    }
    EXPECT_TRUE(Form->findChild<QToolButton*>("tbAct_Config")->isEnabled());
    // Nothing of a connection that is not open.
    EXPECT_EQ(FromQ(Form->lbUser->text()), "");
    EXPECT_EQ(FromQ(Form->lbViewInterval->text()), "");
    EXPECT_EQ(Form->cbStruct->count(), 0);
    // An odd width pins the rounding: 1001 gives 500 for the first panel and 250 for the second, a
    // half and a quarter with the fraction dropped. The handler is also called by hand, so the
    // check doesn't depend on a resize event being delivered.
    Form->resize(1001, 500);
    Form->FormResize();
    EXPECT_EQ(Form->StatusBar->Panels[0].Width, 500);
    EXPECT_EQ(Form->StatusBar->Panels[1].Width, 250);
}

TEST_F(MainFormTest, ConnectingOnANewFolderFillsTheDatabaseAndLogsTheUserIn) {
    Open();
    Connect();
    // An assertion, since the lines below go through the managers' pointers, which are null
    // without a connection. On failure it prints the log, where the cause can be read.
    ASSERT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
    EXPECT_TRUE(ControlMgrsC::IsInitialised());
    EXPECT_NE(ClasifyMgrC, nullptr);
    EXPECT_NE(UserMgrC, nullptr);
    EXPECT_NE(SimpleObjectsMgrC, nullptr);
    EXPECT_NE(ControlMgrsC::GetClientMgr(ControlMgrsC::csPlann), nullptr);
    EXPECT_EQ(FromQ(Form->lbUser->text()), "Administrador [" + UserMgrC->GetUserPermit() + "]");
    EXPECT_EQ(FromQ(Form->lbViewInterval->text()), "Año: " + std::to_string(TFecha(Now()).Year()));
    EXPECT_EQ(Panel(0), " Aplicación preparada");
    EXPECT_EQ(Form->Action("Act_Connect")->Caption, "Desconectarse del servidor");
    EXPECT_EQ(Form->Action("Act_Connect")->ImageIndex, 1);
    EXPECT_FALSE(Form->MenuItem("miConexionBD")->Enabled);
    EXPECT_TRUE(Form->MenuItem("miListados")->Enabled);
    EXPECT_TRUE(Form->Action("Act_Workers")->Enabled);
    // Above zero also rules out the -1 that Count gives when the table or the file can't be read.
    EXPECT_GT(Count(Database, "SELECT COUNT(*) FROM USERS_TB"), 0);
    EXPECT_GT(Count(Database, "SELECT COUNT(*) FROM CALENDAR_TB"), 0);
    EXPECT_EQ(Count(Database, "PRAGMA foreign_key_check"), 0);

    // The command is a toggle: the same call that connected now finds an open connection and ends
    // it. The published manager pointers must go back to null with it.
    Connect();
    EXPECT_FALSE(ConnectionMgrC->IsConnected());
    EXPECT_FALSE(ControlMgrsC::IsInitialised());
    EXPECT_EQ(ClasifyMgrC, nullptr);
    EXPECT_EQ(UserMgrC, nullptr);
    EXPECT_EQ(SimpleObjectsMgrC, nullptr);
    EXPECT_EQ(Panel(0), " Conexión no establecida");
    EXPECT_EQ(Form->Action("Act_Connect")->Caption, "Conectarse al servidor");
    EXPECT_EQ(FromQ(Form->lbUser->text()), "");

    // Closing writes the menu states.
    Form->MenuItem("MI_InitConnecting")->Click();
    Form->Free();
    Form = nullptr;
    TIniFile ini(TGlobalMgr::GetWorkingDir() + "Vardex.ini");
    // The fallback passed is false, so a key that was never written fails the check instead of
    // passing by default.
    EXPECT_TRUE(ini.ReadBool("TMain_Form", "MI_InitConnecting", false));
    EXPECT_TRUE(ini.ReadBool("TMain_Form", "RememberConfig", false));
    EXPECT_TRUE(ini.ValueExists("TMain_Form", "miShowFestivesEmp"));
    EXPECT_EQ(LogForm, nullptr);
}

TEST_F(MainFormTest, WithConnectOnStartTheFirstActivationConnectsOnce) {
    // Written before Open so that the setting is already in the file when the window is built. The
    // temporary TIniFile ends with the statement.
    TIniFile(TGlobalMgr::GetWorkingDir() + "Vardex.ini").WriteBool("TMain_Form", "MI_InitConnecting", true);
    Open();
    EXPECT_TRUE(Form->MenuItem("miShowClasify")->Enabled);
    Form->FormActivate();
    EXPECT_TRUE(ConnectionMgrC->IsConnected());
    // Since the connect command toggles, a second activation that ran it again would disconnect;
    // still being connected shows that it didn't.
    Form->FormActivate();
    EXPECT_TRUE(ConnectionMgrC->IsConnected());
    EXPECT_EQ(Form->Tag, 0);
}

TEST_F(MainFormTest, ClicksWhileConnectingNeitherConnectAgainNorCloseTheWindowUnderIt) {
    Open();
    Form->show();
    int steps = 0;
    // This factory stands in for the one of csSimpleObjects so that the test gets a call in the
    // middle of connecting. It still creates and publishes the real manager, so the connection can
    // complete.
    ControlMgrsC::TClientFactory simple;
    simple.Create = [] { return static_cast<TBasicObjectMgrC*>(new TSimpleObjectsMgrC()); };
    simple.Publish = [](TBasicObjectMgrC* mgr) { SimpleObjectsMgrC = static_cast<TSimpleObjectsMgrC*>(mgr); };
    // Runs inside Connect(), while the layers are being built. It tries the two things a user
    // could do meanwhile, the connect command and closing the window, and expects neither to take
    // effect yet. The counter is captured by reference; a second connection started from here
    // would run this step again and leave it above 1.
    simple.Steps = [this, &steps](TBasicObjectMgrC*) {
        ++steps;
        EXPECT_TRUE(Form->Connecting());
        EXPECT_FALSE(Form->MainMenu->MenuBar()->isEnabled());
        Form->Action("Act_Connect")->Execute();
        Form->close();
        EXPECT_TRUE(Form->isVisible());
    };
    ControlMgrsC::RegisterClientFactory(ControlMgrsC::csSimpleObjects, simple);
    Connect();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(ControlMgrsC::IsInitialised());
    // The close asked for meanwhile comes once the connection is done.
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->Connecting());
}

TEST_F(MainFormTest, AMissingDatabaseFileStopsTheCommandAndChangesNothing) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    fs::remove(Database);
    // The answer to the message box is queued before the command runs, as the box opens inside
    // Connect().
    runner.Box(IDOK);
    Connect();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "La configuración de conexión a la base de datos, es incorrecta\r\n"
                                      "Ejecute la opción Administración -> Conexión a la base de datos");
    // Run on an open connection the command would normally disconnect; the missing file stops it
    // before that, so the connection stays.
    EXPECT_TRUE(ConnectionMgrC->IsConnected());
}

TEST_F(MainFormTest, ARefusedLogInEndsDisconnected) {
    TIniFile(TGlobalMgr::GetWorkingDir() + "Vardex.ini").WriteString("Conexion", "UserName", "nadie");
    Open();
    // Where no log-in can be asked for, the settings' pair is the only one tried.
    RemoveSessionUi();
    Connect();
    // Put back straight after the attempt, before the checks, so that the tests that follow have a
    // log-in again.
    InstallSessionUi();
    EXPECT_FALSE(ConnectionMgrC->IsConnected());
    EXPECT_FALSE(ControlMgrsC::IsInitialised());
    EXPECT_EQ(UserMgrC, nullptr);
    EXPECT_EQ(Panel(0), " Conexión no establecida");
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "El usuario de conexión es incorrecto"), lines.end());
}

TEST_F(MainFormTest, LayersThatCannotBeBuiltEndDisconnected) {
    // The file exists but doesn't begin with SQLite's header, so the failure comes from reading it
    // and not from a missing file. The temporary stream closes at the end of the statement, so the
    // text is on disk before Open.
    std::ofstream(Database, std::ios::trunc) << "esto no es una base de datos, solo texto de relleno para la cabecera";
    Open();
    Connect();
    EXPECT_FALSE(ConnectionMgrC->IsConnected());
    EXPECT_EQ(Panel(0), " Conexión no establecida");
    EXPECT_FALSE(LogLines().empty());
}

TEST_F(MainFormTest, TheLogWindowAddsClearsAndSaves) {
    Open();
    ASSERT_NE(LogForm, nullptr);
    EXPECT_EQ(LogForm->Caption(), "Mensajes");
    LogForm->AddMessage("uno\r\ndos\r\ntres");
    EXPECT_EQ(LogForm->Lines(), (std::vector<std::string>{"uno", "dos", "tres"}));
    // Adding a message doesn't refresh the buttons by itself; this call does. That is why tbSave
    // is still off further down after another AddMessage, while clearing turns both buttons off at
    // once.
    LogForm->iSetControls();
    EXPECT_TRUE(LogForm->tbClear->isEnabled());
    LogForm->ActionBorrarExecute();
    EXPECT_FALSE(LogForm->tbClear->isEnabled());
    EXPECT_FALSE(LogForm->tbSave->isEnabled());
    LogForm->AddMessage("línea con eñe");
    EXPECT_FALSE(LogForm->tbSave->isEnabled());

    const std::string path = TGlobalMgr::GetWorkingDir() + "guardado.txt";
    runner.File("");
    LogForm->GuardarTextoExecute();
    EXPECT_FALSE(fs::exists(path));
    // One request was recorded although nothing was written: the dialog did open, for saving, with
    // log.txt as the proposed name.
    ASSERT_EQ(runner.Files().size(), 1u);
    EXPECT_EQ(runner.Files()[0].FileName, "log.txt");
    EXPECT_TRUE(runner.Files()[0].Save);
    runner.File(path);
    LogForm->GuardarTextoExecute();
    // Binary mode keeps the line ending as stored; in text mode Windows would turn \r\n into \n
    // and the comparison below would fail.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "línea con eñe\r\n");
}

TEST_F(MainFormTest, TheForwarderAddsALineBreakBetweenLogsAndMessages) {
    Open();
    MessagesMgr->PushLog("LOG - una");
    MessagesMgr->PushMessage("ERR - otra");
    // The two texts were pushed without line breaks, so without the one added between them they
    // would run together as a single line in the window.
    ControlMgrsC::MessagesToLogForm(nullptr);
    EXPECT_EQ(LogForm->Lines(), (std::vector<std::string>{"LOG - una", "ERR - otra"}));
    LogForm->Hide();
    // Nothing was pushed since the last run, so a window the user has hidden must stay hidden.
    ControlMgrsC::MessagesToLogForm(nullptr);
    EXPECT_FALSE(LogForm->isVisible());
}

TEST_F(MainFormTest, TheEntryTranslatesWhenTheEnvironmentTurnsTranslationOn) {
    const std::string dir = TGlobalMgr::GetWorkingDir();
    // Each dictionary line holds the source text, a tab and its translation.
    std::ofstream(dir + "dict.txt") << "Vardex - Asignador de actividades\tVardex - Activity planner\n";
    std::ofstream(dir + "loc.ini") << "[Localization]\nDictionary=dict.txt\n";
    GlobalMgr->SetValueEnv("General", "LOCALIZATION", "1");
    GlobalMgr->SetValueEnv("General", "LOCALIZATION_FILE", "loc.ini");
    std::string caption;
    // The timer is set before the entry is called and fires once its event loop runs. It reads the
    // caption first and then closes the window, which lets VardexMain return; the captured string
    // outlives that call.
    QTimer::singleShot(0, [&caption] {
        if (!Main_Form) return;
        caption = Main_Form->Caption();
        Main_Form->close();
    });
    char name[] = "VardexApp";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(VardexMain(1, argv), 0);
    EXPECT_EQ(caption, "Vardex - Activity planner");
    // The switch is a global that outlasts VardexMain; left on, later tests would compare Spanish
    // captions with translated ones.
    bTransActivated = false;
    ModelFactories::Install();
    ClientFactories::Install();
    InstallSessionUi();
}

TEST(TranslationSwitch, OnlyANumberAboveZeroTurnsItOn) {
    // Zero, a negative number and text that is no number all leave translation off; "12" below
    // shows that more than the single digit 1 is accepted.
    for (const char* off : {"", "0", "-3", "x"}) EXPECT_FALSE(TranslationSwitch(off)) << off;
    for (const char* on : {"1", "12"}) EXPECT_TRUE(TranslationSwitch(on)) << on;
}

TEST_F(MainFormTest, TheEntryStartsOnTheFolderAndEndsWithZero) {
    // The window closes as soon as the loop runs.
    QTimer::singleShot(0, [] {
        if (Main_Form) Main_Form->close();
    });
    char name[] = "VardexApp";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(VardexMain(1, argv), 0);
    EXPECT_EQ(Main_Form, nullptr);
    EXPECT_TRUE(TIniFile(TGlobalMgr::GetWorkingDir() + "Vardex.ini").ValueExists("TMain_Form", "RememberConfig"));
    // Nothing of the program's end is left for the application that goes on: once its events are
    // handled, a dialog's loop still runs until it is ended.
    QApplication::processEvents();
    bool ran = false;
    QEventLoop loop;
    // If a quit request were left over from the entry, the loop would end before this timer fired
    // and ran would stay false.
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(ran);
    // The entry took back what it installed; the fixture and the program's main expect them.
    ModelFactories::Install();
    ClientFactories::Install();
    InstallSessionUi();
}

} // namespace
