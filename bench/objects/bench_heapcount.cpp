// The program's operator new and delete, counting the bytes in use while asked to.
#include "Heapcount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global operator new and delete so that, between HeapCountStart and HeapCountStop,
// block sizes are added to and taken from a running total whose highest value is the result.
std::atomic<bool> g_Counting{false};
std::atomic<int64_t> g_Now{0}, g_Peak{0};

void CountAlloc(void* p) {
    if (!p || !g_Counting.load(std::memory_order_relaxed)) return;
    const auto size = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t now = g_Now.fetch_add(size) + size;
    int64_t peak = g_Peak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_Peak.compare_exchange_weak(peak, now)) {
    }
}

void CountFree(void* p) {
    if (p && g_Counting.load(std::memory_order_relaxed)) g_Now.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}

} // namespace

void HeapCountStart() {
    g_Now = 0;
    g_Peak = 0;
    g_Counting = true;
}

int64_t HeapCountStop() {
    g_Counting = false;
    return g_Peak.load();
}

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    CountAlloc(p);
    return p;
}

void operator delete(void* p) noexcept {
    // Must precede the free, because malloc_usable_size needs a live block.
    CountFree(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    CountFree(p);
    std::free(p);
}
