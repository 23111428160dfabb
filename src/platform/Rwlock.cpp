#include "Rwlock.h"

#include <vector>

namespace {

std::atomic<uint64_t> s_LockSerial{0};
std::atomic<unsigned> s_ThreadCounter{0};

// The holds of the calling thread, one entry per lock it holds. Plain data, so that reaching it
// costs no initialisation check; a thread holding more locks at once than the fixed entries goes
// on in a list of its own.
// The library is loaded with the program, never opened later: its thread storage can be reached
// directly, without a call to find it.
#define VARDEX_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))
constexpr int kFixedEntries = 16;
VARDEX_THREAD_LOCAL TRwLock::THolds t_Holds[kFixedEntries];
VARDEX_THREAD_LOCAL std::vector<TRwLock::THolds>* t_MoreHolds = nullptr;
VARDEX_THREAD_LOCAL unsigned t_Slot = 0; // the thread's reader counter + 1; 0 until first needed
VARDEX_THREAD_LOCAL unsigned t_LastEntry = 0; // the fixed entry found last

unsigned ThreadSlot() {
    if (t_Slot == 0) t_Slot = s_ThreadCounter.fetch_add(1, std::memory_order_relaxed) % TRwLock::SlotCount + 1;
    return t_Slot - 1;
}

bool IsFree(const TRwLock::THolds& h) {
    return h.Reads == 0 && h.Writes == 0 && h.SavedReads == 0 && !h.Marked;
}

TRwLock::THolds* FindHolds(uint64_t serial) {
    if (t_Holds[t_LastEntry].Lock == serial) return &t_Holds[t_LastEntry];
    for (unsigned i = 0; i < kFixedEntries; ++i)
        if (t_Holds[i].Lock == serial) {
            t_LastEntry = i;
            return &t_Holds[i];
        }
    if (t_MoreHolds)
        for (TRwLock::THolds& h : *t_MoreHolds)
            if (h.Lock == serial) return &h;
    return nullptr;
}

TRwLock::THolds& HoldsFor(uint64_t serial) {
    if (TRwLock::THolds* h = FindHolds(serial)) return *h;
    for (unsigned i = 0; i < kFixedEntries; ++i)
        if (t_Holds[i].Lock == 0) {
            t_Holds[i] = TRwLock::THolds{};
            t_Holds[i].Lock = serial;
            t_LastEntry = i;
            return t_Holds[i];
        }
    // The list lives as long as the thread: it is freed by no one, since the thread's storage
    // may still be reached while the thread ends.
    if (!t_MoreHolds) t_MoreHolds = new std::vector<TRwLock::THolds>();
    for (TRwLock::THolds& h : *t_MoreHolds)
        if (h.Lock == 0) {
            h = TRwLock::THolds{};
            h.Lock = serial;
            return h;
        }
    t_MoreHolds->push_back(TRwLock::THolds{});
    t_MoreHolds->back().Lock = serial;
    return t_MoreHolds->back();
}

// An entry that holds nothing any more is given back for another lock.
void Release(TRwLock::THolds& h) {
    if (IsFree(h)) h.Lock = 0;
}

} // namespace

TRwLock::TRwLock() : m_Serial(++s_LockSerial) {}

TRwLock::~TRwLock() = default;

TRwLock::THolds& TRwLock::iHolds() const {
    return HoldsFor(m_Serial);
}

bool TRwLock::iNoReaders() const {
    for (const TSlot& slot : m_Slots)
        if (slot.Readers.load(std::memory_order_seq_cst) != 0) return false;
    return true;
}

void TRwLock::iMark(THolds& holds) {
    holds.Slot = ThreadSlot();
    m_Slots[holds.Slot].Readers.fetch_add(1, std::memory_order_seq_cst);
    holds.Marked = true;
}

void TRwLock::iUnmark(THolds& holds) {
    m_Slots[holds.Slot].Readers.fetch_sub(1, std::memory_order_seq_cst);
    holds.Marked = false;
    // A writer may be waiting for the counters to empty.
    if (m_State.load(std::memory_order_seq_cst) != 0) iWakeSleepers();
}

void TRwLock::iWakeSleepers() {
    // A sleeper counts itself before it looks at what it waits for, and we change that before we
    // look at the count: one of the two sees the other.
    if (m_Sleepers.load(std::memory_order_seq_cst) == 0) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Changed.notify_all();
}

void TRwLock::BeginRead() {
    THolds& holds = iHolds();
    if (holds.Writes > 0 || holds.Reads > 0) {
        // Re-entry: the writer reads inside its own hold, a reader nests its reads.
        ++holds.Reads;
        return;
    }
    for (;;) {
        if (m_State.load(std::memory_order_seq_cst) == 0) {
            iMark(holds);
            // A writer takes the state before it looks at the counters, and we mark ourselves
            // before we look at the state: one of the two sees the other.
            if (m_State.load(std::memory_order_seq_cst) == 0) {
                holds.Reads = 1;
                return;
            }
            iUnmark(holds);
        }
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
        m_Changed.wait(lock, [this] { return m_State.load(std::memory_order_seq_cst) == 0; });
        m_Sleepers.fetch_sub(1, std::memory_order_seq_cst);
    }
}

void TRwLock::EndRead() {
    THolds* found = FindHolds(m_Serial);
    if (!found) return;
    THolds& holds = *found;
    if (holds.Reads == 0) {
        // A reader that asked for writing may leave its read hold before its write hold: the
        // hold it gave up to write is then not given back.
        if (holds.Writes > 0 && holds.SavedReads > 0) --holds.SavedReads;
        Release(holds);
        return;
    }
    if (--holds.Reads == 0 && holds.Marked) iUnmark(holds);
    Release(holds);
}

void TRwLock::BeginWrite() {
    THolds& holds = iHolds();
    if (holds.Writes > 0) {
        ++holds.Writes;
        return;
    }
    // A reader gives up its read holds while it waits for the write hold.
    const int savedReads = holds.Reads;
    holds.Reads = 0;
    if (holds.Marked) iUnmark(holds);
    uint32_t expected = 0;
    if (!m_State.compare_exchange_strong(expected, Held, std::memory_order_seq_cst)) {
        // Another writer holds the lock or waits for it: wait in turn.
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
        uint32_t state = m_State.fetch_add(OneWaiting, std::memory_order_seq_cst) + OneWaiting;
        for (;;) {
            if ((state & Held) == 0 &&
                m_State.compare_exchange_weak(state, (state - OneWaiting) | Held, std::memory_order_seq_cst))
                break;
            if (state & Held) {
                m_Changed.wait(lock);
                state = m_State.load(std::memory_order_seq_cst);
            }
        }
        m_Sleepers.fetch_sub(1, std::memory_order_seq_cst);
    }
    // Held: no reader gets in any more; wait for those inside to leave.
    if (!iNoReaders()) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
        m_Changed.wait(lock, [this] { return iNoReaders(); });
        m_Sleepers.fetch_sub(1, std::memory_order_seq_cst);
    }
    holds.Writes = 1;
    holds.SavedReads = savedReads;
}

void TRwLock::EndWrite() {
    THolds* found = FindHolds(m_Serial);
    if (!found || found->Writes == 0) return;
    THolds& holds = *found;
    if (--holds.Writes > 0) return;
    // The read holds given up to write, and those taken inside the write hold and not yet left,
    // are held from now on: marked before the write hold goes, so that no other writer slips in.
    holds.Reads += holds.SavedReads;
    holds.SavedReads = 0;
    if (holds.Reads > 0) iMark(holds);
    m_State.fetch_and(~Held, std::memory_order_seq_cst);
    iWakeSleepers();
    Release(holds);
}

bool TRwLock::IsWriter() const {
    const THolds* holds = FindHolds(m_Serial);
    return holds && holds->Writes > 0;
}

int TRwLock::ReadDepth() const {
    const THolds* holds = FindHolds(m_Serial);
    return holds ? holds->Reads : 0;
}
