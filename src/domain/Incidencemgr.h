// The database side of the incidence types (global IncidenceMgr): INCIDENCES_TB, one row per
// type. An empty table gets the type "PD" ("Permiso diario"), an absence that always counts.
#pragma once

#include "Basicobjectmgrs.h"

class TIncidenceMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* MainTable = "INCIDENCES_TB";

    // Registers the properties of class 10 and checks the table (creating it from the scripts
    // when missing, adding the default type when it holds no type of ID 1 or more).
    TIncidenceMgr();

    // A failure of the default row raises "TIncidenceMgr::iVerifyTables" + CR LF + the cause;
    // one of the base check passes unchanged.
    void iVerifyTables() override;
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcIncidencia; }
};

// The process's incidence-type manager, while the model layer stands.
extern TIncidenceMgr* IncidenceMgr;

// Joins the incidence-type manager to the model start-up (slot msIncidence).
void RegisterIncidenceMgr();
