// Plans: a new plan, its properties, included objects, planned employees, the per-post view and
// its queries, deep copies and comparison, free tasks with their packed form, and the plan XML.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Plann.h"
#include "Rutinastext.h"
#include "Testproperties.h"
#include "Tinflaterdeflater.h"
#include "test_plannsupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_plann {

using namespace plantest;
// Other sources bring names of the same spelling into view; these are the ones meant here.
using plantest::Day;
using plantest::Hour;

namespace {

// Seconds of 00:00 of a day of 2023 (month, day) plus hours.
int64_t On(int month, int day, int64_t hours = 0) {
    // The sum is in seconds, and hours may run past the day: On(12, 31, 24) is 00:00 of 1 January
    // 2024, the first moment after the plan's last day.
    return TFecha(EncodeDate(2023, month, day)).Value() + hours * Hour;
}

// The FREETASKS document of a packed text.
std::unique_ptr<pugi::xml_document> Unpacked(const std::string& packed) {
    // The caller must keep the returned document alive while it uses nodes taken from it, since
    // pugixml nodes only point into their document.
    return Parse(RutinasText::Decode64AndUnzip(packed));
}

// The way back from Unpacked up to the text, so that a test can hand SetFreeTasksStr any XML it
// likes, malformed included.
std::string Packed(const std::string& xml) {
    return RutinasText::ZipAndCode64(xml);
}

class PlannTest : public ::testing::Test {
protected:
    // The message manager outlives a test, so what a refused or failed read pushed is taken out
    // here and not left for the next test to find.
    void TearDown() override { MessagesMgr->PopMessages(); }

    // Employee 5 with task items on posts 7, 3, 7 and a free slot; employee 6 with a task on 3.
    void FillWorkers() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with a half-filled plan. The plan must hold no overlapping items of employees 5
        // and 6 beforehand, or the adds are refused.
        ASSERT_TRUE(m_Plan.AddItemWorker(5, Worked(On(1, 9, 8), tpTarea, 7, 5)));
        ASSERT_TRUE(m_Plan.AddItemWorker(5, Worked(On(1, 10, 8), tpTarea, 3, 5)));
        ASSERT_TRUE(m_Plan.AddItemWorker(5, Worked(On(1, 11, 8), tpCobertura, 7, 5)));
        // The free slot names post 7 as well, so a query for the tasks of post 7 has to go by the
        // item's type and not just by its post.
        ASSERT_TRUE(m_Plan.AddItemWorker(5, Worked(On(1, 12, 8), tpLibre, 7, 5)));
        // Starts at 14:00 on the day employee 5 works post 3 from 8:00, which gives the queries
        // over all employees an order to prove within one day.
        ASSERT_TRUE(m_Plan.AddItemWorker(6, Worked(On(1, 10, 14), tpTarea, 3, 6)));
    }
    static TItemPlann* Worked(int64_t start, short type, int32_t post, int32_t worker) {
        // The item is made on the heap and passes to the plan when AddItemWorker accepts it; a
        // refused one stays with the caller.
        TItemPlann* item = Item(start, 4 * Hour, type, post);
        item->SetWorker(worker);
        return item;
    }

    ScopedClassLists m_Lists{bcPlan, bcTareaPlan, bcPlaza, bcEmpleado, bcHorarios, bcIncidencia};
    ScopedEnvironment m_Env;
    // Must stay declared before m_Plan: members are built in order of declaration, and the plan
    // takes its year and its creation moment from the clock while it is being built.
    FixedClock m_Clock{EncodeDateTime(2023, 6, 15, 10, 30, 0, 0)};
    TPlann m_Plan;
};

TEST_F(PlannTest, NewPlanSpansTheClocksYear) {
    EXPECT_EQ(m_Plan.GetClass(), 21);
    EXPECT_EQ(m_Plan.GetStart().Value(), On(1, 1));
    // The end is 00:00 of 31 December, not the end of that day; the queries add the rest of the
    // day themselves, as PlanDaysRunToTheEndOfItsLastDay shows.
    EXPECT_EQ(m_Plan.GetEnd().Value(), On(12, 31));
    EXPECT_EQ(m_Plan.GetInitPlanify(), m_Plan.GetStart());
    EXPECT_TRUE(m_Plan.GetReal());
    EXPECT_FALSE(m_Plan.GetLocked());
    EXPECT_FALSE(m_Plan.GetMaster());
    EXPECT_EQ(double(m_Plan.GetLastPlanify()), 0.0);
    EXPECT_EQ(double(m_Plan.GetCreated()), double(EncodeDateTime(2023, 6, 15, 10, 30, 0, 0)));
    EXPECT_EQ(double(m_Plan.GetLastChange()), double(m_Plan.GetCreated()));
    EXPECT_TRUE(m_Plan.IsActive());
    EXPECT_EQ(m_Plan.m_State, 'N');
    EXPECT_EQ(m_Plan.GetRealStr(), "Sí");
    EXPECT_EQ(m_Plan.GetMasterStr(), "No");
}

TEST_F(PlannTest, PropertiesInOrderWithTheirFlags) {
    const TPropertyList all = TAutomaticObject::GetProperties(TPlann::Class, opRead);
    const std::vector<std::string> names = Names(all);
    // Takes ten names by position, counted from the end. An eleventh property of the plan placed
    // before CREATED would shift the window by one and drop START_DATE from it, so the offset has
    // to change together with the list.
    const std::vector<std::string> own(names.end() - 12, names.end() - 2); // CREATED, LASTCHANGE last
    EXPECT_EQ(own, (std::vector<std::string>{"START_DATE", "END_DATE", "INITPLANIFY", "REALPLANN", "LOCKED",
                                              "MASTER", "LASTPLANIFY", "LASTORGANIZE", "PROPAUX", "FREETASKS"}));
    auto prop = [](const char* name) { return TAutomaticObject::GetProperty(TPlann::Class, name); };
    EXPECT_EQ(Flags(prop("START_DATE")), (std::vector<int>{0, 1, 2, 7, 8}));
    EXPECT_EQ(Flags(prop("MASTER")), (std::vector<int>{0, 1, 2, 3, 5, 7, 8}));
    EXPECT_EQ(Flags(prop("LOCKED")), (std::vector<int>{0, 1, 2, 5, 7, 8}));
    EXPECT_EQ(Flags(prop("LASTPLANIFY")), (std::vector<int>{0, 1, 2, 6, 7, 8}));
    EXPECT_EQ(Flags(prop("FREETASKS")), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Flags(prop("PROPAUX")), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(prop("REALPLANN")->m_Label, "Plan real");
    EXPECT_EQ(prop("FREETASKS")->m_Type, utStringMemo);
    EXPECT_EQ(prop("LASTORGANIZE")->m_Type, utFechaHora);
    m_Plan.SetLocked(true);
    EXPECT_EQ(m_Plan.GetAsString(prop("LOCKED"), true), "Sí");
}

TEST_F(PlannTest, IncludedObjectsAndPlannedEmployees) {
    m_Plan.SetRef(4);
    m_Plan.AddObjectsClass(bcPlaza, {9, 3});
    EXPECT_FALSE(m_Plan.AddObjectClass(bcPlaza, 3));
    // The 77 put in beforehand must be gone afterwards: the call replaces the content of the
    // vector, gives the IDs in ascending order whatever order they were added in, and returns
    // their count.
    std::vector<int32_t> ids{77};
    EXPECT_EQ(m_Plan.GetObjectsClass(bcPlaza, ids), 2);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 9}));

    TItemPlann* first = Item(On(2, 1, 8), Hour, tpLibre);
    ASSERT_TRUE(m_Plan.AddItemWorker(5, first)); // makes the employee's object
    TPlanifiedObject* object = m_Plan.GetWorker(5);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClass(), bcEmpleado);
    // The employee's object carries the plan's reference, 4, which is why SetRef comes before the
    // first item is added.
    EXPECT_EQ(object->GetPlann(), 4);
    EXPECT_TRUE(m_Plan.Contain(bcEmpleado, 5));
    EXPECT_FALSE(m_Plan.AddWorker(5)); // keeps the first object and its item
    EXPECT_EQ(m_Plan.GetWorker(5), object);
    EXPECT_EQ(object->GetPoint(0), first);
    // Same start and length as the first item, so it is refused. The unique_ptr frees it, because
    // the plan takes ownership only of what it accepts.
    std::unique_ptr<TItemPlann> overlapping(Item(On(2, 1, 8), Hour, tpLibre));
    EXPECT_FALSE(m_Plan.AddItemWorker(5, overlapping.get()));

    // Frees the planned object with its items as well as the inclusion, so neither object nor
    // first may be used from here on.
    EXPECT_TRUE(m_Plan.DelWorker(5));
    EXPECT_EQ(m_Plan.GetWorker(5), nullptr);
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 5));
    m_Plan.AddObjectClass(bcEmpleado, 8);
    EXPECT_FALSE(m_Plan.DelWorker(8)); // no planned object, still excluded
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 8));
}

TEST_F(PlannTest, EmployeeQueries) {
    FillWorkers();
    // Each post comes once and in ascending order: the items on 7, 3 and 7 give 3 and 7.
    EXPECT_EQ(m_Plan.GetActivityEmp(5), (std::vector<int32_t>{3, 7}));
    EXPECT_TRUE(m_Plan.GetActivityEmp(99).empty());

    auto onSeven = m_Plan.GetActivityEmp(5, 7, false); // the task items only, not the free slot
    EXPECT_EQ(Starts(onSeven), (std::vector<int64_t>{On(1, 9, 8), On(1, 11, 8)}));
    // With true the points are new objects that the caller has to delete; with false, as above,
    // they are the plan's own and must not be deleted.
    auto copies = m_Plan.GetActivityEmp(5, 7, true);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], onSeven[0]);
    DeleteAll(copies);

    // The type is matched exactly, so the tpCobertura item of 11 January is missing here, although
    // the query by post above counts it as a task.
    EXPECT_EQ(Starts(m_Plan.GetItemsEmp(5, false, tpTarea)), (std::vector<int64_t>{On(1, 9, 8), On(1, 10, 8)}));
    EXPECT_EQ(m_Plan.GetItemsEmp(5, false, tpAny).size(), 4u);
    EXPECT_TRUE(m_Plan.GetItemsEmp(99, false, tpAny).empty());
    auto items = m_Plan.GetItems(tpTarea); // all employees, by start
    EXPECT_EQ(Starts(items), (std::vector<int64_t>{On(1, 9, 8), On(1, 10, 8), On(1, 10, 14)}));

    // Employee 5 is found through the free slot of 12 January, 8:00 to 12:00, which names post 7.
    // The next two lines move one condition each: the days after the slot, then post 3 on the same
    // days.
    EXPECT_EQ(m_Plan.GetFreeWorkersAct(7, TFecha(On(1, 12)), TFecha(On(1, 13))), std::vector<int32_t>{5});
    EXPECT_TRUE(m_Plan.GetFreeWorkersAct(7, TFecha(On(1, 13)), TFecha(On(1, 14))).empty());
    EXPECT_TRUE(m_Plan.GetFreeWorkersAct(3, TFecha(On(1, 12)), TFecha(On(1, 13))).empty());
}

TEST_F(PlannTest, PlanDaysRunToTheEndOfItsLastDay) {
    // Items and free tasks on 31 December belong to the plan; those of 1 January next do not.
    ASSERT_TRUE(m_Plan.AddItemWorker(5, Item(On(1, 1, 8), Hour, tpHorario)));
    // Runs from 20:00 to exactly 00:00 of 1 January and still belongs to the plan.
    ASSERT_TRUE(m_Plan.AddItemWorker(5, Item(On(12, 31, 20), 4 * Hour, tpTarea, 3)));
    ASSERT_TRUE(m_Plan.AddItemWorker(5, Item(On(12, 31, 8), Hour, tpLibre)));
    // Starts at the first moment outside the plan and is accepted all the same: the limit is
    // applied when the plan is queried, not when an item is added.
    ASSERT_TRUE(m_Plan.AddItemWorker(5, Item(On(12, 31, 24), Hour, tpTarea, 3)));
    m_Plan.AddFreeTask(3, Task(3, On(12, 31, 10), Hour));
    m_Plan.AddFreeTask(3, Task(3, On(12, 31, 24), Hour));

    // The tpHorario item of 1 January appears in both this list and the next one, while tpLibre is
    // left out here and tpTarea is left out there.
    EXPECT_EQ(Starts(m_Plan.GetWorksC()), (std::vector<int64_t>{On(1, 1, 8), On(12, 31, 20)}));
    EXPECT_EQ(Starts(m_Plan.GetFreeItems()), (std::vector<int64_t>{On(1, 1, 8), On(12, 31, 8)}));
    EXPECT_EQ(Starts(m_Plan.GetFreeTasks(3, false)), std::vector<int64_t>{On(12, 31, 10)});
    auto copies = m_Plan.GetFreeTasks(3, true);
    EXPECT_EQ(Starts(copies), std::vector<int64_t>{On(12, 31, 10)});
    DeleteAll(copies);
    EXPECT_TRUE(m_Plan.GetFreeTasks(4, false).empty());
}

// The view is built from posts that are included in the plan. Post 3 is included by hand, post 7
// comes in with its free tasks, and post 40, named only by an item, gets no entry.
TEST_F(PlannTest, PerPostViewBorrowsTasksAndItems) {
    FillWorkers();
    m_Plan.AddObjectClass(bcPlaza, 3); // included, no free tasks
    // Added before the earlier task of 9 January, so that the order expected below can only come
    // from sorting.
    m_Plan.AddFreeTask(7, Task(7, On(1, 11, 8), Hour));
    m_Plan.AddFreeTask(7, Task(7, On(1, 9, 6), Hour));
    ASSERT_TRUE(m_Plan.AddItemWorker(6, Worked(On(1, 20, 8), tpTarea, 40, 6))); // post 40 not in view

    m_Plan.FillActivitiesList(false);
    TPlanifiedObject* seven = m_Plan.GetActivity(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->GetClass(), bcPlaza);
    // Free tasks and task items of post 7, sorted since the post has free tasks.
    EXPECT_EQ(Starts(seven->GetPoints()),
              (std::vector<int64_t>{On(1, 9, 6), On(1, 9, 8), On(1, 11, 8), On(1, 11, 8)}));
    // Two free tasks plus the tpTarea and tpCobertura items of employee 5; the free slot of 12
    // January on the same post is not part of the view.
    EXPECT_EQ(m_Plan.GetItemsAct(7, false, tpAny).size(), 4u);
    // Only the item of 9 January at 8:00 matches: neither the free tasks nor the tpCobertura item
    // pass as tpTarea.
    EXPECT_EQ(m_Plan.GetItemsAct(7, false, tpTarea).size(), 1u);
    EXPECT_EQ(m_Plan.GetWorkersAct(7), std::vector<int32_t>{5}); // free tasks passed over
    EXPECT_EQ(m_Plan.GetWorkersAct(3), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(m_Plan.GetActivity(40), nullptr);
    EXPECT_TRUE(m_Plan.GetWorkersAct(40).empty());

    // The first point is the free task of 9 January at 6:00 and the second the employee's item at
    // 8:00, so the copies must keep two different types.
    auto copies = m_Plan.GetItemsAct(7, true, tpAny);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_NE(TItemActivity::Cast(copies[0]), nullptr); // each point copies itself
    EXPECT_NE(TItemPlann::Cast(copies[1]), nullptr);
    DeleteAll(copies);

    // Built once: a new item shows only after a forced build.
    ASSERT_TRUE(m_Plan.AddItemWorker(6, Worked(On(1, 21, 8), tpTarea, 7, 6)));
    m_Plan.FillActivitiesList(false);
    EXPECT_EQ(m_Plan.GetWorkersAct(7), std::vector<int32_t>{5});
    m_Plan.FillActivitiesList(true);
    EXPECT_EQ(m_Plan.GetWorkersAct(7), (std::vector<int32_t>{5, 6}));

    // Emptying the view frees nothing.
    TBasicPoint* task = m_Plan.GetFreeTasksMgr(7)->GetPoint(0);
    // The view holds pointers to points owned by the employees' objects and the free task
    // managers. Deleting them here would leave those owners with dead pointers, which the next
    // three lines check.
    m_Plan.ResetActivitiesList();
    EXPECT_EQ(m_Plan.GetActivity(7), nullptr);
    EXPECT_EQ(m_Plan.GetFreeTasksMgr(7)->GetPoint(0), task);
    EXPECT_EQ(m_Plan.GetWorker(5)->Count(), 4);
}

// Because the view only borrows its points, whatever frees a point must drop the view too, or a
// later query would read freed memory. Each step below frees points by a different way.
TEST_F(PlannTest, FreeingItemsOrTasksDropsTheView) {
    using TStep = void (*)(TPlann&);
    // The lambdas capture nothing, so they convert to a plain function pointer and each gets the
    // plan as its argument.
    const std::vector<std::pair<const char*, TStep>> steps = {
        {"DelWorker", [](TPlann& p) { p.DelWorker(5); }},
        {"DelFreeTasks", [](TPlann& p) { p.DelFreeTasks(7); }},
        {"ResetFreeTasks", [](TPlann& p) { p.ResetFreeTasks(); }},
        {"Reset", [](TPlann& p) { p.Reset(); }},
        {"CompactItems", // a first point shorter than ten seconds is dropped
         [](TPlann& p) {
             // Placed before the first item of 9 January, since it is a short first point that
             // gets dropped; five seconds is under the limit of ten.
             p.GetWorker(5)->AddItem(Item(On(1, 1), 5, tpLibre));
             p.CompactItems();
         }},
        {"CompactFreeTasks",
         [](TPlann& p) {
             // The task is handed over through the list, and the plan frees it when it compacts;
             // nothing here deletes it.
             TBasicPointMgr::TPointList shortTask{Task(7, On(1, 1), 5)};
             p.AddFreeTasks(7, shortTask);
             p.CompactFreeTasks();
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // Each round starts from an empty plan. Without this, items left by the round before would
        // overlap the new ones and FillWorkers would fail: after DelWorker(5), for instance,
        // employee 6 still has an item.
        m_Plan.Reset();
        FillWorkers();
        m_Plan.AddFreeTask(7, Task(7, On(1, 9, 6), Hour));
        m_Plan.FillActivitiesList(false);
        // Proves that a view was there, so that the null after the step is the work of the step.
        ASSERT_NE(m_Plan.GetActivity(7), nullptr);
        step(m_Plan);
        EXPECT_EQ(m_Plan.GetActivity(7), nullptr);
        m_Plan.FillActivitiesList(false); // builds again from what is left
        for (TBasicPoint* p : m_Plan.GetItemsAct(7, false, tpAny))
            EXPECT_GT(p->GetDurationValue(), 0); // reads only live points
    }
    // A plan that frees nothing keeps its view.
    m_Plan.Reset();
    FillWorkers();
    m_Plan.AddObjectClass(bcPlaza, 3);
    m_Plan.FillActivitiesList(true);
    TPlanifiedObject* view = m_Plan.GetActivity(3);
    ASSERT_NE(view, nullptr);
    m_Plan.DelFreeTasks(99);
    EXPECT_FALSE(m_Plan.DelWorker(99));
    // Compares the pointer and not only the content: the view was neither dropped nor built again.
    EXPECT_EQ(m_Plan.GetActivity(3), view);
}

TEST_F(PlannTest, DeepCopyComparesEqualAndSharesNoPoint) {
    m_Plan.SetRef(4);
    m_Plan.SetCode("PLAN");
    m_Plan.SetMaster(true);
    m_Plan.SetPropauxStr("A=1");
    FillWorkers();
    m_Plan.AddFreeTask(7, Task(7, On(1, 9, 6), Hour));
    // The copy takes over the packed FREETASKS text and not the managers, so the free tasks have
    // to be packed before copying for the copy to have them.
    m_Plan.ZipFreeTasks();
    // Filled in the source so that the null expected from the copy shows that the view is not
    // carried over; its points would belong to another plan.
    m_Plan.FillActivitiesList(true);

    TPlann copy(m_Plan);
    EXPECT_TRUE(copy.Compare(m_Plan, true));
    EXPECT_EQ(copy.GetRef(), 4);
    EXPECT_TRUE(copy.GetMaster());
    EXPECT_EQ(copy.GetPropauxStr(), "A=1");
    EXPECT_EQ(copy.GetFreeTasksStr(), m_Plan.GetFreeTasksStr());
    EXPECT_TRUE(copy.GetFreeTasksMgr().empty()); // unpacked on demand
    EXPECT_EQ(copy.GetActivity(7), nullptr);
    std::set<TBasicPoint*> original;
    for (TBasicPoint* p : m_Plan.GetItems(tpAny))
        original.insert(p);
    // A point shared by both plans would be freed twice when they are destroyed. The size check
    // after the loop keeps an empty copy from passing.
    for (TBasicPoint* p : copy.GetItems(tpAny))
        EXPECT_EQ(original.count(p), 0u);
    EXPECT_EQ(copy.GetItems(tpAny).size(), original.size());
    EXPECT_EQ(copy.GetWorker(5)->GetPlann(), 4);

    copy.UnzipFreeTasks();
    ASSERT_NE(copy.GetFreeTasksMgr(7), nullptr);
    EXPECT_EQ(copy.GetFreeTasksMgr(7)->Count(), 1);

    TPlann shallow;
    // Without the deep flag only the plan's properties are copied, so the result equals the source
    // in a comparison of properties and differs in one that also looks at objects and employees.
    ASSERT_TRUE(shallow.CopyPlann(m_Plan, false));
    EXPECT_TRUE(shallow.GetPlanifiedWorkers().empty());
    EXPECT_TRUE(shallow.Compare(m_Plan, false));
    EXPECT_FALSE(shallow.Compare(m_Plan, true));

    copy.AddObjectClass(bcPlaza, 12); // an extra included post
    EXPECT_FALSE(copy.Compare(m_Plan, true));
    EXPECT_TRUE(copy.Compare(m_Plan, false));

    TPlann other;
    other.CopyFrom(m_Plan, true); // through the object model's virtual copy
    // One flag of one item is enough to break equality: the deep comparison goes down to the
    // items' fields.
    TItemPlann::Cast(other.GetWorker(6)->GetPoint(0))->SetFixed(true);
    EXPECT_FALSE(other.Compare(m_Plan, true));

    // An object that is not a plan is refused before anything is changed, so the target keeps its
    // reference 4.
    TTestObject notAPlan(bcEmpleado);
    EXPECT_FALSE(other.CopyPlann(notAPlan, true));
    EXPECT_EQ(other.GetRef(), 4);
}

TEST_F(PlannTest, FreeTasksPackAndUnpack) {
    m_Plan.ZipFreeTasks();
    EXPECT_EQ(m_Plan.GetFreeTasksStr(), ""); // no manager

    // Even an empty list includes the post and makes a manager for it, which packs as a FREETASKS
    // node holding just its ACTIVITY.
    TBasicPointMgr::TPointList none;
    m_Plan.AddFreeTasks(9, none);
    EXPECT_TRUE(m_Plan.Contain(bcPlaza, 9));
    m_Plan.ZipFreeTasks();
    auto doc = Unpacked(m_Plan.GetFreeTasksStr());
    pugi::xml_node root = doc->child("DATAPACKET");
    EXPECT_EQ(ChildNames(root), std::vector<std::string>{"FREETASKS"});
    EXPECT_EQ(ChildNames(root.first_child()), std::vector<std::string>{"ACTIVITY"});
    // Frees the managers but leaves the FREETASKS text alone, so there is still something for
    // UnzipFreeTasks to read.
    m_Plan.ResetFreeTasks();
    m_Plan.UnzipFreeTasks();
    EXPECT_TRUE(m_Plan.GetFreeTasksMgr().empty()); // only ACTIVITY: no manager

    // Tasks of two posts, packed by ascending post and read back sorted, with the free colour.
    TItemActivity* late = Task(7, On(3, 2), Hour);
    // Colour and description are not part of the packed form. They are set to unusual values here
    // so that the free colour and "Libre" found after unpacking cannot be leftovers.
    late->SetColor(0x123456);
    late->SetDescription("otra");
    m_Plan.AddFreeTask(7, late);
    m_Plan.AddFreeTask(7, Task(7, On(3, 1), 2 * Hour));
    m_Plan.AddFreeTask(3, Task(3, On(3, 5), Hour));
    m_Plan.ZipFreeTasks();
    doc = Unpacked(m_Plan.GetFreeTasksStr());
    root = doc->child("DATAPACKET");
    EXPECT_STREQ(root.first_child().child_value("ACTIVITY"), "3");
    EXPECT_EQ(ChildNames(root.last_child()), (std::vector<std::string>{"ACTIVITY", "DATA", "DATA"}));
    std::string text;
    // Must run before the Reset below, which frees the task. It was added first though it starts
    // later, so finding it in the first DATA shows that packing does not sort.
    TItemActivity::SaveToString(late, text);
    EXPECT_STREQ(root.last_child().child("DATA").child_value(), text.c_str()); // stored order

    const std::string packed = m_Plan.GetFreeTasksStr();
    m_Plan.Reset();
    EXPECT_EQ(m_Plan.GetFreeTasksStr(), packed); // Reset keeps the properties
    m_Plan.UnzipFreeTasks();
    // Reset had also emptied the included objects; unpacking includes the posts of the text again.
    EXPECT_TRUE(m_Plan.Contain(bcPlaza, 3) && m_Plan.Contain(bcPlaza, 7));
    const TBasicPointMgr* seven = m_Plan.GetFreeTasksMgr(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(Starts(seven->GetPoints()), (std::vector<int64_t>{On(3, 1), On(3, 2)}));
    for (TBasicPoint* p : seven->GetPoints()) {
        const TItemActivity* task = TItemActivity::Cast(p);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetColor(), GetTypeColor(tpLibre));
        EXPECT_EQ(task->GetDescription(), "Libre");
        EXPECT_EQ(task->GetActivity(), 7);
    }
    EXPECT_EQ(seven->GetPoint(1)->GetEndDate().Value(), On(3, 2) + Hour);

    // The managers in memory win over the text.
    m_Plan.SetFreeTasksStr(Packed("<DATAPACKET><FREETASKS><ACTIVITY>50</ACTIVITY><DATA>0;60;1;50;60</DATA>"
                                  "</FREETASKS></DATAPACKET>"));
    m_Plan.UnzipFreeTasks();
    EXPECT_EQ(m_Plan.GetFreeTasksMgr(50), nullptr);
    EXPECT_EQ(m_Plan.GetFreeTasksMgr().size(), 2u);
}

// A FREETASKS text given to a plan without managers.
struct UnzipCase {
    const char* name;
    std::string xml;
    std::vector<int32_t> posts; // managers afterwards, ascending
    std::vector<int> counts;    // tasks of each
    bool raises;
};

TEST_F(PlannTest, UnpackingReadsByPositionAndWhole) {
    // The last number is the sum of the first two, 3600 + 60 = 3660, and the fourth is the post.
    // At least five fields are needed, so "1;2;3;4" below is too short.
    const std::string task = "<DATA>3600;60;1;8;3660</DATA>";
    // Faults are of two kinds. A post that is no number reads as 0 and a short DATA is skipped,
    // leaving no manager if the post has no other. A bad time or broken XML raises and discards
    // everything, even the good task of post 8 read before it.
    const std::vector<UnzipCase> cases = {
        {"names are not checked", "<X><A><B>8</B><C>3600;60;1;8;3660</C><D>0;60;1;8;60</D></A></X>", {8}, {2}, false},
        {"post that is no number", "<DATAPACKET><FREETASKS><ACTIVITY>siete</ACTIVITY>" + task +
                                       "</FREETASKS></DATAPACKET>", {0}, {1}, false},
        {"short DATA passed over", "<DATAPACKET><FREETASKS><ACTIVITY>8</ACTIVITY><DATA>1;2;3;4</DATA>" + task +
                                       "</FREETASKS><FREETASKS><ACTIVITY>9</ACTIVITY><DATA>1;2</DATA></FREETASKS>"
                                       "</DATAPACKET>", {8}, {1}, false},
        {"time that is no number", "<DATAPACKET><FREETASKS><ACTIVITY>8</ACTIVITY>" + task +
                                       "</FREETASKS><FREETASKS><ACTIVITY>9</ACTIVITY><DATA>x;1;1;9;1</DATA>"
                                       "</FREETASKS></DATAPACKET>", {}, {}, true},
        {"not XML", "<DATAPACKET><FREETASKS>", {}, {}, true},
    };
    for (const UnzipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, since managers left from the case before would make UnzipFreeTasks
        // ignore the new text.
        m_Plan.Reset();
        m_Plan.SetFreeTasksStr(Packed(c.xml));
        if (c.raises)
            EXPECT_ANY_THROW(m_Plan.UnzipFreeTasks());
        else
            m_Plan.UnzipFreeTasks();
        std::vector<int32_t> posts;
        std::vector<int> counts;
        for (const auto& [post, mgr] : m_Plan.GetFreeTasksMgr()) {
            posts.push_back(post);
            counts.push_back(mgr->Count());
        }
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(counts, c.counts);
        // A failed read leaves FREETASKS as it was, so the next pack cannot lose tasks.
        if (c.raises) {
            EXPECT_EQ(m_Plan.GetFreeTasksStr(), Packed(c.xml));
        }
    }
    m_Plan.Reset();
    m_Plan.SetFreeTasksStr("esto no es un texto empaquetado");
    EXPECT_ANY_THROW(m_Plan.UnzipFreeTasks());
    EXPECT_TRUE(m_Plan.GetFreeTasksMgr().empty());
}

TEST_F(PlannTest, FreeTasksOfThePostsOfOneProfession) {
    // Supplies the posts with their professions: 3 and 11 have profession 4, and 9 has 5. It is
    // not passed to the plan but has to exist while the plan looks up the profession of a post.
    TStaffMgr posts(bcPlaza);
    posts.Add(3, "P3", 4);
    posts.Add(9, "P9", 5);
    posts.Add(11, "P11", 4);
    m_Plan.AddFreeTask(3, Task(3, On(3, 2), Hour));
    m_Plan.AddFreeTask(3, Task(3, On(4, 2), Hour)); // outside the asked days
    m_Plan.AddFreeTask(9, Task(9, On(3, 1), Hour));
    m_Plan.AddFreeTask(11, Task(11, On(3, 1), Hour));
    m_Plan.AddFreeTask(20, Task(20, On(3, 1), Hour)); // a post that no longer exists
    // Post 0 is not among the posts above either, so its task must not show up under any
    // profession asked for.
    m_Plan.AddFreeTask(0, Task(0, On(3, 1), Hour));

    // Of the tasks of posts 3 and 11, that of 2 April falls after the range. The two left are
    // ordered by start across posts, so post 11 (1 March) comes before post 3 (2 March).
    auto stored = m_Plan.GetFreeTasks(TSmartRef(4), TFecha(On(3, 1)), TFecha(On(4, 1)), false);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(TItemActivity::Cast(stored[0])->GetActivity(), 11); // by start
    EXPECT_EQ(TItemActivity::Cast(stored[1])->GetActivity(), 3);
    EXPECT_EQ(stored[0], m_Plan.GetFreeTasksMgr(11)->GetPoint(0));

    auto copies = m_Plan.GetFreeTasks(TSmartRef(5), TFecha(On(3, 1)), TFecha(On(4, 1)), true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], m_Plan.GetFreeTasksMgr(9)->GetPoint(0));
    DeleteAll(copies);
    EXPECT_TRUE(m_Plan.GetFreeTasks(TSmartRef(6), TFecha(On(3, 1)), TFecha(On(4, 1)), false).empty());

    // Unpacks first.
    m_Plan.ZipFreeTasks();
    // Leaves the packed text as the only source of the tasks, so the same two tasks can be found
    // only if the query unpacks it.
    m_Plan.Reset();
    EXPECT_EQ(m_Plan.GetFreeTasks(TSmartRef(4), TFecha(On(3, 1)), TFecha(On(4, 1)), false).size(), 2u);
}

TEST_F(PlannTest, PlanXmlListsIncludedObjectsByClass) {
    m_Plan.AddObjectsClass(bcPlaza, {9, 3});
    m_Plan.AddObjectClass(bcCalendario, 2);
    // This class and bcRetraso are included in the plan like the others, yet the XML leaves them
    // out, as the list of child names below shows.
    m_Plan.AddObjectClass(bcPresencia, 1);
    m_Plan.AddObjectClass(bcRetraso, 1);
    ASSERT_TRUE(m_Plan.AddItemWorker(5, Item(On(2, 1, 8), Hour, tpLibre)));
    // Text already in the string must be replaced and not added to.
    std::string xml = "antes";
    ASSERT_TRUE(m_Plan.SaveToXML(xml));
    auto doc = Parse(xml);
    pugi::xml_node root = doc->child("DATAPACKET");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"PLANNVALUES", "PLANN_OBJECTS_ID", "PLANN_OBJECTS"}));
    pugi::xml_node ids = root.child("PLANN_OBJECTS_ID");
    EXPECT_EQ(ChildNames(ids), (std::vector<std::string>{"Calendario", "Plaza", "Empleado"}));
    pugi::xml_node post = ids.child("Plaza");
    EXPECT_STREQ(post.attribute("CLASS").value(), "12");
    EXPECT_STREQ(post.attribute("COUNT").value(), "2");
    EXPECT_STREQ(post.attribute("OBJECTS").value(), "3,9");
    EXPECT_STREQ(ids.child("Empleado").attribute("OBJECTS").value(), "5");
    EXPECT_STREQ(root.child("PLANNVALUES").attribute("REALPLANN").value(), "1");
    EXPECT_STREQ(root.child("PLANN_OBJECTS").child("OBJECT").attribute("ID_OBJECT").value(), "5");
}

TEST_F(PlannTest, PlanXmlRoundTrip) {
    m_Plan.SetRef(4);
    m_Plan.SetCode("PLAN-2023");
    m_Plan.SetDescription("Plan <real> & de pruebas");
    // Master and real are both set against the values of a new plan, so a property that is not
    // read back shows up as a difference.
    m_Plan.SetMaster(true);
    m_Plan.SetReal(false);
    m_Plan.SetLastPlanify(EncodeDateTime(2023, 5, 2, 9, 0, 0, 0));
    m_Plan.SetInitPlanify(TFecha(On(3, 1)));
    m_Plan.SetPropauxStr("CLAVE=valor");
    FillWorkers();
    m_Plan.AddObjectsClass(bcPlaza, {3, 7});
    m_Plan.AddObjectClass(bcEmpleado, 8); // included without planned object
    m_Plan.AddFreeTask(7, Task(7, On(3, 1), Hour));
    // The XML carries the free tasks only as the FREETASKS text, so tasks that are not packed
    // before saving would be missing from it.
    m_Plan.ZipFreeTasks();
    std::string xml;
    ASSERT_TRUE(m_Plan.SaveToXML(xml));

    TPlann read;
    ASSERT_TRUE(read.LoadFromXML(xml));
    EXPECT_TRUE(read.Compare(m_Plan, true));
    EXPECT_EQ(read.GetCode(), "PLAN-2023");
    EXPECT_EQ(read.GetDescription(), "Plan <real> & de pruebas");
    EXPECT_EQ(read.GetInitPlanify().Value(), On(3, 1));
    EXPECT_EQ(double(read.GetLastPlanify()), double(m_Plan.GetLastPlanify()));
    EXPECT_FALSE(read.GetReal());
    EXPECT_EQ(read.GetPropauxStr(), "CLAVE=valor");
    EXPECT_EQ(read.GetFreeTasksStr(), m_Plan.GetFreeTasksStr());
    EXPECT_TRUE(read.GetFreeTasksMgr().empty());
    EXPECT_TRUE(read.Contain(bcEmpleado, 8));
    ASSERT_NE(read.GetWorker(6), nullptr);
    EXPECT_EQ(read.GetWorker(6)->GetClass(), bcEmpleado);
    EXPECT_EQ(read.GetWorker(6)->GetPlann(), 4);
    EXPECT_EQ(read.GetItemsEmp(5, false, tpAny).size(), 4u);
}

// A plan XML built from its three parts.
std::string PlanXml(const std::string& values, const std::string& ids, const std::string& objects) {
    // An empty argument leaves its part out, while "<OTHER/>" keeps the number and position of the
    // children and changes only the name.
    return "<DATAPACKET>" + values + ids + objects + "</DATAPACKET>";
}

TEST_F(PlannTest, PlanXmlReadFailures) {
    const std::string values = "<PLANNVALUES ID=\"4\" CODEX=\"P\"/>";
    const std::string ids = "<PLANN_OBJECTS_ID><Plaza CLASS=\"12\" COUNT=\"5\" OBJECTS=\"1,2\"/></PLANN_OBJECTS_ID>";
    // The fourth number is the end, 36000 + 3600 = 39600. The item has twelve fields; the case
    // "short item" gives two.
    const std::string item = "<ITEMS><ITEM>36000;3600;1;39600;5;0;0;0;0;0;0;0</ITEM></ITEMS>";
    const std::string objects = "<PLANN_OBJECTS><OBJECT ID_OBJECT=\"5\">" + item + "</OBJECT></PLANN_OBJECTS>";
    struct Case {
        const char* name;
        std::string xml;
        bool result;
    };
    // LoadFromXML reports each of these faults by returning false, unlike UnzipFreeTasks, which
    // raises. One bad part rejects the whole plan, even when the others are good.
    const std::vector<Case> cases = {
        {"whole", PlanXml(values, ids, objects), true},
        {"empty", "", false},
        {"not XML", "<DATAPACKET>", false},
        {"only PLANNVALUES", PlanXml(values, "", ""), false},
        {"no PLANNVALUES", PlanXml("<OTHER/>", ids, objects), false},
        {"no PLANN_OBJECTS_ID", PlanXml(values, "<OTHER/>", objects), false},
        {"no PLANN_OBJECTS", PlanXml(values, ids, "<OTHER/>"), false},
        {"no property", PlanXml("<PLANNVALUES/>", ids, objects), false},
        {"class that is no number", PlanXml(values, "<PLANN_OBJECTS_ID><Plaza CLASS=\"doce\" OBJECTS=\"1\"/>"
                                                    "</PLANN_OBJECTS_ID>", objects), false},
        {"short item", PlanXml(values, ids, "<PLANN_OBJECTS><OBJECT ID_OBJECT=\"5\"><ITEMS><ITEM>1;2</ITEM>"
                                            "</ITEMS></OBJECT></PLANN_OBJECTS>"), false},
        {"employee twice", PlanXml(values, ids, "<PLANN_OBJECTS><OBJECT ID_OBJECT=\"5\"/><OBJECT ID_OBJECT=\"5\">" +
                                                    item + "</OBJECT></PLANN_OBJECTS>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same item is added in each round, which works only because the load before it
        // emptied the plan; otherwise it would overlap itself and be refused.
        ASSERT_TRUE(m_Plan.AddItemWorker(9, Item(0, Hour, tpLibre)));
        EXPECT_EQ(m_Plan.LoadFromXML(c.xml), c.result);
        EXPECT_EQ(m_Plan.GetWorker(9), nullptr); // reset first
    }
    // COUNT is not read; planned employees are not included by their OBJECT.
    ASSERT_TRUE(m_Plan.LoadFromXML(PlanXml(values, ids, objects)));
    std::vector<int32_t> posts;
    EXPECT_EQ(m_Plan.GetObjectsClass(bcPlaza, posts), 2);
    // Inclusion comes from PLANN_OBJECTS_ID alone, so an employee can have a planned object and
    // items without being included in the plan.
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 5));
    ASSERT_NE(m_Plan.GetWorker(5), nullptr);
    // The employee's object gets the reference read from PLANNVALUES, 4, and not the one the plan
    // had before loading.
    EXPECT_EQ(m_Plan.GetWorker(5)->GetPlann(), 4);
    EXPECT_EQ(m_Plan.GetRef(), 4);
}

} // namespace

}  // namespace test_plann
