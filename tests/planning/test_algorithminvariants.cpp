// The covering pass on generated plans: two weeks, 24 employees with dedicated, grouped and
// profession slots, 8 posts with random needs. Whatever the choices, no employee holds two
// overlapping items, every post's needs are covered or left free exactly once, and the
// employees' working time is only cut, never made up or lost.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_algorithmsupport.h"

using namespace algotest;

namespace {

constexpr int Days = 14;
constexpr int Posts = 8;
constexpr int Workers = 24;

struct InvariantCase {
    unsigned seed;
    bool changeSchedule;
};

class GeneratedPlanTest : public AlgorithmFixture, public ::testing::WithParamInterface<InvariantCase> {
protected:
    // `count` disjoint intervals within the day (never touching), starting and ending on
    // multiples of `step` minutes.
    TSpanList Intervals(int day, int count) {
        std::uniform_int_distribution<int> minute(0, 24 * 60 / m_Step);
        std::vector<int> marks;
        while (static_cast<int>(marks.size()) < 2 * count) {
            const int m = minute(m_Random) * m_Step;
            if (std::find(marks.begin(), marks.end(), m) == marks.end()) marks.push_back(m);
        }
        std::sort(marks.begin(), marks.end());
        TSpanList spans;
        for (size_t i = 0; i + 1 < marks.size(); i += 2)
            spans.emplace_back(At(day, 0, marks[i]), At(day, 0, marks[i + 1]));
        return spans;
    }
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_Random); }

    std::mt19937 m_Random;
    int m_Step = 1;
    std::vector<TSpanList> m_Needs = std::vector<TSpanList>(Posts + 1);
    std::vector<TSpanList> m_Slots = std::vector<TSpanList>(Workers + 1);
};

TEST_P(GeneratedPlanTest, NothingOverlapsNothingIsLostNothingIsCoveredTwice) {
    const InvariantCase& c = GetParam();
    m_Random.seed(c.seed);
    // Half hours make tasks as long as the daily schedules on offer.
    m_Step = c.changeSchedule ? 30 : 1;
    m_Params.SetToDate(TFecha(At(Days, 0)));
    m_Params.SetCanChangeSchedule(c.changeSchedule);
    // Posts 1-4 of profession 7, 5-8 of profession 8; group 40 holds 2, 3 and 6, group 41 7 and 8.
    m_Clasify->Node(40, 12);
    m_Clasify->Node(41, 12);
    for (int32_t post : {2, 3, 6})
        m_Clasify->Member(40, bcPlaza, post);
    for (int32_t post : {7, 8})
        m_Clasify->Member(41, bcPlaza, post);
    // Sequence 5 offers daily schedules of 2, 3, 4, 6 and 8 hours; the pool a few more.
    Sequence(5, {{{Hm(8), Hm(10)}}, {{Hm(8), Hm(11)}}, {{Hm(8), Hm(12)}}, {{Hm(8), Hm(14)}}, {{Hm(8), Hm(16)}}}, 0, 24);
    PoolSchedule(900, {{Hm(9), Hm(10, 30)}});
    PoolSchedule(901, {{Hm(13), Hm(18)}});

    for (int32_t post = 1; post <= Posts; ++post) {
        for (int day = 0; day < Days; ++day)
            for (const TSpan& need : Intervals(day, Pick(1, 3)))
                m_Needs[post].push_back(need);
        Post(post, post <= 4 ? 7 : 8, m_Needs[post]);
    }
    int employeeDays = 0;
    for (int32_t id = 1; id <= Workers; ++id) {
        TWorker* worker = Worker(id, id % 2 ? 7 : 8);
        for (int day = 0; day < Days; ++day) {
            const TSpanList spans = Intervals(day, Pick(0, 2));
            employeeDays += !spans.empty();
            for (const TSpan& span : spans) {
                const int kind = Pick(0, 9);
                const int32_t post = kind < 3 ? Pick(1, Posts) : 0;
                const int32_t group = kind >= 3 && kind < 6 ? 40 + Pick(0, 1) : 0;
                Slot(worker, span, post, group, tpHorario, Pick(0, 1) ? 5 : 0, Pick(0, 3) == 0);
                m_Slots[id].push_back(span);
            }
        }
    }
    ASSERT_GT(employeeDays, 200);

    ASSERT_TRUE(Execute());

    // Employees: items in start order, apart, up to date; the covered ones make the modified list.
    std::vector<TSpanList> covered(Posts + 1);
    std::vector<int32_t> modified;
    int moved = 0; // slots that took another daily schedule
    for (int32_t id = 1; id <= Workers; ++id) {
        const TPlanifiedObject* worker = m_Plan.GetWorker(id);
        ASSERT_NE(worker, nullptr);
        TSpanList all;
        for (int i = 0; i < worker->Count(); ++i) {
            const TItemPlann* item = TItemPlann::Cast(worker->GetPoint(i));
            ASSERT_NE(item, nullptr);
            if (i > 0) {
                ASSERT_LE(worker->GetPoint(i - 1)->EndValue(), item->StartValue()) << "employee " << id;
            }
            EXPECT_EQ(item->GetEndDate().Value(), item->EndValue());
            EXPECT_EQ(item->GetWorker(), id);
            all.emplace_back(item->StartValue(), item->EndValue());
            if (item->GetState() == tpTarea) {
                ASSERT_GE(item->GetActivity(), 1);
                ASSERT_LE(item->GetActivity(), Posts);
                covered[item->GetActivity()].push_back(all.back());
                moved += item->GetSchedule() > 0;
                if (modified.empty() || modified.back() != id) modified.push_back(id);
            }
        }
        // Without changes of schedule his time is only cut: the same hours, pieces inside slots.
        if (!c.changeSchedule) {
            EXPECT_EQ(Union(all), Union(m_Slots[id])) << "employee " << id;
            for (const TSpan& piece : all)
                EXPECT_TRUE(std::any_of(m_Slots[id].begin(), m_Slots[id].end(), [&](const TSpan& s) {
                    return s.first <= piece.first && piece.second <= s.second;
                })) << "employee " << id;
        }
    }
    EXPECT_EQ(m_Algorithm.GetModifiedWorkersList(), modified);
    EXPECT_EQ(moved > 0, c.changeSchedule);

    // Posts: covered items and remaining free tasks are the needs, each second once.
    int64_t coveredTotal = 0, freeTotal = 0;
    for (int32_t post = 1; post <= Posts; ++post) {
        const TSpanList free = FreeTasks(post);
        TSpanList both = covered[post];
        both.insert(both.end(), free.begin(), free.end());
        EXPECT_EQ(Union(both), Union(m_Needs[post])) << "post " << post;
        EXPECT_EQ(Length(covered[post]) + Length(free), Length(m_Needs[post])) << "post " << post;
        for (size_t i = 1; i < free.size(); ++i)
            EXPECT_LT(free[i - 1].second, free[i].first) << "post " << post; // ordered, joined
        for (int i = 0; i < m_Plan.GetFreeTasksMgr(post)->Count(); ++i) {
            const TBasicPoint* task = m_Plan.GetFreeTasksMgr(post)->GetPoint(i);
            EXPECT_EQ(task->GetEndDate().Value(), task->EndValue());
        }
        coveredTotal += Length(covered[post]);
        freeTotal += Length(free);
    }
    // The generated plans leave both covered and uncovered work.
    EXPECT_GT(coveredTotal, 0);
    EXPECT_GT(freeTotal, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPlanTest,
                         ::testing::Values(InvariantCase{1, false}, InvariantCase{2, false}, InvariantCase{3, false},
                                           InvariantCase{1, true}, InvariantCase{2, true}, InvariantCase{3, true}),
                         [](const ::testing::TestParamInfo<InvariantCase>& info) {
                             return std::string(info.param.changeSchedule ? "ChangeSchedule" : "Fixed") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

} // namespace
