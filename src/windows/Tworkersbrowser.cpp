/*
 * Adds employee commands to the objects browser and lets the user switch its side panel between
 * the standard viewer and an employee viewer. Menu items and the employee viewer's links reach the
 * same handlers, which load the selected employee, run the command and unload him again. Commands
 * on plans go through PlannMgrC, and the error text they return goes to the log window. Both
 * viewers show the same m_VisorObject, which outlives each of them, so a viewer must be destroyed
 * before that object.
 */
#include "Tworkersbrowser.h"

#include "Basicobjectmgrc.h"
#include "Clientstart.h"
#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Frmhoursviewer.h"
#include "Frmlogs.h"
#include "Fselincidence.h"
#include "Menus.h"
#include "Messagesmgr.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Propauxmgrc.h"
#include "Retrasos.h"
#include "Rutinasmsg.h"
#include "Taddretraso.h"
#include "Translate.h"
#include "Ttaskscounter.h"
#include "Tworkerviewer.h"
#include "Windowservices.h"
#include "Worker.h"

namespace {

// A plan manager's error text goes to the log window, which is then shown.
void ToLog(const std::string& error) {
    if (error.empty() || !LogForm) return;
    LogForm->AddMessage(error);
    LogForm->ShowUnfocused();
}

// Null when there is no plan manager as well as when it has no real plan. A plan returned
// therefore proves that PlannMgrC exists, and callers use it without a test of their own.
TPlann* RealPlan() {
    return PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr;
}

} // namespace

TWorkersBrowser::TWorkersBrowser(QWidget* owner, TBasicClass cls) : TObjectsBrowser(owner, cls) {
    TMenuItem* root = bPopupOpciones->Items();
    int position = 0;
    // Inserts at a running position from 0, so these entries stand above those already in the
    // menu, in the order of the calls. A separator passes a null handler and gets no OnClick.
    auto item = [&](const char* name, const char* caption, const char* hint, int tag,
                    void (TWorkersBrowser::*handler)(QObject*)) {
        auto* it = new TMenuItem(bPopupOpciones);
        it->setObjectName(name);
        it->Caption = Transport::Translate(caption);
        it->Hint = *hint ? Transport::Translate(hint) : std::string();
        it->Tag = tag;
        if (handler) it->OnClick = [this, handler](QObject* sender) { Guard([&] { (this->*handler)(sender); }); };
        root->Insert(position++, it);
        return it;
    };
    MenuItemSchedule0 = item("MenuItemSchedule0", "Horarios individual de trabajo", "", 0, &TWorkersBrowser::evShowSchedule0);
    MenuItemSchedule = item("MenuItemSchedule", "Horarios de trabajo", "Permite visualizar los horario de trabajo del empleado",
                            0, &TWorkersBrowser::evShowSchedule);
    MenuItemSchedule->Default = true;
    MenuItemSchedule->ShortCut = (Qt::ALT | Qt::Key_H).toCombined();
    MenuItemWork = item("MenuItemWork", "Análisis de ocupación", "Permite visualizar gráficamente la ocupación del empleado",
                        0, &TWorkersBrowser::evShowEmployeeWork);
    item("MenuItemSeparatorW2", "-", "", 0, nullptr);
    MenuItemIncidencias = item("MenuItemIncidencias", "Añadir incidencia",
                               "Permite añadir una incidencia al empleado seleccionado", 0, &TWorkersBrowser::evAddIncidence);
    // The tag is the movement type: evAddContractMovement reads it from the sender and
    // iAddMovement casts it to TTimePointType, so 9 here arrives there as point type 9. Changing a
    // tag changes what the command creates.
    MenuItemHolidays = item("MenuItemHolidays", "Establecer vacaciones",
                            "Permite establecer un período de vacaciones para el empleado", 9,
                            &TWorkersBrowser::evAddContractMovement);
    MenuItemBaja = item("MenuItemBaja", "Establecer baja laboral", "Permite establecer una baja laboral para un empleado", 7,
                        &TWorkersBrowser::evAddContractMovement);
    MenuItemReduction = item("MenuItemReduction", "Establecer reducción de jornada",
                             "Permite reducir las horas del horario asignado", 11, &TWorkersBrowser::evAddContractMovement);
    MenuItemAddHours = item("MenuItemAddHours", "Establecer aumento de jornada",
                            "Permite aumentar las horas del horario asignado", 12, &TWorkersBrowser::evAddContractMovement);
    item("MenuItemSeparatorW1", "-", "", 0, nullptr);
    MenuItemAddRetraso = item("MenuItemAddRetraso", "Añadir retraso",
                              "Permite añadir horas de retraso en la jornada del empleado", 0, &TWorkersBrowser::evAddRetrasoInt);
    item("MenuItemSeparatorW3", "-", "", 0, nullptr);
    Act_OtherEditor->Caption = Transport::Translate("Mostrar horarios del empleado");
    Act_OtherEditor->Visible = true;
}

// The grid's row is one ahead of the object index: row 3 asks for object 2. A worker returned is
// loaded, and the caller must unload him.
TWorker* TWorkersBrowser::SelectedWorker() {
    TBasicObject* object = bMainGrid ? iGetSelectedObject(bMainGrid->Row() - 1) : nullptr;
    auto* worker = dynamic_cast<TWorker*>(object);
    // An object of another class is unloaded here, since the caller gets null and could not do it.
    if (object && !worker && m_Mgr) m_Mgr->UnloadObject(object->GetRef(), false);
    return worker;
}

// Pairs the loading of the selected employee with his unloading, so commands need not do it. The
// id is read before the command runs, and the unload needs only that. With no employee the command
// is skipped, aloud only if `complain` is set.
void TWorkersBrowser::iWithWorker(bool complain, const std::function<void(TWorker*)>& command) {
    TWorker* worker = SelectedWorker();
    if (!worker) {
        if (complain) StopMsg(Transport::Translate("No se encontró el empleado"));
        return;
    }
    const int32_t id = worker->GetRef();
    command(worker);
    if (m_Mgr) m_Mgr->UnloadObject(id, false);
}

TWorkerViewer* TWorkersBrowser::WorkerViewer() const {
    return qobject_cast<TWorkerViewer*>(m_Visor.data());
}

void TWorkersBrowser::evShowSchedule0(QObject*) {
    iWithWorker(false, [this](TWorker* worker) {
        // The hours viewer is given the worker's points, so they are prepared first, unless they
        // already are.
        if (!worker->Prepared()) worker->Prepare();
        THoursViewer* viewer = THoursViewer::Execute(this, worker, static_cast<TTimePointType>(0));
        viewer->Refresh();
    });
}

void TWorkersBrowser::evShowSchedule(QObject*) {
    iWithWorker(false, [this](TWorker* worker) {
        TPlann* plan = RealPlan();
        if (!plan) {
            StopMsg(Transport::Translate("No existe el plan real"));
            return;
        }
        const std::string title = worker->ShownName() + " (" + worker->GetProfessionsName() + ")";
        TTasksCounter::Execute(this, title, worker->GetRef(), plan);
    });
}

void TWorkersBrowser::evShowEmployeeWork(QObject*) {
    iWithWorker(false, [](TWorker* worker) {
        TPlann* plan = RealPlan();
        if (!plan) {
            StopMsg(Transport::Translate("No existe el plan real"));
            return;
        }
        PlannMgrC->EmployeeAnalyze(worker->GetRef(), plan, false);
    });
}

void TWorkersBrowser::evAddIncidence(QObject*) {
    iWithWorker(true, [](TWorker* worker) { iAddIncidence(worker, TFecha(Now())); });
}

void TWorkersBrowser::evAddContractMovement(QObject* sender) {
    const int type = CommandTag(sender);
    iWithWorker(true, [type](TWorker* worker) { iAddMovement(worker, type); });
}

// Doesn't use iWithWorker, because a delay can be entered with no employee selected: the dialog
// then starts from id 0 instead of the command being refused.
void TWorkersBrowser::evAddRetrasoInt(QObject* sender) {
    TWorker* worker = SelectedWorker();
    const int32_t id = worker ? worker->GetRef() : 0;
    evAddRetraso(worker, sender);
    if (worker && m_Mgr) m_Mgr->UnloadObject(id, false);
}

bool TWorkersBrowser::iAddIncidence(TWorker* employee, const TFecha& date) {
    if (!PlannMgrC || !employee) return false;
    std::string error;
    const bool result = PlannMgrC->ExecuteIncidence(date, employee->GetRef(), 0, error);
    ToLog(error);
    return result;
}

void TWorkersBrowser::iAddMovement(TWorker* employee, int type) {
    if (!PlannMgrC || !employee) return;
    std::string error;
    PlannMgrC->ExecuteMovement(static_cast<TTimePointType>(type), employee->GetRef(), 0, error);
    ToLog(error);
}

bool TWorkersBrowser::evAddIncidenceExtern(TCyclePointMgr* points, const std::set<TFecha>& days) {
    auto* worker = dynamic_cast<TWorker*>(points);
    if (!worker || days.empty()) return false;
    // One incidence is added even for several days, dated on the first in the set's order: for the
    // 10th, 11th and 12th it gets the 10th.
    return iAddIncidence(worker, *days.begin());
}

bool TWorkersBrowser::evDelIncidenceExtern(TCyclePointMgr* points, TBasicPoint* point) {
    if (!points || !point) return false;
    TPlann* plan = RealPlan();
    if (!plan) {
        // Without a real plan there is nothing to delete the incidence from.
        MessagesMgr->PushMessage("ERR - " + Transport::Translate("No existe el plan real"));
        MessagesMgr->ShowMessages(true);
        return false;
    }
    TObjectRefList changed;
    std::string error;
    const bool result =
        PlannMgrC->DelIncidence(plan, static_cast<int32_t>(points->m_Id), *point, changed, error);
    ToLog(error);
    return result;
}

void TWorkersBrowser::evShowIncidence(TBasicPoint* cycle) {
    ShowIncidence(this, cycle);
}

// A point that is not a TCyclePoint is ignored without a message.
void TWorkersBrowser::ShowIncidence(QWidget* owner, TBasicPoint* cycle) {
    if (auto* point = dynamic_cast<TCyclePoint*>(cycle)) TSelIncidence::ShowIncidence(owner, *point, false);
}

bool TWorkersBrowser::evAddRetraso(TBasicObject* employee, void*) {
    int32_t id = employee ? employee->GetRef() : 0;
    TRetraso delay;
    // A cancelled dialog ends here, with nothing saved and no message shown.
    if (!TAddRetraso::Execute(nullptr, id, &delay)) return false;
    bool saved = false;
    // The delay belongs to the real plan of its own day's year, whichever year is viewed: in
    // December the planner views next year while he enters this year's delays.
    const int32_t plan = PlannMgrC ? PlannMgrC->RealPlanOf(delay.GetStart()) : 0;
    // Zero also stands for a missing plan manager, so both cases give the same message.
    if (plan <= 0) {
        MessagesMgr->PushMessage("ERR - " + Transport::Translate("No existe el plan real"));
    } else {
        // The plan id must be in the delay before the manager is built from it and saves it.
        delay.SetIDPlann(plan);
        TPropauxMgrC delays(delay);
        saved = delays.SaveObject(&delay);
        if (!saved) MessagesMgr->PushMessage("ERR - " + Transport::Translate("Ocurrió un error al grabar el retraso"));
    }
    MessagesMgr->ShowMessages(true);
    return saved;
}

// Does nothing while a viewer exists, so whoever wants another must clear m_Visor first. The base
// class makes the standard viewer only the first time, while no m_VisorObject is kept.
void TWorkersBrowser::iCreateVisor(QWidget* panel) {
    if (m_Visor || !m_Mgr) return;
    if (!Act_OtherEditor->Checked) {
        if (!m_VisorObject) {
            TObjectsBrowser::iCreateVisor(panel);
            return;
        }
        // Back from the employee viewer: the standard viewer on the object kept.
        QPointer<TStatusBar> bar = m_StatusBar;
        m_Visor = WidgetOf(WindowServices.MakeViewer(RefOf(panel), m_VisorObject));
        if (m_Visor) m_Visor->setVisible(true);
        // The browser's status bar is put back as it was before MakeViewer; being a QPointer, the
        // copy turns null if the bar was destroyed meanwhile.
        m_StatusBar = bar;
        return;
    }
    // The object is made once and reused, so switching viewers keeps it.
    if (!m_VisorObject) m_VisorObject = m_Mgr->GetNewObject(bsGenerico, false);
    TWorkerViewer* viewer = TWorkerViewer::CreateWorkerViewer(panel, m_VisorObject);
    viewer->setVisible(true);
    viewer->m_OnClickLink = [this](QObject* sender) { evOnClickViewer(sender); };
    m_Visor = viewer;
}

void TWorkersBrowser::iUpdateVisor() {
    if (TWorkerViewer* viewer = WorkerViewer())
        viewer->SetObject(m_VisorObject);
    else
        TObjectsBrowser::iUpdateVisor();
}

// Act_OtherEditor->Checked must already hold the new choice, as iCreateVisor reads it to pick the
// viewer.
void TWorkersBrowser::evChangeEditor(QObject*) {
    if (m_VisorObject) m_VisorObject->Cancel();
    if (m_Visor) {
        QWidget* visor = m_Visor;
        // Cleared before the old viewer is destroyed, or iCreateVisor would return at once. Each
        // kind is then destroyed its own way: Free for the employee viewer, DestroyEditor for the
        // standard one.
        m_Visor = nullptr;
        if (qobject_cast<TWorkerViewer*>(visor))
            static_cast<TWorkerViewer*>(visor)->Free();
        else
            WindowServices.DestroyEditor(RefOf(visor));
    }
    iCreateVisor(bEditPanel);
    // The employee viewer was created on m_VisorObject and needs no more. The standard one gets
    // the selected employee copied into that object again, and the loaded employee is then
    // unloaded.
    if (Act_OtherEditor->Checked) return;
    if (TWorker* worker = SelectedWorker()) {
        const int32_t id = worker->GetRef();
        if (m_VisorObject) m_VisorObject->CopyFrom(*worker, true);
        TObjectsBrowser::iUpdateVisor();
        m_Mgr->UnloadObject(id, false);
    }
}

// The link's tag picks the command. Tags 7, 9, 11 and 12 match the menu's movement types and
// travel on with the sender; an unknown tag does nothing.
void TWorkersBrowser::evOnClickViewer(QObject* sender) {
    switch (CommandTag(sender)) {
    case 1:
        evShowSchedule(sender);
        break;
    case 2:
        evShowEmployeeWork(sender);
        break;
    case 6:
        evAddIncidence(sender);
        break;
    case 7:
    case 9:
    case 11:
    case 12:
        evAddContractMovement(sender);
        break;
    default:
        break;
    }
}

// Handles the employee viewer only; a standard one is left to the base class. m_Visor is cleared
// first, so the base class finds no viewer there.
void TWorkersBrowser::DestroyForm() {
    // The viewer shows the object's points: it goes before the object.
    if (TWorkerViewer* viewer = WorkerViewer()) {
        m_Visor = nullptr;
        viewer->Free();
    }
    TObjectsBrowser::DestroyForm();
}

void InstallWorkersBrowser() {
    WindowServices.OnMakeWorkersBrowser = [](TWindowRef owner, TBasicClass cls) {
        return RefOf(TForm::Create<TWorkersBrowser>(WidgetOf(owner), cls));
    };
}
