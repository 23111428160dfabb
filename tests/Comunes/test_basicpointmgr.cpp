/*
 * Tests the list that holds time points: who owns them, ordered insertion, queries by interval,
 * day, week and month, duration sums, cutting and merging, grids and the XML form. Cases are
 * mostly written as hours from Monday 2 January 2006 and compared through a short text such as
 * "8-10:2", so a failure shows the whole list at once. A point class that counts its live objects
 * shows what the list deletes and what stays with the caller. The queries that search are also
 * compared with a plain scan over a random list that is sorted and free of overlaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Basicpointmgr.h"
#include "Cyclepoint.h"
#include "Sysutils.h"
#include "Xmldoc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_basicpointmgr {

namespace {

// 2 January 2006 00:00 (a Monday) plus the given hours.
TFecha At(double hours) {
    // Hours may be fractions or negative: 8.5 adds 30600 seconds, and -2 is Sunday 1 January at
    // 22:00.
    return TFecha(int64_t(3345321600) + static_cast<int64_t>(hours * 3600));
}

// A point that counts the live objects of its class, to check who deletes what.
class TTracked : public TBasicPoint {
public:
    // Shared by the whole class, so it outlives a test; the fixture sets it back to 0 before each
    // one.
    static int live;
    TTracked(double from, double to, short type = 2) : TBasicPoint(At(from), TDuration(At(to) - At(from))) {
        SetType(type);
        ++live;
    }
    // Copies must be counted too. The destructor takes one off for every object, so an uncounted
    // copy would pull the number below the real one.
    TTracked(const TTracked& other) : TBasicPoint(other) { ++live; }
    ~TTracked() override { --live; }
    // The list copies its points through this virtual call. Without the override the copies would
    // be plain points and would not show up in the count.
    TBasicPoint* Instance() const override { return new TTracked(*this); }
    // Makes an object of this class with the fields of another point. Assigning the base part sets
    // the group to 0, so the group has to be copied after it; in the other order it would be lost.
    TBasicPoint* Instance(TBasicPoint* p) const override {
        auto* t = new TTracked(0, 0);
        static_cast<TBasicPoint&>(*t) = *p;
        t->SetGroup(p->GetGroup());
        return t;
    }
};
int TTracked::live = 0;

struct Span {
    double from, to;
    short type = 2;
};

// Makes a plain point that the live count does not see, unlike those from Fill. The caller owns it
// until a list accepts it.
TBasicPoint* NewPoint(const Span& s) {
    auto* p = new TBasicPoint(At(s.from), TDuration(At(s.to) - At(s.from)));
    p->SetType(s.type);
    return p;
}

// Add appends in the order given, without sorting or refusing overlaps, so a test can build
// unsorted and overlapping lists. The points then belong to the list.
void Fill(TBasicPointMgr& mgr, std::initializer_list<Span> spans) {
    for (const Span& s : spans)
        mgr.Add(new TTracked(s.from, s.to, s.type));
}

// The %g format drops trailing zeros, so 30600 seconds after the base give "8.5" and 28800 give
// "8". It keeps six significant digits, enough for 10.0025.
std::string Hours(int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds - At(0).Value()) / 3600.0);
    return text;
}

// "8-10:2 10-12:3": each point's hours from 2 January 2006 00:00 and its type.
std::string Describe(const TBasicPointMgr& mgr) {
    std::string text;
    for (const TBasicPoint* p : mgr.GetPoints()) {
        if (!text.empty()) text += " ";
        text += Hours(p->StartValue()) + "-" + Hours(p->EndValue()) + ":" + std::to_string(int(p->GetType()));
    }
    return text;
}

// Borrows the points in a temporary list to reuse the other overload. ClearPoints must run before
// the view goes out of scope: the list deletes the points it still holds, and these belong to
// someone else.
std::string Describe(const std::vector<TBasicPoint*>& points) {
    TBasicPointMgr view;
    for (TBasicPoint* p : points)
        view.Add(p);
    std::string text = Describe(view);
    view.ClearPoints();
    return text;
}

class PointMgr : public ::testing::Test {
protected:
    void SetUp() override { TTracked::live = 0; }
    TBasicPointMgr mgr;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Collection and ownership

TEST_F(PointMgr, AddUniqueInsertsInOrderOrRefuses) {
    // Points that only touch do not count as overlapping, so 10-12 fits exactly between its
    // neighbours.
    Fill(mgr, {{8, 10}, {12, 14}});
    TBasicPoint* middle = NewPoint({10, 12});
    EXPECT_TRUE(mgr.AddUnique(middle));
    EXPECT_EQ(Describe(mgr), "8-10:2 10-12:2 12-14:2");
    // The list keeps the very object it was given, not a copy.
    EXPECT_EQ(mgr.GetPoint(1), middle);

    // A refused point stays with the caller, which is why a smart pointer holds it here.
    std::unique_ptr<TBasicPoint> overlapping(NewPoint({9, 11}));
    EXPECT_FALSE(mgr.AddUnique(overlapping.get()));
    EXPECT_EQ(Describe(mgr), "8-10:2 10-12:2 12-14:2");

    EXPECT_TRUE(mgr.AddUnique(NewPoint({6, 8})));
    EXPECT_TRUE(mgr.AddUnique(NewPoint({14, 15})));
    EXPECT_EQ(Describe(mgr), "6-8:2 8-10:2 10-12:2 12-14:2 14-15:2");
}

TEST_F(PointMgr, AddUniqueOfAListDeletesTheRefused) {
    Fill(mgr, {{8, 10}});
    // Unlike the overload for one point, this one takes over the whole vector. 9-12 overlaps 8-10
    // and is deleted, so the count of 3 is the first point plus the two accepted ones.
    std::vector<TBasicPoint*> points = {new TTracked(10, 11), new TTracked(9, 12), new TTracked(11, 12)};
    EXPECT_EQ(mgr.AddUnique(points), 2);
    EXPECT_EQ(TTracked::live, 3);
    EXPECT_EQ(Describe(mgr), "8-10:2 10-11:2 11-12:2");
}

TEST_F(PointMgr, WhoDeletesThePoints) {
    Fill(mgr, {{8, 10}, {10, 12}, {12, 14}});
    mgr.GetPoint(1)->SetGroup(4);

    TBasicPoint* first = mgr.GetPoint(0);
    // Deleting by pointer only takes the point out of the list: two remain in it while three are
    // alive, and the caller deletes the third. The two calls with an index outside the list change
    // nothing.
    mgr.Del(first);
    mgr.Del(7u);
    mgr.Del(-1);
    EXPECT_EQ(mgr.Count(), 2);
    EXPECT_EQ(TTracked::live, 3);
    delete first;

    // Removing by group also deletes the points. Only the middle point had group 4, so one object
    // is left of the two.
    mgr.iDelPointsGorup(4);
    EXPECT_EQ(Describe(mgr), "12-14:2");
    EXPECT_EQ(TTracked::live, 1);

    {
        // ClearPoints forgets the points without deleting them, so a caller that did not keep the
        // pointers would leak them.
        TBasicPointMgr keeper;
        Fill(keeper, {{1, 2}});
        TBasicPoint* kept = keeper.GetPoint(0);
        keeper.ClearPoints();
        EXPECT_TRUE(keeper.Empty());
        delete kept; // still alive after ClearPoints
    }
    {
        // The destructor of a list deletes what it still holds; the count after this block goes
        // back to the one point in mgr.
        TBasicPointMgr owner;
        Fill(owner, {{1, 2}, {3, 4}});
    }
    EXPECT_EQ(TTracked::live, 1);
    mgr.ResetPoints();
    EXPECT_EQ(TTracked::live, 0);
}

TEST_F(PointMgr, ResetPointsFromADate) {
    // The last point stands out of order on purpose. It starts at 9:00 and is kept although it
    // comes after the deleted ones, so the start decides and not the position.
    Fill(mgr, {{8, 10}, {10, 12}, {12, 14}, {9, 9.5}});
    mgr.ResetPoints(At(10));
    EXPECT_EQ(Describe(mgr), "8-10:2 9-9.5:2");
    EXPECT_EQ(TTracked::live, 2);
}

TEST_F(PointMgr, LookUpsByIndexAndValue) {
    Fill(mgr, {{8, 10, 2}, {10, 12, 3}});
    EXPECT_EQ(mgr.GetPoint(2), nullptr);
    EXPECT_EQ(mgr.GetPoint(-1), nullptr);
    EXPECT_EQ(mgr.GetPoint(size_t(1)), mgr.GetPoints()[1]);
    // The lookup by pointer compares values and not addresses: a separate object with the same
    // interval and type finds the stored point, and a different type finds nothing.
    std::unique_ptr<TBasicPoint> probe(NewPoint({10, 12, 3}));
    EXPECT_EQ(mgr.GetPoint(probe.get()), mgr.GetPoint(1));
    probe->SetType(2);
    EXPECT_EQ(mgr.GetPoint(probe.get()), nullptr);
    // The argument is only the answer for an empty list.
    EXPECT_EQ(mgr.GetFirstDate(TFecha(5)), At(8));
    EXPECT_EQ(TBasicPointMgr().GetFirstDate(TFecha(5)), TFecha(5));
    EXPECT_EQ(TBasicPointMgr().GetLastDate(TFecha(6)), TFecha(6));

    // The last date is the virtual end of the last point.
    TBasicPointMgr boxes;
    // The box lasts one hour from 8:00 but carries its own end date of 20:00. The result must be
    // 20:00, not the 9:00 that start plus duration would give.
    TBasicPoint point(At(8), TDuration(3600));
    auto* box = new TBasicBox(&point);
    box->SetEndDate(At(20));
    boxes.Add(box);
    EXPECT_EQ(boxes.GetLastDate(TFecha()), At(20));
}

// The copy owns new points, so four objects are alive, and it takes over neither code nor
// identifier. Equals is false between the two lists although their points read the same.
TEST_F(PointMgr, DeepCopyAndEquality) {
    Fill(mgr, {{8, 10}, {10, 12}});
    mgr.m_Code = "A";
    mgr.m_Id = 9;
    TBasicPointMgr copy(&mgr);
    EXPECT_EQ(TTracked::live, 4); // copies made by each point's own class
    EXPECT_EQ(Describe(copy), Describe(mgr));
    EXPECT_FALSE(copy.Equals(mgr));
    EXPECT_TRUE(mgr.Equals(mgr));
    EXPECT_EQ(copy.m_Code, "");
    EXPECT_EQ(copy.m_Id, 0u);

    mgr.m_Code2 = "B";
    mgr.m_Group1 = "C";
    mgr.m_Group2 = "D";
    const std::vector<std::string> texts = {"A", "B", "C"};
    // Only three texts come back: the second group, "D", is not among them.
    EXPECT_EQ(mgr.GetStrings(), texts);
}

TEST_F(PointMgr, SortIsStable) {
    // The group number records the original position, which tells the three equal 8-9 points
    // apart. They were at 1, 3 and 4 and must come out in that order, ahead of the longer 8-12.
    Fill(mgr, {{10, 12}, {8, 9}, {8, 12}, {8, 9}, {8, 9}});
    for (int i = 0; i < mgr.Count(); ++i)
        mgr.GetPoint(i)->SetGroup(static_cast<short>(i));
    mgr.Sort();
    EXPECT_EQ(Describe(mgr), "8-9:2 8-9:2 8-9:2 8-12:2 10-12:2");
    EXPECT_EQ(mgr.GetPoint(0)->GetGroup(), 1);
    EXPECT_EQ(mgr.GetPoint(1)->GetGroup(), 3);
    EXPECT_EQ(mgr.GetPoint(2)->GetGroup(), 4);

    // With the latest end first, 8-12 and 10-12 tie and keep the order of the previous sort.
    mgr.Sort([](const TBasicPoint* a, const TBasicPoint* b) { return a->EndValue() > b->EndValue(); });
    EXPECT_EQ(Describe(mgr), "8-12:2 10-12:2 8-9:2 8-9:2 8-9:2");
    EXPECT_EQ(mgr.GetPoint(0)->GetGroup(), 2);
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(PointMgr, IntervalQueries) {
    Fill(mgr, {{6, 8, 2}, {8, 10, 3}, {10, 12, 2}, {12, 14, 6}});
    EXPECT_EQ(Describe(mgr.GetPoints(tpHorario)), "6-8:2 10-12:2");
    EXPECT_EQ(Describe(mgr.GetPoints(tpAny)), Describe(mgr));
    // GetPoints drops a point that ends exactly at a; GetPointsC keeps one that ends at b.
    EXPECT_EQ(Describe(mgr.GetPoints(At(8), At(11), tpAny)), "8-10:3 10-12:2");
    EXPECT_EQ(Describe(mgr.GetPoints(At(8), At(11), tpHorario)), "10-12:2");
    EXPECT_EQ(Describe(mgr.GetPointsC(At(8), At(12), tpAny)), "8-10:3 10-12:2");
    EXPECT_EQ(Describe(mgr.GetPointsC(At(8), At(11.9), tpAny)), "8-10:3");
    EXPECT_TRUE(mgr.ArePoints(At(13), At(20), tpIncidencia));
    EXPECT_FALSE(mgr.ArePoints(At(14), At(20), tpAny));
    // These queries want points that lie wholly inside the interval, ends included. For 7 to 14
    // below, 6-8 is out because it starts too early and 12-14 because type 6 is not work.
    EXPECT_EQ(Describe(mgr.GetFreeC(At(6), At(12))), "6-8:2 10-12:2");
    EXPECT_EQ(Describe(mgr.GetTasksC(At(6), At(12))), "8-10:3");
    EXPECT_EQ(Describe(mgr.GetWorksC(At(7), At(14))), "8-10:3 10-12:2");

    // The first point is the first one that ends after the given time, so at 8:00 the point 6-8 no
    // longer counts. With a second time, the point must also start before it, and an empty
    // interval finds none.
    EXPECT_EQ(mgr.GetFirstPoint(At(8)), mgr.GetPoint(1));
    EXPECT_EQ(mgr.GetFirstPoint(At(14)), nullptr);
    EXPECT_EQ(mgr.GetFirstPoint(At(10), At(10)), nullptr);
    EXPECT_EQ(mgr.GetFirstPoint(At(10), At(10.5)), mgr.GetPoint(2));

    // The copies are whole points, not cut to the interval: 8-10 comes complete although the query
    // starts at 9. They belong to the caller, and four originals plus two copies make six.
    std::vector<TBasicPoint*> copies = mgr.GetPointsCopy(At(9), At(12), tpAny);
    EXPECT_EQ(Describe(copies), "8-10:3 10-12:2");
    EXPECT_EQ(TTracked::live, 6);
    EXPECT_NE(copies[0], mgr.GetPoint(1));
    for (TBasicPoint* p : copies)
        delete p;
}

TEST_F(PointMgr, DayWeekMonthAndGroupQueries) {
    // Sunday 1 January 2006 22:00 to Monday 06:00, then Monday and the following days.
    Fill(mgr, {{-2, 6, 2}, {8, 16, 3}, {22, 30, 2}, {32, 40, 2}, {24 * 6 + 20, 24 * 7 + 2, 3}});
    // A day takes in every point that reaches into it, so both the night that began on Sunday and
    // the one that ends on Tuesday belong to Monday.
    EXPECT_EQ(Describe(mgr.GetPointsDay(At(12), tpAny)), "-2-6:2 8-16:3 22-30:2");
    EXPECT_EQ(Describe(mgr.GetPointsDay(At(12), tpHorario)), "-2-6:2 22-30:2");
    EXPECT_EQ(Describe(mgr.GetPointsDay(At(25), tpAny)), "22-30:2 32-40:2");

    // This query wants points that start on the same day and not before the given time. At 9:00
    // the point 8-16 is already out, and the night from Sunday is out in each case.
    EXPECT_EQ(Describe(mgr.GetPointsInitDay(At(7), tpAny)), "8-16:3 22-30:2");
    EXPECT_EQ(Describe(mgr.GetPointsInitDay(At(0), tpAny)), "8-16:3 22-30:2");
    EXPECT_EQ(Describe(mgr.GetPointsInitDay(At(9), tpAny)), "22-30:2");

    // The week of Wednesday 4 January: points started before the Monday are left out.
    EXPECT_EQ(Describe(mgr.GetPointsInWeek(At(60), tpAny)), "8-16:3 22-30:2 32-40:2 164-170:3");
    EXPECT_EQ(Describe(mgr.GetPointsInWeek(At(60), tpTarea)), "8-16:3 164-170:3");

    mgr.GetPoint(2)->SetGroup(3);
    mgr.GetPoint(4)->SetGroup(3);
    EXPECT_EQ(Describe(mgr.GetPointsGroup(3)), "22-30:2 164-170:3");
}

// The two March points are from different years, and both are found; only the April point is left
// out.
TEST_F(PointMgr, MonthQueryIgnoresTheYear) {
    mgr.Add(new TBasicPoint(TFecha(EncodeDateTime(2006, 3, 10, 8, 0, 0, 0)), TDuration(3600)));
    mgr.Add(new TBasicPoint(TFecha(EncodeDateTime(2006, 4, 1, 8, 0, 0, 0)), TDuration(3600)));
    mgr.Add(new TBasicPoint(TFecha(EncodeDateTime(2007, 3, 31, 8, 0, 0, 0)), TDuration(3600)));
    const auto march = mgr.GetPointsInMonth(TFecha(EncodeDate(2006, 3, 1)));
    ASSERT_EQ(march.size(), 2u);
    EXPECT_EQ(march[1]->GetInicio().Year(), 2007);
}

TEST_F(PointMgr, DurationSums) {
    Fill(mgr, {{6, 8, 2}, {8, 10, 3}, {10, 11, 1}, {12, 14, 8}, {30, 31, 3}, {60, 62, 2}});
    EXPECT_EQ(mgr.GetTotalDuration(tpAny).Value(), 10 * 3600);
    EXPECT_EQ(mgr.GetTotalDuration(tpTarea).Value(), 3 * 3600);
    EXPECT_EQ(mgr.GetTotalDuration(tpAny).Type(), dtDefault);
    // From the first point that starts at or after a, while its day is not after b.
    EXPECT_EQ(mgr.GetTotalDuration(At(7), At(24), tpAny).Value(), 6 * 3600);
    EXPECT_EQ(mgr.GetTotalDuration(At(7), At(23), tpAny).Value(), 5 * 3600);
    EXPECT_EQ(mgr.GetTotalDuration(At(7), At(23), tpTarea).Value(), 2 * 3600);
    // Assignable counts work points, tasks included; tasks leave schedules and free time out.
    EXPECT_EQ(mgr.GetDurationAssignable(At(0), At(30)).Value(), 7 * 3600);
    EXPECT_EQ(mgr.GetDurationTasks(At(0), At(30)).Value(), 5 * 3600);
    EXPECT_EQ(mgr.GetDurationTasks(At(0), At(30)).Type(), dtDefault);
}

// The searched look-ups give what a plain scan of a sorted list without overlaps gives.
TEST_F(PointMgr, SearchedQueriesAgreeWithAScan) {
    // The fixed seed repeats the same list and the same probes on each run with the same library,
    // so a failure can be reproduced.
    std::mt19937 random(7);
    int64_t t = At(0).Value();
    for (int i = 0; i < 600; ++i) {
        // Time only moves forward, by a gap and then by the length of the point, so the list is
        // sorted and has no overlaps. Both numbers can be 0, which brings in touching and empty
        // points.
        t += std::uniform_int_distribution<int64_t>(0, 20000)(random);
        const int64_t length = std::uniform_int_distribution<int64_t>(0, 40000)(random);
        auto* p = new TBasicPoint(TFecha(t), TDuration(length));
        p->SetType(static_cast<short>(std::uniform_int_distribution<int>(1, 12)(random)));
        mgr.Add(p);
        t += length;
    }
    const std::vector<TBasicPoint*> all = mgr.GetPoints();
    // Keeps list order, so the results can be compared directly as vectors of pointers.
    auto scan = [&](auto keep) {
        std::vector<TBasicPoint*> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out), keep);
        return out;
    };
    auto sum = [](const std::vector<TBasicPoint*>& points) {
        int64_t total = 0;
        for (const TBasicPoint* p : points)
            total += p->GetDurationValue();
        return total;
    };
    for (int probe = 0; probe < 300; ++probe) {
        // The range begins 30 hours before the base so that some probes can fall before the first
        // point. The second time lies 0 to 4 days later and may equal the first.
        const TFecha a(At(-30).Value() + std::uniform_int_distribution<int64_t>(0, 86400 * 80)(random));
        const TFecha b(a.Value() + std::uniform_int_distribution<int64_t>(0, 86400 * 4)(random));
        // Every fourth probe asks for all types; the others go through the codes 0 to 12.
        const TTimePointType type = static_cast<TTimePointType>(probe % 4 == 0 ? 0 : probe % 13);
        auto of = [type](const TBasicPoint* p) { return type == tpAny || p->GetType() == type; };
        const int64_t day = a.Date(), monday = a.StartOfWeek().Date(), sunday = a.EndOfWeek().Value();
        SCOPED_TRACE(probe);

        EXPECT_EQ(mgr.GetPointsDay(a, type), scan([&](const TBasicPoint* p) {
                      return of(p) && p->StartValue() < day + 86400 && p->EndValue() > day;
                  }));
        EXPECT_EQ(mgr.GetPointsInitDay(a, type), scan([&](const TBasicPoint* p) {
                      return of(p) && p->GetInicio() >= a && p->GetInicio().Date() == day;
                  }));
        EXPECT_EQ(mgr.GetPointsInWeek(a, type), scan([&](const TBasicPoint* p) {
                      // The end of the week is an exclusive bound for the start, and a point that
                      // begins inside the week may end after it.
                      return of(p) && p->StartValue() >= monday && p->StartValue() < sunday &&
                             p->EndValue() > monday;
                  }));
        auto within = [&](const TBasicPoint* p) {
            return p->StartValue() >= a.Value() && p->EndValue() <= b.Value();
        };
        EXPECT_EQ(mgr.GetFreeC(a, b), scan([&](const TBasicPoint* p) { return within(p) && p->IsFree(); }));
        EXPECT_EQ(mgr.GetTasksC(a, b), scan([&](const TBasicPoint* p) { return within(p) && p->IsTask(); }));
        EXPECT_EQ(mgr.GetWorksC(a, b), scan([&](const TBasicPoint* p) { return within(p) && p->IsWork(); }));

        std::vector<TBasicPoint*> copies = mgr.GetPointsCopy(a, b, type);
        // The copies are other objects, so they are compared by their text and not by address.
        EXPECT_EQ(Describe(copies),
                  Describe(scan([&](const TBasicPoint* p) { return of(p) && p->Solap(a, b); })));
        for (TBasicPoint* p : copies)
            delete p;

        const auto after = scan([&](const TBasicPoint* p) { return p->EndValue() > a.Value(); });
        EXPECT_EQ(mgr.GetFirstPoint(a), after.empty() ? nullptr : after.front());
        // Only the first point that ends after a is considered. If it starts at or after b, the
        // answer is null and no later point is tried.
        EXPECT_EQ(mgr.GetFirstPoint(a, b),
                  after.empty() || after.front()->GetInicio() >= b ? nullptr : after.front());

        // The two ends work differently: the start must not be before a, but only the midnight of
        // the point's day is compared with b, so the whole day in which b falls counts.
        auto ranged = [&](const TBasicPoint* p) {
            return p->GetInicio() >= a && p->GetInicio().Date() <= b.Value();
        };
        EXPECT_EQ(mgr.GetTotalDuration(a, b, type).Value(),
                  sum(scan([&](const TBasicPoint* p) { return ranged(p) && of(p); })));
        EXPECT_EQ(mgr.GetDurationAssignable(a, b).Value(),
                  sum(scan([&](const TBasicPoint* p) { return ranged(p) && p->IsWork(); })));
        EXPECT_EQ(mgr.GetDurationTasks(a, b).Value(),
                  sum(scan([&](const TBasicPoint* p) { return ranged(p) && p->IsTask(); })));
    }
}

// ---------------------------------------------------------------------------------------------
// Merge, Unmerge, Crush, Compact

TEST_F(PointMgr, Merge) {
    struct Case {
        std::initializer_list<Span> list;
        Span point;
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {{{9, 10, 2}}, {8, 12, 6}, true, "8-9:6 9-10:2 10-12:6"},
        {{{9, 10, 2}}, {9, 10, 6}, false, "9-10:2"},
        {{{9, 12, 2}}, {8, 10, 6}, true, "8-9:6 9-12:2"},
        {{{8, 12, 2}}, {9, 10, 6}, false, "8-12:2"},
        {{{8, 10, 2}}, {10, 12, 6}, true, "8-10:2 10-12:6"},
        {{{8, 10, 2}, {12, 14, 2}}, {9, 13, 6}, true, "8-10:2 10-12:6 12-14:2"},
        {{{9, 10, 2}, {11, 12, 2}}, {8, 13, 6}, true, "8-9:6 9-10:2 10-11:6 11-12:2 12-13:6"},
        {{{9, 10, 2}, {10, 12, 2}}, {9, 12, 6}, false, "9-10:2 10-12:2"},
        {{{9, 9, 2}, {10, 11, 2}}, {9, 12, 6}, true, "9-9:2 9-10:6 10-11:2 11-12:6"},
        {{{8, 10, 2}, {10, 11, 2}}, {9, 11, 6}, false, "8-10:2 10-11:2"},
    };
    for (const Case& c : cases) {
        TBasicPointMgr list;
        Fill(list, c.list);
        TBasicPoint* p = NewPoint(c.point);
        const bool result = list.Merge(p);
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Describe(list), c.expected);
        if (!result) delete p; // the caller keeps a refused point
    }
}

// The earlier pieces are new objects, and the object passed in is shortened to the last one,
// 10-12. After a successful merge the caller's pointer therefore belongs to the list and no longer
// spans 8 to 12.
TEST_F(PointMgr, MergeKeepsThePointItselfForItsLastPiece) {
    Fill(mgr, {{9, 10}});
    TBasicPoint* p = NewPoint({8, 12, 6});
    ASSERT_TRUE(mgr.Merge(p));
    EXPECT_EQ(mgr.GetPoint(2), p);
    EXPECT_EQ(TTracked::live, 1);
}

// One call need not finish the whole cut: in the marked case 10-11 is removed and 12-14 is still
// untouched. True means that something changed and false that nothing overlapped, as when the cut
// only touches its neighbours. The type of the cut plays no part.
TEST_F(PointMgr, Unmerge) {
    struct Case {
        std::initializer_list<Span> list;
        Span cut;
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {{{8, 16, 2}}, {10, 12, 6}, true, "8-10:2 12-16:2"},
        {{{9, 10, 2}}, {8, 12, 6}, true, ""},
        {{{9, 10, 2}}, {9, 11, 6}, true, ""},
        {{}, {9, 11, 6}, false, ""},
        {{{8, 16, 3}, {18, 20, 2}}, {10, 12, 6}, true, "8-10:3 12-16:3 18-20:2"},
        {{{8, 11, 2}, {12, 14, 3}}, {10, 13, 6}, true, "8-10:2 13-14:3"},
        {{{10, 11, 2}, {12, 14, 3}}, {10, 13, 6}, true, "12-14:3"}, // the neighbour after waits
        {{{10, 14, 2}}, {8, 12, 6}, true, "12-14:2"},
        {{{8, 10, 2}, {12, 14, 2}}, {10, 12, 6}, false, "8-10:2 12-14:2"},
        {{{8, 12, 2}}, {10, 14, 6}, true, "8-10:2"},
        {{{8, 12, 2}}, {8, 10, 6}, true, "10-12:2"},
    };
    for (const Case& c : cases) {
        TBasicPointMgr list;
        Fill(list, c.list);
        // The cut is a local object, so the list must not keep or delete it.
        TBasicPoint cut(At(c.cut.from), TDuration(At(c.cut.to) - At(c.cut.from)));
        cut.SetType(c.cut.type);
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(list.Unmerge(&cut), c.result);
        EXPECT_EQ(Describe(list), c.expected);
    }
    EXPECT_EQ(TTracked::live, 0);
}

// A point split in two around the cut keeps its class and fields in both parts.
TEST_F(PointMgr, UnmergeSplitsAPointIntoTwoCopiesOfIt) {
    // The split point stands once at the end of the list and once before another point, since the
    // second part has to be appended in one case and inserted in the other.
    for (bool atTheEnd : {true, false}) {
        TBasicPointMgr list;
        Fill(list, {{8, 16, 3}});
        list.GetPoint(0)->SetLevel(4);
        list.GetPoint(0)->SetGroup(9);
        if (!atTheEnd) Fill(list, {{20, 22, 2}});
        TBasicPoint cut(At(10), TDuration(2 * 3600));
        // Type and level of the cut differ from those of the split point, so fields taken from the
        // cut by mistake would show in the tail.
        cut.SetType(6);
        cut.SetLevel(1);
        ASSERT_TRUE(list.Unmerge(&cut));
        SCOPED_TRACE(atTheEnd);
        EXPECT_EQ(Describe(list), atTheEnd ? "8-10:3 12-16:3" : "8-10:3 12-16:3 20-22:2");
        TBasicPoint* tail = list.GetPoint(1);
        EXPECT_NE(dynamic_cast<TTracked*>(tail), nullptr);
        EXPECT_EQ(tail->GetLevel(), 4);
        EXPECT_EQ(tail->GetGroup(), 9);
    }
    EXPECT_EQ(TTracked::live, 0);

    // Repeated cuts (as the employees make them) take out everything the cut covers.
    Fill(mgr, {{8, 9}, {9, 10}, {10, 11}, {11, 12}, {12, 13}});
    TBasicPoint cut(At(8.5), TDuration(3 * 3600));
    int calls = 0;
    // Repeats until a call finds nothing left to cut. The cut runs from 8.5 to 11.5: 8-9 and 11-12
    // lose half an hour each, 9-10 and 10-11 vanish, and 12-13 is out of reach.
    while (mgr.Unmerge(&cut))
        ++calls;
    EXPECT_EQ(Describe(mgr), "8-8.5:2 11.5-12:2 12-13:2");
    EXPECT_GT(calls, 1);

    // The overload for a list applies each cut and leaves the cuts themselves with the caller, who
    // deletes them below.
    std::vector<TBasicPoint*> cuts = {NewPoint({8, 8.25}), NewPoint({12, 12.5})};
    mgr.Unmerge(cuts);
    EXPECT_EQ(Describe(mgr), "8.25-8.5:2 11.5-12:2 12.5-13:2");
    for (TBasicPoint* p : cuts)
        delete p;
}

// A whole day cut out of every point it reaches, wherever the point stands in the list: the
// tasks of a post's holiday (day 1, hours 24 to 48), one cut each.
TEST_F(PointMgr, CutOutTakesAWholeDayOutOfEveryPointItReaches) {
    struct Case {
        std::initializer_list<Span> list;
        const char* expected;
    };
    const Case cases[] = {
        // Morning, afternoon and night of the day and of its neighbours.
        {{{8, 15}, {32, 39}, {39, 46}, {46, 47}, {56, 63}}, "8-15:2 56-63:2"},
        // Nights across both midnights are cut to the hours outside the day.
        {{{22, 30, 3}, {32, 39, 3}, {46, 54, 3}}, "22-24:3 48-54:3"},
        // A point around the day is split in two copies of it.
        {{{20, 50, 9}, {60, 62, 2}}, "20-24:9 48-50:9 60-62:2"},
        // Nothing of the day: nothing changes.
        {{{8, 15}, {56, 63}}, "8-15:2 56-63:2"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TBasicPointMgr list;
        Fill(list, c.list);
        SCOPED_TRACE(c.expected);
        // A single call does the whole work here, with no loop as Unmerge needs. The interval is
        // half open like the points, so one that ends exactly at hour 24 would stay as it is.
        list.CutOut(At(24), At(48));
        EXPECT_EQ(Describe(list), c.expected);
        // In start order after the cut.
        for (int i = 1; i < list.Count(); ++i)
            EXPECT_LE(list.GetPoint(i - 1)->StartValue(), list.GetPoint(i)->StartValue());
    }
    // An empty or reversed interval cuts nothing.
    Fill(mgr, {{8, 15}});
    mgr.CutOut(At(10), At(10));
    mgr.CutOut(At(12), At(10));
    EXPECT_EQ(Describe(mgr), "8-15:2");
    mgr.ResetPoints();
    EXPECT_EQ(TTracked::live, 0);
}

// Crush splits the points of the list at the edges of the given one, without adding that point or
// changing a type: 10-12 over 8-16:2 gives 8-10, 10-12 and 12-16, all of type 2. It is false when
// no split was needed, as when both spans are equal or do not meet.
TEST_F(PointMgr, Crush) {
    struct Case {
        std::initializer_list<Span> list;
        Span point;
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {{{8, 16, 2}}, {10, 12, 6}, true, "8-10:2 10-12:2 12-16:2"},
        {{{8, 11, 2}, {11, 16, 3}}, {10, 12, 6}, true, "8-10:2 10-11:2 11-12:3 12-16:3"},
        {{{8, 10, 2}}, {12, 14, 6}, false, "8-10:2"},
        {{{8, 12, 2}}, {8, 12, 6}, false, "8-12:2"},
        {{{8, 12, 2}}, {8, 10, 6}, true, "8-10:2 10-12:2"},
        {{{11, 16, 2}}, {10, 12, 6}, true, "11-12:2 12-16:2"},
        {{}, {10, 12, 6}, false, ""},
    };
    for (const Case& c : cases) {
        TBasicPointMgr list;
        Fill(list, c.list);
        TBasicPoint p(At(c.point.from), TDuration(At(c.point.to) - At(c.point.from)));
        p.SetType(c.point.type);
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(list.Crush(&p), c.result);
        EXPECT_EQ(Describe(list), c.expected);
    }
}

TEST_F(PointMgr, CrushBringsTheEndsOfBoxesUpToDate) {
    // The three spans reach over both edges of the cut, only its start and only its end, so each
    // way of splitting is covered.
    for (const Span& straddling : {Span{8, 16, 2}, Span{8, 11, 2}, Span{11, 16, 2}}) {
        TBasicPointMgr boxes;
        TBasicPoint point = *std::unique_ptr<TBasicPoint>(NewPoint(straddling));
        boxes.Add(new TBasicBox(&point));
        TBasicPoint cut(At(10), TDuration(2 * 3600));
        ASSERT_TRUE(boxes.Crush(&cut));
        // A box stores its end apart from start and duration. After a split the stored end of each
        // part must match again, or the part would still report the end of the uncut box.
        for (TBasicPoint* p : boxes.GetPoints())
            EXPECT_EQ(p->GetEndDate().Value(), p->EndValue()) << Describe(boxes);
    }
}

// The rule for a point that holds p looks at that point as it has been cut so far, and only
// the points it cut get RestartEnd.
TEST_F(PointMgr, CrushTestsTheHoldingPointAsCut) {
    TBasicPoint cut(At(10), TDuration(2 * 3600));

    // A box of 8:00 + 8 h whose stored end (12:00) is stale: its first part ends with p.
    TBasicPointMgr stale;
    TBasicPoint point(At(8), TDuration(8 * 3600));
    auto* box = new TBasicBox(&point);
    box->SetEndDate(At(12));
    stale.Add(box);
    ASSERT_TRUE(stale.Crush(&cut));
    // With the stored end at 12:00, where the cut ends too, there are two parts and no third one
    // from 12 to 16.
    EXPECT_EQ(Describe(stale), "8-10:0 10-12:0");

    // A box that spans p exactly is not cut, so its stored end is left as it was.
    TBasicPointMgr list;
    // This point is there to be split, so that Crush returns true while the box beside it stays
    // whole.
    Fill(list, {{8, 11, 2}});
    TBasicPoint same(At(10), TDuration(2 * 3600));
    auto* exact = new TBasicBox(&same);
    exact->SetEndDate(At(20));
    list.Add(exact);
    ASSERT_TRUE(list.Crush(&cut));
    EXPECT_EQ(Describe(list), "8-10:2 10-11:2 10-12:0");
    // An end date of 20:00 is not what start plus duration give, 12:00. That it is still there
    // shows that the box was not touched.
    EXPECT_EQ(exact->GetEndDate(), At(20));
}

// Neighbours of the same type that touch or overlap become one point, a contained one disappears,
// and a point of a few seconds is dropped. Different types stay apart even when they touch. In the
// eighth case the short point goes, but the gap from 9 to 10 keeps its neighbours separate.
TEST_F(PointMgr, Compact) {
    struct Case {
        std::initializer_list<Span> list;
        const char* expected;
    };
    const Case cases[] = {
        {{{8, 10, 2}, {10, 12, 2}}, "8-12:2"},
        {{{8, 10, 2}, {10, 12, 3}}, "8-10:2 10-12:3"},
        {{{8, 8.0025, 2}, {10, 12, 3}}, "10-12:3"}, // 9 seconds
        {{{8, 16, 2}, {9, 10, 2}}, "8-16:2"},
        {{{8, 12, 2}, {10, 14, 2}}, "8-14:2"},
        {{{8, 12, 2}, {8, 12, 2}}, "8-12:2"},
        {{{8, 9, 2}, {9, 10, 2}, {10, 11, 2}, {11, 12, 2}, {12, 13, 3}}, "8-12:2 12-13:3"},
        {{{8, 9, 2}, {9, 9.001, 3}, {10, 11, 2}}, "8-9:2 10-11:2"},
        {{{8, 9, 2}, {10, 10.0025, 2}}, "8-9:2 10-10.0025:2"}, // only the first of a pair is dropped
        {{{8, 10, 2}}, "8-10:2"},
        {{{8, 10, 2}, {10, 9, 2}}, "8-9:2"}, // touching comes before containment
    };
    for (const Case& c : cases) {
        TBasicPointMgr list;
        Fill(list, c.list);
        list.Compact();
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Describe(list), c.expected);
        // Points that were joined or dropped must also be deleted, so the live count has to match
        // the length of the list.
        EXPECT_EQ(TTracked::live, list.Count());
    }
}

TEST_F(PointMgr, PointsSolap) {
    // An overlap counts only between points of the same type. With none found, the message is left
    // as it was.
    Fill(mgr, {{8, 12, 2}, {10, 14, 3}});
    std::string msg = "keep";
    EXPECT_FALSE(mgr.PointsSolap(msg));
    EXPECT_EQ(msg, "keep");

    TBasicPointMgr overlaps;
    // The first three points form a chain. A line is written for the first point of each
    // overlapping pair, 8-12 and 10-14, and none for 13-15 or the separate 20-21.
    Fill(overlaps, {{8, 12, 2}, {10, 14, 2}, {13, 15, 2}, {20, 21, 2}});
    msg.clear();
    EXPECT_TRUE(overlaps.PointsSolap(msg));
    EXPECT_EQ(msg, "El día 02/01/2006 08:00 - 02/01/2006 12:00 hay solape de horas\r\n"
                   "El día 02/01/2006 10:00 - 02/01/2006 14:00 hay solape de horas");
    // Text already in the message is kept, and the new lines follow after a line break.
    msg = "Antes";
    overlaps.PointsSolap(msg);
    EXPECT_EQ(msg.rfind("Antes\r\nEl día 02/01/2006 08:00", 0), 0u);
}

// ---------------------------------------------------------------------------------------------
// Grids

TEST_F(PointMgr, WeeklyAndMonthlyGrids) {
    // Sunday 8 January 2006 10:00, Monday 2 January, and Tuesday 31 January.
    Fill(mgr, {{24 * 6 + 10, 24 * 6 + 12, 2}, {8, 12, 2}, {8.5, 9, 12}, {24 * 29 + 8, 24 * 29 + 9, 2}});
    // A row gathers the points of one type in one week and is dated on its Monday. The first week
    // has two rows because two types occur in it.
    const SetPointsGrid weekly = mgr.GetPointsGrid(tgSemanal, At(0), At(24 * 40), tpAny);
    EXPECT_EQ(Describe(mgr), "8-12:2 8.5-9:12 154-156:2 704-705:2"); // the grid sorts the list
    ASSERT_EQ(weekly.size(), 3u);
    EXPECT_EQ(weekly[0].Date, At(0));
    EXPECT_EQ(weekly[0].Type, tpAumentoJornada); // the higher type first
    EXPECT_EQ(weekly[1].Date, At(0));
    EXPECT_EQ(weekly[1].Type, tpHorario);
    ASSERT_EQ(weekly[1].Days.size(), 7u);
    EXPECT_EQ(weekly[1].Days[0].size(), 1u);
    // Index 0 is Monday, so Sunday 8 January is index 6. Four hours on Monday and two on Sunday
    // make the total of six.
    EXPECT_EQ(weekly[1].Days[6].size(), 1u);
    EXPECT_EQ(weekly[1].Days[6][0], mgr.GetPoint(2));
    EXPECT_EQ(weekly[1].Total.Value(), 6 * 3600);
    EXPECT_EQ(weekly[2].Date, At(24 * 28)); // Monday 30 January
    // This row has entries for Monday and Tuesday only, and the point lies on the Tuesday. Code
    // that reads a day by index must check the size first.
    EXPECT_EQ(weekly[2].Days.size(), 2u);

    const SetPointsGrid monthly = mgr.GetPointsGrid(tgMensual, At(0), At(24 * 40), tpHorario);
    ASSERT_EQ(monthly.size(), 1u);
    EXPECT_EQ(monthly[0].Date, TFecha(EncodeDate(2006, 1, 1)));
    // The index is the day of the month less one: 2, 8 and 31 January are at 1, 7 and 30. The
    // total is 4 + 2 + 1 hours, without the half hour of type 12.
    ASSERT_EQ(monthly[0].Days.size(), 31u);
    EXPECT_EQ(monthly[0].Days[1].size(), 1u);
    EXPECT_EQ(monthly[0].Days[7].size(), 1u);
    EXPECT_EQ(monthly[0].Days[30].size(), 1u);
    EXPECT_EQ(monthly[0].Total.Value(), 7 * 3600);

    // The range: from the first point starting at or after a, while its day is not after b.
    EXPECT_EQ(mgr.GetPointsGrid(tgSemanal, At(8.5), At(24 * 6), tpAny).size(), 2u);
    EXPECT_EQ(mgr.GetPointsGrid(tgSemanal, At(8.5), At(24 * 5), tpAny).size(), 1u);

    // An empty set of types selects all of them.
    TTimePointTypes types;
    EXPECT_EQ(mgr.GetPointsGrid(tgSemanal, At(0), At(24 * 40), types).size(), 3u);
    // Type 40 leaves no trace in the set: the mask holds only the bit for type 12.
    types.Add(tpAumentoJornada).Add(static_cast<TTimePointType>(40));
    EXPECT_EQ(types.Mask(), uint64_t(1) << 12);
    const SetPointsGrid selected = mgr.GetPointsGrid(tgSemanal, At(0), At(24 * 40), types);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Type, tpAumentoJornada);
}

// ---------------------------------------------------------------------------------------------
// XML

TEST_F(PointMgr, XmlForm) {
    // The string starts with a text to show that saving replaces it: an empty list is written as a
    // single space.
    std::string xml = "x";
    EXPECT_TRUE(mgr.SaveToXML(xml));
    EXPECT_EQ(xml, " ");

    Fill(mgr, {{8, 15, 2}, {16, 17, 3}});
    EXPECT_TRUE(mgr.SaveToXML(xml));
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
              "<POINTSMGR><POINT>3345350400;25200;2;1</POINT><POINT>3345379200;3600;3;1</POINT></POINTSMGR>");

    TBasicPointMgr back;
    TBasicPoint prototype;
    EXPECT_TRUE(back.LoadFromXML(xml, &prototype));
    EXPECT_EQ(Describe(back), Describe(mgr));
    // The group is not in the XML. Loading sets it to the position of the point in the file,
    // counted from 1.
    EXPECT_EQ(back.GetPoint(0)->GetGroup(), 1);
    EXPECT_EQ(back.GetPoint(1)->GetGroup(), 2);
}

TEST_F(PointMgr, XmlRoundTripOfBoxesAndCycles) {
    TBasicPointMgr boxes;
    TBasicPoint point(At(8), TDuration(3600));
    point.SetType(3);
    auto* box = new TBasicBox(&point);
    // The markup characters, the accents and the spaces around the description must all come back
    // unchanged from the file.
    box->SetCode("Año <1> & \"2\"");
    box->SetDescription("  señal ");
    boxes.Add(box);
    std::string xml;
    boxes.SaveToXML(xml);
    TBasicPointMgr back;
    // The prototype decides the class of the points that are read; the text itself does not name
    // it.
    TBasicBox boxPrototype;
    ASSERT_TRUE(back.LoadFromXML(xml, &boxPrototype));
    auto* read = dynamic_cast<TBasicBox*>(back.GetPoint(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->WriteToStr(), box->WriteToStr());

    TBasicPointMgr cycles;
    auto* cycle = new TCyclePoint(At(8), tpIncidencia, TDuration(3600));
    cycle->SetPeriodicity(2);
    cycle->SetIncidence(12);
    cycles.Add(cycle);
    cycles.SaveToXML(xml);
    TCyclePoint cyclePrototype;
    // The list still holds the box from before. Loading replaces the old content, so index 0 is
    // now the cycle point.
    ASSERT_TRUE(back.LoadFromXML(xml, &cyclePrototype));
    EXPECT_EQ(back.GetPoint(0)->WriteToStr(), cycle->WriteToStr());
}

TEST_F(PointMgr, XmlReading) {
    TBasicPoint prototype(TFecha(5), TDuration(6));
    Fill(mgr, {{1, 2}});
    // A text of blanks returns false, yet the list has already been emptied and its point deleted.
    // A false result therefore does not mean that nothing changed.
    EXPECT_FALSE(mgr.LoadFromXML(" \r\n ", &prototype));
    EXPECT_TRUE(mgr.Empty());
    EXPECT_EQ(TTracked::live, 0);

    // Children are read whatever their names; a short text leaves the prototype's copy.
    ASSERT_TRUE(mgr.LoadFromXML("<POINTSMGR><POINT>1;2;3;1</POINT><X>7;8;9;1</X><POINT>short</POINT>"
                                "<!-- note --><POINT/></POINTSMGR>",
                                &prototype));
    // The comment between the elements is not counted, but the empty element is. The third and
    // fourth points have no usable text, so the third keeps the start of 5 from the prototype.
    ASSERT_EQ(mgr.Count(), 4);
    EXPECT_EQ(mgr.GetPoint(1)->StartValue(), 7);
    EXPECT_EQ(mgr.GetPoint(2)->StartValue(), 5);
    EXPECT_EQ(mgr.GetPoint(3)->GetGroup(), 4);

    // Null prototype: plain points.
    EXPECT_TRUE(mgr.LoadFromXML("<A><B>1;2;3;1</B></A>", nullptr));

    // Not XML: the list has been emptied already.
    EXPECT_THROW(mgr.LoadFromXML("<POINTSMGR><POINT>1;2;3;1</POINTSMGR>", &prototype), EXMLDocError);
    EXPECT_TRUE(mgr.Empty());

    // A field that is not a number: the points before it stay.
    EXPECT_THROW(mgr.LoadFromXML("<P><Q>1;2;3;1</Q><Q>4;x;6;1</Q><Q>7;8;9;1</Q></P>", &prototype),
                 EConvertError);
    // Reading stops at the bad element. The first point stays in the list, the failing one is not
    // added and the third is never reached, so a caller that catches the error finds a partial
    // list.
    EXPECT_EQ(mgr.Count(), 1);

    // Groups go past 255: the 256th point gets 256.
    std::string many = "<POINTSMGR>";
    // 257 points take the group past the largest value of a byte. In one byte, 256 would come back
    // as 0 and 257 as 1.
    for (int i = 0; i < 257; ++i)
        many += "<POINT>" + std::to_string(i) + ";1;2;1</POINT>";
    ASSERT_TRUE(mgr.LoadFromXML(many + "</POINTSMGR>", &prototype));
    EXPECT_EQ(mgr.GetPoint(254)->GetGroup(), 255);
    EXPECT_EQ(mgr.GetPoint(255)->GetGroup(), 256);
    EXPECT_EQ(mgr.GetPoint(256)->GetGroup(), 257);
}

}  // namespace test_basicpointmgr
