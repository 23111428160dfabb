#include "Clientfactories.h"

#include "Clasifymgrc.h"
#include "Controlmgrsc.h"
#include "Simpleobjectsmgrc.h"
#include "Usermgrc.h"

namespace ClientFactories {

namespace {

template <class M>
ControlMgrsC::TClientFactory Factory(M*& global) {
    ControlMgrsC::TClientFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgrC*>(new M()); };
    factory.Publish = [&global](TBasicObjectMgrC* mgr) { global = static_cast<M*>(mgr); };
    return factory;
}

} // namespace

void Install() {
    using namespace ControlMgrsC;
    TClientFactory clasify = Factory(ClasifyMgrC);
    clasify.Steps = [](TBasicObjectMgrC* mgr) { mgr->LoadObjects(); };
    RegisterClientFactory(csClasify, clasify);
    RegisterClientFactory(csUser, Factory(UserMgrC));
    RegisterClientFactory(csSimpleObjects, Factory(SimpleObjectsMgrC));
}

void Uninstall() {
    for (int slot = 0; slot < ControlMgrsC::csSlotCount; ++slot)
        ControlMgrsC::UnregisterClientFactory(static_cast<ControlMgrsC::TClientSlot>(slot));
}

} // namespace ClientFactories
