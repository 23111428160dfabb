// Picture of the physical value dialog: hours among the units of time.
#include <QLineEdit>

#include "Basicobjectmgr.h"
#include "Formshots.h"
#include "Frmeditpropiedad.h"
#include "Shotconnection.h"
#include "Unitymgrc.h"

namespace shots_frmeditpropiedad {

TFormShotRegistrar shotValue("frmeditpropiedad", [] {
    TShotConnection connection("editpropiedad");
    if (UnityMgrC) UnityMgrC->LoadObjects();
    auto* dialog = TForm::Create<TEditPropiedad>();
    dialog->SetCaption("Horas anuales");
    dialog->edValue->setText("1720");
    dialog->FillUnits(TBasicObjectMgr::m_UnityHour.GetRef());
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
});

} // namespace
