/*
 * Asks for a time of day in a small modal dialog. EditTime fills the label and the field from the
 * caller's value and runs the dialog; AceptarClick keeps it open while the text does not parse.
 * Both read the field through TryReadTimeOfDay, so one rule decides.
 */
#include "Frmedittime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Rutinasmsg.h"
#include "Translate.h"

bool TryReadTimeOfDay(const std::string& text, TDateTime& out) {
    // The length is tested before any character is indexed. "9:30" fails with four characters,
    // while "07:45" gives 7 and 45.
    if (text.size() != 5 || text[2] != ':') return false;
    for (size_t i : {0u, 1u, 3u, 4u})
        if (text[i] < '0' || text[i] > '9') return false;
    int h = (text[0] - '0') * 10 + (text[1] - '0');
    int m = (text[3] - '0') * 10 + (text[4] - '0');
    // The hour limit refuses 24:00 whatever the encoder says of it. As the encoder runs first, out
    // counts only when the result is true.
    return TryEncodeTime(h, m, 0, 0, out) && h < 24;
}

TEditTime::TEditTime(QWidget* owner) : TForm(owner) {
    SetCaption("Selección de hora");
    SetBorderStyle(bsToolWindow);
    Label = new QLabel(this);
    Label->setObjectName("Label");
    Label->setAlignment(Qt::AlignCenter);
    QFont big = Label->font();
    // A font sized in pixels reports no positive point size. Both branches enlarge by 1.6, so 10
    // points become 16 and 20 pixels become 32.
    if (big.pointSizeF() > 0) big.setPointSizeF(big.pointSizeF() * 1.6);
    else big.setPixelSize(big.pixelSize() * 8 / 5);
    big.setBold(true);
    Label->setFont(big);
    // Sized for any time: the text comes after the window has taken its fixed size.
    Label->setText("00:00");
    Label->setMinimumSize(Label->sizeHint());
    Label->clear();
    edTime = new QLineEdit(this);
    edTime->setObjectName("edTime");
    edTime->setInputMask("99:99;_");
    edTime->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addWidget(edTime);
    layout->addLayout(iMakeDialogButtons(Aceptar, Cancelar));
    connect(Aceptar, &QPushButton::clicked, this, [this] { Guard([this] { AceptarClick(); }); });
    // Enter in the field reaches the form, which clicks Aceptar (its default button).
    adjustSize();
    setFixedSize(size());
}

void TEditTime::AceptarClick() {
    TDateTime time;
    if (!TryReadTimeOfDay(FromQ(edTime->text()), time)) {
        ErrorMsg(Transport::Translate("La hora no es válida"));
        edTime->setFocus();
        return;
    }
    SetModalResult(mrOk);
}

bool TEditTime::EditTime(QWidget* owner, TDateTime& value, std::string caption) {
    // Declared outside the try so that the dialog is freed after OK, cancel or an exception alike.
    TEditTime* dialog = nullptr;
    bool ok = false;
    try {
        dialog = TForm::Create<TEditTime>(owner);
        if (!caption.empty()) dialog->SetCaption(caption);
        TPoint origin = ControlOrigin(owner);
        dialog->move(origin.x, origin.y);
        dialog->ControlaPosicion();
        QString shown = ToQ(FormatDateTime("hh:nn", value));
        dialog->Label->setText(shown);
        dialog->edTime->setText(shown);
        if (dialog->ShowModal() == mrOk) {
            TDateTime time;
            if (TryReadTimeOfDay(FromQ(dialog->edTime->text()), time)) {
                // The caller's value changes only here, after OK and a successful read.
                value = time;
                ok = true;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (dialog) dialog->Free();
    return ok;
}
