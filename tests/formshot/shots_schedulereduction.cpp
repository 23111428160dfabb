// Picture of the reduction dialog.
#include "Movementshots.h"
#include "Schedulereduction.h"

namespace shots_schedulereduction {

// Fills the reason code and description of a TScheduleReduction in the callback given to
// MovementShot, and returns the resulting picture.
TFormShotRegistrar shotReduction("schedulereduction", [] {
    return MovementShot<TScheduleReduction>(false, [](TMovementForm& form) {
        form.ReasonCode = "RJ";
        form.ReasonDesc = "Reducción por cuidado de hijos";
    });
});

} // namespace
