// Two programs on one database file, each with its own manager, cache and edit locks: neither
// sees the other's. A save or delete over a row that the other stored since the object was read
// is refused and changes nothing; ReloadChanged ("Refrescar datos") reads what the other stored.
// Both run on one fixed clock, so that their saves fall on the same millisecond.
#include <memory>
#include <string>

#include "Datetime.h"
#include "test_dbmgrsupport.h"

using namespace dbmgrtest;

namespace {

class OtherProgramTest : public TDbMgrTest {
protected:
    void SetUp() override {
        TDbMgrTest::SetUp();
        Mine = std::make_unique<TWorkerMgr>();
        Theirs = std::make_unique<TWorkerMgr>();
    }
    void TearDown() override {
        Theirs.reset();
        Mine.reset();
        TDbMgrTest::TearDown();
    }
    // An employee stored by this program and read by the other one: each holds its own object.
    std::pair<TWorker*, TWorker*> Shared(const std::string& code, double hours) {
        auto* mine = static_cast<TWorker*>(Mine->GetNewObject(bsGenerico, true));
        mine->SetCode(code);
        mine->SetHours(hours);
        EXPECT_TRUE(Mine->SaveObject(mine)) << MessagesMgr->PopMessages();
        EXPECT_TRUE(Mine->RegisterObject(mine));
        auto* theirs = static_cast<TWorker*>(Theirs->GetObjectA(mine->GetRef(), false));
        EXPECT_NE(theirs, mine);
        return {mine, theirs};
    }
    std::string Stored(const std::string& column, int32_t id) {
        return Db->Text("SELECT " + column + " FROM " + WorkerTable + " WHERE ID = " + std::to_string(id));
    }
    // An import of one record with the attributes given, after its header record.
    static std::string Import(const std::string& attributes) {
        return "<DATAPACKET><ROWDATA><RECORD CODEX=\"Código\"/><RECORD " + attributes +
               "/></ROWDATA></DATAPACKET>";
    }
    double StoredChange(int32_t id) { return std::stod(Stored("LASTCHANGE", id)); }
    static std::string Refusal(const std::string& code, bool deleting) {
        return "ERR - El objeto [Empleado," + code +
               "] ha sido modificado por otro usuario o programa desde que se "
               "leyó: recárguelo (Refrescar datos) antes de " +
               (deleting ? "borrarlo." : "grabar.");
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 16, 10, 0, 0, 0)};
    std::unique_ptr<TWorkerMgr> Mine, Theirs;
};

TEST_F(OtherProgramTest, ASaveOverWhatTheOtherStoredIsRefusedUntilReloaded) {
    auto [mine, theirs] = Shared("E05", 30);
    const int32_t id = mine->GetRef();
    theirs->SetHours(40);
    theirs->m_Note = "cobertura";
    ASSERT_TRUE(Theirs->SaveObject(theirs)) << MessagesMgr->PopMessages();

    const TDateTime read = mine->GetLastChange();
    mine->SetHours(35);
    mine->m_Note = "teléfono";
    EXPECT_FALSE(Mine->SaveObject(mine));
    EXPECT_EQ(MessagesMgr->PopMessages(), Refusal("E05", false));
    EXPECT_EQ(Stored("HOURS", id), "40.0");
    EXPECT_EQ(Db->Text(std::string("SELECT NOTE FROM ") + NotesTable + " WHERE ID = " + std::to_string(id)),
              "cobertura");
    EXPECT_EQ(mine->GetLastChange().Val(), read.Val());
    EXPECT_EQ(mine->m_State, TBasicObject::StateStored);

    // Read again, the object holds the other's change, and its own save goes through.
    EXPECT_EQ(Mine->ReloadChanged(), 1);
    EXPECT_EQ(mine->GetHours(), 40);
    mine->SetHours(41);
    EXPECT_TRUE(Mine->SaveObject(mine)) << MessagesMgr->PopMessages();
    EXPECT_EQ(Stored("HOURS", id), "41.0");
    // Now the other program is behind.
    EXPECT_FALSE(Theirs->SaveObject(theirs));
    EXPECT_EQ(MessagesMgr->PopMessages(), Refusal("E05", false));
    EXPECT_EQ(Mine->ReloadChanged(), 0);
}

TEST_F(OtherProgramTest, TwoObjectsSavedTogetherAreStoredBothOrNeither) {
    auto [first, firstTheirs] = Shared("E03", 30);
    auto [second, secondTheirs] = Shared("E05", 30);
    secondTheirs->SetHours(20);
    ASSERT_TRUE(Theirs->SaveObject(secondTheirs));
    (void)firstTheirs;

    const TDateTime firstRead = first->GetLastChange();
    first->SetHours(10);
    second->SetHours(10);
    TBasicObjectList both{first, second};
    EXPECT_EQ(Mine->SaveObjects(both), 0);
    EXPECT_EQ(MessagesMgr->PopMessages(), Refusal("E05", false));
    EXPECT_EQ(Stored("HOURS", first->GetRef()), "30.0");
    EXPECT_EQ(Stored("HOURS", second->GetRef()), "20.0");
    EXPECT_EQ(first->GetLastChange().Val(), firstRead.Val());
}

TEST_F(OtherProgramTest, ADeleteOfWhatTheOtherChangedIsRefused) {
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "DelObjects" : "DelObject");
        const std::string code = list ? "E2" : "E1";
        auto [mine, theirs] = Shared(code, 30);
        const int32_t id = mine->GetRef();
        theirs->SetHours(40);
        ASSERT_TRUE(Theirs->SaveObject(theirs));

        TObjectRefList ids{id};
        if (list)
            EXPECT_FALSE(Mine->DelObjects(ids));
        else
            EXPECT_EQ(Mine->DelObject(mine, false), 0);
        EXPECT_EQ(MessagesMgr->PopMessages(), Refusal(code, true));
        EXPECT_EQ(Stored("ACTIVITY || ' ' || CODEX", id), "1 " + code);
        EXPECT_EQ(mine->GetActivity(), 1);

        Mine->ReloadChanged();
        if (list)
            EXPECT_TRUE(Mine->DelObjects(ids)) << MessagesMgr->PopMessages();
        else
            EXPECT_EQ(Mine->DelObject(mine, false), 1) << MessagesMgr->PopMessages();
        EXPECT_EQ(Stored("ACTIVITY", id), "2");
    }
}

TEST_F(OtherProgramTest, ReloadingLeavesTheObjectsBeingEditedAndTakesDeletedRows) {
    auto [edited, editedTheirs] = Shared("E1", 30);
    auto [viewed, viewedTheirs] = Shared("E2", 30);
    auto [deleted, deletedTheirs] = Shared("E3", 30);
    ASSERT_TRUE(Mine->LockObject(edited->GetRef()));
    editedTheirs->SetHours(1);
    viewedTheirs->SetHours(2);
    ASSERT_TRUE(Theirs->SaveObject(editedTheirs));
    ASSERT_TRUE(Theirs->SaveObject(viewedTheirs));
    ASSERT_EQ(Theirs->DelObject(deletedTheirs, false), 1);

    EXPECT_EQ(Mine->ReloadChanged(), 2);
    EXPECT_EQ(edited->GetHours(), 30);
    EXPECT_EQ(viewed->GetHours(), 2);
    EXPECT_EQ(deleted->GetActivity(), 2);
    TBasicObjectList listed;
    Mine->GetObjectList(listed, bsGenerico, 0, false);
    EXPECT_EQ(listed.size(), 2u);
    // The editor's save is the one checked.
    edited->SetHours(3);
    EXPECT_FALSE(Mine->SaveObject(edited));
    EXPECT_EQ(MessagesMgr->PopMessages(), Refusal("E1", false));
    Mine->UnlockObject(edited->GetRef());
}

// An import updates a row starting from the row as its own transaction reads it: a column the
// file does not carry keeps what the other program stored since this one cached the object, never
// the value cached; the cached object, the same instance, takes what is stored.
TEST_F(OtherProgramTest, AnImportKeepsWhatTheOtherStoredInTheColumnsItDoesNotCarry) {
    auto [mine, theirs] = Shared("E05", 30);
    const int32_t id = mine->GetRef();
    theirs->SetHours(40);
    ASSERT_TRUE(Theirs->SaveObject(theirs)) << MessagesMgr->PopMessages();

    EXPECT_EQ(Mine->ImportFromXML(nullptr, 1, Import("CODEX=\"E05\" DESCRIPTION=\"importada\""), bsGenerico),
              1)
        << MessagesMgr->PopMessages();
    EXPECT_EQ(Stored("HOURS", id), "40.0");
    EXPECT_EQ(Stored("DESCRIPTION", id), "importada");
    EXPECT_EQ(Mine->TBasicObjectMgr::GetObjectA(id, false), mine);
    EXPECT_EQ(mine->GetHours(), 40);
    EXPECT_EQ(mine->GetDescription(), "importada");
}

// An import within the millisecond of the other program's save (one fixed clock) moves LASTCHANGE
// past the stored one, as every save does: the other program, which never read what the import
// wrote, is refused instead of writing over it.
TEST_F(OtherProgramTest, AnImportInTheMillisecondOfASaveMovesTheChangePastIt) {
    auto [mine, theirs] = Shared("E05", 30);
    const int32_t id = mine->GetRef();
    // The other program's save falls on a millisecond of its own, and the import on the same one.
    const TDateTime later = EncodeDateTime(2026, 12, 16, 10, 0, 1, 0);
    SetClock([later] { return later; });
    theirs->SetHours(40);
    ASSERT_TRUE(Theirs->SaveObject(theirs)) << MessagesMgr->PopMessages();
    const double saved = StoredChange(id);
    ASSERT_NEAR(saved, later.Val(), 1e-9);

    EXPECT_EQ(Mine->ImportFromXML(nullptr, 1, Import("CODEX=\"E05\" DESCRIPTION=\"importada\""), bsGenerico),
              1)
        << MessagesMgr->PopMessages();
    EXPECT_GT(StoredChange(id), saved + 5e-9); // a millisecond is 1.16e-8 days
    MessagesMgr->PopMessages();
    theirs->SetHours(41);
    EXPECT_FALSE(Theirs->SaveObject(theirs));
    EXPECT_EQ(MessagesMgr->PopMessages(), Refusal("E05", false));
    EXPECT_EQ(Stored("HOURS", id), "40.0");
    EXPECT_EQ(Stored("DESCRIPTION", id), "importada");
    // Read again, it saves over the import.
    EXPECT_EQ(Theirs->ReloadChanged(), 1);
    EXPECT_EQ(theirs->GetDescription(), "importada");
    theirs->SetHours(41);
    EXPECT_TRUE(Theirs->SaveObject(theirs)) << MessagesMgr->PopMessages();
}

TEST(ReceivedChange, ATimeGivenToTheSecondTakesTheCachedTimeOfThatSecond) {
    const auto at = [](int second, int ms) { return EncodeDateTime(2026, 12, 16, 10, 0, second, ms); };
    struct TCase {
        TDateTime Received, Known, Taken;
    } cases[] = {
        {at(5, 0), at(5, 250), at(5, 250)},   // the text of the cached object
        {at(4, 0), at(5, 250), at(4, 0)},     // of an older one: the check refuses it
        {at(5, 500), at(5, 250), at(5, 500)}, // a time with its milliseconds stays
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TBasicObjectMgr::ReceivedChange(c.Received, c.Known).Val(), c.Taken.Val())
            << FormatDateTime("hh:nn:ss.zzz", c.Received);
}

} // namespace
