// Picture of the column choice of a line chart: four numeric columns, two selected in the grid.
#include <QApplication>
#include <QListWidget>

#include "Formshots.h"
#include "Fselectcols.h"
#include "Gridtable.h"

namespace {

QImage Tomar() {
    auto* ventana = new QWidget;
    ventana->resize(500, 300);
    auto* grid = new TStringGrid(ventana);
    grid->SetName("GridHoras");
    auto tabla = std::make_unique<TGridTable>(grid, "", "");
    tabla->AddColumna("Mes", utFechaHora);
    tabla->AddColumna("Zona", utString);
    tabla->AddColumna("Horas", utInteger, "Horas trabajadas");
    tabla->AddColumna("Extra", utDouble, "Horas extra");
    tabla->AddColumna("Coste", utMoneda);
    for (int i = 0; i < 3; ++i) tabla->AddFila();
    tabla->GridRefresh(false);
    grid->SetSelection(TGridRect{2, 1, 3, 2});
    auto* dialogo = TForm::Create<TSelectCols>(grid, tabla.get());
    dialogo->CLB_ColumnasY->item(3)->setCheckState(Qt::Checked);
    QImage image = GrabWindow(dialogo);
    dialogo->Free();
    tabla.reset();
    delete ventana;
    return image;
}

TFormShotRegistrar shot("fselectcols", [] { return Tomar(); });

} // namespace
