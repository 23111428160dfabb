// Picture of the print options dialog of a grid table, with a few options stored.
#include "Formshots.h"
#include "Fprintsetup.h"
#include "Printshots.h"

namespace shots_fprintsetup {

QImage Tomar() {
    TMuestra m("GridOpciones", 400, 300);
    m.Tabla->AddColumna("Nombre", utString);
    TConfigMgr* cfg = m.Tabla->GetGestorConfiguracion();
    cfg->IntegerToINI("LineasVerticales", 0);
    cfg->IntegerToINI("OrientacionPage", 1);
    cfg->IntegerToINI("AlineacionPage", 2);
    cfg->IntegerToINI("MargenVertical", 20);
    auto* dialogo = TForm::Create<TPrintSetup>(m.Grid, m.Tabla.get());
    QImage image = GrabWindow(dialogo);
    dialogo->Free();
    return image;
}

TFormShotRegistrar shot("fprintsetup", [] { return Tomar(); });

} // namespace
