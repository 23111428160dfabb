// What the plan editor decides without a display: the plan it is bound to and its working copy,
// the consulting and edit modes under the plan's lock, the run parameters, which commands,
// pickers and links are enabled, the texts of the properties page, the tree's icons and the
// effect of every plan-level command through the client plan manager (PlannMgrC).
//
// The window derives from it and answers the hooks: confirmations, the log window, rebuilding
// the tree, refreshing the properties, applying the command states and rebuilding the Gantt
// page on screen. The core never shows anything itself.
//
// The cached plan (m_OrigPlann) is only used for its identifier, its lock and its unloading;
// every change goes to the working copy until it is saved or cancelled.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Basicobjectmgr.h"
#include "Callbacksmgr.h"
#include "Fecha.h"

class TBasicPoint;
class TGanttMgr;
class TParamsAlgorithm;
class TPlanifiedObject;
class TPlann;
struct TMoveBoxes;

// The enabled state of the plan-level commands, pickers and links.
struct TPlannEditorStates {
    bool Properties = true;
    bool Refresh = false;
    bool Editar = false;
    bool AddIncidence = false;
    bool AddIncidenceType = false;
    bool Planify = false;
    bool Reorganize = false;
    bool Cancel = false;
    bool FixTasks = false;
    bool Save = false;
    bool Pickers = false;        // the run-time check box and the three date pickers
    bool Links = false;          // the reference, presence and movement links
    bool ExchangePost = false;   // never
    bool ModifiedMark = false;   // the properties tab shows the modified image
    bool operator==(const TPlannEditorStates&) const = default;
};

// The texts and picker limits of the properties page.
struct TPlannProperties {
    std::string Code;
    std::string Description;
    std::string Interval;   // "dd/mm/yyyy - dd/mm/yyyy"
    std::string Real;       // "Sí"/"No"
    std::string Director;
    std::string LastModify;
    std::string LastPlanify;
    TFecha Start;           // edStartPlanify's date
    TFecha End;             // edEndPlanify's date
    TFecha InitPlanify;     // edStartPlanifyReal, between Start and End
    // The validity only widens: from the plan as it was saved, "Inicio plan" goes no later than
    // its start and "Fin plan" no earlier than its end.
    TFecha LatestStart;
    TFecha EarliestEnd;
};

class TPlannEditorCore {
public:
    // The tree's icons.
    static constexpr int IconNode = 0;
    static constexpr int IconIncluded = 1;
    static constexpr int IconExcluded = 2;
    // The Gantt pages.
    static constexpr int GanttWorkers = 0;
    static constexpr int GanttActivities = 1;

    TPlannEditorCore();
    virtual ~TPlannEditorCore();
    TPlannEditorCore(const TPlannEditorCore&) = delete;
    TPlannEditorCore& operator=(const TPlannEditorCore&) = delete;

    // Binds the editor to the plan (null: nothing more). A lock still held is released first.
    void SetParams(TPlann* plan);
    // Gives everything back: the lock held, the working copy, the cached plan's load; the change
    // closure leaves CallBacksMgr. Without a plan nothing is unlocked or unloaded.
    void Unbind();

    // The control rule: modified = changed and editing, then the states applied.
    void SetActivityControls(bool changed);
    TPlannEditorStates States() const;

    // Commands ---------------------------------------------------------------------------------
    void Edit();
    // `reorganize`: ISPLANIFY false and no confirmation.
    void Planify(bool reorganize);
    void Save();
    void Cancel();
    void RefreshData();
    // Double click on an object of the tree whose icon is `icon` (1 or 2), in edit mode: the
    // new icon (the given one when nothing happened).
    int ToggleObject(TBasicClass cls, int32_t id, int icon);
    void ReplanifyObject(TBasicClass cls, int32_t id);
    // Staff movement of the point type (7 to 12) for an employee the dialog asks for.
    void Movement(TTimePointType type);
    // `presence`: confirms the presence, else updates the references.
    void ActualizeReferences(bool presence);
    // After the classification filter changed: the tree again, both Gantt pages pending, the
    // commands with the current mark.
    void RefreshFilter();
    // The pickers changed: validity, run-time flag; and the planning start.
    void SetValidity(TFecha start, TFecha end, bool planifyRuntime);
    void SetInitPlanify(TFecha start);
    // A date is being typed into a picker (edit mode): a change like any other until it is taken
    // or dropped, so that "Guardar" is there to take it and closing asks first.
    void SetTypingDate(bool typing);

    // The commands of the Gantt pages -----------------------------------------------------------
    // They act on an employee row (its identifier is the employee's) or a box of the employee
    // Gantt. A row whose employee does not load or has no planned object in the working copy is
    // left alone.
    //
    // Every task of the employee fixed, so that planning does not reassign them (edit mode).
    void FixTasks(int32_t employee);
    // The box, a planned work item, is confirmed by hand (edit mode).
    void SetPresence(TBasicPoint* box);
    // The box, a planned item, deleted through the plan manager.
    void DelBox(TBasicPoint* box);
    // A whole-day absence, or an incidence of a type the user chooses, on the day.
    void AddIncidence(int32_t employee, TFecha day, bool typed);
    // One of the free tasks of the employee's professions on the day, chosen by the user, assigned
    // to him (edit mode).
    void AddTask(int32_t employee, TFecha day);
    // Boxes dragged in the employee Gantt (edit mode; outside it the log window tells why
    // nothing moved).
    void MoveBoxes(const TMoveBoxes& move);
    // After an edit of the employees: their rows refreshed (with `full`, rows of employees the
    // plan no longer includes go and rows of newly included ones come), the copy marked as
    // changed. The post Gantt and the reports let go of the copy before the edit was sent.
    void RefreshGanttWorkers(const TObjectRefList& changed, bool full);
    // The coverage analysis of a post: a row of the post Gantt (`fromTree` false) or the tree's
    // post, whose planned object comes from the copy's per-post view.
    void CoverageAnalysis(int32_t post, bool fromTree, bool withSchedules);
    // The occupation analysis of an employee of the copy.
    void OccupationAnalysis(int32_t employee, bool withPosts);
    // The title of the employee's schedules window: "E04 - Ana Gil", "E04" for one without a
    // full name; empty for a row left alone.
    std::string TasksTitle(int32_t employee) const;
    // The employee's planned object in the working copy when the employee loads; else null.
    TPlanifiedObject* PlannedWorker(int32_t employee) const;

    // The change closure for group 21.
    void evCaptureChanges(void* sender, TCallbackType type, int16_t group, int64_t id);
    // The change closure for posts (12) and employees (14): one saved or deleted anywhere (a new
    // one among them) shows in the tree at once; one of the plan saved (in its editor, by an
    // import) shows as stored in the plan's Gantts and reports, which are built again (the one
    // shown at once).
    void evCaptureObjects(void* sender, TCallbackType type, int16_t group, int64_t id);

    // What the window shows.
    TPlannProperties Properties() const;
    // The icon of an object of the tree.
    int ObjectIcon(TBasicClass cls, int32_t id) const;
    // Closing asks first when there are unsaved changes.
    bool NeedsCloseQuestion() const { return m_Modified || iTypedChange(); }
    static const char* CloseQuestion() { return "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?"; }
    // A stored check mark: a missing or non-numeric text counts as marked.
    static bool ReadMark(const std::string& text);
    static std::string WriteMark(bool mark) { return mark ? "1" : "0"; }

    bool IsModified() const { return m_Modified; }
    bool IsEditing() const { return m_Editing; }
    bool HasPlan() const { return m_OrigPlann && m_WorkPlann; }
    const std::set<int>& PendingGantt() const { return m_PendingGantt; }
    TPlann* WorkPlann() const { return m_WorkPlann.get(); }
    TPlann* OrigPlann() const { return m_OrigPlann; }
    const TParamsAlgorithm* Params() const { return m_Params.get(); }
    bool PlanifyRuntime() const { return m_PlanifyRuntime; }
    void SetPlanifyRuntime(bool mark) { m_PlanifyRuntime = mark; }

protected:
    // Hooks of the window.
    virtual bool vConfirm(const std::string&) { return false; }
    // An error text of the plan manager for the log window (never empty).
    virtual void vShowLog(const std::string&) {}
    virtual void vRefreshTree() {}
    virtual void vRefreshProperties() {}
    virtual void vApplyStates() {}
    // The working copy is about to be replaced or refilled: the views let go of what they read
    // from it before it goes (the post Gantt and the reports; the employee Gantt when `workers`)
    // and wait for their page.
    virtual void vReleaseViews(bool /*workers*/) {}
    // The page on screen is shown again from the working copy (rebuilt when pending).
    virtual void vRebuildGanttPage() {}
    // The employee Gantt's row of the employee goes.
    virtual void vDelGanttResource(int64_t) {}
    // The employee Gantt's model (null while there is none) and its redrawing.
    virtual TGanttMgr* vGanttWorkersMgr() { return nullptr; }
    virtual void vRedrawGanttWorkers() {}
    // A stop box.
    virtual void vStop(const std::string&) {}
    // A refused command: the messages it collected (else the text given), told over the window.
    // Without a window: the messages are shown as any others.
    virtual void vRefused(const std::string& fallback);
    // The task the user picks among the candidates (null: none).
    virtual TBasicPoint* vSelectTask(const std::string&, const std::vector<TBasicPoint*>&) { return nullptr; }

    // The error text to the log window when there is one.
    void iControlShowMessages(const std::string& error);
    // The Gantt page was rebuilt from the working copy.
    void iGanttBuilt(int page) { m_PendingGantt.erase(page); }

private:
    void iMarkGanttPending();
    // Before the copy changes: the views let go (see vReleaseViews) and their pages are pending.
    void iCopyChanging(bool workers);
    // An edit of employees sent through the plan manager (`send`), under the wait cursor, after
    // the views let go; on success their rows are refreshed (`full`: with membership).
    void iEditEmployees(bool full, const std::function<bool(TObjectRefList&, std::string&)>& send);
    void iReleaseLock();
    // The copy takes the plan as stored (the views let go first and are rebuilt).
    void iTakeStored();
    void iParamsFromCopy();
    bool iTypedChange() const { return m_TypingDate && m_Editing; }

    bool m_Modified = false;
    bool m_TypingDate = false;
    bool m_Editing = false;
    bool m_PlanifyRuntime = true;
    std::set<int> m_PendingGantt;
    std::unique_ptr<TPlann> m_WorkPlann;
    TPlann* m_OrigPlann = nullptr;
    std::unique_ptr<TParamsAlgorithm> m_Params;
    bool m_Listening = false;
};
