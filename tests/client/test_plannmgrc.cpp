// The client plan manager over the whole model start-up: loading, the requests of the plan edits,
// the replies applied to the cached plan and employees with their announcements, saving and
// reloading, and the plan views (maps, analyses, Gantt fillings).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../gantt/Fakeganttgrid.h"
#include "../planning/test_plannsupport.h"
#include "../planning/test_replysupport.h"
#include "Clientdbsupport.h"
#include "Clientstartupsupport.h"
#include "Cyclepoint.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Plannmgrc.h"
#include "Reportslayout.h"
#include "Testsupport.h"
#include "Xmlstream.h"

using namespace clienttest;
using plantest::Item;
using plantest::Task;
using workertest::At;
using workertest::Day;

namespace {

// The plan manager whose model services can be answered by the test; every request is kept.
class TScriptedPlannMgrC : public TPlannMgrC {
public:
    // One service call as it reached the seam. The request is copied out of the text before any
    // scripted reply overwrites that same string, so the request can still be read once the edit
    // has returned.
    struct TCall {
        TService Service;
        std::string Request;
    };
    // Answers every service with (result, reply); without it the model answers.
    std::optional<std::pair<bool, std::string>> Answer;
    // Runs before each service answers.
    std::function<void()> During;
    // Grows for the life of the manager and is not emptied between edits. A test that reads
    // Calls[0] after several edits clears the list before each one.
    std::vector<TCall> Calls;

protected:
    // The text is request on entry and reply on return. The order matters: the request is recorded
    // first, then During runs and can look at the model before anything is answered, and last
    // comes the scripted reply or the model's own. During therefore runs in both cases, and the
    // recorded request is what the edit wrote even when the reply replaces it.
    bool iCallService(TService service, std::string& text) override {
        Calls.push_back({service, text});
        if (During) During();
        if (!Answer) return TPlannMgrC::iCallService(service, text);
        text = Answer->second;
        return Answer->first;
    }
};

// The planned-objects text of the employees' items (the items are deleted).
std::string PlannObjects(const std::vector<std::pair<int32_t, std::vector<TItemPlann*>>>& objects) {
    // The list holds bare pointers to objects made here, so they must live until WriteObjects has
    // run and are deleted one by one afterwards. An employee with no items still gets an object,
    // and so an entry in the list that is written.
    TPlanifiedObjectList list;
    for (const auto& [id, items] : objects) {
        auto* object = new TPlanifiedObject(id);
        for (TItemPlann* item : items)
            EXPECT_TRUE(object->AddItem(item));
        list.push_back(object);
    }
    std::string text;
    EXPECT_TRUE(TPlanifiedObject::WriteObjects(text, list));
    for (TPlanifiedObject* object : list)
        delete object;
    return text;
}

// The class number is the caller's to match with the object: employees are written with bcEmpleado
// and plan items with bcTareaPlan. The object is not taken over and may be changed afterwards
// without altering the text, which the reply tests use to keep an earlier state of an employee.
std::string ObjectXml(TAutomaticObject* object, short cls) {
    std::string text;
    EXPECT_TRUE(TXMLStream::WriteObject(text, cls, object));
    return text;
}

// A text that does not read marks the test as failed and prints the text, but the parameters are
// still returned. The field checks that follow may then fail as well; the first failure is the one
// to look at.
TParamsAlgorithm ReadParams(const std::string& text) {
    TParamsAlgorithm params;
    EXPECT_TRUE(TXMLStream::ReadObject(text, TParamsAlgorithm::Class, &params)) << text;
    return params;
}

// Returns the same pointer, so the call can stand inside AddItemWorker or AddItem. Nothing is
// copied.
TItemPlann* WorkerItem(int32_t employee, TItemPlann* item) {
    item->SetWorker(employee);
    return item;
}

// All dates built with it fall in March 2006, the year of the fixture's real plan: H(2, 8) is 2
// March 2006 at 8 o'clock, as the raw value that items, tasks and the expected starts are given
// in.
int64_t H(int day, int hour) {
    return At(2006, 3, day, hour).Value();
}

// Naming TScriptedPlannMgrC as the manager type makes PlannC the scripted one, so tests reach
// Answer, During and Calls directly. With none of them set it behaves as the plain client manager
// over the model.
class PlannMgrCTest : public PlannClientTest<TScriptedPlannMgrC> {
protected:
    // A stored employee with a full name, cached by the employees' client manager.
    TWorker* Employee(const std::string& code) {
        // The name is set after NewWorker, so the employee is saved again before the client
        // manager is asked for him; the store and the cached object then agree. The pointer
        // returned is the one the client manager holds, which the tests rely on when they change a
        // name and look for it in a Gantt or an analysis.
        TWorker* worker = NewWorker(code);
        worker->SetFullName("Nombre " + code);
        EXPECT_TRUE(WorkerMgr->SaveObject(worker));
        // More than a check: asking with true brings the employee into WorkerC. Replies re-read
        // just the employees held there, and the Gantts and analyses take theirs from it.
        EXPECT_NE(WorkerC->GetObjectA(worker->GetRef(), true), nullptr);
        return worker;
    }
    // Nothing is changed after NewPost, so unlike an employee the post needs no second save before
    // it is brought into the client manager.
    TActivity* Post(const std::string& code) {
        TActivity* post = NewPost(code);
        EXPECT_NE(ActivityC->GetObjectA(post->GetRef(), true), nullptr);
        return post;
    }
    // Stays in force for all later service calls until it is replaced. A key left out of the reply
    // is not the same as a key with an empty value: some edits behave differently when FREETASKS
    // or OBJECTPLANN is absent.
    void Answer(bool result, const std::vector<std::pair<std::string, std::string>>& reply) {
        PlannC->Answer = std::make_pair(result, replytest::Bag(reply));
    }
};

// Three loads in turn: an identifier that does not exist, the real plan of another year, and the
// fixture's real plan after new objects have been added to it.
TEST_F(PlannMgrCTest, LoadsPlansAndTheRealPlanOfTheViewYear) {
    // Taken before the failed load, so that an entry left behind for a plan that does not exist
    // would show as a larger cache.
    const size_t cached = PlannC->CacheSize();
    EXPECT_EQ(PlannC->LoadPlann(987654), nullptr);
    EXPECT_EQ(PlannC->CacheSize(), cached);
    EXPECT_EQ(Real->GetStart().Year(), 2006);

    // The view window's year decides, not the clock's; the status bar says what is loading
    // until the load ends, then which plan it is; a plan made for the year is told.
    TRecordingBar bar;
    MessagesMgr->SetStatusBar(&bar);
    ViewWindow(Day(2007, 2, 1), Day(2007, 2, 28));
    // Empties the queue of whatever the set-up left in it. The comparison after the load is with
    // the whole text, so an older message would spoil it.
    MessagesMgr->PopMessages();
    TPlann* next = PlannC->LoadPlannReal();
    // Detached before the assertion: ASSERT_NE leaves the test at once when it fails, and
    // MessagesMgr would be left pointing at a bar that has gone out of scope.
    MessagesMgr->SetStatusBar(nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetStart().Year(), 2007);
    EXPECT_EQ(bar.Texts, (std::vector<std::string>{" Cargando el plan real", " ",
                                                   " Plan real del año 2007: " + next->GetCode()}));
    EXPECT_EQ(MessagesMgr->PopMessages(), "Se ha creado un plan real nuevo para el año 2007: " + next->GetCode());

    // Loading brings the plan's posts and employees into their client managers.
    TWorker* worker = NewWorker("E1");
    TActivity* post = NewPost("P1");
    // The plan is given references only, which does not touch the client managers. The cache sizes
    // are read after this, so the growth of one in each can come from nothing but the load.
    Real->AddWorker(worker->GetRef());
    Real->AddObjectClass(bcPlaza, post->GetRef());
    const size_t workers = WorkerC->CacheSize(), posts = ActivityC->CacheSize();
    // A second load of a held plan hands back the same instance, and still goes through its posts
    // and employees to bring in those the client does not have.
    EXPECT_EQ(PlannC->LoadPlann(Real->GetRef()), Real);
    EXPECT_EQ(WorkerC->CacheSize(), workers + 1);
    EXPECT_EQ(ActivityC->CacheSize(), posts + 1);
}

// Each load of a plan is one use of its caller's. A plan left without uses leaves this cache and
// the model's, its backup with it, and loads anew; not while it is locked, and never the real plan
// of its year.
TEST_F(PlannMgrCTest, PlansNoOneUsesLeaveTheCaches) {
    // This instance belongs to the test and is not the one the managers hold. It is released once
    // its reference is known, so everything after works on what LoadPlann gives.
    std::unique_ptr<TPlann> stored(PlannMgr->CreatePlann(Real->GetStart()));
    stored->SetDescription("Plan de prueba");
    ASSERT_TRUE(PlannMgr->SaveObject(stored.get()));
    const int32_t id = stored->GetRef();
    stored.reset();
    TPlann* plan = PlannC->LoadPlann(id);
    ASSERT_NE(plan, nullptr);
    // The same instance comes back, but this is a second use. Two unloads are needed before the
    // plan goes.
    EXPECT_EQ(PlannC->LoadPlann(id), plan);
    ASSERT_NE(PlannMgr->Backup(id), nullptr);
    // True does not mean that the plan has left the cache. Here one of the two uses remains, so
    // the call succeeds and the plan is still held; the second unload takes it away.
    EXPECT_TRUE(PlannC->UnloadObject(id, false));
    EXPECT_TRUE(PlannC->ObjectExists(id, true));
    EXPECT_TRUE(PlannC->UnloadObject(id, false));
    EXPECT_FALSE(PlannC->ObjectExists(id, true));
    EXPECT_FALSE(PlannMgr->ObjectExists(id, true));
    // The negated identifier is checked as well as the plain one, so that the working copy seen
    // through Backup above does not stay behind when the plan goes.
    EXPECT_FALSE(PlannMgr->ObjectExists(-id, true));

    // The earlier pointer is dead after the last unload and is overwritten here. The description
    // shows that the new instance was filled from the store.
    plan = PlannC->LoadPlann(id);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetDescription(), "Plan de prueba");
    // With a single use and a lock, dropping the use succeeds but the model keeps the plan. The
    // lock is released afterwards so that it does not outlast the check.
    ASSERT_TRUE(PlannC->LockObject(id));
    EXPECT_TRUE(PlannC->UnloadObject(id, false));
    EXPECT_TRUE(PlannMgr->ObjectExists(id, true));
    EXPECT_TRUE(PlannC->UnlockObject(id));

    const int32_t real = Real->GetRef();
    ASSERT_EQ(PlannC->LoadPlannReal(), Real);
    // Two unloads follow one load in this part, so the uses counted here are more than used up.
    // The real plan stays all the same, and the next load gives the very instance the fixture
    // holds.
    EXPECT_TRUE(PlannC->UnloadObject(real, false));
    EXPECT_TRUE(PlannC->UnloadObject(real, false));
    EXPECT_TRUE(PlannMgr->ObjectExists(real, true));
    EXPECT_EQ(PlannC->LoadPlannReal(), Real);
}

// Nine cases go through one loop. The services are made to fail, so no reply is applied and the
// plan is the same for each case; what is judged is the request sent, the error text returned and
// the state of the model's working copy during the call.
TEST_F(PlannMgrCTest, EditRequestsCarryExactlyTheirKeys) {
    TWorker* worker = Employee("E1");
    const int32_t plan = Real->GetRef(), emp = worker->GetRef();
    TParamsAlgorithm params;
    params.SetFromDate(Day(2006, 3, 1));
    params.SetToDate(Day(2006, 4, 1));
    // Set to false on purpose. PlanifyObject must pass on the caller's false while ReplanifyObject
    // must send true, so a request that ignored the caller or forgot to override would be caught.
    params.SetReassignPosts(false);
    TCyclePoint incidence(At(2006, 3, 2, 8), tpIncidencia, TDuration(3600));
    TPlanifyRest movement;
    movement.SetId(77);
    std::unique_ptr<TItemPlann> itemA(Item(H(2, 8), 3600, tpTarea, 5)),
        itemB(Item(H(3, 8), 3600, tpTarea, 5));
    // DelBoxPlann is given no employee of its own; the ID_OBJECT it sends must come from the item,
    // so the item has to carry one.
    itemA->SetWorker(emp);
    std::unique_ptr<TItemActivity> task(Task(5, H(4, 8), 3600));
    std::string taskText;
    TItemActivity::SaveToString(task.get(), taskText);
    // The employees of a move come from the rows. itemB is given no employee, so the 9 expected as
    // ID_OBJECT_B has to be read from rowB.
    TBasicPointMgr rowA, rowB;
    rowA.m_Id = static_cast<uint32_t>(emp);
    rowB.m_Id = 9;
    // The empty braces set all pointers to null. onEmpty is left without a target box, which is
    // what makes its request carry an empty ITEMPLANN_B while still naming the target row.
    TMoveBoxes onBox{}, onEmpty{};
    onBox.SourceBox = onEmpty.SourceBox = itemA.get();
    onBox.SourceResource = onEmpty.SourceResource = &rowA;
    onBox.TargetBox = itemB.get();
    onBox.TargetResource = onEmpty.TargetResource = &rowB;

    using S = TPlannMgrC::TService;
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // One edit and what it should send. An edit is checked either through checkParams or through
    // bag: a null checkParams is what selects the bag, so a new case should fill one of the two.
    struct TCase {
        const char* name;
        std::function<bool(TObjectRefList&, std::string&)> run;
        S service;
        // Whether the edit copies the caller's plan over the model's working copy before the
        // service runs. It is judged by the free tasks text the working copy shows during the
        // call: DEL EDITOR when handed over, DEL MODELO when left alone.
        bool handsOver;
        // Parameter-object requests: checked field by field; bag requests: their keys and values.
        std::function<void(const TParamsAlgorithm&)> checkParams;
        // The keys are compared as a list against replytest::Keys, so they must stand here in the
        // order it gives them.
        Fields bag;
    };
    // The lambdas hold the objects above by reference, while the expected texts are written now,
    // as the table is built. Changing an item or the incidence after this point would make the
    // request differ from its expected text.
    const std::vector<TCase> cases = {
        {"PlanifyObject",
         [&](auto& m, auto& e) { return PlannC->PlanifyObject(Real, &params, bcEmpleado, emp, true, m, e); },
         TPlannMgrC::svPlanifyObject,
         true,
         [&](const TParamsAlgorithm& p) {
             EXPECT_EQ(p.GetPlann(), plan);
             EXPECT_TRUE(p.GetOperation());
             EXPECT_EQ(p.GetObjClass(), bcEmpleado);
             EXPECT_EQ(p.GetObject1(), emp);
             EXPECT_FALSE(p.GetReassignPosts()); // the caller's
             EXPECT_EQ(p.GetFromDate(), Day(2006, 3, 1));
         },
         {}},
        {"ReplanifyObject",
         [&](auto& m, auto& e) { return PlannC->ReplanifyObject(Real, &params, bcPlaza, 5, m, e); },
         TPlannMgrC::svReplanifyObject,
         true,
         [&](const TParamsAlgorithm& p) {
             EXPECT_EQ(p.GetPlann(), plan);
             EXPECT_EQ(p.GetObjClass(), bcPlaza);
             EXPECT_EQ(p.GetObject1(), 5);
             EXPECT_TRUE(p.GetReassignPosts());
             EXPECT_EQ(p.GetToDate(), Day(2006, 4, 1));
         },
         {}},
        {"AddIncidence",
         [&](auto&, auto& e) { return PlannC->AddIncidence(emp, 0, incidence, e); },
         TPlannMgrC::svAddIncidence,
         false,
         [&](const TParamsAlgorithm& p) {
             // The plan was given as 0 and goes out as 0. The client does not fill in the real
             // plan; which plan was touched is learnt from ID_PLANN in the reply.
             EXPECT_EQ(p.GetPlann(), 0);
             EXPECT_EQ(p.GetObject1(), emp);
             EXPECT_EQ(p.GetDato1(), incidence.WriteToStr());
             EXPECT_TRUE(p.GetInmediateSave());
             EXPECT_TRUE(p.GetReassignPosts());
             EXPECT_EQ(p.GetObject2(), 0);
         },
         {}},
        {"AddMovement",
         [&](auto&, auto& e) { return PlannC->AddMovement(emp, plan, movement, e); },
         TPlannMgrC::svAddMovement,
         false,
         [&](const TParamsAlgorithm& p) {
             EXPECT_EQ(p.GetPlann(), plan);
             EXPECT_EQ(p.GetObject1(), emp);
             // The identifier set on the movement travels as the second object. For a covered
             // leave it is the covering employee's reference, which is how his own text in the
             // reply finds him.
             EXPECT_EQ(p.GetObject2(), 77);
             EXPECT_EQ(p.GetDato1(), movement.WriteToStr());
             EXPECT_TRUE(p.GetInmediateSave());
             EXPECT_TRUE(p.GetReassignPosts());
         },
         {}},
        {"DelBoxPlann",
         [&](auto& m, auto& e) { return PlannC->DelBoxPlann(Real, *itemA, m, e); },
         TPlannMgrC::svDelBoxPlann,
         false,
         nullptr,
         {{"ID_OBJECT", std::to_string(emp)},
          {"ID_PLANN", std::to_string(plan)},
          {"ITEMPLANN", ObjectXml(itemA.get(), bcTareaPlan)}}},
        {"DelIncidence",
         [&](auto& m, auto& e) { return PlannC->DelIncidence(Real, emp, incidence, m, e); },
         TPlannMgrC::svDelIncidence,
         false,
         nullptr,
         {{"ID_OBJECT", std::to_string(emp)},
          {"ID_PLANN", std::to_string(plan)},
          {"POINT", incidence.WriteToStr()}}},
        {"AddTask",
         [&](auto& m, auto& e) { return PlannC->AddTask(Real, emp, *task, m, e); },
         TPlannMgrC::svAssignTask,
         true,
         nullptr,
         {{"FREETASK", taskText}, {"ID_OBJECT", std::to_string(emp)}, {"ID_PLANN", std::to_string(plan)}}},
        {"MoveGanttBoxes onto a box",
         [&](auto& m, auto& e) { return PlannC->MoveGanttBoxes(Real, onBox, m, e); },
         TPlannMgrC::svMoveItems,
         true,
         nullptr,
         {{"ID_OBJECT_A", std::to_string(emp)},
          {"ID_OBJECT_B", "9"},
          {"ID_PLANN", std::to_string(plan)},
          {"ITEMPLANN_A", ObjectXml(itemA.get(), bcTareaPlan)},
          {"ITEMPLANN_B", ObjectXml(itemB.get(), bcTareaPlan)}}},
        {"MoveGanttBoxes onto nothing",
         [&](auto& m, auto& e) { return PlannC->MoveGanttBoxes(Real, onEmpty, m, e); },
         TPlannMgrC::svMoveItems,
         true,
         nullptr,
         {{"ID_OBJECT_A", std::to_string(emp)},
          {"ID_OBJECT_B", "9"},
          {"ID_PLANN", std::to_string(plan)},
          {"ITEMPLANN_A", ObjectXml(itemA.get(), bcTareaPlan)},
          {"ITEMPLANN_B", ""}}},
    };
    // The services fail with a message of their own; the model's working copy is looked at while
    // the service runs.
    PlannC->Answer = std::make_pair(false, std::string());
    // The caller's plan and the model's working copy are given different texts, so that which of
    // them the service would see can be told apart.
    Real->SetFreeTasksStr("DEL EDITOR");
    std::string backup;
    PlannC->During = [&] {
        MessagesMgr->PushMessage("ERR - fallo del servicio");
        backup = static_cast<TPlann*>(PlannMgr->Backup(plan))->GetFreeTasksStr();
    };
    // The expected error is made by the message manager itself: the same message is pushed and
    // popped, so the comparison does not depend on how PopAllMessages lays out its text. It also
    // leaves the queue empty for the first case.
    MessagesMgr->PushMessage("ERR - fallo del servicio");
    const std::string failure = MessagesMgr->PopAllMessages();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlannC->Calls.clear();
        // Needed for each case, since an edit that hands over leaves DEL EDITOR in the working
        // copy. Without it AddIncidence, coming after ReplanifyObject, would seem to have handed
        // the plan over.
        static_cast<TPlann*>(PlannMgr->Backup(plan))->SetFreeTasksStr("DEL MODELO");
        // Both start with something in them: 42 must still be there after a failure, as the list
        // is replaced by replies that are applied, while previo must give way to the service's
        // message.
        TObjectRefList modified{42};
        std::string error = "previo";
        EXPECT_FALSE(c.run(modified, error));
        ASSERT_EQ(PlannC->Calls.size(), 1u);
        EXPECT_EQ(PlannC->Calls[0].Service, c.service);
        EXPECT_EQ(error, failure);
        // The messages move from the queue into the error text. Left in the queue, they would be
        // told twice.
        EXPECT_TRUE(MessagesMgr->GetMessages().empty());
        EXPECT_EQ(modified, TObjectRefList{42});
        EXPECT_EQ(backup, c.handsOver ? "DEL EDITOR" : "DEL MODELO");
        const std::string& request = PlannC->Calls[0].Request;
        if (c.checkParams) {
            c.checkParams(ReadParams(request));
        } else {
            Fields expected = c.bag;
            std::vector<std::string> keys;
            for (const auto& [key, value] : expected) {
                keys.push_back(key);
                // Comparing values alone would let an extra key through; the comparison of the
                // whole key list after the loop closes that gap.
                EXPECT_EQ(replytest::Value(request, key), value) << key;
            }
            EXPECT_EQ(replytest::Keys(request), keys);
        }
    }
    // The caller's parameters are never changed.
    EXPECT_EQ(params.GetPlann(), 0);
    EXPECT_FALSE(params.GetReassignPosts());
    EXPECT_EQ(params.GetObject1(), 0);
}

// Two ways for an edit to stop early. In the first nothing leaves the client and false is
// returned; in the second the service has already done its work, so the result is true although
// the client could apply nothing.
TEST_F(PlannMgrCTest, RequestsThatCannotBeWrittenAndRepliesThatCannotBeRead) {
    // A move whose box is no plan item cannot be written: nothing is sent, the error text stays.
    TBasicBox box;
    TBasicPointMgr row;
    TMoveBoxes move{};
    move.SourceBox = &box;
    move.SourceResource = &row;
    TObjectRefList modified{42};
    std::string error = "previo";
    EXPECT_FALSE(PlannC->MoveGanttBoxes(Real, move, modified, error));
    // No Answer is set yet, so a request sent by mistake would reach the model; the empty list
    // shows that the edit ended before the service.
    EXPECT_TRUE(PlannC->Calls.empty());
    EXPECT_EQ(error, "previo");

    // A reply that does not read applies nothing, and the service's success stands.
    Real->SetFreeTasksStr("ANTES");
    // Gives the plan one employee who could be lost. An unreadable reply taken for an empty one
    // might drop him or clear the free tasks, and neither may happen.
    Real->AddWorker(Employee("E1")->GetRef());
    PlannC->Answer = std::make_pair(true, std::string("esto no es una respuesta"));
    TCallRecorder calls({14, 21});
    TParamsAlgorithm params;
    EXPECT_TRUE(PlannC->PlanifyObject(Real, &params, bcPlaza, 5, true, modified, error));
    // Unlike the move above, this edit was sent, so the error text is emptied even though the
    // reply was of no use. The list of modified employees keeps its 42.
    EXPECT_EQ(error, "");
    EXPECT_EQ(modified, TObjectRefList{42});
    EXPECT_EQ(Real->GetFreeTasksStr(), "ANTES");
    EXPECT_EQ(Real->GetPlanifiedWorkers().size(), 1u);
    EXPECT_TRUE(calls.Calls.empty());
}

// Records the plan announcements and, for each removal, whether the planned object was still there.
struct TRemovalWatch {
    // The callback is tied to this watch's address and is taken off in the destructor with an
    // equal callback. A watch therefore has to live where it was made; a copy would not be the one
    // registered.
    explicit TRemovalWatch(TPlann* plan) : Plan(plan) {
        CallBacksMgr->Add(21, MakeCallBack(this, &TRemovalWatch::On));
    }
    ~TRemovalWatch() { CallBacksMgr->Free(MakeCallBack(this, &TRemovalWatch::On)); }
    // The plan is asked during the announcement itself, as afterwards the planned object is gone
    // and the order could no longer be told.
    void On(void* sender, TCallbackType type, int16_t, int64_t value) {
        Calls.push_back({type, value});
        if (type == ctResourceRemoved)
            StillPlanned.push_back(Plan->GetWorker(static_cast<int32_t>(value)) != nullptr);
        EXPECT_EQ(sender, Plan);
    }
    TPlann* Plan;
    std::vector<std::pair<int, int64_t>> Calls;
    // One entry for each removal, not for each call, so its positions do not match those of Calls.
    std::vector<bool> StillPlanned;
};

// Two replies in turn, one naming no employee and one that replaces the points of kept while
// dropped has been taken out of the plan.
TEST_F(PlannMgrCTest, RepliesReplacePlannedEmployeesAndAnnounceTheDropped) {
    TParamsAlgorithm params;
    const int32_t kept = Employee("E1")->GetRef(), dropped = Employee("E2")->GetRef();
    Real->AddWorker(kept);
    Real->AddItemWorker(kept, Item(H(1, 8), 3600));
    Real->AddWorker(dropped);
    TObjectRefList modified{42};
    std::string error;
    {
        // An empty OBJECTPLANN: the modified list is emptied, the plan not announced.
        TRemovalWatch watch(Real);
        // The key is there but empty, which counts as a reply that read well: 42 goes from the
        // list, and the free tasks are still taken over. The watch ends with this block, so the
        // one made later hears its announcements alone.
        Answer(true, {{"FREETASKS", "PAQUETE"}, {"OBJECTPLANN", ""}});
        EXPECT_TRUE(PlannC->PlanifyObject(Real, &params, bcEmpleado, kept, true, modified, error));
        EXPECT_TRUE(modified.empty());
        EXPECT_TRUE(watch.Calls.empty());
        EXPECT_EQ(Real->GetFreeTasksStr(), "PAQUETE");
    }
    // The reply replaces the points of the employees it names; an employee the plan no longer
    // includes is announced while his planned object is still there, then the plan.
    Real->DelObjectClass(bcEmpleado, dropped);
    // Made after the employee is taken out, so that anything announced by that step is not counted
    // among the reply's announcements.
    TRemovalWatch watch(Real);
    Answer(true, {{"FREETASKS", ""},
                  {"OBJECTPLANN", PlannObjects({{kept, {Item(H(3, 9), 7200), Item(H(4, 9), 60)}}})}});
    EXPECT_TRUE(PlannC->ReplanifyObject(Real, &params, bcEmpleado, kept, modified, error));
    EXPECT_EQ(modified, TObjectRefList{kept});
    // He started with a point at H(1, 8). Its absence shows that the reply's points take the place
    // of the old ones and are not added to them.
    EXPECT_EQ(plantest::Starts(Real->GetWorker(kept)->GetPoints()), (std::vector<int64_t>{H(3, 9), H(4, 9)}));
    // The object in the reply was built from the employee's identifier alone; its link to the plan
    // is set as it is applied.
    EXPECT_EQ(Real->GetWorker(kept)->GetPlann(), Real->GetRef());
    EXPECT_EQ(Real->GetWorker(dropped), nullptr);
    // The reply does not mention the dropped employee. He is found because the plan no longer
    // includes him, so a reply about one employee can announce the removal of another.
    EXPECT_EQ(watch.Calls, (std::vector<std::pair<int, int64_t>>{{ctResourceRemoved, dropped},
                                                                 {ctObjectChanged, Real->GetRef()}}));
    EXPECT_EQ(watch.StillPlanned, std::vector<bool>{true});
}

// One employee and his cover go through several replies. Each part starts from the state the
// previous one left, so the order of the parts matters; the recorded calls are cleared where a
// part compares them.
TEST_F(PlannMgrCTest, IncidenceAndMovementRepliesFollowTheirPlanAndReReadTheEmployees) {
    TWorker* worker = Employee("E1");
    TWorker* cover = Employee("E2");
    const int32_t emp = worker->GetRef();
    // Written before the names are changed. When a name later reads Nombre E1 again, the value can
    // only have come from the reply.
    const std::string workerXml = ObjectXml(worker, bcEmpleado), coverXml = ObjectXml(cover, bcEmpleado);
    worker->SetFullName("cambiado");
    cover->SetFullName("cambiado");
    // Prepared twice: re-reading keeps both uses and expands the points again.
    worker->Prepare();
    worker->Prepare();
    Real->AddWorker(emp);

    TCallRecorder calls({14, 21});
    std::string error;
    const std::string objects = PlannObjects({{emp, {Item(H(6, 8), 3600)}}});
    // AddIncidence is called with plan 0 below, so the plan to update is the one the reply names
    // in ID_PLANN.
    Answer(true, {{"ID_PLANN", std::to_string(Real->GetRef())},
                  {"OBJECTPLANN", objects},
                  {"FREETASKS", "NUEVAS"},
                  {"WORKER", workerXml}});
    TCyclePoint incidence(At(2006, 3, 6, 8), tpIncidencia, TDuration(3600));
    EXPECT_TRUE(PlannC->AddIncidence(emp, 0, incidence, error));
    EXPECT_EQ(worker->GetFullName(), "Nombre E1");
    // Re-reading an employee would drop his laid-out points and his uses. Both have to be there
    // again, or the two windows that prepared him would be left with nothing to show.
    EXPECT_EQ(worker->PrepareCount(), 2);
    EXPECT_GT(worker->Count(), 0);
    EXPECT_EQ(Real->GetFreeTasksStr(), "NUEVAS");
    EXPECT_EQ(plantest::Starts(Real->GetWorker(emp)->GetPoints()), std::vector<int64_t>{H(6, 8)});
    // The order is part of the rule: first the employee as re-read, then the plan. A listener to
    // the plan's change finds the employee already up to date.
    EXPECT_EQ(calls.Calls,
              (std::vector<TCallRecorder::TCall>{{worker, 2, 14, emp}, {Real, 2, 21, Real->GetRef()}}));

    // An employee text that does not read leaves his uses as they were too.
    Answer(true, {{"WORKER", "esto no es XML"}});
    // The call succeeds although the text is useless, and the name stays as the previous reply
    // left it.
    EXPECT_TRUE(PlannC->AddIncidence(emp, 0, incidence, error));
    EXPECT_EQ(worker->PrepareCount(), 2);
    EXPECT_EQ(worker->GetFullName(), "Nombre E1");

    // A covered leave re-reads the covering employee too, without touching the plan twice.
    calls.Calls.clear();
    Answer(true, {{"ID_PLANN", std::to_string(Real->GetRef())},
                  {"OBJECTPLANN", objects},
                  {"FREETASKS", ""},
                  {"WORKER", workerXml},
                  {"WORKER2", coverXml}});
    TPlanifyRest leave;
    // The leave carries the covering employee's reference as its identifier. WORKER2 in the reply
    // is applied to the employee it names.
    leave.SetId(cover->GetRef());
    EXPECT_TRUE(PlannC->AddMovement(emp, Real->GetRef(), leave, error));
    EXPECT_EQ(cover->GetFullName(), "Nombre E2");
    // The plan comes once, between the two employees: WORKER and the planned objects are dealt
    // with before WORKER2.
    EXPECT_EQ(calls.Calls,
              (std::vector<TCallRecorder::TCall>{
                  {worker, 2, 14, emp}, {Real, 2, 21, Real->GetRef()}, {cover, 2, 14, cover->GetRef()}}));
    EXPECT_EQ(error, "");

    // A movement stored for the employee that moved no task of the plan says so.
    Answer(true, {{"WORKER", workerXml}});
    // The result is true and the error text is filled all the same. A caller must look at the
    // result to know whether the edit failed; the text alone may be just a notice.
    EXPECT_TRUE(PlannC->AddMovement(emp, Real->GetRef(), leave, error));
    EXPECT_EQ(error, "El movimiento se ha registrado, pero no cambia ninguna tarea del plan");

    // A plan the client does not hold and an employee it does not hold: only what it holds.
    calls.Calls.clear();
    Real->SetFreeTasksStr("SIN CAMBIO");
    // Plan 999999 is not held, so its free tasks must not end up in the real plan. The employee's
    // text is applied regardless, because the two parts of the reply do not depend on each other.
    Answer(true,
           {{"ID_PLANN", "999999"}, {"OBJECTPLANN", objects}, {"FREETASKS", "OTRO"}, {"WORKER", workerXml}});
    EXPECT_TRUE(PlannC->AddIncidence(emp, 0, incidence, error));
    EXPECT_EQ(Real->GetFreeTasksStr(), "SIN CAMBIO");
    EXPECT_EQ(calls.Calls, (std::vector<TCallRecorder::TCall>{{worker, 2, 14, emp}}));
    calls.Calls.clear();
    Answer(true, {{"ID_PLANN", std::to_string(Real->GetRef())},
                  {"OBJECTPLANN", objects},
                  {"FREETASKS", ""},
                  {"WORKER", workerXml}});
    // The mirror case: the reply carries an employee's text, but the edit was for 888888, whom the
    // client does not hold. Only the plan is updated and announced.
    EXPECT_TRUE(PlannC->AddIncidence(888888, 0, incidence, error));
    EXPECT_EQ(calls.Calls, (std::vector<TCallRecorder::TCall>{{Real, 2, 21, Real->GetRef()}}));
    // Two cancels for the two uses taken near the start, which the re-reads have kept throughout.
    worker->Cancel();
    worker->Cancel();
}

// The reply leaves FREETASKS out altogether. The planned objects it does carry are then not
// applied, while the employee's own text is.
TEST_F(PlannMgrCTest, DeletingAnIncidenceWithoutFreeTasksOnlyReReadsTheEmployee) {
    TWorker* worker = Employee("E1");
    const int32_t emp = worker->GetRef();
    const std::string workerXml = ObjectXml(worker, bcEmpleado);
    worker->SetFullName("cambiado");
    Real->AddWorker(emp);
    Real->AddItemWorker(emp, Item(H(1, 8), 3600));
    Real->AddFreeTask(5, Task(5, H(2, 8), 3600));
    TCallRecorder calls({14, 21});
    // The planned point offered here, H(9, 8), differs from the H(1, 8) the plan has, so that
    // applying it by mistake would show.
    Answer(true, {{"OBJECTPLANN", PlannObjects({{emp, {Item(H(9, 8), 60)}}})}, {"WORKER", workerXml}});
    TObjectRefList modified{42};
    std::string error;
    TBasicPoint point(At(2006, 3, 1, 8), TDuration(3600));
    point.SetType(tpIncidencia);
    EXPECT_TRUE(PlannC->DelIncidence(Real, emp, point, modified, error));
    // The plan's own free tasks are cleared although the reply said nothing about them, while the
    // planned points stay and the plan is not announced. The list of modified employees ends
    // empty.
    EXPECT_EQ(Real->GetFreeTasksMgr(5), nullptr);
    EXPECT_EQ(plantest::Starts(Real->GetWorker(emp)->GetPoints()), std::vector<int64_t>{H(1, 8)});
    EXPECT_TRUE(modified.empty());
    EXPECT_EQ(worker->GetFullName(), "Nombre E1");
    EXPECT_EQ(calls.Calls, (std::vector<TCallRecorder::TCall>{{worker, 2, 14, emp}}));
}

// Follows one cached plan through saves and reloads, with the plan itself and with copies of it.
// What counts is whether the object passed in is the cached instance: the same reference at
// another address is an editor's copy.
TEST_F(PlannMgrCTest, SavingAndReloadingKeepTheCachedPlanRight) {
    TCallRecorder calls({21});
    // The cached instance itself: only the base's announcement.
    TBasicObject* base = Real;
    // Set to 0 first, so that the 1 found afterwards is the work of the save.
    base->SetActivity(0);
    ASSERT_TRUE(PlannC->SaveObject(Real));
    EXPECT_EQ(base->GetActivity(), 1);
    EXPECT_EQ(calls.Calls, (std::vector<TCallRecorder::TCall>{{Real, 0, 21, Real->GetRef()}}));

    // An editor's copy: the cached plan takes its values and is announced as changed.
    calls.Calls.clear();
    // Has the reference of the cached plan but its own address, as an editor's plan has. It is
    // made before the employee is added to the plan, so it holds none until it is reloaded.
    TPlann copy(*Real);
    copy.SetDescription("Plan revisado");
    ASSERT_TRUE(PlannC->SaveObject(&copy));
    EXPECT_EQ(Real->GetDescription(), "Plan revisado");
    // Must stop the test when the list is empty, as back() on an empty vector is undefined. Just
    // the last announcement is compared; others may come before it.
    ASSERT_FALSE(calls.Calls.empty());
    EXPECT_EQ(calls.Calls.back(), (TCallRecorder::TCall{Real, 2, 21, Real->GetRef()}));

    // Reloading a copy takes the model's state; reloading the cached plan itself changes nothing.
    Real->AddWorker(Employee("E1")->GetRef());
    copy.SetDescription("otra");
    // Two things change in the copy: the unsaved otra goes back to Plan revisado, and its
    // employees go from none to one. That employee has not been saved yet, so he comes from the
    // plan in memory and not from the store.
    EXPECT_TRUE(PlannC->ReloadPlann(&copy));
    EXPECT_EQ(copy.GetDescription(), "Plan revisado");
    EXPECT_EQ(copy.GetPlanifiedWorkers().size(), 1u);
    // The employee added to the plan is still unsaved. Clearing the plan to fill it from itself
    // would lose him.
    EXPECT_TRUE(PlannC->ReloadPlann(Real));
    EXPECT_EQ(Real->GetPlanifiedWorkers().size(), 1u);

    // Stored by another program since: a copy made before is behind the store; the model's plan
    // and then the copy take the plan as stored.
    ASSERT_TRUE(PlannC->SaveObject(Real));
    // Copied straight after the save, so it starts level with the store and the first answer of
    // IsBehindStore is false.
    TPlann before(*Real);
    EXPECT_FALSE(PlannC->IsBehindStore(before));
    // Goes past the managers, so no cache is told of it. LASTCHANGE is raised along with the
    // description, as the stored plan has to count as newer than the copy.
    Db->Exec("UPDATE PLANN_TB SET DESCRIPTION = 'De otro programa', LASTCHANGE = LASTCHANGE + 1 WHERE ID = " +
             std::to_string(Real->GetRef()));
    EXPECT_TRUE(PlannC->IsBehindStore(before));
    // Nothing has been reloaded by the test at this point. IsBehindStore is more than a question:
    // when the store is newer it brings the cached plan up to date, so a caller must expect its
    // contents to change. The copy stays as it was until ReloadPlann is called for it.
    EXPECT_EQ(Real->GetDescription(), "De otro programa");
    EXPECT_EQ(Real->GetPlanifiedWorkers().size(), 1u);
    EXPECT_TRUE(PlannC->ReloadPlann(&before));
    EXPECT_EQ(before.GetDescription(), "De otro programa");
    EXPECT_FALSE(PlannC->IsBehindStore(before));

    // A plan that no longer loads stays as it was.
    TPlann gone;
    // No plan is stored under this reference. The reload has to find that out before it touches
    // the object, or the caller would be left with a half-emptied plan.
    gone.SetRef(4242);
    gone.SetDescription("intacto");
    EXPECT_FALSE(PlannC->ReloadPlann(&gone));
    EXPECT_EQ(gone.GetDescription(), "intacto");
}

// Both operations need the plan, the dates and the saving flag set for their request, and must set
// them on parameters of their own.
TEST_F(PlannMgrCTest, ReferencesAndPresenceLeaveTheCallersParametersAlone) {
    TParamsAlgorithm params;
    params.SetFromDate(Day(2006, 3, 1));
    params.SetToDate(Day(2006, 4, 1));
    std::string error = "previo";
    // Cancelled day picker: false, error untouched.
    TScriptedWindows windows;
    EXPECT_FALSE(PlannC->ExecuteSetPresence(Real, &params, error));
    EXPECT_EQ(error, "previo");

    std::string caption;
    // Stands in for the day picker. It is offered 15 March 2006 and gives back 10 March; returning
    // true is what confirms the choice, where the picker left without a handler above counted as
    // cancelled.
    WindowServices.OnGetDate = [&](TDateTime& day, const std::string& text) {
        caption = text;
        EXPECT_EQ(TFecha(day), Day(2006, 3, 15));
        day = Day(2006, 3, 10).AsDateTime();
        return true;
    };
    // No Answer is set, so the model does the work. The result is not compared; what is judged is
    // the picker's caption, the error text having been replaced, and the parameters below.
    PlannC->ExecuteSetPresence(Real, &params, error);
    EXPECT_EQ(caption, " Fecha de confirmación");
    EXPECT_NE(error, "previo");
    PlannC->ActualizeReferences(Real, &params, error);
    EXPECT_EQ(params.GetFromDate(), Day(2006, 3, 1));
    EXPECT_EQ(params.GetToDate(), Day(2006, 4, 1));
    // The caller's plan is still 0 and its saving flag still off after both calls, so a window can
    // use the same parameters for its next request.
    EXPECT_EQ(params.GetPlann(), 0);
    EXPECT_FALSE(params.GetInmediateSave());
}

// Views ---------------------------------------------------------------------------------------------

class PlannNoModelTest : public ClientDbTest {};

// Uses a plain TPlannMgrC with no model behind it. Loads give null, views come back empty and
// edits return false, and none of them may fail in a harder way.
TEST_F(PlannNoModelTest, WithoutTheModelLoadsGiveNothingAndEditsFail) {
    TScriptedWindows windows;
    TPlannMgrC plans;
    EXPECT_EQ(plans.LoadPlann(1), nullptr);
    EXPECT_TRUE(plans.GetPlanifiedWorkers(nullptr).empty());
    EXPECT_TRUE(plans.GetFreeActivities(nullptr).empty());
    // Two messages for three calls: both views tell the user that there is no real plan, while a
    // failed LoadPlann stays silent and leaves the telling to its caller.
    EXPECT_EQ(windows.Stops, (std::vector<std::string>{"No existe el plan real", "No existe el plan real"}));
    TPlann plan;
    TParamsAlgorithm params;
    TObjectRefList modified;
    std::string error;
    EXPECT_FALSE(plans.PlanifyObject(&plan, &params, bcPlaza, 1, true, modified, error));
    EXPECT_FALSE(plans.Planify(&plan, &params));
}

// The first call is on a plan with nothing in it and warns the user. The plan is then filled with
// one known employee, one known post and a post reference that does not exist.
TEST_F(PlannMgrCTest, MapsShowTheVisiblePlannedObjectsAndLabelTheFreeTasks) {
    TScriptedWindows windows;
    EXPECT_TRUE(PlannC->GetPlanifiedWorkers(Real).empty());
    EXPECT_EQ(windows.Stops,
              std::vector<std::string>{"No hay datos en el plan real o el filtro no permite mostrarlos"});

    TWorker* worker = Employee("E1");
    TActivity* post = Post("P1");
    Real->AddWorker(worker->GetRef());
    Real->AddItemWorker(worker->GetRef(), Item(H(1, 8), 3600, tpTarea, post->GetRef()));
    Real->AddObjectClass(bcPlaza, post->GetRef());
    // No post has this reference. It is added to the plan and given a free task so that the label
    // used when a post cannot be loaded is exercised.
    Real->AddObjectClass(bcPlaza, 999999);
    Real->AddFreeTask(post->GetRef(), Task(post->GetRef(), H(2, 8), 3600));
    Real->AddFreeTask(999999, Task(999999, H(2, 8), 3600));
    Real->ZipFreeTasks();
    // Drops the warning of the empty plan, so that the check at the end speaks for the filled one.
    windows.Stops.clear();

    // A null plan stands for the real one: the result is compared with the planned object of Real.
    TPlannViewMap workers = PlannC->GetPlanifiedWorkers(nullptr);
    ASSERT_EQ(workers.size(), 1u);
    // The map holds the plan's own object and not a copy, so it is good for as long as the plan
    // keeps that employee.
    EXPECT_EQ(workers.begin()->second, Real->GetWorker(worker->GetRef()));
    TRecordingBar bar;
    MessagesMgr->SetStatusBar(&bar);
    TPlannViewMap posts = PlannC->GetPlanifiedActivities(Real);
    EXPECT_EQ(posts.count(post->GetRef()), 1u);
    TPlannViewMap free = PlannC->GetFreeActivities(Real);
    MessagesMgr->SetStatusBar(nullptr);
    // Each list's status text ends with it.
    EXPECT_EQ(bar.Texts, (std::vector<std::string>{" Completando lista de actividades", " ",
                                                   " Completando lista de actividades", " "}));
    // The post that does not exist keeps its place in the map. Leaving it out would hide work that
    // nobody has been given.
    ASSERT_EQ(free.size(), 2u);
    const TBasicPointMgr* known = free[post->GetRef()];
    EXPECT_EQ(known->m_Id, static_cast<uint32_t>(post->GetRef()));
    EXPECT_EQ(known->m_Code, "P1");
    EXPECT_EQ(known->m_Code2, post->GetProfessionsName());
    // A post that no longer loads is labelled by its identifier.
    EXPECT_EQ(free[999999]->m_Code, "999999");
    EXPECT_EQ(free[999999]->m_Code2, "<N/A>");
    EXPECT_TRUE(windows.Stops.empty());
}

// A row of an analysis reduced to what is compared. The points are kept as a count, so whole lists
// of rows can be compared with one equality.
struct TShownRow {
    int32_t Id;
    std::string Code, Code2;
    size_t Points;
    bool operator==(const TShownRow&) const = default;
};

// Three analyses are opened on the same plan and compared row by row, then a fourth once the free
// tasks are gone. The employee and the post are deliberately laid out for another week beforehand.
TEST_F(PlannMgrCTest, AnalysesListTheirRowsInOrderAndHideTheirTypes) {
    TScriptedWindows windows;
    std::vector<TGanttAnalysis> shown;
    // Copies each analysis as it is shown, in order: index 0 is the first post analysis, 1 the
    // employee's, 2 the post's without the extra rows, and 3 the one after the free tasks are
    // reset.
    WindowServices.OnShowGanttAnalysis = [&](const TGanttAnalysis& analysis) { shown.push_back(analysis); };
    ViewWindow(Day(2006, 3, 1), Day(2006, 3, 7));
    TWorker* worker = Employee("E1");
    TActivity* post = Post("P1");
    const int32_t emp = worker->GetRef(), pid = post->GetRef();
    Real->AddWorker(emp);
    Real->AddItemWorker(emp, WorkerItem(emp, Item(H(2, 8), 3600, tpTarea, pid)));
    // A free stretch beside the task at 8. It is what fills the row of timetables without tasks,
    // the fourth in the occupation analysis.
    Real->AddItemWorker(emp, WorkerItem(emp, Item(H(2, 12), 3600, tpLibre)));
    Real->AddObjectClass(bcPlaza, pid);
    Real->AddFreeTask(pid, Task(pid, H(3, 8), 3600));
    const std::string name = "E1 - Nombre E1";
    const auto rows = [](const TGanttAnalysis& a) {
        std::vector<TShownRow> result;
        for (const auto& row : a.Rows)
            result.push_back({row.Id, row.Code, row.Code2, row.Points.size()});
        return result;
    };

    // Another window laid the post and the employee out for the next week: the analyses show the
    // view window's days, and leave them as they were.
    ASSERT_EQ(WorkerC->GetObjectA(emp, false), worker);
    ASSERT_EQ(ActivityC->GetObjectA(pid, false), post);
    post->ExpandBoxes(Day(2006, 3, 8), Day(2006, 3, 14), true);
    worker->Expand(Day(2006, 3, 8), Day(2006, 3, 14), true);
    // These lists hold pointers, so the later comparison asks for the very same points. Points
    // laid out again with equal values would not pass: another window may still be holding the old
    // ones.
    const TBasicPointMgr::TPointList heldPost = post->GetPoints(), heldWorker = worker->GetPoints();
    ASSERT_FALSE(heldPost.empty());
    ASSERT_FALSE(heldWorker.empty());

    // The last argument adds the rows marked with an asterisk that show an object's general
    // timetable. With true the post gives four rows; the third call, with false, gives three.
    PlannC->ActivityAnalyze(pid, Real, true);
    PlannC->EmployeeAnalyze(emp, Real, true);
    PlannC->ActivityAnalyze(pid, Real, false);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(post->GetPoints(), heldPost);
    EXPECT_EQ(worker->GetPoints(), heldWorker);
    for (const TGanttAnalysis& analysis : shown)
        for (const auto& row : analysis.Rows)
            for (const TBasicPoint* point : row.Points)
                EXPECT_LT(point->GetInicio(), Day(2006, 3, 8)) << analysis.Caption << " " << row.Code2;
    // Laid out over the view window, they hold what the rows show (an employee's expansion reaches
    // the day after: not shown).
    const size_t postPoints = size_t(post->Expand(Day(2006, 3, 1), Day(2006, 3, 7), true));
    // Done after the analyses have been compared with the held lists, since laying out again
    // replaces those points.
    worker->Expand(Day(2006, 3, 1), Day(2006, 3, 7), true);
    const TBasicPointMgr::TPointList laid = worker->GetPoints();
    // Counts what lies before 8 March, as the window ends on the 7th. The post needs no such
    // filter: its Expand already gives the seven points expected for the week.
    const size_t workerPoints = size_t(std::count_if(
        laid.begin(), laid.end(), [](const TBasicPoint* p) { return p->GetInicio() < Day(2006, 3, 8); }));
    EXPECT_EQ(postPoints, 7u);
    EXPECT_GT(workerPoints, 0u);
    EXPECT_EQ(shown[0].Caption, "Análisis de cobertura");
    EXPECT_EQ(shown[0].Section, "GanttActivityCovereds");
    // Row identifiers are positions, counted from 1 in the order shown, and not references of
    // employees or posts. The same employee can thus have two rows, his own timetable and the
    // planned one.
    EXPECT_EQ(rows(shown[0]),
              (std::vector<TShownRow>{{1, "P1", GetClassFormat(bcPlaza), postPoints},
                                      {2, "* " + name, GetClassFormat(bcHorarios), workerPoints},
                                      {3, name, "(horarios planificados)", 1},
                                      {4, "* P1", "(déficit en plaza)", 1}}));
    EXPECT_EQ(shown[0].HiddenTypes, (std::vector<TTimePointType>{tpFestivo, tpFestivoLaboral, tpIncidencia,
                                                                 tpBajaLaboral, tpVacaciones}));
    EXPECT_EQ(shown[1].Caption, "Ocupación de " + name);
    EXPECT_EQ(shown[1].Section, "GanttHorariosCovereds");
    EXPECT_EQ(rows(shown[1]), (std::vector<TShownRow>{{1, name, "(horario)", workerPoints},
                                                      {2, "* P1", "(tareas)", postPoints},
                                                      {3, "P1", "(tareas asignadas)", 1},
                                                      {4, "* " + name, "(horarios sin tareas)", 1}}));
    // Shorter than the list for a post: in an employee's occupation the incidences and sick leaves
    // stay visible, since they explain why he has no tasks.
    EXPECT_EQ(shown[1].HiddenTypes, (std::vector<TTimePointType>{tpFestivo, tpFestivoLaboral, tpVacaciones}));
    EXPECT_EQ(rows(shown[2]).size(), 3u);
    EXPECT_EQ(rows(shown[2])[1].Code, name);

    // Without free tasks no deficit row; an employee outside the plan opens nothing.
    Real->ResetFreeTasks();
    PlannC->ActivityAnalyze(pid, Real, false);
    // The rows are numbered again without gaps. The deficit row is left out altogether when there
    // is nothing to show in it.
    EXPECT_EQ(rows(shown[3]), (std::vector<TShownRow>{{1, "P1", GetClassFormat(bcPlaza), postPoints},
                                                      {2, name, "(horarios planificados)", 1}}));
    TWorker* outside = Employee("E2");
    // Two refusals that differ. An employee outside the plan is told to the user, while an unknown
    // post opens nothing and says nothing, so a single message is expected.
    PlannC->EmployeeAnalyze(outside->GetRef(), Real, false);
    PlannC->ActivityAnalyze(777777, Real, false);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(windows.Stops, std::vector<std::string>{"El empleado NO está planificado"});
}

// One Gantt is filled again and again with different contents. Each filling has to replace the
// rows of the one before and settle which point types can be shown.
TEST_F(PlannMgrCTest, GanttFillingsSetTheirRowsAndMasks) {
    TFakeGanttGrid grid;
    TGanttMgr gantt(&grid);
    TWorker* worker = Employee("E1");
    TActivity* post = Post("P1");
    const int32_t emp = worker->GetRef(), pid = post->GetRef();
    // Sorted, so that the comparisons do not depend on the order in which the manager keeps its
    // rows.
    const auto ids = [&] {
        std::vector<int32_t> result = gantt.GetResourcesID();
        std::sort(result.begin(), result.end());
        return result;
    };
    const auto mask = [](std::initializer_list<TTimePointType> types) {
        TTimePointTypes set;
        for (TTimePointType type : types)
            set.Add(type);
        return static_cast<int32_t>(set.Mask());
    };
    // The thirteen lowest bits set, 8191 in decimal. Starting from a full mask shows what a
    // filling does to it: set it outright, take types away or leave it as it is.
    constexpr int32_t kAll = 0x1FFF;

    gantt.SetEnabledPoints(kAll);
    PlannC->FillGantt(bcPlaza, At(2006, 3, 1, 10), At(2006, 3, 7, 10), &gantt);
    // The post filling sets the mask: of the full one just the task type is left.
    EXPECT_EQ(gantt.GetEnabledPoints(), mask({tpTarea}));
    EXPECT_EQ(ids(), std::vector<int32_t>{pid});
    EXPECT_EQ(gantt.GetResource(pid)->m_Code, "P1");
    EXPECT_EQ(gantt.GetResource(pid)->m_Group1, post->GetActivityTypeStr());

    gantt.SetEnabledPoints(kAll);
    TRecordingBar bar;
    MessagesMgr->SetStatusBar(&bar);
    PlannC->FillGantt(bcEmpleado, At(2006, 3, 1, 10), At(2006, 3, 7, 10), &gantt);
    MessagesMgr->SetStatusBar(nullptr);
    EXPECT_EQ(bar.Texts, (std::vector<std::string>{" Cargando lista de empleados", " Cargando datos del Gantt", " "}));
    // The employee filling takes two types away and keeps the rest of what the caller had enabled,
    // so it depends on the mask it finds.
    EXPECT_EQ(gantt.GetEnabledPoints(), kAll & ~mask({tpLibre, tpTarea}));
    EXPECT_EQ(ids(), std::vector<int32_t>{emp});
    EXPECT_EQ(gantt.GetResource(emp)->m_Code, "E1 - Nombre E1");
    EXPECT_EQ(gantt.GetResource(emp)->m_Group1, "E1");

    // Neither posts nor employees. The filling still empties the Gantt and its mask, so the
    // previous rows do not remain under a class they do not belong to.
    PlannC->FillGantt(bcCalendario, At(2006, 3, 1, 10), At(2006, 3, 7, 10), &gantt);
    EXPECT_EQ(gantt.GetEnabledPoints(), 0);
    EXPECT_TRUE(ids().empty());

    Real->AddWorker(emp);
    Real->AddItemWorker(emp, Item(H(2, 8), 3600, tpTarea, pid));
    Real->AddObjectClass(bcPlaza, pid);
    PlannC->FillGanttActivities(&gantt, Real);
    // The mask was 0 after the previous filling, so these five types are switched on here and not
    // merely kept.
    EXPECT_EQ(gantt.GetEnabledPoints(),
              mask({tpLibre, tpTarea, tpCobertura, tpCambioPlaza, tpReduccionJornada}));
    EXPECT_EQ(ids(), std::vector<int32_t>{pid});
    // The rows of a plan's Gantt are the plan's own planned objects. The Gantts filled by class
    // have rows of their own instead, so dropping a planned object affects this kind alone.
    EXPECT_EQ(gantt.GetResource(pid), Real->GetActivity(pid));

    gantt.SetEnabledPoints(kAll);
    PlannC->FillGanttWorkers(&gantt, Real);
    // The plan's employee filling leaves the mask untouched, unlike the filling by class.
    EXPECT_EQ(gantt.GetEnabledPoints(), kAll);
    EXPECT_EQ(ids(), std::vector<int32_t>{emp});
    EXPECT_EQ(gantt.GetResource(emp), Real->GetWorker(emp));
    EXPECT_EQ(gantt.GetResource(emp)->m_Code2, worker->GetProfessionsName());

    // Refreshing: without the full flag no row comes or goes; with it, dropped employees leave
    // and planned ones join (one included but not planned gets no row).
    const int32_t joining = Employee("E2")->GetRef(), unplanned = Employee("E3")->GetRef();
    // AddWorker gives E2 a planned object, while AddObjectClass just includes E3 in the plan. E3
    // is there to show that being included is not enough for a row.
    Real->AddWorker(joining);
    Real->AddObjectClass(bcEmpleado, unplanned);
    Real->DelObjectClass(bcEmpleado, emp);
    // The plan has already changed, yet the rows stay: E1 keeps his and E2 does not get one.
    // Changes in who has a row wait for a refresh with the full flag.
    PlannC->RefreshGanttWorkers(Real, &gantt, {}, false);
    EXPECT_EQ(ids(), std::vector<int32_t>{emp});
    PlannC->RefreshGanttWorkers(Real, &gantt, {}, true);
    EXPECT_EQ(ids(), std::vector<int32_t>{joining});
    EXPECT_EQ(gantt.GetResource(joining)->m_Group1, "E2");
}

// An employee without a full name is named by his code wherever the plan views name employees,
// one with a name by his code and name: the rows of both analyses and the occupation window's
// title, the rows of the Gantts over days and of a plan (their first line, which the screen
// underlines and paper prints), the first column of the weekly reports and the "Código" of the
// counters, whose data are the planned employees.
TEST_F(PlannMgrCTest, RowsAndTitlesNameEachEmployeeByHisCode) {
    TScriptedWindows windows;
    std::vector<TGanttAnalysis> shown;
    WindowServices.OnShowGanttAnalysis = [&](const TGanttAnalysis& analysis) { shown.push_back(analysis); };
    ViewWindow(Day(2006, 3, 1), Day(2006, 3, 7));
    TActivity* post = Post("P1");
    const int32_t pid = post->GetRef();
    TWorker* named = Employee("E1");
    TWorker* nameless = NewWorker("E2");
    // The name is cleared explicitly and the employee saved and cached by hand, since Employee
    // would give him a name. His label must then be E2 alone, with no dash after it.
    nameless->SetFullName("");
    ASSERT_TRUE(WorkerMgr->SaveObject(nameless));
    ASSERT_NE(WorkerC->GetObjectA(nameless->GetRef(), true), nullptr);
    Real->AddObjectClass(bcPlaza, pid);
    // In the order they are added to the plan, which is the order the rows of the post's analysis
    // are expected in.
    const std::vector<std::pair<int32_t, std::string>> employees = {{named->GetRef(), "E1 - Nombre E1"},
                                                                    {nameless->GetRef(), "E2"}};
    for (const auto& [id, label] : employees) {
        Real->AddWorker(id);
        // Each gets a task and a free stretch on the same day, so that both kinds of row have
        // something to show in either employee's analysis.
        Real->AddItemWorker(id, WorkerItem(id, Item(H(2, 8), 3600, tpTarea, pid)));
        Real->AddItemWorker(id, WorkerItem(id, Item(H(2, 12), 3600, tpLibre)));
    }

    // The analyses.
    PlannC->ActivityAnalyze(pid, Real, true);
    ASSERT_EQ(shown.size(), 1u);
    std::vector<std::string> codes;
    for (const auto& row : shown[0].Rows)
        codes.push_back(row.Code);
    // The post comes first, then two rows per employee, the timetable and the planned one. There
    // is no free task here and so no deficit row at the end.
    EXPECT_EQ(codes, (std::vector<std::string>{"P1", "* E1 - Nombre E1", "E1 - Nombre E1", "* E2", "E2"}));
    for (const auto& [id, label] : employees) {
        SCOPED_TRACE(label);
        // Emptied for each employee, so that index 0 is the analysis just opened.
        shown.clear();
        PlannC->EmployeeAnalyze(id, Real, false);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Caption, "Ocupación de " + label);
        codes.clear();
        for (const auto& row : shown[0].Rows)
            codes.push_back(row.Code);
        EXPECT_EQ(codes, (std::vector<std::string>{label, "P1", "* " + label}));
    }

    // The Gantts: over days (the employees' own points) and of the plan (its planned objects).
    TFakeGanttGrid grid;
    TGanttMgr days(&grid), plan(&grid);
    PlannC->FillGantt(bcEmpleado, At(2006, 3, 1, 0), At(2006, 3, 7, 0), &days);
    PlannC->FillGanttWorkers(&plan, Real);
    for (const auto& [id, label] : employees)
        for (TGanttMgr* gantt : {&days, &plan}) {
            SCOPED_TRACE(label);
            TBasicPointMgr* row = gantt->GetResource(id);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->m_Code, label); // what "Ordenar por código" and "Filtrar por código" use
            // Stops the test before front() is asked of an empty list.
            ASSERT_FALSE(row->GetStrings().empty());
            EXPECT_EQ(row->GetStrings().front(), label);
        }
    EXPECT_EQ(days.GetResourcesCodes(0), (TGanttMgr::TStringList{"E1 - Nombre E1", "E2"}));

    // The reports and counters of the planned employees.
    const TPlannViewMap workers = PlannC->GetPlanifiedWorkers(Real);
    ASSERT_EQ(workers.size(), 2u);
    // The first column comes in two forms: reports keep the employee's object in the cell,
    // counters keep plain text. Row 0 holds the titles and is skipped, as are cells with nothing
    // in them. The cast adjusts no address, so it holds only while the cells store pointers to
    // TBasicPointMgr.
    const auto firstColumn = [](const TCellTable& cells, bool objects) {
        std::vector<std::string> column;
        for (int r = 1; r < cells.RowCount(); ++r) {
            const auto* mgr = reinterpret_cast<const TBasicPointMgr*>(cells.Object(0, r));
            if (objects && mgr) column.push_back(mgr->GetStrings().front());
            if (!objects && !cells.Text(0, r).empty()) column.push_back(cells.Text(0, r));
        }
        return column;
    };
    const std::vector<std::string> both = {"E1 - Nombre E1", "E2"};
    EXPECT_EQ(firstColumn(LayReport(workers, Day(2006, 3, 2), tpTarea, Day(2006, 3, 2)).Cells, true), both);
    for (TTimesGroup group : {tgSemanal, tgMensual}) {
        const TReportTable counters =
            LayCounter(workers, Day(2006, 3, 2), group, static_cast<TTimePointType>(0));
        EXPECT_EQ(counters.Cells.Text(0, 0), "Código");
        EXPECT_EQ(firstColumn(counters.Cells, false), both) << group;
    }
    EXPECT_TRUE(windows.Stops.empty());
}

// The rows of the employees' and posts' Gantts are the Gantt's own: an editor that lays an
// employee's points out and drops them as it closes leaves his row as it was. The rows follow
// their objects: a save fills the row again (its name, its points), a delete takes it away, and a
// Gantt gone hears of nothing more.
TEST_F(PlannMgrCTest, TheObjectsGanttsHoldRowsOfTheirOwnThatFollowTheObjects) {
    TFakeGanttGrid grid;
    // Held by a pointer so that it can be destroyed halfway through the test. The grid is declared
    // first because the manager refers to it and must go before it.
    auto gantt = std::make_unique<TGanttMgr>(&grid);
    TWorker* worker = Employee("E1");
    TWorker* other = Employee("E2");
    const int32_t emp = worker->GetRef();
    PlannC->FillGantt(bcEmpleado, At(2006, 3, 6, 0), At(2006, 3, 19, 0), gantt.get());
    TBasicPointMgr* row = gantt->GetResource(emp);
    ASSERT_NE(row, nullptr);
    // The row is another object than the employee, though filled from him. The rest of the test
    // depends on that separation.
    EXPECT_NE(row, static_cast<TBasicPointMgr*>(worker));
    const int boxes = row->Count();
    ASSERT_GT(boxes, 0);
    ASSERT_FALSE(gantt->PointsDay(row, Day(2006, 3, 6)).empty());

    // What a window does when it opens and closes: lay the points out, then drop them. The
    // employee ends with none, while the row keeps its boxes.
    worker->Prepare();
    worker->Cancel();
    ASSERT_TRUE(worker->Empty());
    EXPECT_EQ(gantt->GetResource(emp)->Count(), boxes);
    EXPECT_FALSE(gantt->PointsDay(gantt->GetResource(emp), Day(2006, 3, 6)).empty());

    worker->SetFullName("Otro Nombre");
    // Saved through the client manager, whose announcement is what the Gantt listens to. The row
    // is asked for anew afterwards instead of trusting the earlier pointer.
    ASSERT_TRUE(WorkerC->SaveObject(worker)) << MessagesMgr->PopMessages();
    row = gantt->GetResource(emp);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_Code, "E1 - Otro Nombre");
    EXPECT_EQ(row->Count(), boxes);
    // The deleted employee's row must go and the other stay, so the delete is seen to touch one
    // row and not to empty the Gantt.
    ASSERT_GT(WorkerC->DelObject(other, false), 0) << MessagesMgr->PopMessages();
    EXPECT_EQ(gantt->GetResource(other->GetRef()), nullptr);
    EXPECT_EQ(gantt->GetResourcesID(), std::vector<int32_t>{emp});

    // The posts' Gantt alike.
    TGanttMgr posts(&grid);
    TActivity* post = Post("P1");
    PlannC->FillGantt(bcPlaza, At(2006, 3, 6, 0), At(2006, 3, 19, 0), &posts);
    ASSERT_NE(posts.GetResource(post->GetRef()), nullptr);
    const int tasks = posts.GetResource(post->GetRef())->Count();
    ASSERT_GT(tasks, 0);
    // For a post the code is the label, so changing it is what makes the refilled row visible. The
    // number of points shows that the row was filled again and not just renamed.
    post->SetCode("P1B");
    ASSERT_TRUE(ActivityC->SaveObject(post)) << MessagesMgr->PopMessages();
    EXPECT_EQ(posts.GetResource(post->GetRef())->m_Code, "P1B");
    EXPECT_EQ(posts.GetResource(post->GetRef())->Count(), tasks);

    // The save after this still announces the change. If the Gantt had not taken itself off the
    // listeners, the announcement would reach a destroyed object.
    gantt.reset();
    worker->SetFullName("Tercero");
    EXPECT_TRUE(WorkerC->SaveObject(worker)) << MessagesMgr->PopMessages();
}

// An import of employees whose every line is refused drops nothing: the client's employees and an
// open Gantt's rows read as before. One that stores leaves the client holding the model's very
// employees with what is stored, each announced as saved, and the Gantt's rows filled again; what
// the file does not carry (his contract) stays.
TEST_F(PlannMgrCTest, AnImportRefusedOrStoredLeavesTheClientAndAnOpenGanttWhole) {
    TFakeGanttGrid grid;
    TGanttMgr gantt(&grid);
    TWorker* first = Employee("E1");
    TWorker* second = Employee("E2");
    PlannC->FillGantt(bcEmpleado, At(2006, 3, 6, 0), At(2006, 3, 19, 0), &gantt);
    ASSERT_NE(gantt.GetResource(first->GetRef()), nullptr);
    const int boxes = gantt.GetResource(first->GetRef())->Count();
    ASSERT_GT(boxes, 0);
    // Made after the employees are created and the Gantt is filled, so it records nothing of the
    // preparation.
    TCallRecorder calls{bcEmpleado};
    // Builds the import text: a heading record with the column's title first, then one record for
    // each string of attributes given.
    const auto packet = [](std::initializer_list<const char*> records) {
        std::string xml = "<DATAPACKET><ROWDATA><RECORD CODEX=\"Código\"/>";
        for (const char* record : records)
            xml += std::string("<RECORD ") + record + "/>";
        return xml + "</ROWDATA></DATAPACKET>";
    };

    // The INITWORK texts get both lines refused, and the result is the number of employees stored,
    // so it must be 0.
    EXPECT_EQ(TBasicObjectMgrC::ImportXML(
                  nullptr, 2, packet({"CODEX=\"E1\" INITWORK=\"mañana\"", "CODEX=\"E2\" INITWORK=\"x\""}),
                  bcEmpleado, bsGenerico),
              0);
    EXPECT_TRUE(calls.Calls.empty());
    for (TWorker* worker : {first, second}) {
        SCOPED_TRACE(worker->GetCode());
        // The class is named in the call so that the base's lookup runs and not an override, and
        // false asks for what is already held. An employee dropped from the cache would otherwise
        // be loaded again and the loss go unseen.
        EXPECT_EQ(WorkerC->TBasicObjectMgr::GetObjectA(worker->GetRef(), false), worker);
        EXPECT_EQ(WorkerMgr->TBasicObjectMgr::GetObjectA(worker->GetRef(), false), worker);
        EXPECT_EQ(worker->GetFullName(), "Nombre " + worker->GetCode());
        TBasicPointMgr* row = gantt.GetResource(worker->GetRef());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_Code, worker->GetCode() + " - Nombre " + worker->GetCode());
        EXPECT_EQ(row->Count(), boxes);
        EXPECT_FALSE(gantt.PointsDay(row, Day(2006, 3, 6)).empty());
    }

    // Clears what the refused import had to say, so that a failure below prints the messages of
    // the second import alone.
    MessagesMgr->PopMessages();
    EXPECT_EQ(TBasicObjectMgrC::ImportXML(nullptr, 1, packet({"CODEX=\"E1\" FULLNAME=\"Ana Importada\""}),
                                          bcEmpleado, bsGenerico),
              1)
        << MessagesMgr->PopMessages();
    EXPECT_EQ(WorkerC->TBasicObjectMgr::GetObjectA(first->GetRef(), false), first);
    EXPECT_EQ(WorkerMgr->TBasicObjectMgr::GetObjectA(first->GetRef(), false), first);
    EXPECT_EQ(first->GetFullName(), "Ana Importada");
    // One announcement for the one employee in the file. E2 is not in it, so he is neither saved
    // nor announced.
    EXPECT_EQ(calls.Calls,
              (std::vector<TCallRecorder::TCall>{{first, ctObjectSaved, bcEmpleado, first->GetRef()}}));
    TBasicPointMgr* row = gantt.GetResource(first->GetRef());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_Code, "E1 - Ana Importada");
    // The boxes come from what the file does not carry. An import that wrote blanks over the
    // fields it lacks would leave the row with fewer.
    EXPECT_EQ(row->Count(), boxes);
    EXPECT_EQ(gantt.GetResource(second->GetRef())->m_Code, "E2 - Nombre E2");
}

// Two small settings of the Gantt windows: where the interval of days comes from, and whether
// holidays are shown.
TEST_F(PlannMgrCTest, GanttIntervalAndHolidaySetting) {
    TScriptedWindows windows;
    ViewWindow(Day(2006, 2, 1), Day(2006, 2, 28));
    TFecha start, end;
    // With true the view window is taken as it is and nobody is asked: February 2006 comes back
    // whole.
    EXPECT_TRUE(PlannC->GetIntervalGantt(nullptr, "GANTT", true, start, end));
    EXPECT_EQ(start, Day(2006, 2, 1));
    EXPECT_EQ(end, Day(2006, 2, 28));

    std::vector<std::string> asked;
    // Writes down all that the dialog is offered and then returns false, as a user who cancels
    // would. The false must reach the caller of GetIntervalGantt.
    WindowServices.OnGetDateInterval = [&](TWindowRef, const std::string& key, short index, TFecha& s,
                                           TFecha& e, const std::string& caption) {
        asked.push_back(key + "/" + std::to_string(index) + "/" + caption + "/" + s.SmartString() + "/" +
                        e.SmartString());
        return false;
    };
    EXPECT_FALSE(PlannC->GetIntervalGantt(nullptr, "GANTT", false, start, end));
    // The interval proposed runs from 15 March to the end of 2006, and not over the February of
    // the view window.
    EXPECT_EQ(asked, std::vector<std::string>{"GANTT/0/Intervalo horarios/" + Day(2006, 3, 15).SmartString() +
                                              "/" + Day(2006, 12, 31).SmartString()});

    // Must come before the configuration file is named, as Vardex.ini is a relative name and the
    // values set below should not land in a shared directory.
    ScopedWorkDir work;
    GlobalMgr->SetConfigFile("Vardex.ini");
    // Nothing has been set yet, so this is the default: holidays are shown.
    EXPECT_TRUE(TPlannMgrC::ShowFestives("GANTT_WORKERS"));
    // The value 2 is there to show that anything but 0 among these counts as yes. It follows the
    // 0, so each step changes the answer or confirms it after a different value.
    for (const auto& [value, expected] :
         std::vector<std::pair<std::string, bool>>{{"0", false}, {"2", true}, {"1", true}}) {
        GlobalMgr->SetConfigValue("GANTT_WORKERS", "ShowFestives", value);
        EXPECT_EQ(TPlannMgrC::ShowFestives("GANTT_WORKERS"), expected) << value;
    }
}

} // namespace
