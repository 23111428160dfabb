// The calendar and schedule-sequence managers in the model start-up on a new database file.
#include <gtest/gtest.h>

#include "../objects/test_dbmgrsupport.h"
#include "Calendarmgr.h"
#include "Controlmgrs.h"
#include "Seqschedulemgr.h"
#include "test_storesupport.h"

namespace {

// Starts the model with the calendar and schedule-sequence managers registered, and checks what a
// new database file receives. A recording classification stands in for the real one, so the order
// in which rows are classified can be read back. TearDown resets the managers first, while their
// factories and the classification are still in place, and clears the service pointer before the
// recorder, a member of this fixture, is destroyed.
class StoreStartupTest : public storetest::TStoreTest {
protected:
    void SetUp() override {
        TStoreTest::SetUp();
        RegisterCalendarMgr();
        RegisterSeqScheduleMgr();
        TBasicObjectMgrS::SetClasifyService(&m_Clasify);
    }
    void TearDown() override {
        ControlMgrs::Reset(true);
        TBasicObjectMgrS::SetClasifyService(nullptr);
        ControlMgrs::UnregisterFactory(ControlMgrs::msCalendar);
        ControlMgrs::UnregisterFactory(ControlMgrs::msSeqSchedule);
        TStoreTest::TearDown();
    }

    dbmgrtest::TRecordingClasify m_Clasify;
};

TEST_F(StoreStartupTest, ANewDatabaseGetsTheDefaultRowsOnceAndThePoolIsFilled) {
    ASSERT_TRUE(ControlMgrs::Init());
    ASSERT_NE(CalendarMgr, nullptr);
    ASSERT_NE(SeqScheduleMgr, nullptr);
    EXPECT_EQ(CalendarMgr, ControlMgrs::GetModelMgr(ControlMgrs::msCalendar));
    EXPECT_EQ(SeqScheduleMgr, ControlMgrs::GetModelMgr(ControlMgrs::msSeqSchedule));
    EXPECT_EQ(Count("CALENDAR_TB"), 3);
    EXPECT_EQ(Count("SCHEDULES_TB"), 1);
    EXPECT_EQ(Count("SCHEDULE_TB"), 5);
    EXPECT_EQ(SeqScheduleMgr->ScheduleCount(), 5u);
    // Each default row was classified under its class.
    std::vector<std::pair<int32_t, int32_t>> clasified;
    for (const auto& call : m_Clasify.Clasified)
        clasified.emplace_back(call.Node, call.ID);
    // Three calendar rows under node 7, then one sequence under 18. The five rows of SCHEDULE_TB
    // bring no call.
    EXPECT_EQ(clasified, (std::vector<std::pair<int32_t, int32_t>>{{7, 1}, {7, 2}, {7, 3}, {18, 1}}));

    EXPECT_TRUE(ControlMgrs::Reset(false));
    EXPECT_EQ(CalendarMgr, nullptr);
    EXPECT_EQ(SeqScheduleMgr, nullptr);
    // The second start finds the rows in place: nothing is added, and the five pooled schedules
    // come from the table.
    ASSERT_TRUE(ControlMgrs::Init());
    EXPECT_EQ(Count("CALENDAR_TB"), 3);
    EXPECT_EQ(Count("SCHEDULES_TB"), 1);
    EXPECT_EQ(Count("SCHEDULE_TB"), 5);
    EXPECT_EQ(SeqScheduleMgr->ScheduleCount(), 5u);
}

} // namespace
