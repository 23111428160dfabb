// Point managers: an ordered list of time points that owns them, with queries by interval,
// day, week, month, type and group, sums of durations, the operations that reshape the list
// around a point (merge, unmerge, crush, compaction), the overlap check, the grids of points
// by week or month and the XML form (root POINTSMGR, one POINT element per point).
//
// The list's order is MinorPoint (earlier start first, then shorter first). Add appends
// without sorting; AddUnique and the reshaping operations insert in order. The searched
// lookups find their first candidate by binary search and stop as soon as the candidates run
// past the requested range: their answers are exact when the list is sorted and its points
// do not overlap. The scanned lookups visit every point and need no order.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Basicbox.h"
#include "Basicdefines.h"
#include "Basicpoint.h"
#include "Fecha.h"

// A set of values of an enumeration between Min and Max (at most 64 values): bit n for value n.
// Adding or asking for a value outside the range does nothing and answers false.
template <typename T, int Min, int Max> class TMapingFlags {
    static_assert(Min >= 0 && Max >= Min && Max < 64, "TMapingFlags holds the values 0 to 63");

public:
    TMapingFlags() = default;
    // Built from a bit mask: bit n stands for the value n (bits outside the range are dropped).
    explicit TMapingFlags(uint64_t mask) : m_Bits(mask & RangeMask()) {}

    TMapingFlags& Add(T value) {
        if (InRange(value)) m_Bits |= uint64_t(1) << static_cast<int>(value);
        return *this;
    }
    TMapingFlags& Remove(T value) {
        if (InRange(value)) m_Bits &= ~(uint64_t(1) << static_cast<int>(value));
        return *this;
    }
    bool Contains(T value) const { return InRange(value) && (m_Bits >> static_cast<int>(value)) & 1; }
    bool Empty() const { return m_Bits == 0; }
    void Clear() { m_Bits = 0; }
    // The sum of 2 to the power of each member.
    uint64_t Mask() const { return m_Bits; }
    bool operator==(const TMapingFlags&) const = default;

private:
    static bool InRange(T value) { return static_cast<int>(value) >= Min && static_cast<int>(value) <= Max; }
    static constexpr uint64_t RangeMask() {
        uint64_t mask = 0;
        for (int i = Min; i <= Max; ++i)
            mask |= uint64_t(1) << i;
        return mask;
    }
    uint64_t m_Bits = 0;
};

// A set of point types 0 to 13.
using TTimePointTypes = TMapingFlags<TTimePointType, 0, 13>;

// One row of a grid of points: the points of one type over one week or month.
struct ItemPointGrid {
    TFecha Date;                                 // 00:00 of the Monday, or of the 1st of the month
    TTimePointType Type = tpAny;                 // the type of every point in the row
    std::vector<std::vector<TBasicPoint*>> Days; // Monday..Sunday, or day of the month - 1
    TDuration Total;                             // sum of the durations of the row's points

    // Rows go by date ascending and, for one date, by type descending.
    bool operator<(const ItemPointGrid& other) const {
        if (Date != other.Date) return Date < other.Date;
        return Type > other.Type;
    }
};

// The rows of a grid, in their order; the points belong to the manager that built it.
using SetPointsGrid = std::vector<ItemPointGrid>;

// The list of a point manager: the pointers in their order, each beside its point's end, so
// that the searches by end read one flat array instead of the points, and find the point
// without another look-up.
//
// A point knows at most one list that indexes it (TBasicPoint::m_Index): when its start or
// duration changes, that list updates its entry, and when it is deleted while still listed, the
// list stops trusting its array. A point that already sits in another list (or twice in this
// one) is held unindexed; while a list holds any unindexed point, its ends may lag behind the
// points and IsIndexed() answers false, so the searches read the points themselves as before.
// The list never reads an unindexed point to take it out or to empty itself.
//
// Memory: one entry of 16 bytes per point, whether it is indexed here kept in the lowest bit of
// its pointer (points are aligned, so that bit is always free). The array grows by half its size
// (by doubling while small), and ShrinkToFit gives back the room left over after a fill.
class TIndexedPoints {
public:
    struct TEntry {
        int64_t End;
        uintptr_t Bits; // the point's address; bit 0 set when the point's m_Index is this list

        TBasicPoint* Point() const { return reinterpret_cast<TBasicPoint*>(Bits & ~uintptr_t(1)); }
        bool Indexed() const { return Bits & 1; }
    };

    // Walks the pointers of the list.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = TBasicPoint*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TBasicPoint*;

        const_iterator() = default;
        explicit const_iterator(const TEntry* e) : m_Entry(e) {}
        reference operator*() const { return m_Entry->Point(); }
        reference operator[](difference_type n) const { return m_Entry[n].Point(); }
        const_iterator& operator++() {
            ++m_Entry;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_Entry++); }
        const_iterator& operator--() {
            --m_Entry;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(m_Entry--); }
        const_iterator& operator+=(difference_type n) {
            m_Entry += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            m_Entry -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_Entry - b.m_Entry; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_Entry == b.m_Entry; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.m_Entry <=> b.m_Entry; }

    private:
        const TEntry* m_Entry = nullptr;
    };

    TIndexedPoints() = default;
    TIndexedPoints(const TIndexedPoints&) = delete;
    TIndexedPoints& operator=(const TIndexedPoints&) = delete;
    // Releases the points it indexes (it does not delete them).
    ~TIndexedPoints();

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity; }
    TBasicPoint* operator[](size_t i) const { return m_Entries[i].Point(); }
    TBasicPoint* front() const { return m_Entries[0].Point(); }
    TBasicPoint* back() const { return m_Entries[m_Size - 1].Point(); }
    const_iterator begin() const { return const_iterator(m_Entries); }
    const_iterator end() const { return const_iterator(m_Entries + m_Size); }
    // A copy of the pointers, in order.
    std::vector<TBasicPoint*> Points() const { return std::vector<TBasicPoint*>(begin(), end()); }
    operator std::vector<TBasicPoint*>() const { return Points(); }
    void reserve(size_t n);
    // Gives back the room beyond size() (all of it when the list is empty).
    void ShrinkToFit();

    void push_back(TBasicPoint* p);
    void insert(const_iterator at, TBasicPoint* p) { InsertAt(static_cast<size_t>(at - begin()), p); }
    template <typename It> void insert(const_iterator at, It first, It last) {
        size_t i = static_cast<size_t>(at - begin());
        if constexpr (std::forward_iterator<It>)
            iGrowFor(m_Size + static_cast<size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            InsertAt(i++, *first);
    }
    void InsertAt(size_t i, TBasicPoint* p);
    void erase(const_iterator at) { EraseAt(static_cast<size_t>(at - begin())); }
    void EraseAt(size_t i);
    // Empties the list (the points are not deleted); the room stays for a refill.
    void clear();
    // Takes out every point for which drop(p) is true and then hands it to dispose(p); the
    // others keep their order.
    template <typename Drop, typename Dispose> void RemoveIf(Drop drop, Dispose dispose);
    // One entry of the list while it is reordered.
    using TRecord = TEntry;
    // Reorders the list: reorder receives its entries as records and permutes them.
    template <typename Reorder> void Permute(Reorder reorder);
    // Stable sort of the points by less(a, b).
    template <typename Less> void StableSort(Less less);

    // True when every point is indexed: Entries() then holds every point's end.
    bool IsIndexed() const { return m_Unindexed == 0; }
    const TEntry* Entries() const { return m_Entries; }

private:
    friend class TBasicPoint;
    // From an indexed point: it now ends at its end in place of oldEnd.
    void iMoved(const TBasicPoint* p, int64_t oldEnd);
    // From an indexed point being deleted.
    void iForget(const TBasicPoint* p);
    // The position of p's indexed entry, whose end is `end`; size() when none.
    size_t iFindIndexed(const TBasicPoint* p, int64_t end) const;
    void iAttach(size_t i, TBasicPoint* p);
    void iDetach(size_t i);
    // Makes room for at least n entries, growing by the usual step when it must grow.
    void iGrowFor(size_t n);
    // Moves the array to a block of room for `capacity` entries (at least size()).
    void iRelocate(size_t capacity);
    // Writes the records back in their order (as many as the list holds).
    void iStore(const std::vector<TRecord>& records);

    // Capacity up to which the array doubles when it grows.
    static constexpr size_t kDoublingLimit = 64;

    TEntry* m_Entries = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    size_t m_Unindexed = 0; // entries without their indexed bit
};

static_assert(alignof(TBasicPoint) > 1, "the lowest bit of a point's address is free for the indexed flag");

template <typename Drop, typename Dispose> void TIndexedPoints::RemoveIf(Drop drop, Dispose dispose) {
    size_t kept = 0;
    const size_t n = m_Size;
    for (size_t i = 0; i < n; ++i) {
        TBasicPoint* p = m_Entries[i].Point();
        if (drop(p)) {
            iDetach(i);
            dispose(p);
            continue;
        }
        m_Entries[kept++] = m_Entries[i];
    }
    m_Size = kept;
}

template <typename Reorder> void TIndexedPoints::Permute(Reorder reorder) {
    const size_t n = m_Size;
    if (n == 0) return;
    std::vector<TRecord> records(m_Entries, m_Entries + n);
    reorder(records);
    iStore(records);
}

template <typename Less> void TIndexedPoints::StableSort(Less less) {
    const size_t n = m_Size;
    if (n < 2) return;
    // A list already in order stays as it is, as a stable sort would leave it.
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i)
        sorted = !less(m_Entries[i].Point(), m_Entries[i - 1].Point());
    if (sorted) return;
    Permute([&less](std::vector<TRecord>& records) {
        std::stable_sort(records.begin(), records.end(),
                         [&less](const TRecord& a, const TRecord& b) { return less(a.Point(), b.Point()); });
    });
}

class TBasicPointMgr;
// Point lists by owner identifier; the receiver does not own the managers.
using TListPointsMgr = std::map<int32_t, TBasicPointMgr*>;

class TBasicPointMgr {
public:
    using TPointList = std::vector<TBasicPoint*>;
    using TPointLess = bool (*)(const TBasicPoint*, const TBasicPoint*);
    using TPointMatch = bool (*)(const TBasicPoint*, const TBasicPoint*);

    TBasicPointMgr() = default;
    // Deep copy: each point copied by its Instance(), in order; owner words 0, texts empty.
    explicit TBasicPointMgr(const TBasicPointMgr* other);
    TBasicPointMgr(const TBasicPointMgr& other) : TBasicPointMgr(&other) {}
    TBasicPointMgr& operator=(const TBasicPointMgr&) = delete;

    // Deletes every point and empties the list; the list keeps its room for a refill.
    virtual void iReset();
    // Deletes the points (through iReset of this class).
    virtual ~TBasicPointMgr();
    // Empties the list without deleting the points.
    virtual void ClearPoints();
    // Gives back the list's room beyond its points, once a fill of the list is over.
    void ShrinkToFit();
    // The first three texts, in storage shared by all managers and refilled on each call.
    virtual const std::vector<std::string>& GetStrings() const;

    // List operations ------------------------------------------------------------------
    // iReset, and a long list gives its room back.
    void ResetPoints();
    // Deletes every point that starts at or after d; the others stay, in order.
    void ResetPoints(TFecha d);
    // Appends; the manager takes ownership.
    void Add(TBasicPoint* p);
    void Add(TPointList& points);
    // Inserts p in order where it overlaps nothing (points that only touch it do not count):
    // true and ownership passes; false, the list is unchanged and the caller keeps p.
    bool AddUnique(TBasicPoint* p);
    // AddUnique of each point in order; a refused point is deleted. The number inserted.
    int AddUnique(TPointList& points);
    // Takes the point at index i out of the list (not deleted); past the end does nothing.
    template <std::integral I> void Del(I i) {
        if (!IsNegative(i)) DelAt(static_cast<size_t>(i));
    }
    // Takes p out of the list (not deleted); nothing when p is not in the list.
    void Del(TBasicPoint* p);
    // Stable sorts, by MinorPoint or by the given order.
    void Sort();
    void Sort(TPointLess less);
    int Count() const { return static_cast<int>(m_Points.size()); }
    bool Empty() const { return m_Points.empty(); }
    // The point at index i, or null past the end.
    template <std::integral I> TBasicPoint* GetPoint(I i) const {
        return IsNegative(i) ? nullptr : PointAt(static_cast<size_t>(i));
    }
    // The first point equal to p by TBasicPoint::operator== (start, duration, type), or null.
    TBasicPoint* GetPoint(const TBasicPoint* p) const;
    // A copy of the list of pointers; the manager keeps ownership.
    TPointList GetPoints() const { return m_Points.Points(); }
    // Same length and the very same point objects at every index.
    bool Equals(const TBasicPointMgr& other) const;
    // The SmartString of every point, separated by two line breaks.
    std::string SmartString() const;
    // Start of the first point, or def when empty.
    TFecha GetFirstDate(TFecha def) const;
    // Virtual end (GetEndDate) of the last point, or def when empty.
    TFecha GetLastDate(TFecha def) const;

    // Queries: pointers into the list unless they say copies. Type 0 (tpAny) means any type.
    // Scanned.
    TPointList GetPoints(TTimePointType t) const;
    // Points of type t overlapping [a, b). Scanned.
    TPointList GetPoints(const TFecha& a, const TFecha& b, TTimePointType t = tpAny) const;
    // Points of type t lying within [a, b]. Scanned.
    TPointList GetPointsC(const TFecha& a, const TFecha& b, TTimePointType t = tpAny) const;
    // Calls f(p) for each of those points in list order, without making a list of them: f must
    // not add points to this manager or take any out.
    template <typename F> void ForPointsC(const TFecha& a, const TFecha& b, TTimePointType t, F&& f) const {
        const int64_t from = a.Value(), to = b.Value();
        for (TBasicPoint* p : m_Points)
            if (OfType(p, t) && p->StartValue() >= from && p->EndValue() <= to) f(p);
    }
    // True when a point of type t overlaps [a, b). Scanned, stops at the first.
    bool ArePoints(const TFecha& a, const TFecha& b, TTimePointType t = tpAny) const;
    // Points of type t overlapping the day of d. Searched.
    TPointList GetPointsDay(const TFecha& d, TTimePointType t = tpAny) const;
    // Points of type t that start on the day of d at or after d. Searched.
    TPointList GetPointsInitDay(const TFecha& d, TTimePointType t = tpAny) const;
    // Points of type t that start at or after Monday 00:00 of d's week and overlap
    // [Monday 00:00, Sunday 23:59:59). Searched.
    TPointList GetPointsInWeek(const TFecha& d, TTimePointType t = tpAny) const;
    // Points whose start has the month number of d (any year). Scanned.
    TPointList GetPointsInMonth(const TFecha& d) const;
    // Points of group g. Scanned.
    TPointList GetPointsGroup(short g) const;
    // Free, task or work points lying within [a, b]. Searched.
    TPointList GetFreeC(const TFecha& a, const TFecha& b) const;
    TPointList GetTasksC(const TFecha& a, const TFecha& b) const;
    TPointList GetWorksC(const TFecha& a, const TFecha& b) const;
    // Copies (Instance(), owned by the caller) of the points of type t overlapping [a, b).
    // Searched.
    TPointList GetPointsCopy(const TFecha& a, const TFecha& b, TTimePointType t = tpAny) const;
    // The first point whose end is after d, or null. Searched.
    TBasicPoint* GetFirstPoint(const TFecha& d) const;
    // The first point whose end is after a, when it starts before b; else null. Searched.
    TBasicPoint* GetFirstPoint(const TFecha& a, const TFecha& b) const;

    // Sums of durations (type 3). The ranged sums take the points from the first one that
    // starts at or after a while the day of the point's start is not after b. Searched.
    TDuration GetTotalDuration(TTimePointType t = tpAny) const;
    TDuration GetTotalDuration(TFecha a, TFecha b, TTimePointType t = tpAny) const;
    TDuration GetDurationAssignable(TFecha a, TFecha b) const; // IsWork points
    TDuration GetDurationTasks(TFecha a, TFecha b) const;      // IsTask points

    // Deletes every point of group g; the others stay, in order.
    void iDelPointsGorup(short g);

    // Reshaping ------------------------------------------------------------------------
    // Adds the parts of p that no point of the list covers. True when something of p was
    // added: p then belongs to the manager (which may have deleted it and kept copies of its
    // pieces). False when the list already covers p: the caller keeps p, possibly shortened.
    bool Merge(TBasicPoint* p);
    // Cuts p's time out of the points next to p's place in the list; a point that strictly
    // contains p is split in two around it. True when the list changed; p stays the caller's.
    bool Unmerge(TBasicPoint* p);
    void Unmerge(TPointList& points);
    // Cuts [a, b) out of every point of the (sorted) list that overlaps it, wherever it stands:
    // a point inside it is deleted, a point that reaches into it is shortened, a point around
    // it is split in two. The list stays in start order.
    void CutOut(const TFecha& a, const TFecha& b);
    // Splits every point that straddles p's start or end into two points there. True when
    // something was split; p is not added.
    bool Crush(const TBasicPoint* p);
    // Joins and cleans neighbouring points of the same type (the list must be sorted): drops
    // points shorter than 10 seconds, equal and contained points, and joins touching and
    // overlapping ones. With `alike`, only neighbours of the same type that it accepts are
    // dropped or joined (the one kept is the first).
    void Compact(TPointMatch alike = nullptr);
    // True when two neighbouring points of the same type overlap; each such overlap adds a
    // line "El día <from> - <to> hay solape de horas" to msg (lines separated by CR LF).
    bool PointsSolap(std::string& msg) const;
    // Rows of the points of type t (0 any) that start from the first one at or after a while
    // the day of their start is not after b: by week when g is 2, by month otherwise.
    // Sorts the list first.
    SetPointsGrid GetPointsGrid(TTimesGroup g, TFecha a, TFecha b, TTimePointType t);
    // The same for a set of types; an empty set means any type.
    SetPointsGrid GetPointsGrid(TTimesGroup g, TFecha a, TFecha b, const TTimePointTypes& types);

    // XML -------------------------------------------------------------------------------
    // The POINTSMGR document of the list, or " " for an empty list. Always true.
    bool SaveToXML(std::string& out) const;
    // Replaces the list by the points of a POINTSMGR text, each a copy of the prototype (its
    // Instance()) that reads a child's text; the i-th child gets group i. The list is kept in
    // the document's order. True when the list is not empty afterwards. Throws EXMLDocError
    // on text that is not XML and EConvertError on a field that is not a number (the points
    // read before it stay).
    bool LoadFromXML(const std::string& xml, TBasicPoint* prototype);

    // Owner data: the manager itself only returns the first three texts from GetStrings.
    uint32_t m_Id = 0;    // owner identifier
    std::string m_Code;   // first text (a view's title)
    std::string m_Code2;  // second text
    std::string m_Group1; // third text
    std::string m_Group2; // fourth text
    uint32_t m_Owned = 0; // owner flag
    TRect m_Rect;         // link rectangle of a view

protected:
    // Binary searches over the list: the index of the first point for which `before` is
    // false, assuming it holds for a prefix of the list (always a valid index or the end).
    template <typename Pred> size_t iFirstNot(Pred before) const {
        size_t lo = 0, hi = m_Points.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (before(m_Points[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    // The searches by end read the list's ends while every point is indexed, the points
    // otherwise; the searches by start read the points.
    size_t iFirstEndingAtOrAfter(int64_t v) const;   // end >= v
    size_t iFirstEndingAfter(int64_t v) const;       // end > v
    size_t iFirstStartingAtOrAfter(int64_t v) const; // start >= v
    // The first point not before p in the list's order (MinorPoint).
    size_t iFirstNotMinor(const TBasicPoint* p) const;
    // Sets x to [u, v).
    static void iCut(TBasicPoint* x, int64_t u, int64_t v);
    // Removes and deletes the point at index i.
    void iErase(size_t i);

    TIndexedPoints m_Points;

private:
    // Whether p is of type t (any type for tpAny).
    static bool OfType(const TBasicPoint* p, TTimePointType t) { return t == tpAny || p->GetType() == t; }
    template <std::integral I> static bool IsNegative(I i) {
        if constexpr (std::is_signed_v<I>)
            return i < 0;
        else
            return false;
    }
    // Room (in points) that an emptied list keeps for its next fill.
    static constexpr size_t kKeptRoom = 64;
    void iReleaseRoom();
    void DelAt(size_t i);
    TBasicPoint* PointAt(size_t i) const;
    template <typename Keep> SetPointsGrid iGrid(TTimesGroup g, TFecha a, TFecha b, Keep keep);
    template <typename Pred> TPointList iWithin(const TFecha& a, const TFecha& b, Pred pred) const;
    template <typename Pred> TDuration iSum(TFecha a, TFecha b, Pred pred) const;
};
