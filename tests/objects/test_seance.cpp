// Sessions: opening without creating, WAL and waiting for locks, transactions (nested, scoped,
// failing at a statement or at the commit).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <sqlite3.h>

#include "test_dbsupport.h"
#include "test_failingvfs.h"

namespace {

class SeanceTest : public ::testing::Test {
protected:
    void SetUp() override { env.Exec("CREATE TABLE T_TB (ID INTEGER PRIMARY KEY, CODEX TEXT)"); }

    void Insert(TSeance* s, int id, const std::string& code = "x") {
        TGenericQuery q;
        q.SetSeance(s);
        q.SQL.Add("INSERT INTO T_TB (ID, CODEX) VALUES (:pID, :pCODEX)");
        q.ParamByName("pID").SetInteger(id);
        q.ParamByName("pCODEX").SetString(code);
        q.ExecSQL();
    }
    long long Rows() const { return env.Scalar("SELECT COUNT(*) FROM T_TB"); }

    TDbEnv env;
};

} // namespace

TEST(Seance, ComponentNamesCountSessionsOfTheProcess) {
    TSeance a(4), b(2);
    const std::string prefix = "BD_XXX_VARDEX";
    ASSERT_EQ(a.GetConnectionName().rfind(prefix, 0), 0u);
    ASSERT_EQ(b.GetConnectionName().rfind(prefix, 0), 0u);
    EXPECT_EQ(std::stoi(b.GetConnectionName().substr(prefix.size())),
              std::stoi(a.GetConnectionName().substr(prefix.size())) + 1);
    EXPECT_EQ(b.GetConnectionType(), 2);
    EXPECT_FALSE(a.IsConnected());
    EXPECT_FALSE(a.IsInUse());
    EXPECT_EQ(a.GetSessionName(), "");
}

TEST(Seance, OpeningNeverCreatesTheDatabase) {
    TDbEnv env(false);
    TSeance s(4);
    s.GetConnection()->SetConnectionString(
        "Provider=MSDataShape.1;Data Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + env.Db());
    EXPECT_EQ(s.GetConnection()->GetDataSource(), env.Db());
    EXPECT_THROW(s.Open(), EDatabaseError);
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(std::filesystem::exists(env.Db()));

    TDbEnv::Write(env.Db(),
                  "this is not a database, only a text file that is long enough to hold a header.....");
    EXPECT_THROW(s.Open(), EDatabaseError);
    EXPECT_FALSE(s.IsConnected());
}

TEST_F(SeanceTest, AnEmptyFileOpensInWalMode) {
    auto s = env.Session();
    TGenericQuery q;
    q.SetSeance(s.get());
    q.SQL.Add("PRAGMA journal_mode");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "wal");
    s->Close();
    EXPECT_FALSE(s->IsConnected());
}

TEST_F(SeanceTest, DeclaredForeignKeysAreCheckedAtCommit) {
    env.Exec("CREATE TABLE P_TB (ID INTEGER PRIMARY KEY)");
    env.Exec("CREATE TABLE C_TB (P INTEGER REFERENCES P_TB (ID) DEFERRABLE INITIALLY DEFERRED)");
    auto s = env.Session();
    TDBConnection* connection = s->GetConnection();
    // A child before its parent is fine while the transaction lasts; NULL refers to nothing.
    s->BeginTrans();
    connection->Execute("INSERT INTO C_TB (P) VALUES (1)");
    connection->Execute("INSERT INTO C_TB (P) VALUES (NULL)");
    connection->Execute("INSERT INTO P_TB (ID) VALUES (1)");
    EXPECT_TRUE(s->CommitTrans());
    // A child whose parent never comes fails the commit, and nothing of the transaction stays.
    s->BeginTrans();
    connection->Execute("INSERT INTO P_TB (ID) VALUES (2)");
    connection->Execute("INSERT INTO C_TB (P) VALUES (7)");
    EXPECT_FALSE(s->CommitTrans());
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM P_TB"), 1);
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM C_TB"), 2);
    // A session opened again enforces them as well.
    s->Close();
    s->Open();
    s->BeginTrans();
    connection->Execute("INSERT INTO C_TB (P) VALUES (8)");
    EXPECT_FALSE(s->CommitTrans());
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM C_TB"), 2);
}

TEST_F(SeanceTest, CommitWithoutTransactionAnswersTrue) {
    auto s = env.Session();
    EXPECT_FALSE(s->InTransaction());
    EXPECT_TRUE(s->CommitTrans());
    s->RollbackTrans(); // nothing to roll back
    EXPECT_FALSE(s->InTransaction());
}

TEST_F(SeanceTest, CommitKeepsRollbackAndDestructionDiscard) {
    {
        auto s = env.Session();
        s->BeginTrans();
        Insert(s.get(), 1);
        EXPECT_TRUE(s->InTransaction());
        EXPECT_TRUE(s->CommitTrans());
        EXPECT_FALSE(s->InTransaction());

        s->BeginTrans();
        Insert(s.get(), 2);
        s->RollbackTrans();
        EXPECT_FALSE(s->InTransaction());

        s->BeginTrans();
        Insert(s.get(), 3);
    } // destroyed with its transaction open
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(env.Scalar("SELECT ID FROM T_TB"), 1);
}

TEST_F(SeanceTest, NestedTransactionsRollBackOnlyTheirOwnWork) {
    auto s = env.Session();
    s->BeginTrans();
    Insert(s.get(), 1);
    s->BeginTrans();
    Insert(s.get(), 2);
    s->RollbackTrans(); // the inner level only
    EXPECT_TRUE(s->InTransaction());
    s->BeginTrans();
    Insert(s.get(), 3);
    EXPECT_TRUE(s->CommitTrans()); // inner
    EXPECT_TRUE(s->InTransaction());
    EXPECT_TRUE(s->CommitTrans()); // outer
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(env.Scalar("SELECT SUM(ID) FROM T_TB"), 4);
}

TEST_F(SeanceTest, NestedLevelsWorkAgainAfterTheConnectionIsOpenedAgain) {
    auto s = env.Session();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int base = round * 10;
        s->BeginTrans();
        Insert(s.get(), base + 1);
        s->BeginTrans();
        s->BeginTrans();
        Insert(s.get(), base + 2);
        s->RollbackTrans(); // the third level
        Insert(s.get(), base + 3);
        EXPECT_TRUE(s->CommitTrans()); // the second
        s->BeginTrans();
        Insert(s.get(), base + 4);
        s->RollbackTrans();
        EXPECT_TRUE(s->CommitTrans());
        EXPECT_EQ(env.Scalar("SELECT SUM(ID) FROM T_TB WHERE ID > " + std::to_string(base)), 2 * base + 4);
        s->Close();
        s->Open();
    }
}

TEST_F(SeanceTest, ScopedTransactionRollsBackUnlessCommitted) {
    auto s = env.Session();
    {
        TScopedTransaction t(s.get());
        Insert(s.get(), 1);
    }
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(Rows(), 0);
    try {
        TScopedTransaction t(s.get());
        Insert(s.get(), 2);
        Insert(s.get(), 2); // duplicate key: the statement fails
        t.Commit();
    } catch (const EDatabaseError&) {
    }
    EXPECT_EQ(Rows(), 0);
    {
        TScopedTransaction t(s.get());
        Insert(s.get(), 3);
        EXPECT_TRUE(t.Commit());
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_F(SeanceTest, AbandonedTransactionMakesTheLaterCommitFail) {
    auto s = env.Session();
    s->BeginTrans();
    Insert(s.get(), 1);
    s->AbandonTrans();
    EXPECT_FALSE(s->CommitTrans());
    EXPECT_TRUE(s->CommitTrans()); // reported once
    EXPECT_EQ(Rows(), 0);
}

TEST_F(SeanceTest, ClosingTheConnectionLosesTheOpenTransaction) {
    auto s = env.Session();
    s->BeginTrans();
    Insert(s.get(), 1);
    s->Close();
    s->Open();
    EXPECT_FALSE(s->InTransaction());
    EXPECT_FALSE(s->CommitTrans());
    EXPECT_EQ(Rows(), 0);
}

TEST_F(SeanceTest, AWriterWaitsForTheOtherSessionsTransaction) {
    auto a = env.Session();
    auto b = env.Session();
    a->BeginTrans();
    Insert(a.get(), 1);
    // A reader is not blocked by the writer (WAL) and sees only committed rows.
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM T_TB"), 0);

    std::atomic<bool> begun{false};
    std::thread other([&] {
        b->BeginTrans(); // waits for a's transaction
        begun = true;
        Insert(b.get(), 2);
        b->CommitTrans();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(begun);
    EXPECT_TRUE(a->CommitTrans());
    other.join();
    EXPECT_TRUE(begun);
    EXPECT_EQ(Rows(), 2);
}

// A transaction that fails part-way or at its commit leaves nothing of itself in the database.
class SeanceFailureTest : public SeanceTest {
protected:
    void SetUp() override {
        SeanceTest::SetUp();
        auto s = env.Session();
        Insert(s.get(), 5000, "kept"); // a row committed before the failing transaction
        TFailingVfs::Install();
    }
    void TearDown() override {
        TFailingVfs::Disarm();
        TFailingVfs::Uninstall();
    }
    long long Kept() const { return env.Scalar("SELECT COUNT(*) FROM T_TB WHERE ID = 5000"); }
};

TEST_F(SeanceFailureTest, AFailingStatementRollsTheWholeTransactionBack) {
    // The third statement of the transaction fails; the caller's scope rolls back.
    env.Exec("CREATE TRIGGER T_FAIL BEFORE INSERT ON T_TB WHEN NEW.ID = 3 BEGIN SELECT RAISE(ABORT, "
             "'falla'); END");
    auto s = env.Session();
    bool reported = false;
    try {
        TScopedTransaction t(s.get());
        for (int id = 1; id <= 5; ++id)
            Insert(s.get(), id);
        t.Commit();
    } catch (const EDatabaseError& e) {
        reported = std::string(e.what()).find("falla") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Kept(), 1);
}

TEST_F(SeanceFailureTest, AWriteFailingInsideTheTransactionLosesAllOfIt) {
    auto s = env.Session();
    // A tiny page cache makes the transaction spill pages to the file before the commit.
    s->GetConnection()->Execute("PRAGMA cache_size=2");
    const std::string big(3000, 'z');
    bool reported = false, committed = true;
    int inserted = 0;
    {
        TScopedTransaction outer(s.get());
        Insert(s.get(), 1000, big);
        try {
            TScopedTransaction inner(s.get());
            TFailingVfs::Arm(3, true);
            for (int id = 1; id <= 200; ++id, ++inserted)
                Insert(s.get(), id, big);
            inner.Commit();
        } catch (const EDatabaseError&) {
            reported = true;
        }
        TFailingVfs::Disarm();
        committed = outer.Commit();
    }
    EXPECT_TRUE(reported);
    // The failure came at a statement after some had succeeded, not at the commit.
    EXPECT_GT(inserted, 0);
    EXPECT_LT(inserted, 200);
    // The engine discarded the whole transaction, the outer level's row too: the outer commit
    // may not report it as stored.
    EXPECT_FALSE(committed);
    EXPECT_FALSE(s->InTransaction());
    s.reset();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Kept(), 1);
}

TEST_F(SeanceFailureTest, AFailingCommitAnswersFalseAndKeepsNothing) {
    auto s = env.Session();
    s->BeginTrans();
    for (int id = 1; id <= 10; ++id)
        Insert(s.get(), id);
    TFailingVfs::Arm(1, true); // the commit's first write fails
    EXPECT_FALSE(s->CommitTrans());
    TFailingVfs::Disarm();
    EXPECT_FALSE(s->InTransaction());
    s.reset();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Kept(), 1);
}
