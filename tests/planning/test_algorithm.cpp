// The planning algorithm: preparation of posts and employees, the scoring and ranking of
// candidate slots, the cuts of task and slot, the change of schedule, the log lines, the run's
// stamps and packed free tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Rutinastext.h"
#include "test_algorithmsupport.h"
#include "test_plannsupport.h"

using namespace algotest;

namespace {

class AlgorithmTest : public AlgorithmFixture {
protected:
    // Post 1 of profession 7 in group 50 (group 51 without it); employee 1 of profession 7, 2 of
    // 8; the algorithm bound to the plan.
    void CandidateScene() {
        Post(1, 7);
        m_Clasify->Node(50, 12);
        m_Clasify->Node(51, 12);
        m_Clasify->Member(50, bcPlaza, 1);
        Worker(1, 7);
        Worker(2, 8);
        m_Algorithm.iBind(&m_Plan, &m_Params);
    }
};

// "dd/mm/yyyy hh:mm - hh:mm" of a span of the period.
std::string Text(TSpan span) {
    return TBasicPoint(TFecha(span.first), TDuration(span.second - span.first)).ToString(3);
}

TEST_F(AlgorithmTest, ScoresSumTheFlagsOfTheTable) {
    Post(1, 7);
    m_Clasify->Node(50, 12);
    m_Clasify->Node(60, 12);
    m_Clasify->Member(50, bcPlaza, 1);
    m_Clasify->Member(0, bcPlaza, 1); // a membership without node gives no group flag
    m_Algorithm.iBind(&m_Plan, &m_Params);
    TItemActivity task;
    task.SetActivity(1);
    task.SetInicio(TFecha(At(0, 10)));
    task.SetDuration(TDuration(4 * Hour));
    task.RestartEnd();

    struct Case {
        TSpan slot;
        int32_t post;
        int32_t group;
        int64_t key;
    };
    const TSpan same{At(0, 10), At(0, 14)};
    const std::vector<Case> cases = {
        {same, 1, 0, 256 + 64},
        {{At(0, 10), At(0, 15)}, 1, 0, 256 + 32 + 2},
        {same, 0, 50, 128 + 64},
        {same, 0, 0, 64},
        {{At(0, 13), At(0, 20)}, 0, 0, 4},                // 25 %
        {{At(0, 12), At(0, 20)}, 0, 0, 8},                // 50 %
        {{At(0, 11), At(0, 20)}, 0, 0, 16},               // 75 %
        {{At(0, 10, 57) + 36, At(0, 20)}, 0, 0, 32},      // 76 %
        {{At(0, 9), At(0, 11)}, 0, 0, 4 + 2},             // 25 %, from before the task
        {{At(0, 10), At(0, 11)}, 1, 60, 256 + 4 + 2},     // a group without the post
        {{At(0, 8), At(0, 20)}, 0, 50, 128 + 32 + 2},
    };
    for (const Case& c : cases) {
        TItemPlann slot;
        slot.SetState(tpHorario);
        slot.SetInicio(TFecha(c.slot.first));
        slot.SetDuration(TDuration(c.slot.second - c.slot.first));
        slot.SetActivity(c.post);
        slot.SetActivityGroup(c.group);
        TAlgorithm::TPointList slots{&slot};
        TAlgorithm::TRanking ranking;
        ASSERT_TRUE(m_Algorithm.iMakeOrder(m_Posts->GetObjectA(1, false), &task, slots, ranking));
        ASSERT_EQ(ranking.size(), 1u);
        EXPECT_EQ(ranking.begin()->first, c.key) << Text(c.slot) << " post " << c.post << " group " << c.group;
    }

    const TAlgorithm::TScoreFlags all = TAlgorithm::KeyToFlags(1023);
    for (int flag = 0; flag <= 9; ++flag)
        EXPECT_TRUE(all.Contains(flag)) << flag;
    EXPECT_EQ(TAlgorithm::FlagsToKey(all), 1023);
    EXPECT_TRUE(TAlgorithm::KeyToFlags(1024).Empty());
}

// Two employees' slots for one task of post 1: which one takes it.
struct RankingCase {
    const char* name;
    TSpan task;
    TSpan first; // employee 1's slot
    int32_t firstPost;
    TSpan second; // employee 2's slot
    int32_t secondPost;
    int32_t winner;
};

class RankingTest : public AlgorithmFixture, public ::testing::WithParamInterface<RankingCase> {};

TEST_P(RankingTest, TheHighestKeyWinsThenTheLaterCandidate) {
    const RankingCase& c = GetParam();
    Post(1, 7, {c.task});
    Slot(Worker(1, 7), c.first, c.firstPost);
    Slot(Worker(2, 7), c.second, c.secondPost);
    ASSERT_TRUE(Execute());
    const int32_t loser = c.winner == 1 ? 2 : 1;
    const std::vector<TItemView> won = Items(c.winner);
    EXPECT_TRUE(std::find(won.begin(), won.end(), TItemView{tpTarea, c.task.first, c.task.second, 1}) != won.end());
    for (const TItemView& item : Items(loser))
        EXPECT_NE(item.Type, tpTarea);
    EXPECT_TRUE(FreeTasks(1).empty());
    EXPECT_EQ(m_Algorithm.GetModifiedWorkersList(), std::vector<int32_t>{c.winner});
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, RankingTest,
    ::testing::Values(
        // 320 against 290: the identical slot of the post, although it came first.
        RankingCase{"Identical", {At(0, 10), At(0, 14)}, {At(0, 10), At(0, 14)}, 1, {At(0, 10), At(0, 15)}, 1, 1},
        // Equal keys: the one prepared later.
        RankingCase{"EqualKeys", {At(0, 10), At(0, 14)}, {At(0, 10), At(0, 14)}, 0, {At(0, 10), At(0, 14)}, 0, 2},
        // Equal keys: the one that starts later, then the longer one.
        RankingCase{"LaterStart", {At(0, 10), At(0, 12)}, {At(0, 9), At(0, 18)}, 0, {At(0, 8), At(0, 18)}, 0, 1},
        RankingCase{"Longer", {At(0, 10), At(0, 12)}, {At(0, 8), At(0, 20)}, 0, {At(0, 8), At(0, 18)}, 0, 1}),
    [](const ::testing::TestParamInfo<RankingCase>& info) { return std::string(info.param.name); });

TEST_F(AlgorithmTest, APieceCutOffDuringThePassComesAfterAnEqualSlot) {
    // 10-12 cuts employee 1's 08-18 and leaves him a free 12-18, equal to employee 2's slot
    // but later in the candidate list: it takes 12-18.
    Post(1, 7, {{At(0, 10), At(0, 12)}, {At(0, 12), At(0, 18)}});
    Slot(Worker(1, 7), {At(0, 8), At(0, 18)});
    Slot(Worker(2, 7), {At(0, 12), At(0, 18)});
    ASSERT_TRUE(Execute());
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                {tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpTarea, At(0, 12), At(0, 18), 1}}));
    EXPECT_EQ(Items(2), (std::vector<TItemView>{{tpHorario, At(0, 12), At(0, 18), 0}}));
}

TEST_F(AlgorithmTest, TasksOfAHundredSecondsOrLessStayFree) {
    const TSpan minimal{At(0, 10), At(0, 10) + 100};
    const TSpan covered{At(0, 12), At(0, 12) + 101};
    Post(1, 7, {minimal, covered});
    Slot(Worker(1, 7), {At(0, 8), At(0, 18)});
    ASSERT_TRUE(Execute());
    EXPECT_EQ(FreeTasks(1), TSpanList{minimal});
    const std::vector<std::string> logs = Logs();
    EXPECT_TRUE(Has(logs, "LOG - Tarea no cubierta porque es 'mínima' [12/06/2023 10:00 - 10:01]"));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(0, 8), covered.first, 0},
                                                {tpTarea, covered.first, covered.second, 1},
                                                {tpLibre, covered.second, At(0, 18), 0}}));
}

TEST_F(AlgorithmTest, ATaskLongerThanTheSlotLeavesItsHeadAndTailFreeTailFirst) {
    Post(1, 7, {{At(0, 8), At(0, 16)}});
    Slot(Worker(1, 7), {At(0, 10), At(0, 14)});
    ASSERT_TRUE(Execute());
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 10), At(0, 14), 1}}));
    EXPECT_EQ(FreeTasks(1), (TSpanList{{At(0, 8), At(0, 10)}, {At(0, 14), At(0, 16)}}));
    EXPECT_EQ(Logs(), (std::vector<std::string>{
                          "LOG - Cobertura de plaza P1",
                          "LOG - No hay empleados libres con horario [" + Text({At(0, 14), At(0, 16)}) + "]",
                          "LOG - No hay empleados libres con horario [" + Text({At(0, 8), At(0, 10)}) + "]"}));
    // The covered item shows its post and end.
    const auto* item = TItemPlann::Cast(m_Plan.GetWorker(1)->GetPoint(0));
    EXPECT_EQ(item->GetCode(), "P1");
    EXPECT_EQ(item->GetEndDate().Value(), At(0, 14));
}

TEST_F(AlgorithmTest, ASlotLongerThanTheTaskLeavesFreeItemsThatTakeTheNextTasks) {
    Post(1, 7, {{At(0, 10), At(0, 12)}, {At(0, 13), At(0, 15)}, {At(0, 16), At(0, 17)}});
    Slot(Worker(4, 7), {At(0, 8), At(0, 18)}, 0, 0, tpHorario, 0, true);
    ASSERT_TRUE(Execute());
    EXPECT_EQ(Items(4), (std::vector<TItemView>{{tpLibre, At(0, 8), At(0, 10), 0},
                                                {tpTarea, At(0, 10), At(0, 12), 1},
                                                {tpLibre, At(0, 12), At(0, 13), 0},
                                                {tpTarea, At(0, 13), At(0, 15), 1},
                                                {tpLibre, At(0, 15), At(0, 16), 0},
                                                {tpTarea, At(0, 16), At(0, 17), 1},
                                                {tpLibre, At(0, 17), At(0, 18), 0}}));
    EXPECT_TRUE(FreeTasks(1).empty());
    EXPECT_EQ(m_Algorithm.GetModifiedWorkersList(), std::vector<int32_t>{4});
    // The pieces belong to the employee, keep the slot's flags and are up to date.
    const TPlanifiedObject* worker = m_Plan.GetWorker(4);
    for (int i = 0; i < worker->Count(); ++i) {
        const TItemPlann* item = TItemPlann::Cast(worker->GetPoint(i));
        EXPECT_EQ(item->GetWorker(), 4);
        EXPECT_EQ(item->GetOrigWorker(), 4);
        EXPECT_TRUE(item->GetFixed());
        EXPECT_EQ(item->GetEndDate().Value(), item->EndValue());
    }
}

// A non-fixed slot of sequence 5 and a task of another length: the slot moves onto the task
// when the sequence (or the pool, within its hours) has a daily schedule of that length.
struct ScheduleCase {
    const char* name;
    short type;          // the slot's point type
    TSpan slot;          // employee 1's slot
    bool sequenceHasOne; // sequence 5 holds a 4 h schedule; otherwise the pool does
    short state;         // the slot's state afterwards
    int32_t schedule;    // its daily schedule afterwards
};

class ScheduleChangeTest : public AlgorithmFixture, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ScheduleChangeTest, TheSlotMovesOntoTheTaskWithTheFoundSchedule) {
    const ScheduleCase& c = GetParam();
    const TSpan task{At(0, 12), At(0, 16)};
    if (c.sequenceHasOne)
        Sequence(5, {{{Hm(8), Hm(16)}}, {{Hm(9), Hm(13)}}});
    else
        Sequence(5, {{{Hm(8), Hm(16)}}}, Hm(8), 10);
    PoolSchedule(900, {{Hm(6), Hm(10)}});  // outside the sequence's hours
    PoolSchedule(901, {{Hm(12), Hm(16)}}); // inside
    m_Params.SetCanChangeSchedule(true);
    Post(1, 7, {task});
    Slot(Worker(1, 7), c.slot, 0, 0, c.type, 5);
    ASSERT_TRUE(Execute());
    ASSERT_EQ(Items(1), (std::vector<TItemView>{{c.state, task.first, task.second, 1}}));
    const auto* item = TItemPlann::Cast(m_Plan.GetWorker(1)->GetPoint(0));
    EXPECT_EQ(item->GetSchedule(), c.schedule);
    EXPECT_EQ(item->GetEndDate().Value(), task.second);
    EXPECT_TRUE(FreeTasks(1).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, ScheduleChangeTest,
    ::testing::Values(ScheduleCase{"FromTheSequence", tpHorario, {At(0, 8), At(0, 16)}, true, tpTarea, 502},
                      // A Cobertura keeps its state but its end follows the move.
                      ScheduleCase{"Cobertura", tpCobertura, {At(0, 8), At(0, 16)}, true, tpCobertura, 502},
                      // Same length as the task: the pool's schedule within the sequence's hours.
                      ScheduleCase{"FromThePool", tpHorario, {At(0, 10), At(0, 14)}, false, tpTarea, 901}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

TEST_F(AlgorithmTest, TheScheduleChangesOnlyWhereTheSlotMeetsNoOtherItem) {
    Sequence(5, {{{Hm(9), Hm(13)}}});
    m_Params.SetCanChangeSchedule(true);
    Post(1, 7, {{At(0, 9), At(0, 13)}, {At(1, 9), At(1, 13)}});
    Post(2, 8);
    TWorker* worker = Worker(1, 7);
    Slot(worker, {At(0, 7), At(0, 10)}, 2);        // dedicated to another post
    Slot(worker, {At(0, 10), At(0, 18)}, 0, 0, tpHorario, 5);
    Slot(worker, {At(1, 10), At(1, 18)}, 0, 0, tpHorario, 5, true); // fixed
    m_Params.SetToDate(TFecha(Monday() + 2 * Day));
    ASSERT_TRUE(Execute());
    // Moved to 09-13 it would meet 07-10: cut instead, as the fixed slot is.
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpHorario, At(0, 7), At(0, 10), 2},
                                                {tpTarea, At(0, 10), At(0, 13), 1},
                                                {tpLibre, At(0, 13), At(0, 18), 0},
                                                {tpTarea, At(1, 10), At(1, 13), 1},
                                                {tpLibre, At(1, 13), At(1, 18), 0}}));
    EXPECT_EQ(FreeTasks(1), (TSpanList{{At(0, 9), At(0, 10)}, {At(1, 9), At(1, 10)}}));
}

TEST_F(AlgorithmTest, OnlyThePostsToCoverAreTreated) {
    // Posts 1 and 2 come with the employee's profession, 3 with nobody.
    Post(1, 7, {{At(0, 8), At(0, 16)}});
    Post(2, 7, {{At(0, 8), At(0, 16)}});
    Post(3, 99, {{At(0, 8), At(0, 16)}});
    Slot(Worker(1, 7), {At(0, 8), At(0, 16)});
    ASSERT_TRUE(Execute());
    EXPECT_EQ(Logs(), (std::vector<std::string>{"LOG - Cobertura de plaza P1", "LOG - Cobertura de plaza P2",
                                                "LOG - No hay empleados disponibles"}));
    EXPECT_TRUE(FreeTasks(1).empty());
    EXPECT_EQ(FreeTasks(2), (TSpanList{{At(0, 8), At(0, 16)}}));
    EXPECT_EQ(FreeTasks(3), (TSpanList{{At(0, 8), At(0, 16)}}));
}

TEST_F(AlgorithmTest, CandidatesOfAPostByDedicationGroupAndProfession) {
    CandidateScene();
    std::vector<std::unique_ptr<TItemPlann>> slots;
    auto slot = [&](int hour, int32_t worker, int32_t post, int32_t group) {
        slots.push_back(std::make_unique<TItemPlann>());
        TItemPlann* item = slots.back().get();
        item->SetState(tpHorario);
        item->SetInicio(TFecha(At(0, hour)));
        item->SetDuration(TDuration(Hour));
        item->SetWorker(worker);
        item->SetActivity(post);
        item->SetActivityGroup(group);
        m_Algorithm.m_SlotIndex.Add(item);
        return item;
    };
    TItemPlann* dedicated = slot(9, 2, 1, 0);
    slot(8, 1, 2, 0);                        // dedicated to another post
    TItemPlann* grouped = slot(7, 2, 0, 50); // post 1 is in group 50
    slot(6, 1, 0, 51);                       // not in group 51
    TItemPlann* profession = slot(5, 1, 0, 0);
    TItemPlann* noGroup = slot(4, 1, 0, -1); // no group: by profession
    slot(3, 2, 0, 0);                        // another profession
    slot(2, 77, 0, 0);                       // an employee that cannot be loaded
    TAlgorithm::TCandidates candidates;
    m_Algorithm.iGetFreeItemsWorkers(m_Posts->GetObjectA(1, false), candidates);
    EXPECT_EQ(candidates.GetPoints(), (TAlgorithm::TPointList{noGroup, profession, grouped, dedicated}));
    m_Algorithm.m_SlotIndex.Clear();
}

// The best candidate found by score class must be the one the full ranking of every
// overlapping candidate chooses: random slots of every kind, many of them alike (ties), taken out
// and cut pieces coming in between the tasks. Tasks at random times, and tasks that go forward
// through the day as a covering pass does, with a piece arriving after each (so that the pieces
// join the ordered slots while the candidates are read).
TEST_F(AlgorithmTest, TheBestCandidateIsTheOneTheFullRankingChooses) {
    CandidateScene();
    TBasicObject* post = m_Posts->GetObjectA(1, false);
    struct TCase {
        unsigned seed;
        int slots, rounds, arrivalEvery;
        bool forward;
    };
    // The last case fills buckets of several blocks and splits them as the pieces arrive.
    for (const TCase& c :
         {TCase{2024, 300, 400, 3, false}, TCase{7, 600, 1500, 1, true}, TCase{11, 4000, 3000, 1, true}}) {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        // Quarter hours of one day and a half: few distinct starts and lengths.
        auto quarter = [&](int from, int to) { return At(0, 0) + 900 * int64_t{pick(from, to)}; };
        std::vector<std::unique_ptr<TItemPlann>> slots;
        auto slot = [&](int64_t start, int64_t length) {
            // Dedicated (in group 50 or not), in group 50 or 51, or by profession 7 or 8.
            static const int32_t kinds[][3] = {{1, 0, 1}, {1, 50, 1}, {0, 50, 1}, {0, 51, 1}, {0, 0, 1}, {0, 0, 2}, {2, 0, 1}};
            const auto& kind = kinds[pick(0, 6)];
            slots.push_back(std::make_unique<TItemPlann>());
            TItemPlann* item = slots.back().get();
            item->SetState(tpHorario);
            item->SetInicio(TFecha(start));
            item->SetDuration(TDuration(length));
            item->SetActivity(kind[0]);
            item->SetActivityGroup(kind[1]);
            item->SetWorker(kind[2]);
            m_Algorithm.m_SlotIndex.Add(item);
        };
        for (int i = 0; i < c.slots; ++i)
            slot(quarter(0, 140), 900 * int64_t{pick(1, 40)});
        TAlgorithm::TCandidates candidates;
        m_Algorithm.iGetFreeItemsWorkers(post, candidates);
        int chosen = 0;
        for (int round = 0; round < c.rounds; ++round) {
            const int at = c.forward ? round * 140 / c.rounds : pick(0, 140);
            std::unique_ptr<TItemActivity> task(plantest::Task(1, quarter(at, std::min(at + 2, 140)), 900 * int64_t{pick(1, 40)}));
            const int64_t start = task->StartValue(), end = task->GetEndDate().Value();
            TAlgorithm::TPointList overlapping = candidates.Overlapping(start, end);
            TAlgorithm::TRanking ranking;
            if (!overlapping.empty()) m_Algorithm.iMakeOrder(post, task.get(), overlapping, ranking);
            const TAlgorithm::TCandidates::TChoice best = candidates.Best(start, end, task->GetDurationValue());
            if (ranking.empty()) {
                EXPECT_EQ(best.Slot, nullptr) << Text({start, end});
                continue;
            }
            ++chosen;
            EXPECT_EQ(best.Slot, std::prev(ranking.end())->second) << Text({start, end});
            EXPECT_EQ(best.Key, std::prev(ranking.end())->first) << Text({start, end});
            // The chosen slot leaves; now and then a piece of another arrives. Some are cut first,
            // as covering does: the index is told the interval they were added with, or not.
            TBasicPoint* leaving = std::prev(ranking.end())->second;
            if (round % 7 == 0) {
                const int64_t indexedStart = leaving->StartValue(), indexedDuration = leaving->GetDurationValue();
                leaving->SetInicio(TFecha(indexedStart + 60));
                leaving->SetDuration(TDuration(indexedDuration - 60));
                if (round % 2 == 0)
                    m_Algorithm.m_SlotIndex.Remove(leaving, indexedStart, indexedDuration);
                else
                    m_Algorithm.m_SlotIndex.Remove(leaving);
                const TAlgorithm::TPointList left = candidates.GetPoints();
                EXPECT_EQ(std::find(left.begin(), left.end(), leaving), left.end()) << Text({start, end});
            } else {
                m_Algorithm.m_SlotIndex.Remove(leaving);
            }
            if (round % c.arrivalEvery == 0) slot(quarter(at, std::min(at + 20, 140)), 900 * int64_t{pick(1, 20)});
            if (round % 50 == 0) m_Algorithm.iGetFreeItemsWorkers(post, candidates);
        }
        EXPECT_GT(chosen, c.rounds / 4);
        m_Algorithm.m_SlotIndex.Clear();
    }
}

// A bucket keeps its entries in candidate order while they come and go: whole blocks emptied
// and their room taken again by the blocks that later splits make.
TEST(SlotBucketTest, EntriesStayInOrderAsBlocksEmptyAndSplit) {
    using TEntry = TAlgorithm::TSlotEntry;
    TAlgorithm::TSlotBucket bucket;
    std::vector<TEntry> model; // in candidate order
    uint32_t place = 0;
    auto entry = [&](int64_t start) { return TEntry{start, 3600 * int64_t{1 + place % 3}, ++place}; };
    auto places = [](auto first, auto last) {
        std::vector<uint32_t> result;
        for (; first != last; ++first)
            result.push_back(first->Place);
        return result;
    };
    auto check = [&] {
        std::vector<uint32_t> held;
        for (const TAlgorithm::TSlotBucket::TBlock& block : bucket.Blocks) {
            ASSERT_GT(block.Size, 0u);
            EXPECT_EQ(block.Last.Place, block.Entries[block.Size - 1].Place);
            const std::vector<uint32_t> own = places(block.Entries, block.Entries + block.Size);
            held.insert(held.end(), own.begin(), own.end());
        }
        EXPECT_EQ(held, places(model.begin(), model.end()));
    };
    for (int i = 0; i < 3000; ++i) {
        bucket.Arrived.push_back(entry(60 * int64_t{i}));
        model.push_back(bucket.Arrived.back());
    }
    bucket.Order();
    check();
    // The first thousand leave (their blocks with them), then pieces come everywhere.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(bucket.Remove(model[i]));
    model.erase(model.begin(), model.begin() + 1000);
    check();
    std::mt19937 random(5);
    for (int i = 0; i < 4000; ++i) {
        const TEntry e = entry(std::uniform_int_distribution<int64_t>(0, 60 * 3000)(random));
        bucket.Insert(e);
        model.insert(std::upper_bound(model.begin(), model.end(), e), e);
    }
    check();
    for (const TEntry& e : model)
        ASSERT_TRUE(bucket.Remove(e));
    EXPECT_TRUE(bucket.Empty());
}

TEST(SlotBucketTest, SearchesFindTheFirstEntryNotBelowTheKey) {
    // Few starts, so that one start runs over many entries and marks; searches walk forwards, as
    // a post's tasks do, and jump about, while entries come and go.
    using TEntry = TAlgorithm::TSlotEntry;
    using TBucket = TAlgorithm::TSlotBucket;
    TBucket bucket;
    std::vector<TEntry> model;
    std::mt19937 random(11);
    uint32_t place = 0;
    auto start = [&] { return 100 * std::uniform_int_distribution<int64_t>(0, 40)(random); };
    auto entry = [&] {
        return TEntry{start(), std::uniform_int_distribution<int64_t>(1, 5)(random), ++place};
    };
    for (int i = 0; i < 2000; ++i)
        bucket.Arrived.push_back(entry());
    model = bucket.Arrived;
    std::sort(model.begin(), model.end());
    bucket.Order();
    auto search = [&](const TEntry& key, TBucket::THint kind) {
        const TBucket::TAt at = bucket.LowerBound(key, kind);
        const auto expected = std::lower_bound(model.begin(), model.end(), key);
        if (expected == model.end()) {
            EXPECT_EQ(at.Block, bucket.Blocks.size());
        } else {
            ASSERT_LT(at.Block, bucket.Blocks.size());
            EXPECT_EQ(bucket.At(at).Place, expected->Place) << key.Start << " " << key.Duration;
        }
    };
    for (int round = 0; round < 4; ++round) {
        for (int64_t s = -100; s <= 4200; s += 50)
            for (int64_t d : {int64_t{0}, int64_t{3}, int64_t{6}})
                search({s, d, 0}, TBucket::ForEarly);
        for (int i = 0; i < 500; ++i)
            search({start() + std::uniform_int_distribution<int64_t>(-1, 1)(random),
                    std::uniform_int_distribution<int64_t>(0, 6)(random), place / 2},
                   TBucket::ForLate);
        // Entries come and go between the rounds.
        for (int i = 0; i < 600; ++i) {
            const TEntry e = entry();
            bucket.Insert(e);
            model.insert(std::upper_bound(model.begin(), model.end(), e), e);
        }
        for (int i = 0; i < 700 && !model.empty(); ++i) {
            const auto gone = model.begin() + std::uniform_int_distribution<std::ptrdiff_t>(
                                                  0, static_cast<std::ptrdiff_t>(model.size()) - 1)(random);
            ASSERT_TRUE(bucket.Remove(*gone));
            model.erase(gone);
        }
    }
}

TEST_F(AlgorithmTest, APostThatCannotBeLoadedIsPassedOver) {
    // Free tasks of post 4, which no longer exists, from before the run's interval; a slot
    // dedicated to it puts it among the posts to cover.
    m_Plan.AddFreeTask(4, plantest::Task(4, At(-1, 8), Hour));
    Slot(Worker(1, 7), {At(0, 8), At(0, 16)}, 4);
    ASSERT_TRUE(Execute());
    EXPECT_TRUE(Has(Logs(), "LOG - Cobertura de plaza <N/A>"));
    EXPECT_EQ(FreeTasks(4), (TSpanList{{At(-1, 8), At(-1, 9)}}));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpHorario, At(0, 8), At(0, 16), 4}}));
}

TEST_F(AlgorithmTest, PreparationOfPostsAndEmployees) {
    // Post 1: a free task of the day before stays, one of the interval is made again.
    TActivity* post = Post(1, 7, {{At(0, 8), At(0, 9)}});
    for (int64_t start : {At(-1, 8), At(0, 12)})
        m_Plan.AddFreeTask(1, plantest::Task(1, start, Hour));
    // Post 2: its only need reaches past the interval. Post 3 is included but does not exist.
    Post(2, 7, {{At(0, 22), At(1, 2)}});
    m_Plan.AddObjectClass(bcPlaza, 3);
    // Employee 1: two overlapping restriction slots (the first is kept) and a holiday.
    TWorker* worker = Worker(1, 8);
    Slot(worker, {At(0, 10), At(0, 12)});
    Slot(worker, {At(0, 11), At(0, 13)}, 2);
    static_cast<TCyclePointMgr*>(worker)->Add(NewPoint(At(0, 14), At(0, 16), tpFestivo));
    // Employee 9 is included but deleted; employee 6 is planned but no longer included.
    m_Plan.AddObjectClass(bcEmpleado, 9);
    m_Plan.AddItemWorker(6, new TItemPlann());
    m_Plan.DelObjectClass(bcEmpleado, 6);
    // Items of employee 1 from before the interval stay; from it on they are made again.
    m_Plan.AddWorker(1);
    auto* before = new TItemPlann();
    before->SetInicio(TFecha(At(-1, 8)));
    before->SetDuration(TDuration(Hour));
    m_Plan.AddItemWorker(1, before);
    auto* inside = new TItemPlann();
    inside->SetInicio(TFecha(At(0, 20)));
    inside->SetDuration(TDuration(Hour));
    m_Plan.AddItemWorker(1, inside);

    ASSERT_TRUE(Execute());
    EXPECT_EQ(clasifytest::Messages(),
              (std::vector<std::string>{"ERR - No contiene TAREAS a cubrir en el intervalo [P2]",
                                        "Se excluye la referencia al empleado 9 porque ya no existe"}));
    EXPECT_EQ(FreeTasks(1), (TSpanList{{At(-1, 8), At(-1, 9)}, {At(0, 8), At(0, 9)}}));
    EXPECT_EQ(m_Plan.GetFreeTasksMgr(2), nullptr);
    EXPECT_FALSE(m_Plan.Contain(bcEmpleado, 9));
    EXPECT_EQ(m_Plan.GetWorker(9), nullptr);
    EXPECT_EQ(m_Plan.GetWorker(6), nullptr);
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpLibre, At(-1, 8), At(-1, 9), 0},
                                                {tpHorario, At(0, 10), At(0, 12), 0},
                                                {tpFestivo, At(0, 14), At(0, 16), 0}}));
    // The expanded points are discarded.
    EXPECT_EQ(static_cast<TCyclePointMgr*>(worker)->Count(), 0);
    EXPECT_EQ(static_cast<TCyclePointMgr*>(post)->Count(), 0);
}

TEST_F(AlgorithmTest, AnEmployeeOfSeveralPostsProfessionPutsThemAllToCover) {
    Post(1, 7, {{At(0, 8), At(0, 10)}});
    Post(2, 7, {{At(0, 10), At(0, 12)}});
    Post(3, 8, {{At(0, 12), At(0, 14)}});
    Slot(Worker(1, 7), {At(0, 8), At(0, 14)});
    ASSERT_TRUE(Execute());
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 8), At(0, 10), 1},
                                                {tpTarea, At(0, 10), At(0, 12), 2},
                                                {tpLibre, At(0, 12), At(0, 14), 0}}));
    EXPECT_EQ(FreeTasks(3), (TSpanList{{At(0, 12), At(0, 14)}}));
}

TEST_F(AlgorithmTest, ExecuteStampsThePlanPacksItsFreeTasksAndDropsItsView) {
    Post(1, 7, {{At(0, 8), At(0, 10)}, {At(0, 10), At(0, 12)}, {At(0, 14), At(0, 15)}});
    Slot(Worker(1, 7), {At(0, 14), At(0, 15)});
    m_Plan.FillActivitiesList(true);
    ASSERT_NE(m_Plan.GetActivity(1), nullptr);
    const TFecha initPlanify = m_Plan.GetInitPlanify();

    EXPECT_TRUE(Execute());
    EXPECT_EQ(double(m_Plan.GetLastPlanify()), double(EncodeDateTime(2023, 6, 1, 9, 30, 0, 0)));
    EXPECT_EQ(m_Plan.GetInitPlanify().Value(), Monday());
    EXPECT_NE(initPlanify.Value(), Monday());
    EXPECT_EQ(m_Plan.GetActivity(1), nullptr);
    // The two uncovered neighbours are joined, with the end of the whole.
    ASSERT_EQ(FreeTasks(1), (TSpanList{{At(0, 8), At(0, 12)}}));
    EXPECT_EQ(m_Plan.GetFreeTasksMgr(1)->GetPoint(0)->GetEndDate().Value(), At(0, 12));
    TPlann copy;
    copy.SetFreeTasksStr(m_Plan.GetFreeTasksStr());
    copy.UnzipFreeTasks();
    ASSERT_NE(copy.GetFreeTasksMgr(1), nullptr);
    ASSERT_EQ(copy.GetFreeTasksMgr(1)->Count(), 1);
    EXPECT_EQ(copy.GetFreeTasksMgr(1)->GetPoint(0)->GetEndDate().Value(), At(0, 12));
}

TEST_F(AlgorithmTest, AFreeTaskWithAStaleEndIsCoveredToItsWholeLength) {
    // A task of 08:00-12:00 whose box still ends at 10:00, as a join by compaction leaves it.
    Post(1, 7);
    TItemActivity* task = plantest::Task(1, At(0, 8), 4 * Hour);
    task->SetEndDate(TFecha(At(0, 10)));
    m_Plan.AddFreeTask(1, task);
    TItemPlann* slot = new TItemPlann();
    slot->SetState(tpHorario);
    slot->SetInicio(TFecha(At(0, 10, 30)));
    slot->SetDuration(TDuration(90 * Minute));
    slot->SetActivity(1);
    slot->SetWorker(1);
    ASSERT_TRUE(m_Plan.AddItemWorker(1, slot));
    m_Algorithm.iBind(&m_Plan, &m_Params);
    m_Algorithm.m_PostsToCover = {1};
    TAlgorithm::TPointList slots{slot};
    m_Algorithm.iTestReplanify(slots);
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpTarea, At(0, 10, 30), At(0, 12), 1}}));
    ASSERT_EQ(FreeTasks(1), (TSpanList{{At(0, 8), At(0, 10, 30)}}));
    EXPECT_EQ(m_Plan.GetFreeTasksMgr(1)->GetPoint(0)->GetEndDate().Value(), At(0, 10, 30));
}

TEST_F(AlgorithmTest, WithoutSlotsThePlanIsNotStamped) {
    Post(1, 7, {{At(0, 8), At(0, 10)}});
    Worker(1, 7);
    const TFecha initPlanify = m_Plan.GetInitPlanify();
    EXPECT_TRUE(Execute());
    EXPECT_EQ(double(m_Plan.GetLastPlanify()), 0.0);
    EXPECT_EQ(m_Plan.GetInitPlanify(), initPlanify);
    EXPECT_FALSE(m_Plan.GetFreeTasksStr().empty());
    EXPECT_TRUE(Logs().empty());
}

TEST_F(AlgorithmTest, WithoutReassignmentNothingIsCoveredButThePlanIsStamped) {
    Post(1, 7, {{At(0, 8), At(0, 10)}});
    Slot(Worker(1, 7), {At(0, 8), At(0, 10)});
    m_Params.SetReassignPosts(false);
    EXPECT_TRUE(Execute());
    EXPECT_EQ(Logs(), std::vector<std::string>{"LOG - No está activada la replanificación automática"});
    EXPECT_EQ(FreeTasks(1), (TSpanList{{At(0, 8), At(0, 10)}}));
    EXPECT_EQ(Items(1), (std::vector<TItemView>{{tpHorario, At(0, 8), At(0, 10), 0}}));
    EXPECT_EQ(m_Plan.GetInitPlanify().Value(), Monday());
    EXPECT_NE(double(m_Plan.GetLastPlanify()), 0.0);
}

TEST_F(AlgorithmTest, ItemsBackToFreeTasksAndFreeTasksFromAnExistingPlan) {
    Post(1, 7);
    m_Algorithm.iBind(&m_Plan, &m_Params);
    auto item = [&](int hour, short type, bool fixed, bool done) {
        auto* p = new TItemPlann();
        p->SetState(type);
        p->SetInicio(TFecha(At(0, hour)));
        p->SetDuration(TDuration(Hour));
        p->SetActivity(1);
        p->SetFixed(fixed);
        p->SetDone(done);
        EXPECT_TRUE(m_Plan.AddItemWorker(1, p));
        return p;
    };
    TItemPlann* task = item(8, tpTarea, false, false);
    item(10, tpTarea, true, false);
    item(12, tpTarea, false, true);
    TItemPlann* cover = item(14, tpCobertura, false, false);
    TItemPlann* free = item(16, tpLibre, false, false);

    // Unfixed, undone task items give free tasks; the items stay.
    m_Algorithm.iReinitPlanify(&m_Plan);
    EXPECT_EQ(FreeTasks(1), (TSpanList{{At(0, 8), At(0, 9)}, {At(0, 14), At(0, 15)}}));
    EXPECT_EQ(m_Plan.GetWorker(1)->Count(), 5);

    // Back to free tasks: a task gives one, a free slot none; both are marked.
    m_Plan.DelFreeTasks(1);
    TAlgorithm::TPointList items{free, task};
    m_Algorithm.iAddFreeTasksToPlan(tpIncidencia, 33, items);
    EXPECT_EQ(FreeTasks(1), (TSpanList{{At(0, 8), At(0, 9)}}));
    for (TItemPlann* p : {task, free}) {
        EXPECT_TRUE(p->GetFixed());
        EXPECT_EQ(p->GetState(), tpIncidencia);
        EXPECT_EQ(p->GetActivity(), 33);
    }
    EXPECT_EQ(m_Algorithm.m_PostsToCover, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(cover->GetState(), tpCobertura);
}

// Employees and posts expanded by their own classes: two employees of the same profession on
// 08:00-16:00 every day, a post needing 09:00-13:00 and 13:00-17:00 every day.
TEST_F(AlgorithmTest, ExpandedEmployeesCoverExpandedPosts) {
    Sequence(3, std::vector<TSpans>(7, {{Hm(8), Hm(16)}}));
    TActivity* post = Post(1, 7);
    post->SetInitTasks(EncodeDate(2023, 1, 1));
    for (int hour : {9, 13}) {
        TCyclePoint need(TFecha(At(0, hour)), tpTarea, TDuration(4 * Hour));
        need.SetPeriodicity(tgDiario);
        need.SetWithWeekend(true);
        post->AddCycle(&need, nullptr, false);
    }
    for (int32_t id : {1, 2}) {
        TWorker* worker = Worker(id, 7);
        TPlanifyRest contract;
        contract.SetRestType(rtContrato);
        contract.SetInitWorkRest(TFecha(EncodeDate(2023, 1, 1)));
        contract.SetEndWork(TFecha(EncodeDate(2023, 12, 31)));
        contract.SetSchedule(3);
        worker->AddCycle(&contract, nullptr, false);
        worker->SetInitWork(EncodeDate(2023, 1, 1));
        worker->SetEndWork(EncodeDate(2023, 12, 31));
    }
    m_Params.SetToDate(TFecha(At(7, 0)));
    post->Expand(m_Params.GetFromDate(), m_Params.GetToDate(), true);
    for (int32_t id : {1, 2})
        static_cast<TWorker*>(m_Workers->GetObjectA(id, false))->Expand(m_Params.GetFromDate(), m_Params.GetToDate(), true);

    ASSERT_TRUE(Execute());
    // 09-13 ties and goes to employee 2, prepared later; of 13-17 his free 13-16 wins the tie
    // with employee 1's 08-16 (later start); 16-17 finds nobody.
    std::vector<TItemView> second, first;
    TSpanList free;
    for (int day = 0; day < 7; ++day) {
        second.push_back({tpLibre, At(day, 8), At(day, 9), 0});
        second.push_back({tpTarea, At(day, 9), At(day, 13), 1});
        second.push_back({tpTarea, At(day, 13), At(day, 16), 1});
        first.push_back({tpHorario, At(day, 8), At(day, 16), 0});
        free.emplace_back(At(day, 16), At(day, 17));
    }
    EXPECT_EQ(Items(2), second);
    EXPECT_EQ(Items(1), first);
    EXPECT_EQ(FreeTasks(1), free);
}

} // namespace
