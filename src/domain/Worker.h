// Employees (class 14): the person, his contract and his working conditions, and their
// expansion into the time points of a period.
//
// A TWorker is at once a persistent reflective object (TBasicObject) and a cycle manager
// (TCyclePointMgr):
//   - the cycle manager's range is the contract: GetAlterInit is INITWORK, GetAlterEnd ENDWORK;
//   - its cycle list holds the contract restrictions and staff movements (TPlanifyRest entries,
//     the property RESTRICTIONS);
//   - its own point list holds the expansion (see below);
//   - beside them the employee keeps his incidences (TCyclePoint points whose incidence
//     identifier names an incidence type, class 10; the property INCIDENCES) and his hour limits
//     (THoursRest, HOURSRESTRICTIONS).
//
// Stored forms: RESTRICTIONS is the cycles' POINTSMGR XML, one POINT per entry in its 16-field
// text; INCIDENCES the incidences' POINTSMGR XML in the 8-field cycle text; an empty list is
// written as one blank " ". HOURSRESTRICTIONS is the generic object text of class 20.
//
// Expansion (Expand) -------------------------------------------------------------------------
// Expand(from, to, force) rebuilds the point list over the days of [from, to] that lie in the
// contract, and returns the number of points. Without force an employee that already holds
// points keeps them. The days laid out run from the day of max(INITWORK, from) to the day after
// the day of `to` (an expansion up to 31/03 00:00 lays 1 April too), never past ENDWORK's own
// day; an ENDWORK of 0 lays nothing. The points, sorted by start and then by duration:
//   - working intervals: for each restriction of kind 0 (Contrato) and 7 (Aumento j.), one copy
//     of the entry (a TPlanifyRest, all its fields) per interval longer than 100 s of the daily
//     schedule of each of its days, of type 2 (Horario), with start and duration of the
//     interval, GetDailySchedule = the daily schedule's identifier, colour, code and description
//     of the schedule sequence. A restriction's days run from its start's day to its end's day;
//     the day on which the next restriction of the same kind starts belongs to that one. The
//     daily schedule of a date is found from the restriction's own first day, so it does not
//     depend on the period asked.
//   - the staff movements (kinds 1 to 6) then change the working intervals that start in
//     [movement start, movement end + 1 day): 1 Pacto takes post, post group and schedule;
//     2 Reducción keeps DAYSWORK % of the duration (whole seconds, truncated; the percentage held
//     to 0..100) and makes type 11; 3 Baja, when the incidence type of its GetDailySchedule
//     loads, type 7 with that type as ACTIVITY; 4 Vacaciones type 9; 5 Cambio plaza type 10 and
//     6 Cobertura see below. A Cobertura entry names the absent one
//     (its ID): over its days it lays the working intervals her own restrictions of kinds 0 and
//     7 lay those days, each counted from its own first day and on her post, post group and
//     schedule of that day, so that he works exactly her shift of each day (when she cannot be
//     loaded, the entry's schedule, counted from the entry's first day, on the entry's post);
//     they are of type 8. On each day it lays some they take the place of the employee's own
//     intervals (the cover works the absent one's shift instead of his own); on its other days
//     (her days off) his own intervals stay as they are, his own post and type. An entry that
//     follows nobody and whose schedule does not load (stored long ago) makes his own working
//     intervals of its days type 8 on its ACTIVITY.
//   - incidences of type 6 (Incidencia), as TBasicBox objects coded and coloured by their
//     incidence type, and, when the calendar loads, copies of its public holidays overlapping
//     the period; each is cut out of every point it overlaps and then inserted.
// The planning engine reads the points (TPlanifyRest::Cast tells the working intervals) and
// deletes them afterwards (ResetPoints).
//
// Preparation: Prepare labels the point list (LabelRow: owner ID; code and name, profession,
// CODEX) and, when the list is empty, expands over the view window; Fix and Cancel count down
// and the one that reaches 0 deletes the points.
//
// Threads: an employee is used on one thread at a time; the manager's edits hold its object
// lock and the process-wide write lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "Basicobject.h"
#include "Complexproperty.h"
#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Hoursrest.h"
#include "Physicalproperty.h"
#include "Planifyrest.h"
#include "Rutinasfecha.h"
#include "Smartobject.h"

class TSchedule;
class TSeqSchedule;

enum TWorkerType : uint8_t { wtNormal = 0, wtTemporal = 1 };

// "Normal", "Temporal" (translated); "<N/A>" for any other value.
std::string GetWorkerTypeAsStr(short type);

// How rows, titles and messages name an employee: by his code, followed by his full name when he
// has one that says more than the code ("Nombre completo" neither blank nor the code itself).
enum class TNameForm : uint8_t {
    Dash,     // "E04 - Ana Gil": rows, window titles
    Brackets, // "E04 (Ana Gil)": running text
};
// "E04 - Ana Gil" or "E04 (Ana Gil)"; "E04" without a name that says more.
std::string EmployeeLabel(const std::string& code, const std::string& fullName,
                          TNameForm form = TNameForm::Dash);

// The PROFESSIONS of a post (class 12), read through the post class's registered property of
// that name; 0 for null or when the class has no such property.
TSmartRef GetPostProfessions(TBasicObject* post);

class TWorker : public TBasicObject, public TCyclePointMgr {
public:
    using TPointList = TBasicPointMgr::TPointList;
    static constexpr TBasicClass Class = bcEmpleado;
    // Working intervals of this length or shorter are left out of the expansion (seconds).
    static constexpr int64_t MinInterval = 100;

    // Reset, then salary 0.0 in unit 1 (not checked here: AutoControl reports a missing unit).
    TWorker();
    // The base part and the contract period; every list starts empty (nothing is shared with
    // the source) and the other fields are those of a new employee.
    TWorker(const TWorker& other);
    TWorker& operator=(const TWorker&) = delete;
    // Deletes incidences, restrictions and points.
    ~TWorker() override;

    // Reflective object ---------------------------------------------------------------------
    TAutomaticObject* InstanceOf() override; // a new default employee
    TBasicClass GetClass() const override { return bcEmpleado; }
    // Empties every property and list; FULLNAME := CODEX, contract from the start of the clock's
    // year to its end, default hour limits. The salary is kept.
    void Reset() override;
    // The employment of a new employee: the whole of the year given (the year worked on, which
    // the client knows and need not be the clock's).
    void SetEmploymentYear(int year);
    // Checks before saving; pushes every finding onto MessagesMgr, raises nothing. False when
    // the employee must not be saved (see Worker.cpp).
    bool AutoControl() override;
    // The days his restriction rows hold one of his employment dates to (`property` INITWORK or
    // ENDWORK, as a date editor asks): his start no later than the first day of any row, his end
    // no earlier than the last day of any row, each limit naming its row ("Fin de la restricción
    // 2"). Nothing for another property, nor where no row has a date.
    void NarrowByRestrictions(const AutomaticPropertyBase& property, RutinasFecha::TDateRange& range) const;
    void Prepare() override;
    void Fix() override;
    void Cancel() override;

    // Expansion (see the top of this file) -------------------------------------------------
    int Expand(const TFecha& from, const TFecha& to, bool force) override;
    // The entries of his restriction list an expansion leaves out.
    using TEntrySet = std::set<const TBasicPoint*>;
    // Expand(from, to, true) as if the given entries of his restriction list were not there: the
    // planning run lays a covered leave and its cover by itself, from the plan the absent one
    // would have had (see TAlgorithm::Execute).
    int ExpandLeavingOut(const TFecha& from, const TFecha& to, const TEntrySet& leftOut);
    // Why the employee has no working time to plan in [from, to) (`to` excluded), when his
    // employment (INITWORK to ENDWORK, "Fin empleo") or his contract restrictions (kind 0, each
    // from its start's day to its end's day) do not reach it: "su empleo termina el 31/12/2026",
    // "su contrato termina el 31/12/2026" ..., the reasons joined by "; "; empty when both reach
    // the period.
    std::string OutOfPeriod(const TFecha& from, const TFecha& to) const;

    // Properties ----------------------------------------------------------------------------
    std::string GetFullName() const { return m_FullName; }
    void SetFullName(const std::string& name) { m_FullName = name; }
    // The employee as rows and titles name him (EmployeeLabel of his code and full name).
    std::string ShownName(TNameForm form = TNameForm::Dash) const {
        return EmployeeLabel(GetCode(), m_FullName, form);
    }
    std::string GetDNI() const { return m_DNI; }
    void SetDNI(const std::string& dni) { m_DNI = dni; }
    short GetWorkerType() const { return static_cast<int8_t>(m_WorkerType); }
    void SetWorkerType(const short& type) { m_WorkerType = static_cast<uint8_t>(type); }
    // INITWORK and ENDWORK: the contract period (the cycle manager's range).
    TDateTime GetInitWork() const { return m_AlterInit.AsDate(); }
    void SetInitWork(const TDateTime& date) { m_AlterInit.SetValue(date); }
    TDateTime GetEndWork() const { return m_AlterEnd.AsDate(); }
    void SetEndWork(const TDateTime& date) { m_AlterEnd.SetValue(date); }
    // PROFESSIONS: a profession (class 11) when positive, a group of professions (a
    // classification node, class 5) by its absolute value when negative, none when 0.
    TSmartRef GetProfessions() const { return m_Professions; }
    void SetProfessions(const TSmartRef& professions) { m_Professions = professions.Value(); }
    // CALENDAR: the identifier of the holiday calendar (class 7).
    int32_t GetCalendar() const { return m_Calendar.GetRef(); }
    void SetCalendar(const int32_t& id) { m_Calendar = id; }
    std::string GetTelefono() const { return m_Telefono; }
    void SetTelefono(const std::string& phone) { m_Telefono = phone; }
    std::string GetPropaux() const { return m_Propaux; }
    void SetPropaux(const std::string& text) { m_Propaux = text; }
    // RESTRICTIONS: the cycles XML. Setting empties the points and replaces the cycles by those
    // of the text (none for a blank text); a text that does not read throws (EXMLDocError,
    // EConvertError) with the cycles read before the fault kept.
    std::string GetRestrictions() const;
    void SetRestrictions(const std::string& xml);
    // HOURSRESTRICTIONS: the embedded hour limits; setting copies a THoursRest's properties
    // (null or another class changes nothing).
    TAutomaticObject* GetYearHours() { return &m_HoursRest; }
    void SetYearHours(TAutomaticObject*& hours);
    THoursRest& GetHoursRest() { return m_HoursRest; }
    // INCIDENCES: the incidences' XML. Setting replaces the list; the points stay.
    std::string GetIncidences() const;
    void SetIncidences(const std::string& xml);
    // The salary (not a property): value and unit copied; a unit that does not load is kept
    // as an identifier (AutoControl reports it).
    void SetSueldo(const TPhysicalProperty* value);
    const TPhysicalProperty& GetSueldo() const { return m_Sueldo; }

    // Display texts: codes of the profession (or group) and of the calendar, "<N/A>" when they
    // do not load; the worker type's text.
    std::string GetProfessionsName();
    std::string GetCalendarName();
    std::string GetWorkerTypeStr() const { return GetWorkerTypeAsStr(GetWorkerType()); }
    // The labels of a row showing him (a Gantt row, a report's row): his ShownName, his
    // professions, his code; the row's owner identifier becomes his.
    std::array<std::string, 3> RowTexts();
    void LabelRow(TBasicPointMgr& row);

    // Incidences ----------------------------------------------------------------------------
    // The incidence list itself, owned by the employee.
    TBasicPointMgr* GetIncidencesMgr() { return &m_Incidences; }
    // Inserts the point in start order unless it overlaps a stored incidence: true and the
    // employee owns it; false and the caller keeps it.
    bool AddIncidence(TCyclePoint* point);
    // Takes that very point out of the list; the caller owns (and frees) it afterwards.
    void DelIncidence(TCyclePoint* point);

    // Deletes the incidences, the points and the restrictions.
    void ResetList();
    // True for an empty text or one of 8 or 9 characters; otherwise pushes "El número de
    // carácteres en el DNI no es correcto" and answers false.
    static bool CtrlDNI(const std::string& dni);

protected:
    void iStartAutomatization() override;
    // The entries of the restriction list name posts, schedule sequences and classification
    // nodes through their properties; a leave or a reduction also names its reason (an incidence
    // type) and a covered leave its covering employee. Every incidence names its type.
    void iAddReferences(TObjectReferences& refs) override;

    // The expansion over [from, to), both 00:00 of their days; incidences and holidays only with
    // the flag; the entries of `leftOut` are not laid, nor applied.
    void iExpand(const TFecha& from, const TFecha& to, bool incidences, const TEntrySet& leftOut = {});
    void iExpandRestrictions(TRestrictionType kind, const TFecha& from, const TFecha& to,
                             const TEntrySet& leftOut);
    // One working interval laid by a restriction: the entry that lays it, the day (00:00), the
    // daily schedule and its sequence, and the interval of that schedule.
    using TLayWork = std::function<void(const TPlanifyRest& entry, int64_t day, const TSchedule& schedule,
                                        const TSeqSchedule& sequence, const TBasicPoint& interval)>;
    // Lays the working intervals of the restrictions of the kind over the days of [from, to]
    // (see Expansion above), handing each to `lay`; changes nothing.
    void iLayRestrictions(TRestrictionType kind, const TFecha& from, const TFecha& to, const TLayWork& lay,
                          const TEntrySet& leftOut = {}) const;
    // The intervals of the entry's schedule sequence over the days [day, last], counted from the
    // entry's first day.
    static void iLaySequence(const TPlanifyRest& entry, int64_t day, int64_t last, const TLayWork& lay);
    // A Cobertura entry's days [day, last] laid as the absent one it names would have worked
    // them, each interval on her post, post group and schedule of that day; false when she
    // cannot be loaded.
    bool iLayCover(const TPlanifyRest& cover, int64_t day, int64_t last, const TLayWork& lay) const;
    // The absent employee a Cobertura entry names, when she loads and is not himself; else null.
    const TWorker* iAbsentOf(const TPlanifyRest& cover) const;
    void iApplyMovements(const TEntrySet& leftOut);
    // A Cobertura entry over [from, to): see Expansion above.
    void iApplyCover(const TPlanifyRest& movement, int64_t from, int64_t to);
    void iExpandIncidences(const TFecha& from, const TFecha& to);

private:
    std::string m_FullName;
    std::string m_DNI;
    uint8_t m_WorkerType = wtNormal;
    TSmartRef m_Professions;
    SmartObject m_Calendar{bcCalendario};
    TPhysicalProperty m_Sueldo;
    std::string m_Telefono;
    std::string m_Propaux;
    THoursRest m_HoursRest;
    TBasicPointMgr m_Incidences;
};
