// The client manager of plans (class 21, global PlannMgrC): the windows' one door to plans.
//
// It loads the real plan or another into its cache, runs the planning, and hands every plan edit
// (planning one object, replanning, incidences, staff movements, deleting a box, assigning a free
// task, moving boxes) to the model plan manager of the same process as text: the request is the
// object XML of a parameter object (class 25) or a parameter bag, and the reply a bag whose keys
// are applied to the client's plan and employees:
//   FREETASKS    the plan's packed free tasks (the per-post lists are dropped and rebuilt on use)
//   OBJECTPLANN  the changed planned employees: their points replace those of the plan's objects
//   WORKER       the employee the edit changed, re-read into the cached employee
//   WORKER2      the covering employee of a covered leave, likewise
//   ID_PLANN     the plan the model changed (incidences and movements given plan 0)
// After applying it announces: group 14 type 2 per employee re-read, group 21 type 4 per planned
// employee dropped from the plan (before his planned object goes), group 21 type 2 for the plan.
//
// The model plan manager is looked up at every call; without one loads answer null and edits
// false. Every operation works on its own copy of the caller's planning parameters, so that a
// caller's parameters are never changed behind its back. The edits that the model applies to its
// working copy of the plan (planning or replanning one object, assigning a task, moving boxes)
// first make that working copy take over the caller's plan, so that the reply is computed from
// what the caller shows.
//
// The views of a plan (maps of planned objects, the coverage and occupation analyses, the Gantt
// fillings) show only what the classification lets the user see. Windows are reached through the
// window services.
//
// Threads: main thread only, synchronously.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Basicobjectmgrc.h"
#include "Fecha.h"

class TBasicPoint;
class TCyclePoint;
class TGanttMgr;
class TItemActivity;
class TItemPlann;
class TParamsAlgorithm;
class TPlann;
class TPlannMgr;
class TPlanifyRest;
class TSmartParams;
struct TMoveBoxes;

// Maps of a plan's view: object id to its planned object or free-task list (the plan's own).
using TPlannViewMap = std::map<int32_t, TBasicPointMgr*>;

class TPlannMgrC : public TBasicObjectMgrC {
public:
    // The model services this manager calls with a text request.
    enum TService : uint8_t {
        svPlanifyObject,
        svReplanifyObject,
        svAddIncidence,
        svAddMovement,
        svDelBoxPlann,
        svDelIncidence,
        svAssignTask,
        svMoveItems
    };

    TPlannMgrC();
    // Clears PlannMgrC when it names this manager.
    ~TPlannMgrC() override;

    // A new plan (the current year).
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcPlan; }
    // ACTIVITY := 1, then the base's save; when another instance of the ID is cached, it takes
    // the saved values and is announced as changed (type 2).
    bool SaveObject(TBasicObject* object) override;
    // A copy of the whole plan: a plan a list read as its row only is read whole first.
    TBasicObject* GetCopyObject(TBasicObject* source, bool realId) override;
    TWindowRef GetBrowser(TWindowRef owner) override;

    // Loading ---------------------------------------------------------------------------------
    // A plan answered by a load is one use of the caller's, given back with UnloadObject.
    //
    // The model's plan of the ID, its posts and employees fetched into their client managers,
    // cached here; null when there is none.
    TPlann* LoadPlann(int32_t id);
    // The real plan of the year of the view window's start (made when the year has none).
    TPlann* LoadPlannReal();
    // The ID of the real plan of the year of `date`, 0 when that year has none (none is made
    // for it).
    int32_t RealPlanOf(const TFecha& date);
    // Gives one use of the plan back. A plan left without uses and unlocked leaves this cache and
    // the model's, its backup copy with it, unless it is a real plan (one LoadPlannReal answered,
    // or the first plan of its year), which the main window's lists, the browsers and the
    // presence control go on using.
    bool UnloadObject(int32_t id, bool remove) override;
    // The plan takes the model's state of its ID, which first takes the plan as stored when
    // another program stored it since (TPlannMgr::RefreshFromStore); false (plan unchanged) when
    // that no longer loads. The model's own instance is left alone.
    bool ReloadPlann(TPlann* plan);
    // Whether `plan`, a copy of a plan, is behind the plan as stored (its LASTCHANGE is not the
    // stored one's: the presence control or another program stored it since the copy was made).
    // The model's plan is brought to the store first.
    bool IsBehindStore(const TPlann& plan);
    // Fetches the plan's posts and employees into their client managers. True.
    bool iCompleteLoad(void* sender, TPlann* plan);

    // Planning --------------------------------------------------------------------------------
    // The full planning run, synchronous; on success the plan's per-post view is dropped.
    bool Planify(TPlann* plan, const TParamsAlgorithm* params);
    void RestartControlPresence();

    // Plan edits: true when the model's service succeeded. `error` takes the messages the
    // service pushed; `modified` the employees whose planned objects a reply replaced.
    bool PlanifyObject(TPlann* plan, const TParamsAlgorithm* params, TBasicClass cls, int32_t id, bool add,
                       TObjectRefList& modified, std::string& error);
    bool ReplanifyObject(TPlann* plan, const TParamsAlgorithm* params, TBasicClass cls, int32_t id,
                         TObjectRefList& modified, std::string& error);
    bool ActualizeReferences(TPlann* plan, const TParamsAlgorithm* params, std::string& error);
    // Plan 0: the model's real plan of the incidence's (movement's) year.
    bool AddIncidence(int32_t employee, int32_t plan, const TCyclePoint& incidence, std::string& error);
    bool AddMovement(int32_t employee, int32_t plan, const TPlanifyRest& movement, std::string& error);
    // The same, but a refused movement leaves what its service pushed on the message list, each
    // message whole, for the window in use to tell: `error` takes only what a stored one tells.
    bool AddMovement(int32_t employee, int32_t plan, const TPlanifyRest& movement, std::string& error,
                     bool refusalOnList);
    bool DelBoxPlann(TPlann* plan, const TItemPlann& item, TObjectRefList& modified, std::string& error);
    bool DelIncidence(TPlann* plan, int32_t employee, const TBasicPoint& point, TObjectRefList& modified,
                      std::string& error);
    bool AddTask(TPlann* plan, int32_t employee, const TItemActivity& task, TObjectRefList& modified,
                 std::string& error);
    bool MoveGanttBoxes(TPlann* plan, const TMoveBoxes& move, TObjectRefList& modified, std::string& error);
    // Asks for the confirmation day (today proposed); false, error untouched, when cancelled.
    bool ExecuteSetPresence(TPlann* plan, const TParamsAlgorithm* params, std::string& error);
    // Entry points of the windows (a zero date is today): a whole-day absence, sent at once; an
    // incidence chosen in the incidence dialog; a staff movement of a point type 7 to 12 entered
    // in its dialog. False, error untouched, when a dialog is cancelled or the type has none.
    bool ExecuteAusence(TFecha date, int32_t employee, int32_t plan, std::string& error);
    bool ExecuteIncidence(TFecha date, int32_t employee, int32_t plan, std::string& error);
    bool ExecuteMovement(TTimePointType type, int32_t employee, int32_t plan, std::string& error);

    // Applies a reply's employee text and planned-objects text (see the top of this file).
    void iActualizeWorkers(int32_t employee, TPlann* plan, TObjectRefList& modified,
                           const std::string& employeeText, const std::string& objectsText);

    // Views -----------------------------------------------------------------------------------
    // Null: the real plan. Empty maps are reported with a stop box.
    TPlannViewMap GetPlanifiedWorkers(TPlann* plan);
    TPlannViewMap GetPlanifiedActivities(TPlann* plan);
    TPlannViewMap GetFreeActivities(TPlann* plan);
    void ExpandActivities(TPlann* plan);
    // The coverage analysis of a post and the occupation analysis of an employee, modal.
    void ActivityAnalyze(int32_t post, TPlann* plan, bool withSchedules);
    void EmployeeAnalyze(int32_t employee, TPlann* plan, bool withPosts);
    // The interval of a Gantt window: the view window, or the one the user chooses.
    bool GetIntervalGantt(TWindowRef owner, const std::string& section, bool useViewWindow, TFecha& start,
                          TFecha& end);
    // The "ShowFestives" setting of a Gantt section: absent counts as 1; any value but 0 is true.
    static bool ShowFestives(const std::string& section);
    // The visible posts (12) or employees (14) over [start, end].
    void FillGantt(TBasicClass cls, TFecha start, TFecha end, TGanttMgr* gantt);
    void FillGanttActivities(TGanttMgr* gantt, TPlann* plan);
    void FillGanttWorkers(TGanttMgr* gantt, TPlann* plan);
    void RefreshGanttWorkers(TPlann* plan, TGanttMgr* gantt, const TObjectRefList& modified, bool full);

protected:
    // The model plan manager; null when there is none.
    static TPlannMgr* iModel();
    // Calls the model's service with the request; the reply replaces it. False without a model.
    virtual bool iCallService(TService service, std::string& text);

private:
    // Steps 2 to 6 of a text edit; `apply` runs on a reply that reads. What the service pushed
    // becomes `error`, unless it refused and `refusalOnList` asks to leave that on the list.
    template <class Apply>
    bool iEdit(TService service, std::string& text, std::string& error, Apply apply, bool refusalOnList = false);
    // Planning or replanning one object: the caller's parameters with the plan, class and object
    // (and what `adjust` sets), the reply's free tasks and planned objects applied.
    bool iObjectEdit(TService service, TPlann* plan, const TParamsAlgorithm* params, TBasicClass cls,
                     int32_t id, const std::function<void(TParamsAlgorithm&)>& adjust,
                     TObjectRefList& modified, std::string& error);
    // The model's working copy of the plan takes over the caller's plan.
    static void iHandOver(TPlann* plan);
    // FREETASKS of the reply into the plan, and LASTCHANGE when the reply carries it (an edit the
    // model stored at once).
    static void iApplyFreeTasks(TPlann* plan, const TSmartParams& reply);
    // The reply of an incidence or a movement, applied to the plan it names.
    void iApplyNamedPlann(int32_t employee, const TSmartParams& reply);
    // The plan given, or the real plan; a stop box when neither.
    TPlann* iViewPlann(TPlann* plan);
    // A loaded plan: completed and cached, with one more use.
    TPlann* iTakeLoad(TPlann* plan);

    // The plans LoadPlannReal answered.
    std::set<int32_t> m_RealPlans;
};

// The process's client plan manager, while the client layer stands.
extern TPlannMgrC* PlannMgrC;
