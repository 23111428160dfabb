// The dialog asking for a day, or a day and a time of day, near the mouse pointer.
#pragma once

#include <string>

#include "Datetime.h"
#include "Forms.h"

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

class TSelDateTime : public TForm {
    Q_OBJECT
public:
    TSelDateTime(QWidget* owner, TDateTime& value);

    // A day: the result is at 00:00.
    static bool GetDate(QWidget* owner, TDateTime& value, std::string caption = "");
    // A day and a time of day (hours and minutes).
    static bool GetDateTime(QWidget* owner, TDateTime& value, std::string caption = "");
    static bool iGetDateTime(QWidget* owner, TDateTime& value, std::string caption, bool withTime);

    QCalendarWidget* Calendario;
    QTimeEdit* DateTimePicker;
    QPushButton* Aceptar;
    QPushButton* Cancelar;

    void AceptarClick();

private:
    TDateTime& m_Value;
};
