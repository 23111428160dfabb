// Picture of the print options dialog of a grid table, with a few options stored.
#include <QApplication>

#include "Configmgr.h"
#include "Formshots.h"
#include "Fprintsetup.h"
#include "Gridtable.h"

namespace {

QImage Tomar() {
    auto* ventana = new QWidget;
    auto* grid = new TStringGrid(ventana);
    grid->SetName("GridOpciones");
    auto tabla = std::make_unique<TGridTable>(grid, "", "");
    tabla->AddColumna("Nombre", utString);
    TConfigMgr* cfg = tabla->GetGestorConfiguracion();
    cfg->IntegerToINI("LineasVerticales", 0);
    cfg->IntegerToINI("OrientacionPage", 1);
    cfg->IntegerToINI("AlineacionPage", 2);
    cfg->IntegerToINI("MargenVertical", 20);
    auto* dialogo = TForm::Create<TPrintSetup>(grid, tabla.get());
    QImage image = GrabWindow(dialogo);
    dialogo->Free();
    tabla.reset();
    delete ventana;
    return image;
}

TFormShotRegistrar shot("fprintsetup", [] { return Tomar(); });

} // namespace
