// Storage of employees (class 14) in EMPLOYEES_TB, their expansion for a planning run and the
// edits that the plan services make on them.
//
// Besides what every database manager does (Basicobjectmgrs.h), TWorkerMgr
//   - registers the properties of employees (TWorker), of their hour limits (THoursRest) and of
//     their restrictions and movements (TPlanifyRest);
//   - gives a new employee the calendar manager's default calendar and a salary of 850.0 in the
//     money unit (GetNewObject keeps them through the base's reset);
//   - stores a CALENDAR of 0 as NULL (the column is a foreign key to CALENDAR_TB);
//   - after each save puts an employee that no classification node holds under node 27, and an
//     imported one under the node of his STRUCT code (in the save's own session, only when the
//     save succeeds);
//   - employs a new imported employee for the client's year worked on, and completes imported
//     employees from the record's STRUCT, SCHEDULE and POST attributes.
//
// For the planning engine:
//   - Expand(from, to) / Expand(ids, from, to): the manager's cached employees (active ones, or
//     those of the identifiers), each expanded afresh over [from, to] (TWorker::Expand with
//     force: points of an earlier view or run are replaced). The list's objects stay the
//     manager's: never free them; the engine deletes their points (ResetPoints) when done.
//   - AddIncidence, DelIncidence, AddMovement, AddCoveredLeave: each locks the cached employee
//     (both, for a covered leave) for editing and holds the process-wide write lock (re-entrant:
//     the plan services may hold it already), changes it, saves it and answers, on success only,
//     the employee's whole XML in `reply`. On any failure (overlap, refused lock, failed or
//     raising save) the cached employees are as they were before the call, nothing is stored and
//     they are left unlocked; the messages go to MessagesMgr.
//
// Posts (class 12) are reached only through the manager of their class and their registered
// property PROFESSIONS.
//
// Used on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "Basicobjectmgrs.h"

class TCyclePoint;
class TPlanifyRest;
class TWorker;

class TWorkerMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* MainTable = "EMPLOYEES_TB";
    // The node of employees that no other node holds (the structure class).
    static constexpr int32_t UnclasifiedNode = bcEstructura;
    // The salary of a new employee, in the money unit.
    static constexpr double DefaultSalary = 850.0;

    // Registers the properties, checks the table (made from the scripts when missing). No
    // default rows. Raises on a database error.
    TWorkerMgr();
    ~TWorkerMgr() override;

    void iVerifyTables() override;
    TBasicObject* iGetNewObject() override;
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override;
    TBasicClass GetClass() const override { return bcEmpleado; }
    void iCompleteClasify(TSeance* session, TBasicObject* object) override;
    int ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                      TBasicSubclass subclass) override;
    // STRUCT: the code of a classification node to put the employee under once he is saved (no
    // attribute pushes "El empleado no está asociado a ninguna estructura"). SCHEDULE: one
    // "Contrato" row over his whole employment on that schedule sequence and, with POST, on that
    // post, whose PROFESSIONS he takes, replaces the contract rows that share a day with it; his
    // movements, agreements and contract rows of other periods stay. No attribute pushes "El
    // empleado no tiene restricciones de contrato" and keeps the restrictions read. A code that
    // names nothing refuses the record (RefuseUnknownReference) before anything changes.
    void iCompleteImportObj(TBasicObject* object, pugi::xml_node node) override;
    // A new employee of an import is employed for the whole year worked on that the client tells
    // (ImportInContext), as one made in the window is; his record's dates, or the stored
    // employee's, come after.
    void iStartImportObj(TBasicObject* object) override;

    // Planning ------------------------------------------------------------------------------
    // The two flags are accepted and have no effect.
    TBasicObjectList Expand(const TFecha& from, const TFecha& to, bool = false, bool = false);
    TBasicObjectList Expand(const TObjectRefList& ids, const TFecha& from, const TFecha& to, bool = false,
                            bool = false);
    // Stores a copy of the incidence (the caller keeps its own) unless it overlaps a stored one
    // ("ERR - Error: La incidencia SOLAPA con otra del mismo empleado").
    bool AddIncidence(int32_t employee, TCyclePoint* incidence, std::string& reply);
    // Removes and frees the first stored incidence that overlaps the given one's interval (the
    // given one only designates it; its end date is set to start + duration). False without a
    // message when none overlaps; "ERR - No fue posible bloquear el empleado para su
    // modificación" when the lock is refused, "ERR - No fue posible grabar la modificación del
    // empleado" when the save fails.
    bool DelIncidence(int32_t employee, TCyclePoint* incidence, std::string& reply);
    // Adds a copy of the movement (the caller keeps its own) to a working copy of the employee and
    // stores it. Refused, each reason named: the employee open in another window, an end before
    // the start, another movement of his that shares a day with it (named with its kind and days),
    // two points of one type overlapping on the movement's days ("El movimiento no se puede hacer
    // porque provoca un solape de horarios", then the days as one message), a save that fails
    // (its own reasons, then "No fue posible grabar el movimiento del empleado ..."). On success
    // the cached employee takes the copy's properties. The movement's DAYSWORK becomes the days
    // of its period, both ends counted, but for a reduction, which keeps its percentage.
    bool AddMovement(int32_t employee, TPlanifyRest& movement, std::string& reply);
    // A leave covered by another employee, the one the leave's ID names: the absent one's leave
    // and the cover's "Cobertura" entry made from it (CoverOf), stored for both or for neither.
    // Both employees are locked first, each side is checked once as AddMovement checks (the
    // cover's refusals say that he cannot cover), and both are saved in one transaction. The
    // absent one named as her own cover, or a cover that does not exist, is refused as well. A
    // refusal changes nothing. On success `reply` and `coverReply` take the two employees' XML.
    bool AddCoveredLeave(int32_t employee, TPlanifyRest& leave, std::string& reply, std::string& coverReply);
    // The cover's side of the leave: a copy of it of kind "Cobertura" that takes the post and the
    // schedule of the absent one's row in force on its first day and, as its description, her
    // full name; a plain copy of kind "Cobertura" when no row is in force (or no employee given).
    // Its ID names the absent one, as her leave's names him: his expansion lays each covered day
    // the shift she would have worked that day.
    static TPlanifyRest CoverOf(const TWorker* absent, const TPlanifyRest& leave);
    // "E01 (Ana Gil)": the employee's code and, when it says more, his full name.
    static std::string WorkerName(const TWorker& worker);

private:
    // Whether the movement's end is not before its start (the message otherwise).
    bool iMovementDatesValid(const TPlanifyRest& movement);
    // The employee locked for an edit; refused with a message naming him when another window has
    // him open. The caller unlocks what was locked.
    bool iLockForEdit(const TWorker& worker);
    // Which side of a movement an employee is on: his own movement, or the cover of another's leave.
    enum TMovementSide : uint8_t { msOwn, msCover };
    // Whether the movement fits the employee (see AddMovement), each reason pushed once, worded
    // for his side; `copy` becomes his working copy with the movement added, expanded over the
    // movement's days.
    static bool iMovementFits(const TWorker& worker, const TPlanifyRest& movement, TMovementSide side,
                              TWorker& copy);

    // The cached employee, or null.
    TWorker* iCachedWorker(int32_t id);
    // The number of stored membership rows of the employee, as the session sees them; -1 when
    // the membership table cannot be read.
    int iStoredMemberships(TSeance* session, TBasicObject* object);
    void iSetNewDefaults(TBasicObject* object);
    static std::string iObjectXML(TBasicObject* object);

    // The STRUCT node of the employee being imported, recorded by his save.
    struct TPendingStruct {
        const TBasicObject* Object = nullptr;
        int32_t Node = 0;
    } m_PendingStruct;
};

// The one employee manager while the model stands; null otherwise.
extern TWorkerMgr* WorkerMgr;

// Joins the manager to the model start-up (slot msWorker).
void RegisterWorkerMgr();
