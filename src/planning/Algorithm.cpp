#include "Algorithm.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <set>

#include "Basicobjectmgr.h"
#include "Clasifymgrcom.h"
#include "Cyclepointmgr.h"
#include "Globalmgr.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Presence.h"
#include "Presencefile.h"
#include "Retrasos.h"
#include "Seqschedule.h"
#include "Seqschedulemgrcom.h"
#include "Smartparams.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Worker.h"

namespace {

using TPointList = TBasicPointMgr::TPointList;

void Log(const std::string& text) {
    MessagesMgr->PushLog("LOG - " + text);
}

// "<text> [<the task in layout 3>]"
std::string WithTask(const std::string& text, const TBasicPoint* task) {
    return Transport::Translate(text) + " [" + task->ToString(3) + "]";
}

// The PROFESSIONS number of a post or employee.
int32_t ProfessionsOf(TBasicObject* object) {
    return GetPostProfessions(object).Value();
}

TCyclePointMgr* PointsOf(TBasicObject* object) {
    return dynamic_cast<TCyclePointMgr*>(object);
}

// The state of an absent employee's boxes: holidays as holidays, whatever point type came with
// them, and any leave (covered or not) as a leave.
TTimePointType AbsenceState(const TPlanifyRest* movement) {
    if (movement->GetRestType() == rtVacaciones || movement->GetType() == tpVacaciones) return tpVacaciones;
    return tpBajaLaboral;
}

// The box end of a free task agrees with its start and duration.
void RefreshEnd(TBasicPoint* task) {
    if (task->GetEndDate().Value() != task->EndValue()) task->RestartEnd();
}

} // namespace

// =============================================================================================
// Candidate list

namespace {

using TSlotEntry = TAlgorithm::TSlotEntry;
using TSlotBucket = TAlgorithm::TSlotBucket;

int64_t EndOf(const TSlotEntry& e) {
    return static_cast<int64_t>(static_cast<uint64_t>(e.Start) + static_cast<uint64_t>(e.Duration));
}

// The part of a key that the coverage gives (flags 2 to 5).
int64_t CoverageScore(int64_t common, int64_t duration) {
    const int64_t coverage = duration > 0 ? common * 100 / duration : 0;
    return coverage > 75 ? 32 : coverage > 50 ? 16 : coverage > 25 ? 8 : 4;
}

// The entries of a class's buckets backwards in candidate order, from the last one below
// `bound` (the buckets of a class share their post reference, so their entries compare by start,
// duration and arrival).
class TBackwards {
public:
    TBackwards(const std::vector<const TSlotBucket*>& buckets, int64_t below, TSlotBucket::THint kind)
        : TBackwards(buckets, {below, std::numeric_limits<int64_t>::min(), 0}, kind) {}
    TBackwards(const std::vector<const TSlotBucket*>& buckets, const TSlotEntry& bound,
               TSlotBucket::THint kind) {
        for (const TSlotBucket* b : buckets) {
            TSlotBucket::TAt at = b->LowerBound(bound, kind);
            if (b->Before(at)) iPush({b, at});
        }
    }
    TBackwards(const TBackwards&) = delete;
    TBackwards& operator=(const TBackwards&) = delete;

    // The next entry backwards, or null at the beginning.
    const TSlotEntry* Next() {
        const TSlotEntry* best = nullptr;
        size_t from = 0;
        for (size_t i = 0; i < m_Count; ++i) {
            const TSlotEntry* e = &m_Cursors[i].Bucket->At(m_Cursors[i].At);
            if (!best || *best < *e) best = e, from = i;
        }
        if (!best) return nullptr;
        TCursor& cursor = m_Cursors[from];
        if (!cursor.Bucket->Before(cursor.At)) {
            std::copy(m_Cursors + from + 1, m_Cursors + m_Count, m_Cursors + from);
            --m_Count;
        }
        return best;
    }

private:
    struct TCursor {
        const TSlotBucket* Bucket;
        TSlotBucket::TAt At;
    };
    // A class has few buckets: their cursors fit here, without an allocation of their own.
    void iPush(const TCursor& cursor) {
        if (m_Count == std::size(m_Inline)) {
            m_Spill.assign(m_Inline, m_Inline + m_Count);
            m_Spill.reserve(2 * m_Count);
        }
        if (m_Spill.empty()) {
            m_Inline[m_Count++] = cursor;
        } else {
            m_Spill.push_back(cursor);
            m_Cursors = m_Spill.data();
            m_Count = m_Spill.size();
        }
    }
    TCursor m_Inline[8];
    std::vector<TCursor> m_Spill;
    TCursor* m_Cursors = m_Inline;
    size_t m_Count = 0;
};

} // namespace

namespace {

// The first of n items not below the key (as std::partition_point with `below`), searched
// outwards from `hint`: the tasks of a post come in time order, so each search starts near the
// answer of the one before.
template <class TBelow> size_t GallopFrom(size_t n, size_t hint, TBelow below) {
    size_t lo = 0, hi = n;
    const size_t h = std::min(hint, n);
    if (h < n && below(h)) {
        // Further on: double the step until an item is not below the key.
        size_t at = h, step = 1;
        while (at + step < n && below(at + step)) {
            at += step;
            step *= 2;
        }
        lo = at + 1;
        hi = std::min(at + step, n);
    } else {
        // At h or before: double the step back until an item is below the key.
        size_t at = h, step = 1;
        while (at >= step && !below(at - step)) {
            at -= step;
            step *= 2;
        }
        lo = at >= step ? at - step + 1 : 0;
        hi = at;
    }
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (below(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

TAlgorithm::TSlotBucket::TAt TAlgorithm::TSlotBucket::LowerBound(const TSlotEntry& key, THint kind) const {
    TAt& hint = Hints[kind];
    const size_t block =
        GallopFrom(Blocks.size(), hint.Block, [&](size_t b) { return Blocks[b].Last < key; });
    if (block == Blocks.size()) {
        hint = {block > 0 ? block - 1 : 0, 0};
        return {block, 0};
    }
    // Within the block, from the hint when it is there, else from the side the search came from.
    const TBlock& b = Blocks[block];
    const uint32_t from = block == hint.Block ? hint.Index : block > hint.Block ? 0 : b.Size - 1;
    const TSlotEntry* first = b.Entries;
    if (block > hint.Block && block + 1 < Blocks.size()) {
        // The searches of a kind mostly go forwards: the entries that a search starting at the
        // next block reads first are read in while this one is used.
        const TBlock& next = Blocks[block + 1];
        for (size_t at = 0; at < next.Size; at = 2 * at + 1)
            __builtin_prefetch(next.Entries + at);
    }
    hint = {block, static_cast<uint32_t>(GallopFrom(b.Size, from, [&](size_t i) { return first[i] < key; }))};
    return hint;
}

bool TAlgorithm::TSlotBucket::Before(TAt& at) const {
    if (at.Index > 0) {
        --at.Index;
        return true;
    }
    if (at.Block == 0) return false;
    --at.Block;
    at.Index = Blocks[at.Block].Size - 1;
    return true;
}

namespace {

// Sorts entries that come as ascending runs (each employee's slots arrive in time order) by
// merging neighbouring runs, pass after pass; short runs are sorted as they are.
void SortRuns(std::vector<TSlotEntry>& entries) {
    std::vector<size_t> bounds{0};
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i] < entries[i - 1]) bounds.push_back(i);
    bounds.push_back(entries.size());
    if (bounds.size() == 2) return;
    if (bounds.size() > entries.size() / 8) {
        std::sort(entries.begin(), entries.end());
        return;
    }
    std::vector<TSlotEntry> other(entries.size());
    std::vector<size_t> next;
    while (bounds.size() > 2) {
        next.assign(1, 0);
        for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const auto from = entries.begin() + static_cast<std::ptrdiff_t>(bounds[r]);
            const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(bounds[r + 1]);
            const size_t last = r + 2 < bounds.size() ? bounds[r + 2] : bounds[r + 1];
            std::merge(from, middle, middle, entries.begin() + static_cast<std::ptrdiff_t>(last),
                       other.begin() + static_cast<std::ptrdiff_t>(bounds[r]));
            next.push_back(last);
        }
        entries.swap(other);
        bounds.swap(next);
    }
}

} // namespace

TAlgorithm::TSlotEntry* TAlgorithm::TSlotBucket::TStore::Take() {
    if (!m_Free.empty()) {
        TSlotEntry* room = m_Free.back();
        m_Free.pop_back();
        return room;
    }
    // Runs grow with the bucket, so that their number stays small.
    if (m_Left == 0) Reserve(std::max<size_t>(8, m_Taken / 8));
    TSlotEntry* room = m_Next;
    m_Next += BlockRoom;
    --m_Left;
    return room;
}

void TAlgorithm::TSlotBucket::TStore::Reserve(size_t blocks) {
    if (m_Left >= blocks) return;
    // What is left of the last run serves first.
    for (; m_Left > 0; --m_Left, m_Next += BlockRoom)
        m_Free.push_back(m_Next);
    m_Runs.push_back(std::make_unique_for_overwrite<TSlotEntry[]>(blocks * BlockRoom));
    m_Next = m_Runs.back().get();
    m_Left = blocks;
    m_Taken += blocks;
}

void TAlgorithm::TSlotBucket::Order() {
    Read = true;
    if (Arrived.empty()) return;
    SortRuns(Arrived);
    // Blocks three quarters full: room for the pieces that come while the pass runs.
    constexpr size_t Fill = BlockRoom * 3 / 4;
    const size_t blocks = (Arrived.size() + Fill - 1) / Fill;
    Blocks.reserve(blocks);
    Store.Reserve(blocks + blocks / 8 + 1);
    for (size_t from = 0; from < Arrived.size(); from += Fill) {
        const size_t n = std::min(Fill, Arrived.size() - from);
        TBlock& block = Blocks.emplace_back();
        block.Entries = Store.Take();
        std::copy_n(Arrived.begin() + static_cast<std::ptrdiff_t>(from), n, block.Entries);
        block.Size = static_cast<uint32_t>(n);
        block.Last = block.Entries[n - 1];
    }
    std::vector<TSlotEntry>().swap(Arrived);
}

void TAlgorithm::TSlotBucket::Insert(const TSlotEntry& entry) {
    if (!Read) {
        Arrived.push_back(entry);
        return;
    }
    if (Blocks.empty()) {
        TBlock& block = Blocks.emplace_back();
        block.Entries = Store.Take();
        block.Entries[0] = block.Last = entry;
        block.Size = 1;
        return;
    }
    TAt at = LowerBound(entry, ForChange);
    if (at.Block == Blocks.size()) {
        // After every entry: at the end of the last block.
        at.Block = Blocks.size() - 1;
        at.Index = Blocks[at.Block].Size;
    }
    if (Blocks[at.Block].Size == BlockRoom) {
        // A full block gives its second half to a new block after it.
        constexpr uint32_t Half = BlockRoom / 2;
        TBlock half;
        half.Entries = Store.Take();
        TBlock& full = Blocks[at.Block];
        std::copy_n(full.Entries + Half, BlockRoom - Half, half.Entries);
        half.Size = BlockRoom - Half;
        half.Last = full.Last;
        full.Size = Half;
        full.Last = full.Entries[Half - 1];
        Blocks.insert(Blocks.begin() + static_cast<std::ptrdiff_t>(at.Block) + 1, half);
        if (at.Index > Half) {
            ++at.Block;
            at.Index -= Half;
        }
    }
    TBlock& block = Blocks[at.Block];
    TSlotEntry* first = block.Entries;
    std::copy_backward(first + at.Index, first + block.Size, first + block.Size + 1);
    first[at.Index] = entry;
    ++block.Size;
    block.Last = first[block.Size - 1];
}

void TAlgorithm::TSlotBucket::Erase(const TAt& at) {
    TBlock& block = Blocks[at.Block];
    if (block.Size == 1) {
        Store.Give(block.Entries);
        Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(at.Block));
    } else {
        TSlotEntry* first = block.Entries;
        std::copy(first + at.Index + 1, first + block.Size, first + at.Index);
        --block.Size;
        block.Last = first[block.Size - 1];
    }
}

bool TAlgorithm::TSlotBucket::Remove(const TSlotEntry& key) {
    auto same = [&key](const TSlotEntry& e) { return e.Place == key.Place; };
    if (!Read) return std::erase_if(Arrived, same) > 0;
    if (const TAt at = LowerBound(key, ForChange); at.Block < Blocks.size() && same(this->At(at))) {
        Erase(at);
        return true;
    }
    // Not under that key (the slot was cut since it came): looked for by its place.
    for (size_t b = 0; b < Blocks.size(); ++b)
        for (uint32_t i = 0; i < Blocks[b].Size; ++i)
            if (same(Blocks[b].Entries[i])) {
                Erase({b, i});
                return true;
            }
    return false;
}

void TAlgorithm::TCandidates::iAdd(int64_t score, const TSlotBucket* bucket) {
    auto it = std::find_if(m_Classes.begin(), m_Classes.end(), [score](const TClass& c) { return c.Static == score; });
    if (it == m_Classes.end()) {
        it = std::find_if(m_Classes.begin(), m_Classes.end(), [score](const TClass& c) { return c.Static < score; });
        it = m_Classes.insert(it, TClass{score, {}});
    }
    it->Buckets.push_back(bucket);
}

bool TAlgorithm::TCandidates::Empty() const {
    for (const TClass& c : m_Classes)
        for (const TSlotBucket* b : c.Buckets)
            if (!b->Empty()) return false;
    return true;
}

TPointList TAlgorithm::TCandidates::iCollect(int64_t from, int64_t to, bool all) const {
    struct TFound {
        const TSlotEntry* Entry;
        int32_t Activity;
        bool operator<(const TFound& o) const {
            if (Entry->Start != o.Entry->Start) return Entry->Start < o.Entry->Start;
            if (Entry->Duration != o.Entry->Duration) return Entry->Duration < o.Entry->Duration;
            if (Activity != o.Activity) return Activity < o.Activity;
            return Entry->Place < o.Entry->Place;
        }
    };
    std::vector<TFound> found;
    for (const TClass& c : m_Classes)
        for (const TSlotBucket* b : c.Buckets) {
            auto take = [&](const TSlotEntry& e) {
                if (all || (e.Start < to && EndOf(e) > from)) found.push_back({&e, b->Activity});
            };
            for (const TSlotBucket::TBlock& block : b->Blocks)
                std::for_each(block.Entries, block.Entries + block.Size, take);
        }
    std::sort(found.begin(), found.end());
    TPointList points;
    points.reserve(found.size());
    for (const TFound& f : found)
        points.push_back(m_Index->SlotAt(f.Entry->Place));
    return points;
}

TPointList TAlgorithm::TCandidates::Overlapping(int64_t from, int64_t to) const {
    return iCollect(from, to, false);
}

TPointList TAlgorithm::TCandidates::GetPoints() const {
    return iCollect(0, 0, true);
}

// Within a class every key is the class's score plus what the task makes of the slot: 64 when
// the slot has the task's start and duration; otherwise the coverage's flag, plus 2 when the slot
// starts at or before the task. So a slot starting at or before the task scores 6 to 34 or 64, a
// later one 4 to 32, and the later slots come after the earlier ones in candidate order. The
// slots are read backwards from the task's start, so the first of the highest score met is the
// one the ranking would choose, and the reading stops as soon as no slot left can beat it.
TAlgorithm::TCandidates::TChoice TAlgorithm::TCandidates::iBest(const TClass& c, int64_t start, int64_t end,
                                                                  int64_t duration) const {
    // A slot starting at or before start - (the longest duration) ends at or before the task's start.
    int64_t longest = 0;
    for (const TSlotBucket* b : c.Buckets)
        longest = std::max(longest, b->MaxDuration);
    constexpr int64_t Lowest = std::numeric_limits<int64_t>::min();
    const int64_t first = start > Lowest + longest ? start - longest : Lowest;
    const TSlotEntry* before = nullptr; // the best starting at or before the task
    int64_t beforeScore = -1;
    TBackwards early(c.Buckets, start == std::numeric_limits<int64_t>::max() ? start : start + 1,
                     TSlotBucket::ForEarly);
    for (const TSlotEntry* e = early.Next(); e && e->Start > first; e = early.Next()) {
        if (beforeScore >= 34 && e->Start < start) break; // only 64 beats it, and needs the task's start
        if (EndOf(*e) <= start || e->Start >= end) continue;
        const int64_t score = e->Start == start && e->Duration == duration
                                  ? 64
                                  : 2 + CoverageScore(std::min(end, EndOf(*e)) - start, duration);
        if (score > beforeScore) {
            beforeScore = score;
            before = e;
            if (score == 64) break;
            if (score >= 34) {
                // Only a slot of the task's start and duration (64) beats it now, and the reading
                // meets one only among the slots of the task's start that are longer than this
                // one: the first of those is looked up (from where the early reading started)
                // instead of reading every slot of that start.
                if (e->Start != start || e->Duration <= duration) break;
                TBackwards equal(c.Buckets, {start, duration + 1, 0}, TSlotBucket::ForEarly);
                const TSlotEntry* same = equal.Next();
                if (same && same->Start == start && same->Duration == duration && EndOf(*same) > start &&
                    same->Start < end) {
                    before = same;
                    beforeScore = 64;
                }
                break;
            }
        }
    }
    const TSlotEntry* after = nullptr; // the best starting after the task does, each after all those before
    int64_t afterScore = -1;
    if (beforeScore < 34) {
        TBackwards late(c.Buckets, end, TSlotBucket::ForLate);
        for (const TSlotEntry* e = late.Next(); e && e->Start > start; e = late.Next()) {
            if (EndOf(*e) <= start) continue;
            const int64_t score = CoverageScore(std::min(end, EndOf(*e)) - e->Start, duration);
            if (score > afterScore) {
                afterScore = score;
                after = e;
                if (score == 32) break;
            }
        }
    }
    const bool late = after && afterScore >= beforeScore;
    const TSlotEntry* chosen = late ? after : before;
    if (!chosen) return {};
    return {m_Index->SlotAt(chosen->Place), c.Static + (late ? afterScore : beforeScore)};
}

TAlgorithm::TCandidates::TChoice TAlgorithm::TCandidates::Best(int64_t start, int64_t end, int64_t duration) const {
    // The scores of two classes differ by 128 at least, more than any task makes of a slot.
    for (const TClass& c : m_Classes) {
        const TChoice choice = iBest(c, start, end, duration);
        if (choice.Slot) return choice;
    }
    return {};
}

// =============================================================================================
// Slot index

bool TAlgorithm::TSlotIndex::TSlotTable::iFind(const TBasicPoint* slot, const TItemPlann* item, size_t& place) const {
    if (item) {
        // The mark may be left from an earlier pass or table: it counts when its place holds this
        // very slot (a place's slot is there until it is taken out).
        const uint32_t mark = item->GetPassMark();
        if (mark == 0 || mark > m_Used || iSlot(mark - 1) != slot) return false;
        place = mark - 1;
        return true;
    }
    const auto it = m_Others.find(slot);
    if (it == m_Others.end()) return false;
    place = it->second;
    return true;
}

bool TAlgorithm::TSlotIndex::TSlotTable::Insert(TBasicPoint* slot, TItemPlann* item, uint32_t& place) {
    size_t at = 0;
    if (iFind(slot, item, at)) return false;
    // Every arrival is an item of the plan (or a point) held in memory: far fewer than 2^32.
    at = m_Used++;
    if ((at >> BlockBits) == m_SlotBlocks.size()) {
        m_SlotBlocks.push_back(std::make_unique_for_overwrite<TBasicPoint*[]>(BlockSize));
        m_BucketBlocks.push_back(std::make_unique_for_overwrite<uint32_t[]>(BlockSize));
    }
    if (item)
        item->SetPassMark(static_cast<uint32_t>(at + 1));
    else
        m_Others.emplace(slot, at);
    ++m_Count;
    place = static_cast<uint32_t>(at);
    return true;
}

bool TAlgorithm::TSlotIndex::TSlotTable::Take(TBasicPoint* slot, TItemPlann* item, TInfo& info, uint32_t& place) {
    size_t at = 0;
    if (!iFind(slot, item, at)) return false;
    place = static_cast<uint32_t>(at);
    info = {iSlot(at), BucketAt(place)};
    iSlot(at) = nullptr;
    if (item)
        item->SetPassMark(0);
    else
        m_Others.erase(slot);
    --m_Count;
    return true;
}

void TAlgorithm::TSlotIndex::TSlotTable::Clear() {
    // The blocks stay for the next pass; the marks left in items no longer count.
    m_Used = 0;
    m_Count = 0;
    m_Others.clear();
}

uint32_t TAlgorithm::TSlotIndex::iBucket(TBuckets& buckets, int32_t id, int32_t activity) {
    auto [it, made] = buckets.try_emplace(id);
    if (made) {
        it->second.Activity = activity;
        m_Numbered.push_back(&it->second);
        it->second.Number = static_cast<uint32_t>(m_Numbered.size());
    }
    return it->second.Number;
}

bool TAlgorithm::TSlotIndex::iEnter(TBasicPoint* slot, TSlotBucket*& bucket, uint32_t& place) {
    TItemPlann* item = TItemPlann::Cast(slot);
    if (!slot || !m_Slots.Insert(slot, item, place)) return false;
    uint32_t number = 0;
    int32_t professions = 0;
    if (!item) {
        // Not a planned item: never a candidate.
    } else if (const int32_t activity = item->GetActivity(); activity != 0) {
        // Dedicated to the post: also in a group of the post's scores higher.
        const int32_t group = item->GetActivityGroup();
        const bool inGroup = group > 0 && activity > 0 && m_Owner.iIsClasified(activity, group);
        number = iBucket(inGroup ? m_ByPostInGroup : m_ByPost, activity, activity);
    } else if (item->GetActivityGroup() > 0) {
        number = iBucket(m_ByGroup, item->GetActivityGroup(), 0);
    } else if (m_Owner.iWorkerProfessions(item->GetWorker(), professions)) {
        number = iBucket(m_ByProfession, professions, 0);
    }
    m_Slots.Set(place, {slot, number});
    bucket = number ? m_Numbered[number - 1] : nullptr;
    if (bucket) bucket->MaxDuration = std::max(bucket->MaxDuration, slot->GetDurationValue());
    return true;
}

void TAlgorithm::TSlotIndex::Add(TBasicPoint* slot) {
    TSlotBucket* bucket = nullptr;
    uint32_t place = 0;
    if (!iEnter(slot, bucket, place) || !bucket) return;
    bucket->Insert({slot->StartValue(), slot->GetDurationValue(), place});
}

void TAlgorithm::TSlotIndex::AddAll(const TPointList& slots) {
    // First the table, the keys and the buckets' sizes (each slot read once), then each unread
    // bucket's arrivals in room of that size.
    std::vector<TSlotEntry> keys;
    keys.reserve(slots.size());
    std::unordered_map<TSlotBucket*, size_t> counts;
    TSlotBucket* last = nullptr;
    size_t* lastCount = nullptr;
    for (TBasicPoint* slot : slots) {
        TSlotBucket* bucket = nullptr;
        uint32_t place = 0;
        if (!iEnter(slot, bucket, place) || !bucket) continue;
        keys.push_back({slot->StartValue(), slot->GetDurationValue(), place});
        // An employee's slots come together, and mostly go to one bucket.
        if (bucket != last) {
            last = bucket;
            lastCount = &counts[bucket];
        }
        ++*lastCount;
    }
    for (auto& [bucket, count] : counts)
        if (!bucket->Read) bucket->Arrived.reserve(bucket->Arrived.size() + count);
    for (const TSlotEntry& key : keys)
        m_Numbered[m_Slots.BucketAt(key.Place) - 1]->Insert(key);
}

void TAlgorithm::TSlotIndex::Remove(TBasicPoint* slot) {
    if (slot) Remove(slot, slot->StartValue(), slot->GetDurationValue());
}

void TAlgorithm::TSlotIndex::Remove(TBasicPoint* slot, int64_t start, int64_t duration) {
    TInfo info;
    uint32_t place = 0;
    if (!slot || !m_Slots.Take(slot, TItemPlann::Cast(slot), info, place) || info.Bucket == 0) return;
    m_Numbered[info.Bucket - 1]->Remove(TSlotEntry{start, duration, place});
}

void TAlgorithm::TSlotIndex::Clear() {
    m_Slots.Clear();
    m_ByPost.clear();
    m_ByPostInGroup.clear();
    m_ByGroup.clear();
    m_ByProfession.clear();
    m_Numbered.clear();
}

void TAlgorithm::TSlotIndex::Candidates(int32_t post, int32_t professions, TCandidates& candidates) {
    candidates.Clear();
    candidates.m_Index = this;
    // The key's flags that the slot alone decides for this post: dedication 256, group 128.
    auto take = [&](int64_t score, TSlotBucket& bucket) {
        if (!bucket.Read) bucket.Order();
        candidates.iAdd(score, &bucket);
    };
    if (auto it = m_ByPostInGroup.find(post); it != m_ByPostInGroup.end()) take(256 + 128, it->second);
    if (auto it = m_ByPost.find(post); it != m_ByPost.end()) take(256, it->second);
    if (post != 0) {
        for (auto& [group, bucket] : m_ByGroup)
            if (m_Owner.iIsClasified(post, group)) take(128, bucket);
        if (auto it = m_ByProfession.find(professions); it != m_ByProfession.end()) take(0, it->second);
    }
}

// =============================================================================================
// Construction

TAlgorithm::TAlgorithm() = default;

TAlgorithm::~TAlgorithm() = default;

std::vector<int32_t> TAlgorithm::GetModifiedWorkersList() const {
    std::vector<int32_t> list = m_ModifiedWorkers;
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// =============================================================================================
// Helpers

void TAlgorithm::iBind(TPlann* plan, TParamsAlgorithm* params) {
    m_Plann = plan;
    if (params) m_Params = params;
    m_PostMgr = TBasicObjectMgr::GetMgr(bcPlaza);
    m_WorkerMgr = TBasicObjectMgr::GetMgr(bcEmpleado);
    m_Clasify = dynamic_cast<TClasifyMgrCom*>(TBasicObjectMgr::GetMgr(bcClasificacion));
    m_Schedules = dynamic_cast<TSeqScheduleMgrCom*>(TBasicObjectMgr::GetMgr(bcHorarios));
}

void TAlgorithm::iUnzipFreeTasks() {
    m_Plann->UnzipFreeTasks();
    m_FreeTasks = &m_Plann->GetFreeTasksMgr();
}

void TAlgorithm::iCompactFreeTasks() {
    m_Plann->CompactFreeTasks();
    // A join of two tasks lengthens the first without touching its box end.
    for (auto& [post, tasks] : m_Plann->GetFreeTasksMgr()) {
        tasks->Sort();
        for (int i = 0, n = tasks->Count(); i < n; ++i)
            RefreshEnd(tasks->GetPoint(i));
    }
}

void TAlgorithm::iDropView() {
    m_Plann->ResetActivitiesList();
}

TFecha TAlgorithm::iFrom() const {
    return m_Within ? m_Within->first : m_Params->GetFromDate();
}

TFecha TAlgorithm::iTo() const {
    return m_Within ? m_Within->second : m_Params->GetToDate();
}

TBasicObject* TAlgorithm::iGetPost(int32_t id) const {
    // Identifiers of 0 and below name no object (the caches keep edit copies under -id).
    return id > 0 && m_PostMgr ? m_PostMgr->GetObjectA(id, false) : nullptr;
}

TBasicObject* TAlgorithm::iGetWorker(int32_t id) const {
    return id > 0 && m_WorkerMgr ? m_WorkerMgr->GetObjectA(id, false) : nullptr;
}

TPlanifiedObject* TAlgorithm::iPlanned(int32_t worker) {
    if (const auto it = m_Planned.find(worker); it != m_Planned.end()) return it->second;
    TPlanifiedObject* object = m_Plann->GetWorker(worker);
    if (object) m_Planned.emplace(worker, object);
    return object;
}

bool TAlgorithm::iWorkerProfessions(int32_t worker, int32_t& professions) {
    auto it = m_WorkerProfessions.find(worker);
    if (it == m_WorkerProfessions.end()) {
        TBasicObject* object = iGetWorker(worker);
        it = m_WorkerProfessions.emplace(worker, std::make_pair(object != nullptr, object ? ProfessionsOf(object) : 0))
                 .first;
    }
    professions = it->second.second;
    return it->second.first;
}

bool TAlgorithm::iIsClasified(int32_t post, int32_t node) {
    const auto key = std::make_pair(post, node);
    auto it = m_Clasified.find(key);
    if (it == m_Clasified.end())
        it = m_Clasified.emplace(key, m_Clasify && m_Clasify->IsClasified(bcPlaza, post, node)).first;
    return it->second;
}

const std::vector<int32_t>& TAlgorithm::iGroupPosts(int32_t node) {
    auto it = m_GroupPosts.find(node);
    if (it != m_GroupPosts.end()) return it->second;
    std::vector<int32_t> posts;
    if (m_Clasify) {
        TClasifiedSet members;
        m_Clasify->GetClasifiedObjects(node, bcPlaza, members, true);
        for (const TClasifiedPtr& member : members)
            posts.push_back(member->GetRef());
    }
    return m_GroupPosts.emplace(node, std::move(posts)).first->second;
}

namespace {

// The index of the first item of the employee that ends after `from` (his items are in start
// order and do not overlap, so their ends ascend too).
int FirstEndingAfter(const TPlanifiedObject* worker, int64_t from) {
    int lo = 0, hi = worker->Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (worker->GetPoint(mid)->EndValue() <= from)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// An item an edit makes into another one (another span, state, post or employee: a task put on free
// time, the pieces of a box cut, a box given to a post or an absence) is not done: a confirmation,
// the control's or one by hand, was given to the item it was, and stays only on an item that
// stays the same.
void Unconfirmed(TItemPlann& item) {
    item.SetDone(false);
}

// An item that passes to another employee (a cover, a box moved or exchanged by hand) stays where
// it was put, and is not done there: only his own presence (his marks, or a confirmation on him)
// marks it done.
void Passed(TItemPlann& item) {
    item.SetFixed(true);
    Unconfirmed(item);
}

} // namespace

bool TAlgorithm::iHolds(const TPlanifiedObject* worker, const TBasicPoint* item) {
    for (int i = FirstEndingAfter(worker, item->StartValue() - 1), n = worker->Count(); i < n; ++i) {
        const TBasicPoint* p = worker->GetPoint(i);
        if (p == item) return true;
        if (p->StartValue() > item->StartValue()) break;
    }
    return false;
}

bool TAlgorithm::iOverlapsOther(const TPlanifiedObject* worker, const TBasicPoint* self, int64_t from, int64_t to) const {
    for (int i = FirstEndingAfter(worker, from), n = worker->Count(); i < n; ++i) {
        const TBasicPoint* p = worker->GetPoint(i);
        if (p->StartValue() >= to) break;
        if (p != self && p->Solap(TFecha(from), TFecha(to))) return true;
    }
    return false;
}

// =============================================================================================
// Preparation

bool TAlgorithm::iMakeFreeTasks(TBasicObject* post, bool report) {
    TCyclePointMgr* needs = PointsOf(post);
    TPointList points = needs ? needs->GetPointsC(iFrom(), iTo()) : TPointList();
    if (points.empty() && report) {
        MessagesMgr->PushMessage("ERR - " + Transport::Translate("No contiene TAREAS a cubrir en el intervalo [") +
                                 post->GetCode() + "]");
        if (needs) needs->ResetPoints();
        return false;
    }
    TPointList tasks;
    tasks.reserve(points.size());
    try {
        for (TBasicPoint* need : points) {
            auto task = std::make_unique<TItemActivity>(need);
            task->SetActivity(post->GetRef());
            task->RestartEnd();
            tasks.push_back(task.release());
        }
    } catch (...) {
        for (TBasicPoint* task : tasks)
            delete task;
        throw;
    }
    m_Professions.emplace(ProfessionsOf(post), post->GetRef());
    m_Plann->AddFreeTasks(post->GetRef(), tasks);
    if (needs) needs->ResetPoints();
    return true;
}

void TAlgorithm::iPrepareActivities(TPlann* plan) {
    m_Plann = plan;
    m_Professions.clear();
    iUnzipFreeTasks();
    bool deleted = false;
    for (auto& [post, tasks] : *m_FreeTasks) {
        const int before = tasks->Count();
        tasks->ResetPoints(iFrom());
        deleted = deleted || tasks->Count() != before;
    }
    if (deleted) iDropView();
    std::vector<int32_t> ids;
    m_Plann->GetObjectsClass(bcPlaza, ids);
    TBasicObjectList posts;
    if (m_PostMgr) m_PostMgr->GetObjectListID(ids, posts, false);
    for (TBasicObject* post : posts)
        iMakeFreeTasks(post, true);
}

void TAlgorithm::iPrepareActivity(int32_t post) {
    if (TBasicObject* object = iGetPost(post)) iMakeFreeTasks(object, false);
}

void TAlgorithm::iAddFreeTasksToPlan(TTimePointType type, int32_t reference, TPointList& items) {
    iUnzipFreeTasks();
    for (TBasicPoint* p : items) {
        TItemPlann* item = TItemPlann::Cast(p);
        if (!item) continue;
        item->SetFixed(true);
        if (p->IsTask()) {
            auto task = std::make_unique<TItemActivity>(p);
            task->SetActivity(item->GetActivity());
            m_Plann->AddFreeTask(item->GetActivity(), task.release());
        }
        m_PostsToCover.push_back(item->GetActivity());
        item->SetState(type);
        item->SetActivity(reference);
        Unconfirmed(*item);
        item->RestartEnd();
    }
    iCompactFreeTasks();
}

void TAlgorithm::iCompleteWorkersList(TPlann* plan) {
    m_Plann = plan;
    std::vector<int32_t> ids;
    m_Plann->GetObjectsClass(bcEmpleado, ids);
    for (int32_t id : ids) {
        if (m_WorkerMgr && m_WorkerMgr->ObjectExists(id, true)) continue;
        MessagesMgr->PushMessage(Transport::Translate("Se excluye la referencia al empleado") + " " + IntToStr(id) +
                                 " " + Transport::Translate("porque ya no existe"));
        m_Plann->DelWorker(id);
    }
    m_Plann->GetObjectsClass(bcEmpleado, ids);
    std::vector<int32_t> stale;
    for (const auto& [id, worker] : m_Plann->GetPlanifiedWorkers())
        if (!std::binary_search(ids.begin(), ids.end(), id)) stale.push_back(id);
    for (int32_t id : stale)
        m_Plann->DelWorker(id);
    for (int32_t id : ids)
        m_Plann->AddWorker(id);
}

void TAlgorithm::iResetWorkers(TPlann* plan) {
    m_Plann = plan;
    bool deleted = false;
    for (auto& [id, worker] : m_Plann->GetPlanifiedWorkers()) {
        const int before = worker->Count();
        worker->ResetPoints(iFrom());
        deleted = deleted || worker->Count() != before;
    }
    if (deleted) iDropView();
}

void TAlgorithm::iReinitPlanify(TPlann* plan) {
    m_Plann = plan;
    iUnzipFreeTasks();
    m_Professions.clear();
    // The items are compacted first, so that each item either gives its whole task back or none
    // of it (a join across the interval's bounds would leave it half given back).
    m_Plann->CompactItems();
    for (auto& [id, worker] : m_Plann->GetPlanifiedWorkers()) {
        for (TBasicPoint* p : worker->GetPointsC(iFrom(), iTo())) {
            if (!iReopens(p)) continue;
            const TItemPlann* item = TItemPlann::Cast(p);
            auto task = std::make_unique<TItemActivity>(p);
            task->SetActivity(item->GetActivity());
            m_Plann->AddFreeTask(item->GetActivity(), task.release());
            if (TBasicObject* post = iGetPost(item->GetActivity()))
                m_Professions.emplace(ProfessionsOf(post), item->GetActivity());
        }
    }
    iCompactFreeTasks();
}

void TAlgorithm::iPrepareWorker(TPlann* plan, TPlanifiedObject* worker, TTaken* taken) {
    m_Plann = plan;
    if (!worker) return;
    TBasicObject* employee = iGetWorker(worker->GetRef());
    TCyclePointMgr* points = PointsOf(employee);
    if (!points) return;
    const int32_t professions = ProfessionsOf(employee);
    TTaken own;
    if (!taken) taken = &own;
    // The employee's points stay where they are while the plan takes its items from them.
    points->ForPointsC(iFrom(), iTo(), tpAny, [&](TBasicPoint* p) {
        const TPlanifyRest* rest = p->IsAssignable() ? TPlanifyRest::Cast(p) : nullptr;
        if (!rest) {
            worker->AddNewItem(p);
            return;
        }
        auto item = std::make_unique<TItemPlann>(rest);
        if (!worker->AddUnique(item.get())) return;
        TItemPlann* slot = item.release();
        slot->SetWorker(worker->GetRef());
        slot->SetOrigWorker(worker->GetRef());
        slot->RestartEnd();
        m_Slots.push_back(slot);
        // The list is sorted and deduplicated before use: each group and the profession once.
        if (rest->GetActivity() > 0) m_PostsToCover.push_back(rest->GetActivity());
        if (rest->GetActivityGroup() > 0 && taken->Groups.insert(rest->GetActivityGroup()).second) {
            const std::vector<int32_t>& posts = iGroupPosts(rest->GetActivityGroup());
            m_PostsToCover.insert(m_PostsToCover.end(), posts.begin(), posts.end());
        }
        if (taken->Professions.insert(professions).second) {
            auto [first, last] = m_Professions.equal_range(professions);
            for (auto it = first; it != last; ++it)
                m_PostsToCover.push_back(it->second);
        }
    });
    points->ResetPoints();
}

void TAlgorithm::iReportOutOfPeriod(int32_t id) {
    const auto* worker = dynamic_cast<const TWorker*>(iGetWorker(id));
    if (!worker || !MessagesMgr) return;
    const std::string reasons = worker->OutOfPeriod(iFrom(), iTo());
    if (reasons.empty()) return;
    MessagesMgr->PushMessage(Transport::Translate("El empleado") + " " + worker->ShownName() + " " +
                             Transport::Translate("queda fuera de la planificación") + ": " + reasons);
}

// =============================================================================================
// Full run

bool TAlgorithm::Execute(TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params) return false;
    iBind(plan, params);
    iPrepareActivities(plan);
    iCompleteWorkersList(plan);
    iResetWorkers(plan);
    m_Slots.clear();
    m_PostsToCover.clear();
    // The covered leaves are planned as if they were not there, then handed over as entering
    // them does.
    const std::vector<TCoveredLeave> leaves = iCoveredLeaves(plan);
    // Each group's and profession's posts join the posts to cover once, not once per employee.
    TTaken taken;
    for (auto& [id, worker] : plan->GetPlanifiedWorkers()) {
        iExpandPresent(id, leaves);
        const size_t before = m_Slots.size();
        iPrepareWorker(plan, worker, &taken);
        if (m_Slots.size() == before) iReportOutOfPeriod(id);
    }
    if (!m_Slots.empty()) {
        TPointList slots = std::exchange(m_Slots, {});
        iTestReplanify(slots);
        plan->SetLastPlanify(Now());
        plan->SetInitPlanify(iFrom());
    }
    for (const TCoveredLeave& leave : leaves) {
        const TWithin days(*this, leave.From, leave.To);
        m_PostsToCover.clear();
        TPointList tasks, free;
        if (iTakeBoxes(plan, nullptr, leave.Absent, tasks, free))
            iAbsence(leave.Absent, leave.Cover, leave.State, leave.Reason, tasks, free);
    }
    plan->ZipFreeTasks();
    return true;
}

std::vector<TAlgorithm::TCoveredLeave> TAlgorithm::iCoveredLeaves(TPlann* plan) {
    std::vector<TCoveredLeave> leaves;
    const auto dated = [](const TPlanifyRest* entry, const TPlanifyRest* other) {
        return entry->GetInitWorkRest().Date() == other->GetInitWorkRest().Date() &&
               entry->GetEndWork().Date() == other->GetEndWork().Date();
    };
    for (const auto& [id, planned] : plan->GetPlanifiedWorkers()) {
        const auto* absent = dynamic_cast<const TWorker*>(iGetWorker(id));
        if (!absent) continue;
        for (const TBasicPoint* point : absent->GetCyclePoints()) {
            const TPlanifyRest* leave = TPlanifyRest::Cast(point);
            if (!leave || (leave->GetRestType() != rtBaja && leave->GetRestType() != rtVacaciones) ||
                leave->GetType() != tpCobertura)
                continue;
            const int32_t coverId = leave->GetId();
            const auto* cover = coverId > 0 && coverId != id && plan->GetWorker(coverId)
                                    ? dynamic_cast<const TWorker*>(iGetWorker(coverId))
                                    : nullptr;
            // Her leave's days, as entering it takes them.
            const TFecha from = std::max(TFecha(leave->GetInitWorkRest().Date()), iFrom());
            const TFecha to = std::min(leave->GetEndWork().IncDay(1), iTo());
            if (!cover || from >= to) continue;
            TCoveredLeave found;
            found.Absent = id;
            found.Cover = coverId;
            found.Leave = point;
            found.From = from;
            found.To = to;
            found.State = AbsenceState(leave);
            found.Reason = leave->GetDailySchedule();
            // His entry names her (or, stored earlier, himself) over the same days.
            for (const TBasicPoint* other : cover->GetCyclePoints())
                if (const TPlanifyRest* entry = TPlanifyRest::Cast(other);
                    entry && entry->GetRestType() == rtCobertura &&
                    (entry->GetId() == id || entry->GetId() == coverId) && dated(entry, leave)) {
                    found.Entry = other;
                    break;
                }
            leaves.push_back(found);
        }
    }
    return leaves;
}

void TAlgorithm::iExpandPresent(int32_t worker, const std::vector<TCoveredLeave>& leaves) {
    TWorker::TEntrySet leftOut;
    for (const TCoveredLeave& leave : leaves) {
        if (leave.Absent == worker) leftOut.insert(leave.Leave);
        if (leave.Cover == worker && leave.Entry) leftOut.insert(leave.Entry);
    }
    if (leftOut.empty()) return;
    if (auto* employee = dynamic_cast<TWorker*>(iGetWorker(worker)))
        employee->ExpandLeavingOut(iFrom(), iTo(), leftOut);
}

// =============================================================================================
// Edits of an existing plan

bool TAlgorithm::Reorganize(TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params) return false;
    iBind(plan, params);
    iReinitPlanify(plan);
    plan->GetObjectsClass(bcPlaza, m_PostsToCover);
    TPointList works = plan->GetWorksC();
    if (!works.empty()) {
        // A Tarea that did not give its task back already does one that no free task stands for:
        // as a candidate it would take a leftover free task of its post and leave it unworked.
        std::erase_if(works, [this](const TBasicPoint* p) { return p->GetType() == tpTarea && !iReopens(p); });
        iTestReplanify(works);
        plan->SetLastOrganize(Now());
        plan->SetInitPlanify(iFrom());
    }
    plan->ZipFreeTasks();
    return true;
}

bool TAlgorithm::AddActivity(TPlann* plan, int32_t post, TParamsAlgorithm* params) {
    if (!plan || !params) return false;
    iBind(plan, params);
    iUnzipFreeTasks();
    iPrepareActivity(post);
    // Without REASSIGNPOSTS the pass only writes its log line.
    m_PostsToCover.push_back(post);
    TPointList slots = plan->GetFreeItems();
    iTestReplanify(slots);
    plan->ZipFreeTasks();
    return true;
}

bool TAlgorithm::DelActivity(TPlann* plan, int32_t post) {
    if (!plan) return false;
    iBind(plan, nullptr);
    iUnzipFreeTasks();
    plan->DelFreeTasks(post);
    plan->ZipFreeTasks();
    bool changed = false;
    for (auto& [id, worker] : plan->GetPlanifiedWorkers()) {
        bool freed = false;
        for (int i = 0, n = worker->Count(); i < n; ++i) {
            TBasicPoint* p = worker->GetPoint(i);
            TItemPlann* item = TItemPlann::Cast(p);
            if (!item || !p->IsTask() || item->GetActivity() != post) continue;
            item->SetFixed(false);
            item->SetDone(false);
            item->SetState(tpLibre);
            item->RestartEnd();
            freed = true;
        }
        if (!freed) continue;
        worker->Sort();
        worker->CompactItems();
        m_ModifiedWorkers.push_back(id);
        changed = true;
    }
    if (changed) iDropView();
    return true;
}

bool TAlgorithm::AddWorker(TPlann* plan, int32_t worker, TParamsAlgorithm* params) {
    if (!plan || !params) return false;
    iBind(plan, params);
    m_ModifiedWorkers.push_back(worker);
    bool result = plan->AddWorker(worker);
    // His slots may serve the posts of his profession, as in a full run.
    if (m_Params->GetReassignPosts()) iIndexPlannPosts();
    iPrepareWorker(plan, plan->GetWorker(worker));
    if (m_Slots.empty()) iReportOutOfPeriod(worker);
    if (m_Params->GetReassignPosts() && !m_Slots.empty()) {
        iUnzipFreeTasks();
        TPointList slots = std::exchange(m_Slots, {});
        iTestReplanify(slots);
        plan->CompactItems();
        plan->ZipFreeTasks();
        result = true;
    }
    return result;
}

bool TAlgorithm::DelWorker(TPlann* plan, int32_t worker) {
    if (!plan) return false;
    iBind(plan, nullptr);
    m_ModifiedWorkers.push_back(worker);
    if (TPlanifiedObject* object = plan->GetWorker(worker)) {
        // The plan's days run to the end of its last day.
        TPointList tasks = object->GetTasksC(plan->GetFirstDay(), plan->GetEndDay());
        iAddFreeTasksToPlan(tpLibre, 0, tasks);
        plan->ZipFreeTasks();
    }
    plan->DelWorker(worker);
    return true;
}

bool TAlgorithm::ReplanifyWorker(TPlann* plan, TParamsAlgorithm* params, int32_t worker) {
    if (!plan || !params) return false;
    iBind(plan, params);
    TPlanifiedObject* object = plan->GetWorker(worker);
    if (!object) return false;
    m_ModifiedWorkers.push_back(worker);
    TPointList tasks = object->GetTasksC(iFrom(), iTo());
    iAddFreeTasksToPlan(tpLibre, 0, tasks);
    m_Slots.clear();
    // The items the preparation makes again; those reaching out of the interval stay.
    iDeleteItemsWithin(object);
    if (m_Params->GetReassignPosts()) iIndexPlannPosts();
    iPrepareWorker(plan, object);
    const bool hasSlots = !m_Slots.empty();
    if (!hasSlots) iReportOutOfPeriod(worker);
    if (hasSlots) {
        TPointList slots = std::exchange(m_Slots, {});
        iTestReplanify(slots);
    }
    plan->ZipFreeTasks();
    return hasSlots;
}

bool TAlgorithm::ActualizeReferences(TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params) return false;
    iBind(plan, params);
    bool changed = false;
    iUnzipFreeTasks();
    TObjectRefList ids;
    if (m_PostMgr) m_PostMgr->GetObjectList(ids, bsGenerico, 0);
    for (int32_t id : ids) {
        // Keys of 0 and below are edit copies, not posts.
        if (id <= 0 || plan->Contain(bcPlaza, id)) continue;
        changed = true;
        TCyclePointMgr* needs = PointsOf(iGetPost(id));
        if (!needs || !needs->Solap(iFrom(), iTo())) continue;
        needs->Expand(iFrom(), iTo(), false);
        iPrepareActivity(id);
    }
    plan->ZipFreeTasks();
    if (m_WorkerMgr) m_WorkerMgr->GetObjectList(ids, bsGenerico, 0);
    else ids.clear();
    for (int32_t id : ids) {
        if (id <= 0 || plan->Contain(bcEmpleado, id)) continue;
        TCyclePointMgr* points = PointsOf(iGetWorker(id));
        if (!points || !points->Solap(iFrom(), iTo())) continue;
        points->Expand(iFrom(), iTo(), true);
        plan->AddWorker(id);
        plan->AddObjectClass(bcEmpleado, id);
        iPrepareWorker(plan, plan->GetWorker(id));
        m_ModifiedWorkers.push_back(id);
        changed = true;
    }
    plan->CompactItems();
    m_Slots.clear();
    return changed;
}

std::string TAlgorithm::GetModifiedWorkers() const {
    std::string text;
    if (!m_Plann) return text;
    TPlanifiedObjectList objects;
    for (int32_t id : GetModifiedWorkersList())
        if (TPlanifiedObject* object = m_Plann->GetWorker(id)) objects.push_back(object);
    if (!objects.empty()) TPlanifiedObject::WriteObjects(text, objects);
    return text;
}

std::string TAlgorithm::GetModifiedObjects() const {
    TSmartParams reply;
    reply.AddProperty("OBJECTPLANN", utString, GetModifiedWorkers());
    reply.AddProperty("FREETASKS", utString, m_Plann ? m_Plann->GetFreeTasksStr() : std::string());
    std::string text;
    reply.WriteObject(text);
    return text;
}

bool TAlgorithm::AssignTask(TPlann* plan, TParamsAlgorithm* params, int32_t worker, TItemActivity* task) {
    if (!plan || !task) return false;
    iBind(plan, params);
    iUnzipFreeTasks();
    bool assigned = false;
    TBasicPointMgr* tasks = plan->GetFreeTasksMgr(task->GetActivity());
    TBasicPoint* stored = tasks ? iFindEqual(tasks, task) : nullptr;
    TPlanifiedObject* object = plan->GetWorker(worker);
    if (stored && object) {
        auto item = std::make_unique<TItemPlann>(static_cast<const TBasicPoint*>(stored));
        item->SetState(tpTarea);
        item->SetWorker(worker);
        item->SetActivity(task->GetActivity());
        item->SetFixed(true);
        item->RestartEnd();
        // On his free schedule time the task takes its own hours, and the rest stays free.
        if (iPutOnFreeTime(plan, worker, item)) {
            tasks->Del(stored);
            delete stored;
            iDropView();
            m_ModifiedWorkers.push_back(worker);
            assigned = true;
        } else {
            iPushOverlap();
        }
    }
    plan->ZipFreeTasks();
    return assigned;
}

bool TAlgorithm::MoveItems(TPlann* plan, int32_t workerA, TItemPlann* itemA, int32_t workerB, TItemPlann* itemB,
                           TParamsAlgorithm* params) {
    if (!plan || !itemA) return false;
    iBind(plan, params);
    bool allowed = true;
    auto refuse = [&allowed](const char* text) {
        MessagesMgr->PushMessage(Transport::Translate(text));
        allowed = false;
    };
    if (!itemA->IsTask()) refuse("Sólo se puede mover tareas");
    if (workerA == workerB) refuse("La tarea no se puede asignar al mismo empleado");
    if (itemB && itemB->GetInicio().Date() != itemA->GetInicio().Date())
        refuse("Sólo se pueden intercambiar tareas del mismo día");
    if (itemB && !itemB->IsTask() && !IsFreeSlot(itemB)) refuse("Sólo se puede reemplazar tareas u horarios libres");
    if (allowed) {
        allowed = iCanCover(workerB, itemA->GetActivity());
        if (itemB && itemB->IsTask()) allowed = iCanCover(workerA, itemB->GetActivity()) && allowed;
    }
    if (!allowed) return false;

    m_ModifiedWorkers.clear();
    TPlanifiedObject* objectA = plan->GetWorker(workerA);
    TItemPlann* storedA = objectA ? TItemPlann::Cast(iFindEqual(objectA, itemA)) : nullptr;
    if (!storedA) return false;
    bool done = false;
    if (itemB) {
        TPlanifiedObject* objectB = plan->GetWorker(workerB);
        TItemPlann* storedB = objectB ? TItemPlann::Cast(iFindEqual(objectB, itemB)) : nullptr;
        done = storedB && iExchangeItems(objectA, storedA, objectB, storedB);
    } else {
        // The task takes its own time out of the other employee's free time; its place at the
        // first employee becomes free.
        auto copy = std::make_unique<TItemPlann>(static_cast<const TItemPlann*>(storedA));
        Passed(*copy);
        copy->SetWorker(workerB);
        if (iPutOnFreeTime(plan, workerB, copy)) {
            // The confirmation was the task's, which left with it.
            storedA->SetState(tpLibre);
            storedA->SetActivity(0);
            Passed(*storedA);
            storedA->RestartEnd();
            done = true;
        } else {
            iPushOverlap();
        }
    }
    if (done) {
        m_ModifiedWorkers.push_back(workerB);
        m_ModifiedWorkers.push_back(workerA);
        iDropView();
    }
    return done;
}

// Helpers of the edits

bool TAlgorithm::iReopens(const TBasicPoint* p) const {
    const TItemPlann* item = TItemPlann::Cast(p);
    return item && p->IsTask() && !item->GetFixed() && !item->GetDone() && p->StartValue() >= iFrom().Value() &&
           p->EndValue() <= iTo().Value();
}

void TAlgorithm::iIndexPlannPosts() {
    std::vector<int32_t> ids;
    m_Plann->GetObjectsClass(bcPlaza, ids);
    for (int32_t id : ids)
        if (TBasicObject* post = iGetPost(id)) m_Professions.emplace(ProfessionsOf(post), id);
}

void TAlgorithm::iDeleteItemsWithin(TPlanifiedObject* worker) {
    TPointList kept, deleted;
    for (TBasicPoint* p : worker->GetPoints())
        (p->StartValue() >= iFrom().Value() && p->EndValue() <= iTo().Value() ? deleted : kept).push_back(p);
    if (deleted.empty()) return;
    worker->ClearPoints();
    worker->Add(kept);
    for (TBasicPoint* p : deleted)
        delete p;
    iDropView();
}

TBasicPoint* TAlgorithm::iFindEqual(const TBasicPointMgr* points, const TBasicPoint* described) {
    for (int i = 0, n = points->Count(); i < n; ++i)
        if (TBasicPoint* p = points->GetPoint(i); p->Equals(described)) return p;
    return nullptr;
}

bool TAlgorithm::iCanCover(int32_t worker, int32_t post) {
    TBasicObject* employee = iGetWorker(worker);
    TBasicObject* object = iGetPost(post);
    if (employee && object && ProfessionsOf(employee) == ProfessionsOf(object)) return true;
    const std::string na = "<N/A>";
    MessagesMgr->PushMessage(Transport::Translate("El empleado " + (employee ? employee->GetCode() : na) +
                                                  " no puede cubrir la tarea " + (object ? object->GetCode() : na)));
    return false;
}

bool TAlgorithm::iExchangeItems(TPlanifiedObject* a, TItemPlann* itemA, TPlanifiedObject* b, TItemPlann* itemB) {
    // Each box takes the other's interval within the other employee's day.
    if (iOverlapsOther(a, itemA, itemB->StartValue(), itemB->EndValue()) ||
        iOverlapsOther(b, itemB, itemA->StartValue(), itemA->EndValue())) {
        iPushOverlap();
        return false;
    }
    TItemPlann::Swap(*itemA, *itemB);
    for (TItemPlann* item : {itemA, itemB}) {
        Passed(*item);
        item->RestartEnd();
    }
    a->Sort();
    b->Sort();
    return true;
}

bool TAlgorithm::IsFreeSlot(const TItemPlann* item) {
    // Schedule time nobody works, with no incidence or movement on it.
    return !item->IsTask() && (item->GetState() == tpLibre || item->GetState() == tpHorario);
}

std::vector<TItemPlann*> TAlgorithm::iFreeTimeUnder(const TPlanifiedObject* worker, int64_t from, int64_t to,
                                                    const TBasicPoint*& blocker) {
    blocker = nullptr;
    std::vector<TItemPlann*> slots;
    if (!worker) return slots;
    for (int i = FirstEndingAfter(worker, from), n = worker->Count(); i < n; ++i) {
        TBasicPoint* p = worker->GetPoint(i);
        if (p->StartValue() >= to) break;
        if (!p->Solap(TFecha(from), TFecha(to))) continue;
        TItemPlann* item = TItemPlann::Cast(p);
        if (!item || !IsFreeSlot(item)) {
            blocker = p;
            slots.clear();
            break;
        }
        slots.push_back(item);
    }
    return slots;
}

bool TAlgorithm::iPutOnFreeTime(TPlann* plan, int32_t worker, std::unique_ptr<TItemPlann>& task,
                                const TBasicPoint** blocker) {
    TPlanifiedObject* object = plan->GetWorker(worker);
    const int64_t from = task->StartValue(), to = task->EndValue();
    const TBasicPoint* other = nullptr;
    const std::vector<TItemPlann*> slots = iFreeTimeUnder(object, from, to, other);
    if (blocker) *blocker = other;
    if (other) return false;
    if (slots.empty()) {
        // Nothing of his lies there; an employee the plan does not hold yet joins it.
        if (!plan->AddItemWorker(worker, task.get())) return false;
        task.release();
        return true;
    }
    // What the free boxes hold before and after the task stays free, as it was; the empty time
    // between them is the task's too.
    auto piece = [](const TItemPlann* slot, int64_t start, int64_t end) {
        auto part = std::make_unique<TItemPlann>(slot);
        part->SetInterval(start, end - start);
        part->SetFixed(true);
        Unconfirmed(*part);
        part->RestartEnd();
        return part;
    };
    std::vector<std::unique_ptr<TItemPlann>> parts;
    if (slots.front()->StartValue() < from) parts.push_back(piece(slots.front(), slots.front()->StartValue(), from));
    if (slots.back()->EndValue() > to) parts.push_back(piece(slots.back(), to, slots.back()->EndValue()));
    for (TItemPlann* slot : slots) {
        object->Del(slot);
        delete slot;
    }
    parts.push_back(std::move(task));
    for (auto& part : parts)
        if (object->AddItem(part.get())) part.release();
    iDropView();
    return true;
}

void TAlgorithm::iPushOverlap() {
    MessagesMgr->PushMessage(Transport::Translate("No se pudo añadir la tarea porque solapa con otras"));
}

// =============================================================================================
// Covering

void TAlgorithm::iTestReplanify(TPointList& slots) {
    struct TEmptySlots {
        TAlgorithm& self;
        ~TEmptySlots() {
            self.m_SlotIndex.Clear();
            self.m_Slots.clear();
        }
    } emptyAtEnd{*this};
    if (!m_Params->GetReassignPosts()) {
        Log(Transport::Translate("No está activada la replanificación automática"));
        return;
    }
    if (slots.empty()) return;
    std::sort(m_PostsToCover.begin(), m_PostsToCover.end());
    m_PostsToCover.erase(std::unique(m_PostsToCover.begin(), m_PostsToCover.end()), m_PostsToCover.end());
    m_Slots.clear();
    m_SlotIndex.Clear();
    m_SlotIndex.AddAll(slots);
    // The index holds them now: the list's room goes back before the pass makes its pieces.
    TPointList().swap(slots);
    iAssignActivities(m_Plann);
    iCompactFreeTasks();
}

void TAlgorithm::iAssignActivities(TPlann* plan) {
    m_Plann = plan;
    // The planned employees are remembered for this pass only.
    struct TForget {
        TAlgorithm& self;
        ~TForget() { self.m_Planned.clear(); }
    } forget{*this};
    m_Planned.clear();
    if (!m_FreeTasks) iUnzipFreeTasks();
    TCandidates candidates;
    for (auto& [id, tasks] : *m_FreeTasks) {
        if (!std::binary_search(m_PostsToCover.begin(), m_PostsToCover.end(), id)) continue;
        TBasicObject* post = iGetPost(id);
        Log(Transport::Translate("Cobertura de plaza ") + (post ? post->GetCode() : std::string("<N/A>")));
        if (!post) continue;
        iGetFreeItemsWorkers(post, candidates);
        if (candidates.Empty()) {
            Log(Transport::Translate("No hay empleados disponibles"));
            continue;
        }
        iCoverTasks(post, tasks, candidates);
        candidates.Clear();
    }
}

void TAlgorithm::iGetFreeItemsWorkers(TBasicObject* post, TCandidates& candidates) {
    m_SlotIndex.Candidates(post->GetRef(), ProfessionsOf(post), candidates);
}

void TAlgorithm::iCoverTasks(TBasicObject* post, TBasicPointMgr* tasks, TCandidates& candidates) {
    tasks->Sort();
    TPendingList pending;
    for (TBasicPoint* p : tasks->GetPointsC(iFrom(), iTo()))
        if (TItemActivity* task = TItemActivity::Cast(p)) {
            RefreshEnd(task);
            pending.push_back(task);
        }

    // Covered tasks leave the post's list in one sweep when the post is done (also when a
    // manager raises on the way).
    struct TCovered {
        TAlgorithm& self;
        TBasicPointMgr* tasks;
        std::vector<TBasicPoint*> done;
        ~TCovered() {
            if (done.empty()) return;
            std::sort(done.begin(), done.end());
            TPointList kept;
            for (TBasicPoint* p : tasks->GetPoints())
                if (!std::binary_search(done.begin(), done.end(), p)) kept.push_back(p);
            tasks->ClearPoints();
            tasks->Add(kept);
            for (TBasicPoint* p : done)
                delete p;
            self.iDropView();
        }
    } covered{*this, tasks, {}};

    while (!pending.empty()) {
        TItemActivity* task = pending.front();
        if (task->GetDurationValue() <= MinimumTask) {
            Log(WithTask("Tarea no cubierta porque es 'mínima'", task));
        } else {
            const int64_t start = task->StartValue(), end = task->GetEndDate().Value();
            TRanking ranking;
            if (task->GetActivity() == post->GetRef()) {
                // The post's own task: the candidates' classes hold their part of the score.
                if (const TCandidates::TChoice best = candidates.Best(start, end, task->GetDurationValue()); best.Slot)
                    ranking.emplace(best.Key, best.Slot);
            } else {
                TPointList overlapping = candidates.Overlapping(start, end);
                if (!overlapping.empty()) iMakeOrder(post, task, overlapping, ranking);
            }
            if (ranking.empty()) {
                Log(WithTask("No hay empleados libres con horario", task));
            } else {
                auto chosen = std::prev(ranking.end());
                TBasicPoint* slot = chosen->second;
                // The index knows the slot by the interval it had before the cuts.
                const int64_t slotStart = slot->StartValue(), slotDuration = slot->GetDurationValue();
                if (iCoverTask(task, chosen, tasks, pending)) {
                    covered.done.push_back(task);
                    if (const TItemPlann* item = TItemPlann::Cast(slot)) m_ModifiedWorkers.push_back(item->GetWorker());
                    m_SlotIndex.Remove(slot, slotStart, slotDuration);
                } else {
                    Log(WithTask("Tarea no cubierta", task));
                }
            }
        }
        pending.pop_front();
    }
}

bool TAlgorithm::iMakeOrder(TBasicObject* post, TItemActivity* task, TPointList& slots, TRanking& ranking) {
    const int64_t ts = task->StartValue(), te = task->GetEndDate().Value();
    const int64_t length = task->GetDurationValue();
    for (TBasicPoint* slot : slots) {
        TScoreFlags flags;
        if (const TItemPlann* item = TItemPlann::Cast(slot)) {
            if (item->GetActivity() == task->GetActivity()) flags.Add(sfSamePost);
            if (item->GetActivityGroup() > 0 && post && iIsClasified(post->GetRef(), item->GetActivityGroup()))
                flags.Add(sfGroup);
        }
        if (task->Equals(slot)) {
            flags.Add(sfEqual);
        } else {
            const int64_t common = std::min(te, slot->EndValue()) - std::max(ts, slot->StartValue());
            const int64_t coverage = length > 0 ? common * 100 / length : 0;
            flags.Add(coverage > 75 ? sfCover75 : coverage > 50 ? sfCover50 : coverage > 25 ? sfCover25 : sfCoverLow);
            if (slot->StartValue() <= ts) flags.Add(sfStartsWithTask);
        }
        ranking.emplace(FlagsToKey(flags), slot);
    }
    return !ranking.empty();
}

bool TAlgorithm::iChangeSchedule(TItemActivity* task, TItemPlann* slot) {
    if (!m_Params->GetCanChangeSchedule() || slot->GetFixed() || slot->GetSeqSchedule() <= 0 || !m_Schedules)
        return false;
    const TDuration length = task->GetDuration();
    int32_t schedule = m_Schedules->FindSchedule(slot->GetSeqSchedule(), length);
    if (schedule < 1 && slot->GetDurationValue() == length.Value()) {
        TBasicObjectMgr* sequences = TBasicObjectMgr::GetMgr(bcHorarios);
        const auto* sequence =
            dynamic_cast<const TSeqSchedule*>(sequences ? sequences->GetObjectA(slot->GetSeqSchedule(), false) : nullptr);
        if (sequence) {
            const TFecha day(task->GetInicio().Date());
            schedule = m_Schedules->FindSchedule(day + TDuration(sequence->GetInitHour()),
                                                 day + TDuration(sequence->GetEndHour()), length);
        }
    }
    if (schedule <= 0) return false;
    // The slot moves only where it meets no other item of the employee, and keeps his items in
    // start order.
    const int64_t from = task->StartValue(), to = from + length.Value();
    TPlanifiedObject* worker = iPlanned(slot->GetWorker());
    if (!worker || !iHolds(worker, slot) || iOverlapsOther(worker, slot, from, to)) return false;
    worker->Del(slot);
    const TFecha oldStart = slot->GetInicio();
    const TDuration oldLength = slot->GetDuration();
    slot->SetInicio(TFecha(from));
    slot->SetDuration(length);
    if (!worker->AddUnique(slot)) {
        // Only when his items overlapped already: the slot goes back as it was.
        slot->SetInicio(oldStart);
        slot->SetDuration(oldLength);
        worker->Add(slot);
        worker->Sort();
        return false;
    }
    slot->SetSchedule(schedule);
    slot->RestartEnd();
    return true;
}

void TAlgorithm::iAddPiece(std::unique_ptr<TItemPlann> piece) {
    piece->SetState(tpLibre);
    Unconfirmed(*piece);
    piece->RestartEnd();
    // An employee the plan does not hold yet is added by the plan.
    TPlanifiedObject* worker = iPlanned(piece->GetWorker());
    if (worker ? !worker->AddItem(piece.get()) : !m_Plann->AddItemWorker(piece->GetWorker(), piece.get())) return;
    // Into the index, and so among the post's candidates.
    m_SlotIndex.Add(piece.release());
}

bool TAlgorithm::iCoverTask(TItemActivity* task, TRanking::const_iterator chosen, TBasicPointMgr* tasks,
                            TPendingList& pending) {
    TItemPlann* slot = TItemPlann::Cast(chosen->second);
    if (!slot) return false;
    bool covered = KeyToFlags(chosen->first).Contains(sfEqual) || iChangeSchedule(task, slot);
    if (!covered) {
        const int64_t ts = task->StartValue(), te = task->GetEndDate().Value();
        const int64_t ss = slot->StartValue(), se = slot->EndValue();
        auto pieceOfTask = [&](int64_t from, int64_t to) {
            auto piece = std::make_unique<TItemActivity>(task);
            piece->SetInicio(TFecha(from));
            piece->SetDuration(TDuration(to - from));
            piece->RestartEnd();
            tasks->Add(piece.get());
            pending.insert(pending.begin() + 1, piece.release());
        };
        // The start: the task's head stays free, or the slot's head becomes a free item.
        if (ss > ts) {
            pieceOfTask(ts, ss);
            task->SetInicio(TFecha(ss));
            task->SetDuration(TDuration(te - ss));
            covered = true;
        } else if (ts > ss) {
            auto head = std::make_unique<TItemPlann>(slot);
            head->SetDuration(TDuration(ts - ss));
            slot->SetInicio(TFecha(ts));
            slot->SetDuration(TDuration(se - ts));
            slot->RestartEnd();
            iAddPiece(std::move(head));
            covered = true;
        }
        // The end: the task's tail stays free (tried before its head), or the slot's tail becomes
        // a free item.
        const int64_t taskEnd = task->EndValue(), slotEnd = slot->EndValue();
        if (taskEnd > slotEnd) {
            pieceOfTask(slotEnd, taskEnd);
            task->SetDuration(TDuration(slotEnd - task->StartValue()));
            covered = true;
        } else if (slotEnd > taskEnd) {
            auto tail = std::make_unique<TItemPlann>(slot);
            tail->SetInicio(TFecha(taskEnd));
            tail->SetDuration(TDuration(slotEnd - taskEnd));
            slot->SetDuration(TDuration(taskEnd - slot->StartValue()));
            slot->RestartEnd();
            iAddPiece(std::move(tail));
            covered = true;
        }
    }
    if (covered) {
        // The box becomes the task in place.
        slot->SetActivity(task->GetActivity());
        Unconfirmed(*slot);
        if (slot->GetState() <= tpHorario) {
            slot->SetState(tpTarea);
            slot->RestartEnd();
        }
    }
    return covered;
}

// Presence ------------------------------------------------------------------------------------------

bool TAlgorithm::IsPresenceTime(const TItemPlann& item) {
    return IsPresenceTime(item.GetState(), item.GetActivity());
}

bool TAlgorithm::IsPresenceTime(short state, int32_t post) {
    return IsWorkType(state) || (state == tpLibre && post > 0);
}

TAlgorithm::TPresenceWalk TAlgorithm::WalkPresences(const std::vector<TAutomaticObject*>& marks) {
    TPresenceWalk walk;
    size_t i = 0;
    while (i < marks.size()) {
        const auto* in = dynamic_cast<const TPresence*>(marks[i]);
        if (!in) {
            ++i;
            continue;
        }
        const int32_t worker = in->GetIDEmployee();
        // A mark of no employee pairs with none; an exit or another code here closes nothing.
        if (worker <= 0 || in->GetCodeMarca() != TPresence::CodeIn) {
            walk.SetAside.push_back(i++);
            continue;
        }
        // The last mark of the list: the entry waits for its exit.
        if (i + 1 >= marks.size()) break;
        const auto* out = dynamic_cast<const TPresence*>(marks[i + 1]);
        if (!out || out->GetIDEmployee() != worker) {
            // Another employee's mark follows: this entry waits for its exit, and the walk goes on
            // with that mark, which opens or closes his own interval.
            ++i;
            continue;
        }
        // A mark of his stored another way or at another terminal comes after this entry in the
        // order, not in time (a day before that arrives late, imported by his code or read at
        // another terminal): it closes the entry only as an exit not before it, and sets nothing
        // aside.
        const bool same = in->IsSameSource(*out);
        if (out->GetCodeMarca() == TPresence::CodeOut &&
            (same || TFecha(out->GetTime()).Value() >= TFecha(in->GetTime()).Value())) {
            walk.Pairs.push_back({i, i + 1});
        } else if (same) {
            walk.SetAside.push_back(i);
            walk.SetAside.push_back(i + 1);
        } else {
            // This entry waits for its exit; the walk goes on with that mark.
            ++i;
            continue;
        }
        i += 2;
    }
    return walk;
}

std::vector<TAlgorithm::TPresencePair>
TAlgorithm::PresencePairs(const std::vector<TAutomaticObject*>& marks) {
    return WalkPresences(marks).Pairs;
}

std::vector<TItemPlann*> TAlgorithm::PresenceItems(const TPlanifiedObject& planned, int64_t ps, int64_t pe) {
    std::vector<TItemPlann*> items;
    // The items starting on the mark's day: the look-up answers from the instant given on.
    for (TBasicPoint* point : planned.GetPointsInitDay(TFecha(TFecha(ps).Date()), tpAny)) {
        TItemPlann* item = TItemPlann::Cast(point);
        if (!item || !IsPresenceTime(*item) || item->GetDone()) continue;
        // Only an item the employee was present in is confronted: one the interval misses (or
        // only touches) stays as it was.
        if (ps < item->EndValue() && item->StartValue() < pe) items.push_back(item);
    }
    return items;
}

std::string TAlgorithm::PresenceLateText() {
    return Transport::Translate("Retraso: Control de presencia");
}

std::string TAlgorithm::PresenceEarlyText() {
    return Transport::Translate("Adelanto: Control de presencia");
}

bool TAlgorithm::ProcessPresences(TPlann* plan, const std::vector<TAutomaticObject*>& marks,
                                  std::vector<TAutomaticObject*>& delays) {
    return ProcessPresences(plan, marks, PresencePairs(marks), delays);
}

bool TAlgorithm::ProcessPresences(TPlann* plan, const std::vector<TAutomaticObject*>& marks,
                                  const std::vector<TPresencePair>& pairs,
                                  std::vector<TAutomaticObject*>& delays) {
    delays.clear();
    m_Plann = plan;
    if (!plan) return false;
    const int64_t tolerance =
        GlobalMgr ? PresenceFile::SecondsWithUnit(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA"))
                  : 0;
    const std::string lateText = PresenceLateText();
    const std::string earlyText = PresenceEarlyText();
    // A delay is on the post of the item it comes from.
    auto delay = [&](int32_t worker, const TItemPlann& item, int64_t from, int64_t gap,
                     const std::string& text) {
        auto* made = new TRetraso(TFecha(from), TDuration(gap));
        made->SetIDPlann(plan->GetRef());
        made->SetIDWorker(worker);
        made->SetIDPost(item.GetActivity());
        made->SetDescription(text);
        delays.push_back(made);
    };
    bool marked = false;
    for (const TPresencePair& pair : pairs) {
        const auto* in = pair.In < marks.size() ? dynamic_cast<const TPresence*>(marks[pair.In]) : nullptr;
        const auto* out = pair.Out < marks.size() ? dynamic_cast<const TPresence*>(marks[pair.Out]) : nullptr;
        if (!in || !out) continue;
        const int32_t worker = in->GetIDEmployee();
        TPlanifiedObject* planned = plan->GetWorker(worker);
        if (!planned) continue;
        const int64_t ps = TFecha(in->GetTime()).Value();
        const int64_t pe = TFecha(out->GetTime()).Value();
        for (TItemPlann* item : PresenceItems(*planned, ps, pe)) {
            const int64_t is = item->StartValue(), ie = item->EndValue();
            // Came after the item's start: late by the time missed, from the item's start.
            if (ps > is && ps - is > tolerance) delay(worker, *item, is, ps - is, lateText);
            // Left before the item's end: early by the time missed, from the departure.
            if (pe < ie && ie - pe > tolerance) delay(worker, *item, pe, ie - pe, earlyText);
            item->SetDoneBy(TItemPlann::TDoneBy::Control);
            iAddModifiedWorker(worker);
            marked = true;
        }
    }
    return marked;
}

bool TAlgorithm::ConfirmaPresencia(TPlann* plan, TParamsAlgorithm* params) {
    m_Plann = plan;
    m_Params = params;
    if (!plan || !params) return false;
    bool marked = false;
    for (const auto& [worker, planned] : plan->GetPlanifiedWorkers()) {
        bool any = false;
        for (TBasicPoint* point : planned->GetWorksC(params->GetFromDate(), params->GetToDate())) {
            TItemPlann* item = TItemPlann::Cast(point);
            if (!item || item->GetDone()) continue;
            item->SetDoneBy(TItemPlann::TDoneBy::Hand);
            any = true;
        }
        if (any) iAddModifiedWorker(worker);
        marked = marked || any;
    }
    return marked;
}

// =============================================================================================
// Incidences, staff movements and deleted boxes

void TAlgorithm::iDeleteItems(TPlanifiedObject* worker, const TPointList& items) {
    if (items.empty()) return;
    for (TBasicPoint* p : items) {
        worker->Del(p);
        delete p;
    }
    iDropView();
}

bool TAlgorithm::iAddIncidenceItem(TPlanifiedObject* worker, TCyclePoint* incidence) {
    if (!worker->AddNewItem(incidence)) return false;
    // Nothing else overlaps it: the stored item of its interval is the new one.
    if (TBasicPoint* added = iFindEqual(worker, incidence)) added->RestartEnd();
    return true;
}

TPlanifiedObject* TAlgorithm::iTakeBoxes(TPlann* plan, TParamsAlgorithm* params, int32_t worker, TPointList& tasks,
                                         TPointList& free) {
    iBind(plan, params);
    TPlanifiedObject* object = plan->GetWorker(worker);
    if (object) {
        tasks = object->GetTasksC(iFrom(), iTo());
        for (TBasicPoint* p : object->GetFreeC(iFrom(), iTo()))
            if (const TItemPlann* item = TItemPlann::Cast(p); item && IsFreeSlot(item)) free.push_back(p);
    }
    if (tasks.empty() && free.empty()) return nullptr;
    m_ModifiedWorkers.push_back(worker);
    return object;
}

void TAlgorithm::iGiveState(const TPointList& boxes, TTimePointType state, int32_t reference) {
    for (TBasicPoint* p : boxes)
        if (TItemPlann* item = TItemPlann::Cast(p)) {
            item->SetState(state);
            item->SetActivity(reference);
            item->SetFixed(true);
            Unconfirmed(*item);
            item->RestartEnd();
        }
}

void TAlgorithm::iCoverAndZip(TPointList& slots) {
    iUnzipFreeTasks();
    iTestReplanify(slots);
    m_Plann->ZipFreeTasks();
}

bool TAlgorithm::AddIncidence(TPlann* plan, int32_t worker, TParamsAlgorithm* params, TCyclePoint* incidence) {
    if (!plan || !params || !incidence) return false;
    if (incidence->GetEndDate() <= incidence->GetInicio()) return false;
    iBind(plan, params);
    TPlanifiedObject* object = plan->GetWorker(worker);
    if (!object) return false;
    const auto type = static_cast<TTimePointType>(incidence->GetType());
    const int32_t reference = incidence->GetIncidence();
    const TFecha from = incidence->GetInicio(), to = incidence->GetEndDate();
    bool changed = false;
    TPointList tasks;
    if (reference > 0) {
        // The items the incidence's bounds cut are pieces of what they were.
        for (TBasicPoint* p : object->GetPoints(from, to))
            if (TItemPlann* item = TItemPlann::Cast(p);
                item && (p->StartValue() < from.Value() || p->EndValue() > to.Value()))
                Unconfirmed(*item);
        object->Crush(incidence);
        // The task items are listed after the split and give their tasks back before the cut
        // deletes them.
        tasks = object->GetTasksC(from, to);
        if (!tasks.empty()) iAddFreeTasksToPlan(type, reference, tasks);
        // Each cut reaches only the items next to the incidence's place.
        // Each cut takes one item away or shortens it: never more cuts than items, and one for
        // the split of an item that holds the incidence.
        bool unmerged = false;
        for (int cuts = object->Count() + 1; cuts > 0 && object->Unmerge(incidence); --cuts)
            unmerged = true;
        if (unmerged) iDropView();
        changed = unmerged && iAddIncidenceItem(object, incidence);
    } else {
        // The task items under the point, listed before the work items take the point's type.
        const TPointList works = object->GetWorksC(from, to);
        for (TBasicPoint* p : works)
            if (p->IsTask()) tasks.push_back(p);
        changed = !works.empty() || iAddIncidenceItem(object, incidence);
        if (!tasks.empty()) iAddFreeTasksToPlan(type, reference, tasks);
        for (TBasicPoint* p : works) {
            if (TItemPlann* item = TItemPlann::Cast(p); item && p->GetType() != type) Unconfirmed(*item);
            p->SetType(type);
            p->RestartEnd();
        }
    }
    if (!changed && tasks.empty()) return false;
    m_ModifiedWorkers.push_back(worker);
    iUnzipFreeTasks();
    if (!m_PostsToCover.empty()) {
        plan->CompactItems();
        TPointList slots = plan->GetFreeItems();
        iTestReplanify(slots);
    }
    plan->ZipFreeTasks();
    return true;
}

void TAlgorithm::iCoverLeave(int32_t cover, TPointList& tasks, const TPointList& free, TPointList& covered,
                             std::set<const TBasicPoint*>& taken) {
    m_ModifiedWorkers.push_back(cover);
    // The days the absent one works in the interval: on those he works her shift.
    std::set<int64_t> hers;
    for (const TPointList* list : std::initializer_list<const TPointList*>{&tasks, &free})
        for (const TBasicPoint* p : *list)
            hers.insert(p->GetInicio().Date());
    if (TPlanifiedObject* covering = m_Plann->GetWorker(cover)) {
        // His own work of those days is given back: he does the absent one's now. Its time stays
        // his free time, and the absent one's tasks go onto it. On her days off he keeps his own.
        TPointList own;
        for (TBasicPoint* p : covering->GetTasksC(iFrom(), iTo()))
            if (hers.count(p->GetInicio().Date())) own.push_back(p);
        iAddFreeTasksToPlan(tpLibre, 0, own);
        if (!own.empty()) iDropView();
    }
    const auto copyOf = [cover](const TItemPlann* item) {
        auto copy = std::make_unique<TItemPlann>(item);
        Passed(*copy);
        copy->SetWorker(cover);
        return copy;
    };
    TPointList stayed;
    std::set<int64_t> days;
    for (TBasicPoint* p : tasks) {
        const TItemPlann* item = TItemPlann::Cast(p);
        if (!item) continue;
        auto copy = copyOf(item);
        copy->SetState(tpCobertura);
        copy->RestartEnd();
        const TBasicPoint* blocker = nullptr;
        const int64_t day = copy->GetInicio().Date();
        if (iPutOnFreeTime(m_Plann, cover, copy, &blocker)) {
            covered.push_back(p);
            days.insert(day);
        } else {
            iPushCoverRefused(cover, item, blocker);
            stayed.push_back(p);
        }
    }
    tasks.swap(stayed);
    // Her free schedule time is his free time those hours, as a new planning run gives him: what
    // no task of hers holds is still the shift he works in her place.
    for (TBasicPoint* p : free) {
        const TItemPlann* item = TItemPlann::Cast(p);
        if (!item) continue;
        auto copy = copyOf(item);
        copy->RestartEnd();
        const TItemPlann* placed = copy.get();
        const int64_t day = copy->GetInicio().Date();
        if (iPutOnFreeTime(m_Plann, cover, copy)) {
            taken.insert(placed);
            days.insert(day);
        }
    }
    iDropOwnShift(cover, days, taken);
}

void TAlgorithm::iDropOwnShift(int32_t cover, const std::set<int64_t>& days,
                               const std::set<const TBasicPoint*>& keep) {
    TPlanifiedObject* covering = m_Plann->GetWorker(cover);
    if (!covering || days.empty()) return;
    // On the days he covers he works the absent one's shift instead of his own: what is left of
    // his own free time those days goes, so that no later pass gives him a second shift.
    TPointList own;
    for (TBasicPoint* p : covering->GetFreeC(iFrom(), iTo()))
        if (const TItemPlann* item = TItemPlann::Cast(p);
            item && IsFreeSlot(item) && days.count(p->GetInicio().Date()) && !keep.count(p))
            own.push_back(p);
    iDeleteItems(covering, own);
}

void TAlgorithm::iPushCoverRefused(int32_t cover, const TItemPlann* task, const TBasicPoint* blocker) {
    using Transport::Translate;
    const auto code = [](const TBasicObject* object) { return object ? object->GetCode() : std::string("<N/A>"); };
    const TFecha start = task->GetInicio(), end(task->EndValue());
    std::string text = Translate("El empleado") + " " + code(iGetWorker(cover)) + " " +
                       Translate("no puede cubrir la tarea de") + " " + code(iGetPost(task->GetActivity())) + " " +
                       Translate("del") + " " + start.ToString("dd/mm/yyyy") + " " + Translate("de") + " " +
                       start.ToString("hh:nn") + " " + Translate("a") + " " + end.ToString("hh:nn");
    if (blocker) text += ": " + Translate("a esa hora tiene") + " " + GetIncidenceTypeAsStr(blocker->GetType());
    MessagesMgr->PushMessage(text + ". " + Translate("La tarea vuelve a su plaza."));
}

bool TAlgorithm::AddMovement(int32_t worker, TPlanifyRest* movement, TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params || !movement) return false;
    // The covering employee's own entry follows the leave it covers, which brings the plan along.
    if (movement->GetRestType() == rtCobertura) return false;
    TPointList tasks, free;
    if (!iTakeBoxes(plan, params, worker, tasks, free)) return false;
    iAbsence(worker, movement->GetId(), AbsenceState(movement), movement->GetDailySchedule(), tasks, free);
    plan->ZipFreeTasks();
    return true;
}

void TAlgorithm::iAbsence(int32_t worker, int32_t cover, TTimePointType state, int32_t reason,
                          TPointList& tasks, TPointList& free) {
    iUnzipFreeTasks();
    // Every box of the absent employee in the period takes the absence's state. His tasks go to
    // the one who covers him; those that do not fit there, or all of them when nobody covers
    // him, go back to their posts.
    TPointList covered;
    std::set<const TBasicPoint*> taken;
    if (cover > 0 && cover != worker) iCoverLeave(cover, tasks, free, covered, taken);
    iAddFreeTasksToPlan(state, reason, tasks);
    iGiveState(covered, state, reason);
    iGiveState(free, state, reason);
    iDropView();
    // The tasks given back are covered again by those who are free; the covering employee is
    // busy with the absent one's work in the period, but for her free time that he works.
    if (m_PostsToCover.empty()) return;
    TPointList slots;
    for (TBasicPoint* p : m_Plann->GetFreeItems()) {
        const TItemPlann* item = TItemPlann::Cast(p);
        if (item && item->GetWorker() == cover && p->StartValue() >= iFrom().Value() &&
            p->EndValue() <= iTo().Value() && !taken.count(p))
            continue;
        slots.push_back(p);
    }
    iTestReplanify(slots);
}

bool TAlgorithm::AddPostChange(int32_t worker, TPlanifyRest* movement, TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params || !movement) return false;
    TPointList tasks, free;
    TPlanifiedObject* object = iTakeBoxes(plan, params, worker, tasks, free);
    if (!object) return false;
    const int32_t post = movement->GetActivity();
    // His tasks go back to their posts; his freed time and his free schedule time of the
    // interval are the new post's.
    iAddFreeTasksToPlan(tpLibre, post, tasks);
    std::vector<int32_t> freed;
    freed.swap(m_PostsToCover);
    for (TBasicPoint* p : free)
        if (TItemPlann* item = TItemPlann::Cast(p)) {
            if (item->GetActivity() != post) Unconfirmed(*item);
            item->SetActivity(post);
            item->SetFixed(true);
            item->RestartEnd();
        }
    iDropView();
    m_PostsToCover.assign(1, post);
    TPointList slots = object->GetPoints(tpLibre);
    for (TBasicPoint* p : free)
        if (p->GetType() != tpLibre) slots.push_back(p);
    iTestReplanify(slots);
    for (TBasicPoint* p : object->GetTasksC(iFrom(), iTo())) {
        p->SetType(tpCambioPlaza);
        p->RestartEnd();
    }
    // The tasks he left are covered again by those who are free; his own free time belongs to
    // the new post now, so it does not take them.
    freed.erase(std::remove(freed.begin(), freed.end(), post), freed.end());
    if (!freed.empty()) {
        m_PostsToCover.swap(freed);
        TPointList others = plan->GetFreeItems();
        iTestReplanify(others);
    }
    plan->ZipFreeTasks();
    return true;
}

bool TAlgorithm::AddSchedule(int32_t worker, TPlann* plan, TParamsAlgorithm* params, TPlanifyRest* /*movement*/) {
    if (!plan || !params) return false;
    iBind(plan, params);
    TPlanifiedObject* object = plan->GetWorker(worker);
    if (!object) return false;
    m_ModifiedWorkers.push_back(worker);
    m_Slots.clear();
    iPrepareWorker(plan, object);
    plan->GetObjectsClass(bcPlaza, m_PostsToCover);
    // The new working time comes as Horario items: they cover beside his Libre items.
    TPointList slots = object->GetPoints(tpLibre);
    for (TBasicPoint* p : m_Slots)
        if (p->GetType() != tpLibre) slots.push_back(p);
    m_Slots.clear();
    iCoverAndZip(slots);
    return true;
}

bool TAlgorithm::AddReduction(int32_t worker, TPlanifyRest* movement, TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params || !movement) return false;
    const int64_t percent = movement->GetDaysWork();
    if (percent < 0 || percent > 100) return false;
    TPointList tasks, free;
    TPlanifiedObject* object = iTakeBoxes(plan, params, worker, tasks, free);
    if (!object) return false;
    iUnzipFreeTasks();
    m_PostsToCover.clear();
    for (TBasicPoint* p : tasks) {
        TItemPlann* item = TItemPlann::Cast(p);
        if (!item) continue;
        const int64_t length = item->GetDurationValue();
        const int64_t kept = percent * length / 100;
        item->SetDuration(TDuration(kept));
        item->SetState(tpReduccionJornada);
        Unconfirmed(*item);
        item->RestartEnd();
        if (length == kept) continue;
        auto task = std::make_unique<TItemActivity>(p);
        task->SetInicio(TFecha(item->EndValue()));
        task->SetDuration(TDuration(length - kept));
        task->SetActivity(item->GetActivity());
        task->RestartEnd();
        plan->AddFreeTask(item->GetActivity(), task.release());
        m_PostsToCover.push_back(item->GetActivity());
    }
    // His free schedule time shrinks alike: a reduced day has fewer hours to give.
    for (TBasicPoint* p : free)
        if (TItemPlann* item = TItemPlann::Cast(p)) {
            const int64_t kept = percent * item->GetDurationValue() / 100;
            if (kept != item->GetDurationValue()) Unconfirmed(*item);
            item->SetDuration(TDuration(kept));
            item->SetFixed(true);
            item->RestartEnd();
        }
    // A box reduced to nothing goes.
    TPointList empty;
    for (TBasicPoint* p : free)
        if (p->GetDurationValue() == 0) empty.push_back(p);
    iDeleteItems(object, empty);
    iDropView();
    TPointList slots = plan->GetFreeItems();
    iCoverAndZip(slots);
    return true;
}

bool TAlgorithm::DelItem(TPlann* plan, TParamsAlgorithm* params, TItemPlann* item) {
    if (!plan || !params || !item) return false;
    iBind(plan, params);
    const int32_t worker = item->GetWorker();
    TPlanifiedObject* object = plan->GetWorker(worker);
    if (!object) return false;
    TBasicPoint* stored = iFindEqual(object, item);
    if (!stored) return false;
    m_ModifiedWorkers.push_back(worker);
    iUnzipFreeTasks();
    // A task box stays the employee's free schedule time, as when the task is moved away, and its
    // task goes back to its post once the covering below is done, so that this very box does not
    // take it back; any other box goes.
    std::unique_ptr<TItemActivity> freed;
    if (const TItemPlann* box = TItemPlann::Cast(stored); box && stored->IsTask()) {
        freed = std::make_unique<TItemActivity>(stored);
        freed->SetActivity(box->GetActivity());
        iGiveState({stored}, tpLibre, 0);
        iDropView();
    } else {
        iDeleteItems(object, {stored});
    }
    auto giveBackAndZip = [&] {
        if (freed) {
            const int32_t post = freed->GetActivity();
            plan->AddFreeTask(post, freed.release());
            iCompactFreeTasks();
        }
        plan->ZipFreeTasks();
    };

    if (!m_Params->GetReassignPosts()) {
        Log(Transport::Translate("No está activada la replanificación automática"));
        giveBackAndZip();
        return true;
    }
    TCyclePointMgr* points = PointsOf(iGetWorker(worker));
    int64_t restoredFrom = 0, restoredTo = 0;
    if (points && item->GetState() == tpIncidencia) {
        points->Expand(iFrom(), iTo().IncDay(1), true);
        TBasicPoint* first = points->GetFirstPoint(iFrom(), iTo());
        // Only a restriction's working interval comes back, as the preparation makes them.
        if (const TPlanifyRest* rest = first && first->IsAssignable() ? TPlanifyRest::Cast(first) : nullptr) {
            auto slot = std::make_unique<TItemPlann>(rest);
            slot->RestartEnd();
            if (object->AddUnique(slot.get())) {
                TItemPlann* added = slot.release();
                added->SetWorker(worker);
                added->SetOrigWorker(worker);
                restoredFrom = added->StartValue();
                restoredTo = added->EndValue();
            }
        }
        points->ResetPoints();
    }
    plan->CompactItems();
    m_PostsToCover.clear();
    if (points)
        for (TBasicPoint* cycle : points->GetCyclePoints()) {
            const TPlanifyRest* rest = TPlanifyRest::Cast(cycle);
            m_PostsToCover.push_back(rest ? rest->GetActivity() : 0);
        }
    TPointList slots = object->GetPoints(tpLibre);
    // The restored slot (joined with its neighbours by the compaction, perhaps) covers too.
    if (restoredTo > restoredFrom)
        for (TBasicPoint* p : object->GetPoints(TFecha(restoredFrom), TFecha(restoredTo)))
            if (p->GetType() != tpLibre && p->IsAssignable()) slots.push_back(p);
    iUnzipFreeTasks();
    iTestReplanify(slots);
    giveBackAndZip();
    return true;
}
