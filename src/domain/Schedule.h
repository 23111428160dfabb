// Daily schedules: the working time of one day as an ordered list of intervals.
//
// A daily schedule (TSchedule) holds the working intervals of one day on the reference day:
// starts are second counts from 0 (00:00) to 86399, and an interval may run past 24:00 (a
// night shift 22:00-06:00 is start 79200, duration 28800). Schedule sequences name one daily
// schedule per day, and one daily schedule may serve many days of many sequences; the pool of
// daily schedules (Seqschedulemgrcom.h) keeps every schedule known in memory.
//
// After AddPoint and SetPointList the intervals are sorted by MinorPoint (earlier start, then
// shorter, first), no two overlap or touch, and no interval that has a successor is shorter
// than 100 seconds. Duration is the span from the first start to the last end; the real
// duration is the sum of the interval lengths.
//
// Sharing: pools, sequences and the list of new schedules hold a share of each schedule they
// refer to, through TScheduleRef. A schedule is deleted when its last share is dropped, so a
// schedule that any of them refers to stays alive. A schedule that is given to any of them
// must have been made with new; one that nobody shares belongs to whoever made it.
//
// Used on the main thread; the share count alone is safe to change from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Basicpoint.h"
#include "Fecha.h"

class TSchedule {
public:
    using TPointList = std::vector<TBasicPoint*>;

    // Identifier of a schedule that was never numbered.
    static constexpr int32_t NoId = -999999999;
    // Marks: 'N' made or copied since the pool was loaded and not yet stored, may be edited in
    // place; 'S' loaded from or written to storage, never edited in place.
    static constexpr char MarkNew = 'N';
    static constexpr char MarkStored = 'S';
    // Intervals shorter than this, when another follows, are dropped by the merge.
    static constexpr int64_t MinLength = 100;
    // Largest start or length (in seconds, either sign) that the text readers accept.
    static constexpr int64_t MaxSeconds = 1000000000000LL;

    TSchedule() = default;
    // Copies identifier, code, durations and mark, and every interval (a deep copy). The copy
    // starts without shares.
    TSchedule(const TSchedule& other);
    // The same copy into this schedule; its shares stay as they were.
    TSchedule& operator=(const TSchedule& other);
    // Deletes the intervals.
    ~TSchedule();

    int32_t GetId() const { return m_Id; }
    void SetId(int32_t id) { m_Id = id; }
    const std::string& GetCode() const { return m_Code; }
    void SetCode(const std::string& code) { m_Code = code; }
    TDuration GetDuration() const { return m_Duration; }
    TDuration GetRealDuration() const { return m_RealDuration; }
    // The intervals themselves, owned by the schedule; for reading.
    const TPointList& GetPoints() const { return m_Points; }

    // Start of the first interval; 0 without intervals.
    TFecha GetInicio() const;
    // End (start + duration) of the last interval; 0 without intervals.
    TFecha GetEndDate() const;
    // True when some interval overlaps the hour [t, t + 3600 s).
    bool ContainHour(const TFecha& t) const;
    // " [hh:mm - hh:mm]" per interval, then " " and the real duration in the smart form.
    std::string ToString() const;

    // Takes ownership of p and adds it: sorts, merges and recomputes both durations. Returns 1
    // (a null point adds nothing and returns -1).
    short AddPoint(TBasicPoint* p);
    // Takes the span of cut out of every interval it overlaps: an interval inside the span is
    // removed, one that strictly contains it is split in two around it, the others are
    // shortened; every remaining piece keeps its own type, level and group. The pieces are not
    // merged. Returns 1 when the list changed, -1 when not (also for an empty list or a cut
    // without length). The caller keeps cut.
    short CutPoint(const TBasicPoint* cut);

    // The POINTLIST text: each interval as "start;duration;type;level", joined by "[]".
    std::string GetPointList() const;
    // Replaces the intervals by those of a POINTLIST text (outer brackets allowed) and returns
    // how many it read. A piece of fewer than 4 fields is passed over and not counted. Reads
    // all or nothing: a field that is not a number, or a start or length beyond MaxSeconds,
    // throws EConvertError and leaves the schedule as it was. Without any interval read the
    // list is left empty and both durations as they were.
    unsigned short SetPointList(const std::string& text);
    // The schedule text: identifier, code, duration, real duration (seconds), mark and the
    // POINTLIST text, joined by "||". Returns 6, the number of fields.
    int SaveToString(std::string& out) const;
    // Reads a schedule text. Returns 0 and changes nothing unless the text has exactly 6
    // non-empty fields; otherwise the number of intervals read (both durations recomputed
    // from them). Reads all or nothing: an unreadable number throws EConvertError and leaves
    // the schedule as it was.
    int LoadFromString(const std::string& text);

    // The mark, read and written directly by the sequences, the pool and the storage.
    char m_Mark = MarkNew;

    // Shares (see the top of this file) ----------------------------------------------------
    void AddShare() const noexcept { m_Shares.fetch_add(1, std::memory_order_relaxed); }
    // Drops one share of s; deletes s when that was the last one. Null does nothing.
    static void DropShare(const TSchedule* s) noexcept;
    int32_t Shares() const noexcept { return m_Shares.load(std::memory_order_relaxed); }

private:
    void Assign(const TSchedule& other);
    void CopyPoints(const TSchedule& other);
    void ClearPoints();
    // Runs the merge step until no pair of neighbours matches; true when anything changed.
    bool iMergePoints();
    void iCalcDuration();
    void iCalcRealDuration();

    // The share count sits beside the identifier: resolving a day reads one and changes the
    // other, so they share a cache line.
    mutable std::atomic<int32_t> m_Shares{0};
    int32_t m_Id = NoId;
    std::string m_Code = "N-A";
    TDuration m_Duration;
    TDuration m_RealDuration;
    TPointList m_Points;
};

// Equal durations, real durations and intervals (start, length and type, position by
// position); identifier, code and mark are not compared. Two nulls are equal.
bool EqualSchedule(const TSchedule* a, const TSchedule* b);

// A share of a daily schedule: holds the schedule alive while it refers to it. Converts to
// the plain pointer, so lists of shares read like lists of pointers.
class TScheduleRef {
public:
    TScheduleRef() = default;
    // Takes a share of s (a schedule made with new, or null). Explicit, so that no temporary
    // share is ever made by accident: dropping it would delete a schedule nobody else shares.
    explicit TScheduleRef(TSchedule* s) noexcept : m_Schedule(s) {
        if (s) s->AddShare();
    }
    TScheduleRef(const TScheduleRef& other) noexcept : TScheduleRef(other.m_Schedule) {}
    TScheduleRef(TScheduleRef&& other) noexcept : m_Schedule(other.m_Schedule) { other.m_Schedule = nullptr; }
    ~TScheduleRef() { TSchedule::DropShare(m_Schedule); }
    TScheduleRef& operator=(TScheduleRef other) noexcept {
        std::swap(m_Schedule, other.m_Schedule);
        return *this;
    }

    TSchedule* get() const noexcept { return m_Schedule; }
    operator TSchedule*() const noexcept { return m_Schedule; }
    TSchedule* operator->() const noexcept { return m_Schedule; }

private:
    TSchedule* m_Schedule = nullptr;
};

using TScheduleList = std::vector<TSchedule*>;
using TScheduleRefList = std::vector<TScheduleRef>;
