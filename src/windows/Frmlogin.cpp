/*
 * Asks for a user name and a password and keeps asking until the caller's check takes the pair or
 * the user cancels. Execute runs the dialog, and butAceptarClick calls the check, for which an
 * empty answer means accepted and other text is the reason for refusal. Only the user name comes
 * back from Execute; the password reaches the caller through the check alone.
 */
#include "Frmlogin.h"

#include <algorithm>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "Runmodal.h"
#include "Rutinasmsg.h"
#include "Sysutils.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "User.h"

using Transport::Translate;

TLoginForm::TLoginForm(QWidget* owner, const std::string& user, const std::string& note, TLoginCheck check)
    : TForm(owner), m_Check(std::move(check)) {
    SetName("LoginForm");
    SetCaption(Translate("Conectarse"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);

    lbIntro = new QLabel(ToQ(Translate("Escriba el nombre de usuario y la contraseña con los que conectarse a la "
                                       "base de datos.")),
                         this);
    lbIntro->setObjectName("lbIntro");
    lbIntro->setWordWrap(true);
    edUserName = new QLineEdit(ToQ(user), this);
    edUserName->setObjectName("edUserName");
    edPassword = new QLineEdit(this);
    edPassword->setObjectName("edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    lbNote = new QLabel(ToQ(note), this);
    lbNote->setObjectName("lbNote");
    lbNote->setWordWrap(true);
    QPalette grey = lbNote->palette();
    // The note takes the colour of disabled text but stays an enabled label.
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    lbNote->setPalette(grey);

    auto* fields = new QFormLayout;
    fields->addRow(ToQ(Translate("Nombre de usuario")), edUserName);
    fields->addRow(ToQ(Translate("Contraseña")), edPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbIntro);
    layout->addSpacing(4);
    layout->addLayout(fields);
    layout->addWidget(lbNote);
    layout->addSpacing(6);
    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    butAceptar->setObjectName("butAceptar");
    butCancelar->setObjectName("butCancelar");
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });

    // The labels wrap at a width that keeps the dialog small.
    const int width = std::max(360, fields->sizeHint().width());
    lbIntro->setFixedWidth(width);
    lbNote->setFixedWidth(width);
    resize(sizeHint());
    (edUserName->text().isEmpty() ? edUserName : edPassword)->setFocus();
}

void TLoginForm::butAceptarClick() {
    // Blanks around the name are dropped, while the password is passed on exactly as typed.
    const std::string user = Trim(FromQ(edUserName->text()));
    std::string password = FromQ(edPassword->text());
    std::string refused;
    {
        // The hourglass lasts for this block only, so it is gone before a refusal is told.
        TCursorsMgr hourglass(crHourGlass);
        // With no check set, the refusal stays empty and the pair is accepted.
        if (m_Check) refused = m_Check(user, password);
    }
    // Done before the answer is looked at, so an accepted and a refused password both pass through
    // it.
    TUser::WipeText(password);
    if (refused.empty()) {
        // Execute reads the name from this field, so the trimmed form has to be put back before
        // the dialog closes.
        edUserName->setText(ToQ(user));
        SetModalResult(mrOk);
        return;
    }
    // Told over the dialog, which stays open for another try.
    StopMsg(refused);
    edPassword->clear();
    // The keyboard comes back to the dialog, for the password to be typed again.
    activateWindow();
    edPassword->setFocus();
}

bool TLoginForm::Execute(QWidget* owner, std::string& user, const std::string& note, const TLoginCheck& check) {
    // The connect command runs under the hourglass; the dialog is typed into with the arrow.
    TCursorsMgr arrow(crDefault);
    return RunModal<TLoginForm>(TForm::Create<TLoginForm>(owner, user, note, check), nullptr,
                                [&user](TLoginForm& dialog) { user = FromQ(dialog.edUserName->text()); });
}
