/*
 * Wraps Qt's colour chooser in a modal form with the application's own buttons and hands back the
 * chosen colour only on OK.
 */
#include "Frmselcolor.h"

#include <QColorDialog>
#include <QPushButton>
#include <QVBoxLayout>

TSelColor::TSelColor(QWidget* owner) : TForm(owner) {
    SetName("SelColor");
    SetCaption("Color");
    Colors = new QColorDialog(this);
    // As a plain widget the chooser sits in the layout instead of opening as a window of its own.
    Colors->setWindowFlags(Qt::Widget);
    Colors->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    QLayout* buttons = iMakeDialogButtons(aceptar, cancelar);
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Colors);
    layout->addLayout(buttons);
}

bool TSelColor::Execute(QWidget* owner, TColor& color) {
    auto* dialog = TForm::Create<TSelColor>(owner);
    dialog->Colors->setCurrentColor(ToQColor(color));
    const bool ok = dialog->ShowModal() == mrOk;
    // Read before Free destroys the chooser; on cancel the caller's colour stays as it was.
    if (ok) color = FromQColor(dialog->Colors->currentColor());
    dialog->Free();
    return ok;
}
