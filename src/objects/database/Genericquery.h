// The one query class of the system: a statement on a session's connection, its named
// parameters (":pNAME", always bound, never pasted into the text), and its result held in memory
// with a record count, a current record and bookmarks (or, for a query set to read forward only,
// read from the engine record by record). Prepared statements go back to their connection when a
// query is done with them, for the next query of the same text. The whole result, or the records
// of a list of identifiers, can be written as the result-set XML:
//   DATAPACKET / ROWDATA / ROW (header: COLNAMEi, COLTYPEi, COLDISPLAYi, COLDESCRIPTIONi)
//                        / ROW (one per record: one attribute per non-null column).
//
// Field and parameter names are compared without regard to case. Column types come from the
// declared type of the column:
//   BOOL/BOOLEAN/BIT -> boolean; SMALLINT/TINYINT -> 16-bit; BIGINT -> 64-bit; other INT -> 32-bit;
//   LONGTEXT/CLOB/MEMO -> memo; other CHAR/TEXT -> text; REAL/FLOAT/DOUBLE -> floating point;
//   DATETIME/TIMESTAMP, DATE, TIME -> date-times held as REAL day counts; BLOB -> large object.
// An expression without a declared type takes the type of its first non-null value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Datetime.h"
#include "Sysutils.h"
#include "Tseance.h"
#include "Xmldoc.h"

struct sqlite3_stmt;

// Data-set field types, numbered as the result-set XML writes them (COLTYPEi).
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftWideString = 24,
    ftLargeint = 25,
    ftGuid = 35
};

// Bytes of a large object, kept apart from texts.
struct TDBBlob {
    std::string Bytes;
    bool operator==(const TDBBlob&) const = default;
};

// One value of a row or of a parameter.
class TDBValue {
public:
    TDBValue() = default;
    TDBValue(std::nullptr_t) {}
    TDBValue(bool v) : m_Value(int64_t(v ? 1 : 0)) {}
    TDBValue(int v) : m_Value(int64_t(v)) {}
    TDBValue(long v) : m_Value(int64_t(v)) {}
    TDBValue(long long v) : m_Value(int64_t(v)) {}
    TDBValue(double v) : m_Value(v) {}
    TDBValue(const TDateTime& v) : m_Value(v.Val()) {}
    TDBValue(const std::string& v) : m_Value(v) {}
    TDBValue(std::string&& v) : m_Value(std::move(v)) {}
    TDBValue(const char* v) : m_Value(std::string(v)) {}
    TDBValue(TDBBlob v) : m_Value(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_Value); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(m_Value); }
    bool IsFloat() const { return std::holds_alternative<double>(m_Value); }
    bool IsText() const { return std::holds_alternative<std::string>(m_Value); }
    bool IsBlob() const { return std::holds_alternative<TDBBlob>(m_Value); }

    // Conversions: null gives 0 or ""; a text that is not a number throws EConvertError.
    int64_t AsLargeInt() const { // a real is rounded to the nearest integer
        if (const int64_t* n = std::get_if<int64_t>(&m_Value)) return *n;
        return iConvertToLargeInt();
    }
    double AsFloat() const {
        if (const double* d = std::get_if<double>(&m_Value)) return *d;
        return iConvertToFloat();
    }
    std::string AsText() const; // raw text: integers in decimal, reals in the general form
    // The text held, without a copy; null for a value that is not a text.
    const std::string* TextPtr() const { return std::get_if<std::string>(&m_Value); }
    // Replaces the value with a text, reusing the room of a text held before.
    void AssignText(const char* text, size_t size) {
        if (std::string* held = std::get_if<std::string>(&m_Value))
            held->assign(text, size);
        else
            m_Value.emplace<std::string>(text, size);
    }
    void AssignInteger(int64_t v) { m_Value = v; }
    void AssignFloat(double v) { m_Value = v; }
    void AssignNull() { m_Value = std::monostate(); }

    const std::variant<std::monostate, int64_t, double, std::string, TDBBlob>& Raw() const { return m_Value; }
    bool operator==(const TDBValue&) const = default;

private:
    // The conversions of the values that are not already of the type asked for.
    int64_t iConvertToLargeInt() const;
    double iConvertToFloat() const;

    std::variant<std::monostate, int64_t, double, std::string, TDBBlob> m_Value;
};

class TGenericQuery;

// One column of the result, read at the query's current record.
class TField {
public:
    TField(TGenericQuery* query, int index, std::string name, TFieldType type)
        : m_Query(query), m_Index(index), m_FieldName(std::move(name)), m_DataType(type) {}

    const std::string& FieldName() const { return m_FieldName; }
    TFieldType DataType() const { return m_DataType; }
    int Index() const { return m_Index; }
    // Large-text column (declared LONGTEXT, CLOB or MEMO).
    bool IsMemo() const { return m_DataType == ftMemo; }
    // The label shown for the column: the field name unless one was set.
    std::string DisplayLabel() const { return m_DisplayLabel.empty() ? m_FieldName : m_DisplayLabel; }
    void SetDisplayLabel(const std::string& label) { m_DisplayLabel = label; }
    std::string DisplayName() const { return DisplayLabel(); }

    const TDBValue& Value() const;
    bool IsNull() const { return Value().IsNull(); }
    // Null reads as 0, false or "". AsInteger throws EConvertError for a value outside 32 bits.
    bool AsBoolean() const;
    int32_t AsInteger() const {
        const int64_t v = Value().AsLargeInt();
        if (v < INT32_MIN || v > INT32_MAX) iOutOfRange(v);
        return static_cast<int32_t>(v);
    }
    int64_t AsLargeInt() const { return Value().AsLargeInt(); }
    double AsFloat() const { return Value().AsFloat(); }
    TDateTime AsDateTime() const {
        const TDBValue& v = Value();
        if (v.IsText()) return iTextToDateTime();
        return TDateTime(v.AsFloat());
    }
    // The field's text form: dates "dd/mm/yyyy hh:nn:ss", reals with "." and 15 digits,
    // booleans "True"/"False".
    std::string AsString() const;

private:
    friend class TGenericQuery;
    [[noreturn]] void iOutOfRange(int64_t value) const;
    TDateTime iTextToDateTime() const;

    TGenericQuery* m_Query;
    int m_Index;
    std::string m_FieldName;
    TFieldType m_DataType;
    std::string m_DisplayLabel;
};

// A named parameter of the statement (the name without the colon).
class TParameter {
public:
    explicit TParameter(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

    void SetValue(const TDBValue& value) {
        m_Value = value;
        m_Assigned = true;
    }
    void SetValue(TDBValue&& value) {
        m_Value = std::move(value);
        m_Assigned = true;
    }
    void SetNull() { SetValue(TDBValue()); }
    void SetBoolean(bool v) { SetValue(TDBValue(v)); }
    void SetSmallInt(int16_t v) { SetValue(TDBValue(static_cast<long long>(v))); }
    void SetInteger(int32_t v) { SetValue(TDBValue(static_cast<long long>(v))); }
    void SetLargeInt(int64_t v) { SetValue(TDBValue(static_cast<long long>(v))); }
    void SetFloat(double v) { SetValue(TDBValue(v)); }
    void SetDateTime(TDateTime v) { SetValue(TDBValue(v)); } // REAL day count
    void SetString(const std::string& v) {
        m_Value.AssignText(v.data(), v.size());
        m_Assigned = true;
    }
    void SetString(std::string&& v) { SetValue(TDBValue(std::move(v))); }

    const TDBValue& Value() const { return m_Value; }
    bool Assigned() const { return m_Assigned; }

private:
    std::string m_Name;
    TDBValue m_Value;
    bool m_Assigned = false;
};

// The statement's text as a list of lines, joined by line breaks.
class TSQLText {
public:
    explicit TSQLText(TGenericQuery* owner) : m_Owner(owner) {}
    void Add(const std::string& line);
    void Clear();
    // Replaces every line with the text.
    void SetText(const std::string& text);
    std::string Text() const;
    int Count() const { return static_cast<int>(m_Lines.size()); }
    const std::string& operator[](int i) const { return m_Lines.at(static_cast<size_t>(i)); }

private:
    TGenericQuery* m_Owner;
    std::vector<std::string> m_Lines;
};

// What every data set of the system offers to the dataset manager.
class TDataSet {
public:
    virtual ~TDataSet() = default;
    virtual std::string ClassName() const = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;
};

using TBookmark = int;

class TGenericQuery : public TDataSet {
public:
    TGenericQuery();
    // Closes; a query that holds its session from the pool hands it back (see Dbconnectionmgr.h).
    ~TGenericQuery() override;
    TGenericQuery(const TGenericQuery&) = delete;
    TGenericQuery& operator=(const TGenericQuery&) = delete;

    std::string ClassName() const override { return "TGenericQuery"; }

    TSQLText SQL{this};
    // Makes the text the query's one statement. A text the query holds already is kept, and with
    // it the statement prepared from it: a query run again and again with one text prepares it once.
    void SetStatement(const std::string& text) {
        if (SQL.Count() != 1 || SQL[0] != text) SQL.SetText(text);
    }

    // The session whose connection runs the statements (not owned).
    TSeance* GetSeance() const { return m_Seance; }
    void SetSeance(TSeance* seance);
    bool Prepared() const { return m_Prepared; }

    // Lending marks set by the dataset manager: the session was taken from the pool for this
    // query (FromPool), or is shared with the query that took it (SharesPool). Either way the
    // query holds the session until it is destroyed.
    bool FromPool() const { return m_FromPool; }
    bool SharesPool() const { return m_SharesPool; }
    void SetPoolHold(bool fromPool, bool shares, uint64_t lending) {
        m_FromPool = fromPool;
        m_SharesPool = shares;
        m_Lending = lending;
    }
    uint64_t Lending() const { return m_Lending; }

    // Runs the statement and keeps its rows; the statement must return rows (a SELECT).
    // Throws EDatabaseError.
    //
    // A query set to read forward only keeps no more than the record it stands on: rows are read
    // from the engine as Next steps to them, so that reading a large table costs no copy of it.
    // Such a query counts its records with a statement of its own, goes back to the first
    // record by running its statement again, and refuses every other way back (Prior, Last,
    // GotoBookmark, the result-set XML) with EDatabaseError. The type of a column without a
    // declared type is then that of its value in the first record. While it has records left to
    // read it holds a read of the database open: read it to its end or close it before starting
    // a transaction on its session.
    void Open();
    void SetForwardOnly(bool forwardOnly);
    bool ForwardOnly() const { return m_ForwardOnly; }
    void Close() override;
    bool Active() const override { return m_Active; }
    // Runs a statement that returns no rows; answers the number of rows it changed.
    int ExecSQL();
    int RowsAffected() const { return m_RowsAffected; }

    // Parameters, found without regard to case; a missing one throws EDatabaseError.
    TParameter& ParamByName(const std::string& name);
    TParameter* FindParam(const std::string& name);
    int ParamCount() const { return static_cast<int>(m_Params.size()); }
    TParameter& Params(int i) { return m_Params.at(static_cast<size_t>(i)); }

    // Positions in Params of the parameters named by `count` names (nameAt(i) gives the i-th,
    // without its colon), -1 for a name the statement lacks. Worked out once per statement text
    // and key: a caller that fills the same parameters again and again keys them by what it
    // fills them from (TBDStream: the class's property lists).
    template <class NameAt> const std::vector<int>& ParamIndexes(uint64_t key, size_t count, NameAt nameAt) {
        for (const auto& entry : m_ParamMaps)
            if (entry.first == key) return entry.second;
        std::vector<int> indexes(count, -1);
        for (size_t i = 0; i < count; ++i)
            if (TParameter* p = FindParam(nameAt(i))) indexes[i] = static_cast<int>(p - m_Params.data());
        m_ParamMaps.emplace_back(key, std::move(indexes));
        return m_ParamMaps.back().second;
    }
    // The same for the fields of the open result: worked out once per result layout and key.
    template <class NameAt> const std::vector<int>& FieldIndexes(uint64_t key, size_t count, NameAt nameAt) {
        for (const auto& entry : m_FieldMaps)
            if (entry.first == key) return entry.second;
        std::vector<int> indexes(count, -1);
        for (size_t i = 0; i < count; ++i)
            if (TField* f = FindField(nameAt(i))) indexes[i] = f->Index();
        m_FieldMaps.emplace_back(key, std::move(indexes));
        return m_FieldMaps.back().second;
    }
    // The engine's extended result code of the last failed execution (0 after a success).
    int LastErrorCode() const { return m_LastErrorCode; }

    // Fields of the open result; FieldByName throws EDatabaseError for a missing field.
    int FieldCount() const { return m_Active ? static_cast<int>(m_Fields.size()) : 0; }
    TField& Fields(int i) { return m_Fields.at(static_cast<size_t>(i)); }
    TField& FieldByName(const std::string& name);
    TField* FindField(const std::string& name);

    // Navigation over the kept rows.
    int RecordCount() const;
    int RecNo() const { return m_RowCount == 0 ? 0 : m_Cur + 1; } // 1-based
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_Eof; }
    bool Bof() const { return m_Bof; }
    bool IsEmpty() const { return m_RowCount == 0; }
    TBookmark GetBookmark() const { return m_RowCount == 0 ? -1 : m_Cur; }
    void GotoBookmark(TBookmark bookmark);
    void FreeBookmark(TBookmark) {}

    // The result-set XML of every record; false (xml untouched) when the query has no fields.
    // Throws with the same message, xml emptied, when the export fails.
    bool ExportToXML(std::string& xml, const std::vector<std::string>& displays,
                     const std::vector<std::string>& descriptions);
    // Only the records whose column `key` holds a value of `ids`.
    bool ExportToXML(std::string& xml, const std::string& key, const std::vector<int32_t>& ids,
                     const std::vector<std::string>& displays, const std::vector<std::string>& descriptions);

    // Value of column `index` at the current record (null when there is none).
    const TDBValue& CurrentValue(int index) const {
        if (!m_Active || m_RowCount == 0 || index < 0 || static_cast<size_t>(index) >= m_Fields.size())
            return NullValue();
        const size_t row = m_ForwardOnly ? 0 : static_cast<size_t>(m_Cur);
        return m_Values[row * m_Fields.size() + static_cast<size_t>(index)];
    }
    static const TDBValue& NullValue();

protected:
    void iExportHeaders(const int& n, const std::vector<std::string>& displays,
                        const std::vector<std::string>& descriptions, pugi::xml_node& header);
    void iExportRow(const int& n, pugi::xml_node& row);

private:
    friend class TSQLText;
    void iSQLChanged();
    void iFinalize();
    sqlite3_stmt* iPrepare();
    // Binds every parameter; `copy` makes the engine keep its own copy of texts and bytes (needed
    // when the statement is stepped after the parameters may have changed).
    void iBind(sqlite3_stmt* st, bool copy);
    void iLayout(sqlite3_stmt* st);
    void iReadRow(sqlite3_stmt* st, TDBValue* row);
    void iStepForward();
    void iRestart();
    // Resets a forward-only statement that has records left. `sessionMayBeGone`: reach the
    // connection only when it is still open under the statement's opening (the query's session
    // may have been destroyed before the query).
    void iEndStatement(bool sessionMayBeGone);
    [[noreturn]] void iForwardOnlyError() const;
    bool iExport(std::string& xml, const std::string* key, const std::vector<int32_t>* ids,
                 const std::vector<std::string>& displays, const std::vector<std::string>& descriptions);

    TSeance* m_Seance = nullptr;
    bool m_FromPool = false;
    bool m_SharesPool = false;
    uint64_t m_Lending = 0;
    bool m_Prepared = true;
    bool m_ForwardOnly = false;

    std::vector<TParameter> m_Params;
    sqlite3_stmt* m_Stmt = nullptr; // kept between executions of the same text
    std::string m_StmtText;         // the text it was prepared from
    uint64_t m_StmtSerial = 0;      // the connection's open serial when prepared
    TDBConnection* m_StmtConnection = nullptr;
    std::vector<int> m_BindMap; // query parameter of each statement parameter
    std::vector<std::string> m_BoundCopies; // texts bound while a forward-only statement steps
    std::vector<std::pair<uint64_t, std::vector<int>>> m_ParamMaps;
    std::vector<std::pair<uint64_t, std::vector<int>>> m_FieldMaps;
    int m_LastErrorCode = 0;

    bool m_Active = false;
    bool m_Pending = false; // a forward-only statement with records left to step
    std::vector<TField> m_Fields;
    std::vector<bool> m_Declared;         // the field's type comes from a declared column type
    sqlite3_stmt* m_LayoutStmt = nullptr; // the statement m_Fields describe
    std::vector<TDBValue> m_Values;       // the rows kept, one after the other (forward only: one)
    int m_RowCount = 0;                   // rows kept (forward only: 1 while on a record)
    int m_Cur = 0;
    bool m_Eof = true;
    bool m_Bof = true;
    int m_RowsAffected = 0;
};

inline const TDBValue& TField::Value() const {
    return m_Query->CurrentValue(m_Index);
}
