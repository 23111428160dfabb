// A multi-reader single-writer lock that a thread may enter again.
//
// - Many threads may hold it for reading at once; a writer excludes everyone else.
// - A thread that holds it for writing may enter it again for writing or for reading.
// - A thread that holds it for reading may enter it again for reading, also while a writer waits.
// - A thread that holds it for reading may ask for writing: it gives up its read holds while it
//   waits and gets them back, all at once, when it leaves its write hold. Two readers that ask for
//   writing at the same time therefore never deadlock: one writes while the other waits.
// - Waiting writers go before new readers, so writers are not starved.
// Every Begin must be matched by its End on the same thread. An End without its Begin is ignored.
//
// How: each thread keeps its own holds of each lock in thread-local storage. A thread entering
// for reading marks itself in one of a set of reader counters (one cache line each, the thread's
// own as long as there are no more threads than counters) and then checks an atomic writer state;
// a writer takes the state (held, or one more waiting) and then waits until every counter is
// zero. Readers that find no writer therefore touch neither a shared mutex nor a line that other
// readers write, and a writer that meets nobody takes no mutex either: the mutex and the
// condition variable serve only threads that must wait.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TRwLock {
public:
    TRwLock();
    ~TRwLock();
    TRwLock(const TRwLock&) = delete;
    TRwLock& operator=(const TRwLock&) = delete;

    void BeginRead();
    void EndRead();
    void BeginWrite();
    void EndWrite();

    // For checks and tests: what the calling thread holds.
    bool IsWriter() const;
    int ReadDepth() const;

    // What a thread holds of one lock (kept in the thread's own storage).
    struct THolds {
        uint64_t Lock = 0;  // the lock's serial; 0 marks a free entry
        int Reads = 0;      // read holds, nested
        int Writes = 0;     // write holds, nested
        int SavedReads = 0; // read holds given up to write
        bool Marked = false; // counted in a reader counter
        unsigned Slot = 0;  // the reader counter used
    };

    static constexpr unsigned SlotCount = 16;

private:
    struct alignas(64) TSlot {
        std::atomic<int64_t> Readers{0};
    };

    THolds& iHolds() const;
    void iMark(THolds& holds);
    void iUnmark(THolds& holds);
    bool iNoReaders() const;
    void iWakeSleepers();

    // The writer state: bit 0 set while a writer holds the lock, the other bits count the writers
    // waiting for it (in steps of 2). Readers that find no reads of their own wait while it is
    // not 0.
    static constexpr uint32_t Held = 1;
    static constexpr uint32_t OneWaiting = 2;

    const uint64_t m_Serial;
    TSlot m_Slots[SlotCount];
    alignas(64) std::atomic<uint32_t> m_State{0};
    std::atomic<int> m_Sleepers{0}; // threads waiting on the condition variable
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
};

// Scoped holds.
class TRwReadGuard {
public:
    explicit TRwReadGuard(TRwLock& lock) : m_Lock(lock) { m_Lock.BeginRead(); }
    ~TRwReadGuard() { m_Lock.EndRead(); }
    TRwReadGuard(const TRwReadGuard&) = delete;
    TRwReadGuard& operator=(const TRwReadGuard&) = delete;

private:
    TRwLock& m_Lock;
};

class TRwWriteGuard {
public:
    explicit TRwWriteGuard(TRwLock& lock) : m_Lock(lock) { m_Lock.BeginWrite(); }
    ~TRwWriteGuard() { m_Lock.EndWrite(); }
    TRwWriteGuard(const TRwWriteGuard&) = delete;
    TRwWriteGuard& operator=(const TRwWriteGuard&) = delete;

private:
    TRwLock& m_Lock;
};
