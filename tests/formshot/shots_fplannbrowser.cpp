// Picture of the list of plans, with its pop-up's planning command.
#include "Formshots.h"
#include "Fplannbrowser.h"
#include "Plannmgrc.h"
#include "Shotconnection.h"

namespace {

QImage Browser() {
    TShotConnection connection("plannbrowser");
    if (PlannMgrC) PlannMgrC->LoadPlannReal();
    auto* browser = TForm::Create<TPlannBrowser>(nullptr, bcPlan);
    browser->resize(900, 420);
    QImage image = GrabWindow(browser);
    browser->Free();
    return image;
}

const TFormShotRegistrar browser("fplannbrowser", [] { return Browser(); });

} // namespace
