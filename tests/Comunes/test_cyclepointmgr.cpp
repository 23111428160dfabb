/*
 * Checks how cycles, points that repeat by a periodicity, are expanded into a list of single
 * occurrences. A test adds cycles to a manager, expands them over an interval that the manager's
 * own range may clip, and looks at the resulting points. Cycles and occurrences live in two lists
 * joined by the group number, which deletion and lookup follow from an occurrence to its cycle.
 * Expanding numbers the groups afresh, so a number read earlier may name another cycle afterwards.
 * The clock, the colour table, the view dates and the static texts are shared by the program, so
 * tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Basicbox.h"
#include "Cyclepointmgr.h"
#include "Globalmgr.h"
#include "Rutinasfecha.h"
#include "Sysutils.h"

namespace {

TFecha Day(int year, int month, int day, int hour = 0) {
    return TFecha(EncodeDateTime(year, month, day, hour, 0, 0, 0));
}

// The tests hand the raw pointer to a manager and do not delete it themselves, except after
// ClearCycles. The default end of 0 sets no limit to the repetition.
TCyclePoint* NewCycle(TFecha start, int64_t seconds, short periodicity, bool weekend, TFecha end = TFecha()) {
    auto* c = new TCyclePoint(start, tpFestivo, TDuration(seconds));
    c->SetPeriodicity(periodicity);
    c->SetWithWeekend(weekend);
    c->SetEndDate(end);
    return c;
}

// "2/1 9/1": day and month of each expanded point's start.
std::string Days(const TBasicPointMgr& mgr) {
    std::string text;
    for (const TBasicPoint* p : mgr.GetPoints()) {
        if (!text.empty()) text += " ";
        text += std::to_string(p->GetInicio().Day()) + "/" + std::to_string(p->GetInicio().Month());
    }
    return text;
}

// A manager whose range covers 2006.
class CyclePointMgr : public ::testing::Test {
protected:
    // A new manager takes its range from the current year, so without fixed dates the results
    // would depend on the day the tests run.
    void SetUp() override {
        mgr.SetAlterInit(Day(2006, 1, 1));
        mgr.SetAlterEnd(Day(2006, 12, 31));
    }
    void TearDown() override {
        // These texts are static and outlive the manager of the test that set them.
        TCyclePointMgr::Code.clear();
        TCyclePointMgr::Description.clear();
    }
    TCyclePointMgr mgr;
};

} // namespace

TEST(CyclePointMgrRange, DefaultRangeRunsFromThisYearToTheMaximumDate) {
    SetClock([] { return EncodeDateTime(2030, 6, 15, 10, 30, 0, 0); });
    TCyclePointMgr mgr;
    // The clock is replaced only while the manager is constructed. The checks below still see
    // 2030, which shows that the range is fixed by the constructor and not read again later.
    SetClock(nullptr);
    EXPECT_EQ(mgr.GetAlterInit(), Day(2030, 1, 1));
    EXPECT_EQ(mgr.GetAlterEnd(), TGlobalMgr::Instance().MaxDate);
    EXPECT_TRUE(mgr.Empty());
    EXPECT_TRUE(mgr.GetCyclePointsMgr()->Empty());
}

TEST_F(CyclePointMgr, WeeklyCycle) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2, 8), 8 * 3600, 2, false)}, false);
    // 2 January 2006 is a Monday, and periodicity 2 steps by a week, so January holds five
    // occurrences.
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true), 5);
    EXPECT_EQ(Days(mgr), "2/1 9/1 16/1 23/1 30/1");
    for (const TBasicPoint* p : mgr.GetPoints()) {
        EXPECT_EQ(p->GetDurationValue(), 8 * 3600);
        // Hour() gives the seconds since midnight, so 08:00 reads as 28800.
        EXPECT_EQ(p->GetInicio().Hour(), 8 * 3600);
        EXPECT_EQ(p->GetGroup(), 1);
        // typeid demands exactly the base class; a dynamic_cast would also accept a derived point.
        EXPECT_EQ(typeid(*p), typeid(TBasicPoint));
    }
}

TEST_F(CyclePointMgr, WeekendsSkippedOrCounted) {
    // 7 January 2006 is a Saturday, so each weekly step lands on a weekend and the flag alone
    // decides between no occurrence and four.
    mgr.AddCycles({NewCycle(Day(2006, 1, 7, 8), 3600, 2, false)}, false);
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true), 0);
    static_cast<TCyclePoint*>(mgr.GetCyclePoints()[0])->SetWithWeekend(true);
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true), 4);
    EXPECT_EQ(Days(mgr), "7/1 14/1 21/1 28/1");
}

TEST_F(CyclePointMgr, EndDatesAndRanges) {
    // The end date itself may still start an occurrence.
    mgr.AddCycles({NewCycle(Day(2006, 1, 2), 3600, 1, true, Day(2006, 1, 4))}, false);
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true), 3);
    EXPECT_EQ(Days(mgr), "2/1 3/1 4/1");

    // The asked interval runs from 00:00 of its first day to the end of its last day.
    mgr.ResetCycles();
    mgr.AddCycles({NewCycle(Day(2006, 1, 2, 10), 3600, 1, true)}, false);
    // The occurrences start at 10:00, so the one on the 3rd lies before the asked 18:00 and the
    // one on the 5th after the asked 01:00. Both count because whole days are taken.
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 3, 18), Day(2006, 1, 5, 1), true), 3);
    EXPECT_EQ(Days(mgr), "3/1 4/1 5/1");

    // ... clipped to the manager's range; a range of 0 does not limit.
    mgr.SetAlterEnd(Day(2006, 1, 3));
    // The manager's last day counts whole as well: the occurrence at 10:00 on 3 January is kept
    // although the range ends at 00:00 that day.
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true), 2);
    mgr.SetAlterEnd(TFecha());
    mgr.SetAlterInit(TFecha());
    EXPECT_EQ(mgr.Expand(Day(2005, 12, 30), Day(2006, 1, 3), true), 2);

    // A cycle without periodicity that ends before the range start gives nothing.
    TCyclePointMgr single;
    single.SetAlterInit(Day(2006, 1, 1));
    single.SetAlterEnd(Day(2006, 12, 31));
    single.AddCycles({NewCycle(Day(2005, 12, 30), 86400, 0, true)}, false);
    EXPECT_EQ(single.Expand(Day(2005, 1, 1), Day(2006, 12, 31), true), 0);
    // A single cycle counts when it overlaps the range, even if it starts before it. The first one
    // ends at 00:00 on 31 December, while this one runs until 12:00 on 1 January.
    single.AddCycles({NewCycle(Day(2005, 12, 31, 12), 86400, 0, true)}, false);
    EXPECT_EQ(single.Expand(Day(2005, 1, 1), Day(2006, 12, 31), true), 1);
}

TEST_F(CyclePointMgr, ExpansionStopsAtTheLastSecondADateCanHold) {
    mgr.SetAlterInit(TFecha());
    mgr.SetAlterEnd(TFecha());
    const int64_t last = std::numeric_limits<int64_t>::max();
    for (short periodicity : {1, 2, 5}) {
        mgr.ResetCycles();
        mgr.AddCycles({NewCycle(TFecha(last - 100000), 60, periodicity, true)}, false);
        SCOPED_TRACE(periodicity);
        // A day is 86400 seconds, so the daily cycle fits one more start at last - 13600, and a
        // further step would overflow. A week is 604800 seconds, more than the 100000 left, so the
        // weekly cycle keeps its first start only.
        EXPECT_EQ(mgr.Expand(TFecha(last - 200000), TFecha(last), true), periodicity == 1 ? 2 : 1);
    }
}

TEST_F(CyclePointMgr, MonthStepsClampTheDayFromThePreviousOccurrence) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 31), 86400, 3, true)}, false);
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 3, 31), true), 3);
    // Each step starts from the occurrence before it: 31 January is cut to 28 February, and March
    // then stays on the 28th instead of returning to the 31st.
    EXPECT_EQ(Days(mgr), "31/1 28/2 28/3");

    // A cycle that started long before the range keeps its own rhythm.
    mgr.ResetCycles();
    mgr.AddCycles({NewCycle(Day(2005, 1, 31), 86400, 3, true), NewCycle(Day(1990, 1, 1, 9), 3600, 2, true),
                   NewCycle(Day(1999, 12, 30, 7), 3600, 1, true), NewCycle(Day(2000, 2, 29), 3600, 4, true)},
                  false);
    mgr.Expand(Day(2006, 1, 1), Day(2006, 3, 5), true);
    // Groups follow the start dates and not the order in the list above: 1990 weekly is 1, 1999
    // daily is 2, 2000 yearly is 3 and 2005 monthly is 4.
    TBasicPointMgr weekly, daily, monthly, yearly;
    for (TBasicPoint* p : mgr.GetPoints()) {
        TBasicPointMgr& target = p->GetGroup() == 1   ? weekly
                                 : p->GetGroup() == 2 ? daily
                                 : p->GetGroup() == 3 ? yearly
                                                      : monthly;
        // A copy is added, so the sorted-out lists hold points of their own and mgr keeps its
        // list.
        target.Add(p->Instance());
    }
    EXPECT_EQ(Days(monthly), "28/1 28/2");
    // 1 January 1990 was a Monday. The Mondays from 2 January to 27 February 2006 are nine, and
    // the next one, 6 March, is past the interval.
    EXPECT_EQ(weekly.Count(), 9);
    for (const TBasicPoint* p : weekly.GetPoints()) {
        EXPECT_EQ(p->GetInicio().DayOfWeek(), 1);
        EXPECT_EQ(p->GetInicio().Hour(), 9 * 3600);
    }
    EXPECT_EQ(daily.Count(), 31 + 28 + 5);
    EXPECT_EQ(daily.GetPoint(0)->GetInicio(), Day(2006, 1, 1, 7));
    // 29 February 2000 was cut to the 28th in 2001 and has stayed there since.
    EXPECT_EQ(Days(yearly), "28/2");
}

TEST_F(CyclePointMgr, ExpansionIntoBoxesCarriesTheOwnersTexts) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2), 86400, 2, false)}, false);
    // The texts are set after the cycle was added, so they must be read when the boxes are made.
    TCyclePointMgr::Code = "CAL";
    TCyclePointMgr::Description = "Calendario laboral";
    TGlobalMgr::Instance().SetColors({0, 0, 0, 0, 0x112233});
    EXPECT_EQ(mgr.ExpandBoxes(Day(2006, 1, 1), Day(2006, 1, 15), true), 2);
    // The table is restored before the boxes are checked, and they still show 0x112233: a box
    // keeps the colour it got during the expansion, whereas a cycle point looks its colour up each
    // time.
    TGlobalMgr::Instance().RestartColors();
    for (TBasicPoint* p : mgr.GetPoints()) {
        auto* box = dynamic_cast<TBasicBox*>(p);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCode(), "CAL");
        EXPECT_EQ(box->GetDescription(), "Calendario laboral");
        EXPECT_EQ(box->GetEndDate().Value(), box->EndValue());
        EXPECT_EQ(box->GetColor(), 0x112233u);
    }
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 15), true), 2);
    EXPECT_EQ(dynamic_cast<TBasicBox*>(mgr.GetPoint(0)), nullptr);

    // The caller's prototype gives the class of the points.
    TCyclePoint prototype;
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 15), &prototype, true), 2);
    auto* occurrence = dynamic_cast<TCyclePoint*>(mgr.GetPoint(1));
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(occurrence->GetInicio(), Day(2006, 1, 9));
    // The prototype has periodicity 0, so the 2 comes from the cycle; the prototype decides the
    // class only.
    EXPECT_EQ(occurrence->GetPeriodicity(), 2);
}

TEST_F(CyclePointMgr, ForceDecidesWhetherAnExpansionIsRebuilt) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2), 3600, 1, true)}, false);
    ASSERT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 10), true), 9);
    TBasicPoint* first = mgr.GetPoint(0);
    // Without force the list already there is kept and its count returned, whatever interval is
    // asked: 9 here, although three days were asked. ExpandBoxes below does the same and makes no
    // boxes.
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 3), false), 9);
    EXPECT_EQ(mgr.GetPoint(0), first);
    EXPECT_EQ(mgr.ExpandBoxes(Day(2006, 1, 1), Day(2006, 1, 3), false), 9);
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 3), true), 2);
}

TEST_F(CyclePointMgr, GroupsFollowTheOrderOfTheCycles) {
    TCyclePoint later(Day(2006, 2, 1), tpIncidencia, TDuration(3600));
    TCyclePoint earlier(Day(2006, 1, 10), tpVacaciones, TDuration(3600));
    TBasicPoint* stored = mgr.AddCycle(&later, nullptr, false);
    EXPECT_NE(stored, &later); // the caller keeps its own point
    EXPECT_EQ(stored->GetGroup(), 1);
    // A new cycle gets the next free number, 2, even though sorting by start puts it first in the
    // list. Until an expansion renumbers them, group and position can therefore differ.
    EXPECT_EQ(mgr.AddCycle(&earlier, nullptr, false)->GetGroup(), 2);
    EXPECT_EQ(mgr.GetCyclePoints()[0]->GetType(), tpVacaciones); // sorted by start

    // Expanding renumbers the cycles in their order.
    TBasicBox prototype;
    mgr.AddCycle(&later, &prototype, true);
    // The second copy of later makes three cycles without periodicity, each giving one occurrence.
    EXPECT_EQ(mgr.Count(), 3);
    EXPECT_NE(dynamic_cast<TBasicBox*>(mgr.GetPoint(0)), nullptr);
    EXPECT_EQ(mgr.GetPoint(0)->GetGroup(), 1);
    EXPECT_EQ(mgr.GetCycleGroup(1)->GetType(), tpVacaciones);
    EXPECT_EQ(mgr.GetCycleGroup(4), nullptr);

    // A list of cycles given with expansion uses its first point as the prototype.
    TCyclePointMgr other;
    other.SetAlterInit(Day(2006, 1, 1));
    other.AddCycles({NewCycle(Day(2006, 1, 2), 3600, 1, true, Day(2006, 1, 3))}, true);
    EXPECT_EQ(other.Count(), 2);
    EXPECT_NE(dynamic_cast<TCyclePoint*>(other.GetPoint(0)), nullptr);
}

TEST_F(CyclePointMgr, OccurrencesOfManyCyclesComeInStartOrder) {
    // Cycles of every step, some starting together with different lengths, one without steps:
    // the list ends as a stable sort by start and length would leave it.
    const short steps[] = {1, 2, 3, 4, 5, 6, 2, 1, 0};
    // Starts are spread over 2 to 5 January at 08:00, 09:00 or 10:00, so no two cycles begin
    // together, but later occurrences meet. The daily cycle of i = 0 and the weekly one of i = 6,
    // both at 08:00 for an hour, coincide from 4 January on.
    for (int i = 0; i < 9; ++i)
        mgr.GetCyclePointsMgr()->Add(
            NewCycle(Day(2006, 1, 2 + i % 4, 8 + i % 3), 3600 * (1 + i % 2), steps[i], i % 2 == 0));
    // Expand numbers the groups in list order, so the cycles must stand in start order before it
    // runs.
    mgr.GetCyclePointsMgr()->Sort();
    ASSERT_GT(mgr.Expand(Day(2006, 1, 1), Day(2006, 12, 31), true), 500);
    // The copy holds the same pointers, so the comparison below demands the same objects in the
    // same places and not merely equal dates.
    std::vector<TBasicPoint*> sorted = mgr.GetPoints();
    std::stable_sort(sorted.begin(), sorted.end(), MinorPoint);
    EXPECT_EQ(mgr.GetPoints(), sorted);
    // Among equals, the occurrences of the earlier cycle come first.
    int ties = 0;
    for (size_t i = 1; i < sorted.size(); ++i) {
        // In a sorted list a neighbour that is not smaller is equal, so what passes this line is a
        // tie.
        if (MinorPoint(sorted[i - 1], sorted[i])) continue;
        ++ties;
        EXPECT_LT(sorted[i - 1]->GetGroup(), sorted[i]->GetGroup());
    }
    // Without a tie the check inside the loop would never have run.
    EXPECT_GT(ties, 0);
}

TEST_F(CyclePointMgr, GroupNumbersGoPastTwoHundredFiftyFive) {
    std::vector<TBasicPoint*> cycles;
    // The cycles start one hour apart and do not repeat, so each gives one occurrence and position
    // i belongs to group i + 1. Kept in eight bits, group 256 would become 0.
    for (int i = 0; i < 257; ++i)
        cycles.push_back(NewCycle(Day(2006, 1, 2).IncHour(static_cast<short>(i)), 60, 0, true));
    mgr.AddCycles(cycles, false);
    EXPECT_EQ(mgr.GetCyclePoints()[255]->GetGroup(), 256);
    mgr.Expand(Day(2006, 1, 1), Day(2006, 12, 31), true);
    EXPECT_EQ(mgr.GetPoint(254)->GetGroup(), 255);
    EXPECT_EQ(mgr.GetPoint(255)->GetGroup(), 256);
    EXPECT_EQ(mgr.GetPoint(256)->GetGroup(), 257);
    // Each group names its own cycle.
    EXPECT_EQ(mgr.GetCycleGroup(257), mgr.GetCyclePoints()[256]);
}

TEST_F(CyclePointMgr, DeletingTheMiddleOccurrenceSplitsTheCycle) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2, 8), 3600, 1, true)}, false);
    ASSERT_EQ(mgr.Expand(Day(2006, 1, 2), Day(2006, 1, 6), true), 5);
    const std::vector<TBasicPoint*> before = mgr.GetPoints();
    // DelCyclePoint takes the occurrence out of the list without deleting it, so the test owns it
    // from here on.
    std::unique_ptr<TBasicPoint> removed(before[2]);
    ASSERT_TRUE(mgr.DelCyclePoint(before[2]));

    EXPECT_EQ(Days(mgr), "2/1 3/1 5/1 6/1");
    const auto cycles = mgr.GetCyclePoints();
    ASSERT_EQ(cycles.size(), 2u);
    // The old cycle now ends at the start of its last remaining occurrence, and a new cycle takes
    // over from the next one. The occurrences behind the gap are moved to group 2 in place,
    // without a new expansion.
    EXPECT_EQ(cycles[0]->GetEndDate(), Day(2006, 1, 3, 8));
    EXPECT_EQ(cycles[1]->GetInicio(), Day(2006, 1, 5, 8));
    EXPECT_EQ(cycles[1]->GetGroup(), 2);
    EXPECT_EQ(before[3]->GetGroup(), 2);
    EXPECT_EQ(before[4]->GetGroup(), 2);
    EXPECT_EQ(before[1]->GetGroup(), 1);

    // Expanded again, the two cycles leave the deleted day out.
    EXPECT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 10), true), 4 + 4);
    // The first cycle gives 2 and 3 January, the second 5 to 10 January, eight in all.
    EXPECT_EQ(Days(mgr), "2/1 3/1 5/1 6/1 7/1 8/1 9/1 10/1");
}

TEST_F(CyclePointMgr, DeletingTheFirstLastAndOnlyOccurrence) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2, 8), 3600, 1, true, Day(2006, 1, 5, 8))}, false);
    ASSERT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true), 4);

    std::unique_ptr<TBasicPoint> first(mgr.GetPoint(0));
    ASSERT_TRUE(mgr.DelCyclePoint(first.get()));
    TBasicPoint* cycle = mgr.GetCyclePoints()[0];
    // Deleting the first occurrence moves the start of the cycle forward by one step and keeps the
    // same cycle object.
    EXPECT_EQ(cycle->GetInicio(), Day(2006, 1, 3, 8));

    // Three occurrences are left, so index 2 is the one on 5 January.
    std::unique_ptr<TBasicPoint> last(mgr.GetPoint(2));
    ASSERT_TRUE(mgr.DelCyclePoint(last.get()));
    EXPECT_EQ(cycle->GetEndDate(), Day(2006, 1, 4, 9)); // the end of the occurrence before it
    EXPECT_EQ(Days(mgr), "3/1 4/1");

    mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 31), true);
    EXPECT_EQ(Days(mgr), "3/1 4/1");

    // A copy of an occurrence names the occurrence of the list that starts with it.
    std::unique_ptr<TBasicPoint> copy(mgr.GetPoint(0)->Instance());
    // The copy is not in the list itself; its group and start lead to the occurrence that is
    // removed.
    ASSERT_TRUE(mgr.DelCyclePoint(copy.get()));
    EXPECT_EQ(Days(mgr), "4/1");

    std::unique_ptr<TBasicPoint> only(mgr.GetPoint(0));
    EXPECT_EQ(mgr.GetCyclePoints().size(), 1u);
    ASSERT_TRUE(mgr.DelCyclePoint(only.get()));
    // With its only occurrence gone the cycle has nothing left to give, so it is removed too.
    EXPECT_TRUE(mgr.GetCyclePoints().empty());
    EXPECT_TRUE(mgr.Empty());

    TBasicPoint stranger;
    stranger.SetGroup(9);
    // No cycle has group 9, so nothing is deleted and the answer is false.
    EXPECT_FALSE(mgr.DelCyclePoint(&stranger));
}

TEST_F(CyclePointMgr, DelCycle) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2), 3600, 1, true), NewCycle(Day(2006, 1, 3, 12), 3600, 2, true)},
                  false);
    ASSERT_EQ(mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 10), true), 9 + 2);
    TBasicPoint occurrence;
    // DelCycle goes by the group alone; the rest of this point is blank.
    occurrence.SetGroup(1);
    ASSERT_TRUE(mgr.DelCycle(&occurrence, true));
    // The new expansion covers the interval asked last, 1 to 10 January; over the whole range the
    // weekly cycle would go on to 17 January.
    EXPECT_EQ(Days(mgr), "3/1 10/1");
    EXPECT_EQ(mgr.GetCyclePoints().size(), 1u);
    EXPECT_NE(dynamic_cast<TCyclePoint*>(mgr.GetPoint(0)), nullptr); // the deleted cycle was the prototype

    // The weekly cycle was group 2 and became 1 when the list was expanded again.
    occurrence.SetGroup(1);
    ASSERT_TRUE(mgr.DelCycle(&occurrence, false));
    EXPECT_FALSE(mgr.DelCycle(&occurrence, false));
    EXPECT_EQ(mgr.Count(), 2); // not expanded again
}

TEST_F(CyclePointMgr, FindingCyclesAndDates) {
    mgr.AddCycles({NewCycle(Day(2006, 3, 1), 86400, 0, true),
                   NewCycle(Day(2006, 5, 1), 86400, 4, true, Day(2009, 5, 1))},
                  false);
    EXPECT_EQ(mgr.FindCycle(Day(2006, 3, 2)), mgr.GetCyclePoints()[0]); // both ends included
    EXPECT_EQ(mgr.FindCycle(Day(2006, 3, 3)), nullptr);
    // Here touching is not enough: the second cycle starts at 00:00 on 1 May, just where the
    // interval ends, and is found only when the interval reaches one hour further.
    EXPECT_EQ(mgr.FindCycles(Day(2006, 2, 1), Day(2006, 5, 1)).size(), 1u);
    EXPECT_EQ(mgr.FindCycles(Day(2006, 2, 1), Day(2006, 5, 1, 1)).size(), 2u);

    EXPECT_EQ(mgr.GetMinDate(), Day(2006, 3, 1));
    // The end date of a repeating cycle counts, even though it lies beyond the manager's range,
    // which ends in 2006.
    EXPECT_EQ(mgr.GetMaxDate(), Day(2009, 5, 1));
    EXPECT_TRUE(mgr.Solap(Day(2009, 1, 1), Day(2010, 1, 1)));
    EXPECT_FALSE(mgr.Solap(Day(2009, 5, 1), Day(2010, 1, 1)));
    mgr.SetAlterInit(Day(2006, 4, 1));
    // The start of the range cuts off the earlier date of the first cycle.
    EXPECT_EQ(mgr.GetMinDate(), Day(2006, 4, 1));

    TCyclePointMgr empty;
    empty.SetAlterInit(Day(2006, 1, 1));
    empty.SetAlterEnd(Day(2006, 12, 31));
    // Without cycles both dates fall back to the manager's range.
    EXPECT_EQ(empty.GetMinDate(), Day(2006, 1, 1));
    EXPECT_EQ(empty.GetMaxDate(), Day(2006, 12, 31));
}

TEST_F(CyclePointMgr, VisibleWindow) {
    const TFecha savedStart = RutinasFecha::StartViewDate, savedEnd = RutinasFecha::EndViewDate;
    RutinasFecha::StartViewDate = Day(1995, 1, 1);
    RutinasFecha::EndViewDate = Day(2100, 1, 1);
    // A view start of 1995 is raised to 2000, or to the manager's start if that is earlier, as
    // with 1998 below. A view start of 2001 is later than both and is used as it is.
    EXPECT_EQ(mgr.GetStartViewDate(), Day(2000, 1, 1));
    EXPECT_EQ(mgr.GetEndViewDate(), std::max(Day(2006, 12, 31), TGlobalMgr::Instance().MaxDate));
    mgr.SetAlterInit(Day(1998, 1, 1));
    EXPECT_EQ(mgr.GetStartViewDate(), Day(1998, 1, 1));
    RutinasFecha::StartViewDate = Day(2001, 1, 1);
    RutinasFecha::EndViewDate = Day(2002, 1, 1);
    EXPECT_EQ(mgr.GetStartViewDate(), Day(2001, 1, 1));
    EXPECT_EQ(mgr.GetEndViewDate(), Day(2002, 1, 1));
    // EXPECT checks carry on after a failure, so the saved dates are put back even then.
    RutinasFecha::StartViewDate = savedStart;
    RutinasFecha::EndViewDate = savedEnd;
}

TEST_F(CyclePointMgr, CyclesXml) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 6), 86400, 4, true), NewCycle(Day(2006, 8, 15), 86400, 4, false)},
                  false);
    std::string xml;
    ASSERT_TRUE(mgr.SaveCyclesToXML(xml));
    EXPECT_NE(xml.find("<POINT>3345667200;86400;4;0;4;1;0;0</POINT>"), std::string::npos);

    TCyclePointMgr loaded;
    TCyclePoint prototype;
    ASSERT_TRUE(loaded.LoadCyclesFromXML(xml, &prototype));
    const auto cycles = loaded.GetCyclePoints();
    ASSERT_EQ(cycles.size(), 2u);
    // The stored text has no group, so loading numbers the cycles from 1.
    EXPECT_EQ(cycles[0]->GetGroup(), 1);
    EXPECT_EQ(cycles[1]->GetGroup(), 2);
    EXPECT_EQ(cycles[1]->WriteToStr(), mgr.GetCyclePoints()[1]->WriteToStr());
    EXPECT_EQ(loaded.AsString(), mgr.AsString());

    // A cycle added afterwards does not take the group of a loaded one.
    TCyclePoint extra(Day(2006, 12, 25), tpFestivo, TDuration(86400));
    EXPECT_EQ(loaded.AddCycle(&extra, nullptr, false)->GetGroup(), 3);

    // Cycles added from XML take the next group numbers.
    loaded.AddCycles(xml, &prototype, false);
    // Three cycles plus the two from the XML make five, so the new ones hold groups 4 and 5.
    EXPECT_EQ(loaded.GetCyclePoints().size(), 5u);
    EXPECT_NE(loaded.GetCycleGroup(5), nullptr);
    // A single space is what saving an empty list gives, as checked below; reading it adds
    // nothing.
    loaded.AddCycles(" ", &prototype, true);
    EXPECT_EQ(loaded.GetCyclePoints().size(), 5u);

    std::string empty;
    TCyclePointMgr none;
    none.SaveCyclesToXML(empty);
    EXPECT_EQ(empty, " ");
}

TEST_F(CyclePointMgr, ClearAndResetCycles) {
    mgr.AddCycles({NewCycle(Day(2006, 1, 2), 3600, 1, true)}, false);
    mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 3), true);
    // ClearCycles empties both lists without deleting the points, so their pointers must be copied
    // first or nobody could free them.
    std::vector<TBasicPoint*> points = mgr.GetPoints();
    std::vector<TBasicPoint*> cycles = mgr.GetCyclePoints();
    mgr.ClearCycles();
    EXPECT_TRUE(mgr.Empty());
    EXPECT_TRUE(mgr.GetCyclePointsMgr()->Empty());
    for (TBasicPoint* p : points)
        delete p;
    for (TBasicPoint* p : cycles)
        delete p;

    mgr.AddCycles({NewCycle(Day(2006, 1, 2), 3600, 1, true)}, false);
    mgr.Expand(Day(2006, 1, 1), Day(2006, 1, 3), true);
    // ResetCycles also empties both lists, but leaves the test nothing to delete.
    mgr.ResetCycles();
    EXPECT_TRUE(mgr.Empty());
    EXPECT_TRUE(mgr.GetCyclePointsMgr()->Empty());
}
