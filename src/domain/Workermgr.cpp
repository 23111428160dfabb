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
    // Takes over a lock the caller holds already.
    TEditLock(TBasicObjectMgr* mgr, int32_t id, bool held) : m_Mgr(mgr), m_Id(id), m_Locked(held) {}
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

// The days of a movement, its last day included, as "del 18/01/2027 al 22/01/2027".
std::string MovementDays(const TPlanifyRest& movement) {
    return Transport::Translate("del") + " " + movement.GetInitWorkRest().ToString("dd/mm/yyyy") + " " +
           Transport::Translate("al") + " " + movement.GetEndWork().ToString("dd/mm/yyyy");
}

// Whether two rows share a day: each runs from its first day to its last one, both whole.
bool ShareADay(const TPlanifyRest& a, const TPlanifyRest& b) {
    return a.GetInitWorkRest().Date() <= b.GetEndWork().Date() &&
           b.GetInitWorkRest().Date() <= a.GetEndWork().Date();
}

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

void TWorkerMgr::iStartImportObj(TBasicObject* object) {
    auto* worker = dynamic_cast<TWorker*>(object);
    if (const int year = iImportContext().WorkYear; worker && year > 0) worker->SetEmploymentYear(year);
}

void TWorkerMgr::iCompleteImportObj(TBasicObject* object, pugi::xml_node node) {
    using Transport::Translate;
    auto* worker = dynamic_cast<TWorker*>(object);
    if (!worker) return;

    // The codes are looked up before anything changes: one that names nothing refuses the record.
    const pugi::xml_attribute structure = node.attribute("STRUCT");
    int32_t structNode = 0;
    if (const std::string code = structure.value(); ClasifyMgr && !Trim(code).empty()) {
        TBasicObject* found = ClasifyMgr->GetObjectS(code, false);
        if (!found) RefuseUnknownReference("STRUCT", bcClasificacion, code);
        structNode = found->GetRef();
    }
    const pugi::xml_attribute schedule = node.attribute("SCHEDULE");
    SmartObject post(bcPlaza);
    SmartObject sequence(bcHorarios);
    if (schedule) {
        if (const std::string code = node.attribute("POST").value();
            !Trim(code).empty() && !post.Exists(code))
            RefuseUnknownReference("POST", bcPlaza, code);
        if (const std::string code = schedule.value(); !Trim(code).empty() && !sequence.Exists(code))
            RefuseUnknownReference("SCHEDULE", bcHorarios, code);
    }

    m_PendingStruct = {worker, structNode};
    if (!structure) PushMessage(Translate("El empleado no está asociado a ninguna estructura"));
    if (!schedule) {
        PushMessage(Translate("El empleado no tiene restricciones de contrato"));
        return;
    }

    // The record's contract: one "Contrato" row over his whole employment.
    TPlanifyRest contract;
    contract.SetInitWorkRest(worker->GetAlterInit());
    contract.SetEndWork(worker->GetAlterEnd());
    if (post.GetRef() > 0) contract.SetActivity(post.GetRef());
    if (sequence.GetRef() > 0) contract.SetSchedule(sequence.GetRef());
    contract.ActualizeDuration();
    // It takes the place of the contract rows it shares a day with, and of those only: his
    // movements (vacations, leaves, covers, changes of post, reduced days), his agreements and
    // the contract rows of other periods stay as they are.
    TCyclePointMgr cycles;
    for (TBasicPoint* point : worker->GetCyclePoints()) {
        const TPlanifyRest* row = TPlanifyRest::Cast(point);
        if (row && row->GetRestType() == rtContrato && ShareADay(*row, contract)) continue;
        cycles.AddCycle(point, nullptr, false);
    }
    cycles.AddCycle(&contract, nullptr, false);
    std::string xml;
    if (!cycles.SaveCyclesToXML(xml))
        throw Exception(Translate("No fue posible preparar las restricciones del empleado"));
    worker->SetRestrictions(xml);
    if (post.GetRef() > 0) worker->SetProfessions(GetPostProfessions(post.GetPointer()));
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

std::string TWorkerMgr::WorkerName(const TWorker& worker) {
    return worker.ShownName(TNameForm::Brackets);
}

bool TWorkerMgr::iLockForEdit(const TWorker& worker) {
    // Said here, by name: the lock's own message does not tell which employee it is.
    if (IsLocked(worker.GetRef())) {
        PushMessage("ERR - " + Transport::Translate("El empleado") + " " + WorkerName(worker) + " " +
                    Transport::Translate("está abierto para su modificación en otra ventana: ciérrela y vuelva a intentarlo"));
        return false;
    }
    return LockObject(worker.GetRef());
}

bool TWorkerMgr::iMovementFits(const TWorker& worker, const TPlanifyRest& movement, TMovementSide side,
                               TWorker& copy) {
    using Transport::Translate;
    const std::string who = Translate("El empleado") + " " + WorkerName(worker) + " ";
    bool fits = true;
    // Another movement on one of its days: the employee's record would hold both. Contract rows
    // are the frame movements lie in, and are not compared with them.
    const bool contract = movement.GetRestType() == rtContrato;
    for (const TBasicPoint* point : worker.GetCyclePoints()) {
        const TPlanifyRest* other = TPlanifyRest::Cast(point);
        if (contract || !other || other->GetRestType() == rtContrato || !ShareADay(*other, movement)) continue;
        const std::string held = Translate("un movimiento de") + " " + other->GetRestTypeStr() + " " + MovementDays(*other);
        if (side == msCover)
            PushMessage("ERR - " + who + Translate("no puede hacer la cobertura: tiene") + " " + held);
        else
            PushMessage("ERR - " + who + Translate("ya tiene") + " " + held + " " + Translate("en esas fechas"));
        fits = false;
    }
    if (!fits) return false;

    copy.CopyFrom(worker, true);
    copy.SetSueldo(&worker.GetSueldo());
    TPlanifyRest added(movement);
    copy.AddCycle(&added, nullptr, false);
    // The days the movement changes are the ones to test.
    copy.Expand(movement.GetInicio(), movement.GetEndDate(), true);
    std::string overlaps;
    if (copy.PointsSolap(overlaps)) {
        if (side == msCover)
            PushMessage("ERR - " + who + Translate("no puede hacer la cobertura porque provoca un solape de horarios"));
        else
            PushMessage(Translate("El movimiento no se puede hacer porque provoca un solape de horarios"));
        if (!overlaps.empty()) PushMessage(overlaps);
        fits = false;
    }
    copy.ResetPoints();
    return fits;
}

bool TWorkerMgr::AddMovement(int32_t employee, TPlanifyRest& movement, std::string& reply) {
    if (!iMovementDatesValid(movement)) return false;
    // The row counts the days of its period, as a contract row does; a reduction keeps there the
    // percentage of the working day.
    if (movement.GetRestType() != rtReduccion) movement.ActualizeDaysWork();
    TGlobalWriteLock write;
    TWorker* worker = iCachedWorker(employee);
    if (!worker || !iLockForEdit(*worker)) return false;
    TEditLock lock(this, employee, true);

    TWorker copy;
    if (!iMovementFits(*worker, movement, msOwn, copy)) return false;
    bool saved = false;
    try {
        saved = SaveObject(&copy);
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TWorkerMgr::AddMovement()\r\n") + e.what());
    }
    if (!saved) {
        PushMessage("ERR - " + Transport::Translate("No fue posible grabar el movimiento del empleado") + " " +
                    WorkerName(*worker));
        return false;
    }
    worker->CopyFrom(copy, true);
    reply = iObjectXML(worker);
    return true;
}

TPlanifyRest TWorkerMgr::CoverOf(const TWorker* absent, const TPlanifyRest& leave) {
    TPlanifyRest cover(&leave);
    const TPlanifyRest* row = absent ? TPlanifyRest::Cast(absent->FindCycle(leave.GetInitWorkRest())) : nullptr;
    if (absent) cover.SetId(absent->GetRef());
    if (row) {
        cover.SetActivity(row->GetActivity());
        cover.SetSchedule(row->GetSchedule());
        cover.SetDescription(absent->GetFullName());
    }
    // Its days are those of the leave.
    cover.SetRestType(rtCobertura);
    return cover;
}

bool TWorkerMgr::AddCoveredLeave(int32_t employee, TPlanifyRest& leave, std::string& reply, std::string& coverReply) {
    using Transport::Translate;
    if (!iMovementDatesValid(leave)) return false;
    if (leave.GetRestType() != rtReduccion) leave.ActualizeDaysWork();
    const int32_t coverId = leave.GetId();
    if (coverId == employee) {
        PushMessage("ERR - " + Translate("El empleado que realizará la cobertura debe ser diferente"));
        return false;
    }
    TGlobalWriteLock write;
    TWorker* absent = iCachedWorker(employee);
    if (!absent) return false;
    TWorker* cover = coverId > 0 ? iCachedWorker(coverId) : nullptr;
    if (!cover) {
        PushMessage("ERR - " + Translate("El empleado que realizará la cobertura no existe"));
        return false;
    }
    // Both locked before anything is checked or stored: neither changes under the edit.
    if (!iLockForEdit(*absent)) return false;
    TEditLock absentLock(this, employee, true);
    if (!iLockForEdit(*cover)) return false;
    TEditLock coverLock(this, coverId, true);

    const TPlanifyRest covering = CoverOf(absent, leave);
    TWorker absentCopy, coverCopy;
    // Both sides are checked, so that every reason is told at once.
    const bool absentFits = iMovementFits(*absent, leave, msOwn, absentCopy);
    const bool coverFits = iMovementFits(*cover, covering, msCover, coverCopy);
    if (!absentFits || !coverFits) return false;

    TBasicObjectList both{&absentCopy, &coverCopy};
    bool saved = false;
    try {
        saved = SaveObjects(both) == static_cast<int>(both.size());
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TWorkerMgr::AddCoveredLeave()\r\n") + e.what());
    }
    if (!saved) {
        PushMessage("ERR - " + Translate("No fue posible grabar la baja del empleado") + " " + WorkerName(*absent) + " " +
                    Translate("con la cobertura de") + " " + WorkerName(*cover) + ": " +
                    Translate("no se ha grabado ninguna de las dos"));
        return false;
    }
    absent->CopyFrom(absentCopy, true);
    cover->CopyFrom(coverCopy, true);
    reply = iObjectXML(absent);
    coverReply = iObjectXML(cover);
    return true;
}

// Start-up ----------------------------------------------------------------------------------------

void RegisterWorkerMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TWorkerMgr()); };
    factory.Publish = [](TBasicObjectMgr* mgr) { WorkerMgr = dynamic_cast<TWorkerMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msWorker, std::move(factory));
}
