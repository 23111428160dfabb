// The client base over in-memory model managers: the registries, delegation without copies, the
// announcements of saves, deletes and replications, the editor run and the import.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Basicobjectmgrc.h"
#include "Clienttestsupport.h"

using namespace clienttest;

namespace {

class ClientBaseTest : public ::testing::Test {
protected:
    void SetUp() override { MessagesMgr->PopMessages(); }
    void TearDown() override { MessagesMgr->PopMessages(); }

    // An object held by the model manager, with one use (the cache's).
    TBasicObject* Stored(int32_t id, const std::string& code) { return Model.Add(id, code); }

    ScopedEnvironment m_Env;
    ScopedClassLists m_Lists{bcCalendario, bcPlan};
    TMemModelMgr Model{bcCalendario};
    TTestClientMgr Client{bcCalendario};
    TCallRecorder Recorder{bcCalendario};
};

TEST_F(ClientBaseTest, RegistriesFindTheFirstClientAndNeverDelegateToAClient) {
    EXPECT_EQ(TBasicObjectMgrC::GetMgrC(bcEmpleado), nullptr);
    EXPECT_EQ(TBasicObjectMgrC::GetMgrC(bcCalendario), &Client);
    TTestClientMgr second(bcCalendario);
    EXPECT_EQ(TBasicObjectMgrC::GetMgrC(bcCalendario), &Client);
    EXPECT_EQ(TBasicObjectMgrC::GetModelMgr(bcCalendario, false), &Model);

    // A client built before its model manager still reaches the model manager, never itself.
    TTestClientMgr early(bcEmpleado);
    EXPECT_EQ(TBasicObjectMgrC::GetModelMgr(bcEmpleado, false), nullptr);
    TMemModelMgr employees(bcEmpleado);
    employees.Add(4, "E4");
    EXPECT_EQ(early.GetObjectA(4, true), employees.GetObjectA(4, false));
}

TEST_F(ClientBaseTest, WithoutModelManagerEveryOperationGivesItsEmptyResult) {
    TTestClientMgr orphan(bcEmpleado);
    TBasicObjectList list;
    TTestObject object(bcEmpleado);
    object.SetCode("E");
    EXPECT_EQ(orphan.GetObjectA(1, true), nullptr);
    EXPECT_EQ(orphan.GetVisibles(list, bsGenerico, 0, false), 0);
    EXPECT_FALSE(orphan.SaveObject(&object));
    EXPECT_EQ(orphan.DelObject(&object, false), 0);
    EXPECT_EQ(orphan.GetNewObject(bsGenerico, true), nullptr);
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "ERR - No existe el gestor de datos de la clase Empleado");
}

TEST_F(ClientBaseTest, ObjectsComeFromTheModelManagerWithoutCopies) {
    TBasicObject* stored = Stored(5, "C5");
    // Not cached yet and not asked to load: the model manager is not asked.
    EXPECT_EQ(Client.GetObjectA(5, false), nullptr);
    EXPECT_EQ(Model.m_GetObjectACalls, 0);

    EXPECT_EQ(Client.GetObjectA(5, true), stored);
    EXPECT_EQ(Client.iCached(5), stored);
    // One use for the model's load, one for the client's registration, one for the client's hit.
    EXPECT_EQ(Client.GetObjectA(5, false), stored);
    EXPECT_EQ(Model.Uses(5), 4);

    // By code: the model manager is asked even without the flag; a cached code is not asked for.
    TBasicObject* other = Stored(6, "C6");
    EXPECT_EQ(Client.GetObjectS("C6", false), other);
    const int calls = Model.m_GetObjectACalls;
    EXPECT_EQ(Client.GetObjectS("C5", false), stored);
    EXPECT_EQ(Model.m_GetObjectACalls, calls);
    EXPECT_EQ(Client.GetObjectS("nada", true), nullptr);

    // Lists register every object they hand out.
    Stored(7, "C7");
    TBasicObjectList all;
    EXPECT_EQ(Client.GetObjectList(all, bsGenerico, 0, false), 3);
    EXPECT_EQ(Client.CacheSize(), 3u);
    TBasicObjectList some;
    EXPECT_EQ(Client.GetObjectListID({7, 99, 5}, some, false), 2);
    EXPECT_EQ(some, (TBasicObjectList{Model.GetObjectA(7, false), stored}));
}

TEST_F(ClientBaseTest, ResetAndDestructionDeleteNothing) {
    TBasicObject* stored = Stored(5, "C5");
    const int alive = TTestObject::Alive;
    {
        TTestClientMgr other(bcCalendario);
        ASSERT_EQ(other.GetObjectA(5, true), stored);
        ASSERT_EQ(Client.GetObjectA(5, true), stored);
        Client.Reset();
        EXPECT_EQ(Client.CacheSize(), 0u);
        Client.iReinit(true);
    }
    EXPECT_EQ(TTestObject::Alive, alive);
    // The model manager still hands out the same instance, and its code look-up still works.
    EXPECT_EQ(Client.GetObjectA(5, true), stored);
    stored->SetCode("nuevo");
    EXPECT_EQ(Model.GetObjectS("nuevo", false), stored);
    EXPECT_FALSE(Client.UnloadObject(99, true));
    Client.UnloadObject(5, true);
    EXPECT_EQ(TTestObject::Alive, alive);
}

TEST_F(ClientBaseTest, NewObjectsAreBlankOrTheModelsAndNotCached) {
    std::unique_ptr<TBasicObject> blank(Client.GetNewObject(bsTurnos, false));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetRef(), 0);
    std::unique_ptr<TBasicObject> real(Client.GetNewObject(bsGenerico, true));
    ASSERT_NE(real, nullptr);
    EXPECT_GT(real->GetRef(), 0);
    EXPECT_EQ(Client.CacheSize(), 0u);
}

TEST_F(ClientBaseTest, SavingAnnouncesOnlyCachedObjects) {
    TBasicObject* stored = Stored(5, "C5");
    TTestObject uncached(bcCalendario);
    uncached.SetRef(8);
    uncached.SetCode("C8");
    EXPECT_TRUE(Client.SaveObject(&uncached));
    EXPECT_EQ(Model.Saved, (std::vector<TBasicObject*>{&uncached}));
    EXPECT_TRUE(Recorder.Calls.empty());

    // A cached object saved through an edited copy: the cached instance takes the values and is
    // the sender of one announcement.
    ASSERT_EQ(Client.GetObjectA(5, true), stored);
    TTestObject copy(bcCalendario);
    copy.CopyFrom(*stored, true);
    copy.SetDescription("cambiada");
    copy.SetActivity(0);
    EXPECT_TRUE(Client.SaveObject(&copy));
    EXPECT_EQ(copy.GetActivity(), 1);
    EXPECT_EQ(stored->GetDescription(), "cambiada");
    EXPECT_EQ(Recorder.Calls, (std::vector<TCallRecorder::TCall>{{stored, 0, bcCalendario, 5}}));

    // The cached instance itself.
    EXPECT_TRUE(Client.SaveObject(stored));
    EXPECT_EQ(Recorder.Calls.size(), 2u);

    // A failed save announces nothing.
    Recorder.Calls.clear();
    Model.m_SaveResult = false;
    EXPECT_FALSE(Client.SaveObject(stored));
    EXPECT_TRUE(Recorder.Calls.empty());
}

TEST_F(ClientBaseTest, DeletionsAnnounceEachObjectWithoutSender) {
    TBasicObject* stored = Stored(5, "C5");
    ASSERT_EQ(Client.GetObjectA(5, true), stored);
    EXPECT_EQ(Client.DelObject(stored, false), 1);
    // The object stays cached.
    EXPECT_EQ(Client.iCached(5), stored);
    TObjectRefList ids{7, 9};
    EXPECT_TRUE(Client.DelObjects(ids));
    EXPECT_EQ(Recorder.Calls, (std::vector<TCallRecorder::TCall>{{nullptr, 3, bcCalendario, 5},
                                                                 {nullptr, 3, bcCalendario, 7},
                                                                 {nullptr, 3, bcCalendario, 9}}));
    Recorder.Calls.clear();
    Model.DelResult = 0;
    EXPECT_EQ(Client.DelObject(stored, false), 0);
    EXPECT_FALSE(Client.DelObjects(ids));
    EXPECT_TRUE(Recorder.Calls.empty());
}

TEST_F(ClientBaseTest, ReplicasAreCachedAndAnnouncedOneByOne) {
    TBasicObject* stored = Stored(5, "C5");
    Model.iRaiseLastID(5);
    TBasicObjectList made;
    ASSERT_TRUE(Client.ReplicateObject(stored, {"R1", "R2"}, made, false));
    ASSERT_EQ(made.size(), 2u);
    for (TBasicObject* object : made) {
        EXPECT_EQ(Client.iCached(object->GetRef()), object);
        EXPECT_EQ(Model.GetObjectA(object->GetRef(), false), object);
    }
    EXPECT_EQ(Recorder.Calls,
              (std::vector<TCallRecorder::TCall>{{made[0], 0, bcCalendario, made[0]->GetRef()},
                                                 {made[1], 0, bcCalendario, made[1]->GetRef()}}));
    Recorder.Calls.clear();
    EXPECT_FALSE(Client.ReplicateObject(stored, {}, made, false));
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(Recorder.Calls.empty());
}

TEST_F(ClientBaseTest, LocksGoToTheModelManager) {
    Stored(5, "C5");
    ASSERT_NE(Client.GetObjectA(5, true), nullptr);
    EXPECT_FALSE(Client.UnlockObject(5)); // not locked
    EXPECT_TRUE(Client.LockObject(5));
    EXPECT_TRUE(Model.IsLocked(5));
    EXPECT_FALSE(Client.LockObject(5));
    EXPECT_TRUE(Client.UnlockObject(5));
    EXPECT_FALSE(Model.IsLocked(5));
    EXPECT_FALSE(Client.UnlockObject(5));
}

TEST_F(ClientBaseTest, VisiblesWithoutClassificationAskOnlyTheManager) {
    for (int32_t id : {1, 2, 3})
        Stored(id, "C" + std::to_string(id));
    Model.Models = {2};
    Client.Hidden = {3};
    TBasicObjectList out;
    EXPECT_EQ(Client.GetVisibles(out, bsGenerico, 0, false), 2);
    EXPECT_EQ(TBasicObjectMgr::BasicList2RefList(out), (TObjectRefList{1, 2}));
    EXPECT_EQ(Client.GetVisibles(out, bsGenerico, 1, false), 1);
    EXPECT_EQ(Client.GetVisibles(out, bsGenerico, 2, false), 1);
    EXPECT_EQ(TBasicObjectMgr::BasicList2RefList(out), (TObjectRefList{1}));
    EXPECT_EQ(Client.LoadObjects(), 3);
}

TEST_F(ClientBaseTest, EditingRunsOneEditorAndReportsItsException) {
    TScriptedWindows windows;
    TBasicObject* stored = Stored(5, "C5");
    int owner = 0;

    Client.EditObject(&owner, 99, 0);
    EXPECT_TRUE(windows.Editors.empty());

    Client.EditObject(&owner, 5, 4);
    ASSERT_EQ(windows.Editors.size(), 1u);
    const TScriptedWindows::TEditor& editor = *windows.Editors[0];
    EXPECT_EQ(editor.Request.Owner, &owner);
    EXPECT_EQ(editor.Request.Object, stored);
    EXPECT_EQ(editor.Runs, std::vector<short>{4});
    EXPECT_TRUE(editor.Destroyed);
    // Of the uses taken to open the editor, the client's look-up was given back: the model's cache
    // and the client's registration hold theirs.
    EXPECT_EQ(Model.Uses(5), 2);

    windows.RunThrows = true;
    Client.EditObject(&owner, 5, 0);
    ASSERT_EQ(windows.Editors.size(), 2u);
    EXPECT_TRUE(windows.Editors[1]->Destroyed);
    EXPECT_EQ(Messages(), std::vector<std::string>{"EXP - Excepción al editar el objeto\r\nfallo del editor"});
    EXPECT_EQ(stored->GetCode(), "C5");
}

TEST_F(ClientBaseTest, ImportsGoToTheirModelManagerAndLeaveTheClientItsObjects) {
    TMemModelMgr plans(bcPlan);
    plans.ImportResult = 7;
    Stored(5, "C5");
    ASSERT_NE(Client.GetObjectA(5, true), nullptr);

    // Presence marks go to the plans whatever the class; no client is emptied.
    EXPECT_EQ(TBasicObjectMgrC::ImportXML(nullptr, 3, "<x/>", bcCalendario, bsPresencia), 7);
    EXPECT_EQ(plans.Imports, std::vector<std::string>{"<x/>/3/4"});
    EXPECT_TRUE(Model.Imports.empty());
    EXPECT_EQ(Client.CacheSize(), 1u);

    // Whatever the import does, the client keeps the model's objects it holds.
    TBasicObject* cached = Client.GetObjectA(5, false);
    for (int result : {0, 2}) {
        Model.ImportResult = result;
        EXPECT_EQ(TBasicObjectMgrC::ImportXML(nullptr, 2, "<y/>", bcCalendario, bsGenerico), result);
        EXPECT_EQ(Client.CacheSize(), 1u);
        EXPECT_EQ(Client.GetObjectA(5, false), cached);
    }
}

} // namespace
