#include "Modelfactories.h"

#include "Clasifymgr.h"
#include "Controlmgrs.h"
#include "Incidencemgr.h"
#include "Simpleobjectsmgr.h"
#include "Unitymgr.h"

namespace ModelFactories {

void Install() {
    // Each manager unit adds its registration here, in slot order.
    RegisterClasifyMgr();
    RegisterSimpleObjectsMgr();
    RegisterUnityMgr();
    RegisterIncidenceMgr();
}

void Uninstall() {
    for (int slot = 0; slot < ControlMgrs::msSlotCount; ++slot)
        ControlMgrs::UnregisterFactory(static_cast<ControlMgrs::TModelSlot>(slot));
}

} // namespace ModelFactories
