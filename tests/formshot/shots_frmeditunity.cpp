// Picture of the unit family window with the time family selected.
#include "Basicobjectmgr.h"
#include "Formshots.h"
#include "Frmeditunity.h"
#include "Shotconnection.h"
#include "Unitymgrc.h"

namespace shots_frmeditunity {

TFormShotRegistrar shotUnits("frmeditunity", [] {
    TShotConnection connection("editunity");
    if (UnityMgrC) UnityMgrC->LoadObjects();
    auto* window = TForm::Create<TEditUnity>(nullptr);
    window->resize(760, 380);
    window->Show();
    // The family of the hour unit, with its units.
    const int32_t family = UnityMgrC ? UnityMgrC->GetFamily(TBasicObjectMgr::m_UnityHour.GetRef()) : 0;
    if (TNodeItem* item = window->Editor().Tree.FindNode(family)) window->Editor().Select(item);
    window->Refresh();
    QImage image = GrabWindow(window);
    window->Free();
    return image;
});

} // namespace
