#include "Globalmgr.h"
#include "Rwlock.h"
#include "Tinflaterdeflater.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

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
