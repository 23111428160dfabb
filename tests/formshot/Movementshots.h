// Sample content for the pictures of the staff-movement dialogs: an employee, his reason and the
// dialog's own boxes, shown as the dialog shows them once chosen.
#pragma once

#include <functional>
#include <string>

#include <QDateEdit>

#include "Formshots.h"
#include "Movementdialog.h"

// Fills the form's texts with a sample employee and reason (plus `more`), the days from 13/03/2006
// to `to`, refreshes the dialog with the flag and grabs it.
// The sample employee and reason in the form's texts.
inline void SampleMovement(TMovementForm& form) {
    form.EmployeeCode = "E0417";
    form.EmployeeName = "García López, Ana";
    form.Profession = "Enfermería";
    form.Contract = "01/01/2006 - 31/12/2006";
    form.ReasonCode = "IT";
    form.ReasonDesc = "Incapacidad temporal";
}

template <class D>
QImage MovementShot(bool enableSecond, const std::function<void(TMovementForm&)>& more = nullptr,
                    QDate to = QDate(2006, 3, 19)) {
    auto* dialog = TForm::Create<D>(nullptr);
    TMovementForm& form = dialog->Form();
    SampleMovement(form);
    if (more) more(form);
    dialog->edFromDate->setDate(QDate(2006, 3, 13));
    dialog->edToDate->setDate(to);
    dialog->ShowData(enableSecond);
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
}
