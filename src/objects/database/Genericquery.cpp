/*
 * Runs SQL text with named parameters through SQLite and presents the rows as typed fields under a
 * movable current record. Setting the text rebuilds the parameter list, whose values are then
 * assigned; Open or ExecSQL takes the connection's lock, prepares or reuses the statement, binds
 * and steps it. Open stores values row after row in one flat vector, which fields read through the
 * query's current position, while a forward-only query keeps one row and steps again on Next. A
 * statement handle is tied to one opening of its connection, identified by a serial, and is handed
 * back for reuse when that opening still stands. The export walks the stored rows and writes them
 * as XML attributes.
 */
#include "Genericquery.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <sqlite3.h>

#include "Dbconnectionmgr.h"

namespace {

// The cast matters because std::isalnum has undefined behaviour for negative values, which a plain
// char holding a UTF-8 byte can be.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The names of the ":name" parameters of a statement, in order of first appearance, skipping
// quoted texts, quoted identifiers and comments.
std::vector<std::string> ParseParamNames(const std::string& sql) {
    std::vector<std::string> names;
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        char c = sql[i];
        // A colon inside a quoted part is no parameter: in "WHERE a = ':x' AND b = :pB" the scan
        // jumps over the text and finds just pB.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // Doubling escapes a quote character but not a square bracket, so a bracketed
                    // identifier ends at its first "]".
                    if (close != ']' && i + 1 < n && sql[i + 1] == close) {
                        i += 2; // doubled quote inside the text
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing quote. When the quote is never closed, i ends up past n, and
            // the outer loop stops.
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            // An unclosed block comment runs to the end of the text, as it does for SQLite.
            i = end == std::string::npos ? n : end + 2;
        } else if (c == ':' && i + 1 < n && IsNameChar(sql[i + 1])) {
            size_t start = ++i;
            while (i < n && IsNameChar(sql[i]))
                ++i;
            std::string name = sql.substr(start, i - start);
            // Names differing just in case share one parameter, so ":pId" and ":PID" give a single
            // entry. SQLite counts them as two parameters, and iBind later maps both to this
            // entry.
            bool known = std::any_of(names.begin(), names.end(),
                                     [&](const std::string& k) { return SameText(k, name); });
            if (!known) names.push_back(name);
        } else {
            ++i;
        }
    }
    return names;
}

std::string UpperAscii(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool Has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// Field type of a declared column type; ftUnknown when there is no declared type.
TFieldType TypeOfDecl(const char* declared) {
    // The tests look for substrings, so their order decides. BIGINT and SMALLINT must come before
    // INT, LONGTEXT before TEXT, and DATETIME and TIMESTAMP before DATE and TIME. For example
    // "varchar(20)" becomes "VARCHAR(20)", fails the tests down to CHAR and gives ftWideString. A
    // new type name must be checked against the earlier tests.
    if (!declared || !*declared) return ftUnknown;
    const std::string d = UpperAscii(declared);
    if (Has(d, "BOOL") || d == "BIT") return ftBoolean;
    if (Has(d, "BIGINT") || Has(d, "INT64")) return ftLargeint;
    if (Has(d, "SMALLINT") || Has(d, "TINYINT")) return ftSmallint;
    if (Has(d, "INT")) return ftInteger;
    if (Has(d, "LONGTEXT") || Has(d, "CLOB") || Has(d, "MEMO")) return ftMemo;
    if (Has(d, "CHAR") || Has(d, "TEXT")) return ftWideString;
    if (Has(d, "DATETIME") || Has(d, "TIMESTAMP")) return ftDateTime;
    if (Has(d, "DATE")) return ftDate;
    if (Has(d, "TIME")) return ftTime;
    if (Has(d, "REAL") || Has(d, "FLOA") || Has(d, "DOUB")) return ftFloat;
    if (Has(d, "MONEY") || Has(d, "CURRENCY")) return ftCurrency;
    if (Has(d, "DECIMAL") || Has(d, "NUMERIC")) return ftBCD;
    if (Has(d, "GUID")) return ftGuid;
    if (Has(d, "BLOB")) return ftBlob;
    return ftWideString;
}

// Open calls this with non-null values. An integer gives ftInteger whatever its size; a value
// beyond 32 bits can still be read with AsLargeInt.
TFieldType TypeOfValue(const TDBValue& v) {
    if (v.IsInteger()) return ftInteger;
    if (v.IsFloat()) return ftFloat;
    if (v.IsBlob()) return ftBlob;
    return ftWideString;
}

// Holds a connection's own lock for one whole use of a statement (prepare, bind, step, and the
// reading of values, of the error text and of the change count), so that queries of other
// threads sharing the connection cannot slip in between.
class TConnectionLock {
public:
    explicit TConnectionLock(TSeance* seance) {
        // Without a session nothing is locked, and iPrepare then reports the missing session with
        // its own error.
        if (!seance) return;
        m_Mutex = &seance->GetConnection()->Mutex();
        m_Mutex->lock();
        try {
            if (!seance->IsConnected()) seance->Open(); // a closed session opens again when used
        } catch (...) {
            // A destructor does not run for an object whose constructor threw, so the mutex has to
            // be released here or it would stay locked.
            m_Mutex->unlock();
            throw;
        }
    }
    ~TConnectionLock() {
        if (m_Mutex) m_Mutex->unlock();
    }
    TConnectionLock(const TConnectionLock&) = delete;
    TConnectionLock& operator=(const TConnectionLock&) = delete;

private:
    // The mutex is recursive, so code running under this lock may take it again on the same
    // thread, as iFinalize does when iPrepare calls it.
    std::recursive_mutex* m_Mutex = nullptr;
};

// Copies the message into the exception. Callers build it while holding the lock and before
// resetting the statement, because later calls on the connection can replace the text that
// sqlite3_errmsg returns.
EDatabaseError EngineError(sqlite3* db) {
    return EDatabaseError(std::string("Error de la base de datos: ") + (db ? sqlite3_errmsg(db) : ""));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDBValue

int64_t TDBValue::iConvertToLargeInt() const {
    if (IsNull()) return 0;
    if (IsInteger()) return std::get<int64_t>(m_Value);
    if (IsFloat()) {
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        double d = std::nearbyint(std::get<double>(m_Value));
        // The upper bound is exclusive because 2^63 does not fit in int64_t, and casting an
        // out-of-range double is undefined. Writing the test negated also rejects NaN, for which
        // both comparisons are false.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            throw EConvertError("El valor " + FloatToStr(std::get<double>(m_Value)) +
                                " no es un entero válido");
        return static_cast<int64_t>(d);
    }
    return StrToInt64(AsText());
}

double TDBValue::iConvertToFloat() const {
    if (IsNull()) return 0.0;
    // Integers beyond 2^53 in magnitude may lose their last digits here, since a double has 53
    // bits of precision.
    if (IsInteger()) return static_cast<double>(std::get<int64_t>(m_Value));
    if (IsFloat()) return std::get<double>(m_Value);
    return StrToFloat(AsText());
}

std::string TDBValue::AsText() const {
    if (IsNull()) return "";
    if (IsInteger()) return IntToStr(std::get<int64_t>(m_Value));
    if (IsFloat()) return FloatToStr(std::get<double>(m_Value));
    if (IsText()) return std::get<std::string>(m_Value);
    // A blob's bytes are returned unchanged, so the result may hold zero bytes. The numeric
    // conversions parse these same bytes as text.
    return std::get<TDBBlob>(m_Value).Bytes;
}

// ---------------------------------------------------------------------------------------------
// TField

bool TField::AsBoolean() const {
    const TDBValue& v = Value();
    // The words are matched without regard to case or surrounding blanks. Other text falls through
    // to the numeric conversion, so "1" is true and a word such as "yes" throws. A real is rounded
    // first, which makes 0.4 false.
    if (v.IsText()) {
        const std::string& t = std::get<std::string>(v.Raw());
        if (SameText(Trim(t), "True")) return true;
        if (SameText(Trim(t), "False")) return false;
    }
    return v.AsLargeInt() != 0;
}

void TField::iOutOfRange(int64_t value) const {
    throw EConvertError("El valor " + IntToStr(value) + " del campo " + m_FieldName +
                        " no cabe en un entero de 32 bits");
}

TDateTime TField::iTextToDateTime() const {
    // std::get throws when the value is not a text, so callers must check first, as AsDateTime
    // does.
    return StrToDateTime(std::get<std::string>(Value().Raw()));
}

std::string TField::AsString() const {
    const TDBValue& v = Value();
    if (v.IsNull()) return "";
    // Only numbers are formatted by the column's type: 1 in a boolean column reads "True", and a
    // day count in a date column reads as a date. Text stored in such a column is returned as it
    // stands.
    if (v.IsInteger() || v.IsFloat()) {
        switch (m_DataType) {
        case ftBoolean:
            return v.AsLargeInt() != 0 ? "True" : "False";
        case ftDate:
            return DateToStr(TDateTime(v.AsFloat()));
        case ftTime:
            return TimeToStr(TDateTime(v.AsFloat()));
        case ftDateTime:
            return DateTimeToStr(TDateTime(v.AsFloat()));
        default:
            break;
        }
    }
    return v.AsText();
}

// ---------------------------------------------------------------------------------------------
// TSQLText

void TSQLText::Add(const std::string& line) {
    m_Lines.push_back(line);
    // Each change of text closes the result and rebuilds the parameters, which discards their
    // values. Add all lines first and assign parameters afterwards.
    m_Owner->iSQLChanged();
}

void TSQLText::Clear() {
    m_Lines.clear();
    m_Owner->iSQLChanged();
}

void TSQLText::SetText(const std::string& text) {
    m_Lines.clear();
    // The text is kept as a single entry even when it contains line breaks; SetStatement relies on
    // this when it compares the count and the first entry.
    m_Lines.push_back(text);
    m_Owner->iSQLChanged();
}

std::string TSQLText::Text() const {
    std::string text;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        if (i) text += '\n';
        text += m_Lines[i];
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// TGenericQuery

const TDBValue& TGenericQuery::NullValue() {
    // One shared null outlives every query, so a reference to it can be returned when there is no
    // current record.
    static const TDBValue null;
    return null;
}

TGenericQuery::TGenericQuery() = default;

TGenericQuery::~TGenericQuery() {
    // The session may already be destroyed, so the pending statement is ended through the check
    // that does not touch the session. This clears m_Pending, and the call inside Close then
    // leaves the connection alone. The statement is given up before the session goes back to the
    // pool.
    iEndStatement(true);
    Close();
    iFinalize();
    if ((m_FromPool || m_SharesPool) && m_Seance && ConnectionMgr) {
        try {
            ConnectionMgr->ReleaseConnection(m_Seance, m_Lending);
        } catch (...) {
        }
    }
}

void TGenericQuery::SetSeance(TSeance* seance) {
    if (seance == m_Seance) return;
    // The old statement belongs to the old connection and must be given up before the session
    // changes. Parameters and their values are kept.
    Close();
    iFinalize();
    m_Seance = seance;
}

void TGenericQuery::iSQLChanged() {
    // Everything derived from the old text goes: result, statement, parameters and the cached
    // positions in m_ParamMaps. Pointers and references obtained from FindParam or ParamByName are
    // invalid after this.
    Close();
    iFinalize();
    std::vector<TParameter> params;
    for (const std::string& name : ParseParamNames(SQL.Text()))
        params.emplace_back(name);
    m_Params = std::move(params);
    m_ParamMaps.clear();
}

void TGenericQuery::SetForwardOnly(bool forwardOnly) {
    if (forwardOnly == m_ForwardOnly) return;
    // The two modes store rows differently, one row against all of them, so a result opened in one
    // mode cannot be read in the other. The prepared statement is unaffected and stays.
    Close();
    m_ForwardOnly = forwardOnly;
}

void TGenericQuery::iFinalize() {
    if (m_Stmt) {
        // A statement of the connection's current opening goes back to the connection, for the
        // next query of the same text. One of a closed connection is finalised: nobody else
        // uses that handle any more.
        if (m_StmtConnection && TDBConnection::IsOpen(m_StmtConnection, m_StmtSerial)) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_StmtConnection->Mutex());
                // Texts and blobs are bound with SQLITE_STATIC and point into this query's memory.
                // The reset ends any run in progress and the clearing drops those pointers before
                // another query can take the statement.
                sqlite3_reset(m_Stmt);
                sqlite3_clear_bindings(m_Stmt);
            }
            // Ownership passes to the connection here; this query must not use the handle again.
            m_StmtConnection->KeepStatement(m_StmtText, m_Stmt);
        } else {
            sqlite3_finalize(m_Stmt);
        }
    }
    m_Stmt = nullptr;
    m_StmtText.clear();
    m_StmtConnection = nullptr;
    m_StmtSerial = 0;
    m_BindMap.clear();
    // A later statement could be allocated at the same address, so comparing pointers alone would
    // wrongly keep the old layout if this were not cleared.
    m_LayoutStmt = nullptr;
    m_FieldMaps.clear();
}

// Returns the statement ready for binding. Open and ExecSQL hold the connection's lock around this
// call, since it works on the shared connection.
sqlite3_stmt* TGenericQuery::iPrepare() {
    if (!m_Seance) throw EDatabaseError("La consulta no tiene una sesión de base de datos");
    TDBConnection* connection = m_Seance->GetConnection();
    if (!connection->Connected()) m_Seance->Open(); // a closed session opens again when used
    // The serial tells a reopened connection from the opening that produced the statement, even
    // though the connection pointer is the same.
    if (m_Stmt && (m_StmtConnection != connection || m_StmtSerial != connection->OpenSerial())) iFinalize();
    if (m_Stmt) return m_Stmt;

    sqlite3* db = connection->Handle();
    std::string text = SQL.Text();
    sqlite3_stmt* st = connection->TakeStatement(text);
    if (!st) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               &tail) != SQLITE_OK)
            throw EngineError(db);
        // SQLite reports success with a null statement when the text holds nothing but blanks or
        // comments.
        if (!st) throw EDatabaseError("La consulta no tiene ninguna sentencia");
        // One statement per query: anything but blanks and comments after it is refused.
        const char* end = text.c_str() + text.size();
        // The rest is compiled piece by piece to see whether it holds anything. After "SELECT 1;
        // -- note" the tail compiles to no statement and is accepted, while "SELECT 1; SELECT 2"
        // yields a second one and is refused. A tail that fails to compile is refused with the
        // same message.
        while (tail && tail < end) {
            sqlite3_stmt* next = nullptr;
            const char* nextTail = nullptr;
            int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, &nextTail);
            if (next || rc != SQLITE_OK) {
                sqlite3_finalize(next);
                sqlite3_finalize(st);
                throw EDatabaseError("La consulta contiene más de una sentencia");
            }
            // Without progress in the tail the loop would never end.
            if (nextTail == tail) break;
            tail = nextTail;
        }
    }
    // The members are set after the checks have passed, so a refused text leaves no statement
    // behind in the query.
    m_Stmt = st;
    m_StmtText = std::move(text);
    m_StmtConnection = connection;
    m_StmtSerial = connection->OpenSerial();
    return m_Stmt;
}

void TGenericQuery::iBind(sqlite3_stmt* st, bool copy) {
    const int count = sqlite3_bind_parameter_count(st);
    // For "a = :pA OR b = :pB OR c = :PA" the query has the parameters pA and pB, but SQLite
    // numbers three, giving the map {0, 1, 0}. The map is emptied with the statement in iFinalize,
    // so a differing size means it has yet to be built.
    if (m_BindMap.size() != static_cast<size_t>(count)) {
        // Which parameter of the query each of the statement's parameters is (worked out once
        // per prepared statement).
        std::vector<int> map;
        for (int i = 1; i <= count; ++i) {
            const char* raw = sqlite3_bind_parameter_name(st, i);
            std::string name = raw ? raw : "";
            // Only the ":name" form is accepted; SQLite would also allow "?", "@name" and "$name",
            // which ParseParamNames does not collect.
            if (name.size() < 2 || name[0] != ':')
                throw EDatabaseError("La consulta usa un parámetro sin nombre: \"" + name + "\"");
            TParameter* param = FindParam(name.substr(1));
            if (!param) throw EDatabaseError("No se ha dado valor al parámetro " + name.substr(1));
            map.push_back(static_cast<int>(param - m_Params.data()));
        }
        m_BindMap = std::move(map);
    }
    // Every parameter is bound anew before each run. The engine reads texts and bytes from the
    // parameters themselves, which stay unchanged until the run has ended; with `copy` (a
    // statement stepped later, after the parameters may have changed) from copies of the query's
    // own, whose room is kept from run to run.
    if (copy) m_BoundCopies.resize(static_cast<size_t>(count));
    // SQLite numbers parameters from 1, the map from 0. The copies were resized beforehand because
    // growing that vector during the loop could move strings already bound by address.
    for (int i = 1; i <= count; ++i) {
        TParameter* param = &m_Params[static_cast<size_t>(m_BindMap[static_cast<size_t>(i - 1)])];
        // An explicit null counts as assigned; a parameter never set is an error rather than a
        // silent null.
        if (!param->Assigned()) throw EDatabaseError("No se ha dado valor al parámetro " + param->Name());
        const auto& v = param->Value().Raw();
        int rc = SQLITE_OK;
        if (const int64_t* n = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(st, i, *n);
        else if (const double* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(st, i, *d);
        else if (const std::string* t = std::get_if<std::string>(&v)) {
            if (copy) t = &m_BoundCopies[static_cast<size_t>(i - 1)].assign(*t);
            rc = sqlite3_bind_text64(st, i, t->data(), t->size(), SQLITE_STATIC, SQLITE_UTF8);
        } else if (const TDBBlob* b = std::get_if<TDBBlob>(&v)) {
            const std::string* bytes = &b->Bytes;
            if (copy) bytes = &m_BoundCopies[static_cast<size_t>(i - 1)].assign(b->Bytes);
            rc = sqlite3_bind_blob64(st, i, bytes->data(), bytes->size(), SQLITE_STATIC);
        }
        else
            rc = sqlite3_bind_null(st, i);
        if (rc != SQLITE_OK) throw EngineError(sqlite3_db_handle(st));
    }
}

// The fields of the statement's columns, kept while the statement and its columns stay the same.
void TGenericQuery::iLayout(sqlite3_stmt* st) {
    // When the column names match, the fields stay in place, so pointers to them, their display
    // labels and the positions in m_FieldMaps survive a close and reopen. The names are compared
    // as well as the handle because SQLite can recompile a statement after a schema change.
    const int columns = sqlite3_column_count(st);
    bool same = m_LayoutStmt == st && static_cast<int>(m_Fields.size()) == columns;
    for (int i = 0; same && i < columns; ++i) {
        const char* name = sqlite3_column_name(st, i);
        same = m_Fields[static_cast<size_t>(i)].FieldName() == (name ? name : "");
    }
    if (same) return;
    m_Fields.clear();
    m_Declared.clear();
    m_FieldMaps.clear();
    for (int i = 0; i < columns; ++i) {
        const TFieldType type = TypeOfDecl(sqlite3_column_decltype(st, i));
        const char* name = sqlite3_column_name(st, i);
        // A column without a declared type starts as text, and Open settles its type from the
        // values read.
        m_Fields.emplace_back(this, i, name ? name : "", type == ftUnknown ? ftWideString : type);
        m_Declared.push_back(type != ftUnknown);
    }
    m_LayoutStmt = st;
}

void TGenericQuery::iReadRow(sqlite3_stmt* st, TDBValue* row) {
    const int columns = static_cast<int>(m_Fields.size());
    // The caller holds the connection's lock.
    for (int i = 0; i < columns; ++i) {
        TDBValue& v = row[i];
        sqlite3_value* value = sqlite3_column_value(st, i);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            v.AssignInteger(sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            v.AssignFloat(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            // The length is asked for after the text, because fetching the text may convert the
            // value and change its size. Passing the length keeps embedded zero bytes.
            v.AssignText(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)));
            break;
        }
        case SQLITE_BLOB: {
            const char* bytes = static_cast<const char*>(sqlite3_value_blob(value));
            // SQLite returns a null pointer for a blob of length zero, and a std::string must not
            // be built from a null pointer.
            v = TDBValue(
                TDBBlob{std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(value)))});
            break;
        }
        default:
            v.AssignNull();
            break;
        }
    }
}

void TGenericQuery::Open() {
    // An open query is not run again. To apply new parameter values, call Close first.
    if (m_Active) return;
    TConnectionLock lock(m_Seance);
    sqlite3_stmt* st = iPrepare();
    sqlite3* db = sqlite3_db_handle(st);
    if (sqlite3_column_count(st) == 0) throw EDatabaseError("La sentencia no devuelve un conjunto de registros");
    iLayout(st);
    const size_t columns = m_Fields.size();
    // A forward-only statement goes on stepping after Open returns, when the caller may already
    // have changed the parameters, so it needs the copies.
    iBind(st, m_ForwardOnly);

    m_Values.clear();
    m_RowCount = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Rows lie end to end: with 3 columns, column 1 of row 2 is at 2 * 3 + 1 = 7. The new row
        // is the last block of the vector.
        m_Values.resize(m_Values.size() + columns);
        iReadRow(st, m_Values.data() + m_Values.size() - columns);
        ++m_RowCount;
        if (m_ForwardOnly) break;
    }
    // SQLITE_ROW here means that the forward-only loop stopped after its first record. The error
    // code and message are taken before the reset, and partial rows are dropped so a failed Open
    // leaves nothing to read.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        m_LastErrorCode = sqlite3_extended_errcode(db);
        EDatabaseError error = EngineError(db);
        sqlite3_reset(st);
        m_Values.clear();
        m_RowCount = 0;
        throw error;
    }
    m_LastErrorCode = 0;
    m_Pending = rc == SQLITE_ROW;
    // The reset ends the statement's read of the database; a pending forward-only statement keeps
    // its read open.
    if (!m_Pending) sqlite3_reset(st);
    // A column without a declared type takes the type of its first value that is not null.
    for (size_t i = 0; i < columns; ++i) {
        if (m_Declared[i]) continue;
        TFieldType type = ftWideString;
        // A column that is null in every kept row stays text. The search is repeated at each
        // opening, so the type can change with the data.
        for (int r = 0; r < m_RowCount; ++r) {
            const TDBValue& v = m_Values[static_cast<size_t>(r) * columns + i];
            if (!v.IsNull()) {
                type = TypeOfValue(v);
                break;
            }
        }
        m_Fields[i].m_DataType = type;
    }
    m_Active = true;
    m_Cur = 0;
    m_Bof = true;
    m_Eof = m_RowCount == 0;
}

void TGenericQuery::iEndStatement(bool sessionMayBeGone) {
    if (m_Pending && m_Stmt && m_StmtConnection) {
        // The statement of a connection closed since needs nothing more.
        const bool open = sessionMayBeGone ? TDBConnection::IsOpen(m_StmtConnection, m_StmtSerial)
                                           : m_StmtConnection->Connected() &&
                                                 m_StmtConnection->OpenSerial() == m_StmtSerial;
        if (open) {
            std::lock_guard<std::recursive_mutex> lock(m_StmtConnection->Mutex());
            sqlite3_reset(m_Stmt);
        }
    }
    m_Pending = false;
}

void TGenericQuery::Close() {
    // Just the result is dropped. The statement, the parameter values and the field layout remain,
    // which makes the next Open cheaper.
    iEndStatement(false);
    m_Active = false;
    m_Values.clear();
    m_RowCount = 0;
    m_Cur = 0;
    m_Eof = true;
    m_Bof = true;
}

void TGenericQuery::iStepForward() {
    if (!m_Pending) {
        m_Eof = true;
        return;
    }
    TConnectionLock lock(m_Seance);
    const int rc = sqlite3_step(m_Stmt);
    if (rc == SQLITE_ROW) {
        // Each record overwrites row 0, the one CurrentValue reads in this mode. m_Cur still
        // counts upward, so RecNo reports the true position while m_RowCount stays 1.
        iReadRow(m_Stmt, m_Values.data());
        ++m_Cur;
        m_Bof = false;
        m_Eof = false;
        return;
    }
    // The end, or a failure: the record read last stays the current one.
    m_Pending = false;
    m_Eof = true;
    if (rc != SQLITE_DONE) {
        m_LastErrorCode = sqlite3_extended_errcode(sqlite3_db_handle(m_Stmt));
        EDatabaseError error = EngineError(sqlite3_db_handle(m_Stmt));
        // m_Pending is already false, so a later Close does not reset the statement again and a
        // further Next simply reports the end.
        sqlite3_reset(m_Stmt);
        throw error;
    }
    sqlite3_reset(m_Stmt);
}

void TGenericQuery::iRestart() {
    // The parameters are bound again with their present values, so a restart may return different
    // records from the first run.
    Close();
    Open();
}

void TGenericQuery::iForwardOnlyError() const {
    throw EDatabaseError("La consulta solo se puede recorrer hacia delante");
}

int TGenericQuery::RecordCount() const {
    if (!m_ForwardOnly || !m_Active) return m_RowCount;
    // Counted by a statement of its own over the same text and parameter values.
    TGenericQuery count;
    count.SetSeance(m_Seance);
    std::string text = m_StmtText;
    // A semicolon cannot stand inside a subquery, so "SELECT a FROM t ; " is cut to "SELECT a FROM
    // t". The cast keeps UTF-8 bytes above 127 from comparing as below a blank.
    while (!text.empty() && (text.back() == ';' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    // The line break before the parenthesis stops a closing "--" comment in the text from
    // swallowing it.
    count.SQL.SetText("SELECT COUNT(*) FROM (" + text + "\n)");
    for (const TParameter& p : m_Params)
        if (TParameter* target = count.FindParam(p.Name()); target && p.Assigned()) target->SetValue(p.Value());
    count.Open();
    return count.IsEmpty() ? 0 : count.Fields(0).AsInteger();
}

int TGenericQuery::ExecSQL() {
    Close();
    TConnectionLock lock(m_Seance);
    sqlite3_stmt* st = iPrepare();
    sqlite3* db = sqlite3_db_handle(st);
    // No copies are needed: the statement runs to its end within this call, so the parameters
    // cannot change under it.
    iBind(st, false);
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    int rc;
    // Any rows returned are discarded, but stepping must go on until the statement is done.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        m_LastErrorCode = sqlite3_extended_errcode(db);
        EDatabaseError error = EngineError(db);
        sqlite3_reset(st);
        throw error;
    }
    m_LastErrorCode = 0;
    const sqlite3_int64 after = sqlite3_total_changes64(db);
    // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE. After an UPDATE of 5
    // rows a CREATE TABLE would still report 5, so an unchanged total is taken as 0.
    m_RowsAffected = after == before ? 0 : static_cast<int>(sqlite3_changes64(db));
    sqlite3_reset(st);
    return m_RowsAffected;
}

TParameter* TGenericQuery::FindParam(const std::string& name) {
    // An exact match is tried before the case-insensitive one. The pointer leads into m_Params and
    // holds until the SQL text changes.
    for (TParameter& p : m_Params)
        if (p.Name() == name) return &p;
    for (TParameter& p : m_Params)
        if (SameText(p.Name(), name)) return &p;
    return nullptr;
}

TParameter& TGenericQuery::ParamByName(const std::string& name) {
    TParameter* p = FindParam(name);
    if (!p) throw EDatabaseError("No se encontró el parámetro " + name);
    return *p;
}

TField* TGenericQuery::FindField(const std::string& name) {
    if (!m_Active) return nullptr;
    // A result may have columns "id" and "ID"; the exact pass lets each be reached by its own
    // spelling. With another spelling such as "Id" the first of them wins.
    for (TField& f : m_Fields)
        if (f.FieldName() == name) return &f;
    for (TField& f : m_Fields)
        if (SameText(f.FieldName(), name)) return &f;
    return nullptr;
}

TField& TGenericQuery::FieldByName(const std::string& name) {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError("No se encontró el campo " + name);
    return *f;
}

void TGenericQuery::First() {
    // Still on the first record, its values are in memory and nothing is run again, even if the
    // end was already reported.
    if (m_ForwardOnly && m_Active && m_Cur > 0) iRestart();
    m_Cur = 0;
    m_Bof = true;
    m_Eof = m_RowCount == 0;
}

void TGenericQuery::Next() {
    if (m_ForwardOnly) {
        iStepForward();
        return;
    }
    // Moving past the last row raises m_Eof but leaves m_Cur on it. With 3 rows the third Next
    // keeps m_Cur at 2, so a loop until Eof visits each row once.
    if (m_RowCount == 0 || m_Cur + 1 >= m_RowCount) {
        m_Eof = true;
        return;
    }
    ++m_Cur;
    m_Bof = false;
    m_Eof = false;
}

void TGenericQuery::Prior() {
    if (m_ForwardOnly) iForwardOnlyError();
    if (m_Cur <= 0) {
        m_Bof = true;
        return;
    }
    --m_Cur;
    m_Eof = false;
    m_Bof = false;
}

void TGenericQuery::Last() {
    if (m_ForwardOnly) iForwardOnlyError();
    m_Cur = m_RowCount == 0 ? 0 : m_RowCount - 1;
    // Eof is set while the last record is current, so a loop that tests Eof first does not run
    // after Last.
    m_Eof = true;
    m_Bof = m_RowCount == 0;
}

void TGenericQuery::GotoBookmark(TBookmark bookmark) {
    if (m_ForwardOnly) iForwardOnlyError();
    // A bookmark is a plain row index, meaningful for the result it came from. One outside the
    // rows, including the -1 of an empty result, is ignored.
    if (bookmark < 0 || bookmark >= m_RowCount) return;
    m_Cur = bookmark;
    m_Eof = false;
    m_Bof = false;
}

// ---------------------------------------------------------------------------------------------
// Result-set XML

void TGenericQuery::iExportHeaders(const int& n, const std::vector<std::string>& displays,
                                   const std::vector<std::string>& descriptions, pugi::xml_node& header) {
    for (int i = 0; i < n; ++i) {
        const TField& f = m_Fields[static_cast<size_t>(i)];
        const std::string idx = std::to_string(i);
        const size_t at = static_cast<size_t>(i);
        header.append_attribute(("COLNAME" + idx).c_str()) = f.FieldName().c_str();
        header.append_attribute(("COLTYPE" + idx).c_str()) =
            std::to_string(static_cast<int>(f.DataType())).c_str();
        // Labels are matched by position. With 3 columns and 2 labels the third column falls back
        // to its own display name, and a missing description becomes empty.
        const std::string display = at < displays.size() ? displays[at] : f.DisplayName();
        header.append_attribute(("COLDISPLAY" + idx).c_str()) = display.c_str();
        const std::string description = at < descriptions.size() ? descriptions[at] : std::string();
        header.append_attribute(("COLDESCRIPTION" + idx).c_str()) = description.c_str();
    }
}

void TGenericQuery::iExportRow(const int& n, pugi::xml_node& row) {
    for (int i = 0; i < n; ++i) {
        const TField& f = m_Fields[static_cast<size_t>(i)];
        // Leaving the attribute out is how a reader tells null from an empty text, which is
        // written as an empty attribute.
        if (f.IsNull()) continue;
        row.append_attribute(f.FieldName().c_str()) = f.AsString().c_str();
    }
}

bool TGenericQuery::iExport(std::string& xml, const std::string* key, const std::vector<int32_t>* ids,
                            const std::vector<std::string>& displays,
                            const std::vector<std::string>& descriptions) {
    if (FieldCount() == 0) return false;
    if (m_ForwardOnly) iForwardOnlyError();
    const TBookmark bookmark = GetBookmark();
    const bool eof = m_Eof, bof = m_Bof;
    auto restore = [&] {
        // GotoBookmark clears both flags, so they are put back afterwards; a query that stood at
        // Eof is again at Eof after the export.
        if (bookmark >= 0) GotoBookmark(bookmark);
        m_Eof = eof;
        m_Bof = bof;
    };
    try {
        const int n = FieldCount();
        // Column names become attribute names. An unaliased expression such as COUNT(*) contains
        // characters XML does not allow in names, so it needs an alias.
        for (const TField& f : m_Fields)
            if (!IsValidXMLName(f.FieldName()))
                throw EXMLDocError("El nombre de columna \"" + f.FieldName() +
                                   "\" no puede ser un atributo XML");
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node rowData = doc->append_child("DATAPACKET").append_child("ROWDATA");
        pugi::xml_node header = rowData.append_child("ROW");
        iExportHeaders(n, displays, descriptions, header);

        std::vector<int32_t> wanted;
        int keyIndex = -1;
        if (key) {
            // A sorted copy allows the binary search and leaves the caller's list in its order. A
            // key must come with a list, since ids is dereferenced here.
            wanted = *ids;
            std::sort(wanted.begin(), wanted.end());
            keyIndex = FieldByName(*key).Index();
        }
        for (First(); !Eof(); Next()) {
            // A null key reads as 0 and is exported if 0 is among the ids. A key beyond 32 bits
            // throws and ends the export.
            if (key && !std::binary_search(wanted.begin(), wanted.end(), Fields(keyIndex).AsInteger()))
                continue;
            pugi::xml_node row = rowData.append_child("ROW");
            iExportRow(n, row);
        }
        xml = XMLToString(*doc);
    } catch (const std::exception& e) {
        xml = "";
        // The position is restored on failure too. The error is rethrown as a plain Exception, so
        // callers cannot distinguish the original type.
        restore();
        throw Exception(e.what());
    }
    restore();
    return true;
}

bool TGenericQuery::ExportToXML(std::string& xml, const std::vector<std::string>& displays,
                                const std::vector<std::string>& descriptions) {
    return iExport(xml, nullptr, nullptr, displays, descriptions);
}

bool TGenericQuery::ExportToXML(std::string& xml, const std::string& key, const std::vector<int32_t>& ids,
                                const std::vector<std::string>& displays,
                                const std::vector<std::string>& descriptions) {
    // An empty list of ids still succeeds and gives the header row with no records.
    return iExport(xml, &key, &ids, displays, descriptions);
}
