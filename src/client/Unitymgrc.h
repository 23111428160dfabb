// The client manager of physical units (class 2, global UnityMgrC), with the unit logic shared with
// the model side: the default units, the units of a family and the picker of a unit's base unit.
//
// Property hooks: "FAMILY" of class 2 is read-only and offers no picker (a unit's family is shown,
// never edited); "BASE" picks a unit of the same family.
#pragma once

#include <cstdint>

#include "Basicobjectmgrc.h"
#include "Unitymgrcom.h"

class TUnityMgrC : public TBasicObjectMgrC, public TUnityMgrCom {
public:
    // Empties the three default-unit references of the object model.
    TUnityMgrC();
    // Frees the three default-unit references; clears UnityMgrC when it names this manager.
    ~TUnityMgrC() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcUnidadFisica; }
    // The model unit manager sets the default units from the environment.
    void ActualizeDefault() override;
    // Whether the units of a composite family were read: never in this edition (there is no source
    // of them), after checking the family is composite and has no unit cached.
    bool ForceLoadF(int32_t family);

    // The picker of "BASE".
    static short usrChangeBase(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                               TPropertyNotify onChange);
};

// The process's client unit manager, while the client layer stands.
extern TUnityMgrC* UnityMgrC;
