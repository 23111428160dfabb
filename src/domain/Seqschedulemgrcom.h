// The schedule pool: every daily schedule known in memory, shared by all schedule sequences.
//
// TSeqScheduleMgrCom is a mix-in of the two managers of schedule sequences: the storage manager
// (whose pool is loaded from the daily-schedule table) and the client manager (whose pool starts
// as a copy of the storage's list). It resolves a sequence's SCHEDULES into pool schedules,
// folds the schedules that editing made into the pool, and answers the planning engine's
// searches for a daily schedule of a given length.
//
// Ownership of daily schedules
//   Every holder keeps a share of each schedule it refers to (TScheduleRef, Schedule.h): a pool
//   for each of its entries, a sequence for each of its days, TSeqSchedule::m_NewSchedules for
//   each schedule made by editing. A schedule is deleted exactly once, when its last share is
//   dropped, so it is never deleted while a pool or a sequence refers to it:
//   - a pool drops its shares in iResetSchedules and when it is destroyed; a storage pool's
//     schedules thus die with it unless a live sequence or another pool still refers to them,
//     and a client pool that copied the storage's list keeps those schedules alive as long as
//     it holds them;
//   - a sequence drops the share of a day when the day changes and all of them when it dies;
//   - a schedule made by editing is held by m_NewSchedules until the list is emptied (by
//     ReuseSchedules with clear, or clear()): then it lives on only if a pool took it or a
//     sequence still holds it, and is deleted otherwise; none leaks.
//   Schedules handed to a pool or a sequence must have been made with new. GetScheduleList and
//   the day lists give plain pointers that stay valid while their holder keeps them.
//
// Order: the pool is always in ascending identifier order (each addition is inserted in order,
// a bulk load is sorted once), so the lookup by identifier is a binary search whatever order
// the schedules reached the pool in. The identifier of a pooled schedule must not change.
//
// Callers:
//   - the storage manager fills the pool with iAddSchedules (or iAddSchedule per row), resolves
//     every loaded sequence with CompleteSchedule, and hands imported schedules over with
//     ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
//   - the client manager copies the storage's GetScheduleList into its own pool with
//     iAddSchedules, takes from the storage's pool the schedules of each sequence it completes
//     that the copy lacks (iTakeDaysFrom: those stored since, by an import among others), hands
//     the editors' new schedules over after each editing command with
//     ReuseSchedules(TSeqSchedule::m_NewSchedules, true), and calls iCompact before a save;
//   - the planning engine calls FindSchedule(sequence, length) and
//     FindSchedule(date + INITHOUR, date + end hour, length) (TSeqSchedule::GetInitHour and
//     GetEndHour); a result above 0 is the identifier of the daily schedule to use, 0 none.
//
// Used on the main thread only; nothing here takes a lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicobject.h"
#include "Fecha.h"
#include "Schedule.h"

// a's identifier is below b's.
bool MinorSchedule(const TSchedule* a, const TSchedule* b);

class TSeqScheduleMgrCom {
public:
    TSeqScheduleMgrCom() = default;
    // Drops the pool's shares.
    ~TSeqScheduleMgrCom();

    // Drops every share of the pool and empties it.
    void iResetSchedules();
    // The pool schedule with that identifier; none when there is none (0 included).
    TSchedule* iFindSchedule(int32_t id) const;
    // The first pool schedule (in identifier order) equal to s by EqualSchedule; none when
    // there is none.
    TSchedule* iFindSchedule(const TSchedule* s) const;

    // Adds s to the pool in identifier order (the pool takes a share). False, and nothing
    // taken, for null or when the pool already holds a schedule with that identifier: a
    // schedule that nobody shares then stays the caller's (a loader that holds each row's
    // schedule in a TScheduleRef lets a refused one go by itself).
    bool iAddSchedule(TSchedule* s);
    // The same for a list, sorted once (for loads); returns how many were added. Entries
    // already in the pool by identifier, later duplicates of the list and nulls are passed over.
    int iAddSchedules(const TScheduleList& list);

    // Resolves the sequence's days in the pool: when ids is not empty, its ";"-separated
    // numbers replace SCHEDULES (when there is at least one); then AdjustSchedules, and each day
    // gets the pool schedule of its identifier. A day whose identifier the pool lacks has no
    // schedule and keeps its identifier, so that saving the sequence does not lose it. True when
    // the sequence has at least one day; false also when seq is not a schedule sequence.
    bool iCompleteSchedules(TBasicObject* seq, const std::string& ids);
    // iCompleteSchedules(seq, ""): after a sequence is read.
    bool CompleteSchedule(TBasicObject* seq);
    // Each daily schedule that the sequence's days name and this pool lacks joins it from
    // `source` when `source` holds it (the same schedule, shared): a pool that copied another
    // one earlier resolves the sequences that the other one resolved since as it did. The number
    // taken.
    int iTakeDaysFrom(const TSeqScheduleMgrCom& source, const TBasicObject* seq);
    // Before a sequence is saved: a day whose schedule spans less than 100 s loses it; a day
    // whose schedule equals a stored ('S') pool schedule of smaller identifier takes the
    // smallest such one; then every new ('N') schedule the days held is added to the pool.
    // New schedules are never folded onto each other, so no two days come to share one that
    // is still edited in place.
    void iCompact(TBasicObject* seq);
    // Adds the new ('N') schedules of the list that the pool does not hold yet; with clear the
    // list is emptied (for m_NewSchedules this drops its shares: schedules that no pool and no
    // sequence took are deleted).
    void ReuseSchedules(TScheduleRefList& list, bool clear);
    void ReuseSchedules(TScheduleList& list, bool clear);
    // A copy of the pool: the same schedules, in identifier order.
    TScheduleList GetScheduleList() const;
    size_t ScheduleCount() const { return m_Pool.size(); }

    // The identifier of the daily schedule of the first day of sequence seqId whose duration
    // (first start to last end) is d; 0 when none, or when the sequence cannot be loaded
    // through the manager of class 18.
    int32_t FindSchedule(int32_t seqId, const TDuration& d) const;
    // The identifier of the first pool schedule lying within [start, end] whose duration is d;
    // 0 when none. The window is taken relative to 00:00 of start's day, since pool schedules
    // lie on the reference day: the engine's window on a task's date finds the schedules of
    // that time of day, and a window on the reference day answers the same.
    int32_t FindSchedule(const TFecha& start, const TFecha& end, const TDuration& d) const;
    // The identifier of the first pool schedule starting at or after start whose duration is at
    // most d; 0 when none.
    int32_t FindScheduleInterval(const TFecha& start, const TDuration& d) const;

private:
    // A pool entry keeps the identifier beside the share, so that the binary search reads one
    // compact array instead of every schedule it passes. A pooled schedule keeps its identifier.
    struct TEntry {
        int32_t Id;
        TScheduleRef Schedule;
    };
    using TEntries = std::vector<TEntry>;

    // Where a schedule of that identifier goes: after every entry with that identifier.
    TEntries::iterator iUpperBound(int32_t id);
    bool iHolds(const TSchedule* s) const;
    void iReuse(TSchedule* s);

    TEntries m_Pool;
};
