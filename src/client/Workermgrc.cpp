/*
 * Makes employees available to the client layer. Objects are created here with a working year
 * already set, then filtered by employment period or by the classification, and expanded for
 * charts and the weekly report. Windows are never built here: requests go out through
 * WindowServices, and property hooks set in the constructor route editor controls back to static
 * functions. Both ways of adding an incidence end in one private step, which calls the client
 * service and then refreshes the cached employee from its reply.
 */
#include "Workermgrc.h"

#include "Calendarmgrc.h"
#include "Clasifymgrc.h"
#include "Cyclepoint.h"
#include "Globalmgr.h"
#include "Hoursduration.h"
#include "Messagesmgr.h"
#include "Pointobjects.h"
#include "Propertyhooks.h"
#include "Rutinasfecha.h"
#include "Smartobject.h"
#include "Translate.h"
#include "Worker.h"
#include "Xmlstream.h"

TWorkerMgrC* WorkerMgrC = nullptr;
TWorkerMgrC::TAddIncidenceService TWorkerMgrC::AddIncidenceService;

TWorkerMgrC::TWorkerMgrC() {
    // Runs on a temporary employee before the lookups below, which find the properties by class
    // and name. A property that is not found is skipped, so its hook is simply not set.
    TWorker().StartAutomatization();
    if (AutomaticPropertyBase* description = TAutomaticObject::GetProperty(bcEmpleado, "DESCRIPTION"))
        description->m_Flags >> opBrowser;
    if (AutomaticPropertyBase* professions = TAutomaticObject::GetProperty(bcEmpleado, "PROFESSIONS"))
        professions->m_ChangeProp = &usrChangeSmartRefAux;
    if (AutomaticPropertyBase* calendar = TAutomaticObject::GetProperty(bcEmpleado, "CALENDAR")) {
        calendar->m_ChangeRef = &usrChangeRef;
        calendar->m_ShowControl = &TCalendarMgrC::usrShowCalendar;
    }
    if (AutomaticPropertyBase* restrictions = TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"))
        restrictions->m_ShowControl = &TWorkerMgrC::usrShowRestrictions;
    iReinit(false);
}

TWorkerMgrC::~TWorkerMgrC() {
    // The comparison matters when another manager has already taken the global: destroying this
    // one then leaves that pointer intact.
    if (WorkerMgrC == this) WorkerMgrC = nullptr;
}

TBasicObject* TWorkerMgrC::iGetNewObject() {
    return new TWorker();
}

TBasicObject* TWorkerMgrC::GetNewObject(TBasicSubclass subclass, bool realId) {
    TBasicObject* object = TBasicObjectMgrC::GetNewObject(subclass, realId);
    // The cast also covers a null result from the base class, which is returned unchanged without
    // a year being set.
    if (auto* worker = dynamic_cast<TWorker*>(object)) worker->SetEmploymentYear(RutinasFecha::WorkYear());
    return object;
}

void TWorkerMgrC::iCompleteClasify(TSeance*, TBasicObject* object) {
    ClasifyInStructure(object);
}

bool TWorkerMgrC::VisibleObject(TBasicObject* object) {
    return InPeriod(object, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
}

bool TWorkerMgrC::InPeriod(TBasicObject* object, const TFecha& from, const TFecha& to) {
    auto* worker = dynamic_cast<TWorker*>(object);
    // An object that is not an employee is in no period, so VisibleObject answers false for it
    // too.
    return worker && Overlaps(TFecha(worker->GetInitWork()), TFecha(worker->GetEndWork()), from, to);
}

std::string TWorkerMgrC::HiddenReason(TBasicObject* object) {
    auto* worker = dynamic_cast<TWorker*>(object);
    // An empty string means there is nothing to explain: the object is visible, or it is no
    // employee.
    if (!worker || VisibleObject(worker)) return std::string();
    return OutOfViewWindowText("su empleo", "queda fuera", TFecha(worker->GetInitWork()),
                               TFecha(worker->GetEndWork()));
}

TWindowRef TWorkerMgrC::GetBrowser(TWindowRef owner) {
    return WindowServices.MakeWorkersBrowser(owner, bcEmpleado);
}

TBasicObjectList TWorkerMgrC::Expand(const TFecha& first, const TFecha& last, bool) {
    TBasicObjectList workers;
    GetObjectList(workers, bsGenerico, 0, false);
    // Filtering comes before the expansion so that no work is spent on employees the
    // classification hides. Without a classification manager nobody is removed.
    std::erase_if(workers, [](TBasicObject* worker) {
        return ClasifyMgrC && !ClasifyMgrC->IsVisible(bcEmpleado, worker->GetRef());
    });
    for (TBasicObject* object : workers)
        if (auto* worker = dynamic_cast<TWorker*>(object)) worker->Expand(first, last, true);
    return workers;
}

void TWorkerMgrC::ExecuteReport(TWindowRef owner) {
    ShowWeeklyReport(
        owner, "Cargando lista de empleados",
        [this](const TFecha& first, const TFecha& last) { return Expand(first, last, false); },
        [](TBasicObject* object) { return static_cast<TWorker*>(object)->RowTexts(); },
        "Horas semanales asignadas", tpHorario);
}

void TWorkerMgrC::usrShowRestrictions(void* parent, TAutomaticObject* object, AutomaticPropertyBase* property,
                                      bool editable, TPropertyNotify onChange) {
    auto* worker = dynamic_cast<TWorker*>(object);
    // Without a parent control or an employee there is nothing to attach the view to, and no
    // request is sent.
    if (!parent || !worker) return;
    TRestrictionViewRequest request;
    request.Parent = parent;
    request.Worker = worker;
    request.Property = property;
    request.Editable = editable;
    request.OnChange = std::move(onChange);
    request.From = TFecha(worker->GetInitWork());
    request.To = TFecha(worker->GetEndWork());
    WindowServices.ShowRestrictions(request);
}

namespace {

bool NoService() {
    if (MessagesMgr)
        MessagesMgr->PushMessage(
            Transport::Translate("Esta funcionalidad sólo está activa en la versión Multi-Cliente"));
    // Returns false so that a caller can report the missing service and fail in one statement.
    return false;
}

bool IncidenceTypeExists(int32_t type) {
    SmartObject incidence(bcIncidencia, type);
    return incidence.Load();
}

} // namespace

bool TWorkerMgrC::AddIncidence(int32_t employee, TCyclePoint* incidence) {
    // Tested before the arguments, so a missing service is announced even when the incidence is
    // null. A null point or an unknown type fails without a message from here.
    if (!AddIncidenceService) return NoService();
    if (!incidence || !IncidenceTypeExists(incidence->GetIncidence())) return false;
    return iAddIncidence(employee, *incidence);
}

bool TWorkerMgrC::AddIncidence(int32_t employee, int32_t type, const TFecha& day, float hours) {
    // Checked first so that the user is not asked to fill in a dialog whose result could not be
    // stored.
    if (!AddIncidenceService) return NoService();
    TFecha start = day;
    TDuration length = HoursToDuration(hours);
    // The dialog starts from the day and hours passed in. On a cancel the type stays 0, and the
    // existence check below decides the outcome.
    if (type == 0) {
        TCyclePoint chosen(day, tpIncidencia, length);
        if (WindowServices.SelIncidence(day.AsDateTime(), chosen)) {
            type = chosen.GetIncidence();
            start = chosen.GetInicio();
            length = chosen.GetDuration();
        }
    }
    if (!IncidenceTypeExists(type)) return false;
    TCyclePoint incidence(start, tpIncidencia, length);
    incidence.SetIncidence(type);
    return iAddIncidence(employee, incidence);
}

bool TWorkerMgrC::iAddIncidence(int32_t employee, const TCyclePoint& incidence) {
    std::string reply;
    // Callers must have checked that the service is set, since calling an empty std::function
    // throws. A refusal returns before the cached employee is touched.
    if (!AddIncidenceService(TGlobalMgr::Instance().GetSessionID(), employee, incidence.WriteToStr(), reply))
        return false;
    // An employee who is not cached needs no refresh, and the reply is dropped.
    if (TBasicObject* cached = iCached(employee)) {
        try {
            TBasicObjectMgr::ReadReply(reply, cached);
        } catch (const std::exception& e) {
            // A reply that cannot be read is reported but does not turn the result into false,
            // because the service has already accepted the incidence.
            if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ") + e.what());
        }
    }
    return true;
}
