#include "Vardexapp.h"

#include <climits>
#include <exception>
#include <memory>
#include <vector>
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

namespace {

// A key the program reads: its value in a new file, and the value it gets when a section that
// is there lacks it (one that reads as the key's absence, so adding it changes nothing).
struct TEnvKey {
    const char* Name;
    std::string Default;
    std::string Added;
};

struct TEnvSection {
    const char* Name;
    std::vector<TEnvKey> Keys;
};

// The sections the program needs, with their defaults: the local database of the working
// folder, the scripts beside the program, the presence control off.
std::vector<TEnvSection> NeededSections(const std::string& database, const std::string& programDir) {
    const std::string scripts = programDir + "Vardex.sql";
    return {
        {"DataBase",
         {{"ServerName", "", ""},
          {"User", "", ""},
          {"Password", "", ""},
          {"dbName", database, ""},
          {"ConnectionType", "4", ""},
          // Without the scripts no table of a new database could be made.
          {"ScriptsLocation", scripts, scripts}}},
        {"CONTROL_PRESENCIA",
         {{"ACTIVE", "0", ""}, {"FREQUENCE", "5min", ""}, {"FILENAME", "", ""}, {"TOLERANCIA", "5min", ""}}}};
}

// Adds to the document's root what the program needs and the file lacks; true when something was
// added.
bool AddNeededSections(pugi::xml_node root, const std::vector<TEnvSection>& sections) {
    bool added = false;
    for (const TEnvSection& section : sections) {
        pugi::xml_node node = FindElement(root, section.Name);
        const bool whole = !node;
        if (whole) node = root.append_child(section.Name);
        for (const TEnvKey& key : section.Keys) {
            if (!whole && FindElement(node, key.Name)) continue;
            node.append_child(key.Name).text().set((whole ? key.Default : key.Added).c_str());
            added = true;
        }
    }
    return added;
}

} // namespace

void WriteFirstStartDefaults(const std::string& envFile, const std::string& programDir) {
    const std::string database = TGlobalMgr::GetWorkingDir() + "Vardex.db";
    const std::vector<TEnvSection> sections = NeededSections(database, programDir);
    // Read and written under the writers' lock, as every write of the file (the database wizard
    // may be writing it).
    TEnvWriteLock lock(envFile);
    std::string text;
    if (FileExists(envFile)) {
        // A file that cannot be read, or is not XML, is left as it is: the program says so
        // when it reads it.
        if (!TryReadTextFile(envFile, text)) return;
        if (!Trim(text).empty()) {
            TXMLDocumentPtr doc = CreateXMLDocument();
            if (!TryLoadXMLText(*doc, text)) return;
            pugi::xml_node root = doc->document_element();
            if (!root) return;
            if (!AddNeededSections(root, sections)) return;
            try {
                SaveXMLFile(*doc, envFile, true);
            } catch (const std::exception&) {
            }
            return;
        }
    }
    TXMLDocumentPtr doc = CreateXMLDocument();
    AddNeededSections(doc->append_child("DATAPACKET"), sections);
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
    // The program's name, but no display name: the desktop would add it to every window's title,
    // and the main window's caption names the program already.
    QApplication::setApplicationName("Vardex");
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
    // An application that outlives the entry (the tests') must not get the quit that closing
    // the last window posted: it would end the next event loop it runs, a dialog's among them.
    if (!own) QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return 0;
}
