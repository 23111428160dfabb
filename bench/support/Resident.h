// The memory a process holds, for the benchmarks that repeat a piece of work and check that it
// leaves nothing behind: its resident memory, and the heap bytes in use beside it, which tell a
// leak or a growing cache (both grow) from memory the allocator keeps for reuse (only the
// resident memory grows).
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace benchsupport {

// Resident memory of the process, MB.
inline double ResidentMb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Heap bytes in use (what malloc has handed out and not had back), MB.
inline double HeapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

} // namespace benchsupport
