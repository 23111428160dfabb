/*
 * Builds a subclass's list in two steps: the manager is asked for it, then each entry is checked
 * again.
 */
#include "Subclasslist.h"

#include <algorithm>

#include "Basicobjectmgrc.h"
#include "Simpleobject.h"

namespace SubclassList {

bool OfSubclass(const TBasicObject* object, TBasicSubclass subclass) {
    const auto* entry = dynamic_cast<const TSimpleObject*>(object);
    // A null object also fails the cast, so Keep drops null pointers along with foreign entries.
    return entry && entry->GetSubclass() == subclass;
}

bool Keep(TBasicObjectList& objects, TBasicSubclass subclass) {
    std::erase_if(objects, [subclass](TBasicObject* object) { return !OfSubclass(object, subclass); });
    return !objects.empty();
}

bool Fill(TBasicObjectMgrC* mgr, TBasicSubclass subclass, TBasicObjectList& out) {
    out.clear();
    if (!mgr) return false;
    mgr->GetObjectList(out, subclass, 0, false);
    return Keep(out, subclass);
}

} // namespace SubclassList
