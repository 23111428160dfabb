/*
 * Lets the user pick a font or a colour. Elegir passes the caller's value to Ejecutar, which
 * creates the form, stores the value in its public member and calls Execute. Execute loads the
 * chooser from that member, shows the form and writes the choice back to the member on OK, from
 * where Ejecutar copies it to the caller. Both constructors share Incrustar for the layout and
 * leave the chooser's value alone, because the member is filled after construction.
 */
#include "Frmfontdialog.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Qt's choosers speak English unless a translation is installed: their captions in Spanish.
void Traducir(QWidget* selector) {
    // The keys must equal Qt's captions to the letter, with the "&" of the shortcut included:
    // "Font" would not match "&Font".
    static const std::pair<const char*, const char*> textos[] = {
        {"&Font", "&Fuente"}, {"Font st&yle", "E&stilo"}, {"&Size", "&Tamaño"}, {"Effects", "Efectos"},
        {"Stri&keout", "&Tachado"}, {"&Underline", "&Subrayado"}, {"Wr&iting System", "S&istema de escritura"},
        {"Sample", "Muestra"}, {"&Basic colors", "Colores &básicos"}, {"&Pick Screen Color", "&Tomar color de la pantalla"},
        {"&Custom colors", "Colores &personalizados"}, {"&Add to Custom Colors", "&Añadir a los colores personalizados"},
        {"Hu&e:", "T&ono:"}, {"&Sat:", "&Sat.:"}, {"&Val:", "&Brillo:"}, {"&Red:", "&Rojo:"}, {"&Green:", "&Verde:"},
        {"Bl&ue:", "A&zul:"}};
    auto traducido = [](const QString& t) -> QString {
        for (const auto& [en, es] : textos)
            if (t == QLatin1String(en)) return QString::fromUtf8(es);
        // A caption without an entry goes back as it came, so a chooser already translated, or a
        // text not in the table, keeps what it shows.
        return t;
    };
    for (QLabel* l : selector->findChildren<QLabel*>()) l->setText(traducido(l->text()));
    for (QGroupBox* g : selector->findChildren<QGroupBox*>()) g->setTitle(traducido(g->title()));
    for (QAbstractButton* b : selector->findChildren<QAbstractButton*>()) b->setText(traducido(b->text()));
}

// The chooser as a plain child of the form, without buttons of its own, above ours.
template <class D>
void Incrustar(TForm* form, const char* caption, D* selector, QLayout* botones, QPushButton* aceptar) {
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poOwnerFormCenter);
    // A QDialog is a window of its own even with a parent; as a plain widget it can sit in the
    // layout.
    selector->setWindowFlags(Qt::Widget);
    selector->setOption(D::NoButtons, true);
    // The system's own chooser cannot be embedded or translated, so Qt's widgets are asked for
    // before Traducir looks for child labels, groups and buttons.
    selector->setOption(D::DontUseNativeDialog, true);
    Traducir(selector);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(selector, 1);
    layout->addLayout(botones);
    QObject::connect(aceptar, &QPushButton::clicked, form, [form] { form->SetModalResult(mrOk); });
    form->SetDefaultButton(aceptar);
}

// Runs a dialog made on the owner and frees it, whatever happens.
template <class D, class V>
bool Ejecutar(QWidget* owner, V D::*miembro, V& valor) {
    // The value travels through the member pointer, so one template serves Font and Color. On
    // cancel or an exception the caller's value is untouched.
    auto* dialogo = TForm::Create<D>(owner);
    dialogo->*miembro = valor;
    bool ok = false;
    try {
        ok = dialogo->Execute();
    } catch (...) {
        dialogo->Free();
        throw;
    }
    // Read before Free, while the form still exists.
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
    // Qt's font carries no colour, so the colour the form started with is put back into the
    // result.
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
