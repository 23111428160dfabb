// Pictures of the leave dialog: a plain leave, a covered one, days the wrong way round, days that
// lie outside the employee's contract, and a reason's code refused.
#include "Employeebaja.h"
#include "Movementshots.h"
#include "Shotconnection.h"
#include "Typedcode.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace shots_employeebaja {

TFormShotRegistrar shotLeave("employeebaja", [] { return MovementShot<TEmployeeBaja>(false); });

TFormShotRegistrar shotCovered("employeebaja_cobertura", [] {
    return MovementShot<TEmployeeBaja>(true, [](TMovementForm& form) {
        form.SecondCode = "E0522";
        form.SecondName = "Martín Ruiz, Luis";
    });
});

TFormShotRegistrar shotWrongDays("employeebaja_fechas_al_reves",
                                  [] { return MovementShot<TEmployeeBaja>(false, nullptr, QDate(2006, 3, 11)); });

// An employee of 2026 on leave in the first days of 2027, as the plan of 2027 proposes them.
TFormShotRegistrar shotOutside("employeebaja_fuera_del_contrato", [] {
    TShotConnection connection("employeebaja_fuera_del_contrato");
    const int32_t id = StoredEmployeeOf2026();
    auto* dialog = TForm::Create<TEmployeeBaja>(nullptr);
    dialog->Form().Employee = id;
    dialog->edFromDate->setDate(QDate(2027, 1, 1));
    dialog->edToDate->setDate(QDate(2027, 1, 3));
    dialog->ShowData(false);
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
});

// "ZZ" typed over the reason IT and refused: the box keeps it, with nothing beside it.
TFormShotRegistrar shotRefusedReason("employeebaja_motivo_rechazado", [] {
    auto* dialog = TForm::Create<TEmployeeBaja>(nullptr);
    SampleMovement(dialog->Form());
    dialog->edFromDate->setDate(QDate(2006, 3, 13));
    dialog->edToDate->setDate(QDate(2006, 3, 19));
    dialog->ShowData(false);
    dialog->edIncidence->setText("ZZ");
    dialog->edIncidence->setModified(true);
    TScriptedRunner refusal;
    refusal.Box(IDOK);
    WithRunner(refusal, [dialog] { TTypedCode::Take(dialog->edIncidence); });
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
});

} // namespace
