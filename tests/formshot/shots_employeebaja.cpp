// Pictures of the leave dialog: a plain leave, a covered one, and days the wrong way round.
#include "Employeebaja.h"
#include "Movementshots.h"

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

} // namespace
