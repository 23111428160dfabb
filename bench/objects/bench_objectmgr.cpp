// Cache look-ups and use counting of an object manager, from one and from eight threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Basicobjectmgr.h"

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

TBenchMgr& Mgr() {
    static TBenchMgr* mgr = new TBenchMgr; // lives until the process ends
    return *mgr;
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
BENCHMARK(BM_LookUp)->Threads(1)->Threads(8)->UseRealTime();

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
BENCHMARK(BM_UseAndRelease)->Threads(1)->Threads(8)->UseRealTime();

// Every thread on the same object: the counter itself is the contended spot.
void BM_UseAndReleaseOneObject(benchmark::State& state) {
    TBenchMgr& mgr = Mgr();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.GetObjectA(1, true));
        mgr.UnloadObject(1, false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UseAndReleaseOneObject)->Threads(1)->Threads(8)->UseRealTime();

// A reference loaded and freed: manager found through the registry, one use taken and given back.
void BM_SmartObjectLoadFree(benchmark::State& state) {
    Mgr();
    int32_t id = 1 + state.thread_index() * 97 % ObjectCount;
    for (auto _ : state) {
        SmartObject ref(bcObjetoAuxiliar, id);
        benchmark::DoNotOptimize(ref.Load());
        id = id % ObjectCount + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmartObjectLoadFree)->Threads(1)->Threads(8)->UseRealTime();

// Look-up by code: a walk of the cache.
void BM_LookUpByCode(benchmark::State& state) {
    TBenchMgr& mgr = Mgr();
    for (auto _ : state)
        benchmark::DoNotOptimize(mgr.GetObjectS("O500", false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUpByCode)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
