// Contract restrictions, agreements and staff movements: the dated entries of an employee's
// working conditions.
//
// One class carries every kind of entry, told apart by RESTTYPE (TRestrictionType):
//   0 contract restriction: over its period the employee works the days of a schedule sequence
//     (SCHEDULE), preferably on his own post (ACTIVITY), and may cover a group of posts
//     (ACTIVITYGROUP);
//   1 agreement: over its period the working intervals take its SCHEDULE, ACTIVITY and
//     ACTIVITYGROUP;
//   2 to 7 staff movements: reduction of the working day (DAYSWORK holds the percentage of the
//     day kept), leave, holidays, temporary change of post, cover of an absent colleague and
//     extension of the working day.
//
// An entry is at once a reflective object of class 19 (property grids and browsers show and
// edit it, the generic object text carries it) and a time box (point lists and cycle lists hold,
// sort, expand and draw it). The box part and the entry convert into each other only through a
// checked cast (TPlanifyRest::Cast): a point list holds entries as TBasicPoint pointers.
//
// Text form (WriteToStr / ReadFromStr), 16 fields joined by ";":
//   start;duration;type;level;colour;code;description;end;RESTTYPE;ID;DAYSWORK;
//   ACTIVITYGROUP;ACTIVITY;SCHEDULE;FIXEDSCHEDULE(0/1);auxiliary identifier
// Times are whole seconds. The box's group number and rectangle are not written. The employee
// keeps his entries as the POINT texts of his RESTRICTIONS cycle list; the movement dialogs and
// the plan services exchange a movement in this form.
//
// Threads: none of its own. GetStrings answers storage shared by the entries of one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Basicbox.h"
#include "Recycler.h"

// The kind of an entry (RESTTYPE). Editors offer 0 to 6; only movements set 7.
enum TRestrictionType : int8_t {
    rtContrato = 0,
    rtPacto = 1,
    rtReduccion = 2,
    rtBaja = 3,
    rtVacaciones = 4,
    rtCambioPlaza = 5,
    rtCobertura = 6,
    rtAumentoJornada = 7
};

// An employee's expansion makes one a day, and drops them when planned: their room is recycled.
class TPlanifyRest : public TAutomaticObject, public TBasicBox, public TRecycled<TPlanifyRest> {
public:
    static constexpr TBasicClass Class = bcRestriccion;
    // ID of a leave that nobody covers.
    static constexpr int32_t NoCover = -999999999;
    // Number of fields of the text form.
    static constexpr int TextFields = 16;

    // A default entry: kind 0 (Contrato), ID 0, start Monday 00:00 of the current week, end and
    // duration 0, no references, DAYSWORK 7, FIXEDSCHEDULE false, code and description " ",
    // auxiliary identifier 0, the other box defaults. Registers the properties of class 19 when
    // they are not registered yet.
    TPlanifyRest();
    // An exact copy of the source entry (every field but the box's drawing rectangle); source
    // must not be null.
    explicit TPlanifyRest(const TPlanifyRest* source);
    TPlanifyRest(const TPlanifyRest& other) : TPlanifyRest(&other) {}
    TPlanifyRest& operator=(const TPlanifyRest&) = delete;
    ~TPlanifyRest() override;

    // The entry whose box p is, or null when p is not the box of an entry.
    static TPlanifyRest* Cast(TBasicPoint* p);
    static const TPlanifyRest* Cast(const TBasicPoint* p);

    // Reflective side ---------------------------------------------------------------------
    TAutomaticObject* InstanceOf() override; // a new default entry
    std::string ClassName() const override;
    std::string ClassDescription() const override;
    std::string ObjectLabel() const override;
    // Copies the write properties of class 19 in registration order through their setters (so
    // ENDWORK recomputes duration and DAYSWORK before DAYSWORK itself is copied); the auxiliary
    // identifier is not copied. False when a property could not be set or class 19 has no
    // registered properties.
    bool CopyFrom(const TPlanifyRest* source);

    // Box side ------------------------------------------------------------------------------
    // A new copy of this entry, returned as its box; the caller owns it.
    TBasicPoint* Instance() const override;
    // A new copy of the entry whose box p is; when p is not an entry (a plain point, box or
    // cycle), a default entry with p's start, duration, type and level, end = start + duration
    // and the colour of the type.
    TBasicPoint* Instance(TBasicPoint* p) const override;
    // end := start + duration.
    void RestartEnd() override;
    // The code, the box text in layout 2 ("hh:mm - " and the duration) and, for working time,
    // the code of the post (ACTIVITY); empty for time off and for a post that is not there or
    // does not load. Storage shared by the entries of the thread, refilled by each call.
    const std::vector<std::string>& GetStrings() const override;
    // Reads the 16-field text form. A text of fewer fields changes nothing. A field that is not
    // a number raises EConvertError and changes nothing either: the text is read whole or not
    // at all. Start and end are taken as written (nothing is recomputed); DAYSWORK is held
    // within 16 bits.
    void ReadFromStr(const std::string& text) override;
    // Writes the 16-field text form. An empty code or description is written as one blank and
    // a ";" inside them as ",", so that every text written reads back field by field.
    std::string WriteToStr() const override;
    // duration := end - start.
    void ActualizeDuration();
    // DAYSWORK := the days of the period, the days of its start and of its end both counted
    // (01/12 to 31/12 is 31 days), held within 16 bits as SetEndWork holds it. A reduction's
    // caller keeps its percentage aside: this counts days whatever the kind.
    void ActualizeDaysWork();

    // Properties ------------------------------------------------------------------------------
    short GetRestType() const { return m_RestType; } // sign-extended
    void SetRestType(const short& type) { m_RestType = static_cast<int8_t>(type); } // low byte
    int32_t GetId() const { return m_Id; }
    void SetId(const int32_t& id) { m_Id = id; }
    std::string GetDescription() const { return TBasicBox::GetDescription(); } // the box description
    void SetDescription(const std::string& description) { TBasicBox::SetDescription(description); }
    // The box start; end and duration are left as they are.
    TFecha GetInitWorkRest() const { return GetInicio(); }
    void SetInitWorkRest(const TFecha& start) { SetInicio(start); }
    // The box end. Setting it also sets duration := end - start and DAYSWORK := the days of the
    // period (ActualizeDaysWork: the day number of the end minus that of the start, in whole days
    // of 86400 s, plus the first day), held at 32767 or -32768 when that does not fit in 16 bits.
    TFecha GetEndWork() const { return m_End; }
    void SetEndWork(const TFecha& end);
    // References by identifier: the classification node of posts the employee may cover (class
    // 5), the preferred or new post (class 12), the schedule sequence (class 18).
    int32_t GetActivityGroup() const { return m_ActivityGroup; }
    void SetActivityGroup(const int32_t& id) { m_ActivityGroup = id; }
    int32_t GetActivity() const { return m_Activity; }
    void SetActivity(const int32_t& id) { m_Activity = id; }
    int32_t GetSchedule() const { return m_Schedule; }
    void SetSchedule(const int32_t& id) { m_Schedule = id; }
    // Days of the period, or for a reduction the percentage of the working day kept.
    short GetDaysWork() const { return m_DaysWork; }
    void SetDaysWork(const short& days) { m_DaysWork = days; }
    bool GetFixedSchedule() const { return m_FixedSchedule; }
    void SetFixedSchedule(const bool& fixed) { m_FixedSchedule = fixed; }
    // Not a property: on an expanded occurrence of a contract restriction the daily schedule of
    // that day; on a leave or a reduction the incidence type of the reason.
    int32_t GetDailySchedule() const { return m_DailySchedule; }
    void SetDailySchedule(const int32_t& id) { m_DailySchedule = id; }

    // Display texts ----------------------------------------------------------------------------
    std::string GetRestTypeStr() const;      // GetRestTypeAsStr: "Contrato" .. "Aumento j.", "<N/A>"
    std::string GetFixedScheduleStr() const; // "Sí" / "No"
    // Codes of the referenced objects through their class's manager; "<N/A>" when not loaded.
    std::string GetActivityGroupStr() const;
    std::string GetActivityStr() const;
    std::string GetScheduleStr() const;

protected:
    void iStartAutomatization() override;

private:
    int8_t m_RestType = rtContrato;
    int32_t m_Id = 0;
    int16_t m_DaysWork = 7;
    int32_t m_ActivityGroup = 0;
    int32_t m_Activity = 0;
    int32_t m_Schedule = 0;
    bool m_FixedSchedule = false;
    int32_t m_DailySchedule = 0;
};
