#include "Employeeaddschedule.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Employeeheader.h"
#include "Planifyrest.h"
#include "Translate.h"

TEmployeeAddSchedule::TEmployeeAddSchedule(QWidget* owner)
    : TMovementDialog(owner, mkAddSchedule, " Tramitar ampliación de jornada") {
    TCodeRow schedule =
        AddCodeRow(SecondGrid(), 0, this, "Nuevo horario", "edNewSchedule", "butSelSchedule", "edScheduleSec");
    edNewSchedule = schedule.Code;
    edNewSchedule->setToolTip(QString::fromStdString(Transport::Translate("Indica el código del horario a añadir")));
    butSelSchedule = schedule.Select;
    edScheduleSec = schedule.Name;
    TCodeRow post = AddCodeRow(SecondGrid(), 2, this, "Nueva plaza", "edPostCode", "butSelPost", "edPostDesc");
    edPostCode = post.Code;
    edPostCode->setToolTip(
        QString::fromStdString(Transport::Translate("Indica el código de la plaza a cubrir con el nuevo horario")));
    butSelPost = post.Select;
    edPostDesc = post.Name;
    connect(butSelSchedule, &QToolButton::clicked, this, [this] { Guard([this] { butSelScheduleClick(); }); });
    connect(edNewSchedule, &QLineEdit::editingFinished, this, [this] { Guard([this] { edNewScheduleExit(); }); });
    connect(butSelPost, &QToolButton::clicked, this, [this] { Guard([this] { butSelPostClick(); }); });
    connect(edPostCode, &QLineEdit::editingFinished, this, [this] { Guard([this] { edPostCodeExit(); }); });
}

void TEmployeeAddSchedule::iShowSecond() {
    edNewSchedule->setText(QString::fromStdString(m_Form.SecondCode));
    edScheduleSec->setText(QString::fromStdString(m_Form.SecondName));
    edPostCode->setText(QString::fromStdString(m_Form.PostCode));
    edPostDesc->setText(QString::fromStdString(m_Form.PostDesc));
}

void TEmployeeAddSchedule::butSelScheduleClick() {
    iPick(mbSecond);
}

void TEmployeeAddSchedule::edNewScheduleExit() {
    iResolve(mbSecond, edNewSchedule);
}

void TEmployeeAddSchedule::butSelPostClick() {
    iPick(mbPost);
}

void TEmployeeAddSchedule::edPostCodeExit() {
    iResolve(mbPost, edPostCode);
}

bool TEmployeeAddSchedule::Execute(QWidget* owner, int32_t& employee, TPlanifyRest& record) {
    auto* dialog = TForm::Create<TEmployeeAddSchedule>(owner);
    dialog->m_Form.Employee = employee;
    return iRun(dialog, true, employee, record);
}
