// The outcome of a whole planning run on the generated workload, held fixed: which employee takes
// which piece of which task, and what stays free, is decided by the candidate order and the
// ranking's ties, so any change to the covering pass that changes a single choice changes the
// digest of the plan. The digests were recorded from the run as it stands; a change that is
// meant to alter the choices records them again, knowingly.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>

#include "../domain/test_clasifysupport.h"
#include "Itemplann.h"
#include "Plannworkload.h"

namespace {

struct OutcomeCase {
    bool changeSchedule;
    const char* plan; // digest of every employee's items and every post's free tasks
    const char* logs; // digest of the run's log lines, in order
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << (c.changeSchedule ? "changing" : "keeping"); }
};

class PlanOutcomeTest : public clasifytest::ClasifyDbTest, public ::testing::WithParamInterface<OutcomeCase> {
protected:
    void SetUp() override {
        ClasifyDbTest::SetUp();
        ASSERT_TRUE(StartUp());
        // Few professions and groups for many employees: the ranking's ties decide most tasks. More
        // needs than they can cover, even changing schedules: some tasks stay free.
        plannworkload::TShape shape;
        shape.Employees = 60;
        shape.Posts = 7;
        shape.Months = 2;
        shape.Professions = 2;
        shape.Groups = 2;
        shape.Seed = 77;
        W = plannworkload::Generate(shape);
        ShutDown();
        ASSERT_TRUE(StartUp());
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
    }
    void TearDown() override {
        MessagesMgr->PopLogs();
        ShutDown();
        ClasifyDbTest::TearDown();
    }

    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 0, 0, 0)};
    plannworkload::TWorkload W;
};

TEST_P(PlanOutcomeTest, APlanningRunGivesTheRecordedPlan) {
    TPlann* plan = PlannMgr->LoadPlann(W.Plann);
    ASSERT_NE(plan, nullptr);
    TParamsAlgorithm params;
    plannworkload::RunParams(W, params);
    params.SetCanChangeSchedule(GetParam().changeSchedule);
    ASSERT_TRUE(PlannMgr->Planify(plan, &params, nullptr));

    const int64_t count = std::accumulate(plan->GetPlanifiedWorkers().begin(), plan->GetPlanifiedWorkers().end(),
                                          int64_t{0}, [](int64_t n, const auto& w) { return n + w.second->Count(); });
    const std::string items = plannworkload::Digest(*plan);
    plannworkload::TDigest logs;
    logs.Add(MessagesMgr->GetLogs());

    const plannworkload::TCoverage coverage = plannworkload::Coverage(*plan, W.From, W.To);
    ASSERT_GT(count, 60 * 30);
    ASSERT_GT(coverage.Covered, 0);
    ASSERT_LT(coverage.Covered, coverage.Needed);
    EXPECT_EQ(items, GetParam().plan) << "coverage " << coverage.Covered << " of " << coverage.Needed;
    EXPECT_EQ(logs.Hex(), GetParam().logs);
}

INSTANTIATE_TEST_SUITE_P(Workload, PlanOutcomeTest,
                         ::testing::Values(OutcomeCase{false, "f602376dcaf949d9", "3fab18e3e0ba8413"},
                                           OutcomeCase{true, "a08f9ece22a66711", "dd83b84a62081754"}),
                         [](const auto& info) { return std::string(info.param.changeSchedule ? "ChangingSchedules" : "KeepingSchedules"); });

} // namespace
