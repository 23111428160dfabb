/*
 * Makes, seeds, imports and lists calendars on top of the generic object storage. Construction
 * registers the calendar properties, names the table and then checks it, which may fill an empty
 * table with three calendars. New calendars receive the default object as template, except while
 * ImportFromXML holds m_Importing up; iCompleteImportObj rebuilds the holidays of an imported one.
 * GetTemplateList joins a query for identifiers with a walk over the object cache, so what it
 * reports is the state in memory. RegisterCalendarMgr ties creation and the CalendarMgr pointer to
 * start-up.
 */
#include "Calendarmgr.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Calendar.h"
#include "Controlmgrs.h"
#include "Cyclepoint.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"

TCalendarMgr* CalendarMgr = nullptr;

namespace {

// Import attributes FESTIV1 .. FESTIV49.
constexpr int ImportHolidays = 49;

using TQueryPtr = std::unique_ptr<TGenericQuery>;

} // namespace

// Construction ------------------------------------------------------------------------------------

TCalendarMgr::TCalendarMgr() {
    // The prototype serves only to register the properties and dies with this constructor. It
    // comes before the table check, because seeding the defaults already saves calendars.
    TCalendar prototype(ctNormal);
    prototype.StartAutomatization();
    m_MainTableName = CalendarsTable;
    m_FilterColumn = "ISMODEL";
    iReinit(false);
    // Inside a constructor this virtual call runs this class's version, even if a derived class
    // overrides it. CalendarMgr does not point at this instance yet: Publish receives the manager
    // only after Create returns.
    iVerifyTables();
}

TCalendarMgr::~TCalendarMgr() {
    // The comparison keeps the end of another instance from clearing the pointer to the published
    // one.
    if (CalendarMgr == this) CalendarMgr = nullptr;
}

TBasicClass TCalendarMgr::GetClass() const {
    return bcCalendario;
}

int32_t TCalendarMgr::iNewTemplate() {
    // Zero and negative identifiers both become 0, which stands for no template.
    const int32_t id = GetDefaultObject();
    return id > 0 ? id : 0;
}

TBasicObject* TCalendarMgr::iGetNewObject() {
    auto* calendar = new TCalendar(ctNormal);
    calendar->SetTemplate(iNewTemplate());
    return calendar;
}

TBasicObject* TCalendarMgr::GetNewObject(TBasicSubclass subclass, bool realId) {
    TBasicObject* object = TBasicObjectMgrS::GetNewObject(subclass, realId);
    // The base resets the new object, which empties the template iGetNewObject gave it.
    if (auto* calendar = dynamic_cast<TCalendar*>(object); calendar && !m_Importing)
        calendar->SetTemplate(iNewTemplate());
    return object;
}

// Table check and the default calendars -----------------------------------------------------------

void TCalendarMgr::iVerifyTables() {
    if (ConnectionMgr) ConnectionMgr->ControlTable(CalendarsTable, "PERIODSLIST");
    iVerifyTablesWithDefaults([this] { iAddDefaultCalendars(); }, "TCalendarMgr::iVerifyTables");
}

void TCalendarMgr::iAddDefaultCalendars() {
    using Transport::Translate;
    auto national = std::make_unique<TCalendar>(ctFestivos);
    // Each default takes its identifier before anything is saved, since the regional calendar
    // needs the national one's to name it as template.
    national->SetRef(iGetLastValidID());
    national->SetCode("CAL_FEST_NAC");
    national->SetDescription(Translate("Festivos nacionales"));
    national->SetIsTemplate(true);

    auto regional = std::make_unique<TCalendar>(ctNormal);
    regional->SetRef(iGetLastValidID());
    regional->SetCode("CAL_FEST_REG");
    regional->SetDescription(Translate("Festivos regionales"));
    // The type is set after construction on purpose: passing ctFestivos to the constructor would
    // add the five national holidays, which this calendar takes from its template and the one
    // without holidays must not have.
    regional->SetCalendarType(ctFestivos);
    regional->SetTemplate(national->GetRef());

    auto none = std::make_unique<TCalendar>(ctNormal);
    none->SetRef(iGetLastValidID());
    none->SetCode("CAL_NO_FEST");
    none->SetDescription(Translate("Calendario sin festivos"));
    none->SetCalendarType(ctFestivos);

    TBasicObjectList defaults = {national.get(), regional.get(), none.get()};
    // All or nothing: a result of 2 for the three calendars counts as not stored. The list only
    // borrows the objects, which the unique_ptrs delete on return.
    const bool stored = SaveObjects(defaults) == static_cast<int>(defaults.size());
    // The checks loaded the national calendar through the regional one's template: give that
    // use back, and forget it altogether when nothing was stored.
    regional->SetTemplate(0);
    if (!stored) iReinit(true);
}

// Import -----------------------------------------------------------------------------------------

int TCalendarMgr::ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                                TBasicSubclass subclass) {
    // The destructor lowers the flag on every way out, including an exception from the base
    // import, so later new calendars get their default template again.
    struct TFlag {
        bool& Value;
        explicit TFlag(bool& value) : Value(value) { Value = true; }
        ~TFlag() { Value = false; }
    } importing(m_Importing);
    return TBasicObjectMgrS::ImportFromXML(operation, count, xml, subclass);
}

void TCalendarMgr::iCompleteImportObj(TBasicObject* object, pugi::xml_node node) {
    auto* calendar = dynamic_cast<TCalendar*>(object);
    // A record without holidays keeps those stored; one with them (or with PERIODSLIST, which
    // never stays) replaces them.
    if (!calendar || !ImportCarriesDetail(node, "PERIODSLIST", "FESTIV", ImportHolidays)) return;
    // Every date is read before the holidays stored go: one that is none refuses the record.
    std::vector<TFecha> days;
    // Attributes are taken by number and gaps are allowed: FESTIV1 and FESTIV3 alone give two
    // days. This order also decides which of two overlapping holidays stays, the lower number
    // winning. A record with PERIODSLIST alone gives no days and so ends without own cycles.
    for (int n = 1; n <= ImportHolidays; ++n)
        if (const pugi::xml_attribute attribute = node.attribute(("FESTIV" + std::to_string(n)).c_str()))
            days.push_back(ImportDate(attribute));
    TBasicPointMgr* cycles = calendar->GetCyclePointsMgr();
    cycles->ResetPoints();
    for (const TFecha& day : days) {
        // The unique_ptr owns the holiday until AddUnique accepts it; a refused one is deleted at
        // the end of its turn.
        auto holiday = std::make_unique<TCyclePoint>(day, tpFestivo, TDuration(SecondsPerDay));
        holiday->SetWithWeekend(true);
        holiday->SetPeriodicity(tgAnual);
        holiday->SetEndDate(TFecha());
        // A holiday that overlaps one taken already is dropped.
        if (cycles->AddUnique(holiday.get())) holiday.release();
    }
}

// Models ------------------------------------------------------------------------------------------

int TCalendarMgr::GetTemplateList(TBasicObjectList& list, bool lock) {
    // The list is not touched before the last loop, so a null query or a failed load returns its
    // size as it came in.
    try {
        TObjectRefList missing;
        {
            // The inner block destroys the query before the missing calendars are loaded.
            TQueryPtr query(iGetQuery(nullptr));
            if (!query) return static_cast<int>(list.size());
            query->SQL.Add("SELECT ID FROM " + m_MainTableName);
            query->SQL.Add("WHERE ACTIVITY = " + IntToStr(1));
            query->SQL.Add("AND ISMODEL = 1");
            query->Open();
            TField& id = query->FieldByName("ID");
            for (query->First(); !query->Eof(); query->Next())
                if (!TBasicObjectMgr::ObjectExists(id.AsInteger(), true)) missing.push_back(id.AsInteger());
        }
        // Calendars cached already keep their state (one may be under edit): only the others
        // are read.
        if (!missing.empty() && !iLoadObjectsList(missing)) return static_cast<int>(list.size());

        std::vector<std::pair<int32_t, TBasicObject*>> models;
        {
            TGlobalReadLock guard;
            for (const auto& [key, object] : m_Cache) {
                // Backups of calendars under edit live under negative keys; deleted calendars
                // may still be cached.
                if (key < 1 || key != object->GetRef() || !object->IsActive()) continue;
                const auto* calendar = dynamic_cast<const TCalendar*>(object);
                if (!calendar || !calendar->GetIsTemplate()) continue;
                // The use is taken under the same lock as the lookup, leaving no gap between
                // finding a calendar and holding it.
                if (lock) iAddUse(object);
                models.emplace_back(key, object);
            }
        }
        std::sort(models.begin(), models.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& model : models)
            list.push_back(model.second);
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException(std::string("EXP - Excepción en TCalendarMgr::GetTemplateList()") + CRLF +
                                       e.what());
    }
    // Entries the caller passed in count too: a list of 2 that gains 3 models returns 5.
    return static_cast<int>(list.size());
}

// Start-up ---------------------------------------------------------------------------------------

void RegisterCalendarMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TCalendarMgr()); };
    // A null manager, or one of another type, makes the cast give null and so clears CalendarMgr.
    factory.Publish = [](TBasicObjectMgr* mgr) { CalendarMgr = dynamic_cast<TCalendarMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msCalendar, std::move(factory));
}
