// The logic over physical units that the database manager (TUnityMgr, global UnityMgr) and the
// client-side unit manager share, as a second base of both: new units, the family of a unit,
// the base unit of a family and the units of a family.
//
// The owner binds the mix-in (m_Mgr, m_Units) in its constructor before any other use. The
// scans read the owner's cache only (never the database), under the process-wide read lock;
// entries under identifiers of 0 and below (edit backups) are never taken for units.
#pragma once

#include <cstdint>

#include "Basicobjectmgr.h"

class TUnity;

class TUnityMgrCom {
public:
    TUnityMgrCom() = default;
    TUnityMgrCom(const TUnityMgrCom&) = delete;
    TUnityMgrCom& operator=(const TUnityMgrCom&) = delete;
    virtual ~TUnityMgrCom() = default;

    // Points the four standard-unit references of TBasicObjectMgr at the units the environment
    // names; the owner provides it.
    virtual void ActualizeDefault() = 0;

    // Registers the reflective properties of units (class 2), once per process.
    void iStartAutomatization();
    // A new unit, the caller's: when the base time unit (m_UnityTime) is known, with that unit
    // as BASE and its family as FAMILY.
    TUnity* GetNewObjectCom();
    // The FAMILY of the cached unit; 0 when it is not cached.
    int32_t GetFamily(int32_t unit);
    // The first cached base unit of the family (in the cache's order); 0 when none.
    int32_t GetBasicUnity(int32_t family);
    // Empties the list, then lists the cached units of the family (of every family for 0); the
    // cache keeps them. The number listed.
    int GetObjectsF(int32_t family, TBasicObjectList& units);

protected:
    // The cached unit with that identifier (no use taken), or null.
    TUnity* iCached(int32_t unit);

    TBasicObjectMgr* m_Mgr = nullptr;
    TControledObjects* m_Units = nullptr;
};
