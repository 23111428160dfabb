// Incidences, staff movements and deleted boxes in a plan: which items an employee keeps, which
// tasks go back to their posts, and which are covered again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cyclepoint.h"
#include "test_algorithmsupport.h"

using namespace algotest;

namespace {

// An employee whose expansion lays the points he was given, whatever the period.
class TScriptedWorker : public TWorker {
public:
    int Expand(const TFecha&, const TFecha&, bool) override {
        ResetPoints();
        for (const auto& p : m_Script)
            Add(p->Instance());
        Sort();
        return Count();
    }
    std::vector<std::unique_ptr<TBasicPoint>> m_Script;
};

class IncidenceTest : public AlgorithmFixture {
protected:
    // An incidence point as the services build it: its end date is its start plus its length.
    static TCyclePoint Incidence(TSpan span, int32_t type = 0) {
        TCyclePoint point(TFecha(span.first), tpIncidencia, TDuration(span.second - span.first));
        point.SetEndDate(TFecha(span.second));
        point.SetIncidence(type);
        return point;
    }
    static TPlanifyRest Movement(short pointType, int32_t id = TPlanifyRest::NoCover) {
        TPlanifyRest movement;
        movement.SetType(pointType);
        movement.SetId(id);
        return movement;
    }
    // The interval of the edit: the first day of the period.
    void Period(int days = 1) {
        m_Params.SetFromDate(TFecha(At(0, 0)));
        m_Params.SetToDate(TFecha(At(days, 0)));
    }
    const TItemPlann* Stored(int32_t worker, int index) const {
        return TItemPlann::Cast(m_Plan.GetWorker(worker)->GetPoint(index));
    }
};

// ---------------------------------------------------------------------------------------------
// Incidences

TEST_F(IncidenceTest, AnIncidenceOverSeveralItemsTakesExactlyItsIntervalAndFreesTheTasksInside) {
    Post(1, 7);
    Post(2, 7);
    Worker(1, 7);
    Worker(2, 9);
    Item(1, tpTarea, {At(0, 8), At(0, 10)}, 1);
    Item(1, tpTarea, {At(0, 10), At(0, 12)}, 2);
    Item(1, tpHorario, {At(0, 12), At(0, 16)});
    Item(2, tpHorario, {At(0, 10), At(0, 12)}, 2); // dedicated to post 2: takes its freed task
    Period();
    TCyclePoint incidence = Incidence({At(0, 9), At(0, 13)}, 40);

    ASSERT_TRUE(m_Algorithm.AddIncidence(&m_Plan, 1, &m_Params, &incidence));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 9), 1},
                                                {tpIncidencia, At(0, 9), At(0, 13), 40},
                                                {tpHorario, At(0, 13), At(0, 16), 0}}));
    const TItemPlann* added = Stored(1, 1);
    EXPECT_EQ(added->GetEndDate().Value(), At(0, 13));
    EXPECT_EQ(added->GetWorker(), 1);
    EXPECT_TRUE(added->GetFixed());
    // Both tasks under the incidence went back to their posts; post 2's was covered again.
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 9), At(0, 10)}}));
    EXPECT_TRUE(PackedFreeTasks(2).empty());
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 10), At(0, 12), 2}}));
    EXPECT_EQ(m_Algorithm.GetModifiedWorkersList(), (std::vector<int32_t>{1, 2}));
}

TEST_F(IncidenceTest, AnIncidenceWithoutTypeGivesItsTypeToTheWorkUnderItAndFreesOnlyItsTasks) {
    Post(1, 7);
    Worker(1, 7);
    Item(1, tpTarea, {At(0, 6), At(0, 7)}, 1); // the same day, before the incidence: kept
    Item(1, tpTarea, {At(0, 8), At(0, 10)}, 1);
    Item(1, tpHorario, {At(0, 10), At(0, 12)});
    Period();
    TCyclePoint incidence = Incidence({At(0, 8), At(0, 12)});

    ASSERT_TRUE(m_Algorithm.AddIncidence(&m_Plan, 1, &m_Params, &incidence));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 6), At(0, 7), 1},
                                                {tpIncidencia, At(0, 8), At(0, 10), 0},
                                                {tpIncidencia, At(0, 10), At(0, 12), 0}}));
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 8), At(0, 10)}}));
    EXPECT_TRUE(Stored(1, 1)->GetFixed());

    // Over time without work items the point itself becomes an item.
    TCyclePoint later = Incidence({At(0, 18), At(0, 19)});
    TOpenAlgorithm second;
    ASSERT_TRUE(second.AddIncidence(&m_Plan, 1, &m_Params, &later));
    EXPECT_EQ(Items(1).back(), (TItemView{tpIncidencia, At(0, 18), At(0, 19), 0}));
}

TEST_F(IncidenceTest, AnIncidenceThatChangesNothingAnswersFalse) {
    Post(1, 7);
    Worker(1, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 10)}, 1);
    FreeTask(1, {At(0, 14), At(0, 15)});
    m_Plan.ZipFreeTasks();
    m_Plan.ResetFreeTasks();
    const std::string packed = m_Plan.GetFreeTasksStr();
    Period();
    TCyclePoint outside = Incidence({At(0, 18), At(0, 20)}, 40); // no item to cut there
    EXPECT_FALSE(m_Algorithm.AddIncidence(&m_Plan, 1, &m_Params, &outside));
    TCyclePoint unknown = Incidence({At(0, 8), At(0, 9)}, 40);
    EXPECT_FALSE(m_Algorithm.AddIncidence(&m_Plan, 2, &m_Params, &unknown)); // not in the plan
    EXPECT_EQ(m_Plan.GetFreeTasksStr(), packed);
    EXPECT_EQ(Items(1).size(), 1u);
    EXPECT_TRUE(m_Algorithm.GetModifiedWorkersList().empty());
}

TEST_F(IncidenceTest, AnIncidenceThatTakesNoTimeChangesNothing) {
    Post(1, 7);
    Worker(1, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 10)}, 1);
    Item(1, tpHorario, {At(0, 10), At(0, 18)});
    Period();
    const auto before = Items(1);
    // Reversed and empty intervals, with a type (the cut) and without (the items take its type).
    const std::vector<std::pair<TSpan, int32_t>> cases = {{{At(0, 14), At(0, 11)}, 40},
                                                          {{At(0, 9), At(0, 8)}, 40},
                                                          {{At(0, 12), At(0, 8)}, 40},
                                                          {{At(0, 12), At(0, 8)}, 0},
                                                          {{At(0, 9), At(0, 9)}, 40},
                                                          {{At(0, 9), At(0, 9)}, 0}};
    for (const auto& [span, type] : cases) {
        SCOPED_TRACE(type);
        TCyclePoint incidence = Incidence(span, type);
        TOpenAlgorithm algorithm;
        EXPECT_FALSE(algorithm.AddIncidence(&m_Plan, 1, &m_Params, &incidence));
        EXPECT_EQ(Items(1), before);
        EXPECT_TRUE(PackedFreeTasks(1).empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Staff movements

TEST_F(IncidenceTest, ALeaveFreesTheTasksWithTheMovementsStateAndCoversThem) {
    Post(1, 7);
    Worker(1, 7);
    Worker(2, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 12)}, 1);
    Item(2, tpHorario, {At(0, 8), At(0, 12)});
    Period();
    TPlanifyRest leave = Movement(tpVacaciones);
    leave.SetDailySchedule(55);

    ASSERT_TRUE(m_Algorithm.AddMovement(1, &leave, &m_Plan, &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpVacaciones, At(0, 8), At(0, 12), 55}}));
    EXPECT_TRUE(Stored(1, 0)->GetFixed());
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 1}}));
    EXPECT_TRUE(PackedFreeTasks(1).empty());

    // An employee without task items in the interval: nothing to do.
    TOpenAlgorithm again;
    EXPECT_FALSE(again.AddMovement(1, &leave, &m_Plan, &m_Params));
}

// Holidays or a leave over days the employee spends on free schedule time as well as on tasks:
// every box of his working time in the period takes the absence's state, not his tasks alone.
TEST_F(IncidenceTest, AnAbsenceGivesItsStateToEveryBoxOfTheWorkingTimeInThePeriod) {
    struct Case {
        const char* name;
        TRestrictionType kind;
        short pointType;
        TTimePointType state;
    } cases[] = {
        {"vacaciones", rtVacaciones, tpVacaciones, tpVacaciones},
        {"vacaciones con el tipo de una baja", rtVacaciones, tpBajaLaboral, tpVacaciones},
        {"baja", rtBaja, tpBajaLaboral, tpBajaLaboral},
    };
    Post(1, 7);
    Worker(1, 7);
    Worker(2, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Plan.Reset();
        m_Plan.SetFreeTasksStr("");
        m_Plan.AddObjectClass(bcPlaza, 1);
        Item(1, tpHorario, {At(0, 8), At(0, 15)});
        Item(1, tpLibre, {At(1, 8), At(1, 10)});
        Item(1, tpTarea, {At(1, 10), At(1, 12)}, 1);
        Item(1, tpHorario, {At(1, 12), At(1, 15)});
        Item(1, tpIncidencia, {At(2, 8), At(2, 15)}, 40); // stays what it is
        Item(1, tpHorario, {At(3, 8), At(3, 15)});         // after the period
        Item(2, tpHorario, {At(1, 8), At(1, 15)});         // free that day: takes the task
        Period(3);
        TPlanifyRest absence = Movement(c.pointType);
        absence.SetRestType(c.kind);
        absence.SetDailySchedule(55);
        TOpenAlgorithm algorithm;

        ASSERT_TRUE(algorithm.AddMovement(1, &absence, &m_Plan, &m_Params));
        EXPECT_EQ(Items(1), (std::vector<TItemView>{{c.state, At(0, 8), At(0, 15), 55},
                                                    {c.state, At(1, 8), At(1, 10), 55},
                                                    {c.state, At(1, 10), At(1, 12), 55},
                                                    {c.state, At(1, 12), At(1, 15), 55},
                                                    {tpIncidencia, At(2, 8), At(2, 15), 40},
                                                    {tpHorario, At(3, 8), At(3, 15), 0}}));
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(Stored(1, i)->GetFixed()) << i;
            EXPECT_EQ(Stored(1, i)->GetColor(), GetTypeColor(c.state)) << i;
        }
        EXPECT_EQ(m_Plan.GetItemsEmp(1, false, c.state).size(), 4u);
        EXPECT_TRUE(m_Plan.GetItemsEmp(1, false, tpHorario).size() == 1);
        EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpLibre, At(1, 8), At(1, 10), 0},
                                                    {tpTarea, At(1, 10), At(1, 12), 1},
                                                    {tpLibre, At(1, 12), At(1, 15), 0}}));
        EXPECT_TRUE(PackedFreeTasks(1).empty());
        EXPECT_EQ(algorithm.GetModifiedWorkersList(), (std::vector<int32_t>{1, 2}));
    }

    // Nothing of his working time left in the period: nothing to do.
    TPlanifyRest again = Movement(tpVacaciones);
    TOpenAlgorithm algorithm;
    EXPECT_FALSE(algorithm.AddMovement(1, &again, &m_Plan, &m_Params));
    EXPECT_TRUE(algorithm.GetModifiedWorkersList().empty());
}

// Employee 2 covers employee 1's two-day leave. His own work of her day goes back to its post and
// is covered by whoever is free; employee 1's tasks go onto his free time, within his boxes'
// hours; one that meets his incidence goes back to its post and to someone free. He works
// employee 1's shift that day, her free schedule time too: the rest of his own free time goes.
// The next day she does not work: he keeps his own work.
TEST_F(IncidenceTest, ACoveredLeaveMovesTheTasksOntoTheCoveringEmployeesFreeTimeAndCoversHisOwn) {
    Post(1, 7);
    Post(2, 7);
    Post(3, 7);
    Worker(1, 7);
    Worker(2, 7);
    Worker(4, 7);
    Worker(5, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 12)}, 1);
    Item(1, tpTarea, {At(0, 13), At(0, 15)}, 2);
    Item(1, tpHorario, {At(0, 15), At(0, 16)});
    Item(1, tpTarea, {At(0, 17), At(0, 18)}, 2);
    Item(2, tpTarea, {At(0, 8), At(0, 12)}, 3);  // his own: given back, his time takes the first task
    Item(2, tpHorario, {At(0, 13), At(0, 16)}); // holds the second task
    Item(2, tpIncidencia, {At(0, 17), At(0, 18)}, 40);
    Item(4, tpHorario, {At(0, 8), At(0, 12)});  // takes post 3's task
    Item(5, tpHorario, {At(0, 17), At(0, 19)}); // takes the task the cover could not
    Item(2, tpTarea, {At(1, 8), At(1, 12)}, 3); // his own, on her day off
    Period(2);
    TPlanifyRest leave = Movement(tpCobertura, 2);
    leave.SetRestType(rtBaja);
    leave.SetDailySchedule(55);

    ASSERT_TRUE(m_Algorithm.AddMovement(1, &leave, &m_Plan, &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpBajaLaboral, At(0, 8), At(0, 12), 55},
                                                {tpBajaLaboral, At(0, 13), At(0, 15), 55},
                                                {tpBajaLaboral, At(0, 15), At(0, 16), 55},
                                                {tpBajaLaboral, At(0, 17), At(0, 18), 55}}));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpCobertura, At(0, 8), At(0, 12), 1},
                                                {tpCobertura, At(0, 13), At(0, 15), 2},
                                                {tpHorario, At(0, 15), At(0, 16), 0},
                                                {tpIncidencia, At(0, 17), At(0, 18), 40},
                                                {tpTarea, At(1, 8), At(1, 12), 3}}));
    for (int i : {0, 1}) {
        const TItemPlann* copy = Stored(2, i);
        EXPECT_EQ(copy->GetWorker(), 2);
        EXPECT_TRUE(copy->GetFixed());
        EXPECT_EQ(copy->GetColor(), GetTypeColor(tpCobertura));
    }
    EXPECT_EQ(Items(4), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 3}}));
    EXPECT_EQ(Items(5), (std::vector<TItemView>{{tpTarea, At(0, 17), At(0, 18), 2}, {tpLibre, At(0, 18), At(0, 19), 0}}));
    for (int32_t post : {1, 2, 3})
        EXPECT_TRUE(PackedFreeTasks(post).empty()) << post;
    EXPECT_EQ(m_Algorithm.GetModifiedWorkersList(), (std::vector<int32_t>{1, 2, 4, 5}));
}

// The covering employee's day is the absent one's shift: a later edit that frees a task of his
// own post that day (a colleague's holidays) does not give it to him beside the cover, nor does
// the list of his free time offer him then.
TEST_F(IncidenceTest, ACoverIsGivenNoSecondShiftOnTheDaysHeCovers) {
    Post(7, 1);
    Post(9, 1);
    Worker(5, 1);
    Worker(6, 1);
    Worker(10, 1);
    Item(5, tpTarea, {At(0, 8), At(0, 15)}, 7);
    Item(6, tpTarea, {At(0, 14), At(0, 22)}, 9);
    Item(10, tpTarea, {At(0, 14), At(0, 22)}, 9);
    Period();
    TPlanifyRest leave = Movement(tpCobertura, 6);
    leave.SetRestType(rtBaja);
    ASSERT_TRUE(m_Algorithm.AddMovement(5, &leave, &m_Plan, &m_Params));
    EXPECT_EQ(Items(6), (std::vector<TItemView>{{tpCobertura, At(0, 8), At(0, 15), 7}}));
    EXPECT_TRUE(m_Plan.GetItemsEmp(6, false, tpLibre).empty());
    EXPECT_EQ(PackedFreeTasks(9), (TSpanList{{At(0, 14), At(0, 22)}}));

    TPlanifyRest holidays = Movement(tpVacaciones);
    holidays.SetRestType(rtVacaciones);
    TOpenAlgorithm second;
    ASSERT_TRUE(second.AddMovement(10, &holidays, &m_Plan, &m_Params));
    EXPECT_EQ(Items(10), (std::vector<TItemView>{{tpVacaciones, At(0, 14), At(0, 22), 0}}));
    EXPECT_EQ(Items(6), (std::vector<TItemView>{{tpCobertura, At(0, 8), At(0, 15), 7}}));
    // Nobody took the colleague's task: it is free beside the cover's own (the plan keeps the
    // post's free time of those hours as one task).
    EXPECT_EQ(PackedFreeTasks(9), (TSpanList{{At(0, 14), At(0, 22)}}));
    EXPECT_EQ(second.GetModifiedWorkersList(), std::vector<int32_t>{10});
}

// The absent employee's day confirmed by her presence, and the cover's day before by his own: what
// the cover takes of hers (her task, her free schedule time) arrives at him not done; his own day
// before keeps its flag, and her items, now of her leave, are not done either.
TEST_F(IncidenceTest, WhatACoverTakesOfTheAbsentsConfirmedDayArrivesNotDone) {
    Post(1, 7);
    Worker(1, 7);
    Worker(2, 7);
    Item(1, tpTarea, {At(1, 8), At(1, 12)}, 1)->SetDone(true);
    Item(1, tpHorario, {At(1, 12), At(1, 15)})->SetDone(true);
    Item(2, tpTarea, {At(0, 8), At(0, 15)}, 1)->SetDone(true);
    m_Params.SetFromDate(TFecha(At(1, 0)));
    m_Params.SetToDate(TFecha(At(2, 0)));
    TPlanifyRest leave = Movement(tpCobertura, 2);
    leave.SetRestType(rtBaja);
    ASSERT_TRUE(m_Algorithm.AddMovement(1, &leave, &m_Plan, &m_Params));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 15), 1},
                                                {tpCobertura, At(1, 8), At(1, 12), 1},
                                                {tpHorario, At(1, 12), At(1, 15), 0}}));
    EXPECT_TRUE(Stored(2, 0)->GetDone());
    for (int i : {1, 2})
        EXPECT_FALSE(Stored(2, i)->GetDone()) << i;
    for (const TBasicPoint* p : m_Plan.GetWorker(1)->GetPoints())
        EXPECT_FALSE(TItemPlann::Cast(p)->GetDone());
}

// A day confirmed by hand, then an edit: every item it makes into another one (a task put on free
// schedule time, in place or cut out of it, the pieces of a box cut, a box given to another post
// or shortened, an item passed to another employee) arrives not done, and only his own presence
// confirms it; every item it leaves as it was keeps its flag. Employee 1 has a task of post 1 on
// the first day; employee 2 his schedule time of post 1 both days; employee 3 a later shift the
// first day; employee 4 nothing the first day. Post 1 has a free task on the second day. The edits
// work on the first day, the reorganisation on the second.
enum THandEdit { heLeave, heMove, heAssign, heReorganise, heIncidence, hePostChange, heReduction };

struct THandConfirmedBox {
    short Type;
    int64_t Start, End;
    int32_t Post;
};
struct THandConfirmedCase {
    const char* Name;
    THandEdit Edit;
    int32_t To;                                    // the cover, the employee given the task
    int32_t Worker;                                // whose items it changes
    std::vector<THandConfirmedBox> Items;          // his items after it
    std::vector<std::pair<int32_t, int64_t>> Done; // the items done after it: employee, start
};

void PrintTo(const THandConfirmedCase& c, std::ostream* out) {
    *out << c.Name;
}

class HandConfirmedDay : public IncidenceTest, public ::testing::WithParamInterface<THandConfirmedCase> {
protected:
    bool Edit(const THandConfirmedCase& c) {
        switch (c.Edit) {
        case heLeave: {
            TPlanifyRest leave =
                Movement(c.To > 0 ? tpCobertura : tpBajaLaboral, c.To > 0 ? c.To : TPlanifyRest::NoCover);
            leave.SetRestType(rtBaja);
            return m_Algorithm.AddMovement(1, &leave, &m_Plan, &m_Params);
        }
        case heMove: {
            // Employee 1's task as the Gantt describes it.
            TItemPlann task(Stored(1, 0));
            return m_Algorithm.MoveItems(&m_Plan, 1, &task, c.To, nullptr, &m_Params);
        }
        case heAssign: {
            TItemActivity task;
            task.SetInicio(TFecha(At(1, 14)));
            task.SetDuration(TDuration(2 * Hour));
            task.SetActivity(1);
            return m_Algorithm.AssignTask(&m_Plan, &m_Params, c.To, &task);
        }
        case heReorganise:
            m_Params.SetFromDate(TFecha(At(1, 0)));
            m_Params.SetToDate(TFecha(At(2, 0)));
            return m_Algorithm.Reorganize(&m_Plan, &m_Params);
        case heIncidence: {
            TCyclePoint incidence = Incidence({At(0, 9), At(0, 10)}, 40);
            return m_Algorithm.AddIncidence(&m_Plan, 2, &m_Params, &incidence);
        }
        case hePostChange: {
            TPlanifyRest change = Movement(tpCambioPlaza);
            change.SetActivity(2);
            return m_Algorithm.AddPostChange(2, &change, &m_Plan, &m_Params);
        }
        case heReduction: {
            TPlanifyRest reduction = Movement(tpReduccionJornada);
            reduction.SetDaysWork(50);
            return m_Algorithm.AddReduction(2, &reduction, &m_Plan, &m_Params);
        }
        }
        return false;
    }
};

TEST_P(HandConfirmedDay, WhatAnEditMakesIntoAnotherItemArrivesNotDone) {
    const THandConfirmedCase& c = GetParam();
    Post(1, 7);
    Post(2, 7);
    for (int32_t worker : {1, 2, 3, 4})
        Worker(worker, 7);
    Item(1, tpTarea, {At(0, 10), At(0, 12)}, 1);
    Item(2, tpHorario, {At(0, 8), At(0, 15)}, 1);
    Item(2, tpHorario, {At(1, 8), At(1, 15)}, 1);
    Item(3, tpHorario, {At(0, 11), At(0, 18)});
    Item(4, tpHorario, {At(1, 8), At(1, 15)});
    FreeTask(1, {At(1, 14), At(1, 16)});
    for (const auto& [id, planned] : m_Plan.GetPlanifiedWorkers())
        for (TBasicPoint* p : planned->GetPoints())
            TItemPlann::Cast(p)->SetDone(true);
    Period();

    ASSERT_TRUE(Edit(c));
    std::vector<TItemView> items;
    for (const THandConfirmedBox& box : c.Items)
        items.push_back({box.Type, box.Start, box.End, box.Post});
    EXPECT_EQ(Items(c.Worker), items);
    std::vector<std::pair<int32_t, int64_t>> done;
    for (const auto& [id, planned] : m_Plan.GetPlanifiedWorkers())
        for (const TBasicPoint* p : planned->GetPoints())
            if (TItemPlann::Cast(p)->GetDone()) done.emplace_back(id, p->StartValue());
    EXPECT_EQ(done, c.Done);
}

// The items done after an edit that changed those listed (employee, start).
using THandDone = std::vector<std::pair<int32_t, int64_t>>;
THandDone StillDoneBut(const THandDone& changed) {
    THandDone done{{1, At(0, 10)}, {2, At(0, 8)}, {2, At(1, 8)}, {3, At(0, 11)}, {4, At(1, 8)}};
    for (const auto& item : changed)
        std::erase(done, item);
    return done;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, HandConfirmedDay,
    ::testing::Values(
        // The planning puts the task given back on his confirmed schedule time.
        THandConfirmedCase{"LeaveWithoutCover", heLeave, 0, 2,
                           {{tpLibre, At(0, 8), At(0, 10), 1},
                            {tpTarea, At(0, 10), At(0, 12), 1},
                            {tpLibre, At(0, 12), At(0, 15), 1},
                            {tpHorario, At(1, 8), At(1, 15), 1}},
                           StillDoneBut({{1, At(0, 10)}, {2, At(0, 8)}})},
        THandConfirmedCase{"LeaveCoveredFromAnotherShift", heLeave, 3, 3,
                           {{tpCobertura, At(0, 10), At(0, 12), 1}},
                           StillDoneBut({{1, At(0, 10)}, {3, At(0, 11)}})},
        THandConfirmedCase{"MovedOntoHisScheduleTime", heMove, 2, 2,
                           {{tpHorario, At(0, 8), At(0, 10), 1},
                            {tpTarea, At(0, 10), At(0, 12), 1},
                            {tpHorario, At(0, 12), At(0, 15), 1},
                            {tpHorario, At(1, 8), At(1, 15), 1}},
                           StillDoneBut({{1, At(0, 10)}, {2, At(0, 8)}})},
        THandConfirmedCase{"MovedOntoAnotherShift", heMove, 3, 3,
                           {{tpTarea, At(0, 10), At(0, 12), 1}, {tpHorario, At(0, 12), At(0, 18), 0}},
                           StillDoneBut({{1, At(0, 10)}, {3, At(0, 11)}})},
        THandConfirmedCase{"MovedOntoADayWithNothing", heMove, 4, 4,
                           {{tpTarea, At(0, 10), At(0, 12), 1}, {tpHorario, At(1, 8), At(1, 15), 0}},
                           StillDoneBut({{1, At(0, 10)}})},
        THandConfirmedCase{"AddedOntoHisScheduleTime", heAssign, 2, 2,
                           {{tpHorario, At(0, 8), At(0, 15), 1},
                            {tpHorario, At(1, 8), At(1, 14), 1},
                            {tpTarea, At(1, 14), At(1, 16), 1}},
                           StillDoneBut({{2, At(1, 8)}})},
        THandConfirmedCase{"AddedOnADayWithNothing", heAssign, 3, 3,
                           {{tpHorario, At(0, 11), At(0, 18), 0}, {tpTarea, At(1, 14), At(1, 16), 1}},
                           StillDoneBut({})},
        THandConfirmedCase{"Reorganised", heReorganise, 0, 2,
                           {{tpHorario, At(0, 8), At(0, 15), 1},
                            {tpLibre, At(1, 8), At(1, 14), 1},
                            {tpTarea, At(1, 14), At(1, 15), 1}},
                           StillDoneBut({{2, At(1, 8)}})},
        THandConfirmedCase{"CutByAnIncidence", heIncidence, 0, 2,
                           {{tpHorario, At(0, 8), At(0, 9), 1},
                            {tpIncidencia, At(0, 9), At(0, 10), 40},
                            {tpHorario, At(0, 10), At(0, 15), 1},
                            {tpHorario, At(1, 8), At(1, 15), 1}},
                           StillDoneBut({{2, At(0, 8)}})},
        THandConfirmedCase{"GivenToAnotherPost", hePostChange, 0, 2,
                           {{tpHorario, At(0, 8), At(0, 15), 2}, {tpHorario, At(1, 8), At(1, 15), 1}},
                           StillDoneBut({{2, At(0, 8)}})},
        THandConfirmedCase{"Reduced", heReduction, 0, 2,
                           {{tpHorario, At(0, 8), At(0, 11, 30), 1}, {tpHorario, At(1, 8), At(1, 15), 1}},
                           StillDoneBut({{2, At(0, 8)}})}),
    [](const ::testing::TestParamInfo<THandConfirmedCase>& info) { return std::string(info.param.Name); });

// A covered leave whatever shift the cover works: employee 5 is absent, employee 6 covers him,
// employee 8 is free all day and takes what is given back. Employee 6 ends with employee 5's
// task as a FIXED Cobertura box over its whole hours wherever his time under it holds only free
// schedule or nothing, and on such a day with nothing of his own free time beside it; where
// something else lies there, the task goes back to its post (and to employee 8) and the planner
// is told.
struct TCoverBox {
    short Type;
    int Day, From, To; // hours of the period's day
    int32_t Post;
};
struct TCoverCase {
    const char* Name;
    int Days;                       // length of the period
    std::vector<TCoverBox> Cover;   // employee 6's boxes before the leave
    std::vector<TCoverBox> Absent;  // employee 5's tasks
    std::vector<TCoverBox> After;   // employee 6's boxes after it
    std::string Told;               // the message when the cover could not take a task
};

void PrintTo(const TCoverCase& c, std::ostream* out) {
    *out << c.Name;
}

class CoveredLeaveCase : public IncidenceTest, public ::testing::WithParamInterface<TCoverCase> {};

TEST_P(CoveredLeaveCase, TheCoverTakesTheTaskWhereverHisTimeIsFree) {
    const TCoverCase& c = GetParam();
    Post(7, 1);
    Post(9, 1);
    Worker(5, 1);
    Worker(6, 1);
    Worker(8, 1);
    auto add = [&](int32_t worker, const TCoverBox& b) { Item(worker, b.Type, {At(b.Day, b.From), At(b.Day, b.To)}, b.Post); };
    for (const TCoverBox& b : c.Cover)
        add(6, b);
    for (const TCoverBox& b : c.Absent)
        add(5, b);
    for (int day = 0; day < c.Days; ++day)
        Item(8, tpHorario, {At(day, 0), At(day, 24) - 1});
    Period(c.Days);
    TPlanifyRest leave = Movement(tpCobertura, 6);
    leave.SetRestType(rtBaja);
    leave.SetDailySchedule(55);

    ASSERT_TRUE(m_Algorithm.AddMovement(5, &leave, &m_Plan, &m_Params));
    std::vector<TItemView> after, absent;
    for (const TCoverBox& b : c.After)
        after.push_back({b.Type, At(b.Day, b.From), At(b.Day, b.To), b.Post});
    for (const TCoverBox& b : c.Absent)
        absent.push_back({tpBajaLaboral, At(b.Day, b.From), At(b.Day, b.To), 55});
    EXPECT_EQ(Items(6), after);
    EXPECT_EQ(Items(5), absent);
    for (int i = 0; i < m_Plan.GetWorker(6)->Count(); ++i)
        if (Stored(6, i)->GetState() == tpCobertura) {
            EXPECT_TRUE(Stored(6, i)->GetFixed());
            EXPECT_EQ(Stored(6, i)->GetWorker(), 6);
        }
    // Every task given back, his own and any he could not take, is covered again.
    for (int32_t post : {7, 9})
        EXPECT_TRUE(PackedFreeTasks(post).empty()) << post;
    const std::vector<std::string> messages = clasifytest::Messages();
    if (c.Told.empty())
        EXPECT_TRUE(messages.empty()) << messages.front();
    else
        EXPECT_EQ(messages, std::vector<std::string>{c.Told});
}

const std::string kHoliday = "El empleado E6 no puede cubrir la tarea de P7 del 12/06/2023 de 08:00 a 16:00: a esa "
                             "hora tiene Vacaciones. La tarea vuelve a su plaza.";

INSTANTIATE_TEST_SUITE_P(
    Shifts, CoveredLeaveCase,
    ::testing::Values(
        TCoverCase{"AnotherShift", 1, {{tpTarea, 0, 14, 22, 9}}, {{tpTarea, 0, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}}, ""},
        TCoverCase{"FreeScheduleOfAnotherShift", 1, {{tpHorario, 0, 14, 22, 0}}, {{tpTarea, 0, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}}, ""},
        TCoverCase{"OwnShortTaskWithNothingAfter", 1, {{tpTarea, 0, 8, 12, 9}}, {{tpTarea, 0, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}}, ""},
        TCoverCase{"FreeScheduleEndingBeforeTheTask", 1, {{tpHorario, 0, 8, 15, 0}}, {{tpTarea, 0, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}}, ""},
        TCoverCase{"SameShift", 1, {{tpTarea, 0, 8, 16, 9}}, {{tpTarea, 0, 8, 16, 7}}, {{tpCobertura, 0, 8, 16, 7}}, ""},
        TCoverCase{"FreeScheduleHoldingIt", 1, {{tpHorario, 0, 6, 18, 0}}, {{tpTarea, 0, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}}, ""},
        // Only the days he covers are the absent one's: the next day, when the absent one had
        // nothing to do, his free schedule stays his.
        TCoverCase{"ADayHeDoesNotCover", 2, {{tpHorario, 0, 14, 22, 0}, {tpHorario, 1, 14, 22, 0}},
                   {{tpTarea, 0, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}, {tpHorario, 1, 14, 22, 0}}, ""},
        TCoverCase{"NothingThatDay", 1, {}, {{tpTarea, 0, 8, 16, 7}}, {{tpCobertura, 0, 8, 16, 7}}, ""},
        TCoverCase{"ShortOwnTaskOnTwoDays", 2, {{tpTarea, 0, 8, 12, 9}, {tpTarea, 1, 8, 12, 9}},
                   {{tpTarea, 0, 8, 16, 7}, {tpTarea, 1, 8, 16, 7}},
                   {{tpCobertura, 0, 8, 16, 7}, {tpCobertura, 1, 8, 16, 7}}, ""},
        TCoverCase{"CoverOnHoliday", 1, {{tpVacaciones, 0, 0, 23, 0}}, {{tpTarea, 0, 8, 16, 7}},
                   {{tpVacaciones, 0, 0, 23, 0}}, kHoliday},
        TCoverCase{"IncidenceInsideHisFreeTime",
                   1,
                   {{tpHorario, 0, 8, 12, 0}, {tpIncidencia, 0, 12, 13, 40}, {tpHorario, 0, 13, 16, 0}},
                   {{tpTarea, 0, 8, 16, 7}},
                   {{tpHorario, 0, 8, 12, 0}, {tpIncidencia, 0, 12, 13, 40}, {tpHorario, 0, 13, 16, 0}},
                   "El empleado E6 no puede cubrir la tarea de P7 del 12/06/2023 de 08:00 a 16:00: a esa hora "
                   "tiene Incidencia. La tarea vuelve a su plaza."}),
    [](const ::testing::TestParamInfo<TCoverCase>& info) { return std::string(info.param.Name); });

TEST_F(IncidenceTest, ACoveringEmployeesOwnEntryChangesNothingByItself) {
    Post(1, 7);
    Worker(1, 7);
    Worker(2, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 12)}, 1);
    Period();
    TPlanifyRest cover = Movement(tpCobertura, 2);
    cover.SetRestType(rtCobertura);
    EXPECT_FALSE(m_Algorithm.AddMovement(1, &cover, &m_Plan, &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 1}}));
    EXPECT_TRUE(Items(2).empty());
}

// The employee goes to post 5: his tasks go back to post 1, his freed time and his free schedule
// time are post 5's and cover it, and the tasks he left are covered by another employee who is
// free (the hour nobody can take stays free).
TEST_F(IncidenceTest, AChangeOfPostCoversTheNewPostWithHisTimeAndTheOldOneWithOthers) {
    Post(1, 7);
    Post(5, 7);
    Worker(1, 7);
    Worker(2, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 12)}, 1);
    Item(1, tpTarea, {At(0, 12), At(0, 13)}, 1);
    Item(1, tpHorario, {At(0, 14), At(0, 16)});
    Item(2, tpHorario, {At(0, 8), At(0, 12)});
    FreeTask(5, {At(0, 9), At(0, 11)});
    FreeTask(5, {At(0, 14), At(0, 15)});
    Period();
    TPlanifyRest change = Movement(tpCambioPlaza);
    change.SetActivity(5);

    ASSERT_TRUE(m_Algorithm.AddPostChange(1, &change, &m_Plan, &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 9), 5},
                                                {tpCambioPlaza, At(0, 9), At(0, 11), 5},
                                                {tpLibre, At(0, 11), At(0, 12), 5},
                                                {tpLibre, At(0, 12), At(0, 13), 5},
                                                {tpCambioPlaza, At(0, 14), At(0, 15), 5},
                                                {tpLibre, At(0, 15), At(0, 16), 5}}));
    EXPECT_TRUE(PackedFreeTasks(5).empty());
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 1}}));
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 12), At(0, 13)}}));
    EXPECT_EQ(m_Algorithm.GetModifiedWorkersList(), (std::vector<int32_t>{1, 2}));

    // Only free schedule time in the period: it is the new post's all the same.
    m_Plan.Reset();
    Worker(3, 7);
    Item(3, tpHorario, {At(0, 9), At(0, 11)});
    TOpenAlgorithm second;
    ASSERT_TRUE(second.AddPostChange(3, &change, &m_Plan, &m_Params));
    EXPECT_EQ(Items(3), (std::vector<TItemView>{{tpHorario, At(0, 9), At(0, 11), 5}}));
}

TEST_F(IncidenceTest, AReductionKeepsItsShareOfEachTaskAndFreesTheRest) {
    Post(1, 7);
    Worker(1, 7);
    struct Case {
        int percent;
        int64_t length;
        int64_t kept;
    };
    for (const Case& c : std::vector<Case>{{50, 8 * Hour, 4 * Hour},
                                           {33, 3600, 1188},
                                           {10, 3600, 360},
                                           {29, 25200, 7308},
                                           {0, 3600, 0},
                                           {100, 3600, 3600}}) {
        SCOPED_TRACE(c.percent);
        m_Plan.Reset();
        m_Plan.SetFreeTasksStr("");
        Item(1, tpTarea, {At(0, 8), At(0, 8) + c.length}, 1);
        Period();
        TPlanifyRest reduction = Movement(tpReduccionJornada);
        reduction.SetDaysWork(static_cast<short>(c.percent));
        TOpenAlgorithm algorithm;

        ASSERT_TRUE(algorithm.AddReduction(1, &reduction, &m_Plan, &m_Params));
        const TItemPlann* item = Stored(1, 0);
        EXPECT_EQ(item->GetState(), tpReduccionJornada);
        EXPECT_EQ(item->GetDurationValue(), c.kept);
        EXPECT_EQ(item->GetEndDate().Value(), At(0, 8) + c.kept);
        const TSpanList freed = PackedFreeTasks(1);
        if (c.kept == c.length)
            EXPECT_TRUE(freed.empty());
        else
            EXPECT_EQ(freed, (TSpanList{{At(0, 8) + c.kept, At(0, 8) + c.length}}));
    }
}

TEST_F(IncidenceTest, AReductionShortensTheFreeScheduleTimeOfThePeriodToo) {
    Post(1, 7);
    Worker(1, 7);
    Item(1, tpHorario, {At(0, 8), At(0, 16)});
    Item(1, tpTarea, {At(1, 8), At(1, 12)}, 1);
    Item(1, tpLibre, {At(1, 12), At(1, 16)});
    Item(1, tpHorario, {At(3, 8), At(3, 16)}); // after the period
    Period(2);
    TPlanifyRest reduction = Movement(tpReduccionJornada);
    reduction.SetDaysWork(75);

    ASSERT_TRUE(m_Algorithm.AddReduction(1, &reduction, &m_Plan, &m_Params));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpHorario, At(0, 8), At(0, 14), 0},
                                                {tpReduccionJornada, At(1, 8), At(1, 11), 1},
                                                {tpLibre, At(1, 12), At(1, 15), 0},
                                                {tpHorario, At(3, 8), At(3, 16), 0}}));
    EXPECT_EQ(Stored(1, 0)->GetEndDate().Value(), At(0, 14));
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(1, 11), At(1, 12)}}));

    // Only free schedule time: it shrinks all the same; a share of none takes it away.
    m_Plan.Reset();
    Worker(2, 7);
    Item(2, tpHorario, {At(0, 8), At(0, 16)});
    reduction.SetDaysWork(0);
    TOpenAlgorithm second;
    ASSERT_TRUE(second.AddReduction(2, &reduction, &m_Plan, &m_Params));
    EXPECT_TRUE(Items(2).empty());
}

TEST_F(IncidenceTest, AReductionOutsideZeroToAHundredIsRefusedAndChangesNothing) {
    Post(1, 7);
    Worker(1, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 12)}, 1);
    Period();
    for (short percent : {-1, 101, 250}) {
        TPlanifyRest reduction = Movement(tpReduccionJornada);
        reduction.SetDaysWork(percent);
        TOpenAlgorithm algorithm;
        EXPECT_FALSE(algorithm.AddReduction(1, &reduction, &m_Plan, &m_Params)) << percent;
    }
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 1}}));
    EXPECT_TRUE(m_Plan.GetFreeTasksStr().empty());
}

TEST_F(IncidenceTest, ALongerDayMakesItemsOfTheNewTimeThatTakeFreeTasks) {
    Post(1, 7);
    TWorker* worker = Worker(1, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 12)}, 1);
    Slot(worker, {At(0, 8), At(0, 12)});  // his old time: already an item
    Slot(worker, {At(0, 12), At(0, 14)}); // the extension
    FreeTask(1, {At(0, 12), At(0, 13)});
    Period();
    TPlanifyRest extension = Movement(tpAumentoJornada);

    ASSERT_TRUE(m_Algorithm.AddSchedule(1, &m_Plan, &m_Params, &extension));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 12), 1},
                                                {tpTarea, At(0, 12), At(0, 13), 1},
                                                {tpLibre, At(0, 13), At(0, 14), 0}}));
    EXPECT_TRUE(PackedFreeTasks(1).empty());
    EXPECT_EQ(worker->Count(), 0); // the expanded points are discarded
    EXPECT_FALSE(TOpenAlgorithm().AddSchedule(2, &m_Plan, &m_Params, &extension));
}

// ---------------------------------------------------------------------------------------------
// Deleted boxes

TEST_F(IncidenceTest, DeletingABoxFreesOnlyATask) {
    Post(1, 7);
    Worker(1, 7);
    Item(1, tpTarea, {At(0, 8), At(0, 10)}, 1);
    Item(1, tpHorario, {At(0, 10), At(0, 12)});
    Period();
    m_Params.SetReassignPosts(false);
    auto describe = [](TSpan span, short state) {
        TItemPlann item;
        item.SetWorker(1);
        item.SetState(state);
        item.SetInicio(TFecha(span.first));
        item.SetDuration(TDuration(span.second - span.first));
        return item;
    };

    // Matched on start and length: the described type does not matter.
    TItemPlann box = describe({At(0, 10), At(0, 12)}, tpTarea);
    ASSERT_TRUE(TOpenAlgorithm().DelItem(&m_Plan, &m_Params, &box));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 10), 1}}));
    EXPECT_TRUE(PackedFreeTasks(1).empty());
    EXPECT_TRUE(Has(Logs(), "LOG - No está activada la replanificación automática"));

    // A task goes back to its post; its time stays the employee's free schedule.
    TItemPlann task = describe({At(0, 8), At(0, 10)}, tpTarea);
    ASSERT_TRUE(TOpenAlgorithm().DelItem(&m_Plan, &m_Params, &task));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0}}));
    EXPECT_TRUE(Stored(1, 0)->GetFixed());
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 8), At(0, 10)}}));

    TItemPlann none = describe({At(0, 8), At(0, 9)}, tpTarea);
    EXPECT_FALSE(TOpenAlgorithm().DelItem(&m_Plan, &m_Params, &none));
    none.SetWorker(7);
    EXPECT_FALSE(TOpenAlgorithm().DelItem(&m_Plan, &m_Params, &none));
}

// "Eliminar Tarea": the task goes back to its post and the employee keeps her working time as
// free schedule; that time does not take the same task back, while her other free time goes on
// covering her posts' tasks.
TEST_F(IncidenceTest, DeletingATaskLeavesItsTimeFreeWithoutTakingItBack) {
    Post(1, 7);
    TWorker* worker = Worker(1, 7);
    TPlanifyRest contract;
    contract.SetActivity(1);
    worker->AddCycle(&contract, nullptr, false);
    Item(1, tpTarea, {At(0, 8), At(0, 10)}, 1);
    Item(1, tpLibre, {At(0, 10), At(0, 12)});
    FreeTask(1, {At(0, 10), At(0, 11)});
    m_Plan.ZipFreeTasks();
    m_Plan.ResetFreeTasks();
    Period();
    TItemPlann box;
    box.SetWorker(1);
    box.SetState(tpTarea);
    box.SetInicio(TFecha(At(0, 8)));
    box.SetDuration(TDuration(2 * Hour));

    TOpenAlgorithm algorithm;
    ASSERT_TRUE(algorithm.DelItem(&m_Plan, &m_Params, &box));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                {tpTarea, At(0, 10), At(0, 11), 1},
                                                {tpLibre, At(0, 11), At(0, 12), 0}}));
    EXPECT_EQ(PackedFreeTasks(1), (TSpanList{{At(0, 8), At(0, 10)}}));
    EXPECT_EQ(algorithm.GetModifiedWorkersList(), (std::vector<int32_t>{1}));
}

TEST_F(IncidenceTest, DeletingAnIncidenceBringsBackOnlyARestrictionSlot) {
    Post(1, 7);
    Worker(1, 7);
    auto* worker = new TScriptedWorker;
    worker->SetRef(3);
    worker->SetCode("E3");
    worker->SetProfessions(7);
    ASSERT_TRUE(m_Workers->RegisterObject(worker));
    m_Plan.AddObjectClass(bcEmpleado, 3);
    TPlanifyRest contract;
    contract.SetActivity(1);
    worker->AddCycle(&contract, nullptr, false);
    Period();
    auto incidenceBox = [&](TSpan span) {
        Item(3, tpIncidencia, span, 40);
        TItemPlann item;
        item.SetWorker(3);
        item.SetState(tpIncidencia);
        item.SetInicio(TFecha(span.first));
        item.SetDuration(TDuration(span.second - span.first));
        return item;
    };

    // A plain assignable box of the expansion is no restriction: nothing comes back.
    auto* plain = new TBasicBox();
    plain->SetType(tpHorario);
    plain->SetInicio(TFecha(At(0, 8)));
    plain->SetDuration(TDuration(4 * Hour));
    worker->m_Script.emplace_back(plain);
    TItemPlann first = incidenceBox({At(0, 8), At(0, 12)});
    ASSERT_TRUE(TOpenAlgorithm().DelItem(&m_Plan, &m_Params, &first));
    EXPECT_TRUE(Items(3).empty());

    // A restriction's working interval comes back and covers the free tasks of his posts.
    worker->m_Script.clear();
    TBasicPoint* slot = contract.Instance();
    slot->SetType(tpHorario);
    slot->SetInicio(TFecha(At(0, 8)));
    slot->SetDuration(TDuration(4 * Hour));
    slot->RestartEnd();
    worker->m_Script.emplace_back(slot);
    FreeTask(1, {At(0, 9), At(0, 10)});
    m_Plan.ZipFreeTasks();
    m_Plan.ResetFreeTasks();
    TItemPlann second = incidenceBox({At(0, 8), At(0, 12)});
    TOpenAlgorithm algorithm;
    ASSERT_TRUE(algorithm.DelItem(&m_Plan, &m_Params, &second));
    EXPECT_EQ(Items(3), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 9), 1},
                                                {tpTarea, At(0, 9), At(0, 10), 1},
                                                {tpLibre, At(0, 10), At(0, 12), 1}}));
    EXPECT_TRUE(PackedFreeTasks(1).empty());
    EXPECT_EQ(worker->Count(), 0);
}

} // namespace
