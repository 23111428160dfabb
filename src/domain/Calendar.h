// Calendars of public holidays (class 7).
//
// A calendar holds its own holidays as yearly cycles (its cycle list, the property PERIODSLIST)
// and may take over the holidays of another calendar, its template (TEMPLATE), which may have a
// template of its own: the template chain. Its validity runs from CALINIT (the cycle manager's
// start, GetAlterInit) to the end date (GetAlterEnd, the global maximum date at the last Reset).
//
// Expansion: Expand and ExpandBoxes turn the holidays of the whole chain into dated occurrences,
// kept in the calendar's own point list (its expansion cache). They override those of
// TCyclePointMgr, so a caller that holds the calendar as a cycle manager gets the chain too.
// Use these two only: the prototype overload of TCyclePointMgr::Expand and the expanding forms of
// AddCycle and DelCycle rebuild from the calendar's own cycles alone (the next Expand or
// ExpandBoxes then notices and rebuilds the chain's).
//
// For the expansions of employees and posts (many of them share one calendar):
//     calendar->ExpandBoxes(start, end, false);
//     TPointList holidays = calendar->GetPointsCopy(start, end);  // copies, the caller's
// ExpandBoxes(start, end, false) keeps the cache while it was made for an interval that holds
// [start, end], under the same validity, holds boxes, and every calendar of the chain still
// holds the cycles it was made from; otherwise it rebuilds it. Repeated calls over one period
// cost only that check. The occurrences are TBasicBox objects of their holiday's point type
// (4, Festivo), labelled with the calendar's CODEX and DESCRIPTION, and stay owned by the
// calendar: a rebuild deletes them, so keep copies, never the pointers.
//
// For the calendar views, which list the occurrences by day and find the cycle behind one:
// every expansion numbers the gathered cycles 1, 2, 3 ... in start order and each occurrence
// carries the number of its cycle (GetGroup). GetCycleGroup(occurrence->GetGroup()) on the
// calendar gives the calendar's own cycle behind it, or null when the holiday comes from a
// template: templates' cycles are numbered as copies, so a template calendar's own numbers
// (and its own views) are never disturbed. After an expansion the calendar's group counter
// stands past every number given, so a cycle added next (AddCycle) takes a free number.
//
// The template chain ends at the first template that does not load (identifier 0, no manager,
// no such calendar) and at the first calendar already gathered, so a loop of templates
// expands each calendar's cycles once.
//
// Threads: calendars belong to the main thread; ExpandBoxes writes the process-wide
// TCyclePointMgr::Code and Description.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Basicobject.h"
#include "Cyclepointmgr.h"
#include "Smartobject.h"

enum TCalendarType : int8_t { ctNormal = 0, ctFestivos = 1 };

// "Normal", "Festivos"; "<N/A>" for any other value. Never translated.
std::string GetCalendarTypeAsStr(short type);

class TCalendar : public TBasicObject, public TCyclePointMgr {
public:
    using TPointList = TBasicPointMgr::TPointList;

    // Reset, then the type; a calendar of type 1 (Festivos) gets the five yearly national
    // holidays of its start year: 1 and 6 January, 1 May, 25 and 26 December (type 4, one
    // day, periodicity 4, weekends off, no end date), numbered from m_HolidayGroup.
    explicit TCalendar(TCalendarType type = ctNormal);
    TCalendar(const TCalendar&) = delete;
    TCalendar& operator=(const TCalendar&) = delete;
    // Deletes the occurrences and the cycles; forgets the template without giving its use back
    // (its manager may be deleting every calendar at once).
    ~TCalendar() override;

    // Reflective object ---------------------------------------------------------------------
    TAutomaticObject* InstanceOf() override;  // a new calendar of type 0
    std::string ClassName() const override;   // "TCalendar"
    std::string ObjectLabel() const override; // "Calendario"
    TBasicClass GetClass() const override;    // 7
    // Base properties empty, type 0, no model, no template, no cycles, no occurrences; valid
    // from 1 January 00:00 of the current year to the global maximum date.
    void Reset() override;
    // Pushes its findings onto MessagesMgr; false when the calendar must not be saved:
    // an empty mandatory property, a start of validity after its end ("ERR - La fecha de
    // inicio debe ser menor que la fecha de fin"), or holidays of the chain that overlap over
    // the view window ("ERR - " with the overlap lines, then "ERR - No se puede grabar cuando
    // hay FESTIVOS solapados"). A template that does not load only pushes "El calendario
    // MAESTRO no existe". The expansion it makes stays.
    bool AutoControl() override;
    // Prepare expands into boxes over the view window (GetStartViewDate, GetEndViewDate) when
    // the preparation count is 0, then counts one up. Fix and Cancel count one down; the one
    // that reaches 0 deletes the occurrences.
    void Prepare() override;
    void Fix() override;
    void Cancel() override;

    // Expansion -----------------------------------------------------------------------------
    // The chain's holidays over [start, end] as TBasicPoint (Expand) or TBasicBox (ExpandBoxes)
    // occurrences; the number of occurrences held. Without force a cache that still serves the
    // request is kept (see the top of this file): a cache of boxes also serves Expand, one of
    // plain points does not serve ExpandBoxes.
    int Expand(const TFecha& start, const TFecha& end, bool force) override;
    int ExpandBoxes(const TFecha& start, const TFecha& end, bool force) override;
    // The cycles of the calendar and of its template chain, in start order (MinorPoint; the
    // calendar's own cycles first among equals). The calendars' own objects, never to delete.
    TPointList GetAllCycles();
    // The template of the chain whose own holidays give an occurrence starting when `occurrence`
    // does: the calendar a holiday shown here is taken from. Null for an occurrence of the
    // calendar's own cycles, and when no template gives one.
    TCalendar* HolidayTemplate(const TBasicPoint* occurrence);

    // Properties ----------------------------------------------------------------------------
    short GetCalendarType() const { return m_Type; }
    void SetCalendarType(const short& type) { m_Type = static_cast<int8_t>(type); }
    std::string GetCalendarTypeStr() const { return GetCalendarTypeAsStr(m_Type); }
    bool GetIsTemplate() const { return m_IsModel != 0; }
    void SetIsTemplate(const bool& isModel) { m_IsModel = isModel ? 1 : 0; }
    std::string GetIsTemplateStr() const;
    // The template's identifier; setting one gives back the use of a loaded template first.
    int32_t GetTemplate() const { return m_Template.GetRef(); }
    void SetTemplate(const int32_t& id);
    // The template's CODEX, "<N/A>" when it does not load.
    std::string GetTemplateName();
    // The template calendar, loaded through the manager of class 7; null when it does not load.
    TCalendar* GetTemplateCalendar();
    // CALINIT: the day of the start of validity; set with its time of day.
    TDateTime GetInit() const { return m_AlterInit.AsDate(); }
    void SetInit(const TDateTime& init) { m_AlterInit = TFecha(init); }
    // PERIODSLIST: the own cycles as POINTSMGR XML (" " for none). Setting replaces them by the
    // cycles of the text (none for an empty or blank text); a text that does not read throws
    // (EXMLDocError, EConvertError) and leaves the cycles as they were.
    std::string GetCycles() const;
    void SetCycles(const std::string& xml);

    // The group number the next holiday made by the constructor takes (starts at 1, wraps
    // after 255); shared by the whole process.
    static std::atomic<uint8_t> m_HolidayGroup;

    // Emptying the occurrences, by whoever does it, drops the cache.
    void iReset() override;
    void ClearPoints() override;

protected:
    void iStartAutomatization() override;

private:
    struct TChainLink {
        const TCalendar* Calendar;
        uint64_t Stamp;
    };
    // What the cache was made from.
    struct TCacheKey {
        bool Valid = false;
        bool Boxes = false;
        TFecha From, To;  // the interval asked
        TFecha Init, End; // the validity then
        int Count = 0;    // occurrences made
        std::vector<TChainLink> Chain;
    };

    int iExpandChain(const TFecha& start, const TFecha& end, bool force, bool boxes);
    bool iCacheServes(const TFecha& start, const TFecha& end, bool boxes);
    // The calendar, then its templates, up to the first one that does not load or repeats.
    std::vector<TCalendar*> iGatherChain();
    // A fingerprint of the cycles' expansion fields (with their group numbers when asked).
    uint64_t iCyclesStamp(bool withGroups) const;
    void iAddNationalHolidays();

    int8_t m_Type = ctNormal;
    int16_t m_IsModel = 0;
    SmartObject m_Template;
    TCacheKey m_Cache;
};
