// Pictures of a grid table: a list with a sort, a frozen column, subtotals, a marked row, a
// hyperlink column and a colour column; the same list with a column's value check list open,
// with the current cell on a data row, and with the pages of its memo columns.
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "Fgraphicscontainer.h"
#include "Formshots.h"
#include "Gridtable.h"

namespace shots_gridtable {

class TListaEmpleados : public TForm {
public:
    explicit TListaEmpleados(bool memos = false) {
        SetCaption("Empleados - horas de marzo 2006");
        resize(720, memos ? 430 : 330);
        grid = new TStringGrid(this);
        grid->SetName("GridDatos");
        tabla = std::make_unique<TGridTable>(grid, "", "");
        tabla->AddColumna("Codigo", utString, "Código");
        tabla->AddColumna("Nombre", utString, "Empleado");
        tabla->AddColumna("Puesto", utString);
        tabla->AddColumna("Horas", utInteger);
        tabla->AddColumna("Extra", utDouble, "Horas extra");
        tabla->AddColumna("Color", utColor, "Turno");
        const char* nombres[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta", "Pérez Vela, Jorge",
                                 "Ortega Díaz, Rosa", "Vidal Soto, Pablo", "Cano Moya, Elena"};
        const char* puestos[] = {"Urgencias", "Quirófano", "Urgencias", "Admisión", "Quirófano", "Urgencias", "Admisión"};
        const TColor colores[] = {0x50B0F0, 0x90D090, 0x50B0F0, 0xE0A070, 0x90D090, 0x50B0F0, 0xE0A070};
        for (int i = 0; i < 7; ++i) {
            const unsigned r = tabla->AddFila();
            tabla->SetDato(r, 0, "E" + std::to_string(1001 + i));
            tabla->SetDato(r, 1, nombres[i]);
            tabla->SetDato(r, 2, puestos[i]);
            tabla->SetDato(r, 3, 120 + (i * 7) % 40);
            tabla->SetDato(r, 4, 2.5 * (i % 3));
            tabla->SetTag(r, 5, int(colores[i]));
        }
        tabla->SetHyperlink(1, [](TMemoryTable*, TCelda*, int, int) {});
        for (unsigned c = 0; c < 6; ++c) tabla->GetColumna(c)->GetProperties().Orden = int(c) + 1;
        tabla->GetColumna(0)->GetProperties().Congelada = true;
        tabla->iAplicarConfiguracion();
        tabla->AddOrden({"Puesto"});
        tabla->SetDescendente(false);
        tabla->iAplicarOrden();
        tabla->iActivaSumasIntermedias();
        tabla->GridRefresh(false);
        tabla->AutoAjustaColumnas(true);
        tabla->GetFila(1)->SetTipo(tfCambiada);
    }
    ~TListaEmpleados() override { tabla.reset(); }

    TStringGrid* grid;
    std::unique_ptr<TGridTable> tabla;
};

enum class TVista { Lista, ListaValores, CeldaActual, Memos };

QImage Tomar(TVista vista) {
    auto* v = TForm::Create<TListaEmpleados>(vista == TVista::Memos);
    v->show();
    QApplication::processEvents();
    // A marked row (Ctrl+click) and the current cell: on a subtotal row, or on a data row.
    const TRect fila = v->grid->CellRect(1, 5);
    v->tabla->evMouseUp(v->grid, mbLeft, ssCtrl, fila.Left + 4, fila.Top + 4);
    const bool enDatos = vista == TVista::CeldaActual || vista == TVista::Memos;
    v->grid->SetCol(enDatos ? 1 : 2);
    v->grid->SetRow(enDatos ? 7 : 3);
    if (vista == TVista::Memos) {
        // Added once the grid has its height: the pages take a third of it.
        v->tabla->AddColumnaMemo("Notas", "Notas del turno", "");
        v->tabla->AddColumnaMemo("Obs", "Observaciones", "");
        v->tabla->GridRefresh(false);
        v->tabla->AutoAjustaColumnas(true);
        const char* textos[] = {"Cubre la guardia de tarde del día 14.\nPendiente de confirmar el cambio con Urgencias.",
                                "Sin observaciones."};
        if (auto* paginas = v->findChild<QTabWidget*>("PagesMemo"))
            for (int i = 0; i < 2 && i < paginas->count(); ++i)
                if (auto* memo = qobject_cast<QPlainTextEdit*>(paginas->widget(i))) memo->setPlainText(textos[i]);
    }
    if (vista == TVista::ListaValores) {
        v->tabla->ActivaListaValores(2, false);
        v->tabla->AddToFiltro("Puesto", "Urgencias", rIgual, true);
        v->tabla->EvHeaderClickRight(v->grid, 0, 2, 0);
    }
    QImage image = GrabWindow(v);
    v->Free();
    return image;
}

TFormShotRegistrar shotGrid("gridtable", [] { return Tomar(TVista::Lista); });
TFormShotRegistrar shotLista("gridtable_listavalores", [] { return Tomar(TVista::ListaValores); });
TFormShotRegistrar shotCelda("gridtable_celdaactual", [] { return Tomar(TVista::CeldaActual); });
TFormShotRegistrar shotMemos("gridtable_memos", [] { return Tomar(TVista::Memos); });

} // namespace
