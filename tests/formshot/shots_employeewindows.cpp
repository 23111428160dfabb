// Pictures of the employee windows: the delay dialog, the yearly counters of an employee in a
// plan, and the restriction sets view with its description box open.
#include <QLineEdit>
#include <QWidget>

#include "Formshots.h"
#include "Grids.h"
#include "Plann.h"
#include "Planifyrest.h"
#include "Taddretraso.h"
#include "Tplanifyrestview.h"
#include "Tyearcounter.h"
#include "Worker.h"

namespace {

TFormShotRegistrar shotDelay("taddretraso", [] {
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

TFormShotRegistrar shotYear("tyearcounter", [] {
    static TWorker worker;
    worker.SetRef(42);
    static TPlann plan;
    plan.AddWorker(42);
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
    view->Grid->SetRow(2);
    view->Grid->SetCol(2);
    return GrabWindow(&panel);
});

} // namespace
