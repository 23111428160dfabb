// The client plan manager's entry points for absences, incidences and staff movements.
#include <memory>

#include "Cyclepoint.h"
#include "Datetime.h"
#include "Hoursduration.h"
#include "Incidencemgrc.h"
#include "Movementform.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Rutinasfecha.h"
#include "Sessionui.h"
#include "Windowservices.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace {

TFecha DayOrToday(const TFecha& date) {
    return date.IsZero() ? TFecha(Date()) : date;
}

} // namespace

bool TPlannMgrC::ExecuteAusence(TFecha date, int32_t employee, int32_t plan, std::string& error) {
    date = DayOrToday(date);
    TSessionCursor cursor(SessionCursor::HourGlass);
    const TCyclePoint absence(TFecha(date.AsDate()), tpIncidencia, TDuration(24 * 3600));
    return AddIncidence(employee, plan, absence, error);
}

bool TPlannMgrC::ExecuteIncidence(TFecha date, int32_t employee, int32_t plan, std::string& error) {
    date = DayOrToday(date);
    TFecha start = date;
    TDuration length(24 * 3600);
    if (WorkerMgrC)
        if (auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->TBasicObjectMgr::GetObjectA(employee, false))) {
            if (!worker->Prepared()) worker->Prepare();
            if (const TBasicPoint* first = worker->GetFirstPoint(date)) {
                start = first->GetInicio();
                length = first->GetDuration();
            }
        }
    if (!IncidenceMgrC) return false;
    TCyclePoint incidence;
    if (!IncidenceMgrC->SelIncidence(start, static_cast<float>(length.AsHoras()), incidence)) return false;
    TSessionCursor cursor(SessionCursor::HourGlass);
    return AddIncidence(employee, plan, incidence, error);
}

bool TPlannMgrC::ExecuteMovement(TTimePointType type, int32_t employee, int32_t plan, std::string& error) {
    if (type < tpBajaLaboral || type > tpAumentoJornada) return false;
    // Freed on every path, the dialog's and the service's exceptions included.
    const auto movement = std::make_unique<TPlanifyRest>();
    // The dialog proposes days inside the plan worked on: the plan given, or without one the
    // year being worked on (the view window), which need not be today's.
    TFecha first = RutinasFecha::StartViewDate, last = RutinasFecha::EndViewDate;
    if (const auto* shown = plan > 0 ? dynamic_cast<const TPlann*>(iCached(plan)) : nullptr) {
        first = shown->GetStart();
        last = shown->GetEnd();
    }
    if (!first.IsZero() && !last.IsZero()) {
        TFecha from, to;
        ProposeMovementDays(first, last, from, to);
        movement->SetInitWorkRest(from);
        movement->SetEndWork(to);
    }
    int32_t chosen = employee;
    bool tried = false, stored = false;
    const auto store = [&](int32_t who, TPlanifyRest& typed, bool refusalOnList) {
        // Holidays are recorded as such, so the plan and its counters tell them from a leave.
        if (type == tpVacaciones) {
            typed.SetType(tpVacaciones);
            typed.SetRestType(rtVacaciones);
        }
        TSessionCursor cursor(SessionCursor::HourGlass);
        stored = AddMovement(who, plan, typed, error, refusalOnList);
        return stored;
    };
    // The movement is stored while its dialog is open: a refused one is told over the dialog,
    // which keeps what was typed to be corrected and takes the reasons from the message list.
    const TMovementAccept accept = [&](int32_t who, TPlanifyRest& typed) {
        tried = true;
        return store(who, typed, true);
    };
    if (!WindowServices.MovementDialog(nullptr, type, chosen, *movement, accept)) return false;
    // A dialog that does not store what it accepts leaves it to be stored now.
    return tried ? stored : store(chosen, *movement, false);
}
