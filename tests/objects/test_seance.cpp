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

namespace {

// A VFS over the default one that fails writes once armed: the write number `FailAt` after
// arming (1 = the next write) and, with `FailAll`, every write after it.
struct TFailingVfs {
    static inline sqlite3_vfs* Real = nullptr;
    static inline sqlite3_vfs Vfs{};
    static inline sqlite3_io_methods Methods{};
    static inline std::atomic<int> Writes{0};
    static inline std::atomic<int> FailAt{0}; // 0: not armed
    static inline std::atomic<bool> FailAll{false};

    struct File {
        sqlite3_file Base;
        sqlite3_file* Inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* In(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Inner(); }

    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
        if (FailAt > 0) {
            int w = ++Writes;
            if (w == FailAt || (FailAll && w > FailAt)) return SQLITE_IOERR_WRITE;
        }
        return In(f)->pMethods->xWrite(In(f), p, n, off);
    }
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->Base.pMethods = nullptr;
        int rc = Real->xOpen(Real, name, file->Inner(), flags, outFlags);
        if (rc == SQLITE_OK && file->Inner()->pMethods) file->Base.pMethods = &Methods;
        return rc;
    }

    static void Install() {
        Real = sqlite3_vfs_find(nullptr);
        Vfs = *Real;
        Vfs.zName = "vardex-failing";
        Vfs.szOsFile = static_cast<int>(sizeof(File)) + Real->szOsFile;
        Vfs.xOpen = Open;
        Methods.iVersion = 3;
        Methods.xClose = [](sqlite3_file* f) {
            int rc = In(f)->pMethods->xClose(In(f));
            f->pMethods = nullptr;
            return rc;
        };
        Methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return In(f)->pMethods->xRead(In(f), p, n, o);
        };
        Methods.xWrite = Write;
        Methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            return In(f)->pMethods->xTruncate(In(f), s);
        };
        Methods.xSync = [](sqlite3_file* f, int fl) { return In(f)->pMethods->xSync(In(f), fl); };
        Methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return In(f)->pMethods->xFileSize(In(f), s);
        };
        Methods.xLock = [](sqlite3_file* f, int l) { return In(f)->pMethods->xLock(In(f), l); };
        Methods.xUnlock = [](sqlite3_file* f, int l) { return In(f)->pMethods->xUnlock(In(f), l); };
        Methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return In(f)->pMethods->xCheckReservedLock(In(f), r);
        };
        Methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return In(f)->pMethods->xFileControl(In(f), op, a);
        };
        Methods.xSectorSize = [](sqlite3_file* f) { return In(f)->pMethods->xSectorSize(In(f)); };
        Methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return In(f)->pMethods->xDeviceCharacteristics(In(f));
        };
        Methods.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** pp) {
            return In(f)->pMethods->xShmMap(In(f), pg, sz, ext, pp);
        };
        Methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return In(f)->pMethods->xShmLock(In(f), o, n, fl);
        };
        Methods.xShmBarrier = [](sqlite3_file* f) { In(f)->pMethods->xShmBarrier(In(f)); };
        Methods.xShmUnmap = [](sqlite3_file* f, int d) { return In(f)->pMethods->xShmUnmap(In(f), d); };
        Methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** pp) {
            return In(f)->pMethods->xFetch(In(f), o, n, pp);
        };
        Methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return In(f)->pMethods->xUnfetch(In(f), o, p);
        };
        sqlite3_vfs_register(&Vfs, 1); // every session opened from now on goes through it
    }
    static void Uninstall() {
        sqlite3_vfs_unregister(&Vfs);
        sqlite3_vfs_register(Real, 1);
    }
    static void Arm(int failAt, bool failAll) {
        Writes = 0;
        FailAll = failAll;
        FailAt = failAt;
    }
    static void Disarm() { FailAt = 0; }
};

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
