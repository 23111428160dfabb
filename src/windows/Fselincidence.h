// The incidence dialog: one incidence of an employee on a day, with its type (an incidence type
// chosen by code or in the picker), its length and repetition; and its details mode.
#pragma once

#include <cstdint>

#include "Frmbasic.h"
#include "Frmselfestives.h"

class QToolButton;

class TSelIncidence : public TBasicForm {
    Q_OBJECT
public:
    explicit TSelIncidence(QWidget* owner = nullptr);

    // The cycle's duration presets the length; on OK the cycle takes the dialog's point.
    static bool Execute(TDateTime date, TCyclePoint& cycle);
    static bool ShowIncidence(QWidget* owner, const TCyclePoint& cycle, bool editable);

    // Shows the held incidence type (code, description) and enables "Aceptar" when it exists.
    void ShowType();
    void edIncidenceExit();
    void butSelIncidenceClick();
    void butAceptarClick();
    TPointEntry Entry() const;

    int32_t IncidenceType() const { return m_Type; }
    void SetIncidenceType(int32_t type) {
        m_Type = type;
        ShowType();
    }

    TPointEntryControls Controls;
    QLineEdit* edIncidence = nullptr;
    QLabel* lbIncidenceDesc = nullptr;
    QToolButton* butSelIncidence = nullptr;

private:
    int32_t m_Type = 0; // the held type
};
