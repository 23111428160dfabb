// Picture of the column choice of a line chart: four numeric columns, two selected in the grid.
#include <QListWidget>

#include "Formshots.h"
#include "Fselectcols.h"
#include "Printshots.h"

namespace shots_fselectcols {

QImage Tomar() {
    TMuestra m("GridHoras", 500, 300);
    TGridTable& t = *m.Tabla;
    t.AddColumna("Mes", utFechaHora);
    t.AddColumna("Zona", utString);
    t.AddColumna("Horas", utInteger, "Horas trabajadas");
    t.AddColumna("Extra", utDouble, "Horas extra");
    t.AddColumna("Coste", utMoneda);
    for (int i = 0; i < 3; ++i) t.AddFila();
    t.GridRefresh(false);
    m.Grid->SetSelection(TGridRect{2, 1, 3, 2});
    auto* dialogo = TForm::Create<TSelectCols>(m.Grid, &t);
    dialogo->CLB_ColumnasY->item(3)->setCheckState(Qt::Checked);
    QImage image = GrabWindow(dialogo);
    dialogo->Free();
    return image;
}

TFormShotRegistrar shot("fselectcols", [] { return Tomar(); });

} // namespace
