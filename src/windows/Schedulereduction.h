// The reduction of the working day: the percentage of his normal day the employee keeps over the
// days of the movement.
#pragma once

#include "Movementdialog.h"

class TScheduleReduction : public TMovementDialog {
    Q_OBJECT
public:
    explicit TScheduleReduction(QWidget* owner = nullptr);

    QLineEdit* edPercent;

    static bool Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record,
                        const TMovementAccept& accept = nullptr);

protected:
    void iReadInputs() override;
    void iShowSecond() override;
};
