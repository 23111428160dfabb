// The windows the client plan manager opens: the interval dialog, the day picker, the Gantt
// analysis windows and the staff-movement dialogs, installed into the window services.
#pragma once

class TGanttViewer;
struct TGanttAnalysis;

// Fills the plan entries of WindowServices.
void InstallPlannWindows();

// A Gantt window (without owner) holding the analysis rows, its ordering commands disabled and
// its status bar shown, its settings loaded; not shown yet. It frees itself when closed.
TGanttViewer* MakeGanttAnalysis(const TGanttAnalysis& analysis);
