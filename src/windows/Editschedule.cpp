/*
 * Lets the user view or change the two time blocks of one day in a small modal dialog opened near
 * the pointer. EditDay creates the dialog, runs it and frees it. The constructor loads the day's
 * blocks into four time fields, Blocks reads them back as seconds since midnight, and the accept
 * button passes them to the sequence. Nothing is written while the dialog is only viewing or has
 * no sequence.
 */
#include "Editschedule.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "Schedule.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"
#include "Typedtime.h"

namespace {

// Drops whole days before converting: 34200 gives 09:30, and 90000 gives 01:00. A value of 86400
// shows as 00:00, which FromTime reads back as 0.
QTime ToTime(int64_t seconds) {
    return QTime(0, 0).addSecs(int(seconds % 86400));
}

int64_t FromTime(const QTime& time) {
    return int64_t(QTime(0, 0).secsTo(time));
}

QTimeEdit* NewTime(QWidget* parent, const char* name) {
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("HH:mm");
    TTypedTime::Attach(edit);
    return edit;
}

} // namespace

TEditSchedule::TEditSchedule(QWidget* owner, int day, TSchedule* schedule, TSeqSchedule* sequence, bool editing)
    : TBasicForm(owner), m_Day(day), m_Editing(editing), m_Sequence(sequence) {
    SetName("EditSchedule");
    SetBorderStyle(bsToolWindow);
    SetCaption(sequence ? TScheduleDay::Caption(*sequence, day) : " ");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    Label1 = new QLabel("Bloque I", this);
    Label1->setObjectName("Label1");
    edStartHour1 = NewTime(this, "edStartHour1");
    edEndHour1 = NewTime(this, "edEndHour1");
    Label2 = new QLabel("Bloque II", this);
    Label2->setObjectName("Label2");
    edStartHour2 = NewTime(this, "edStartHour2");
    edEndHour2 = NewTime(this, "edEndHour2");
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edStartHour1, 0, 1);
    grid->addWidget(edEndHour1, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edStartHour2, 1, 1);
    grid->addWidget(edEndHour2, 1, 2);
    grid->addLayout(iMakeDialogButtons(butAceptar, butCancelar), 2, 0, 1, 3);
    butAceptar->setObjectName("butAceptar");
    butCancelar->setObjectName("butCancelar");
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });

    const TDayBlocks blocks = TScheduleDay::Load(schedule);
    edStartHour1->setTime(ToTime(blocks.Start1));
    edEndHour1->setTime(ToTime(blocks.End1));
    edStartHour2->setTime(ToTime(blocks.Start2));
    edEndHour2->setTime(ToTime(blocks.End2));

    adjustSize();
    const QPoint pointer = QCursor::pos();
    const auto [left, top] = TScheduleDay::Origin(pointer.x(), pointer.y());
    move(left, top);
    ControlaPosicion(2 * butAceptar->sizeHint().height());
}

TDayBlocks TEditSchedule::Blocks() const {
    return {FromTime(edStartHour1->time()), FromTime(edEndHour1->time()), FromTime(edStartHour2->time()),
            FromTime(edEndHour2->time())};
}

// Without editing rights or a sequence, accepting just closes with mrOk, so a caller must check
// its own editing flag before taking mrOk for a change.
void TEditSchedule::butAceptarClick() {
    if (!m_Editing || !m_Sequence) {
        SetModalResult(mrOk);
        return;
    }
    // A refused first block keeps the dialog open.
    if (TScheduleDay::Accept(*m_Sequence, m_Day, Blocks(), SeqScheduleMgrC)) SetModalResult(mrOk);
}

// The dialog is freed on both ways out: after a normal close, and when ShowModal throws, in which
// case the exception goes on to the caller.
TModalResult TEditSchedule::EditDay(QWidget* owner, int day, TSchedule* schedule, TSeqSchedule* sequence,
                                    bool editing) {
    auto* dialog = TForm::Create<TEditSchedule>(owner, day, schedule, sequence, editing);
    TModalResult result = mrCancel;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return result;
}
