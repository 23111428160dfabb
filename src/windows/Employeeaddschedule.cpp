/*
 * Builds a movement dialog with a row for the new schedule and a row for the post, and runs it for
 * one employee. The constructor lays out both rows, iShowSecond fills them from the form state
 * held by the base class, and Execute puts the caller's employee into that state before iRun takes
 * the dialog over.
 */
#include "Employeeaddschedule.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Employeeheader.h"
#include "Planifyrest.h"
#include "Translate.h"
#include "Typedcode.h"

TEmployeeAddSchedule::TEmployeeAddSchedule(QWidget* owner)
    : TMovementDialog(owner, mkAddSchedule, " Tramitar ampliación de jornada") {
    TCodeRow schedule = iAddCodeRow(SecondGrid(), 0, "Nuevo horario", "edNewSchedule", "butSelSchedule",
                                    "edScheduleSec", "Indica el código del horario a añadir", mbSecond);
    edNewSchedule = schedule.Code;
    butSelSchedule = schedule.Select;
    edScheduleSec = schedule.Name;
    // Grid row 2, because a code row takes two lines: the schedule has its caption on 0 and its
    // boxes on 1.
    TCodeRow post = iAddCodeRow(SecondGrid(), 2, "Nueva plaza", "edPostCode", "butSelPost", "edPostDesc",
                                "Indica el código de la plaza a cubrir con el nuevo horario", mbPost);
    edPostCode = post.Code;
    butSelPost = post.Select;
    edPostDesc = post.Name;
}

void TEmployeeAddSchedule::iShowSecond() {
    TTypedCode::Show(edNewSchedule, m_Form.SecondCode, {{edScheduleSec, m_Form.SecondName}});
    TTypedCode::Show(edPostCode, m_Form.PostCode, {{edPostDesc, m_Form.PostDesc}});
}

bool TEmployeeAddSchedule::Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record,
                                   const TMovementAccept& accept) {
    auto* dialog = TForm::Create<TEmployeeAddSchedule>(owner);
    dialog->m_Form.Employee = employee;
    return iRun(dialog, true, employee, record, accept);
}
