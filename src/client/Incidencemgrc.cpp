/*
 * Makes blank incidence types for the client base and hands the dialog a point already filled with
 * day and duration; constructing a manager runs the incidence type's automatization before the
 * first reinitialisation.
 */
#include "Incidencemgrc.h"

#include "Hoursduration.h"
#include "Incidence.h"

TIncidenceMgrC* IncidenceMgrC = nullptr;

TIncidenceMgrC::TIncidenceMgrC() {
    TIncidence().StartAutomatization();
    iReinit(false);
}

TIncidenceMgrC::~TIncidenceMgrC() {
    if (IncidenceMgrC == this) IncidenceMgrC = nullptr;
}

TBasicObject* TIncidenceMgrC::iGetNewObject() {
    return new TIncidence();
}

bool TIncidenceMgrC::SelIncidence(const TFecha& day, float hours, TCyclePoint& result) {
    result = TCyclePoint(day, tpIncidencia, HoursToDuration(hours));
    return WindowServices.SelIncidence(day.AsDateTime(), result);
}
