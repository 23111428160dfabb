// Pictures of VardexApp's main window, disconnected and connected to a new database, and of its
// log window with three lines.
#include <cstdlib>
#include <filesystem>

#include "Clientfactories.h"
#include "Formshots.h"
#include "Frmlogs.h"
#include "Globalmgr.h"
#include "Mainform.h"
#include "Modelfactories.h"
#include "User.h"
#include "Vardexapp.h"

namespace {

// A new working folder for the picture's time, with the first start's files.
class TShotFolder {
public:
    TShotFolder() {
        m_Dir = (std::filesystem::temp_directory_path() / "formshot-vardex").string() + "/";
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        const char* old = std::getenv("VARDEX_WORKDIR");
        m_Old = old ? old : "";
        ::setenv("VARDEX_WORKDIR", m_Dir.c_str(), 1);
        m_OldEnv = GlobalMgr->GetFileEnv();
        WriteFirstStartDefaults(m_Dir + "Enviroment.xml", ProgramDir());
        GlobalMgr->SetFileEnv(m_Dir + "Enviroment.xml");
        ModelFactories::Install();
        ClientFactories::Install();
    }
    ~TShotFolder() {
        ClientFactories::Uninstall();
        ModelFactories::Uninstall();
        GlobalMgr->SetFileEnv(m_OldEnv);
        if (m_Old.empty())
            ::unsetenv("VARDEX_WORKDIR");
        else
            ::setenv("VARDEX_WORKDIR", m_Old.c_str(), 1);
        std::filesystem::remove_all(m_Dir);
    }

private:
    std::string m_Dir, m_Old, m_OldEnv;
};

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
