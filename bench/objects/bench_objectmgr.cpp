// Cache look-ups and use counting of an object manager, from one and from eight threads. Every
// run (each count of threads) has a manager of its own, made before its threads start and
// deleted with its stand-in class after they end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "../support/Registrations.h"
#include "Basicobjectmgr.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_objectmgr {

namespace {

constexpr int32_t ObjectCount = 1000;

class TBenchObject : public TBasicObject {
public:
    TBenchObject() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }
    TAutomaticObject* InstanceOf() override { return new TBenchObject; }
};

// A manager that never reads its defaults, so that it leaves the environment file alone.
class TBenchMgr : public TBasicObjectMgr {
public:
    TBenchMgr() {
        for (int32_t id = 1; id <= ObjectCount; ++id) {
            auto* object = new TBenchObject;
            object->SetRef(id);
            std::string code = "O"; // appended, not concatenated: sidesteps a false -Wrestrict of GCC 12
            code += std::to_string(id);
            object->SetCode(code);
            RegisterObject(object);
        }
    }
    TBasicObject* iGetNewObject() override { return new TBenchObject; }
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }
    int SaveObjects(TBasicObjectList&) override { return 0; }
    short DelObject(TBasicObject*, bool) override { return 0; }
    bool DelObjects(TObjectRefList&) override { return false; }
    int LoadObjects() override { return ObjectCount; }
};

// The stand-in class files its descriptors under the simple objects' class number.
struct TRun {
    benchsupport::TRegistrations Registrations{bcObjetoAuxiliar};
    TBenchMgr Mgr;
};
std::unique_ptr<TRun> CurrentRun;

void StartRun(const benchmark::State&) {
    CurrentRun = std::make_unique<TRun>();
}
void EndRun(const benchmark::State&) {
    CurrentRun.reset();
}

TBenchMgr& Mgr() {
    return CurrentRun->Mgr;
}

// Look-up by ID without taking a use (read lock only).
void BM_LookUp(benchmark::State& state) {
    TBenchMgr& mgr = Mgr();
    int32_t id = 1 + state.thread_index() * 97 % ObjectCount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.GetObjectA(id, false));
        id = id % ObjectCount + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUp)->Threads(1)->Threads(8)->UseRealTime()->Setup(StartRun)->Teardown(EndRun);

// Look-ups per second in total, 8 threads beside one in the same run; the ratio is the 8-thread
// throughput over the 1-thread throughput.
double LookUpThroughput(int threads) {
    TBenchMgr& mgr = Mgr();
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int64_t> total{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            int32_t id = 1 + t * 97 % ObjectCount;
            while (!go.load()) std::this_thread::yield();
            int64_t n = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                for (int i = 0; i < 64; ++i) {
                    benchmark::DoNotOptimize(mgr.GetObjectA(id, false));
                    id = id % ObjectCount + 1;
                }
                n += 64;
            }
            total.fetch_add(n);
        });
    const auto start = std::chrono::steady_clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    for (auto& t : pool) t.join();
    return static_cast<double>(total.load()) /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LookUpScaling(benchmark::State& state) {
    double one = 0, eight = 0;
    for (auto _ : state) {
        one = LookUpThroughput(1);
        eight = LookUpThroughput(8);
    }
    state.counters["one_thread_Mops"] = one / 1e6;
    state.counters["eight_threads_Mops"] = eight / 1e6;
    state.counters["ratio"] = one > 0 ? eight / one : 0;
}
BENCHMARK(BM_LookUpScaling)->Iterations(1)->Unit(benchmark::kMillisecond)->Setup(StartRun)->Teardown(EndRun);

// Taking a use and giving it back: the use counting of references (read lock, then write lock).
void BM_UseAndRelease(benchmark::State& state) {
    TBenchMgr& mgr = Mgr();
    int32_t id = 1 + state.thread_index() * 97 % ObjectCount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.GetObjectA(id, true));
        mgr.UnloadObject(id, false);
        id = id % ObjectCount + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UseAndRelease)->Threads(1)->Threads(8)->UseRealTime()->Setup(StartRun)->Teardown(EndRun);

// Every thread on the same object: the counter itself is the contended spot.
void BM_UseAndReleaseOneObject(benchmark::State& state) {
    TBenchMgr& mgr = Mgr();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.GetObjectA(1, true));
        mgr.UnloadObject(1, false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UseAndReleaseOneObject)->Threads(1)->Threads(8)->UseRealTime()->Setup(StartRun)->Teardown(EndRun);

// A reference loaded and freed: manager found through the registry, one use taken and given back.
void BM_SmartObjectLoadFree(benchmark::State& state) {
    int32_t id = 1 + state.thread_index() * 97 % ObjectCount;
    for (auto _ : state) {
        SmartObject ref(bcObjetoAuxiliar, id);
        benchmark::DoNotOptimize(ref.Load());
        id = id % ObjectCount + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmartObjectLoadFree)->Threads(1)->Threads(8)->UseRealTime()->Setup(StartRun)->Teardown(EndRun);

// Look-up by code: a walk of the cache.
void BM_LookUpByCode(benchmark::State& state) {
    TBenchMgr& mgr = Mgr();
    for (auto _ : state)
        benchmark::DoNotOptimize(mgr.GetObjectS("O500", false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUpByCode)->Threads(1)->Threads(8)->UseRealTime()->Setup(StartRun)->Teardown(EndRun);

} // namespace

}  // namespace bench_objectmgr
