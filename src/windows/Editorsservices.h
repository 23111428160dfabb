// The window services of the schedule, classification and unit family editors: the schedule
// grid of a sequence editor's page and the classification window embedded in another window.
#pragma once

class QWidget;
class TEditUnity;
class TViewClasify;

// Fills their slots of WindowServices.
void InstallEditorsServices();

// The windows the main window's commands open, docked into the site: the classification window on
// a root ("Clasificación" for 1, "Estructuras" for 27) and the unit family window on node 2.
TViewClasify* OpenClasifyWindow(QWidget* site, int rootId);
TEditUnity* OpenUnityWindow(QWidget* site);
