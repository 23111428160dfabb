// The log-in dialog of the connect command: the user name and the password (typed hidden), a line
// on where an accepted password is remembered, "Aceptar" and "Cancelar". "Aceptar" hands the pair
// to the caller's check; a refused pair is told in a box over the dialog, which stays open with
// the name and an empty password to type again.
#pragma once

#include <string>

#include "Forms.h"
#include "Sessionui.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TLoginForm : public TForm {
    Q_OBJECT
public:
    TLoginForm(QWidget* owner, const std::string& user, const std::string& note, TLoginCheck check);

    // Runs the dialog modally until a pair is accepted (true, its user name in `user`) or the
    // user cancels (false). Without a check the first pair is taken.
    static bool Execute(QWidget* owner, std::string& user, const std::string& note, const TLoginCheck& check);

    void butAceptarClick();

    QLabel* lbIntro = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbNote = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    TLoginCheck m_Check;
};
