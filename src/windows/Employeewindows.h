// The employee windows' entries in the window services: the employees browser and the
// restriction sets view of an employee editor.
#pragma once

class QWidget;
class TPlanifyRestView;
struct TRestrictionViewRequest;

// Puts the restriction view into the bottom panel of the editor that holds the parent (made once
// per panel, then rebound); the view, or null when no editor holds the parent.
TPlanifyRestView* ShowRestrictionView(const TRestrictionViewRequest& request);

// Fills the window services' entries of the employee windows.
void InstallEmployeeWindows();
