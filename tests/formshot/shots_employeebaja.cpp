// Pictures of the leave dialog: a plain leave and a covered one.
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

} // namespace
