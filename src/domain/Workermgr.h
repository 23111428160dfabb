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
//   - completes imported employees from the record's STRUCT, SCHEDULE and POST attributes.
//
// For the planning engine:
//   - Expand(from, to) / Expand(ids, from, to): the manager's cached employees (active ones, or
//     those of the identifiers), each expanded afresh over [from, to] (TWorker::Expand with
//     force: points of an earlier view or run are replaced). The list's objects stay the
//     manager's: never free them; the engine deletes their points (ResetPoints) when done.
//   - AddIncidence, DelIncidence, AddMovement: each locks the cached employee for editing and
//     holds the process-wide write lock (re-entrant: the plan services may hold it already),
//     changes it, saves it and answers, on success only, the employee's whole XML in `reply`.
//     On any failure (overlap, refused lock, failed or raising save) the cached employee is as
//     it was before the call and is left unlocked; the messages go to MessagesMgr.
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
    // STRUCT: the code of a classification node to put the employee under once he is saved
    // (an unknown code is ignored; no attribute pushes "El empleado no está asociado a ninguna
    // estructura"). SCHEDULE: the employee's restrictions become one "Contrato" over his whole
    // contract on that schedule sequence and, with POST, on that post, whose PROFESSIONS he
    // takes (unknown codes leave the reference empty); no attribute pushes "El empleado no tiene
    // restricciones de contrato" and keeps the restrictions read.
    void iCompleteImportObj(TBasicObject* object, pugi::xml_node node) override;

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
    // Adds a copy of the movement (the caller keeps its own) to a working copy of the employee,
    // expands the copy over the movement's period and refuses the movement when two points of
    // one type overlap there, or when the copy does not save ("El movimiento no se puede hacer
    // porque provoca un solape de horarios", then the overlapping days as one message). On
    // success the cached employee takes the copy's properties. The movement's DAYSWORK becomes
    // the days of its period, both ends counted, but for a reduction, which keeps its percentage.
    bool AddMovement(int32_t employee, TPlanifyRest& movement, std::string& reply);
    // Whether AddMovement would take the movement, with the same refusal messages when it would
    // not; nothing is stored or changed. The two sides of a covered leave are both checked before
    // either is stored.
    bool CanAddMovement(int32_t employee, const TPlanifyRest& movement);

private:
    // What AddMovement and CanAddMovement share. Whether the movement's end is not before its
    // start (the message otherwise).
    bool iMovementDatesValid(const TPlanifyRest& movement);
    // The working copy of the employee with the movement added and expanded over its period;
    // whether no two of its points of one type overlap there (`overlaps` names the days otherwise).
    static bool iMovementCopy(const TWorker& worker, const TPlanifyRest& movement, TWorker& copy,
                              std::string& overlaps);
    // The refusal of a movement: the message, then the overlapping days when there are any.
    void iRefuseMovement(const std::string& overlaps);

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
