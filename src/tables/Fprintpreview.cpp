#include "Fprintpreview.h"

#include <QPushButton>
#include <QVBoxLayout>

TPrintPreview::TPrintPreview(QWidget* owner) : TForm(owner) {
    SetCaption("Vista preliminar");
    resize(800, 600);
    auto* cerrar = new QPushButton("Cerrar", this);
    cerrar->setObjectName("Cerrar");
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(cerrar, 0, Qt::AlignRight);
    SetCancelButton(cerrar);
    connect(cerrar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TPrintPreview::Inicializa(TGridTable* table, int, int) {
    m_Table = table;
}
