#include "Fprintsetup.h"

#include <QPushButton>
#include <QVBoxLayout>

TPrintSetup::TPrintSetup(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Configuración de la impresión");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    resize(358, 277);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}
