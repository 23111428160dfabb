#include "Frmfontdialog.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

TFontDialog::TFontDialog(QWidget* owner) : TForm(owner), Selector(new QFontDialog(this)) {
    SetCaption("Fuente");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    Selector->setWindowFlags(Qt::Widget);
    Selector->setOption(QFontDialog::NoButtons, true);
    Selector->setOption(QFontDialog::DontUseNativeDialog, true);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Selector, 1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    SetDefaultButton(aceptar);
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

bool TFontDialog::Execute() {
    Selector->setCurrentFont(ToQFont(Font));
    if (ShowModal() != mrOk) return false;
    Font = FromQFont(Selector->currentFont(), Font.Color);
    return true;
}

TColorDialog::TColorDialog(QWidget* owner) : TForm(owner), Selector(new QColorDialog(this)) {
    SetCaption("Color");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    Selector->setWindowFlags(Qt::Widget);
    Selector->setOption(QColorDialog::NoButtons, true);
    Selector->setOption(QColorDialog::DontUseNativeDialog, true);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Selector, 1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    SetDefaultButton(aceptar);
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

bool TColorDialog::Execute() {
    Selector->setCurrentColor(ToQColor(Color));
    if (ShowModal() != mrOk) return false;
    Color = FromQColor(Selector->currentColor());
    return true;
}
