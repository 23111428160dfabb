// The database wizard: its pages and their rules, reading the environment file once, and the
// accept (test of the connection, a new SQLite database from the carried scripts, the node
// DataBase written in one save).
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sqlite3.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTest>

#include "Controlmgrs.h"
#include "Dbconnectionmgr.h"
#include "Frmwizard.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Modelfactories.h"
#include "Tinflaterdeflater.h"

namespace {

namespace fs = std::filesystem;

// Joins the path to the VARDEX_SOURCE_DIR macro, so the tests find the scripts file whatever
// folder they run in.
std::string SourceFile(const char* relative) {
    return (fs::path(VARDEX_SOURCE_DIR) / relative).string();
}

// Reads in binary, so a comparison of two results is byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the caller's next line. It makes no folders and does not report a
// failure.
void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The tables a database holds.
std::set<std::string> Tables(const std::string& path) {
    std::set<std::string> names;
    sqlite3* db = nullptr;
    // Read-only matters here: a missing file is not created by looking at it, and the result is
    // just an empty set.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
        // A failed prepare leaves st null, and the loop is then skipped.
        while (st && sqlite3_step(st) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Called after a failed open too, because SQLite normally hands back a handle even then;
    // closing null does nothing.
    sqlite3_close_v2(db);
    return names;
}

// The tables the scripts file creates.
std::set<std::string> ScriptTables() {
    std::set<std::string> names;
    for (const std::string& statement : TDBConnectionMgr::SplitScripts(Slurp(SourceFile("db/scripts/Vardex.sql")))) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: indexes, inserts and the rest are passed over.
        if (statement.rfind("CREATE TABLE ", 0) != 0) continue;
        // "CREATE TABLE " is 13 characters long. From "CREATE TABLE T (A INTEGER)" this leaves "T
        // (A INTEGER)", and the cut at the first blank or parenthesis below leaves "T".
        std::string name = statement.substr(13);
        names.insert(name.substr(0, name.find_first_of(" (")));
    }
    return names;
}

// Makes a real SQLite file. The one table is there because SQLite writes the header only when
// something is stored; opening alone would leave no valid content to recognise. Returns the path
// it was given.
std::string EmptyDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE T (A INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Gives each test its own environment file in the working directory and at most one open wizard at
// a time. A test queues the answers to the coming dialogs in runner, clicks real buttons, then
// checks the boxes recorded, the form and the file on disk.
class WizardTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // File names are appended to this directly, so it has to end in a separator.
        m_Dir = TGlobalMgr::GetWorkingDir();
        // Kept before WriteEnv points GlobalMgr at the test's file, so that TearDown can put it
        // back.
        m_OldEnv = GlobalMgr->GetFileEnv();
        EnvFile = m_Dir + "Enviroment.xml";
        // The starting node most tests use: a packed password, a database name without a folder
        // and connection type 4, which the wizard shows as SQLite.
        WriteEnv("<DataBase><ServerName></ServerName><User>Administrador</User><Password>" +
                 RutinasText::ZipAndCode64("secreto") +
                 "</Password><dbName>vardex.db</dbName><ConnectionType>4</ConnectionType></DataBase>");
        GlobalMgr->SetFileEnv(EnvFile);
    }
    void TearDown() override {
        // Tests where the accept fails end with the window still open, and it is freed here. After
        // a successful accept or a cancel the pointer has already become null.
        if (Form) Form->Free();
        GlobalMgr->SetFileEnv(m_OldEnv);
        GuiTest::TearDown();
    }

    // Wraps the node in the DATAPACKET root and sets the file name again, so that GlobalMgr reads
    // the new content. An empty node gives a valid file without any DataBase element.
    void WriteEnv(const std::string& node) {
        Spit(EnvFile, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<DATAPACKET>" + node +
                          "</DATAPACKET>\n");
        GlobalMgr->SetFileEnv(EnvFile);
    }
    // Can be called again within one test once the previous form is gone; the loops over passwords
    // and pages do so.
    TMainForm* Open() {
        Form = TForm::Create<TMainForm>();
        Form->show();
        return Form;
    }
    std::string Title() const { return FromQ(Form->lbTitle->text()); }
    int Page() const { return Form->PageControl->currentIndex(); }
    // The buttons' states: previous, next, accept.
    std::vector<bool> Buttons() const {
        return {Form->butAnterior->isEnabled(), Form->butSiguiente->isEnabled(), Form->butAceptar->isEnabled()};
    }
    // Uses real clicks, so a disabled button keeps the page as it is. Zero times is allowed and
    // stays on the first page.
    void Next(int times = 1) {
        for (int i = 0; i < times; ++i) QTest::mouseClick(Form->butSiguiente, Qt::LeftButton);
    }
    // The form closed itself: it is gone once the deferred deletions ran.
    bool Gone() {
        // Deferred deletions normally wait for an event loop to run. Naming the event type
        // delivers them now, for every object; without this the pointer would still be set just
        // after a successful accept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Form.isNull();
    }
    // Answers from what GlobalMgr holds, so tests call SetFileEnv first when they want to see what
    // the wizard left on disk.
    std::string Env(const std::string& key) { return GlobalMgr->GetValueEnv("DataBase", key); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TBoxRequest& box : runner.Boxes()) texts.push_back(box.Text);
        return texts;
    }

    std::string m_Dir, m_OldEnv, EnvFile;
    // Becomes null by itself when the form is deleted, which is what Gone and TearDown rely on.
    QPointer<TMainForm> Form;
};

TEST_F(WizardTest, PagesTitlesButtonsAndTabsThatNeverChangeThePage) {
    Open();
    EXPECT_EQ(Form->Caption(), "Conexión a la base de datos");
    EXPECT_EQ(FromQ(Form->edConfigFile->text()), EnvFile);
    struct TStep {
        int page;
        const char* title;
        std::vector<bool> buttons;
    };
    // The accept is enabled on the last page only, where the next button is disabled; the first
    // page has no previous one.
    const std::vector<TStep> steps = {{0, " Archivo de configuración", {false, true, false}},
                                      {1, " Servidor de bases de datos", {true, true, false}},
                                      {2, " Usuario de acceso al servidor de BD's", {true, true, false}},
                                      {3, " Selección de base de datos", {true, false, true}}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.page);
        EXPECT_EQ(Page(), step.page);
        EXPECT_EQ(Title(), step.title);
        EXPECT_EQ(Buttons(), step.buttons);
        // A click on another tab leaves the page where it is.
        QTabBar* tabs = Form->PageControl->tabBar();
        // Two tabs further on, modulo 4, is never the current tab: page 0 clicks tab 2, page 3
        // clicks tab 1.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect((step.page + 2) % 4).center());
        EXPECT_EQ(Page(), step.page);
        // In the last round the next button is disabled, so this click does nothing and the page
        // is still 3 after the loop.
        Next();
    }
    EXPECT_EQ(Page(), 3);
    QTest::mouseClick(Form->butAnterior, Qt::LeftButton);
    EXPECT_EQ(Page(), 2);
}

TEST_F(WizardTest, AMissingFileKeepsTheFirstPageAndTheFileDialogOpensOnTheFileShown) {
    const std::string missing = m_Dir + "no-existe.xml";
    Open();
    // The answer must be queued before the click, since the dialog is opened and answered inside
    // it.
    runner.File(missing);
    QTest::mouseClick(Form->butSelFile, Qt::LeftButton);
    ASSERT_EQ(runner.Files().size(), 1u);
    EXPECT_EQ(runner.Files()[0].InitialDir, m_Dir);
    EXPECT_EQ(runner.Files()[0].FileName, "Enviroment.xml");
    EXPECT_EQ(runner.Files()[0].Filter, "Scripts|*.xml|Todos los archivos|*.*");
    EXPECT_EQ(FromQ(Form->edConfigFile->text()), missing);
    // "siguiente >>" offers to make it; no keeps the first page and makes nothing.
    runner.Box(IDNO);
    Next();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"El archivo de configuración \"" + missing +
                                                   "\" no existe. ¿Desea crearlo?"});
    EXPECT_EQ(Page(), 0);
    // Nothing was read, so a later "siguiente >>" starts again from the file name shown.
    EXPECT_FALSE(Form->Wizard().Loaded());
    EXPECT_FALSE(fs::exists(missing));
    // A cancelled choice keeps the file shown.
    runner.File("");
    QTest::mouseClick(Form->butSelFile, Qt::LeftButton);
    EXPECT_EQ(FromQ(Form->edConfigFile->text()), missing);
}

TEST_F(WizardTest, AMissingFileIsMadeOnRequestAndTheAcceptFillsIt) {
    // SetUp has already written the file. It is removed and its name set again, so the wizard
    // opens on a name with no file behind it.
    fs::remove(EnvFile);
    GlobalMgr->SetFileEnv(EnvFile);
    Open();
    runner.Box(IDYES);
    Next();
    EXPECT_EQ(runner.Boxes().size(), 1u);
    ASSERT_EQ(Page(), 1);
    EXPECT_TRUE(Form->Wizard().Loaded());
    ASSERT_TRUE(fs::exists(EnvFile));
    // The pages go on to a new database, whose place the accept writes into the new file.
    Next(2);
    ASSERT_EQ(Page(), 3);
    // A name without a folder is taken relative to the working directory, and the accept stores
    // the full path: "nueva.db" is written as m_Dir + "nueva.db".
    Form->edDatabaseName->setText("nueva.db");
    runner.Box(IDYES); // "La base de datos no existe. ¿Desea crearla?"
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    ASSERT_TRUE(Gone()) << ::testing::PrintToString(BoxTexts());
    // Before it closes the wizard says what it made.
    EXPECT_EQ(BoxTexts().back(), "Se ha creado la base de datos \"" + m_Dir +
                                     "nueva.db\". Vardex la usará en su próxima conexión.");
    GlobalMgr->SetFileEnv(EnvFile);
    EXPECT_EQ(Env("dbName"), m_Dir + "nueva.db");
    EXPECT_EQ(Env("ConnectionType"), "4");
}

TEST_F(WizardTest, AFileThatCannotBeMadeIsToldAndKeepsTheFirstPage) {
    // The folder does not exist either, so answering yes leads to a failed creation: one box for
    // the question and a second for the error.
    const std::string unreachable = m_Dir + "no-existe/Enviroment.xml";
    GlobalMgr->SetFileEnv(unreachable);
    Open();
    runner.Box(IDYES);
    runner.Box(IDOK);
    Next();
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[1].Text, "No fue posible crear el archivo de configuración \"" + unreachable +
                                          "\" (compruebe que la carpeta existe y que puede escribir en ella)");
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Form->Wizard().Loaded());
    // Without a file name there is nothing to make: it says so.
    Form->edConfigFile->setText("");
    runner.Box(IDOK);
    Next();
    ASSERT_EQ(runner.Boxes().size(), 3u);
    EXPECT_EQ(runner.Boxes()[2].Text, "Elija el archivo de configuración");
    EXPECT_EQ(Page(), 0);
}

TEST_F(WizardTest, LoadingShowsTheStoredValuesOnceAndLocksTheFile) {
    Open();
    Next();
    ASSERT_TRUE(Form->Wizard().Loaded());
    EXPECT_EQ(FromQ(Form->edUserName->text()), "Administrador");
    // SQLite takes no password: the file's is not shown, the box is disabled and a note says why.
    EXPECT_EQ(FromQ(Form->edUserPass->text()), "");
    EXPECT_FALSE(Form->edUserPass->isEnabled());
    EXPECT_TRUE(Form->lbNoPassword->text().startsWith("SQLite no usa contraseña"));
    EXPECT_EQ(FromQ(Form->edDatabaseName->text()), "vardex.db");
    // Index 2 is the SQLite button, chosen by the stored ConnectionType of 4.
    EXPECT_TRUE(Form->rbServerType[2]->isChecked());
    EXPECT_FALSE(Form->rbServerType[0]->isEnabled());
    EXPECT_FALSE(Form->rbServerType[1]->isEnabled());
    EXPECT_FALSE(Form->edServer->isEnabled());
    EXPECT_FALSE(Form->lbServer->font().bold());
    EXPECT_FALSE(Form->butSelFile->isEnabled());
    EXPECT_TRUE(Form->lbEdition->text().contains("SQL Server y Oracle no están disponibles"));
    // With the embedded engine the empty server box does not hold the wizard on page 1.
    TDBConnectionMgr* loaded = Form->Wizard().ConnectionMgr();
    Next();
    EXPECT_EQ(Page(), 2);
    QTest::mouseClick(Form->butAnterior, Qt::LeftButton);
    QTest::mouseClick(Form->butAnterior, Qt::LeftButton);
    // Changed while back on page 0. If the next click read the file again, the box would return to
    // "Administrador".
    Form->edUserName->setText("otro");
    Next();
    EXPECT_EQ(Form->Wizard().ConnectionMgr(), loaded);
    EXPECT_EQ(FromQ(Form->edUserName->text()), "otro");
}

// A Password the file holds, packed or not, stays exactly as it was when the node is written
// again; none is written in its place.
TEST_F(WizardTest, AStoredPasswordIsKeptAsItWasWhateverItHolds) {
    EmptyDatabase(m_Dir + "vardex.db");
    // One value that unpacks and one that is not packed at all: the wizard has to carry both
    // through without interpreting them.
    for (const std::string& stored : {RutinasText::ZipAndCode64("secreto"), std::string("esto no es gzip")}) {
        SCOPED_TRACE(stored);
        WriteEnv("<DataBase><User>u</User><Password>" + stored + "</Password><dbName>vardex.db</dbName></DataBase>");
        Open();
        Next(3);
        // A changed user makes the accept really rewrite the node, so the password is tested
        // against a write and not against an untouched file.
        Form->edUserName->setText("otra");
        runner.Box(IDOK);
        QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
        ASSERT_TRUE(Gone());
        GlobalMgr->SetFileEnv(EnvFile);
        EXPECT_EQ(Env("User"), "otra");
        EXPECT_EQ(Env("Password"), stored);
        EXPECT_EQ(Slurp(EnvFile).find("secreto"), std::string::npos);
    }
}

TEST_F(WizardTest, AcceptOnAnExistingDatabaseWritesTheFiveKeysInOneSaveAndEnds) {
    EmptyDatabase(m_Dir + "vardex.db");
    // ServerName and ConnectionType are left out on purpose and ScriptsLocation, which the wizard
    // does not write, is put in: the first two must be added and the last must survive.
    WriteEnv("<DataBase><User>u</User><Password></Password><dbName>vardex.db</dbName>"
             "<ScriptsLocation>s.sql</ScriptsLocation></DataBase>");
    Open();
    Next(3);
    ASSERT_EQ(Page(), 3);
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Vardex usará la base de datos \"" + m_Dir +
                                                   "vardex.db\" en su próxima conexión."});
    EXPECT_EQ(runner.Boxes()[0].Title, "Conexión a la base de datos");
    GlobalMgr->SetFileEnv(EnvFile); // read the file afresh
    EXPECT_EQ(Env("Password"), "");
    EXPECT_EQ(Env("ConnectionType"), "4");
    EXPECT_EQ(Env("dbName"), m_Dir + "vardex.db");
    EXPECT_EQ(Env("ScriptsLocation"), "s.sql");
    // Keys already there keep their place; the missing ones follow in the order written.
    EXPECT_EQ(GlobalMgr->GetNodeEnv("DataBase"),
              "<DataBase><User>u</User><Password/><dbName>" + m_Dir +
                  "vardex.db</dbName><ScriptsLocation>s.sql</ScriptsLocation><ServerName/>"
                  "<ConnectionType>4</ConnectionType></DataBase>");
    struct stat st {};
    ASSERT_EQ(::stat(EnvFile.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for the others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WizardTest, AnUnchangedAcceptLeavesTheFileReadableByItsOwnerOnly) {
    // The file holds the packed password: accepted as it is, it is not rewritten, but narrowed.
    EmptyDatabase(m_Dir + "vardex.db");
    // These are exactly the values the accept would store, with the full database path already in
    // place. With the short "vardex.db" the path would change and the file would be rewritten.
    WriteEnv("<DataBase><ServerName></ServerName><User>Administrador</User><Password>" +
             RutinasText::ZipAndCode64("secreto") + "</Password><dbName>" + m_Dir +
             "vardex.db</dbName><ConnectionType>4</ConnectionType></DataBase>");
    // Starts with wider permissions, so the 0600 checked at the end can only come from the accept.
    ASSERT_EQ(::chmod(EnvFile.c_str(), 0644), 0);
    const std::string before = Slurp(EnvFile);
    Open();
    Next(3);
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(Slurp(EnvFile), before);
    struct stat st {};
    ASSERT_EQ(::stat(EnvFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WizardTest, AMissingNodeIsCreatedWithoutAPassword) {
    EmptyDatabase(m_Dir + "otra.db");
    // The file has its root but no DataBase element, so the whole node has to be built.
    WriteEnv("");
    Open();
    Next(3);
    Form->edUserName->setText("ana");
    // Even a text put into the disabled box is not written.
    Form->edUserPass->setText("clave");
    Form->edDatabaseName->setText(ToQ(m_Dir + "otra.db"));
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    EXPECT_TRUE(Gone());
    GlobalMgr->SetFileEnv(EnvFile);
    EXPECT_EQ(Env("User"), "ana");
    EXPECT_EQ(Env("ConnectionType"), "4");
    // No Password element appears at all, whereas a node that already had an empty one keeps it as
    // <Password/>.
    EXPECT_EQ(GlobalMgr->GetNodeEnv("DataBase"), "<DataBase><ServerName/><User>ana</User><dbName>" + m_Dir +
                                                     "otra.db</dbName><ConnectionType>4</ConnectionType></DataBase>");
}

TEST_F(WizardTest, AFileThatIsNotADatabaseShowsTheEngineErrorAndWritesNothing) {
    // The file exists, so the wizard does not ask to create it; the test of the connection is what
    // fails, and its error is the only box.
    Spit(m_Dir + "vardex.db", "esto no es una base de datos, solo texto de relleno suficiente para la cabecera");
    const std::string before = Slurp(EnvFile);
    Open();
    Next(3);
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_NE(runner.Boxes()[0].Text.find("No se pudo abrir la base de datos"), std::string::npos);
    // The stored password must not show up in the message either.
    EXPECT_EQ(runner.Boxes()[0].Text.find("secreto"), std::string::npos);
    EXPECT_FALSE(Gone());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Slurp(EnvFile), before);
}

TEST_F(WizardTest, CancelOnAnyPageLeavesTheFileAsItWas) {
    const std::string before = Slurp(EnvFile);
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        Open();
        // Page 0 clicks nothing, so the first round cancels before the environment file has been
        // loaded.
        Next(page);
        ASSERT_EQ(Page(), page);
        // The box is filled from code, whichever page is showing, so there is a pending change
        // that the cancel must drop.
        Form->edUserName->setText("cambiado");
        QTest::mouseClick(Form->butCancelar, Qt::LeftButton);
        EXPECT_TRUE(Gone());
        EXPECT_EQ(Slurp(EnvFile), before);
    }
}

TEST_F(WizardTest, TheFourPagesMakeANewDatabaseThatTheModelStartsOn) {
    // Points the node at the repository's scripts by full path; the tables made are compared with
    // that same file further down.
    WriteEnv("<DataBase><User>Administrador</User><Password></Password><dbName>nueva.db</dbName>"
             "<ScriptsLocation>" + SourceFile("db/scripts/Vardex.sql") + "</ScriptsLocation></DataBase>");
    const std::string database = m_Dir + "nueva.db";
    Open();
    Next(3);
    // "No" leaves the window open and makes nothing.
    runner.Box(IDNO);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "La base de datos no existe. ¿Desea crearla?");
    EXPECT_FALSE(fs::exists(database));
    EXPECT_FALSE(Gone());
    runner.Box(IDYES);
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    EXPECT_TRUE(Gone());
    // The boxes add up over both attempts: the question answered no, the question answered yes,
    // and the closing message.
    ASSERT_EQ(runner.Boxes().size(), 3u);
    EXPECT_EQ(runner.Boxes()[2].Text,
              "Se ha creado la base de datos \"" + database + "\". Vardex la usará en su próxima conexión.");
    ASSERT_TRUE(fs::exists(database));
    struct stat st {};
    ASSERT_EQ(::stat(database.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Equal sets mean that no table of the scripts is missing and none was added.
    EXPECT_EQ(Tables(database), ScriptTables());

    // The program's first connection fills the default rows; every reference holds.
    GlobalMgr->SetFileEnv(EnvFile);
    EXPECT_EQ(Env("dbName"), database);
    // The factories go in before Init and come out after Reset, so they are installed for as long
    // as the managers are in use.
    ModelFactories::Install();
    EXPECT_TRUE(ControlMgrs::Init());
    ControlMgrs::Reset(true);
    ModelFactories::Uninstall();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st2 = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &st2, nullptr);
    EXPECT_NE(sqlite3_step(st2), SQLITE_ROW);
    sqlite3_finalize(st2);
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM USERS_TB", -1, &st2, nullptr);
    ASSERT_EQ(sqlite3_step(st2), SQLITE_ROW);
    // The scripts and the first connection together must leave at least one user.
    EXPECT_GE(sqlite3_column_int(st2, 0), 1);
    sqlite3_finalize(st2);
    sqlite3_close(db);
}

TEST_F(WizardTest, ScriptsThatFailLeaveNoFileAndWriteNothing) {
    const std::string before = Slurp(EnvFile);
    Open();
    Next(3);
    // The broken statement comes last, after all the good ones, so the failure strikes when tables
    // have already been made. The missing file checked below therefore shows that a half-made
    // database is removed.
    const std::string bad = Slurp(SourceFile("db/scripts/Vardex.sql")) + "\nCREATE TABLA ROTA (;\n";
    // RichEdit carries the scripts packed, so the replacement is packed the same way; plain text
    // here would test the unpacking and not the failing statement.
    Form->RichEdit->setPlainText(ToQ(RutinasText::ZipAndCode64(bad)));
    runner.Box(IDYES);
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[1].Text,
              "No fue posible crear la base de datos (compruebe que el archivo de scripts es correcto)");
    EXPECT_FALSE(fs::exists(m_Dir + "vardex.db"));
    EXPECT_FALSE(Gone());
    EXPECT_EQ(Slurp(EnvFile), before);
}

TEST_F(WizardTest, AMissingFolderIsToldAsSuchAndNothingIsAskedMadeOrWritten) {
    const std::string before = Slurp(EnvFile);
    const std::string folder = m_Dir + "no-existe";
    Open();
    Next(3);
    Form->edDatabaseName->setText(ToQ(folder + "/nueva.db"));
    // A single answer is enough: the folder is checked before the question about creating the
    // database, so only the message appears.
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"La carpeta \"" + folder +
                                                   "\" no existe: elija una carpeta existente para la base de datos"});
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(Gone());
    EXPECT_EQ(Slurp(EnvFile), before);
    // Once the folder is there, the same name makes the database.
    fs::create_directories(folder);
    // The window stayed open with its values, so a second accept works without going through the
    // pages again. Now the question does come, followed by the closing message.
    runner.Box(IDYES);
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(fs::exists(folder + "/nueva.db"));
}

TEST_F(WizardTest, TheProgramsSettingsFileIsReadWhenThereAndNeverMade) {
    const std::string settings = m_Dir + "Vardex.ini";
    // The setting is shared by the whole test program, so it is put back at the end.
    const std::string kept = GlobalMgr->GetConfigFile();
    fs::remove(settings);
    WizardUseSettings();
    // Using the settings must not create the file as a side effect.
    EXPECT_FALSE(fs::exists(settings));
    Spit(settings, "[Conexion]\nUserName=ana\n");
    WizardUseSettings();
    EXPECT_EQ(GlobalMgr->GetConfigValue("Conexion", "UserName", ""), "ana");
    // Reading leaves the file's bytes as they were.
    EXPECT_EQ(Slurp(settings), "[Conexion]\nUserName=ana\n");
    // Cuts the working directory off the full path: with "/tmp/w/" (7 characters),
    // "/tmp/w/Vardex.ini" becomes "Vardex.ini". The kept path has to begin with m_Dir for this to
    // hold.
    GlobalMgr->SetConfigFile(kept.substr(m_Dir.size()));
}

TEST_F(WizardTest, AFailedWriteIsToldAndKeepsTheWindowOpen) {
    EmptyDatabase(m_Dir + "vardex.db");
    Open();
    Next(3);
    // The file cannot be replaced any more: a folder stands where it was.
    fs::remove(EnvFile);
    // The inner folder keeps it from being empty, so it can be neither overwritten by a file nor
    // taken away by a simple remove. The database itself is fine, so the save is the step that
    // fails.
    fs::create_directories(EnvFile + "/dentro");
    runner.Box(IDOK);
    QTest::mouseClick(Form->butAceptar, Qt::LeftButton);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "No fue posible grabar los datos");
    EXPECT_FALSE(Gone());
    // Needs remove_all because the folder has content; it frees the name for the environment file
    // of the next test.
    fs::remove_all(EnvFile);
}

// Needs neither a form nor an environment file, hence a plain TEST without the fixture.
TEST(WizardScripts, TheCarriedScriptsUnpackToTheScriptsFileByteForByte) {
    // Any edit to Vardex.sql, even of white space, fails here until the carried text is packed
    // again from it.
    EXPECT_EQ(RutinasText::Decode64AndUnzip(DunmereScripts()), Slurp(SourceFile("db/scripts/Vardex.sql")));
}

} // namespace
