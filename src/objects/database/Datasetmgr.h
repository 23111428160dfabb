// The factory of queries, and the few generic SQL texts that belong to no object class.
//
// A query is bound either to a session that the caller holds (several statements in one
// transaction) or to the shared default session borrowed from the pool: every query asked for
// without a session shares the session lent under "XXX_Vardex_Session", and that session goes
// back to the pool when the last of them is destroyed; on a thread that works on a session of its
// own (TThreadSession) they are on that one instead. The caller owns every query returned.
//
// Table and column names that reach SQL text must consist of letters, digits and "_"; any other
// name is refused. Conditions and statements passed in are SQL written by the program, never
// text from a user or a file: values travel as parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Genericquery.h"
#include "Tseance.h"

class TDatasetMgr {
public:
    TDatasetMgr() = default;
    ~TDatasetMgr() = default;

    // The session name under which queries without a session borrow theirs.
    static const std::string m_DefaultSession;

    // A new, closed query without SQL on `s`; when `s` is null, on the calling thread's own
    // session (TThreadSession) or else the shared default one; null when the pool has no session
    // to give. A failure of the pool creating a session passes.
    TGenericQuery* GetQuery(TSeance* s);
    // An open query over every row of the table (its name in upper case), with their number;
    // null on any failure.
    TGenericQuery* GetQuery(TSeance* s, const std::string& table, unsigned& count);
    // A query on a free session that nobody shares; when `taken` the caller hands the session
    // back (TDBConnectionMgr::SetFreeConnection) once the query is deleted.
    TGenericQuery* GetQueryTemporal(bool& taken);
    // A query whose SQL saves one row: UPDATE when the row of `key` = id exists, INSERT when it
    // does not, with a ":p" parameter per column of the table. Throws on failure.
    TGenericQuery* GetQueryForUpdate(TSeance* s, std::string table, std::string key, int32_t id);
    // "INSERT INTO T (A,B) VALUES (:pA,:pB)"; empty on any failure.
    std::string GetTextQueryForInsert(std::string table);
    // The number of rows of the table that meet the condition (written complete, e.g. with its
    // WHERE; sent in upper case). Throws on failure, also when the pool has no session to give.
    int GetRecordCount(TSeance* s, const std::string& table, const std::string& condition);
    // Closes and deletes a query handed out here; with `handBack` its pooled session is taken
    // back at once. A data set of class TTable is only closed.
    void CloseDataset(TDataSet* ds, bool handBack);
    // Runs a SELECT on a free session and gives its rows as result-set XML. Throws on failure.
    bool ExecSQL(std::string sql, std::string& xml);
};

// While it lives, the queries that the calling thread asks for without a session (GetQuery with
// null, and so every manager's reads and writes made on that thread) are on `session` instead of
// the shared default one. A thread that works beside the main thread keeps so to a session of its
// own: nothing it writes joins a transaction that another thread holds on the shared session, and
// nothing it reads is another thread's work not yet committed. A null session changes nothing.
// Made and ended on one thread; the session outlives it.
class TThreadSession {
public:
    explicit TThreadSession(TSeance* session);
    ~TThreadSession();
    TThreadSession(const TThreadSession&) = delete;
    TThreadSession& operator=(const TThreadSession&) = delete;

    // The calling thread's own session; null when it has none (it works on the shared one).
    static TSeance* Current();

private:
    TSeance* m_Outer;
};

// A session of the pool that the calling thread has to itself while the object lives, as its own
// session (TThreadSession): a background operation reads and writes there, never through the
// shared session, where it would read what another thread's transaction has not committed (and
// may roll back) and write inside it. Handed back at the end, its open transaction rolled back;
// the queries made on it must be gone by then. When the pool has none to give, the thread stays
// on the shared session.
class TOwnSession {
public:
    TOwnSession();
    ~TOwnSession();
    TOwnSession(const TOwnSession&) = delete;
    TOwnSession& operator=(const TOwnSession&) = delete;
    // Null when the pool had none to give.
    TSeance* Get() const { return m_Session; }

private:
    TSeance* m_Session = nullptr;
    std::unique_ptr<TThreadSession> m_Scope;
};

// The process's dataset manager.
extern TDatasetMgr* DatasetMgr;
