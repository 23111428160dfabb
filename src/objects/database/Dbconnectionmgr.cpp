/*
 * Keeps a bounded list of database sessions and lends them out, shared under a name or
 * exclusively. GetConnection reuses a session of the same name, then a free one, then opens a new
 * one through iCreateConnection; iLend stamps the loan, and ReleaseConnection or SetFreeConnection
 * ends it through iTakeBack. The list and the lending marks are guarded by m_Lock, and the helpers
 * iFull, iInPool, iLend and iTakeBack expect their caller to hold it. Table-creation statements
 * live apart, in a process-wide map with its own mutex, from which ControlTable creates tables.
 */
#include "Dbconnectionmgr.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "Datasetmgr.h"
#include "Encoding.h"
#include "Genericquery.h"
#include "Globalmgr.h"

TDBConnectionMgr* ConnectionMgr = nullptr;

namespace {

const char* const kProvider = "MSDataShape.1";
const char* const kDataProvider = "Microsoft.Jet.OLEDB.4.0";

// Atomic because it serves every pool of the process, while each pool's lock covers only its own
// sessions.
std::atomic<uint64_t> s_LendingCounter{0};

// The table-creation statements, shared by every pool of the process.
struct TTableScripts {
    std::mutex Mutex;
    std::multimap<std::string, std::string> Map;
};

// A function-local static is built at first use, so the map is ready whichever caller comes first,
// even during static initialisation.
TTableScripts& Scripts() {
    static TTableScripts scripts;
    return scripts;
}

// The table a statement creates: from the sixth character after the start of the first "TABLE"
// through the "B" of the first "_TB" (positions counted from 1, a missing word at 0).
std::string ScriptKey(const std::string& statement) {
    // For "CREATE TABLE USERS_TB (ID)" the words stand at positions 8 and 19, so start is 14 and
    // length is 19 + 2 - 14 + 1 = 8, which gives "USERS_TB". Without "_TB" the length is negative
    // and the key is empty.
    const size_t table = statement.find("TABLE");
    const size_t tb = statement.find("_TB");
    const long p1 = table == std::string::npos ? 0 : static_cast<long>(table) + 1;
    const long p2 = tb == std::string::npos ? 0 : static_cast<long>(tb) + 1;
    const long start = p1 + 6;
    const long length = p2 + 2 - start + 1;
    if (length < 1 || start > static_cast<long>(statement.size())) return "";
    return statement.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

std::string EnvValue(const std::string& key) {
    // Without GlobalMgr every setting reads as empty, so it has to exist before the pool is
    // constructed.
    return GlobalMgr ? GlobalMgr->GetValueEnv("DataBase", key) : "";
}

} // namespace

bool IsValidSQLName(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// ---------------------------------------------------------------------------------------------
// Construction and settings

TDBConnectionMgr::TDBConnectionMgr() {
    m_Connected = false;
    m_MaxConnections = 4;
    m_Provider = EnvValue("ServerName");
    m_DataSource = EnvValue("dbName");
    m_User = EnvValue("User");
    m_Password = EnvValue("Password"); // the stored, packed form
    // A missing or non-numeric setting gives 4. The mask keeps the low byte, so 260 also becomes
    // 4.
    m_ConnectionType = static_cast<unsigned char>(StrToIntDef(EnvValue("ConnectionType"), 4) & 0xFF);
    LoadTableScripts(EnvValue("ScriptsLocation"));
}

TDBConnectionMgr::~TDBConnectionMgr() {
    // An exception leaving a destructor would end the process, so a failure while emptying the
    // pool is dropped.
    try {
        FreeConnections();
    } catch (...) {
    }
}

void TDBConnectionMgr::SetUserConnection(std::string user, std::string password) {
    m_User = std::move(user);
    m_Password = std::move(password);
}

void TDBConnectionMgr::SetParamsConnection(std::string, std::string database, std::string) {
    // Affects sessions opened from now on; those already in the pool keep the connection string
    // they were made with.
    m_DataSource = std::move(database);
    m_Provider = kProvider;
    m_DataProvider = kDataProvider;
}

std::string TDBConnectionMgr::iGetParamasConnection(TSeance*) const {
    return "Database=\t" + m_DataSource + "\r\n" + "Provider=\t\t" + m_Provider + "\r\n" +
           "Provider dataset=\t" + m_DataProvider;
}

// ---------------------------------------------------------------------------------------------
// Table scripts

std::vector<std::string> TDBConnectionMgr::SplitScripts(const std::string& text) {
    std::vector<std::string> statements;
    const std::vector<std::string> lines = SplitLines(text);
    std::string statement;
    // Lines are joined without a separator, so "CREATE TABLE A_TB (" and "X INT);" become "CREATE
    // TABLE A_TB (X INT)". A word split from the next only by a line break would run into it. A
    // ";" inside a line, or one followed by a space, does not end the statement.
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        if (line.back() == ';') {
            statement += line.substr(0, line.size() - 1);
            statements.push_back(std::move(statement));
            statement.clear();
        } else {
            statement += line;
        }
    }
    // A statement left without its final ";" is not kept.
    return statements;
}

void TDBConnectionMgr::LoadTableScripts(const std::string& path) {
    // The new map is built before the lock is taken, so readers do not wait for the file, and a
    // read that throws leaves the previous statements in place.
    std::multimap<std::string, std::string> map;
    if (!path.empty() && FileExists(path))
        for (std::string& statement : SplitScripts(ReadTextFile(path))) {
            std::string key = ScriptKey(statement);
            // Statements with the same key keep their insertion order in a multimap, so a table's
            // statements later run in file order. One without a recognisable table is stored under
            // the empty key, which ControlTable never looks up.
            map.emplace(std::move(key), std::move(statement));
        }
    std::lock_guard<std::mutex> lock(Scripts().Mutex);
    Scripts().Map = std::move(map);
}

std::multimap<std::string, std::string> TDBConnectionMgr::GetTableScripts() {
    std::lock_guard<std::mutex> lock(Scripts().Mutex);
    // Returns a copy, so the caller can run the statements without holding the mutex, even while
    // another thread loads a new file.
    return Scripts().Map;
}

// ---------------------------------------------------------------------------------------------
// Sessions

TSeance* TDBConnectionMgr::iCreateADOConnection(std::string dataSource, std::string provider,
                                                std::string dataProvider) {
    // The session comes back unopened and outside the pool; the caller owns it and must open it.
    auto session = std::make_unique<TSeance>(4);
    session->GetConnection()->SetConnectionString("Provider=" + provider + ";Data Provider=" + dataProvider +
                                                  ";Data Source=" + dataSource);
    session->SetConnectionTexts(dataSource, provider, dataProvider);
    return session.release();
}

bool TDBConnectionMgr::iFull() const {
    // A limit of zero or less would mean no limit. With the 4 set by the constructor, the pool is
    // full at the fourth session.
    return m_MaxConnections > 0 && static_cast<int>(m_Sessions.size()) >= m_MaxConnections;
}

// Returns false only when the pool is full; a failed open throws, with the connection settings
// added to the message. The caller holds the write lock and adds the session to m_Sessions itself.
// `*session` is written only on success.
bool TDBConnectionMgr::iCreateConnection(TSeance** session) {
    if (iFull()) return false;
    m_Provider = kProvider;
    m_DataProvider = kDataProvider;
    std::unique_ptr<TSeance> created(iCreateADOConnection(m_DataSource, m_Provider, m_DataProvider));
    try {
        created->Open();
    } catch (const std::exception& e) {
        throw EDatabaseError(std::string(e.what()) + "\r\n" + iGetParamasConnection(nullptr));
    }
    *session = created.release();
    return true;
}

bool TDBConnectionMgr::iInPool(const TSeance* session) const {
    // Compares addresses without following the pointer, so a session that has already been deleted
    // can be asked about.
    return session && std::find(m_Sessions.begin(), m_Sessions.end(), session) != m_Sessions.end();
}

void TDBConnectionMgr::iCloseConnection(TSeance* session) {
    TRwWriteGuard guard(m_Lock);
    // A closed session stays in m_Sessions; removing and deleting it is left to the callers that
    // empty the pool. Sessions made by the public CreateConnection are not in the list and are
    // passed over.
    if (!iInPool(session)) return;
    try {
        session->Close();
    } catch (const std::exception& e) {
        throw EDatabaseError(e.what());
    }
}

void TDBConnectionMgr::CloseConnection(TSeance* session) {
    iCloseConnection(session);
}

bool TDBConnectionMgr::CreateConnections(int count, int& created) {
    created = 0;
    bool result = true;
    std::string failure;
    bool failed = false;
    {
        TRwWriteGuard guard(m_Lock);
        try {
            // Stopping at the limit is not a failure: with one session in the pool and 4 asked
            // for, three are made, `created` is 3 and the result is true. Callers that need the
            // exact number must check `created`.
            while (!iFull() && created < count) {
                TSeance* session = nullptr;
                if (!iCreateConnection(&session)) {
                    result = false;
                    break;
                }
                m_Sessions.push_back(session);
                ++created;
            }
        } catch (const std::exception& e) {
            failed = true;
            failure = e.what();
        }
    }
    if (failed) {
        // A failed open empties the whole pool, including sessions that were there before this
        // call, and only then is the failure reported.
        FreeConnections();
        throw EDatabaseError(failure);
    }
    return result;
}

bool TDBConnectionMgr::CreateConnections() {
    int created = 0;
    // The count is dropped, so true also comes back when the pool was already full and nothing was
    // made.
    return CreateConnections(1, created);
}

bool TDBConnectionMgr::IniciarConexion(std::string, std::string database, std::string user,
                                       std::string password) {
    // Cleared first, so that an exception from CreateConnections leaves the pool marked as not
    // connected.
    m_Connected = false;
    SetParamsConnection("", database, "");
    SetUserConnection(user, password);
    int created = 0;
    if (!CreateConnections(4, created)) return false;
    // Success needs four new sessions, so the pool has to be empty beforehand. If one was already
    // there, only three are made, and everything is closed again.
    if (created == 4) {
        m_Connected = true;
        return true;
    }
    FinalizarConexion();
    return false;
}

void TDBConnectionMgr::FinalizarConexion() {
    FreeConnections();
    m_Connected = false;
}

// Deletes lent sessions as well, so pointers still held by borrowers dangle afterwards; queries on
// them must be gone first.
void TDBConnectionMgr::FreeConnections() {
    TRwWriteGuard guard(m_Lock);
    for (TSeance* session : m_Sessions) {
        try {
            // iCloseConnection takes the write lock again, so m_Lock must let its holder re-enter.
            // It also ignores a session missing from m_Sessions, which is why the list is cleared
            // only after the loop.
            iCloseConnection(session);
        } catch (...) {
        }
        delete session;
    }
    m_Sessions.clear();
}

void TDBConnectionMgr::DeleteInactiveConnections() {
    TRwWriteGuard guard(m_Lock);
    if (m_Sessions.empty()) return;
    std::vector<TSeance*> kept;
    for (TSeance* session : m_Sessions) {
        if (session->m_InUse) {
            kept.push_back(session);
            continue;
        }
        try {
            iCloseConnection(session);
        } catch (...) {
        }
        delete session;
    }
    // The list is replaced only after the loop, because iCloseConnection searches m_Sessions and
    // the loop is still walking it.
    m_Sessions = std::move(kept);
}

// ---------------------------------------------------------------------------------------------
// Lending

void TDBConnectionMgr::iLend(TSeance* session, const std::string& sessionName) {
    session->m_InUse = true;
    session->m_SessionName = sessionName;
    session->m_Holders = 1;
    // Each loan gets a new number, starting at 1. If a session is lent as 5 and later as 9, a
    // holder still carrying 5 can no longer release it.
    session->m_Lending = ++s_LendingCounter;
    session->GetConnection()->ClearLost();
}

void TDBConnectionMgr::iTakeBack(TSeance* session) {
    // The transaction is abandoned before the marks are cleared, so the next borrower does not
    // start inside it. m_Lending keeps its value; m_InUse being false is what makes late releases
    // ineffective until the next loan.
    session->AbandonTrans();
    session->m_InUse = false;
    session->m_SessionName.clear();
    session->m_Holders = 0;
}

TSeance* TDBConnectionMgr::GetConnection(const std::string& sessionName, bool& taken) {
    TRwWriteGuard guard(m_Lock);
    taken = false;
    TSeance* firstFree = nullptr;
    // The walk goes on past a free session, because a later one may already carry the name: with a
    // free session first and "X" lent second, a request for "X" joins the second.
    for (TSeance* session : m_Sessions) {
        if (session->m_InUse) {
            // Exclusive loans carry an empty name, so without this test two nameless requests
            // would share one session.
            if (!sessionName.empty() && session->m_SessionName == sessionName) {
                ++session->m_Holders;
                return session;
            }
        } else if (!firstFree) {
            firstFree = session;
        }
    }
    if (firstFree) {
        iLend(firstFree, sessionName);
        taken = true;
        return firstFree;
    }
    TSeance* created = nullptr;
    // Null means that the pool is full and each session is lent; a session that fails to open
    // throws instead. Nothing waits for one to come free.
    if (!iCreateConnection(&created)) return nullptr;
    iLend(created, sessionName);
    m_Sessions.push_back(created);
    taken = true;
    return created;
}

TSeance* TDBConnectionMgr::GetFreeConnection(bool& taken) {
    return GetConnection("", taken);
}

// Handing back changes the lending marks that the counting and the walks by name read, so it
// excludes them: it takes the lock for writing.
void TDBConnectionMgr::SetFreeConnection(TSeance** session) {
    if (!session || !*session) return;
    TRwWriteGuard guard(m_Lock);
    // A session outside the pool is left alone and the caller's pointer stays set; it is nulled
    // only after a real take-back. No lending number is compared here, so this must be called
    // while the loan is still the caller's own.
    if (!iInPool(*session)) return;
    iTakeBack(*session);
    *session = nullptr;
}

void TDBConnectionMgr::FreeConnections(const std::string& sessionName) {
    TRwWriteGuard guard(m_Lock);
    for (TSeance* session : m_Sessions)
        if (session->m_InUse && session->m_SessionName == sessionName) iTakeBack(session);
}

void TDBConnectionMgr::ReleaseConnection(TSeance* session, uint64_t lending) {
    TRwWriteGuard guard(m_Lock);
    if (!iInPool(session) || !session->m_InUse || session->m_Lending != lending) return;
    // With three queries on the shared session the count goes 3, 2, 1, 0, and only the last
    // release takes the session back and rolls back its open transaction.
    if (--session->m_Holders > 0) return;
    iTakeBack(session);
}

TSeance* TDBConnectionMgr::GetConnection(TDataSet* dataset) {
    auto* query = dynamic_cast<TGenericQuery*>(dataset);
    if (!query || !query->GetSeance()) return nullptr;
    // Goes through the connection name instead of returning the query's own pointer, so a session
    // whose name the pool does not hold gives null.
    return GetConnectionByName(query->GetSeance()->GetConnectionName());
}

TSeance* TDBConnectionMgr::GetConnectionByName(const std::string& componentName) {
    TRwReadGuard guard(m_Lock);
    for (TSeance* session : m_Sessions)
        if (session->GetConnectionName() == componentName) return session;
    return nullptr;
}

int TDBConnectionMgr::GetCountConnections(int kind) {
    TRwReadGuard guard(m_Lock);
    if (kind != 1 && kind != 2) return static_cast<int>(m_Sessions.size());
    // With four sessions of which one is lent, kind 1 gives 1, kind 2 gives 3 and any other kind
    // gives 4.
    const bool lent = kind == 1;
    return static_cast<int>(std::count_if(m_Sessions.begin(), m_Sessions.end(),
                                          [&](const TSeance* s) { return s->m_InUse == lent; }));
}

// ---------------------------------------------------------------------------------------------
// Separate sessions and the database

TSeance* TDBConnectionMgr::CreateConnection(std::string, std::string database, std::string name, std::string,
                                            std::string) {
    std::unique_ptr<TSeance> session(iCreateADOConnection(database, m_Provider, m_DataProvider));
    try {
        session->Open();
    } catch (const std::exception& e) {
        throw EDatabaseError(std::string(e.what()) + "\r\n" + iGetParamasConnection(nullptr));
    }
    // The marks are set directly, without iLend, so the session gets no lending number from the
    // pool. ReleaseConnection and SetFreeConnection ignore it, as iInPool does not find it.
    session->m_InUse = true;
    session->m_SessionName = name;
    return session.release();
}

bool TDBConnectionMgr::GetBDNamesFromServer(const std::string&, std::vector<std::string>*) {
    return false;
}

bool TDBConnectionMgr::CreateDatabase(std::string, std::string, std::string, std::string database,
                                      std::string scripts) {
    // Only the embedded engine can be made here; a server database is never created.
    if (m_ConnectionType != 4 || database.empty()) return false;
    const std::vector<std::string> statements = SplitScripts(scripts);
    if (statements.empty()) return false;
    // The file is new and readable by its owner only; an existing file is never touched.
    const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    bool created = false;
    sqlite3* db = nullptr;
    // SQLite accepts the empty file as a new database, so no create flag is needed. NOMUTEX is
    // enough because the handle never leaves this function.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        created = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const std::string& statement : statements) {
            if (!created) break;
            created = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        // Runs only if every statement succeeded; otherwise the transaction is still open and
        // closing the handle rolls it back.
        created = created && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Also called after a failed open, since SQLite usually hands out a handle even then; a null
    // handle is ignored.
    sqlite3_close_v2(db);
    if (!created) {
        // The empty suffix stands for the database file itself, the others for the side files
        // SQLite may leave next to it.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::remove((database + suffix).c_str());
    }
    return created;
}

void TDBConnectionMgr::ControlTable(const std::string& table, const std::string& column) {
    if (!IsValidSQLName(table) || !IsValidSQLName(column) || !DatasetMgr) return;
    std::unique_ptr<TGenericQuery> query;
    try {
        query.reset(DatasetMgr->GetQuery(nullptr));
        if (!query) return;
        // The check reads no row: only whether the column can be selected.
        query->SQL.Add("SELECT " + UpperCase(column) + " FROM " + UpperCase(table) + " WHERE 1=0");
        // Any failure to open counts as a missing column and leads to the creation statements.
        try {
            query->Open();
            return;
        } catch (const std::exception&) {
        }
        query->Close();
        const auto statements = GetTableScripts();
        // The lookup is case-sensitive and uses the name as passed, although the SELECT above
        // upper-cases it, so callers must spell the table as the scripts do.
        const auto range = statements.equal_range(table);
        for (auto it = range.first; it != range.second; ++it) {
            query->SQL.Clear();
            query->SQL.Add(it->second);
            try {
                query->ExecSQL();
            } catch (const EDatabaseError& e) {
                // Passing over "already exists" lets the table's remaining statements run. Any
                // other error ends the loop and is swallowed by the outer catch.
                if (std::string(e.what()).find("already exists") == std::string::npos) throw;
            }
        }
    } catch (...) {
        // The check ends silently; the managers find out when they use the table.
    }
}
