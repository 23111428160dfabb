// Schedule sequences: a cycle of COUNTDAYS working days, each with a daily schedule or none.
//
// A sequence (object class 18) refers to one daily schedule per day (none for a day off) and
// keeps their identifiers in SCHEDULES, which is what the storage writes. Day 0 falls on the
// weekday INITDAY (0 Monday .. 6 Sunday). INITHOUR and DURATIONHOURS give the window in which
// the daily schedules lie; the planning engine uses GetInitHour and GetEndHour when it looks
// for another daily schedule of the same length (TSeqScheduleMgrCom::FindSchedule).
//
// The day list and SCHEDULES have one entry per day. Reset, ResetSchedules and AdjustSchedules
// give both max(COUNTDAYS, 0) entries; setting COUNTDAYS or SCHEDULES changes only that value
// (the storage sets SCHEDULES and then has the pool rebuild the day list). A day that a pool
// could not resolve keeps its identifier and has no schedule (TSeqScheduleMgrCom).
//
// Day operations take a day from 0 to the last index of both lists and below COUNTDAYS; any
// other day is refused (-1, none or ignored).
//
// Editing a day never changes a stored schedule nor one that another day holds: the day gets a
// copy first. Every schedule made by editing is numbered from m_LastScheduleId, coded
// "Schedule_" + identifier, marked 'N' and listed in m_NewSchedules until a pool takes it
// (TSeqScheduleMgrCom::ReuseSchedules). A sequence holds a share of each of its daily schedules
// (Schedule.h): they outlive it as long as a pool or another sequence refers to them.
//
// Sequences, the statics and the day operations are used on the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicobject.h"
#include "Graphics.h"
#include "Schedule.h"
#include "Smartobject.h"

class TSeqSchedule : public TBasicObject {
public:
    // The highest identifier given to or loaded for a daily schedule; 0 at start. The storage
    // sets it to 0 when its manager is made and raises it to every identifier it loads.
    static int32_t m_LastScheduleId;
    // The daily schedules made by the day operations since the last hand-over to a pool, in
    // the order they were made. The list holds a share of each: emptying it (ReuseSchedules
    // with clear, or clear()) drops the schedules that no pool or sequence took.
    static TScheduleRefList m_NewSchedules;

    // Defaults: seven days from Monday without schedules, precision "1 hora", INITHOUR 07:00,
    // DURATIONHOURS 24 h, colour 0x808000, no turn.
    TSeqSchedule();
    // Copies as CopyFrom(other, true) does.
    TSeqSchedule(const TSeqSchedule& other);
    TSeqSchedule& operator=(const TSeqSchedule& other);
    // Drops the shares of its daily schedules and frees the turn reference.
    ~TSeqSchedule() override;

    TBasicClass GetClass() const override { return bcHorarios; }
    TAutomaticObject* InstanceOf() override { return new TSeqSchedule; }
    // The base fields (every property with all), then the other's day list: stored schedules
    // are shared, new ones ('N') are copied for this sequence (numbered and listed), so that
    // editing one sequence never changes the other.
    void CopyFrom(const TBasicObject& source, bool all) override;
    // The base checks, then: DURATIONHOURS must be positive; COUNTDAYS must be 1 or more and
    // should be a multiple of 7 (a warning only); no daily schedule may start earlier in the day
    // than INITHOUR. Pushes one message per finding onto MessagesMgr; false when any check other
    // than the warning failed.
    bool AutoControl() override;
    // The base reset, the defaults above and COUNTDAYS empty days.
    void Reset() override;

    // Properties -------------------------------------------------------------------------------
    int32_t GetTurn() const { return m_Turn.GetRef(); }
    void SetTurn(const int32_t& id) { m_Turn = id; }
    short GetPrecisions() const { return m_Precisions; }
    void SetPrecisions(const short& precision) { m_Precisions = static_cast<int8_t>(precision); }
    short GetCountDays() const { return m_CountDays; }
    void SetCountDays(const short& count) { m_CountDays = count; }
    short GetInitDay() const { return m_InitDay; }
    void SetInitDay(const short& day) { m_InitDay = day; }
    TDateTime GetInitHour() const { return m_InitHour; }
    void SetInitHour(const TDateTime& hour) { m_InitHour = hour; }
    TDuration GetDurationHours() const { return m_DurationHours; }
    void SetDurationHours(const TDuration& duration) { m_DurationHours = duration; }
    TColor GetColor() const { return m_Color; }
    void SetColor(const TColor& color) { m_Color = color; }
    TObjectRefList GetSchedulesIds() const { return m_SchedulesIds; }
    void SetSchedulesIds(const TObjectRefList& ids) { m_SchedulesIds = ids; }
    // Display texts: the turn's code ("<N/A>" without one), the precision and the weekday.
    std::string GetTurnStr();
    std::string GetPrecisionsStr() const;
    std::string GetInitDayStr() const;
    // INITHOUR plus DURATIONHOURS: the end of the window of the daily schedules.
    TDateTime GetEndHour() const;

    // Day list ---------------------------------------------------------------------------------
    // The day's daily schedule; none for a day off or outside the day list.
    TSchedule* GetSchedule(int day) const { return iGetSchedule(day); }
    TSchedule* iGetSchedule(int day) const;
    // A copy of the day list (the same schedules, null for a day off).
    TScheduleList GetScheduleList() const;
    // Replaces both lists by the given schedules and their identifiers (0 for none).
    void SetScheduleList(const TScheduleList& list);
    // The day's schedule becomes s and its identifier s's (0 for none); ignored for a day
    // outside the lists or at or beyond COUNTDAYS.
    void SetSchedule(int day, TSchedule* s);
    // Resolves a day from a pool: the day's schedule becomes s; its identifier becomes s's, or
    // stays as it was when s is none. Ignored for a day outside the lists.
    void iResolveSchedule(int day, TSchedule* s);
    // Both lists become COUNTDAYS empty days.
    void ResetSchedules();
    // SCHEDULES to COUNTDAYS entries (0 appended or entries dropped from the end), then the day
    // list to the length of SCHEDULES; existing days keep their schedules.
    void AdjustSchedules();

    // Editing one day (start and length of intervals are seconds on the reference day) ----------
    // Adds p to the day's work and takes ownership of it: 1. When the previous day's work
    // reaches p's start on the next day (end >= p's start + 24 h), p continues that work: it
    // goes to the previous day, its start 24 h later. -1 when the day is refused (p stays the
    // caller's).
    short AddInterval(int day, TBasicPoint* p);
    // Cuts the span from the day's work: 1 when something was cut. When the day has nothing
    // to cut, the span is tried on the previous day's work past midnight (cut's start moved
    // 24 h later). -1 when neither changed. The caller keeps cut.
    short DelInterval(int day, TBasicPoint* cut);

    // Queries for display ------------------------------------------------------------------
    // The daily schedule that works in the hour starting at t of the day: the day's own, or
    // the previous day's when its work past midnight reaches that hour; none otherwise.
    TSchedule* GetScheduleAt(int day, const TFecha& t) const;
    // "<weekday>: <schedule text>" with the weekday of (INITDAY + day) mod 7; the empty text
    // for a day without schedule.
    std::string GetScheduleStr(int day) const;

protected:
    void iStartAutomatization() override;

private:
    bool iValidDay(int day) const;
    // Whether a day other than `day` holds s.
    bool iSharedByOtherDay(int day, const TSchedule* s) const;
    // Numbers s as a new schedule and lists it in m_NewSchedules.
    static void iNumberNew(TSchedule* s);
    // Cuts from one day only (DelInterval).
    short iEditSchedule(int day, TBasicPoint* cut);
    void iCopyDays(const TSeqSchedule& other);
    // The weekday text of a day index.
    std::string iDayName(int day) const;

    SmartObject m_Turn{bcObjetoAuxiliar};
    short m_CountDays = 7;
    short m_InitDay = 0;
    int8_t m_Precisions = 0;
    TDateTime m_InitHour;
    TDuration m_DurationHours;
    TColor m_Color = 0;
    TScheduleRefList m_Schedules;
    TObjectRefList m_SchedulesIds;
};
