// Pictures of VardexApp's main window, disconnected and connected to a new database, and of its
// log window with three lines.
#include "Formshots.h"
#include "Frmlogs.h"
#include "Globalmgr.h"
#include "Mainform.h"
#include "Shotfolder.h"
#include "User.h"
#include "Vardexapp.h"

namespace {

QImage MainWindow(bool connected) {
    TShotFolder folder;
    TUser::SetHashIterations(1000);
    auto* form = TForm::Create<TMain_Form>();
    form->resize(900, 480);
    if (connected) form->Action("Act_Connect")->Execute();
    if (LogForm) LogForm->Hide();
    QImage image = GrabWindow(form);
    form->Free();
    TUser::SetHashIterations(TUser::DefaultHashIterations);
    return image;
}

TFormShotRegistrar shotDisconnected("mainform_desconectado", [] { return MainWindow(false); });
TFormShotRegistrar shotConnected("mainform_conectado", [] { return MainWindow(true); });

TFormShotRegistrar shotLog("frmlogs", [] {
    auto* log = TForm::Create<TLogForm>();
    log->AddMessage("LOG - Cobertura de plaza P-001\r\nERR - El usuario de conexión es incorrecto\r\n"
                    "EXP - Excepción al inicializar gestores de persistencia: no se pudo abrir la base de datos");
    log->iSetControls();
    QImage image = GrabWindow(log);
    log->Free();
    return image;
});

} // namespace
