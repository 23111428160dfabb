// Edits of an existing plan: reorganising, posts and employees in and out, planning one employee
// again, taking in new posts and employees, the reply of an edit, assigning a free task and
// moving or exchanging boxes between employees.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Smartparams.h"
#include "Testsupport.h"
#include "Translate.h"
#include "test_algorithmsupport.h"
#include "test_plannsupport.h"

using namespace algotest;

namespace {

// The tests lay boxes with Put and free tasks with FreeTask, run one edit on the algorithm that
// Fresh returns, and then read the outcome from the plan (Items, PackedFreeTasks) and from m_Edit
// (the modified employees).
class EditsTest : public AlgorithmFixture {
protected:
    // One algorithm per edit, as the plan manager uses it; the last one stays for reading.
    struct TEdit : TOpenAlgorithm {
        using TAlgorithm::m_ModifiedWorkers;
    };
    // The assignment destroys the previous algorithm, so a reference kept from an earlier call
    // dangles. The new object starts with its own list of modified employees, and nothing an
    // earlier edit collected shows up in the checks of the next one.
    TEdit& Fresh() {
        m_Edit = std::make_unique<TEdit>();
        return *m_Edit;
    }

    // An item of the employee's plan.
    TItemPlann* Put(int32_t worker, TSpan span, short state, int32_t post = 0, bool fixed = false, bool done = false) {
        // release() gives up ownership, because the item goes into the plan as a raw pointer. The
        // success of AddItemWorker is checked with EXPECT_TRUE, as the ASSERT macros do not work
        // in a function that returns a value.
        auto* item = Described(span, state, post).release();
        item->SetWorker(worker);
        // Both start as the same employee. A later move changes the worker but not the original
        // one, and that difference is what the move tests look at.
        item->SetOrigWorker(worker);
        item->SetFixed(fixed);
        item->SetDone(done);
        EXPECT_TRUE(m_Plan.AddItemWorker(worker, item));
        return item;
    }
    // A box as the Gantt chart describes it.
    static std::unique_ptr<TItemPlann> Described(TSpan span, short state, int32_t post = 0) {
        auto item = std::make_unique<TItemPlann>();
        item->SetState(state);
        item->SetInicio(TFecha(span.first));
        // A span is a pair of start and end, while the item takes a start and a length: 10:00 to
        // 12:00 becomes 10:00 and two hours.
        item->SetDuration(TDuration(span.second - span.first));
        item->SetActivity(post);
        // Comes last, after the start and the duration that determine where the box ends.
        item->RestartEnd();
        return item;
    }
    const TItemPlann* ItemAt(int32_t worker, int index) const {
        // The index is the position in start order, so a box added earlier in the day shifts the
        // later ones. The employee must be in the plan: GetWorker returns null for one who is not,
        // and the result is dereferenced here.
        return TItemPlann::Cast(m_Plan.GetWorker(worker)->GetPoint(index));
    }
    // The whole plan as its XML: items, included objects and packed free tasks.
    std::string Snapshot() {
        // Comparing this text from before and after an edit shows that a refused edit left no
        // trace, without listing the items, free tasks and included objects one by one.
        std::string xml;
        EXPECT_TRUE(m_Plan.SaveToXML(xml));
        return xml;
    }
    // An employee of the manager, not included in the plan, working 08-16 every day from `from`.
    TWorker* Contracted(int32_t id, TDateTime from) {
        TWorker* worker = m_Workers->Add(id, "E" + std::to_string(id), 7);
        TPlanifyRest contract;
        contract.SetRestType(rtContrato);
        contract.SetInitWorkRest(TFecha(from));
        contract.SetEndWork(TFecha(EncodeDate(2023, 12, 31)));
        // Has to match the number under which the calling test defines its Sequence; that sequence
        // is where the 08-16 of the seven days comes from.
        contract.SetSchedule(3);
        worker->AddCycle(&contract, nullptr, false);
        // The employee's own limits repeat those of the contract, from the given start to the end
        // of 2023.
        worker->SetInitWork(from);
        worker->SetEndWork(EncodeDate(2023, 12, 31));
        return worker;
    }
    // A post of the manager, not included in the plan, needing 09-13 every day from `from`.
    TActivity* Needing(int32_t id, int64_t from) {
        TActivity* post = m_Posts->Add(id, "P" + std::to_string(id), 7);
        post->SetInitTasks(EncodeDate(2023, 1, 1));
        // The need lasts four hours from the given time, so a start at 09:00 ends at 13:00. The
        // start also decides on which day the need begins, which the tests use to place a post
        // inside or after the planned interval.
        TCyclePoint need(TFecha(from), tpTarea, TDuration(4 * Hour));
        need.SetPeriodicity(tgDiario);
        // The need is daily, and this extends it to Saturdays and Sundays as well.
        need.SetWithWeekend(true);
        post->AddCycle(&need, nullptr, false);
        return post;
    }

    std::unique_ptr<TEdit> m_Edit;
};

// Reorganising ---------------------------------------------------------------------------------

TEST_F(EditsTest, ReorganizeFreesNoFixedOrDoneTaskAndLeavesTheirTasksWorkedOnce) {
    // Employee 1 is busy from 08 to 14 and employee 2 has unassigned hours from 14 to 18, so each
    // free task lies within the hours of just one of them and the outcome does not depend on who
    // is tried first.
    Post(1, 7);
    Worker(1, 7);
    Worker(2, 7);
    Put(1, {At(0, 8), At(0, 10)}, tpTarea, 1, true);         // fixed
    Put(1, {At(0, 10), At(0, 12)}, tpTarea, 1, false, true); // done
    Put(1, {At(0, 12), At(0, 14)}, tpTarea, 1);              // gives its task back and takes it again
    Put(2, {At(0, 14), At(0, 18)}, tpHorario);
    // Left over from earlier runs: one under the fixed task, one in employee 2's hours.
    FreeTask(1, {At(0, 8), At(0, 9)});
    FreeTask(1, {At(0, 15), At(0, 16)});

    ASSERT_TRUE(Fresh().Reorganize(&m_Plan, &m_Params));
    // The fixed and done items are left alone: none works the free task under it a second time.
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 10), 1},
                                                {tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpTarea, At(0, 12), At(0, 14), 1}}));
    EXPECT_TRUE(ItemAt(1, 0)->GetFixed());
    EXPECT_TRUE(ItemAt(1, 1)->GetDone());
    EXPECT_FALSE(ItemAt(1, 2)->GetFixed());
    // The free task 15-16 cuts the Horario box 14-18 in three. The two pieces around it come out
    // as Libre, no longer as Horario.
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpLibre, At(0, 14), At(0, 15), 0},
                                                {tpTarea, At(0, 15), At(0, 16), 1},
                                                {tpLibre, At(0, 16), At(0, 18), 0}}));
    // The free task 08-09 stays free: its hour lies under the fixed item of employee 1, and
    // employee 2 does not start until 14.
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 8), At(0, 9)}}));
    // An exact time can be expected only if the clock the algorithm reads stands still at this
    // moment. The values are compared as plain doubles.
    EXPECT_EQ(double(m_Plan.GetLastOrganize()), double(EncodeDateTime(2023, 6, 1, 9, 30, 0, 0)));
    EXPECT_EQ(m_Plan.GetInitPlanify().Value(), Monday());
    EXPECT_EQ(m_Edit->GetModifiedWorkersList(), (std::vector<int32_t>{1, 2}));
}

TEST_F(EditsTest, ReorganizeWithoutWorkItemsOnlyPacksTheFreeTasks) {
    // The employee's Libre box 08-10 could hold the free task 08-09, yet the task stays free. With
    // no Tarea or Horario item in the plan the call still answers true, but neither the time of
    // the last run nor the start of planning changes.
    Post(1, 7);
    Put(1, {At(0, 8), At(0, 10)}, tpLibre);
    FreeTask(1, {At(0, 8), At(0, 9)});
    const TFecha initPlanify = m_Plan.GetInitPlanify();
    ASSERT_TRUE(Fresh().Reorganize(&m_Plan, &m_Params));
    EXPECT_EQ(double(m_Plan.GetLastOrganize()), 0.0);
    EXPECT_EQ(m_Plan.GetInitPlanify(), initPlanify);
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 8), At(0, 9)}}));
}

// Posts in and out -----------------------------------------------------------------------------

class AddActivityTest : public EditsTest, public ::testing::WithParamInterface<bool> {};

// Both runs start alike, with an employee free from 08 to 16 and a post that needs 10-12.
// Including the post and turning its need into a free task happens in both; the parameter decides
// whether that free task is then covered.
TEST_P(AddActivityTest, ThePostsFreeTasksAreMadeAndCoveredOnlyWithReassignment) {
    const bool reassign = GetParam();
    m_Params.SetReassignPosts(reassign);
    Worker(1, 7);
    Put(1, {At(0, 8), At(0, 16)}, tpLibre);
    // Added to the manager alone and not with Post, because AddActivity has to be the one that
    // includes it in the plan.
    TActivity* post = m_Posts->Add(2, "P2", 7);
    post->Add(NewPoint(At(0, 10), At(0, 12), tpTarea));

    ASSERT_TRUE(Fresh().AddActivity(&m_Plan, 2, &m_Params));
    EXPECT_TRUE(m_Plan.Contain(bcPlaza, 2));
    // The post gives up the point it was prepared with, with or without reassignment. The cast
    // selects the Count of that base class.
    EXPECT_EQ(static_cast<TCyclePointMgr*>(post)->Count(), 0);
    if (reassign) {
        // 08-16 less the task 10-12 leaves 08-10 and 12-16 as Libre.
        EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                    {tpTarea, At(0, 10), At(0, 12), 2},
                                                    {tpLibre, At(0, 12), At(0, 16), 0}}));
        EXPECT_TRUE(PackedFreeTasks(2).empty());
        EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{1});
    } else {
        // Switched-off reassignment is no failure: the edit answers true and logs the reason, the
        // task waits among the packed free tasks, and no employee counts as modified.
        EXPECT_EQ(Logs(), std::vector<std::string>{"LOG - No está activada la replanificación automática"});
        EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 16), 0}}));
        EXPECT_EQ(PackedFreeTasks(2), (TSpanList{{At(0, 10), At(0, 12)}}));
        EXPECT_TRUE(m_Edit->GetModifiedWorkersList().empty());
    }
}

// Bool() yields false and true, one run for each.
INSTANTIATE_TEST_SUITE_P(Reassign, AddActivityTest, ::testing::Bool());

TEST_F(EditsTest, DelActivityTurnsThePostsTasksIntoLibreItemsThatKeepThePost) {
    Post(1, 7);
    Post(2, 7);
    Worker(1, 7);
    Worker(2, 7);
    Put(1, {At(0, 6), At(0, 8)}, tpLibre);
    // Fixed and done at once: neither flag protects a task whose post leaves the plan, and both
    // must be cleared on the box that remains.
    Put(1, {At(0, 8), At(0, 10)}, tpTarea, 1, true, true);
    Put(1, {At(0, 10), At(0, 12)}, tpTarea, 1);
    Put(1, {At(0, 12), At(0, 14)}, tpTarea, 2);
    Put(2, {At(0, 8), At(0, 12)}, tpTarea, 2);
    FreeTask(1, {At(0, 14), At(0, 15)});
    FreeTask(2, {At(0, 16), At(0, 17)});
    m_Plan.FillActivitiesList(true);
    // Makes sure that the list of posts is filled beforehand; otherwise a null GetActivity after
    // the edit would prove nothing.
    ASSERT_NE(m_Plan.GetActivity(1), nullptr);

    ASSERT_TRUE(Fresh().DelActivity(&m_Plan, 1));
    // The two freed items join into one; the free item without post and the other post's task
    // stay apart.
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 6), At(0, 8), 0},
                                                {tpLibre, At(0, 8), At(0, 12), 1},
                                                {tpTarea, At(0, 12), At(0, 14), 2}}));
    EXPECT_FALSE(ItemAt(1, 1)->GetFixed());
    EXPECT_FALSE(ItemAt(1, 1)->GetDone());
    EXPECT_EQ(ItemAt(1, 1)->GetEndDate().Value(), At(0, 12));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 2}}));
    // The free task of the removed post disappears with it and is not offered to anyone, while
    // that of post 2 stays.
    EXPECT_TRUE(PackedFreeTasks(1).empty());
    EXPECT_EQ(PackedFreeTasks(2), (TSpanList{{At(0, 16), At(0, 17)}}));
    EXPECT_FALSE(m_Plan.Contain(bcPlaza, 1));
    // Post 2 was not removed and still has its free task, but GetActivity no longer finds it: the
    // edit has to drop the filled list as a whole, not just the entry of post 1.
    EXPECT_EQ(m_Plan.GetActivity(2), nullptr);
    // Two boxes of employee 1 changed, but he is entered once. Employee 2 works only for post 2
    // and is not entered.
    EXPECT_EQ(m_Edit->m_ModifiedWorkers, std::vector<int32_t>{1});
}

// Employees in and out -------------------------------------------------------------------------

struct AddWorkerCase {
    const char* name;
    bool reassign;
    bool alreadyPlanned;
    // The expected answer of AddWorker. In these cases it is false just when the employee was
    // already planned and reassignment is off.
    bool result;
    // GoogleTest finds this function by argument lookup and prints the name of the case instead of
    // the bytes of the struct.
    friend void PrintTo(const AddWorkerCase& c, std::ostream* os) { *os << c.name; }
};

class AddWorkerTest : public EditsTest, public ::testing::WithParamInterface<AddWorkerCase> {};

TEST_P(AddWorkerTest, TheEmployeeJoinsWithHisSlotsAndCoversOnlyWithReassignment) {
    const AddWorkerCase& c = GetParam();
    m_Params.SetReassignPosts(c.reassign);
    Post(1, 7);
    FreeTask(1, {At(0, 10), At(0, 12)});
    Slot(Worker(2, 7), {At(0, 8), At(0, 16)});
    // Puts the employee in the plan beforehand, still without items, so that AddWorker meets one
    // it already holds.
    if (c.alreadyPlanned) m_Plan.AddWorker(2);

    EXPECT_EQ(Fresh().AddWorker(&m_Plan, 2, &m_Params), c.result);
    // He is listed as modified in all three cases, including the one where the answer is false,
    // because his slot gives him items each time.
    EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{2});
    if (c.reassign) {
        // Post 1 is his profession's: his slot takes its free task.
        EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                    {tpTarea, At(0, 10), At(0, 12), 1},
                                                    {tpLibre, At(0, 12), At(0, 16), 0}}));
        EXPECT_TRUE(PackedFreeTasks(1).empty());
    } else {
        // Without reassignment the slot stays one whole Horario box. Only the covering step splits
        // it and turns the remainder into Libre, as in the other branch.
        EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpHorario, At(0, 8), At(0, 16), 0}}));
        EXPECT_EQ(FreeTasks(1), (TSpanList{{At(0, 10), At(0, 12)}}));
        EXPECT_TRUE(Logs().empty());
    }
}

// The lambda makes the name of the case part of the test name, so names must be unique and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AddWorkerTest,
                         ::testing::Values(AddWorkerCase{"NewWithoutReassignment", false, false, true},
                                           AddWorkerCase{"PlannedWithoutReassignment", false, true, false},
                                           AddWorkerCase{"PlannedWithReassignment", true, true, true}),
                         [](const ::testing::TestParamInfo<AddWorkerCase>& info) { return std::string(info.param.name); });

TEST_F(EditsTest, DelWorkerGivesHisTasksOfThePlansDaysBackAndLeavesThePlan) {
    Post(1, 7);
    Worker(1, 7);
    // Midnight at the start of the last day; the hours added below place the task at 10-12 on that
    // day.
    const int64_t lastDay = TFecha(EncodeDate(2023, 12, 31)).Value();
    Put(1, {At(0, 8), At(0, 10)}, tpLibre);
    // A fixed task is given back like any other when its employee leaves. The Libre box before it
    // carries no post and leaves no free task behind.
    Put(1, {At(0, 10), At(0, 12)}, tpTarea, 1, true);
    Put(1, {lastDay + 10 * Hour, lastDay + 12 * Hour}, tpTarea, 1);

    ASSERT_TRUE(Fresh().DelWorker(&m_Plan, 1));
    EXPECT_EQ(m_Plan.GetWorker(1), nullptr);
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 1));
    // Also the task of the plan's last day, which would otherwise go with him.
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 10), At(0, 12)}, {lastDay + 10 * Hour, lastDay + 12 * Hour}}));
    EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{1});
    // The list still names employee 1, but the text of the modified employees is empty, since the
    // plan no longer holds anything of his to send.
    EXPECT_EQ(m_Edit->GetModifiedWorkers(), "");

    // An employee the plan does not hold: nothing to free.
    const std::string packed = m_Plan.GetFreeTasksStr();
    Worker(5, 7);
    // Answers true although there was nothing to remove. The packed free tasks are compared as
    // text to show that they were left alone.
    EXPECT_TRUE(Fresh().DelWorker(&m_Plan, 5));
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 5));
    EXPECT_EQ(m_Plan.GetFreeTasksStr(), packed);
}

TEST_F(EditsTest, ReplanifyWorkerMakesHisItemsOfTheIntervalAgainAndKeepsTheOthers) {
    Post(1, 7);
    TWorker* worker = Worker(1, 7);
    Slot(worker, {At(0, 8), At(0, 16)});
    Put(1, {At(-1, 10), At(-1, 12)}, tpTarea, 1);
    // This old box starts at 09 and the slot at 08. The result has to start at 08, which shows
    // that the new items come from the slot and not from the old boxes.
    Put(1, {At(0, 9), At(0, 10)}, tpLibre);
    Put(1, {At(0, 10), At(0, 12)}, tpTarea, 1);
    Put(1, {At(0, 23), At(1, 1)}, tpTarea, 1); // reaches past the interval
    Put(1, {At(2, 10), At(2, 12)}, tpTarea, 1);

    // The Libre 09-10 and the Tarea 10-12 are removed and the task becomes free. The slot 08-16 is
    // then laid out again and takes the task back, which leaves 08-10 and 12-16 as Libre.
    ASSERT_TRUE(Fresh().ReplanifyWorker(&m_Plan, &m_Params, 1));
    // His freed task goes to his new slot; nothing outside the interval is touched.
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(-1, 10), At(-1, 12), 1},
                                                {tpLibre, At(0, 8), At(0, 10), 0},
                                                {tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpLibre, At(0, 12), At(0, 16), 0},
                                                {tpTarea, At(0, 23), At(1, 1), 1},
                                                {tpTarea, At(2, 10), At(2, 12), 1}}));
    EXPECT_TRUE(PackedFreeTasks(1).empty());
    EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{1});
}

TEST_F(EditsTest, ReplanifyWorkerWithoutSlotsFreesHisTasksAndAnswersFalse) {
    Post(1, 7);
    Worker(1, 7);
    Put(1, {At(0, 10), At(0, 12)}, tpTarea, 1);
    Put(1, {At(0, 12), At(0, 13)}, tpLibre);
    // False here does not mean that nothing happened: the boxes of the interval are already gone
    // and the task 10-12 is free again, but with no slot there is nothing to build new items from.
    EXPECT_FALSE(Fresh().ReplanifyWorker(&m_Plan, &m_Params, 1));
    EXPECT_TRUE(Items(1).empty());
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 10), At(0, 12)}}));

    // An employee the plan does not hold: nothing changes.
    Worker(9, 7);
    const std::string before = Snapshot();
    // The same answer as above, but here the plan is untouched. A caller cannot tell the two
    // situations apart by the result, only by the list of modified employees or the plan itself.
    EXPECT_FALSE(Fresh().ReplanifyWorker(&m_Plan, &m_Params, 9));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(m_Plan.GetWorker(9), nullptr);
    EXPECT_TRUE(m_Edit->GetModifiedWorkersList().empty());
}

// New posts and employees ------------------------------------------------------------------------

TEST_F(EditsTest, ActualizeReferencesTakesInThePostsAndEmployeesNotIncluded) {
    // Seven identical days of 08-16 under number 3, the schedule that Contracted assigns. It has
    // to be defined for the new employee to get any hours.
    Sequence(3, std::vector<TSpans>(7, {{Hm(8), Hm(16)}}));
    Post(1, 7);
    Worker(1, 7);
    Needing(2, At(0, 9));  // touches the interval
    Needing(3, At(3, 9));  // starts after it
    Contracted(2, EncodeDate(2023, 1, 1));
    // His contract begins in July, so he is left out of the plan just as post 3 is.
    Contracted(3, EncodeDate(2023, 7, 1));

    ASSERT_TRUE(Fresh().ActualizeReferences(&m_Plan, &m_Params));
    EXPECT_TRUE(m_Plan.Contain(bcPlaza, 2));
    // The need repeats daily, but the planned interval gives a single span: 09:00 plus four hours.
    // It remains free although employee 2 joins with hours that would hold it.
    EXPECT_EQ(PackedFreeTasks(2), (TSpanList{{At(0, 9), At(0, 13)}}));
    EXPECT_FALSE(m_Plan.Contain(bcPlaza, 3));
    EXPECT_EQ(m_Plan.GetFreeTasksMgr(3), nullptr);
    // The new employee gets his items but covers nothing yet.
    EXPECT_TRUE(m_Plan.Contain(bcEmpleado, 2));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpHorario, At(0, 8), At(0, 16), 0}}));
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 3));
    EXPECT_EQ(m_Plan.GetWorker(3), nullptr);
    EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{2});
}

TEST_F(EditsTest, ActualizeReferencesOnAPlanThatIncludesEverythingOnlyCompacts) {
    Post(1, 7);
    Post(2, 7);
    Worker(1, 7);
    Put(1, {At(0, 8), At(0, 10)}, tpLibre);
    Put(1, {At(0, 10), At(0, 12)}, tpLibre);
    Put(1, {At(0, 12), At(0, 14)}, tpTarea, 1);
    Put(1, {At(0, 14), At(0, 16)}, tpTarea, 2);
    FreeTask(1, {At(0, 14), At(0, 15)});
    // Packs the free tasks first, so that the text taken below is already in the form the edit
    // leaves and can be compared directly.
    m_Plan.ZipFreeTasks();
    const std::string packed = m_Plan.GetFreeTasksStr();
    // False says that no post or employee was new. The compacting still happens: Libre 08-10 and
    // 10-12 become one box 08-12, and joining boxes does not make the employee a modified one.
    EXPECT_FALSE(Fresh().ActualizeReferences(&m_Plan, &m_Params));
    // Neighbours join only when they differ in nothing but their interval: two posts' tasks
    // side by side stay two.
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 12), 0},
                                                {tpTarea, At(0, 12), At(0, 14), 1},
                                                {tpTarea, At(0, 14), At(0, 16), 2}}));
    EXPECT_EQ(m_Plan.GetFreeTasksStr(), packed);
    EXPECT_TRUE(m_Edit->GetModifiedWorkersList().empty());
}

// The reply of an edit -------------------------------------------------------------------------

// The ROW elements of a reply as (name, type, data).
std::vector<std::vector<std::string>> Rows(const std::string& reply) {
    pugi::xml_document doc;
    // When the text does not parse, the check fails but the function goes on, finds no ROW
    // elements and returns an empty list. An attribute that is not there reads as an empty text.
    EXPECT_TRUE(doc.load_string(reply.c_str()));
    std::vector<std::vector<std::string>> rows;
    for (pugi::xml_node row : doc.child("DATAPACKET").children("ROW"))
        rows.push_back({row.attribute("OBJECTLABEL").value(), row.attribute("TYPE").value(),
                        row.attribute("DATA").value()});
    return rows;
}

TEST_F(EditsTest, TheReplyHoldsEachModifiedEmployeeOnceThenTheFreeTasks) {
    // Three needs against a single free box 08-12: the first two fit inside it, and the one at
    // 20-21 finds nobody and has to remain free.
    Post(1, 7, {{At(0, 8), At(0, 9)}, {At(0, 10), At(0, 11)}, {At(0, 20), At(0, 21)}});
    Worker(1, 7);
    Put(1, {At(0, 8), At(0, 12)}, tpLibre);
    TEdit& edit = Fresh();
    ASSERT_TRUE(edit.AddActivity(&m_Plan, 1, &m_Params));
    // The raw list gets one entry for each task covered, here two for the same employee. The reply
    // below must still hold him once.
    ASSERT_EQ(edit.m_ModifiedWorkers, (std::vector<int32_t>{1, 1}));

    const auto rows = Rows(edit.GetModifiedObjects());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "OBJECTPLANN");
    EXPECT_EQ(rows[0][1], "14");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"FREETASKS", "14", m_Plan.GetFreeTasksStr()}));
    TPlanifiedObjectList objects;
    ASSERT_TRUE(TPlanifiedObject::ReadObjects(rows[0][2], objects));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetRef(), 1);
    // 08-09 Tarea, 09-10 Libre, 10-11 Tarea and 11-12 Libre.
    EXPECT_EQ(objects[0]->Count(), 4);
    // ReadObjects fills the list with raw pointers that belong to the caller.
    for (TPlanifiedObject* object : objects)
        delete object;
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 20), At(0, 21)}}));
}

TEST_F(EditsTest, TheReplyOfAnEditThatChangedNobodyHasAnEmptyObjectPlann) {
    Post(1, 7);
    FreeTask(1, {At(0, 8), At(0, 9)});
    TEdit& edit = Fresh();
    ASSERT_TRUE(edit.Reorganize(&m_Plan, &m_Params));
    // Guards the comparison below: with no free tasks, an empty FREETASKS row would match an empty
    // text and show nothing.
    ASSERT_FALSE(m_Plan.GetFreeTasksStr().empty());
    EXPECT_EQ(Rows(edit.GetModifiedObjects()),
              (std::vector<std::vector<std::string>>{{"OBJECTPLANN", "14", ""},
                                                     {"FREETASKS", "14", m_Plan.GetFreeTasksStr()}}));
    TSmartParams read;
    ASSERT_TRUE(read.ReadObject(edit.GetModifiedObjects()));
    // The property has to be present with an empty value. A reader can then tell that no employee
    // changed, which a property left out would not say.
    ASSERT_NE(read.GetProperty("OBJECTPLANN"), nullptr);
    EXPECT_EQ(read.GetProperty("OBJECTPLANN")->AsString(), "");
}

// Assigning a free task ---------------------------------------------------------------------------

TEST_F(EditsTest, AssignTaskGivesTheFreeTaskOnceAsAFixedTarea) {
    Post(1, 7);
    Worker(1, 7);
    Put(1, {At(0, 8), At(0, 10)}, tpLibre);
    FreeTask(1, {At(0, 10), At(0, 12)});
    FreeTask(1, {At(0, 14), At(0, 16)});
    m_Plan.ZipFreeTasks();
    m_Plan.FillActivitiesList(true);
    // Describes the free task by its post, start and length, 10:00 and two hours. AssignTask looks
    // for the matching one in the plan, and this object stays owned by the test.
    const std::unique_ptr<TItemActivity> task(plantest::Task(1, At(0, 10), 2 * Hour));

    ASSERT_TRUE(Fresh().AssignTask(&m_Plan, &m_Params, 1, task.get()));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0}, {tpTarea, At(0, 10), At(0, 12), 1}}));
    const TItemPlann* item = ItemAt(1, 1);
    EXPECT_TRUE(item->GetFixed());
    EXPECT_EQ(item->GetWorker(), 1);
    EXPECT_EQ(item->GetCode(), "P1");
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 14), At(0, 16)}}));
    // The list filled before the edit is emptied by it, as DelActivity does.
    EXPECT_EQ(m_Plan.GetActivity(1), nullptr);
    EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{1});

    // The second time the free task is no longer there; nor is one of another interval, nor a
    // planned object for an employee outside the plan.
    const std::unique_ptr<TItemActivity> shorter(plantest::Task(1, At(0, 14), Hour));
    const std::unique_ptr<TItemActivity> other(plantest::Task(1, At(0, 14), 2 * Hour));
    // The first pair repeats the assignment just made, the second has the wrong length, and the
    // third describes an existing free task but names employee 7, who is not in the plan.
    for (auto [worker, described] : {std::pair{1, task.get()}, std::pair{1, shorter.get()}, std::pair{7, other.get()}}) {
        const std::string before = Snapshot();
        EXPECT_FALSE(Fresh().AssignTask(&m_Plan, &m_Params, worker, described));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(m_Edit->GetModifiedWorkersList().empty());
    }
    // These refusals are silent, unlike an overlap, which is reported with a message.
    EXPECT_TRUE(clasifytest::Messages().empty());
}

// Anything but free schedule under the task (an incidence, a holiday, another task), even beside
// free time: refused, and the free task stays.
TEST_F(EditsTest, AssignTaskOverlappingAnItemOfTheEmployeeIsRefused) {
    Post(1, 7);
    Worker(1, 7);
    Put(1, {At(0, 9), At(0, 11)}, tpFestivo);
    Put(1, {At(0, 13), At(0, 14)}, tpLibre);
    Put(1, {At(0, 14), At(0, 16)}, tpIncidencia);
    Put(1, {At(0, 17), At(0, 18)}, tpTarea, 1);
    FreeTask(1, {At(0, 10), At(0, 12)});
    FreeTask(1, {At(0, 13), At(0, 15)});
    FreeTask(1, {At(0, 17), At(0, 19)});
    m_Plan.ZipFreeTasks();
    const std::string before = Snapshot();
    // 10-12 runs into the holiday 09-11. 13-15 has Libre for its first hour and an incidence for
    // the second. 17-19 meets a task for one hour and empty time for the other.
    for (const TSpan& span : {TSpan{At(0, 10), At(0, 12)}, TSpan{At(0, 13), At(0, 15)}, TSpan{At(0, 17), At(0, 19)}}) {
        const std::unique_ptr<TItemActivity> task(plantest::Task(1, span.first, span.second - span.first));
        EXPECT_FALSE(Fresh().AssignTask(&m_Plan, &m_Params, 1, task.get()));
        // One message is expected in each pass, so those of the pass before must not linger.
        EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"No se pudo añadir la tarea porque solapa con otras"});
        EXPECT_EQ(Snapshot(), before);
    }
}

// On the employee's free schedule time (Horario or Libre, one box or several that meet) the
// task takes its own hours, and the rest of that time stays free as it was.
TEST_F(EditsTest, AssignTaskOntoFreeScheduleTimeTakesItsHoursAndLeavesTheRestFree) {
    struct Case {
        const char* name;
        // The boxes the employee has before the task, each with its state.
        std::vector<std::pair<TSpan, short>> boxes;
        TSpan task;
        // What must be left afterwards. For a Horario 08-15 and a task 10-12 that is Horario
        // 08-10, the Tarea, and Horario 12-15: here the remainders keep their own state and do not
        // turn into Libre.
        std::vector<TItemView> after;
    } cases[] = {
        {"dentro del horario",
         {{{At(0, 8), At(0, 15)}, tpHorario}},
         {At(0, 10), At(0, 12)},
         {{tpHorario, At(0, 8), At(0, 10), 0}, {tpTarea, At(0, 10), At(0, 12), 1}, {tpHorario, At(0, 12), At(0, 15), 0}}},
        {"todo el horario", {{{At(0, 8), At(0, 15)}, tpHorario}}, {At(0, 8), At(0, 15)}, {{tpTarea, At(0, 8), At(0, 15), 1}}},
        {"sobre dos cajas libres seguidas",
         {{{At(0, 8), At(0, 12)}, tpLibre}, {{At(0, 12), At(0, 15)}, tpHorario}},
         {At(0, 11), At(0, 13)},
         {{tpLibre, At(0, 8), At(0, 11), 0}, {tpTarea, At(0, 11), At(0, 13), 1}, {tpHorario, At(0, 13), At(0, 15), 0}}},
        // Free schedule and empty time in any mix hold it.
        {"horario que acaba antes",
         {{{At(0, 9), At(0, 11)}, tpHorario}},
         {At(0, 10), At(0, 12)},
         {{tpHorario, At(0, 9), At(0, 10), 0}, {tpTarea, At(0, 10), At(0, 12), 1}}},
        {"tiempo vacío entre dos cajas libres",
         {{{At(0, 8), At(0, 10)}, tpLibre}, {{At(0, 12), At(0, 15)}, tpHorario}},
         {At(0, 9), At(0, 13)},
         {{tpLibre, At(0, 8), At(0, 9), 0}, {tpTarea, At(0, 9), At(0, 13), 1}, {tpHorario, At(0, 13), At(0, 15), 0}}},
    };
    Post(1, 7);
    Worker(1, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one plan, so boxes and free tasks of the previous case have to go first;
        // otherwise they would overlap the new ones and appear in Items.
        m_Plan.Reset();
        m_Plan.SetFreeTasksStr("");
        for (const auto& [span, state] : c.boxes) Put(1, span, state);
        FreeTask(1, c.task);
        m_Plan.ZipFreeTasks();
        const std::unique_ptr<TItemActivity> task(plantest::Task(1, c.task.first, c.task.second - c.task.first));

        ASSERT_TRUE(Fresh().AssignTask(&m_Plan, &m_Params, 1, task.get()));
        EXPECT_EQ(Items(1), c.after);
        for (int i = 0; i < m_Plan.GetWorker(1)->Count(); ++i) {
            // Put lays these boxes as not fixed. After the assignment the remainders are fixed
            // too, not just the task, so the loop goes over whatever items the employee has.
            EXPECT_TRUE(ItemAt(1, i)->GetFixed()) << i;
            EXPECT_EQ(ItemAt(1, i)->GetWorker(), 1) << i;
            // A box cut short needs its stored end date brought into line with its start and
            // length. A remainder that kept the old end would fail here.
            EXPECT_EQ(ItemAt(1, i)->GetEndDate().Value(), ItemAt(1, i)->EndValue()) << i;
        }
        EXPECT_TRUE(PackedFreeTasks(1).empty());
        EXPECT_EQ(m_Edit->GetModifiedWorkersList(), std::vector<int32_t>{1});
        EXPECT_TRUE(clasifytest::Messages().empty());
    }
}

// Moving and exchanging boxes --------------------------------------------------------------------

// Employees 1 and 2 of profession 7 and employee 3 of profession 8; posts 1 (profession 7) and
// 3 (profession 8); employee 5 is known but not planned.
//   employee 1: Libre 08-10, Tarea 10-12 of post 1, Incidencia 14-15, Libre 17-19, and the next
//               day a Tarea 10-12 of post 3;
//   employee 2: Horario 12-13, Libre 15-16, Incidencia 16-17, Tarea 17-18 of post 1, Tarea
//               20-21 without post, and the next day Libre 10-12;
//   employee 3: Libre 15-16.
class MoveTest : public EditsTest {
protected:
    void SetUp() override {
        // The override hides the base version, which has to be called explicitly and first, before
        // posts, employees and boxes are added.
        EditsTest::SetUp();
        Post(1, 7);
        Post(3, 8);
        Worker(1, 7);
        Worker(2, 7);
        Worker(3, 8);
        m_Workers->Add(5, "E5", 7);
        Put(1, {At(0, 8), At(0, 10)}, tpLibre);
        Put(1, {At(0, 10), At(0, 12)}, tpTarea, 1);
        Put(1, {At(0, 14), At(0, 15)}, tpIncidencia);
        Put(1, {At(0, 17), At(0, 19)}, tpLibre);
        // Post 3 belongs to profession 8, so this task can go to employee 3. The holiday test
        // relies on that to get past the profession check.
        Put(1, {At(1, 10), At(1, 12)}, tpTarea, 3);
        Put(2, {At(0, 12), At(0, 13)}, tpHorario);
        Put(2, {At(0, 15), At(0, 16)}, tpLibre);
        Put(2, {At(0, 16), At(0, 17)}, tpIncidencia);
        Put(2, {At(0, 17), At(0, 18)}, tpTarea, 1);
        Put(2, {At(0, 20), At(0, 21)}, tpTarea, 0);
        Put(2, {At(1, 10), At(1, 12)}, tpLibre);
        Put(3, {At(0, 15), At(0, 16)}, tpLibre);
    }
};

// Box A is the one being moved from worker A to worker B. With a box B the two are exchanged;
// without one, A is simply dropped on the other employee.
struct RefusedMoveCase {
    const char* name;
    int32_t workerA;
    TSpan spanA;
    short stateA;
    int32_t postA;
    int32_t workerB;
    // When false, the span, state and post of B are ignored and MoveItems receives a null pointer
    // for it.
    bool withB;
    TSpan spanB;
    short stateB;
    int32_t postB;
    // The messages in the order they must appear. An empty list stands for a refusal without any
    // message, not for success.
    std::vector<std::string> messages;
    friend void PrintTo(const RefusedMoveCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedMoveTest : public MoveTest, public ::testing::WithParamInterface<RefusedMoveCase> {};

TEST_P(RefusedMoveTest, EveryBrokenRuleIsReportedAndNothingChanges) {
    const RefusedMoveCase& c = GetParam();
    const auto a = Described(c.spanA, c.stateA, c.postA);
    const auto b = c.withB ? Described(c.spanB, c.stateB, c.postB) : nullptr;
    const std::string before = Snapshot();
    // The boxes passed in are descriptions owned by the test, not items of the plan; MoveItems has
    // to find the stored items that match them.
    EXPECT_FALSE(Fresh().MoveItems(&m_Plan, c.workerA, a.get(), c.workerB, b.get(), &m_Params));
    EXPECT_EQ(clasifytest::Messages(), c.messages);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(m_Edit->m_ModifiedWorkers.empty());
}

// Stored tasks of post 1 in the plan that SetUp builds: this one belongs to employee 1 and the
// next one to employee 2.
const TSpan TaskA{At(0, 10), At(0, 12)};
const TSpan TaskB{At(0, 17), At(0, 18)};

// Broken rules add up: up to four messages about state, employee and day come together, and the
// profession is checked only once those rules hold. ExchangeOverlaps takes 17-18 to employee 1,
// who is Libre from 17 to 19. An exchange refuses that, while a plain move into the same hours is
// accepted. A description must match its item fully: 10-11 does not find the stored 10-12, and
// that refusal has no message.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedMoveTest,
    ::testing::Values(
        RefusedMoveCase{"NotATask", 1, {At(0, 8), At(0, 10)}, tpLibre, 0, 2, false, {}, 0, 0,
                        {"Sólo se puede mover tareas"}},
        RefusedMoveCase{"SameEmployee", 1, TaskA, tpTarea, 1, 1, false, {}, 0, 0,
                        {"La tarea no se puede asignar al mismo empleado"}},
        RefusedMoveCase{"NotATaskToTheSameEmployee", 1, {At(0, 8), At(0, 10)}, tpHorario, 0, 1, false, {}, 0, 0,
                        {"Sólo se puede mover tareas", "La tarea no se puede asignar al mismo empleado"}},
        RefusedMoveCase{"AnotherDay", 1, TaskA, tpTarea, 1, 2, true, {At(1, 10), At(1, 12)}, tpLibre, 0,
                        {"Sólo se pueden intercambiar tareas del mismo día"}},
        RefusedMoveCase{"AnIncidence", 1, TaskA, tpTarea, 1, 2, true, {At(0, 16), At(0, 17)}, tpIncidencia, 0,
                        {"Sólo se puede reemplazar tareas u horarios libres"}},
        RefusedMoveCase{"EveryRuleOfTheExchange", 1, {At(0, 14), At(0, 15)}, tpIncidencia, 0, 1, true,
                        {At(1, 10), At(1, 12)}, tpIncidencia, 0,
                        {"Sólo se puede mover tareas", "La tarea no se puede asignar al mismo empleado",
                         "Sólo se pueden intercambiar tareas del mismo día",
                         "Sólo se puede reemplazar tareas u horarios libres"}},
        RefusedMoveCase{"AnotherProfession", 1, TaskA, tpTarea, 1, 3, false, {}, 0, 0,
                        {"El empleado E3 no puede cubrir la tarea P1"}},
        // The exchange checks both ways, each with its message.
        RefusedMoveCase{"BothProfessions", 2, TaskB, tpTarea, 1, 3, true, {At(0, 15), At(0, 16)}, tpTarea, 3,
                        {"El empleado E3 no puede cubrir la tarea P1", "El empleado E2 no puede cubrir la tarea P3"}},
        // A box without post, a post or an employee that does not load.
        RefusedMoveCase{"NoPost", 2, {At(0, 20), At(0, 21)}, tpTarea, 0, 1, false, {}, 0, 0,
                        {"El empleado E1 no puede cubrir la tarea <N/A>"}},
        RefusedMoveCase{"PostGone", 1, TaskA, tpTarea, 8, 2, false, {}, 0, 0,
                        {"El empleado E2 no puede cubrir la tarea <N/A>"}},
        RefusedMoveCase{"EmployeeGone", 1, TaskA, tpTarea, 1, 4, false, {}, 0, 0,
                        {"El empleado <N/A> no puede cubrir la tarea P1"}},
        RefusedMoveCase{"ExchangeOverlaps", 2, TaskB, tpTarea, 1, 1, true, {At(0, 8), At(0, 10)}, tpLibre, 0,
                        {"No se pudo añadir la tarea porque solapa con otras"}},
        // Boxes that match no stored item.
        RefusedMoveCase{"NoSuchBoxA", 1, {At(0, 10), At(0, 11)}, tpTarea, 1, 2, false, {}, 0, 0, {}},
        RefusedMoveCase{"NoSuchBoxB", 1, TaskA, tpTarea, 1, 2, true, {At(0, 15), At(0, 17)}, tpLibre, 0, {}},
        RefusedMoveCase{"BNotPlanned", 1, TaskA, tpTarea, 1, 5, true, {At(0, 15), At(0, 16)}, tpLibre, 0, {}}),
    [](const ::testing::TestParamInfo<RefusedMoveCase>& info) { return std::string(info.param.name); });

TEST_F(MoveTest, AMovedTaskBecomesTheOtherEmployeesAndLeavesAFreeBox) {
    const auto a = Described(TaskA, tpTarea, 1);
    // The null box B makes this a move. The hours 10-12 of employee 2 are empty, so none of his
    // boxes has to be cut.
    ASSERT_TRUE(Fresh().MoveItems(&m_Plan, 1, a.get(), 2, nullptr, &m_Params));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpHorario, At(0, 12), At(0, 13), 0},
                                                {tpLibre, At(0, 15), At(0, 16), 0},
                                                {tpIncidencia, At(0, 16), At(0, 17), 0},
                                                {tpTarea, At(0, 17), At(0, 18), 1},
                                                {tpTarea, At(0, 20), At(0, 21), 0},
                                                {tpLibre, At(1, 10), At(1, 12), 0}}));
    const TItemPlann* moved = ItemAt(2, 0);
    EXPECT_EQ(moved->GetWorker(), 2);
    // The original employee stays 1, which keeps the origin of the task visible after the move.
    EXPECT_EQ(moved->GetOrigWorker(), 1);
    EXPECT_TRUE(moved->GetFixed());
    EXPECT_EQ(moved->GetCode(), "P1");
    const TItemPlann* left = ItemAt(1, 1);
    // The box left behind keeps the hours but loses the post, and it is fixed like the moved one.
    EXPECT_EQ((TItemView{left->GetState(), left->StartValue(), left->EndValue(), left->GetActivity()}),
              (TItemView{tpLibre, At(0, 10), At(0, 12), 0}));
    EXPECT_TRUE(left->GetFixed());
    // The receiving employee is entered first, then the one who gave the task away.
    EXPECT_EQ(m_Edit->m_ModifiedWorkers, (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(clasifytest::Messages().empty());
}

TEST_F(MoveTest, AnExchangeSwapsTheBoxesMakesThemFixedAndKeepsStartOrder) {
    // Employee 1's task 10-12 for employee 2's free 15-16 of the same day.
    const auto a = Described(TaskA, tpTarea, 1);
    const auto b = Described({At(0, 15), At(0, 16)}, tpLibre);
    // Each box keeps its own hours and only changes owner. Employee 1 therefore has nothing at
    // 10-12 afterwards, where a move would have left a Libre box, and his new 15-16 falls into
    // place between 14-15 and 17-19.
    ASSERT_TRUE(Fresh().MoveItems(&m_Plan, 1, a.get(), 2, b.get(), &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                {tpIncidencia, At(0, 14), At(0, 15), 0},
                                                {tpLibre, At(0, 15), At(0, 16), 0},
                                                {tpLibre, At(0, 17), At(0, 19), 0},
                                                {tpTarea, At(1, 10), At(1, 12), 3}}));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpHorario, At(0, 12), At(0, 13), 0},
                                                {tpIncidencia, At(0, 16), At(0, 17), 0},
                                                {tpTarea, At(0, 17), At(0, 18), 1},
                                                {tpTarea, At(0, 20), At(0, 21), 0},
                                                {tpLibre, At(1, 10), At(1, 12), 0}}));
    for (const TItemPlann* item : {ItemAt(1, 2), ItemAt(2, 0)})
        EXPECT_TRUE(item->GetFixed());
    EXPECT_EQ(ItemAt(2, 0)->GetWorker(), 2);
    EXPECT_EQ(ItemAt(2, 0)->GetOrigWorker(), 1);
    EXPECT_EQ(ItemAt(2, 0)->GetCode(), "P1");
    EXPECT_EQ(ItemAt(1, 2)->GetWorker(), 1);
    EXPECT_EQ(m_Edit->m_ModifiedWorkers, (std::vector<int32_t>{2, 1}));
}

TEST_F(MoveTest, ATaskMovesIntoTheOtherEmployeesFreeScheduleTime) {
    // Dropped on employee 1's row, where his Libre 17-19 holds the task's hour: the task takes
    // that hour, the rest of the slot stays free, and employee 2's hour becomes free.
    const auto b = Described(TaskB, tpTarea, 1);
    ASSERT_TRUE(Fresh().MoveItems(&m_Plan, 2, b.get(), 1, nullptr, &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                {tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpIncidencia, At(0, 14), At(0, 15), 0},
                                                {tpTarea, At(0, 17), At(0, 18), 1},
                                                {tpLibre, At(0, 18), At(0, 19), 0},
                                                {tpTarea, At(1, 10), At(1, 12), 3}}));
    EXPECT_EQ(ItemAt(1, 3)->GetWorker(), 1);
    EXPECT_TRUE(ItemAt(1, 3)->GetFixed());
    // Index 3 is the box 17-18, after 12-13, 15-16 and 16-17. It stays in the list with another
    // state, so the positions of employee 2 do not shift.
    EXPECT_EQ(ItemAt(2, 3)->GetState(), tpLibre);
    EXPECT_EQ(m_Edit->m_ModifiedWorkers, (std::vector<int32_t>{1, 2}));

    // An exchange with unassigned schedule time (Horario) is accepted as one with a Libre box.
    const auto a = Described(TaskA, tpTarea, 1);
    const auto hours = Described({At(0, 12), At(0, 13)}, tpHorario);
    // Runs on the plan the first move has already changed. The task 10-12 now starts before his
    // other boxes and takes position 0, while his Horario 12-13 goes to employee 1.
    ASSERT_TRUE(Fresh().MoveItems(&m_Plan, 1, a.get(), 2, hours.get(), &m_Params));
    EXPECT_EQ(ItemAt(2, 0)->GetState(), tpTarea);
    EXPECT_EQ(ItemAt(2, 0)->StartValue(), At(0, 10));
    EXPECT_TRUE(clasifytest::Messages().empty());
}

TEST_F(MoveTest, AMoveOntoFreeAndEmptyTimeTakesItAndOntoAHolidayIsRefused) {
    // Employee 2's free hour 11-12 and his empty hour 10-11 hold employee 1's task of 10-12.
    Put(2, {At(0, 11), At(0, 12)}, tpLibre);
    const auto moved = Described(TaskA, tpTarea, 1);
    ASSERT_TRUE(Fresh().MoveItems(&m_Plan, 1, moved.get(), 2, nullptr, &m_Params));
    EXPECT_EQ(Items(2).front(), (TItemView{tpTarea, At(0, 10), At(0, 12), 1}));
    // The Libre 11-12 is used up completely and leaves no remainder, so the next box is the
    // untouched Horario 12-13.
    EXPECT_EQ(Items(2)[1], (TItemView{tpHorario, At(0, 12), At(0, 13), 0}));
    EXPECT_TRUE(clasifytest::Messages().empty());

    // A holiday under part of a task refuses it, free time beside it or not.
    Put(3, {At(1, 10), At(1, 11)}, tpLibre);
    Put(3, {At(1, 11), At(1, 12)}, tpFestivo);
    // A task of post 3, which employee 3 may cover by his profession. The refusal can therefore
    // come only from the holiday at 11-12.
    const auto other = Described({At(1, 10), At(1, 12)}, tpTarea, 3);
    const std::string before = Snapshot();
    EXPECT_FALSE(Fresh().MoveItems(&m_Plan, 1, other.get(), 3, nullptr, &m_Params));
    EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"No se pudo añadir la tarea porque solapa con otras"});
    EXPECT_EQ(Snapshot(), before);
}

// What the first employee's presence confirmed is not the other's work: a box moved or exchanged
// arrives at the other employee not done, and so does the schedule time that comes back from him in
// an exchange, or the free time a moved task leaves. Every other box of theirs keeps its flag.
class PassedBoxTest : public MoveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PassedBoxTest, ABoxPassedToTheOtherEmployeeArrivesNotDone) {
    const bool exchange = GetParam();
    // Marks the boxes of both employees as done, so that a flag missing afterwards must have been
    // cleared by the edit.
    for (int32_t worker : {1, 2})
        for (TBasicPoint* p : m_Plan.GetWorker(worker)->GetPoints())
            TItemPlann::Cast(p)->SetDone(true);
    const auto a = Described(TaskA, tpTarea, 1);
    const auto b = Described({At(0, 12), At(0, 13)}, tpHorario);
    // The same pair of boxes serves both runs; passing null for the second turns the exchange into
    // a move.
    ASSERT_TRUE(Fresh().MoveItems(&m_Plan, 1, a.get(), 2, exchange ? b.get() : nullptr, &m_Params));
    using TDone = std::pair<int32_t, int64_t>; // employee, start
    // Collected by employee and then in start order, the same order in which the expected list is
    // written.
    std::vector<TDone> done;
    for (int32_t worker : {1, 2})
        for (const TBasicPoint* p : m_Plan.GetWorker(worker)->GetPoints())
            if (TItemPlann::Cast(p)->GetDone()) done.emplace_back(worker, p->StartValue());
    // Moved, the task's time left to employee 1 is free time not done either: the confirmation went
    // with the task.
    std::vector<TDone> kept{{1, At(0, 8)},  {1, At(0, 14)}, {1, At(0, 17)}, {1, At(1, 10)},
                            {2, At(0, 12)}, {2, At(0, 15)}, {2, At(0, 16)}, {2, At(0, 17)},
                            {2, At(0, 20)}, {2, At(1, 10)}};
    // In the exchange the Horario 12-13 leaves employee 2, so his entry goes. It is not added
    // under employee 1, because it must arrive there not done. The task at 10 appears under
    // neither employee in either run.
    if (exchange) std::erase(kept, TDone{2, At(0, 12)});
    EXPECT_EQ(done, kept);
    EXPECT_EQ(Items(2).front(), (TItemView{tpTarea, At(0, 10), At(0, 12), 1}));
    if (exchange) {
        EXPECT_EQ(Items(1)[1], (TItemView{tpHorario, At(0, 12), At(0, 13), 0}));
    }
}

// False is the move and true the exchange; the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(MoveTest, PassedBoxTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Exchanged" : "Moved");
                         });

TEST_F(MoveTest, TheProfessionsMessageIsTranslatedAsOneText) {
    TempDir dir;
    // The entry is the complete sentence with the names already filled in, then a tab and the
    // translation. It is found only if the message is looked up as a whole. The temporary stream
    // closes at the end of the statement, so the file is complete before InitTRANS reads it.
    std::ofstream(dir.File("dict.txt")) << "El empleado E3 no puede cubrir la tarea P1\tE3 cannot cover P1\n";
    std::ofstream(dir.File("loc.ini")) << "[Localization]\nDictionary=dict.txt\n";
    bTransActivated = true;
    InitTRANS(dir.File("loc.ini"));
    const auto a = Described(TaskA, tpTarea, 1);
    // The answer is kept and checked later, so that translation is switched off again before the
    // checks. The dictionary and the flag are global and would otherwise affect the messages other
    // tests expect.
    const bool moved = Fresh().MoveItems(&m_Plan, 1, a.get(), 3, nullptr, &m_Params);
    EndTRANS();
    bTransActivated = false;
    EXPECT_FALSE(moved);
    EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"E3 cannot cover P1"});
}

} // namespace
