#include "Modelfactories.h"

#include "Activitymgr.h"
#include "Calendarmgr.h"
#include "Clasifymgr.h"
#include "Controlmgrs.h"
#include "Incidencemgr.h"
#include "Plannmgr.h"
#include "Presence.h"
#include "Seqschedulemgr.h"
#include "Simpleobjectsmgr.h"
#include "Unitymgr.h"
#include "Usermgr.h"
#include "Workermgr.h"

namespace ModelFactories {

void Install() {
    // Each manager unit adds its registration here, in slot order.
    RegisterUserMgr();
    RegisterClasifyMgr();
    RegisterSimpleObjectsMgr();
    RegisterUnityMgr();
    RegisterCalendarMgr();
    RegisterIncidenceMgr();
    RegisterActivityMgr();
    RegisterSeqScheduleMgr();
    RegisterWorkerMgr();
    RegisterPlannMgr();
    // The marks have no manager: the start-up registers their properties on a prototype.
    RegisterPresencePrototype();
}

void Uninstall() {
    for (int slot = 0; slot < ControlMgrs::msSlotCount; ++slot)
        ControlMgrs::UnregisterFactory(static_cast<ControlMgrs::TModelSlot>(slot));
    ControlMgrs::RegisterPrototype(TPresence::Class, nullptr);
}

} // namespace ModelFactories
