/*
 * Builds the text rows of an employee's yearly hour counters. The view date is widened to a whole
 * calendar year, a private copy of the employee is expanded over it, and the rows are added in
 * display order from that copy. If the plan holds the employee, further rows mix figures from the
 * planned object with staff-movement totals read from the copy. The period is half-open
 * throughout, so helpers that need an inclusive end step back one unit.
 */
#include "Yearcounters.h"

#include <memory>

#include "Algorithm.h"
#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Incidence.h"
#include "Itemplann.h"
#include "Plann.h"
#include "Rutinasfecha.h"
#include "Rutinasnumbers.h"
#include "Smartobject.h"
#include "Translate.h"
#include "Worker.h"

namespace {

// Used both to pick the incidence cycles and to compute the incidence total, so the total row and
// the rows by kind start from the same point type.
constexpr TTimePointType kIncidencePoint = static_cast<TTimePointType>(6);

std::string Hours(const TDuration& d) {
    return d.GetString(tfHours);
}

// The hours of the incidences of one kind (0 absence, 1 time off, 2 added hours): every
// occurrence in [from, to) of each incidence cycle whose incidence type loads with that kind.
TDuration IncidenceDuration(TWorker& worker, const TFecha& from, const TFecha& to, short subtype) {
    TDuration total;
    for (TBasicPoint* point : worker.GetIncidencesMgr()->GetPoints(kIncidencePoint)) {
        auto* cycle = dynamic_cast<TCyclePoint*>(point);
        if (!cycle) continue;
        SmartObject type(bcIncidencia, cycle->GetIncidence());
        // A cycle whose type cannot be loaded is left out of all three kinds, so their sum may
        // differ from the total row.
        if (!type.Load()) continue;
        auto* incidence = dynamic_cast<TIncidence*>(type.GetPointer());
        if (!incidence || incidence->GetSubtype() != subtype) continue;
        // A fresh manager for each cycle keeps the occurrences of one incidence from being counted
        // again with the next.
        TCyclePointMgr occurrences;
        occurrences.SetAlterInit(from);
        // The end given here and to Expand is inclusive, while `to` is exclusive, hence the step
        // back of one unit.
        occurrences.SetAlterEnd(TFecha(to.Value() - 1));
        occurrences.AddCycle(cycle, nullptr, false);
        occurrences.Expand(from, TFecha(to.Value() - 1), true);
        // The start alone decides the year, and the duration is never cut. An incidence of 8 hours
        // starting at 22:00 on 31 December counts 8 hours in that year and none in the next.
        for (TBasicPoint* occurrence : occurrences.GetPoints(from, to))
            if (occurrence->StartValue() >= from.Value() && occurrence->StartValue() < to.Value())
                total = total + occurrence->GetDuration();
    }
    return total;
}

// The hours of the planned items of the period whose presence was confirmed: of presence time
// only. A holiday, a vacation or a leave is no hour of work, whatever its mark.
TDuration ConfirmedDuration(TPlanifiedObject& planned, const TFecha& from, const TFecha& to) {
    TDuration total;
    for (TBasicPoint* point : planned.GetPointsC(from, to)) {
        auto* item = dynamic_cast<TItemPlann*>(point);
        if (item && item->GetDone() && TAlgorithm::IsPresenceTime(*item)) total = total + item->GetDuration();
    }
    return total;
}

TYearCounterRow Row(size_t number, const char* name, const char* description, const std::string& value) {
    // The number carries a leading space, as the titles do. An empty description is passed on as
    // it is instead of being sent to Translate.
    return {" " + std::to_string(number), Transport::Translate(name),
            *description ? Transport::Translate(description) : std::string(), value};
}

} // namespace

TYearCounterRow YearCounterTitles() {
    return {Transport::Translate(" Orden"), Transport::Translate(" Propiedad"),
            Transport::Translate(" Descripción"), Transport::Translate(" Valor")};
}

void YearCounterPeriod(const TFecha& viewStart, TFecha& from, TFecha& to) {
    from = viewStart.StartOfYear();
    // For a view start of 15/06/2026, `from` is 01/01/2026 and `to` is 01/01/2027, both at 00:00.
    // Taking the date alone drops any time of day that the end of the year carries.
    to = TFecha(viewStart.EndOfYear().IncDay(1).AsDate());
}

std::vector<TYearCounterRow> YearCounterRows(TWorker* worker, TPlann* plan, const TFecha& viewStart) {
    std::vector<TYearCounterRow> rows;
    if (!worker) return rows;
    TFecha from, to;
    YearCounterPeriod(viewStart, from, to);

    // A private copy expanded over the year: an expansion already made for another period (a
    // plan's, a Gantt's) would count only part of the year.
    TWorker copy;
    copy.CopyFrom(*worker, true);
    // Must run before the first counter is read, since the totals below are taken from the points
    // of this copy.
    copy.Expand(from, to, true);

    // The order number comes from the rows already present: the first row gets 1, and inserting a
    // counter renumbers those after it.
    auto add = [&rows](const char* name, const char* description, const std::string& value) {
        rows.push_back(Row(rows.size() + 1, name, description, value));
    };
    add("Máxima jornada anual", "Máximo de horas anuales asignadas",
        usrFormatTime(copy.GetHoursRest().GetMaxHours(), tfHours));
    add("Horas anuales asignadas", "Horas anuales asignadas según horario",
        Hours(copy.GetDurationAssignable(from, to)));
    add("Total horas incidencias", "Suma de horas identificadas como indicencia",
        Hours(copy.GetTotalDuration(from, to, kIncidencePoint)));
    add("-  Horas ausencia", "Horas de ausencia por incidencias", Hours(IncidenceDuration(copy, from, to, 0)));
    add("-  Horas libranza", "Horas de libranza por incidencias", Hours(IncidenceDuration(copy, from, to, 1)));
    add("-  Horas añadidas", "Horas añadidas por incidencias", Hours(IncidenceDuration(copy, from, to, 2)));

    // The plan is searched by the reference of the original employee. Without a plan, or when he
    // is not in it, the six rows built so far are the whole result.
    TPlanifiedObject* planned = plan ? plan->GetWorker(worker->GetRef()) : nullptr;
    if (!planned) return rows;
    add("Horas anuales planificadas", "Horas anuales incluidas en el plan",
        Hours(planned->GetDurationAssignable(from, to)));
    add("Horas tareas planificadas", "Horas anuales dedicadas a tareas", Hours(planned->GetDurationTasks(from, to)));
    add("Horas confirmadas", "Horas de trabajo confirmadas", Hours(ConfirmedDuration(*planned, from, to)));
    // The order here is the display order, rows 10 to 14, and does not follow the type numbers.
    // Each number is cast to a point type below, so it must match the values of TTimePointType.
    const std::pair<const char*, int> byType[] = {
        {"Total horas baja", 7},
        {"Total horas dedicadas a coberturas", 8},
        {"Total horas cambio plaza", 10},
        {"Total horas afectadas por reducción", 11},
        {"Total horas vacaciones", 9},
    };
    // These totals come from the employee's copy, not from the planned object, although the rows
    // appear only when the plan holds him.
    for (const auto& [name, type] : byType)
        add(name, "", Hours(copy.GetTotalDuration(from, to, static_cast<TTimePointType>(type))));
    return rows;
}
