#include "Tseance.h"

#include <atomic>
#include <unordered_map>

#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = TDBConnection::BusyTimeoutMs;
// The page cache of a connection: 32 MB.
const char* const kCacheSizePragma = "PRAGMA cache_size=-32768";
// How many unused statements a connection keeps for texts that come again.
constexpr size_t kKeptStatements = 48;

std::atomic<unsigned> s_SessionCounter{0};
std::atomic<uint64_t> s_OpenCounter{0};

// The open connections, by the serial of their opening.
std::mutex s_OpenMutex;
std::unordered_map<uint64_t, const TDBConnection*> s_Open;

using TLock = std::lock_guard<std::recursive_mutex>;

std::string SavepointName(int level) {
    return "VARDEX_SP" + std::to_string(level);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDBConnection

TDBConnection::TDBConnection(const std::string& name) : m_Name(name) {}

TDBConnection::~TDBConnection() {
    Close();
}

bool TDBConnection::IsOpen(const TDBConnection* connection, uint64_t serial) {
    std::lock_guard<std::mutex> lock(s_OpenMutex);
    auto it = s_Open.find(serial);
    return it != s_Open.end() && it->second == connection;
}

std::string TDBConnection::GetDataSource() const {
    // Key=value pairs separated by ";", keys compared without regard to case.
    size_t pos = 0;
    while (pos <= m_ConnectionString.size()) {
        size_t end = m_ConnectionString.find(';', pos);
        if (end == std::string::npos) end = m_ConnectionString.size();
        std::string pair = m_ConnectionString.substr(pos, end - pos);
        size_t eq = pair.find('=');
        if (eq != std::string::npos && SameText(Trim(pair.substr(0, eq)), "Data Source"))
            return Trim(pair.substr(eq + 1));
        pos = end + 1;
    }
    return "";
}

sqlite3* TDBConnection::OpenEngine(const std::string& path) {
    sqlite3* db = nullptr;
    // Never SQLITE_OPEN_CREATE: a missing database is an error, not a new empty file. The
    // session lent under the default name is shared by the queries of every thread that asks for
    // one without a session of its own: the connection's own lock serialises them, once per use
    // of a statement instead of once per call to the engine.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw EDatabaseError("No se pudo abrir la base de datos \"" + path + "\": " + why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Several sessions share the file: readers must not block the writer. This also reads the
    // file's header, so a file that is not a database fails here. The foreign keys that the
    // tables declare hold: they are declared to be checked at commit, so a transaction that
    // breaks one fails as a whole when it commits.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON"}) {
        char* err = nullptr;
        rc = sqlite3_exec(db, pragma, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string why = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            sqlite3_close_v2(db);
            throw EDatabaseError("No se pudo abrir la base de datos \"" + path + "\": " + why);
        }
    }
    // Plans of many thousand items are read whole: a page cache that holds them spares reading
    // the file again at every load (the engine's default keeps 2 MB).
    sqlite3_exec(db, kCacheSizePragma, nullptr, nullptr, nullptr);
    return db;
}

void TDBConnection::Open() {
    TLock lock(m_Mutex);
    if (m_Handle) return;
    const std::string path = GetDataSource();
    if (path.empty()) throw EDatabaseError("No se ha indicado el fichero de la base de datos");
    m_Handle = OpenEngine(path);
    m_TransLevel = 0;
    m_OpenSerial = ++s_OpenCounter;
    std::lock_guard<std::mutex> registry(s_OpenMutex);
    s_Open[m_OpenSerial] = this;
}

void TDBConnection::Close() {
    TLock lock(m_Mutex);
    if (!m_Handle) return;
    {
        std::lock_guard<std::mutex> registry(s_OpenMutex);
        s_Open.erase(m_OpenSerial);
    }
    iFinalizeKept();
    if (m_TransLevel > 0) {
        m_Lost = true;
        if (!sqlite3_get_autocommit(m_Handle)) sqlite3_exec(m_Handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    m_TransLevel = 0;
    iEndPending(1, false);
    // Statements still prepared by queries keep the connection alive until they are finalised.
    sqlite3_close_v2(m_Handle);
    m_Handle = nullptr;
    iFinalizeKept(); // any kept by another thread meanwhile
}

void TDBConnection::iRequireConnected() const {
    if (!m_Handle) throw EDatabaseError("La conexión con la base de datos no está abierta");
}

std::string TDBConnection::LastError() const {
    TLock lock(m_Mutex);
    return m_Handle ? sqlite3_errmsg(m_Handle) : "";
}

sqlite3_stmt* TDBConnection::TakeStatement(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_KeptMutex);
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it)
        if (it->first == text) {
            sqlite3_stmt* st = it->second;
            m_Kept.erase(std::next(it).base());
            // A statement of an earlier opening is not handed out (the close finalises it).
            if (sqlite3_db_handle(st) == m_Handle) return st;
            m_Kept.emplace_back(std::string(), st);
            return nullptr;
        }
    return nullptr;
}

void TDBConnection::KeepStatement(const std::string& text, sqlite3_stmt* statement) {
    if (!statement) return;
    sqlite3_stmt* evicted = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_KeptMutex);
        if (!m_Handle || sqlite3_db_handle(statement) != m_Handle) {
            evicted = statement;
        } else {
            if (m_Kept.size() >= kKeptStatements) {
                evicted = m_Kept.front().second;
                m_Kept.erase(m_Kept.begin());
            }
            m_Kept.emplace_back(text, statement);
        }
    }
    if (evicted) {
        TLock lock(m_Mutex);
        sqlite3_finalize(evicted);
    }
}

void TDBConnection::iFinalizeKept() {
    std::vector<std::pair<std::string, sqlite3_stmt*>> kept;
    {
        std::lock_guard<std::mutex> lock(m_KeptMutex);
        kept.swap(m_Kept);
    }
    TLock lock(m_Mutex);
    for (auto& entry : kept)
        sqlite3_finalize(entry.second);
    for (auto& statements : m_Savepoints)
        for (sqlite3_stmt* statement : statements)
            sqlite3_finalize(statement);
    m_Savepoints.clear();
}

void TDBConnection::iRunSavepoint(int level, TSavepointVerb verb) {
    // The caller holds the connection's lock.
    iRequireConnected();
    if (m_Savepoints.size() < static_cast<size_t>(level)) m_Savepoints.resize(static_cast<size_t>(level), {});
    sqlite3_stmt*& st = m_Savepoints[static_cast<size_t>(level - 1)][verb];
    int rc = SQLITE_OK;
    if (!st) {
        static const char* const verbs[] = {"SAVEPOINT ", "RELEASE ", "ROLLBACK TO "};
        const std::string sql = verbs[verb] + SavepointName(level);
        rc = sqlite3_prepare_v3(m_Handle, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(st);
    }
    if (rc != SQLITE_OK)
        throw EDatabaseError(std::string("Error de la base de datos: ") + sqlite3_errmsg(m_Handle), rc);
}

int TDBConnection::iRun(const std::string& sql, std::string& why) {
    TLock lock(m_Mutex);
    sqlite3_stmt* st = TakeStatement(sql);
    int rc = SQLITE_OK;
    if (!st) rc = sqlite3_prepare_v3(m_Handle, sql.c_str(), static_cast<int>(sql.size()),
                                     SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc == SQLITE_OK && st) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) why = sqlite3_errmsg(m_Handle);
    if (st) sqlite3_reset(st);
    if (st) KeepStatement(sql, st);
    return rc;
}

void TDBConnection::iRunOrThrow(const std::string& sql) {
    iRequireConnected();
    std::string why;
    const int rc = iRun(sql, why);
    if (rc != SQLITE_OK) throw EDatabaseError("Error de la base de datos: " + why, rc);
}

void TDBConnection::Execute(const std::string& sql) {
    TLock lock(m_Mutex);
    iRequireConnected();
    char* err = nullptr;
    int rc = sqlite3_exec(m_Handle, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw EDatabaseError("Error de la base de datos: " + why);
    }
}

bool TDBConnection::TransactionHeld() const {
    TLock lock(m_Mutex);
    return m_TransLevel > 0 && m_Handle && !sqlite3_get_autocommit(m_Handle);
}

int TDBConnection::BeginTrans() {
    TLock lock(m_Mutex);
    iRequireConnected();
    if (m_TransLevel > 0 && sqlite3_get_autocommit(m_Handle)) {
        // The engine rolled the outer transaction back by itself: nothing is left to nest in.
        m_TransLevel = 0;
        m_Lost = true;
        iEndPending(1, false);
        throw EDatabaseError("Error de la base de datos: la transacción en curso fue anulada");
    }
    if (m_TransLevel == 0) {
        iRunOrThrow("BEGIN IMMEDIATE");
        m_Lost = false;
    } else {
        iRunSavepoint(m_TransLevel, spOpen);
    }
    return ++m_TransLevel;
}

bool TDBConnection::TryBeginTrans() {
    TLock lock(m_Mutex);
    iRequireConnected();
    if (m_TransLevel > 0) {
        BeginTrans();
        return true;
    }
    sqlite3_busy_timeout(m_Handle, 0);
    std::string why;
    const int rc = iRun("BEGIN IMMEDIATE", why);
    sqlite3_busy_timeout(m_Handle, kBusyTimeoutMs);
    if ((rc & 0xFF) == SQLITE_BUSY) return false;
    if (rc != SQLITE_OK) throw EDatabaseError("Error de la base de datos: " + why, rc);
    m_Lost = false;
    m_TransLevel = 1;
    return true;
}

void TDBConnection::CommitTrans() {
    TLock lock(m_Mutex);
    if (m_TransLevel == 0) return;
    iRequireConnected();
    if (sqlite3_get_autocommit(m_Handle)) {
        // An I/O or full-disk failure made the engine roll everything back: the outer levels
        // have lost their work too.
        m_Lost = m_TransLevel > 1;
        m_TransLevel = 0;
        iEndPending(1, false);
        throw EDatabaseError("Error de la base de datos: la transacción fue anulada");
    }
    if (m_TransLevel > 1) {
        try {
            iRunSavepoint(m_TransLevel - 1, spRelease);
        } catch (...) {
            RollbackTrans();
            throw;
        }
        --m_TransLevel;
        // What waited for the inner level now waits for the one around it.
        for (TPendingEnd& pending : m_PendingEnds)
            if (pending.Level > m_TransLevel) pending.Level = m_TransLevel;
        return;
    }
    std::string why;
    int rc = iRun("COMMIT", why);
    if (rc != SQLITE_OK) {
        // A commit that did not happen must not stay pending: nothing of it is kept.
        if (!sqlite3_get_autocommit(m_Handle)) sqlite3_exec(m_Handle, "ROLLBACK", nullptr, nullptr, nullptr);
        m_TransLevel = 0;
        iEndPending(1, false);
        throw EDatabaseError("No se pudo confirmar la transacción: " + why);
    }
    m_TransLevel = 0;
    iEndPending(1, true);
}

void TDBConnection::RollbackTrans() {
    TLock lock(m_Mutex);
    if (m_TransLevel == 0 || !m_Handle) {
        m_TransLevel = 0;
        iEndPending(1, false);
        return;
    }
    if (sqlite3_get_autocommit(m_Handle)) {
        // Already rolled back by the engine, outer levels included: they have lost their work.
        m_Lost = m_TransLevel > 1;
        m_TransLevel = 0;
        iEndPending(1, false);
        return;
    }
    if (m_TransLevel > 1) {
        const int level = m_TransLevel;
        --m_TransLevel;
        iEndPending(level, false);
        iRunSavepoint(level - 1, spRollbackTo);
        iRunSavepoint(level - 1, spRelease);
        return;
    }
    m_TransLevel = 0;
    iEndPending(1, false);
    iRunOrThrow("ROLLBACK");
}

void TDBConnection::RollbackAll() {
    TLock lock(m_Mutex);
    if (m_TransLevel == 0 || !m_Handle) {
        m_TransLevel = 0;
        iEndPending(1, false);
        return;
    }
    m_TransLevel = 0;
    iEndPending(1, false);
    if (!sqlite3_get_autocommit(m_Handle)) Execute("ROLLBACK");
}

void TDBConnection::OnTransactionEnd(std::function<void(bool committed)> action) {
    if (!action) return;
    TLock lock(m_Mutex);
    if (m_TransLevel == 0) {
        try {
            action(true);
        } catch (...) {
        }
        return;
    }
    m_PendingEnds.push_back({m_TransLevel, std::move(action)});
}

void TDBConnection::iEndPending(int level, bool committed) {
    if (m_PendingEnds.empty()) return;
    std::vector<TPendingEnd> ending;
    for (auto it = m_PendingEnds.begin(); it != m_PendingEnds.end();) {
        if (it->Level >= level) {
            ending.push_back(std::move(*it));
            it = m_PendingEnds.erase(it);
        } else {
            ++it;
        }
    }
    for (TPendingEnd& pending : ending) {
        try {
            pending.Action(committed);
        } catch (...) {
        }
    }
}

std::vector<std::string> TDBConnection::GetFieldNames(const std::string& table) {
    TLock lock(m_Mutex);
    iRequireConnected();
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    int rc =
        sqlite3_prepare_v2(m_Handle, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &st, nullptr);
    if (rc != SQLITE_OK) throw EDatabaseError("Error de la base de datos: " + LastError());
    sqlite3_bind_text(st, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    std::string why = rc == SQLITE_DONE ? "" : LastError();
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw EDatabaseError("Error de la base de datos: " + why);
    return names;
}

// ---------------------------------------------------------------------------------------------
// TSeance

TSeance::TSeance(unsigned char connectionType)
    : m_ConnectionType(connectionType),
      m_Connection(std::make_unique<TDBConnection>("BD_XXX_VARDEX" + std::to_string(++s_SessionCounter))) {}

TSeance::~TSeance() {
    try {
        m_Connection->Close(); // rolls back what was not committed
    } catch (...) {
    }
}

void TSeance::SetConnectionTexts(const std::string& dataSource, const std::string& provider,
                                 const std::string& dataProvider) {
    m_DataSource = dataSource;
    m_Provider = provider;
    m_DataProvider = dataProvider;
}

void TSeance::BeginTrans() {
    m_Connection->BeginTrans();
}

bool TSeance::TryBeginTrans() {
    return m_Connection->TryBeginTrans();
}

bool TSeance::CommitTrans() {
    if (!m_Connection->InTransaction()) return !m_Connection->TakeLost();
    try {
        m_Connection->CommitTrans();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TSeance::RollbackTrans() {
    if (m_Connection->InTransaction()) m_Connection->RollbackTrans();
}

void TSeance::AbandonTrans() {
    if (!m_Connection->InTransaction()) return;
    m_Connection->MarkLost();
    try {
        m_Connection->RollbackAll();
    } catch (...) {
    }
}

void TSeance::OnTransactionEnd(std::function<void(bool committed)> action) {
    m_Connection->OnTransactionEnd(std::move(action));
}

bool TSeance::InTransaction() const {
    return m_Connection->InTransaction();
}

bool TSeance::IsConnected() const {
    return m_Connection->Connected();
}

void TSeance::Open() {
    m_Connection->Open();
}

void TSeance::Close() {
    m_Connection->Close();
}
