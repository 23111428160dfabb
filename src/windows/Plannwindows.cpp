/*
 * Connects the Qt windows to the WindowServices hooks, through which a caller asks for a date, an
 * interval, a Gantt analysis or a staff movement. InstallPlannWindows sets the hooks, so it must
 * run before the first request that relies on them. An analysis is built into a viewer, run
 * modally and then freed; a movement goes to the dialog chosen by its point type, whose answer
 * returns unchanged.
 */
#include "Plannwindows.h"

#include <QPointer>
#include <QToolButton>

#include "Comctrls.h"
#include "Employeeaddschedule.h"
#include "Employeebaja.h"
#include "Employeechangepost.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Frmseldatetime.h"
#include "Ganttmgr.h"
#include "Menus.h"
#include "Planifyrest.h"
#include "Schedulereduction.h"
#include "Windowservices.h"

// The viewer is returned unshown, and the caller must free it.
TGanttViewer* MakeGanttAnalysis(const TGanttAnalysis& analysis) {
    auto* viewer = TForm::Create<TGanttViewer>();
    TGanttMgr* gantt = viewer->GetGanttMgr();
    gantt->SetSection(analysis.Section);
    // The rows are only added: the pages and columns are made once, by the view mode of the
    // settings (LoadConfig below).
    for (const TGanttAnalysis::TRow& row : analysis.Rows) {
        TBasicPointMgr::TPointList points = row.Points;
        TBasicPointMgr* added = gantt->AddResource(row.Id, row.Code, points);
        added->m_Code2 = row.Code2;
    }
    // Starts from the types already enabled and only removes: with A and B enabled and B and C
    // hidden, A remains.
    TTimePointTypes mask(static_cast<uint32_t>(gantt->GetEnabledPoints()));
    for (TTimePointType type : analysis.HiddenTypes)
        mask.Remove(type);
    gantt->SetEnabledPoints(static_cast<int32_t>(mask.Mask()));
    viewer->SetCaption(analysis.Caption);
    viewer->miOrdenacion->Enabled = false;
    viewer->tbOrder->setEnabled(false);
    viewer->StatusBar->setVisible(true);
    viewer->LoadConfig();
    return viewer;
}

namespace {

bool MovementDialog(TWindowRef owner, TTimePointType type, int32_t& employee, TPlanifyRest& record,
                    const TMovementAccept& accept) {
    auto* parent = static_cast<QWidget*>(owner);
    switch (type) {
    case tpBajaLaboral:
    case tpVacaciones:
        return TEmployeeBaja::Execute(parent, record, employee, accept);
    case tpCobertura: {
        // Needed only for the call: the value is dropped on return, so the caller gets just the
        // employee and the record.
        int32_t covering = 0;
        return TEmployeeBaja::ExecuteCovered(parent, record, employee, covering, accept);
    }
    case tpCambioPlaza:
        return TEmployeeChangePost::Execute(parent, employee, record, accept);
    case tpReduccionJornada:
        return TScheduleReduction::Execute(parent, employee, record, accept);
    case tpAumentoJornada:
        return TEmployeeAddSchedule::Execute(parent, employee, record, accept);
    // Any other type opens no dialog and leaves employee and record untouched.
    default:
        return false;
    }
}

} // namespace

void InstallPlannWindows() {
    WindowServices.OnGetDateInterval = [](TWindowRef owner, const std::string& key, short index,
                                          TFecha& start, TFecha& end, const std::string& caption) {
        return TGetInterval::GetDateInterval(static_cast<QWidget*>(owner), key, index, start, end, caption);
    };
    WindowServices.OnGetDate = [](TDateTime& day, const std::string& caption) {
        return TSelDateTime::GetDate(nullptr, day, caption);
    };
    WindowServices.OnShowGanttAnalysis = [](const TGanttAnalysis& analysis) {
        // The pointer turns null if the viewer is destroyed during its modal run, which prevents a
        // second release below.
        QPointer<TGanttViewer> viewer(MakeGanttAnalysis(analysis));
        viewer->ShowModal();
        if (viewer) viewer->Free();
    };
    WindowServices.OnMovementDialog = MovementDialog;
}
