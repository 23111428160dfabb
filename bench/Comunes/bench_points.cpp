// Point lists: the searched look-ups and sums must cost the same per call on a list ten times
// longer; Compact of a long list and the expansion of many cycle managers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "Basicpointmgr.h"
#include "Cyclepointmgr.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_points {

namespace {

const int64_t kStart = 3345321600; // Monday 2 January 2006 00:00
constexpr int64_t kHour = 3600;

// A sorted list without overlaps: one point every 3 hours, 2 hours long, types 1 to 3.
std::unique_ptr<TBasicPointMgr> MakeList(int64_t count) {
    auto mgr = std::make_unique<TBasicPointMgr>();
    for (int64_t i = 0; i < count; ++i) {
        auto* p = new TBasicPoint(TFecha(kStart + i * 3 * kHour), TDuration(2 * kHour));
        p->SetType(static_cast<short>(1 + i % 3));
        mgr->Add(p);
    }
    return mgr;
}

// Random dates within one year in the middle of the list, as a view asks about the year it
// shows; the year's points are the same number in both lists, only the list around them grows.
std::vector<TFecha> Probes(int64_t count) {
    std::mt19937_64 random(42);
    const int64_t middle = kStart + count * 3 * kHour / 2;
    std::uniform_int_distribution<int64_t> offset(0, 365 * 24 * kHour);
    std::vector<TFecha> probes(4096);
    for (TFecha& d : probes)
        d = TFecha(middle + offset(random));
    return probes;
}

template <typename Query> void RunQuery(benchmark::State& state, Query query) {
    const auto mgr = MakeList(state.range(0));
    const std::vector<TFecha> probes = Probes(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        query(*mgr, probes[i++ & 4095]);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PointsDay(benchmark::State& state) {
    RunQuery(state, [](const TBasicPointMgr& mgr, const TFecha& d) {
        benchmark::DoNotOptimize(mgr.GetPointsDay(d, tpAny));
    });
}

void BM_PointsInWeek(benchmark::State& state) {
    RunQuery(state, [](const TBasicPointMgr& mgr, const TFecha& d) {
        benchmark::DoNotOptimize(mgr.GetPointsInWeek(d, tpHorario));
    });
}

void BM_WorksInInterval(benchmark::State& state) {
    RunQuery(state, [](const TBasicPointMgr& mgr, const TFecha& d) {
        benchmark::DoNotOptimize(mgr.GetWorksC(d, TFecha(d.Value() + 7 * 24 * kHour)));
    });
}

void BM_FirstPointInInterval(benchmark::State& state) {
    RunQuery(state, [](const TBasicPointMgr& mgr, const TFecha& d) {
        benchmark::DoNotOptimize(mgr.GetFirstPoint(d, TFecha(d.Value() + 24 * kHour)));
    });
}

void BM_DurationSums(benchmark::State& state) {
    RunQuery(state, [](const TBasicPointMgr& mgr, const TFecha& d) {
        const TFecha end(d.Value() + 7 * 24 * kHour);
        benchmark::DoNotOptimize(mgr.GetDurationAssignable(d, end));
        benchmark::DoNotOptimize(mgr.GetDurationTasks(d, end));
        benchmark::DoNotOptimize(mgr.GetTotalDuration(d, end, tpLibre));
    });
}

// GetFirstPoint(a, a + 24 h) against a bare std::upper_bound over plain arrays of the same ends
// and starts, with the same probes and the same answers: thread CPU time of 200,000 probes per
// side, median of five repetitions, and the ratio of the two in the same run (goal 1.5 or less).
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_FirstPointAgainstUpperBound(benchmark::State& state) {
    const int64_t count = state.range(0);
    const auto mgr = MakeList(count);
    std::vector<int64_t> starts, ends;
    for (int i = 0; i < mgr->Count(); ++i) {
        starts.push_back(mgr->GetPoint(i)->StartValue());
        ends.push_back(mgr->GetPoint(i)->EndValue());
    }
    // Probes over the whole list, so that the search walks all of it.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> offset(0, count * 3 * kHour);
    std::vector<int64_t> probes(200000);
    for (int64_t& p : probes)
        p = kStart + offset(random);
    const int64_t day = 24 * kHour;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (auto _ : state) {
        std::vector<double> points, bare;
        int64_t found = 0, foundBare = 0;
        for (int repetition = 0; repetition < 5; ++repetition) {
            double start = ThreadSeconds();
            for (int64_t a : probes) {
                const TBasicPoint* p = mgr->GetFirstPoint(TFecha(a), TFecha(a + day));
                found += p ? p->StartValue() : -1;
            }
            points.push_back(ThreadSeconds() - start);
            start = ThreadSeconds();
            for (int64_t a : probes) {
                const size_t i = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), a) - ends.begin());
                foundBare += i < ends.size() && starts[i] < a + day ? starts[i] : -1;
            }
            bare.push_back(ThreadSeconds() - start);
        }
        if (found != foundBare) {
            state.SkipWithError("the two searches answer differently");
            return;
        }
        const double ours = median(points), theirs = median(bare);
        state.counters["ns_per_probe"] = ours * 1e9 / static_cast<double>(probes.size());
        state.counters["bare_ns_per_probe"] = theirs * 1e9 / static_cast<double>(probes.size());
        state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
        std::printf("GetFirstPoint over %lld points: %.1f ns a probe, bare upper_bound %.1f ns, %.2f x (goal 1.5 or less)\n",
                    static_cast<long long>(count), ours * 1e9 / static_cast<double>(probes.size()),
                    theirs * 1e9 / static_cast<double>(probes.size()), theirs > 0 ? ours / theirs : 0.0);
    }
}
BENCHMARK(BM_FirstPointAgainstUpperBound)->Arg(20000)->Arg(200000)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// For contrast: a scanned look-up grows with the list.
void BM_ScannedInterval(benchmark::State& state) {
    RunQuery(state, [](const TBasicPointMgr& mgr, const TFecha& d) {
        benchmark::DoNotOptimize(mgr.GetPoints(d, TFecha(d.Value() + 24 * kHour), tpAny));
    });
}

BENCHMARK(BM_PointsDay)->Arg(20000)->Arg(200000);
BENCHMARK(BM_PointsInWeek)->Arg(20000)->Arg(200000);
BENCHMARK(BM_WorksInInterval)->Arg(20000)->Arg(200000);
BENCHMARK(BM_FirstPointInInterval)->Arg(20000)->Arg(200000);
BENCHMARK(BM_DurationSums)->Arg(20000)->Arg(200000);
BENCHMARK(BM_ScannedInterval)->Arg(20000)->Arg(200000);

// 100,000 touching points of one type become one.
void BM_CompactTouching(benchmark::State& state) {
    const int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        TBasicPointMgr mgr;
        for (int64_t i = 0; i < count; ++i) {
            auto* p = new TBasicPoint(TFecha(kStart + i * kHour), TDuration(kHour));
            p->SetType(2);
            mgr.Add(p);
        }
        state.ResumeTiming();
        mgr.Compact();
        benchmark::DoNotOptimize(mgr.Count());
        state.PauseTiming();
        mgr.ResetPoints();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CompactTouching)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1,000 managers of 5 cycles (weekdays, weekly, monthly, yearly and a single point)
// expanded over 2006.
void BM_ExpandManagers(benchmark::State& state) {
    const TFecha from(kStart - 24 * kHour), to(kStart + 363 * 24 * kHour);
    std::vector<std::unique_ptr<TCyclePointMgr>> managers;
    for (int m = 0; m < state.range(0); ++m) {
        auto mgr = std::make_unique<TCyclePointMgr>();
        mgr->SetAlterInit(from);
        mgr->SetAlterEnd(to);
        std::vector<TBasicPoint*> cycles;
        const short periods[] = {1, 2, 3, 4, 0};
        for (int c = 0; c < 5; ++c) {
            auto* cycle = new TCyclePoint(TFecha(kStart + (m % 7) * 24 * kHour + c * kHour), tpFestivo,
                                          TDuration(kHour));
            cycle->SetPeriodicity(periods[c]);
            cycle->SetWithWeekend(c != 0);
            cycles.push_back(cycle);
        }
        mgr->AddCycles(cycles, false);
        managers.push_back(std::move(mgr));
    }
    int64_t points = 0;
    for (auto _ : state) {
        for (auto& mgr : managers)
            points += mgr->Expand(from, to, true);
    }
    state.counters["points/manager"] = static_cast<double>(managers.front()->Count());
    state.SetItemsProcessed(points);
}
BENCHMARK(BM_ExpandManagers)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_points
