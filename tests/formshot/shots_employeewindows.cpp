// Pictures of the employee windows: the delay dialog (a start before the employee's contract
// refused over it too), the yearly counters of an employee in a plan, and the restriction sets
// view with its description box open.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidget>

#include "Formshots.h"
#include "Frmseldatetime.h"
#include "Shotconnection.h"
#include "Workermgrc.h"
#include "Grids.h"
#include "Plann.h"
#include "Planifyrest.h"
#include "Taddretraso.h"
#include "Comctrls.h"
#include "Tplanifyrestview.h"
#include "Ttaskscounter.h"
#include "Tworkerviewer.h"
#include "Tyearcounter.h"
#include "Worker.h"

namespace shots_employeewindows {

TFormShotRegistrar shotDelay("taddretraso", [] {
    // Each text is typed in by hand, so this picture needs neither a connection nor a stored
    // employee.
    auto* d = TForm::Create<TAddRetraso>(nullptr);
    d->edEmployeeCode->setText("E0042");
    d->edEmployeeName->setText("María Fernández López");
    d->edRangoFechas->setText("01/01/2006 - 31/12/2006");
    d->edProfesion->setText("Enfermera");
    d->edFromDate->setText("15/03/2006 08:12");
    d->edMotivo->setText("Retraso del autobús");
    QImage image = GrabWindow(d);
    d->Free();
    return image;
});

// 01/12/1800 08:00 chosen in the picker for an employee of 2026: refused in a box over the dialog,
// which keeps the start it held.
TFormShotRegistrar shotEarlyStart("taddretraso_inicio_rechazado", [] {
    // Declared first because StoredEmployeeOf2026 saves through the client manager that the
    // connection sets up. It is also destroyed last, after the dialog has been freed.
    TShotConnection connection("taddretraso_inicio_rechazado");
    const int32_t id = StoredEmployeeOf2026();
    auto* d = TForm::Create<TAddRetraso>(nullptr);
    d->SetWorker(id);
    // A start inside the stored contract, which runs from 01/01/2026 to 31/12/2026. It is the
    // value that the picture should still show after the refusal.
    d->edFromDate->setText("16/03/2026 09:00");
    d->edMotivo->setText("Retraso del autobús");
    TScriptedRunner refusal;
    // The steps are queued in the order the windows appear: first the picker, then the box. The
    // cast relies on the picker being the first form that the button opens.
    refusal.Form([](TForm& form) {
        auto& picker = static_cast<TSelDateTime&>(form);
        picker.Calendario->setSelectedDate(QDate(1800, 12, 1));
        picker.DateTimePicker->setTime(QTime(8, 0));
        picker.Aceptar->click();
    });
    refusal.Box(IDOK);
    // click() runs the button's handler before it returns, so the picker and the box have both
    // been answered when the dialog is grabbed.
    WithRunner(refusal, [d] { d->butSelFromDate->click(); });
    QImage image = GrabWindow(d);
    // The box was answered by the runner and is no longer there to grab, so the recorded one is
    // drawn over the picture. If none came up, the dialog is shown alone.
    if (!refusal.Boxes().empty()) image = WithBoxOver(image, refusal.Boxes().front());
    d->Free();
    return image;
});

TFormShotRegistrar shotYear("tyearcounter", [] {
    static TWorker worker;
    // The reference must equal the one added to the plan below, as 42 is what ties this employee
    // to it.
    worker.SetRef(42);
    static TPlann plan;
    plan.AddWorker(42);
    // The page is local and the worker and plan are static, so both are still there when the page
    // and its child widgets are destroyed.
    QWidget page;
    page.resize(720, 340);
    TYearCounter::Execute(&page, &worker, &plan);
    return GrabWindow(&page);
});

TFormShotRegistrar shotRestrictions("tplanifyrestview", [] {
    static TWorker worker;
    worker.ResetCycles();
    TPlanifyRest contract;
    contract.SetInitWorkRest(TFecha(EncodeDate(2006, 1, 2)));
    contract.SetEndWork(TFecha(EncodeDate(2006, 6, 30)));
    contract.SetDescription("Contrato de media jornada");
    worker.AddCycle(&contract, nullptr, false);
    // The agreement is built from a pointer to the contract, which is declared earlier and so is
    // destroyed later. Their dates meet without gap or overlap: one ends on 30 June, the other
    // starts on 1 July.
    TPlanifyRest agreement(&contract);
    agreement.SetRestType(1);
    agreement.SetInitWorkRest(TFecha(EncodeDate(2006, 7, 1)));
    agreement.SetEndWork(TFecha(EncodeDate(2006, 12, 31)));
    agreement.SetDescription("Pacto de verano");
    worker.AddCycle(&agreement, nullptr, false);
    AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS");
    QWidget panel;
    panel.resize(900, 160);
    auto* view = TPlanifyRestView::CreatePlanifyRestView(&panel, nullptr, &worker, property);
    view->LoadRestrictions(true, &worker, property);
    panel.show();
    // The cell is chosen last, once the restrictions are loaded and the panel is visible.
    view->Grid->SetRow(2);
    view->Grid->SetCol(2);
    return GrabWindow(&panel);
});

// The four pages of the task counter window, each as its user opens it.
QImage TasksCounterPage(int page) {
    // Fill receives 0 and a null pointer, so the employee named in the caption is only text. The
    // page is the tab's index, from 0 to 3.
    auto* w = TForm::Create<TTasksCounter>(nullptr);
    w->SetCaption("E0042 - María Fernández López (Enfermera)");
    w->Fill(0, nullptr);
    w->PageControl->setCurrentIndex(page);
    QImage image = GrabWindow(w);
    w->Free();
    return image;
}
// The names must differ, also from those of other files: main removes NAME.png before it draws, so
// a repeated name would replace the earlier picture.
TFormShotRegistrar shotTasks0("ttaskscounter_planificado", [] { return TasksCounterPage(0); });
TFormShotRegistrar shotTasks1("ttaskscounter_asignado", [] { return TasksCounterPage(1); });
TFormShotRegistrar shotTasks2("ttaskscounter_contadores", [] { return TasksCounterPage(2); });
TFormShotRegistrar shotTasks3("ttaskscounter_anuales", [] { return TasksCounterPage(3); });

TFormShotRegistrar shotViewer("tworkerviewer", [] {
    static TWorker worker;
    QWidget panel;
    panel.resize(760, 360);
    TWorkerViewer* viewer = TWorkerViewer::CreateWorkerViewer(&panel, &worker);
    viewer->setVisible(true);
    panel.show();
    QImage image = GrabWindow(&panel);
    // Lets go of the worker while the viewer still exists. It has to follow the grab, which needs
    // the worker on show.
    viewer->SetObject(nullptr);
    return image;
});

} // namespace
