// Shared pieces of the planning algorithm's tests: real posts and employees in cache-only
// managers, schedule sequences with a schedule pool, a classification in memory, a plan and its
// parameters over a period of June 2023, and readers of what the algorithm leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../domain/test_clasifysupport.h"
#include "../domain/test_workersupport.h"
#include "Activity.h"
#include "Algorithm.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Seqschedulemgrcom.h"
#include "Testcachemgrs.h"
#include "Testschedules.h"
#include "Testunitymgr.h"
#include "Worker.h"

namespace algotest {

constexpr int64_t Minute = 60;
constexpr int64_t Hour = 3600;
constexpr int64_t Day = 86400;

// 00:00 of Monday 12 June 2023, the first day of the tests' periods.
inline int64_t Monday() {
    return TFecha(EncodeDate(2023, 6, 12)).Value();
}
// A time of the n-th day of the period (0 is the Monday).
inline int64_t At(int day, int hour, int minute = 0) {
    return Monday() + day * Day + hour * Hour + minute * Minute;
}

// Intervals [start, end) in seconds.
using TSpan = std::pair<int64_t, int64_t>;
using TSpanList = std::vector<TSpan>;

// The intervals sorted and joined where they touch or overlap.
inline TSpanList Union(TSpanList spans) {
    std::sort(spans.begin(), spans.end());
    TSpanList joined;
    for (const TSpan& s : spans) {
        if (s.first == s.second) continue;
        if (!joined.empty() && s.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, s.second);
        else
            joined.push_back(s);
    }
    return joined;
}
inline int64_t Length(const TSpanList& spans) {
    int64_t total = 0;
    for (const TSpan& s : spans)
        total += s.second - s.first;
    return total;
}

// Posts (TActivity) and employees (TWorker) kept in the cache.
using TPostsMgr = TTestCacheMgr<TActivity, bcPlaza>;
using TWorkersMgr = TTestCacheMgr<TWorker, bcEmpleado>;

// Schedule sequences in the cache, with the schedule pool.
class TPoolSeqMgr : public TTestSeqScheduleMgr, public TSeqScheduleMgrCom {};

// The algorithm with its steps open to the tests.
class TOpenAlgorithm : public TAlgorithm {
public:
    using TAlgorithm::iAddFreeTasksToPlan;
    using TAlgorithm::iBind;
    using TAlgorithm::iGetFreeItemsWorkers;
    using TAlgorithm::iMakeOrder;
    using TAlgorithm::iReinitPlanify;
    using TAlgorithm::iTestReplanify;
    using TAlgorithm::m_PostsToCover;
    using TAlgorithm::m_SlotIndex;
};

class AlgorithmFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
        m_Units->Add(1, "s");
        m_Params.SetFromDate(TFecha(Monday()));
        m_Params.SetToDate(TFecha(Monday() + Day));
    }
    void TearDown() override {
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
    }

    // A post included in the plan, whose needs (type 3 points) are the spans.
    TActivity* Post(int32_t id, int32_t professions, const TSpanList& needs = {}) {
        TActivity* post = m_Posts->Add(id, "P" + std::to_string(id), professions);
        for (const TSpan& need : needs)
            post->Add(NewPoint(need.first, need.second, tpTarea));
        post->Sort();
        m_Plan.AddObjectClass(bcPlaza, id);
        return post;
    }
    // An employee included in the plan.
    TWorker* Worker(int32_t id, int32_t professions) {
        TWorker* worker = m_Workers->Add(id, "E" + std::to_string(id), professions);
        m_Plan.AddObjectClass(bcEmpleado, id);
        return worker;
    }
    // An item of the employee's plan.
    TItemPlann* Item(int32_t worker, short type, TSpan span, int32_t post = 0) {
        auto* item = new TItemPlann();
        item->SetState(type);
        item->SetInicio(TFecha(span.first));
        item->SetDuration(TDuration(span.second - span.first));
        item->SetActivity(post);
        item->SetWorker(worker);
        EXPECT_TRUE(m_Plan.AddItemWorker(worker, item));
        return item;
    }
    // A free task of the post in the plan.
    void FreeTask(int32_t post, TSpan span) {
        auto* task = new TItemActivity();
        task->SetInicio(TFecha(span.first));
        task->SetDuration(TDuration(span.second - span.first));
        task->SetActivity(post);
        task->RestartEnd();
        m_Plan.AddFreeTask(post, task);
    }
    // An expanded working interval of the employee (a restriction point).
    static TPlanifyRest* Slot(TWorker* worker, TSpan span, int32_t post = 0, int32_t group = 0,
                              short type = tpHorario, int32_t sequence = 0, bool fixed = false) {
        auto* slot = new TPlanifyRest();
        slot->SetType(type);
        slot->SetInicio(TFecha(span.first));
        slot->SetDuration(TDuration(span.second - span.first));
        slot->RestartEnd();
        slot->SetActivity(post);
        slot->SetActivityGroup(group);
        slot->SetSchedule(sequence);
        slot->SetFixedSchedule(fixed);
        static_cast<TCyclePointMgr*>(worker)->Add(slot);
        static_cast<TCyclePointMgr*>(worker)->Sort();
        return slot;
    }
    // A sequence whose days have the spans (times of the reference day), and the pool schedules.
    TSeqSchedule* Sequence(int32_t id, const std::vector<TSpans>& days, int64_t initHour = 0, int64_t hours = 24) {
        auto* sequence = new TSeqSchedule;
        sequence->SetCountDays(static_cast<short>(days.size()));
        sequence->SetInitHour(TDateTime(double(initHour) / Day));
        sequence->SetDurationHours(TDuration(hours * Hour));
        TScheduleList list;
        for (size_t n = 0; n < days.size(); ++n)
            list.push_back(MakeSchedule(id * 100 + static_cast<int32_t>(n) + 1, 'S', days[n]));
        sequence->SetScheduleList(list);
        return m_Sequences->Add(id, sequence);
    }
    void PoolSchedule(int32_t id, TSpans spans) { m_Sequences->iAddSchedule(MakeSchedule(id, 'S', spans)); }

    bool Execute() { return m_Algorithm.Execute(&m_Plan, &m_Params); }

    // The employee's items as (type, start, end, post), in their order.
    struct TItemView {
        short Type;
        int64_t Start;
        int64_t End;
        int32_t Post;
        bool operator==(const TItemView&) const = default;
        friend void PrintTo(const TItemView& v, std::ostream* os) {
            *os << "{type " << v.Type << ", " << (v.Start - Monday()) / 60 << "-" << (v.End - Monday()) / 60
                << " min, post " << v.Post << "}";
        }
    };
    std::vector<TItemView> Items(int32_t worker) const {
        std::vector<TItemView> items;
        const TPlanifiedObject* object = m_Plan.GetWorker(worker);
        if (!object) return items;
        for (int i = 0; i < object->Count(); ++i) {
            const TItemPlann* item = TItemPlann::Cast(object->GetPoint(i));
            items.push_back({item->GetState(), item->StartValue(), item->EndValue(), item->GetActivity()});
        }
        return items;
    }
    // The post's free tasks as spans, in their order.
    TSpanList FreeTasks(int32_t post) const {
        TSpanList spans;
        if (const TBasicPointMgr* tasks = m_Plan.GetFreeTasksMgr(post))
            for (int i = 0; i < tasks->Count(); ++i)
                spans.emplace_back(tasks->GetPoint(i)->StartValue(), tasks->GetPoint(i)->EndValue());
        return spans;
    }
    // The post's free tasks as the plan's packed text holds them.
    TSpanList PackedFreeTasks(int32_t post) const {
        TPlann copy;
        copy.SetFreeTasksStr(m_Plan.GetFreeTasksStr());
        copy.UnzipFreeTasks();
        TSpanList spans;
        if (const TBasicPointMgr* tasks = copy.GetFreeTasksMgr(post))
            for (int i = 0; i < tasks->Count(); ++i)
                spans.emplace_back(tasks->GetPoint(i)->StartValue(), tasks->GetPoint(i)->EndValue());
        return spans;
    }
    // The log lines pushed since the last call, oldest first.
    static std::vector<std::string> Logs() {
        std::vector<std::string> result;
        while (!MessagesMgr->GetLogs().empty())
            result.insert(result.begin(), MessagesMgr->PopLastLog());
        return result;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    workertest::TFreshLists m_Lists;
    FixedClock m_Clock{EncodeDateTime(2023, 6, 1, 9, 30, 0, 0)};
    ScopedEnvironment m_Env;
    ScopedScheduleStatics m_Statics;
    std::unique_ptr<TTestUnityMgr> m_Units = std::make_unique<TTestUnityMgr>();
    std::unique_ptr<clasifytest::TMemClasify> m_Clasify = std::make_unique<clasifytest::TMemClasify>();
    std::unique_ptr<TPostsMgr> m_Posts = std::make_unique<TPostsMgr>();
    std::unique_ptr<TWorkersMgr> m_Workers = std::make_unique<TWorkersMgr>();
    std::unique_ptr<TPoolSeqMgr> m_Sequences = std::make_unique<TPoolSeqMgr>();
    std::unique_ptr<TTestObjectMgr> m_Calendars = std::make_unique<TTestObjectMgr>(bcCalendario);
    TPlann m_Plan;
    TParamsAlgorithm m_Params;
    TOpenAlgorithm m_Algorithm;
};

} // namespace algotest
