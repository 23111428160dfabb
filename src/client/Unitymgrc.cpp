/*
 * Connects the unit logic shared with the model side to the client's cache and sets how the unit
 * editor treats the family and base properties. The constructor installs the hooks on the class's
 * property descriptions, so they hold for units in general and not for one object. The base picker
 * is static and comes back to the manager through UnityMgrC.
 */
#include "Unitymgrc.h"

#include "Clasifynode.h"
#include "Smartobject.h"
#include "Translate.h"
#include "Unity.h"
#include "Unitymgr.h"

TUnityMgrC* UnityMgrC = nullptr;

TUnityMgrC::TUnityMgrC() {
    m_Mgr = this;
    m_Units = &m_Cache;
    iStartAutomatization();
    m_UnityTime = SmartObject(bcUnidadFisica);
    m_UnityHour = SmartObject(bcUnidadFisica);
    m_UnityMoney = SmartObject(bcUnidadFisica);
    if (AutomaticPropertyBase* family = TAutomaticObject::GetProperty(bcUnidadFisica, "FAMILY")) {
        family->m_ChangeRef = nullptr;
        family->m_Flags << opReadOnly;
    }
    if (AutomaticPropertyBase* base = TAutomaticObject::GetProperty(bcUnidadFisica, "BASE"))
        base->m_ChangeProp = &TUnityMgrC::usrChangeBase;
    iReinit(false);
}

TUnityMgrC::~TUnityMgrC() {
    m_UnityTime.Free();
    m_UnityHour.Free();
    m_UnityMoney.Free();
    // Cleared only when it names this manager, so another one already registered there stays.
    if (UnityMgrC == this) UnityMgrC = nullptr;
}

TBasicObject* TUnityMgrC::iGetNewObject() {
    return GetNewObjectCom();
}

void TUnityMgrC::ActualizeDefault() {
    if (auto* model = dynamic_cast<TUnityMgr*>(iModelMgr())) model->ActualizeDefault();
}

bool TUnityMgrC::ForceLoadF(int32_t family) {
    SmartObject node(bcClasificacion, family);
    // The pointer is read only after a successful Load; a family that cannot be loaded or is not a
    // node gives null and is refused below.
    auto* composite = node.Load() ? dynamic_cast<TClasifyNode*>(node.GetPointer()) : nullptr;
    if (!composite || !composite->GetIsComplex() || composite->GetNumerator() <= 0 ||
        composite->GetDenominator() <= 0)
        return false;
    TBasicObjectList units;
    if (GetObjectsF(family, units) > 0) return false;
    // The units would come as an object-list text; this edition has no source of one.
    return false;
}

short TUnityMgrC::usrChangeBase(void* control, TAutomaticObject* object, AutomaticPropertyBase*,
                                TPropertyNotify onChange) {
    auto* unit = dynamic_cast<TUnity*>(object);
    // The static hook has no manager of its own, so it does nothing once the global is cleared.
    if (!unit || !UnityMgrC) return 0;
    TBasicObjectList units;
    UnityMgrC->GetObjectsF(unit->GetFamily(), units);
    if (units.empty()) {
        WindowServices.StopMsg(Transport::Translate("No hay ") + GetClassAsStringToShowP(bcUnidadFisica) +
                               Transport::Translate(" para seleccionar"));
        return 0;
    }
    // For unit 7 with base 3: picking 7 is refused with a message, picking 3 returns 0 silently,
    // and picking 5 sets the base, notifies the editor and returns 1.
    int32_t chosen = unit->GetBase();
    if (!WindowServices.SelObject(Transport::Translate("Seleccionar ") + GetClassAsStringToShow(bcUnidadFisica),
                                  units, chosen, false))
        return 0;
    if (chosen == unit->GetRef()) {
        WindowServices.StopMsg(Transport::Translate("El objeto no puede referenciarse a sí mismo"));
        return 0;
    }
    if (chosen == unit->GetBase()) return 0;
    unit->SetBase(chosen);
    UnityMgrC->GetObjectA(unit->GetRef(), false);
    // The editor learns of the change, so that the unit can be saved and is not dropped unasked.
    if (onChange) onChange(control);
    return 1;
}
