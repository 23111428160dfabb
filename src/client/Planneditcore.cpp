/*
 * Carries out the plan editor's commands on a working copy of a plan and lets a derived window
 * show the outcome through virtual hooks. SetParams makes the copy, Edit takes the plan's lock,
 * most commands hand the copy to PlannMgrC, and Save or Cancel ends the edit. Runs, reloads and
 * employee edits share one order: iCopyChanging makes the views let go, the copy changes, and
 * vRebuildGanttPage shows the visible page again. m_Editing, m_Modified and the typing flag decide
 * what States enables, while m_PendingGantt holds the pages still to be rebuilt. Callbacks bring
 * in changes announced elsewhere, and Unbind undoes the registrations, the lock and the load.
 */
#include "Planneditcore.h"

#include <cstdlib>

#include "Callbacksmgr.h"
#include "Datetime.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Sessionui.h"
#include "Smartobject.h"
#include "Translate.h"
#include "Worker.h"

using Transport::Translate;

namespace {

// An empty text is passed on untranslated, as Save and iTakeStored do when they finish.
void Status(const std::string& text) {
    if (MessagesMgr) MessagesMgr->ShowMessage(text.empty() ? text : Translate(text));
}

// A date of 0 counts as no date and gives an empty text instead of a formatted zero.
std::string DateText(TDateTime when) {
    return when == 0 ? std::string() : DateTimeToStr(when);
}

// The caller owns the copy. A result that is not a TPlann comes back as null, which SetParams
// handles like a missing plan. PlannMgrC must have been checked before the call.
std::unique_ptr<TPlann> MakeCopy(TPlann* plan) {
    return std::unique_ptr<TPlann>(dynamic_cast<TPlann*>(PlannMgrC->GetCopyObject(plan, false)));
}

} // namespace

TPlannEditorCore::TPlannEditorCore() : m_Params(std::make_unique<TParamsAlgorithm>()) {
    // Without a callback manager the editor still works, but it hears of no changes made
    // elsewhere.
    if (CallBacksMgr) {
        m_Listening = CallBacksMgr->Add(bcPlan, MakeCallBack(this, &TPlannEditorCore::evCaptureChanges));
        for (TBasicClass cls : {bcPlaza, bcEmpleado})
            CallBacksMgr->Add(cls, MakeCallBack(this, &TPlannEditorCore::evCaptureObjects));
    }
}

// The derived window is already destroyed here, so a hook would reach the base's version. Unbind
// calls none, and must stay that way.
TPlannEditorCore::~TPlannEditorCore() {
    Unbind();
}

// Can be run twice, as happens when the owner calls it before the destructor does: the first run
// clears the flags and pointers that guard each step.
void TPlannEditorCore::Unbind() {
    if (m_Listening && CallBacksMgr) {
        CallBacksMgr->Free(MakeCallBack(this, &TPlannEditorCore::evCaptureChanges));
        // Registered under two groups: each registration goes.
        while (CallBacksMgr->Free(MakeCallBack(this, &TPlannEditorCore::evCaptureObjects))) {
        }
    }
    m_Listening = false;
    // Must come before m_OrigPlann is cleared, since the unlock needs its reference.
    iReleaseLock();
    // Read before the copy is reset, because HasPlan needs both the copy and the cached plan.
    const bool hadPlan = HasPlan();
    m_WorkPlann.reset();
    if (hadPlan && PlannMgrC) PlannMgrC->UnloadObject(m_OrigPlann->GetRef(), false);
    m_OrigPlann = nullptr;
    m_PendingGantt.clear();
    m_Modified = false;
}

// m_Editing is true only while this editor got the lock, so a lock held by another editor is not
// released from here.
void TPlannEditorCore::iReleaseLock() {
    if (m_Editing && m_OrigPlann && PlannMgrC) PlannMgrC->UnlockObject(m_OrigPlann->GetRef());
    m_Editing = false;
}

// The run's end is the day after the copy's end: a plan ending on 31/12 gives 01/01 of the next
// year. SetValidity applies the same shift, and the two must agree.
void TPlannEditorCore::iParamsFromCopy() {
    m_Params->SetFromDate(TFecha(m_WorkPlann->GetInitPlanify().Date()));
    m_Params->SetToDate(TFecha(m_WorkPlann->GetEnd().Date()).IncDay(1));
    m_Params->SetReassignPosts(m_PlanifyRuntime);
}

void TPlannEditorCore::iMarkGanttPending() {
    m_PendingGantt = {GanttWorkers, GanttActivities};
}

// Call this before the copy changes, while what the views read still exists. With `workers` false
// the employee Gantt keeps its rows, which RefreshGanttWorkers then updates in place. Pages are
// added to the pending set here and not removed.
void TPlannEditorCore::iCopyChanging(bool workers) {
    if (!m_WorkPlann) return;
    if (workers) m_PendingGantt.insert(GanttWorkers);
    m_PendingGantt.insert(GanttActivities);
    vReleaseViews(workers);
}

// Takes over the load of `plan` that the caller holds. Binding the same plan again also works: the
// new load is kept and the earlier one is given back. With a null plan, no manager or a failed
// copy, the editor ends up without a plan.
void TPlannEditorCore::SetParams(TPlann* plan) {
    const bool changed = plan != m_OrigPlann;
    // The editor holds the one load of its plan its caller took; the load of the plan shown
    // before goes back once nothing reads it, so that a plan no window shows is let go of.
    TPlann* const previous = m_OrigPlann;
    const auto giveBack = [](TPlann* loaded) {
        if (loaded && PlannMgrC) PlannMgrC->UnloadObject(loaded->GetRef(), false);
    };
    // A plan rebound while editing would otherwise stay locked until the connection closes.
    iReleaseLock();
    // Remembered because the copy is gone by the time the failure branch decides whether a page
    // has to be rebuilt without it.
    const bool hadCopy = m_WorkPlann != nullptr;
    iCopyChanging(true);
    m_WorkPlann.reset();
    if (!plan || !PlannMgrC || !(m_WorkPlann = MakeCopy(plan))) {
        m_OrigPlann = nullptr;
        m_Modified = false;
        SetActivityControls(false);
        if (hadCopy) vRebuildGanttPage();
        giveBack(previous);
        // The caller handed over this load as well, so it is returned when the plan could not be
        // bound.
        giveBack(plan);
        return;
    }
    m_OrigPlann = plan;
    giveBack(previous);
    iParamsFromCopy();
    m_Modified = false;
    // Every view read the copy that went, also when the same plan is bound again: each one is
    // rebuilt when it is next shown.
    iMarkGanttPending();
    // The tree is redrawn for a different plan. Cancel clears m_OrigPlann beforehand, so it counts
    // as different too and the icons return to the fresh copy's membership.
    if (changed) vRefreshTree();
    SetActivityControls(false);
    vRebuildGanttPage();
    vRefreshProperties();
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

// The mark cannot be set outside an edit: RefreshData passes true while idle and m_Modified still
// ends up false. Passing false clears an earlier mark.
void TPlannEditorCore::SetActivityControls(bool changed) {
    m_Modified = changed && m_Editing;
    vApplyStates();
}

TPlannEditorStates TPlannEditorCore::States() const {
    TPlannEditorStates s;
    s.ModifiedMark = m_Modified || iTypedChange();
    // Without a plan the struct's defaults stand, which leave just Properties enabled.
    if (!HasPlan()) return s;
    const bool idle = !m_Editing;
    s.Refresh = s.Editar = s.AddIncidence = s.AddIncidenceType = idle;
    s.Planify = s.Reorganize = s.Cancel = s.FixTasks = m_Editing;
    s.Save = m_Modified || iTypedChange();
    s.Pickers = m_Editing;
    s.Links = idle;
    return s;
}

void TPlannEditorCore::iControlShowMessages(const std::string& error) {
    if (!error.empty()) vShowLog(error);
}

void TPlannEditorCore::vRefused(const std::string&) {
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

void TPlannEditorCore::Edit() {
    if (!HasPlan() || m_Editing) return;
    m_Editing = PlannMgrC->LockObject(m_OrigPlann->GetRef());
    // Held for the edit, the plan is stored by nothing else until the edit ends: the edit starts
    // from the plan as stored, not from the copy read before (the presence control or another
    // program may have stored it since), so that its save is not refused.
    if (m_Editing && PlannMgrC->IsBehindStore(*m_WorkPlann)) iTakeStored();
    // Also runs when the lock was not obtained, so the states match whichever mode resulted.
    SetActivityControls(false);
    // Held by another editor (refused without a word): why, in a box over the editor.
    if (!m_Editing)
        vRefused(Translate("El objeto está bloqueado para su modificación"));
    else if (MessagesMgr)
        MessagesMgr->ShowMessages(true);
}

void TPlannEditorCore::Planify(bool reorganize) {
    if (!HasPlan() || !m_Editing) return;
    if (!reorganize &&
        !vConfirm(Translate("Atención, este proceso eliminará los cambios manuales realizados") + "\r\n" +
                  Translate("¿Desea continuar?")))
        return;
    m_Params->SetIsPlanify(!reorganize);
    // Created after the question, so the confirmation is not asked under the wait cursor.
    TSessionCursor cursor(SessionCursor::HourGlass);
    Status("Ejecutando planificación");
    // The run replaces the copy's planned items and drops its per-post view.
    iCopyChanging(true);
    if (PlannMgrC->Planify(m_WorkPlann.get(), m_Params.get())) {
        vRefreshProperties();
        SetActivityControls(true);
        iMarkGanttPending();
    }
    // Needed after a failed run too, since the views already let go of the copy above.
    vRebuildGanttPage();
    if (MessagesMgr) iControlShowMessages(MessagesMgr->PopAllMessages());
    Status("Planificación terminada");
}

void TPlannEditorCore::Save() {
    if (!HasPlan()) return;
    TSessionCursor cursor(SessionCursor::HourGlass);
    Status("Guardando cambios del plan");
    const bool ok = PlannMgrC->SaveObject(m_WorkPlann.get());
    // A failed save keeps the lock and, through the next line, the modified mark, so the user can
    // try again or cancel.
    if (ok) iReleaseLock();
    SetActivityControls(!ok);
    Status("");
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

void TPlannEditorCore::Cancel() {
    if (!HasPlan()) return;
    iReleaseLock();
    if (m_Modified) {
        TPlann* plan = m_OrigPlann;
        // Cleared so that SetParams finds no previous plan: it would otherwise give back the one
        // load that the rebound plan still needs.
        m_OrigPlann = nullptr;
        SetParams(plan);
    } else {
        SetActivityControls(false);
        m_PendingGantt.clear();
    }
}

void TPlannEditorCore::RefreshData() {
    // Not during an edit, where the reload would overwrite unsaved changes in the copy.
    if (!HasPlan() || m_Editing) return;
    iTakeStored();
    SetActivityControls(true);
}

// Leaves the mark and the command states to the caller: Edit and RefreshData both call
// SetActivityControls right after it.
void TPlannEditorCore::iTakeStored() {
    iCopyChanging(true);
    PlannMgrC->ReloadPlann(m_WorkPlann.get());
    vRefreshProperties();
    iMarkGanttPending();
    vRebuildGanttPage();
    Status("");
}

// An excluded object (icon 2) is added and gives 1; an included one (icon 1) is removed and gives
// 2. A node (icon 0) comes back as 0 with nothing done.
int TPlannEditorCore::ToggleObject(TBasicClass cls, int32_t id, int icon) {
    if (!HasPlan() || !m_Editing || (icon != IconIncluded && icon != IconExcluded)) return icon;
    const bool include = icon == IconExcluded;
    iCopyChanging(true);
    const bool changed =
        include ? m_WorkPlann->AddObjectClass(cls, id) : m_WorkPlann->DelObjectClass(cls, id);
    SetActivityControls(changed);
    TSessionCursor cursor(SessionCursor::HourGlass);
    ProcessMessages();
    TObjectRefList modified;
    std::string error;
    if (PlannMgrC->PlanifyObject(m_WorkPlann.get(), m_Params.get(), cls, id, include, modified, error)) {
        RefreshGanttWorkers(modified, true);
        iMarkGanttPending();
    }
    vRebuildGanttPage();
    iControlShowMessages(error);
    return include ? IconIncluded : IconExcluded;
}

// Sets no mark of its own: on success RefreshGanttWorkers marks the copy as modified, and after a
// failure the mark stays as it was.
void TPlannEditorCore::ReplanifyObject(TBasicClass cls, int32_t id) {
    if (!HasPlan() || !m_Editing) return;
    TSessionCursor cursor(SessionCursor::HourGlass);
    ProcessMessages();
    TObjectRefList modified;
    std::string error;
    iCopyChanging(true);
    if (PlannMgrC->ReplanifyObject(m_WorkPlann.get(), m_Params.get(), cls, id, modified, error)) {
        RefreshGanttWorkers(modified, true);
        iMarkGanttPending();
    }
    vRebuildGanttPage();
    iControlShowMessages(error);
}

// The manager gets the copy's reference, not the copy, so the views are not asked to let go. The
// two working-day types just mark both Gantt pages as pending; nothing is rebuilt here.
void TPlannEditorCore::Movement(TTimePointType type) {
    if (!HasPlan()) return;
    if (type == tpReduccionJornada || type == tpAumentoJornada) iMarkGanttPending();
    std::string error;
    PlannMgrC->ExecuteMovement(type, 0, m_WorkPlann->GetRef(), error);
    iControlShowMessages(error);
}

void TPlannEditorCore::ActualizeReferences(bool presence) {
    if (!HasPlan()) return;
    TSessionCursor cursor(SessionCursor::HourGlass);
    std::string error;
    // Both calls below receive the copy itself, so the views must let go first, whichever is
    // chosen.
    iCopyChanging(true);
    const bool ok = presence ? PlannMgrC->ExecuteSetPresence(m_WorkPlann.get(), m_Params.get(), error)
                             : PlannMgrC->ActualizeReferences(m_WorkPlann.get(), m_Params.get(), error);
    if (ok) {
        Status("Actualizando datos del cliente");
        iMarkGanttPending();
        vRefreshProperties();
        vRefreshTree();
        SetActivityControls(false);
    }
    vRebuildGanttPage();
    iControlShowMessages(error);
    Status("");
}

// The copy does not change, so the pages are marked directly and the views may keep what they
// read. Passing the current mark neither sets nor clears it.
void TPlannEditorCore::RefreshFilter() {
    vRefreshTree();
    iMarkGanttPending();
    SetActivityControls(m_Modified);
}

void TPlannEditorCore::SetValidity(TFecha start, TFecha end, bool planifyRuntime) {
    // Kept even without a copy, so that the next SetParams passes it to the run parameters through
    // iParamsFromCopy.
    m_PlanifyRuntime = planifyRuntime;
    if (!m_WorkPlann) return;
    SetActivityControls(true);
    m_WorkPlann->SetStart(start);
    m_WorkPlann->SetEnd(end);
    // An end of 30/06 gives 01/07, as in iParamsFromCopy. The new start does not move the run's
    // first day, which follows SetInitPlanify.
    m_Params->SetToDate(TFecha(end.Date()).IncDay(1));
    m_Params->SetReassignPosts(planifyRuntime);
}

// m_Modified is left alone: iTypedChange adds the typing to the states, so dropping the typed date
// leaves no mark behind. An unchanged flag returns early and the states are not applied again.
void TPlannEditorCore::SetTypingDate(bool typing) {
    if (typing == m_TypingDate) return;
    m_TypingDate = typing;
    vApplyStates();
}

void TPlannEditorCore::SetInitPlanify(TFecha start) {
    if (!m_WorkPlann) return;
    SetActivityControls(true);
    m_WorkPlann->SetInitPlanify(start);
    m_Params->SetFromDate(TFecha(start.Date()));
}

// The commands of the Gantt pages -----------------------------------------------------------------

TPlanifiedObject* TPlannEditorCore::PlannedWorker(int32_t employee) const {
    if (!m_WorkPlann) return nullptr;
    TPlanifiedObject* planned = m_WorkPlann->GetWorker(employee);
    if (!planned) return nullptr;
    // Loaded just to check that the employee still exists. The pointer returned comes from the
    // working copy, not from this local object.
    SmartObject worker(bcEmpleado, employee);
    return worker.Load() ? planned : nullptr;
}

void TPlannEditorCore::FixTasks(int32_t employee) {
    if (!m_Editing) return;
    TPlanifiedObject* planned = PlannedWorker(employee);
    if (!planned) return;
    planned->SetFixedPoints(true);
    SetActivityControls(true);
    // The points are flagged in place and no item is replaced, so a redraw is enough and no page
    // becomes pending.
    vRedrawGanttWorkers();
}

void TPlannEditorCore::SetPresence(TBasicPoint* box) {
    if (!HasPlan() || !m_Editing || !box || !box->IsWork()) return;
    auto* item = dynamic_cast<TItemPlann*>(box);
    if (!item) return;
    // One the control confirmed from the marks stays the control's.
    if (!item->GetDone()) item->SetDoneBy(TItemPlann::TDoneBy::Hand);
    SetActivityControls(true);
    vRedrawGanttWorkers();
}

// Not limited to edit mode. Outside an edit the refresh that follows leaves the copy unmarked,
// because SetActivityControls needs m_Editing.
void TPlannEditorCore::DelBox(TBasicPoint* box) {
    auto* item = dynamic_cast<TItemPlann*>(box);
    if (!HasPlan() || !item) return;
    // The item may be gone with the reply.
    iEditEmployees(false, [&](TObjectRefList& modified, std::string& error) {
        return PlannMgrC->DelBoxPlann(m_WorkPlann.get(), *item, modified, error);
    });
}

void TPlannEditorCore::AddIncidence(int32_t employee, TFecha day, bool typed) {
    if (!HasPlan()) return;
    std::string error;
    if (typed)
        PlannMgrC->ExecuteIncidence(day, employee, m_WorkPlann->GetRef(), error);
    else
        PlannMgrC->ExecuteAusence(day, employee, m_WorkPlann->GetRef(), error);
    iControlShowMessages(error);
}

void TPlannEditorCore::AddTask(int32_t employee, TFecha day) {
    if (!HasPlan() || !m_Editing || !m_WorkPlann->GetWorker(employee)) return;
    // Must outlive `worker`, which points into the object it loaded.
    SmartObject loaded(bcEmpleado, employee);
    auto* worker = loaded.Load() ? dynamic_cast<TWorker*>(loaded.GetPointer()) : nullptr;
    if (!worker) return;
    const TFecha from(day.Date());
    // Asks for one day: for 15/03 the interval runs from 15/03 to 16/03.
    const std::vector<TBasicPoint*> candidates =
        m_WorkPlann->GetFreeTasks(worker->GetProfessions(), from, from.IncDay(1), false);
    if (candidates.empty()) {
        vStop(Translate("No hay tareas libres el día " + day.ToString("dd/mm/yyyy hh:mm")));
        return;
    }
    auto* task = dynamic_cast<TItemActivity*>(vSelectTask(Translate("Seleccionar tarea"), candidates));
    // Null when the user picks nothing or the point is not a TItemActivity; nothing has been
    // changed yet.
    if (!task) return;
    iEditEmployees(false, [&](TObjectRefList& modified, std::string& error) {
        return PlannMgrC->AddTask(m_WorkPlann.get(), employee, *task, modified, error);
    });
}

void TPlannEditorCore::MoveBoxes(const TMoveBoxes& move) {
    if (!HasPlan()) return;
    // A drag on a plan that is not being edited is told why it moved nothing.
    if (!m_Editing) {
        iControlShowMessages(Translate("Las tareas sólo se mueven con el plan en edición: pulse \"Editar\"."));
        return;
    }
    iEditEmployees(true, [&](TObjectRefList& modified, std::string& error) {
        return PlannMgrC->MoveGanttBoxes(m_WorkPlann.get(), move, modified, error);
    });
}

// `send` runs while the employee Gantt still holds its rows, so a box taken from it can be read
// during the call. After the call that box must not be used. MoveBoxes asks for the full refresh,
// DelBox and AddTask for the rows alone.
void TPlannEditorCore::iEditEmployees(bool full,
                                      const std::function<bool(TObjectRefList&, std::string&)>& send) {
    TObjectRefList modified;
    std::string error;
    bool ok = false;
    {
        // The inner block ends the wait cursor before the refresh and before an error is shown.
        TSessionCursor cursor(SessionCursor::HourGlass);
        iCopyChanging(false);
        ok = send(modified, error);
    }
    if (ok) {
        RefreshGanttWorkers(modified, full);
        // An edit the model stored at once changed the plan's last change.
        vRefreshProperties();
    }
    vRebuildGanttPage();
    iControlShowMessages(error);
}

// Call it after the copy has changed. It also sets the modified mark during an edit, so callers
// need not do so themselves.
void TPlannEditorCore::RefreshGanttWorkers(const TObjectRefList& changed, bool full) {
    if (!HasPlan()) return;
    PlannMgrC->RefreshGanttWorkers(m_WorkPlann.get(), vGanttWorkersMgr(), changed, full);
    SetActivityControls(true);
    vRedrawGanttWorkers();
}

void TPlannEditorCore::CoverageAnalysis(int32_t post, bool fromTree, bool withSchedules) {
    if (!HasPlan()) return;
    if (fromTree) {
        // Fills the per-post view first, because GetActivity looks the post up there. The planned
        // object's reference then replaces the tree's identifier; a row of the post Gantt already
        // passes that reference.
        m_WorkPlann->FillActivitiesList(false);
        TPlanifiedObject* planned = m_WorkPlann->GetActivity(post);
        if (!planned) return;
        post = planned->GetRef();
    }
    PlannMgrC->ActivityAnalyze(post, m_WorkPlann.get(), withSchedules);
}

void TPlannEditorCore::OccupationAnalysis(int32_t employee, bool withPosts) {
    if (!HasPlan()) return;
    TPlanifiedObject* planned = m_WorkPlann->GetWorker(employee);
    if (!planned) return;
    PlannMgrC->EmployeeAnalyze(planned->GetRef(), m_WorkPlann.get(), withPosts);
}

std::string TPlannEditorCore::TasksTitle(int32_t employee) const {
    if (!m_WorkPlann || !m_WorkPlann->GetWorker(employee)) return {};
    SmartObject loaded(bcEmpleado, employee);
    auto* worker = loaded.Load() ? dynamic_cast<TWorker*>(loaded.GetPointer()) : nullptr;
    return worker ? worker->ShownName() : std::string();
}

// Events raised by the working copy itself skip the first branch, so this editor's own changes do
// not refill the copy; of those, type 4 removes a row from the employee Gantt.
void TPlannEditorCore::evCaptureChanges(void* sender, TCallbackType type, int16_t, int64_t id) {
    if (!m_OrigPlann) return;
    if (m_WorkPlann && sender != m_WorkPlann.get()) {
        // Only this editor's plan: another plan's save must not discard these edits.
        if ((type != 0 && type != 2) || id != m_OrigPlann->GetRef()) return;
        iCopyChanging(true);
        m_WorkPlann->CopyFrom(*m_OrigPlann, true);
        vRefreshProperties();
        SetActivityControls(true);
        iMarkGanttPending();
        vRebuildGanttPage();
    } else if (type == 4) {
        vDelGanttResource(id);
    }
}

void TPlannEditorCore::evCaptureObjects(void*, TCallbackType type, int16_t group, int64_t id) {
    // Plan edits announce the employees they re-read as changed (type 2): the tree stays.
    if (!HasPlan() || (type != ctObjectSaved && type != ctObjectDeleted)) return;
    vRefreshTree();
    // The group is the class the closure was registered under in the constructor, a post or an
    // employee.
    const auto cls = static_cast<TBasicClass>(group);
    if (type == ctObjectSaved && m_WorkPlann->Contain(cls, static_cast<int32_t>(id))) {
        // A saved employee affects both Gantt pages, a saved post just the post page. A deleted
        // object refreshes the tree alone.
        iCopyChanging(cls == bcEmpleado);
        vRebuildGanttPage();
    }
}

TPlannProperties TPlannEditorCore::Properties() const {
    TPlannProperties p;
    if (!m_WorkPlann) return p;
    const TPlann& plan = *m_WorkPlann;
    p.Code = plan.GetCode();
    p.Description = plan.GetDescription();
    p.Interval = plan.GetStart().ToString("dd/mm/yyyy") + " - " + plan.GetEnd().ToString("dd/mm/yyyy");
    p.Real = plan.GetRealStr();
    p.Director = plan.GetMasterStr();
    p.LastModify = DateText(plan.GetLastChange());
    p.LastPlanify = DateText(plan.GetLastPlanify());
    p.Start = plan.GetStart();
    p.End = plan.GetEnd();
    p.InitPlanify = plan.GetInitPlanify();
    // The limits come from the saved plan because the copy already holds the dates picked in this
    // edit. With a saved end of 31/12 widened to 31/01, the end can still go back to 31/12.
    const TPlann& saved = m_OrigPlann ? *m_OrigPlann : plan;
    p.LatestStart = saved.GetStart();
    p.EarliestEnd = saved.GetEnd();
    return p;
}

// Without a working copy every object shows as excluded.
int TPlannEditorCore::ObjectIcon(TBasicClass cls, int32_t id) const {
    return m_WorkPlann && m_WorkPlann->Contain(cls, id) ? IconIncluded : IconExcluded;
}

// The whole text must be a number to count: "0" and "00" give false and "7" gives true, while "",
// "abc" and "0x" give true.
bool TPlannEditorCore::ReadMark(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0') return true;
    return value != 0;
}
