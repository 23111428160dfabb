#include "Fselectcols.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "Gridtable.h"

TSelectCols::TSelectCols(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Columnas de la gráfica");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    resize(320, 260);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TSelectCols::SetSeleccion(const std::vector<unsigned>& claves, const std::vector<unsigned>& valores) {
    m_Claves = claves;
    m_Valores = valores;
}

void TSelectCols::GetSeleccion(std::vector<unsigned>& claves, std::vector<unsigned>& valores) const {
    claves = m_Claves;
    valores = m_Valores;
}

bool SeleccionarColumnasGrafica(TGridTable* table, std::vector<unsigned>& claves, std::vector<unsigned>& valores) {
    TSelectCols* dialogo = TForm::Create<TSelectCols>(table->GetGrid(), table);
    bool ok = false;
    try {
        if (dialogo->ShowModal() == mrOk) {
            std::vector<unsigned> c, v;
            dialogo->GetSeleccion(c, v);
            ok = !c.empty() && !v.empty();
            if (ok) {
                claves = std::move(c);
                valores = std::move(v);
            }
        }
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    return ok;
}
