// The pool of sessions to the system's database.
//
// The pool reads its settings from the environment node DataBase (ServerName, dbName, User,
// Password, ConnectionType, ScriptsLocation), builds the connection string of every session,
// lends sessions by session name, creates new ones on demand up to four, takes them back and
// closes them. It also keeps the table-creation statements read from the scripts file, with
// which ControlTable creates a missing table.
//
// Lending: a session lent under a non-empty name is shared by every caller that asks for that
// name; only the first caller gets `taken`. Each caller holds the session until it releases it
// (ReleaseConnection); the session goes back to the pool when the last holder is done, and its
// open transaction is rolled back then. SetFreeConnection takes a session back at once, whoever
// still holds it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Rwlock.h"
#include "Tseance.h"

class TDataSet;

// True when `name` may stand in SQL text as a table or column name: letters, digits and "_".
bool IsValidSQLName(const std::string& name);

class TDBConnectionMgr {
public:
    // Reads the node DataBase of the environment file; creates no session. A scripts file that
    // exists but cannot be read throws EInOutError.
    TDBConnectionMgr();
    ~TDBConnectionMgr();
    TDBConnectionMgr(const TDBConnectionMgr&) = delete;
    TDBConnectionMgr& operator=(const TDBConnectionMgr&) = delete;

    void SetUserConnection(std::string user, std::string password);
    // Only the database is used; the other two are kept for the callers' sake.
    void SetParamsConnection(std::string server, std::string database, std::string name);
    unsigned char GetConnectionType() const { return m_ConnectionType; }
    // The database wizard sets the engine of its choice before testing.
    void SetConnectionType(unsigned char type) { m_ConnectionType = type; }
    int GetMaxConnections() const { return m_MaxConnections; }
    bool IsConnected() const { return m_Connected; }

    // Filling and emptying the pool.
    bool CreateConnections(int count, int& created);
    bool CreateConnections();
    bool IniciarConexion(std::string server, std::string database, std::string user, std::string password);
    void FinalizarConexion();
    void FreeConnections();
    void DeleteInactiveConnections();
    void CloseConnection(TSeance* session);

    // Lending.
    TSeance* GetConnection(const std::string& sessionName, bool& taken);
    TSeance* GetFreeConnection(bool& taken);
    void SetFreeConnection(TSeance** session);
    void FreeConnections(const std::string& sessionName);
    // A holder of a session lent under a name is done with it; `lending` is the number the session
    // carried when the holder got it (TSeance::GetLending), so that a late release never touches
    // a later lending of the same session.
    void ReleaseConnection(TSeance* session, uint64_t lending);
    TSeance* GetConnection(TDataSet* dataset);
    TSeance* GetConnectionByName(const std::string& componentName);
    // 1: lent sessions, 2: free sessions, anything else: all sessions.
    int GetCountConnections(int kind);

    // A session of its own on `database`, opened and marked in use, outside the pool: the caller
    // owns it and deletes it. Throws EDatabaseError when it does not open.
    TSeance* CreateConnection(std::string server, std::string database, std::string name, std::string user,
                              std::string password);
    bool GetBDNamesFromServer(const std::string& server, std::vector<std::string>* list);
    // Makes the SQLite file `database` (which must not exist yet), readable by its owner only,
    // and runs every statement of the scripts text in one transaction; a failure leaves no file.
    // No server database is made: false for the other engines.
    bool CreateDatabase(std::string server, std::string user, std::string password, std::string database,
                        std::string scripts);

    // When `column` of `table` cannot be read, runs the table's creation statements; a statement
    // whose object already exists is passed over. Names outside letters, digits and "_" are
    // refused. Failures end the check silently.
    void ControlTable(const std::string& table, const std::string& column);

    // The table-creation statements of the process, by table name in the file's order.
    static std::multimap<std::string, std::string> GetTableScripts();
    // Reads a scripts file into the statements of the process (the constructor does it with
    // DataBase/ScriptsLocation): a missing file leaves them empty.
    static void LoadTableScripts(const std::string& path);
    // The statements of a scripts text: its first two lines are not read; a statement runs to
    // the line that ends with ";" (dropped), lines joined as they are.
    static std::vector<std::string> SplitScripts(const std::string& text);

    // "Database=\t<data source>\r\nProvider=\t\t<provider>\r\nProvider dataset=\t<data provider>"
    std::string iGetParamasConnection(TSeance* session) const;

protected:
    TSeance* iCreateADOConnection(std::string dataSource, std::string provider, std::string dataProvider);
    bool iCreateConnection(TSeance** session);
    void iCloseConnection(TSeance* session);

private:
    bool iInPool(const TSeance* session) const;
    bool iFull() const;
    void iLend(TSeance* session, const std::string& sessionName);
    void iTakeBack(TSeance* session);

    unsigned char m_ConnectionType = 4;
    int32_t m_MaxConnections = 4;
    bool m_Connected = false;
    std::vector<TSeance*> m_Sessions;
    TRwLock m_Lock;
    std::string m_User;
    std::string m_Password;
    std::string m_Provider;
    std::string m_DataSource;
    std::string m_DataProvider;
};

// The process's pool.
extern TDBConnectionMgr* ConnectionMgr;
