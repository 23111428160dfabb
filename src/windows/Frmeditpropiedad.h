// The physical value dialog: a number with a unit of the given unit's family. It changes nothing
// itself; Execute hands the value and the unit back when the user changed either.
#pragma once

#include <cstdint>
#include <string>

#include "Frmbasic.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TEditPropiedad : public TBasicForm {
    Q_OBJECT
public:
    explicit TEditPropiedad(QWidget* owner = nullptr);

    // Caption `label`; the value and the unit in and out; true when the user accepted a different
    // value or unit (only then are they written back). Placed 10 pixels up and left of the
    // pointer.
    static bool Execute(const std::string& label, double& value, int32_t& unit);

    // Closes with OK only on a number.
    void butAceptarClick();
    void cbUnidadesChange();
    // The units of the unit's family, sorted by code, the given one selected.
    void FillUnits(int32_t unit);
    // The unit chosen; -1 when none.
    int32_t SelectedUnit() const;

    QLineEdit* edValue = nullptr;
    QComboBox* cbUnidades = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancel = nullptr;
    QToolButton* butFamilies = nullptr;
    QGroupBox* GBFamilias = nullptr;
    QComboBox* CBFamilias = nullptr;
};
