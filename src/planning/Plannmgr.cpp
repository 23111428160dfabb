/*
 * Reads plans from their three tables, creates and saves them, and runs the planning, the plan
 * edits and the incidence and movement services on them. Loading has two steps: the base manager
 * reads the row, then CompleteLoadPlann reads included objects and items and marks the plan whole,
 * without which its content is not saved. Edits change a working copy that Backup gives;
 * iUpdateAndSave stores it in one transaction and copies it into the cached plan after the commit.
 * Services that change an employee and a plan together run inside a TPlannEdit, which undoes both
 * unless Keep commits. StartPlanify hands a run to a background operation, whose Planify locks
 * around the algorithm and the export.
 */
#include "Plannmgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Algorithm.h"
#include "Bdstream.h"
#include "Controlmgrs.h"
#include "Cyclepointmgr.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Encoding.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Presencectrl.h"
#include "Retrasos.h"
#include "Sysutils.h"
#include "Tinflaterdeflater.h"
#include "Translate.h"
#include "Tseance.h"
#include "Underoperation.h"
#include "Underoperationmgr.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

#include "Activitymgr.h"
#include "Incidencemgr.h"
#include "Itemactivity.h"
#include "Messagepump.h"
#include "Smartobject.h"
#include "Smartparams.h"
#include "Workermgr.h"

#include "Cyclepoint.h"
#include "Incidence.h"
#include "Planifyrest.h"
#include "Worker.h"

// Set by the Publish step that RegisterPlannMgr registers and cleared by the destructor of the
// manager it points to, so it can be null before start-up and after shutdown.
TPlannMgr* _PlannMgr = nullptr;
// A reference to the pointer above, not a second pointer: what Publish or the destructor writes
// there is seen here at once.
TPlannMgr*& PlannMgr = _PlannMgr;

namespace {

const char* const SelectObjects = "SELECT * FROM PLANNOBJECTS_TB WHERE ID_PLAN=:pID_PLAN";
// The rows are asked for without an order. CompleteLoadPlann copes with any order, but when two
// items of an employee overlap, the one read first is the one kept.
const char* const SelectItems = "SELECT * FROM PLANNITEMS_TB WHERE ID_PLAN=:pID_PLAN";
const char* const DeleteObjects = "DELETE FROM PLANNOBJECTS_TB WHERE ID_PLAN=:pID_PLAN";
const char* const InsertObject =
    "INSERT INTO PLANNOBJECTS_TB (ID_PLAN,CLASS,ID_OBJECT) VALUES (:pID_PLAN,:pCLASS,:pID_OBJECT)";
const char* const DeleteItems = "DELETE FROM PLANNITEMS_TB WHERE ID_PLAN=:pID_PLAN";
const char* const DeleteWorkerItems =
    "DELETE FROM PLANNITEMS_TB WHERE ID_PLAN=:pID_PLAN AND ID_WORKER=:pID_WORKER";
// The parameters are the column names with a "p" in front. iUpdateList builds the names that way
// from ItemColumns, so a renamed column has to change here and there together.
const char* const InsertItem =
    "INSERT INTO PLANNITEMS_TB "
    "(ID_PLAN,ID_WORKER,STATE,ID_ACTIVITY,INICIO,DURACION,ID_SEQSCHEDULE,ID_SCHEDULE,"
    "ID_ORIGWORKER,FIXED,DONE,ACTIVITYGROUP) VALUES (:pID_PLAN,:pID_WORKER,:pSTATE,:pID_ACTIVITY,:pINICIO,"
    ":pDURACION,:pID_SEQSCHEDULE,:pID_SCHEDULE,:pID_ORIGWORKER,:pFIXED,:pDONE,:pACTIVITYGROUP)";

// Sets the statement of a query that may hold another one; the text is kept when it is the same,
// so that the prepared statement is reused.
void SetText(TGenericQuery* query, const char* text) {
    // Whatever the previous statement returned is given up here, so fields and parameters found
    // for it must be looked up again after the call.
    query->Close();
    query->SetStatement(text);
}

// The ten stored properties of an item, by column. While they are all the stored properties of
// the class, items are read and written column by column rather than through the properties'
// descriptors one by one: plans are read and saved whole, hundreds of thousands of items.
enum TItemColumn {
    // These values index ItemColumns and the slot arrays, counting from icState = 0 to icDone = 9,
    // which makes icCount 10. A new column goes before icCount and needs its name at the same
    // place in ItemColumns, plus a line in ReadItem, in WriteItem and in the INSERT text.
    icState,
    icActivity,
    icGroup,
    icStart,
    icLength,
    icSequence,
    icSchedule,
    icOwner,
    icFixed,
    icDone,
    icCount
};
// Same order as TItemColumn: ItemColumns[icGroup] is entry 2, "ACTIVITYGROUP". A name out of place
// would put one column's value into another property without any error from the compiler.
constexpr const char* ItemColumns[icCount] = {
    "STATE",          "ID_ACTIVITY", "ACTIVITYGROUP", "INICIO", "DURACION",
    "ID_SEQSCHEDULE", "ID_SCHEDULE", "ID_ORIGWORKER", "FIXED",  "DONE"};

// Compares the number of registered properties with the ten known here, not their names. With an
// eleventh property the load and the save both go through TBDStream instead of the column code.
bool ItemsByColumn() {
    return TAutomaticObject::GetClassProperties(TItemPlann::Class).Write.size() == icCount;
}

// The fields or parameters of the ten columns, found once by `find` (a name to a reference).
template <class T, class Find> std::array<T*, icCount> ItemSlots(Find find) {
    // Ten look-ups by name per statement instead of ten per item: for 200,000 items that is 10
    // against 2,000,000. The pointers lead into the query that `find` searches, so they are good
    // for its current statement.
    std::array<T*, icCount> slots{};
    for (int i = 0; i < icCount; ++i)
        slots[static_cast<size_t>(i)] = &find(std::string(ItemColumns[i]));
    return slots;
}

// The item from the current row, converted as the database stream converts each type.
void ReadItem(const std::array<TField*, icCount>& f, TItemPlann& item) {
    // The employee is not among the ten columns: the caller sets him from ID_WORKER, and the end
    // of the item is not a column either.
    item.SetState(static_cast<int16_t>(f[icState]->AsInteger()));
    item.SetActivity(f[icActivity]->AsInteger());
    item.SetActivityGroup(f[icGroup]->AsInteger());
    item.SetInicio(TFecha(f[icStart]->AsLargeInt()));
    // dtStored says that the number is in the stored unit of a duration; WriteItem writes the same
    // number back through Value().
    item.SetDuration(TDuration(f[icLength]->AsLargeInt(), dtStored));
    item.SetSeqSchedule(f[icSequence]->AsInteger());
    item.SetSchedule(f[icSchedule]->AsInteger());
    item.SetOrigWorker(f[icOwner]->AsInteger());
    // Zero is false and any other number true, whatever number the database uses for a true value.
    item.SetFixed(f[icFixed]->AsLargeInt() != 0);
    item.SetDoneBy(TItemPlann::DoneOf(f[icDone]->AsLargeInt()));
}

// The statement's parameters from the item, bound as the database stream binds each type.
void WriteItem(const std::array<TParameter*, icCount>& p, const TItemPlann& item) {
    // The widths follow ReadItem: 64 bits for start and length, small integers for state and done,
    // plain integers for the identifiers. Changing a width on one side alone could cut values
    // short on the way out or back.
    p[icState]->SetSmallInt(item.GetState());
    p[icActivity]->SetInteger(item.GetActivity());
    p[icGroup]->SetInteger(item.GetActivityGroup());
    p[icStart]->SetLargeInt(item.GetInicio().Value());
    p[icLength]->SetLargeInt(item.GetDuration().Value());
    p[icSequence]->SetInteger(item.GetSeqSchedule());
    p[icSchedule]->SetInteger(item.GetSchedule());
    p[icOwner]->SetInteger(item.GetOrigWorker());
    p[icFixed]->SetBoolean(item.GetFixed());
    p[icDone]->SetSmallInt(static_cast<int16_t>(TItemPlann::DoneNumber(item.GetDoneBy())));
}

} // namespace

// Construction ------------------------------------------------------------------------------------

TPlannMgr::TPlannMgr() {
    // Temporaries are enough, because the properties are registered per class and not per object.
    // It comes before the tables are verified: that step may already save a plan, and
    // ItemsByColumn counts the registered properties of TItemPlann.
    TPlann().StartAutomatization();
    TItemPlann().StartAutomatization();
    TParamsAlgorithm().StartAutomatization();
    TRetraso().StartAutomatization();
    m_MainTableName = MainTable;
    iReinit(false);
    // The marks' tables first: a plan saved here (the real plan of an empty table) looks at them.
    m_Presence = std::make_unique<TPresenceCtrl>(*this);
    m_Presence->VerifyTables();
    // On an empty table this saves a plan, and iUpdateList then calls m_Presence->FollowItems. So
    // the presence control itself, not just its tables, has to exist by now.
    iVerifyTables();
}

TPlannMgr::~TPlannMgr() {
    // The comparison leaves the published pointer alone when some other manager instance is
    // destroyed.
    if (_PlannMgr == this) _PlannMgr = nullptr;
}

TBasicObject* TPlannMgr::iGetNewObject() {
    return new TPlann();
}

// Turns a missing query into an exception, so callers use the result without a test. Passing a
// session puts the query on it, which is how iCompleteSave stays inside the transaction of the
// row.
std::unique_ptr<TGenericQuery> TPlannMgr::iQuery(TSeance* session) {
    std::unique_ptr<TGenericQuery> query(iGetQuery(session));
    if (!query) throw Exception(Transport::Translate("No se pudo obtener una conexión con la base de datos"));
    return query;
}

void TPlannMgr::iVerifyTables() {
    try {
        if (ConnectionMgr) {
            ConnectionMgr->ControlTable(MainTable, "FREETASKS");
            ConnectionMgr->ControlTable(ObjectsTable, "ID_OBJECT");
            ConnectionMgr->ControlTable(ItemsTable, "ACTIVITYGROUP");
        }
        TBasicObjectMgrS::iVerifyTables();
        // Only a table without rows gets the first real plan. With rows present, or without a
        // dataset manager, nothing is created.
        if (!iHasStoredRows() && DatasetMgr) {
            iAddRealPlann();
            // Once more, so that the plan just stored becomes the default object.
            TBasicObjectMgrS::iVerifyTables();
        }
    } catch (const std::exception& e) {
        // The failure goes on to the constructor with the method's name in front, so a manager
        // whose tables cannot be verified is not created.
        throw Exception(std::string("TPlannMgr::iVerifyTables") + CRLF + e.what());
    }
}

void TPlannMgr::iAddRealPlann() {
    // CreatePlann catches its own exceptions and answers null, so the failure is raised again
    // here. The object is freed on return; what remains is the stored plan, which the second
    // verification reads.
    std::unique_ptr<TPlann> plan(CreatePlann(TFecha(Now())));
    if (!plan) throw Exception(Transport::Translate("No se pudo crear el plan real"));
    plan->SetCode(Transport::Translate("Plan Real"));
    plan->SetDescription(Transport::Translate("Plan real de trabajo"));
    plan->SetMaster(true);
    if (!SaveObject(plan.get())) throw Exception(Transport::Translate("No se pudo grabar el plan real"));
}

// Creating and finding plans ----------------------------------------------------------------------

TBasicObjectList TPlannMgr::iStaffReaching(TBasicClass cls, const TFecha& from, const TFecha& to,
                                           const TPlann* outside) {
    // Gives the objects of the class whose own range overlaps the interval. They belong to their
    // manager, and the callers here do not free them. A class without a manager gives an empty
    // list.
    TBasicObjectList kept;
    TBasicObjectMgr* mgr = TBasicObjectMgr::GetMgr(cls);
    if (!mgr) return kept;
    TObjectRefList ids;
    mgr->GetObjectList(ids, bsGenerico, 0);
    // Identifiers the plan already includes go before the fetch, so objects that would be thrown
    // away are not read. Without `outside` every identifier stays.
    if (outside) std::erase_if(ids, [&](int32_t id) { return outside->Contain(cls, id); });
    // Fetched together: the objects missing from the cache are read in one pass.
    TBasicObjectList objects;
    mgr->GetObjectListID(ids, objects, false);
    for (TBasicObject* object : objects) {
        // A null entry, or an object that has no date range of this kind, fails the cast and is
        // passed over.
        const auto* range = dynamic_cast<const TCyclePointMgr*>(object);
        if (range && range->Solap(from, to)) kept.push_back(object);
    }
    return kept;
}

// Passes no plan to leave out, so every object of the class that reaches the interval is included.
// The plan stores identifiers, not the object pointers.
void TPlannMgr::iIncludeStaff(TPlann& plan, TBasicClass cls, const TFecha& from, const TFecha& to) {
    TObjectRefList kept;
    for (TBasicObject* object : iStaffReaching(cls, from, to))
        kept.push_back(object->GetRef());
    plan.AddObjectsClass(cls, kept);
}

// With `none` the text is a full sentence about an empty plan; without it, a lower-case tail that
// iReportLeftOut puts after a colon. Any class other than bcPlaza gets the employee's wording.
std::string TPlannMgr::iIncludeHint(TBasicClass cls, bool none) {
    using Transport::Translate;
    // A run is made while the plan is being edited: there a double click on an object's node of
    // the tree includes it, and «Actualizar referencias plan», which takes in every one left out
    // at once, waits for the edit to end.
    const std::string all =
        Translate("termine la edición («Guardar» o «Cancelar») y use «Actualizar referencias plan»");
    const bool post = cls == bcPlaza;
    if (none)
        return Translate(
                   post ? "El plan no incluye ninguna plaza: para incluir una, haga doble clic sobre ella "
                          "en el árbol del plan; para incluirlas todas,"
                        : "El plan no incluye ningún empleado: para incluir uno, haga doble clic sobre "
                          "él en el árbol del plan; para incluirlos todos,") +
               " " + all;
    return Translate(post ? "para incluirla, haga doble clic sobre ella en el árbol del plan, o"
                          : "para incluirlo, haga doble clic sobre él en el árbol del plan, o") +
           " " + all;
}

// Only tells: Planify goes on with the run after this message. The advice is added when at least
// one object outside the plan reaches the interval, since otherwise there is nothing the user
// could include.
void TPlannMgr::iReportNoneIncluded(const TPlann& plan, TBasicClass cls, const TFecha& from,
                                    const TFecha& to) {
    std::string told =
        cls == bcPlaza ? "La lista de actividades está vacía" : "La lista de empleados está vacía";
    // How to include them, when there is any to include.
    if (!iStaffReaching(cls, from, to, &plan).empty()) told += ". " + iIncludeHint(cls, true);
    PushMessage(told);
}

// One message for each object that reaches the interval but is not in the plan. The plan is not
// changed, so the same objects are reported again by the next run unless somebody includes them.
void TPlannMgr::iReportLeftOut(const TPlann& plan, TBasicClass cls, const TFecha& from, const TFecha& to) {
    using Transport::Translate;
    for (TBasicObject* object : iStaffReaching(cls, from, to, &plan)) {
        if (cls == bcPlaza) {
            PushMessage(Translate("La plaza") + " " + object->GetCode() + " " +
                        Translate("no está incluida en el plan y queda fuera de la planificación") + ": " +
                        iIncludeHint(cls, false));
        } else {
            const auto* worker = dynamic_cast<const TWorker*>(object);
            PushMessage(Translate("El empleado") + " " + (worker ? worker->ShownName() : object->GetCode()) + " " +
                        Translate("no está incluido en el plan y queda fuera de la planificación") + ": " +
                        iIncludeHint(cls, false));
        }
    }
}

// Builds a plan for the whole year of the date without saving it. For 15 May 2024 it runs from 1
// January to 31 December 2024, and staff is included when its range meets the days up to 1 January
// 2025. The caller owns the plan; null means that the failure was already reported.
TPlann* TPlannMgr::CreatePlann(const TFecha& date) {
    try {
        // The pointer is held until the plan is filled, so an exception while staff is being
        // included frees the half-made plan.
        std::unique_ptr<TBasicObject> object(GetNewObject(bsGenerico, true));
        auto* plan = dynamic_cast<TPlann*>(object.get());
        if (!plan) throw Exception(Transport::Translate("No se pudo crear el objeto plan"));
        const TFecha start = date.StartOfYear();
        plan->SetStart(start);
        // Date() drops the time of day, because END_DATE is kept as 00:00 of the last day;
        // GetEndDay adds the day that makes the interval include it.
        plan->SetEnd(TFecha(date.EndOfYear().Date()));
        plan->SetInitPlanify(start);
        // Ranges meet the plan's days: up to the day after END_DATE, so that 31 December counts.
        iIncludeStaff(*plan, bcEmpleado, plan->GetFirstDay(), plan->GetEndDay());
        iIncludeStaff(*plan, bcPlaza, plan->GetFirstDay(), plan->GetEndDay());
        object.release();
        return plan;
    } catch (const std::exception& e) {
        iPushCaught("Excepción al crear un nuevo plan", e);
        return nullptr;
    }
}

// Rows come by ascending identifier. With plans 3 and 7 in the year and 7 the master, row 3 is
// remembered and row 7 returned; with no master the answer is 3, and with no plan in the year 0.
int32_t TPlannMgr::iFindPlanReal(const TFecha& date, TSeance* session) {
    std::unique_ptr<TGenericQuery> query = iQuery(session);
    query->SQL.Add("SELECT ID,START_DATE,MASTER FROM " + m_MainTableName + " ORDER BY ID");
    query->SetForwardOnly(true);
    query->Open();
    const int year = date.Year();
    TField& id = query->FieldByName("ID");
    TField& start = query->FieldByName("START_DATE");
    TField& master = query->FieldByName("MASTER");
    // The year's master plan; without one, the first plan of the year.
    int32_t first = 0;
    for (query->First(); !query->Eof(); query->Next()) {
        // The start is stored as a number, so its year is worked out here rather than in the SQL.
        // A plan counts for the year in which it starts, even when it ends in a later one.
        if (TFecha(StrToInt64(Trim(start.AsString()))).Year() != year) continue;
        if (master.AsBoolean()) return id.AsInteger();
        if (first == 0) first = id.AsInteger();
    }
    return first;
}

// The form that does not raise: 0 stands both for a year without a plan and for a failed query,
// and only the second leaves a message.
int32_t TPlannMgr::iGetPlanReal(const TFecha& date) {
    try {
        return iFindPlanReal(date);
    } catch (const std::exception& e) {
        iPushCaught("Excepción al cargar el plan real", e);
        return 0;
    }
}

TPlann* TPlannMgr::LoadPlanReal(const TFecha& date, bool* created) {
    // Cleared first, so it is true on return only when a plan was made and stored by this call.
    if (created) *created = false;
    try {
        // Asks iFindPlanReal and not iGetPlanReal: the latter answers 0 after a failed query too,
        // and a 0 here leads to creating and storing a new master plan.
        const int32_t id = iFindPlanReal(date);
        if (id != 0) return LoadPlann(id);
        // The plan made for a year without one is that year's master plan.
        std::unique_ptr<TPlann> plan(CreatePlann(date));
        if (!plan) return nullptr;
        plan->SetMaster(true);
        if (!SaveObject(plan.get())) return nullptr;
        if (created) *created = true;
        // The plan stored is the one the cache holds, so that its edits can be prepared.
        if (RegisterObject(plan.get())) return plan.release();
        // Reached when the cache did not take the new plan. That object is freed on return and the
        // one the cache holds is handed out, or null when there is none.
        return dynamic_cast<TPlann*>(TBasicObjectMgr::GetObjectA(plan->GetRef(), false));
    } catch (const std::exception& e) {
        iPushCaught("Excepción al cargar el plan real", e);
        return nullptr;
    }
}

// Loading -----------------------------------------------------------------------------------------

bool TPlannMgr::CompleteLoadPlann(TBasicObject* object) {
    // Needs a plan whose row has been read, because its identifier selects the content. It fills
    // the object it is given and adds included objects first, items second.
    auto* plan = dynamic_cast<TPlann*>(object);
    if (!plan) return false;
    plan->m_State = StateLoading;
    // Empties the content and keeps the properties, so a second load of the same object does not
    // add to what the first one left.
    plan->Reset();
    // Cleared before the first query and set again after the last row. A load that breaks off in
    // between leaves a plan that iUpdateIncluded refuses to save over the stored one.
    plan->SetWhole(false);
    try {
        std::unique_ptr<TGenericQuery> query = iQuery(nullptr);
        query->SetForwardOnly(true);
        SetText(query.get(), SelectObjects);
        query->ParamByName("pID_PLAN").SetInteger(plan->GetRef());
        query->Open();
        // The employees that the objects table itself names. AddWorker includes whoever it is
        // given, so this set is what tells the two kinds apart after the items have been read.
        std::unordered_set<int32_t> included;
        {
            // These two belong to the first statement. The block ends before SetText puts the
            // second statement on the same query.
            TField& cls = query->FieldByName("CLASS");
            TField& id = query->FieldByName("ID_OBJECT");
            for (query->First(); !query->Eof(); query->Next()) {
                const auto objectClass = static_cast<TBasicClass>(cls.AsInteger());
                const int32_t objectId = id.AsInteger();
                plan->AddObjectClass(objectClass, objectId);
                if (objectClass == bcEmpleado) {
                    // Gives an included employee his planned object even when he has no items, so
                    // that GetWorker finds him.
                    plan->AddWorker(objectId);
                    included.insert(objectId);
                }
            }
        }

        SetText(query.get(), SelectItems);
        query->ParamByName("pID_PLAN").SetInteger(plan->GetRef());
        query->Open();
        TField& worker = query->FieldByName("ID_WORKER");
        // Rows come grouped by employee: his planned object is looked up once per group.
        TPlanifiedObject* current = nullptr;
        // Items start as copies of a new one: a copy does not take the lock that guards the
        // registration of the class's properties, as the default constructor does.
        const TItemPlann blank;
        const bool byColumn = ItemsByColumn();
        const auto fields =
            ItemSlots<TField>([&](const std::string& name) -> TField& { return query->FieldByName(name); });
        for (query->First(); !query->Eof(); query->Next()) {
            auto item = std::make_unique<TItemPlann>(blank);
            if (byColumn)
                ReadItem(fields, *item);
            else if (!TBDStream::ReadObject(query.get(), TItemPlann::Class, item.get()))
                throw Exception(Transport::Translate("No se pudo leer un elemento del plan"));
            const int32_t emp = worker.AsInteger();
            // ID_WORKER is not one of the item's ten columns, so it has to be set by hand before
            // AddItem takes the item.
            item->SetWorker(emp);
            // Looks the planned object up again whenever the employee changes. Grouped rows make
            // that rare, but rows in another order still reach the right employee.
            if (!current || current->GetRef() != emp) {
                // For an employee already known this adds nothing. Suppose the objects table names
                // employee 5 and the items name 5 and 8: 8 gets a planned object and is included
                // here, and the loop after the items takes his inclusion out again while his items
                // stay.
                plan->AddWorker(emp);
                current = plan->GetWorker(emp);
            }
            // An item overlapping one read before is refused, and dropped here.
            if (current->AddItem(item.get())) item.release();
        }
        // Employees that only item rows name have a planned object but are not included.
        for (const auto& [emp, planned] : plan->GetPlanifiedWorkers())
            if (!included.count(emp)) plan->DelObjectClass(bcEmpleado, emp);
        // State and whole mark change together at the very end, once both tables have been read to
        // their last row.
        plan->m_State = TBasicObject::StateStored;
        plan->SetWhole(true);
        return true;
    } catch (const std::exception& e) {
        // Drops what was read so far. The plan stays marked as not whole, and LoadPlann then
        // removes it from the cache.
        plan->Reset();
        iPushCaught("Excepción al cargar los datos del plan", e);
        return false;
    }
}

bool TPlannMgr::iCompleteLoad(TGenericQuery* query, TBasicObject* object) {
    // A row read gives the plan's properties only: CompleteLoadPlann reads the rest.
    if (auto* plan = dynamic_cast<TPlann*>(object)) plan->SetWhole(false);
    return TBasicObjectMgrS::iCompleteLoad(query, object);
}

bool TPlannMgr::iMakeWhole(int32_t id) {
    // The qualified call asks the cache alone. True also means that no such plan is cached, so it
    // does not prove that the plan exists; callers load it first or test what they get afterwards.
    auto* cached = dynamic_cast<TPlann*>(TBasicObjectMgr::GetObjectA(id, false));
    if (!cached || cached->IsWhole()) return true;
    try {
        return iReadBack(id);
    } catch (const std::exception& e) {
        iPushCaught("Excepción al cargar los datos del plan", e);
        return false;
    }
}

TPlann* TPlannMgr::LoadPlann(int32_t id) {
    try {
        // The pointer found before iMakeWhole is still the right one after it, because iReadBack
        // refills the cached object and does not replace it.
        if (TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false))
            return iMakeWhole(id) ? dynamic_cast<TPlann*>(cached) : nullptr;
        TBasicObject* object = GetObjectA(id, false); // reads and caches the row
        if (!object) return nullptr;
        if (CompleteLoadPlann(object)) return dynamic_cast<TPlann*>(object);
        // A plan read in part is no plan: it leaves the cache.
        UnloadObject(id, true);
        return nullptr;
    } catch (const std::exception&) {
        PushException("EXP - " + Transport::Translate("Ocurrió una excepción al cargar el plan"));
        return nullptr;
    }
}

bool TPlannMgr::iReloadStored(int32_t id) {
    // A plan locked by an edit is not read back, as that would replace the content under the edit.
    // ReloadObject makes no such test.
    return !IsLocked(id) && iReadBack(id);
}

TBasicObject* TPlannMgr::ReloadObject(int32_t id) {
    try {
        // Works for a plan already in the cache and returns the same pointer with new content. Its
        // planned employees and items are made anew, so pointers to those taken earlier are no
        // longer good.
        TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false);
        return cached && iReadBack(id) ? cached : nullptr;
    } catch (const std::exception& e) {
        iPushCaught("Ocurrió una excepción al cargar el plan", e);
        return nullptr;
    }
}

bool TPlannMgr::RefreshFromStore(int32_t id) {
    try {
        TDateTime stored;
        TDateTime read;
        {
            // Held just long enough to copy the time of the cached plan. The block ends before the
            // database is asked and before iReadBack takes the write lock.
            TGlobalReadLock lock;
            TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false);
            if (!cached) return false;
            read = cached->GetLastChange();
        }
        // With no stored time to compare, or the same time on both sides, the cached plan stays as
        // it is and the answer is true. Otherwise the time seen here goes along, so iReadBack can
        // notice a store made in the meantime.
        if (!iStoredChange(nullptr, id, stored) || SameChange(stored, read)) return true;
        return iReadBack(id, read);
    } catch (const std::exception& e) {
        iPushCaught("Ocurrió una excepción al cargar el plan", e);
        return false;
    }
}

// Reads into a separate object and copies it into the cached plan at the end, so a read that fails
// leaves the cached plan untouched. Without `readWith` the stored plan replaces the cached one
// whatever its time.
bool TPlannMgr::iReadBack(int32_t id, std::optional<TDateTime> readWith) {
    std::unique_ptr<TBasicObject> fresh(iReadStored(id));
    auto* plan = dynamic_cast<TPlann*>(fresh.get());
    if (!plan || !CompleteLoadPlann(plan)) return false;
    // Taken after the slow reading and not before it. The cached plan is looked up again under the
    // lock, since it may have left the cache in the meantime.
    TGlobalWriteLock lock;
    auto* cached = dynamic_cast<TPlann*>(TBasicObjectMgr::GetObjectA(id, false));
    if (!cached) return false;
    // Stored meanwhile by this program (the presence control): the cache took that store.
    if (readWith && !SameChange(cached->GetLastChange(), *readWith)) return true;
    if (!cached->CopyPlann(*plan, true)) return false;
    // A working copy left by earlier edits holds the plan as it was.
    UnloadObject(-id, true);
    return true;
}

// Saving ------------------------------------------------------------------------------------------

void TPlannMgr::iUpdateIncluded(TGenericQuery* query, TPlann* plan) {
    // Every save of a plan's content passes here before anything stored is deleted.
    if (!plan->IsWhole())
        throw Exception(
            Transport::Translate("El plan") + " \"" + plan->GetCode() + "\" " +
            Transport::Translate("no se ha leído entero y no se graba, para no perder lo que tiene grabado"));
    // Deletes the stored pairs and writes the plan's pairs anew. Both callers run this inside a
    // transaction, without which a failure half way would leave the stored plan with part of its
    // objects.
    SetText(query, DeleteObjects);
    query->ParamByName("pID_PLAN").SetInteger(plan->GetRef());
    query->ExecSQL();
    SetText(query, InsertObject);
    query->ParamByName("pID_PLAN").SetInteger(plan->GetRef());
    // Found once after SetText and set again for each pair, while the plan's identifier stays
    // bound from before the loop.
    TParameter& cls = query->ParamByName("pCLASS");
    TParameter& id = query->ParamByName("pID_OBJECT");
    for (const ItemContainer& object : plan->GetObjects().Objects()) {
        cls.SetInteger(object.m_Class);
        id.SetInteger(object.m_ID);
        // An insert that touches no row counts as a failure. The exception ends the whole save, so
        // the delete above does not stand alone.
        if (query->ExecSQL() < 1)
            throw Exception(Transport::Translate("No se pudo grabar un objeto del plan"));
    }
}

// Rewrites the items of the listed employees, or of the whole plan when `workers` comes in empty;
// in that case it also goes back filled with the included employees. False means that an insert
// failed after the deletes, so the caller must not commit.
bool TPlannMgr::iUpdateList(TGenericQuery* query, TPlann* plan, TObjectRefList& workers) {
    const int32_t planId = plan->GetRef();
    // Each employee's rows once, whatever the list repeats.
    TObjectRefList listed = workers;
    // Fixed before the list is filled, as the test for empty would give another answer after that.
    const bool whole = listed.empty();
    if (whole) {
        plan->GetObjectsClass(bcEmpleado, workers);
        listed = workers;
    } else {
        std::sort(listed.begin(), listed.end());
        // A list 9, 4, 9 becomes 4, 9. Left as it was, the rows of employee 9 would be deleted
        // twice and then inserted twice.
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    }
    // What the presence control derived from the days written again follows them.
    m_Presence->FollowItems(query, *plan, listed, whole);
    // A whole save clears the items by plan, which also removes rows of employees who are no
    // longer in it. A partial save touches nobody outside the list.
    if (whole) {
        SetText(query, DeleteItems);
        query->ParamByName("pID_PLAN").SetInteger(planId);
        query->ExecSQL();
    } else {
        SetText(query, DeleteWorkerItems);
        query->ParamByName("pID_PLAN").SetInteger(planId);
        TParameter& worker = query->ParamByName("pID_WORKER");
        for (int32_t emp : listed) {
            worker.SetInteger(emp);
            query->ExecSQL();
        }
    }
    SetText(query, InsertItem);
    query->ParamByName("pID_PLAN").SetInteger(planId);
    TParameter& worker = query->ParamByName("pID_WORKER");
    const bool byColumn = ItemsByColumn();
    const auto params = ItemSlots<TParameter>(
        [&](const std::string& name) -> TParameter& { return query->ParamByName("p" + name); });
    for (int32_t emp : listed) {
        const TPlanifiedObject* planned = plan->GetWorker(emp);
        // An employee without a planned object has had his rows deleted above and gets none back:
        // this is how somebody taken out of the plan loses his stored items.
        if (!planned) continue;
        worker.SetInteger(emp);
        for (int i = 0; i < planned->Count(); ++i) {
            TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
            if (!item) continue;
            if (!byColumn) {
                if (!TBDStream::WriteObject(query, TItemPlann::Class, item)) return false;
                continue;
            }
            WriteItem(params, *item);
            if (query->ExecSQL() < 1) return false;
        }
    }
    return true;
}

// Adds to the base manager's answer the plans that include this post or employee; other classes
// and identifiers below 1 get the base answer alone. iListed keeps out a plan the base already
// named. A missing connection raises, so it cannot be mistaken for an object nobody uses.
void TPlannMgr::FindUses(TBasicClass cls, int32_t id, TObjectUses& uses) {
    TBasicObjectMgrS::FindUses(cls, id, uses);
    if ((cls != bcPlaza && cls != bcEmpleado) || id <= 0) return;
    std::unique_ptr<TGenericQuery> query(iGetQuery(nullptr));
    if (!query) throw Exception("No se pudo obtener una conexión con la base de datos");
    query->SQL.Add(std::string("SELECT ID, CODEX FROM ") + MainTable + " WHERE ACTIVITY <> 2 AND ID IN (SELECT ID_PLAN FROM " +
                   ObjectsTable + " WHERE CLASS = :pCLASS AND ID_OBJECT = :pID)");
    query->ParamByName("pCLASS").SetInteger(cls);
    query->ParamByName("pID").SetInteger(id);
    query->Open();
    for (query->First(); !query->Eof(); query->Next()) {
        const int32_t plan = query->Fields(0).AsInteger();
        if (!iListed(uses, bcPlan, plan)) uses.push_back({bcPlan, plan, Trim(query->Fields(1).AsString())});
    }
}

bool TPlannMgr::iCompleteSave(TGenericQuery* query, TBasicObject* object) {
    try {
        auto* plan = dynamic_cast<TPlann*>(object);
        if (!plan || !query) return false;
        // On the session of the row's statement: inside the transaction of the save.
        std::unique_ptr<TGenericQuery> writer = iQuery(query->GetSeance());
        iUpdateIncluded(writer.get(), plan);
        // Empty on purpose: iUpdateList takes an empty list as an order to write the items of
        // every included employee.
        TObjectRefList all;
        return iUpdateList(writer.get(), plan, all);
    } catch (const std::exception& e) {
        iPushCaught("Excepción al grabar los datos del plan", e);
        return false;
    }
}

// Edits -------------------------------------------------------------------------------------------

TBasicObject* TPlannMgr::iPrepareForUpdate(int32_t id, TParamsAlgorithm* params) {
    // An edit works on the whole plan, never on a row a list left in the cache.
    if (!iMakeWhole(id)) return nullptr;
    // Without immediate saving the caller gets a working copy and no lock is taken, so
    // iUnprepareUpdate later finds nothing to give back.
    if (!params || !params->GetInmediateSave()) return Backup(id);
    if (IsLocked(id)) {
        PushMessage(Transport::Translate("El cambio en el plan no se puede realizar porque está bloqueado"));
        return nullptr;
    }
    // Tested again although IsLocked said no, because the lock may be taken by somebody else
    // between the two calls. From here on, each way out without a copy has to unlock.
    if (!LockObject(id)) return nullptr;
    TBasicObject* copy = Backup(id);
    if (!copy) {
        UnlockObject(id);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(m_EditLocksMutex);
    // Remembers which thread locked the plan. iUnprepareUpdate unlocks for that thread alone, so
    // preparing and unpreparing have to happen on the same one.
    m_EditLocks[id] = std::this_thread::get_id();
    return copy;
}

void TPlannMgr::iUnprepareUpdate(int32_t id, TParamsAlgorithm*) {
    // Only the lock this thread's preparation took: an edit that was refused, or never prepared,
    // leaves another holder's lock and working copy alone.
    {
        std::lock_guard<std::mutex> guard(m_EditLocksMutex);
        auto it = m_EditLocks.find(id);
        if (it == m_EditLocks.end() || it->second != std::this_thread::get_id()) return;
        // Forgetting the entry first makes a second call harmless: it finds no entry and returns
        // before UnlockObject. The services count on this when they unprepare again in a catch
        // block.
        m_EditLocks.erase(it);
    }
    UnlockObject(id);
}

// Stores an edited plan: its row, its included objects and the items of the employees the
// algorithm changed, in one transaction. The cached plan is updated after the commit, so a failed
// save is not seen by its readers.
bool TPlannMgr::iUpdateAndSave(TAlgorithm* algorithm, TPlann* plan) {
    if (!plan) return false;
    // Kept because the plan object gets a new state and time before the commit is known to
    // succeed; the failure branch at the end puts both back.
    const char state = plan->m_State;
    const TDateTime lastChange = plan->GetLastChange();
    bool result = false;
    try {
        std::unique_ptr<TGenericQuery> query = iQuery(nullptr);
        TScopedTransaction transaction(query->GetSeance());
        // The plan as this edit read it, or nothing: another program's save is never overwritten.
        TDateTime stamp = Now();
        const bool unchanged = iUnchangedSinceRead(query->GetSeance(), plan, lastChange, stamp, false);
        SetText(query.get(), m_UpdateSQL.c_str());
        query->ParamByName("pID").SetInteger(plan->GetRef());
        // Has to come before WriteObject, as the row must carry the same time that the plan keeps
        // in memory. The next edit compares the two to find out whether someone else saved.
        plan->SetLastChange(stamp);
        if (unchanged && TBDStream::WriteObject(query.get(), GetClass(), plan)) {
            plan->m_State = TBasicObject::StateStored;
            iUpdateIncluded(query.get(), plan);
            // Only the items of the employees the edit changed are written again.
            TObjectRefList workers;
            if (algorithm) workers = algorithm->GetModifiedWorkersList();
            // An empty list means here that no items changed, while iUpdateList reads it as the
            // whole plan. Without this test an edit that changed no employee would delete and
            // rewrite all the items.
            result = workers.empty() || iUpdateList(query.get(), plan, workers);
        }
        // The result counts as success only after the commit. A commit that answers false is
        // reported here, since it raises nothing for the catch block to report.
        if (result && !transaction.Commit()) {
            result = false;
            PushException("EXP - " + Transport::Translate("Excepción al grabar el plan") + CRLF +
                          Transport::Translate("No se pudo confirmar la transacción"));
        }
    } catch (const std::exception& e) {
        iPushCaught("Excepción al grabar el plan", e);
        result = false;
    }
    if (!result) {
        plan->m_State = state;
        plan->SetLastChange(lastChange);
        return false;
    }
    // Some callers hold this lock already, ConfirmaPresencia for one, and a deep CopyPlann takes
    // it again inside. The lock therefore has to stay one that a thread can take several times.
    TGlobalWriteLock lock;
    auto* cached = dynamic_cast<TPlann*>(TBasicObjectMgr::GetObjectA(plan->GetRef(), false));
    // The plan saved may be the cached object itself. The copy starts by emptying its target, so
    // copying a plan onto itself would lose its content.
    if (cached && cached != plan) cached->CopyPlann(*plan, true);
    return true;
}

// Takes a plan as zipped and encoded XML, stores it and brings the cache up to date. The answer is
// the identifier under which it was stored, or 0 when the text, the identifier or the save fails.
int32_t TPlannMgr::SaveObjectFromString(const std::string& text) {
    try {
        std::unique_ptr<TPlann> plan(new TPlann());
        if (!plan->LoadFromXML(RutinasText::Decode64AndUnzip(text))) return 0;
        const int32_t id = plan->GetRef();
        if (id < 1) {
            PushMessage("ERR - " + Transport::Translate("El plan recibido no tiene un identificador válido"));
            return 0;
        }
        // A stored plan is updated, not inserted again. Only its state is asked: a plan that is
        // not cached is not read into the cache for it, where its row alone (without included
        // objects and items) would stay after a refused save and be handed out as the plan.
        if (TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false)) {
            // The state decides between an update and an insert: without it, a plan read from XML
            // would pass for a new one.
            plan->m_State = cached->m_State;
            plan->SetLastChange(ReceivedChange(plan->GetLastChange(), cached->GetLastChange()));
        } else if (TDateTime stored; iStoredChange(nullptr, id, stored)) {
            plan->m_State = TBasicObject::StateStored;
            plan->SetLastChange(ReceivedChange(plan->GetLastChange(), stored));
        }
        if (!SaveObject(plan.get())) return 0;
        const int32_t saved = plan->GetRef(); // a new plan may have moved past a taken ID
        TGlobalWriteLock lock;
        auto* cached = dynamic_cast<TPlann*>(TBasicObjectMgr::GetObjectA(saved, false));
        if (cached) {
            // Copying into the cached object keeps the pointers others hold to the plan. When it
            // is not cached, the received plan goes into the cache, which then owns it.
            cached->CopyPlann(*plan, true);
        } else if (RegisterObject(plan.get())) {
            plan.release();
        }
        // Drops the working copy kept under the negated identifier, which still holds the plan as
        // it was before this save.
        UnloadObject(-saved, true);
        return saved;
    } catch (const std::exception& e) {
        iPushCaught("Excepción al grabar el plan", e);
        return 0;
    }
}

// Start-up ----------------------------------------------------------------------------------------

void RegisterPlannMgr() {
    // Nothing is created here: the factory is stored for the start-up to use. Publish receives a
    // manager that is already built, so PlannMgr does not yet point to it while its constructor
    // runs.
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TPlannMgr()); };
    factory.Publish = [](TBasicObjectMgr* mgr) { _PlannMgr = dynamic_cast<TPlannMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msPlann, std::move(factory));
}

// Presence control ------------------------------------------------------------------------------------

bool TPlannMgr::RestartControlPresence() {
    return m_Presence->Restart();
}

int TPlannMgr::RunPresenceCycle() {
    // Runs one cycle with a test that says no each time it is asked, so the caller cannot
    // interrupt it.
    return RunPresenceCycle([] { return false; });
}

int TPlannMgr::RunPresenceCycle(const std::function<bool()>& stopped) {
    return m_Presence->RunCycle(stopped);
}

void TPlannMgr::ProcessPresences(TGenericQuery* query, TPlann* plan) {
    m_Presence->ProcessPresences(query, plan);
}

bool TPlannMgr::iInsertObject(TGenericQuery* query, TAutomaticObject* object, const std::string& insertText) {
    return TPresenceCtrl::InsertObject(query, object, insertText);
}

int TPlannMgr::ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                             TBasicSubclass subclass) {
    // Nothing to import gives 0 without a message. Presences go to the presence control, any other
    // subclass to the base import.
    if (count == 0 || xml.empty()) return 0;
    if (subclass == bsPresencia) return ImportPresences(operation, count, xml, subclass);
    return TBasicObjectMgrS::ImportFromXML(operation, count, xml, subclass);
}

int TPlannMgr::ImportPresences(void* operation, unsigned int count, const std::string& xml, TBasicSubclass) {
    return m_Presence->Import(operation, count, xml);
}

// Confirms presences on the plan it is given. Without immediate saving the change stays in that
// object; with it, iUpdateAndSave stores the plan and updates the cached one.
bool TPlannMgr::ConfirmaPresencia(TPlann* plan, TParamsAlgorithm* params) {
    if (!plan || !params) return false;
    TGlobalWriteLock lock;
    try {
        // Replaces the start date the caller sent with 00:00 of the plan's first day; the end date
        // is left as it came.
        params->SetFromDate(TFecha(plan->GetStart().Date()));
        TAlgorithm algorithm;
        if (!algorithm.ConfirmaPresencia(plan, params)) return false;
        if (!params->GetInmediateSave()) return true;
        // The save brings the cached plan up to date; a plan is never copied onto itself.
        return iUpdateAndSave(&algorithm, plan);
    } catch (const std::exception&) {
        PushException("EXP - " + Transport::Translate("Excepción al confirmar las presencias"));
        return false;
    }
}

bool TPlannMgr::ConfirmaPresencia(const std::string& parametersXml, std::string& reply) {
    TParamsAlgorithm params;
    bool read = false;
    try {
        read = TXMLStream::ReadObject(parametersXml, TParamsAlgorithm::Class, &params);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        PushMessage(Transport::Translate("No fue posible leer los parámetros de planificación"));
        return false;
    }
    const int32_t id = params.GetPlann();
    TGlobalWriteLock lock;
    try {
        // Comes before the preparation because iMakeWhole completes a plan that is cached but does
        // not fetch one that is not.
        LoadPlann(id);
        auto* plan = dynamic_cast<TPlann*>(iPrepareForUpdate(id, &params));
        if (!plan) return false;
        bool result = false;
        if (ConfirmaPresencia(plan, &params)) {
            std::string xml;
            if (plan->SaveToXML(xml)) {
                reply = RutinasText::ZipAndCode64(xml);
                result = !reply.empty();
            }
        }
        iUnprepareUpdate(id, &params);
        return result;
    } catch (const std::exception&) {
        // Also right when the failure came before the plan was prepared: with no lock recorded for
        // this thread, the call does nothing.
        iUnprepareUpdate(id, &params);
        PushException("EXP - " + Transport::Translate("Excepción al confirmar las presencias"));
        return false;
    }
}

// Planning run ------------------------------------------------------------------------------------

namespace {

const char* const LogDateFormat = "dd/mm/yyyy hh:mm";
const char* const ReadParamsFailure = "No fue posible leer los parámetros de planificación";

// Without a message manager the line is dropped, so logging cannot stop a run.
void PushLog(const std::string& text) {
    if (MessagesMgr) MessagesMgr->PushLog("LOG - " + text);
}

// The phase of a run, translated, on its operation (when there is one).
void ReportPhase(TUnderOperation* operation, const char* phase) {
    if (operation) operation->SetActualPhase(Transport::Translate(phase));
}

// The percentage of a run on its operation (when there is one); then the windows repaint.
void ReportProgress(TUnderOperation* operation, int16_t percent) {
    if (operation) operation->SetProgress(percent);
    ProcessMessages();
}

} // namespace

// Loads the generic data, expands posts and employees, runs the algorithm and, for an operation,
// exports the plan as XML. The global write lock is held around the algorithm and the export only,
// so other threads can work while data is loaded. The plan is not stored here; the result shows
// whether the algorithm and the export went through.
bool TPlannMgr::Planify(TPlann* plan, TParamsAlgorithm* params, TUnderOperation* operation) {
    if (!plan || !params) {
        PushException("EXP - " + Transport::Translate("Excepción al ejecutar la planificación") + CRLF +
                      Transport::Translate("No hay plan o parámetros que planificar"));
        return false;
    }
    const TFecha start(Now());
    PushLog("START: " + start.ToString(LogDateFormat));
    // The end of the interval is the day after the last one. For a run over January it is 1
    // February, and the log shows 31 January.
    PushLog("INTERVAL: " + params->GetFromDate().ToString(LogDateFormat) + " - " +
            params->GetToDate().IncDay(-1).ToString(LogDateFormat) + CRLF);

    bool result = false;
    // Employees expanded for the run, each holding one use that the end of the run gives back.
    TObjectRefList loaded;
    // Uses are taken and given back through this one pointer of the base class. It is null when
    // there is no employee manager, and then there is nothing to give back.
    TBasicObjectMgr* workers = WorkerMgr;
    try {
        ReportPhase(operation, "Cargando datos genéricos");
        if (IncidenceMgr) IncidenceMgr->LoadObjects();
        for (TBasicClass cls : {bcHorarios, bcCalendario, bcObjetoAuxiliar})
            if (TBasicObjectMgr* mgr = GetMgr(cls)) mgr->LoadObjects();
        ReportProgress(operation, 20);

        ReportPhase(operation, "Controlando objetos incluidos");
        TObjectRefList employees, posts;
        plan->GetObjectsClass(bcEmpleado, employees);
        plan->GetObjectsClass(bcPlaza, posts);
        const TFecha from = params->GetFromDate();
        const TFecha to = params->GetToDate();
        // A reorganisation skips this step and the employees' one below, so nothing is expanded
        // and nobody is reported as left out.
        if (params->IsPlanify()) {
            if (posts.empty()) {
                iReportNoneIncluded(*plan, bcPlaza, from, to);
            } else {
                iReportLeftOut(*plan, bcPlaza, from, to);
                ReportPhase(operation, "Preparando lista de actividades");
                if (ActivityMgr) ActivityMgr->Expand(posts, from, to);
            }
        }
        ReportProgress(operation, 30);

        if (params->IsPlanify()) {
            if (employees.empty()) {
                iReportNoneIncluded(*plan, bcEmpleado, from, to);
            } else if (WorkerMgr) {
                iReportLeftOut(*plan, bcEmpleado, from, to);
                ReportPhase(operation, "Cargando lista de empleados");
                // An employee goes into `loaded` only when GetObjectA did return him, so the uses
                // given back at the end match the uses taken.
                for (TBasicObject* worker : WorkerMgr->Expand(employees, from, to))
                    if (workers->GetObjectA(worker->GetRef(), true)) loaded.push_back(worker->GetRef());
            }
        }
        ReportProgress(operation, 40);

        ReportPhase(operation, "Ejecutando planificación");
        std::unique_ptr<TAlgorithm> algorithm;
        {
            TGlobalWriteLock lock;
            params->SetReassignPosts(true);
            algorithm = std::make_unique<TAlgorithm>();
            // The same prepared algorithm serves both kinds of run: IsPlanify chooses between
            // planning and reorganising.
            result = params->IsPlanify() ? algorithm->Execute(plan, params) : algorithm->Reorganize(plan, params);
        }
        if (result && operation) {
            ReportPhase(operation, "Exportando datos");
            ReportProgress(operation, 80);
            TGlobalWriteLock lock;
            std::string xml;
            if (!plan->SaveToXML(xml)) throw Exception(Transport::Translate("No se pudo escribir el plan en XML"));
            operation->SetXMLResult(RutinasText::ZipAndCode64(xml));
        }
        ReportProgress(operation, 95);
        // Destroyed before the employees expanded for it are unloaded. An exception has the same
        // effect, as the variable lives inside the try block.
        algorithm.reset();
    } catch (const std::exception& e) {
        iPushCaught("Excepción al ejecutar la planificación", e);
        result = false;
    }

    // Stands after the try block so that a failed run gives its employees back too, writes its end
    // to the log and reaches 100 percent.
    ReportPhase(operation, "Descargando objetos cargados");
    if (workers && !loaded.empty()) workers->UnloadObjects(loaded, false);
    const TFecha end(Now());
    PushLog(std::string(CRLF) + "END: " + end.ToString(LogDateFormat));
    PushLog("DURACION: " + (end - start).GetString(5));
    ReportProgress(operation, 100);
    return result;
}

namespace {
// The operation of a planning run. Its work takes the parameters over when it runs; an
// operation that ends without running (stopped, or the list emptied first) frees them itself.
class TPlanifyOperation : public TUnderOperation {
public:
    TPlanifyOperation() : TUnderOperation(true) {}
    // Goes back to exactly the type StartPlanify stored, since the parameter carries none of its
    // own. After a run it is null, and deleting null does nothing.
    ~TPlanifyOperation() override { delete static_cast<TAutomaticObject*>(GetParam2()); }
};
} // namespace

// Prepares a run and returns at once with the operation's identifier, or 0 when the parameters do
// not read or the operation cannot be created. The working copy is taken here, in the calling
// thread, so a missing plan is reported before anything is started.
int32_t TPlannMgr::StartPlanify(const std::string& sessionId, const std::string& parameters) {
    auto params = std::make_unique<TParamsAlgorithm>();
    if (!iReadParameters(parameters, *params, ReadParamsFailure)) return 0;
    int32_t id = 0;
    try {
        TPlann* copy = iWorkingCopy(params->GetPlann());
        if (!UnderOperationMgr) throw Exception(Transport::Translate("No hay gestor de operaciones"));
        auto operation = std::make_unique<TPlanifyOperation>();
        // The casts fix which base-class address is stored. PlanifyOperationEvent and the
        // destructor cast back to the same two types; another type there could give a wrong
        // address.
        operation->SetParam1(static_cast<TBasicObject*>(copy));
        operation->SetParam2(static_cast<TAutomaticObject*>(params.get()));
        operation->AddEvent(PlanifyOperationEvent);
        // The manager owns the operation from here on, and the operation the parameters.
        params.release();
        id = UnderOperationMgr->AddOperation(operation.release(), sessionId);
    } catch (const std::exception& e) {
        iPushCaught("Ocurrió una excepción al planificar", e);
        id = 0;
    }
    return id;
}

void PlanifyOperationEvent(TUnderOperation* operation) {
    if (!operation) return;
    std::unique_ptr<TParamsAlgorithm> params(
        dynamic_cast<TParamsAlgorithm*>(static_cast<TAutomaticObject*>(operation->GetParam2())));
    // Cleared as soon as the smart pointer owns the parameters, otherwise the operation's
    // destructor would free them a second time.
    operation->SetParam2(nullptr);
    // The plan is the working copy, which the plan manager's cache keeps.
    auto* plan = dynamic_cast<TPlann*>(static_cast<TBasicObject*>(operation->GetParam1()));
    if (!plan || !params || !PlannMgr) return;
    // The run reads beside the main thread: through a session of its own, never what another
    // thread's transaction has not committed yet (and may roll back).
    TOwnSession own;
    PlannMgr->Planify(plan, params.get(), operation);
}

// Plan-edit services ------------------------------------------------------------------------------

bool TPlannMgr::iReadObject(const std::string& text, TBasicClass cls, TAutomaticObject& object) {
    try {
        return TXMLStream::ReadObject(text, cls, &object);
    } catch (const std::exception&) {
        // Text that is no XML does not read either.
        return false;
    }
}

bool TPlannMgr::iReadParameters(const std::string& text, TParamsAlgorithm& params, const std::string& failure) {
    if (iReadObject(text, TParamsAlgorithm::Class, params)) return true;
    PushMessage(failure);
    return false;
}

// Text that is not XML and text that does not describe a bag end alike: the given message and
// false, with no exception for the service to handle.
bool TPlannMgr::iReadBag(const std::string& text, TSmartParams& bag, const std::string& failure) {
    bool read = false;
    try {
        read = bag.ReadObject(text);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) PushMessage(failure);
    return read;
}

// A missing key raises with the key's name in the message, so a service does not go on with a 0
// that nobody sent.
int32_t TPlannMgr::iBagLong(const TSmartParams& bag, const std::string& key) {
    TComplexProperty* value = bag.GetProperty(key);
    if (!value) throw Exception(Transport::Translate("Falta el parámetro") + " " + key);
    return value->AsLong();
}

std::string TPlannMgr::iBagString(const TSmartParams& bag, const std::string& key) {
    TComplexProperty* value = bag.GetProperty(key);
    if (!value) throw Exception(Transport::Translate("Falta el parámetro") + " " + key);
    return value->AsString();
}

// A missing key and an empty value look the same to the caller, so this suits values that may be
// left out, such as the second box of MoveItems.
std::string TPlannMgr::iBagOptional(const TSmartParams& bag, const std::string& key) {
    TComplexProperty* value = bag.GetProperty(key);
    return value ? value->AsString() : std::string();
}

// Gives a copy or raises, so callers need no null test. It takes no edit lock and stores nothing:
// what a service changes through it stays in the working copy.
TPlann* TPlannMgr::iWorkingCopy(int32_t id) {
    auto* copy = LoadPlann(id) ? dynamic_cast<TPlann*>(Backup(id)) : nullptr;
    if (!copy) throw Exception(Transport::Translate("No se encontró el plan") + " " + IntToStr(id));
    return copy;
}

// The end is the day after END_DATE. A plan for 2024 gives 1 January 2024 to 1 January 2025, which
// covers 31 December in full.
void TPlannMgr::iPlannInterval(const TPlann& plan, TParamsAlgorithm& params) {
    params.SetFromDate(plan.GetFirstDay());
    params.SetToDate(plan.GetEndDay());
}

void TPlannMgr::iExpandObject(TBasicClass cls, int32_t id, const TFecha& from, const TFecha& to, bool force) {
    // Does nothing for an object that has no cycle points to expand, so callers need not check the
    // kind of object.
    SmartObject object(cls, id);
    if (auto* cycles = dynamic_cast<TCyclePointMgr*>(object.operator->())) cycles->Expand(from, to, force);
}

void TPlannMgr::iWriteReply(TSmartParams& bag, std::string& reply) {
    // Written to a local text first, so the caller's reply keeps its value when the writing fails.
    std::string text;
    if (!bag.WriteObject(text)) throw Exception(Transport::Translate("No se pudo escribir la respuesta"));
    reply = text;
}

void TPlannMgr::iPushServiceException(const char* text, const std::exception* cause) {
    if (cause)
        iPushCaught(text, *cause);
    else
        PushException("EXP - " + Transport::Translate(text));
}

// Adds a post or employee to the working copy, or takes it out, as GetOperation says. The interval
// sent is replaced by the plan's own days. An object is expanded before it is added, because the
// algorithm plans from its expanded points; taking out needs none. Any other class gives false.
bool TPlannMgr::PlanifyObject(const std::string& parameters, std::string& reply) {
    TParamsAlgorithm params;
    if (!iReadParameters(parameters, params, Transport::Translate(ReadParamsFailure))) return false;
    TGlobalWriteLock lock;
    try {
        const TBasicClass cls = params.GetObjClass();
        const int32_t id = params.GetObject1();
        TPlann* plan = iWorkingCopy(params.GetPlann());
        iPlannInterval(*plan, params);
        TAlgorithm algorithm;
        bool result = false;
        if (cls == bcPlaza) {
            if (params.GetOperation()) {
                iExpandObject(cls, id, params.GetFromDate(), params.GetToDate(), false);
                result = algorithm.AddActivity(plan, id, &params);
            } else {
                result = algorithm.DelActivity(plan, id);
            }
        } else if (cls == bcEmpleado) {
            if (params.GetOperation()) {
                iExpandObject(cls, id, params.GetFromDate(), params.GetToDate(), false);
                result = algorithm.AddWorker(plan, id, &params);
            } else {
                result = algorithm.DelWorker(plan, id);
            }
        }
        if (result) reply = algorithm.GetModifiedObjects();
        return result;
    } catch (const std::exception& e) {
        iPushServiceException("Excepción al planificar", &e);
        reply.clear();
        return false;
    }
}

// Plans one post or employee again on the working copy. Unlike PlanifyObject it keeps the interval
// sent in the parameters.
bool TPlannMgr::ReplanifyObject(const std::string& parameters, std::string& reply) {
    TParamsAlgorithm params;
    if (!iReadParameters(parameters, params, Transport::Translate(ReadParamsFailure))) return false;
    TGlobalWriteLock lock;
    try {
        const TBasicClass cls = params.GetObjClass();
        const int32_t id = params.GetObject1();
        TPlann* plan = iWorkingCopy(params.GetPlann());
        TAlgorithm algorithm;
        bool result = false;
        if (cls == bcPlaza) {
            // Its answer is not looked at, so a post that could not be taken out is still expanded
            // and added by the next two steps.
            algorithm.DelActivity(plan, id);
            iExpandObject(cls, id, params.GetFromDate(), params.GetToDate(), false);
            result = algorithm.AddActivity(plan, id, &params);
        } else if (cls == bcEmpleado) {
            // Expands by force, unlike the post's branch above, so points expanded earlier for the
            // employee are not simply taken as they are.
            iExpandObject(cls, id, params.GetFromDate(), params.GetToDate(), true);
            result = algorithm.ReplanifyWorker(plan, &params, id);
        }
        if (result) reply = algorithm.GetModifiedObjects();
        return result;
    } catch (const std::exception&) {
        iPushServiceException("Excepción al replanificar", nullptr);
        reply.clear();
        return false;
    }
}

// Works over the plan's own days, whatever interval the parameters bring. A missing plan or
// missing parameters raise inside the try block and so end in the same message as any other
// failure.
bool TPlannMgr::ActualizeReferences(TPlann* plan, TParamsAlgorithm* params) {
    TGlobalWriteLock lock;
    bool result = false;
    try {
        if (!plan || !params) throw Exception(Transport::Translate("No hay plan o parámetros"));
        iPlannInterval(*plan, *params);
        TAlgorithm algorithm;
        if (algorithm.ActualizeReferences(plan, params)) {
            if (!params->GetInmediateSave()) {
                result = true;
            } else {
                // Storing brings the cached plan up to date from the plan stored (the plan the
                // editor shows may be the cached plan itself: it is never copied onto itself).
                result = iUpdateAndSave(&algorithm, plan);
            }
        }
    } catch (const std::exception&) {
        iPushServiceException("Excepción al incluir las referencias", nullptr);
        result = false;
    }
    return result;
}

// Prepares the plan, lets the other overload do and perhaps store the work, and replies with the
// whole plan zipped. The write lock is not held from start to end: the other overload takes its
// own, and the export takes it again.
bool TPlannMgr::ActualizeReferences(const std::string& parameters, std::string& reply) {
    TParamsAlgorithm params;
    if (!iReadParameters(parameters, params, Transport::Translate(ReadParamsFailure))) return false;
    const int32_t id = params.GetPlann();
    try {
        LoadPlann(id);
        auto* plan = dynamic_cast<TPlann*>(iPrepareForUpdate(id, &params));
        if (!plan) return false;
        bool result = false;
        if (ActualizeReferences(plan, &params)) {
            std::string xml;
            TGlobalWriteLock lock;
            if (plan->SaveToXML(xml)) reply = RutinasText::ZipAndCode64(xml);
            result = !reply.empty();
        }
        iUnprepareUpdate(id, &params);
        return result;
    } catch (const std::exception&) {
        iPushServiceException("Excepción al incluir las referencias", nullptr);
        iUnprepareUpdate(id, &params);
        reply.clear();
        return false;
    }
}

// Gives one free task to an employee on the working copy. A task text that does not read ends in
// false without a message, while a missing key raises and is reported.
bool TPlannMgr::AssignTask(const std::string& parameters, std::string& reply) {
    TSmartParams bag;
    if (!iReadBag(parameters, bag, ReadParamsFailure)) return false;
    TGlobalWriteLock lock;
    try {
        TItemActivity task;
        try {
            if (TItemActivity::LoadFromString(&task, iBagString(bag, "FREETASK")) == 0) return false;
        } catch (const EConvertError&) {
            // A task text whose times are no numbers does not read either.
            return false;
        }
        const int32_t worker = iBagLong(bag, "ID_OBJECT");
        TPlann* plan = iWorkingCopy(iBagLong(bag, "ID_PLANN"));
        TParamsAlgorithm params;
        params.SetReassignPosts(true);
        // The interval keeps the task's time of day and ends a day after it. A task from 5 March
        // 22:00 to 6 March 06:00 gives 5 March 22:00 to 7 March 06:00.
        params.SetFromDate(task.GetInicio());
        params.SetToDate(task.GetEndDate().IncDay(1));
        TAlgorithm algorithm;
        if (!algorithm.AssignTask(plan, &params, worker, &task)) return false;
        reply = algorithm.GetModifiedObjects();
        return true;
    } catch (const std::exception&) {
        iPushServiceException("Ocurrió una excepción al asignar la tarea", nullptr);
        return false;
    }
}

// Moves box A from employee A to employee B on the working copy. Box B may be left out, and the
// algorithm then gets null for it, but ID_OBJECT_B is required either way.
bool TPlannMgr::MoveItems(const std::string& parameters, std::string& reply) {
    TSmartParams bag;
    if (!iReadBag(parameters, bag, ReadParamsFailure)) return false;
    TGlobalWriteLock lock;
    try {
        TItemPlann itemA;
        if (!iReadObject(iBagString(bag, "ITEMPLANN_A"), TItemPlann::Class, itemA)) {
            PushMessage(Transport::Translate("Error al leer las tareas"));
            return false;
        }
        const int32_t workerA = iBagLong(bag, "ID_OBJECT_A");
        const int32_t workerB = iBagLong(bag, "ID_OBJECT_B");
        const int32_t planId = iBagLong(bag, "ID_PLANN");
        itemA.SetWorker(workerA);
        std::unique_ptr<TItemPlann> itemB;
        const std::string textB = iBagOptional(bag, "ITEMPLANN_B");
        if (!textB.empty()) {
            itemB = std::make_unique<TItemPlann>();
            // A box B that does not read is passed as it was read.
            iReadObject(textB, TItemPlann::Class, *itemB);
            itemB->SetWorker(workerB);
        }
        TPlann* plan = iWorkingCopy(planId);
        TParamsAlgorithm params;
        params.SetReassignPosts(true);
        TAlgorithm algorithm;
        if (!algorithm.MoveItems(plan, workerA, &itemA, workerB, itemB.get(), &params)) return false;
        // The same bag carries request and reply. Emptying it keeps the request's keys out of the
        // answer, so everything needed from it has to be read before this point.
        bag.Reset();
        bag.AddProperty("OBJECTPLANN", utString, algorithm.GetModifiedWorkers());
        iWriteReply(bag, reply);
        return true;
    } catch (const std::exception&) {
        iPushServiceException("Ocurrió una excepción al mover la tarea", nullptr);
        return false;
    }
}

bool TPlannMgr::GetGantt(const std::string&, std::string&) {
    return false;
}

// Incidence and movement services ----------------------------------------------------------------

namespace {

const char* const ReadChangeFailure = "No fue posible leer los parámetros de modificación";
const char* const IncidenceException = "Ocurrió una excepción al añadir la incidencia";
const char* const MovementException = "Ocurrió una excepción al aplicar la modificación";
const char* const DelIncidenceException = "Ocurrió una excepción al eliminar la incidencia";

// Whether the plan follows an incidence: not for an incidence type that loads and is a day off
// or a presence.
bool PlannFollows(const TCyclePoint& point) {
    if (point.GetIncidence() <= 0 || !IncidenceMgr) return true;
    const auto* type = dynamic_cast<const TIncidence*>(IncidenceMgr->GetObjectA(point.GetIncidence(), false));
    return !type || type->GetSubtype() == isAusencia;
}

// The employee manager; raises when the model has none.
TWorkerMgr& Workers() {
    if (!WorkerMgr) throw Exception(Transport::Translate("No hay gestor de empleados"));
    return *WorkerMgr;
}

// "E04 (Ana Gil)": the employee as the messages name him; his ID when he cannot be loaded.
std::string EmployeeName(int32_t id) {
    const auto* worker = WorkerMgr ? dynamic_cast<const TWorker*>(WorkerMgr->GetObjectA(id, false)) : nullptr;
    return worker ? TWorkerMgr::WorkerName(*worker) : IntToStr(id);
}

// A reduction keeps between none and all of the working day.
bool ValidReduction(const TPlanifyRest& movement) {
    // Both ends are allowed: 0 and 100 pass, -1 and 101 do not. For any other type of movement the
    // number is not looked at.
    return movement.GetRestType() != rtReduccion || (movement.GetDaysWork() >= 0 && movement.GetDaysWork() <= 100);
}

} // namespace

// Takes no lock and opens no transaction: Begin and Prepare do. Both arguments are kept by
// reference, so the services declare the parameters before the edit and they outlive it.
TPlannMgr::TPlannEdit::TPlannEdit(TPlannMgr& mgr, TParamsAlgorithm& params) : m_Mgr(mgr), m_Params(params) {}

// A transaction still open here means that the edit was not kept. It is rolled back first, so that
// iUndo reads the stored data without the edit's changes; then the query goes, and the plan's lock
// last. Exceptions are swallowed, as none may leave a destructor.
TPlannMgr::TPlannEdit::~TPlannEdit() {
    if (m_Transaction) {
        try {
            m_Transaction->Rollback();
        } catch (const std::exception&) {
        }
        m_Transaction.reset();
        iUndo();
    }
    m_Query.reset();
    if (m_Prepared) m_Mgr.iUnprepareUpdate(m_Id, &m_Params);
}

void TPlannMgr::TPlannEdit::Begin() {
    // The session every manager's query takes while this one holds it: their transactions are
    // parts of this one.
    m_Query = m_Mgr.iQuery(nullptr);
    m_Transaction = std::make_unique<TScopedTransaction>(m_Query->GetSeance());
}

// An identifier of 0 stands for the real plan of the date's year, and the one found goes back to
// the caller for the reply. The plan is noted for release only when the preparation worked, so the
// destructor does not give back what was not taken.
TPlann* TPlannMgr::TPlannEdit::Prepare(int32_t& id, const TFecha& date) {
    if (id == 0) id = m_Mgr.iGetPlanReal(date);
    if (id == 0 || !m_Mgr.LoadPlann(id)) return nullptr;
    auto* plan = dynamic_cast<TPlann*>(m_Mgr.iPrepareForUpdate(id, &m_Params));
    if (plan) {
        m_Id = id;
        m_Prepared = true;
    }
    return plan;
}

bool TPlannMgr::TPlannEdit::Keep() {
    // Nothing open counts as kept. This lets a step of iBoxService commit by itself, after which
    // the Keep that iBoxService calls simply answers true.
    if (!m_Transaction) return true;
    bool kept = false;
    std::string why;
    try {
        kept = m_Transaction->Commit();
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Dropped after success and failure alike, so the destructor does not roll back and undo a
    // second time.
    m_Transaction.reset();
    if (!kept) {
        PushMessage("ERR - " + Transport::Translate("No se pudo confirmar la transacción") + ": " +
                    Transport::Translate("no se ha grabado ninguno de los cambios") +
                    (why.empty() ? std::string() : std::string(CRLF) + why));
        iUndo();
    }
    return kept;
}

bool TPlannMgr::TPlannEdit::Keep(TSmartParams& answer, std::string& reply) {
    std::string written;
    // The answer is written before the commit: if that raises, the edit can still be rolled back.
    // The caller's reply is set after the commit, so it does not describe changes that were lost.
    iWriteReply(answer, written);
    if (!Keep()) return false;
    reply = std::move(written);
    return true;
}

void TPlannMgr::TPlannEdit::iUndo() {
    // What the edit's parts stored in the caches goes back to what is stored.
    for (int32_t id : m_Employees)
        try {
            // Each employee has his own try block, so one who cannot be read does not keep the
            // others, or the plan, from being restored.
            Workers().ReloadObject(id);
        } catch (const std::exception&) {
        }
    if (m_Prepared) try {
            // Refills the cached plan from the store and drops the working copy, which holds the
            // change that has just been undone.
            m_Mgr.iReadBack(m_Id);
        } catch (const std::exception&) {
        }
}

void TPlannMgr::iPushPlanNotStored(const TPlann& plan, const std::string& lost) {
    PushMessage("ERR - " + Transport::Translate("No fue posible grabar el plan") + " " + plan.GetCode() +
                ": " + lost);
}

bool TPlannMgr::iStoreEdit(TAlgorithm& algorithm, TPlann* plan, const TParamsAlgorithm& params) {
    // Without immediate saving this is a success with nothing written: the change waits in the
    // prepared copy.
    return !params.GetInmediateSave() || iUpdateAndSave(&algorithm, plan);
}

// Called after the store, so that LASTCHANGE is the time just written and the client can send it
// back with its next save. The time counts days: 1.5 days times 86,400,000 gives 129,600,000
// milliseconds. Rounding keeps a product just below a whole number from losing one.
void TPlannMgr::iAddEditReply(TSmartParams& reply, const TAlgorithm& algorithm, const TPlann& plan) {
    reply.AddProperty("OBJECTPLANN", utString, algorithm.GetModifiedWorkers());
    reply.AddProperty("FREETASKS", utString, plan.GetFreeTasksStr());
    // In whole milliseconds, so that the text carries the time exactly.
    reply.AddProperty("LASTCHANGE", utString,
                      std::to_string(std::llround(plan.GetLastChange().Val() * double(MSecsPerDay))));
}

bool TPlannMgr::AddIncidence(const std::string& parameters, std::string& reply) {
    TParamsAlgorithm params;
    if (!iReadParameters(parameters, params, Transport::Translate(ReadParamsFailure))) return false;
    // Declared before the edit and therefore released after it, so a rollback and the reloading of
    // the caches still happen under the write lock.
    TGlobalWriteLock lock;
    TPlannEdit edit(*this, params);
    try {
        TCyclePoint point;
        point.ReadFromStr(params.GetDato1());
        // The end is worked out from start and duration, because the end of the planning interval
        // is taken from it further down.
        point.SetEndDate(point.GetInicio() + point.GetDuration());
        const int32_t worker = params.GetObject1();
        // The incidence and the plan's change are stored together, or neither.
        edit.Begin();
        // Noted before the change, so that an undo reloads the employee even if the change itself
        // fails half way.
        edit.Employee(worker);
        std::string workerXml;
        if (!Workers().AddIncidence(worker, &point, workerXml)) return false;
        TSmartParams answer;
        // The incidence is stored for the employee in any case. The plan is touched only when it
        // follows this kind of incidence and the caller wants posts reassigned.
        if (PlannFollows(point) && params.GetReassignPosts()) {
            int32_t id = params.GetPlann();
            if (TPlann* plan = edit.Prepare(id, point.GetInicio())) {
                params.SetFromDate(point.GetInicio().Date());
                params.SetToDate(point.GetEndDate());
                TAlgorithm algorithm;
                // An algorithm that changes nothing is no failure: the incidence is kept alone and
                // the answer carries no plan data.
                if (algorithm.AddIncidence(plan, worker, &params, &point)) {
                    if (!iStoreEdit(algorithm, plan, params)) {
                        iPushPlanNotStored(
                            *plan, Transport::Translate("no se ha grabado la incidencia del empleado") + " " +
                                       EmployeeName(worker));
                        // Leaves without Keep, so the edit's destructor takes back the incidence
                        // already stored for the employee.
                        return false;
                    }
                    answer.AddProperty("ID_PLANN", utLong, static_cast<double>(id));
                    iAddEditReply(answer, algorithm, *plan);
                }
            }
        }
        answer.AddProperty("WORKER", utString, workerXml);
        return edit.Keep(answer, reply);
    } catch (const std::exception&) {
        iPushServiceException(IncidenceException, nullptr);
        return false;
    }
}

// Stores a movement for the employee, and for his substitute when it is a covered leave, and then
// adjusts the plan. Transaction, undo and reply work as in AddIncidence.
bool TPlannMgr::AddMovement(const std::string& parameters, std::string& reply) {
    TParamsAlgorithm params;
    if (!iReadParameters(parameters, params, Transport::Translate(ReadChangeFailure))) return false;
    TGlobalWriteLock lock;
    TPlannEdit edit(*this, params);
    try {
        TPlanifyRest movement;
        movement.ReadFromStr(params.GetDato1());
        if (!ValidReduction(movement)) {
            PushMessage(Transport::Translate("El porcentaje de jornada de una reducción debe estar entre 0 y 100"));
            return false;
        }
        const int32_t worker = params.GetObject1();
        const bool covered = movement.GetType() == tpCobertura;
        // The movement (both sides of a covered leave) and the plan's change are stored
        // together, or none of them.
        edit.Begin();
        edit.Employee(worker);
        // A covered leave changes two employees, so both are noted for reloading in case of an
        // undo.
        if (covered) edit.Employee(movement.GetId());
        std::string workerXml, coverXml;
        const bool result = covered ? Workers().AddCoveredLeave(worker, movement, workerXml, coverXml)
                                    : Workers().AddMovement(worker, movement, workerXml);
        if (!result) return false;

        TSmartParams answer;
        if (params.GetReassignPosts()) {
            int32_t id = params.GetPlann();
            if (TPlann* plan = edit.Prepare(id, movement.GetInitWorkRest())) {
                params.SetFromDate(movement.GetInitWorkRest().Date());
                // The day after the last one, as the end of an interval is not part of it: a
                // movement ending on 10 June plans up to 11 June.
                params.SetToDate(movement.GetEndWork().IncDay(1));
                TAlgorithm algorithm;
                bool changed = false;
                // Picks the algorithm's method by type of movement. A type that is not listed
                // leaves `changed` false, so the movement is stored and the plan stays as it was.
                switch (movement.GetRestType()) {
                case rtReduccion: changed = algorithm.AddReduction(worker, &movement, plan, &params); break;
                case rtBaja:
                case rtVacaciones:
                case rtCobertura: changed = algorithm.AddMovement(worker, &movement, plan, &params); break;
                case rtCambioPlaza: changed = algorithm.AddPostChange(worker, &movement, plan, &params); break;
                case rtAumentoJornada:
                    // The employee is expanded over the interval first, so that AddSchedule finds
                    // points there for the new working time.
                    if (auto* employee = dynamic_cast<TWorker*>(Workers().GetObjectA(worker, false)))
                        employee->Expand(params.GetFromDate(), params.GetToDate(), false);
                    changed = algorithm.AddSchedule(worker, plan, &params, &movement);
                    break;
                default: break;
                }
                if (changed) {
                    if (!iStoreEdit(algorithm, plan, params)) {
                        const std::string lost =
                            covered ? Transport::Translate("no se ha grabado la baja del empleado") + " " +
                                          EmployeeName(worker) + " " +
                                          Transport::Translate("ni la cobertura de") + " " +
                                          EmployeeName(movement.GetId())
                                    : Transport::Translate("no se ha grabado el movimiento del empleado") +
                                          " " + EmployeeName(worker);
                        iPushPlanNotStored(*plan, lost);
                        return false;
                    }
                    answer.AddProperty("ID_PLANN", utLong, static_cast<double>(id));
                    iAddEditReply(answer, algorithm, *plan);
                }
            }
        }
        answer.AddProperty("WORKER", utString, workerXml);
        // Empty unless the movement is a covered leave, the one case in which a second employee is
        // written.
        answer.AddProperty("WORKER2", utString, coverXml);
        return edit.Keep(answer, reply);
    } catch (const std::exception& e) {
        iPushServiceException(MovementException, &e);
        return false;
    }
}

// Common frame of the two services that delete a box: reads the bag, locks, opens the transaction
// and runs the step. A step that answers false or raises has its changes undone by the edit's
// destructor; one that answers true without having committed is committed here.
bool TPlannMgr::iBoxService(const std::string& parameters, const TBoxStep& step) {
    TSmartParams bag;
    if (!iReadBag(parameters, bag, ReadParamsFailure)) return false;
    TGlobalWriteLock lock;
    TParamsAlgorithm params;
    params.SetInmediateSave(true);
    params.SetReassignPosts(true);
    TPlannEdit edit(*this, params);
    try {
        // The employee's change and the plan's are stored together, or neither.
        edit.Begin();
        return step(bag, edit, params) && edit.Keep();
    } catch (const std::exception&) {
        iPushServiceException(DelIncidenceException, nullptr);
        return false;
    }
}

// Three answers: true when the box was deleted and the plan stored, false when storing failed, and
// no value when the algorithm did not delete it. DelIncidence goes on after no value, DelBoxPlann
// gives up.
std::optional<bool> TPlannMgr::iDelBox(TPlann* plan, TParamsAlgorithm& params, TItemPlann& item, TSmartParams& reply) {
    // The interval starts at 00:00 of the item's first day and ends at the item's end, which is
    // why callers run RestartEnd on the item beforehand.
    params.SetFromDate(item.GetInicio().Date());
    params.SetToDate(item.GetEndDate());
    TAlgorithm algorithm;
    if (!algorithm.DelItem(plan, &params, &item)) return std::nullopt;
    if (!iUpdateAndSave(&algorithm, plan)) {
        if (item.GetState() == tpIncidencia)
            iPushPlanNotStored(*plan, Transport::Translate("la incidencia del empleado") + " " +
                                          EmployeeName(item.GetWorker()) + " " +
                                          Transport::Translate("no se ha eliminado"));
        return false;
    }
    iAddEditReply(reply, algorithm, *plan);
    return true;
}

// Removes an incidence from the employee first and then from the plan, if one is named. No such
// box in the plan is accepted; a failed store of the plan undoes both.
bool TPlannMgr::DelIncidence(const std::string& parameters, std::string& reply) {
    return iBoxService(parameters, [&](TSmartParams& bag, TPlannEdit& edit, TParamsAlgorithm& params) {
        const int32_t worker = iBagLong(bag, "ID_OBJECT");
        int32_t id = iBagLong(bag, "ID_PLANN");
        TBasicPoint described;
        described.ReadFromStr(iBagString(bag, "POINT"));
        // Takes start and duration from the text and sets the type itself, so the text cannot make
        // this delete a point of another type.
        TCyclePoint point(described.GetInicio(), tpIncidencia, described.GetDuration());
        bag.Reset();
        std::string workerXml;
        edit.Employee(worker);
        if (!Workers().DelIncidence(worker, &point, workerXml)) return false;
        bag.AddProperty("WORKER", utString, workerXml);
        // A plan named 0 is none: the box goes only from a plan that is named.
        TPlann* plan = id != 0 ? edit.Prepare(id, point.GetInicio()) : nullptr;
        // The employee's change stands by itself, and the Keep in iBoxService commits it.
        if (!plan) return true;
        TItemPlann item(&point);
        item.SetWorker(worker);
        item.RestartEnd();
        if (!iDelBox(plan, params, item, bag).value_or(true)) return false;
        return edit.Keep(bag, reply);
    });
}

// Here the plan's box is what counts: without a plan, or when the algorithm does not delete the
// box, the answer is false and an incidence already taken from the employee is put back.
bool TPlannMgr::DelBoxPlann(const std::string& parameters, std::string& reply) {
    return iBoxService(parameters, [&](TSmartParams& bag, TPlannEdit& edit, TParamsAlgorithm& params) {
        TItemPlann item;
        // A box that does not read is looked for as it was read.
        iReadObject(iBagString(bag, "ITEMPLANN"), TItemPlann::Class, item);
        const int32_t worker = iBagLong(bag, "ID_OBJECT");
        item.SetWorker(worker);
        // The end has to be recalculated from start and duration, since iDelBox takes the end of
        // the interval from it.
        item.RestartEnd();
        int32_t id = iBagLong(bag, "ID_PLANN");
        bag.Reset();
        std::string workerXml;
        // An incidence also lives in the employee's own data and has to go from there as well. For
        // any other box the employee is not touched, and WORKER goes back empty.
        if (item.GetState() == tpIncidencia) {
            TCyclePoint point(item.GetInicio(), tpIncidencia, item.GetDuration());
            edit.Employee(worker);
            if (!Workers().DelIncidence(worker, &point, workerXml)) return false;
        }
        TPlann* plan = id != 0 ? edit.Prepare(id, item.GetInicio()) : nullptr;
        if (!plan || !iDelBox(plan, params, item, bag).value_or(false)) return false;
        bag.AddProperty("WORKER", utString, workerXml);
        return edit.Keep(bag, reply);
    });
}
