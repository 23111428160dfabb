// Sample values the pictures of a connected program share.
#pragma once

#include <cstdint>

#include "Simpleobjectsmgrc.h"

// The first profession of the catalogue (0 when there is none).
inline int32_t FirstProfession() {
    TBasicObjectList entries;
    SimpleObjectsMgrC->GetObjectList(entries, bsProfesiones, 0, false);
    return entries.empty() ? 0 : entries.front()->GetRef();
}
