#include "Fprintconfig.h"

#include <QPushButton>
#include <QVBoxLayout>

TPrintConfig::TPrintConfig(QWidget* owner) : TForm(owner) {
    SetCaption("Configuración de la impresión de la tabla");
    resize(800, 600);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TPrintConfig::Inicializa(TGridTable* table) {
    m_Table = table;
}
