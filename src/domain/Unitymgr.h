// The database side of the physical units (global UnityMgr): UNITY_TB, one row per unit, and the
// four standard units of the process (TBasicObjectMgr::m_UnityTime, m_UnityHour, m_UnityDay,
// m_UnityMoney) through which durations and salaries are entered.
//
// A table without units gets the families "Tiempo" and "Dinero" (fixed nodes under node 2, made
// through ClasifyMgr when missing) and the units "s" (base), "h" (3600 s), "día" (86400 s) and
// "euro" (base), stored all together or not at all. Without a classification manager nothing is
// made. An empty BASE or FAMILY is stored as NULL and read back as 0, so that both columns can
// be foreign keys.
//
// LoadObjects, Reset and the destructor let the standard units go; LoadObjects and Reset then
// look them up again by the codes that the environment names (General/TimeUnityName,
// HourUnityName, DayUnityName, MoneyUnityName; "s", "h", "día", "euro" when empty).
#pragma once

#include <cstdint>

#include "Basicobjectmgrs.h"
#include "Unitymgrcom.h"

class TUnityMgr : public TBasicObjectMgrS, public TUnityMgrCom {
public:
    static constexpr const char* MainTable = "UNITY_TB";

    // Registers the properties of class 2 and checks the table (defaults above); the standard
    // units are none until LoadObjects. Raises "TUnityMgr::iVerifyInities" + CR LF + the cause.
    TUnityMgr();
    ~TUnityMgr() override;

    void iVerifyTables() override;
    // GetNewObjectCom.
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcUnidadFisica; }
    void Reset() override;
    // The base load, then the standard units again; the number of cached units.
    int LoadObjects() override;
    // The base save, with the units of the list known to each other's validity check.
    int SaveObjects(TBasicObjectList& objects) override;

    // For each standard unit in the order time, hour, day, money: the unit the environment
    // names, held by its reference. A unit that is missing, or that is not a base unit where one
    // is needed (time, money), leaves its message on the stack and the reference none.
    void ActualizeDefault() override;

    // The units of a complex family: one per pair (numerator unit, denominator unit) of the
    // cached units of its two families, coded "n/d", of type 1 and factor n / d; the pair of two
    // base units is the family's base, which the others name. All are stored in one
    // transaction. On success the list holds them and the count is returned (the cache owns
    // them when a base was found, the caller otherwise). 0, with the list empty and nothing
    // cached, when the family is not complex, its numerator is its denominator, or the save
    // failed. The list is emptied first.
    uint16_t MakeCombinations(int32_t family, TBasicObjectList& units);

private:
    // The families and units of a table without units.
    void iMakeDefaults();
    // Gives back the units that the four standard references hold.
    static void iReleaseStandard();
};

// The process's unit manager, while the model layer stands.
extern TUnityMgr* UnityMgr;

// Joins the unit manager to the model start-up (slot msUnity).
void RegisterUnityMgr();
