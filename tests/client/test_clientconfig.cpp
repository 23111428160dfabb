// The client settings without their window: the years offered, the dates the pickers show, the
// connection settings read and written (no remembered password shown, a typed one for the server
// connection alone), applying a dialog accepted while disconnected; and one node of the
// environment file read and written back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Clientconfig.h"
#include "Connectionmgrc.h"
#include "Datetime.h"
#include "Enviromentnode.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Rutinasfecha.h"
#include "Testsupport.h"
#include "User.h"

namespace {


// A new working folder; the view interval put back afterwards.
class ClientConfigTest : public ::testing::Test {
protected:
    // The view interval and the user group are global, so each test starts by keeping the values
    // it may overwrite; TearDown puts them back.
    void SetUp() override {
        m_Start = RutinasFecha::StartViewDate;
        m_End = RutinasFecha::EndViewDate;
        m_Group = GlobalMgr->GetUserGroup();
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so the saved values
    // return either way. The null secret store detaches whatever store a test may have left in
    // LoginSetting.
    void TearDown() override {
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
        GlobalMgr->SetUserGroup(m_Group);
        LoginSetting::SetSecretStore(nullptr);
    }
    // The file is looked for under the same name LoginSetting uses, so a test can seed what
    // ReadConnection reads and inspect what WriteConnection wrote.
    std::string Settings() const { return workDir.File(LoginSetting::FileName); }

    // As a member it exists before SetUp runs and goes only after TearDown has finished.
    ScopedWorkDir workDir;
    TFecha m_Start, m_End;
    int32_t m_Group = 0;
};

TEST(ClientConfigYears, NineYearsAroundTheCurrentOneAndThePickersDates) {
    // The list is not symmetric: 2006 gives five years before it and three after, 2001 to 2009.
    const std::vector<int> years = ClientConfig::YearList(2006);
    EXPECT_EQ(years, (std::vector<int>{2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009}));
    struct {
        int Year;
        // The index is the position in the list, so 2006 is 5; -1 marks a year that is not listed,
        // tried here just outside both ends.
        int Index;
    } cases[] = {{2001, 0}, {2006, 5}, {2009, 8}, {2000, -1}, {2010, -1}};
    for (const auto& c : cases) EXPECT_EQ(ClientConfig::YearIndex(years, c.Year), c.Index) << c.Year;

    TFecha start, end;
    // Both dates are outputs. A listed year gives its first day at midnight and its last day.
    ClientConfig::PickerDates(2001, start, end);
    EXPECT_EQ(start.ToString("dd/mm/yyyy hh:nn"), "01/01/2001 00:00");
    EXPECT_EQ(end.ToString("dd/mm/yyyy"), "31/12/2001");
    // No year listed: the view interval's start and the end of its year.
    const TFecha keep = RutinasFecha::StartViewDate;
    // The 10:00 is there on purpose: the start must come back as 14/03/1995 00:00, which shows
    // that the time of day is dropped while the day is kept.
    RutinasFecha::StartViewDate = TFecha(EncodeDateTime(1995, 3, 14, 10, 0, 0, 0));
    ClientConfig::PickerDates(0, start, end);
    // This is a plain TEST with no fixture to restore the global, so it is put back before the
    // expectations are checked.
    RutinasFecha::StartViewDate = keep;
    EXPECT_EQ(start.ToString("dd/mm/yyyy hh:nn"), "14/03/1995 00:00");
    EXPECT_EQ(end.ToString("dd/mm/yyyy"), "31/12/1995");
}

TEST_F(ClientConfigTest, ANewFileGivesTheDefaultServerAndNoUser) {
    const ClientConfig::TConnection connection = ClientConfig::ReadConnection();
    // Only the port and the path are compared. The host is left open, and the whole address is
    // printed when the check fails.
    EXPECT_NE(connection.ServerDir.find(":1024/Tessaron.Tessaron"), std::string::npos) << connection.ServerDir;
    EXPECT_FALSE(connection.SaveUser);
    EXPECT_EQ(connection.UserName, "");
    EXPECT_EQ(connection.PassWord, "");
}

TEST_F(ClientConfigTest, TheUserIsShownOnlyWhenRememberedAndTheLogInPasswordNever) {
    {
        // The inner block ends this object before ReadConnection opens the same settings.
        TIniFile ini(Settings());
        // The name is really in the file while SaveUser is false, so the empty name expected below
        // comes from the flag and not from a missing key.
        ini.WriteString("Conexion", "UserName", "Ana");
        ini.WriteBool("Conexion", "SaveUser", false);
    }
    const std::string remembered = TUser::EncryptPassWord("secreta-1");
    // A log-in password is held in memory throughout the test, so every empty PassWord read back
    // shows that it is withheld, not that there was none.
    LoginSetting::SetPassWord(remembered);
    ClientConfig::TConnection connection = ClientConfig::ReadConnection();
    EXPECT_EQ(connection.UserName, "");
    EXPECT_EQ(connection.PassWord, "");

    // Only the flag changes; the name written earlier must now appear, and the password must still
    // stay empty.
    TIniFile(Settings()).WriteBool("Conexion", "SaveUser", true);
    connection = ClientConfig::ReadConnection();
    EXPECT_EQ(connection.UserName, "Ana");
    EXPECT_EQ(connection.PassWord, "");

    // A password typed serves the server connection alone: the log-in's stays, and neither
    // reaches the file.
    connection.PassWord = "otra-clave-2";
    connection.ServerDir = "http://servidor:1024/Tessaron.Tessaron";
    ClientConfig::WriteConnection(connection);
    // An ASSERT, because the next line goes through this pointer.
    ASSERT_NE(ConnectionMgrC, nullptr);
    EXPECT_EQ(ConnectionMgrC->GetServerPassWord(), "otra-clave-2");
    EXPECT_EQ(LoginSetting::GetUserName(), "Ana");
    // The log-in keeps the encrypted value set at the start, which shows that the typed password
    // went to the connection manager alone.
    EXPECT_EQ(LoginSetting::GetPassWord(), remembered);
    EXPECT_EQ(ClientConfig::ReadConnection().PassWord, "");
    // The raw bytes are searched rather than one key, so the typed text would be found wherever it
    // was written. Searching for the key name as well catches a password stored in another form
    // under that name.
    const std::string file = TFileStamp::Of(Settings()).Bytes;
    EXPECT_EQ(file.find("otra-clave-2"), std::string::npos);
    EXPECT_EQ(file.find("PassWord"), std::string::npos);
    EXPECT_EQ(TIniFile(Settings()).ReadString("Conexion", "ServerDir", ""), "http://servidor:1024/Tessaron.Tessaron");

    // An empty password leaves the connection's as it was; a user name typed is the log-in's,
    // an empty one leaves it as it was.
    connection.PassWord = "";
    // The password is emptied and the name changed in the same write, which shows that the two
    // fields are handled independently: the connection keeps otra-clave-2 while the log-in becomes
    // Luis.
    connection.UserName = "Luis";
    ClientConfig::WriteConnection(connection);
    EXPECT_EQ(ConnectionMgrC->GetServerPassWord(), "otra-clave-2");
    EXPECT_EQ(LoginSetting::GetUserName(), "Luis");
    connection.UserName = "";
    ClientConfig::WriteConnection(connection);
    EXPECT_EQ(LoginSetting::GetUserName(), "Luis");
    // The connection manager is a global that TearDown does not touch, and another test in this
    // folder starts by asserting that there is none.
    TConnectionMgrC::Destroy();
}

TEST_F(ClientConfigTest, AcceptedWhileDisconnectedWritesTheSettingsGroupAndWholeYear) {
    // Only a start is given for the interval; Apply has to work out the end itself, so 01/01/2001
    // leads to 31/12/2001.
    ClientConfig::TAccepted accepted;
    accepted.Connection.ServerDir = "http://localhost:1024/Tessaron.Tessaron";
    accepted.Connection.SaveUser = true;
    accepted.Start = TFecha(EncodeDate(2001, 1, 1));
    accepted.Group = 42;
    EXPECT_TRUE(ClientConfig::Apply(accepted));
    EXPECT_EQ(GlobalMgr->GetUserGroup(), 42);
    EXPECT_EQ(RutinasFecha::StartViewDate.ToString("dd/mm/yyyy hh:nn"), "01/01/2001 00:00");
    // The end is the last day at midnight, not its last minute.
    EXPECT_EQ(RutinasFecha::EndViewDate.ToString("dd/mm/yyyy hh:nn"), "31/12/2001 00:00");
    EXPECT_TRUE(TIniFile(Settings()).ReadBool("Conexion", "SaveUser", false));
}

// The environment file of the presence control.
class EnviromentNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old path has to be read before SetFileEnv replaces it, or TearDown would have
        // nothing to restore.
        m_Old = GlobalMgr->GetFileEnv();
        File = workDir.File("Enviroment.xml");
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before SetFileEnv is given its path.
        std::ofstream(File) << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                               "<DATAPACKET><DataBase><dbName>x.db</dbName></DataBase>"
                               "<CONTROL_PRESENCIA><ACTIVE>1</ACTIVE><FREQUENCE>5min</FREQUENCE>"
                               "<FILENAME>marcas.txt</FILENAME><TOLERANCIA>5min</TOLERANCIA></CONTROL_PRESENCIA>"
                               "</DATAPACKET>\n";
        GlobalMgr->SetFileEnv(File);
    }
    void TearDown() override { GlobalMgr->SetFileEnv(m_Old); }

    ScopedWorkDir workDir;
    std::string File, m_Old;
};

TEST_F(EnviromentNodeTest, TheKeysComeInOrderAndGoBackInTheRowsOrder) {
    TEnviromentNode node("CONTROL_PRESENCIA");
    ASSERT_TRUE(node.Found());
    std::vector<TEnviromentNode::TRow> rows = node.Rows();
    // The count is asserted first because the rows are then read by index.
    ASSERT_EQ(rows.size(), 4u);
    const char* keys[] = {"ACTIVE", "FREQUENCE", "FILENAME", "TOLERANCIA"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i].Key, keys[i]);
    EXPECT_EQ(rows[2].Value, "marcas.txt");

    // One value is changed and one emptied, while the first and last stay as read, so the checks
    // after saving cover all three situations.
    rows[1].Value = "10min";
    rows[2].Value = "";
    ASSERT_TRUE(node.Save(rows));
    GlobalMgr->SetFileEnv(File);
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "FREQUENCE"), "10min");
    // A value from another node must survive, since Save deals with one node of a shared file.
    EXPECT_EQ(GlobalMgr->GetValueEnv("DataBase", "dbName"), "x.db");
    // A second node object is built so that the rows compared are not those still held by the
    // first one.
    const TEnviromentNode again("CONTROL_PRESENCIA");
    ASSERT_EQ(again.Rows().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(again.Rows()[i].Key, keys[i]);
    EXPECT_EQ(again.Rows()[0].Value, "1");
    // An emptied value keeps its row and its place; it does not make the key disappear.
    EXPECT_EQ(again.Rows()[2].Value, "");
    EXPECT_EQ(again.Rows()[3].Value, "5min");
}

TEST_F(EnviromentNodeTest, AMissingNodeHasNoRowsAndWritesNothing) {
    const TFileStamp before = TFileStamp::Of(File);
    TEnviromentNode node("OTRO_NODO");
    EXPECT_FALSE(node.Found());
    EXPECT_TRUE(node.Rows().empty());
    // Having no node to write into counts as success, not failure: Save answers true and the file
    // stamp must stay equal.
    EXPECT_TRUE(node.Save({{"CLAVE", "1"}}));
    EXPECT_EQ(TFileStamp::Of(File), before);
}

TEST_F(EnviromentNodeTest, AFileThatCannotBeWrittenIsReported) {
    TEnviromentNode node("CONTROL_PRESENCIA");
    std::vector<TEnviromentNode::TRow> rows = node.Rows();
    rows[1].Value = "1min";
    // The folder goes: the file cannot be written any more.
    const std::string folder = workDir.File("gone/");
    // The folder name already ends in a slash, which is why the file name can simply be appended
    // to it.
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(File, folder + "Enviroment.xml");
    GlobalMgr->SetFileEnv(folder + "Enviroment.xml");
    // This node is built while the copy still exists, so the later failure belongs to Save and not
    // to the reading.
    TEnviromentNode inGone("CONTROL_PRESENCIA");
    std::filesystem::remove_all(folder);
    // The rows come from the node of the first file, which has the same keys as its copy.
    EXPECT_FALSE(inGone.Save(rows));
}

} // namespace
