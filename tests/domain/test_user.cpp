// Users: the password forms and their hashes, the profile and allowed-class texts, the user's
// settings and colours, the users' session, the log-in (older packed rows included) and the
// users at start-up.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controlmgrs.h"
#include "Encoding.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Modelfactories.h"
#include "Tbase64.h"
#include "User.h"
#include "Xmldoc.h"
#include "Usermgr.h"
#include "Xmlstream.h"
#include "test_clasifysupport.h"

using clasifytest::Messages;

namespace {

// New hashes are cheap in the tests: the count travels inside each hash.
class ScopedCheapHashes {
public:
    // The count is a static of TUser, shared by the whole process. At 1000 rounds a test can make
    // many hashes without slowing the run.
    ScopedCheapHashes() { TUser::SetHashIterations(1000); }
    // Puts back the highest count as well, though the constructor leaves it alone: a test that
    // lowers it, or sets the count to 1, relies on this to keep the change from reaching the next
    // test.
    ~ScopedCheapHashes() {
        TUser::SetHashIterations(TUser::DefaultHashIterations);
        TUser::SetMaxHashIterations(TUser::DefaultMaxHashIterations);
    }
};

// Compares bytes, so an accented letter has to be in the same encoding on both sides. An empty
// part is found in every text, so a check that something is absent needs a non-empty part.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Base for the tests that need no database. The scoped members are built before SetUp and
// destroyed after TearDown, so the class lists and the cheap count cover the whole test.
class UserTest : public ::testing::Test {
protected:
    // The message list belongs to a global manager. Emptying it before and after keeps one test's
    // messages from showing up in another.
    void SetUp() override { MessagesMgr->PopMessages(); }
    void TearDown() override { MessagesMgr->PopMessages(); }
    ScopedClassLists m_Lists{bcUsuario};
    ScopedCheapHashes m_Hashes;
};

// Only the low byte chooses the text: 256 is 0x0100, whose low byte 0 gives "Administrador", while
// -1 gives 255, which is out of the list and ends as "<N/A>".
TEST_F(UserTest, UserTypeTextsTakeTheLowByte) {
    const std::vector<std::pair<short, std::string>> cases = {
        {0, "Administrador"}, {1, "Planificador"}, {2, "Consultor"},     {3, "Desarrollador"},
        {4, "<N/A>"},         {-1, "<N/A>"},       {256, "Administrador"}};
    for (const auto& [type, text] : cases)
        EXPECT_EQ(GetUserTypeAsStr(type), text) << type;
}

// Fixes the state of a bare TUser. The manager's own new object starts differently, with type 0
// and empty texts, so the two sets of defaults must not be mixed up.
TEST_F(UserTest, TheConstructorLeavesAConsultantWithoutPassword) {
    TUser user;
    EXPECT_EQ(user.GetClass(), bcUsuario);
    EXPECT_EQ(user.GetUserType(), 2);
    EXPECT_EQ(user.GetUserTypeStr(), "Consultor");
    EXPECT_EQ(user.GetPassWord(), "<N/A>");
    EXPECT_FALSE(user.HasPassWord());
    EXPECT_EQ(user.GetPassToShow(), "");
    EXPECT_EQ(user.GetConfig(), "<N/A>");
    EXPECT_EQ(user.GetPropaux(), "<N/A>");
    EXPECT_EQ(user.GetAllowedClass(), 0);
    EXPECT_EQ(user.GetGroup(), 0);
    // "<N/A>" is no password: neither it nor the empty text opens the account.
    EXPECT_FALSE(user.CheckPassWord("<N/A>"));
    EXPECT_FALSE(user.CheckPassWord(""));
    // InstanceOf hands a new object to the caller, who has to delete it. The downcast holds
    // because a TUser makes another TUser.
    std::unique_ptr<TAutomaticObject> other(user.InstanceOf());
    EXPECT_EQ(static_cast<TUser*>(other.get())->GetPassWord(), "<N/A>");
}

// SetPassWord tells three forms apart: a valid hash is kept as it is, a packed text is unpacked
// and then hashed, and a short plain text is hashed directly. Each row gives one input, the
// password that must open the account afterwards, and the masked text to show.
TEST_F(UserTest, TheSetterHashesPlainAndPackedPasswordsAndKeepsHashes) {
    const std::string twenty = "abcdefghijklmnopqrst";
    std::string enes;
    // The limit for plain text counts characters, not bytes. Twenty "ñ" take 40 bytes in UTF-8 and
    // are still accepted, with 20 asterisks shown.
    for (int i = 0; i < 20; ++i) enes += "ñ"; // 20 characters in 40 bytes
    // This text has 34 characters, too many for the plain form, so the case below gives it packed.
    // Its mask has 34 asterisks.
    const std::string thirty = "una contraseña bastante larguísima";
    // With a ready hash the length of the password is unknown, so the mask is a fixed eight
    // asterisks. That "guardada" also has eight letters is a coincidence.
    const std::string stored = TUser::HashPassWord("guardada");

    struct TCase {
        std::string given;
        std::string plain;
        std::string show;
    };
    const std::vector<TCase> cases = {
        {twenty, twenty, std::string(20, '*')},
        {enes, enes, std::string(20, '*')},
        {"", "", ""},
        {TUser::EncryptPassWord(thirty), thirty, std::string(34, '*')},
        {stored, "guardada", "********"},
    };
    for (const TCase& c : cases) {
        TUser user;
        user.SetPassWord(c.given);
        const std::string hash = user.GetPassWord();
        EXPECT_TRUE(TUser::IsPassWordHash(hash)) << c.plain;
        // Each hashing draws a new salt, so two equal reads prove that the getter returns the
        // stored text and does not hash again.
        EXPECT_EQ(hash, user.GetPassWord()) << "hashed once";
        EXPECT_TRUE(TUser::CheckPassWordHash(c.plain, hash)) << c.plain;
        EXPECT_TRUE(user.CheckPassWord(c.plain)) << c.plain;
        EXPECT_FALSE(user.CheckPassWord(c.plain + "x")) << c.plain;
        EXPECT_EQ(user.GetPassToShow(), c.show) << c.plain;
    }
    // A hash given to the setter must come out byte for byte. Hashing it again would make the hash
    // text itself the password and lock the user out.
    TUser kept;
    kept.SetPassWord(stored);
    EXPECT_EQ(kept.GetPassWord(), stored);
}

// The text has 22 characters, is no hash and does not unpack, so the setter throws. It must do so
// before touching the object: the earlier hash stays and "antes" still opens the account.
TEST_F(UserTest, ALongTextThatIsNeitherHashNorPackedIsRefusedUnquoted) {
    TUser user;
    user.SetPassWord("antes");
    const std::string hash = user.GetPassWord();
    const std::string secret = "contraseña-de-veintiún";
    try {
        user.SetPassWord(secret);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The last word is looked for on its own too, so a message quoting just the end of the
        // password also fails.
        EXPECT_FALSE(Contains(e.what(), secret));
        EXPECT_FALSE(Contains(e.what(), "veintiún"));
    }
    EXPECT_EQ(user.GetPassWord(), hash);
    EXPECT_TRUE(user.CheckPassWord("antes"));
}

// Layout of a hash: "$pbkdf2-sha256$" takes 15 characters and "1000$" five more, so the salt
// starts at 20. Its 16 bytes are 24 characters of Base64, the separator is at 44, and the key of
// 32 bytes runs from 45 to the end.
TEST_F(UserTest, HashesCarryTheirCountAndAFreshSalt) {
    const std::string a = TUser::HashPassWord("clave");
    const std::string b = TUser::HashPassWord("clave");
    EXPECT_NE(a, b);
    EXPECT_TRUE(TUser::CheckPassWordHash("clave", a));
    EXPECT_TRUE(TUser::CheckPassWordHash("clave", b));
    EXPECT_FALSE(TUser::CheckPassWordHash("Clave", a));
    // An ASSERT, because the fixed offsets used from here on are right only with a four-digit
    // count.
    ASSERT_EQ(a.substr(0, 20), "$pbkdf2-sha256$1000$");
    const std::string salt = a.substr(20, 24);
    EXPECT_EQ(a[44], '$');
    EXPECT_EQ(TBase64().Decode(salt).size(), 16u);
    EXPECT_EQ(TBase64().Decode(a.substr(45)).size(), 32u);

    // A hash made under another count still checks: the count is read from the value.
    TUser::SetHashIterations(1);
    EXPECT_TRUE(TUser::CheckPassWordHash("clave", a));

    const std::string key = a.substr(45);
    // Each entry breaks one part of the layout: missing parts, another digest, a count of zero,
    // with a leading zero, with a sign or too large, a salt cut to 13 bytes, a key cut to 30, a
    // stray separator or space, and a missing separator. The parser has to be strict, since the
    // setter stores whatever passes as a hash without hashing it.
    const std::vector<std::string> notHashes = {
        "",
        "$pbkdf2-sha256$",
        "$pbkdf2-sha1$1000$" + salt + "$" + key,
        "$pbkdf2-sha256$0$" + salt + "$" + key,
        "$pbkdf2-sha256$01000$" + salt + "$" + key,
        "$pbkdf2-sha256$+1000$" + salt + "$" + key,
        "$pbkdf2-sha256$99999999999$" + salt + "$" + key,
        "$pbkdf2-sha256$1000$" + salt.substr(4) + "$" + key,
        "$pbkdf2-sha256$1000$" + salt + "$" + key.substr(0, 40),
        "$pbkdf2-sha256$1000$" + salt + "$" + key + "$",
        "$pbkdf2-sha256$1000$" + salt + "$ " + key,
        "$pbkdf2-sha256$1000$" + salt + key,
    };
    for (const std::string& text : notHashes) {
        EXPECT_FALSE(TUser::IsPassWordHash(text)) << text;
        // A malformed value answers false and does not throw, so callers can check any stored text
        // directly.
        EXPECT_FALSE(TUser::CheckPassWordHash("clave", text)) << text;
    }
    // A count above the highest allowed makes the value no hash.
    TUser::SetMaxHashIterations(999);
    EXPECT_FALSE(TUser::IsPassWordHash(a));
}

// The allowed classes are a bit mask. Two bits, 8192 + 4 = 8196, give two names in one bracketed
// list, and zero gives "<N/A>" inside the brackets.
TEST_F(UserTest, AllowedClassesAsText) {
    TUser user;
    EXPECT_EQ(user.GetAllowedClassStr(), "[<N/A>]");
    user.SetAllowedClass((1 << 13) | (1 << 2));
    EXPECT_EQ(user.GetAllowedClassStr(), "[Unidades Físicas, Usuarios]");
    user.SetAllowedClass(1 << 5);
    EXPECT_EQ(user.GetAllowedClass(), 1 << 5);
}

// The configuration is one text of KEY=value lines ended by CR LF. Setting a key replaces its line
// and leaves the others; a key that is not there reads as an empty text.
TEST_F(UserTest, SettingsAndColoursKeepTheOtherKeys) {
    TUser user;
    user.SetConfig("OTRA=1\r\nSTARTVIEWDATE=01/01/2020\r\n");
    user.SetConfigValue(TUser::KeyStartViewDate, "15/03/2024");
    EXPECT_EQ(user.GetConfigValue("STARTVIEWDATE"), "15/03/2024");
    EXPECT_EQ(user.GetConfigValue("OTRA"), "1");
    EXPECT_EQ(user.GetConfigValue("NINGUNA"), "");

    TGlobalMgr& global = TGlobalMgr::Instance();
    // The global manager is a single shared object and SetColors on a user also changes its
    // colours, so they are copied here and put back at the end of the test.
    const TColorList saved = global.GetColors();
    const std::vector<int32_t> globalColors(saved.begin(), saved.end());
    std::vector<int32_t> colors;
    // Fourteen different values, from 0x010101 to 0x0E0E0E, so that a lost or swapped entry shows
    // in the comparison.
    for (int32_t i = 0; i < 14; ++i) colors.push_back(0x010101 * (i + 1));

    // Only a list of exactly 14 colours counts. With 13, 15 or none, GetColors falls back to the
    // global colours and ignores the stored ones.
    for (const char* stored : {"1;2;3;4;5;6;7;8;9;10;11;12;13", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15", ""}) {
        user.SetConfigValue("COLORS", stored);
        EXPECT_EQ(user.GetColors(), globalColors) << stored;
    }
    // The setter follows the same rule: 13 colours are dropped whole. The key still holds the
    // empty text from the last pass of the loop, and the global colours do not move.
    user.SetColors(std::vector<int32_t>(colors.begin(), colors.begin() + 13));
    EXPECT_EQ(user.GetConfigValue("COLORS"), "");
    EXPECT_EQ(global.GetColors(), saved);

    // A full list goes to both places, the user's configuration and the global manager, and the
    // other keys of the configuration survive.
    user.SetColors(colors);
    EXPECT_EQ(user.GetColors(), colors);
    EXPECT_EQ(global.GetColors(), TColorList(colors.begin(), colors.end()));
    EXPECT_EQ(user.GetConfigValue("OTRA"), "1");
    global.SetColors(saved);
}

TEST_F(UserTest, TheLogInSettingDefaultsToTheInitialAccount) {
    ScopedWorkDir dir;
    EXPECT_EQ(LoginSetting::GetUserName(), "Administrador");
    // GetPassWord answers in the packed form, the one Login expects, so it is unpacked before
    // comparing.
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), LoginSetting::InitialPassWord);
    TIniFile ini(dir.File("Vardex.ini"));
    ini.WriteString("Conexion", "UserName", "ana");
    ini.WriteString("Conexion", "PassWord", TUser::EncryptPassWord("otra"));
    EXPECT_EQ(LoginSetting::GetUserName(), "ana");
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "otra");
    // The older key is used once and leaves the file; the password lasts while the program runs.
    EXPECT_FALSE(ini.ValueExists("Conexion", "PassWord"));
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "otra");
}

namespace {
// A secret store in memory, standing in for the desktop's; `answers` false plays one that is
// not there.
struct TMemoryStore : ISecretStore {
    std::map<std::string, std::string> Kept;
    bool Answers = true;
    bool Read(const std::string& key, std::string& secret) override {
        // A silent store and an unknown key both answer false and leave `secret` as it was.
        auto it = Kept.find(key);
        if (!Answers || it == Kept.end()) return false;
        secret = it->second;
        return true;
    }
    bool Write(const std::string& key, const std::string& secret) override {
        // While the store does not answer, nothing is kept and the caller learns it from the
        // result; entries written earlier stay in the map.
        if (Answers) Kept[key] = secret;
        return Answers;
    }
    // The order matters: with the store silent, erase is not reached and the entry remains.
    // Removing a key that is not there is also false.
    bool Remove(const std::string& key) override { return Answers && Kept.erase(key) > 0; }
};
} // namespace

TEST_F(UserTest, ARememberedPasswordLivesInTheSecretStoreNeverInTheSettingsFile) {
    ScopedWorkDir dir;
    TMemoryStore store;
    // LoginSetting is given the address of a local object, so the store has to be taken out again
    // with nullptr before this test returns.
    LoginSetting::SetSecretStore(&store);
    TIniFile ini(dir.File("Vardex.ini"));
    // SetPassWord takes no user name: the key in the store comes from the UserName in the settings
    // file, which therefore has to be written first.
    ini.WriteString("Conexion", "UserName", "luis");
    const std::string packed = TUser::EncryptPassWord("guardada");
    LoginSetting::SetPassWord(packed);
    EXPECT_EQ(store.Kept.at(LoginSetting::SecretKey("luis")), packed);
    EXPECT_EQ(LoginSetting::GetPassWord(), packed);
    EXPECT_FALSE(ini.ValueExists("Conexion", "PassWord"));
    // Searches the raw file as well, which catches the plain password under any other key.
    EXPECT_EQ(ReadTextFile(dir.File("Vardex.ini")).find("guardada"), std::string::npos);

    // An older file's key moves into the store.
    ini.WriteString("Conexion", "UserName", "marta");
    ini.WriteString("Conexion", "PassWord", TUser::EncryptPassWord("antigua"));
    // The move happens inside this read, so the file and the store can be checked only after it.
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "antigua");
    EXPECT_FALSE(ini.ValueExists("Conexion", "PassWord"));
    EXPECT_EQ(TUser::DesencryptPassWord(store.Kept.at(LoginSetting::SecretKey("marta"))), "antigua");

    // A store that does not answer: the password is kept in memory only.
    store.Answers = false;
    ini.WriteString("Conexion", "UserName", "pablo");
    LoginSetting::SetPassWord(TUser::EncryptPassWord("efimera"));
    EXPECT_EQ(store.Kept.count(LoginSetting::SecretKey("pablo")), 0u);
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "efimera");
    LoginSetting::SetSecretStore(nullptr);
}

// The users' table and session ----------------------------------------------------------------

class UserDbTest : public clasifytest::ClasifyDbTest {
protected:
    // The manager holds a session of its own on the test database, so it goes before the base
    // class takes the database down.
    void TearDown() override {
        Users.reset();
        ClasifyDbTest::TearDown();
    }

    // The user manager, connected on its own session.
    void ConnectUsers() {
        // A failed ASSERT leaves this helper but not the calling test. The messages of connecting
        // are dropped so that tests can compare the whole list with what they expect.
        Users = std::make_unique<TUserMgr>();
        ASSERT_TRUE(Users->Connect("", ""));
        MessagesMgr->PopMessages();
    }
    // A user saved through the manager (and cached).
    TUser* NewUser(const std::string& code, const std::string& password) {
        // The registered object is left to the manager's cache: tests do not delete it, and must
        // not use the pointer after Reload. A plain password has to fit the 20 characters that
        // SetPassWord accepts.
        auto* user = static_cast<TUser*>(Users->GetNewObject(bsGenerico, true));
        user->SetCode(code);
        user->SetPassWord(password);
        EXPECT_TRUE(Users->SaveObject(user));
        EXPECT_TRUE(Users->RegisterObject(user));
        return user;
    }
    // A row written beside the manager, with the password text as given.
    void AddRow(int32_t id, const std::string& code, const std::string& password, int activity = 1) {
        // Going straight to SQL avoids SetPassWord, which would hash the text. This is how a row
        // with a packed or empty password gets into the table.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Db->Handle(),
                           "INSERT INTO USERS_TB (ID, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE, ACTIVITY, "
                           "USRPASS, USERTYPE, ALLOWEDCLASS, ID_GROUP, CONFIGURATION, PROPAUX) "
                           "VALUES (?, ?, ' ', ' ', 45000, 45000, ?, ?, 1, 0, NULL, ' ', ' ')",
                           -1, &st, nullptr);
        sqlite3_bind_int(st, 1, id);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
        // depend on the caller's string.
        sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, activity);
        sqlite3_bind_text(st, 4, password.c_str(), -1, SQLITE_TRANSIENT);
        // An EXPECT and not an ASSERT, so the statement is finalized even when the insert fails.
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(Db->Handle());
        sqlite3_finalize(st);
    }
    // Reads the column through the test's own connection, so it shows what is in the table and not
    // what the manager has cached.
    std::string StoredPassWord(int32_t id) {
        return Db->Text("SELECT USRPASS FROM USERS_TB WHERE ID = " + std::to_string(id));
    }
    // Forgets every cached user, as a new start-up would.
    void Reload() {
        // The old manager is destroyed before the new one connects, so every TUser pointer taken
        // from it is void after this call.
        Users.reset();
        ConnectUsers();
        Users->LoadObjects();
    }

    ScopedCheapHashes m_Hashes;
    std::unique_ptr<TUserMgr> Users;
};

// Of the connection types tried here, only 4 opens a session. Type 1 is refused in silence, 0 and
// 5 with a message, and after each refusal the session stays null.
TEST_F(UserDbTest, ConnectOpensTheUsersSessionByConnectionType) {
    for (unsigned char type : {1, 0, 5}) {
        TUserMgr users;
        ConnectionMgr->SetConnectionType(type);
        EXPECT_FALSE(users.Connect("u", "p")) << int(type);
        EXPECT_EQ(users.GetSession(), nullptr);
        const std::vector<std::string> expected =
            type == 1 ? std::vector<std::string>{}
                      : std::vector<std::string>{
                            "No está definido el tipo de motor de BD utilizado para controlar los usuarios."};
        EXPECT_EQ(Messages(), expected) << int(type);
    }
    ConnectionMgr->SetConnectionType(4);
    TUserMgr users;
    // Until Connect succeeds, queries run on the default session. The caller owns the query it
    // gets.
    std::unique_ptr<TGenericQuery> before(users.iGetQuery(nullptr));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->GetSeance()->GetSessionName(), TDatasetMgr::m_DefaultSession);
    before.reset();

    ASSERT_TRUE(users.Connect("u", "p"));
    TSeance* session = users.GetSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(session->GetSessionName(), "SQLServerConnectionUsers");
    // A second Connect answers false but keeps the open session, so false alone does not mean that
    // there is no session.
    EXPECT_FALSE(users.Connect("u", "p"));
    EXPECT_EQ(users.GetSession(), session);
    bool taken = false;
    TSeance* pooled = ConnectionMgr->GetFreeConnection(taken);
    ASSERT_NE(pooled, nullptr);
    // Once connected, the manager puts its own session in place of whatever is asked for, be it
    // null or one from the pool.
    for (TSeance* asked : {static_cast<TSeance*>(nullptr), pooled}) {
        std::unique_ptr<TGenericQuery> query(users.iGetQuery(asked));
        EXPECT_EQ(query->GetSeance(), session);
    }
    // The borrowed connection has to go back to the pool.
    ConnectionMgr->SetFreeConnection(&pooled);
    // The table was made from the scripts, with the initial user only.
    EXPECT_EQ(Count("USERS_TB"), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(UserDbTest, ANewDatabaseLogsTheInitialUserInWithTheInitialPassword) {
    ConnectUsers();
    EXPECT_EQ(Users->LoadObjects(), 1);
    auto* admin = static_cast<TUser*>(Users->GetObjectA(1, false));
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->GetCode(), "Administrador");
    EXPECT_EQ(admin->GetExtName(), "Administrador");
    EXPECT_EQ(admin->GetUserType(), 0);
    EXPECT_TRUE(TUser::IsPassWordHash(admin->GetPassWord()));
    // Skips the 15 characters of the prefix; stoul then stops at the next "$". The cheap count of
    // the fixture does not apply, because this hash comes with the scripts and carries its own
    // count.
    EXPECT_GE(std::stoul(admin->GetPassWord().substr(15)), 600000u);
    // No settings file in the working folder: the log-in setting's defaults.
    EXPECT_EQ(Users->Login(LoginSetting::GetUserName(), LoginSetting::GetPassWord()), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Users->Login("Administrador", TUser::EncryptPassWord("cambiar.vardex")), 0);
}

// Login has three answers: 1 lets the user in, 0 means a wrong password and -1 means no such
// active user. Names are matched by case, and an inactive account gets the same message as a
// missing one, so the text does not reveal that it exists.
TEST_F(UserDbTest, LoginAnswersByNamePasswordAndActivity) {
    ConnectUsers();
    NewUser("ana", "Secreta1");
    TUser* off = NewUser("baja", "Secreta1");
    off->SetActivity(0);
    ASSERT_TRUE(Users->SaveObject(off));
    TUser* none = NewUser("nadie", "x");
    // The setter keeps "<N/A>" as the mark for no password and does not hash it. If it did, the
    // packed "<N/A>" below would log in.
    none->SetPassWord("<N/A>");
    ASSERT_TRUE(Users->SaveObject(none));
    MessagesMgr->PopMessages();

    const std::string wrong = "El nombre de usuario o la constraseña son incorrectos";
    struct TCase {
        std::string name;
        std::string password;
        short result;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {"ana", TUser::EncryptPassWord("Secreta1"), 1, ""},
        {"ana", TUser::EncryptPassWord("SECRETA1"), 0, wrong},
        {"ana", "Secreta1", 0, wrong},   // not in the packed form
        {"ana", "", 0, wrong},           // the packed empty password
        {"Ana", TUser::EncryptPassWord("Secreta1"), -1, "No se encontró el usuario 'Ana' en la BD"},
        {"x", TUser::EncryptPassWord("Secreta1"), -1, "No se encontró el usuario 'x' en la BD"},
        {"baja", TUser::EncryptPassWord("Secreta1"), -1, "No se encontró el usuario 'baja' en la BD"},
        {"nadie", TUser::EncryptPassWord("<N/A>"), 0, wrong},
        {"nadie", "", 0, wrong},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Users->Login(c.name, c.password), c.result) << c.name << " " << c.password;
        const std::vector<std::string> expected =
            c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
        // Messages() also empties the list, so each case is compared with its own messages alone.
        EXPECT_EQ(Messages(), expected) << c.name << " " << c.password;
    }
    // The inactive account also stays out when it is read from its row.
    Reload();
    EXPECT_EQ(Users->Login("baja", TUser::EncryptPassWord("Secreta1")), -1);
    EXPECT_EQ(Users->Login("ana", TUser::EncryptPassWord("Secreta1")), 1);
}

TEST_F(UserDbTest, RowsAndXmlCarryOnlyTheHash) {
    ConnectUsers();
    const std::string secret = "MuySecreta";
    TUser* user = NewUser("ana", secret);
    const int32_t id = user->GetRef();
    // This password has 26 characters, so it must be given packed. It replaces the first one, and
    // neither may be left in the row or the XML.
    user->SetPassWord(TUser::EncryptPassWord("OtraMasSecreta-con-ñ-larga"));
    ASSERT_TRUE(Users->SaveObject(user));

    const std::string row = StoredPassWord(id);
    EXPECT_TRUE(TUser::IsPassWordHash(row));
    EXPECT_TRUE(TUser::CheckPassWordHash("OtraMasSecreta-con-ñ-larga", row));
    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObject(xml, bcUsuario, user));
    EXPECT_TRUE(Contains(xml, row));
    // Looks for both passwords, plain and packed. "OtraMasSecreta" is only the start of the
    // second, so a partial copy is found too.
    for (const std::string& text : {secret, TUser::EncryptPassWord(secret), std::string("OtraMasSecreta"),
                                    TUser::EncryptPassWord("OtraMasSecreta-con-ñ-larga")}) {
        EXPECT_FALSE(Contains(row, text));
        EXPECT_FALSE(Contains(xml, text));
    }

    // Read back from the row or from the XML, the hash stays the hash and still opens the account.
    TUser fromXml;
    ASSERT_TRUE(TXMLStream::ReadObject(xml, bcUsuario, &fromXml));
    EXPECT_EQ(fromXml.GetPassWord(), row);
    Reload();
    auto* read = static_cast<TUser*>(Users->GetObjectS("ana", false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPassWord(), row);
    // Eight asterisks for a password of 26 characters: after loading only the hash is known.
    EXPECT_EQ(read->GetPassToShow(), "********");
    EXPECT_EQ(Users->Login("ana", TUser::EncryptPassWord("OtraMasSecreta-con-ñ-larga")), 1);
    // Logging in against a hash does not write the row; a new hash would have another salt and so
    // another text.
    EXPECT_EQ(StoredPassWord(id), row);
}

// Login converts an older row on the first success: it checks the packed password, then stores a
// hash in its place. The empty text is the packed form of an empty password, so row 8 follows the
// same path.
TEST_F(UserDbTest, AnOlderPackedRowLogsInOnceAndThenHoldsAHash) {
    ConnectUsers();
    AddRow(7, "viejo", TUser::EncryptPassWord("Vieja.Clave"));
    AddRow(8, "vacio", "");
    Users->LoadObjects();

    // A wrong password changes nothing.
    EXPECT_EQ(Users->Login("viejo", TUser::EncryptPassWord("vieja.clave")), 0);
    EXPECT_EQ(StoredPassWord(7), TUser::EncryptPassWord("Vieja.Clave"));

    EXPECT_EQ(Users->Login("viejo", TUser::EncryptPassWord("Vieja.Clave")), 1);
    const std::string hash = StoredPassWord(7);
    EXPECT_TRUE(TUser::CheckPassWordHash("Vieja.Clave", hash));
    EXPECT_EQ(Users->Login("vacio", ""), 1); // the packed empty password
    EXPECT_TRUE(TUser::CheckPassWordHash("", StoredPassWord(8)));
    // One message in all, from the failed attempt: converting a row reports nothing.
    EXPECT_EQ(Messages(), std::vector<std::string>{"El nombre de usuario o la constraseña son incorrectos"});

    // The same log-in again, in this session and after a new start: the hash answers.
    EXPECT_EQ(Users->Login("viejo", TUser::EncryptPassWord("Vieja.Clave")), 1);
    Reload();
    EXPECT_EQ(Users->Login("viejo", TUser::EncryptPassWord("Vieja.Clave")), 1);
    EXPECT_EQ(Users->Login("viejo", TUser::EncryptPassWord("otra")), 0);
    // The same text after three more log-ins shows that the conversion ran once; a repeat would
    // have drawn a new salt.
    EXPECT_EQ(StoredPassWord(7), hash);

    // A hash stored meanwhile by another program is never written over.
    AddRow(9, "otro", TUser::EncryptPassWord("Antigua"));
    // Loads the user into the cache while the row is still packed. Without this step Login would
    // read the newer hash and the clash would not arise.
    auto* other = static_cast<TUser*>(Users->GetObjectS("otro", false));
    ASSERT_NE(other, nullptr);
    const std::string newer = TUser::HashPassWord("Nueva");
    Db->Exec("UPDATE USERS_TB SET USRPASS = '" + newer + "' WHERE ID = 9");
    // The cached packed password still matches, so the log-in succeeds, but the write must notice
    // that the row has changed and leave it alone.
    EXPECT_EQ(Users->Login("otro", TUser::EncryptPassWord("Antigua")), 1);
    EXPECT_EQ(StoredPassWord(9), newer);
}

// The secret has 33 characters and is neither packed nor a hash, so every way into SetPassWord
// refuses it. The error must name the field without repeating its value.
TEST_F(UserDbTest, AnOverLongPasswordIsNeverQuotedInAMessage) {
    ConnectUsers();
    const std::string secret = "mi-clave-secreta-de-treinta-y-uno";
    // Every form the object stream reads refuses it without quoting it.
    const std::vector<std::pair<const char*, std::function<void()>>> forms = {
        {"elementos",
         [&] {
             TUser user;
             TXMLStream::ReadObject("<TUser><USRPASS>" + secret + "</USRPASS></TUser>", bcUsuario, &user);
         }},
        {"selector",
         [&] {
             TUser user;
             TXMLDocumentPtr doc = CreateXMLDocument();
             LoadXMLText(*doc, "<TUser><USRPASS>" + secret + "</USRPASS></TUser>");
             TXMLStream().ReadObject(doc->document_element(), bcUsuario, opWrite, &user);
         }},
        {"en línea",
         [&] {
             TUser user;
             TXMLStream::ReadObjectInLine("<TUser USRPASS=\"" + secret + "\"/>", bcUsuario, &user);
         }},
    };
    for (const auto& [form, read] : forms) {
        try {
            read();
            ADD_FAILURE() << form << ": no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(Contains(e.what(), "USRPASS") || Contains(e.what(), "Contraseña")) << e.what();
            EXPECT_FALSE(Contains(e.what(), secret)) << form;
        }
    }
    // Nor does an import that carries it reach the messages with it.
    const std::string xml = "<DATAPACKET><ROWDATA><RECORD CODEX=\"Código\" USRPASS=\"Contraseña\"/>"
                            "<RECORD CODEX=\"NUEVO\" USRPASS=\"" + secret + "\"/></ROWDATA></DATAPACKET>";
    EXPECT_EQ(Users->ImportFromXML(nullptr, 1, xml, bsGenerico), 0);
    const std::vector<std::string> messages = Messages();
    // Without this check an empty list would let the loop below pass with nothing examined.
    EXPECT_FALSE(messages.empty());
    for (const std::string& message : messages)
        EXPECT_FALSE(Contains(message, secret) || Contains(message, "treinta")) << message;
}

// The manager clears what the TUser constructor sets: type 0 in place of 2, and empty texts in
// place of "<N/A>".
TEST_F(UserDbTest, TheNewObjectOfTheManagerStartsEmpty) {
    ConnectUsers();
    std::unique_ptr<TBasicObject> object(Users->GetNewObject(bsGenerico, false));
    auto* user = static_cast<TUser*>(object.get());
    EXPECT_EQ(user->GetUserType(), 0);
    EXPECT_EQ(user->GetConfig(), "");
    EXPECT_EQ(user->GetPropaux(), "");
    EXPECT_EQ(user->GetPassToShow(), "");
    EXPECT_EQ(user->GetGroup(), 0);
    EXPECT_TRUE(user->AutoControl());
}

// Init creates the global UserMgr, connects it and loads the users. Reset(true) destroys it and
// leaves the pointer null, which lets the same test start again with other data.
TEST_F(UserDbTest, TheStartUpNeedsAnActiveUser) {
    PrepareStartUp();

    ASSERT_TRUE(ControlMgrs::Init());
    ASSERT_NE(UserMgr, nullptr);
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msUser), UserMgr);
    EXPECT_NE(UserMgr->GetSession(), nullptr);
    EXPECT_EQ(UserMgr->CacheSize(), 1u);
    ControlMgrs::Reset(true);
    EXPECT_EQ(UserMgr, nullptr);

    // The initial user is the only row, so this leaves no active user. Init must then fail with a
    // message and leave no manager behind.
    Db->Exec("UPDATE USERS_TB SET ACTIVITY = 0");
    MessagesMgr->PopMessages();
    EXPECT_FALSE(ControlMgrs::Init());
    EXPECT_TRUE(dbmgrtest::TDbMgrTest::HasMessage(Messages(), "ERR - No están definidos los usuarios"));
    EXPECT_EQ(UserMgr, nullptr);
    ModelFactories::Uninstall();
}

} // namespace
