#include "Frmeditpropiedad.h"

#include <cmath>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sysutils.h"
#include "Unitymgr.h"

TEditPropiedad::TEditPropiedad(QWidget* owner) : TBasicForm(owner) {
    SetName("EditPropiedad");
    SetBorderStyle(bsToolWindow);
    edValue = new QLineEdit(this);
    edValue->setObjectName("edValue");
    SetControlHint(edValue, "Valor Propiedad");
    cbUnidades = new QComboBox(this);
    cbUnidades->setObjectName("cbUnidades");
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    QLayout* buttons = iMakeDialogButtons(aceptar, cancelar);
    butAceptar = aceptar;
    butAceptar->setObjectName("butAceptar");
    SetControlHint(butAceptar, "Aceptar Edición");
    butCancel = cancelar;
    butCancel->setObjectName("butCancel");
    SetControlHint(butCancel, "Cancelar Edición");
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(cbUnidades, &QComboBox::currentIndexChanged, this, [this] { edValue->selectAll(); });
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(edValue, 1);
    row->addWidget(cbUnidades, 1);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(260, 90);
}

void TEditPropiedad::butAceptarClick() {
    double number = 0;
    // A text that is not a number keeps the dialog open.
    if (!TryStrToFloat(FromQ(edValue->text()), number)) return;
    SetModalResult(mrOk);
}

bool TEditPropiedad::Execute(const std::string& label, double& value, int32_t& unit) {
    TEditPropiedad* dialog = nullptr;
    bool changed = false;
    try {
        dialog = TForm::Create<TEditPropiedad>();
        const TPoint mouse = Screen->CursorPos();
        dialog->move(mouse.x - 10, mouse.y - 10);
        dialog->SetCaption(label);
        dialog->edValue->setText(ToQ(FloatToStr(value)));
        if (UnityMgr) {
            TBasicObjectList units;
            UnityMgr->GetObjectsF(UnityMgr->GetFamily(unit), units);
            for (TBasicObject* u : units)
                if (u) dialog->cbUnidades->addItem(ToQ(u->GetCode()), u->GetRef());
        }
        dialog->cbUnidades->model()->sort(0);
        dialog->cbUnidades->setCurrentIndex(dialog->cbUnidades->findData(unit));
        if (dialog->ShowModal() == mrOk) {
            double number = value;
            TryStrToFloat(FromQ(dialog->edValue->text()), number);
            const QVariant chosen = dialog->cbUnidades->currentData();
            const int32_t newUnit = chosen.isValid() ? chosen.toInt() : unit;
            if (newUnit != unit || number != value) {
                value = number;
                unit = newUnit;
                changed = true;
            }
        }
    } catch (...) {
        changed = false;
    }
    if (dialog) dialog->Free();
    return changed;
}
