/*
 * Builds the movement dialog for a leave, with a row for a second employee, and offers two ways to
 * run it. Execute starts from the caller's employee, ExecuteCovered from none; the boolean each
 * hands to iRun differs as well. In both, iShowSecond redraws the second row from the form state,
 * including whether it can be used.
 */
#include "Employeebaja.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Employeeheader.h"
#include "Planifyrest.h"
#include "Translate.h"
#include "Typedcode.h"

TEmployeeBaja::TEmployeeBaja(QWidget* owner)
    : TMovementDialog(owner, mkLeave, " Tramitar movimiento de contrato") {
    TCodeRow row =
        iAddCodeRow(SecondGrid(), 0, "Empleado cobertura", "edEmployeeCode2", "butSelEmployee2",
                    "edEmployeeName2", "Indica el código del empleado que realizará la cobertura", mbSecond);
    edEmployeeCode2 = row.Code;
    butSelEmployee2 = row.Select;
    edEmployeeName2 = row.Name;
    // Starts disabled; iShowSecond enables it when the form's SecondEnabled is set.
    row.SetEnabled(false);
}

void TEmployeeBaja::iShowSecond() {
    edEmployeeCode2->setEnabled(m_Form.SecondEnabled);
    butSelEmployee2->setEnabled(m_Form.SecondEnabled);
    TTypedCode::Show(edEmployeeCode2, m_Form.SecondCode, {{edEmployeeName2, m_Form.SecondName}});
}

bool TEmployeeBaja::Execute(QWidget* owner, TPlanifyRest& record, int32_t& employee,
                            const TMovementAccept& accept) {
    auto* dialog = TForm::Create<TEmployeeBaja>(owner);
    dialog->m_Form.Employee = employee;
    return iRun(dialog, false, employee, record, accept);
}

bool TEmployeeBaja::ExecuteCovered(QWidget* owner, TPlanifyRest& record, int32_t& employee,
                                   int32_t& covering, const TMovementAccept& accept) {
    // The employee passed in is not used: both employees are chosen in the dialog.
    auto* dialog = TForm::Create<TEmployeeBaja>(owner);
    // The callback writes through the caller's reference, so covering changes only if iRun calls
    // it.
    return iRun(dialog, true, employee, record, accept,
                [&covering](TMovementDialog& done) { covering = done.Form().Second; });
}
