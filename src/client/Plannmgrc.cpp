/*
 * Gives the client its access to plans: loading and sharing them, planning them, editing them and
 * showing them. The work on a plan is done by the model manager that iModel finds. An edit goes
 * out as text through iEdit and iCallService, and the reply is read as a bag of named values and
 * applied by iActualizeWorkers to the plan in hand and the held employees, which then announces
 * the change. Loads are counted as uses, so a plan taken with LoadPlann has to be given back with
 * UnloadObject. The views either show the plan's own objects or lay schedules out afresh for their
 * own days, with TObjectRows keeping a Gantt in step with later changes.
 */
#include "Plannmgrc.h"

#include <charconv>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Callbacksmgr.h"
#include "Clasifymgrc.h"
#include "Complexproperty.h"
#include "Controlmgrs.h"
#include "Cyclepoint.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Rutinas/Rutinasfecha.h"
#include "Sessionui.h"
#include "Smartobject.h"
#include "Smartparams.h"
#include "Translate.h"
#include "Worker.h"
#include "Workermgrc.h"
#include "Xmlstream.h"

// The constructor does not set this pointer; the destructor clears it, and only when it points at
// the instance going away.
TPlannMgrC* PlannMgrC = nullptr;

namespace {

using Transport::Translate;

void Status(const char* text) {
    if (MessagesMgr) MessagesMgr->ShowMessage(Translate(text));
}

// A load's status text, cleared when the load ends.
class TLoadStatus {
public:
    // Without a text the load shows its own steps.
    explicit TLoadStatus(const char* text) {
        if (text) Status(text);
    }
    // Clears the line even when the constructor got no text, because the load may have shown its
    // own steps through Status in the meantime.
    ~TLoadStatus() {
        if (MessagesMgr) MessagesMgr->ShowMessage(std::string());
    }
    // A copy would clear the status line when it died, while the load it was copied from was still
    // running.
    TLoadStatus(const TLoadStatus&) = delete;
    TLoadStatus& operator=(const TLoadStatus&) = delete;
};

// Without a classification manager there is no filter to ask, so everything counts as visible.
bool Visible(TBasicClass cls, int32_t id) {
    return !ClasifyMgrC || ClasifyMgrC->IsVisible(cls, id);
}

// Gives an empty string when there is no message manager, so an error text assigned from it is
// emptied rather than left with an earlier message.
std::string PopMessages() {
    return MessagesMgr ? MessagesMgr->PopAllMessages() : std::string();
}

// A missing property and an empty one both come back as empty text. Where the difference matters,
// as with ID_PLANN or FREETASKS, the callers test GetProperty first.
std::string ReplyText(const TSmartParams& reply, const char* key) {
    TComplexProperty* value = reply.GetProperty(key);
    return value ? value->AsString() : std::string();
}

// A parameter object's object XML; false when it cannot be written.
bool WriteParams(TParamsAlgorithm& params, std::string& text) {
    try {
        return TXMLStream::WriteObject(text, TParamsAlgorithm::Class, &params);
    } catch (const std::exception&) {
        // An exception from the writer counts as a failed write, so the edits return before any
        // service is called.
        return false;
    }
}

bool WriteBag(TSmartParams& bag, std::string& text) {
    try {
        return bag.WriteObject(text);
    } catch (const std::exception&) {
        return false;
    }
}

// An item's object XML (class 23); false when it cannot be written.
bool WriteItem(const TItemPlann& item, std::string& text) {
    try {
        // The cast only removes const for the writer's parameter; the item is handed over to be
        // written out, not to be changed.
        return TXMLStream::WriteObject(text, bcTareaPlan, const_cast<TItemPlann*>(&item));
    } catch (const std::exception&) {
        return false;
    }
}

// Returns the row it was given so that a caller can label it and pass it on in one expression.
TBasicPointMgr* Labelled(TBasicPointMgr* row, int32_t id, const std::string& code, const std::string& code2) {
    row->m_Id = static_cast<uint32_t>(id);
    row->m_Code = code;
    row->m_Code2 = code2;
    return row;
}

// An employee's labels on a row: his code and name, professions, CODEX.
TBasicPointMgr* LabelWorker(TBasicPointMgr* row, TWorker* worker) {
    worker->LabelRow(*row);
    return row;
}

TBasicPointMgr* LabelPost(TBasicPointMgr* row, TActivity* post) {
    Labelled(row, post->GetRef(), post->GetCode(), post->GetProfessionsName());
    row->m_Group1 = post->GetActivityTypeStr();
    return row;
}

// Null when there is no manager, when the manager gives no object or when the object is not an
// employee. With load false the manager is asked not to fetch, so callers must be ready to skip an
// id.
TWorker* CachedWorker(int32_t id, bool load) {
    return WorkerMgrC ? dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(id, load)) : nullptr;
}

TActivity* CachedPost(int32_t id, bool load) {
    return ActivityMgrC ? dynamic_cast<TActivity*>(ActivityMgrC->GetObjectA(id, load)) : nullptr;
}

// Whether a point laid out up to the day of `last` starts by the end of that day: an employee's
// expansion reaches the day after, which a view of the days asked for does not show.
bool StartsByTheDayOf(const TBasicPoint* point, const TFecha& last) {
    // The limit is the first second of the next day and is itself left out. If the last day begins
    // at second 864000, the limit is 950400: a point starting at 950399 is shown, one starting at
    // 950400 is not.
    return point->StartValue() < last.Date() + SecondsPerDay;
}

// Takes the employee's prepared uses back while his text is read, and gives them again afterwards
// (re-expanding his points), on every way out.
class TPreparedUses {
public:
    // The count is read before the first Cancel and kept, so that the destructor gives back
    // exactly as many uses as were taken. An object with no prepared uses passes through both
    // loops untouched.
    explicit TPreparedUses(TBasicObject* object) : m_Object(object), m_Count(object->PrepareCount()) {
        for (int i = 0; i < m_Count; ++i)
            m_Object->Cancel();
    }
    ~TPreparedUses() {
        for (int i = 0; i < m_Count; ++i)
            m_Object->Prepare();
    }
    // Two guards over one object would each call Prepare for the same cancelled uses and leave the
    // count too high.
    TPreparedUses(const TPreparedUses&) = delete;
    TPreparedUses& operator=(const TPreparedUses&) = delete;

private:
    TBasicObject* m_Object;
    int m_Count;
};

} // namespace

TPlannMgrC::TPlannMgrC() {
    // Called on a temporary plan that is destroyed at the end of the statement, so what it starts
    // cannot rely on that instance.
    TPlann().StartAutomatization();
    iReinit(false);
}

TPlannMgrC::~TPlannMgrC() {
    // Another manager may have been put in the global by now, and that one must stay reachable.
    if (PlannMgrC == this) PlannMgrC = nullptr;
}

TBasicObject* TPlannMgrC::iGetNewObject() {
    return new TPlann();
}

TWindowRef TPlannMgrC::GetBrowser(TWindowRef owner) {
    return WindowServices.MakePlannBrowser(owner);
}

// Null when the model manager is not there or is of another type. The methods here test the result
// on each call instead of keeping the pointer.
TPlannMgr* TPlannMgrC::iModel() {
    return dynamic_cast<TPlannMgr*>(ControlMgrs::GetModelMgr(ControlMgrs::msPlann));
}

// Saving ------------------------------------------------------------------------------------------

bool TPlannMgrC::SaveObject(TBasicObject* object) {
    if (!object) return false;
    // Set before the base class saves, so that the state written already carries it.
    object->SetActivity(1);
    const bool saved = TBasicObjectMgrC::SaveObject(object);
    if (saved) {
        // An edited copy may have been saved while windows still hold the cached instance. That
        // instance takes over the saved content, keeping its address, and its listeners are told.
        // When the cached object is the very one saved there is nothing to copy.
        TBasicObject* cached = iCached(object->GetRef());
        if (cached && cached != object) {
            cached->CopyFrom(*object, true);
            iAnnounce(cached, ctObjectChanged, object->GetClass(), object->GetRef());
        }
    }
    return saved;
}

TBasicObject* TPlannMgrC::GetCopyObject(TBasicObject* source, bool realId) {
    auto* plan = dynamic_cast<TPlann*>(source);
    // A plan that is not whole is loaded through the model before the base class copies it. The
    // returned pointer is not needed, but the order is: after the copy, the load would come too
    // late for it.
    if (TPlannMgr* model = iModel(); plan && !plan->IsWhole() && model) model->LoadPlann(plan->GetRef());
    return TBasicObjectMgrC::GetCopyObject(source, realId);
}

// Loading -----------------------------------------------------------------------------------------

bool TPlannMgrC::iCompleteLoad(void*, TPlann* plan) {
    if (!plan) return true;
    // Asks a manager for the objects of one class that the plan refers to. The resulting list is
    // dropped, since the call is made so that the managers hold them: the analyses later look up
    // posts and employees without loading.
    const auto fetch = [plan](TBasicObjectMgrC* mgr, TBasicClass cls) {
        if (!mgr) return;
        TObjectRefList ids;
        plan->GetObjectsClass(cls, ids);
        TBasicObjectList objects;
        mgr->GetObjectListID(ids, objects, true);
    };
    fetch(ActivityMgrC, bcPlaza);
    fetch(WorkerMgrC, bcEmpleado);
    return true;
}

TPlann* TPlannMgrC::iTakeLoad(TPlann* plan) {
    if (!plan) return nullptr;
    iCompleteLoad(nullptr, plan);
    // A plan already registered gets one more use instead. Either way a load counts once, which is
    // what the matching UnloadObject takes back.
    if (!RegisterObject(plan)) iAddUse(plan);
    return plan;
}

TPlann* TPlannMgrC::LoadPlann(int32_t id) {
    TPlannMgr* model = iModel();
    return iTakeLoad(model ? model->LoadPlann(id) : nullptr);
}

TPlann* TPlannMgrC::LoadPlannReal() {
    TSessionCursor cursor(SessionCursor::HourGlass);
    TPlann* plan = nullptr;
    bool created = false;
    {
        // The inner block ends the status before the messages below are shown. In the same scope
        // its destructor would run last and wipe the name of the real plan from the line.
        TLoadStatus status("Cargando el plan real");
        TPlannMgr* model = iModel();
        plan = iTakeLoad(model ? model->LoadPlanReal(RutinasFecha::StartViewDate, &created) : nullptr);
        // Remembered so that UnloadObject keeps this plan in the cache even after its last user
        // has let it go.
        if (plan) m_RealPlans.insert(plan->GetRef());
    }
    if (plan && MessagesMgr) {
        // The planner is told which plan he works on: a year without one gets a new, empty plan.
        const std::string shown = std::to_string(RutinasFecha::StartViewDate.Year()) + ": " + plan->GetCode();
        if (created) MessagesMgr->PushMessage(Translate("Se ha creado un plan real nuevo para el año") + " " + shown);
        MessagesMgr->ShowMessage(Translate("Plan real del año") + " " + shown);
    }
    return plan;
}

// Answers with an id without taking a use of the plan; 0 stands for no model.
int32_t TPlannMgrC::RealPlanOf(const TFecha& date) {
    TPlannMgr* model = iModel();
    return model ? model->iGetPlanReal(date) : 0;
}

bool TPlannMgrC::UnloadObject(int32_t id, bool remove) {
    // Looked up before the base class takes a use away, because the tests below need the plan
    // itself and not just its id.
    auto* plan = dynamic_cast<TPlann*>(iCached(id));
    if (!TBasicObjectMgrC::UnloadObject(id, remove)) return false;
    // The one use left is the model's own, that of its cache.
    TPlannMgr* model = iModel();
    // Decides whether the plan stays cached. A count of 2 means someone besides the model still
    // uses it; a locked plan, one opened as a real plan, and the one the model names as real for
    // its start date stay too. The use has been given back in all these cases, hence true.
    if (!plan || !model || iUseCount(plan) > 1 || IsLocked(id) || m_RealPlans.contains(id) ||
        model->iGetPlanReal(plan->GetStart()) == id)
        return true;
    {
        // The lock covers the cache and its code index, which must change together, and is
        // released before the model is called.
        TGlobalWriteLock lock;
        m_Cache.erase(id);
        iDropCodeIndex();
    }
    // The model is asked to unload under the negated id and then under the id itself; for plan 12
    // the calls are for -12 and 12.
    model->UnloadObject(-id, true);
    model->UnloadObject(id, true);
    return true;
}

bool TPlannMgrC::IsBehindStore(const TPlann& plan) {
    TPlannMgr* model = iModel();
    if (!model) return false;
    // The model is refreshed first, otherwise the comparison would be made with whatever it last
    // held. If the model then returns the very plan that was passed in, there is nothing to
    // compare and the answer is false, as it is when the plan cannot be loaded.
    model->RefreshFromStore(plan.GetRef());
    const TPlann* stored = model->LoadPlann(plan.GetRef());
    return stored && stored != &plan &&
           !TBasicObjectMgrS::SameChange(stored->GetLastChange(), plan.GetLastChange());
}

// Brings the caller's instance up to date in place, so pointers to it stay valid. The model is
// refreshed from the store, the plan is loaded through this manager and its content copied over.
// False means that there was no plan or that it could not be loaded.
bool TPlannMgrC::ReloadPlann(TPlann* plan) {
    if (!plan) return false;
    Status("Actualizando datos del plan");
    if (TPlannMgr* model = iModel()) model->RefreshFromStore(plan->GetRef());
    TPlann* loaded = LoadPlann(plan->GetRef());
    if (!loaded) return false;
    // The model's own instance is up to date already; copying it onto itself would empty it.
    if (loaded != plan) plan->CopyFrom(*loaded, true);
    // Gives back the use that LoadPlann took a few lines above; without it the plan's count would
    // grow with each reload.
    UnloadObject(loaded->GetRef(), false);
    return true;
}

// Planning ----------------------------------------------------------------------------------------

bool TPlannMgrC::Planify(TPlann* plan, const TParamsAlgorithm* params) {
    TPlannMgr* model = iModel();
    if (!model || !plan || !params) return false;
    // The model gets a copy it may write to, so the caller's parameters stay as they were.
    TParamsAlgorithm copy(*params);
    const bool done = model->Planify(plan, &copy, nullptr);
    // The list of activities belongs to the assignments as they stood before planning. It is
    // dropped here and filled again when a view calls FillActivitiesList.
    if (done) plan->ResetActivitiesList();
    return done;
}

void TPlannMgrC::RestartControlPresence() {
    if (TPlannMgr* model = iModel()) model->RestartControlPresence();
}

// The text goes in as the request and comes out as the reply. A service value outside the cases
// gives false, the same as a missing model.
bool TPlannMgrC::iCallService(TService service, std::string& text) {
    TPlannMgr* model = iModel();
    if (!model) return false;
    // The services read the request while they write to text, so the request needs storage of its
    // own.
    const std::string request = text;
    switch (service) {
    case svPlanifyObject:
        return model->PlanifyObject(request, text);
    case svReplanifyObject:
        return model->ReplanifyObject(request, text);
    case svAddIncidence:
        return model->AddIncidence(request, text);
    case svAddMovement:
        return model->AddMovement(request, text);
    case svDelBoxPlann:
        return model->DelBoxPlann(request, text);
    case svDelIncidence:
        return model->DelIncidence(request, text);
    case svAssignTask:
        return model->AssignTask(request, text);
    case svMoveItems:
        return model->MoveItems(request, text);
    }
    return false;
}

// Runs a service and, if it succeeds, passes the parsed reply to apply. The result says whether
// the service did the edit, not whether its reply could be read. With refusalOnList, a refusal
// returns before the messages are popped: they stay on the list for the open dialog and error is
// left alone.
template <class Apply>
bool TPlannMgrC::iEdit(TService service, std::string& text, std::string& error, Apply apply, bool refusalOnList) {
    const bool done = iCallService(service, text);
    if (!done && refusalOnList) return false;
    // Popped on success as well, since a completed edit may carry messages, and before apply runs,
    // so that apply can add its own text to error, as AddMovement does.
    error = PopMessages();
    if (done) {
        TSmartParams reply;
        bool read = false;
        try {
            read = reply.ReadObject(text);
        } catch (const std::exception&) {
            read = false;
        }
        if (read) apply(reply);
    }
    return done;
}

// Puts the plan as the client holds it, unsaved changes included, into the copy the model gives as
// its backup, so that the service that follows starts from what the user sees. It must run before
// iEdit. Nothing happens when the model cannot load the plan or when the backup is the same
// instance.
void TPlannMgrC::iHandOver(TPlann* plan) {
    TPlannMgr* model = iModel();
    if (!model || !plan || !model->LoadPlann(plan->GetRef())) return;
    auto* copy = dynamic_cast<TPlann*>(model->Backup(plan->GetRef()));
    if (copy && copy != plan) copy->CopyFrom(*plan, true);
}

void TPlannMgrC::iApplyFreeTasks(TPlann* plan, const TSmartParams& reply) {
    if (!plan) return;
    // The old free tasks go first. A reply without FREETASKS then leaves the plan with empty text
    // instead of tasks that may have been assigned since.
    plan->ResetFreeTasks();
    plan->SetFreeTasksStr(ReplyText(reply, "FREETASKS"));
    // In milliseconds; a reply without a readable time leaves the plan's as it was.
    const std::string stored = ReplyText(reply, "LASTCHANGE");
    int64_t milliseconds = 0;
    const auto [end, failure] = std::from_chars(stored.data(), stored.data() + stored.size(), milliseconds);
    // The whole text has to be a number that fits: "1500x" stops before the end and is ignored, as
    // is a value too large for 64 bits. The plan keeps its time in days, so 129600000 milliseconds
    // become 1.5.
    if (!stored.empty() && failure == std::errc() && end == stored.data() + stored.size())
        plan->SetLastChange(double(milliseconds) / double(MSecsPerDay));
}

bool TPlannMgrC::iObjectEdit(TService service, TPlann* plan, const TParamsAlgorithm* params, TBasicClass cls,
                             int32_t id, const std::function<void(TParamsAlgorithm&)>& adjust,
                             TObjectRefList& modified, std::string& error) {
    if (!plan || !params) return false;
    TParamsAlgorithm copy(*params);
    copy.SetPlann(plan->GetRef());
    copy.SetObjClass(cls);
    copy.SetObject1(id);
    // Runs on the copy after the common fields are set, so each operation can add its own setting
    // without touching the caller's parameters.
    adjust(copy);
    std::string text;
    if (!WriteParams(copy, text)) return false;
    // Done only once the request has been written, so a failed write leaves the model's copy of
    // the plan as it was.
    iHandOver(plan);
    return iEdit(service, text, error, [&](const TSmartParams& reply) {
        iApplyFreeTasks(plan, reply);
        // The employee's own record is not part of this reply: id 0 and an empty text make
        // iActualizeWorkers go straight to the plan.
        iActualizeWorkers(0, plan, modified, "", ReplyText(reply, "OBJECTPLANN"));
    });
}

bool TPlannMgrC::PlanifyObject(TPlann* plan, const TParamsAlgorithm* params, TBasicClass cls, int32_t id,
                               bool add, TObjectRefList& modified, std::string& error) {
    return iObjectEdit(
        svPlanifyObject, plan, params, cls, id, [add](TParamsAlgorithm& p) { p.SetOperation(add); }, modified,
        error);
}

bool TPlannMgrC::ReplanifyObject(TPlann* plan, const TParamsAlgorithm* params, TBasicClass cls, int32_t id,
                                 TObjectRefList& modified, std::string& error) {
    return iObjectEdit(
        svReplanifyObject, plan, params, cls, id, [](TParamsAlgorithm& p) { p.SetReassignPosts(true); },
        modified, error);
}

// Calls the model directly on the plan in hand, so there is no reply to apply. The parameters are
// copied to set the plan and the immediate save, and error receives the messages whether or not
// the update succeeds.
bool TPlannMgrC::ActualizeReferences(TPlann* plan, const TParamsAlgorithm* params, std::string& error) {
    TPlannMgr* model = iModel();
    if (!model || !plan || !params) return false;
    TParamsAlgorithm copy(*params);
    copy.SetPlann(plan->GetRef());
    copy.SetInmediateSave(true);
    Status("Actualizando referencias del plan");
    const bool done = model->ActualizeReferences(plan, &copy);
    error = PopMessages();
    if (done) plan->ResetActivitiesList();
    return done;
}

// Applies a reply that names its plan by id instead of being tied to one the caller holds. If
// ID_PLANN is missing, or that plan is not in this client's cache, plan stays null and just the
// employee's record is updated.
void TPlannMgrC::iApplyNamedPlann(int32_t employee, const TSmartParams& reply) {
    std::string objects;
    TPlann* plan = nullptr;
    if (reply.GetProperty("ID_PLANN")) {
        const auto id = static_cast<int32_t>(std::strtol(ReplyText(reply, "ID_PLANN").c_str(), nullptr, 10));
        plan = dynamic_cast<TPlann*>(iCached(id));
        if (plan) {
            iApplyFreeTasks(plan, reply);
            objects = ReplyText(reply, "OBJECTPLANN");
        }
    }
    // The callers have no window waiting for the list of changed employees, so it is filled and
    // thrown away.
    TObjectRefList discarded;
    iActualizeWorkers(employee, plan, discarded, ReplyText(reply, "WORKER"), objects);
}

bool TPlannMgrC::AddIncidence(int32_t employee, int32_t plan, const TCyclePoint& incidence,
                              std::string& error) {
    TParamsAlgorithm params;
    params.SetPlann(plan);
    params.SetObject1(employee);
    // The incidence travels as text inside the parameters, so the caller's point can go away once
    // the request is written.
    params.SetDato1(incidence.WriteToStr());
    params.SetInmediateSave(true);
    std::string text;
    if (!WriteParams(params, text)) return false;
    return iEdit(svAddIncidence, text, error,
                 [&](const TSmartParams& reply) { iApplyNamedPlann(employee, reply); });
}

bool TPlannMgrC::AddMovement(int32_t employee, int32_t plan, const TPlanifyRest& movement,
                             std::string& error) {
    // Calls from outside a dialog want the reasons for a refusal in error, not left on the message
    // list.
    return AddMovement(employee, plan, movement, error, false);
}

bool TPlannMgrC::AddMovement(int32_t employee, int32_t plan, const TPlanifyRest& movement, std::string& error,
                             bool refusalOnList) {
    TParamsAlgorithm params;
    params.SetPlann(plan);
    params.SetObject1(employee);
    // The movement's id goes as the second object. When the reply carries WORKER2, that text is
    // applied to the employee with this same id.
    params.SetObject2(movement.GetId());
    params.SetDato1(movement.WriteToStr());
    params.SetInmediateSave(true);
    params.SetReassignPosts(true);
    std::string text;
    if (!WriteParams(params, text)) return false;
    return iEdit(svAddMovement, text, error, [&](const TSmartParams& reply) {
        // Stored for the employee, but no task of the plan moved: the planner is told so.
        if (!reply.GetProperty("ID_PLANN")) {
            // By now iEdit has put the service's own messages in error, so this note goes after
            // them on a new line. The edit still counts as done.
            if (!error.empty()) error += "\n";
            error += Translate("El movimiento se ha registrado, pero no cambia ninguna tarea del plan");
        }
        iApplyNamedPlann(employee, reply);
        if (reply.GetProperty("WORKER2")) {
            TObjectRefList discarded;
            // A null plan limits this call to the second employee's record; the plan's part was
            // applied with the first one.
            iActualizeWorkers(movement.GetId(), nullptr, discarded, ReplyText(reply, "WORKER2"), "");
        }
    }, refusalOnList);
}

bool TPlannMgrC::DelBoxPlann(TPlann* plan, const TItemPlann& item, TObjectRefList& modified,
                             std::string& error) {
    if (!plan) return false;
    std::string itemText;
    if (!WriteItem(item, itemText)) return false;
    TSmartParams bag;
    bag.AddProperty("ID_PLANN", utLong, plan->GetRef());
    bag.AddProperty("ID_OBJECT", utLong, item.GetWorker());
    bag.AddProperty("ITEMPLANN", utString, itemText);
    std::string text;
    if (!WriteBag(bag, text)) return false;
    // Taken out of the item now, because the item may be one of the points that are replaced when
    // the reply is applied.
    const int32_t employee = item.GetWorker();
    return iEdit(svDelBoxPlann, text, error, [&](const TSmartParams& reply) {
        iApplyFreeTasks(plan, reply);
        iActualizeWorkers(employee, plan, modified, ReplyText(reply, "WORKER"),
                          ReplyText(reply, "OBJECTPLANN"));
    });
}

bool TPlannMgrC::DelIncidence(TPlann* plan, int32_t employee, const TBasicPoint& point,
                              TObjectRefList& modified, std::string& error) {
    if (!plan) return false;
    TSmartParams bag;
    bag.AddProperty("ID_PLANN", utLong, plan->GetRef());
    bag.AddProperty("ID_OBJECT", utLong, employee);
    bag.AddProperty("POINT", utString, point.WriteToStr());
    std::string text;
    if (!WriteBag(bag, text)) return false;
    return iEdit(svDelIncidence, text, error, [&](const TSmartParams& reply) {
        // The free tasks are dropped even if the reply brings none. Without FREETASKS the objects
        // text stays empty too, so the employees' assignments are left as they are and only the
        // record and the check on included employees are applied.
        plan->ResetFreeTasks();
        std::string objects;
        if (reply.GetProperty("FREETASKS")) {
            iApplyFreeTasks(plan, reply);
            objects = ReplyText(reply, "OBJECTPLANN");
        }
        iActualizeWorkers(employee, plan, modified, ReplyText(reply, "WORKER"), objects);
    });
}

bool TPlannMgrC::AddTask(TPlann* plan, int32_t employee, const TItemActivity& task, TObjectRefList& modified,
                         std::string& error) {
    if (!plan) return false;
    std::string taskText;
    TItemActivity::SaveToString(&task, taskText);
    TSmartParams bag;
    bag.AddProperty("ID_PLANN", utLong, plan->GetRef());
    bag.AddProperty("ID_OBJECT", utLong, employee);
    bag.AddProperty("FREETASK", utString, taskText);
    std::string text;
    if (!WriteBag(bag, text)) return false;
    // The task has to be assigned in the plan as it stands on the client, so the plan is handed
    // over after the request is ready and before the service is called.
    iHandOver(plan);
    return iEdit(svAssignTask, text, error, [&](const TSmartParams& reply) {
        iApplyFreeTasks(plan, reply);
        iActualizeWorkers(employee, plan, modified, "", ReplyText(reply, "OBJECTPLANN"));
    });
}

bool TPlannMgrC::MoveGanttBoxes(TPlann* plan, const TMoveBoxes& move, TObjectRefList& modified,
                                std::string& error) {
    // A move needs a source row and a source box that is a plan item. The target is optional,
    // since a box can be dropped where there is no other box.
    if (!plan || !move.SourceResource) return false;
    auto* moved = dynamic_cast<TItemPlann*>(move.SourceBox);
    if (!moved) return false;
    std::string textA, textB;
    if (!WriteItem(*moved, textA)) return false;
    // Without a target box textB stays empty, and without a target row the id sent is 0; a move to
    // an empty stretch of row 7 sends 7 with an empty ITEMPLANN_B.
    if (auto* target = dynamic_cast<TItemPlann*>(move.TargetBox))
        if (!WriteItem(*target, textB)) return false;
    TSmartParams bag;
    bag.AddProperty("ID_PLANN", utLong, plan->GetRef());
    bag.AddProperty("ID_OBJECT_A", utLong, static_cast<double>(move.SourceResource->m_Id));
    bag.AddProperty("ID_OBJECT_B", utLong,
                    move.TargetResource ? static_cast<double>(move.TargetResource->m_Id) : 0.0);
    bag.AddProperty("ITEMPLANN_A", utString, textA);
    bag.AddProperty("ITEMPLANN_B", utString, textB);
    std::string text;
    if (!WriteBag(bag, text)) return false;
    iHandOver(plan);
    return iEdit(svMoveItems, text, error, [&](const TSmartParams& reply) {
        iActualizeWorkers(0, plan, modified, "", ReplyText(reply, "OBJECTPLANN"));
    });
}

bool TPlannMgrC::ExecuteSetPresence(TPlann* plan, const TParamsAlgorithm* params, std::string& error) {
    if (!plan || !params) return false;
    // Today is the day proposed. Cancelling the dialog returns false without touching error, so
    // the caller can tell it from a refusal that brings messages.
    TDateTime day = Date();
    if (!WindowServices.GetDate(day, Translate(" Fecha de confirmación"))) return false;
    TPlannMgr* model = iModel();
    if (!model) return false;
    TParamsAlgorithm copy(*params);
    copy.SetPlann(plan->GetRef());
    copy.SetInmediateSave(true);
    // The day chosen in the dialog replaces any end date in the caller's parameters, but only in
    // the copy.
    copy.SetToDate(TFecha(day));
    Status("Actualizando referencias del plan");
    const bool done = model->ConfirmaPresencia(plan, &copy);
    error = PopMessages();
    return done;
}

// Applying a reply --------------------------------------------------------------------------------

void TPlannMgrC::iActualizeWorkers(int32_t employee, TPlann* plan, TObjectRefList& modified,
                                   const std::string& employeeText, const std::string& objectsText) {
    // The employee's record comes first and the plan second, and either part may be absent: an id
    // of 0 or an empty text skips the record.
    if (employee > 0 && !employeeText.empty()) {
        // An employee this client no longer holds is passed over; the plan is still applied.
        if (TWorker* worker = CachedWorker(employee, false)) {
            {
                // The block ends before the announcement, so the employee's points are expanded
                // again from the new data by the time listeners look at them.
                TPreparedUses uses(worker);
                try {
                    TBasicObjectMgr::ReadReply(employeeText, worker);
                } catch (const std::exception&) {
                }
            }
            iAnnounce(worker, ctObjectChanged, bcEmpleado, employee);
        }
    }
    // Without a plan the method ends here and modified keeps what it held. With one, the list is
    // emptied and filled with the employees found in the reply.
    if (!plan) return;
    modified.clear();
    bool changed = false;
    if (!objectsText.empty()) {
        TPlanifiedObjectList read;
        TPlanifiedObject::ReadObjects(objectsText, read);
        for (TPlanifiedObject* object : read) {
            // ReadObjects hands out bare pointers, so each object is owned here for one turn of
            // the loop and freed even when the plan does not take its points.
            std::unique_ptr<TPlanifiedObject> owned(object);
            const int32_t id = object->GetRef();
            object->SetClass(bcEmpleado);
            object->SetPlann(plan->GetRef());
            // Makes sure the plan has an entry for the employee before GetWorker looks for it.
            plan->AddWorker(id);
            if (TPlanifiedObject* target = plan->GetWorker(id)) {
                // The points change owner instead of being copied. The target drops its old ones
                // and takes the pointers, and the source then forgets them with ClearPoints; if it
                // kept them, they would go with the source object at the end of this turn.
                target->ResetPoints();
                TBasicPointMgr::TPointList points = object->GetPoints();
                target->Add(points);
                object->ClearPoints();
                changed = true;
            }
            modified.push_back(id);
        }
    }
    // A copy of the ids: the callbacks may run code that touches the plan's map.
    TObjectRefList planned;
    for (const auto& entry : plan->GetPlanifiedWorkers())
        planned.push_back(entry.first);
    for (int32_t id : planned) {
        // An employee still planned but no longer included in the plan loses his entry. With 1, 2
        // and 3 planned and only 1 and 3 included, 2 is removed.
        if (plan->Contain(bcEmpleado, id)) continue;
        // Announced before the deletion, because a Gantt may be showing the plan's own object as
        // its row and has to let go of it while it still exists.
        iAnnounce(plan, ctResourceRemoved, bcPlan, id);
        plan->DelWorker(id);
        changed = true;
    }
    // One announcement covers the whole reply, so listeners redraw once and not for each employee.
    if (changed) {
        plan->ResetActivitiesList();
        iAnnounce(plan, ctObjectChanged, bcPlan, plan->GetRef());
    }
}

// Views -------------------------------------------------------------------------------------------

TPlann* TPlannMgrC::iViewPlann(TPlann* plan) {
    // A null plan stands for the real plan of the view window, which is loaded and may be created.
    // Callers get null only after the user has been told.
    if (!plan) plan = LoadPlannReal();
    if (!plan) WindowServices.StopMsg(Translate("No existe el plan real"));
    return plan;
}

namespace {

// Copies the entries but not the objects: the pointers still belong to the plan and last only as
// long as it keeps them.
TPlannViewMap Filtered(const TPlanifiedObjects& objects, TBasicClass cls) {
    TPlannViewMap result;
    for (const auto& [id, object] : objects)
        if (Visible(cls, id)) result.emplace(id, object);
    return result;
}

// Tells the user about an empty result and still returns the map, so the caller receives an empty
// view and not an error.
TPlannViewMap Reported(TPlannViewMap map) {
    if (map.empty())
        WindowServices.StopMsg(Translate("No hay datos en el plan real o el filtro no permite mostrarlos"));
    return map;
}

} // namespace

TPlannViewMap TPlannMgrC::GetPlanifiedWorkers(TPlann* plan) {
    plan = iViewPlann(plan);
    if (!plan) return {};
    return Reported(Filtered(plan->GetPlanifiedWorkers(), bcEmpleado));
}

TPlannViewMap TPlannMgrC::GetPlanifiedActivities(TPlann* plan) {
    plan = iViewPlann(plan);
    if (!plan) return {};
    TSessionCursor cursor(SessionCursor::HourGlass);
    TLoadStatus status("Completando lista de actividades");
    // The list has to be filled before GetActivity is asked for a post, since other operations
    // here reset it.
    plan->FillActivitiesList(false);
    TPlannViewMap result;
    std::vector<int32_t> posts;
    plan->GetObjectsClass(bcPlaza, posts);
    for (int32_t id : posts)
        if (TPlanifiedObject* object = plan->GetActivity(id); object && Visible(bcPlaza, id))
            result.emplace(id, object);
    return Reported(std::move(result));
}

TPlannViewMap TPlannMgrC::GetFreeActivities(TPlann* plan) {
    plan = iViewPlann(plan);
    if (!plan) return {};
    TSessionCursor cursor(SessionCursor::HourGlass);
    TLoadStatus status("Completando lista de actividades");
    // The free tasks arrive from a reply as text, set by iApplyFreeTasks, and must be unpacked
    // before they can be listed by post.
    plan->UnzipFreeTasks();
    TPlannViewMap result;
    std::vector<int32_t> posts;
    plan->GetObjectsClass(bcPlaza, posts);
    for (int32_t id : posts) {
        // The labels below are written on the plan's own object, so they stay on it after the view
        // is closed.
        TBasicPointMgr* tasks = plan->GetFreeTasksMgr(id);
        if (!tasks || !Visible(bcPlaza, id)) continue;
        SmartObject post(bcPlaza, id);
        auto* loaded = post.Load() ? dynamic_cast<TActivity*>(post.GetPointer()) : nullptr;
        // A post that no longer loads is still listed, by its identifier.
        if (loaded)
            Labelled(tasks, id, loaded->GetCode(), loaded->GetProfessionsName());
        else
            Labelled(tasks, id, std::to_string(id), "<N/A>");
        result.emplace(id, tasks);
    }
    return Reported(std::move(result));
}

void TPlannMgrC::ExpandActivities(TPlann* plan) {
    if (plan) plan->FillActivitiesList(true);
}

namespace {

TGanttAnalysis::TRow Row(TGanttAnalysis& analysis, const std::string& code, TBasicPointMgr::TPointList points,
                         const std::string& code2) {
    TGanttAnalysis::TRow row;
    // Rows are only appended, so the size plus one is a fresh id: the first row gets 1 and the row
    // after three others gets 4.
    row.Id = static_cast<int32_t>(analysis.Rows.size()) + 1;
    row.Code = code;
    row.Code2 = code2;
    row.Points = std::move(points);
    return row;
}

void AddRow(TGanttAnalysis& analysis, const std::string& code, TBasicPointMgr::TPointList points,
            const std::string& code2) {
    analysis.Rows.push_back(Row(analysis, code, std::move(points), code2));
}

// An object's points laid out over the days of an analysis, from `from` to the day of `to`, which
// the analysis keeps: the object keeps the points it holds, laid out for whatever days the windows
// that show it laid them out, and an analysis never shows days other than its own (another
// year's, another Gantt's).
TBasicPointMgr::TPointList LaidOut(TGanttAnalysis& analysis, TBasicPointMgr& object, const TFecha& to,
                                   const std::function<void()>& layOut) {
    // The object's own points are set aside and detached before the layout. Left in place, they
    // would be mixed with the new ones or dropped by the expansion while a window still shows
    // them.
    TBasicPointMgr::TPointList held = object.GetPoints();
    object.ClearPoints();
    TBasicPointMgr::TPointList laid;
    try {
        layOut();
        laid = object.GetPoints();
        object.ClearPoints();
    } catch (...) {
        // A layout that fails halfway leaves some of its points behind. They are dropped, the held
        // ones go back and the exception carries on, so the object ends as it began.
        object.ResetPoints();
        object.Add(held);
        throw;
    }
    object.Add(held);
    TBasicPointMgr::TPointList shown;
    for (TBasicPoint* point : laid) {
        // The analysis takes every laid point, also those starting after the last day: they have
        // been detached from the object and nobody else would free them.
        analysis.Owned.emplace_back(point);
        if (StartsByTheDayOf(point, to)) shown.push_back(point);
    }
    return shown;
}

// An employee's schedule over the days, as a Gantt of employees lays it out.
TBasicPointMgr::TPointList ScheduleOver(TGanttAnalysis& analysis, TWorker& worker, const TFecha& from,
                                        const TFecha& to) {
    return LaidOut(analysis, worker, to, [&] { worker.Expand(from, to, true); });
}

// A post's tasks over the days, as a Gantt of posts lays them out: none on its holidays.
TBasicPointMgr::TPointList TasksOver(TGanttAnalysis& analysis, TActivity& post, const TFecha& from,
                                     const TFecha& to) {
    // The boxes are laid out first, since the holidays are cut out of what is already there.
    return LaidOut(analysis, post, to, [&] {
        post.ExpandBoxes(from, to, true);
        post.CutHolidays(from, to, false);
    });
}

} // namespace

void TPlannMgrC::ActivityAnalyze(int32_t postId, TPlann* plan, bool withSchedules) {
    if (!plan || !ActivityMgrC) return;
    auto* post = dynamic_cast<TActivity*>(ActivityMgrC->GetObjectA(postId, false));
    if (!post) return;
    // Both ends are cut to whole days, which StartsByTheDayOf relies on to find the end of the
    // last one.
    const TFecha from(RutinasFecha::StartViewDate.Date()), to(RutinasFecha::EndViewDate.Date());
    TGanttAnalysis analysis;
    analysis.Section = "GanttActivityCovereds";
    AddRow(analysis, post->GetCode(), TasksOver(analysis, *post, from, to), GetClassFormat(bcPlaza));
    // The employees of the post are read from the activities list, so it is filled before
    // GetWorkersAct is called.
    plan->FillActivitiesList(false);
    for (int32_t employee : plan->GetWorkersAct(postId)) {
        TWorker* worker = CachedWorker(employee, false);
        if (!worker) continue;
        if (withSchedules)
            AddRow(analysis, "* " + worker->ShownName(), ScheduleOver(analysis, *worker, from, to),
                   GetClassFormat(bcHorarios));
        // These points come straight from the plan and are not added to the analysis's owned ones,
        // unlike the laid out rows; the plan must therefore outlive their display.
        TBasicPointMgr::TPointList tasks = plan->GetActivityEmp(employee, postId, false);
        if (!tasks.empty())
            AddRow(analysis, worker->ShownName(), tasks, Translate("(horarios planificados)"));
    }
    // Tasks of the post that nobody covers form the last row, added only when there are some.
    TBasicPointMgr::TPointList free = plan->GetFreeTasks(postId, false);
    if (!free.empty()) AddRow(analysis, "* " + post->GetCode(), free, Translate("(déficit en plaza)"));
    analysis.HiddenTypes = {tpFestivo, tpFestivoLaboral, tpIncidencia, tpBajaLaboral, tpVacaciones};
    analysis.Caption = Translate("Análisis de cobertura");
    WindowServices.ShowGanttAnalysis(analysis);
}

void TPlannMgrC::EmployeeAnalyze(int32_t employee, TPlann* plan, bool withPosts) {
    auto* workers = dynamic_cast<TWorkerMgrC*>(GetMgrC(bcEmpleado));
    TWorker* worker = workers ? dynamic_cast<TWorker*>(workers->GetObjectA(employee, true)) : nullptr;
    if (!worker || !plan) return;
    // An employee outside the plan would give a schedule without assignments, so the user is told
    // and no analysis opens.
    if (!plan->Contain(bcEmpleado, employee)) {
        WindowServices.StopMsg(Translate("El empleado NO está planificado"));
        return;
    }
    const TFecha from(RutinasFecha::StartViewDate.Date()), to(RutinasFecha::EndViewDate.Date());
    TGanttAnalysis analysis;
    analysis.Section = "GanttHorariosCovereds";
    AddRow(analysis, worker->ShownName(), ScheduleOver(analysis, *worker, from, to), Translate("(horario)"));
    for (int32_t postId : plan->GetActivityEmp(employee)) {
        TActivity* post = CachedPost(postId, false);
        if (!post) continue;
        if (withPosts)
            AddRow(analysis, "* " + post->GetCode(), TasksOver(analysis, *post, from, to), Translate("(tareas)"));
        TBasicPointMgr::TPointList tasks = plan->GetActivityEmp(employee, postId, false);
        if (!tasks.empty()) AddRow(analysis, post->GetCode(), tasks, Translate("(tareas asignadas)"));
    }
    // Plan items of type tpLibre are the stretches of the schedule without a task, and they get a
    // row of their own after the posts.
    TBasicPointMgr::TPointList idle = plan->GetItemsEmp(employee, false, tpLibre);
    if (!idle.empty()) AddRow(analysis, "* " + worker->ShownName(), idle, Translate("(horarios sin tareas)"));
    analysis.HiddenTypes = {tpFestivo, tpFestivoLaboral, tpVacaciones};
    analysis.Caption = Translate("Ocupación de") + " " + worker->ShownName();
    WindowServices.ShowGanttAnalysis(analysis);
}

// With the view window the days are taken as they are and nobody is asked. Otherwise the dialog
// opens with today to the end of the year, so on 10 March it proposes 10 March to 31 December.
// False means that the dialog was not accepted.
bool TPlannMgrC::GetIntervalGantt(TWindowRef owner, const std::string& section, bool useViewWindow,
                                  TFecha& start, TFecha& end) {
    if (useViewWindow) {
        start = RutinasFecha::StartViewDate;
        end = RutinasFecha::EndViewDate;
        return true;
    }
    const TFecha today(Date());
    start = today;
    end = TFecha(today.EndOfYear().Date());
    return WindowServices.GetDateInterval(owner, section, 0, start, end, Translate("Intervalo horarios"));
}

namespace {

// The rows of a Gantt of employees' schedules or posts' tasks over the days asked for (FillGantt):
// one row per object the user may see, holding the Gantt's own copies of the object's points, so
// that nothing done to the object elsewhere (an editor laying its points out for its month and
// dropping them when it closes, an import reading it again) changes or frees what the Gantt
// shows. The rows follow the objects: an object of the class saved, changed or imported is laid
// out again and its row filled again (it joins when it comes into sight, leaves when it goes out
// of it), and a deleted one's row leaves.
class TObjectRows final : public IGanttFollower {
public:
    TObjectRows(TBasicClass cls, TFecha start, TFecha end, TGanttMgr* gantt)
        : m_Class(cls), m_Start(start), m_End(end), m_Gantt(gantt) {
        // The callback holds this object's address, which is why the destructor frees an equal one
        // and why the class cannot be copied.
        if (CallBacksMgr) CallBacksMgr->Add(cls, MakeCallBack(this, &TObjectRows::evCaptureChanges));
    }
    ~TObjectRows() override {
        if (CallBacksMgr) CallBacksMgr->Free(MakeCallBack(this, &TObjectRows::evCaptureChanges));
    }
    TObjectRows(const TObjectRows&) = delete;
    TObjectRows& operator=(const TObjectRows&) = delete;

    // The rows of objects laid out over the days already.
    void Fill(const TBasicObjectList& objects) {
        for (TBasicObject* object : objects)
            iRow(object);
    }

    void evCaptureChanges(void*, TCallbackType type, int16_t, int64_t value) {
        const auto id = static_cast<int32_t>(value);
        if (type == ctObjectDeleted) {
            // The Gantt is told only if a row was really removed; an object that was hidden by the
            // filter had none.
            if (m_Gantt->DelResource(id)) m_Gantt->RowsChanged();
            return;
        }
        if (type != ctObjectSaved && type != ctObjectChanged) return;
        TBasicObjectMgrC* mgr = GetMgrC(m_Class);
        // The object is loaded if it is not held, since a change may bring into sight one that had
        // no row. The use taken here is given back below, once the row has its own copies of the
        // points.
        TBasicObject* object = mgr ? mgr->GetObjectA(id, true) : nullptr;
        if (!object) return;
        // Must come before iRow, which copies whatever points the object holds at that moment.
        iLayOut(object);
        iRow(object);
        mgr->UnloadObject(id, false);
        m_Gantt->RowsChanged();
    }

private:
    static TBasicObjectMgrC* GetMgrC(TBasicClass cls) { return TBasicObjectMgrC::GetMgrC(cls); }

    // The object's points over the days, as the first filling laid them out.
    void iLayOut(TBasicObject* object) const {
        if (auto* worker = dynamic_cast<TWorker*>(object)) {
            worker->Expand(m_Start, m_End, true);
        } else if (dynamic_cast<TActivity*>(object) && ActivityMgrC) {
            // The manager lays out boxes for a list of ids, so a single post goes as a list of
            // one.
            ActivityMgrC->ExpandBoxes(TObjectRefList{object->GetRef()}, m_Start, m_End, false);
            ActivityMgrC->UnloadObject(object->GetRef(), false);
        }
    }

    // The row of an object laid out: filled with copies of its points and labelled, made when
    // missing; an object out of sight (hidden by the structure, outside the days shown, no longer
    // active) has none.
    void iRow(TBasicObject* object) {
        const int32_t id = object->GetRef();
        auto* worker = dynamic_cast<TWorker*>(object);
        auto* post = dynamic_cast<TActivity*>(object);
        TBasicObjectMgrC* mgr = GetMgrC(m_Class);
        // Removing the row here is what makes an object leave the Gantt when a change hides it or
        // makes it inactive. For one that never had a row nothing is left to do.
        if ((!worker && !post) || !mgr || !object->IsActive() || !mgr->ListedIn(object, m_Start, m_End)) {
            m_Gantt->DelResource(id);
            return;
        }
        const TBasicPointMgr* laidOut = worker ? static_cast<TBasicPointMgr*>(worker) : post;
        TBasicPointMgr::TPointList copies;
        // The copies belong to the Gantt, which FillGantt sets to own its points, so the object
        // can drop or redo its own at any time.
        copies.reserve(static_cast<size_t>(laidOut->Count()));
        for (const TBasicPoint* point : laidOut->GetPoints())
            if (StartsByTheDayOf(point, m_End)) copies.push_back(point->Instance());
        // An existing row is refilled in place and keeps its identity. The labels are written
        // again in both cases, since a change may have touched the name or code and not the
        // points.
        TBasicPointMgr* row = m_Gantt->GetResource(id);
        if (row)
            m_Gantt->UpdateResourceA(id, copies);
        else
            row = m_Gantt->AddResource(id, object->GetCode(), copies);
        if (worker)
            LabelWorker(row, worker);
        else
            LabelPost(row, post);
    }

    TBasicClass m_Class;
    TFecha m_Start;
    TFecha m_End;
    // Not owned. The Gantt holds this follower, and FillGantt removes it before clearing the rows.
    TGanttMgr* m_Gantt;
};

} // namespace

bool TPlannMgrC::ShowFestives(const std::string& section) {
    if (!GlobalMgr) return true;
    try {
        // Any number other than 0 means yes: "0" hides the holidays, "1" shows them, and text that
        // is not a number makes stoi throw and falls back to showing them.
        return std::stoi(GlobalMgr->GetConfigValue(section, "ShowFestives", "1")) != 0;
    } catch (const std::exception&) {
        return true;
    }
}

void TPlannMgrC::FillGantt(TBasicClass cls, TFecha start, TFecha end, TGanttMgr* gantt) {
    if (!gantt) return;
    const bool workers = cls == bcEmpleado;
    const std::string section = workers ? "GANTT_WORKERS" : "GANTT_ACTIVITIES";
    const bool showFestives = ShowFestives(section);
    // The time of day is dropped from both ends, so that the layout, the follower and the asked
    // interval all speak of the same whole days.
    start = TFecha(start.Date());
    end = TFecha(end.Date());
    // The rows before go with their follower; the new rows own their points. Until rows bring
    // points, the Gantt stands for the days asked for.
    gantt->SetFollower(nullptr);
    gantt->SetEmptyInterval(start, end.EndOfDay());
    gantt->ClearList();
    gantt->SetOwnsPoints(true);
    // Starts without a text because the steps below show their own; it is here to clear the last
    // of them on the way out.
    TLoadStatus status(nullptr);
    TTimePointTypes mask;
    std::unique_ptr<TObjectRows> rows;
    if (cls == bcPlaza && ActivityMgrC) {
        Status("Cargando lista de actividades");
        TBasicObjectList posts = ActivityMgrC->ExpandBoxes(start, end, false);
        Status("Cargando datos del Gantt");
        // Created after the expansion, so changes announced while the list is loading do not reach
        // a follower that has no rows yet.
        rows = std::make_unique<TObjectRows>(cls, start, end, gantt);
        rows->Fill(posts);
        mask.Add(tpTarea);
    } else if (workers && WorkerMgrC) {
        Status("Cargando lista de empleados");
        TBasicObjectList staff = WorkerMgrC->Expand(start, end, showFestives);
        Status("Cargando datos del Gantt");
        rows = std::make_unique<TObjectRows>(cls, start, end, gantt);
        rows->Fill(staff);
        // Starts from the types the Gantt already shows and takes out free time and tasks, so a
        // user's choice of the others survives a refill. The posts' Gantt starts from nothing and
        // shows tasks alone.
        mask = TTimePointTypes(static_cast<uint32_t>(gantt->GetEnabledPoints()));
        mask.Remove(tpLibre);
        mask.Remove(tpTarea);
    }
    // Handed over once filled. For a class that is neither posts nor employees, or without its
    // manager, this is null and the Gantt ends empty with no follower.
    gantt->SetFollower(std::move(rows));
    gantt->SetEnabledPoints(static_cast<int32_t>(mask.Mask()));
    gantt->SetAskedInterval(start, end);
}

void TPlannMgrC::FillGanttActivities(TGanttMgr* gantt, TPlann* plan) {
    if (!gantt || !plan) return;
    gantt->ClearList();
    // Done before the rows are added, since the planned objects it fills are used as the rows
    // themselves.
    plan->FillActivitiesList(true);
    std::vector<int32_t> posts;
    plan->GetObjectsClass(bcPlaza, posts);
    for (int32_t id : posts) {
        TPlanifiedObject* planned = plan->GetActivity(id);
        if (!planned || !Visible(bcPlaza, id)) continue;
        // The row is the plan's own object and not a copy, so it has to leave the Gantt before the
        // plan drops it. A post that cannot be loaded gets no row.
        if (TActivity* post = CachedPost(id, true)) gantt->AddResource(LabelPost(planned, post));
    }
    TTimePointTypes mask;
    for (TTimePointType type : {tpLibre, tpTarea, tpCobertura, tpCambioPlaza, tpReduccionJornada})
        mask.Add(type);
    gantt->SetEnabledPoints(static_cast<int32_t>(mask.Mask()));
}

void TPlannMgrC::FillGanttWorkers(TGanttMgr* gantt, TPlann* plan) {
    if (!gantt || !plan) return;
    gantt->ClearList();
    for (const auto& [id, planned] : plan->GetPlanifiedWorkers()) {
        if (!Visible(bcEmpleado, id)) continue;
        // As with the posts, the plan's object becomes the row and is labelled from the employee,
        // who is loaded if he is not held.
        if (TWorker* worker = CachedWorker(id, true)) gantt->AddResource(LabelWorker(planned, worker));
    }
}

void TPlannMgrC::RefreshGanttWorkers(TPlann* plan, TGanttMgr* gantt, const TObjectRefList&, bool full) {
    if (!gantt) return;
    // Groups the removals and additions into one update. Without full, or without a plan, the pair
    // still runs and the set of rows stays the same.
    gantt->BeginUpdate();
    if (full && plan) {
        // Rows that no longer belong leave first, then the missing ones join. If the Gantt shows 2
        // and 4 and the plan includes 1, 2 and 3, row 4 goes, 2 stays untouched, and 1 and 3 are
        // added if they are visible and planned.
        for (int32_t id : gantt->GetResourcesID())
            if (!plan->Contain(bcEmpleado, id)) gantt->DelResource(id);
        std::vector<int32_t> included;
        plan->GetObjectsClass(bcEmpleado, included);
        for (int32_t id : included) {
            if (gantt->GetResource(id) || !Visible(bcEmpleado, id)) continue;
            // An employee the plan includes but has not planned yet gets no row.
            TPlanifiedObject* planned = plan->GetWorker(id);
            if (!planned) continue;
            if (TWorker* worker = CachedWorker(id, true)) gantt->AddResource(LabelWorker(planned, worker));
        }
    }
    gantt->EndUpdate();
}
