// The planning algorithm: covers the tasks that the posts need (free tasks, TItemActivity) with
// the free working time of the employees (planned items, TItemPlann), and applies every edit of a
// plan.
//
// One TAlgorithm serves one operation of the plan manager: it is built empty, one public
// operation runs on it, the caller reads the modified employees, and it is destroyed. Nothing
// survives it but what the operation wrote into the plan.
//
// Working state, for the operation:
//   plan, parameters   the operation's plan and parameters (not owned); the interval of the
//                      operation is [START_DATE, END_DATE) of the parameters
//   slot list          the assignable free slots (the boxes of employees' items) gathered for the
//                      operation; it borrows its points and is emptied without deleting them
//   modified employees identifiers of the employees whose items the operation changed, in the
//                      order of the changes, duplicates allowed
//   free-task map      the plan's map post -> free tasks, taken after every unpacking
//   posts to cover     the posts whose free tasks the next covering pass treats (sorted and
//                      deduplicated by the pass)
//   profession index   PROFESSIONS number -> post, for the posts prepared in this operation
//
// Preparation turns the needs of the posts into free tasks (iPrepareActivities,
// iPrepareActivity), brings the plan's employees into line with its included employees
// (iCompleteWorkersList), clears employees' items (iResetWorkers), derives free tasks from an
// existing plan (iReinitPlanify) or from given items (iAddFreeTasksToPlan), and makes an
// employee's planned items and assignable slots (iPrepareWorker).
//
// The covering pass (iTestReplanify) goes post by post, in ascending identifier, over the posts
// to cover. A post's candidates are the slots dedicated to it (ID_ACTIVITY), the undedicated
// slots of a post group (ACTIVITYGROUP) that holds it, and the undedicated slots without group of
// employees of its profession. Its free tasks inside the interval are taken in time order; each
// one of more than 100 s goes to the best scoring candidate that overlaps it. The score is a
// sum of flags:
//   256 the slot is dedicated to the task's post     128 the post is in the slot's group (> 0)
//    64 same start and duration (then none below)     32/16/8/4 share of the task covered:
//                                                      above 75 / 50 / 25 %, or up to 25 %
//     2 the slot begins at or before the task
// The highest score wins; among equal scores the candidate later in candidate order (start,
// duration, post reference, order of arrival in the slot list; pieces cut off during a post's
// pass after the slots of equal interval). Task and slot are then cut so that the slot holds
// exactly their common interval: the rest of the task becomes new free tasks of the post, tried
// next (the tail before the head), and the rest of the slot new Libre items of the employee,
// candidates for the next tasks. With CANCHANGESCHEDULE a slot that is not fixed may instead
// move onto the task, taking a daily schedule of the task's length of its sequence (or of the
// schedule pool within the sequence's hours), when it overlaps no other item of the employee.
//
// The candidates of a task are found by a search on the candidate list ordered by start; the
// slot list is indexed by post, group and profession, so no step rescans or re-sorts all slots
// for each task.
//
// Reports: progress and uncovered tasks are log lines "LOG - " + a translated text (PushLog);
// data problems found while preparing are messages (PushMessage). Nothing is raised here;
// errors of the managers reach the caller. A post, employee or schedule sequence that cannot be
// loaded is passed over.
//
// The algorithm reads posts (class 12), employees (class 14) and schedule sequences (class 18)
// through their class's registered manager: their expanded points (TCyclePointMgr) and their
// PROFESSIONS property; the classification through the manager of class 5 (TClasifyMgrCom) and
// the schedule pool through the manager of class 18 (TSeqScheduleMgrCom).
//
// Deleting a free task or an item drops the plan's per-post view. Free-task lists that the
// algorithm compacts are left in start order, with their ends brought up to date.
//
// Threads: none of its own; it takes no lock. The plan services call it inside the process-wide
// write lock, the planning run without lock.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Basicpointmgr.h"
#include "Fecha.h"

class TAutomaticObject;
class TBasicObject;
class TBasicObjectMgr;
class TClasifyMgrCom;
class TCyclePoint;
class TItemActivity;
class TItemPlann;
class TParamsAlgorithm;
class TPlanifiedObject;
class TPlanifyRest;
class TPlann;
class TSeqScheduleMgrCom;

class TAlgorithm {
public:
    using TPointList = TBasicPointMgr::TPointList;
    // The flags of a candidate's score (0 to 9); the key is the sum of 2 to the power of each.
    using TScoreFlags = TMapingFlags<int, 0, 9>;
    // Candidates of one task by score key, ascending; equal keys in the order entered.
    using TRanking = std::multimap<int64_t, TBasicPoint*>;
    // The free tasks of a post still to treat in the current pass, first one first.
    using TPendingList = std::deque<TItemActivity*>;

    enum TScoreFlag : int {
        sfStartsWithTask = 1, // the slot begins at or before the task
        sfCoverLow = 2,       // covers at most 25 % of the task
        sfCover25 = 3,        // above 25 and at most 50 %
        sfCover50 = 4,        // above 50 and at most 75 %
        sfCover75 = 5,        // above 75 %
        sfEqual = 6,          // same start and same duration
        sfGroup = 7,          // the task's post is in the slot's post group
        sfSamePost = 8        // the slot is dedicated to the task's post
    };
    // A free task of this length or shorter is never covered (seconds).
    static constexpr int64_t MinimumTask = 100;

    static int64_t FlagsToKey(const TScoreFlags& flags) { return static_cast<int64_t>(flags.Mask()); }
    static TScoreFlags KeyToFlags(int64_t key) { return TScoreFlags(static_cast<uint64_t>(key)); }

    TAlgorithm();
    TAlgorithm(const TAlgorithm&) = delete;
    TAlgorithm& operator=(const TAlgorithm&) = delete;
    // The slot list borrows its points: none is deleted.
    ~TAlgorithm();

    // The full planning run over [START_DATE, END_DATE): free tasks of the plan's posts, the
    // plan's employees made equal to its included ones, their items from START_DATE on made
    // again from their expanded points, and one covering pass. Sets LASTPLANIFY (now) and
    // INITPLANIFY (START_DATE) when some slot was found; leaves the free tasks packed. True;
    // false only without plan or parameters.
    //
    // A leave covered by another employee of the plan gives the plan that entering it gives:
    // both employees are planned as if it were not there (their expansions leave out her leave
    // and his Cobertura entry), and then, leave by leave, the same routine as AddMovement hands
    // her work of the leave's days to him (iAbsence): on the days she would have worked he works
    // her shift, her tasks as his Cobertura on the posts she would have covered; on her days off
    // he keeps his own work; what he gives back is covered by those who are free.
    bool Execute(TPlann* plan, TParamsAlgorithm* params);

    // The modified employees, ascending, without repeats.
    std::vector<int32_t> GetModifiedWorkersList() const;
    // Records an employee whose planned items the operation changed.
    void iAddModifiedWorker(int32_t worker) { m_ModifiedWorkers.push_back(worker); }

    // Edits of an existing plan --------------------------------------------------------------------
    // Each takes the plan (and the parameters it is given) first and answers false, doing
    // nothing, without them. The interval is [START_DATE, END_DATE) of the parameters; the free
    // tasks are left packed. Items an edit takes out of a planned object are deleted, and then
    // the plan's per-post view is dropped. An item an edit makes into another one (a task put on
    // free time, in place or cut out of it, and the pieces left; a box given another state or
    // post, shortened or cut by an incidence; an item passed to another employee) is not done:
    // the employee's presence confirms it again. Items an edit leaves as they were keep their
    // flag.
    //
    // Reorganisation: the interval's task items that are neither FIXED nor DONE give their tasks
    // back as free tasks (the items stay), and one covering pass over the plan's included posts
    // runs with the plan's work items; a Tarea item takes part only when it gave its own task
    // back (any other already does a task that is no free task). Sets LASTORGANIZE (now) and
    // INITPLANIFY (START_DATE) when the plan has work items. True.
    bool Reorganize(TPlann* plan, TParamsAlgorithm* params);
    // The post's free tasks for the interval (from its expanded needs; the post is included),
    // covered by the plan's free items when REASSIGNPOSTS is on (otherwise a log line). True.
    bool AddActivity(TPlann* plan, int32_t post, TParamsAlgorithm* params);
    // The post leaves the plan with its free tasks; every employee's task items of the post
    // become Libre items, not FIXED nor DONE, that keep the post's identifier, and his items are
    // compacted. True.
    bool DelActivity(TPlann* plan, int32_t post);
    // The employee joins the plan with his items and slots for the interval; with REASSIGNPOSTS
    // his slots cover the free tasks of the posts they may serve (his dedications, groups and
    // the included posts of his profession) and the answer is true. Otherwise the answer is
    // whether he was new to the plan.
    bool AddWorker(TPlann* plan, int32_t worker, TParamsAlgorithm* params);
    // The employee's task items within the plan's days go back to their posts as free tasks
    // (not covered again here) and he leaves the plan. True.
    bool DelWorker(TPlann* plan, int32_t worker);
    // Plans one employee again: his task items within the interval go back as free tasks, his
    // items within the interval are made again from his expanded points, and his slots take
    // part in a covering pass. Whether he had slots; false, nothing changed, for an employee the
    // plan does not hold.
    bool ReplanifyWorker(TPlann* plan, TParamsAlgorithm* params, int32_t worker);
    // Takes in the active posts and employees the plan does not include: a post whose cycles
    // touch the interval gets its free tasks, an employee whose cycles touch it is expanded and
    // gets his items. Nothing is covered. Whether there was such a post (touching or not) or
    // employee.
    bool ActualizeReferences(TPlann* plan, TParamsAlgorithm* params);
    // Planned-objects XML of the modified employees the plan still holds, ascending; "" when
    // there is none.
    std::string GetModifiedWorkers() const;
    // The reply of an edit: a parameter bag with OBJECTPLANN (GetModifiedWorkers) and FREETASKS
    // (the plan's packed free tasks), both strings, as its XML text.
    std::string GetModifiedObjects() const;

    // Hand edits: every item they make or change is FIXED. A described free task or box matches
    // the stored one of the same start and duration.
    //
    // Gives the plan's free task described by `task` (post, interval) to the employee as a
    // Tarea item: on his free schedule time (Libre or Horario) it takes its own hours and the
    // rest stays free, where he has no item it simply goes in. False without message when the
    // free task or the employee's planned object is not there; false with "No se pudo añadir la
    // tarea porque solapa con otras" when anything else lies under it or his free time does not
    // hold it whole.
    bool AssignTask(TPlann* plan, TParamsAlgorithm* params, int32_t worker, TItemActivity* task);
    // Without item B, moves employee A's task box described by item A to employee B (A's box
    // becomes a free Libre box; on B's free schedule time the task takes its own hours, as
    // AssignTask); with item B, exchanges the two boxes (of the same day) between
    // the employees, each box taking the other's interval and contents. Every rule broken pushes
    // its message ("Sólo se puede mover tareas", "La tarea no se puede asignar al mismo
    // empleado", "Sólo se pueden intercambiar tareas del mismo día", "Sólo se puede reemplazar
    // tareas u horarios libres", then "El empleado <code> no puede cubrir la tarea <code>" for a
    // profession that differs or an employee or post missing) and nothing changes. A box that
    // would overlap another item of its new employee is refused with "No se pudo añadir la tarea
    // porque solapa con otras". On success the modified employees are exactly B, then A. The
    // free tasks are not touched.
    bool MoveItems(TPlann* plan, int32_t workerA, TItemPlann* itemA, int32_t workerB, TItemPlann* itemB,
                   TParamsAlgorithm* params);

    // Incidences, staff movements and deleted boxes ----------------------------------------------
    // The caller has changed the employee already; the plan follows over [START_DATE, END_DATE).
    // Each answers false, the plan unchanged, when the employee has no planned object in the plan
    // or nothing is to change. Freed task items give their tasks back to their posts; items taken
    // out of a planned object are deleted.
    //
    // An incidence. With an incidence type (GetIncidence above 0) the employee's items are split
    // at its bounds, the task items inside [start, end date] give their tasks back, every item
    // inside is cut away and one incidence item (ID_ACTIVITY the incidence type) takes its place.
    // Without one, the task items inside the point's interval give their tasks back and every
    // work item inside takes the point's type; where there is none the point becomes an item.
    // Then the plan's free items cover the freed tasks.
    bool AddIncidence(TPlann* plan, int32_t worker, TParamsAlgorithm* params, TCyclePoint* incidence);
    // Leave or holidays: every box of the employee's working time in the interval (his task
    // items and his Libre and Horario items) takes the absence's state, Vacaciones for holidays
    // (RESTTYPE 4 or point type 9), Baja laboral for any leave, with the daily-schedule reference
    // (the reason) as ID_ACTIVITY, FIXED. Covered leave (ID the covering employee): the covering
    // employee's own task items of the interval give their tasks back and stay his free time, and
    // each task item of the absent one goes onto the covering one's free time as a FIXED
    // Cobertura item (AssignTask's way). On the days he so covers he works the absent one's
    // shift instead of his own: the rest of his free time those days goes. The tasks given back,
    // and those the covering employee could not take, are covered by the plan's free items, his
    // own of the interval apart. False when the employee has no such box; a Cobertura entry
    // (RESTTYPE 6) changes nothing itself.
    bool AddMovement(int32_t worker, TPlanifyRest* movement, TPlann* plan, TParamsAlgorithm* params);
    // Temporary change of post: the employee's task items give their tasks back and become Libre
    // items of the new post (ACTIVITY), and his free schedule items of the interval are the new
    // post's too; with his Libre items they cover only that post's free tasks; his task items of
    // the interval are then Cambio plaza. The plan's free items then cover the tasks he left.
    // False without task or free items in the interval.
    bool AddPostChange(int32_t worker, TPlanifyRest* movement, TPlann* plan, TParamsAlgorithm* params);
    // Longer working day: the employee (expanded over the interval by the caller) gets items for
    // his new working time where it meets none of his items; those and his Libre items cover the
    // free tasks of the plan's included posts. The movement is not read.
    bool AddSchedule(int32_t worker, TPlann* plan, TParamsAlgorithm* params, TPlanifyRest* movement);
    // Shorter working day: each task item keeps DAYSWORK % of its length (P x D / 100 in whole
    // seconds, truncated) as Reducción Jornada; the rest of its time becomes a free task of its post
    // from its new end, and the plan's free items cover those. His free schedule items of the
    // interval keep the same share of their length (one left with none goes). False, nothing
    // changed, for a DAYSWORK below 0 or above 100, or without task or free items.
    bool AddReduction(int32_t worker, TPlanifyRest* movement, TPlann* plan, TParamsAlgorithm* params);
    // Deletes the employee's stored box of the described item's start and duration (employee from
    // the description). A task box is not deleted but freed: its task goes back to its post and
    // the box stays his free schedule time (Libre, FIXED), which does not take that task back in
    // the same operation. With REASSIGNPOSTS, for an incidence (STATE 6) the employee's first
    // expanded point of the interval comes back as an item when it is an assignable restriction
    // that meets none of his items, and his Libre items and that one cover the free tasks of the
    // posts of his restrictions; otherwise a log line. False when there is no such item.
    bool DelItem(TPlann* plan, TParamsAlgorithm* params, TItemPlann* item);

    // A slot of a covering pass as indexed, in its bucket: the candidate order's key (start,
    // duration, post reference, arrival; the slots of one bucket share their post reference, kept
    // by the bucket), read when the slot arrives.
    struct TSlotEntry {
        int64_t Start;
        int64_t Duration;
        // The slot's place in the pass's table of slots, given in order of arrival: every arrival
        // is a point held in memory, far fewer than 2^32.
        uint32_t Place;
        bool operator<(const TSlotEntry& o) const {
            if (Start != o.Start) return Start < o.Start;
            if (Duration != o.Duration) return Duration < o.Duration;
            return Place < o.Place;
        }
    };
    // The slots of one dedication, group or profession. Until the bucket is first read they are
    // kept as they arrive; from then on in candidate order, in blocks of at most BlockRoom
    // entries, so that a search reads the blocks' last keys and one block, and a slot coming or
    // going moves the entries of one block only.
    struct TSlotBucket {
        static constexpr uint32_t BlockRoom = 256;
        struct TBlock {
            TSlotEntry Last; // the key of its last entry
            uint32_t Size = 0;
            TSlotEntry* Entries = nullptr; // room for BlockRoom, in the bucket's store
        };
        // The blocks' room, taken in runs of blocks: a bucket's blocks lie together in memory
        // (a search walks its blocks in order) and a split does not go to the allocator. The
        // room of a block that goes serves the next split.
        class TStore {
        public:
            TSlotEntry* Take();
            void Give(TSlotEntry* room) { m_Free.push_back(room); }
            // Room for that many more blocks in one run (room given back is still taken first).
            void Reserve(size_t blocks);

        private:
            std::vector<std::unique_ptr<TSlotEntry[]>> m_Runs;
            std::vector<TSlotEntry*> m_Free;
            TSlotEntry* m_Next = nullptr; // the rest of the last run
            size_t m_Left = 0;
            size_t m_Taken = 0; // blocks in every run
        };
        // A position in the ordered entries: block and index there.
        struct TAt {
            size_t Block;
            uint32_t Index;
        };
        std::vector<TSlotEntry> Arrived; // before the first reading
        std::vector<TBlock> Blocks;      // in candidate order, none empty
        TStore Store;
        bool Read = false;
        int64_t MaxDuration = 0;
        int32_t Activity = 0; // the post reference of its slots
        uint32_t Number = 0;  // in its slot index, from 1

        // The kinds of search: each starts where the last of its kind ended.
        enum THint { ForEarly, ForLate, ForChange, HintKinds };
        mutable TAt Hints[HintKinds] = {};

        const TSlotEntry& At(const TAt& at) const { return Blocks[at.Block].Entries[at.Index]; }
        // The first ordered entry not below `key`; Block == Blocks.size() when there is none.
        TAt LowerBound(const TSlotEntry& key, THint kind) const;
        // The ordered entry before `at` (at may be the end); false at the first.
        bool Before(TAt& at) const;
        // The first reading: the arrivals sorted into blocks.
        void Order();
        // An entry into the bucket: among the arrivals until the first reading, then into its
        // place in the ordered entries.
        void Insert(const TSlotEntry& entry);
        // Takes out the ordered entry at `at`.
        void Erase(const TAt& at);
        // Takes out the slot of that place, looked for under its key or, failing that, among all
        // its entries; whether it was there.
        bool Remove(const TSlotEntry& key);
        bool Empty() const { return Blocks.empty() && Arrived.empty(); }
    };

protected:
    class TSlotIndex;

public:
    // Candidate list of one post during a covering pass: a view of the slot index's buckets that
    // hold the post's candidates, in candidate order (start, duration, post reference, arrival).
    // The buckets fall into classes by the part of the score that does not depend on the task
    // (dedicated to the post, in one of its groups, by profession), so that the best candidate
    // of a task is found without scoring every slot that overlaps it. Slots added to and removed
    // from the index show here at once.
    class TCandidates {
    public:
        // The best-scoring candidate of a task of the post and its key, as the ranking of
        // iMakeOrder would choose it (the highest key, the last of equal keys); null when no
        // candidate overlaps the task.
        struct TChoice {
            TBasicPoint* Slot = nullptr;
            int64_t Key = 0;
        };
        TChoice Best(int64_t start, int64_t end, int64_t duration) const;
        // The candidates that overlap [from, to) (start before `to`, end after `from`), in
        // candidate order.
        TPointList Overlapping(int64_t from, int64_t to) const;
        TPointList GetPoints() const;
        bool Empty() const;
        void Clear() { m_Classes.clear(); }

    private:
        friend class TAlgorithm; // its slot index fills the classes
        struct TClass {
            int64_t Static; // the key's flags of dedication and group
            std::vector<const TSlotBucket*> Buckets;
        };
        void iAdd(int64_t score, const TSlotBucket* bucket);
        // The best of one class, or a choice without slot when none of it overlaps the task.
        TChoice iBest(const TClass& c, int64_t start, int64_t end, int64_t duration) const;
        TPointList iCollect(int64_t from, int64_t to, bool all) const;

        const TSlotIndex* m_Index = nullptr; // whose table gives the slots of the entries
        std::vector<TClass> m_Classes;       // highest score first
    };

protected:
    // Preparation ---------------------------------------------------------------------------------
    // Free tasks of all the plan's included posts for the interval (full run): the plan's free
    // tasks from START_DATE on are replaced by the posts' expanded needs lying wholly inside the
    // interval; a post without any pushes "ERR - No contiene TAREAS a cubrir en el intervalo
    // [<code>]". Fills the profession index.
    void iPrepareActivities(TPlann* plan);
    // The same for one post of the current plan (incremental edits); nothing is reported.
    void iPrepareActivity(int32_t post);
    // Turns the items back into free tasks of their posts (task items only), marks them FIXED,
    // appends their posts to the posts to cover, and gives them STATE `type` and ID_ACTIVITY
    // `reference`, their display fields brought up to date.
    void iAddFreeTasksToPlan(TTimePointType type, int32_t reference, TPointList& items);
    // The plan's planned employees made equal to its included employees; an included employee
    // the manager's cache does not hold is removed with "Se excluye la referencia al empleado
    // <id> porque ya no existe".
    void iCompleteWorkersList(TPlann* plan);
    // Deletes every planned employee's items that start at or after START_DATE.
    void iResetWorkers(TPlann* plan);
    // Free tasks again from the plan's task items in the interval that are neither FIXED nor DONE
    // (the items stay); fills the profession index.
    void iReinitPlanify(TPlann* plan);
    // The employee's planned items for the interval from his expanded points: assignable
    // restriction points become items (unless they overlap one) and slots; the others become
    // plain items. Appends the posts the new slots may serve to the posts to cover: those of the
    // groups and the profession not in `taken` yet (which then holds them; null: none yet).
    struct TTaken {
        std::set<int32_t> Groups;
        std::set<int32_t> Professions;
    };
    void iPrepareWorker(TPlann* plan, TPlanifiedObject* worker, TTaken* taken = nullptr);
    // An employee the preparation gave no working time: when his employment or his contract does
    // not reach the interval, the message "El empleado <code> - <name> queda fuera de la
    // planificación: <reasons>" (TWorker::OutOfPeriod) tells the planner why.
    void iReportOutOfPeriod(int32_t id);

    // Covering ------------------------------------------------------------------------------------
    // The covering pass over the slots when REASSIGNPOSTS is on (else a log line); the slot list
    // is empty afterwards, and so is `slots` once the pass has indexed them.
    void iTestReplanify(TPointList& slots);
    // Covers the free tasks of the posts to cover, post by post.
    void iAssignActivities(TPlann* plan);
    // The candidates of the post among the slot list, in candidate order.
    void iGetFreeItemsWorkers(TBasicObject* post, TCandidates& candidates);
    // Covers the post's free tasks lying inside the interval, one by one.
    void iCoverTasks(TBasicObject* post, TBasicPointMgr* tasks, TCandidates& candidates);
    // Scores the slots for the task into the ranking; whether the ranking has entries.
    bool iMakeOrder(TBasicObject* post, TItemActivity* task, TPointList& slots, TRanking& ranking);
    // Gives the task to the chosen slot, cutting both; whether the task was covered. New pieces
    // of the task go into the post's free tasks and right after the task in the pending list;
    // new pieces of the slot into the plan and the slot list (and so among the candidates).
    bool iCoverTask(TItemActivity* task, TRanking::const_iterator chosen, TBasicPointMgr* tasks,
                    TPendingList& pending);

    // Helpers ---------------------------------------------------------------------------------------
    // Takes the plan and parameters, and the managers the operation reads.
    void iBind(TPlann* plan, TParamsAlgorithm* params);
    // Unpacks the plan's free tasks and takes the free-task map.
    void iUnzipFreeTasks();
    // Compacts the plan's free tasks, then leaves every list in start order with its ends up to
    // date.
    void iCompactFreeTasks();
    void iDropView();
    // The operation's interval: [START_DATE, END_DATE), or the days a step of it works on.
    TFecha iFrom() const;
    TFecha iTo() const;
    // The days a step works on, in place of the parameters' interval while it lasts.
    struct TWithin {
        TAlgorithm& Self;
        TWithin(TAlgorithm& self, const TFecha& from, const TFecha& to) : Self(self) {
            Self.m_Within = {from, to};
        }
        ~TWithin() { Self.m_Within.reset(); }
        TWithin(const TWithin&) = delete;
        TWithin& operator=(const TWithin&) = delete;
    };
    // The post or employee of that identifier, or null.
    TBasicObject* iGetPost(int32_t id) const;
    TBasicObject* iGetWorker(int32_t id) const;
    // The employee's planned object in the plan, or null; remembered while a covering pass runs
    // (the pass adds employees but takes none out).
    TPlanifiedObject* iPlanned(int32_t worker);
    // The employee's PROFESSIONS number; false when he cannot be loaded.
    bool iWorkerProfessions(int32_t worker, int32_t& professions);
    // Whether the post belongs to the classification node.
    bool iIsClasified(int32_t post, int32_t node);
    // The posts classified under the node or below it.
    const std::vector<int32_t>& iGroupPosts(int32_t node);
    // Free tasks of the post from its expanded points inside the interval, with its profession
    // entry; false (nothing done) when it has none.
    bool iMakeFreeTasks(TBasicObject* post, bool report);
    // Step 2 of covering: moves the slot onto the task with another daily schedule; whether it
    // did.
    bool iChangeSchedule(TItemActivity* task, TItemPlann* slot);
    // Whether the employee's items hold that very item.
    static bool iHolds(const TPlanifiedObject* worker, const TBasicPoint* item);
    // Whether an item of the employee other than `self` overlaps [from, to).
    bool iOverlapsOther(const TPlanifiedObject* worker, const TBasicPoint* self, int64_t from, int64_t to) const;
    // A new Libre piece of a slot: into the plan under its employee and the slot list (and so
    // among the candidates); deleted when the plan refuses it.
    void iAddPiece(std::unique_ptr<TItemPlann> piece);

    // Helpers of the edits ----------------------------------------------------------------------------
    // Whether a reorganisation gives the item's task back: a task item neither FIXED nor DONE
    // lying within the interval.
    bool iReopens(const TBasicPoint* p) const;
    // The profession index filled with the plan's included posts.
    void iIndexPlannPosts();
    // Deletes the employee's items lying within the interval.
    void iDeleteItemsWithin(TPlanifiedObject* worker);
    // The first stored point of the same start and duration as the described one, or null.
    static TBasicPoint* iFindEqual(const TBasicPointMgr* points, const TBasicPoint* described);
    // Whether the employee's profession is the post's; otherwise pushes "El empleado <code> no
    // puede cubrir la tarea <code>" ("<N/A>" for one that cannot be loaded).
    bool iCanCover(int32_t worker, int32_t post);
    // The two stored boxes exchanged between their employees unless one would overlap another
    // item of its new employee (message then).
    bool iExchangeItems(TPlanifiedObject* a, TItemPlann* itemA, TPlanifiedObject* b, TItemPlann* itemB);
    static void iPushOverlap();
    // Schedule time nobody works, with no incidence or movement on it: a Libre or Horario item.
    static bool IsFreeSlot(const TItemPlann* item);
    // The employee's free schedule items under [from, to), in start order, when nothing else lies
    // there: free schedule time and empty time in any mix. Otherwise none, and `blocker` is the
    // first other item there (an incidence, a holiday, a leave, a task); null when nothing blocks.
    static std::vector<TItemPlann*> iFreeTimeUnder(const TPlanifiedObject* worker, int64_t from, int64_t to,
                                                   const TBasicPoint*& blocker);
    // Puts the task item (its employee set) on the employee's time wherever that time holds only
    // free schedule or nothing: the task takes its own hours out of the free boxes under it, and
    // what they hold before and after it stays free. Anything else under it refuses it: false,
    // the item stays the caller's, and `blocker` (when given) names what lies there. The hand
    // assignment, the hand move and the cover of a leave all go through here.
    bool iPutOnFreeTime(TPlann* plan, int32_t worker, std::unique_ptr<TItemPlann>& task,
                        const TBasicPoint** blocker = nullptr);

    // Helpers of incidences and movements ----------------------------------------------------------
    // Takes the items out of the employee's planned object and deletes them.
    void iDeleteItems(TPlanifiedObject* worker, const TPointList& items);
    // The incidence as a new item of the employee with its end and display fields; whether it was
    // added.
    bool iAddIncidenceItem(TPlanifiedObject* worker, TCyclePoint* incidence);
    // Takes the operation's plan and parameters, and the employee's boxes that lie within the
    // interval and that a movement changes: his task items, and his free schedule time (Libre
    // and Horario items; incidences, holidays and earlier absences stay as they are). His
    // planned object, recorded as modified; null (nothing recorded) when the plan does not hold
    // him or he has no such box.
    TPlanifiedObject* iTakeBoxes(TPlann* plan, TParamsAlgorithm* params, int32_t worker, TPointList& tasks,
                                 TPointList& free);
    // The boxes take the state and reference (ID_ACTIVITY), FIXED, with their texts brought up
    // to date; no task is given back.
    static void iGiveState(const TPointList& boxes, TTimePointType state, int32_t reference);
    // The covering employee's side of a covered leave: his own task items of the days she works
    // in the interval give their tasks back and become his free time (on her days off he keeps
    // his work), then each task item of the absent one goes onto
    // his free time as a FIXED Cobertura item, and each of her free schedule items (`free`) as a
    // free item of his (wherever his time under it holds only free schedule or nothing): he works
    // her whole shift. The absent one's task items that went are moved from `tasks` to `covered`;
    // for each that stays, the planner is told why. Then his own shift goes on the days he covers
    // (iDropOwnShift); her free time that he took is returned in `taken`.
    void iCoverLeave(int32_t cover, TPointList& tasks, const TPointList& free, TPointList& covered,
                     std::set<const TBasicPoint*>& taken);
    // On each of the days (their dates) the covering employee took work of the absent one, his
    // free schedule items of the interval that start that day, but those in `keep` (hers), are
    // deleted: he works the absent one's shift then, not his own beside it.
    void iDropOwnShift(int32_t cover, const std::set<int64_t>& days,
                       const std::set<const TBasicPoint*>& keep);
    // Tells the planner that the covering employee cannot take the task: "El empleado <code> no
    // puede cubrir la tarea de <post> del <day> de <hh:nn> a <hh:nn>", what lies there at that
    // time (`blocker`, when known), and that the task goes back to its post.
    void iPushCoverRefused(int32_t cover, const TItemPlann* task, const TBasicPoint* blocker);
    // The covering pass over the slots (the free tasks unpacked first), then the free tasks packed.
    void iCoverAndZip(TPointList& slots);
    // An absence over the interval, once the absent employee's boxes are taken (iTakeBoxes): with
    // a cover (above 0, not herself) his side of it (iCoverLeave); her boxes take the state and
    // the reason as ID_ACTIVITY; the tasks given back are covered by the plan's free items, the
    // cover's of the interval apart from her free time that he took. The free tasks stay unpacked.
    void iAbsence(int32_t worker, int32_t cover, TTimePointType state, int32_t reason, TPointList& tasks,
                  TPointList& free);

    // A covered leave of the planning run: the absent employee and her cover (both planned), her
    // leave and his Cobertura entry (null when he has none) in their restriction lists, the days
    // of the leave within the run, the state and the reason her boxes take.
    struct TCoveredLeave {
        int32_t Absent = 0;
        int32_t Cover = 0;
        const TBasicPoint* Leave = nullptr;
        const TBasicPoint* Entry = nullptr;
        TFecha From, To;
        TTimePointType State = tpBajaLaboral;
        int32_t Reason = 0;
    };
    // The covered leaves of the plan's employees that reach the interval, her cover planned too.
    std::vector<TCoveredLeave> iCoveredLeaves(TPlann* plan);
    // The employee expanded over the interval without the leaves and entries of `leaves` he takes
    // part in; nothing when he takes part in none.
    void iExpandPresent(int32_t worker, const std::vector<TCoveredLeave>& leaves);

    // The slot list of a covering pass, indexed for the candidate search: dedicated slots by post
    // (apart those whose group holds the post), undedicated ones by post group or by their
    // employee's profession. Remembers the order in which the slots arrived.
    class TSlotIndex {
    public:
        explicit TSlotIndex(TAlgorithm& owner) : m_Owner(owner) {}
        // Adds a slot while the pass runs (a piece), or before it.
        void Add(TBasicPoint* slot);
        // Adds the slots of the start of the pass (nothing is read yet): each bucket is filled
        // to its exact size.
        void AddAll(const TPointList& slots);
        // Takes the slot out. Its start and duration are those it had when it was added; the
        // second form is for a slot that has been cut since.
        void Remove(TBasicPoint* slot);
        void Remove(TBasicPoint* slot, int64_t start, int64_t duration);
        void Clear();
        bool Empty() const { return m_Slots.Empty(); }
        // The candidates of the post (identifier and PROFESSIONS).
        void Candidates(int32_t post, int32_t professions, TCandidates& candidates);
        // The slot at a place of the table (that of a live entry).
        TBasicPoint* SlotAt(uint32_t place) const { return m_Slots.SlotAt(place); }

    private:
        // What the table knows of a slot: the slot and the number of its bucket (0 for a slot
        // that is never a candidate). Its key lives in the bucket only.
        struct TInfo {
            TBasicPoint* Slot;
            uint32_t Bucket;
        };
        // The information of the slots indexed, by order of arrival, in blocks that never move
        // (slots and bucket numbers apart, 12 bytes a slot). A planned item carries its place
        // here (TItemPlann::GetPassMark), so that adding or removing it needs no search and costs
        // no allocation of its own; any other point is found through a map by address.
        class TSlotTable {
        public:
            // Adds the slot unless it is there (false then): its place, whose information is to
            // be set before anything else is added. `item` is the slot's planned item, or null.
            bool Insert(TBasicPoint* slot, TItemPlann* item, uint32_t& place);
            void Set(uint32_t place, const TInfo& info) {
                m_SlotBlocks[place >> BlockBits][place & (BlockSize - 1)] = info.Slot;
                m_BucketBlocks[place >> BlockBits][place & (BlockSize - 1)] = info.Bucket;
            }
            // Takes the slot out, its information into `info` and its place into `place`; false
            // when it is not there.
            bool Take(TBasicPoint* slot, TItemPlann* item, TInfo& info, uint32_t& place);
            void Clear();
            bool Empty() const { return m_Count == 0; }
            TBasicPoint* SlotAt(uint32_t place) const { return iSlot(place); }
            uint32_t BucketAt(uint32_t place) const {
                return m_BucketBlocks[place >> BlockBits][place & (BlockSize - 1)];
            }

        private:
            static constexpr size_t BlockBits = 12;
            static constexpr size_t BlockSize = size_t(1) << BlockBits;
            TBasicPoint*& iSlot(size_t place) const { return m_SlotBlocks[place >> BlockBits][place & (BlockSize - 1)]; }
            // The slot's place when it is there.
            bool iFind(const TBasicPoint* slot, const TItemPlann* item, size_t& place) const;
            std::vector<std::unique_ptr<TBasicPoint*[]>> m_SlotBlocks;
            std::vector<std::unique_ptr<uint32_t[]>> m_BucketBlocks;
            size_t m_Used = 0;  // places handed out since the last Clear
            size_t m_Count = 0; // slots there
            std::unordered_map<const TBasicPoint*, size_t> m_Others;
        };
        using TBuckets = std::map<int32_t, TSlotBucket>;
        // Into the table; the bucket of a new slot (null for one that is never a candidate) and
        // its place. False when the slot is null or there already.
        bool iEnter(TBasicPoint* slot, TSlotBucket*& bucket, uint32_t& place);
        // The bucket of a kind for an identifier, made (and numbered) when missing; its number.
        uint32_t iBucket(TBuckets& buckets, int32_t id, int32_t activity);

        TAlgorithm& m_Owner;
        TSlotTable m_Slots;
        TBuckets m_ByPost;
        TBuckets m_ByPostInGroup;
        TBuckets m_ByGroup;
        TBuckets m_ByProfession;
        std::vector<TSlotBucket*> m_Numbered; // bucket number n is m_Numbered[n - 1]
    };

    // Working state ---------------------------------------------------------------------------------
    TPlann* m_Plann = nullptr;
    TParamsAlgorithm* m_Params = nullptr;
    std::optional<std::pair<TFecha, TFecha>> m_Within; // see TWithin
    TPointList m_Slots; // borrowed: the points belong to the plan
    std::vector<int32_t> m_ModifiedWorkers;
    TListPointsMgr* m_FreeTasks = nullptr;
    std::vector<int32_t> m_PostsToCover;
    std::multimap<int32_t, int32_t> m_Professions;

    // The slot list while a covering pass runs (m_Slots is then empty).
    TSlotIndex m_SlotIndex{*this};

    // Managers and answers read once per operation.
    TBasicObjectMgr* m_PostMgr = nullptr;
    TBasicObjectMgr* m_WorkerMgr = nullptr;
    TClasifyMgrCom* m_Clasify = nullptr;
    TSeqScheduleMgrCom* m_Schedules = nullptr;
    std::unordered_map<int32_t, std::pair<bool, int32_t>> m_WorkerProfessions;
    std::unordered_map<int32_t, TPlanifiedObject*> m_Planned; // while a covering pass runs
    std::map<std::pair<int32_t, int32_t>, bool> m_Clasified;
    std::unordered_map<int32_t, std::vector<int32_t>> m_GroupPosts;

    // Presence ------------------------------------------------------------------------------------
public:
    // Confronts time-clock marks (TPresence, in the order terminal, employee code, employee
    // identifier, time, mark code: each employee's marks together) with the plan, which becomes
    // the operation's plan. A "0002" followed by a "0003" of the same employee (identifier above
    // 0) is a presence interval [PS, PE]; each work item of that employee starting on the day of
    // PS and not yet done, [IS, IE], that the interval overlaps (PS < IE and IS < PE) becomes
    // done, and records
    //   a late arrival when PS > IS: a delay "Retraso: Control de presencia" of PS - IS from IS,
    //   an early departure when PE < IE: a delay "Adelanto: Control de presencia" of IE - PE
    //   from PE,
    // each only when longer than the tolerance; both when both hold. An item the interval misses
    // or only touches stays as it is. A "0002" followed by a mark that is no "0003" is passed over
    // with it, unless that mark is another employee's, or his but naming him another way or at
    // another terminal (TPresence::IsSameSource): the walk goes on with it. Such a mark of his,
    // coming after the "0002" in the order but not in time, closes it only as a "0003" not
    // before it. The tolerance is
    // CONTROL_PRESENCIA/TOLERANCIA, a number with a unit (0 when missing), exact at any length.
    // Each delay is on the item's post (ID_POST, 0 for an item on none). Each item marked records
    // its employee among the modified ones. `delays` is emptied (not freed) and receives the delays
    // made (TRetraso, the caller's). True when an item was marked done.
    bool ProcessPresences(TPlann* plan, const std::vector<TAutomaticObject*>& marks,
                          std::vector<TAutomaticObject*>& delays);
    // The descriptions of the delays the confrontation makes: "Retraso: Control de presencia" and
    // "Adelanto: Control de presencia", translated.
    static std::string PresenceLateText();
    static std::string PresenceEarlyText();
    // A presence interval of a list of marks: the places of its "0002" and of the "0003" closing it.
    struct TPresencePair {
        size_t In = 0;
        size_t Out = 0;
        bool operator==(const TPresencePair&) const = default;
    };
    // What the walk above makes of a list of marks: the presence intervals, and the places of the
    // marks it passes over that no later mark can pair any more (set aside, in list order): a mark
    // of no employee (identifier 0), a "0003" or another code that closes nothing, and an entry
    // followed by a mark of its employee that is no exit, stored the same way at the same terminal,
    // with that mark. An entry that is the last mark of its employee, or that his marks stored
    // another way or at another terminal follow, waits for its exit: it is in neither.
    struct TPresenceWalk {
        std::vector<TPresencePair> Pairs;
        std::vector<size_t> SetAside;
    };
    static TPresenceWalk WalkPresences(const std::vector<TAutomaticObject*>& marks);
    // The presence intervals of the marks, as the walk above pairs them, in list order.
    static std::vector<TPresencePair> PresencePairs(const std::vector<TAutomaticObject*>& marks);
    // Whether the employee is expected at work in the item: his work (a task on his post or on
    // another, a cover, a reduced or longer day, free schedule time), and the free time given to
    // a post, which a change of post makes of the time he would have worked on his own.
    static bool IsPresenceTime(const TItemPlann& item);
    // The same for an item of that state (TTimePointType) on that post, as a row stores it.
    static bool IsPresenceTime(short state, int32_t post);
    // The items of the planned employee that the presence interval [ps, pe] (in seconds) confronts:
    // his work items not yet done that start on the day of ps and that the interval overlaps (more
    // than touches), in start order.
    static std::vector<TItemPlann*> PresenceItems(const TPlanifiedObject& planned, int64_t ps, int64_t pe);
    // The same confrontation over the given intervals of the marks only (PresencePairs).
    bool ProcessPresences(TPlann* plan, const std::vector<TAutomaticObject*>& marks,
                          const std::vector<TPresencePair>& pairs, std::vector<TAutomaticObject*>& delays);
    // Confirms by hand every work item not done yet of every planned employee lying wholly within
    // [START_DATE, END_DATE] of the parameters (both become the operation's); each employee with a
    // marked item is recorded once among the modified ones. True when an item was marked.
    bool ConfirmaPresencia(TPlann* plan, TParamsAlgorithm* params);
};
