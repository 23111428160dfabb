// The browser of employees: the objects browser with the commands about one employee of the
// real plan in its pop-up menu (schedules and counters, occupation analysis, incidences, staff
// movements, delays), the employee viewer as an alternative side panel, and the operations the
// employee calendar and the delay list call.
#pragma once

#include <functional>
#include <set>

#include "Tobjectsbrowser.h"

class TCyclePointMgr;
class TBasicPoint;
class TFecha;
class TMenuItem;
class TWorker;
class TWorkerViewer;

class TWorkersBrowser : public TObjectsBrowser {
    Q_OBJECT
public:
    TWorkersBrowser(QWidget* owner, TBasicClass cls);

    TMenuItem* MenuItemSchedule0;
    TMenuItem* MenuItemSchedule;
    TMenuItem* MenuItemWork;
    TMenuItem* MenuItemIncidencias;
    TMenuItem* MenuItemHolidays;
    TMenuItem* MenuItemBaja;
    TMenuItem* MenuItemReduction;
    TMenuItem* MenuItemAddHours;
    TMenuItem* MenuItemAddRetraso;

    void evShowSchedule0(QObject* sender);
    void evShowSchedule(QObject* sender);
    void evShowEmployeeWork(QObject* sender);
    void evAddIncidence(QObject* sender);
    void evAddContractMovement(QObject* sender);
    void evAddRetrasoInt(QObject* sender);
    // The employee viewer's links, by the sender's Tag.
    void evOnClickViewer(QObject* sender);
    void evChangeEditor(QObject* sender) override;

    // The employee calendar's add, delete and show operations.
    static bool evAddIncidenceExtern(TCyclePointMgr* points, const std::set<TFecha>& days);
    static bool evDelIncidenceExtern(TCyclePointMgr* points, TBasicPoint* point);
    void evShowIncidence(TBasicPoint* cycle);
    // Shows the incidence cycle read-only in the incidence dialog, over the owner.
    static void ShowIncidence(QWidget* owner, TBasicPoint* cycle);
    // Records a delay of the employee (or of one chosen in the dialog) in the real plan of the
    // year of the delay's start, never made for it ("No existe el plan real" when that year has
    // none); the result is whether it was stored. The delay list's add command.
    static bool evAddRetraso(TBasicObject* employee, void* sender);

    // The selected employee (one use taken: give it back with the manager's UnloadObject), or null.
    TWorker* SelectedWorker();
    TWorkerViewer* WorkerViewer() const;

protected:
    void iCreateVisor(QWidget* panel) override;
    void iUpdateVisor() override;
    void DestroyForm() override;

private:
    static bool iAddIncidence(TWorker* employee, const TFecha& date);
    static void iAddMovement(TWorker* employee, int type);
    // Runs the command on the selected employee; without one, says so when asked.
    void iWithWorker(bool complain, const std::function<void(TWorker*)>& command);
};

// Fills the window services' entry of the employees browser.
void InstallWorkersBrowser();
