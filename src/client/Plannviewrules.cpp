/*
 * Turns the editor's mode, selected box, cell column and tree class into plain state structs, and
 * holds the fixed table of report pages. No function changes shared state, so they can be called
 * in any order. ReportPageIndex searches the same table that ReportPages returns, so an index of 0
 * or more is valid there.
 */
#include "Plannviewrules.h"

#include "Basicpoint.h"
#include "Translate.h"

TGanttPopupStates GanttPopupStates(bool editing, const TBasicPoint* box, int column) {
    TGanttPopupStates s;
    if (!editing && box) {
        const TTimePointType type = box->GetType();
        s.DelBoxTag = type;
        s.DelBoxCaption = Transport::Translate("Eliminar") + " " + GetIncidenceTypeAsStr(type);
        s.DelBoxVisible = box->IsTask() || type == tpIncidencia;
    }
    const bool cell = column > 0;
    // Visibility and enabling are decided apart: with a task box selected in consulting mode and
    // column 0, DelBoxVisible is true while DelBox stays false.
    s.AddIncidence = s.AddIncidenceType = s.DelBox = !editing && cell;
    s.AddTask = editing && cell;
    s.SetPresence = editing && box && box->IsWork();
    return s;
}

TTreeSelectionStates TreeSelectionStates(bool editing, TBasicClass cls) {
    TTreeSelectionStates s;
    const bool employee = cls == bcEmpleado;
    s.ReplanifyVisible = editing && employee;
    s.CoverageVisible = cls == bcPlaza;
    s.OccupationVisible = employee;
    s.DelaysEnabled = employee;
    return s;
}

const std::array<TReportPage, kReportPages>& ReportPages() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<TReportPage, kReportPages> pages{{
        {"Horarios", TReportData::PlanifiedWorkers, TReportKind::Organize, tpTarea, tgSemanal,
         "Horarios planificados", false},
        {"Empleados libres", TReportData::PlanifiedWorkers, TReportKind::Organize, tpLibre, tgSemanal,
         "Empleados sin horario", false},
        {"Plazas libres", TReportData::FreeActivities, TReportKind::Organize, tpLibre, tgSemanal,
         "Plazas no cubiertas", true},
        {"Contadores semana", TReportData::PlanifiedWorkers, TReportKind::Counter, tpAny, tgSemanal,
         "Contadores semanales", false},
        {"Contadores mes", TReportData::PlanifiedWorkers, TReportKind::Counter, tpAny, tgMensual,
         "Contadores mensuales", false},
    }};
    return pages;
}

int ReportPageIndex(const std::string& page) {
    const auto& pages = ReportPages();
    // The match is exact, case included: "Plazas libres" gives 2, "plazas libres" gives -1.
    for (size_t i = 0; i < pages.size(); ++i)
        if (page == pages[i].Page) return static_cast<int>(i);
    return -1;
}
