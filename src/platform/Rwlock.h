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
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

class TRwLock {
public:
    TRwLock() = default;
    TRwLock(const TRwLock&) = delete;
    TRwLock& operator=(const TRwLock&) = delete;

    void BeginRead();
    void EndRead();
    void BeginWrite();
    void EndWrite();

    // For checks and tests: what the calling thread holds.
    bool IsWriter() const;
    int ReadDepth() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::thread::id m_Writer;                           // the thread holding the write hold, if any
    int m_WriteDepth = 0;                               // nesting of the write hold
    int m_WriterSavedReads = 0;                         // read holds the writer gave up to write
    int m_WaitingWriters = 0;                           // threads waiting for the write hold
    std::unordered_map<std::thread::id, int> m_Readers; // read holds per thread (never 0)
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
