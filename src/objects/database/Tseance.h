// One database session: one connection to the system's database, the three texts of its
// connection string, the engine code and the marks that the connection pool uses to lend it.
//
// The engine is SQLite. The connection string carries the database file after "Data Source=";
// opening never creates the file, switches the database to WAL mode, enforces the foreign keys
// that the tables declare (those of the table scripts are checked at commit) and waits a few
// seconds for a lock held by another session. A session is used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Sysutils.h"

struct sqlite3;
struct sqlite3_stmt;

// A failure of the database: the system's text, followed by the engine's own explanation.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    EDatabaseError(const std::string& message, int code) : Exception(message), m_Code(code) {}
    // The engine's extended result code, 0 when the failure is not the engine's.
    int Code() const { return m_Code; }

private:
    int m_Code = 0;
};

// The engine's connection: a connection string, a component name and, while connected, the
// engine's handle. Transactions nest: an inner one is a savepoint of the outer one.
class TDBConnection {
public:
    // How long a statement waits for a lock that another session holds.
    static constexpr int BusyTimeoutMs = 5000;

    explicit TDBConnection(const std::string& name);
    ~TDBConnection();
    TDBConnection(const TDBConnection&) = delete;
    TDBConnection& operator=(const TDBConnection&) = delete;

    const std::string& Name() const { return m_Name; }
    const std::string& GetConnectionString() const { return m_ConnectionString; }
    void SetConnectionString(const std::string& text) { m_ConnectionString = text; }
    // The value of the key "Data Source" of the connection string ("" when absent).
    std::string GetDataSource() const;

    // Throws EDatabaseError when the file is missing or is not a database.
    void Open();
    // The engine's handle on the file as every session opens it (no engine lock, WAL, foreign
    // keys, busy wait, 32 MB page cache); the caller closes it. Throws EDatabaseError.
    static sqlite3* OpenEngine(const std::string& path);
    // Rolls back an open transaction first.
    void Close();
    bool Connected() const { return m_Handle != nullptr; }
    // The engine's handle: use it only while holding Mutex().
    sqlite3* Handle() const { return m_Handle; }
    // A number unique in the process for every Open: statements prepared before it are stale.
    uint64_t OpenSerial() const { return m_OpenSerial; }

    // The nesting level reached (1 for the outermost transaction).
    int BeginTrans();
    // As BeginTrans, without waiting for the database: false at once, with nothing begun, while
    // another session holds it for writing. An inner level waits for nothing and is always begun.
    bool TryBeginTrans();
    // Ends the innermost transaction. Throws EDatabaseError when the commit fails, after rolling
    // back everything, or when the engine had already rolled the transaction back by itself.
    void CommitTrans();
    void RollbackTrans(); // the innermost transaction
    void RollbackAll();   // every level
    int TransLevel() const { return m_TransLevel; }
    bool InTransaction() const { return m_TransLevel > 0; }
    // Whether a transaction begun here is still open in the engine: false when there is none, or
    // when the engine rolled it back by itself (the next Begin or Commit then reports it).
    bool TransactionHeld() const;
    // Whether work of a transaction was discarded without its holder asking for it (the engine
    // rolled back by itself, the connection was closed, or MarkLost was called); answered once.
    bool TakeLost() {
        bool lost = m_Lost;
        m_Lost = false;
        return lost;
    }
    void MarkLost() { m_Lost = true; }
    void ClearLost() { m_Lost = false; }

    // Work that depends on whether the statements run so far are kept: `action(true)` runs once
    // the outermost transaction commits, `action(false)` as soon as the level open now (or one
    // around it) is rolled back, by the holder or by the engine, or the connection closes.
    // Outside a transaction the statements are kept already and the action runs at once. An
    // action runs on the thread that ends the transaction; what it throws is swallowed.
    void OnTransactionEnd(std::function<void(bool committed)> action);

    // Runs one statement without parameters or rows; throws EDatabaseError.
    void Execute(const std::string& sql);
    // The columns of a table in their order (empty for a table that does not exist).
    std::vector<std::string> GetFieldNames(const std::string& table);

    // The engine's explanation of its last failure.
    std::string LastError() const;

    // The connection's own lock. The engine's handle is opened without a lock of the engine's:
    // every use of it, and of the statements prepared on it, holds this one. Recursive.
    std::recursive_mutex& Mutex() const { return m_Mutex; }
    // Whether `connection` is alive and open under the opening `serial` (see OpenSerial).
    static bool IsOpen(const TDBConnection* connection, uint64_t serial);

    // Statements prepared on the connection that no query uses at the moment, kept for texts
    // that come again. TakeStatement hands one out (null when none is kept for the text);
    // KeepStatement takes back a statement that is reset and has no values bound, and finalises
    // it instead when the connection is closed or keeps enough already. Safe from any thread.
    sqlite3_stmt* TakeStatement(const std::string& text);
    void KeepStatement(const std::string& text, sqlite3_stmt* statement);

private:
    void iRequireConnected() const;
    // Runs (and forgets) the pending actions registered at `level` or deeper.
    void iEndPending(int level, bool committed);

    struct TPendingEnd {
        int Level;
        std::function<void(bool)> Action;
    };
    // Runs one statement without parameters or rows through a kept statement; on failure the
    // engine's code, and its explanation in `why`.
    int iRun(const std::string& sql, std::string& why);
    void iRunOrThrow(const std::string& sql);
    // The statements that open, release and roll back to the savepoint of a nesting level
    // (level 1 is the savepoint inside the outermost transaction), prepared once per opening.
    enum TSavepointVerb { spOpen, spRelease, spRollbackTo };
    void iRunSavepoint(int level, TSavepointVerb verb);
    void iFinalizeKept();

    std::string m_Name;
    std::string m_ConnectionString;
    sqlite3* m_Handle = nullptr;
    int m_TransLevel = 0;
    bool m_Lost = false;
    uint64_t m_OpenSerial = 0;
    std::vector<TPendingEnd> m_PendingEnds;
    mutable std::recursive_mutex m_Mutex;
    std::mutex m_KeptMutex; // only the list below; never held while calling the engine
    std::vector<std::pair<std::string, sqlite3_stmt*>> m_Kept;
    std::vector<std::array<sqlite3_stmt*, 3>> m_Savepoints; // by level - 1, then by verb
};

class TSeance {
public:
    explicit TSeance(unsigned char connectionType);
    ~TSeance();
    TSeance(const TSeance&) = delete;
    TSeance& operator=(const TSeance&) = delete;

    void BeginTrans();
    // See TDBConnection::TryBeginTrans.
    bool TryBeginTrans();
    // True when there was nothing to commit or the commit succeeded; false when the commit
    // failed, or when the transaction begun here was rolled back meanwhile (by the engine, or
    // because the pool took the session back): nothing was stored then.
    bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;
    // See TDBConnection::OnTransactionEnd.
    void OnTransactionEnd(std::function<void(bool committed)> action);
    bool IsConnected() const;
    void Open();
    void Close();

    unsigned char GetConnectionType() const { return m_ConnectionType; }
    std::string GetConnectionName() const { return m_Connection->Name(); }
    TDBConnection* GetConnection() const { return m_Connection.get(); }

    const std::string& GetDataSource() const { return m_DataSource; }
    const std::string& GetProvider() const { return m_Provider; }
    const std::string& GetDataProvider() const { return m_DataProvider; }
    void SetConnectionTexts(const std::string& dataSource, const std::string& provider,
                            const std::string& dataProvider);

    const std::string& GetSessionName() const { return m_SessionName; }
    bool IsInUse() const { return m_InUse; }
    // The number of the pool's current lending of this session (0 before the first).
    uint64_t GetLending() const { return m_Lending; }

    // Rolls back every open level for a holder that will not finish its work: a later
    // CommitTrans answers false instead of reporting success.
    void AbandonTrans();

private:
    friend class TDBConnectionMgr;

    unsigned char m_ConnectionType;
    std::string m_DataSource;
    std::string m_Provider;
    std::string m_DataProvider;
    std::unique_ptr<TDBConnection> m_Connection;
    std::string m_SessionName;
    bool m_InUse = false;

    // Lending marks kept by the pool (under its lock).
    int m_Holders = 0;      // holders sharing the session under its name
    uint64_t m_Lending = 0; // number of the current lending, unique in the process
};

// A transaction held by a scope: begun on construction, rolled back on destruction unless
// Commit succeeded.
class TScopedTransaction {
public:
    explicit TScopedTransaction(TSeance* seance) : m_Seance(seance) { m_Seance->BeginTrans(); }
    // Begun only when no other session holds the database for writing (TryBeginTrans): see Held.
    TScopedTransaction(TSeance* seance, std::try_to_lock_t)
        : m_Seance(seance), m_Held(seance->TryBeginTrans()) {}
    ~TScopedTransaction() {
        if (m_Held && !m_Done) {
            try {
                m_Seance->RollbackTrans();
            } catch (...) {
            }
        }
    }
    TScopedTransaction(const TScopedTransaction&) = delete;
    TScopedTransaction& operator=(const TScopedTransaction&) = delete;

    // Whether the transaction was begun.
    bool Held() const { return m_Held; }
    // The result of TSeance::CommitTrans; a failed commit has already rolled back. False for a
    // transaction not begun.
    bool Commit() {
        if (!m_Held) return false;
        m_Done = true;
        return m_Seance->CommitTrans();
    }
    void Rollback() {
        if (!m_Held) return;
        m_Done = true;
        m_Seance->RollbackTrans();
    }

private:
    TSeance* m_Seance;
    bool m_Held = true;
    bool m_Done = false;
};
