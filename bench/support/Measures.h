// Measures of the benchmarks that compare a piece of work with its baseline: thread CPU time
// and the median of repetitions (Threadclock.h), and the peak of memory in use while the work
// runs (the program's heap, every operator new of the benchmark program through
// bench/objects/Heapcount.h, whose counter bench/objects/bench_heapcount.cpp builds into the
// program, and SQLite's own allocations).
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "../objects/Heapcount.h"
#include "Threadclock.h"

namespace benchsupport {

// The peak above what was in use when it was made; one at a time.
class TPeakMemory {
public:
    TPeakMemory() {
        HeapCountStart();
        sqlite3_int64 high = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &m_EngineStart, &high, 1);
    }
    double StopMb() {
        const int64_t heap = HeapCountStop();
        sqlite3_int64 now = 0, high = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &high, 0);
        return static_cast<double>(heap + (high - m_EngineStart)) / (1024.0 * 1024.0);
    }

private:
    sqlite3_int64 m_EngineStart = 0;
};

} // namespace benchsupport
