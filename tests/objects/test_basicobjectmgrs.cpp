// The database-backed manager: table check, loading, lists, saving, logical delete and
// replication, over a test class with tables of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "test_dbmgrsupport.h"

using namespace dbmgrtest;

namespace {

// Some expected messages below are built from this text, others spell the class name out, so a
// change of the shown name has to be followed in both places.
const std::string kWorkerText = GetClassAsStringToShow(bcEmpleado);

// Fixture with a clock stopped at 2024-03-05 10:30, so that dates set by the manager can be
// compared with Now() for equality. SetUp builds no manager, because a test often has to store
// rows or settings first for the manager's constructor to find.
class BasicObjectMgrSTest : public TDbMgrTest {
protected:
    void SetUp() override {
        TDbMgrTest::SetUp();
        m_Clock = std::make_unique<FixedClock>(EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
    }
    void TearDown() override {
        // The manager goes before the clock and before the base tears down its part. Left to the
        // fixture's destructor, it would still be alive after the base's TearDown had run.
        Mgr.reset();
        m_Clock.reset();
        TDbMgrTest::TearDown();
    }
    // Builds the manager over the tables as they stand at this moment. Rows meant for the ID
    // counter or the default object must be stored before this call, or be followed by Reset().
    // The reference is good until the next Make() or TearDown.
    TWorkerMgr& Make() {
        Mgr = std::make_unique<TWorkerMgr>();
        return *Mgr;
    }
    // Needs a manager, so Make() comes first. The object already carries an ID drawn from the
    // counter, before any save, and belongs to the caller, who wraps it in a unique_ptr. The note
    // is stored in a second table, and the tests use the note "FAIL" to make a save break after
    // the main row.
    TWorker* NewWorker(const std::string& code, const std::string& note = "n") {
        auto* w = static_cast<TWorker*>(Mgr->GetNewObject(bsGenerico, true));
        w->SetCode(code);
        w->m_Note = note;
        return w;
    }

    std::unique_ptr<TWorkerMgr> Mgr;
    std::unique_ptr<FixedClock> m_Clock;
};

// Table check ---------------------------------------------------------------------------------

TEST_F(BasicObjectMgrSTest, TableCheckBuildsStatementsCounterAndDefault) {
    TWorkerMgr& mgr = Make();
    // ID comes first and the two dates come after the class's own columns. Each value is a named
    // parameter, the column name with a "p" before it.
    EXPECT_EQ(
        mgr.GetInsertSQL(),
        "INSERT INTO TESTWORKERS_TB (ID,ACTIVITY,CODEX,EXTNAME,DESCRIPTION,CALENDAR,PROFESSION,HOURS,ISMODEL,"
        "CREATED,LASTCHANGE) VALUES (:pID,:pACTIVITY,:pCODEX,:pEXTNAME,:pDESCRIPTION,:pCALENDAR,:pPROFESSION,"
        ":pHOURS,:pISMODEL,:pCREATED,:pLASTCHANGE)");
    // ID is left out of the SET list and becomes the condition, so an update cannot move a row to
    // another ID.
    EXPECT_EQ(mgr.GetUpdateSQL(),
              "UPDATE TESTWORKERS_TB SET ACTIVITY=:pACTIVITY,CODEX=:pCODEX,EXTNAME=:pEXTNAME,"
              "DESCRIPTION=:pDESCRIPTION,CALENDAR=:pCALENDAR,PROFESSION=:pPROFESSION,HOURS=:pHOURS,"
              "ISMODEL=:pISMODEL,CREATED=:pCREATED,LASTCHANGE=:pLASTCHANGE WHERE ID=:pID");
    EXPECT_EQ(mgr.GetMainTableName(), "TESTWORKERS_TB");
    // An empty table: the first new ID is 1, and there is no default object.
    EXPECT_EQ(mgr.iGetLastValidID(), 1);
    EXPECT_EQ(mgr.GetDefaultObject(), 0);

    AddWorker(4, "A");
    AddWorker(9, "B");
    mgr.Reset();
    // iGetLastID gives the last ID negated: with 4 and 9 stored it answers -9. Reset also picks a
    // default object now that there are rows, here 4, the lower ID.
    EXPECT_EQ(mgr.iGetLastID(), -9);
    EXPECT_EQ(mgr.GetDefaultObject(), 4);
}

TEST_F(BasicObjectMgrSTest, TheCounterNeverStartsBelowZero) {
    // Rows under IDs of 0 and below: the next real ID is still 1.
    AddWorker(-5, "A");
    // The highest stored ID is now -2. The counter takes 0 instead of it, so the first ID handed
    // out is 1 and not -1.
    AddWorker(-2, "B");
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(mgr.iGetLastID(), 0);
    EXPECT_EQ(mgr.iGetLastValidID(), 1);
    AddWorker(0, "C");
    // The table's highest ID is 0 at this point, yet the next one is 2: Reset does not go back
    // behind an ID already handed out, since an object not yet saved may be holding it.
    mgr.Reset();
    EXPECT_EQ(mgr.iGetLastValidID(), 2); // 1 was handed out
}

TEST_F(BasicObjectMgrSTest, StoredDefaultObjectIsKept) {
    // The setting must be there before the manager is built, as the constructor looks for it. The
    // stored 7 wins over worker 4, even though no row has the ID 7.
    TGlobalMgr::Instance().SetValueEnv("SECTION_" + GetClassAsString(bcEmpleado), "DefaultObject", "7");
    AddWorker(4, "A");
    EXPECT_EQ(Make().GetDefaultObject(), 7);
}

TEST_F(BasicObjectMgrSTest, TableCheckOnMissingTableRaises) {
    // The table check runs in the constructor, so a name without a table and a name that is not a
    // plain identifier both end in an exception and no manager.
    EXPECT_THROW(TWorkerMgr("NOSUCH_TB"), Exception);
    EXPECT_THROW(TWorkerMgr("BAD NAME; DROP"), Exception);
    // A constructor that throws leaves no object behind, so its entry in the list of managers must
    // be gone too; otherwise GetMgr would hand out a pointer to nothing.
    EXPECT_EQ(TBasicObjectMgr::GetMgr(bcEmpleado), nullptr);
}

// Loading -------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrSTest, GetObjectALoadsAnyRowOnceAndCountsUses) {
    AddWorker(3, "W3", 2); // marked as deleted: still loaded by ID
    Db->Exec("INSERT INTO TESTNOTES_TB VALUES (3, 'nota')");
    TWorkerMgr& mgr = Make();

    // The second argument asks for a use on behalf of the caller. With true the count reaches 2;
    // the later call with false returns the same pointer and leaves the count at 2.
    auto* w = static_cast<TWorker*>(mgr.GetObjectA(3, true));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetCode(), "W3");
    EXPECT_EQ(w->GetActivity(), 2);
    EXPECT_EQ(w->m_State, 'S');
    EXPECT_EQ(w->m_Note, "nota"); // completed by the subclass
    EXPECT_EQ(w->m_UseCount, 2);  // the cache's use and the caller's
    EXPECT_EQ(mgr.GetObjectA(3, false), w);
    EXPECT_EQ(w->m_UseCount, 2);

    // An ID of zero, a negative one and one without a row give null and no message: finding
    // nothing is not an error, unlike a row that cannot be read.
    EXPECT_EQ(mgr.GetObjectA(0, true), nullptr);
    EXPECT_EQ(mgr.GetObjectA(-3, true), nullptr);
    EXPECT_EQ(mgr.GetObjectA(99, true), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BasicObjectMgrSTest, CodesAreBoundNeverPartOfTheSql) {
    const std::string tricky = "O'Brien";
    // The quote in this code would end a string literal if the code were pasted into the
    // statement, so finding the row shows that it travels as a parameter.
    AddWorker(5, tricky);
    AddWorker(6, "x");
    TWorkerMgr& mgr = Make();

    TBasicObject* found = mgr.GetObjectS(tricky, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetRef(), 5);
    EXPECT_EQ(found->m_UseCount, 2);
    // A second look-up answers from the cache, by exact code.
    EXPECT_EQ(mgr.GetObjectS(tricky, false), found);
    // Pasted into the SQL, this text would make the condition true for other rows. As a bound
    // value it is just a code that no row has, hence null here and 0 from GetValidID below.
    EXPECT_EQ(mgr.GetObjectS("x' OR '1'='1", false), nullptr);

    // The caller owns the query that iGetQuery returns, and GetValidID borrows it. It is left
    // closed after each look-up, found or not, so it can be used again at once.
    std::unique_ptr<TGenericQuery> q(mgr.iGetQuery(nullptr));
    EXPECT_EQ(TBasicObjectMgrS::GetValidID(q.get(), tricky, WorkerTable), 5);
    EXPECT_EQ(TBasicObjectMgrS::GetValidID(q.get(), "x' OR '1'='1", WorkerTable), 0);
    EXPECT_EQ(TBasicObjectMgrS::GetValidID(q.get(), "nadie", WorkerTable), 0);
    EXPECT_FALSE(q->Active());
    // A table name cannot be a bound parameter, so it has to be checked before it goes into the
    // statement, and a bad one raises.
    EXPECT_THROW(TBasicObjectMgrS::GetValidID(q.get(), "x", "T; DROP TABLE TESTWORKERS_TB"), Exception);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BasicObjectMgrSTest, LoadByCodeOfACachedIdAnswersTheCachedObject) {
    AddWorker(5, "OLD");
    TWorkerMgr& mgr = Make();
    TBasicObject* cached = mgr.GetObjectA(5, false);
    cached->SetCode("CHANGED"); // the row still has OLD
    // The row with the code OLD is found and its ID, 5, turns out to be cached. The cached object
    // is the answer, though its code now differs; a second object for the same ID would let two
    // versions of one row live side by side.
    EXPECT_EQ(mgr.iLoadObjectS("OLD"), cached);
    EXPECT_EQ(mgr.CacheSize(), 1u);
}

TEST_F(BasicObjectMgrSTest, ExistsNameAndReload) {
    AddWorker(5, "W5", 1, 0, 2.5);
    TWorkerMgr& mgr = Make();

    // With true the question is put to the cache alone, with false to the database as well. Asking
    // does not load: the cache is still empty after the three calls.
    EXPECT_FALSE(mgr.ObjectExists(5, true));
    EXPECT_TRUE(mgr.ObjectExists(5, false));
    EXPECT_FALSE(mgr.ObjectExists(6, false));
    EXPECT_EQ(mgr.CacheSize(), 0u);

    // The flag means the same as in ObjectExists, but here false does load the object, as the
    // later call shows.
    EXPECT_EQ(mgr.GetObjectName(5, true), "");
    EXPECT_EQ(mgr.ReloadObject(5), nullptr); // not cached: nothing read
    EXPECT_EQ(mgr.CacheSize(), 0u);
    EXPECT_EQ(mgr.GetObjectName(5, false), "W5"); // loads it
    EXPECT_TRUE(mgr.ObjectExists(5, true));

    auto* w = static_cast<TWorker*>(mgr.GetObjectA(5, false));
    // An unsaved 99 in memory and a 7.5 in the row. ReloadObject drops the change in memory and
    // refills the object in place, so pointers already handed out stay good.
    w->SetHours(99);
    Db->Exec("UPDATE TESTWORKERS_TB SET HOURS=7.5 WHERE ID=5");
    EXPECT_EQ(mgr.ReloadObject(5), w);
    EXPECT_DOUBLE_EQ(w->GetHours(), 7.5);
    EXPECT_EQ(mgr.CacheSize(), 1u);
    EXPECT_EQ(mgr.GetObjectAudit(5, Now(), 0), nullptr);
}

// Lists ---------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrSTest, ListsTakeActiveRowsAndTheFilterColumn) {
    // The third argument is ACTIVITY and the fourth the filter column. Rows 3 (inactive) and 4
    // (deleted) may appear in no result, although their filter values match some cases; 1, 2 and 5
    // are left with the values 0, 1 and 2.
    AddWorker(1, "A", 1, 0);
    AddWorker(2, "B", 1, 1);
    AddWorker(3, "C", 0, 0);
    AddWorker(4, "D", 2, 1);
    AddWorker(5, "E", 1, 2);
    TWorkerMgr& mgr = Make();

    struct TCase {
        short filter;
        std::vector<int32_t> ids;     // the IDs form: column = filter, always
        std::vector<int32_t> objects; // the objects form: 1 → column 1; above 1 → column 0; else all
    };
    // The two forms differ on purpose in these cases. For filter 2 the IDs form looks for the
    // value 2 and finds row 5, while the objects form looks for 0 and finds row 1. For -1 no row
    // has that value, but the objects form then takes the three active rows.
    const TCase cases[] = {
        {0, {1}, {1, 2, 5}}, {1, {2}, {2}}, {2, {5}, {1}}, {3, {}, {1}}, {-1, {}, {1, 2, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.filter);
        TObjectRefList ids;
        EXPECT_EQ(mgr.GetObjectList(ids, bsGenerico, c.filter), static_cast<int>(c.ids.size()));
        EXPECT_EQ(ids, c.ids);
        TBasicObjectList objects;
        mgr.GetObjectList(objects, bsGenerico, c.filter, false);
        EXPECT_EQ(TBasicObjectMgr::BasicList2RefList(objects), c.objects);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BasicObjectMgrSTest, LoadObjectsAndListsSkipObjectsNoLongerActive) {
    AddWorker(1, "A");
    AddWorker(2, "B");
    AddWorker(3, "C", 0);
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(mgr.LoadObjects(), 2);

    // The change is made in memory and not saved, so the query still returns row 2. The list has
    // to look at the cached object's activity as well and leave it out.
    mgr.GetObjectA(2, false)->SetActivity(0); // cached, row still active
    TBasicObjectList objects;
    EXPECT_EQ(mgr.GetObjectList(objects, bsGenerico, 0, true), 1);
    EXPECT_EQ(objects[0]->GetRef(), 1);
    EXPECT_EQ(objects[0]->m_UseCount, 2);

    // Of the four IDs, 3 is inactive in its row, 2 is inactive in memory and 8 has no row, which
    // leaves 1. Being left out of the list does not keep an object out of the cache.
    EXPECT_EQ(mgr.GetObjectListID({3, 2, 1, 8}, objects, false), 1);
    EXPECT_EQ(objects[0]->GetRef(), 1);
    EXPECT_TRUE(mgr.ObjectExists(3, true)); // loaded for the list, but inactive

    TObjectRefList unloaded;
    AddWorker(4, "D");
    // Workers 1, 2 and 3 are in the cache by now, so the row added a moment ago is the one still
    // to load.
    EXPECT_EQ(mgr.iGetUnloadedObjects(unloaded, 0), 1);
    EXPECT_EQ(unloaded, TObjectRefList{4});
    // An ID without a row, 77, does not make the load of the others fail.
    EXPECT_TRUE(mgr.iLoadObjectsList({4, 77}));
    EXPECT_TRUE(mgr.ObjectExists(4, true));
}

TEST_F(BasicObjectMgrSTest, ReadFailuresAreReportedWithTheirMessages) {
    // A table without the HOURS and ISMODEL columns: rows cannot be read into the class.
    Db->Exec(std::string("CREATE TABLE SHORT_TB (") + BaseColumns +
             ", CALENDAR INTEGER, PROFESSION INTEGER)");
    Db->Exec("INSERT INTO SHORT_TB (ID, ACTIVITY, CODEX) VALUES (3, 1, 'S3')");
    Mgr = std::make_unique<TWorkerMgr>("SHORT_TB");
    // Drops what building the manager may have reported, so that the checks below see the messages
    // of the loads.
    MessagesMgr->PopMessages();

    // The row exists but lacks columns the class needs. The result is null, as for a missing row,
    // so the message is what tells the two cases apart.
    EXPECT_EQ(Mgr->GetObjectA(3, false), nullptr);
    std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(),
              "ERR - Error en TBasicObjectMgrS::iLoadObject() al leer el " + kWorkerText + " con el ID 3");

    // The look-up was by code, yet the message names ID 3: the ID had been read from the row
    // before the rest of it failed.
    EXPECT_EQ(Mgr->GetObjectS("S3", false), nullptr);
    EXPECT_EQ(Messages().back(),
              "ERR - Error en TBasicObjectMgrS::iLoadObjectS() al leer el " + kWorkerText + " con el ID 3");

    TBasicObjectList objects;
    EXPECT_EQ(Mgr->GetObjectList(objects, bsGenerico, 0, false), 0);
    EXPECT_EQ(Messages().back(), "Ocurrió un error al leer el " + kWorkerText + " con el ID 3");

    EXPECT_FALSE(Mgr->iLoadObjectsList({3}));
    EXPECT_EQ(Messages().back(), "Error al leer el " + kWorkerText + " con el ID 3");
    // After four failed reads by different routes, no half-filled object is left where a later
    // look-up could find it.
    EXPECT_EQ(Mgr->CacheSize(), 0u);

    // A table that went away: the operations report their exception and give the empty result.
    Db->Exec("DROP TABLE SHORT_TB");
    TObjectRefList ids;
    EXPECT_EQ(Mgr->GetObjectList(ids, bsGenerico, 0), 0);
    m = Messages();
    ASSERT_FALSE(m.empty());
    // rfind with start 0 and result 0 is a "begins with" test. The text after the line break comes
    // from the exception and is not compared.
    EXPECT_EQ(m.back().rfind("EXP - Excepción en TBasicObjectMgrS::GetObjectList()\r\n", 0), 0u) << m.back();
    EXPECT_EQ(Mgr->iLoadObject(3), nullptr);
    EXPECT_EQ(Messages().back().rfind("EXP - Excepción en TBasicObjectMgrS::iLoadObject()\r\n", 0), 0u);
}

TEST_F(BasicObjectMgrSTest, FailedCompletionOfALoadReportsAndKeepsNothing) {
    AddWorker(3, "W3");
    TWorkerMgr& mgr = Make();
    // Dropped after the manager was built, so the table check has passed and the worker's own row
    // still reads well. The failure comes in the later step that fetches the note, when an object
    // already exists and has to be discarded.
    Db->Exec(std::string("DROP TABLE ") + NotesTable); // the subclass cannot complete a load
    const std::string head = "EXP - Excepción en TBasicObjectMgrS::";

    EXPECT_EQ(mgr.GetObjectA(3, true), nullptr);
    EXPECT_EQ(Messages().back().rfind(head + "iLoadObject()\r\n", 0), 0u);
    EXPECT_EQ(mgr.GetObjectS("W3", true), nullptr);
    EXPECT_EQ(Messages().back().rfind(head + "iLoadObjectS()\r\n", 0), 0u);
    TBasicObjectList objects;
    EXPECT_EQ(mgr.GetObjectList(objects, bsGenerico, 0, false), 0);
    EXPECT_EQ(Messages().back().rfind(head + "GetObjectList()\r\n", 0), 0u);
    // True here does not mean that object 3 was loaded: the cache stays empty. A caller who needs
    // the object has to look for it afterwards.
    EXPECT_TRUE(mgr.iLoadObjectsList({3})); // its query was opened
    EXPECT_EQ(Messages().back().rfind(head + "iLoadObjectsList()\r\n", 0), 0u);
    EXPECT_EQ(mgr.CacheSize(), 0u);
}

// A manager whose objects are released by "another thread" as soon as they enter the cache.
class TReleasingMgr : public TWorkerMgr {
public:
    // Registers the object and at once unloads it, which stands for the worst moment another
    // thread could choose. The result is still true, so a caller that goes on using its pointer
    // after a successful registration would touch an object that may be gone. The ID is read
    // before the unload for the same reason.
    bool RegisterObject(TBasicObject* object) override {
        const bool registered = TWorkerMgr::RegisterObject(object);
        if (registered && Release) UnloadObject(object->GetRef(), true);
        return registered;
    }
    bool Release = true;
};

TEST_F(BasicObjectMgrSTest, ObjectReleasedRightAfterItsLoadIsNotTouchedAgain) {
    AddWorker(3, "W3");
    TReleasingMgr mgr;
    // The load succeeded, but its object left the cache before the manager could take a use of it.
    // Null is the honest answer; the raw pointer from the load must not be returned.
    EXPECT_EQ(mgr.GetObjectA(3, true), nullptr);
    EXPECT_EQ(mgr.GetObjectName(3, false), "");
    EXPECT_EQ(mgr.CacheSize(), 0u);

    // Read beside a cached object of the same ID: the copy goes, the cached one answers.
    mgr.Release = false;
    TBasicObject* cached = mgr.GetObjectA(3, false);
    ASSERT_NE(cached, nullptr);
    // With the code emptied the cached object has no name to give, so "W3" has to come from the
    // row. That read must not replace the cached object, whose pointer the test still holds.
    cached->SetCode("");
    EXPECT_EQ(mgr.GetObjectName(3, false), "W3");
    EXPECT_EQ(mgr.GetObjectA(3, false), cached);
    EXPECT_EQ(mgr.CacheSize(), 1u);
    EXPECT_TRUE(Messages().empty());
}

// An item whose constructor leaves values in its properties that its reset empties: hours (a
// plain property) and a list of IDs (a compound one, which an empty column leaves alone). Its own
// Reset counts its runs, and an item may hold an inner item of its own class, built (and reset)
// before it resets itself.
class TFilledItem : public TBasicObject {
public:
    // The inner item is built with the default false, which ends the recursion after one level.
    // The properties have to be described before Reset, which works through them. Inside this
    // constructor the virtual call reaches this class's Reset, so Resets is 1 when construction
    // ends.
    explicit TFilledItem(bool withInner = false) {
        if (withInner) Inner = std::make_unique<TFilledItem>();
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }
    void Reset() override {
        TBasicObject::Reset();
        ++Resets;
    }
    double GetHours() const { return m_Hours; }
    void SetHours(const double& v) { m_Hours = v; }
    TObjectRefList GetIds() const { return m_Ids; }
    void SetIds(const TObjectRefList& v) { m_Ids = v; }

    int Resets = 0;
    std::unique_ptr<TFilledItem> Inner;

protected:
    // The guard goes by class, not by object: the properties are described for the first item and
    // shared by the later ones. Without it a further item would add HOURS and IDS again. The names
    // must match the columns of the table.
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcObjetoAuxiliar)) return;
        TBasicObject::iStartAutomatization();
        AddAutomaticProperty(
            bcObjetoAuxiliar,
            new AutomaticProperty<double>(utDouble, "HOURS", &TFilledItem::GetHours, &TFilledItem::SetHours));
        AddAutomaticProperty(bcObjetoAuxiliar,
                             new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &TFilledItem::GetIds,
                                                                   &TFilledItem::SetIds));
    }

private:
    // The 5 and the 9 differ from the values a reset gives, 0 and an empty list, so a test can
    // tell whether the reset ran.
    double m_Hours = 5;
    TObjectRefList m_Ids{9};
};

class TFilledMgr : public TBasicObjectMgrS {
public:
    // The order matters. The table name is needed by the check, and building one item describes
    // the class's properties, from which the statements are made. The check is called here rather
    // than in a base constructor because virtual calls made there would not reach this class's
    // overrides.
    TFilledMgr() {
        m_MainTableName = "FILLED_TB";
        TFilledItem prototype;
        iReinit(false);
        iVerifyTables();
    }
    // WithInner is read at each call, so a test can switch it on after the manager is built and
    // before the rows are loaded. The new item belongs to whoever asked for it.
    TBasicObject* iGetNewObject() override { return new TFilledItem(WithInner); }
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }
    bool WithInner = false;
};

TEST_F(BasicObjectMgrSTest, ObjectsReadFromRowsAreResetAsNewOnesAre) {
    Db->Exec(std::string("CREATE TABLE FILLED_TB (") + BaseColumns + ", HOURS FLOAT, IDS TEXT)");
    // With no column list the values follow the table's order: the base columns, then HOURS and
    // IDS. Row 1 has nulls in both, which puts the reset to the test; row 2 has 7.5 and the list
    // "3;4", read as the IDs 3 and 4.
    Db->Exec("INSERT INTO FILLED_TB VALUES (1, 1, 'A', ' ', ' ', 45000.25, 45001.5, NULL, NULL)");
    Db->Exec("INSERT INTO FILLED_TB VALUES (2, 1, 'B', ' ', ' ', 45000.25, 45001.5, 7.5, '3;4')");
    TFilledMgr mgr;
    mgr.WithInner = true;
    ASSERT_EQ(mgr.LoadObjects(), 2);

    auto* a = static_cast<TFilledItem*>(mgr.GetObjectA(1, false));
    auto* b = static_cast<TFilledItem*>(mgr.GetObjectA(2, false));
    ASSERT_TRUE(a && b);
    // Null columns read as the empty values; an empty list column leaves the list reset.
    EXPECT_EQ(a->GetHours(), 0.0);
    EXPECT_TRUE(a->GetIds().empty());
    EXPECT_EQ(a->GetCreated().Val(), 45000.25);
    EXPECT_EQ(a->GetLastChange().Val(), 45001.5);
    EXPECT_EQ(b->GetHours(), 7.5);
    EXPECT_EQ(b->GetIds(), (TObjectRefList{3, 4}));
    // The class's own Reset ran once, and the inner item built with the one read was reset in
    // full, as any new item is.
    EXPECT_EQ(a->Resets, 1);
    ASSERT_NE(a->Inner, nullptr);
    EXPECT_EQ(a->Inner->GetHours(), 0.0);
    EXPECT_TRUE(a->Inner->GetIds().empty());
    // The inner item is no part of the row and so gets the present time, while the outer one keeps
    // the stored 45000.25. Whatever is spared in resetting the object being read must not spread
    // to others built during the same load.
    EXPECT_EQ(a->Inner->GetCreated(), Now());
    // Objects made outside a load are reset in full.
    std::unique_ptr<TBasicObject> fresh(mgr.GetNewObject(bsGenerico, false));
    // The same check on a new object that no row fills: 5 and 9 must have gone, and the date is
    // the clock's.
    auto* item = static_cast<TFilledItem*>(fresh.get());
    EXPECT_EQ(item->GetHours(), 0.0);
    EXPECT_TRUE(item->GetIds().empty());
    EXPECT_EQ(item->GetLastChange(), Now());
    EXPECT_TRUE(Messages().empty());
}

// A manager whose completion of a load caches a twin of some objects first, as another thread
// may do between the read of a row and its registration.
class TTwinningMgr : public TWorkerMgr {
public:
    // Runs while the original is read but not yet registered. For IDs such as 7, 107 and 207 a
    // twin takes the place in the cache, so the original then finds its ID occupied and the twin
    // has to be the answer.
    bool iCompleteLoad(TGenericQuery* source, TBasicObject* object) override {
        if (object->GetRef() % 100 == 7) {
            auto* twin = new TWorker;
            twin->SetRef(object->GetRef());
            twin->SetCode("twin");
            // A registered twin belongs to the cache; a refused one still belongs to this method
            // and is deleted here.
            if (!RegisterObject(twin)) delete twin;
        }
        return TWorkerMgr::iCompleteLoad(source, object);
    }
};

TEST_F(BasicObjectMgrSTest, ListsOfManyRowsKeepRowOrderUsesAndCachedObjects) {
    // More rows than one batch of registrations, some cached before, some inactive in the cache.
    Db->Exec("BEGIN");
    // The 700 inserts share the transaction opened above, which spares SQLite a commit for each
    // row.
    for (int id = 1; id <= 700; ++id)
        AddWorker(id, "W" + std::to_string(id));
    Db->Exec("COMMIT");
    for (bool emptyCache : {true, false}) {
        SCOPED_TRACE(emptyCache);
        TTwinningMgr mgr;
        // In the second run 300 is cached and active, and 301 is cached but inactive in memory.
        // The list then has 699 entries, while the cache still reaches 700, since 301 stays in it.
        if (!emptyCache) {
            ASSERT_NE(mgr.GetObjectA(300, false), nullptr);
            mgr.GetObjectA(301, false)->SetActivity(0);
        }
        TBasicObjectList objects;
        ASSERT_EQ(mgr.GetObjectList(objects, bsGenerico, 0, true), emptyCache ? 700 : 699);
        ASSERT_EQ(mgr.CacheSize(), 700u);
        int expected = 0;
        for (TBasicObject* object : objects) {
            // Steps over 301, which is missing from the list in the second run. The comparison
            // with the running number also shows that row order is kept, although objects enter
            // the list by different routes.
            if (++expected == 301 && !emptyCache) ++expected;
            ASSERT_EQ(object->GetRef(), expected);
            EXPECT_EQ(object, mgr.GetObjectA(expected, false));
            EXPECT_EQ(object->GetCode(), expected % 100 == 7 ? "twin" : "W" + std::to_string(expected));
            // A use for the list; one more for the cache when the list's read registered it.
            const bool readHere = expected % 100 != 7 && (emptyCache || expected != 300);
            // In the run with cached objects, worker 5 was read by the list and shows 1; worker
            // 300, cached before, and worker 307, whose twin came first, show 2.
            EXPECT_EQ(object->m_UseCount, readHere ? 1 : 2) << expected;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// Saving --------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrSTest, SaveInsertsThenUpdatesWithSecondaryRowAndClassification) {
    TWorkerMgr& mgr = Make();
    std::unique_ptr<TWorker> w(NewWorker("N1", "primera"));
    w->SetHours(8);
    // Entries left from earlier steps would spoil the count of exactly one below.
    Clasify.Clasified.clear();

    // SaveObject does not take the object over: the test's unique_ptr still owns it afterwards.
    ASSERT_TRUE(mgr.SaveObject(w.get()));
    EXPECT_EQ(w->m_State, 'S');
    EXPECT_EQ(w->GetLastChange(), Now());
    EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=1"), "N1");
    EXPECT_EQ(Db->Text("SELECT NOTE FROM TESTNOTES_TB WHERE ID=1"), "primera");
    ASSERT_EQ(Clasify.Clasified.size(), 1u);
    EXPECT_EQ(Clasify.Clasified[0].Node, bcEmpleado);
    EXPECT_EQ(Clasify.Clasified[0].ID, 1);

    w->SetHours(6.5);
    w->m_Note = "segunda";
    // The state is 'S' since the first save, so this one updates. Both the worker's row and the
    // note are overwritten, and the table still has one row.
    ASSERT_TRUE(mgr.SaveObject(w.get()));
    EXPECT_EQ(Count(WorkerTable), 1);
    EXPECT_EQ(Db->Text("SELECT HOURS FROM TESTWORKERS_TB WHERE ID=1"), "6.5");
    EXPECT_EQ(Db->Text("SELECT NOTE FROM TESTNOTES_TB WHERE ID=1"), "segunda");
    EXPECT_EQ(ConnectionMgr->GetCountConnections(1), 0); // the session went back to the pool
    EXPECT_TRUE(Messages().empty());
}

// Another program added rows after the counter was read: the insert that meets one of their IDs
// moves the counter past the highest stored ID and is tried once more; other failures are not.
TEST_F(BasicObjectMgrSTest, NewObjectsStepOverIDsStoredByAnotherProgram) {
    // Built while the table is empty, so the counter knows nothing of the three rows added next,
    // and the first new object gets 1, which is already taken.
    TWorkerMgr& mgr = Make();
    AddWorker(1, "OTRO1");
    AddWorker(2, "OTRO2");
    AddWorker(7, "OTRO7");
    std::unique_ptr<TWorker> first(NewWorker("N1"));
    ASSERT_EQ(first->GetRef(), 1);
    ASSERT_TRUE(mgr.SaveObject(first.get())) << MessagesMgr->GetMessages();
    // The highest stored ID is 7, so the object moves from 1 to 8. Its reference changes during
    // the save: callers must not keep an ID noted before it. The foreign row 1 is left as it was.
    EXPECT_EQ(first->GetRef(), 8);
    EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=8"), "N1");
    EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=1"), "OTRO1");
    EXPECT_TRUE(Messages().empty());
    std::unique_ptr<TWorker> second(NewWorker("N2"));
    EXPECT_EQ(second->GetRef(), 9);

    // In a batch, inside its transaction, the same.
    AddWorker(9, "OTRO9");
    AddWorker(10, "OTRO10");
    // The second object holds 9 and this one the number after it, both of them stored by now. In
    // the batch the second moves past 10 to 11, and the third, meeting row 10, moves past that 11
    // to 12.
    std::unique_ptr<TWorker> third(NewWorker("N3"));
    TBasicObjectList batch{second.get(), third.get()};
    ASSERT_EQ(mgr.SaveObjects(batch), 2) << MessagesMgr->GetMessages();
    EXPECT_EQ(second->GetRef(), 11);
    EXPECT_EQ(third->GetRef(), 12);

    // A failure on another key is not retried: the save fails as before and the counter stays.
    Db->Exec("CREATE UNIQUE INDEX TESTWORKERS_CODEX ON TESTWORKERS_TB (CODEX)");
    std::unique_ptr<TWorker> clash(NewWorker("OTRO1"));
    const int32_t id = clash->GetRef();
    EXPECT_FALSE(mgr.SaveObject(clash.get()));
    EXPECT_EQ(clash->GetRef(), id);
    EXPECT_EQ(clash->m_State, 'N');
    // No new ID was drawn for the failed object, so the counter still stands at the one it holds.
    // A new ID would not help when it is the code that clashes.
    EXPECT_EQ(mgr.iGetLastID(), -id);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ERR - Ya existe un objeto con el código 'OTRO1' (Empleado): indique otro código."});
}

TEST_F(BasicObjectMgrSTest, SavesKeepTheDeclaredForeignKeysOrFailAsAWhole) {
    AddKeyedTable();
    AddPlain("TESTCALENDARS_TB", 5, "C5");
    auto mgr = std::make_unique<TKeyedWorkerMgr>();
    // A calendar of 0 stands for none. As a plain 0 it would be checked against the calendars
    // table, where no row 0 exists; NULL is exempt from a foreign key.
    auto worker = [&](const std::string& code, int32_t calendar) {
        auto* w = static_cast<TWorker*>(mgr->GetNewObject(bsGenerico, true));
        w->SetCode(code);
        w->SetCalendar(calendar);
        return std::unique_ptr<TWorker>(w);
    };
    // No calendar is stored as NULL, on insert and on update; a stored calendar as itself.
    auto none = worker("NONE", 0);
    auto five = worker("FIVE", 5);
    ASSERT_TRUE(mgr->SaveObject(none.get())) << MessagesMgr->GetMessages();
    ASSERT_TRUE(mgr->SaveObject(five.get())) << MessagesMgr->GetMessages();
    none->SetHours(3);
    ASSERT_TRUE(mgr->SaveObject(none.get())) << MessagesMgr->GetMessages();
    EXPECT_EQ(Count(KeyedTable, "CODEX='NONE' AND CALENDAR IS NULL AND HOURS=3"), 1);
    EXPECT_EQ(Count(KeyedTable, "CODEX='FIVE' AND CALENDAR=5"), 1);
    EXPECT_TRUE(Messages().empty());

    // A calendar that no row has: the commit fails, nothing is stored and the object is as it was.
    struct TCase {
        const char* name;
        std::function<bool(TWorker*)> save;
        const char* message;
    } cases[] = {
        {"single", [&](TWorker* w) { return mgr->SaveObject(w); },
         "EXP - Excepción en TBasicObjectMgrS::SaveObject()\r\nNo se pudo confirmar la transacción"},
        {"batch",
         [&](TWorker* w) {
             // A sound object goes first in the batch, so the test also shows that it is not
             // stored when its neighbour breaks the commit.
             auto good = worker("GOOD", 5);
             TBasicObjectList batch{good.get(), w};
             return mgr->SaveObjects(batch) == 2;
         },
         "EXP - Excepción en TBasicObjectMgrS::SaveObjects()\r\nNo se pudo confirmar la transacción"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = worker("BAD", 99);
        const int32_t id = bad->GetRef();
        const TDateTime lastChange = bad->GetLastChange();
        // The inserts themselves succeed and the missing calendar 99 comes to light at the commit.
        // By then the object has already been changed as saved, so its state, ID, code and date
        // have to be put back.
        EXPECT_FALSE(c.save(bad.get()));
        EXPECT_EQ(bad->m_State, 'N');
        EXPECT_EQ(bad->GetRef(), id);
        EXPECT_EQ(bad->GetCode(), "BAD");
        EXPECT_EQ(bad->GetLastChange(), lastChange);
        EXPECT_EQ(Count(KeyedTable), 2);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    // Read back, NULL is no calendar; the database holds no broken reference.
    mgr = std::make_unique<TKeyedWorkerMgr>();
    auto* read = static_cast<TWorker*>(mgr->GetObjectS("NONE", false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCalendar(), 0);
    EXPECT_EQ(Db->Text("PRAGMA foreign_key_check"), "");
}

TEST_F(BasicObjectMgrSTest, SavingADeletedObjectPrefixesItsCode) {
    TWorkerMgr& mgr = Make();
    const std::string n = "ñandú";
    struct TCase {
        int32_t id;
        std::string code;
        std::string stored;
    } cases[] = {
        {12, "ABC", "12_ABC"},
        {13, std::string(40, 'x'), "13_" + std::string(27, 'x')},
        {14, n + n + n + n + n + n, "14_" + n + n + n + n + n + "ña"}, // 30 characters, not bytes
    };
    // The third code has six words of five characters. After "14_" there is room for 27
    // characters, five words and "ña". In UTF-8 each word takes seven bytes, so a cut by bytes
    // would end elsewhere and could split a letter.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<TWorker> w(NewWorker(c.code));
        // The ID is set by hand so that the prefix is known; the activity 2 is what makes the save
        // add it.
        w->SetRef(c.id);
        w->SetActivity(2);
        ASSERT_TRUE(mgr.SaveObject(w.get()));
        EXPECT_EQ(w->GetCode(), c.stored);
        EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=" + IntToStr(c.id)), c.stored);
    }
}

TEST_F(BasicObjectMgrSTest, FailedSaveLeavesNoRowAndTheObjectAsItWas) {
    TWorkerMgr& mgr = Make();
    // The activity is 2, so the save puts a prefix on the code before the note fails. "F1"
    // afterwards shows that the prefix was taken off again; if it stayed, a second attempt would
    // add another.
    std::unique_ptr<TWorker> w(NewWorker("F1", "FAIL"));
    w->SetActivity(2);
    const TDateTime before = w->GetLastChange();
    Clasify.Clasified.clear();

    EXPECT_FALSE(mgr.SaveObject(w.get()));
    EXPECT_EQ(Count(WorkerTable), 0);
    EXPECT_EQ(Count(NotesTable), 0);
    EXPECT_EQ(w->m_State, 'N');
    EXPECT_EQ(w->GetCode(), "F1");
    EXPECT_EQ(w->GetLastChange(), before);
    EXPECT_TRUE(Clasify.Clasified.empty());

    // Mended, it saves as a new object.
    w->m_Note = "ok";
    w->SetActivity(1);
    EXPECT_TRUE(mgr.SaveObject(w.get()));
    EXPECT_EQ(Count(WorkerTable), 1);

    // An inconsistent object is refused with its message.
    std::unique_ptr<TWorker> empty(NewWorker(""));
    EXPECT_FALSE(mgr.SaveObject(empty.get()));
    EXPECT_EQ(Messages().back(), "ERR: El objeto [" + kWorkerText + ",] no es consistente.");
}

TEST_F(BasicObjectMgrSTest, ASecondObjectWithAStoredCodeIsRefusedInWords) {
    Db->Exec("CREATE UNIQUE INDEX TESTWORKERS_CODEX ON TESTWORKERS_TB (CODEX)");
    TWorkerMgr& mgr = Make();
    std::unique_ptr<TWorker> first(NewWorker("DUP")), second(NewWorker("DUP")), third(NewWorker("DUP"));
    ASSERT_TRUE(mgr.SaveObject(first.get()));
    // Messages() also empties the list, so the exact comparisons below hold just the messages of
    // the call before them.
    Messages();
    const std::string refusal = "ERR - Ya existe un objeto con el código 'DUP' (Empleado): indique otro código.";

    EXPECT_FALSE(mgr.SaveObject(second.get()));
    EXPECT_EQ(Messages(), std::vector<std::string>{refusal});
    EXPECT_EQ(second->m_State, 'N');
    EXPECT_EQ(second->GetCode(), "DUP");
    TBasicObjectList batch{third.get()};
    EXPECT_EQ(mgr.SaveObjects(batch), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{refusal});
    EXPECT_EQ(Count(WorkerTable), 1);
}

TEST_F(BasicObjectMgrSTest, InconsistentObjectRollsTheBatchBackWithOneMessage) {
    TWorkerMgr& mgr = Make();
    std::vector<std::unique_ptr<TWorker>> owned;
    owned.emplace_back(NewWorker("B1"));
    // The empty code makes the middle object inconsistent, with a sound one on each side of it.
    owned.emplace_back(NewWorker(""));
    owned.emplace_back(NewWorker("B3"));
    TBasicObjectList batch{owned[0].get(), owned[1].get(), owned[2].get()};
    const TDateTime before = owned[0]->GetLastChange();

    EXPECT_EQ(mgr.SaveObjects(batch), 0);
    std::vector<std::string> m = Messages();
    int errs = 0;
    // Adds one for each text that begins with "ERR", which covers both the "ERR:" of a single save
    // and the "ERR -" of a batch. The fault must be reported by one of them, not by both.
    for (const std::string& text : m)
        errs += text.rfind("ERR", 0) == 0;
    EXPECT_EQ(errs, 1);
    EXPECT_EQ(m.back(), "ERR - El objeto a grabar no es consistente.");
    EXPECT_EQ(Count(WorkerTable), 0);
    EXPECT_EQ(Count(NotesTable), 0);
    EXPECT_EQ(owned[0]->m_State, 'N');
    EXPECT_EQ(owned[0]->GetLastChange(), before);
}

TEST_F(BasicObjectMgrSTest, FailedWriteInBatchLeavesNoObjectClaimingToBeSaved) {
    AddWorker(1, "STORED");
    TWorkerMgr& mgr = Make();
    auto* stored = static_cast<TWorker*>(mgr.GetObjectA(1, false));
    stored->SetActivity(2); // its save changes the code
    stored->m_Note = "x";
    std::vector<std::unique_ptr<TWorker>> owned;
    owned.emplace_back(NewWorker("B2"));
    owned.emplace_back(NewWorker("B3", "FAIL"));
    // The failing object is last, so the two before it have been written when the fault appears.
    // One was updated and the other inserted, which makes the test cover the return of both kinds.
    TBasicObjectList batch{stored, owned[0].get(), owned[1].get()};

    EXPECT_EQ(mgr.SaveObjects(batch), 0);
    EXPECT_EQ(Count(WorkerTable), 1);
    EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=1"), "STORED");
    EXPECT_EQ(Count(NotesTable), 0);
    EXPECT_EQ(stored->m_State, 'S');
    EXPECT_EQ(stored->GetCode(), "STORED");
    // An object left as 'S' here would go to an update at the next attempt and match no row.
    EXPECT_EQ(owned[0]->m_State, 'N');

    // All of them save once the fault is mended: the new one is inserted, not updated. The batch
    // is one transaction, so a clock that moves on while it runs still gives every object, and
    // its row, one LASTCHANGE.
    owned[1]->m_Note = "ok";
    const TDateTime start = EncodeDateTime(2024, 3, 6, 8, 0, 0, 0);
    int ticks = 0;
    // Dates count in days, so each reading moves on by one second. If the batch read the clock
    // once for each object, the dates would differ and the comparison below would fail.
    SetClock([&] { return TDateTime(start.Val() + ticks++ / double(SecsPerDay)); });
    EXPECT_EQ(mgr.SaveObjects(batch), 3);
    // The function refers to local variables, so it has to be removed before they go out of scope.
    SetClock(nullptr);
    EXPECT_EQ(Count(WorkerTable), 3);
    EXPECT_EQ(stored->GetCode(), "1_STORED");
    EXPECT_EQ(Count(NotesTable), 3);
    const TDateTime stamp = stored->GetLastChange();
    EXPECT_GE(stamp.Val(), start.Val());
    for (TBasicObject* object : batch) {
        EXPECT_EQ(object->GetLastChange(), stamp) << object->GetCode();
        EXPECT_EQ(Db->Real("SELECT LASTCHANGE FROM TESTWORKERS_TB WHERE ID=" + std::to_string(object->GetRef())),
                  stamp.Val())
            << object->GetCode();
    }
}

TEST_F(BasicObjectMgrSTest, SaveInsideTheCallersTransaction) {
    TWorkerMgr& mgr = Make();
    std::unique_ptr<TGenericQuery> q(mgr.iGetQuery(nullptr));
    TSeance* session = q->GetSeance();
    session->BeginTrans();
    std::unique_ptr<TWorker> a(NewWorker("T1")), bad(NewWorker("T2", "FAIL"));
    // This form writes through the caller's query and leaves the commit to the caller.
    EXPECT_TRUE(mgr.SaveObject(q.get(), a.get()));
    // The worker's row goes in before its note fails, so the save has to take that row back on its
    // own. Rolling the transaction back would also lose T1, and the transaction is still open
    // afterwards.
    EXPECT_FALSE(mgr.SaveObject(q.get(), bad.get()));
    EXPECT_TRUE(session->InTransaction());
    EXPECT_TRUE(session->CommitTrans());
    // The failed object left none of its rows; the other one stays.
    EXPECT_EQ(Count(WorkerTable), 1);
    EXPECT_EQ(Count(NotesTable), 1);
}

// A new row whose further rows fail is taken back; when even that fails, the caller's whole
// transaction is lost rather than committed with half an object in it.
TEST_F(BasicObjectMgrSTest, ANewRowThatCannotBeTakenBackLosesTheCallersTransaction) {
    TWorkerMgr& mgr = Make();
    // The trigger refuses deletes on the workers' table, so the row of T2 cannot be removed once
    // its note has failed.
    Db->Exec(
        "CREATE TRIGGER KEEP_WORKERS BEFORE DELETE ON TESTWORKERS_TB BEGIN SELECT RAISE(ABORT, 'no'); END");
    std::unique_ptr<TGenericQuery> q(mgr.iGetQuery(nullptr));
    TSeance* session = q->GetSeance();
    session->BeginTrans();
    std::unique_ptr<TWorker> a(NewWorker("T1")), bad(NewWorker("T2", "FAIL")), later(NewWorker("T3"));
    const int32_t badId = bad->GetRef();
    EXPECT_TRUE(mgr.SaveObject(q.get(), a.get()));
    EXPECT_FALSE(mgr.SaveObject(q.get(), bad.get()));
    EXPECT_EQ(bad->m_State, 'N');
    EXPECT_EQ(bad->GetRef(), badId);
    // Nothing more is written in the lost transaction, and its commit fails.
    EXPECT_FALSE(mgr.SaveObject(q.get(), later.get()));
    // T1 is lost as well, although its save answered true. In a caller's transaction a true from
    // SaveObject is provisional, and the result of the commit decides.
    EXPECT_FALSE(session->CommitTrans());
    EXPECT_EQ(Count(WorkerTable), 0);
    EXPECT_EQ(Count(NotesTable), 0);
}

// Logical delete --------------------------------------------------------------------------------

TEST(BasicObjectMgrSDialects, DeleteCodeLinesByConnectionType) {
    // This form cuts the prefixed code back to the length the value had, so it cannot outgrow the
    // column; the others join the two without a cut. The texts end in a comma, so another
    // assignment has to follow them.
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeLine(2, 15), "CODEX=LEFT('15' + CODEX,DATALENGTH(CODEX)),");
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeLine(3, 15), "CODEX='15' || CODEX, ");
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeLine(7, 15), "CODEX='15' || CODEX, ");
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeLine(4, 15), "CODEX='15' || CODEX,");
    // The list forms take the prefix from each row's own ID, because one statement marks many
    // rows.
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeListLine(2),
              "CODEX=LEFT(LTRIM(STR(ID)) + CODEX, DATALENGTH(CODEX)),");
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeListLine(3), "CODEX=TO_CHAR(ID) || CODEX, ");
    EXPECT_EQ(TBasicObjectMgrS::GetDelCodeListLine(4), "CODEX=CAST(ID AS TEXT) || CODEX,");
}

TEST_F(BasicObjectMgrSTest, DelObjectMarksTheRowAndPrefixesTheCode) {
    AddWorker(15, "ABC");
    TWorkerMgr& mgr = Make();
    TBasicObject* w = mgr.GetObjectA(15, false);

    ASSERT_TRUE(mgr.LockObject(15));
    // The lock stops the delete before anything is written: the row keeps activity 1 and the
    // result is 0.
    EXPECT_EQ(mgr.DelObject(w, true), 0);
    EXPECT_EQ(Messages().back(), "El objeto 'ABC' está bloqueado para modificaciones");
    EXPECT_EQ(Db->Number("SELECT ACTIVITY FROM TESTWORKERS_TB WHERE ID=15"), 1);
    ASSERT_TRUE(mgr.UnlockObject(15));

    EXPECT_EQ(mgr.DelObject(w, true), 1);
    // The delete statement joins ID and code directly, "15ABC", whereas saving an object with
    // activity 2 puts an underscore between them, as in "12_ABC".
    EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=15"), "15ABC");
    EXPECT_EQ(Db->Number("SELECT ACTIVITY FROM TESTWORKERS_TB WHERE ID=15"), 2);
    EXPECT_DOUBLE_EQ(Db->Real("SELECT LASTCHANGE FROM TESTWORKERS_TB WHERE ID=15"), Now().Val());
    EXPECT_FALSE(mgr.ObjectExists(15, true)); // last use given back and removed
    ASSERT_EQ(Clasify.Unclasified.size(), 1u);
    EXPECT_EQ(Clasify.Unclasified[0].ID, 15);
    TObjectRefList ids;
    EXPECT_EQ(mgr.GetObjectList(ids, bsGenerico, 0), 0);

    // No row changed: still marked in memory and released.
    std::unique_ptr<TWorker> ghost(NewWorker("GHOST"));
    ghost->SetRef(500);
    // The result counts rows changed, so 0 does not mean that the object in memory was left alone.
    // With false no use is given back, and the test goes on owning the object.
    EXPECT_EQ(mgr.DelObject(ghost.get(), false), 0);
    EXPECT_EQ(ghost->GetActivity(), 2);
}

TEST_F(BasicObjectMgrSTest, DelObjectsMarksAllOrNothing) {
    for (int32_t id = 1; id <= 4; ++id)
        AddWorker(id, "C" + IntToStr(id));
    TWorkerMgr& mgr = Make();
    TBasicObject* third = mgr.GetObjectA(3, false);
    // Worker 2 has a use taken by the test, worker 3 just the cache's own. The difference decides
    // which of them leaves the cache after the delete.
    TBasicObject* second = mgr.GetObjectA(2, true);

    ASSERT_TRUE(mgr.LockObject(3));
    TObjectRefList ids{1, 2, 3, 4};
    // One locked object refuses the whole list, including 1 and 2, which come before it and are
    // not locked.
    EXPECT_FALSE(mgr.DelObjects(ids));
    EXPECT_EQ(Messages().back(), "El objeto 'C3' está bloqueado para modificaciones");
    EXPECT_EQ(Count(WorkerTable, "ACTIVITY=2"), 0);
    EXPECT_EQ(third->GetActivity(), 1);
    mgr.UnlockObject(3);

    TObjectRefList none{70, 71};
    // IDs that match no row give false as well, so the result tells that something was marked, not
    // merely that the call ran.
    EXPECT_FALSE(mgr.DelObjects(none));
    EXPECT_EQ(second->GetActivity(), 1);

    EXPECT_TRUE(mgr.DelObjects(ids));
    EXPECT_EQ(Count(WorkerTable, "ACTIVITY=2"), 4);
    // Worker 4 was not loaded by this test, and its row is marked and prefixed all the same.
    EXPECT_EQ(Db->Text("SELECT CODEX FROM TESTWORKERS_TB WHERE ID=4"), "4C4");
    EXPECT_FALSE(mgr.ObjectExists(3, true));
    ASSERT_TRUE(mgr.ObjectExists(2, true)); // a use of it is still out
    EXPECT_EQ(second->GetActivity(), 2);
    // Four in total, one for each deleted object, so the two refused calls before took nothing out
    // of the classification.
    EXPECT_EQ(Clasify.Unclasified.size(), 4u);
}

TEST_F(BasicObjectMgrSTest, AnObjectInUseStaysAndTheMessageNamesItsUsers) {
    AddPlain("TESTCALENDARS_TB", 1, "CAL");
    AddPlain("TESTCALENDARS_TB", 2, "OLD");
    AddPlain("TESTSIMPLE_TB", 3, "CAT");
    for (int32_t id = 1; id <= 12; ++id)
        AddWorker(id, "E" + IntToStr(id));
    AddWorker(20, "GONE", 2);
    Db->Exec("UPDATE TESTWORKERS_TB SET CALENDAR=1 WHERE ID<=12");
    Db->Exec("UPDATE TESTWORKERS_TB SET PROFESSION=3 WHERE ID=5");
    // Calendar 2 is used by a deleted worker alone, which must not hold it back.
    Db->Exec("UPDATE TESTWORKERS_TB SET CALENDAR=2 WHERE ID=20");
    TWorkerMgr& workers = Make();
    TPlainMgr<bcCalendario> calendars("TESTCALENDARS_TB");
    TPlainMgr<bcObjetoAuxiliar> simple("TESTSIMPLE_TB");
    // A cached employee refers by what it holds, beside what the rows of the others hold.
    auto* first = static_cast<TWorker*>(workers.GetObjectA(1, false));
    ASSERT_NE(first, nullptr);
    // Changed in memory and not saved, so the row of worker 1 does not show this reference. The
    // later message names E1 from the cache and E5 from its row.
    first->SetProfession(TSmartRef(3));

    // Twelve workers use the calendar. The message gives ten codes and sums up the other two as "y
    // 2 más".
    EXPECT_EQ(calendars.DelObject(calendars.GetObjectA(1, false), false), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ERR - No se puede eliminar Calendario 'CAL': está en uso por 12 "
                                                   "Empleados (E1, E2, E3, E4, E5, E6, E7, E8, E9, E10 y 2 más)."});
    TObjectRefList ids{3};
    EXPECT_FALSE(simple.DelObjects(ids));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "ERR - No se puede eliminar Objeto auxiliar 'CAT': está en uso por 2 Empleados (E1, E5)."});
    EXPECT_EQ(Count("TESTCALENDARS_TB", "ACTIVITY=2"), 0);
    EXPECT_EQ(Count("TESTSIMPLE_TB", "ACTIVITY=2"), 0);

    // What a deleted object referred to is free; so is what nothing refers to any more.
    EXPECT_EQ(calendars.DelObject(calendars.GetObjectA(2, false), false), 1);
    // Both sources have to be cleared: the cached worker here and the rows in the next statement.
    // Either one left at 3 would still block the delete.
    first->SetProfession(TSmartRef(0));
    Db->Exec("UPDATE TESTWORKERS_TB SET PROFESSION=0");
    EXPECT_TRUE(simple.DelObjects(ids));
    EXPECT_EQ(Count("TESTSIMPLE_TB", "ACTIVITY=2"), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST(BasicObjectMgrSUses, TheUsersAreNamedByClassInTheirOrder) {
    const TObjectUses uses{{bcEmpleado, 4, "E4"}, {bcPlaza, 9, "P9"}, {bcEmpleado, 2, "E2"}, {bcPlan, 1, "REAL"}};
    // Classes come in the order of their first use and the codes in the order given, so E2 joins
    // E4 although P9 stands between them. A comma separates the groups, "y" joins the last one,
    // and the class name is plural above one.
    EXPECT_EQ(TBasicObjectMgrS::UsesText(uses), "2 Empleados (E4, E2), 1 Plaza (P9) y 1 Plan (REAL)");
    EXPECT_EQ(TBasicObjectMgrS::UsesText({{bcPlaza, 9, "P9"}}), "1 Plaza (P9)");
}

// Replication -----------------------------------------------------------------------------------

TEST_F(BasicObjectMgrSTest, ReplicateRegistersAndSavesWhenAsked) {
    AddWorker(1, "SRC", 1, 0, 4.0);
    TWorkerMgr& mgr = Make();
    TBasicObject* source = mgr.GetObjectA(1, false);

    TBasicObjectList copies;
    // Makes one copy for each code. With false they are registered in the cache but not stored, so
    // the table still holds just the source.
    ASSERT_TRUE(mgr.ReplicateObject(source, {"R1", "R2"}, copies, false));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->m_State, 'N');
    EXPECT_TRUE(mgr.ObjectExists(copies[1]->GetRef(), true));
    EXPECT_EQ(Count(WorkerTable), 1);

    // The list is filled anew: its second entry is now R4, saved, and no longer R2. The table has
    // three rows, the source and these two, because the earlier copies stay in memory.
    ASSERT_TRUE(mgr.ReplicateObject(source, {"R3", "R4"}, copies, true));
    EXPECT_EQ(Count(WorkerTable), 3);
    EXPECT_EQ(Db->Text("SELECT HOURS FROM TESTWORKERS_TB WHERE CODEX='R4'"), "4.0");
    EXPECT_EQ(copies[1]->m_State, 'S');
    // Without a code there is nothing to copy, and that counts as failure.
    EXPECT_FALSE(mgr.ReplicateObject(source, {}, copies, true));
}

} // namespace
