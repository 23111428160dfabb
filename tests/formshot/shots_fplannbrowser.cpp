// Picture of the list of plans, with its pop-up's planning command.
#include "Formshots.h"
#include "Grids.h"
#include "Fplannbrowser.h"
#include "Plannmgrc.h"
#include "Shotconnection.h"

namespace shots_fplannbrowser {

QImage Browser() {
    TShotConnection connection("plannbrowser");
    // PlannMgrC can be null, so the load is guarded. It comes before the browser is created.
    if (PlannMgrC) PlannMgrC->LoadPlannReal();
    auto* browser = TForm::Create<TPlannBrowser>(nullptr, bcPlan);
    browser->resize(900, 420);
    browser->Act_MemorizarInterfaz->Checked = false;
    browser->Show();
    browser->SetEditPanelWidth(300);
    browser->bMainGrid->SetRow(1);
    // The row handler is called by hand for row 1, the row SetRow has just chosen, so it has run
    // before the picture is taken.
    browser->evChangeRow(browser->iGetActiveTable(), 1, 1);
    QImage image = GrabWindow(browser);
    browser->Free();
    return image;
}

const TFormShotRegistrar browser("fplannbrowser", [] { return Browser(); });

} // namespace
