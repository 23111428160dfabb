#include "Modelfactories.h"

#include "Clasifymgr.h"
#include "Calendarmgr.h"
#include "Controlmgrs.h"
#include "Seqschedulemgr.h"
#include "Usermgr.h"

namespace ModelFactories {

void Install() {
    // Each manager unit adds its registration here, in slot order.
    RegisterUserMgr();
    RegisterClasifyMgr();
    RegisterCalendarMgr();
    RegisterSeqScheduleMgr();
}

void Uninstall() {
    for (int slot = 0; slot < ControlMgrs::msSlotCount; ++slot)
        ControlMgrs::UnregisterFactory(static_cast<ControlMgrs::TModelSlot>(slot));
}

} // namespace ModelFactories
