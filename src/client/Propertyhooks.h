// The general pickers of the property editors. A reference property may carry one of three hooks
// on its descriptor (see TChangeRefHook, TChangePropHook and TShowControlHook); the client
// managers attach them when they are built, and the property editor calls them:
//   - a reference picker gets the referenced class, the ID of the object being edited and the
//     current value; on 1 the editor writes the new value into the object;
//   - an object picker reads and writes the value through the descriptor itself and calls the
//     change closure;
//   - an embedded view builds (or rebinds) a control in a page; a null object releases it.
// The property editor calls usrChangeRef itself for a plain reference without hooks, and
// usrChangeNode for a classification-node property.
//
// A picker never raises: an empty list ends with a stop message and 0, a cancelled picker gives
// 0 and leaves the value alone, and so does choosing the current value again in the list pickers.
// A TSmartRef value (data type 12) is shown signed: a negative value is a classification node,
// and a node chosen comes back negative.
#pragma once

#include <cstdint>

#include "Automaticobject.h"

// An object of the referenced class that is not a model.
short usrChangeRef(void* control, TBasicClass cls, int32_t editedId, int32_t& value);
// The same, without offering the object `left` (an employee who cannot be his own cover).
short usrChangeRefExcept(void* control, TBasicClass cls, int32_t left, int32_t& value);
// A model (template) object of the referenced class, never the edited object itself.
short usrChangeTemplate(void* control, TBasicClass cls, int32_t editedId, int32_t& value);
// A node of the structure (class 27).
short usrChangeGroup(void* control, TBasicClass cls, int32_t editedId, int32_t& value);
// A classification node of the referenced class, never the edited object itself.
short usrChangeNode(void* control, TBasicClass cls, int32_t editedId, int32_t& value);

// The catalogue (profession, task or turn) a reference to a simple object names, by its key.
TBasicSubclass SimpleSubclassOf(const AutomaticPropertyBase& property);

// A profession, task or turn (by the property's key) for a plain reference (data type 11).
short usrChangeSimpleRef(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                         TPropertyNotify onChange);
// A profession, task or turn, or a classification node (not for tasks), for a TSmartRef.
short usrChangeSmartRefAux(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                           TPropertyNotify onChange);
// A model of the edited object's own class, or a classification node, for a TSmartRef.
short usrChangeSmartRef(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                        TPropertyNotify onChange);
// A classification node for a reference, written through the descriptor.
short usrChangeNodeAuto(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                        TPropertyNotify onChange);
