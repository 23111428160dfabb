/*
 * Puts up the selection dialogs through which a reference property gets a new value. The pickers
 * that take `value` by reference only change that variable and leave the storing to their caller.
 * The ones that take a descriptor read the current value through it, write the choice back with
 * SetValue and then call the change closure, so the closure finds the new value in place. Those
 * run inside iGuarded, which turns an exception into a logged message and a 0. Both kinds share
 * one result: 1 means a value was taken, 0 that nothing was touched.
 */
#include "Propertyhooks.h"

#include <exception>
#include <optional>
#include <string>

#include "Basicobjectmgrc.h"
#include "Complexproperty.h"
#include "Messagesmgr.h"
#include "Translate.h"
#include "Windowservices.h"

namespace {

using Transport::Translate;

// The list picker of usrChangeRef, usrChangeTemplate and usrChangeSmartRef over the visible objects
// of the class that pass the model filter, leaving out the object `left` when one is given.
// `value` is the current choice, signed.
short iPickFromList(TBasicClass cls, short modelFilter, bool refuseSelf, int32_t editedId, bool allowNode,
                    int32_t& value, std::optional<int32_t> left = std::nullopt) {
    // A class without a manager leaves the list empty and ends in the stop message below, so `mgr`
    // is not null any more when GetObjectA is called.
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
    TBasicObjectList objects;
    if (mgr) mgr->GetVisibles(objects, bsGenerico, modelFilter, true);
    // The exclusion comes before the empty test: when `left` is the one visible object, the user
    // gets the stop message instead of an empty dialog.
    if (left) std::erase_if(objects, [&](const TBasicObject* object) { return object->GetRef() == *left; });
    const std::string name = GetClassAsStringToShow(cls);
    if (objects.empty()) {
        WindowServices.StopMsg(Translate("No hay ") + name +
                               Translate(" para seleccionar (compruebe su usuario y su estructura)"));
        return 0;
    }
    // The dialog works on a copy, so a cancelled or refused choice leaves the caller's `value` as
    // it was.
    int32_t chosen = value;
    if (!WindowServices.SelObject(Translate("Seleccionar ") + name, objects, chosen, allowNode)) return 0;
    if (refuseSelf && chosen == editedId) {
        WindowServices.StopMsg(Translate("El objeto '") + name + Translate("' no puede referenciarse a sí mismo"));
        return 0;
    }
    // Confirming the current choice counts as no change, which keeps the caller from storing and
    // announcing the same value again.
    if (chosen == value) return 0;
    value = chosen;
    // Only a positive choice names an object; a classification node comes back negative and has
    // none to ask the manager for.
    if (chosen > 0) mgr->GetObjectA(chosen, false);
    return 1;
}

// Serves both value types of a simple reference: `smartRef` decides whether the value is read and
// written as TSmartRef or as int64_t. The descriptor must hold that same type, which the callers
// check through m_Type first.
short iPickSimple(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                  const TPropertyNotify& onChange, bool smartRef) {
    const TBasicSubclass subclass = SimpleSubclassOf(*property);
    const std::string plural = GetSubclassAsStringP(subclass);
    TBasicObjectList objects;
    if (TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(property->m_Class))
        mgr->GetVisibles(objects, subclass, 2, true);
    if (objects.empty()) {
        WindowServices.StopMsg(Translate("No hay ") + plural + Translate(" para seleccionar"));
        return 0;
    }
    const int32_t current = smartRef ? property->GetValue<TSmartRef>(object).Value()
                                     : static_cast<int32_t>(property->GetValue<int64_t>(object));
    int32_t chosen = current;
    // Tasks have no classification nodes to offer, and a plain reference could not tell a node
    // from an object.
    const bool allowNode = smartRef && subclass != bsTarea;
    if (!WindowServices.SelObject(Translate("Seleccionar ") + plural, objects, chosen, allowNode)) return 0;
    if (chosen == current) return 0;
    if (smartRef)
        property->SetValue<TSmartRef>(object, TSmartRef(chosen));
    else
        property->SetValue<int64_t>(object, chosen);
    if (onChange) onChange(control);
    return 1;
}

// Runs an object picker; a failure inside (a descriptor of another value type) is reported and
// changes nothing.
template <class F> short iGuarded(F pick) {
    // GetValue and SetValue may throw on a descriptor of another type. The exception must not
    // leave the hook, so it ends here as a 0; without a MessagesMgr it goes unreported.
    try {
        return pick();
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ") + e.what());
    }
    return 0;
}

// Gives 0 for a null object or one that is no TBasicObject, since dynamic_cast yields null for
// both.
int32_t iEditedId(TAutomaticObject* object) {
    auto* edited = dynamic_cast<TBasicObject*>(object);
    return edited ? edited->GetRef() : 0;
}

} // namespace

// Any key other than the two tested here falls back to professions, so a new catalogue needs its
// own line.
TBasicSubclass SimpleSubclassOf(const AutomaticPropertyBase& property) {
    if (property.m_Name == "ID_TASK") return bsTarea;
    if (property.m_Name == "ID_TURN") return bsTurnos;
    return bsProfesiones;
}

short usrChangeRef(void*, TBasicClass cls, int32_t editedId, int32_t& value) {
    return iPickFromList(cls, 2, false, editedId, false, value);
}

// `left` also fills the place of the edited ID, but with refuseSelf false only the last argument
// has an effect: the object is taken off the list rather than refused after the choice.
short usrChangeRefExcept(void*, TBasicClass cls, int32_t left, int32_t& value) {
    return iPickFromList(cls, 2, false, left, false, value, left);
}

short usrChangeTemplate(void*, TBasicClass cls, int32_t editedId, int32_t& value) {
    return iPickFromList(cls, 1, true, editedId, false, value);
}

// The structure picker works with negative nodes while the property keeps the number positive. A
// value of 5 opens the picker at -5, and a choice of -7 is stored as 7; a value below 1 opens it
// at -1.
short usrChangeGroup(void*, TBasicClass, int32_t, int32_t& value) {
    // Any node may be chosen, whatever the edited user's own ID.
    int32_t node = value < 1 ? -1 : -value;
    std::string name;
    WindowServices.PickerClass = bcEstructura;
    if (!WindowServices.SelNode(Translate("Estructura"), bcEstructura, node, name)) return 0;
    value = node < 0 ? -node : node;
    return 1;
}

// Choosing the edited object itself is refused without a message. Unlike the list pickers,
// confirming the current node returns 1, so the caller stores and announces it again.
short usrChangeNode(void*, TBasicClass cls, int32_t editedId, int32_t& value) {
    int32_t node = value;
    std::string name;
    if (!WindowServices.SelNode(Translate("Seleccionar grupo"), cls, node, name) || node == editedId) return 0;
    value = node;
    return 1;
}

short usrChangeSimpleRef(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                         TPropertyNotify onChange) {
    if (!object || !property || property->m_Type != utReferencia) return 0;
    return iGuarded([&] { return iPickSimple(control, object, property, onChange, false); });
}

short usrChangeSmartRefAux(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                           TPropertyNotify onChange) {
    if (!object || !property || property->m_Type != utReferenciaMultiple) return 0;
    return iGuarded([&] { return iPickSimple(control, object, property, onChange, true); });
}

short usrChangeSmartRef(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                        TPropertyNotify onChange) {
    auto* edited = dynamic_cast<TBasicObject*>(object);
    if (!edited || !property || property->m_Type != utReferenciaMultiple) return 0;
    return iGuarded([&]() -> short {
        int32_t value = property->GetValue<TSmartRef>(object).Value();
        // The list comes from the edited object's own class, not from the property's m_Class, and
        // the object itself is refused as its own model.
        if (iPickFromList(edited->GetClass(), 1, true, edited->GetRef(), true, value) != 1) return 0;
        property->SetValue<TSmartRef>(object, TSmartRef(value));
        if (onChange) onChange(control);
        return 1;
    });
}

short usrChangeNodeAuto(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                        TPropertyNotify onChange) {
    if (!object || !property) return 0;
    return iGuarded([&]() -> short {
        int32_t value = static_cast<int32_t>(property->GetValue<int64_t>(object));
        if (usrChangeNode(control, property->m_Class, iEditedId(object), value) != 1) return 0;
        property->SetValue<int64_t>(object, value);
        if (onChange) onChange(control);
        return 1;
    });
}
