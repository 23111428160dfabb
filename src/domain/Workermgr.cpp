#include "Workermgr.h"

#include <memory>
#include <utility>

#include "Clasifymgr.h"
#include "Controlmgrs.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Hoursrest.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Worker.h"
#include "Xmlstream.h"

TWorkerMgr* WorkerMgr = nullptr;

namespace {

// Holds the edit lock of a cached object while it lives.
class TEditLock {
public:
    TEditLock(TBasicObjectMgr* mgr, int32_t id) : m_Mgr(mgr), m_Id(id), m_Locked(mgr->LockObject(id)) {}
    ~TEditLock() {
        if (m_Locked) m_Mgr->UnlockObject(m_Id);
    }
    TEditLock(const TEditLock&) = delete;
    TEditLock& operator=(const TEditLock&) = delete;
    explicit operator bool() const { return m_Locked; }

private:
    TBasicObjectMgr* m_Mgr;
    int32_t m_Id;
    bool m_Locked;
};

} // namespace

// Construction ------------------------------------------------------------------------------------

TWorkerMgr::TWorkerMgr() {
    TWorker().StartAutomatization();
    THoursRest().StartAutomatization();
    TPlanifyRest().StartAutomatization();
    m_MainTableName = MainTable;
    iReinit(false);
    iVerifyTables();
}

TWorkerMgr::~TWorkerMgr() {
    if (WorkerMgr == this) WorkerMgr = nullptr;
}

void TWorkerMgr::iVerifyTables() {
    if (ConnectionMgr) ConnectionMgr->ControlTable(MainTable, "INCIDENCES");
    TBasicObjectMgrS::iVerifyTables();
    iStoreNoReferenceAsNull("CALENDAR");
}

void TWorkerMgr::iSetNewDefaults(TBasicObject* object) {
    auto* worker = dynamic_cast<TWorker*>(object);
    if (!worker) return;
    const int32_t calendar = TBasicObjectMgr::GetDefaultObject(bcCalendario);
    worker->SetCalendar(calendar > 0 ? calendar : 0);
    TPhysicalProperty salary;
    salary.SetValue(DefaultSalary);
    // Not loaded here: a money unit that does not exist is reported by the employee's check.
    salary.SetUnity(TBasicObjectMgr::m_UnityMoney.GetRef());
    worker->SetSueldo(&salary);
}

TBasicObject* TWorkerMgr::iGetNewObject() {
    auto* worker = new TWorker();
    iSetNewDefaults(worker);
    return worker;
}

TBasicObject* TWorkerMgr::GetNewObject(TBasicSubclass subclass, bool realId) {
    TBasicObject* object = TBasicObjectMgrS::GetNewObject(subclass, realId);
    // The base's reset empties the calendar that iGetNewObject gave (the salary is kept).
    iSetNewDefaults(object);
    return object;
}

TWorker* TWorkerMgr::iCachedWorker(int32_t id) {
    return dynamic_cast<TWorker*>(GetObjectA(id, false));
}

std::string TWorkerMgr::iObjectXML(TBasicObject* object) {
    std::string xml;
    TXMLStream::WriteObject(xml, bcEmpleado, object);
    return xml;
}

// Classification ----------------------------------------------------------------------------------

int TWorkerMgr::iStoredMemberships(TSeance* session, TBasicObject* object) {
    try {
        std::unique_ptr<TGenericQuery> query(iGetQuery(session));
        if (!query) return -1;
        query->SQL.Add(std::string("SELECT COUNT(*) FROM ") + TClasifyMgr::MembersTable);
        query->SQL.Add(" WHERE CLASS = :pCLASS AND ID = :pID");
        query->ParamByName("pCLASS").SetInteger(bcEmpleado);
        query->ParamByName("pID").SetInteger(object->GetRef());
        query->Open();
        return query->Eof() ? 0 : query->Fields(0).AsInteger();
    } catch (const std::exception&) {
        return -1;
    }
}

void TWorkerMgr::iCompleteClasify(TSeance* session, TBasicObject* object) {
    TClasifyService* service = GetClasifyService();
    if (!service || !object) return;
    if (m_PendingStruct.Object == object) {
        const int32_t node = m_PendingStruct.Node;
        m_PendingStruct = {};
        if (node > 0) service->ClasifyObject(session, node, object);
    }
    if (ClasifyMgr && ClasifyMgr->IsClasified(bcEmpleado, object->GetRef())) return;
    // The save's own membership (node 14) is written in the session and joins the cache only
    // once it commits: the stored rows are asked as the session sees them. Without a readable
    // membership table nothing tells, and nothing is done.
    if (iStoredMemberships(session, object) == 0) service->ClasifyObject(session, UnclasifiedNode, object);
}

// Import ------------------------------------------------------------------------------------------

int TWorkerMgr::ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                              TBasicSubclass subclass) {
    struct TClear {
        TPendingStruct& Pending;
        ~TClear() { Pending = {}; }
    } clear{m_PendingStruct};
    return TBasicObjectMgrS::ImportFromXML(operation, count, xml, subclass);
}

void TWorkerMgr::iCompleteImportObj(TBasicObject* object, pugi::xml_node node) {
    using Transport::Translate;
    auto* worker = dynamic_cast<TWorker*>(object);
    if (!worker) return;

    m_PendingStruct = {worker, 0};
    if (const pugi::xml_attribute structure = node.attribute("STRUCT")) {
        if (ClasifyMgr)
            if (TBasicObject* found = ClasifyMgr->GetObjectS(structure.value(), false))
                m_PendingStruct.Node = found->GetRef();
    } else {
        PushMessage(Translate("El empleado no está asociado a ninguna estructura"));
    }

    const pugi::xml_attribute schedule = node.attribute("SCHEDULE");
    if (!schedule) {
        PushMessage(Translate("El empleado no tiene restricciones de contrato"));
        return;
    }
    worker->ResetCycles();
    const std::string postCode = node.attribute("POST").value();

    TPlanifyRest contract;
    contract.SetInitWorkRest(worker->GetAlterInit());
    contract.SetEndWork(worker->GetAlterEnd());
    TCyclePointMgr cycles;
    TPlanifyRest* stored = TPlanifyRest::Cast(cycles.AddCycle(&contract, nullptr, false));
    if (!stored) return;
    if (!postCode.empty()) {
        SmartObject post(bcPlaza);
        if (post.Exists(postCode)) {
            stored->SetActivity(post.GetRef());
            worker->SetProfessions(GetPostProfessions(post.GetPointer()));
        }
    }
    SmartObject sequence(bcHorarios);
    if (sequence.Exists(std::string(schedule.value()))) stored->SetSchedule(sequence.GetRef());
    stored->ActualizeDuration();
    std::string xml;
    if (cycles.SaveCyclesToXML(xml)) worker->SetRestrictions(xml);
}

// Planning ----------------------------------------------------------------------------------------

TBasicObjectList TWorkerMgr::Expand(const TFecha& from, const TFecha& to, bool, bool) {
    TBasicObjectList workers;
    GetObjectList(workers, bsGenerico, 0, false);
    for (TBasicObject* object : workers)
        if (auto* worker = dynamic_cast<TWorker*>(object)) worker->Expand(from, to, true);
    return workers;
}

TBasicObjectList TWorkerMgr::Expand(const TObjectRefList& ids, const TFecha& from, const TFecha& to, bool, bool) {
    TBasicObjectList workers;
    if (ids.empty()) return workers;
    GetObjectListID(ids, workers, false);
    for (TBasicObject* object : workers)
        if (auto* worker = dynamic_cast<TWorker*>(object)) worker->Expand(from, to, true);
    return workers;
}

bool TWorkerMgr::AddIncidence(int32_t employee, TCyclePoint* incidence, std::string& reply) {
    if (!incidence) return false;
    // An incidence takes time: one that ends where or before it starts is nobody's absence.
    if (incidence->GetDuration().Value() <= 0) {
        PushMessage(Transport::Translate("La fecha de fin de la incidencia ha de ser posterior a la de inicio"));
        return false;
    }
    TGlobalWriteLock write;
    TWorker* worker = iCachedWorker(employee);
    if (!worker) return false;
    TEditLock lock(this, employee);
    if (!lock) return false;

    std::unique_ptr<TCyclePoint> copy(dynamic_cast<TCyclePoint*>(incidence->Instance()));
    if (!copy || !worker->AddIncidence(copy.get())) {
        PushMessage("ERR - " + Transport::Translate("Error: La incidencia SOLAPA con otra del mismo empleado"));
        return false;
    }
    TCyclePoint* stored = copy.release();
    bool saved = false;
    try {
        saved = SaveObject(worker);
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TWorkerMgr::AddIncidence()\r\n") + e.what());
    }
    if (!saved) {
        // The employee goes back to what he was: the incidence leaves his list again.
        worker->DelIncidence(stored);
        delete stored;
        return false;
    }
    reply = iObjectXML(worker);
    return true;
}

bool TWorkerMgr::DelIncidence(int32_t employee, TCyclePoint* incidence, std::string& reply) {
    using Transport::Translate;
    if (!incidence) return false;
    TGlobalWriteLock write;
    TWorker* worker = iCachedWorker(employee);
    if (!worker) return false;
    TEditLock lock(this, employee);
    if (!lock) {
        PushMessage("ERR - " + Translate("No fue posible bloquear el empleado para su modificación"));
        return false;
    }
    incidence->SetEndDate(incidence->GetInicio() + incidence->GetDuration());
    TBasicPointMgr* incidences = worker->GetIncidencesMgr();
    TBasicPoint* found = incidences->GetFirstPoint(incidence->GetInicio(), incidence->GetEndDate());
    auto* removed = dynamic_cast<TCyclePoint*>(found);
    if (!removed) return false;
    worker->DelIncidence(removed);
    bool saved = false;
    try {
        saved = SaveObject(worker);
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TWorkerMgr::DelIncidence()\r\n") + e.what());
    }
    if (!saved) {
        // It was in the list a moment ago: it goes back to its place.
        if (!incidences->AddUnique(removed)) incidences->Add(removed);
        incidences->Sort();
        PushMessage("ERR - " + Translate("No fue posible grabar la modificación del empleado"));
        return false;
    }
    delete removed;
    reply = iObjectXML(worker);
    return true;
}

bool TWorkerMgr::iMovementDatesValid(const TPlanifyRest& movement) {
    // The end date names the movement's last day: it may be its first one, never earlier.
    if (movement.GetEndWork() >= movement.GetInitWorkRest()) return true;
    PushMessage(Transport::Translate("La fecha de fin del movimiento no puede ser anterior a la de inicio"));
    return false;
}

bool TWorkerMgr::iMovementCopy(const TWorker& worker, const TPlanifyRest& movement, TWorker& copy,
                               std::string& overlaps) {
    copy.CopyFrom(worker, true);
    copy.SetSueldo(&worker.GetSueldo());
    TPlanifyRest added(movement);
    copy.AddCycle(&added, nullptr, false);
    // The days the movement changes are the ones to test.
    copy.Expand(movement.GetInicio(), movement.GetEndDate(), true);
    return !copy.PointsSolap(overlaps);
}

void TWorkerMgr::iRefuseMovement(const std::string& overlaps) {
    PushMessage(Transport::Translate("El movimiento no se puede hacer porque provoca un solape de horarios"));
    if (!overlaps.empty()) PushMessage(overlaps);
}

bool TWorkerMgr::CanAddMovement(int32_t employee, const TPlanifyRest& movement) {
    if (!iMovementDatesValid(movement)) return false;
    TGlobalWriteLock write;
    const TWorker* worker = iCachedWorker(employee);
    if (!worker) return false;
    TWorker copy;
    std::string overlaps;
    const bool fits = iMovementCopy(*worker, movement, copy, overlaps) && copy.AutoControl();
    copy.ResetPoints();
    if (!fits) iRefuseMovement(overlaps);
    return fits;
}

bool TWorkerMgr::AddMovement(int32_t employee, TPlanifyRest& movement, std::string& reply) {
    if (!iMovementDatesValid(movement)) return false;
    // The row counts the days of its period, as a contract row does; a reduction keeps there the
    // percentage of the working day.
    if (movement.GetRestType() != rtReduccion) movement.ActualizeDaysWork();
    TGlobalWriteLock write;
    TWorker* worker = iCachedWorker(employee);
    if (!worker) return false;
    TEditLock lock(this, employee);
    if (!lock) return false;

    TWorker copy;
    std::string overlaps;
    bool saved = false;
    if (iMovementCopy(*worker, movement, copy, overlaps)) {
        try {
            saved = SaveObject(&copy);
        } catch (const std::exception& e) {
            if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TWorkerMgr::AddMovement()\r\n") + e.what());
        }
    }
    copy.ResetPoints();
    if (!saved) {
        iRefuseMovement(overlaps);
        return false;
    }
    worker->CopyFrom(copy, true);
    reply = iObjectXML(worker);
    return true;
}

// Start-up ----------------------------------------------------------------------------------------

void RegisterWorkerMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TWorkerMgr()); };
    factory.Publish = [](TBasicObjectMgr* mgr) { WorkerMgr = dynamic_cast<TWorkerMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msWorker, std::move(factory));
}
