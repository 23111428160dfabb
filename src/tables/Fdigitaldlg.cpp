#include "Fdigitaldlg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "Gridtable.h"
#include "Sysutils.h"

TSelectDiscretizacion::TSelectDiscretizacion(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Discretización");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    resize(340, 280);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });

    // The column's own range, cut by the table's automatic step.
    const int columna = table->GetColumnaSeleccionada();
    if (table->iIndiceColOk(columna) && table->GetColumna(unsigned(columna))->IsNumeric() &&
        table->GetNumFilasVisibles() > 0) {
        TDefCalculoIntervalos def;
        def.Columna = unsigned(columna);
        try {
            table->iGetIntervalosCalculo(def, 0, table->GetNumFilasVisibles() - 1);
            m_Intervalos = def.Intervalos;
        } catch (const Exception&) {
        }
    }
}

void TSelectDiscretizacion::SetDiscretizacion(const TIntervalosCalculados& intervalos, int columnaValor) {
    m_Intervalos = intervalos;
    m_ColumnaValor = columnaValor;
}

bool SeleccionarDiscretizacion(TGridTable* table, TIntervalosCalculados& intervalos, int& columnaValor) {
    intervalos.clear();
    TSelectDiscretizacion* dialogo = TForm::Create<TSelectDiscretizacion>(table->GetGrid(), table);
    bool ok = false;
    try {
        ok = dialogo->ShowModal() == mrOk;
        if (ok) {
            intervalos = dialogo->GetIntervalos();
            columnaValor = dialogo->GetColumnaValor();
        }
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    return ok;
}
