// Recycled room of plan items and the like: a block comes back only for its own size, a thread
// keeps a bounded number, and blocks cross threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "Recycler.h"

namespace {

using TRoom = TRecycler<48, 4>;

struct TSmall : TRecycled<TSmall, 4> {
    virtual ~TSmall() = default;
    int64_t Fields[5] = {};
};
static_assert(sizeof(TSmall) == 48);

// Inherits the recycled operators, with a size of its own.
struct TLarger : TSmall {
    int64_t More[8] = {};
};

TEST(RecyclerTest, ABlockComesBackOnlyForItsOwnSize) {
    if (!TRoom::Recycles) GTEST_SKIP() << "the general allocator serves every block here";
    TSmall* first = new TSmall;
    void* where = first;
    delete first;
    TSmall* larger = new TLarger;
    EXPECT_NE(static_cast<void*>(larger), where);
    delete larger; // through the base: back to the general allocator, not to the kept ones
    TSmall* again = new TSmall;
    EXPECT_EQ(static_cast<void*>(again), where);
    again->Fields[4] = 7;
    delete again;
}

TEST(RecyclerTest, AThreadKeepsAtMostItsBoundAndTheLastGivenComeFirst) {
    if (!TRoom::Recycles) GTEST_SKIP() << "the general allocator serves every block here";
    // Whatever an earlier test left kept is taken first.
    std::vector<TSmall*> drained;
    for (int i = 0; i < 4; ++i)
        drained.push_back(new TSmall);
    std::vector<TSmall*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(new TSmall);
    for (TSmall* p : made)
        delete p;
    // Kept: the first four given back; the last two went to the allocator.
    for (int i = 3; i >= 0; --i) {
        TSmall* p = new TSmall;
        EXPECT_EQ(p, made[static_cast<size_t>(i)]) << i;
        made[static_cast<size_t>(i)] = p;
    }
    for (int i = 0; i < 4; ++i)
        delete made[static_cast<size_t>(i)];
    for (TSmall* p : drained)
        delete p;
}

TEST(RecyclerTest, BlocksCrossThreadsAndAnEndingThreadFreesItsOwn) {
    std::vector<TSmall*> made;
    for (int i = 0; i < 16; ++i)
        made.push_back(new TSmall);
    std::thread([&made] {
        for (TSmall* p : made)
            delete p; // kept by this thread up to its bound, freed when it ends
        made.clear();
        for (int i = 0; i < 8; ++i)
            made.push_back(new TSmall);
    }).join();
    for (TSmall* p : made) {
        p->Fields[0] = 1;
        delete p;
    }
}

} // namespace
