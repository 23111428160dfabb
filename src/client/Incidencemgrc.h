// The client manager of incidence types (class 10, global IncidenceMgrC): besides the client base,
// the dialog in which the user picks an incidence type and its repetition for a day.
#pragma once

#include "Basicobjectmgrc.h"
#include "Cyclepoint.h"

class TIncidenceMgrC : public TBasicObjectMgrC {
public:
    TIncidenceMgrC();
    // Clears IncidenceMgrC when it names this manager.
    ~TIncidenceMgrC() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcIncidencia; }

    // Fills `result` with an incidence point (type 6) on the day lasting the hours, then lets the
    // user choose its type and repetition in the incidence dialog; true when confirmed.
    bool SelIncidence(const TFecha& day, float hours, TCyclePoint& result);
};

// The process's client incidence-type manager, while the client layer stands.
extern TIncidenceMgrC* IncidenceMgrC;
