// The physical value dialog: a number with a unit of one unit family (a duration comes in hours
// with the hour unit). It changes nothing itself; the caller gets the number and the unit.
// A plain form for now: the number and the family's units.
#pragma once

#include <cstdint>
#include <string>

#include "Frmbasic.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TEditPropiedad : public TBasicForm {
    Q_OBJECT
public:
    explicit TEditPropiedad(QWidget* owner = nullptr);

    // True when the user accepted a different value or unit, which are then written back.
    static bool Execute(const std::string& label, double& value, int32_t& unit);

    void butAceptarClick();

    QLineEdit* edValue = nullptr;
    QComboBox* cbUnidades = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancel = nullptr;
};
