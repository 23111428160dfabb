/*
 * Keeps class-and-identifier pairs in one sorted set, so that the identifiers of a class lie side
 * by side and can be listed without visiting the other classes.
 */
#include "Genericcontainer.h"

bool TGenericContainer::AddObject(TBasicClass cls, int32_t id) {
    return m_Objects.insert({cls, id}).second;
}

bool TGenericContainer::AddObjects(TBasicClass cls, const TObjectRefList& ids) {
    size_t added = 0;
    for (int32_t id : ids)
        if (AddObject(cls, id)) ++added;
    // A repeated ID counts once: 4, 4 on an empty set adds one of two, giving false.
    return added == ids.size();
}

bool TGenericContainer::DelObject(TBasicClass cls, int32_t id) {
    return m_Objects.erase({cls, id}) > 0;
}

bool TGenericContainer::Contain(TBasicClass cls, int32_t id) const {
    return m_Objects.count({cls, id}) > 0;
}

void TGenericContainer::GetObjects(TBasicClass cls, TObjectRefList& ids) const {
    ids.clear();
    auto first = m_Objects.lower_bound({cls, MinID});
    if (first == m_Objects.end() || first->m_Class != cls) return;
    auto last = m_Objects.upper_bound({cls, MaxID});
    for (auto it = first; it != last; ++it)
        ids.push_back(it->m_ID);
}
