// Helpers for the tests of daily schedules, schedule sequences and the schedule pool: times of
// the reference day, intervals, schedules built from spans, a point that counts its instances
// (to see when a schedule is deleted) and a cache-only manager of schedule sequences.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Basicpoint.h"
#include "Schedule.h"
#include "Seqschedule.h"
#include "Testunitymgr.h"

// Seconds of h:m on the reference day (h may pass 24 for work past midnight).
constexpr int64_t Hm(int h, int m = 0) {
    return int64_t(h) * 3600 + int64_t(m) * 60;
}

using TSpan = std::pair<int64_t, int64_t>; // [start, end) in seconds
using TSpans = std::vector<TSpan>;

// A new interval [from, to) of the given type, level 1.
inline TBasicPoint* NewPoint(int64_t from, int64_t to, short type = 0) {
    auto* p = new TBasicPoint(TFecha(from), TDuration(to - from));
    p->SetType(type);
    return p;
}

// The intervals of a schedule as spans.
inline TSpans Spans(const TSchedule& s) {
    TSpans spans;
    for (const TBasicPoint* p : s.GetPoints())
        spans.emplace_back(p->StartValue(), p->EndValue());
    return spans;
}

// A schedule of the given spans (type 0), identifier and mark, made with new.
inline TSchedule* MakeSchedule(int32_t id, char mark, const TSpans& spans) {
    auto* s = new TSchedule;
    s->SetId(id);
    s->SetCode("Schedule_" + std::to_string(id));
    for (const TSpan& span : spans)
        s->AddPoint(NewPoint(span.first, span.second));
    s->m_Mark = mark;
    return s;
}

// A point that counts its live instances: a schedule holding one shows whether it was deleted.
class TCountedPoint : public TBasicPoint {
public:
    static inline std::atomic<int> Alive{0};
    TCountedPoint(int64_t from, int64_t to) : TBasicPoint(TFecha(from), TDuration(to - from)) { ++Alive; }
    TCountedPoint(const TCountedPoint& other) : TBasicPoint(other) { ++Alive; }
    ~TCountedPoint() override { --Alive; }
    TBasicPoint* Instance() const override { return new TCountedPoint(*this); }
};

// A manager of schedule sequences whose storage is its cache.
class TTestSeqScheduleMgr : public TTestObjectMgr {
public:
    TTestSeqScheduleMgr() : TTestObjectMgr(bcHorarios) {}
    TBasicObject* iGetNewObject() override { return new TSeqSchedule; }
    // Caches the sequence under the identifier; the cache owns it.
    TSeqSchedule* Add(int32_t id, TSeqSchedule* sequence) {
        sequence->SetRef(id);
        sequence->SetCode("SEQ" + std::to_string(id));
        RegisterObject(sequence);
        return sequence;
    }
};

// Sets the sequence statics to a known state and puts them back empty afterwards.
class ScopedScheduleStatics {
public:
    explicit ScopedScheduleStatics(int32_t lastId = 0) {
        TSeqSchedule::m_NewSchedules.clear();
        TSeqSchedule::m_LastScheduleId = lastId;
    }
    ~ScopedScheduleStatics() {
        TSeqSchedule::m_NewSchedules.clear();
        TSeqSchedule::m_LastScheduleId = 0;
    }
};
