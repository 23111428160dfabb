/*
 * Builds the movement dialog for a temporary change of post, with one row for the new post, and
 * runs it for the employee passed in. The form state of the base class decides what the row shows
 * and whether it is enabled; iShowSecond copies both to the widgets.
 */
#include "Employeechangepost.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Employeeheader.h"
#include "Planifyrest.h"
#include "Translate.h"
#include "Typedcode.h"

TEmployeeChangePost::TEmployeeChangePost(QWidget* owner)
    : TMovementDialog(owner, mkChangePost, " Tramitar cambio de plaza") {
    TCodeRow row = iAddCodeRow(SecondGrid(), 0, "Nueva plaza", "edPostCode", "butSelPost", "edPostDesc",
                               "Indica el código la nueva plaza a cubrir", mbSecond);
    edPostCode = row.Code;
    butSelPost = row.Select;
    edPostDesc = row.Name;
    // Closed until iShowSecond finds SecondEnabled set in the form.
    row.SetEnabled(false);
}

void TEmployeeChangePost::iShowSecond() {
    edPostCode->setEnabled(m_Form.SecondEnabled);
    butSelPost->setEnabled(m_Form.SecondEnabled);
    TTypedCode::Show(edPostCode, m_Form.SecondCode, {{edPostDesc, m_Form.SecondName}});
}

bool TEmployeeChangePost::Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record,
                                  const TMovementAccept& accept) {
    auto* dialog = TForm::Create<TEmployeeChangePost>(owner);
    dialog->m_Form.Employee = employee;
    return iRun(dialog, true, employee, record, accept);
}
