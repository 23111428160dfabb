// Picture of the longer-day dialog.
#include "Employeeaddschedule.h"
#include "Movementshots.h"

namespace shots_employeeaddschedule {

TFormShotRegistrar shotLonger("employeeaddschedule", [] {
    // The reason, shift and post are written straight into the form's data, so this code stores no
    // AJ, TARDES or QUI-01 in any catalogue first.
    return MovementShot<TEmployeeAddSchedule>(true, [](TMovementForm& form) {
        form.ReasonCode = "AJ";
        form.ReasonDesc = "Refuerzo de verano";
        form.SecondCode = "TARDES";
        form.SecondName = "Tardes de 15:00 a 22:00";
        form.PostCode = "QUI-01";
        form.PostDesc = "Quirófano, mañanas";
    });
});

} // namespace
