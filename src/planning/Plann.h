// Plans: which employees (class 14) and posts (class 12) take part in the planning of a period,
// the planned items of every included employee, the uncovered tasks (free tasks) of every post,
// and a per-post view built from both.
//
// A plan is a persistent object of class 21 ("Plan") with ten properties besides the base ones:
//   START_DATE, END_DATE   first and last day of the plan (00:00 of each)
//   INITPLANIFY            day from which the plan was last planned
//   REALPLANN              the real plan, not a trial      LOCKED  locked against changes
//   MASTER                 the master plan                 LASTPLANIFY, LASTORGANIZE  times of the
//                                                          last planning run and reorganisation
//   PROPAUX                auxiliary properties            FREETASKS  the packed free tasks
// A new plan spans 1 January 00:00 to 31 December 00:00 of the clock's year, is real, unlocked
// and not master, and INITPLANIFY is its START_DATE.
//
// Content, all by ascending identifier:
//   included objects   (class, id) pairs: the employees, posts and other objects it covers;
//   planned employees  one planned object per employee, owning his TItemPlann items;
//   free-task managers one point list per post, owning its TItemActivity free tasks;
//   per-post view      one planned object per post that borrows the post's free tasks and the
//                      task items that cover it (FillActivitiesList). It never owns a point.
// The view is a cache: an operation of the plan that frees items or free tasks (DelWorker,
// DelFreeTasks, ResetFreeTasks, CompactItems, CompactFreeTasks, Reset) drops it, and
// FillActivitiesList builds it again on demand. Code that frees items or tasks itself (the algorithm, through the planned objects or
// the managers) rebuilds or resets the view before reading it again.
//
// The plan's days as its queries and services see them run from START_DATE 00:00 up to the day
// after END_DATE (GetWorksC, GetFreeItems, GetFreeTasks of one post).
//
// FREETASKS and the managers are two forms of the same free tasks; each direction is an explicit
// step. The packed form is ZipAndCode64 (gzip, then Base64) of
//   <DATAPACKET>
//     <FREETASKS> <ACTIVITY>post</ACTIVITY> <DATA>start;duration;type;post;end</DATA> ... </FREETASKS>
// with one FREETASKS per manager (ascending post) and one DATA per task (stored order); no
// manager packs to "". The reader goes by position: the first child gives the post (0 when it is
// not a number), each further child a task.
//
// The plan XML (SaveToXML / LoadFromXML):
//   <DATAPACKET>
//     <PLANNVALUES .../>          the plan's properties as attributes (FREETASKS included)
//     <PLANN_OBJECTS_ID>          one element per class 2..27 with included objects, named by the
//       <Plaza CLASS="12" COUNT="2" OBJECTS="3,9"/>   class's internal name
//     <PLANN_OBJECTS>             one OBJECT per planned employee (planned-objects XML)
//
// GetFreeTasks by professions reads the posts through their class's manager and their PROFESSIONS
// property (by name: a multiple reference, or a plain number), so posts keep that property.
//
// Threads: the plan is not locked inside; a deep CopyFrom takes the process-wide write lock
// around the copy of the included objects and again around the copy of the planned employees.
// Everything else runs under the locks the plan manager and the plan services take.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Basicobject.h"
#include "Basicpointmgr.h"
#include "Complexproperty.h"
#include "Genericcontainer.h"
#include "Planifiedobject.h"

class TItemActivity;
class TItemPlann;

// Planned objects by employee or post identifier; the plan owns the objects.
using TPlanifiedObjects = std::map<int32_t, TPlanifiedObject*>;

class TPlann : public TBasicObject {
public:
    static constexpr TBasicClass Class = bcPlan;
    using TPointList = TBasicPointMgr::TPointList;

    // CREATED and LASTCHANGE now (the clock), active, state 'N', and the defaults above taken
    // from the year of CREATED. Registers the properties of class 21 when they are not yet.
    TPlann();
    // TPlann() followed by a deep copy of the other plan.
    TPlann(const TPlann& other);
    TPlann& operator=(const TPlann&) = delete;
    // Reset, then the members.
    ~TPlann() override;

    TBasicClass GetClass() const override { return Class; }
    TAutomaticObject* InstanceOf() override { return new TPlann; }

    // Reset; then every property (the base ones, FREETASKS and PROPAUX included) and the state
    // of the source; with `deep` also its included objects and a copy of each planned employee.
    // Free-task managers and the per-post view are not copied: the copy unpacks FREETASKS when
    // it needs them. A source that is not a plan changes nothing.
    void CopyFrom(const TBasicObject& source, bool deep) override;
    // The same, answering false when the source is not a plan or the property copy fails.
    bool CopyPlann(const TBasicObject& source, bool deep);
    // The base comparison; with `deep` also the included objects pair by pair and the planned
    // employees pair by pair (TPlanifiedObject::Compare).
    bool Compare(const TBasicObject& other, bool deep) const override;
    // Empties the content: planned employees, included objects, free-task managers and the
    // per-post view. The properties are kept.
    void Reset() override;

    // Whether the plan holds its whole content. A plan read as its stored row only (a list or a
    // reference names it) holds none of its employees, posts and items until the plan manager
    // reads the rest, and is never saved over the stored plan. A new plan is whole; a deep copy
    // takes the source's state, a shallow one is never whole.
    bool IsWhole() const { return m_Whole; }
    void SetWhole(bool whole) { m_Whole = whole; }

    // Properties -------------------------------------------------------------------------------
    TFecha GetStart() const { return m_Start; }
    void SetStart(const TFecha& date) { m_Start = date; }
    TFecha GetEnd() const { return m_End; }
    void SetEnd(const TFecha& date) { m_End = date; }
    TFecha GetInitPlanify() const { return m_InitPlanify; }
    void SetInitPlanify(const TFecha& date) { m_InitPlanify = date; }
    bool GetReal() const { return m_Real; }
    void SetReal(const bool& value) { m_Real = value; }
    bool GetLocked() const { return m_Locked; }
    void SetLocked(const bool& value) { m_Locked = value; }
    bool GetMaster() const { return m_Master; }
    void SetMaster(const bool& value) { m_Master = value; }
    TDateTime GetLastPlanify() const { return m_LastPlanify; }
    void SetLastPlanify(const TDateTime& when) { m_LastPlanify = when; }
    TDateTime GetLastOrganize() const { return m_LastOrganize; }
    void SetLastOrganize(const TDateTime& when) { m_LastOrganize = when; }
    std::string GetPropauxStr() const { return m_Propaux; }
    void SetPropauxStr(const std::string& text) { m_Propaux = text; }
    // The packed free tasks as they are stored (no packing or unpacking).
    std::string GetFreeTasksStr() const { return m_FreeTasksStr; }
    void SetFreeTasksStr(const std::string& text) { m_FreeTasksStr = text; }
    // "Sí" or "No".
    std::string GetRealStr() const;
    std::string GetLockedStr() const;
    std::string GetMasterStr() const;

    // The days of the plan as its queries see them: START_DATE 00:00 and the day after END_DATE.
    TFecha GetFirstDay() const;
    TFecha GetEndDay() const;

    // Included objects --------------------------------------------------------------------------
    TGenericContainer& GetObjects() { return m_Objects; }
    const TGenericContainer& GetObjects() const { return m_Objects; }
    bool Contain(TBasicClass cls, int32_t id) const { return m_Objects.Contain(cls, id); }
    // True when the pair was not there.
    bool AddObjectClass(TBasicClass cls, int32_t id) { return m_Objects.AddObject(cls, id); }
    // True when the pair was there.
    bool DelObjectClass(TBasicClass cls, int32_t id) { return m_Objects.DelObject(cls, id); }
    void AddObjectsClass(TBasicClass cls, const std::vector<int32_t>& ids) { m_Objects.AddObjects(cls, ids); }
    // The identifiers of the class, ascending; their number.
    int GetObjectsClass(TBasicClass cls, std::vector<int32_t>& ids) const;

    // Planned employees and the per-post view ----------------------------------------------------
    // A new planned object for `id` (class `cls`, this plan) stored in `map`, and (cls, id)
    // included; false and nothing changed when the map holds `id` already.
    bool iAddObject(TBasicClass cls, int32_t id, TPlanifiedObjects& map);
    static TPlanifiedObject* iGetObject(int32_t id, const TPlanifiedObjects& map);
    TPlanifiedObjects& GetPlanifiedWorkers() { return m_Workers; }
    const TPlanifiedObjects& GetPlanifiedWorkers() const { return m_Workers; }
    bool AddWorker(int32_t emp) { return iAddObject(bcEmpleado, emp, m_Workers); }
    TPlanifiedObject* GetWorker(int32_t emp) const { return iGetObject(emp, m_Workers); }
    // The post's object in the per-post view, or null (the view is built by FillActivitiesList).
    TPlanifiedObject* GetActivity(int32_t post) const { return iGetObject(post, m_Activities); }
    // Creates the employee's planned object when missing, then its AddItem: false when the item
    // was refused (it stays the caller's).
    bool AddItemWorker(int32_t emp, TItemPlann* item);
    // Destroys the employee's planned object with its items (true) or finds none (false); in both
    // cases (14, emp) leaves the included objects.
    bool DelWorker(int32_t emp);
    // CompactItems on every employee's planned object (the view is dropped when points were
    // freed).
    void CompactItems();
    // Empties the per-post view without freeing any point.
    void ResetActivitiesList();
    // Builds the per-post view; without `force` nothing is done while the view is not empty.
    // Unpacks FREETASKS (its exceptions pass through).
    void FillActivitiesList(bool force);

    // Queries ---------------------------------------------------------------------------------
    // With `copies` the result holds new points (each point's Instance(), whose end and display
    // fields wait for RestartEnd) that the caller owns; otherwise the stored points, which the
    // caller must not free. Type 0 means every type.
    // The employee's points of the type, ordered by MinorPoint (stable).
    TPointList GetItemsEmp(int32_t emp, bool copies, TTimePointType type) const;
    // The same over the post's object in the per-post view (free tasks and task items).
    TPointList GetItemsAct(int32_t post, bool copies, TTimePointType type) const;
    // The posts (ID_ACTIVITY) of the employee's task items, ascending, without repeats.
    std::vector<int32_t> GetActivityEmp(int32_t emp) const;
    // The employee's task items on the post, in stored order.
    TPointList GetActivityEmp(int32_t emp, int32_t post, bool copies) const;
    // The employees (other than 0) of the planned items in the post's per-post object,
    // ascending, without repeats; its free tasks are passed over.
    std::vector<int32_t> GetWorkersAct(int32_t post) const;
    // The employees holding free points (type 1) on the post that overlap [from, to), ascending,
    // without repeats.
    std::vector<int32_t> GetFreeWorkersAct(int32_t post, const TFecha& from, const TFecha& to) const;
    // The work points (IsWork), respectively the free points (IsFree), of every planned employee
    // lying wholly within the plan's days, ordered by MinorPoint (stable).
    TPointList GetWorksC() const;
    TPointList GetFreeItems() const;
    // The points of the type of every planned employee, ordered by MinorPoint (stable).
    TPointList GetItems(TTimePointType type) const;

    // Free tasks --------------------------------------------------------------------------------
    // The post's manager, or null.
    TBasicPointMgr* GetFreeTasksMgr(int32_t post) const;
    TListPointsMgr& GetFreeTasksMgr() { return m_FreeTasksMgr; }
    const TListPointsMgr& GetFreeTasksMgr() const { return m_FreeTasksMgr; }
    // Appends the task to the post's manager (made, and (12, post) included, when missing),
    // without any check; the manager owns it.
    void AddFreeTask(int32_t post, TItemActivity* task);
    // Appends the tasks (free tasks, owned by the manager from now on), then sorts the manager
    // by post and start.
    void AddFreeTasks(int32_t post, TPointList& tasks);
    // Destroys the post's manager and its tasks; in every case (12, post) leaves the included
    // objects.
    void DelFreeTasks(int32_t post);
    // Destroys every manager and its tasks.
    void ResetFreeTasks();
    // Sorts every manager by post and start.
    void SortFreeTasks();
    // Compact on every manager (the view is dropped when points were freed).
    void CompactFreeTasks();
    // The post's tasks overlapping the plan's days: the stored tasks, or copies of them. Does not
    // unpack FREETASKS.
    TPointList GetFreeTasks(int32_t post, bool copies) const;
    // Unpacks FREETASKS; then, for each post with a manager (ascending) whose PROFESSIONS number
    // equals `ref`'s, its tasks overlapping [from, to) (stored or copies); ordered by start
    // (stable). A post that cannot be loaded is passed over.
    TPointList GetFreeTasks(const TSmartRef& ref, const TFecha& from, const TFecha& to, bool copies);
    // Writes the managers into FREETASKS ("" without managers).
    void ZipFreeTasks();
    // Rebuilds the managers from FREETASKS, unless there are managers already or FREETASKS is
    // empty. A DATA of fewer than five fields is passed over; the managers are installed only
    // when the whole text was read (unpacking, XML and number errors raise and change nothing).
    void UnzipFreeTasks();

    // Plan XML ----------------------------------------------------------------------------------
    // The plan as its XML text; false (and `xml` empty) when a part cannot be written.
    bool SaveToXML(std::string& xml) const;
    // Resets the plan and reads properties, included objects and planned employees from such a
    // text. False for an empty text, a text that is not XML, a root of fewer than two children,
    // a root lacking PLANNVALUES, PLANN_OBJECTS_ID or PLANN_OBJECTS, properties that cannot be
    // read, an OBJECT that fails to read, or one employee named by two OBJECT elements; the plan
    // keeps what was read before the failure.
    bool LoadFromXML(const std::string& xml);

protected:
    void iStartAutomatization() override;
    // The posts and employees the plan includes.
    void iAddReferences(TObjectReferences& refs) override;

private:
    void iDeleteWorkers();
    void iDeleteFreeTasks();
    // The post's manager, made (and (12, post) included) when missing.
    TBasicPointMgr* iFreeTasksMgr(int32_t post);
    // Drops the per-post view when the plan has just freed points it may list.
    void iDropView(bool freed);

    TFecha m_Start;
    TFecha m_End;
    TFecha m_InitPlanify;
    bool m_Real = true;
    bool m_Locked = false;
    bool m_Master = false;
    bool m_Whole = true;
    TDateTime m_LastPlanify;
    TDateTime m_LastOrganize;
    std::string m_Propaux;
    std::string m_FreeTasksStr;
    TGenericContainer m_Objects;
    TPlanifiedObjects m_Workers;
    TPlanifiedObjects m_Activities;
    TListPointsMgr m_FreeTasksMgr;
};
