// The incidence dialog: one incidence of an employee on a day, with its type (an incidence type
// chosen by code or in the picker), its length and repetition; and its details mode.
#pragma once

#include <cstdint>
#include <string>

#include "Frmbasic.h"
#include "Frmselfestives.h"

class QToolButton;

class TSelIncidence : public TBasicForm {
    Q_OBJECT
public:
    explicit TSelIncidence(QWidget* owner = nullptr);
    ~TSelIncidence() override;

    // The cycle's duration presets the length; on OK the cycle takes the dialog's point.
    static bool Execute(TDateTime date, TCyclePoint& cycle);
    static bool ShowIncidence(QWidget* owner, const TCyclePoint& cycle, bool editable);

    // Shows the held incidence type (code, description) and enables "Aceptar" when it exists;
    // no type clears the box and disables it.
    void ShowType();
    // Takes the code typed, or refuses it (TTypedCode::Leave).
    void edIncidenceExit();
    void butSelIncidenceClick();
    void butAceptarClick();
    TPointEntry Entry() const;

    int32_t IncidenceType() const { return m_Type; }
    // The type set (picked) replaces what was typed in the box.
    void SetIncidenceType(int32_t type);

    TPointEntryControls Controls;
    QLineEdit* edIncidence = nullptr;
    QLabel* lbIncidenceDesc = nullptr;
    QToolButton* butSelIncidence = nullptr;

private:
    // The code of the held type, as the box shows it; empty for none.
    std::string iShownCode() const;
    // The type of the code, as typed or upper-cased, held and shown; none for an empty code.
    // False when no type has it.
    bool iTakeCode(const std::string& code);

    int32_t m_Type = 0; // the held type
};
