#include "Globalmgr.h"
#include "Rwlock.h"
#include "Tinflaterdeflater.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_process {

namespace {

// The process-wide lock taken by 8 threads at once, each nesting a read inside a read.
void BM_ProcessLockNestedReads(benchmark::State& state) {
    for (auto _ : state) {
        TGlobalMgr::BeginRead();
        TGlobalMgr::BeginRead();
        benchmark::ClobberMemory();
        TGlobalMgr::EndRead();
        TGlobalMgr::EndRead();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessLockNestedReads)->Threads(1)->Threads(8)->UseRealTime();

// The same with one write in every 64 rounds, entering again for reading inside it.
void BM_ProcessLockMostlyReads(benchmark::State& state) {
    int64_t round = 0;
    for (auto _ : state) {
        if (++round % 64 == 0) {
            TGlobalMgr::BeginWrite();
            TGlobalMgr::BeginRead();
            TGlobalMgr::EndRead();
            TGlobalMgr::EndWrite();
        } else {
            TGlobalMgr::BeginRead();
            TGlobalMgr::BeginRead();
            TGlobalMgr::EndRead();
            TGlobalMgr::EndRead();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessLockMostlyReads)->Threads(8)->UseRealTime();

// Operations per second of `threads` threads running `op` together for a fixed time.
template <class Op> double Throughput(int threads, Op op) {
    using TClock = std::chrono::steady_clock;
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int64_t> total{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            int64_t n = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                for (int i = 0; i < 64; ++i) op();
                n += 64;
            }
            total.fetch_add(n);
        });
    const auto start = TClock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    for (auto& t : pool) t.join();
    return static_cast<double>(total.load()) / std::chrono::duration<double>(TClock::now() - start).count();
}

// Nested read holds per second in total: 8 threads beside one, in the same run. The ratio is
// 8-thread throughput / 1-thread throughput.
void BM_ProcessLockScaling(benchmark::State& state) {
    auto nested = [] {
        TGlobalMgr::BeginRead();
        TGlobalMgr::BeginRead();
        benchmark::ClobberMemory();
        TGlobalMgr::EndRead();
        TGlobalMgr::EndRead();
    };
    double one = 0, eight = 0;
    for (auto _ : state) {
        one = Throughput(1, nested);
        eight = Throughput(8, nested);
    }
    state.counters["one_thread_Mops"] = one / 1e6;
    state.counters["eight_threads_Mops"] = eight / 1e6;
    state.counters["ratio"] = one > 0 ? eight / one : 0;
}
BENCHMARK(BM_ProcessLockScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

// 8 MB of text like the system's packed documents: words of a small vocabulary.
const std::string& EightMegabytes() {
    static const std::string text = [] {
        static const char* words[] = {"<OBJECTPLANN ", "ID=\"", "12345",    "\" CODEX=\"",
                                      "Plaza ",        "Ñandú", "\"/>\r\n", "01/02/2024 08:00;",
                                      "3600;",         "Tarea "};
        std::mt19937 rng(42);
        std::string s;
        s.reserve(8u << 20);
        while (s.size() < (8u << 20))
            s += words[rng() % 10];
        s.resize(8u << 20);
        return s;
    }();
    return text;
}

void BM_ZipAndCode64(benchmark::State& state) {
    const std::string& text = EightMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(RutinasText::ZipAndCode64(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ZipAndCode64)->Unit(benchmark::kMillisecond);

void BM_Decode64AndUnzip(benchmark::State& state) {
    const std::string& text = EightMegabytes();
    const std::string packed = RutinasText::ZipAndCode64(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(RutinasText::Decode64AndUnzip(packed));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Decode64AndUnzip)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_process
