// The users in the running program: the administrator opens "Sistema de usuarios", gives his own
// account a new password in its editor (typed into the password cell, kept only as its hash, shown
// only as stars) and the next connection logs in with it; a user he adds with another profile
// logs in and finds the command closed to him. When the password remembered for the settings' user
// (or the initial one, where none is) is refused, connecting asks for the user and password until
// a pair is accepted, and remembers it; a cancel ends the attempt with nothing open.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

#include "Connectionmgrc.h"
#include "Clientstart.h"
#include "Controlmgrsc.h"
#include "Editproperties.h"
#include "Fbasicobjectedit.h"
#include "Frmlogin.h"
#include "Inifile.h"
#include "Programtest.h"
#include "Testsecrets.h"
#include "Tobjectsbrowser.h"
#include "User.h"
#include "Usermgrc.h"
#include "Xmlstream.h"

namespace test_usersinprogram {

// The first text of the query's first row ("" when none).
std::string Text(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* value = sqlite3_column_text(st, 0)) text = reinterpret_cast<const char*>(value);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return text;
}

// Gives the account another password in the database, as the administrator did in an earlier run
// of the program: nothing here remembers it.
void StorePassWord(const std::string& database, const std::string& code, const std::string& plain) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE USERS_TB SET USRPASS = ?1 WHERE CODEX = ?2", -1, &st, nullptr), SQLITE_OK);
    const std::string hash = TUser::HashPassWord(plain);
    sqlite3_bind_text(st, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close_v2(db);
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UsersInProgramTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        runner.Reset();
        Open();
        Form->resize(1100, 700);
        Connect();
        ASSERT_TRUE(ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
        MessagesMgr->PopMessages();
        if (LogForm) LogForm->Hide();
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        runner.Reset();
        InstalledProgramTest::TearDown();
    }

    // "Sistema de usuarios" as the menu runs it.
    TObjectsBrowser* Users() {
        Act("Act_Users")->Execute();
        QApplication::processEvents();
        TDockablesRegistry* registry = ControlMgrsC::Dockables();
        if (registry->SearchAction(Act("Act_Users")) < 0) return nullptr;
        return qobject_cast<TObjectsBrowser*>(registry->ActiveForm(Act("Act_Users"), bcUsuario, 0));
    }
    static int Row(TBasicObjectEdit& editor, const char* key) {
        return editor.Properties()->RowOf(TAutomaticObject::GetProperty(bcUsuario, key));
    }
    // Types into the password cell as the user does, and leaves it with Enter: the cell opens
    // empty and hides what is typed.
    static void TypePassWord(TBasicObjectEdit& editor, const QString& text) {
        editor.eMainGrid->setFocus();
        const int row = Row(editor, "USRPASS");
        if (editor.eMainGrid->Row() == row) editor.eMainGrid->SetRow(row == 1 ? 2 : 1);
        editor.eMainGrid->SetRow(row);
        QLineEdit* edit = editor.Properties()->EditBox();
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(edit->text().isEmpty());
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static std::string Shown(TBasicObjectEdit& editor, const char* key) {
        return editor.eMainGrid->Cells(1, Row(editor, key));
    }
    // Every text a person or a file could see of the user: the browser's rows, the log window,
    // the messages, the stored row and the object's XML.
    std::string EverythingShown(TObjectsBrowser* browser, const std::string& code) {
        std::string all;
        TGridTable* table = browser->iGetActiveTable();
        for (unsigned r = 0; r < table->GetNumFilas(); ++r)
            for (unsigned c = 0; c < table->GetNumCols(); ++c) all += table->GetDato(r, c) + "\n";
        for (const std::string& line : LogLines()) all += line + "\n";
        all += MessagesMgr->GetMessages() + "\n";
        all += Text(Database, "SELECT USRPASS FROM USERS_TB WHERE CODEX = '" + code + "'") + "\n";
        std::string xml;
        if (TBasicObject* user = UserMgrC->GetObjectS(code, false))
            TXMLStream::WriteObject(xml, bcUsuario, user);
        return all + xml;
    }
    // Disconnects, then connects with the log-in the settings give.
    void Reconnect() {
        Connect();
        ASSERT_FALSE(ConnectionMgrC->IsConnected());
        Connect();
    }
    // The log-in dialog's script: each password typed in turn, "Aceptar" after each (a refused one
    // takes a box), `user` typed first when given; `cancel` ends with "Cancelar".
    void ScriptLogIn(std::vector<std::string> passwords, const std::string& user = "", bool cancel = false) {
        runner.Form([=, this](TForm& form) {
            auto* dialog = dynamic_cast<TLoginForm*>(&form);
            ASSERT_NE(dialog, nullptr) << form.ClassName();
            Asked.push_back(FromQ(dialog->edUserName->text()) + "|" + FromQ(dialog->lbNote->text()));
            if (!user.empty()) dialog->edUserName->setText(QString::fromStdString(user));
            for (const std::string& password : passwords) {
                dialog->edPassword->setText(QString::fromStdString(password));
                dialog->butAceptar->click();
            }
            if (cancel) dialog->butCancelar->click();
        });
        for (size_t i = 0; i + (cancel ? 0 : 1) < passwords.size(); ++i) runner.Box(IDOK);
    }
    // Every text a person or a file could see after the log-ins: the log window, the messages and
    // the settings file.
    std::string SeenAfterLogIn() {
        std::string all;
        for (const std::string& line : LogLines()) all += line + "\n";
        all += MessagesMgr->GetMessages() + "\n";
        return all + FileText(TGlobalMgr::GetWorkingDir() + LoginSetting::FileName);
    }
    // What each log-in dialog showed first: its user name and its note.
    std::vector<std::string> Asked;
};

TEST_F(UsersInProgramTest, TheAdministratorChangesHisPasswordInTheUsersListAndLogsInWithIt) {
    EXPECT_TRUE(Act("Act_Users")->Enabled);
    auto* button = Form->findChild<QToolButton*>("tbAct_Users");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    TObjectsBrowser* browser = Users();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->iGetActiveTable()->GetNumFilas(), 1u);

    std::string shownBefore, shownAfter;
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        ASSERT_TRUE(editor.IsEditing());
        EXPECT_EQ(editor.Object()->GetCode(), "Administrador");
        shownBefore = Shown(editor, "USRPASS");
        // Too long: told once in a box, which does not quote it; the cell keeps it to be mended.
        TypePassWord(editor, "una-clave-de-veintidos");
        EXPECT_TRUE(editor.Properties()->EditBox()->isVisible());
        QTest::keyClick(editor.Properties()->EditBox(), Qt::Key_Escape);
        TypePassWord(editor, "Nueva.Clave-7");
        shownAfter = Shown(editor, "USRPASS");
        editor.But_GrabarClick();
    });
    runner.Box(IDOK);
    browser->Act_Editar->Execute();
    // The cell shows the same stars for the stored password and for the new one: never its length.
    EXPECT_EQ(shownBefore, "********");
    EXPECT_EQ(shownAfter, "********");
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "La contraseña no puede tener más de 20 caracteres");

    const std::string stored = Text(Database, "SELECT USRPASS FROM USERS_TB WHERE CODEX = 'Administrador'");
    EXPECT_EQ(stored.rfind(TUser::HashPrefix, 0), 0u) << stored;
    EXPECT_TRUE(TUser::CheckPassWordHash("Nueva.Clave-7", stored));
    const std::string seen = EverythingShown(browser, "Administrador");
    for (const char* secret : {"Nueva.Clave-7", "una-clave-de-veintidos", "Cambiar.Vardex"})
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret << "\n" << seen;

    // The next connection logs in with the new password, which the initial one no longer opens.
    Reconnect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
    EXPECT_EQ(UserMgrC->GetUserNameA(), "Administrador");
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "Nueva.Clave-7");
    EXPECT_EQ(UserMgrC->Login("Administrador", TUser::EncryptPassWord(LoginSetting::InitialPassWord)), 0);
    EXPECT_EQ(UserMgrC->Login("Administrador", TUser::EncryptPassWord("Nueva.Clave-7")), 1);
    MessagesMgr->PopMessages();
}

TEST_F(UsersInProgramTest, AUserAddedWithAnotherProfileLogsInAndCannotOpenTheUsersList) {
    TObjectsBrowser* browser = Users();
    ASSERT_NE(browser, nullptr);
    bool hadPassWord = true;
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        ASSERT_TRUE(editor.IsNewObject());
        hadPassWord = static_cast<TUser*>(editor.WorkObject())->HasPassWord();
        EXPECT_EQ(Shown(editor, "USRPASS"), "");
        editor.WorkObject()->SetCode("planificadora");
        static_cast<TUser*>(editor.WorkObject())->SetUserType(utPlanificador);
        editor.evChanged(nullptr);
        TypePassWord(editor, "Plan.2026");
        editor.But_GrabarClick();
    });
    browser->Act_New->Execute();
    EXPECT_FALSE(hadPassWord);
    EXPECT_EQ(browser->iGetActiveTable()->GetNumFilas(), 2u);
    EXPECT_TRUE(TUser::CheckPassWordHash("Plan.2026", Text(Database, "SELECT USRPASS FROM USERS_TB WHERE CODEX = 'planificadora'")));

    // Her log-in, as the client settings keep it.
    TIniFile(TGlobalMgr::GetWorkingDir() + LoginSetting::FileName).WriteString("Conexion", "UserName", "planificadora");
    LoginSetting::SetPassWord(TUser::EncryptPassWord("Plan.2026"));
    Reconnect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
    EXPECT_EQ(UserMgrC->GetUserPermit(), "Planificador");
    EXPECT_FALSE(Act("Act_Users")->Enabled);
    EXPECT_FALSE(Form->findChild<QToolButton*>("tbAct_Users")->isEnabled());
    // Run directly, the command opens nothing either.
    Form->Act_UsersExecute(Form);
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    EXPECT_LT(registry->SearchAction(Act("Act_Users")), 0);
    EXPECT_EQ(registry->DockedCount(), 0);
    EXPECT_TRUE(runner.Boxes().empty());
}

TEST_F(UsersInProgramTest, APasswordChangedInAnEarlierRunIsAskedForUntilTypedRightAndThenRemembered) {
    Connect();
    ASSERT_FALSE(ConnectionMgrC->IsConnected());
    StorePassWord(Database, "Administrador", "Otra.Clave-9");
    ScriptLogIn({"Cambiar.Vardex", "otra.clave-9", "Otra.Clave-9"});
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
    EXPECT_EQ(UserMgrC->GetUserNameA(), "Administrador");
    EXPECT_EQ(Act("Act_Connect")->Caption, "Desconectarse del servidor");
    EXPECT_EQ(Asked, std::vector<std::string>{"Administrador|" + TUserMgrC::RememberedNote()});
    EXPECT_NE(Asked[0].find("mientras el programa siga abierto"), std::string::npos);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>(2, "El usuario de conexión es incorrecto")));
    // The refusals were told in the dialog: the log window neither shows nor holds them.
    EXPECT_FALSE(LogForm->isVisible());
    const std::string seen = SeenAfterLogIn();
    EXPECT_EQ(seen.find("incorrect"), std::string::npos) << seen;
    for (const char* secret : {"Otra.Clave-9", "otra.clave-9", "Cambiar.Vardex"})
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret << "\n" << seen;

    // Remembered while the program runs (no secret store answers here): the next connection asks
    // nothing.
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "Otra.Clave-9");
    Reconnect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
    EXPECT_EQ(runner.Forms().size(), 1u);
}

TEST_F(UsersInProgramTest, AnotherUserTypedAtTheLogInIsTheSettingsUserWithHisPasswordInTheSecretStore) {
    TInstalledSecrets store;
    Connect();
    ASSERT_FALSE(ConnectionMgrC->IsConnected());
    StorePassWord(Database, "Administrador", "Otra.Clave-9");
    TIniFile(TGlobalMgr::GetWorkingDir() + LoginSetting::FileName).WriteString("Conexion", "UserName", "nadie");
    ScriptLogIn({"Otra.Clave-9"}, "Administrador");
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
    EXPECT_EQ(Asked, std::vector<std::string>{"nadie|" + TUserMgrC::RememberedNote()});
    EXPECT_NE(Asked[0].find("depósito de claves del escritorio"), std::string::npos);
    EXPECT_EQ(LoginSetting::GetUserName(), "Administrador");
    ASSERT_EQ(store.Kept.count(LoginSetting::SecretKey("Administrador")), 1u);
    EXPECT_EQ(TUser::DesencryptPassWord(store.Kept[LoginSetting::SecretKey("Administrador")]), "Otra.Clave-9");
    EXPECT_EQ(SeenAfterLogIn().find("Otra.Clave-9"), std::string::npos);
    Reconnect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    EXPECT_EQ(runner.Forms().size(), 1u);
}

TEST_F(UsersInProgramTest, CancellingTheLogInEndsTheAttemptWithNothingLeftOpen) {
    Connect();
    ASSERT_FALSE(ConnectionMgrC->IsConnected());
    StorePassWord(Database, "Administrador", "Otra.Clave-9");
    MessagesMgr->PopMessages();
    ScriptLogIn({"mal"}, "", true);
    Connect();
    EXPECT_FALSE(ConnectionMgrC->IsConnected());
    EXPECT_FALSE(ControlMgrsC::IsInitialised());
    EXPECT_EQ(UserMgrC, nullptr);
    EXPECT_EQ(Act("Act_Connect")->Caption, "Conectarse al servidor");
    EXPECT_EQ(Panel(0), " Conexión no establecida");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"El usuario de conexión es incorrecto"});
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    EXPECT_FALSE(LogForm->isVisible());
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), LoginSetting::InitialPassWord);

    // Nothing was left half open: the next attempt connects.
    ScriptLogIn({"Otra.Clave-9"});
    Connect();
    EXPECT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
}

} // namespace test_usersinprogram
