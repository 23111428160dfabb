// The temporary change of post: the employee works on another post of his profession for the
// days of the movement, under the restriction set he has on the first day.
#pragma once

#include "Movementdialog.h"

class QToolButton;

class TEmployeeChangePost : public TMovementDialog {
    Q_OBJECT
public:
    explicit TEmployeeChangePost(QWidget* owner = nullptr);

    QLineEdit* edPostCode;
    QToolButton* butSelPost;
    QLineEdit* edPostDesc;

    static bool Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record,
                        const TMovementAccept& accept = nullptr);

protected:
    void iShowSecond() override;
};
