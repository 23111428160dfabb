// The day dialog of a schedule sequence: the day's two blocks of start and end times.
#pragma once

#include "Frmbasic.h"
#include "Schedulegrid.h"

class QPushButton;
class QLabel;
class QTimeEdit;
class TSchedule;
class TSeqSchedule;

class TEditSchedule : public TBasicForm {
    Q_OBJECT
public:
    // Placed 20 pixels up and left of the pointer.
    TEditSchedule(QWidget* owner, int day, TSchedule* schedule, TSeqSchedule* sequence, bool editing);

    // Runs the dialog for the day and frees it; its modal result.
    static TModalResult EditDay(QWidget* owner, int day, TSchedule* schedule, TSeqSchedule* sequence, bool editing);

    void butAceptarClick();
    TDayBlocks Blocks() const;

    QLabel* Label1 = nullptr;
    QTimeEdit* edStartHour1 = nullptr;
    QTimeEdit* edEndHour1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimeEdit* edStartHour2 = nullptr;
    QTimeEdit* edEndHour2 = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    int m_Day;
    bool m_Editing;
    TSeqSchedule* m_Sequence;
};
