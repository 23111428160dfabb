// The dialog asking for a time of day ("hh:mm").
#pragma once

#include <string>

#include "Datetime.h"
#include "Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TEditTime : public TForm {
    Q_OBJECT
public:
    explicit TEditTime(QWidget* owner);

    // True when the user accepted a valid time: the value is then that time on day zero (the
    // caller adds the day it needs).
    static bool EditTime(QWidget* owner, TDateTime& value, std::string caption = "");

    QLabel* Label;
    QLineEdit* edTime;
    QPushButton* Aceptar;
    QPushButton* Cancelar;

    // Refuses a time outside 00:00 to 23:59 ("La hora no es válida") and stays open.
    void AceptarClick();
};

// Reads "hh:mm" (00:00 to 23:59); false for anything else.
bool TryReadTimeOfDay(const std::string& text, TDateTime& out);
