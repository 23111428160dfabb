// What the database wizard does, without widgets of its own: the page it is on and the rules
// to leave it, reading the environment file once, and the accept (creating a missing SQLite
// database from the carried scripts, testing the connection, writing the node DataBase).
// SQLite takes no password: the wizard neither reads nor writes one, and a Password the file
// already holds stays exactly as it was.
// Its boxes and the file choice go through the dialog runner.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TDBConnectionMgr;

// The values the pages show and edit.
struct TWizardValues {
    std::string ConfigFile;
    std::string Server;
    int ServerType = 2; // 0 SQL Server, 1 Oracle, 2 Access (the embedded engine)
    std::string User;
    std::string Database;
    std::vector<std::string> DatabaseNames; // the server's databases, when it lists them
    std::string Scripts;                    // the creation scripts, packed
};

class TConnectionWizard {
public:
    static constexpr int kPages = 4;
    static constexpr int kAccess = 2;

    TConnectionWizard();
    ~TConnectionWizard();
    TConnectionWizard(const TConnectionWizard&) = delete;
    TConnectionWizard& operator=(const TConnectionWizard&) = delete;

    TWizardValues Values;

    int Page() const { return m_Page; }
    bool Loaded() const { return m_Loaded; }
    TDBConnectionMgr* ConnectionMgr() const { return m_ConnectionMgr.get(); }

    static std::string PageTitle(int page);
    bool CanGoBack() const { return m_Page >= 1; }
    bool CanGoOn() const { return m_Page < kPages - 1; }
    bool CanAccept() const { return m_Page == kPages - 1; }
    // The server box is used only by the server engines.
    bool ServerEnabled() const { return Values.ServerType < kAccess; }
    // The file can be chosen until it has been read: the file shown is the file written.
    bool CanChooseFile() const { return !m_Loaded; }

    // "···": the file dialog on the file shown; true when another file was chosen.
    bool ChooseFile();
    // "siguiente >>": true when the page's condition held and the page moved on; on the first
    // page a missing environment file is offered to be made.
    bool Next();
    // "<< Anterior": true when the page moved back.
    bool Previous();
    // A name chosen in the server's list.
    void ChooseDatabase(const std::string& name) { Values.Database = name; }
    // "aceptar": true when the connection was tested and the node written (the window closes).
    bool Accept();

private:
    // Asks whether the missing environment file is to be made, and makes it empty.
    bool iCreateConfigFile();
    bool iLoad();
    bool iCreateMissing(const std::string& database);
    bool iWrite(const std::string& database);

    int m_Page = 0;
    bool m_Loaded = false;
    std::unique_ptr<TDBConnectionMgr> m_ConnectionMgr;
};

// Names the program's settings file ("Vardex.ini" of the working folder) when the folder holds
// one: the wizard reads it and writes none, so it makes none either.
void WizardUseSettings();

// The database's path as the engine opens it: a relative name is taken against the working folder.
std::string WizardDatabasePath(const std::string& name);
