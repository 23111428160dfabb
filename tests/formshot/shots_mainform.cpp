// Pictures of VardexApp's main window, disconnected and connected to a new database, and of its
// log window with three lines.
#include "Formshots.h"
#include "Frmlogs.h"
#include "Mainform.h"
#include "Shotconnection.h"

namespace shots_mainform {

QImage MainWindow(bool connected) {
    TShotConnection program("vardex", connected);
    TMain_Form* form = program.Main();
    form->resize(900, 480);
    if (LogForm) LogForm->Hide();
    return GrabWindow(form);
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
