// What a catalogue window restricted to one subclass lists: the active entries of the class whose
// SUBCLASS is the window's, and only those. A subclass never set (0) lists the entries of
// subclass 0 only, not the whole catalogue.
#pragma once

#include "Basicobjectmgr.h"

class TBasicObjectMgrC;

namespace SubclassList {

// Whether the object is an entry of the subclass (objects that carry no subclass are never).
bool OfSubclass(const TBasicObject* object, TBasicSubclass subclass);
// Keeps in the list only the entries of the subclass, in order; true when some is left.
bool Keep(TBasicObjectList& objects, TBasicSubclass subclass);
// Empties out, then fills it with the client manager's active entries of the subclass (no use
// taken); true when some is listed. Without a manager, nothing.
bool Fill(TBasicObjectMgrC* mgr, TBasicSubclass subclass, TBasicObjectList& out);

} // namespace SubclassList
