// The expansions the client managers make for the Gantt charts and the weekly reports, over a
// year of a generated workload, each beside its baseline in the same run:
//   - 1,000 employees through the client's Expand beside the model manager's Expand of the same
//     IDs (ratio client / model);
//   - 500 posts through the client's ExpandBoxes with a calendar of 10 holidays beside the same
//     without the calendar (ratio with / without).
// The counters give both best times and their ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Activitymgrc.h"
#include "Workermgrc.h"
#include "../support/Benchdb.h"
#include "../support/Plannbenchmodel.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_expand {

namespace {

using benchsupport::Seconds;
using benchsupport::TClock;

plannworkload::TShape Shape() {
    plannworkload::TShape shape;
    shape.Employees = 1000;
    shape.Posts = 500;
    return shape;
}

void BM_ClientWorkersExpand(benchmark::State& state) {
    benchsupport::TPlannModel model(Shape());
    auto workers = std::make_unique<TWorkerMgrC>();
    const TFecha from = model.Workload.From, to = model.Workload.To;
    TObjectRefList ids;
    {
        TBasicObjectList all;
        workers->GetObjectList(all, bsGenerico, 0, false);
        ids = TBasicObjectMgr::BasicList2RefList(all);
    }
    benchsupport::TBestTimes best;
    for (auto _ : state) {
        auto start = TClock::now();
        const TBasicObjectList expanded = workers->Expand(from, to, false);
        const double client = Seconds(start);
        start = TClock::now();
        const TBasicObjectList plain = WorkerMgr->Expand(ids, from, to);
        const double bare = Seconds(start);
        if (expanded.size() != 1000 || plain.size() != 1000) state.SkipWithError("not every employee was expanded");
        best.Add(client, bare);
        state.SetIterationTime(client);
    }
    best.Report(state);
    state.counters["layer_ms"] = benchmark::Counter(best.Layer * 1000.0);
    state.counters["model_ms"] = benchmark::Counter(best.Bare * 1000.0);
    state.counters.erase("sqlite_ms");
    workers.reset();
}
BENCHMARK(BM_ClientWorkersExpand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClientPostsHolidays(benchmark::State& state) {
    benchsupport::TPlannModel model(Shape());
    const TFecha from = model.Workload.From, to = model.Workload.To;
    // One calendar of 10 holidays, one a month from February, for every post.
    auto* calendar = static_cast<TCalendar*>(CalendarMgr->GetNewObject(bsGenerico, true));
    calendar->SetCode("FESTIVOS-BENCH");
    for (int month = 2; month <= 11; ++month) {
        auto* holiday = new TCyclePoint(TFecha(EncodeDate(Shape().Year, month, 10)), tpFestivo, TDuration(86400));
        holiday->SetWithWeekend(true);
        calendar->GetCyclePointsMgr()->Add(holiday);
    }
    if (!CalendarMgr->SaveObject(calendar) || !CalendarMgr->RegisterObject(calendar)) {
        state.SkipWithError("the calendar was not stored");
        return;
    }
    auto posts = std::make_unique<TActivityMgrC>();
    {
        TBasicObjectList all;
        posts->GetObjectList(all, bsGenerico, 0, false);
        for (TBasicObject* post : all)
            static_cast<TActivity*>(post)->SetCalendar(calendar->GetRef());
    }
    benchsupport::TBestTimes best;
    for (auto _ : state) {
        auto start = TClock::now();
        const TBasicObjectList with = posts->ExpandBoxes(from, to, true);
        const double holidays = Seconds(start);
        start = TClock::now();
        const TBasicObjectList without = posts->ExpandBoxes(from, to, false);
        const double plain = Seconds(start);
        if (with.size() != 500 || without.size() != 500) state.SkipWithError("not every post was expanded");
        best.Add(holidays, plain);
        state.SetIterationTime(holidays);
    }
    best.Report(state);
    state.counters["holidays_ms"] = benchmark::Counter(best.Layer * 1000.0);
    state.counters["without_ms"] = benchmark::Counter(best.Bare * 1000.0);
    state.counters.erase("layer_ms");
    state.counters.erase("sqlite_ms");
    posts.reset();
}
BENCHMARK(BM_ClientPostsHolidays)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

}  // namespace bench_expand
