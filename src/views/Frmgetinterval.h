// The dialog asking for a date interval; one form of it remembers the last interval under a
// key of the settings' "GENERAL" section.
#pragma once

#include <string>

#include "Fecha.h"
#include "Forms.h"

class QCalendarWidget;
class QDateEdit;
class QPushButton;

class TGetInterval : public TForm {
    Q_OBJECT
public:
    TGetInterval(QWidget* owner, TFecha& start, TFecha& end);

    // True when the user accepted; start and end then hold the chosen days at 00:00. Zero dates
    // show today and tomorrow; an empty caption shows "Intervalo" (translated).
    static bool GetDateInterval(QWidget* owner, TFecha& start, TFecha& end, std::string caption = "");
    // As above, starting from the interval kept under key + "_INIT_" + index and
    // key + "_END_" + index, where an accepted interval is kept ("dd/mm/yyyy hh:mm").
    static bool GetDateInterval(QWidget* owner, const std::string& key, short index, TFecha& start, TFecha& end,
                                std::string caption = "");

    QDateEdit* edFechaInicial;
    QDateEdit* edFechaFinal;
    QPushButton* Aceptar;
    QPushButton* Cancelar;

    void AceptarClick();

private:
    TFecha& m_Start;
    TFecha& m_End;
};

// The date editors of the dialogs: "dd/mm/yyyy", a drop-down calendar from Monday with ISO weeks,
// and a date typed taken or refused aloud (TTypedDate).
void SetupDateEdit(QDateEdit* edit);
void SetupCalendar(QCalendarWidget* calendar);
QDate ToQDate(TDateTime value);
TDateTime FromQDate(const QDate& date);
