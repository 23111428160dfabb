/*
 * Lets the user edit a number and its unit in a small modal window that opens at the mouse
 * pointer. Execute drives it all: it creates the dialog, fills the text and the unit list, waits
 * for the answer, reads the widgets back and frees the dialog. TPhysicalValueEntry does the
 * formatting, the parsing and the comparison. The caller's value and unit are overwritten only
 * after an accepted, real change.
 */
#include "Frmeditpropiedad.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Physicalvalue.h"

TEditPropiedad::TEditPropiedad(QWidget* owner) : TBasicForm(owner) {
    SetName("EditPropiedad");
    SetBorderStyle(bsToolWindow);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    edValue = new QLineEdit(this);
    edValue->setObjectName("edValue");
    edValue->setToolTip("Valor Propiedad");
    edValue->setMinimumWidth(110);
    cbUnidades = new QComboBox(this);
    cbUnidades->setObjectName("cbUnidades");
    cbUnidades->setMinimumWidth(110);
    butFamilies = new QToolButton(this);
    butFamilies->setObjectName("butFamilies");
    butFamilies->setText("...");
    butFamilies->setToolTip("Mostrar Familia de Unidades");
    butFamilies->setEnabled(false);
    grid->addWidget(edValue, 0, 0);
    grid->addWidget(cbUnidades, 0, 1);
    grid->addWidget(butFamilies, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    butAceptar = new QPushButton("Aceptar", this);
    butAceptar->setObjectName("butAceptar");
    butAceptar->setToolTip("Aceptar Edición");
    butAceptar->setDefault(true);
    butCancel = new QPushButton("Cancelar", this);
    butCancel->setObjectName("butCancel");
    butCancel->setToolTip("Cancelar Edición");
    buttons->addWidget(butAceptar);
    buttons->addWidget(butCancel);
    grid->addLayout(buttons, 1, 0, 1, 3);
    SetDefaultButton(butAceptar);
    SetCancelButton(butCancel);
    // The families box is never filled nor shown.
    GBFamilias = new QGroupBox("Familia Unidades", this);
    GBFamilias->setObjectName("GBFamilias");
    CBFamilias = new QComboBox(GBFamilias);
    CBFamilias->setObjectName("CBFamilias");
    GBFamilias->hide();
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Fires on changes made by code as well as by the user, which is why FillUnits blocks signals.
    connect(cbUnidades, &QComboBox::currentIndexChanged, this, [this] { cbUnidadesChange(); });
    edValue->setFocus();
}

// Only tests that the text can be read; the parsed number is dropped and Execute parses the text
// again. Unreadable text leaves the dialog open.
void TEditPropiedad::butAceptarClick() {
    double value = 0;
    if (TPhysicalValueEntry::ReadValue(FromQ(edValue->text()), value)) SetModalResult(mrOk);
}

// Selects the number so that typing replaces it after a change of unit. The number itself is not
// converted.
void TEditPropiedad::cbUnidadesChange() {
    edValue->selectAll();
}

// Rebuilds the list with the choices for the given unit and selects that unit. If it is not among
// them, the first item stays current, as Qt selects the first one added to an empty box.
void TEditPropiedad::FillUnits(int32_t unit) {
    QSignalBlocker block(cbUnidades);
    cbUnidades->clear();
    for (const TUnitChoice& choice : TPhysicalValueEntry::UnitChoices(unit)) {
        cbUnidades->addItem(ToQ(choice.Code), choice.Id);
        // The item just added is the last one: for the third choice count() is 3 and the index is
        // 2.
        if (choice.Id == unit) cbUnidades->setCurrentIndex(cbUnidades->count() - 1);
    }
}

// An empty list has no current item and gives -1, which keeps it apart from a unit whose id is 0.
int32_t TEditPropiedad::SelectedUnit() const {
    return cbUnidades->currentIndex() < 0 ? -1 : cbUnidades->currentData().toInt();
}

// Returns true only when value and unit were replaced. Cancelling, unreadable text, an unchanged
// pair or an exception all give false and leave both arguments untouched.
bool TEditPropiedad::Execute(const std::string& label, double& value, int32_t& unit) {
    // Declared outside the try block so that the dialog can still be freed after an exception; it
    // stays null if creation itself throws.
    TEditPropiedad* dialog = nullptr;
    bool changed = false;
    try {
        dialog = TForm::Create<TEditPropiedad>();
        const QPoint pointer = QCursor::pos();
        dialog->adjustSize();
        // Puts the pointer just inside the top left corner: with the pointer at (500, 300) the
        // window goes to (490, 290).
        dialog->move(pointer.x() - 10, pointer.y() - 10);
        dialog->SetCaption(label);
        dialog->edValue->setText(ToQ(TPhysicalValueEntry::ValueText(value)));
        dialog->FillUnits(unit);
        dialog->butFamilies->setEnabled(false);
        if (dialog->ShowModal() == mrOk) {
            double newValue = value;
            int32_t newUnit = dialog->SelectedUnit();
            if (TPhysicalValueEntry::ReadValue(FromQ(dialog->edValue->text()), newValue) &&
                TPhysicalValueEntry::Changed(value, unit, newValue, newUnit)) {
                value = newValue;
                unit = newUnit;
                changed = true;
            }
        }
    } catch (...) {
        // Exceptions end here, so the caller sees a failure as no change.
        changed = false;
    }
    // Must follow the reading of the widgets above, which belong to the dialog.
    if (dialog) dialog->Free();
    return changed;
}
