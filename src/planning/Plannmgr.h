// Storage of plans (class 21) and their lifecycle: loading and saving a plan with its included
// objects and planned items, the real plan of a year, the guard around a plan edit, and the
// replacement of a plan from its packed XML.
//
// Tables:
//   PLANN_TB          one row per plan: the base columns and one column per plan property
//   PLANNOBJECTS_TB   ID_PLAN, CLASS, ID_OBJECT: one row per included object
//   PLANNITEMS_TB     ID_PLAN, ID_WORKER and the ten properties of a planned item: one row per
//                     item of an included employee
// The generic load of one plan (GetObjectA, lists, references) reads its row only and marks
// the plan as not whole; LoadPlann, LoadPlanReal and every edit read such a cached plan whole
// first, and a save of a plan that is not whole is refused before anything stored changes.
// Item rows of an employee that PLANNOBJECTS_TB does not include give him a planned object
// without including him; of two overlapping rows of one employee the later one read is dropped. A save
// (SaveObject) writes the row, then rewrites the included objects and every included employee's items
// (iCompleteSave), in one transaction.
//
// The real plan of a year is its master plan: the first plan by ID whose START_DATE lies in that
// year and that is marked MASTER, else the first plan of the year by ID (REALPLANN is not
// consulted). Start-up on an empty plan table stores one for the clock's year
// (code "Plan Real", description "Plan real de trabajo", master) with the active employees and
// posts whose ranges overlap the year. Employees and posts are reached through the managers of
// classes 14 and 12; both objects are cycle managers whose range is their working or task range.
//
// Edits work on the plan's working copy, which the cache keeps under the negated ID (Backup):
//   iPrepareForUpdate   with INMEDIATESAVE: refuses a locked plan with "El cambio en el plan no
//                       se puede realizar porque está bloqueado", else locks it; in both modes
//                       the working copy, or null when the plan is not cached (load it first);
//   iUpdateAndSave      stores the edited copy (row, included objects, the items of the
//                       employees the algorithm changed) in one transaction; once committed the
//                       cached plan takes the copy. A failed save changes neither;
//   iUnprepareUpdate    releases the lock that iPrepareForUpdate took on the same thread for that
//                       plan (unlocking discards the working copy), and nothing else.
// Without INMEDIATESAVE nothing is locked or stored: the edits pile up on the working copy while
// LoadPlann still answers the unchanged cached plan.
//
// Failures: loading, creating and saving push "EXP - " + text + CR LF + cause onto MessagesMgr
// and answer null, 0 or false; iVerifyTables raises "TPlannMgr::iVerifyTables" CR LF cause.
//
// Threads: the plan services and the presence control call these under the process-wide write
// lock; the cache, Backup and the copy into the cached plan take it themselves as well.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Basicobjectmgrs.h"

class TAlgorithm;
class TItemActivity;
class TItemPlann;
class TParamsAlgorithm;
class TPlann;
class TPresenceCtrl;
class TScopedTransaction;
class TSmartParams;
class TUnderOperation;

class TPlannMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* MainTable = "PLANN_TB";
    static constexpr const char* ObjectsTable = "PLANNOBJECTS_TB";
    static constexpr const char* ItemsTable = "PLANNITEMS_TB";
    // State of a plan while its included objects and items are read.
    static constexpr char StateLoading = 'I';

    // Registers the properties of plans, planned items and planning parameters, makes the
    // missing tables from the scripts and stores the real plan of the clock's year when the plan
    // table is empty. Raises on a database error.
    TPlannMgr();
    ~TPlannMgr() override;

    void iVerifyTables() override;
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcPlan; }
    // Rewrites the plan's included objects and all its items with a query on the session of the
    // save (so inside its transaction); false makes the save roll back.
    bool iCompleteSave(TGenericQuery* query, TBasicObject* plan) override;
    // Stores a plan received as packed plan XML (base 64 of the gzipped text): a plan of a
    // stored ID updates its row and the cached plan, any other becomes a new cached plan; the
    // working copy of that ID is dropped. Its ID, or 0 when the text is no plan, carries an ID
    // below 1, or the save fails (nothing changed then).
    int32_t SaveObjectFromString(const std::string& text) override;
    // The plans that refer to the object: besides what the base finds, the stored plans that
    // include it (a post or an employee) in their objects' table.
    void FindUses(TBasicClass cls, int32_t id, TObjectUses& uses) override;
    // A cached plan that another program saved takes the stored plan whole (row, included
    // objects, items), read beside the cache; its working copy is dropped. Not while locked.
    bool iReloadStored(int32_t id) override;
    // The cached plan read again whole (row, included objects, items), its working copy dropped;
    // null when it is not cached or cannot be read.
    TBasicObject* ReloadObject(int32_t id) override;
    // The cached plan brought to the plan as stored when its row holds another LASTCHANGE than
    // the cached one (another program stored it since it was read): read again whole, its
    // working copy dropped. False when the plan is not cached or the stored one cannot be read.
    bool RefreshFromStore(int32_t id);

    // Reads the included objects and the items of a plan whose row is loaded; false (the plan
    // emptied, message pushed) on failure.
    bool CompleteLoadPlann(TBasicObject* plan);
    // The cached plan (read whole first when only its row was read), else the plan read from the
    // database and completed (and cached); null when there is none or it cannot be read whole.
    TPlann* LoadPlann(int32_t id);
    // A new plan (new ID, not saved, not cached: the caller owns it) of the calendar year of
    // `date`, including the active employees and posts whose ranges overlap the year; an object
    // that cannot be fetched, or a manager that is not there, is passed over. Null on failure.
    TPlann* CreatePlann(const TFecha& date);
    // The ID of the real plan of the year of `date`, or 0.
    int32_t iGetPlanReal(const TFecha& date);
    // The real plan of the year of `date`: the cached one as it is, else the one loaded; when the
    // year has none, a new master plan saved and cached (and `created`, when given, set). Null on
    // failure.
    TPlann* LoadPlanReal(const TFecha& date, bool* created = nullptr);

    // Rewrites the plan's PLANNOBJECTS_TB rows with the query. Raises on failure.
    void iUpdateIncluded(TGenericQuery* query, TPlann* plan);
    // Rewrites with the query the PLANNITEMS_TB rows of the listed employees, or, for an empty
    // list, those of the whole plan, writing then the items of the included employees (the list
    // is filled with them). An employee without a planned object only loses his rows. False at
    // the first item that is not written; raises on a database error.
    bool iUpdateList(TGenericQuery* query, TPlann* plan, TObjectRefList& workers);

    // The guard of one edit (see above). Null when the plan is locked or not cached.
    TBasicObject* iPrepareForUpdate(int32_t id, TParamsAlgorithm* params);
    void iUnprepareUpdate(int32_t id, TParamsAlgorithm* params);
    // Stores an edited plan (normally its working copy) in one transaction: its row (LASTCHANGE
    // now), its included objects and the items of the algorithm's modified employees; then the
    // cached plan of its ID takes a deep copy of it. Refused when the stored plan changed since the
    // edited one was read (another program saved it). False (database, cached plan and the edited
    // plan's state as they were) when anything fails, the commit included.
    bool iUpdateAndSave(TAlgorithm* algorithm, TPlann* plan);

    // Planning run ------------------------------------------------------------------------------
    // The full run of a plan over [START_DATE, END_DATE) of the parameters: the generic data
    // loaded (incidence types, schedule sequences, calendars, simple objects), the plan's posts
    // and employees expanded (only with ISPLANIFY), then TAlgorithm::Execute, or Reorganize
    // without ISPLANIFY; REASSIGNPOSTS is set on the caller's parameters. Log lines "LOG - START:
    // ", "LOG - INTERVAL: " (END_DATE minus a day), "LOG - " CR LF "END: " and "LOG - DURACION: ",
    // dates as "dd/mm/yyyy hh:mm". Pending window messages are processed after each step (five
    // times, six with the export). With an operation, its phases and the percentages 20, 30, 40,
    // 80 (only after a successful algorithm, with the packed plan XML as its XML result), 95 and
    // 100. An exception is pushed as "EXP - Excepción al ejecutar la planificación" CR LF cause,
    // and gives false. The algorithm and the export run under the process-wide write lock, the
    // message processing outside it. Stores nothing.
    bool Planify(TPlann* plan, TParamsAlgorithm* params, TUnderOperation* operation);
    // Registers (not starts) a background run of the working copy of the plan that the
    // parameters XML names, loading the plan first; its identifier, 0 on failure ("No fue
    // posible leer los parámetros de planificación", or "EXP - Ocurrió una excepción al
    // planificar" CR LF cause when the plan cannot be had or the operation not registered).
    int32_t StartPlanify(const std::string& sessionId, const std::string& parameters);

    // Plan-edit services ------------------------------------------------------------------------
    // Each takes a parameter text and writes its reply text only on success; failures go to
    // MessagesMgr. The services on the working copy (PlanifyObject, ReplanifyObject, AssignTask,
    // MoveItems) load the plan when it is not cached, store nothing, and hold the process-wide
    // write lock for their whole run. A key missing from a bag, or a plan that cannot be had,
    // fails as an exception does.
    //
    // Parameters XML with OBJECTCLASS 12 (post) or 14 (employee), ID_OBJECT1 and OPERATION
    // (include or exclude), over the plan's days (its START_DATE's day to the day after its
    // END_DATE, whatever the parameters say). Reply: the modified objects (OBJECTPLANN,
    // FREETASKS). Another class: false, nothing pushed. Exception: "EXP - Excepción al
    // planificar" CR LF cause, reply emptied.
    bool PlanifyObject(const std::string& parameters, std::string& reply);
    // Plans a post (out and in again) or an employee (expanded afresh) over the parameters'
    // START_DATE and END_DATE. Reply and failures as PlanifyObject ("EXP - Excepción al
    // replanificar", no cause).
    bool ReplanifyObject(const std::string& parameters, std::string& reply);
    // Takes into the plan the active posts and employees it does not include, over its days.
    // With INMEDIATESAVE the plan is stored and the cached plan of its ID brought up to date from
    // it (the plan's own lock is not consulted); without it nothing is stored. Holds the write
    // lock. Exception: "EXP - Excepción al incluir las referencias", false.
    bool ActualizeReferences(TPlann* plan, TParamsAlgorithm* params);
    // The same on the plan the parameters XML names, prepared for the edit (loaded when needed;
    // a plan locked by another is refused with INMEDIATESAVE). Reply: the packed plan XML.
    bool ActualizeReferences(const std::string& parameters, std::string& reply);
    // Bag FREETASK (the free task's text), ID_OBJECT (employee), ID_PLANN: gives the free task to
    // the employee. A FREETASK that does not read: false, nothing pushed. Reply: the modified
    // objects. Exception: "EXP - Ocurrió una excepción al asignar la tarea".
    bool AssignTask(const std::string& parameters, std::string& reply);
    // Bag ITEMPLANN_A (object XML of employee A's box), ID_OBJECT_A, ID_OBJECT_B, ID_PLANN and
    // ITEMPLANN_B (employee B's box to exchange with; absent or empty: a plain move). A box A
    // that does not read pushes "Error al leer las tareas". Reply: a bag with OBJECTPLANN only.
    // Exception: "EXP - Ocurrió una excepción al mover la tarea".
    bool MoveItems(const std::string& parameters, std::string& reply);
    // Not offered: always false, the reply untouched.
    bool GetGantt(const std::string& parameters, std::string& reply);

    // Incidence and movement services -------------------------------------------------------------
    // Each changes the employee through the employee manager (stored at once), then lets the plan
    // follow on the prepared plan (Backup; with INMEDIATESAVE locked for the edit and stored at
    // once). They hold the process-wide write lock from after reading their input to their return;
    // the plan's lock is released on every path, and only when this edit took it. A failure of
    // the plan part (locked plan, nothing to change, failed store) does not undo the employee's
    // change. The reply is a bag written only on success; failures go to MessagesMgr.
    //
    // Parameters XML: ID_OBJECT1 (employee), DATO1 (the incidence as a cycle-point text; its end
    // date becomes its start plus its length), ID_PLANN (0: the real plan of the incidence's
    // date), REASSIGNPOSTS, INMEDIATESAVE. The plan follows unless the incidence type loads and
    // is not an absence (SUBTYPE 0). Reply: ID_PLANN, OBJECTPLANN and FREETASKS when the plan
    // changed and was stored, then WORKER. False when the employee refuses it or the plan's store
    // fails. Unreadable: "No fue posible leer los parámetros de planificación"; exception: "EXP -
    // Ocurrió una excepción al añadir la incidencia".
    bool AddIncidence(const std::string& parameters, std::string& reply);
    // Parameters XML: ID_OBJECT1 (employee), DATO1 (the movement's text), ID_PLANN (0: the real
    // plan of its start), REASSIGNPOSTS, INMEDIATESAVE. A covered leave (point type 8) also gives
    // the covering employee (the movement's ID) a Cobertura entry with the post, days and schedule
    // of the first employee's restriction at the start, when he has one. The plan follows by
    // RESTTYPE: 2 reduction, 3, 4 and 6 leave, 5 change of post, 7 longer day (the employee
    // expanded first), others nothing. Reply: ID_PLANN, OBJECTPLANN and FREETASKS when the plan
    // changed and was stored, then WORKER and WORKER2 (empty without a covering employee); true
    // whatever the plan part gives. A reduction below 0 or above 100 % is refused before anything
    // changes. Unreadable: "No fue posible leer los parámetros de modificación"; exception: "EXP -
    // Ocurrió una excepción al aplicar la modificación" CR LF cause.
    bool AddMovement(const std::string& parameters, std::string& reply);
    // Bag ID_OBJECT (employee), ID_PLANN, POINT (start;duration;type;level): the employee's
    // incidence there goes (false, no reply, when it does not), then the plan's incidence box.
    // Reply (written only when the plan was prepared): WORKER, then OBJECTPLANN and FREETASKS
    // when the plan changed and was stored; the answer is then whether the store succeeded.
    // Exception: "EXP - Ocurrió una excepción al eliminar la incidencia".
    bool DelIncidence(const std::string& parameters, std::string& reply);
    // Bag ITEMPLANN (object XML of the box), ID_OBJECT (its employee), ID_PLANN: an incidence box
    // takes the employee's incidence with it; the box leaves the plan. True, with OBJECTPLANN,
    // FREETASKS and WORKER (empty unless an incidence went), only when the box was deleted and the
    // plan stored. Exception as DelIncidence.
    bool DelBoxPlann(const std::string& parameters, std::string& reply);

private:
    // Helpers of the services --------------------------------------------------------------------
    // Reads the object XML of one object of the class; false when it does not read (text that is
    // no XML included).
    static bool iReadObject(const std::string& text, TBasicClass cls, TAutomaticObject& object);
    // Reads a parameters XML (class 25) into `params`; false, with `failure` pushed as a message,
    // when it does not read.
    static bool iReadParameters(const std::string& text, TParamsAlgorithm& params, const std::string& failure);
    // Reads a parameter bag; false, with `failure` pushed as a message, when it does not read.
    static bool iReadBag(const std::string& text, TSmartParams& bag, const std::string& failure);
    // The value of a key of a bag, as a long or as text; raises "Falta el parámetro <key>" when
    // the bag lacks the key.
    static int32_t iBagLong(const TSmartParams& bag, const std::string& key);
    static std::string iBagString(const TSmartParams& bag, const std::string& key);
    // The text of a key, empty when the bag lacks it.
    static std::string iBagOptional(const TSmartParams& bag, const std::string& key);
    // The plan's working copy (the cached plan loaded first when needed); raises when there is
    // none.
    TPlann* iWorkingCopy(int32_t id);
    // START_DATE and END_DATE of the parameters from the plan's days.
    static void iPlannInterval(const TPlann& plan, TParamsAlgorithm& params);
    // Expands the cycles of the post or employee over [from, to] (loaded through its class's
    // manager; raises when it does not exist).
    static void iExpandObject(TBasicClass cls, int32_t id, const TFecha& from, const TFecha& to, bool force);
    // Writes the bag into `reply`; raises when it cannot be written.
    static void iWriteReply(TSmartParams& bag, std::string& reply);
    // "EXP - " + the translated text, then CR LF and the cause when one is given.
    static void iPushServiceException(const char* text, const std::exception* cause);

    // Helpers of the incidence and movement services ----------------------------------------------
    // The edit of employees and of one prepared plan, stored whole or not at all. Begin opens one
    // transaction on the session every manager writes through, so that the employees' saves and
    // the plan's are parts of it; Keep commits it. An edit that ends without Keep (refused, failed,
    // raised), or whose commit fails, is rolled back, and the employees it named and the plan it
    // prepared are read again as stored (the plan's working copy dropped): nothing claims what was
    // not stored. Prepare loads the plan (ID 0: the real plan of `date`, the ID then written
    // back), and takes it for the edit; the end of the edit releases what it took.
    class TPlannEdit {
    public:
        TPlannEdit(TPlannMgr& mgr, TParamsAlgorithm& params);
        TPlannEdit(const TPlannEdit&) = delete;
        TPlannEdit& operator=(const TPlannEdit&) = delete;
        ~TPlannEdit();
        // Opens the edit's transaction; raises when it cannot.
        void Begin();
        // An employee the edit may change.
        void Employee(int32_t id) { m_Employees.push_back(id); }
        // The plan to edit, or null (none, or locked by another: its message is pushed).
        TPlann* Prepare(int32_t& id, const TFecha& date);
        // Commits the edit: true when it is stored; otherwise nothing of it is (told).
        bool Keep();
        // Commits the edit and then, when it is stored, writes the answer into `reply`.
        bool Keep(TSmartParams& answer, std::string& reply);

    private:
        void iUndo();

        TPlannMgr& m_Mgr;
        TParamsAlgorithm& m_Params;
        int32_t m_Id = 0;
        bool m_Prepared = false;
        std::unique_ptr<TGenericQuery> m_Query;
        std::unique_ptr<TScopedTransaction> m_Transaction;
        std::vector<int32_t> m_Employees;
    };
    // The stored plan read again into the cached one, its working copy dropped, whatever locks
    // it; false when it cannot be read. With `readWith`, only while the cached plan still holds
    // that LASTCHANGE: a plan stored meanwhile by this program is cached as stored already.
    bool iReadBack(int32_t id, std::optional<TDateTime> readWith = std::nullopt);
    // A row read marks the plan as not whole.
    bool iCompleteLoad(TGenericQuery* query, TBasicObject* object) override;
    // The cached plan of the ID read whole when only its row was read; false when it cannot be.
    // True when the ID is not cached.
    bool iMakeWhole(int32_t id);
    // A plan edit that could not be stored: "ERR - No fue posible grabar el plan <code>: " and
    // what else was not stored with it.
    void iPushPlanNotStored(const TPlann& plan, const std::string& lost);
    // Stores the edited plan with INMEDIATESAVE; without it the edit counts at once.
    bool iStoreEdit(TAlgorithm& algorithm, TPlann* plan, const TParamsAlgorithm& params);
    // OBJECTPLANN (the algorithm's modified employees), FREETASKS and LASTCHANGE (the plan's, in
    // milliseconds: the time of the save when the edit was stored) into the reply.
    static void iAddEditReply(TSmartParams& reply, const TAlgorithm& algorithm, const TPlann& plan);
    // The frame of the box services: the bag read, the write lock, parameters with INMEDIATESAVE
    // and REASSIGNPOSTS, the plan's edit, and the step under an exception handler ("EXP -
    // Ocurrió una excepción al eliminar la incidencia").
    using TBoxStep = std::function<bool(TSmartParams& bag, TPlannEdit& edit, TParamsAlgorithm& params)>;
    bool iBoxService(const std::string& parameters, const TBoxStep& step);
    // The described box out of the prepared plan over its day, the plan stored, OBJECTPLANN and
    // FREETASKS into the reply: whether it was stored; none when there was nothing to delete.
    std::optional<bool> iDelBox(TPlann* plan, TParamsAlgorithm& params, TItemPlann& item, TSmartParams& reply);

    // A query on the session (the default one for null); raises when none can be had.
    std::unique_ptr<TGenericQuery> iQuery(TSeance* session);
    // The ID of the real plan of the year of `date` (see above), read on the session (the default
    // one for null); 0 when none. Raises.
    int32_t iFindPlanReal(const TFecha& date, TSeance* session = nullptr);
    // Includes in the plan the active objects of the class whose range overlaps [from, to).
    void iIncludeStaff(TPlann& plan, TBasicClass cls, const TFecha& from, const TFecha& to);
    // The active objects of the class (posts, employees) whose range overlaps [from, to), but
    // those the plan `outside` includes.
    static TBasicObjectList iStaffReaching(TBasicClass cls, const TFecha& from, const TFecha& to,
                                           const TPlann* outside = nullptr);
    // Tells the planner each post (or employee) a run over [from, to) leaves out because the plan
    // does not include it (made after the plan, or taken out of it), and how to include it:
    // "La plaza P3_1 no está incluida en el plan y queda fuera de la planificación: para
    // incluirla, haga doble clic sobre ella en el árbol del plan, o termine la edición («Guardar»
    // o «Cancelar») y use «Actualizar referencias plan»" ("El empleado E05 - <name> no está
    // incluido ...").
    static void iReportLeftOut(const TPlann& plan, TBasicClass cls, const TFecha& from, const TFecha& to);
    // Tells the planner that a run over [from, to) has no post (or employee) to plan: "La lista de
    // actividades está vacía" ("La lista de empleados está vacía"), followed, when some reach those
    // days, by how to include them ("El plan no incluye ninguna plaza: para incluir una, ...").
    static void iReportNoneIncluded(const TPlann& plan, TBasicClass cls, const TFecha& from,
                                    const TFecha& to);
    // How the planner includes the posts (or employees) of a run while the plan is edited: one left
    // out ("para incluirla, ..."), or `none` when the plan includes none of them.
    static std::string iIncludeHint(TBasicClass cls, bool none);
    // Stores the real plan of the clock's year. Raises.
    void iAddRealPlann();

    // The plans locked by iPrepareForUpdate, with the thread that locked each.
    std::mutex m_EditLocksMutex;
    std::map<int32_t, std::thread::id> m_EditLocks;

    // Presence control ----------------------------------------------------------------------------
    // The control, its cycle over the mark file, the confrontation of the marks with the real plan
    // and the import of marks are the presence control's (TPresenceCtrl, which the manager owns);
    // the confirmation of presence marks done every work item of a plan up to a date, without
    // looking at marks.
    friend class TPresenceCtrl;

public:
    // The identifier under which the control's background operation is registered.
    static constexpr int32_t PresenceOperation = -999999999;

    // TPresenceCtrl::Restart.
    bool RestartControlPresence();
    // One cycle of the control without its wait (TPresenceCtrl::RunCycle), never stopped.
    int RunPresenceCycle();
    // TPresenceCtrl::RunCycle.
    int RunPresenceCycle(const std::function<bool()>& stopped);
    // TPresenceCtrl::ProcessPresences.
    void ProcessPresences(TGenericQuery* query, TPlann* plan);
    // TPresenceCtrl::InsertObject.
    bool iInsertObject(TGenericQuery* query, TAutomaticObject* object, const std::string& insertText);
    // The import of the model managers: 0 for a count of 0 or an empty text; the presence import
    // for subclass 4 (Presencia); the generic import otherwise.
    int ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                      TBasicSubclass subclass) override;
    // TPresenceCtrl::Import.
    int ImportPresences(void* operation, unsigned int count, const std::string& xml, TBasicSubclass subclass);
    // Confirms by hand every work item of every planned employee of the plan lying within the
    // plan's first day and END_DATE of the parameters, under the process-wide write lock; with
    // INMEDIATESAVE stores the changed employees (and the cached plan takes the change). True
    // when an item was marked (and, with INMEDIATESAVE, stored).
    bool ConfirmaPresencia(TPlann* plan, TParamsAlgorithm* params);
    // The same as a plan service: the planning parameters' object XML in; on success the packed
    // plan XML (ZipAndCode64 of SaveToXML) of the plan edited in `reply`.
    bool ConfirmaPresencia(const std::string& parametersXml, std::string& reply);

private:
    std::unique_ptr<TPresenceCtrl> m_Presence;
};

// The work of the operations that StartPlanify registers: Planify of PlannMgr on the operation's
// plan (its first parameter) with its parameters (the second, deleted afterwards), reading through
// a session of the operation's thread of its own (TOwnSession).
void PlanifyOperationEvent(TUnderOperation* operation);

// The one plan manager while the model stands; null otherwise. Both names are the same pointer.
extern TPlannMgr* _PlannMgr;
extern TPlannMgr*& PlannMgr;

// Joins the manager to the model start-up (slot msPlann).
void RegisterPlannMgr();
