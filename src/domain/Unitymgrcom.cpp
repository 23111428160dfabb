/*
 * Answers questions about units from the owner's cache alone and prepares new units from the
 * standard time unit. Each scan takes the process-wide read lock for its own length only, so the
 * pointers it hands out are borrowed and are not protected by that lock afterwards.
 */
#include "Unitymgrcom.h"

#include "Globalmgr.h"
#include "Unity.h"

void TUnityMgrCom::iStartAutomatization() {
    // A temporary unit is enough, since registration is per class and guarded against repetition.
    TUnity().StartAutomatization();
}

TUnity* TUnityMgrCom::GetNewObjectCom() {
    auto* unit = new TUnity();
    SmartObject& time = TBasicObjectMgr::m_UnityTime;
    if (time.Exists()) {
        unit->SetBase(time.GetRef());
        // Family 0 results when the time unit is known but not cached.
        unit->SetFamily(GetFamily(time.GetRef()));
    }
    return unit;
}

TUnity* TUnityMgrCom::iCached(int32_t unit) {
    // Refuses 0 and negative identifiers before taking the lock.
    if (!m_Units || unit < 1) return nullptr;
    TGlobalReadLock lock;
    auto it = m_Units->find(unit);
    return it == m_Units->end() ? nullptr : dynamic_cast<TUnity*>(it->second);
}

int32_t TUnityMgrCom::GetFamily(int32_t unit) {
    const TUnity* cached = iCached(unit);
    return cached ? cached->GetFamily() : 0;
}

int32_t TUnityMgrCom::GetBasicUnity(int32_t family) {
    if (!m_Units) return 0;
    TGlobalReadLock lock;
    for (const auto& [id, object] : *m_Units) {
        const auto* unit = dynamic_cast<const TUnity*>(object);
        if (id > 0 && unit && unit->GetFamily() == family && unit->GetIsBase()) return id;
    }
    return 0;
}

int TUnityMgrCom::GetObjectsF(int32_t family, TBasicObjectList& units) {
    units.clear();
    if (!m_Units) return 0;
    TGlobalReadLock lock;
    for (const auto& [id, object] : *m_Units) {
        const auto* unit = dynamic_cast<const TUnity*>(object);
        if (id > 0 && unit && (family == 0 || unit->GetFamily() == family)) units.push_back(object);
    }
    return static_cast<int>(units.size());
}
