#include "Frmfontdialog.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The chooser as a plain child of the form, without buttons of its own, above ours.
template <class D>
void Incrustar(TForm* form, const char* caption, D* selector, QLayout* botones, QPushButton* aceptar) {
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poOwnerFormCenter);
    selector->setWindowFlags(Qt::Widget);
    selector->setOption(D::NoButtons, true);
    selector->setOption(D::DontUseNativeDialog, true);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(selector, 1);
    layout->addLayout(botones);
    QObject::connect(aceptar, &QPushButton::clicked, form, [form] { form->SetModalResult(mrOk); });
    form->SetDefaultButton(aceptar);
}

// Runs a dialog made on the owner and frees it, whatever happens.
template <class D, class V>
bool Ejecutar(QWidget* owner, V D::*miembro, V& valor) {
    auto* dialogo = TForm::Create<D>(owner);
    dialogo->*miembro = valor;
    bool ok = false;
    try {
        ok = dialogo->Execute();
    } catch (...) {
        dialogo->Free();
        throw;
    }
    if (ok) valor = dialogo->*miembro;
    dialogo->Free();
    return ok;
}

} // namespace

TFontDialog::TFontDialog(QWidget* owner) : TForm(owner), Selector(new QFontDialog(this)) {
    QPushButton *aceptar, *cancelar;
    QLayout* botones = iMakeDialogButtons(aceptar, cancelar);
    Incrustar(this, "Fuente", Selector, botones, aceptar);
}

bool TFontDialog::Elegir(QWidget* owner, TFont& font) {
    return Ejecutar(owner, &TFontDialog::Font, font);
}

bool TColorDialog::Elegir(QWidget* owner, TColor& color) {
    return Ejecutar(owner, &TColorDialog::Color, color);
}

bool TFontDialog::Execute() {
    Selector->setCurrentFont(ToQFont(Font));
    if (ShowModal() != mrOk) return false;
    Font = FromQFont(Selector->currentFont(), Font.Color);
    return true;
}

TColorDialog::TColorDialog(QWidget* owner) : TForm(owner), Selector(new QColorDialog(this)) {
    QPushButton *aceptar, *cancelar;
    QLayout* botones = iMakeDialogButtons(aceptar, cancelar);
    Incrustar(this, "Color", Selector, botones, aceptar);
}

bool TColorDialog::Execute() {
    Selector->setCurrentColor(ToQColor(Color));
    if (ShowModal() != mrOk) return false;
    Color = FromQColor(Selector->currentColor());
    return true;
}
