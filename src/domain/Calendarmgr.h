// Storage of calendars (class 7) in CALENDAR_TB through the generic storage.
//
// TCalendarMgr adds the three default calendars to an empty table (CAL_FEST_NAC, the national
// holidays and a model; CAL_FEST_REG, whose template it is; CAL_NO_FEST, without holidays), gives
// new calendars the default object as their template, replaces a calendar's holidays when
// calendars are imported from XML (attributes FESTIV1 to FESTIV49), and lists the calendars
// that serve as models. Object lists by subclass filter on ISMODEL (1 the models, 0 the others).
// The global CalendarMgr holds the one instance made at start-up (slot msCalendar); every
// calendar reference of an employee or a post loads through it.
//
// Used on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "Basicobjectmgrs.h"

class TCalendarMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* CalendarsTable = "CALENDAR_TB";

    // Registers the class's properties, checks the table and adds the default calendars to an
    // empty one. A failure of the defaults raises "TCalendarMgr::iVerifyTables", CR LF and the
    // cause; a default that fails its own checks leaves all three unstored (and pushed
    // messages), to be tried again at the next start.
    TCalendarMgr();
    ~TCalendarMgr() override;

    void iVerifyTables() override;
    // A calendar of type 0 (Normal) whose template is the default object; no identifier.
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override;
    // A new calendar as the base makes it, keeping the default object as its template (except
    // for the calendars an import makes, which take their template from the record only).
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override;
    int ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                      TBasicSubclass subclass) override;
    // The holidays of an imported calendar: its own cycles are replaced by one yearly holiday
    // (type 4, one day, weekends included, no end) per attribute FESTIV1 .. FESTIV49, in date
    // order; a holiday that overlaps one already taken is dropped. A text that is not a date
    // raises EConvertError. A record without FESTIV1 .. FESTIV49 and PERIODSLIST keeps the
    // stored holidays (a PERIODSLIST of the record never stays).
    void iCompleteImportObj(TBasicObject* object, pugi::xml_node node) override;

    // Appends the active model calendars (ISMODEL set), each under its own identifier, in
    // identifier order, after loading the stored ones that are not cached; with lock each gets
    // one more use, which the caller gives back. The number of entries in the list.
    int GetTemplateList(TBasicObjectList& list, bool lock);

private:
    void iAddDefaultCalendars();
    // The template of a new calendar: the default object, or none.
    int32_t iNewTemplate();

    bool m_Importing = false;
};

// The one calendar manager while the model stands; null otherwise.
extern TCalendarMgr* CalendarMgr;

// Joins the manager to the model start-up (slot msCalendar).
void RegisterCalendarMgr();
