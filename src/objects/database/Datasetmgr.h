// The factory of queries, and the few generic SQL texts that belong to no object class.
//
// A query is bound either to a session that the caller holds (several statements in one
// transaction) or to the shared default session borrowed from the pool: every query asked for
// without a session shares the session lent under "XXX_Vardex_Session", and that session goes
// back to the pool when the last of them is destroyed. The caller owns every query returned.
//
// Table and column names that reach SQL text must consist of letters, digits and "_"; any other
// name is refused. Conditions and statements passed in are SQL written by the program, never
// text from a user or a file: values travel as parameters.
#pragma once

#include <cstdint>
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

    // A new, closed query without SQL on `s`, or on the shared default session when `s` is null;
    // null when the pool has no session to give. A failure of the pool creating a session passes.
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

// The process's dataset manager.
extern TDatasetMgr* DatasetMgr;
