// Dunmere, the database wizard: sets where Vardex keeps its data (the node DataBase of the
// working folder's environment file). It reads no arguments.
#include <exception>

#include "Connectionwizard.h"
#include "Controls.h"
#include "Frmwizard.h"
#include "Globalmgr.h"
#include "Rutinasmsg.h"

int main(int argc, char** argv) {
    TQtApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Wizard de conexión");
    try {
        WizardUseSettings();
        GlobalMgr->SetFileEnv(TGlobalMgr::GetWorkingDir() + "Enviroment.xml");
        TMainForm* form = TForm::Create<TMainForm>();
        QObject::connect(form, &QObject::destroyed, &app, &QApplication::quit);
        form->Show();
        app.exec();
    } catch (const std::exception& e) {
        ErrorMsg(e.what());
    } catch (...) {
        ErrorMsg("");
    }
    return 0;
}
