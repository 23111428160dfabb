#include "Activitymgr.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Activity.h"
#include "Clasifymgr.h"
#include "Controlmgrs.h"
#include "Cyclepoint.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Messagesmgr.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Translate.h"

TActivityMgr* ActivityMgr = nullptr;

namespace {

constexpr int DaysPerWeek = 7;

} // namespace

TActivityMgr::TActivityMgr() {
    TActivity().StartAutomatization();
    m_MainTableName = MainTable;
    iReinit(false);
    iVerifyTables();
}

TActivityMgr::~TActivityMgr() {
    if (ActivityMgr == this) ActivityMgr = nullptr;
}

void TActivityMgr::iVerifyTables() {
    if (ConnectionMgr) ConnectionMgr->ControlTable(MainTable, "NEEDLIST");
    TBasicObjectMgrS::iVerifyTables();
    iStoreNoReferenceAsNull("CALENDAR");
}

// New posts ---------------------------------------------------------------------------------------

namespace {

// The default calendar of new posts; 0 without a calendar manager or a default calendar.
int32_t DefaultCalendar() {
    const int32_t id = TBasicObjectMgr::GetDefaultObject(bcCalendario);
    return id > 0 ? id : 0;
}

} // namespace

TBasicObject* TActivityMgr::iGetNewObject() {
    auto* post = new TActivity();
    post->SetCalendar(DefaultCalendar());
    return post;
}

TBasicObject* TActivityMgr::GetNewObject(TBasicSubclass subclass, bool realId) {
    TBasicObject* object = TBasicObjectMgrS::GetNewObject(subclass, realId);
    // The base resets the new post, which drops the calendar iGetNewObject gave it.
    if (auto* post = dynamic_cast<TActivity*>(object)) post->SetCalendar(DefaultCalendar());
    return object;
}

// Classification ----------------------------------------------------------------------------------

bool TActivityMgr::iIsClasified(TSeance* session, int32_t id) {
    // Asked of the session, which sees the memberships its open transaction wrote; the cache
    // takes them only once it commits.
    std::unique_ptr<TGenericQuery> query(iGetQuery(session));
    if (!query) return false;
    query->SQL.Add(std::string("SELECT COUNT(*) FROM ") + TClasifyMgr::MembersTable);
    query->SQL.Add("WHERE CLASS = :pCLASS AND ID = :pID");
    query->ParamByName("pCLASS").SetInteger(bcPlaza);
    query->ParamByName("pID").SetInteger(id);
    query->Open();
    return !query->IsEmpty() && query->Fields(0).AsInteger() > 0;
}

void TActivityMgr::iCompleteClasify(TSeance* session, TBasicObject* object) {
    auto* post = dynamic_cast<TActivity*>(object);
    if (!post) return;
    // The node an import named counts for this save only.
    const int32_t node = post->GetImportNode();
    post->SetImportNode(0);
    TClasifyService* service = GetClasifyService();
    if (!service) return;
    if (node > 0) service->ClasifyObject(session, node, post);
    try {
        if (!iIsClasified(session, post->GetRef())) service->ClasifyObject(session, StructureNode, post);
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException(std::string("EXP - Excepción en TActivityMgr::iCompleteClasify()") +
                                       "\r\n" + e.what());
    }
}

// Import ------------------------------------------------------------------------------------------

void TActivityMgr::iCompleteImportObj(TBasicObject* object, pugi::xml_node node) {
    auto* post = dynamic_cast<TActivity*>(object);
    if (!post) return;

    // A structure's code that names no node refuses the record before anything changes.
    int32_t structNode = 0;
    TBasicObjectMgr* nodes = TBasicObjectMgr::GetMgr(bcClasificacion);
    if (const std::string code = node.attribute("STRUCT").value(); nodes && !Trim(code).empty()) {
        TBasicObject* found = nodes->GetObjectS(code, false);
        if (!found) RefuseUnknownReference("STRUCT", bcClasificacion, code);
        structNode = found->GetRef();
    }
    post->SetImportNode(structNode);

    const pugi::xml_attribute init = node.attribute("Init");
    TFecha week = init ? ImportDate(init) : TFecha(::Date()).StartOfYear();
    for (int step = 0; step < DaysPerWeek && week.DayOfWeek() != 1; ++step)
        week = week.IncDay(1);

    // A record without weekday times keeps the stored tasks (Init alone dates none); one with
    // them (or with NEEDLIST, which never stays) replaces them.
    if (!ImportCarriesDetail(node, "NEEDLIST", "D", DaysPerWeek)) return;
    // Every weekday's times are read before the tasks stored go: times that are none refuse
    // the record.
    std::vector<TCyclePoint> tasks;
    for (int day = 0; day < DaysPerWeek; ++day) {
        std::string name = "D"; // appended, not concatenated: sidesteps a false -Wrestrict of GCC 12
        name += std::to_string(day + 1);
        TFecha from, to;
        if (const pugi::xml_attribute times = node.attribute(name.c_str());
            !times || !ImportInterval(times, true, from, to))
            continue;
        TCyclePoint task(week.IncDay(static_cast<short>(day)) + TDuration(from.Value()), tpTarea, to - from);
        task.SetPeriodicity(tgSemanal);
        task.SetWithWeekend(true);
        tasks.push_back(task);
    }
    post->ResetCycles();
    for (TCyclePoint& task : tasks)
        post->AddCycle(&task, nullptr, false);
}

// Expansion ---------------------------------------------------------------------------------------

TBasicObjectList TActivityMgr::iExpand(const TBasicObjectList& objects, const TFecha& from, const TFecha& to) {
    TBasicObjectList expanded;
    expanded.reserve(objects.size());
    for (TBasicObject* object : objects) {
        auto* post = dynamic_cast<TActivity*>(object);
        if (!post) continue;
        post->Expand(from, to, true);
        expanded.push_back(post);
    }
    return expanded;
}

TBasicObjectList TActivityMgr::Expand(const TObjectRefList& ids, const TFecha& from, const TFecha& to) {
    TBasicObjectList objects;
    GetObjectListID(ids, objects, false);
    return iExpand(objects, from, to);
}

TBasicObjectList TActivityMgr::Expand(const TFecha& from, const TFecha& to) {
    TBasicObjectList objects;
    GetObjectList(objects, bsGenerico, 0, false);
    return iExpand(objects, from, to);
}

// Start-up ----------------------------------------------------------------------------------------

void RegisterActivityMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TActivityMgr()); };
    factory.Publish = [](TBasicObjectMgr* mgr) { ActivityMgr = dynamic_cast<TActivityMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msActivity, std::move(factory));
}
