// Pictures of the filter editor and of the column properties dialog over a list of employees.
#include <QApplication>

#include "Formshots.h"
#include "Fpropertiesdlg.h"
#include "Frmfiltros.h"
#include "Gridtable.h"

namespace shots_griddialogs {

// The grid has no parent here, so this struct owns it and deletes it itself, after the table that
// works on it.
struct TMuestra {
    TMuestra() {
        grid = new TStringGrid;
        grid->SetName("GridDatos");
        tabla = std::make_unique<TGridTable>(grid, "", "");
        tabla->AddColumna("Codigo", utString, "Código");
        tabla->AddColumna("Nombre", utString, "Empleado");
        tabla->AddColumna("Puesto", utString);
        tabla->AddColumna("Horas", utInteger);
        tabla->AddColumna("Alta", utFecha, "Fecha de alta");
        tabla->AddColumna("Ref", utReferenciaObjeto);
        tabla->GetColumna(0)->GetProperties().Congelada = true;
        tabla->GetColumna(4)->GetProperties().Visible = false;
        // Just the code and hours columns get data: E1001 to E1004, with 120, 125, 130 and 135
        // hours.
        for (int i = 0; i < 4; ++i) {
            const unsigned r = tabla->AddFila();
            tabla->SetDato(r, 0, "E" + std::to_string(1001 + i));
            tabla->SetDato(r, 3, 120 + 5 * i);
        }
        // A filter maps a column to values, and each value to its relation. Columns are keyed by
        // their internal name, Codigo, and not by the title Código.
        TFiltros urgencias{{"Puesto", {{"Urgencias", TRelacionAtomica()}}}};
        // The range is split in two: 120 is the key below and 160 is kept in the relation.
        TRelacionAtomica entre;
        entre.Relacion = rEntre;
        entre.Superior = "160";
        urgencias["Horas"]["120"] = entre;
        TRelacionAtomica flag;
        flag.Base = 1;
        flag.Relacion = rDiferente;
        urgencias["Codigo"]["0"] = flag;
        tabla->SetFiltros({TFiltroAplicado("Todos", {}), TFiltroAplicado("Urgencias de marzo", urgencias)}, 1);
    }
    ~TMuestra() {
        tabla.reset();
        delete grid;
    }
    TStringGrid* grid;
    std::unique_ptr<TGridTable> tabla;
};

// Works for any dialog that is created from a grid and its table. The dialog is freed before the
// sample goes out of scope.
template <class F>
QImage Tomar() {
    TMuestra muestra;
    auto* dialogo = TForm::Create<F>(muestra.grid, muestra.tabla.get());
    QImage image = GrabWindow(dialogo);
    dialogo->Free();
    return image;
}

TFormShotRegistrar shotFiltros("frmfiltros", [] { return Tomar<TDlgFiltros>(); });
TFormShotRegistrar shotColumnas("fpropertiesdlg", [] { return Tomar<TPropertiesDlg>(); });

} // namespace
