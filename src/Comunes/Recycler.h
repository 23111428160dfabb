// Room of one size that a thread gives back, kept for the next objects of that size it makes.
//
// A planning run makes and drops plan items and free tasks by the hundred thousand; through the
// operator new and delete of their class (given by TRecycled) they take their room from here,
// without the general allocator's sorting of freed room. A thread keeps at most Kept blocks and
// frees the rest; what it keeps is freed when it ends. Objects of another size (a derived class)
// go to the general allocator. Under AddressSanitizer every block is the allocator's, so that a
// use after deletion is still caught.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VARDEX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARDEX_UNDER_ASAN 1
#endif
#endif

template <std::size_t Size, std::size_t Kept = 1024> class TRecycler {
    static_assert(Size >= sizeof(void*), "a kept block holds the link to the next");

public:
#ifdef VARDEX_UNDER_ASAN
    static constexpr bool Recycles = false;
#else
    static constexpr bool Recycles = true;
#endif

    static void* Take(std::size_t size) {
        if (Recycles && size == Size) {
            TList& list = iList();
            if (TNode* node = list.Head) {
                list.Head = node->Next;
                --list.Count;
                return node;
            }
        }
        return ::operator new(size);
    }
    static void Give(void* p, std::size_t size) noexcept {
        if (Recycles && p && size == Size && !t_Ended) {
            TList& list = iList();
            if (list.Count < Kept) {
                list.Head = ::new (p) TNode{list.Head};
                ++list.Count;
                return;
            }
        }
        ::operator delete(p);
    }

private:
    struct TNode {
        TNode* Next;
    };
    struct TList {
        TNode* Head = nullptr;
        std::size_t Count = 0;
        ~TList() {
            t_Ended = true;
            while (Head) {
                TNode* node = Head;
                Head = node->Next;
                ::operator delete(node);
            }
        }
    };
    static TList& iList() {
        static thread_local TList list;
        return list;
    }
    // Set when the thread's list is gone: what is given back after that is freed at once.
    static inline thread_local bool t_Ended = false;
};

// The class-level operator new and delete of a class T whose room is recycled:
// `class T : public ..., public TRecycled<T>`. An empty base: T keeps its size and layout.
template <class T, std::size_t Kept = 1024> class TRecycled {
public:
    static void* operator new(std::size_t size) { return TRecycler<sizeof(T), Kept>::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
        TRecycler<sizeof(T), Kept>::Give(p, size);
    }
};
