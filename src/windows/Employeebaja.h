// The leave dialog: an employee on leave, or on leave while a second employee covers him (the
// covering employee's box is enabled only for a covered leave). Holidays use it too; their caller
// then sets the record's RESTTYPE to 4.
#pragma once

#include "Movementdialog.h"

class QToolButton;

class TEmployeeBaja : public TMovementDialog {
    Q_OBJECT
public:
    explicit TEmployeeBaja(QWidget* owner = nullptr);

    QLineEdit* edEmployeeCode2;
    QToolButton* butSelEmployee2;
    QLineEdit* edEmployeeName2;

    // A leave of the employee passed in (in and out).
    static bool Execute(QWidget* owner, TPlanifyRest& record, int32_t& employee,
                        const TMovementAccept& accept = nullptr);
    // A covered leave: opens with no employee; both employees and the record come out.
    static bool ExecuteCovered(QWidget* owner, TPlanifyRest& record, int32_t& employee, int32_t& covering,
                               const TMovementAccept& accept = nullptr);

protected:
    void iShowSecond() override;
};
