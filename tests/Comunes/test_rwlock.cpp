#include "Globalmgr.h"
#include "Rwlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs `body` on its own thread; a deadlock ends the program with a failure instead of hanging.
template <class F> void RunWithDeadline(F body, std::chrono::seconds limit = 60s) {
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: the threads did not finish";
        std::_Exit(1);
    }
    done.get();
}

} // namespace

TEST(RwLock, ReentersAsTheThreadHoldsIt) {
    TRwLock lock;
    // A writer enters again for writing and for reading.
    lock.BeginWrite();
    lock.BeginWrite();
    lock.BeginRead();
    EXPECT_TRUE(lock.IsWriter());
    lock.EndRead();
    lock.EndWrite();
    EXPECT_TRUE(lock.IsWriter());
    lock.EndWrite();
    EXPECT_FALSE(lock.IsWriter());

    // A reader nests reads, asks for writing and gets its reads back afterwards.
    lock.BeginRead();
    lock.BeginRead();
    lock.BeginWrite();
    EXPECT_TRUE(lock.IsWriter());
    EXPECT_EQ(lock.ReadDepth(), 0);
    lock.EndWrite();
    EXPECT_FALSE(lock.IsWriter());
    EXPECT_EQ(lock.ReadDepth(), 2);
    lock.EndRead();
    lock.EndRead();
    EXPECT_EQ(lock.ReadDepth(), 0);

    // A reader that asks for writing may leave its read hold first: nothing is left held.
    lock.BeginRead();
    lock.BeginWrite();
    lock.EndRead();
    lock.EndWrite();
    EXPECT_EQ(lock.ReadDepth(), 0);
    RunWithDeadline([&] {
        TRwWriteGuard w(lock); // would wait for ever on a read hold given back by mistake
        EXPECT_TRUE(lock.IsWriter());
    });

    // Ends without their Begin are ignored, and the lock stays usable.
    lock.EndRead();
    lock.EndWrite();
    RunWithDeadline([&] {
        TRwWriteGuard w(lock);
        EXPECT_TRUE(lock.IsWriter());
    });
}

TEST(RwLock, WriterExcludesOthersAndReadersShare) {
    TRwLock lock;
    lock.BeginRead();
    // Another reader enters while we read.
    RunWithDeadline([&] { TRwReadGuard r(lock); });

    // A writer waits for our read hold.
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        TRwWriteGuard w(lock);
        wrote = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(wrote.load());
    // Our own nested read does not wait behind the waiting writer.
    lock.BeginRead();
    lock.EndRead();
    lock.EndRead();
    writer.join();
    EXPECT_TRUE(wrote.load());

    // A reader waits while someone writes.
    lock.BeginWrite();
    std::atomic<bool> read{false};
    std::thread reader([&] {
        TRwReadGuard r(lock);
        read = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(read.load());
    lock.EndWrite();
    reader.join();
    EXPECT_TRUE(read.load());
}

TEST(RwLock, TwoReadersAskingForWritingDoNotDeadlock) {
    TRwLock lock;
    int shared = 0;
    std::barrier bothReading(2);
    auto reader = [&] {
        lock.BeginRead();
        bothReading.arrive_and_wait();
        lock.BeginWrite();
        ++shared;
        lock.EndWrite();
        EXPECT_EQ(lock.ReadDepth(), 1);
        lock.EndRead();
    };
    RunWithDeadline([&] {
        std::thread a(reader), b(reader);
        a.join();
        b.join();
    });
    EXPECT_EQ(shared, 2);
}

// Several threads nest reads and writes at random: no deadlock, no lost update, and nobody is
// inside while someone writes.
TEST(RwLock, StressNestedReadsAndWritesLoseNothing) {
    TRwLock lock;
    constexpr int kThreads = 8;
    constexpr int kRounds = 3000;
    long counter = 0; // written only under the write hold
    std::atomic<int> readers{0}, writers{0};
    std::atomic<bool> overlap{false};
    std::atomic<long> expected{0};

    auto write = [&] {
        lock.BeginWrite();
        if (writers.fetch_add(1) != 0 || readers.load() != 0) overlap = true;
        long seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
        expected.fetch_add(1);
        writers.fetch_sub(1);
        lock.EndWrite();
    };
    auto read = [&](auto inner) {
        lock.BeginRead();
        readers.fetch_add(1);
        if (writers.load() != 0) overlap = true;
        readers.fetch_sub(1);
        inner();
        lock.EndRead();
    };
    auto worker = [&](unsigned seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < kRounds; ++i) {
            switch (rng() % 5) {
            case 0:
                write();
                break;
            case 1: // read inside read
                read([&] { read([] {}); });
                break;
            case 2: // a reader that asks for writing, twice nested
                read([&] { read([&] { write(); }); });
                break;
            case 3: // a writer that enters again for reading and writing
                lock.BeginWrite();
                read([&] { write(); });
                write();
                lock.EndWrite();
                break;
            default: // the process-wide lock nests the same way
                TGlobalMgr::BeginWrite();
                TGlobalMgr::BeginRead();
                TGlobalMgr::BeginWrite();
                TGlobalMgr::EndWrite();
                TGlobalMgr::EndRead();
                TGlobalMgr::EndWrite();
                break;
            }
        }
    };
    RunWithDeadline([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(worker, 1234u + t);
        for (auto& t : threads)
            t.join();
    });
    EXPECT_EQ(counter, expected.load());
    EXPECT_FALSE(overlap.load());
}

// More threads than reader counters: threads that share a counter still exclude writers, and a
// writer still waits for every one of them.
TEST(RwLock, ThreadsSharingReaderCountersKeepTheExclusion) {
    TRwLock lock;
    const int threads = static_cast<int>(TRwLock::SlotCount) + 9;
    std::atomic<int> readers{0}, writers{0};
    std::atomic<bool> overlap{false};
    long counter = 0;
    auto worker = [&](unsigned seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 400; ++i) {
            if (rng() % 4 == 0) {
                TRwWriteGuard w(lock);
                if (writers.fetch_add(1) != 0 || readers.load() != 0) overlap = true;
                ++counter;
                writers.fetch_sub(1);
            } else {
                TRwReadGuard r(lock);
                readers.fetch_add(1);
                if (writers.load() != 0) overlap = true;
                std::this_thread::yield();
                readers.fetch_sub(1);
            }
        }
    };
    RunWithDeadline([&] {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(worker, 99u + t);
        for (auto& t : pool)
            t.join();
    });
    EXPECT_FALSE(overlap.load());
    EXPECT_GT(counter, 0);
}

// A waiting writer goes before readers that arrive after it; a reader already inside nests.
TEST(RwLock, WaitingWriterGoesBeforeNewReaders) {
    TRwLock lock;
    lock.BeginRead();
    std::atomic<int> order{0};
    int writerAt = 0, readerAt = 0;
    std::thread writer([&] {
        TRwWriteGuard w(lock);
        writerAt = ++order;
    });
    std::this_thread::sleep_for(50ms); // the writer is waiting for our read hold
    std::thread reader([&] {
        TRwReadGuard r(lock);
        readerAt = ++order;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(order.load(), 0);
    lock.BeginRead(); // our own nested read does not wait
    lock.EndRead();
    lock.EndRead();
    writer.join();
    reader.join();
    EXPECT_EQ(writerAt, 1);
    EXPECT_EQ(readerAt, 2);
}

// Re-entry and upgrade keep their rules on each of many locks held at once by one thread, more
// than the thread keeps in its fixed storage.
TEST(RwLock, ManyLocksHeldAtOnceKeepTheirOwnHolds) {
    constexpr int kLocks = 40;
    std::vector<std::unique_ptr<TRwLock>> locks;
    for (int i = 0; i < kLocks; ++i)
        locks.push_back(std::make_unique<TRwLock>());
    for (int i = 0; i < kLocks; ++i) {
        locks[i]->BeginRead();
        if (i % 2) locks[i]->BeginRead();
    }
    for (int i = 0; i < kLocks; i += 3) {
        locks[i]->BeginWrite();
        EXPECT_TRUE(locks[i]->IsWriter());
        EXPECT_EQ(locks[i]->ReadDepth(), 0);
    }
    for (int i = 0; i < kLocks; ++i) {
        EXPECT_EQ(locks[i]->IsWriter(), i % 3 == 0) << i;
        if (i % 3 == 0) locks[i]->EndWrite();
        EXPECT_EQ(locks[i]->ReadDepth(), i % 2 ? 2 : 1) << i;
    }
    // Another thread cannot write any of them until we let go.
    std::atomic<int> written{0};
    std::thread other([&] {
        for (auto& l : locks) {
            TRwWriteGuard w(*l);
            ++written;
        }
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(written.load(), 0);
    for (int i = 0; i < kLocks; ++i) {
        locks[i]->EndRead();
        if (i % 2) locks[i]->EndRead();
    }
    RunWithDeadline([&] { other.join(); });
    EXPECT_EQ(written.load(), kLocks);
}
