// The pool: settings from the environment, connection texts, lending rules, the scripts file
// and ControlTable.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "test_dbsupport.h"

namespace {

// Tests the session pool: how it reads its settings, lends and takes back sessions, and creates
// tables from a scripts file. Most tests build their own pool after setting the environment, then
// follow sessions through three counts: all, in use and free. Named requests share a session while
// unnamed ones get one to themselves, and at most four exist in a pool. The script tests go
// through statements kept for the whole process, which each new pool loads again, so the file's
// location has to be set before the pool is built.
class PoolTest : public ::testing::Test {
protected:
    TDbEnv env;
};

const char* const kConnectionPrefix =
    "Provider=MSDataShape.1;Data Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";

} // namespace

TEST_F(PoolTest, ConnectionTypeComesFromTheEnvironmentButSessionsAreAlwaysType4) {
    struct Case {
        const char* text;
        // The missing value comes first because env keeps what is set: after the first Set there
        // would be no missing case left to test.
        int expected;
    } cases[] = {{nullptr, 4}, {"abc", 4}, {"", 4}, {"2", 2}, {"3", 3}, {"4", 4}};
    for (const Case& c : cases) {
        if (c.text) env.Set("ConnectionType", c.text);
        // Built anew for each case, after the setting is in place. Text that is not a number,
        // empty text and a missing value all give 4.
        TDBConnectionMgr pool;
        EXPECT_EQ(pool.GetConnectionType(), c.expected) << (c.text ? c.text : "(missing)");
        bool taken = false;
        TSeance* s = pool.GetFreeConnection(taken);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetConnectionType(), 4);
    }
}

TEST_F(PoolTest, ConnectionAndParameterTextsAreBuiltAsGiven) {
    env.Set("ServerName", "SERVIDOR");
    TDBConnectionMgr pool;
    // Before the first session the provider is the server name of the environment.
    EXPECT_EQ(pool.iGetParamasConnection(nullptr),
              "Database=\t" + env.Db() + "\r\nProvider=\t\tSERVIDOR\r\nProvider dataset=\t");
    ASSERT_TRUE(pool.CreateConnections());
    bool taken = false;
    TSeance* s = pool.GetConnection("A", taken);
    EXPECT_EQ(s->GetConnection()->GetConnectionString(), kConnectionPrefix + env.Db());
    EXPECT_EQ(s->GetDataSource(), env.Db());
    EXPECT_EQ(s->GetProvider(), "MSDataShape.1");
    EXPECT_EQ(s->GetDataProvider(), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(pool.iGetParamasConnection(s),
              "Database=\t" + env.Db() +
                  "\r\nProvider=\t\tMSDataShape.1\r\nProvider dataset=\tMicrosoft.Jet.OLEDB.4.0");
}

TEST_F(PoolTest, AMissingDatabaseFailsWithoutCreatingItOrShowingThePassword) {
    const std::string missing = env.File("missing.db");
    env.Set("dbName", missing);
    // Set only so the test can check that this text stays out of the error message, like the
    // user's password given below.
    env.Set("Password", "c2VjcmV0bw==");
    TDBConnectionMgr pool;
    pool.SetUserConnection("admin", "Secreto123");
    try {
        pool.CreateConnections();
        // Reached only if no exception came. FAIL also returns from the test, so the checks after
        // the catch are then skipped.
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("\r\nDatabase=\t" + missing + "\r\nProvider=\t\tMSDataShape.1"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("Secreto123"), std::string::npos);
        EXPECT_EQ(text.find("c2VjcmV0bw=="), std::string::npos);
    }
    EXPECT_EQ(pool.GetCountConnections(0), 0);
    // SQLite can create a missing file when it opens one, which would turn a mistyped path into an
    // empty database.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(pool.iGetParamasConnection(nullptr).find("Secreto123"), std::string::npos);
    EXPECT_THROW(pool.CreateConnection("", missing, "Users", "admin", "Secreto123"), EDatabaseError);
}

TEST_F(PoolTest, LendsFourSessionsAtMostAndSharesByName) {
    TDBConnectionMgr pool;
    ASSERT_TRUE(pool.CreateConnections());
    // The pool starts with one session and makes the others as new names ask for them, up to four.
    EXPECT_EQ(pool.GetCountConnections(0), 1);
    std::set<TSeance*> distinct;
    for (const char* name : {"S1", "S2", "S3", "S4"}) {
        bool taken = false;
        TSeance* s = pool.GetConnection(name, taken);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(taken);
        EXPECT_EQ(s->GetSessionName(), name);
        // The set drops repeated pointers, so a size of 4 proves that no two names got the same
        // session.
        distinct.insert(s);
    }
    EXPECT_EQ(distinct.size(), 4u);
    // Starts true so the check shows that a refused request sets it to false, and a caller will
    // not try to hand back a session it never got.
    bool taken = true;
    EXPECT_EQ(pool.GetConnection("S5", taken), nullptr);
    EXPECT_FALSE(taken);
    EXPECT_EQ(pool.GetFreeConnection(taken), nullptr);

    // The same name shares the session; only its first caller took it.
    TSeance* again = pool.GetConnection("S2", taken);
    EXPECT_TRUE(distinct.count(again));
    EXPECT_FALSE(taken);
    // Sessions in use plus free ones must add up to the whole pool, here 4 + 0 = 4.
    EXPECT_EQ(pool.GetCountConnections(1) + pool.GetCountConnections(2), pool.GetCountConnections(0));
}

TEST_F(PoolTest, FreeSessionsAreNeverShared) {
    TDBConnectionMgr pool;
    bool t1 = false, t2 = false;
    TSeance* a = pool.GetFreeConnection(t1);
    TSeance* b = pool.GetFreeConnection(t2);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(t1 && t2);
    EXPECT_EQ(a->GetSessionName(), "");
    EXPECT_EQ(pool.GetCountConnections(1), 2);
}

TEST_F(PoolTest, HandingBackRollsTheOpenTransactionBack) {
    env.Exec("CREATE TABLE T_TB (ID INTEGER)");
    TDBConnectionMgr pool;
    bool taken = false;
    TSeance* s = pool.GetConnection("S", taken);
    s->BeginTrans();
    s->GetConnection()->Execute("INSERT INTO T_TB VALUES (1)");
    // SetFreeConnection sets the caller's pointer to null, so a copy is needed to look at the
    // session afterwards. The session stays in the pool as a free one.
    TSeance* held = s;
    pool.SetFreeConnection(&s);
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(held->InTransaction());
    EXPECT_FALSE(held->IsInUse());
    EXPECT_EQ(held->GetSessionName(), "");
    EXPECT_FALSE(held->CommitTrans()); // what it held is gone
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM T_TB"), 0);
    EXPECT_EQ(pool.GetCountConnections(2), 1);

    // A session of its own is left alone.
    std::unique_ptr<TSeance> own(pool.CreateConnection("SERVER", env.Db(), "Users", "u", "p"));
    EXPECT_TRUE(own->IsConnected());
    EXPECT_TRUE(own->IsInUse());
    EXPECT_EQ(own->GetConnectionType(), 4);
    // A copy is passed so the owner's pointer cannot be affected. It comes back unchanged, not
    // null, because the session does not belong to the pool.
    TSeance* ownPtr = own.get();
    pool.SetFreeConnection(&ownPtr);
    EXPECT_EQ(ownPtr, own.get());
    EXPECT_TRUE(own->IsInUse());
    pool.CloseConnection(own.get());
    EXPECT_TRUE(own->IsConnected());
    // Only the pool's one session is counted. The one from CreateConnection belongs to its caller,
    // here the unique_ptr.
    EXPECT_EQ(pool.GetCountConnections(0), 1);
}

TEST_F(PoolTest, FreeingByNameAndDeletingInactiveSessions) {
    TDBConnectionMgr pool;
    bool taken = false;
    TSeance* a = pool.GetConnection("A", taken);
    TSeance* b = pool.GetConnection("B", taken);
    TSeance* c = pool.GetConnection("C", taken);
    TSeance* d = pool.GetConnection("D", taken);
    // With a name, this only hands back the session lent under it. The pool keeps all four until
    // the inactive ones are deleted.
    pool.FreeConnections("B");
    pool.SetFreeConnection(&d);
    EXPECT_FALSE(b->IsInUse());
    EXPECT_EQ(pool.GetCountConnections(1), 2);
    EXPECT_EQ(pool.GetCountConnections(2), 2);
    // Destroys the sessions of B and D, so b must not be used from here on. A and C are in use and
    // stay.
    pool.DeleteInactiveConnections();
    EXPECT_EQ(pool.GetCountConnections(0), 2);
    EXPECT_EQ(pool.GetConnectionByName(a->GetConnectionName()), a);
    EXPECT_EQ(pool.GetConnectionByName(c->GetConnectionName()), c);
    EXPECT_EQ(pool.GetConnectionByName("BD_XXX_VARDEX0"), nullptr);

    // A closed session stays in the pool and opens again when a query uses it.
    pool.CloseConnection(a);
    EXPECT_FALSE(a->IsConnected());
    EXPECT_EQ(pool.GetCountConnections(0), 2);
    TGenericQuery q;
    q.SetSeance(a);
    q.SQL.Add("SELECT 1 AS ONE");
    q.Open();
    EXPECT_TRUE(a->IsConnected());
    EXPECT_EQ(pool.GetConnection(&q), a);

    // Without a name the pool is emptied, including A and C, which were still lent.
    pool.FreeConnections();
    EXPECT_EQ(pool.GetCountConnections(0), 0);
}

TEST_F(PoolTest, IniciarConexionWantsFourNewSessions) {
    TDBConnectionMgr pool;
    ASSERT_TRUE(pool.CreateConnections());
    // One session already exists, so under the limit of four only three could be new. The call
    // fails and leaves the pool empty, which is why the same call succeeds next.
    EXPECT_FALSE(pool.IniciarConexion("", env.Db(), "u", "p"));
    EXPECT_EQ(pool.GetCountConnections(0), 0);
    EXPECT_FALSE(pool.IsConnected());

    EXPECT_TRUE(pool.IniciarConexion("", env.Db(), "u", "p"));
    EXPECT_TRUE(pool.IsConnected());
    EXPECT_EQ(pool.GetCountConnections(2), 4);
    // Starts at -1 so that 0 can only have come from the call.
    int created = -1;
    EXPECT_TRUE(pool.CreateConnections(3, created)); // full: no error, nothing made
    EXPECT_EQ(created, 0);
    pool.FinalizarConexion();
    EXPECT_FALSE(pool.IsConnected());
    EXPECT_EQ(pool.GetCountConnections(0), 0);
    EXPECT_FALSE(pool.CreateDatabase("s", "u", "p", "d", "CREATE TABLE X (A INTEGER);"));
    // Holds an entry beforehand to show that the failed call neither clears nor extends the list.
    std::vector<std::string> names{"kept"};
    EXPECT_FALSE(pool.GetBDNamesFromServer("s", &names));
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST_F(PoolTest, ThreadsBorrowingAtOnceNeverExceedTheLimit) {
    TDBConnectionMgr pool;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Eight threads compete for four sessions, so requests are regularly refused.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                bool taken = false;
                TSeance* s = pool.GetFreeConnection(taken);
                // Null is the expected answer while all four are lent, so it is not counted as a
                // failure.
                if (!s) continue;
                try {
                    // Declared inside the try block so the query is gone before its session is
                    // handed back and perhaps lent to another thread.
                    TGenericQuery q;
                    q.SetSeance(s);
                    q.SQL.Add("SELECT 1 AS ONE");
                    q.Open();
                    if (q.Fields(0).AsInteger() != 1) ++failures;
                } catch (...) {
                    ++failures;
                }
                // Runs after a caught exception too. Otherwise each failure would keep a session
                // lent and the pool would soon have none to give.
                pool.SetFreeConnection(&s);
            }
        });
    // Counting and handing back by name run beside the borrowers (a race here shows under a
    // thread sanitizer).
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            if (pool.GetCountConnections(1) > 4 || pool.GetCountConnections(0) > 4) ++failures;
            // No session bears this name, so nothing is handed back, but the search still runs
            // over the pool while others change it.
            pool.FreeConnections("NOBODY");
        }
    });
    for (auto& t : threads)
        t.join();
    // Set only after the borrowers have ended, so the watcher covers their whole run. Without it
    // the join below would never return.
    done = true;
    watcher.join();
    EXPECT_EQ(failures, 0);
    EXPECT_LE(pool.GetCountConnections(0), 4);
    EXPECT_EQ(pool.GetCountConnections(1), 0);
}

// The scripts file.
TEST_F(PoolTest, ScriptsFileIsReadLineByLine) {
    const std::string path = env.File("scripts.sql");
    // The first two lines are skipped whatever they hold. After that, lines are joined without
    // their line ends until one ends in a semicolon, so the last statement, which has none, is
    // dropped.
    TDbEnv::Write(path, "CREATE TABLE SKIPPED_TB (A INTEGER);\r\n"
                        "second line never counts;\r\n"
                        "CREATE TABLE USERS_TB (\r\n"
                        " ID INTEGER,\r\n"
                        "\r\n"
                        " CODEX TEXT);\r\n"
                        "CREATE TABLE USERS_TB_OLD (ID INTEGER);\n"
                        "INSERT INTO PLANN_TB (ID) VALUES (1);\n"
                        "DROP VIEW V;\n"
                        "CREATE TABLE LOST_TB (A INTEGER)\n");
    env.Set("ScriptsLocation", path);
    TDBConnectionMgr pool;
    // The key stops after the first _TB, so USERS_TB_OLD is filed under USERS_TB. Entries with
    // equal keys keep their order in the file, and the comparison depends on it.
    const std::multimap<std::string, std::string> expected = {
        {"USERS_TB", "CREATE TABLE USERS_TB ( ID INTEGER, CODEX TEXT)"},
        {"USERS_TB", "CREATE TABLE USERS_TB_OLD (ID INTEGER)"},
        {"T INTO PLANN_TB", "INSERT INTO PLANN_TB (ID) VALUES (1)"}, // no "TABLE": from position 6
        {"", "DROP VIEW V"},
    };
    EXPECT_EQ(TDBConnectionMgr::GetTableScripts(), expected);

    env.Set("ScriptsLocation", env.File("none.sql"));
    TDBConnectionMgr other; // every pool refills the statements of the process
    EXPECT_TRUE(TDBConnectionMgr::GetTableScripts().empty());
}

TEST_F(PoolTest, TheProjectsScriptsFileCreatesItsTables) {
    const auto path = std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql";
    ASSERT_TRUE(std::filesystem::exists(path));
    env.Set("ScriptsLocation", path.string());
    TPoolScope pool;
    // A table with several statements comes up once for each. Later rounds find it already there
    // and the count stays 1.
    const auto scripts = TDBConnectionMgr::GetTableScripts();
    for (const auto& [table, statement] : scripts) {
        EXPECT_TRUE(IsValidSQLName(table)) << statement;
        EXPECT_EQ(table.substr(table.size() - 3), "_TB") << statement;
        ConnectionMgr->ControlTable(table, "ID");
        EXPECT_EQ(
            env.Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='" + table + "'"), 1)
            << table;
    }
}

TEST_F(PoolTest, ControlTableRunsOnlyTheMissingTablesOwnStatements) {
    const std::string path = env.File("scripts.sql");
    // The two comment lines fill the places of the skipped ones, so A_TB is the first statement
    // read.
    TDbEnv::Write(path, "--\n--\n"
                        "CREATE TABLE A_TB (ID INTEGER);\n"
                        "CREATE INDEX IX_A ON A_TB (ID);\n" // stored under another key
                        "CREATE TABLE B_TB (ID INTEGER, NAME TEXT);\n"
                        "CREATE TABLE C_TB (ID INTEGER);\n");
    env.Set("ScriptsLocation", path);
    TPoolScope pool;
    // Counts tables only, so an index created by mistake would not show in this number.
    auto tables = [&] { return env.Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type='table'"); };

    ConnectionMgr->ControlTable("B_TB", "NAME");
    EXPECT_EQ(tables(), 1); // B only: C_TB, which sorts after it, is not created
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='B_TB'"), 1);

    // The table exists but lacks the column: its creation fails as "already exists", silently.
    ConnectionMgr->ControlTable("B_TB", "MISSING");
    EXPECT_EQ(tables(), 1);
    ConnectionMgr->ControlTable("b_tb", "ID"); // the map is looked up by the name as given
    ConnectionMgr->ControlTable("UNKNOWN_TB", "ID");
    EXPECT_EQ(tables(), 1);

    // Names are checked before they reach SQL.
    ConnectionMgr->ControlTable("C_TB", "ID FROM A_TB; --");
    EXPECT_EQ(tables(), 1);
    EXPECT_EQ(ConnectionMgr->GetCountConnections(1), 0); // the query handed its session back
    // The same table with a plain column name is created, which shows that the column text alone
    // stopped the call before.
    ConnectionMgr->ControlTable("C_TB", "ID");
    EXPECT_EQ(tables(), 2);
}
