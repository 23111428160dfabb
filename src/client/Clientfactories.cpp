/*
 * Describes to the client layer how each client manager is made, published and loaded. Install
 * only stores factories; the managers appear later, when ControlMgrsC::Init runs Create, Publish
 * and Steps for each slot. Three slots have loading steps, and the others are just constructed and
 * published.
 */
#include "Clientfactories.h"

#include "Activitymgrc.h"
#include "Calendarmgrc.h"
#include "Clasifymgrc.h"
#include "Controlmgrsc.h"
#include "Incidencemgrc.h"
#include "Plannmgrc.h"
#include "Seqschedulemgrc.h"
#include "Simpleobjectsmgrc.h"
#include "Unitymgrc.h"
#include "Usermgrc.h"
#include "Workermgrc.h"

namespace ClientFactories {

namespace {

template <class M>
ControlMgrsC::TClientFactory Factory(M*& global) {
    ControlMgrsC::TClientFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgrC*>(new M()); };
    // The downcast holds because Publish receives only what this factory's Create made, or null to
    // clear the global.
    factory.Publish = [&global](TBasicObjectMgrC* mgr) { global = static_cast<M*>(mgr); };
    return factory;
}

} // namespace

void Install() {
    using namespace ControlMgrsC;
    TClientFactory clasify = Factory(ClasifyMgrC);
    clasify.Steps = [](TBasicObjectMgrC* mgr) { mgr->LoadObjects(); };
    RegisterClientFactory(csClasify, clasify);
    TClientFactory unity = Factory(UnityMgrC);
    unity.Steps = [](TBasicObjectMgrC*) {
        // The step may use UnityMgrC because Init publishes the manager before running its steps.
        UnityMgrC->LoadObjects();
        UnityMgrC->ActualizeDefault();
    };
    RegisterClientFactory(csUnity, unity);
    RegisterClientFactory(csUser, Factory(UserMgrC));
    RegisterClientFactory(csSimpleObjects, Factory(SimpleObjectsMgrC));
    RegisterClientFactory(csIncidence, Factory(IncidenceMgrC));
    RegisterClientFactory(csCalendar, Factory(CalendarMgrC));
    TClientFactory sequences = Factory(SeqScheduleMgrC);
    sequences.Steps = [](TBasicObjectMgrC* mgr) { mgr->LoadSecondaryObjects(static_cast<TBasicClass>(18)); };
    RegisterClientFactory(csSeqSchedule, sequences);
    RegisterClientFactory(csActivity, Factory(ActivityMgrC));
    RegisterClientFactory(csWorker, Factory(WorkerMgrC));
    RegisterClientFactory(csPlann, Factory(PlannMgrC));
}

// Only the factories go. A manager still alive stays in its slot, and Drop then has no Publish to
// clear its global, so ControlMgrsC::Reset belongs before this call.
void Uninstall() {
    for (int slot = 0; slot < ControlMgrsC::csSlotCount; ++slot)
        ControlMgrsC::UnregisterClientFactory(static_cast<ControlMgrsC::TClientSlot>(slot));
}

} // namespace ClientFactories
