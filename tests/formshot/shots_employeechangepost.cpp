// Picture of the change-of-post dialog.
#include "Employeechangepost.h"
#include "Movementshots.h"

namespace shots_employeechangepost {

TFormShotRegistrar shotChange("employeechangepost", [] {
    return MovementShot<TEmployeeChangePost>(true, [](TMovementForm& form) {
        // The second code and name carry the new post here, whereas the longer-day picture puts a
        // shift in the same two fields.
        form.ReasonCode = "CP";
        form.ReasonDesc = "Necesidades del servicio";
        form.SecondCode = "URG-02";
        form.SecondName = "Urgencias, turno de tarde";
    });
});

} // namespace
