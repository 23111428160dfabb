// Posts (class 12): workplaces to staff.
//
// A post says what kind of workplace it is (TYPEX), how urgent its tasks are (PRIORITY), which
// calendar of holidays governs it (CALENDAR), which profession or group of professions may
// occupy it (PROFESSIONS: a positive value is a profession, class 11; a negative one the negated
// identifier of a classification node, class 5), the days on which its tasks exist
// (INITACTIVITY .. ENDACTIVITY) and its need list (NEEDLIST): periodic task cycles.
//
// The post is also a cycle manager, its second base: the cycle list is the need list, the
// range of the manager (GetAlterInit, GetAlterEnd) is the task range, and the manager's own point
// list holds the occurrences of the last expansion:
//   - the planning run expands posts through their manager into plain points (Expand, force
//     set), without the days of the post's calendar holidays, and empties them again;
//   - Prepare expands into boxes over the visible dates; the last Fix or Cancel empties them;
//   - the views call ExpandBoxes, whose boxes carry the professions' code and the post's
//     description.
// Every expansion is cut to the task range and widened to whole days; weekly cycles without the
// with-weekend flag leave Saturdays and Sundays out.
//
// Threads: posts belong to the main thread; ExpandBoxes writes the process-wide
// TCyclePointMgr::Code and Description.
#pragma once

#include <cstdint>
#include <string>

#include "Basicobject.h"
#include "Complexproperty.h"
#include "Cyclepointmgr.h"
#include "Smartobject.h"

enum TActivityType : uint8_t { atOperario = 0, atAdministrativa = 1, atDireccion = 2 };
enum TActivityPriority : uint8_t { apMuyBaja = 0, apBaja = 1, apNormal = 2, apAlta = 3, apMuyAlta = 4 };

// "Operario", "Administrativa", "Dirección"; "<Unknown>" for any other value. Translated.
std::string GetActivityTypeAsStr(short type);
// "Muy baja", "Baja", "Normal", "Alta", "Muy alta"; "<Unknown>" for any other value. Translated.
std::string GetActivityPriorityAsStr(short priority);

class TActivity : public TBasicObject, public TCyclePointMgr {
public:
    // Reset: the defaults of a new post.
    TActivity();
    TActivity(const TActivity&) = delete;
    TActivity& operator=(const TActivity&) = delete;
    // Deletes the occurrences and the cycles and gives the calendar's use back.
    ~TActivity() override;

    // Reflective object ---------------------------------------------------------------------
    TAutomaticObject* InstanceOf() override;       // a new post with the defaults
    std::string ClassName() const override;        // "TActivity"
    std::string ClassDescription() const override; // "Actividades a realizar"
    TBasicClass GetClass() const override;         // 12
    // The base reset, then TYPEX 0 (Operario), PRIORITY 2 (Normal), no calendar, no
    // professions, tasks from now to the global maximum date, no cycles, no occurrences.
    void Reset() override;
    // Pushes every finding onto MessagesMgr and answers false when the post must not be saved:
    // an empty mandatory property; a calendar that does not load ("El calendario del puesto de
    // trabajo no existe", then "El calendario asociado no existe"); a profession or group that
    // does not load ("La profesión asociada no existe"); INITACTIVITY not before ENDACTIVITY
    // ("El rango de validez del puesto es inválido"); tasks that overlap within one year from
    // the later of 1 January of the current year and INITACTIVITY ("ERR - " with the overlap
    // lines, then "ERR - No se puede grabar cuando hay TAREAS solapadas"). The overlap check
    // expands apart: the post's occurrences stay as they were.
    bool AutoControl() override;
    // Prepare at count 0 labels the point list (ID, CODEX, professions, type of post) and, when
    // it is empty, expands into boxes over the task range within the visible dates; every call
    // counts one up. Fix and Cancel count one down; the one that reaches 0 deletes the
    // occurrences.
    void Prepare() override;
    void Fix() override;
    void Cancel() override;

    // Expansion -----------------------------------------------------------------------------
    // With force, or with no occurrences held, expands the need list into boxes over
    // [start, end] labelled with GetProfessionsName and DESCRIPTION; otherwise keeps what is
    // held. The number of occurrences held. The same operation for callers that hold the post as
    // a cycle manager.
    int ExpandBoxes(const TFecha& start, const TFecha& end, bool force) override;
    // With force, or with no occurrences held, expands the need list into plain points over
    // [start, end] and cuts the holidays of the post's calendar out of them (CutHolidays): the
    // planning takes every occurrence as a task, and a post has no task on its holidays.
    // Otherwise keeps what is held. The number of occurrences held.
    int Expand(const TFecha& start, const TFecha& end, bool force) override;
    using TCyclePointMgr::Expand;
    // Cuts the holidays of the post's calendar on the days of [start, end] out of the
    // occurrences held: its own, its templates' and the yearly ones, as the calendar expands
    // them. With keep the holidays join the occurrences, as the calendar's boxes; otherwise
    // they go. Without a calendar nothing changes. The number of holidays found.
    int CutHolidays(const TFecha& start, const TFecha& end, bool keep);

    // Properties ----------------------------------------------------------------------------
    short GetActivityType() const { return m_Type; }
    void SetActivityType(const short& type) { m_Type = static_cast<uint8_t>(type); }
    std::string GetActivityTypeStr() const { return GetActivityTypeAsStr(m_Type); }
    short GetPriority() const { return m_Priority; }
    void SetPriority(const short& priority) { m_Priority = static_cast<uint8_t>(priority); }
    std::string GetPriorityTypeStr() const { return GetActivityPriorityAsStr(m_Priority); }
    // The calendar's identifier (0: none); setting one gives back the use of a loaded calendar.
    int32_t GetCalendar() const { return m_Calendar.GetRef(); }
    void SetCalendar(const int32_t& id) { m_Calendar = id; }
    // The calendar's CODEX, loading it; "<N/A>" when it does not load.
    std::string GetCalendarName();
    TSmartRef GetProfessions() const { return m_Professions; }
    void SetProfessions(const TSmartRef& professions) { m_Professions = professions.Value(); }
    // The CODEX of the classification node (negative PROFESSIONS) or of the profession;
    // "<N/A>" for none or when it does not load.
    std::string GetProfessionsName() const;
    // INITACTIVITY and ENDACTIVITY: read as whole days, set with their time of day.
    TDateTime GetInitTasks() const { return m_AlterInit.AsDate(); }
    void SetInitTasks(const TDateTime& init) { m_AlterInit = TFecha(init); }
    TDateTime GetEndTasks() const { return m_AlterEnd.AsDate(); }
    void SetEndTasks(const TDateTime& end) { m_AlterEnd = TFecha(end); }
    // NEEDLIST: the cycles as POINTSMGR XML (" " for none). Setting replaces them by the cycles
    // of the text (none for an empty or blank text); a text that does not read throws
    // (EXMLDocError, EConvertError) and leaves the need list as it was.
    std::string GetNeedList() const;
    void SetNeedList(const std::string& xml);

    // The classification node that an import names for the post (0: none). Not a property:
    // the post manager records the membership when it saves the post, in that save.
    int32_t GetImportNode() const { return m_ImportNode; }
    void SetImportNode(int32_t node) { m_ImportNode = node; }

protected:
    // Registers the base properties, then TYPEX, PRIORITY, CALENDAR, PROFESSIONS, INITACTIVITY,
    // ENDACTIVITY and NEEDLIST under class 12, once.
    void iStartAutomatization() override;

private:
    // The overlap check of AutoControl, on copies of the cycles.
    bool iTasksOverlap(std::string& lines) const;

    uint8_t m_Type = atOperario;
    uint8_t m_Priority = apNormal;
    SmartObject m_Calendar{bcCalendario};
    TSmartRef m_Professions;
    int32_t m_ImportNode = 0;
};
