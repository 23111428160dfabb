// The dataset manager: queries on the shared default session, the generic SQL texts, counts and
// the result-set XML of a statement.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "test_dbsupport.h"

namespace {

// Checks how the dataset manager hands out queries and builds SQL, XML and counts, against a fresh
// database with two small tables. Queries asked for without a session share one that the pool
// lends under a default name, so the tests follow who took it and when it goes back. Generated
// statements are compared as exact text, and some are then run and confirmed by reading the tables
// through the environment. Lent() ties these together: after a call or a query's end it shows
// whether the session was returned.
class DatasetMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Exec("CREATE TABLE ITEMS_TB (ID INTEGER, CODEX TEXT, AMOUNT REAL)");
        // The rows give an exact match per ID, two codes that differ only in case, a NULL amount
        // and a negative ID, which has to survive both in a WHERE text and in the XML.
        env.Exec("INSERT INTO ITEMS_TB VALUES (1, 'ABC', 1.5), (2, 'abc', NULL), (-3, 'XYZ', 2)");
        env.Exec("CREATE TABLE ONE_TB (ID INTEGER)");
    }
    // Argument 1 counts the sessions in use, 0 the whole pool and 2 the free ones.
    int Lent() const { return ConnectionMgr->GetCountConnections(1); }

    // Members are built in this order and destroyed in reverse, so the pool goes while the
    // environment still exists, and both are ready when SetUp runs.
    TDbEnv env;
    TPoolScope pool;
};

// A data set that is not a query, under the name the dataset manager knows.
class TTableLike : public TDataSet {
public:
    std::string ClassName() const override { return "TTable"; }
    void Close() override { m_Active = false; }
    bool Active() const override { return m_Active; }

private:
    bool m_Active = true;
};

} // namespace

TEST_F(DatasetMgrTest, QueriesWithoutSessionShareTheDefaultOne) {
    std::unique_ptr<TGenericQuery> first(DatasetMgr->GetQuery(nullptr));
    std::unique_ptr<TGenericQuery> second(DatasetMgr->GetQuery(nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetSeance(), second->GetSeance());
    // Only the query whose request made the pool lend the session reports FromPool. The second
    // found it already lent under the default name.
    EXPECT_TRUE(first->FromPool());
    EXPECT_FALSE(second->FromPool());
    EXPECT_EQ(first->GetSeance()->GetSessionName(), "XXX_Vardex_Session");
    EXPECT_FALSE(first->Active());
    EXPECT_EQ(first->SQL.Count(), 0);
    EXPECT_EQ(Lent(), 1);
    first.reset();
    EXPECT_EQ(Lent(), 1); // the second query still uses it
    second.reset();
    EXPECT_EQ(Lent(), 0);

    std::unique_ptr<TSeance> own = env.Session();
    // Declared after the session it runs on, so it is destroyed first and never outlives it.
    std::unique_ptr<TGenericQuery> onOwn(DatasetMgr->GetQuery(own.get()));
    EXPECT_EQ(onOwn->GetSeance(), own.get());
    EXPECT_FALSE(onOwn->FromPool());
}

TEST_F(DatasetMgrTest, TheQueryThatTookTheSessionGoingFirstLosesNoTransaction) {
    std::unique_ptr<TGenericQuery> taker(DatasetMgr->GetQuery(nullptr));
    std::unique_ptr<TGenericQuery> sharer(DatasetMgr->GetQuery(nullptr));
    // Read through the sharer because the taker is destroyed halfway, while the transaction begun
    // here must stay open on the same session.
    TSeance* s = sharer->GetSeance();
    s->BeginTrans();
    sharer->SQL.Add("INSERT INTO ONE_TB VALUES (:pID)");
    sharer->ParamByName("pID").SetInteger(5);
    sharer->ExecSQL();
    taker.reset(); // must not hand the session back under the sharer
    EXPECT_TRUE(s->InTransaction());
    EXPECT_TRUE(s->CommitTrans());
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ONE_TB"), 1);
}

TEST_F(DatasetMgrTest, ACommitAfterTheSessionWasTakenBackAnswersFalse) {
    std::unique_ptr<TGenericQuery> q(DatasetMgr->GetQuery(nullptr));
    TSeance* s = q->GetSeance();
    s->BeginTrans();
    q->SQL.Add("INSERT INTO ONE_TB VALUES (1)");
    q->ExecSQL();
    // release() ends the unique_ptr's ownership before the call, so the query is not deleted a
    // second time when the test ends.
    DatasetMgr->CloseDataset(q.release(), true); // hands the session back at once
    EXPECT_EQ(Lent(), 0);
    // The session object stays in the pool, so the pointer can still be used, but its transaction
    // ended with the hand-back and the inserted row is gone.
    EXPECT_FALSE(s->CommitTrans());
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ONE_TB"), 0);
}

TEST_F(DatasetMgrTest, NoQueryWhenThePoolIsExhausted) {
    bool taken = false;
    std::vector<TSeance*> held;
    // Four is the pool's limit. These sessions carry no name, so a request for the default one can
    // neither share them nor get a fifth.
    for (int i = 0; i < 4; ++i)
        held.push_back(ConnectionMgr->GetFreeConnection(taken));
    EXPECT_EQ(DatasetMgr->GetQuery(nullptr), nullptr);
    EXPECT_EQ(DatasetMgr->GetTextQueryForInsert("ITEMS_TB"), "");
    EXPECT_EQ(DatasetMgr->GetQueryTemporal(taken), nullptr);
    // Starts non-empty so that the check below proves a failed call clears the output.
    std::string xml = "x";
    EXPECT_FALSE(DatasetMgr->ExecSQL("SELECT 1 AS A", xml));
    EXPECT_EQ(xml, "");
    // No session to count with is a failure, not a count of 0.
    EXPECT_THROW(DatasetMgr->GetRecordCount(nullptr, "ITEMS_TB", ""), EDatabaseError);
    for (TSeance* s : held)
        ConnectionMgr->SetFreeConnection(&s);
}

TEST_F(DatasetMgrTest, ThreadsReadingThroughTheSharedDefaultSessionAtOnce) {
    // Every query without a session of its own runs on the one connection lent under the default
    // name, whichever thread opens it.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread walks through all three rows, so an answer that belongs to another
            // thread's query would show up as a wrong code.
            const struct {
                int id;
                const char* codex;
            } rows[] = {{1, "ABC"}, {2, "abc"}, {-3, "XYZ"}};
            for (int i = 0; i < 300; ++i) {
                try {
                    std::unique_ptr<TGenericQuery> q(DatasetMgr->GetQuery(nullptr));
                    if (!q) {
                        ++wrong;
                        continue;
                    }
                    const auto& row = rows[i % 3];
                    q->SQL.Add("SELECT CODEX FROM ITEMS_TB WHERE ID = :pID");
                    q->ParamByName("pID").SetInteger(row.id);
                    q->Open();
                    if (q->RecordCount() != 1 || q->Fields(0).AsString() != row.codex) ++wrong;
                } catch (...) {
                    // An exception leaving a thread's function would end the whole process, so it
                    // is counted instead.
                    ++wrong;
                }
            }
        });
    // Joining first makes the count final and ensures every query is gone before Lent() is read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Lent(), 0);
}

TEST_F(DatasetMgrTest, TemporalQueriesUseASessionOfTheirOwn) {
    bool taken1 = false, taken2 = false;
    std::unique_ptr<TGenericQuery> a(DatasetMgr->GetQueryTemporal(taken1));
    std::unique_ptr<TGenericQuery> b(DatasetMgr->GetQueryTemporal(taken2));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(taken1 && taken2);
    EXPECT_NE(a->GetSeance(), b->GetSeance());
    // With FromPool false, destroying the query leaves its session lent, which is why the test
    // keeps the pointer and returns it itself.
    EXPECT_FALSE(a->FromPool());
    TSeance* s = a->GetSeance();
    a.reset();
    EXPECT_TRUE(s->IsInUse()); // the caller hands it back
    ConnectionMgr->SetFreeConnection(&s);
    // The one left is b's session, which has not been handed back.
    EXPECT_EQ(Lent(), 1);
}

TEST_F(DatasetMgrTest, AllRowsOfATableByItsUpperCaseName) {
    unsigned count = 99;
    std::unique_ptr<TGenericQuery> q(DatasetMgr->GetQuery(nullptr, "items_tb", count));
    ASSERT_TRUE(q);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(q->SQL.Text(), "SELECT * FROM ITEMS_TB");
    EXPECT_TRUE(q->Active());

    // Set again to 99 to show that a refused or missing table leaves the caller's count untouched.
    count = 99;
    EXPECT_EQ(DatasetMgr->GetQuery(nullptr, "NOTHERE_TB", count), nullptr);
    EXPECT_EQ(DatasetMgr->GetQuery(nullptr, "ITEMS_TB; DELETE FROM ITEMS_TB", count), nullptr);
    EXPECT_EQ(count, 99u);
    q.reset();
    EXPECT_EQ(Lent(), 0);
}

TEST_F(DatasetMgrTest, QueryForUpdateWritesUpdateOrInsertLines) {
    // The row with ID -3 exists, so the text is an UPDATE. ID 40 below finds no row and gives an
    // INSERT.
    std::unique_ptr<TGenericQuery> upd(DatasetMgr->GetQueryForUpdate(nullptr, "ITEMS_TB", "ID", -3));
    ASSERT_TRUE(upd);
    EXPECT_EQ(upd->SQL.Text(),
              "UPDATE ITEMS_TB SET \nID=:pID,\nCODEX=:pCODEX,\nAMOUNT=:pAMOUNT\n WHERE ID=-3");
    // The key is also among the SET columns, so it has to be given its own value again, or the row
    // would change its ID.
    upd->ParamByName("pID").SetInteger(-3);
    upd->ParamByName("pCODEX").SetString("NEW");
    upd->ParamByName("pAMOUNT").SetNull();
    EXPECT_EQ(upd->ExecSQL(), 1);

    std::unique_ptr<TGenericQuery> ins(DatasetMgr->GetQueryForUpdate(nullptr, "ITEMS_TB", "ID", 40));
    EXPECT_EQ(ins->SQL.Text(),
              "INSERT INTO ITEMS_TB\n (ID\n,CODEX\n,AMOUNT)\n VALUES (:pID\n,:pCODEX\n,:pAMOUNT)");
    ins->ParamByName("pID").SetInteger(40);
    ins->ParamByName("pCODEX").SetString("CUARENTA");
    ins->ParamByName("pAMOUNT").SetFloat(4);
    EXPECT_EQ(ins->ExecSQL(), 1);

    // A single column checks the separators: no comma may appear. The same call turns into an
    // UPDATE once a row with ID 1 exists.
    std::unique_ptr<TGenericQuery> one(DatasetMgr->GetQueryForUpdate(nullptr, "ONE_TB", "ID", 1));
    EXPECT_EQ(one->SQL.Text(), "INSERT INTO ONE_TB\n (ID)\n VALUES (:pID)");
    one.reset();
    env.Exec("INSERT INTO ONE_TB VALUES (1)");
    one.reset(DatasetMgr->GetQueryForUpdate(nullptr, "ONE_TB", "ID", 1));
    EXPECT_EQ(one->SQL.Text(), "UPDATE ONE_TB SET \nID=:pID\n WHERE ID=1");
    one.reset();

    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ITEMS_TB WHERE (ID = -3 AND CODEX = 'NEW') OR ID = 40"), 2);
    EXPECT_THROW(DatasetMgr->GetQueryForUpdate(nullptr, "NOTHERE_TB", "ID", 1), Exception);
    // Put into the condition as it stands, this column name would read WHERE ID=ID OR 1=1 and
    // match every row.
    EXPECT_THROW(DatasetMgr->GetQueryForUpdate(nullptr, "ITEMS_TB", "ID=ID OR 1", 1), EDatabaseError);
    EXPECT_EQ(Lent(), 1); // upd and ins still share the default session
    upd.reset();
    ins.reset();
    EXPECT_EQ(Lent(), 0);
}

TEST_F(DatasetMgrTest, InsertTextNamesEveryColumnOnce) {
    EXPECT_EQ(DatasetMgr->GetTextQueryForInsert("ITEMS_TB"),
              "INSERT INTO ITEMS_TB (ID,CODEX,AMOUNT) VALUES (:pID,:pCODEX,:pAMOUNT)");
    EXPECT_EQ(DatasetMgr->GetTextQueryForInsert("NOTHERE_TB"), "");
    EXPECT_EQ(DatasetMgr->GetTextQueryForInsert("ITEMS_TB (ID) VALUES (1); --"), "");
    EXPECT_EQ(Lent(), 0);
}

TEST_F(DatasetMgrTest, RecordCountSendsItsTextsInUpperCase) {
    EXPECT_EQ(DatasetMgr->GetRecordCount(nullptr, "items_tb", ""), 3);
    // The condition goes in upper case, quoted values too: 'abc' is compared as 'ABC'.
    EXPECT_EQ(DatasetMgr->GetRecordCount(nullptr, "ITEMS_TB", "where codex = 'abc'"), 1);
    EXPECT_EQ(DatasetMgr->GetRecordCount(nullptr, "ITEMS_TB", "WHERE ID > 100"), 0);
    EXPECT_THROW(DatasetMgr->GetRecordCount(nullptr, "NOTHERE_TB", ""), EDatabaseError);
    EXPECT_THROW(DatasetMgr->GetRecordCount(nullptr, "ITEMS_TB WHERE 1=1 --", ""), EDatabaseError);
    EXPECT_EQ(Lent(), 0);
}

TEST_F(DatasetMgrTest, CloseDatasetOnATableOnlyClosesIt) {
    // Lives on the stack, so CloseDataset must close it without deleting it, even with true as the
    // second argument.
    TTableLike table;
    DatasetMgr->CloseDataset(&table, true);
    EXPECT_FALSE(table.Active());
}

TEST_F(DatasetMgrTest, ExecSqlGivesTheRowsAsXmlAndAlwaysHandsBack) {
    std::string xml;
    ASSERT_TRUE(DatasetMgr->ExecSQL("SELECT ID, CODEX FROM ITEMS_TB WHERE ID = -3", xml));
    EXPECT_NE(xml.find("<ROW ID=\"-3\" CODEX=\"XYZ\"/></ROWDATA>"), std::string::npos) << xml;
    ASSERT_TRUE(DatasetMgr->ExecSQL("SELECT ID FROM ITEMS_TB WHERE ID > 100", xml));
    // The column description is followed directly by the end of ROWDATA, so an empty result still
    // describes its columns but holds no ROW element.
    EXPECT_NE(xml.find("COLDESCRIPTION0=\"\"/></ROWDATA>"), std::string::npos) << xml;

    EXPECT_THROW(DatasetMgr->ExecSQL("DELETE FROM ITEMS_TB", xml), EDatabaseError);
    EXPECT_THROW(DatasetMgr->ExecSQL("SELECT 1 AS A; DELETE FROM ITEMS_TB", xml), EDatabaseError);
    // The text from the previous successful call is gone too, so a caller that catches the
    // exception finds no stale rows.
    EXPECT_EQ(xml, "");
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ITEMS_TB"), 3);
    EXPECT_EQ(Lent(), 0);
}
