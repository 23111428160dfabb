#include "Vardexapp.h"

#include <climits>
#include <exception>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Clientfactories.h"
#include "Clientstart.h"
#include "Controls.h"
#include "Editorservices.h"
#include "Editorsservices.h"
#include "Employeewindows.h"
#include "Encoding.h"
#include "Fcalendar.h"
#include "Fplannbrowser.h"
#include "Frmreportorganize.h"
#include "Frmhelp.h"
#include "Globalmgr.h"
#include "Keychainstore.h"
#include "Maincommands.h"
#include "Mainform.h"
#include "Messagepump.h"
#include "Modelfactories.h"
#include "Plannwindows.h"
#include "Rutinasmsg.h"
#include "Sessionuiqt.h"
#include "Tactivitybrowser.h"
#include "Timportbrowser.h"
#include "Tobjectsbrowser.h"
#include "Translate.h"
#include "Windowservices.h"
#include "Xmldoc.h"

namespace {

void QtProcessMessages() {
    QCoreApplication::processEvents();
}

} // namespace

void InstallProgram() {
    ModelFactories::Install();
    ClientFactories::Install();
    // The window layer's answers to the client managers, and the main window's commands.
    InstallPlannWindows();
    WindowServices.OnStopMsg = [](const std::string& text) { StopMsg(text); };
    WindowServices.OnReportOrganize = [](TWindowRef owner, const std::string& title, TTimePointType type,
                                         TListPointsMgr points) {
        TReportOrganize::ExecuteModal(static_cast<QWidget*>(owner), title, type, points);
    };
    InstallBrowsers();
    InstallPostAndCatalogueBrowsers();
    InstallEditorServices();
    InstallEditorsServices();
    THelpWindow::Install();
    InstallImportWindows();
    InstallMainCommands();
    InstallCalendarViews();
    InstallEmployeeWindows();
    InstallPlannWindowsOfEditor();
    InstallSessionUi();
}

void RemoveProgram() {
    THelpWindow::Uninstall();
    RemoveSessionUi();
    WindowServices.Clear();
    MainCommands.Clear();
    SetMainDelayAdder(nullptr);
    TDockablesRegistry::RegisterFactory(nullptr);
    EmployeeCalendarEvents = {};
    ClientFactories::Uninstall();
    ModelFactories::Uninstall();
}

std::unique_ptr<QTranslator> InstallQtTranslation(bool translated) {
    // Translated, the program speaks the dictionary's language, which Qt's catalogues do not name.
    if (translated || !QCoreApplication::instance()) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

std::string ProgramDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void WriteFirstStartDefaults(const std::string& envFile, const std::string& programDir) {
    if (FileExists(envFile)) return;
    const std::string workDir = TGlobalMgr::GetWorkingDir();
    const std::string database = workDir + "Vardex.db";
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node root = doc->append_child("DATAPACKET");
    auto node = [&root](const char* name, std::initializer_list<std::pair<const char*, std::string>> keys) {
        pugi::xml_node n = root.append_child(name);
        for (const auto& [key, value] : keys) n.append_child(key).text().set(value.c_str());
    };
    node("DataBase", {{"ServerName", ""},
                      {"User", ""},
                      {"Password", ""},
                      {"dbName", database},
                      {"ConnectionType", "4"},
                      {"ScriptsLocation", programDir + "Vardex.sql"}});
    node("CONTROL_PRESENCIA", {{"ACTIVE", "0"}, {"FREQUENCE", "5min"}, {"FILENAME", ""}, {"TOLERANCIA", "5min"}});
    SaveXMLFile(*doc, envFile, true);
    if (!FileExists(database)) {
        const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
}

bool TranslationSwitch(const std::string& localization) {
    return StrToIntDef(Trim(localization), 0) > 0;
}

int VardexMain(int argc, char** argv) {
    // The tests run the entry inside their own application.
    std::unique_ptr<TQtApplication> own;
    if (!QCoreApplication::instance()) own = std::make_unique<TQtApplication>(argc, argv);
    QApplication::setApplicationName("Vardex");
    QApplication::setApplicationDisplayName("Vardex");
    SetProcessMessagesHook(&QtProcessMessages);
    TKeychainStore keychain;
    std::unique_ptr<QTranslator> qtTexts;
    try {
        GlobalMgr->SetConfigFile("Vardex.ini");
        const std::string envFile = TGlobalMgr::GetWorkingDir() + "Enviroment.xml";
        WriteFirstStartDefaults(envFile, ProgramDir());
        GlobalMgr->SetFileEnv(envFile);
        bTransActivated = TranslationSwitch(GlobalMgr->GetValueEnv("General", "LOCALIZATION"));
        InitTRANS(TGlobalMgr::GetWorkingDir() + GlobalMgr->GetValueEnv("General", "LOCALIZATION_FILE"));
        qtTexts = InstallQtTranslation(bTransActivated);
        if (TKeychainStore::Available()) LoginSetting::SetSecretStore(&keychain);
        InstallProgram();
        Main_Form = TForm::Create<TMain_Form>();
        Main_Form->setAttribute(Qt::WA_DeleteOnClose, false);
        // The program ends with its main window, whatever other window is still open.
        Main_Form->OnClosed = [] { QCoreApplication::exit(0); };
        Main_Form->Show();
        QApplication::exec();
    } catch (const std::exception& e) {
        ErrorMsg(e.what());
    } catch (...) {
        ErrorMsg("");
    }
    if (Main_Form) {
        TMain_Form* form = Main_Form;
        Main_Form = nullptr;
        form->Free();
    }
    LoginSetting::SetSecretStore(nullptr);
    RemoveProgram();
    qtTexts.reset();
    try {
        EndTRANS();
    } catch (...) {
    }
    SetProcessMessagesHook(nullptr);
    return 0;
}
