// Pictures of the search window, the discretisation dialog (a number column, a date column, and
// dates over too long a range) and the chart window (with its value table; a line of dates),
// over a list of hours worked.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QToolButton>

#include "Fdigitaldlg.h"
#include "Fgraficas.h"
#include "Formshots.h"
#include "Frmsearch.h"
#include "Gridtable.h"

namespace shots_graficas {

// Form with a grid and a table of seven employees that the pictures below share. The columns are
// addressed by position: 0 name, 1 sales, 2 joining date, 3 hours.
class TListaHoras : public TForm {
public:
    TListaHoras() {
        resize(480, 300);
        grid = new TStringGrid(this);
        grid->SetName("GridHoras");
        grid->resize(480, 300);
        tabla = std::make_unique<TGridTable>(grid, "", "");
        tabla->AddColumna("Nombre", utString, "Empleado");
        tabla->AddColumna("Ventas", utDouble);
        tabla->AddColumna("Alta", utFechaHora, "Fecha de alta");
        tabla->AddColumna("Horas", utInteger);
        const char* nombres[] = {"García", "Martín", "Sanz", "Pérez", "Ortega", "Vidal", "Cano"};
        for (int i = 0; i < 7; ++i) {
            const unsigned r = tabla->AddFila();
            tabla->SetDato(r, 0, std::string(nombres[i]));
            // The second factor cycles through 1, 2, 3, so the sales rise and fall: 12.5, 50,
            // 112.5, then 50 again for the fourth row.
            tabla->SetDato(r, 1, 12.5 * (i + 1) * (i % 3 + 1));
            // Dates are stored as text, three days apart, from 2 to 20 March 2006.
            tabla->SetDato(r, 2, DateToStr(EncodeDate(2006, 3, 2 + 3 * i)));
            // Runs from 120 to 174 in steps of 9.
            tabla->SetDato(r, 3, 120 + 9 * i);
        }
        tabla->GridRefresh(false);
    }
    // The table goes first, while its grid still exists: the grid is a child of the form and is
    // deleted later, by the base destructor.
    ~TListaHoras() override { tabla.reset(); }
    TStringGrid* grid;
    std::unique_ptr<TGridTable> tabla;
};

QImage Busqueda() {
    auto* v = TForm::Create<TListaHoras>();
    v->show();
    QApplication::processEvents();
    TForm::Create<TSearchDlg>(v->grid, v->tabla.get())->Buscar(0, true);
    TSearchDlg* d = nullptr;
    // The dialog is looked up among the top-level windows after Buscar has run. If several match,
    // the last one found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<TSearchDlg*>(w)) d = s;
    // Sanz is the one name in the list that contains this text.
    d->edTexto->setText("Sa");
    QImage image = GrabWindow(d);
    v->Free();
    return image;
}

QImage Discretizacion(int columna) {
    auto* v = TForm::Create<TListaHoras>();
    v->show();
    QApplication::processEvents();
    // The current column is set before the dialog is created, because the dialog is built from the
    // grid and takes no column of its own.
    v->grid->SetCol(columna);
    auto* d = TForm::Create<TSelectDiscretizacion>(v->grid, v->tabla.get());
    // Column 2 holds the dates. For it the picture shows the grouping button with id 1 pressed,
    // and the number column keeps the dialog's initial choice.
    if (columna == 2) d->Agrupacion->button(1)->click();
    QImage image = GrabWindow(d);
    d->Free();
    v->Free();
    return image;
}

QImage Grafica() {
    auto* v = TForm::Create<TListaHoras>();
    auto* g = TForm::Create<TGraficas>(v->grid, v->tabla.get());
    g->resize(760, 460);
    TParametrosGrafica p{"Ventas", "Empleado", false, false};
    // One value per name: a repeated name would overwrite the earlier sale. The seven names
    // differ, so seven bars result.
    TMapStringDouble ventas;
    for (unsigned r = 0; r < v->tabla->GetNumFilas(); ++r) ventas[v->tabla->GetDato(r, 0)] = std::stod(v->tabla->GetDato(r, 1));
    g->AddBarSerie(p, ventas);
    TParametrosGrafica q{"Horas", "Empleado", false, false};
    // A multimap would keep repeated names as separate points, unlike the map used for the bars.
    TMultimapStringDouble horas;
    for (unsigned r = 0; r < v->tabla->GetNumFilas(); ++r) horas.emplace(v->tabla->GetDato(r, 0), std::stod(v->tabla->GetDato(r, 3)));
    g->AddLineSerie(q, horas);
    g->TB_MuestraValores->setChecked(true);
    // Called directly after the button is checked, so that the value table is in place before the
    // grab.
    g->PasoTablaValores();
    QImage image = GrabWindow(g);
    g->Free();
    v->Free();
    return image;
}

// A line of dates: the dates of joining against the hours, dates on the vertical axis and in
// the value table.
QImage GraficaFechas() {
    auto* v = TForm::Create<TListaHoras>();
    auto* g = TForm::Create<TGraficas>(v->grid, v->tabla.get());
    g->resize(760, 460);
    TParametrosGrafica p{"Fecha de alta", "Horas", true, false};
    // The keys are the hours as text. They sort like numbers here because each has three digits,
    // 120 to 174; a key such as 90 would sort after 174. The values are the dates as numbers.
    TMultimapStringDouble altas;
    for (unsigned r = 0; r < v->tabla->GetNumFilas(); ++r)
        altas.emplace(v->tabla->GetDato(r, 3), StrToDateTime(v->tabla->GetDato(r, 2)).Val());
    g->AddLineSerie(p, altas);
    g->TB_MuestraValores->setChecked(true);
    g->PasoTablaValores();
    QImage image = GrabWindow(g);
    g->Free();
    v->Free();
    return image;
}

// Day intervals over a range too long: the dialog says so and builds none.
QImage DiscretizacionDemasiados() {
    auto* v = TForm::Create<TListaHoras>();
    // The first two rows now span 1990 to 9999, nearly three million days, while the other five
    // stay in March 2006.
    v->tabla->SetDato(0, 2, std::string("31/12/9999"));
    v->tabla->SetDato(1, 2, std::string("01/01/1990"));
    // The constructor has already refreshed the grid once, so the changed dates need another
    // refresh.
    v->tabla->GridRefresh(false);
    v->show();
    QApplication::processEvents();
    v->grid->SetCol(2);
    auto* d = TForm::Create<TSelectDiscretizacion>(v->grid, v->tabla.get());
    QImage image = GrabWindow(d);
    d->Free();
    v->Free();
    return image;
}

TFormShotRegistrar shotBusqueda("frmsearch", [] { return Busqueda(); });
TFormShotRegistrar shotGraficaFechas("fgraficas_fechas", [] { return GraficaFechas(); });
TFormShotRegistrar shotDemasiados("fdigitaldlg_demasiados", [] { return DiscretizacionDemasiados(); });
// Column 1 is the sales column, and the next picture uses column 2, the joining dates.
TFormShotRegistrar shotNumeros("fdigitaldlg_numeros", [] { return Discretizacion(1); });
TFormShotRegistrar shotFechas("fdigitaldlg_fechas", [] { return Discretizacion(2); });
TFormShotRegistrar shotGrafica("fgraficas", [] { return Grafica(); });

} // namespace
