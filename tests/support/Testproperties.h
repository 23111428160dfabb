// Readable views of descriptor lists for the reflective-object tests.
#pragma once

#include <string>
#include <vector>

#include "Automaticobject.h"

// The names of the descriptors, in list order.
inline std::vector<std::string> Names(const TPropertyList& list) {
    std::vector<std::string> names;
    for (auto* p : list) names.push_back(p->m_Name);
    return names;
}

// The flags a descriptor carries, in increasing order.
inline std::vector<int> Flags(const AutomaticPropertyBase* p) {
    std::vector<int> flags;
    for (int f = 0; f <= 8; ++f)
        if (p->m_Flags.Contains(f)) flags.push_back(f);
    return flags;
}
