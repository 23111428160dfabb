/*
 * Keeps a list of time points together with a compact array of their ends, and searches, adds up,
 * cuts, joins and stores them. The list entries pair each pointer with its end, and a point
 * reports its changes back to the one list that indexes it, so binary searches by end need not
 * read the points. Those searches presuppose a list in start order whose ends rise too; Add only
 * appends, so Sort must come before them. The manager deletes the points it holds when it is reset
 * or destroyed, and the queries return pointers that still belong to it unless they say they copy.
 */
#include "Basicpointmgr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "Sysutils.h"
#include "Translate.h"
#include "Xmldoc.h"

namespace {

// Deletes the points of a list that never reached a manager.
void DeleteAll(std::vector<TBasicPoint*>& points) {
    for (TBasicPoint* p : points)
        delete p;
    // Emptied so that the caller's vector keeps no pointers to deleted points.
    points.clear();
}

void DeletePoint(TBasicPoint* p) {
    delete p;
}

// The search of TBasicPointMgr::iFirstNot over one of the list's arrays (value(i) is the i-th
// value): the same probes, so the same answer, also on a list out of order.
template <typename Value, typename Pred> size_t FirstNotIn(size_t n, Value value, Pred before) {
    // Everything below lo is known to come before, and everything from hi on is known not to; the
    // range halves until they meet. With ends 10, 20, 30 and the test "end < 20" the probes are
    // 20, then 10, and the answer is 1. If all come before, the answer is n.
    size_t lo = 0, hi = n;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (before(value(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The ends of a list's entries, by position.
auto EndOf(const TIndexedPoints& points) {
    // Holds the bare address of the entries: good only until the list grows, shrinks or is
    // destroyed.
    return [entries = points.Entries()](size_t i) { return entries[i].End; };
}

bool Always(const TBasicPoint*) {
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list and its arrays

TIndexedPoints::~TIndexedPoints() {
    // Cuts the links of the points indexed here, which may outlive the list; it does not delete
    // the points.
    clear();
    ::operator delete(m_Entries);
}

// The capacity must not be below m_Size. The new block is obtained before the old one is freed, so
// a failed allocation leaves the list as it was. Capacity 0 leaves no block at all.
void TIndexedPoints::iRelocate(size_t capacity) {
    TEntry* entries = capacity ? static_cast<TEntry*>(::operator new(capacity * sizeof(TEntry))) : nullptr;
    if (m_Size > 0) std::memcpy(entries, m_Entries, m_Size * sizeof(TEntry));
    ::operator delete(m_Entries);
    m_Entries = entries;
    m_Capacity = capacity;
}

void TIndexedPoints::iGrowFor(size_t n) {
    if (n <= m_Capacity) return;
    // Doubling while the list is small; then by half, which leaves less room unused in the long
    // lists that make up most of the memory.
    const size_t step =
        m_Capacity < kDoublingLimit ? std::max<size_t>(8, 2 * m_Capacity) : m_Capacity + m_Capacity / 2;
    // An empty list goes to 8 entries, then 16 while under the limit; from the limit on, capacity
    // c becomes c + c / 2. A larger n wins over the step.
    iRelocate(std::max(n, step));
}

// Takes over rearranged entries, flags included; m_Size must already be the new count and no
// larger than the number of records. The hints are renewed because the positions have changed.
void TIndexedPoints::iStore(const std::vector<TRecord>& records) {
    for (size_t i = 0; i < m_Size; ++i) {
        const TEntry& e = records[i];
        m_Entries[i] = e;
        if (e.Indexed()) e.Point()->m_IndexHint = static_cast<uint16_t>(i);
    }
}

// Takes exactly n, without the extra room iGrowFor would add.
void TIndexedPoints::reserve(size_t n) {
    if (n > m_Capacity) iRelocate(n);
}

void TIndexedPoints::ShrinkToFit() {
    if (m_Capacity > m_Size) iRelocate(m_Size);
}

// A point can report to one list only, and the first that takes it wins. There the lowest bit of
// the entry's pointer, free because points are aligned, is set to mark it as indexed. In any later
// list the bit stays clear and the recorded end is only that of the moment of adding, so the entry
// counts as unindexed.
void TIndexedPoints::iAttach(size_t i, TBasicPoint* p) {
    const auto bits = reinterpret_cast<uintptr_t>(p);
    if (!p->m_Index) {
        p->m_Index = this;
        p->m_IndexHint = static_cast<uint16_t>(i);
        m_Entries[i] = {p->EndValue(), bits | 1};
    } else {
        m_Entries[i] = {p->EndValue(), bits};
        ++m_Unindexed;
    }
}

// An entry without the flag is only uncounted and its point is not read, since that point may
// already be deleted. The entry itself and m_Size are left to the caller.
void TIndexedPoints::iDetach(size_t i) {
    if (m_Entries[i].Indexed())
        m_Entries[i].Point()->m_Index = nullptr;
    else
        --m_Unindexed;
}

void TIndexedPoints::push_back(TBasicPoint* p) {
    InsertAt(m_Size, p);
}

// Needs i <= m_Size. Room is made first, so a failed allocation changes nothing. With 3 entries
// and i = 1, entries 1 and 2 move to 2 and 3; their hints are then one too low, which iFindIndexed
// allows for.
void TIndexedPoints::InsertAt(size_t i, TBasicPoint* p) {
    if (m_Size == m_Capacity) iGrowFor(m_Size + 1);
    if (i < m_Size) std::memmove(m_Entries + i + 1, m_Entries + i, (m_Size - i) * sizeof(TEntry));
    ++m_Size;
    iAttach(i, p);
}

// Needs i < m_Size. The link is cut while the entry can still be read, before the shift overwrites
// it. The point is not deleted: it passes to the caller.
void TIndexedPoints::EraseAt(size_t i) {
    iDetach(i);
    const size_t after = m_Size - i - 1;
    if (after > 0) std::memmove(m_Entries + i, m_Entries + i + 1, after * sizeof(TEntry));
    --m_Size;
}

void TIndexedPoints::clear() {
    // Only the points indexed here are read: the others may belong to lists already gone.
    if (m_Unindexed < m_Size)
        for (size_t i = 0; i < m_Size; ++i)
            if (m_Entries[i].Indexed()) m_Entries[i].Point()->m_Index = nullptr;
    // The block is kept, so filling the list again up to the same size allocates nothing.
    m_Size = 0;
    m_Unindexed = 0;
}

// Finds the entry that indexes p, or gives m_Size if there is none. The hint holds 16 bits only,
// so a hint of 5 in a list of 70000 stands for position 5 or 65541, and both are tried with their
// neighbours. For h = 0 the neighbour h - 1 wraps to a huge number that the test i < n rejects.
// `end` must be the end recorded in the entry, not a newer one.
size_t TIndexedPoints::iFindIndexed(const TBasicPoint* p, int64_t end) const {
    const size_t n = m_Size;
    // With the flag bit set, an entry that holds the same point without indexing it does not
    // match.
    const uintptr_t bits = reinterpret_cast<uintptr_t>(p) | 1;
    // Where the point was seen last; else, in a list in order, among the entries of the same
    // end; else one by one.
    const auto found = [&](size_t i) {
        p->m_IndexHint = static_cast<uint16_t>(i);
        return i;
    };
    // (An entry put in or taken out before it moves it by one.)
    for (size_t h = p->m_IndexHint; h < n + 1; h += size_t(1) << 16)
        for (size_t i : {h, h + 1, h - 1})
            if (i < n && m_Entries[i].Bits == bits) return found(i);
    size_t i = static_cast<size_t>(
        std::lower_bound(m_Entries, m_Entries + n, end, [](const TEntry& e, int64_t v) { return e.End < v; }) -
        m_Entries);
    for (; i < n && m_Entries[i].End == end; ++i)
        if (m_Entries[i].Bits == bits) return found(i);
    for (i = 0; i < n; ++i)
        if (m_Entries[i].Bits == bits) return found(i);
    return n;
}

// Called after p has its new values, while the entry still shows the old end. Only the end is
// renewed: the entry keeps its position, so whoever moves a point out of order has to sort the
// list again.
void TIndexedPoints::iMoved(const TBasicPoint* p, int64_t oldEnd) {
    const size_t i = iFindIndexed(p, oldEnd);
    if (i < m_Size) m_Entries[i].End = p->EndValue();
}

void TIndexedPoints::iForget(const TBasicPoint* p) {
    const size_t i = iFindIndexed(p, p->EndValue());
    if (i == m_Size) return;
    // Clearing the flag keeps clear and iDetach from reading the deleted point. The entry still
    // stands in the list, and must be taken out before anything goes through the points.
    m_Entries[i].Bits &= ~uintptr_t(1);
    ++m_Unindexed;
}

// ---------------------------------------------------------------------------------------------
// Construction and list operations

TBasicPointMgr::TBasicPointMgr(const TBasicPointMgr* other) {
    // A deep copy made with the virtual Instance, so each point keeps its class. Reserving first
    // means that the additions below need no allocation.
    m_Points.reserve(other->m_Points.size());
    try {
        for (const TBasicPoint* p : other->m_Points) {
            std::unique_ptr<TBasicPoint> copy(p->Instance());
            m_Points.push_back(copy.get());
            copy.release();
        }
    } catch (...) {
        // A constructor that throws does not get its destructor run, so the copies made so far are
        // deleted here.
        TBasicPointMgr::iReset();
        throw;
    }
}

// Deletes the points but does not give back the list's room; ResetPoints does that as well.
void TBasicPointMgr::iReset() {
    m_Points.RemoveIf(Always, DeletePoint);
}

void TBasicPointMgr::ResetPoints() {
    iReset();
    iReleaseRoom();
}

void TBasicPointMgr::iReleaseRoom() {
    // A manager that is emptied and filled again keeps the room of a short list; a long one
    // gives its room back (an employee cached between expansions, for instance).
    if (m_Points.capacity() > kKeptRoom) m_Points.ShrinkToFit();
}

void TBasicPointMgr::ShrinkToFit() {
    m_Points.ShrinkToFit();
}

TBasicPointMgr::~TBasicPointMgr() {
    TBasicPointMgr::iReset();
}

// Lets go of the points without deleting them: someone else must own them by now. ResetPoints is
// the one that deletes.
void TBasicPointMgr::ClearPoints() {
    m_Points.clear();
    iReleaseRoom();
}

const std::vector<std::string>& TBasicPointMgr::GetStrings() const {
    // Shared by all managers of a thread and refilled on each call.
    thread_local std::vector<std::string> strings;
    // The reference returned by an earlier call on this thread now shows these texts: copy them
    // before asking another manager.
    strings.assign({m_Code, m_Code2, m_Group1});
    return strings;
}

// Deletes the points that start at d or later. One that starts before d and runs past it stays
// whole.
void TBasicPointMgr::ResetPoints(TFecha d) {
    m_Points.RemoveIf([d](const TBasicPoint* p) { return p->GetInicio() >= d; }, DeletePoint);
}

// Takes the point over and appends it wherever it belongs in time: call Sort before any search
// that relies on the order.
void TBasicPointMgr::Add(TBasicPoint* p) {
    m_Points.push_back(p);
}

// The manager takes the points over, but the caller's vector still lists them and must not delete
// them.
void TBasicPointMgr::Add(TPointList& points) {
    m_Points.insert(m_Points.end(), points.begin(), points.end());
}

// Inserts p only where it overlaps nothing, and keeps the order. With [0, 10) and [20, 30) in the
// list, [10, 20) goes in at position 1, as the first point ending after 10 starts at 20; [10, 21)
// is refused because 20 < 21. On false, p still belongs to the caller.
bool TBasicPointMgr::AddUnique(TBasicPoint* p) {
    const size_t i = iFirstEndingAfter(p->StartValue());
    if (i == m_Points.size()) {
        m_Points.push_back(p);
        return true;
    }
    if (m_Points[i]->StartValue() < p->EndValue()) return false;
    m_Points.InsertAt(i, p);
    return true;
}

// The refused points are deleted here, so the vector passed in may hold dead pointers afterwards
// and its points must not be used. Points of the same batch also compete with each other: the
// earlier one wins.
int TBasicPointMgr::AddUnique(TPointList& points) {
    int inserted = 0;
    for (TBasicPoint* p : points) {
        if (AddUnique(p))
            ++inserted;
        else
            delete p;
    }
    return inserted;
}

// Takes the point out without deleting it, as Del does; a position past the end is ignored.
void TBasicPointMgr::DelAt(size_t i) {
    if (i < m_Points.size()) m_Points.EraseAt(i);
}

void TBasicPointMgr::Del(TBasicPoint* p) {
    auto it = std::find(m_Points.begin(), m_Points.end(), p);
    if (it != m_Points.end()) m_Points.erase(it);
}

void TBasicPointMgr::Sort() {
    Sort(MinorPoint);
}

// The sort is stable, and a null order means MinorPoint. After any other order, searches that
// expect ascending starts or ends cannot be relied on.
void TBasicPointMgr::Sort(TPointLess less) {
    m_Points.StableSort(less ? less : MinorPoint);
}

TBasicPoint* TBasicPointMgr::PointAt(size_t i) const {
    return i < m_Points.size() ? m_Points[i] : nullptr;
}

// Looks for an equal point, not the same object: start, duration and type decide, and level and
// group may differ.
TBasicPoint* TBasicPointMgr::GetPoint(const TBasicPoint* p) const {
    for (TBasicPoint* q : m_Points)
        if (*q == *p) return q;
    return nullptr;
}

bool TBasicPointMgr::Equals(const TBasicPointMgr& other) const {
    return std::equal(m_Points.begin(), m_Points.end(), other.m_Points.begin(), other.m_Points.end());
}

std::string TBasicPointMgr::SmartString() const {
    std::string text;
    for (size_t i = 0; i < m_Points.size(); ++i) {
        if (i > 0) text += "\r\n\r\n";
        text += m_Points[i]->SmartString();
    }
    return text;
}

TFecha TBasicPointMgr::GetFirstDate(TFecha def) const {
    return m_Points.empty() ? def : m_Points.front()->GetInicio();
}

// The end of the last point in list order, which need not be the latest: [0, 100) followed by [10,
// 20) answers 20.
TFecha TBasicPointMgr::GetLastDate(TFecha def) const {
    return m_Points.empty() ? def : m_Points.back()->GetEndDate();
}

// ---------------------------------------------------------------------------------------------
// Searches

size_t TBasicPointMgr::iFirstEndingAtOrAfter(int64_t v) const {
    // The recorded ends serve only while the list vouches for them; otherwise the points
    // themselves are read. For v = 10 in [0, 10), [10, 20) the answer is 0, while
    // iFirstEndingAfter gives 1.
    if (m_Points.IsIndexed())
        return FirstNotIn(m_Points.size(), EndOf(m_Points), [v](int64_t end) { return end < v; });
    return iFirstNot([v](const TBasicPoint* q) { return q->EndValue() < v; });
}

size_t TBasicPointMgr::iFirstEndingAfter(int64_t v) const {
    if (m_Points.IsIndexed())
        return FirstNotIn(m_Points.size(), EndOf(m_Points), [v](int64_t end) { return end <= v; });
    return iFirstNot([v](const TBasicPoint* q) { return q->EndValue() <= v; });
}

size_t TBasicPointMgr::iFirstStartingAtOrAfter(int64_t v) const {
    return iFirstNot([v](const TBasicPoint* q) { return q->StartValue() < v; });
}

size_t TBasicPointMgr::iFirstNotMinor(const TBasicPoint* p) const {
    return iFirstNot([p](const TBasicPoint* q) { return MinorPoint(q, p); });
}

// Turns x into [u, v). Passing through SetInterval keeps the recorded end in step, and v before u
// gives a negative length. An end stored by a subclass is not renewed here: that takes a call to
// RestartEnd.
void TBasicPointMgr::iCut(TBasicPoint* x, int64_t u, int64_t v) {
    x->SetInterval(u, static_cast<int64_t>(static_cast<uint64_t>(v) - static_cast<uint64_t>(u)));
}

void TBasicPointMgr::iErase(size_t i) {
    TBasicPoint* p = m_Points[i];
    // Out of the list first: this way the destructor finds no link to this list and need not
    // search it.
    m_Points.EraseAt(i);
    delete p;
}

// ---------------------------------------------------------------------------------------------
// Queries

TBasicPointMgr::TPointList TBasicPointMgr::GetPoints(TTimePointType t) const {
    TPointList result;
    for (TBasicPoint* p : m_Points)
        if (OfType(p, t)) result.push_back(p);
    return result;
}

TBasicPointMgr::TPointList TBasicPointMgr::GetPoints(const TFecha& a, const TFecha& b,
                                                     TTimePointType t) const {
    TPointList result;
    for (TBasicPoint* p : m_Points)
        if (OfType(p, t) && p->Solap(a, b)) result.push_back(p);
    return result;
}

TBasicPointMgr::TPointList TBasicPointMgr::GetPointsC(const TFecha& a, const TFecha& b,
                                                      TTimePointType t) const {
    TPointList result;
    ForPointsC(a, b, t, [&result](TBasicPoint* p) { result.push_back(p); });
    return result;
}

bool TBasicPointMgr::ArePoints(const TFecha& a, const TFecha& b, TTimePointType t) const {
    return std::any_of(m_Points.begin(), m_Points.end(),
                       [&](const TBasicPoint* p) { return OfType(p, t) && p->Solap(a, b); });
}

// Gives the points that overlap the day of d, so one from 22:00 the evening before to 06:00 is
// included. The search also stops at a point ending exactly at midnight, which Solap then leaves
// out.
TBasicPointMgr::TPointList TBasicPointMgr::GetPointsDay(const TFecha& d, TTimePointType t) const {
    TPointList result;
    const int64_t day = d.Date();
    const TFecha from(day), to(day + SecondsPerDay);
    for (size_t i = iFirstEndingAtOrAfter(day); i < m_Points.size(); ++i) {
        TBasicPoint* p = m_Points[i];
        if (p->GetInicio().Date() > day) break;
        if (OfType(p, t) && p->Solap(from, to)) result.push_back(p);
    }
    return result;
}

TBasicPointMgr::TPointList TBasicPointMgr::GetPointsInitDay(const TFecha& d, TTimePointType t) const {
    TPointList result;
    // The scan starts at d with its time of day: for 10:00, a point that began at 08:00 is passed
    // over. Give midnight to get the whole day.
    const TBasicPoint probe(d, TDuration(0));
    const int64_t day = d.Date();
    for (size_t i = iFirstNotMinor(&probe); i < m_Points.size(); ++i) {
        TBasicPoint* p = m_Points[i];
        if (p->GetInicio().Date() != day) break;
        if (OfType(p, t)) result.push_back(p);
    }
    return result;
}

TBasicPointMgr::TPointList TBasicPointMgr::GetPointsInWeek(const TFecha& d, TTimePointType t) const {
    TPointList result;
    const TFecha monday(d.StartOfWeek().Date());
    const TFecha sunday = d.EndOfWeek();
    // The list is sorted by start: nothing after the first point that starts at the end of
    // the week can overlap it.
    for (size_t i = iFirstStartingAtOrAfter(monday.Value()); i < m_Points.size(); ++i) {
        TBasicPoint* p = m_Points[i];
        if (p->GetInicio() >= sunday) break;
        if (OfType(p, t) && p->Solap(monday, sunday)) result.push_back(p);
    }
    return result;
}

TBasicPointMgr::TPointList TBasicPointMgr::GetPointsInMonth(const TFecha& d) const {
    TPointList result;
    const int month = d.Month();
    for (TBasicPoint* p : m_Points)
        if (p->GetInicio().Month() == month) result.push_back(p);
    return result;
}

// Groups are kept as unsigned 16 bits: group 40000 arrives in a short as -25536, and the cast
// turns it back into 40000.
TBasicPointMgr::TPointList TBasicPointMgr::GetPointsGroup(short g) const {
    TPointList result;
    for (TBasicPoint* p : m_Points)
        if (p->GetGroup() == static_cast<uint16_t>(g)) result.push_back(p);
    return result;
}

template <typename Pred>
TBasicPointMgr::TPointList TBasicPointMgr::iWithin(const TFecha& a, const TFecha& b, Pred pred) const {
    TPointList result;
    // Keeps the points that lie wholly between a and b, both ends allowed. The first end past b
    // stops the scan, which is right only while the ends rise along the list.
    for (size_t i = iFirstEndingAtOrAfter(a.Value()); i < m_Points.size(); ++i) {
        TBasicPoint* p = m_Points[i];
        if (p->EndValue() > b.Value()) break;
        if (p->StartValue() >= a.Value() && pred(p)) result.push_back(p);
    }
    return result;
}

TBasicPointMgr::TPointList TBasicPointMgr::GetFreeC(const TFecha& a, const TFecha& b) const {
    return iWithin(a, b, [](const TBasicPoint* p) { return p->IsFree(); });
}

TBasicPointMgr::TPointList TBasicPointMgr::GetTasksC(const TFecha& a, const TFecha& b) const {
    return iWithin(a, b, [](const TBasicPoint* p) { return p->IsTask(); });
}

TBasicPointMgr::TPointList TBasicPointMgr::GetWorksC(const TFecha& a, const TFecha& b) const {
    return iWithin(a, b, [](const TBasicPoint* p) { return p->IsWork(); });
}

// The copies belong to the caller. If copying fails halfway, those already made are deleted before
// the exception goes on.
TBasicPointMgr::TPointList TBasicPointMgr::GetPointsCopy(const TFecha& a, const TFecha& b,
                                                         TTimePointType t) const {
    TPointList result;
    try {
        for (size_t i = iFirstEndingAfter(a.Value()); i < m_Points.size(); ++i) {
            const TBasicPoint* p = m_Points[i];
            if (p->GetInicio() >= b) break;
            if (OfType(p, t) && p->Solap(a, b)) result.push_back(p->Instance());
        }
    } catch (...) {
        DeleteAll(result);
        throw;
    }
    return result;
}

// The point that contains d or, failing that, the next one. With [0, 10) and [20, 30), 5 gives the
// first, 10 the second, and 30 gives null.
TBasicPoint* TBasicPointMgr::GetFirstPoint(const TFecha& d) const {
    return PointAt(iFirstEndingAfter(d.Value()));
}

TBasicPoint* TBasicPointMgr::GetFirstPoint(const TFecha& a, const TFecha& b) const {
    TBasicPoint* p = PointAt(iFirstEndingAfter(a.Value()));
    return p && p->GetInicio() < b ? p : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sums

TDuration TBasicPointMgr::GetTotalDuration(TTimePointType t) const {
    int64_t total = 0;
    for (const TBasicPoint* p : m_Points)
        if (OfType(p, t)) total += p->GetDurationValue();
    return TDuration(total);
}

// The start alone decides: a point counts in full if it starts at a or later and no later than the
// day of b, even if it runs beyond. With b at midnight of the 5th, a point starting at 22:00 on
// the 5th is still counted; one that starts before a adds nothing.
template <typename Pred> TDuration TBasicPointMgr::iSum(TFecha a, TFecha b, Pred pred) const {
    int64_t total = 0;
    for (size_t i = iFirstStartingAtOrAfter(a.Value()); i < m_Points.size(); ++i) {
        const TBasicPoint* p = m_Points[i];
        if (p->GetInicio().Date() > b.Value()) break;
        if (pred(p)) total += p->GetDurationValue();
    }
    return TDuration(total);
}

TDuration TBasicPointMgr::GetTotalDuration(TFecha a, TFecha b, TTimePointType t) const {
    return iSum(a, b, [t](const TBasicPoint* p) { return OfType(p, t); });
}

// Selects with IsWork, so tpTarea counts here although IsAssignable leaves it out.
TDuration TBasicPointMgr::GetDurationAssignable(TFecha a, TFecha b) const {
    return iSum(a, b, [](const TBasicPoint* p) { return p->IsWork(); });
}

TDuration TBasicPointMgr::GetDurationTasks(TFecha a, TFecha b) const {
    return iSum(a, b, [](const TBasicPoint* p) { return p->IsTask(); });
}

void TBasicPointMgr::iDelPointsGorup(short g) {
    m_Points.RemoveIf([g](const TBasicPoint* p) { return p->GetGroup() == static_cast<uint16_t>(g); }, DeletePoint);
}

// ---------------------------------------------------------------------------------------------
// Reshaping

bool TBasicPointMgr::Merge(TBasicPoint* p) {
    // The points already in the list win: p only fills the gaps between them. Each pass either
    // places what is left of p, or moves p's start strictly forward (cutting off a piece that
    // is inserted, or a part that is covered), so the passes end.
    bool piecesAdded = false;
    // With [10, 20) in the list and p = [0, 30), the first pass inserts [0, 10) and leaves p as
    // [10, 30), the second moves p to [20, 30), and the third inserts p itself. True means that
    // the manager has taken p, by inserting or deleting it, so the caller must not use it as its
    // own.
    for (;;) {
        if (AddUnique(p)) return true;
        const int64_t ps = p->StartValue(), pe = p->EndValue();
        size_t i = iFirstEndingAtOrAfter(ps);
        if (i > 0) --i;
        bool again = false;
        for (; i < m_Points.size(); ++i) {
            TBasicPoint* q = m_Points[i];
            const int64_t qs = q->StartValue(), qe = q->EndValue();
            const bool pContainsQ = ps <= qs && qe <= pe;
            if (qs <= ps && pe <= qe) break; // q covers what is left of p
            if (ps < qs && (pContainsQ || qs < pe)) {
                // p starts before q and reaches it: the gap before q is filled with a piece of p.
                TBasicPoint* piece = p->Instance();
                iCut(piece, ps, qs);
                m_Points.InsertAt(i, piece);
                iCut(p, qs, pe);
                piecesAdded = true;
                again = true;
                break;
            }
            // The test qe > ps matters for a q of no length that stands at the start of p: cutting
            // there would leave p unchanged and the passes would never end.
            if ((pContainsQ && ps == qs && qe > ps) || (qs < ps && ps < qe)) {
                // q covers the start of p: p goes on from the end of q.
                iCut(p, qe, pe);
                again = true;
                break;
            }
        }
        if (!again) {
            // Nothing was inserted, so p goes back to its owner, perhaps with a later start: [5,
            // 20) against [0, 10), [10, 30) comes back as [10, 20).
            if (!piecesAdded) return false;
            delete p;
            return true;
        }
    }
}

// Takes the time of p away from the points next to the place where p would stand in the order, and
// tells whether anything changed. Only those neighbours are looked at; CutOut goes through a whole
// range. p is only read and stays with the caller.
bool TBasicPointMgr::Unmerge(TBasicPoint* p) {
    if (m_Points.empty()) return false;
    const int64_t ps = p->StartValue(), pe = p->EndValue();
    // A point that takes no time cuts nothing.
    if (pe <= ps) return false;
    // In an ordered list, the point before i starts before p, or with it and is shorter; the point
    // at i starts with p or later.
    const size_t i = iFirstNotMinor(p);

    if (i == 0) {
        TBasicPoint* q = m_Points[0];
        if (p->Contain(q)) {
            iErase(0);
            return true;
        }
        if (q->RightSolap(p)) {
            iCut(q, pe, q->EndValue());
            return true;
        }
        return false;
    }

    if (i < m_Points.size()) {
        TBasicPoint* r = m_Points[i - 1];
        TBasicPoint* q = m_Points[i];
        if (p->Contain(r)) {
            iErase(i - 1);
            return true;
        }
        bool changed = false;
        TBasicPoint* tail = nullptr;
        if (r->LeftSolap(p)) {
            // A point that reaches past p is split: the part after p is kept as a copy of it.
            if (r->EndValue() > pe) {
                tail = r->Instance();
                iCut(tail, pe, r->EndValue());
            }
            // With r = [0, 100) and p = [40, 60), the tail above becomes [60, 100) and r is left
            // as [0, 40).
            iCut(r, r->StartValue(), ps);
            changed = true;
        }
        if (p->Contain(q)) {
            iErase(i);
            changed = true;
        } else if (q->RightSolap(p)) {
            iCut(q, pe, q->EndValue());
            changed = true;
        }
        // The tail goes in only now, because until here i had to go on naming q. It is placed
        // after any points that tie with it.
        if (tail) {
            const size_t at = iFirstNot([tail](const TBasicPoint* x) { return !MinorPoint(tail, x); });
            m_Points.InsertAt(at, tail);
        }
        return changed;
    }

    TBasicPoint* l = m_Points.back();
    if (p->Contain(l)) {
        iErase(m_Points.size() - 1);
        return true;
    }
    // l comes before p in the order and yet contains it, so it starts strictly earlier and its
    // first part is never empty. The tail starts after l, the last point, and can simply be
    // appended.
    if (l->Contain(p)) {
        const int64_t le = l->EndValue();
        TBasicPoint* tail = nullptr;
        if (le > pe) {
            tail = l->Instance();
            iCut(tail, pe, le);
        }
        iCut(l, l->StartValue(), ps);
        if (tail) m_Points.push_back(tail);
        return true;
    }
    if (l->LeftSolap(p)) {
        iCut(l, l->StartValue(), ps);
        return true;
    }
    return false;
}

void TBasicPointMgr::Unmerge(TPointList& points) {
    for (TBasicPoint* p : points)
        Unmerge(p);
}

// Frees [from, to) of all points. For 40 to 60, [0, 100) becomes [0, 40) and [60, 100), [45, 55)
// is deleted, and [50, 80) becomes [60, 80).
void TBasicPointMgr::CutOut(const TFecha& from, const TFecha& to) {
    const int64_t a = from.Value(), b = to.Value();
    if (b <= a) return;
    // Points whose start moves to b, and the parts after b of points around [a, b): put back in
    // order once the list is cut.
    std::vector<TBasicPoint*> moved;
    for (size_t i = 0; i < m_Points.size();) {
        TBasicPoint* p = m_Points[i];
        const int64_t s = p->StartValue(), e = p->EndValue();
        if (e <= a || s >= b) {
            // The list is in start order: nothing from here on starts before b.
            if (s >= b) break;
            ++i;
            continue;
        }
        if (s >= a && e <= b) {
            // i stays put: the next point has moved into this position.
            iErase(i);
            continue;
        }
        if (s < a) {
            if (e > b) {
                TBasicPoint* tail = p->Instance();
                iCut(tail, b, e);
                tail->RestartEnd();
                moved.push_back(tail);
            }
            iCut(p, s, a);
            p->RestartEnd();
            ++i;
            continue;
        }
        // What remains is a point that starts inside the range and ends after it. It leaves the
        // list for now, since its new start may place it behind points not yet scanned.
        iCut(p, b, e);
        p->RestartEnd();
        moved.push_back(p);
        m_Points.erase(m_Points.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (TBasicPoint* p : moved)
        m_Points.insert(std::upper_bound(m_Points.begin(), m_Points.end(), p, MinorPoint), p);
}

// Splits the points at the start and the end of p without removing any time: with p = [40, 60),
// [0, 100) becomes [0, 40), [40, 60) and [60, 100), the original object keeping the middle part. p
// itself is neither added nor changed. The result tells whether anything was split.
bool TBasicPointMgr::Crush(const TBasicPoint* p) {
    if (m_Points.empty()) return false;
    const int64_t ps = p->StartValue(), pe = p->EndValue();
    const int64_t pEnd = p->GetEndDate().Value();
    size_t i = iFirstNotMinor(p);
    // The point just before may reach over the start of p, so the scan begins there.
    if (i > 0) --i;

    TPointList aside; // first parts of points that straddle p's start, added after the scan
    bool changed = false;
    try {
        for (; i < m_Points.size(); ++i) {
            TBasicPoint* q = m_Points[i];
            const int64_t qs = q->StartValue(), qe = q->EndValue();
            const int64_t qEnd = q->GetEndDate().Value();
            if (qs < ps && ps < qe && pe > qe) {
                TBasicPoint* first = q->Instance();
                // The scan goes on after this case, so the new part waits outside the list, where
                // the scan cannot meet it. The cases below append directly because they end the
                // scan.
                aside.push_back(first);
                iCut(first, qs, ps);
                iCut(q, ps, qEnd);
                first->RestartEnd();
                q->RestartEnd();
                changed = true;
                continue;
            }
            if (qs <= ps && pe <= qe) {
                bool cut = false;
                if (qs < ps) {
                    TBasicPoint* first = q->Instance();
                    m_Points.push_back(first);
                    iCut(first, qs, ps);
                    first->RestartEnd();
                    iCut(q, ps, qEnd);
                    cut = true;
                }
                // q as cut so far: a box whose stored end was stale may now end with p.
                if (q->EndValue() > pe) {
                    TBasicPoint* last = q->Instance();
                    m_Points.push_back(last);
                    iCut(last, pEnd, qEnd);
                    last->RestartEnd();
                    iCut(q, q->StartValue(), pEnd);
                    cut = true;
                }
                if (cut) {
                    q->RestartEnd();
                    changed = true;
                }
                break;
            }
            if (ps < qs && qs < pe && qe > pe) {
                TBasicPoint* last = q->Instance();
                m_Points.push_back(last);
                iCut(last, pEnd, qEnd);
                last->RestartEnd();
                iCut(q, qs, pEnd);
                q->RestartEnd();
                changed = true;
                break;
            }
            if (qs > pe) break;
        }
    } catch (...) {
        DeleteAll(aside);
        throw;
    }
    if (changed) {
        m_Points.insert(m_Points.end(), aside.begin(), aside.end());
        // The new parts were appended at the end, so the order has to be restored before the next
        // search.
        Sort();
    }
    return changed;
}

void TBasicPointMgr::Compact(TPointMatch alike) {
    // Only neighbours are compared: `a` is the last point kept so far, `b` the next one. The
    // points are taken out of the list while they are joined, and the ones kept put back.
    if (m_Points.size() < 2) return;
    TPointList points = m_Points.Points();
    TPointList kept;
    // Reserved while the manager still holds the points, so that keeping one below cannot fail
    // with the list already emptied.
    kept.reserve(points.size());
    m_Points.clear();
    TBasicPoint* a = points[0];
    for (size_t i = 1; i < points.size(); ++i) {
        TBasicPoint* b = points[i];
        // A point shorter than 10 seconds is dropped, but only when another follows: the last one
        // left is kept whatever its length.
        if (a->GetDurationValue() < 10) {
            delete a;
            a = b;
            continue;
        }
        if (a->GetType() == b->GetType() && (!alike || alike(a, b))) {
            if (*a == *b) {
                delete b;
                continue;
            }
            if (a->EndValue() == b->StartValue()) {
                // [0, 100) and [100, 150) become [0, 150). The joined point is a, so level, group
                // and whatever else a subclass holds come from the earlier one.
                a->SetInterval(a->StartValue(), a->GetDurationValue() + b->GetDurationValue());
                delete b;
                continue;
            }
            if (a->Contain(b)) {
                delete b;
                continue;
            }
            // Here b starts inside a and ends later: [0, 100) and [80, 150) become [0, 150), with
            // the shared part counted once.
            if (a->LeftSolap(b) && b->EndValue() > a->EndValue()) {
                iCut(a, a->StartValue(), b->EndValue());
                delete b;
                continue;
            }
        }
        kept.push_back(a);
        a = b;
    }
    kept.push_back(a);
    for (TBasicPoint* p : kept)
        m_Points.push_back(p); // within the capacity the list had: nothing to allocate
}

// Compares each point with the one before it and reports those of the same type that overlap. The
// lines are added to what msg already holds, and each names the earlier point of the pair.
bool TBasicPointMgr::PointsSolap(std::string& msg) const {
    bool found = false;
    for (size_t i = 1; i < m_Points.size(); ++i) {
        const TBasicPoint* r = m_Points[i - 1];
        const TBasicPoint* q = m_Points[i];
        if (r->GetType() != q->GetType() || !r->Solap(q)) continue;
        found = true;
        if (!msg.empty()) msg += "\r\n";
        msg += Transport::Translate("El día") + " " + r->ToString(4) + " " +
               Transport::Translate("hay solape de horas");
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Grids

template <typename Keep> SetPointsGrid TBasicPointMgr::iGrid(TTimesGroup g, TFecha a, TFecha b, Keep keep) {
    // Sorting makes the scan by start valid, and may change the order of the manager's own list.
    Sort();
    const bool weekly = g == tgSemanal;
    // Rows by date ascending, then type descending.
    std::map<std::pair<int64_t, int>, ItemPointGrid> rows;
    for (size_t i = iFirstStartingAtOrAfter(a.Value()); i < m_Points.size(); ++i) {
        TBasicPoint* p = m_Points[i];
        const TFecha start = p->GetInicio();
        if (start.Date() > b.Value()) break;
        if (!keep(p)) continue;
        // Any grouping other than tgSemanal gives monthly rows. Points before a are left out even
        // if their row starts earlier: with a on a Wednesday, the first weekly row carries the
        // date of the week's start but holds nothing from the days before.
        const int64_t date = weekly ? start.StartOfWeek().Date() : start.StartOfMonth().Date();
        const size_t day = static_cast<size_t>(weekly ? start.DayOfWeek() - 1 : start.Day() - 1);
        // The type is negated in the key so that the map's ascending order puts type 3 before type
        // 2 within a date.
        auto [it, added] = rows.try_emplace({date, -static_cast<int>(p->GetType())});
        ItemPointGrid& row = it->second;
        if (added) {
            row.Date = TFecha(date);
            row.Type = p->GetType();
        }
        // Days reaches only as far as the last day used: with a single point on the 15th, a
        // monthly row has 15 entries, so check the size before reading one. The entries point to
        // the manager's own points and are good only while those live.
        if (row.Days.size() <= day) row.Days.resize(day + 1);
        row.Days[day].push_back(p);
        row.Total = row.Total + p->GetDuration();
    }
    SetPointsGrid grid;
    grid.reserve(rows.size());
    for (auto& entry : rows)
        grid.push_back(std::move(entry.second));
    return grid;
}

SetPointsGrid TBasicPointMgr::GetPointsGrid(TTimesGroup g, TFecha a, TFecha b, TTimePointType t) {
    return iGrid(g, a, b, [t](const TBasicPoint* p) { return OfType(p, t); });
}

SetPointsGrid TBasicPointMgr::GetPointsGrid(TTimesGroup g, TFecha a, TFecha b, const TTimePointTypes& types) {
    return iGrid(g, a, b,
                 [&types](const TBasicPoint* p) { return types.Empty() || types.Contains(p->GetType()); });
}

// ---------------------------------------------------------------------------------------------
// XML

bool TBasicPointMgr::SaveToXML(std::string& out) const {
    // An empty list is saved as a single space, which LoadFromXML trims and takes as no points.
    out.assign(1, ' ');
    if (m_Points.empty()) return true;
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node root = doc->append_child("POINTSMGR");
    for (const TBasicPoint* p : m_Points)
        root.append_child("POINT").text().set(p->WriteToStr().c_str());
    out = XMLToString(*doc);
    return true;
}

bool TBasicPointMgr::LoadFromXML(const std::string& xml, TBasicPoint* prototype) {
    // The old points are deleted before the text is looked at, so blank text leaves the manager
    // empty and returns false.
    ResetPoints();
    if (Trim(xml).empty()) return false;
    TXMLDocumentPtr doc = CreateXMLDocument();
    LoadXMLText(*doc, xml);
    const TBasicPoint plain;
    const TBasicPoint* model = prototype ? prototype : &plain;
    int position = 0;
    for (pugi::xml_node child : doc->document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        // The prototype settles the class of the points through the virtual Instance, and supplies
        // the values for a text with too few fields, whose point is added all the same.
        std::unique_ptr<TBasicPoint> point(model->Instance());
        point->ReadFromStr(child.text().get());
        // The group is the position of the element in the document, counted from 1. The points
        // stay in document order: nothing sorts them here.
        point->SetGroup(static_cast<short>(++position));
        m_Points.push_back(point.release());
    }
    return !m_Points.empty();
}
