// Planned items, free tasks and restrictions change their start and duration through their own
// setters and text readers while they sit in a point list: the list's searches must follow.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Basicpointmgr.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Planifyrest.h"

namespace {

// Checks that the searches of a point list stay right after points already in it are rewritten. A
// fresh list is filled with nine points, one writer case changes some of them in place, and every
// search is then compared with a plain scan of the same list. The cases find their points by
// index, so they depend on the order in which the list was filled. The changes keep the starts in
// ascending order.
constexpr int64_t kMonday = 3345321600; // 2 January 2006 00:00
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

int64_t At(int day, int hour) {
    return kMonday + day * kDay + hour * kHour;
}

// Nine days 08:00-16:00: a planned item, a free task and a restriction by turns.
void Fill(TBasicPointMgr& mgr) {
    // The remainder fixes the type by index: 0, 3, 6 are planned items, 1, 4, 7 free tasks, 2, 5,
    // 8 restrictions.
    for (int d = 0; d < 9; ++d) {
        const TBasicPoint shape(TFecha(At(d, 8)), TDuration(8 * kHour));
        TBasicPoint* p = nullptr;
        if (d % 3 == 0) p = new TItemPlann(&shape);
        if (d % 3 == 1) p = new TItemActivity(&shape);
        if (d % 3 == 2) {
            auto* rest = new TPlanifyRest();
            rest->SetInitWorkRest(shape.GetInicio());
            rest->SetEndWork(TFecha(At(d, 16)));
            p = rest;
        }
        p->RestartEnd();
        mgr.Add(p);
    }
}

// The cast is unchecked: i must be 0, 3 or 6, or the behaviour is undefined. The two readers below
// depend on their own indices likewise.
TItemPlann& Item(TBasicPointMgr& mgr, int i) {
    return *static_cast<TItemPlann*>(mgr.GetPoint(i));
}
TItemActivity& Task(TBasicPointMgr& mgr, int i) {
    return *static_cast<TItemActivity*>(mgr.GetPoint(i));
}
TPlanifyRest& Rest(TBasicPointMgr& mgr, int i) {
    return *static_cast<TPlanifyRest*>(mgr.GetPoint(i));
}

struct TWriterCase {
    const char* name;
    std::function<void(TBasicPointMgr&)> change;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const TWriterCase& c, std::ostream* os) {
    *os << c.name;
}

const TWriterCase kWriters[] = {
    {"planned item: SetInicio and SetDuration",
     [](TBasicPointMgr& m) {
         Item(m, 0).SetInicio(TFecha(At(0, 1)));
         // 08:00 plus 14 hours is 22:00, still before the next point at 08:00 of day 4.
         Item(m, 3).SetDuration(TDuration(14 * kHour));
     }},
    {"planned item: read from its text form",
     [](TBasicPointMgr& m) {
         TItemPlann moved(Item(m, 6));
         moved.SetInicio(TFecha(At(6, 17)));
         moved.SetDuration(TDuration(3 * kHour));
         moved.RestartEnd();
         std::string text;
         TItemPlann::SaveToString(&moved, text);
         // A failed ASSERT leaves only this lambda; the test body still runs its searches.
         ASSERT_EQ(TItemPlann::LoadFromString(&Item(m, 6), text), TItemPlann::TextFields);
     }},
    {"planned item: assigned another item",
     [](TBasicPointMgr& m) {
         TItemPlann other(Item(m, 3));
         other.SetInicio(TFecha(At(3, 20)));
         Item(m, 3) = other;
     }},
    {"free task: read from its text form",
     [](TBasicPointMgr& m) {
         TItemActivity moved(Task(m, 4));
         moved.SetInicio(TFecha(At(4, 2)));
         moved.RestartEnd();
         std::string text;
         TItemActivity::SaveToString(&moved, text);
         ASSERT_GT(TItemActivity::LoadFromString(&Task(m, 4), text), 0);
     }},
    {"restriction: start, end and text form",
     [](TBasicPointMgr& m) {
         Rest(m, 2).SetInitWorkRest(TFecha(At(2, 10)));
         Rest(m, 5).SetEndWork(TFecha(At(5, 23)));
         TPlanifyRest moved(&Rest(m, 8));
         moved.SetInitWorkRest(TFecha(At(8, 0)));
         moved.SetEndWork(TFecha(At(8, 4)));
         Rest(m, 8).ReadFromStr(moved.WriteToStr());
     }},
};

class PlannPointWriters : public ::testing::TestWithParam<TWriterCase> {};

TEST_P(PlannPointWriters, SearchesFollowTheChange) {
    TBasicPointMgr mgr;
    Fill(mgr);
    GetParam().change(mgr);
    // Starts a day before the first point and runs past the last, so searches that find nothing
    // are covered too.
    for (int64_t d = kMonday - kDay; d < kMonday + 11 * kDay; d += kHour) {
        TBasicPoint* scanned = nullptr;
        // An end equal to d does not count: at 16:00 an unchanged point is already over.
        for (int i = 0; i < mgr.Count() && !scanned; ++i)
            if (mgr.GetPoint(i)->EndValue() > d) scanned = mgr.GetPoint(i);
        ASSERT_EQ(mgr.GetFirstPoint(TFecha(d)), scanned) << "hour " << (d - kMonday) / kHour;
        // The upper bound is exclusive: from Sunday 00:00 the limit is Monday 00:00, before the
        // first start, so null is expected.
        ASSERT_EQ(mgr.GetFirstPoint(TFecha(d), TFecha(d + kDay)),
                  scanned && scanned->StartValue() < d + kDay ? scanned : nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, PlannPointWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<TWriterCase>& info) {
                             // Test names admit no spaces or colons, which the case names contain,
                             // so the index is used.
                             return "case" + std::to_string(info.index);
                         });

} // namespace
