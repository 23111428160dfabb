#include "Globalmgr.h"
#include "Rwlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <future>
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
