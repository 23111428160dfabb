/*
 * Exercises the object manager: the registry of managers, the defaults kept in the environment
 * file, and the cache with its use counts, locks, backups, code look-ups, copies and XML loading.
 * Most tests get one bcEmpleado manager from the fixture, put objects in with Add and then check
 * the manager's answers together with the use counts and the number of living objects. That number
 * is compared again at teardown, so a leak or a double deletion fails the test that caused it. An
 * object belongs to the cache once it is registered; unregistered ones must be deleted by the
 * test. The message queue and the environment file are shared state, so the fixture empties the
 * first and sets up the second around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Basicobjectmgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Testunitymgr.h"
#include "Xmlstream.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Members are destroyed in reverse order, so the manager would go before the environment even
// without the explicit reset in TearDown. That order matters, because a manager's destructor can
// write to the environment file.
class BasicObjectMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessagesMgr->PopMessages();
        m_AliveBefore = TTestObject::Alive.load();
    }
    void TearDown() override {
        // The manager must go first: its destructor deletes the cached objects, and only then can
        // the living count match the one taken in SetUp.
        m_Mgr.reset();
        EXPECT_EQ(TTestObject::Alive.load(), m_AliveBefore) << "objects leaked or deleted twice";
        MessagesMgr->PopMessages();
    }
    // Creating the manager on first use lets the tests of the registry and of the defaults build
    // their own without a second one for the class. Creation is not synchronised, so the tests
    // with threads call this once before starting them.
    TTestObjectMgr& Mgr() {
        if (!m_Mgr) m_Mgr = std::make_unique<TTestObjectMgr>(bcEmpleado);
        return *m_Mgr;
    }

    ScopedClassLists m_Lists{bcEmpleado, bcCalendario, bcPlaza};
    ScopedEnvironment m_Env;
    std::unique_ptr<TTestObjectMgr> m_Mgr;
    int m_AliveBefore = 0;
};

// Registry -------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrTest, GetMgrFindsTheFirstManagerOfTheClassInConstructionOrder) {
    // Without a manager for the class, the static look-ups answer null or 0.
    EXPECT_EQ(TBasicObjectMgr::GetMgr(bcCalendario), nullptr);
    EXPECT_EQ(TBasicObjectMgr::GetDefaultObject(bcCalendario), 0);
    EXPECT_EQ(TBasicObjectMgr::GetDefaultTemplate(bcCalendario), 0);
    {
        TTestObjectMgr first(bcCalendario);
        TTestObjectMgr second(bcCalendario);
        TTestObjectMgr other(bcPlaza);
        EXPECT_EQ(TBasicObjectMgr::GetMgr(bcCalendario), &first);
        EXPECT_EQ(TBasicObjectMgr::GetMgr(bcPlaza), &other);
        EXPECT_TRUE(TBasicObjectMgr::IsRegistered(&second));
        TObjectsMgrList all = TBasicObjectMgr::GetMgrs();
        // Gives the position of a manager in the list, so that the order of construction can be
        // compared.
        auto at = [&](TBasicObjectMgr* m) { return std::find(all.begin(), all.end(), m) - all.begin(); };
        EXPECT_LT(at(&first), at(&second));
        EXPECT_LT(at(&second), at(&other));
    }
    // The managers above have left their scope, and their destructors must have taken them out of
    // the registry.
    EXPECT_EQ(TBasicObjectMgr::GetMgr(bcCalendario), nullptr);
}

// Defaults in the environment file --------------------------------------------------------------

TEST_F(BasicObjectMgrTest, DefaultsAreReadFromAndWrittenToTheClassSection) {
    TGlobalMgr& global = TGlobalMgr::Instance();
    // The value has to be in place before the manager is built, because the constructor reads it.
    global.SetValueEnv("SECTION_Empleado", "DefaultObject", "12");
    {
        TTestObjectMgr mgr(bcEmpleado);
        EXPECT_EQ(mgr.GetSection(), "SECTION_Empleado");
        EXPECT_EQ(mgr.GetDefaultObject(), 12);
        // A missing key gives 0, not the "none" marker.
        EXPECT_EQ(mgr.GetDefaultTemplate(), 0);
        // The static form finds the manager through its class and answers the same value.
        EXPECT_EQ(TBasicObjectMgr::GetDefaultObject(bcEmpleado), 12);

        // The new default must reach the file at once. Restart makes the global manager read the
        // file again, so 31 cannot come from memory.
        mgr.SetDefaultObject(31);
        global.Restart(); // read the file again
        EXPECT_EQ(global.GetValueEnv("SECTION_Empleado", "DefaultObject"), "31");
    }
    // The destructor writes the default template back.
    global.Restart();
    EXPECT_EQ(global.GetValueEnv("SECTION_Empleado", "DefaultTemplate"), "0");
}

TEST_F(BasicObjectMgrTest, AManagerThatNeverReadItsDefaultsWritesNothing) {
    // Writing a value first gives the file some content, so the comparison at the end does not
    // just match two empty texts.
    TGlobalMgr::Instance().SetValueEnv("General", "X", "1");
    const std::string before = ReadFile(m_Env.File());
    {
        // With false the defaults are not read: the section stays "<N/A>" and both defaults hold
        // the NoDefault marker. The destructor must then write nothing, or the marker would end up
        // in the file.
        TTestObjectMgr mgr(bcEmpleado, false);
        EXPECT_EQ(mgr.GetSection(), "<N/A>");
        EXPECT_EQ(mgr.GetDefaultObject(), TBasicObjectMgr::NoDefault);
        EXPECT_EQ(mgr.GetDefaultTemplate(), TBasicObjectMgr::NoDefault);
    }
    EXPECT_EQ(ReadFile(m_Env.File()), before);
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
}

// Cache and use counters --------------------------------------------------------------------------

TEST_F(BasicObjectMgrTest, TheThirdOfThreeReleasesDeletesTheObject) {
    const int alive = TTestObject::Alive;
    // Add itself counts as the first use. The two look-ups with true raise the count to 3, and the
    // one with false leaves it alone.
    ASSERT_NE(Mgr().Add(5, "A"), nullptr);
    EXPECT_EQ(Mgr().Uses(5), 1);
    EXPECT_NE(Mgr().GetObjectA(5, true), nullptr);
    EXPECT_NE(Mgr().GetObjectA(5, true), nullptr);
    EXPECT_NE(Mgr().GetObjectA(5, false), nullptr);
    EXPECT_EQ(Mgr().Uses(5), 3);

    EXPECT_TRUE(Mgr().UnloadObject(5, true));
    EXPECT_TRUE(Mgr().UnloadObject(5, true));
    // Two releases have lowered the count from 3 to 1, so the object still lives. The third brings
    // it to 0 and deletes it.
    EXPECT_EQ(TTestObject::Alive, alive + 1);
    EXPECT_TRUE(Mgr().UnloadObject(5, true));
    EXPECT_EQ(TTestObject::Alive, alive);
    EXPECT_FALSE(Mgr().ObjectExists(5, true));
    // An ID that is no longer cached is refused, not counted below zero.
    EXPECT_FALSE(Mgr().UnloadObject(5, true));
}

TEST_F(BasicObjectMgrTest, UnloadWithoutRemoveNeverDeletes) {
    Mgr().Add(5, "A");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Mgr().UnloadObject(5, false));
    // There is no lower limit: one use from Add less four releases gives -3, and the object stays
    // cached because removal was not asked for.
    EXPECT_EQ(Mgr().Uses(5), -3);
    EXPECT_TRUE(Mgr().ObjectExists(5, true));
}

TEST_F(BasicObjectMgrTest, RegisteringACachedIdLeavesCacheAndCounterAlone) {
    TBasicObject* first = Mgr().Add(5, "A");
    TTestObject second(bcEmpleado);
    second.SetRef(5);
    // A refused object still belongs to the caller, here the stack, and its own use count is not
    // touched.
    EXPECT_FALSE(Mgr().RegisterObject(&second));
    EXPECT_EQ(Mgr().GetObjectA(5, false), first);
    EXPECT_EQ(Mgr().Uses(5), 1);
    EXPECT_EQ(second.m_UseCount, 0);
}

TEST_F(BasicObjectMgrTest, LookUpsByIdAndByCode) {
    Mgr().Add(5, "Alfa");
    Mgr().Add(9, "Beta");
    EXPECT_EQ(Mgr().GetObjectName(9, true), "Beta");
    EXPECT_EQ(Mgr().GetObjectName(7, true), "");
    EXPECT_EQ(Mgr().GetObjectS("alfa", false), nullptr);  // case counts
    EXPECT_EQ(Mgr().GetObjectS("Alfa ", false), nullptr); // spaces count
    TBasicObject* alfa = Mgr().GetObjectS("Alfa", true);
    ASSERT_NE(alfa, nullptr);
    EXPECT_EQ(alfa->GetRef(), 5);
    EXPECT_EQ(Mgr().Uses(5), 2);
    // A backup copy carries the same code; the look-up answers the object itself.
    TBasicObject* backup = Mgr().Backup(9);
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(Mgr().GetObjectS("Beta", false), Mgr().GetObjectA(9, false));
}

// Look-ups by code answer what the cache holds now, whatever changed it since the last one.
TEST_F(BasicObjectMgrTest, LookUpsByCodeFollowEveryChangeOfTheCache) {
    TTestObjectMgr& mgr = Mgr();
    // Gives the ID if the object found is the one cached under its own ID, the negated ID if it is
    // not, and 0 if nothing is found. The backup of 9 comes out as -9 whether it carries 9 or -9
    // itself.
    auto find = [&](const std::string& code) {
        TBasicObject* found = mgr.GetObjectS(code, false);
        return found ? (found == mgr.GetObjectA(found->GetRef(), false) ? found->GetRef() : -found->GetRef())
                     : 0;
    };
    TBasicObject* a = mgr.Add(5, "A");
    TBasicObject* b = mgr.Add(9, "B");
    EXPECT_EQ(find("A"), 5);
    mgr.Add(7, "C"); // registered after a look-up
    EXPECT_EQ(find("C"), 7);
    // The change goes straight to the object without a call to the manager, so the code look-up
    // has to notice it by itself.
    a->SetCode("Z"); // a cached object's own change
    EXPECT_EQ(find("A"), 0);
    EXPECT_EQ(find("Z"), 5);
    ASSERT_NE(mgr.Backup(9), nullptr); // the backup answers only for a code its object left
    EXPECT_EQ(find("B"), 9);
    b->SetCode("B2");
    EXPECT_EQ(find("B"), -9);
    EXPECT_EQ(find("B2"), 9);
    // Restore writes the saved contents into the same object, so the pointer b stays valid and the
    // code B2 disappears again.
    ASSERT_EQ(mgr.Restore(9), b); // copied back from the backup
    EXPECT_EQ(find("B"), 9);
    EXPECT_EQ(find("B2"), 0);
    ASSERT_TRUE(mgr.UnloadObject(7, true)); // removed and deleted
    EXPECT_EQ(find("C"), 0);
    mgr.Add(4, "D");
    // ID 3 is registered after ID 4 and still wins, so the order of registration plays no part.
    mgr.Add(3, "D"); // of two objects with one code, the lower ID
    EXPECT_EQ(find("D"), 3);
    // The copy has the same ID as its target, so only the code changes: object 4 leaves D for E,
    // while D keeps answering 3.
    TTestObject other(bcEmpleado);
    other.SetRef(4);
    other.SetCode("E");
    *mgr.GetObjectA(4, false) = other; // a copy into a cached object
    EXPECT_EQ(find("E"), 4);
    EXPECT_EQ(find("D"), 3);
    mgr.Reset();
    EXPECT_EQ(find("Z"), 0);
    // The look-up just before found nothing for this code. That miss must not be remembered once
    // the code is registered again.
    mgr.Add(5, "Z");
    EXPECT_EQ(find("Z"), 5);
}

// Readers find codes while another thread changes a cached object's code (under the write
// lock, as any change to the cache), which makes them build the index again meanwhile.
TEST_F(BasicObjectMgrTest, LookUpsByCodeFromManyThreadsWhileCodesChange) {
    TTestObjectMgr& mgr = Mgr();
    for (int id = 1; id <= 50; ++id)
        mgr.Add(id, "K" + std::to_string(id));
    // Only this object changes its code. Its ID lies outside the 1 to 50 the readers ask for, so
    // their look-ups must succeed throughout.
    TBasicObject* moving = mgr.Add(100, "M");
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                // Since 7 and 50 share no factor, each thread passes through all 50 IDs; thread 0
                // starts with 1, 8, 15. The offset t makes the threads start on different ones.
                const int id = 1 + (i * 7 + t) % 50;
                TBasicObject* found = mgr.GetObjectS("K" + std::to_string(id), false);
                // An ASSERT inside the lambda leaves only that thread's function. The main thread
                // goes on and can still join it.
                ASSERT_NE(found, nullptr);
                ASSERT_EQ(found->GetRef(), id);
            }
        });
    for (int i = 0; i < 500; ++i) {
        // The lock is taken anew for each change and released at the end of the round, which lets
        // the readers in between two changes.
        TGlobalWriteLock lock;
        moving->SetCode("M" + std::to_string(i));
    }
    // The readers loop until this is set, so joining them before it would never return.
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(mgr.GetObjectS("M499", false), moving);
}

TEST_F(BasicObjectMgrTest, ListsTakeActiveObjectsAndCountUses) {
    Mgr().Add(9, "C");
    Mgr().Add(5, "A");
    // Activity 0 makes object 7 inactive, so the lists below leave it out and its use count stays
    // at 1.
    Mgr().Add(7, "B")->SetActivity(0);

    TBasicObjectList objects;
    // Objects come in ID order although 9 was added before 5. The true argument counts a use for
    // each listed object, which takes object 5 from 1 to 2.
    EXPECT_EQ(Mgr().GetObjectList(objects, bsGenerico, 1, true), 2);
    EXPECT_EQ(TBasicObjectMgr::BasicList2RefList(objects), (TObjectRefList{5, 9}));
    EXPECT_EQ(Mgr().Uses(5), 2);
    EXPECT_EQ(Mgr().Uses(7), 1);
    EXPECT_EQ(TBasicObjectMgr::BasicList2AutomaticList(objects).size(), 2u);

    // Here the order of the request is kept. Object 7 is skipped as inactive and 4 as unknown, and
    // the list is replaced, not extended. With false no use is added, so object 9 stays at 2.
    EXPECT_EQ(Mgr().GetObjectListID({9, 7, 4, 5}, objects, false), 2);
    EXPECT_EQ(TBasicObjectMgr::BasicList2RefList(objects), (TObjectRefList{9, 5}));
    EXPECT_EQ(Mgr().Uses(9), 2);
}

// Locks and backups -----------------------------------------------------------------------------

TEST_F(BasicObjectMgrTest, ASecondLockerIsRefused) {
    Mgr().Add(5, "A");
    EXPECT_FALSE(Mgr().IsLocked(5));
    EXPECT_TRUE(Mgr().LockObject(5));
    EXPECT_TRUE(Mgr().IsLocked(5));
    EXPECT_EQ(MessagesMgr->GetMessages(), "");

    // The refusal holds for the same thread as well: the lock is not re-entrant, and the failed
    // attempt leaves the first lock in place.
    EXPECT_FALSE(Mgr().LockObject(5));
    EXPECT_EQ(MessagesMgr->PopLastMessage(), "El objeto está bloqueado para su modificación");
    EXPECT_TRUE(Mgr().IsLocked(5));

    EXPECT_FALSE(Mgr().LockObject(6));
    EXPECT_EQ(MessagesMgr->PopLastMessage(), "ERR - No se encontró la entidad");

    EXPECT_TRUE(Mgr().UnlockObject(5));
    EXPECT_FALSE(Mgr().IsLocked(5));
    // Unlocking something that is not locked or not cached only answers false. Unlike a failed
    // lock, it leaves no message.
    EXPECT_FALSE(Mgr().UnlockObject(5));
    EXPECT_FALSE(Mgr().UnlockObject(6));
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
}

TEST_F(BasicObjectMgrTest, TheLastUseOfALockedObjectIsNotReleased) {
    Mgr().Add(5, "A");
    ASSERT_TRUE(Mgr().LockObject(5));
    // With one use left, a locked object is refused in both modes and the count stays at 1, so
    // whoever holds the lock cannot lose the object.
    EXPECT_FALSE(Mgr().UnloadObject(5, true));
    EXPECT_EQ(MessagesMgr->PopLastMessage(), "El objeto está bloqueado para su modificación");
    EXPECT_FALSE(Mgr().UnloadObject(5, false));
    EXPECT_EQ(MessagesMgr->PopLastMessage(), "El objeto está bloqueado para su modificación");
    EXPECT_EQ(Mgr().Uses(5), 1);
    EXPECT_TRUE(Mgr().ObjectExists(5, true));
}

TEST_F(BasicObjectMgrTest, OnlyOneOfManyThreadsGetsTheLock) {
    // This also creates the manager before the threads start, so they race only for the lock.
    Mgr().Add(5, "A");
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            if (Mgr().LockObject(5)) ++winners;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(winners, 1);
}

TEST_F(BasicObjectMgrTest, ABackupLivesUnderTheNegatedIdUntilTheUnlock) {
    TBasicObject* object = Mgr().Add(9, "Original");
    Mgr().Add(5, "A");
    ASSERT_TRUE(Mgr().LockObject(9));
    TBasicObject* backup = Mgr().Backup(9);
    ASSERT_NE(backup, nullptr);
    EXPECT_NE(backup, object);
    // A second call returns the existing backup as it is, so changes made since the first one
    // cannot overwrite the saved contents.
    EXPECT_EQ(Mgr().Backup(9), backup); // reused, not refreshed
    EXPECT_EQ(Mgr().GetObjectA(-9, false), backup);
    EXPECT_EQ(backup->GetCode(), "Original");
    EXPECT_EQ(backup->m_UseCount, 0);
    EXPECT_EQ(Mgr().Backup(4), nullptr);

    TObjectRefList ids;
    // The backup counts as a loaded object and sorts first because its ID is negative, so code
    // that walks these lists will meet negative IDs.
    EXPECT_EQ(Mgr().iGetLoadedObjects(ids, 0), 3);
    EXPECT_EQ(ids, (TObjectRefList{-9, 5, 9}));
    EXPECT_EQ(Mgr().GetObjectList(ids, bsGenerico, 1), 3);
    EXPECT_EQ(ids, (TObjectRefList{-9, 5, 9}));

    // Restore undoes this by copying the backup into the object. The address stays the same, so
    // pointers held elsewhere remain valid.
    object->SetCode("Cambiado");
    EXPECT_EQ(Mgr().Restore(9), object);
    EXPECT_EQ(object->GetCode(), "Original");
    EXPECT_EQ(Mgr().Restore(5), nullptr); // no backup

    const int alive = TTestObject::Alive;
    // Unlocking also deletes the backup, which accounts for exactly one living object fewer.
    EXPECT_TRUE(Mgr().UnlockObject(9));
    EXPECT_EQ(TTestObject::Alive, alive - 1);
    EXPECT_EQ(Mgr().GetObjectA(-9, false), nullptr);
}

TEST_F(BasicObjectMgrTest, ReinitDeletesEverythingCachedAndKeepsTheCounter) {
    Mgr().Add(5, "A");
    Mgr().Backup(5);
    Mgr().iRaiseLastID(40);
    const int alive = TTestObject::Alive;
    Mgr().Reset();
    // Two objects go: number 5 and its backup.
    EXPECT_EQ(TTestObject::Alive, alive - 2);
    // The last ID is reported negated, so a counter at 40 reads as -40.
    EXPECT_EQ(Mgr().CacheSize(), 0u);
    // Identifiers handed out stay handed out; a lower one never takes the counter back.
    EXPECT_EQ(Mgr().iGetLastID(), -40);
    // As 12 is below 40 the call has no effect, and the next valid ID is 41.
    Mgr().iRaiseLastID(12);
    EXPECT_EQ(Mgr().iGetLastValidID(), 41);
}

// New objects ---------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrTest, NewObjectsTakeProvisionalOrRealIdentifiersAndCodes) {
    const std::string name = GetClassAsStringToShow(bcEmpleado);
    Mgr().iRaiseLastID(57);

    // A provisional object takes the negated counter as its ID and does not move the counter. It
    // is not registered either, so the test owns it through the unique_ptr.
    std::unique_ptr<TBasicObject> provisional(Mgr().GetNewObject(bsGenerico, false));
    ASSERT_NE(provisional, nullptr);
    EXPECT_EQ(provisional->GetRef(), -57);
    EXPECT_EQ(provisional->GetCode(), name + "_-57");
    EXPECT_EQ(Mgr().iGetLastID(), -57);
    EXPECT_EQ(provisional->m_State, 'N');
    EXPECT_FALSE(Mgr().ObjectExists(-57, true)); // not registered

    // A real ID does use up a number: the counter goes from 57 to 58, and the next valid one is
    // 59.
    std::unique_ptr<TBasicObject> real(Mgr().GetNewObject(bsGenerico, true));
    EXPECT_EQ(real->GetRef(), 58);
    EXPECT_EQ(real->GetCode(), name + "_58");
    EXPECT_EQ(Mgr().iGetLastID(), -58);
    EXPECT_EQ(Mgr().iGetLastValidID(), 59);
}

TEST_F(BasicObjectMgrTest, CopiesKeepOrRenewTheIdentity) {
    TBasicObject* source = Mgr().Add(5, "A");
    source->SetDescription("d");
    source->m_State = 'S';
    Mgr().iRaiseLastID(10);

    // With false the copy keeps ID, code and state. It shares its ID with the cached object but is
    // not in the cache itself, so the test has to delete it.
    std::unique_ptr<TBasicObject> same(Mgr().GetCopyObject(source, false));
    EXPECT_EQ(same->GetRef(), 5);
    EXPECT_EQ(same->GetCode(), "A");
    EXPECT_EQ(same->GetDescription(), "d");
    EXPECT_EQ(same->m_State, 'S');

    // With true the copy takes the next ID, 11 after 10, and a code built from the class name and
    // that ID. Other contents, such as the description, still come from the source.
    std::unique_ptr<TBasicObject> renewed(Mgr().GetCopyObject(source, true));
    EXPECT_EQ(renewed->GetRef(), 11);
    EXPECT_EQ(renewed->GetCode(), GetClassAsStringToShow(bcEmpleado) + "_11");
    EXPECT_EQ(renewed->GetDescription(), "d");
}

TEST_F(BasicObjectMgrTest, ReplicationGivesNewObjectsPerCode) {
    TBasicObject* source = Mgr().Add(5, "A");
    source->SetDescription("d");
    source->m_State = 'S';
    Mgr().iRaiseLastID(5);

    TBasicObjectList copies;
    // One copy is made per code, with IDs 6 and 7 following the counter at 5. The copies start in
    // state 'N' although the source is in 'S'.
    ASSERT_TRUE(Mgr().ReplicateObject(source, {"X", "Y"}, copies, true));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->GetRef(), 6);
    EXPECT_EQ(copies[1]->GetCode(), "Y");
    EXPECT_EQ(copies[1]->GetDescription(), "d");
    EXPECT_EQ(copies[1]->m_State, 'N');
    EXPECT_EQ(Mgr().GetObjectA(7, false), copies[1]);

    // Without codes the call fails and still empties the list. The two earlier copies are not lost
    // by that, since they are registered and the cache owns them.
    EXPECT_FALSE(Mgr().ReplicateObject(source, {}, copies, false));
    EXPECT_TRUE(copies.empty());

    ASSERT_TRUE(Mgr().ReplicateObject(source, {"Z"}, copies, false));
    EXPECT_FALSE(Mgr().ObjectExists(8, true));
    // This copy was not registered, so the caller has to delete it.
    delete copies[0];
}

TEST_F(BasicObjectMgrTest, AFailedReplicationHandsOutNothingDeleted) {
    TBasicObject* source = Mgr().Add(5, "A");
    const int alive = TTestObject::Alive;
    Mgr().m_FailNewAfter = 1; // the second new object raises
    // The list starts with the source in it, to show that a failure empties the list without
    // deleting what it held before.
    TBasicObjectList copies{source};
    EXPECT_FALSE(Mgr().ReplicateObject(source, {"X", "Y", "Z"}, copies, false));
    EXPECT_TRUE(copies.empty());
    // The first copy had already been made when the second one failed, so it must have been
    // deleted again.
    EXPECT_EQ(TTestObject::Alive, alive);
}

TEST_F(BasicObjectMgrTest, ARegisteredReplicationStopsAtACachedId) {
    TBasicObject* source = Mgr().Add(5, "A");
    Mgr().Add(7, "Taken");
    Mgr().iRaiseLastID(5);
    const int alive = TTestObject::Alive;
    TBasicObjectList copies;
    // X gets ID 6 and is registered. Y would get 7, which is taken, so the run stops there and Z
    // is not tried. The object made for Y is deleted, which leaves one more living object than
    // before.
    EXPECT_FALSE(Mgr().ReplicateObject(source, {"X", "Y", "Z"}, copies, true));
    ASSERT_EQ(copies.size(), 1u); // the registered one stays cached and listed
    EXPECT_EQ(Mgr().GetObjectA(6, false), copies[0]);
    EXPECT_EQ(Mgr().GetObjectName(7, true), "Taken");
    EXPECT_EQ(TTestObject::Alive, alive + 1);
}

TEST_F(BasicObjectMgrTest, UnloadingAListDeletesOnlyWhatTheCacheDoesNotHold) {
    Mgr().Add(5, "A");
    TBasicObject* locked = Mgr().Add(6, "Locked");
    ASSERT_TRUE(Mgr().LockObject(6));
    TBasicObject* stray = new TTestObject(bcEmpleado);
    stray->SetRef(99);
    const int alive = TTestObject::Alive;

    // The look-up with false adds no use, so object 5 has just the one from Add, and a single
    // release deletes it.
    TBasicObjectList list{Mgr().GetObjectA(5, false), locked, stray};
    // The result counts objects 5 and 99. The locked one is refused and stays cached, while the
    // stray one is unknown to the cache and is deleted directly.
    EXPECT_EQ(Mgr().UnloadObjects(list, true), 2);
    EXPECT_EQ(TTestObject::Alive, alive - 2); // object 5 and the stray one
    EXPECT_EQ(Mgr().GetObjectA(6, false), locked);
    EXPECT_EQ(locked->GetCode(), "Locked");

    // Object 5 is already gone and 6 is still locked, so nothing is released.
    EXPECT_EQ(Mgr().UnloadObjects(TObjectRefList{5, 6}, false), 0);
}

// XML -----------------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrTest, SaveObjectFromStringInsertsThenUpdates) {
    TTestObject source(bcEmpleado);
    source.SetRef(21);
    source.SetCode("Nuevo");
    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObject(xml, bcEmpleado, &source));

    // The answer is the ID of the saved object, or 0 on failure. An unknown ID is registered with
    // one use.
    EXPECT_EQ(Mgr().SaveObjectFromString(xml), 21);
    TBasicObject* cached = Mgr().GetObjectA(21, false);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetCode(), "Nuevo");
    EXPECT_EQ(Mgr().Uses(21), 1);

    source.SetCode("Cambiado");
    ASSERT_TRUE(TXMLStream::WriteObject(xml, bcEmpleado, &source));
    EXPECT_EQ(Mgr().SaveObjectFromString(xml), 21);
    // An update writes into the cached object instead of replacing it, so pointers handed out
    // earlier see the new code.
    EXPECT_EQ(Mgr().GetObjectA(21, false), cached);
    EXPECT_EQ(cached->GetCode(), "Cambiado");

    // Makes the manager's save fail. The cached object must then keep its old code, so the new
    // contents may not reach it before the save has succeeded.
    Mgr().m_SaveResult = false;
    source.SetCode("Rechazado");
    ASSERT_TRUE(TXMLStream::WriteObject(xml, bcEmpleado, &source));
    EXPECT_EQ(Mgr().SaveObjectFromString(xml), 0);
    EXPECT_EQ(cached->GetCode(), "Cambiado");
    EXPECT_EQ(Mgr().SaveObjectFromString("<no es xml"), 0);
    EXPECT_EQ(Mgr().CacheSize(), 1u);
}

TEST_F(BasicObjectMgrTest, LoadFromXmlRegistersOrUpdatesTheCachedObject) {
    TBasicObject* cached = Mgr().Add(3, "Viejo");
    TTestObject a(bcEmpleado), b(bcEmpleado);
    a.SetRef(3);
    a.SetCode("Tres");
    b.SetRef(4);
    b.SetCode("Cuatro");
    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObjects({&a, &b}, bcEmpleado, xml));

    TBasicObjectList objects;
    // Object 3 is already cached and is updated in place, while 4 is new and gets registered. The
    // list holds the cached objects themselves, so the test must not delete them.
    ASSERT_TRUE(Mgr().iLoadFromXML(0, xml, objects, true));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], cached);
    EXPECT_EQ(cached->GetCode(), "Tres");
    EXPECT_EQ(Mgr().GetObjectA(4, false), objects[1]);
    EXPECT_EQ(objects[1]->GetCode(), "Cuatro");

    TBasicObjectList loose;
    // Without registration even ID 3 gives a separate new object. These belong to the caller,
    // hence the loop that deletes them.
    ASSERT_TRUE(Mgr().iLoadFromXML(0, xml, loose, false));
    ASSERT_EQ(loose.size(), 2u);
    EXPECT_NE(loose[0], cached);
    for (TBasicObject* object : loose)
        delete object;
    loose.clear();

    // Text that cannot be parsed fails and leaves the list empty.
    EXPECT_FALSE(Mgr().iLoadFromXML(0, "<DATAPACKET", loose, true));
    EXPECT_TRUE(loose.empty());
}

// Threads ---------------------------------------------------------------------------------------------

TEST_F(BasicObjectMgrTest, UseCountersStayExactUnderConcurrentUse) {
    // The four objects are added before the threads start, so each begins with one use.
    for (int id = 1; id <= 4; ++id)
        Mgr().Add(id, std::string("O").append(std::to_string(id)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The offset t spreads the threads over the four objects, and each object is still
                // shared by several threads.
                const int32_t id = 1 + (i + t) % 4;
                ASSERT_NE(Mgr().GetObjectA(id, true), nullptr);
                // Registrations of other objects resize the cache meanwhile.
                if (i % 100 == 0) Mgr().Add(1000 + t * 100 + i / 100, "N");
                // Each round takes one use and gives it back without asking for removal, so an
                // object stays cached whatever the interleaving.
                ASSERT_TRUE(Mgr().UnloadObject(id, false));
            }
        });
    for (auto& thread : threads)
        thread.join();
    // A lost or doubled update would show here as a count other than the single use from Add.
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(Mgr().Uses(id), 1);
    // Each thread registers 20 objects, one per 100 of its 2000 rounds. Their IDs start at 1000 +
    // t * 100 and so do not overlap, which gives 4 + 160 = 164 objects.
    EXPECT_EQ(Mgr().CacheSize(), 4u + 8 * 20);
}

} // namespace
