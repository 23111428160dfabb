/*
 * Binds queries to database sessions and builds a few SQL texts from the column names a table
 * reports. GetQuery(TSeance*) is the base of the other query makers: it takes the session passed
 * in, else the thread-local t_Session, else the named session of ConnectionMgr. TThreadSession
 * switches t_Session for a scope, and TOwnSession puts a session of the pool behind such a scope.
 * A query on a passed or thread session carries no pool hold, so whoever took that session must
 * hand it back.
 */
#include "Datasetmgr.h"

#include <algorithm>
#include <memory>

#include "Dbconnectionmgr.h"

TDatasetMgr* DatasetMgr = nullptr;

const std::string TDatasetMgr::m_DefaultSession = "XXX_Vardex_Session";

namespace {

// The calling thread's own session (TThreadSession).
thread_local TSeance* t_Session = nullptr;

void RequireName(const std::string& name) {
    if (!IsValidSQLName(name)) throw EDatabaseError("Nombre de tabla o columna no válido: \"" + name + "\"");
}

} // namespace

// Saves the session in force before replacing it, so scopes nest: with A outside and B inside,
// queries go to B, then to A again once the inner scope ends. Scopes must therefore end in the
// reverse order of their making.
TThreadSession::TThreadSession(TSeance* session) : m_Outer(t_Session) {
    if (session) t_Session = session;
}

TThreadSession::~TThreadSession() {
    t_Session = m_Outer;
}

TSeance* TThreadSession::Current() {
    return t_Session;
}

TOwnSession::TOwnSession() {
    bool taken = false;
    if (ConnectionMgr) m_Session = ConnectionMgr->GetFreeConnection(taken);
    if (!taken) m_Session = nullptr;
    m_Scope = std::make_unique<TThreadSession>(m_Session);
}

TOwnSession::~TOwnSession() {
    // The scope ends first: were the session handed back before that, this thread could still bind
    // a query to a session already lent to another thread.
    m_Scope.reset();
    if (m_Session && ConnectionMgr) ConnectionMgr->SetFreeConnection(&m_Session);
}

TGenericQuery* TDatasetMgr::GetQuery(TSeance* s) {
    auto query = std::make_unique<TGenericQuery>();
    if (!s) s = t_Session;
    if (!s) {
        if (!ConnectionMgr) return nullptr;
        bool taken = false;
        TSeance* session = ConnectionMgr->GetConnection(m_DefaultSession, taken);
        if (!session) return nullptr;
        query->SetSeance(session);
        // A hold is set only for a session borrowed here. The lending number is read now, so that
        // a release arriving after the session was lent anew can be told from a valid one.
        query->SetPoolHold(taken, !taken, session->GetLending());
    } else {
        query->SetSeance(s);
    }
    return query.release();
}

TGenericQuery* TDatasetMgr::GetQuery(TSeance* s, const std::string& table, unsigned& count) {
    if (!IsValidSQLName(table)) return nullptr;
    std::unique_ptr<TGenericQuery> query;
    // GetQuery is called inside the try because the pool can throw while it opens a session; the
    // caller sees null for that too. `count` is written only once the query is open.
    try {
        query.reset(GetQuery(s));
        if (!query) return nullptr;
        query->SQL.Add("SELECT * FROM " + UpperCase(table));
        query->Open();
        count = static_cast<unsigned>(query->RecordCount());
        return query.release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

TGenericQuery* TDatasetMgr::GetQueryTemporal(bool& taken) {
    taken = false;
    if (!ConnectionMgr) return nullptr;
    TSeance* session = ConnectionMgr->GetFreeConnection(taken);
    if (!session) return nullptr;
    // The session is passed explicitly, so GetQuery sets no hold on it and deleting the query does
    // not free it.
    return GetQuery(session);
}

// Looks for the row with a SELECT, then reuses the same query object for the text, which is
// returned closed with its parameters unfilled. For table T with columns ID and NAME, key ID and
// id 7, the pieces form UPDATE T SET ID=:pID,NAME=:pNAME WHERE ID=7, or INSERT INTO T (ID,NAME)
// VALUES (:pID,:pNAME). The INSERT does not contain the 7, so the caller must fill :pID.
TGenericQuery* TDatasetMgr::GetQueryForUpdate(TSeance* s, std::string table, std::string key, int32_t id) {
    RequireName(table);
    RequireName(key);
    TGenericQuery* query = GetQuery(s);
    if (!query) return nullptr;
    try {
        const std::string idText = IntToStr(id);
        query->SQL.Add("SELECT " + key + " FROM " + table + " WHERE " + key + "=" + idText);
        query->Open();
        const bool exists = !query->IsEmpty();
        query->Close();
        query->SQL.Clear();

        const std::vector<std::string> columns = query->GetSeance()->GetConnection()->GetFieldNames(table);
        // The code below reads columns[n - 1], which needs at least one column.
        if (columns.empty()) throw EDatabaseError("La tabla " + table + " no tiene columnas");
        for (const std::string& c : columns)
            RequireName(c);
        const size_t n = columns.size();
        if (exists) {
            query->SQL.Add("UPDATE " + table + " SET ");
            for (size_t i = 0; i + 1 < n; ++i)
                query->SQL.Add(columns[i] + "=:p" + columns[i] + ",");
            query->SQL.Add(columns[n - 1] + "=:p" + columns[n - 1]);
            query->SQL.Add(" WHERE " + key + "=" + idText);
        } else {
            query->SQL.Add("INSERT INTO " + table);
            // With one column the first is also the last, and the general branch would write it
            // twice.
            if (n == 1) {
                query->SQL.Add(" (" + columns[0] + ")");
                query->SQL.Add(" VALUES (:p" + columns[0] + ")");
            } else {
                query->SQL.Add(" (" + columns[0]);
                for (size_t i = 1; i + 1 < n; ++i)
                    query->SQL.Add("," + columns[i]);
                query->SQL.Add("," + columns[n - 1] + ")");
                query->SQL.Add(" VALUES (:p" + columns[0]);
                for (size_t i = 1; i + 1 < n; ++i)
                    query->SQL.Add(",:p" + columns[i]);
                query->SQL.Add(",:p" + columns[n - 1] + ")");
            }
        }
        return query;
    } catch (const std::exception& e) {
        delete query;
        throw EDatabaseError(e.what());
    }
}

std::string TDatasetMgr::GetTextQueryForInsert(std::string table) {
    if (!IsValidSQLName(table) || !ConnectionMgr) return "";
    bool taken = false;
    TSeance* session = nullptr;
    std::string text;
    try {
        session = ConnectionMgr->GetFreeConnection(taken);
        if (!session) return "";
        const std::vector<std::string> columns = session->GetConnection()->GetFieldNames(table);
        if (!columns.empty() && std::all_of(columns.begin(), columns.end(), IsValidSQLName)) {
            std::string names, params;
            // The first parameter gets its ":p" from the literal in the final text: columns A and
            // B give names "A,B" and params "A,:pB", which end as VALUES (:pA,:pB).
            for (size_t i = 0; i < columns.size(); ++i) {
                names += (i ? "," : "") + columns[i];
                params += (i ? ",:p" : "") + columns[i];
            }
            text = "INSERT INTO " + table + " (" + names + ")" + " VALUES (:p" + params + ")";
        }
    } catch (const std::exception&) {
        text.clear();
    }
    // Reached after success and after a caught failure, so a session that was lent goes back on
    // both paths.
    if (session && taken) ConnectionMgr->SetFreeConnection(&session);
    return text;
}

int TDatasetMgr::GetRecordCount(TSeance* s, const std::string& table, const std::string& condition) {
    RequireName(table);
    TGenericQuery* query = GetQuery(s);
    // Without a session there is nothing counted: that is a failure, never a count of 0.
    if (!query) throw EDatabaseError("No hay ninguna sesión libre de la base de datos");
    try {
        query->SQL.Add("SELECT COUNT(*) FROM " + UpperCase(table));
        // Upper-casing reaches quoted literals too: WHERE NAME='abc' is sent as WHERE NAME='ABC'.
        query->SQL.Add(UpperCase(condition));
        query->Open();
        const int count = query->IsEmpty() ? 0 : query->Fields(0).AsInteger();
        // Closed without handing back, since the query may be on the caller's session and taking
        // that back would roll back its open transaction.
        CloseDataset(query, false);
        return count;
    } catch (const std::exception& e) {
        CloseDataset(query, false);
        throw EDatabaseError(e.what());
    }
}

void TDatasetMgr::CloseDataset(TDataSet* ds, bool handBack) {
    if (!ds) return;
    if (ds->ClassName() == "TTable") {
        ds->Close();
        return;
    }
    if (handBack) {
        TSeance* session = ConnectionMgr ? ConnectionMgr->GetConnection(ds) : nullptr;
        // Once the session is marked free, the hold that the query gives up on deletion has no
        // effect. Other holders of the session lose it here as well.
        if (session) ConnectionMgr->SetFreeConnection(&session);
    } else {
        ds->Close();
    }
    delete ds;
}

bool TDatasetMgr::ExecSQL(std::string sql, std::string& xml) {
    xml.clear();
    if (!ConnectionMgr) return false;
    bool taken = false;
    TSeance* session = ConnectionMgr->GetFreeConnection(taken);
    if (!session) return false;
    TGenericQuery* query = nullptr;
    try {
        query = GetQuery(session);
        if (!query) {
            if (taken) ConnectionMgr->SetFreeConnection(&session);
            return false;
        }
        query->SQL.Add(sql);
        query->Open();
        query->ExportToXML(xml, {}, {});
        // The query goes before its session, so that no query is left on a session the pool may
        // lend again.
        CloseDataset(query, false);
        if (taken) ConnectionMgr->SetFreeConnection(&session);
        return true;
    } catch (const std::exception& e) {
        if (query) CloseDataset(query, false);
        if (taken) ConnectionMgr->SetFreeConnection(&session);
        throw EDatabaseError(e.what());
    }
}
