// The client manager of employees (class 14, global WorkerMgrC). Browsers see the employees whose
// working period meets the view window and that the classification shows; the Gantt charts and
// reports get the employees the classification shows expanded over a period (always rebuilt over
// the period asked).
//
// Adding an incidence goes through the client service of the multi-client edition (a function set
// by the session layer); without one it says "Esta funcionalidad sólo está activa en la versión
// Multi-Cliente" and changes nothing.
//
// Property hooks: "DESCRIPTION" is no browser column; "PROFESSIONS" picks a profession or a node;
// "CALENDAR" picks a calendar and shows the calendar view; "RESTRICTIONS" shows the restriction
// editor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Basicobjectmgrc.h"

class TCyclePoint;

class TWorkerMgrC : public TBasicObjectMgrC {
public:
    // The client service's adding of an incidence: session identifier, employee, the incidence
    // point's text form, and the employee's XML back; true when added.
    using TAddIncidenceService =
        std::function<bool(const std::string& session, int32_t employee, const std::string& point, std::string& reply)>;
    static TAddIncidenceService AddIncidenceService;

    TWorkerMgrC();
    // Clears WorkerMgrC when it names this manager.
    ~TWorkerMgrC() override;

    TBasicObject* iGetNewObject() override;
    // A new employee of the base, employed for the whole year worked on (that of the view
    // window, RutinasFecha::WorkYear), which need not be the clock's.
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override;
    TBasicClass GetClass() const override { return bcEmpleado; }
    // Classifies the employee under the structure in the client classification.
    void iCompleteClasify(TSeance* session, TBasicObject* object) override;
    // Employed on a day of the year worked on (the view window).
    bool VisibleObject(TBasicObject* object) override;
    // Employed on a day of the period.
    bool InPeriod(TBasicObject* object, const TFecha& from, const TFecha& to) override;
    // "su empleo, del 01/01/2026 al 31/12/2026, queda fuera del año de visualización 2027" for
    // an employee whose working period misses the view window.
    std::string HiddenReason(TBasicObject* object) override;
    TWindowRef GetBrowser(TWindowRef owner) override;

    // The employees the classification shows (whatever their working period), expanded over
    // [first, last]. The flag is not used.
    TBasicObjectList Expand(const TFecha& first, const TFecha& last, bool flag);
    // The weekly report of the employees' assigned hours over the view window.
    void ExecuteReport(TWindowRef owner);

    // Adds the incidence (its type is the point's incidence) to the employee.
    bool AddIncidence(int32_t employee, TCyclePoint* incidence);
    // Adds an incidence of the type on the day lasting the hours; with type 0 the user picks it
    // in the incidence dialog first.
    bool AddIncidence(int32_t employee, int32_t type, const TFecha& day, float hours);

    // The restriction view hook of "RESTRICTIONS".
    static void usrShowRestrictions(void* parent, TAutomaticObject* object, AutomaticPropertyBase* property,
                                    bool editable, TPropertyNotify onChange);

private:
    bool iAddIncidence(int32_t employee, const TCyclePoint& incidence);
};

// The process's client employee manager, while the client layer stands.
extern TWorkerMgrC* WorkerMgrC;
