/*
 * Drives a four-page wizard that picks an environment file, a server, a user and a database, and
 * stores the choice in the file's DataBase node. Values carries the input from page to page, while
 * Next checks the current page and loads what the following ones need; the connection manager
 * exists once page 0 has been passed. Accept creates the database if it is missing, tries the
 * connection and writes the keys last, so a failed trial leaves the stored settings alone.
 */
#include "Connectionwizard.h"

#include <filesystem>
#include <system_error>

#include "Dbconnectionmgr.h"
#include "Dialogrunner.h"
#include "Encoding.h"
#include "Globalmgr.h"
#include "Rutinasmsg.h"
#include "Tinflaterdeflater.h"

namespace {

const char* const kNode = "DataBase";

// Keeps the final slash: "/data/env.xml" gives "/data/", and a bare "env.xml" gives an empty
// string.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The counterpart of DirectoryOf: the two results joined give the path back.
std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void WizardUseSettings() {
    if (FileExists(TGlobalMgr::GetWorkingDir() + "Vardex.ini")) GlobalMgr->SetConfigFile("Vardex.ini");
}

// An empty name stays empty, which Accept relies on to notice that no database was given. A
// relative name is appended to the working folder as it is, so that folder must end with a slash.
std::string WizardDatabasePath(const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    return TGlobalMgr::GetWorkingDir() + name;
}

TConnectionWizard::TConnectionWizard() {
    Values.ConfigFile = GlobalMgr->GetFileEnv();
}

TConnectionWizard::~TConnectionWizard() = default;

std::string TConnectionWizard::PageTitle(int page) {
    switch (page) {
    case 0: return " Archivo de configuración";
    case 1: return " Servidor de bases de datos";
    case 2: return " Usuario de acceso al servidor de BD's";
    default: return " Selección de base de datos";
    }
}

// ConfigFile changes only when the dialog answers true; otherwise the earlier path stays.
bool TConnectionWizard::ChooseFile() {
    if (!CanChooseFile()) return false;
    TFileRequest request;
    request.InitialDir = DirectoryOf(Values.ConfigFile);
    request.FileName = NameOf(Values.ConfigFile);
    request.DefaultExt = "*.xml";
    request.Filter = "Scripts|*.xml|Todos los archivos|*.*";
    request.MustExist = true;
    std::string chosen;
    if (!GetDialogRunner().RunFile(request, chosen)) return false;
    Values.ConfigFile = chosen;
    return true;
}

bool TConnectionWizard::iCreateConfigFile() {
    const std::string& path = Values.ConfigFile;
    if (!AceptaMsg("El archivo de configuración \"" + path + "\" no existe. ¿Desea crearlo?")) return false;
    // Reading a file that is not there starts it empty: the accept fills its node DataBase.
    GlobalMgr->SetFileEnv(path);
    // A successful load does not prove that the file was made, so its presence on disk is checked
    // as well.
    if (GlobalMgr->LoadEnviroment() && FileExists(path)) return true;
    ErrorMsg("No fue posible crear el archivo de configuración \"" + path +
             "\" (compruebe que la carpeta existe y que puede escribir en ella)");
    return false;
}

// m_Loaded is set last, so after a failure here Next reads the file again on the following try.
bool TConnectionWizard::iLoad() {
    GlobalMgr->SetFileEnv(Values.ConfigFile);
    if (!GlobalMgr->LoadEnviroment()) {
        ErrorMsg("No fue posible leer el archivo de configuración \"" + Values.ConfigFile + "\"");
        return false;
    }
    try {
        m_ConnectionMgr = std::make_unique<TDBConnectionMgr>();
    } catch (const std::exception& e) {
        ErrorMsg(e.what());
        return false;
    }
    Values.ServerType = kAccess;
    Values.Server = GlobalMgr->GetValueEnv(kNode, "ServerName");
    Values.User = GlobalMgr->GetValueEnv(kNode, "User");
    Values.Database = GlobalMgr->GetValueEnv(kNode, "dbName");
    m_Loaded = true;
    return true;
}

// The page number moves on only after the checks of the current page pass; any false leaves the
// user where they were.
bool TConnectionWizard::Next() {
    switch (m_Page) {
    case 0:
        if (Values.ConfigFile.empty()) {
            ErrorMsg("Elija el archivo de configuración");
            return false;
        }
        // Once loaded, going back to page 0 and forward again skips the reading, so values edited
        // on later pages are not overwritten by those of the file.
        if (!m_Loaded && !FileExists(Values.ConfigFile) && !iCreateConfigFile()) return false;
        if (!m_Loaded && !iLoad()) return false;
        break;
    case 1:
        // The embedded engine has no server: its box is disabled and never asked for.
        if (ServerEnabled() && Values.Server.empty()) return false;
        break;
    case 2:
        if (ServerEnabled()) {
            if (!m_ConnectionMgr) return false;
            // The user is set before the server is asked for its names, with an empty password.
            m_ConnectionMgr->SetUserConnection(Values.User, std::string());
            std::vector<std::string> names;
            if (!m_ConnectionMgr->GetBDNamesFromServer(Values.Server, &names)) return false;
            Values.DatabaseNames = names;
            // The first name listed replaces the database read from the file. An empty list leaves
            // that one in place.
            if (!names.empty()) Values.Database = names.front();
        }
        break;
    // Page 3 is the last: from there the wizard ends through Accept.
    default: return false;
    }
    ++m_Page;
    return true;
}

bool TConnectionWizard::Previous() {
    if (!CanGoBack()) return false;
    --m_Page;
    return true;
}

// Uses m_ConnectionMgr unchecked, so the caller must have made sure it exists, as Accept does on
// entry.
bool TConnectionWizard::iCreateMissing(const std::string& database) {
    const char* const failure = "No fue posible crear la base de datos (compruebe que el archivo de scripts es correcto)";
    if (Values.Scripts.empty()) {
        ErrorMsg(failure);
        return false;
    }
    std::string scripts;
    try {
        scripts = RutinasText::Decode64AndUnzip(Values.Scripts);
    } catch (const std::exception&) {
        // Scripts that cannot be decoded are treated like empty ones: one message covers both, and
        // CreateDatabase is not called.
        scripts.clear();
    }
    if (scripts.empty() ||
        !m_ConnectionMgr->CreateDatabase(Values.Server, Values.User, std::string(), database, scripts)) {
        ErrorMsg(failure);
        return false;
    }
    return true;
}

bool TConnectionWizard::iWrite(const std::string& database) {
    // The keys go to the file in one save: a failure leaves it as it was. No password: the
    // node's Password, if it has one, is left untouched, as is every other key and node.
    const bool written =
        GlobalMgr->SetValuesEnv(kNode, {{"ServerName", Values.Server},
                                        {"User", Values.User},
                                        {"dbName", database},
                                        {"ConnectionType", std::to_string(Values.ServerType + 2)}});
    if (!written) {
        // The document in memory goes back to what the file holds.
        GlobalMgr->SetFileEnv(Values.ConfigFile);
        ErrorMsg("No fue posible grabar los datos");
    }
    // The result is kept from before the reload, so restoring the document does not hide the
    // failed save.
    return written;
}

bool TConnectionWizard::Accept() {
    if (!m_ConnectionMgr) return false;
    // Works on a copy: the resolved path is what gets tested and saved, while Values.Database
    // keeps what the user entered.
    std::string database = Values.Database;
    bool created = false;
    if (Values.ServerType == kAccess) {
        database = WizardDatabasePath(database);
        if (database.empty()) {
            ErrorMsg("Indique el archivo de la base de datos");
            return false;
        }
        if (!FileExists(database)) {
            // A database is made only in a folder that is there: the scripts are not to blame.
            std::string folder = DirectoryOf(database);
            // Drops the final slash for the check and the message: "/data/db/" becomes "/data/db".
            // The root "/" is one character long and stays whole.
            if (folder.size() > 1) folder.pop_back();
            std::error_code error;
            // With the error_code form a folder that cannot be examined counts as missing instead
            // of throwing.
            if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
                ErrorMsg("La carpeta \"" + folder + "\" no existe: elija una carpeta existente para la base de datos");
                return false;
            }
            if (!AceptaMsg("La base de datos no existe. ¿Desea crearla?")) return false;
            if (!iCreateMissing(database)) return false;
            created = true;
        }
    } else if (!Values.DatabaseNames.empty()) {
        // The name is compared exactly, case included, and one that is not in the server's list is
        // created without asking. With an empty list this check is skipped and the trial
        // connection decides.
        bool listed = false;
        for (const std::string& name : Values.DatabaseNames) listed = listed || name == database;
        if (!listed && !iCreateMissing(database)) return false;
    }
    bool connected = false;
    try {
        // The same offset as in iWrite, so the type tried is the type saved: a ServerType of 1
        // becomes 3 in both places. The two must change together.
        m_ConnectionMgr->SetConnectionType(static_cast<unsigned char>(Values.ServerType + 2));
        m_ConnectionMgr->SetParamsConnection(Values.Server, database, "TestConnection");
        m_ConnectionMgr->SetUserConnection(Values.User, std::string());
        connected = m_ConnectionMgr->CreateConnections();
        // The connections served as a trial and are released before anything is written; the
        // result was already kept in connected.
        m_ConnectionMgr->FreeConnections();
    } catch (const std::exception& e) {
        ErrorMsg(e.what());
        return false;
    }
    if (!connected) return false;
    if (m_Loaded && !iWrite(database)) return false;
    // The window closes next: the user is told what was done.
    const std::string quoted = "\"" + database + "\"";
    Mensaje(created ? "Se ha creado la base de datos " + quoted + ". Vardex la usará en su próxima conexión."
                    : "Vardex usará la base de datos " + quoted + " en su próxima conexión.",
            "Conexión a la base de datos");
    return true;
}
