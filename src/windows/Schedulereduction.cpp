/*
 * Adds a percentage box to the second grid of the shared movement dialog and copies its text into
 * m_Form, which the base class keeps. Execute creates the dialog, sets the employee and hands the
 * rest of the run to iRun.
 */
#include "Schedulereduction.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "Planifyrest.h"
#include "Translate.h"

TScheduleReduction::TScheduleReduction(QWidget* owner)
    : TMovementDialog(owner, mkReduction, " Tramitar reducción de contrato") {
    auto* caption = new QLabel(QString::fromStdString(Transport::Translate("Pocentaje de jornada")), this);
    edPercent = new QLineEdit(QString::fromStdString(m_Form.PercentText), this);
    edPercent->setObjectName("edPercent");
    edPercent->setToolTip(QString::fromStdString(
        Transport::Translate("Indica el porcentaje de la jornada inicial que realizará el empleado")));
    // The width follows the box's font: five digits plus 16 pixels.
    edPercent->setMaximumWidth(edPercent->fontMetrics().horizontalAdvance("00000") + 16);
    caption->setBuddy(edPercent);
    SecondGrid()->addWidget(caption, 0, 0, 1, 2);
    SecondGrid()->addWidget(edPercent, 1, 0);
}

void TScheduleReduction::iReadInputs() {
    TMovementDialog::iReadInputs();
    // The percentage goes on as trimmed text; it is neither converted nor checked here.
    m_Form.PercentText = edPercent->text().trimmed().toStdString();
}

// Nothing to refresh: the constructor already filled the percentage box.
void TScheduleReduction::iShowSecond() {}

bool TScheduleReduction::Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record,
                                 const TMovementAccept& accept) {
    auto* dialog = TForm::Create<TScheduleReduction>(owner);
    dialog->m_Form.Employee = employee;
    return iRun(dialog, false, employee, record, accept);
}
