// Pictures of what the client session shows: the server's message, the question that cancels a
// wait for the server, the main window's status bar while it waits, and the log-in dialog of the
// connect command with the box that refuses a pair.
#include <memory>
#include <sstream>

#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Dialogrunner.h"
#include "Formshots.h"
#include "Frmbasic.h"
#include "Frmlogin.h"
#include "Usermgrc.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Sessionuiqt.h"
#include "Underoperationc.h"

namespace shots_sessionuiqt {

// Keeps the box the session asks for (answering `answer`) and draws it as the user sees it.
class TCapturedBox : public TDialogRunner {
public:
    explicit TCapturedBox(int answer) : m_Answer(answer), m_Previous(&GetDialogRunner()) {
        InstallSessionUi();
        SetDialogRunner(this);
    }
    ~TCapturedBox() override { SetDialogRunner(m_Previous); }
    int RunBox(const TBoxRequest& box) override {
        m_Box = box;
        return m_Answer;
    }
    int RunForm(TForm&) override { return IDCANCEL; }
    QImage Picture() const {
        std::unique_ptr<QMessageBox> box(CreateMessageBox(m_Box));
        return GrabWindow(box.get());
    }

private:
    int m_Answer;
    TDialogRunner* m_Previous;
    TBoxRequest m_Box;
};

TFormShotRegistrar shotServerMessage("sessionuiqt_mensaje_servidor", [] {
    TCapturedBox captured(IDOK);
    TConnectionMgrC session;
    session.InitConnection();
    std::stringstream reply(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:AsynchronousServerMessage Title=\"Aviso del servidor\" Value=\"El administrador cerrará "
        "el servidor a las 22:00. Guarde los cambios del plan de mayo antes de esa hora.\"/></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope><!--AsynchronousServerMessagePresent" +
        std::string(43, ' ') + "-->");
    session.vAfterExecuteCall("MoveItems", reply);
    return captured.Picture();
});

TFormShotRegistrar shotCancel("sessionuiqt_cancelar_espera", [] {
    TCapturedBox captured(IDNO);
    TUnderOperationC wait("Planificación");
    wait.evCaptureCancel(nullptr);
    return captured.Picture();
});

// The main window's status bar with the bar laid over it, grabbed at the third pause of a wait.
class TWaitingMain : public TBasicForm {
public:
    TWaitingMain() {
        SetCaption("Vardex - Planificación");
        resize(760, 60);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        status = new TStatusBar(this);
        status->SetPanels({260, 160, 200});
        layout->addWidget(status);
        progress = new TProgressBar(status);
        progress->hide();
    }
    TStatusBar* status;
    TProgressBar* progress;
};

TFormShotRegistrar shotWaiting("sessionuiqt_esperando_servidor", [] {
    TCapturedBox captured(IDYES); // the user's cancel ends the wait
    auto* main = TForm::Create<TWaitingMain>();
    TBasicForm::m_StatusBar = main->status;
    TBasicForm::m_Progress = main->progress;
    MessagesMgr->SetStatusBar(main->status);
    main->show();
    main->iShowStatus("Conectado: admin");
    main->iActivaProgressBar();
    main->progress->setValue(37);
    QImage image;
    int pauses = 0;
    TUnderOperationC::SetSleep([&](int) {
        if (++pauses < 3) return;
        image = GrabWindow(main);
        TUnderOperationC::Active()->evCaptureCancel(nullptr);
    });
    TUnderOperationC::Wait("Planificación", 9, GuardProgressBar(main->progress), nullptr);
    TUnderOperationC::SetSleep(nullptr);
    main->iDesactivaProgressBar();
    MessagesMgr->SetStatusBar(nullptr);
    TBasicForm::m_StatusBar = nullptr;
    TBasicForm::m_Progress = nullptr;
    main->Free();
    return image;
});

// The log-in dialog as the connect command opens it when the remembered password is refused.
QImage LoginDialog(bool withStore) {
    auto* dialog = TForm::Create<TLoginForm>(nullptr, std::string("Administrador"),
                                             withStore ? std::string("La contraseña aceptada se recuerda en el depósito "
                                                                     "de claves del escritorio.")
                                                       : TUserMgrC::RememberedNote(),
                                             TLoginCheck());
    dialog->edPassword->setText("Nueva.Clave-7");
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
}

TFormShotRegistrar shotLogin("sessionuiqt_conectarse", [] { return LoginDialog(false); });
TFormShotRegistrar shotLoginStore("sessionuiqt_conectarse_deposito", [] { return LoginDialog(true); });
TFormShotRegistrar shotLoginRefused("sessionuiqt_conectarse_rechazado", [] {
    TCapturedBox captured(IDOK);
    StopMsg(LoginRefusedText);
    return captured.Picture();
});

} // namespace
