// The ends that a point manager keeps beside its points, and searches, must follow every change of its
// points: each case below changes the points of a list in place through one kind of writer and
// then checks the searched look-ups against a scan of the points themselves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Basicpointmgr.h"
#include "Cyclepoint.h"

namespace {

constexpr int64_t kMonday = 3345321600; // 2 January 2006 00:00
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

int64_t At(double hours) {
    return kMonday + static_cast<int64_t>(hours * kHour);
}

// Ten working days 08:00-16:00 from Monday on; plain points, boxes and cycle points by turns.
std::vector<TBasicPoint*> MakeDays() {
    std::vector<TBasicPoint*> points;
    for (int d = 0; d < 10; ++d) {
        const TFecha start(kMonday + d * kDay + 8 * kHour);
        const TDuration length(8 * kHour);
        TBasicPoint* p = nullptr;
        if (d % 3 == 0) p = new TBasicPoint(start, length);
        if (d % 3 == 1) p = new TBasicBox(std::make_unique<TBasicPoint>(start, length).get());
        if (d % 3 == 2) p = new TCyclePoint(start, tpHorario, length);
        p->SetType(tpHorario);
        points.push_back(p);
    }
    return points;
}

// The answers a sorted list without overlaps must give, worked out point by point.
TBasicPoint* ScanFirstEndingAfter(const TBasicPointMgr& mgr, int64_t d) {
    for (int i = 0; i < mgr.Count(); ++i)
        if (mgr.GetPoint(i)->EndValue() > d) return mgr.GetPoint(i);
    return nullptr;
}

std::vector<TBasicPoint*> ScanWithin(const TBasicPointMgr& mgr, int64_t a, int64_t b) {
    std::vector<TBasicPoint*> found;
    for (int i = 0; i < mgr.Count(); ++i) {
        TBasicPoint* p = mgr.GetPoint(i);
        if (p->StartValue() >= a && p->EndValue() <= b && p->IsWork()) found.push_back(p);
    }
    return found;
}

std::vector<TBasicPoint*> ScanStartingOn(const TBasicPointMgr& mgr, int64_t d) {
    std::vector<TBasicPoint*> found;
    for (int i = 0; i < mgr.Count(); ++i) {
        TBasicPoint* p = mgr.GetPoint(i);
        if (p->StartValue() >= d && p->GetInicio().Date() == TFecha(d).Date()) found.push_back(p);
    }
    return found;
}

// Every hour over the list's two weeks and a day on either side.
void ExpectSearchesMatchScan(const TBasicPointMgr& mgr, const std::string& what) {
    for (int64_t d = kMonday - kDay; d < kMonday + 15 * kDay; d += kHour) {
        SCOPED_TRACE(what + ", probe at hour " + std::to_string((d - kMonday) / kHour));
        TBasicPoint* first = ScanFirstEndingAfter(mgr, d);
        ASSERT_EQ(mgr.GetFirstPoint(TFecha(d)), first);
        ASSERT_EQ(mgr.GetFirstPoint(TFecha(d), TFecha(d + kDay)),
                  first && first->StartValue() < d + kDay ? first : nullptr);
        ASSERT_EQ(mgr.GetWorksC(TFecha(d), TFecha(d + 2 * kDay)), ScanWithin(mgr, d, d + 2 * kDay));
        ASSERT_EQ(mgr.GetPointsInitDay(TFecha(d), tpAny), ScanStartingOn(mgr, d));
    }
}

struct TWriterCase {
    const char* name;
    // Changes the list `mgr` (built from MakeDays) in place; `other` is a second, empty list.
    std::function<void(TBasicPointMgr& mgr, TBasicPointMgr& other)> change;
};

const TWriterCase kWriters[] = {
    {"SetInicio moves a point later in its gap",
     [](TBasicPointMgr& m, TBasicPointMgr&) { m.GetPoint(4)->SetInicio(TFecha(At(4 * 24 + 12))); }},
    {"SetDuration shortens and lengthens",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         m.GetPoint(2)->SetDuration(TDuration(kHour));
         m.GetPoint(6)->SetDuration(TDuration(20 * kHour));
     }},
    {"SetInterval moves a point to the start of its day",
     [](TBasicPointMgr& m, TBasicPointMgr&) { m.GetPoint(0)->SetInterval(At(0), 2 * kHour); }},
    {"ReadFromStr of a plain point, a box and a cycle point",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         m.GetPoint(3)->ReadFromStr(std::to_string(At(3 * 24 + 1)) + ";7200;2;1");
         m.GetPoint(4)->ReadFromStr(std::to_string(At(4 * 24 + 20)) + ";3600;2;1;0;C;D");
         m.GetPoint(5)->ReadFromStr(std::to_string(At(5 * 24 + 2)) + ";60;2;1;0;1;0;0");
     }},
    {"assignment from another point",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         TBasicPoint source(TFecha(At(7 * 24 + 10)), TDuration(kHour));
         source.SetType(tpHorario);
         *m.GetPoint(7) = source;
         static_cast<TBasicBox&>(*m.GetPoint(1)) = TBasicBox(&source);
         static_cast<TBasicBox&>(*m.GetPoint(1)).SetInicio(TFecha(At(24 + 23)));
     }},
    {"the manager's own cuts: Unmerge, Crush and Merge",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         TBasicPoint cut(TFecha(At(2 * 24 + 10)), TDuration(2 * kHour));
         m.Unmerge(&cut);
         // (Crush cuts at GetEndDate, the end of the repetitions for a cycle point: days 6
         // and 7 hold a plain point and a box.)
         TBasicPoint edge(TFecha(At(6 * 24 + 12)), TDuration(kDay));
         m.Crush(&edge);
         auto* filler = new TBasicPoint(TFecha(At(5 * 24)), TDuration(2 * kDay));
         filler->SetType(tpHorario);
         if (!m.Merge(filler)) delete filler;
     }},
    {"Compact joins touching points",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         m.GetPoint(1)->SetInterval(At(24 + 8), 24 * kHour); // ends where the next one starts
         m.Compact();
     }},
    {"a point held by a second list too, changed through it",
     [](TBasicPointMgr& m, TBasicPointMgr& other) {
         other.Add(m.GetPoint(3)); // indexed by m: other holds it unindexed
         auto* shared = new TBasicPoint(TFecha(At(12 * 24)), TDuration(kHour));
         shared->SetType(tpHorario);
         other.Add(shared); // indexed by other: m holds it unindexed
         m.Add(shared);
         other.GetPoint(0)->SetDuration(TDuration(10 * kHour));
         shared->SetInicio(TFecha(At(12 * 24 + 5)));
         other.ClearPoints();
         shared->SetInicio(TFecha(At(12 * 24 + 6)));
     }},
    {"a point deleted while listed, then taken out",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         TBasicPoint* p = m.GetPoint(5);
         delete p;
         m.Del(p);
         m.GetPoint(5)->SetInicio(TFecha(At(6 * 24 + 9)));
     }},
    {"taken out, changed and put back in order",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         TBasicPoint* p = m.GetPoint(8);
         m.Del(p);
         p->SetInicio(TFecha(At(9 * 24 + 20)));
         if (!m.AddUnique(p)) delete p;
         m.GetPoint(9)->SetInterval(At(9 * 24 + 1), 2 * kHour); // now before the day's other point
         m.Sort();
     }},
    {"points deleted from the list by start and by group",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         m.GetPoint(2)->SetGroup(4);
         m.iDelPointsGorup(4);
         m.ResetPoints(TFecha(At(8 * 24)));
         m.GetPoint(0)->SetInicio(TFecha(At(1)));
     }},
    {"a long list grown point by point, shrunk to its points, then changed",
     [](TBasicPointMgr& m, TBasicPointMgr&) {
         // Hourly points from day 20 on, past the probes, some put in before others.
         for (int h = 0; h < 300; ++h) {
             const int hour = h % 2 ? h : 600 - h;
             auto* p = new TBasicPoint(TFecha(At(20 * 24 + hour)), TDuration(kHour / 2));
             p->SetType(tpHorario);
             if (!m.AddUnique(p)) delete p;
         }
         m.ShrinkToFit();
         m.GetPoint(4)->SetInicio(TFecha(At(4 * 24 + 10)));
         m.GetPoint(0)->SetDuration(TDuration(kDay + kHour));
         m.GetPoint(m.Count() - 1)->SetInicio(TFecha(At(14 * 24)));
         m.Sort();
     }},
};

void PrintTo(const TWriterCase& c, std::ostream* os) {
    *os << c.name;
}

class PointIndexWriters : public ::testing::TestWithParam<TWriterCase> {};

TEST_P(PointIndexWriters, SearchesAnswerAsTheScanAfterTheChange) {
    TBasicPointMgr mgr;
    TBasicPointMgr other;
    for (TBasicPoint* p : MakeDays())
        mgr.Add(p);
    ExpectSearchesMatchScan(mgr, "before");
    GetParam().change(mgr, other);
    ExpectSearchesMatchScan(mgr, GetParam().name);
    // A copy of the list is built from the points as they are now, and answers the same.
    const TBasicPointMgr copy(&mgr);
    for (int64_t d = kMonday - kDay; d < kMonday + 15 * kDay; d += kHour) {
        const TBasicPoint* ours = mgr.GetFirstPoint(TFecha(d));
        const TBasicPoint* theirs = copy.GetFirstPoint(TFecha(d));
        ASSERT_EQ(ours == nullptr, theirs == nullptr);
        if (ours) {
            EXPECT_TRUE(ours->Equals(theirs));
        }
    }
    other.ClearPoints();
}

INSTANTIATE_TEST_SUITE_P(Writers, PointIndexWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<TWriterCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// A list out of start order answers as its searches always did: by the same halvings over the
// points as they are now.
TEST(PointIndex, UnorderedListSearchesTheCurrentValues) {
    TBasicPointMgr mgr;
    for (TBasicPoint* p : MakeDays())
        mgr.Add(p);
    mgr.GetPoint(2)->SetInicio(TFecha(At(9 * 24 + 20))); // now out of order
    mgr.GetPoint(7)->SetDuration(TDuration(0));
    auto firstNot = [&](int64_t d) {
        size_t lo = 0, hi = static_cast<size_t>(mgr.Count());
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (mgr.GetPoint(mid)->EndValue() <= d)
                lo = mid + 1;
            else
                hi = mid;
        }
        return mgr.GetPoint(lo);
    };
    for (int64_t d = kMonday - kDay; d < kMonday + 15 * kDay; d += kHour)
        ASSERT_EQ(mgr.GetFirstPoint(TFecha(d)), firstNot(d)) << "hour " << (d - kMonday) / kHour;
}

// A point lives on after its lists: once a list is emptied or gone, the point's changes reach
// no list.
TEST(PointIndex, PointsOutliveTheirLists) {
    auto* kept = new TBasicPoint(TFecha(At(8)), TDuration(kHour));
    std::unique_ptr<TBasicPoint> owned(kept);
    {
        TBasicPointMgr view;
        view.Add(kept);
        view.ClearPoints();
        TBasicPointMgr second;
        second.Add(kept);
        second.Del(kept);
    }
    kept->SetInicio(TFecha(At(9)));
    TBasicPointMgr last;
    last.Add(owned.release());
    EXPECT_EQ(last.GetFirstPoint(TFecha(At(9))), kept);
    EXPECT_EQ(last.GetFirstPoint(TFecha(At(8.5))), kept);
    EXPECT_EQ(last.GetFirstPoint(TFecha(At(10))), nullptr);
}

// A long list that is emptied gives its room back, and its points, whether deleted with it or
// kept by their owner, reach no list afterwards; filled again, it searches as before.
TEST(PointIndex, EmptiedLongListsGiveBackTheirRoom) {
    struct TRoomMgr : TBasicPointMgr {
        size_t Room() const { return m_Points.capacity(); }
    };
    std::vector<std::unique_ptr<TBasicPoint>> owned;
    for (int h = 0; h < 1000; ++h)
        owned.push_back(std::make_unique<TBasicPoint>(TFecha(At(h)), TDuration(kHour / 2)));
    TRoomMgr mgr;
    for (auto& p : owned)
        mgr.Add(p.get());
    EXPECT_GE(mgr.Room(), 1000u);
    mgr.ClearPoints();
    EXPECT_LE(mgr.Room(), 64u);
    for (auto& p : owned)
        p->SetInicio(TFecha(p->StartValue() + kHour / 4));
    for (auto& p : owned)
        mgr.Add(p.get());
    ExpectSearchesMatchScan(mgr, "filled again");
    owned.pop_back(); // deleted while listed
    mgr.ClearPoints();

    for (auto& p : owned)
        mgr.Add(p.release());
    mgr.ResetPoints();
    EXPECT_LE(mgr.Room(), 64u);
}

} // namespace
