// The schedule pool, each beside its baseline in the same run:
//   - the lookup by identifier in a pool of 100,000 daily schedules, beside a linear scan of the
//     same pool;
//   - completing 10,000 sequences of 28 days against the pool, beside resolving the same
//     identifiers through a hash map built once into plain lists.
// Times are thread CPU times; the counters give the baseline's time per iteration (base_ms) and
// the ratio pool / baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Seqschedule.h"
#include "Seqschedulemgrcom.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_schedules {

namespace {

// Thread CPU time: both sides are measured alike on a machine shared with other work.
struct TClock {
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

double Seconds(double from) {
    return TClock::now() - from;
}

int32_t IdOf(int i) {
    return 1 + 3 * i;
}

// A pool of `count` stored schedules (identifiers 1, 4, 7 ...) handed over in shuffled order.
std::unique_ptr<TSeqScheduleMgrCom> MakePool(int count) {
    std::vector<TScheduleRef> made;
    made.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto* s = new TSchedule;
        s->SetId(IdOf(i));
        s->AddPoint(new TBasicPoint(TFecha(int64_t(6 + i % 8) * 3600), TDuration(int64_t(4 + i % 5) * 3600)));
        s->m_Mark = TSchedule::MarkStored;
        made.emplace_back(s);
    }
    std::shuffle(made.begin(), made.end(), std::mt19937(7));
    auto pool = std::make_unique<TSeqScheduleMgrCom>();
    pool->iAddSchedules(TScheduleList(made.begin(), made.end()));
    return pool;
}

void Report(benchmark::State& state, double own, double base) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["base_ms"] = base * 1000.0 / runs;
    state.counters["ratio"] = own / base;
}

void BM_FindScheduleById(benchmark::State& state) {
    constexpr int PoolSize = 100000;
    constexpr int Lookups = 2000;
    const auto pool = MakePool(PoolSize);
    const TScheduleList list = pool->GetScheduleList();
    std::mt19937 random(42);
    std::uniform_int_distribution<int> index(0, PoolSize - 1);
    std::vector<int32_t> ids(Lookups);
    for (int32_t& id : ids)
        id = IdOf(index(random));

    double own = 0, base = 0;
    for (auto _ : state) {
        auto start = TClock::now();
        for (int32_t id : ids)
            benchmark::DoNotOptimize(pool->iFindSchedule(id));
        const double lap = Seconds(start);
        own += lap;
        state.SetIterationTime(lap);

        start = TClock::now();
        for (int32_t id : ids)
            benchmark::DoNotOptimize(
                *std::find_if(list.begin(), list.end(), [id](const TSchedule* s) { return s->GetId() == id; }));
        base += Seconds(start);
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
    Report(state, own, base);
}
BENCHMARK(BM_FindScheduleById)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CompleteSequences(benchmark::State& state) {
    constexpr int PoolSize = 20000;
    constexpr int Sequences = 10000;
    constexpr int Days = 28;
    benchsupport::TRegistrations registrations;
    const auto pool = MakePool(PoolSize);

    // Every fifth day off; the others name a pool schedule.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> index(0, PoolSize - 1);
    std::vector<TObjectRefList> days(Sequences, TObjectRefList(Days));
    for (TObjectRefList& ids : days)
        for (int32_t& id : ids)
            id = index(random) % 5 == 0 ? 0 : IdOf(index(random));
    std::vector<std::unique_ptr<TSeqSchedule>> sequences;
    for (int q = 0; q < Sequences; ++q) {
        sequences.push_back(std::make_unique<TSeqSchedule>());
        sequences.back()->SetCountDays(Days);
    }

    // The baseline: a hash map of the pool, built once, and plain lists of pointers.
    std::unordered_map<int32_t, TSchedule*> byId;
    for (TSchedule* s : pool->GetScheduleList())
        byId.emplace(s->GetId(), s);
    std::vector<std::vector<TSchedule*>> resolved(Sequences, std::vector<TSchedule*>(Days));

    double own = 0, base = 0;
    for (auto _ : state) {
        // Each run resolves sequences as the storage reads them: identifiers only.
        for (size_t q = 0; q < sequences.size(); ++q) {
            sequences[q]->ResetSchedules();
            sequences[q]->SetSchedulesIds(days[q]);
        }
        auto start = TClock::now();
        for (auto& seq : sequences)
            benchmark::DoNotOptimize(pool->CompleteSchedule(seq.get()));
        const double lap = Seconds(start);
        own += lap;
        state.SetIterationTime(lap);

        start = TClock::now();
        for (int q = 0; q < Sequences; ++q)
            for (int d = 0; d < Days; ++d) {
                auto it = byId.find(days[q][d]);
                resolved[q][d] = it == byId.end() ? nullptr : it->second;
            }
        benchmark::DoNotOptimize(resolved.data());
        base += Seconds(start);
    }
    state.SetItemsProcessed(state.iterations() * Sequences * Days);
    Report(state, own, base);
}
BENCHMARK(BM_CompleteSequences)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_schedules
