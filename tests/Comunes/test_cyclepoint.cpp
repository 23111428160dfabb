/*
 * Checks the cycle point, a point with a start and a duration that also has a periodicity, a
 * weekend flag, an incidence and an end date. Its text form serves as the yardstick in several
 * tests: eight fields split by semicolons, in the order start, duration, type, level, periodicity,
 * weekend flag, incidence and end date, with times in seconds. The group is not part of that text,
 * so it is checked separately.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Cyclepoint.h"
#include "Globalmgr.h"
#include "Sysutils.h"

namespace {

// 6 January 2006 00:00.
const TFecha kEpiphany(int64_t(3345667200));

TCyclePoint Holiday() {
    TCyclePoint c(kEpiphany, tpFestivo, TDuration(86400));
    c.SetLevel(1);
    c.SetPeriodicity(4);
    c.SetWithWeekend(true);
    return c;
}

} // namespace

TEST(CyclePoint, ConstructorsAndDefaults) {
    TCyclePoint plain;
    EXPECT_EQ(plain.GetPeriodicity(), 0);
    EXPECT_FALSE(plain.GetWithWeekend());
    EXPECT_EQ(plain.GetIncidence(), 0);
    plain.SetInicio(kEpiphany);
    plain.SetDuration(TDuration(3600));
    EXPECT_EQ(plain.GetEndDate(), TFecha()); // the end date field, not start + duration

    TCyclePoint fromDate(EncodeDateTime(2006, 1, 6, 8, 0, 0, 0), tpIncidencia, 2.5f);
    EXPECT_EQ(fromDate.GetLevel(), 1);
    EXPECT_EQ(fromDate.GetType(), tpIncidencia);
    // 2.5 hours given as a float become 2.5 * 3600 = 9000 seconds.
    EXPECT_EQ(fromDate.GetDurationValue(), 9000);

    TCyclePoint fromFecha(kEpiphany, tpVacaciones, TDuration(60, dtStored));
    EXPECT_EQ(fromFecha.GetLevel(), 0);
    EXPECT_EQ(fromFecha.GetDuration().Type(), dtStored);
    EXPECT_EQ(fromFecha.GetGroup(), 0);
}

TEST(CyclePoint, CopiesKeepTheGroupAssignedPointsDoNot) {
    TCyclePoint c = Holiday();
    c.SetIncidence(77);
    c.SetEndDate(TFecha(int64_t(3600000000)));
    c.SetGroup(5);

    std::unique_ptr<TBasicPoint> copy(c.Instance());
    auto* cycle = dynamic_cast<TCyclePoint*>(copy.get());
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->GetGroup(), 5);
    EXPECT_EQ(cycle->WriteToStr(), c.WriteToStr());

    TBasicPoint point(TFecha(100), TDuration(200));
    point.SetGroup(3);
    // Assigning a plain point replaces the start and resets the group to 0 instead of taking the
    // 3, while periodicity and incidence stay as they were.
    c = point;
    EXPECT_EQ(c.GetGroup(), 0);
    EXPECT_EQ(c.StartValue(), 100);
    EXPECT_EQ(c.GetPeriodicity(), 4);
    EXPECT_EQ(c.GetIncidence(), 77);

    // From a point that is no cycle point: its point fields, the cycle fields at their defaults.
    std::unique_ptr<TBasicPoint> made(Holiday().Instance(&point));
    auto* fromPoint = dynamic_cast<TCyclePoint*>(made.get());
    ASSERT_NE(fromPoint, nullptr);
    EXPECT_EQ(fromPoint->StartValue(), 100);
    EXPECT_EQ(fromPoint->GetGroup(), 3);
    EXPECT_EQ(fromPoint->GetPeriodicity(), 0);
    EXPECT_EQ(fromPoint->GetEndDate(), TFecha());
}

TEST(CyclePoint, TextForm) {
    EXPECT_EQ(Holiday().WriteToStr(), "3345667200;86400;4;1;4;1;0;0");

    TCyclePoint c = Holiday();
    c.SetIncidence(-12);
    c.SetEndDate(TFecha(int64_t(3600000000)));
    c.SetWithWeekend(false);
    TCyclePoint back;
    back.ReadFromStr(c.WriteToStr());
    EXPECT_EQ(back.WriteToStr(), "3345667200;86400;4;1;4;0;-12;3600000000");
    EXPECT_EQ(back.GetEndDate(), TFecha(int64_t(3600000000)));
}

TEST(CyclePoint, Reading) {
    // Fewer than eight values leave the point as it was. The last text has nine pieces, but two
    // are empty and the seven left are too few.
    for (const char* shortText : {"1;2;3;1;4", "1;2;3;1;4;1", "1;2;3;1;4;1;0", "1;;2;3;1;4;;1;0"}) {
        TCyclePoint c = Holiday();
        c.ReadFromStr(shortText);
        EXPECT_EQ(c.WriteToStr(), Holiday().WriteToStr()) << shortText;
    }

    TCyclePoint c;
    // The level may be written as 2.0, and a weekend field of 2 counts as true.
    c.ReadFromStr("10;20;6;2.0;2;2;9;30");
    EXPECT_TRUE(c.GetWithWeekend());
    EXPECT_EQ(c.GetLevel(), 2);
    EXPECT_EQ(c.GetPeriodicity(), 2);
    EXPECT_EQ(c.GetIncidence(), 9);
    c.ReadFromStr("10;20;6;2;2;0;9;30");
    EXPECT_FALSE(c.GetWithWeekend());

    TCyclePoint failing;
    // Fields are stored as they are read: periodicity, the fifth, is already 2 when the sixth
    // fails, and the end date behind it keeps its default.
    EXPECT_THROW(failing.ReadFromStr("10;20;6;2;2;yes;9;30"), EConvertError);
    EXPECT_EQ(failing.GetPeriodicity(), 2);
    EXPECT_FALSE(failing.GetWithWeekend());
    EXPECT_EQ(failing.GetEndDate(), TFecha());
}

TEST(CyclePoint, ColourFollowsTheGlobalTable) {
    TCyclePoint c = Holiday();
    EXPECT_EQ(c.GetColor(), 0x000080u);
    // The table is shared by the whole program, so it is restored below. Type 4 takes the entry at
    // index 4, the fifth.
    TGlobalMgr::Instance().SetColors({1, 2, 3, 4, 5});
    EXPECT_EQ(c.GetColor(), 5u);
    TGlobalMgr::Instance().RestartColors();
    c.SetType(13);
    EXPECT_EQ(c.GetColor(), 0x808000u);
}
