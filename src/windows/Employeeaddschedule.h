// The longer working day: a schedule sequence added to the employee's days, optionally on a post
// of his profession.
#pragma once

#include "Movementdialog.h"

class QToolButton;

class TEmployeeAddSchedule : public TMovementDialog {
    Q_OBJECT
public:
    explicit TEmployeeAddSchedule(QWidget* owner = nullptr);

    QLineEdit* edNewSchedule;
    QToolButton* butSelSchedule;
    QLineEdit* edScheduleSec;
    QLineEdit* edPostCode;
    QToolButton* butSelPost;
    QLineEdit* edPostDesc;

    static bool Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record,
                        const TMovementAccept& accept = nullptr);

protected:
    void iShowSecond() override;
};
