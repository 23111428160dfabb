#include "Presencectrl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <unordered_set>
#include <utility>

#include "Algorithm.h"
#include "Bdstream.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Encoding.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Presence.h"
#include "Presencefile.h"
#include "Retrasos.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Tseance.h"
#include "Underoperation.h"
#include "Underoperationmgr.h"
#include "Xmldoc.h"

namespace {

// Reflective rows made here and freed with the list.
struct TOwnedRows {
    std::vector<TAutomaticObject*> Rows;
    TOwnedRows() = default;
    explicit TOwnedRows(std::vector<TAutomaticObject*> rows) : Rows(std::move(rows)) {}
    TOwnedRows(const TOwnedRows&) = delete;
    TOwnedRows& operator=(const TOwnedRows&) = delete;
    ~TOwnedRows() {
        for (TAutomaticObject* row : Rows)
            delete row;
    }
};

std::string EnvPresence(const char* key) {
    return GlobalMgr ? GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", key) : std::string();
}

// Waits the interval in slices the operation's wait can take; true once the operation is
// stopped.
bool WaitInterval(TUnderOperation* operation, int64_t milliseconds) {
    constexpr int64_t Slice = 0x7FFFFFFF;
    do {
        const int64_t wait = std::clamp<int64_t>(milliseconds, 0, Slice);
        if (operation->WaitForStop(static_cast<uint32_t>(wait))) return true;
        milliseconds -= wait;
    } while (milliseconds > 0);
    return operation->Terminated();
}

// The most characters each text column of the marks' table takes, as the table declares them.
PresenceFile::TTextLimits ReadTextLimits(TGenericQuery* query) {
    PresenceFile::TTextLimits limits{};
    query->Close();
    query->SQL.Clear();
    query->SQL.Add(std::string("SELECT name, type FROM pragma_table_info('") + TPresence::Table + "')");
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const int column = PresenceFile::FindColumn(query->Fields(0).AsString());
        const std::string type = query->Fields(1).AsString();
        const size_t open = type.find('(');
        if (column < 0 || open == std::string::npos) continue;
        const int64_t size = StrToInt64Def(type.substr(open + 1, type.find(')', open) - open - 1), 0);
        limits[static_cast<size_t>(column)] = size > 0 ? static_cast<size_t>(size) : 0;
    }
    query->Close();
    return limits;
}

// A new query on the session; raises when none can be had.
std::unique_ptr<TGenericQuery> QueryOn(TSeance* session) {
    std::unique_ptr<TGenericQuery> query(DatasetMgr ? DatasetMgr->GetQuery(session) : nullptr);
    if (!query) throw Exception(Transport::Translate("No se pudo obtener una conexión con la base de datos"));
    return query;
}

// Sets the parameter of the column to the mark's value: NULL where the mark gives none.
void SetMarkParam(TParameter& param, const PresenceFile::TMarkValues& mark, size_t column) {
    if (!mark.Given[column])
        param.SetNull();
    else if (column == PresenceFile::mcTime)
        param.SetDateTime(mark.Time);
    else if (column == PresenceFile::mcIdEmployee)
        param.SetInteger(mark.IdEmployee);
    else
        param.SetString(mark.Text[column]);
}

// Stores marks with the query, in the transaction of its session: each in its stored form
// (PresenceFile::StoredForm), passed over when the same mark is stored already
// (TPresenceCtrl::InsertText). The control's cycle and the import both store through it, so
// that a mark is stored once whichever of them reads it first. A mark with its employee gives him
// to its copies stored without one (as earlier versions of the control stored a line that named
// the employee by his code only), so that the copy is confronted and no second one is stored.
class TMarkWriter {
public:
    enum TStored { msAlready, msStored, msCompleted };

    explicit TMarkWriter(TGenericQuery* query)
        : m_Query(query), m_Limits(ReadTextLimits(query)), m_Complete(QueryOn(query->GetSeance())) {
        query->SQL.SetText(TPresenceCtrl::InsertText());
        m_Complete->SQL.SetText(CompleteText());
        for (int c = 0; c < PresenceFile::mcCount; ++c) {
            const std::string name = std::string("p") + PresenceFile::ColumnName(c);
            m_Params[static_cast<size_t>(c)] = {&query->ParamByName(name), &m_Complete->ParamByName(name)};
        }
    }
    // msStored when the mark was stored, msCompleted when it gave its employee to a copy stored
    // without one, msAlready when it was stored already. Raises for a text longer than its column
    // takes, and on a database failure.
    TStored Store(const PresenceFile::TMarkValues& given) {
        const PresenceFile::TMarkValues mark = PresenceFile::StoredForm(given);
        PresenceFile::CheckTextLimits(mark, m_Limits);
        for (size_t c = 0; c < m_Params.size(); ++c)
            for (TParameter* param : m_Params[c])
                SetMarkParam(*param, mark, c);
        const bool completes = mark.Given[PresenceFile::mcIdEmployee] &&
                               mark.Given[PresenceFile::mcEmployee] && m_Complete->ExecSQL() > 0;
        if (m_Query->ExecSQL() > 0) return msStored;
        return completes ? msCompleted : msAlready;
    }

private:
    // The copies of the mark stored without an employee take the mark's.
    static std::string CompleteText() {
        std::string same;
        for (int c = 0; c < PresenceFile::mcCount; ++c)
            if (c != PresenceFile::mcIdEmployee)
                same += (same.empty() ? "" : " AND ") + TPresenceCtrl::SameTerm(c);
        // A copy without an employee was set aside: with him, it waits again.
        return std::string("UPDATE ") + TPresence::Table +
               " SET ID_EMPLOYEE = :pID_EMPLOYEE, CONTROLED = 0 WHERE " + same +
               " AND COALESCE(ID_EMPLOYEE,0) = 0";
    }

    TGenericQuery* m_Query;
    PresenceFile::TTextLimits m_Limits;
    std::unique_ptr<TGenericQuery> m_Complete;
    std::array<std::array<TParameter*, 2>, PresenceFile::mcCount> m_Params{};
};

// The employees of marks, found with a query of its own on the session of the marks' writer; each
// code and identifier is looked up once. Without an employee manager nothing is looked up.
class TMarkEmployees {
public:
    explicit TMarkEmployees(TSeance* session) {
        TBasicObjectMgr* workers = TBasicObjectMgr::GetMgr(bcEmpleado);
        m_Table = workers ? workers->GetMainTableName() : std::string();
        if (IsValidSQLName(m_Table)) m_Query = QueryOn(session);
    }
    // Gives the mark the employee its code names, when its line gives no identifier (or 0), as
    // both the control and the import read a mark. Raises for a code that names no employee, for
    // an identifier that names none, and for an identifier and a code that name different
    // employees: such a mark is refused with its line.
    void Resolve(PresenceFile::TMarkValues& mark) {
        using namespace PresenceFile;
        if (!m_Query) return;
        const std::string code = mark.Given[mcEmployee] ? Trim(mark.Text[mcEmployee]) : std::string();
        const bool hasId = mark.Given[mcIdEmployee] && mark.IdEmployee != 0;
        if (code.empty()) {
            if (hasId && !Known(mark.IdEmployee))
                throw EConvertError(UnknownEmployeeText(std::to_string(mark.IdEmployee), mcIdEmployee));
            return;
        }
        const int32_t found = Find(code);
        if (found == 0) throw EConvertError(UnknownEmployeeText(code));
        if (hasId && mark.IdEmployee != found)
            throw EConvertError(OtherEmployeeText(mark.IdEmployee, CodeOf(mark.IdEmployee), code));
        mark.Given[mcIdEmployee] = true;
        mark.IdEmployee = found;
        mark.Text[mcIdEmployee] = std::to_string(found);
    }

    // Whether an employee has that ID; always, without an employee manager.
    bool Known(int32_t id) {
        if (!m_Query) return true;
        const auto known = m_Known.find(id);
        if (known != m_Known.end()) return known->second;
        m_Query->Close();
        m_Query->SQL.SetText("SELECT 1 FROM " + m_Table + " WHERE ID=:pID");
        m_Query->ParamByName("pID").SetInteger(id);
        m_Query->Open();
        const bool found = !m_Query->IsEmpty();
        m_Query->Close();
        m_Known.emplace(id, found);
        return found;
    }

private:
    // The ID of the employee of that code; 0 when there is none.
    int32_t Find(const std::string& code) {
        const auto known = m_Found.find(code);
        if (known != m_Found.end()) return known->second;
        const int32_t id = TBasicObjectMgrS::GetValidID(m_Query.get(), code, m_Table);
        m_Found.emplace(code, id);
        return id;
    }
    // The code of the employee of that ID; empty when there is none.
    std::string CodeOf(int32_t id) {
        m_Query->Close();
        m_Query->SQL.SetText("SELECT CODEX FROM " + m_Table + " WHERE ID=:pID");
        m_Query->ParamByName("pID").SetInteger(id);
        m_Query->Open();
        const std::string code = m_Query->IsEmpty() ? std::string() : m_Query->Fields(0).AsString();
        m_Query->Close();
        return code;
    }

    std::string m_Table;
    std::unique_ptr<TGenericQuery> m_Query;
    std::map<std::string, int32_t> m_Found;
    std::map<int32_t, bool> m_Known;
};

// The plan taken for an edit (TPlannMgr::iPrepareForUpdate), released on every path.
class TPlanTaken {
public:
    TPlanTaken(TPlannMgr& plans, int32_t id, TParamsAlgorithm& params)
        : m_Plans(plans), m_Id(id), m_Params(params),
          m_Plan(dynamic_cast<TPlann*>(plans.iPrepareForUpdate(id, &params))) {}
    ~TPlanTaken() { m_Plans.iUnprepareUpdate(m_Id, &m_Params); }
    TPlanTaken(const TPlanTaken&) = delete;
    TPlanTaken& operator=(const TPlanTaken&) = delete;
    // The working copy to edit; null when the plan was not taken (locked: its message pushed).
    TPlann* Plan() const { return m_Plan; }

private:
    TPlannMgr& m_Plans;
    int32_t m_Id;
    TParamsAlgorithm& m_Params;
    TPlann* m_Plan;
};

// How long a confrontation that finds the database held waits before it tries again.
constexpr std::chrono::milliseconds BusyPause{20};

} // namespace

struct TPresenceCtrl::TWaiting {
    // The marks (TPresence), in the order of the walk (WalkOrder).
    TOwnedRows Marks;
    // The identifiers of the rows of each mark: its own, and its copies'.
    std::vector<std::vector<int32_t>> Rows;
    // The presence intervals the marks make, and the marks that can pair no more.
    TAlgorithm::TPresenceWalk Walk;

    // The year of the day an interval opens.
    int YearOf(const TAlgorithm::TPresencePair& pair) const {
        return TFecha(static_cast<const TPresence*>(Marks.Rows[pair.In])->GetTime()).Year();
    }
    // The years in which intervals open, in order.
    std::set<int> Years() const {
        std::set<int> years;
        for (const TAlgorithm::TPresencePair& pair : Walk.Pairs)
            years.insert(YearOf(pair));
        return years;
    }
    // The intervals that open in the year.
    std::vector<TAlgorithm::TPresencePair> PairsOf(int year) const {
        std::vector<TAlgorithm::TPresencePair> pairs;
        for (const TAlgorithm::TPresencePair& pair : Walk.Pairs)
            if (YearOf(pair) == year) pairs.push_back(pair);
        return pairs;
    }
    // The rows of the intervals' marks.
    std::vector<int32_t> RowsOf(const std::vector<TAlgorithm::TPresencePair>& pairs) const {
        std::vector<int32_t> rows;
        for (const TAlgorithm::TPresencePair& pair : pairs)
            for (size_t mark : {pair.In, pair.Out})
                rows.insert(rows.end(), Rows[mark].begin(), Rows[mark].end());
        return rows;
    }
    // The rows of the marks set aside.
    std::vector<int32_t> RowsSetAside() const {
        std::vector<int32_t> rows;
        for (size_t mark : Walk.SetAside)
            rows.insert(rows.end(), Rows[mark].begin(), Rows[mark].end());
        return rows;
    }
};

namespace {

// The order in which the marks are walked: each employee's together (by his code, and by his
// identifier for the marks that name him by it alone), in time, at each terminal; texts as stored,
// none (NULL) first, as the marks are compared (SameTerm, TPresence::IsSameSource): every writer
// stores them without the blanks around them and without NULs, none being NULL, and VerifyTables so
// stores once those of an earlier version or another program. PRESENCECTRL_WALK holds the marks
// that wait in it, by their columns alone.
const char* const WalkOrder = "CODE_TERMINAL,CODE_EMPLOYEE,ID_EMPLOYEE,TIME_CTRL,CODE_CTRL";
// The marks that wait.
const char* const Waits = "(CONTROLED IS NULL OR CONTROLED=0)";

// The text columns of a mark.
constexpr int TextColumns[] = {PresenceFile::mcTerminal, PresenceFile::mcEmployee, PresenceFile::mcCodeCtrl,
                               PresenceFile::mcCard};

// Whether the column's text is not as it is stored (PresenceFile::StoredText): empty, with a blank
// (a character up to the space) at either end, or with a NUL anywhere (which the text's last
// character, as SQLite counts them, does not reach). Written without TRIM, so that the index of the
// marks with such a text (PRESENCECTRL_UNTRIMMED) costs a mark stored little more than its writing.
std::string Unstored(const char* column) {
    const std::string name = column;
    return "(" + name + " < '!' OR substr(" + name + ",-1) < '!' OR instr(CAST(" + name +
           " AS BLOB),x'00') > 0)";
}

// The marks with a text not as it is stored.
const std::string& Unstored() {
    static const std::string where = [] {
        std::string terms;
        for (const int column : TextColumns)
            terms += (terms.empty() ? "" : " OR ") + Unstored(PresenceFile::ColumnName(column));
        return "(" + terms + ")";
    }();
    return where;
}

// The statement of each index of the marks the control keeps as it makes it: SQLite keeps the text
// of a CREATE statement, without its IF NOT EXISTS, as it was given.
std::string IndexStatement(const char* name, const std::string& on, const std::string& where) {
    return std::string("CREATE INDEX ") + name + " ON " + TPresence::Table + " (" + on + ") WHERE " + where;
}

// Makes the index with the statement, once more when the database holds one of that name made
// otherwise (by an earlier version).
void MakeIndex(TGenericQuery* query, const char* name, const std::string& statement) {
    query->Close();
    query->SetStatement("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = :pNAME");
    query->ParamByName("pNAME").SetString(name);
    query->Open();
    const bool found = !query->Eof();
    const bool same = found && query->Fields(0).AsString() == statement;
    query->Close();
    if (same) return;
    if (found) {
        query->SetStatement(std::string("DROP INDEX ") + name);
        query->ExecSQL();
    }
    query->SetStatement(statement);
    query->ExecSQL();
}

// Reads a mark whose identifier is that of no employee (stored before such marks were refused) as
// one of no employee, so that the walk sets it aside: it is never confronted. True when one was.
bool ForgetUnknownEmployees(TSeance* session, const std::vector<TAutomaticObject*>& marks) {
    if (marks.empty()) return false;
    TMarkEmployees employees(session);
    bool forgot = false;
    for (TAutomaticObject* row : marks) {
        auto* mark = static_cast<TPresence*>(row);
        if (mark->GetIDEmployee() > 0 && !employees.Known(mark->GetIDEmployee())) {
            mark->SetIDEmployee(0);
            forgot = true;
        }
    }
    return forgot;
}

// Writes the state of the rows with the query, inside the transaction of its session.
void WriteState(TGenericQuery* query, const std::vector<int32_t>& rows, TPresence::TMarkState state) {
    if (rows.empty()) return;
    query->Close();
    query->SetStatement(std::string("UPDATE ") + TPresence::Table +
                        " SET CONTROLED = :pSTATE WHERE ID = :pID");
    query->ParamByName("pSTATE").SetInteger(state);
    TParameter& row = query->ParamByName("pID");
    for (int32_t id : rows) {
        row.SetInteger(id);
        query->ExecSQL();
    }
    query->Close();
}

// The six values of the mark the query's row holds from its field `first` on, in their stored form.
PresenceFile::TMarkValues StoredMark(TGenericQuery& query, int first) {
    using namespace PresenceFile;
    TMarkValues mark;
    for (int c = 0; c < mcCount; ++c) {
        const auto i = static_cast<size_t>(c);
        TField& field = query.Fields(first + c);
        mark.Given[i] = !field.IsNull();
        if (c == mcTime)
            mark.Time = field.AsDateTime();
        else if (c == mcIdEmployee)
            mark.IdEmployee = field.AsInteger();
        else
            mark.Text[i] = field.AsString();
    }
    return StoredForm(mark);
}

// Stores the texts of the marks that an earlier version or another program stored otherwise
// (Unstored: "T1 ", "T1\t", a card followed by NULs, a blank or empty card for none) as they are
// stored now (PresenceFile::StoredText), in one transaction: the texts without NULs by a statement
// of each column, those with NULs one by one. A mark that thus becomes the same as one stored
// already keeps both rows, which the walk reads as one mark (they come together in its order); when
// their states differ, they take one, the furthest on: confronted when one of them was, waiting
// when one of them waits, so that neither is read again on its own, to be set aside or to set aside
// the next mark of its employee.
void StoreAsStored(TGenericQuery* query) {
    using namespace PresenceFile;
    const std::string table = TPresence::Table;
    const auto exec = [query](const std::string& sql) {
        query->Close();
        query->SetStatement(sql);
        query->ExecSQL();
    };
    // The rows found, kept while the statements below change them.
    const std::string found = "temp.PRESENCECTRL_FOUND";
    query->Close();
    query->SetStatement("SELECT 1 FROM " + table + " WHERE " + Unstored() + " LIMIT 1");
    query->Open();
    const bool any = !query->Eof();
    query->Close();
    if (!any) return;

    TScopedTransaction transaction(query->GetSeance());
    exec("DROP TABLE IF EXISTS " + found);
    exec("CREATE TEMP TABLE PRESENCECTRL_FOUND AS SELECT ID FROM " + table + " WHERE " + Unstored());
    std::string blanks;
    for (int c = 1; c <= ' '; ++c)
        blanks += (blanks.empty() ? "" : ",") + std::to_string(c);
    for (const int column : TextColumns) {
        const std::string name = ColumnName(column);
        exec("UPDATE " + table + " SET " + name + " = NULLIF(TRIM(" + name + ",char(" + blanks +
             ")),'') WHERE ID IN " + ("(SELECT ID FROM " + found + ") AND ") + Unstored(name.c_str()) +
             " AND instr(CAST(" + name + " AS BLOB),x'00') = 0");
    }
    std::string columns;
    for (int c = 0; c < mcCount; ++c)
        columns += std::string(",") + ColumnName(c);
    // A text with a NUL, which TRIM takes for no blank and the text functions for its end.
    std::vector<std::pair<int32_t, TMarkValues>> nuls;
    query->SetStatement("SELECT ID" + columns + " FROM " + table + " WHERE " + Unstored());
    query->Open();
    for (; !query->Eof(); query->Next())
        nuls.emplace_back(query->Fields(0).AsInteger(), StoredMark(*query, 1));
    query->Close();
    if (!nuls.empty()) {
        std::string set;
        for (const int column : TextColumns)
            set += (set.empty() ? "" : ",") + std::string(ColumnName(column)) + "=:p" + ColumnName(column);
        query->SetStatement("UPDATE " + table + " SET " + set + " WHERE ID=:pID");
        for (const auto& [id, mark] : nuls) {
            for (const int column : TextColumns)
                SetMarkParam(query->ParamByName(std::string("p") + ColumnName(column)), mark,
                             static_cast<size_t>(column));
            query->ParamByName("pID").SetInteger(id);
            query->ExecSQL();
        }
        query->Close();
    }

    // The rows found that another row of the same employee, within a second and with the same texts,
    // holds in another state; of these, the copies of each mark take one state.
    std::string texts;
    for (const int column : TextColumns)
        texts += std::string(" AND ") + ColumnName(column) + " IS a." + ColumnName(column);
    std::vector<int32_t> others;
    query->SetStatement(
        "SELECT ID FROM " + table + " AS a WHERE ID IN (SELECT ID FROM " + found +
        ") AND EXISTS (SELECT 1 FROM " + table +
        " WHERE COALESCE(ID_EMPLOYEE,0) = COALESCE(a.ID_EMPLOYEE,0) AND TIME_CTRL > a.TIME_CTRL - "
        "1.0/86400 AND TIME_CTRL < a.TIME_CTRL + 1.0/86400 AND ID <> a.ID AND COALESCE(CONTROLED,0) "
        "<> COALESCE(a.CONTROLED,0)" +
        texts + ")");
    query->Open();
    for (; !query->Eof(); query->Next())
        others.push_back(query->Fields(0).AsInteger());
    query->Close();
    std::map<TPresence::TMarkState, std::vector<int32_t>> states;
    std::set<int32_t> seen;
    std::unique_ptr<TGenericQuery> row = QueryOn(query->GetSeance());
    row->SetStatement("SELECT ID" + columns + " FROM " + table + " WHERE ID=:pID");
    std::unique_ptr<TGenericQuery> same = QueryOn(query->GetSeance());
    same->SetStatement("SELECT ID,CONTROLED FROM " + table + " WHERE " + TPresenceCtrl::SameMarkText());
    for (const int32_t id : others) {
        if (seen.count(id) > 0) continue;
        row->ParamByName("pID").SetInteger(id);
        row->Open();
        const TMarkValues mark = StoredMark(*row, 1);
        row->Close();
        for (int c = 0; c < mcCount; ++c)
            SetMarkParam(same->ParamByName(std::string("p") + ColumnName(c)), mark, static_cast<size_t>(c));
        std::vector<std::pair<int32_t, int>> copies;
        same->Open();
        for (; !same->Eof(); same->Next())
            copies.emplace_back(same->Fields(0).AsInteger(),
                                same->Fields(1).IsNull() ? 0 : same->Fields(1).AsInteger());
        same->Close();
        const auto has = [&copies](int state) {
            return std::any_of(copies.begin(), copies.end(),
                               [state](const auto& copy) { return copy.second == state; });
        };
        const TPresence::TMarkState state = has(TPresence::msConfronted) ? TPresence::msConfronted
                                            : has(TPresence::msWaiting)  ? TPresence::msWaiting
                                                                         : TPresence::msSetAside;
        for (const auto& [copy, was] : copies) {
            seen.insert(copy);
            if (was != state) states[state].push_back(copy);
        }
    }
    for (const auto& [state, ids] : states)
        WriteState(query, ids, state);
    exec("DROP TABLE " + found);
    if (!transaction.Commit())
        throw EDatabaseError(Transport::Translate("No se pudo confirmar la transacción"));
}

} // namespace

TPresenceCtrl::TPresenceCtrl(TPlannMgr& plans) : m_Plans(plans) {}

void TPresenceCtrl::VerifyTables() {
    if (!ConnectionMgr) return;
    ConnectionMgr->ControlTable(TPresence::Table, "CONTROLED");
    ConnectionMgr->ControlTable(TRetraso::Table, "DESCRIPTION");
    // A mark is looked for by its employee and time before it is stored (InsertText); tables made
    // before get the index here, and those of the marks that wait and of the marks confronted.
    // Like the checks above, this one ends silently: storing a mark finds out.
    try {
        std::unique_ptr<TGenericQuery> query = QueryOn(nullptr);
        // By the employee (as SameTerm compares him) and the time, so that the marks of many
        // employees at the same minute are not looked through (the index of earlier versions held
        // the time alone).
        query->SQL.Add("DROP INDEX IF EXISTS PRESENCECTRL_TIME");
        query->ExecSQL();
        query->SQL.Clear();
        query->SQL.Add(std::string("CREATE INDEX IF NOT EXISTS PRESENCECTRL_MARK ON ") + TPresence::Table +
                       " (COALESCE(ID_EMPLOYEE,0), TIME_CTRL)");
        query->ExecSQL();
        // The marks whose texts an earlier version or another program stored otherwise are found
        // through an index of theirs alone, and stored as this version stores them, before the walk
        // and the look-up, which compare the texts as stored, read them.
        MakeIndex(query.get(), "PRESENCECTRL_UNTRIMMED",
                  IndexStatement("PRESENCECTRL_UNTRIMMED", "ID", Unstored()));
        StoreAsStored(query.get());
        // Every cycle reads the marks that wait, in the order of the walk: one index of those
        // alone serves it (WaitingText). The indexes of earlier versions in another order go (the
        // table scripts' PRESENCECTRL_ORDER left out the employee's identifier), and the walk's own
        // made otherwise (over texts trimmed of their blanks) is made again.
        for (const char* old : {"PRESENCECTRL_WAITING", "PRESENCECTRL_WAITS", "PRESENCECTRL_ORDER"}) {
            query->SetStatement(std::string("DROP INDEX IF EXISTS ") + old);
            query->ExecSQL();
        }
        MakeIndex(query.get(), "PRESENCECTRL_WALK", IndexStatement("PRESENCECTRL_WALK", WalkOrder, Waits));
        // A save of a plan looks for the marks confronted of each employee whose items it writes.
        query->SQL.Clear();
        query->SQL.Add(std::string("CREATE INDEX IF NOT EXISTS PRESENCECTRL_CONFRONTED ON ") +
                       TPresence::Table + " (ID_EMPLOYEE, TIME_CTRL) WHERE CONTROLED=1");
        query->ExecSQL();
    } catch (const std::exception&) {
    }
}

std::string TPresenceCtrl::SameTerm(int column) {
    // The parameters hold a mark in its stored form; the rows compared with it may hold a time off
    // its second by its last digits or by its milliseconds (as earlier versions stored it), and
    // their texts are as stored (VerifyTables).
    const std::string name = PresenceFile::ColumnName(column);
    const std::string param = ":p" + name;
    if (column == PresenceFile::mcTime)
        // The second the parameter holds, as TFecha reads a time: to the nearest millisecond. A
        // mark is never stored without its time, and the range alone lets the look-up take the
        // index of the times, whatever the table holds.
        return "(" + name + " >= " + param + " - 0.0005/86400 AND " + name + " < " + param +
               " + 0.9995/86400)";
    if (column == PresenceFile::mcIdEmployee) return "COALESCE(" + name + ",0) = COALESCE(" + param + ",0)";
    return name + " IS " + param;
}

std::string TPresenceCtrl::SameMarkText() {
    std::string same;
    for (int c = 0; c < PresenceFile::mcCount; ++c)
        same += (same.empty() ? "" : " AND ") + SameTerm(c);
    return same;
}

std::string TPresenceCtrl::ReadText(const std::string& where) {
    return std::string("SELECT * FROM ") + TPresence::Table + " WHERE " + where + " ORDER BY " + WalkOrder;
}

std::string TPresenceCtrl::WaitingText() {
    return ReadText(Waits);
}

std::string TPresenceCtrl::InsertText() {
    std::string columns, values;
    for (int c = 0; c < PresenceFile::mcCount; ++c) {
        const std::string name = PresenceFile::ColumnName(c);
        columns += (columns.empty() ? "" : ",") + name;
        values += (values.empty() ? "" : ",") + (":p" + name);
    }
    const std::string table = TPresence::Table;
    return "INSERT INTO " + table + " (" + columns + ") SELECT " + values +
           " WHERE NOT EXISTS (SELECT 1 FROM " + table + " WHERE " + SameMarkText() + ")";
}

bool TPresenceCtrl::InsertObject(TGenericQuery* query, TAutomaticObject* object,
                                 const std::string& insertText, std::string* failure) {
    const auto* row = dynamic_cast<const TPropaux*>(object);
    if (!query || !row) return false;
    query->Close();
    query->SetStatement(insertText);
    return failure ? TBDStream::WriteObject(query, row->GetClass(), object, failure)
                   : TBDStream::WriteObject(query, row->GetClass(), object);
}

// The control's cycle ------------------------------------------------------------------------------

bool TPresenceCtrl::Restart() {
    const std::string frequence = EnvPresence("FREQUENCE");
    if (PresenceFile::LeadingInteger(EnvPresence("ACTIVE")) != 1 ||
        PresenceFile::LeadingInteger(frequence) <= 0 || !UnderOperationMgr)
        return false;
    const int64_t seconds = PresenceFile::SecondsWithUnit(frequence);
    constexpr int64_t Longest = std::numeric_limits<int64_t>::max() / 1000;
    const int64_t interval = seconds > Longest ? std::numeric_limits<int64_t>::max() : seconds * 1000;
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    TUnderOperation* operation = UnderOperationMgr->GetNewOperation(TPlannMgr::PresenceOperation);
    if (!operation) return false;
    operation->SetDescription(Transport::Translate("Control de presencia"));
    operation->SetParam1(&m_Plans);
    operation->SetParam2(reinterpret_cast<void*>(static_cast<intptr_t>(interval)));
    operation->AddEvent(&PresenceControlLoop);
    {
        // The control started again tells the refused lines of its file again, and a plan still
        // locked.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Told.clear();
        ++m_Restarts;
        m_LockTold.clear();
    }
    return UnderOperationMgr->Run(TPlannMgr::PresenceOperation);
}

int TPresenceCtrl::RunCycle(const std::function<bool()>& stopped) {
    // The whole cycle on a session of its own: never inside another thread's transaction.
    TOwnSession own;
    if (!own.Get()) return 0;
    const int stored = iStoreMarkFile(stopped);
    if (stored < 0 || stopped()) return 0;
    const TFecha today(::Date());
    // Marks of the year come: its real plan is made when missing.
    if (stored > 0) m_Plans.LoadPlanReal(today);
    if (stopped()) return stored;
    std::unique_ptr<TGenericQuery> query = QueryOn(own.Get());
    iConfrontWaiting(query.get(), stopped, true, today.Year());
    return stored;
}

int TPresenceCtrl::iStoreMarkFile(const std::function<bool()>& stopped) {
    uint64_t restarts = 0;
    std::string told;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        told = m_Told;
        restarts = m_Restarts;
    }
    // Once a version is told, the next cycles over it tell nothing, unless the control was started
    // again meanwhile (the new control tells it again).
    const auto markTold = [&](const std::string& version) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (m_Restarts == restarts) m_Told = version;
    };
    // What keeps the file from being read, told once per version of what is found at its path.
    const auto refuseFile = [&](const std::string& version, const std::string& message) {
        if (told != version) {
            PushMessage(message);
            markTold(version);
        }
        return 0;
    };
    const std::string path = EnvPresence("FILENAME");
    const std::string file = Transport::Translate("el fichero de marcas del control de presencia");
    if (path.empty()) return refuseFile("\n", Transport::Translate("No se ha indicado") + " " + file);
    if (!FileExists(path))
        return refuseFile(path + "\n-", Transport::Translate("No existe") + " " + file + ": " + path);
    std::string text;
    if (!TryReadTextFile(path, text))
        return refuseFile(path + "\n?", Transport::Translate("No se puede leer") + " " + file + ": " + path);
    // The file read again as it was: its refused lines were told already.
    const std::string version =
        path + '\n' + std::to_string(text.size()) + ':' + std::to_string(std::hash<std::string>{}(text));
    const PresenceFile::TMarkFile marks(text);
    // A file that is no text (it holds NUL bytes) is refused whole, as the import's loader of
    // files refuses it; one whose header keeps its marks from being read, too.
    const std::string fault = !marks.TextFault().empty() ? marks.TextFault()
                              : marks.HasHeader()        ? marks.HeaderFault()
                                                         : std::string();
    if (!fault.empty())
        return refuseFile(version,
                          Transport::Translate("No se lee") + " " + file + " " + path + ": " + fault);
    if (!marks.HasMarks()) return 0;
    std::unique_ptr<TGenericQuery> query = QueryOn(nullptr);
    const bool tell = told != version;
    auto refused = [tell](const std::string& message) {
        if (tell) PushMessage(message);
    };

    int stored = 0;
    TScopedTransaction transaction(query->GetSeance());
    TMarkWriter writer(query.get());
    TMarkEmployees employees(query->GetSeance());
    PresenceFile::TMarkValues mark;
    for (size_t i = 0; i < marks.Count(); ++i) {
        // Stopped: the transaction goes back, and the next start stores these lines.
        if (stopped()) return -1;
        try {
            if (!marks.ReadLine(i, mark)) continue;
            employees.Resolve(mark);
            if (writer.Store(mark) != TMarkWriter::msAlready) ++stored;
        } catch (const EDatabaseError&) {
            // The database failed, not the line (locked by another program): the cycle fails.
            throw;
        } catch (const std::exception& e) {
            // The file's own line number: the header is line 1.
            refused(TBasicObjectMgrS::ImportLineText(
                i + 2, PresenceFile::Quoted(marks.Value(i, PresenceFile::mcEmployee)), e));
        }
    }
    // Every line told: this version is told. A cycle that stopped on its way marks nothing.
    if (tell) markTold(version);
    // A cycle that stored nothing rolls its transaction back.
    if (stored == 0 || stopped()) return stopped() ? -1 : 0;
    if (!transaction.Commit())
        throw EDatabaseError(Transport::Translate("No se pudo confirmar la transacción"));
    return stored;
}

void TPresenceCtrl::iReadMarks(TGenericQuery* query, const std::string& where, TWaiting& read,
                               const std::function<void(TGenericQuery&)>& bind,
                               const std::function<bool()>& stopped) {
    TPresence prototype;
    prototype.StartAutomatization();
    const bool forwardOnly = query->ForwardOnly();
    query->Close();
    query->SetStatement(ReadText(where));
    if (bind) bind(*query);
    query->SetForwardOnly(true);
    std::vector<TAutomaticObject*>& marks = read.Marks.Rows;
    try {
        query->Open();
        TField& row = query->FieldByName("ID");
        for (query->First(); !query->Eof() && !(stopped && stopped()); query->Next()) {
            auto mark = std::make_unique<TPresence>();
            if (!TBDStream::ReadObject(query, TPresence::Class, mark.get())) continue;
            // A copy (stored twice by an earlier version) comes right after its mark in this order,
            // and would keep it from pairing with the next one: it is passed over, and stands with
            // its mark.
            if (!marks.empty() && static_cast<const TPresence*>(marks.back())->IsSameMark(*mark)) {
                read.Rows.back().push_back(row.AsInteger());
                continue;
            }
            marks.push_back(mark.release());
            read.Rows.push_back({row.AsInteger()});
        }
    } catch (...) {
        query->Close();
        query->SetForwardOnly(forwardOnly);
        throw;
    }
    query->Close();
    query->SetForwardOnly(forwardOnly);
    read.Walk = TAlgorithm::WalkPresences(marks);
}

void TPresenceCtrl::iReadPresences(TGenericQuery* query, TWaiting& waiting,
                                   const std::function<bool()>& stopped) {
    iReadMarks(query, Waits, waiting, nullptr, stopped);
    if (stopped && stopped()) return;
    if (ForgetUnknownEmployees(query->GetSeance(), waiting.Marks.Rows))
        waiting.Walk = TAlgorithm::WalkPresences(waiting.Marks.Rows);
    // The marks that can pair no more are set aside, so that no later reading takes them again.
    // Only while no other session writes: else the next reading sets them aside.
    const std::vector<int32_t> aside = waiting.RowsSetAside();
    if (aside.empty()) return;
    TScopedTransaction transaction(query->GetSeance(), std::try_to_lock);
    if (!transaction.Held()) return;
    WriteState(query, aside, TPresence::msSetAside);
    transaction.Commit();
}

// The confrontation ----------------------------------------------------------------------------------

void TPresenceCtrl::ProcessPresences(TGenericQuery* query, TPlann* plan) {
    if (!query || !plan) return;
    TWaiting waiting;
    iReadPresences(query, waiting);
    // Not confronted: they wait for the control's next cycle.
    iConfront(query, waiting, plan->GetStart().Year(), plan->GetRef(), nullptr, false);
}

void TPresenceCtrl::iConfrontWaiting(TGenericQuery* query, const std::function<bool()>& stopped, bool cycle,
                                     int makeYear) {
    TWaiting waiting;
    iReadPresences(query, waiting, stopped);
    for (int year : waiting.Years()) {
        if (stopped && stopped()) return;
        // A year without a real plan: its marks wait for one.
        if (const int32_t plan = iPlanOfYear(year, year == makeYear); plan > 0)
            iConfront(query, waiting, year, plan, stopped, cycle);
    }
}

int32_t TPresenceCtrl::iPlanOfYear(int year, bool make) {
    const TFecha first(EncodeDate(static_cast<uint16_t>(year), 1, 1));
    if (make) {
        const TPlann* plan = m_Plans.LoadPlanReal(first);
        return plan ? plan->GetRef() : 0;
    }
    const int32_t id = m_Plans.iGetPlanReal(first);
    return id > 0 && m_Plans.LoadPlann(id) ? id : 0;
}

namespace {

// A presence item of an employee as the confrontation sees it: its span, its post, its state and
// whose post it works (the employee himself for his own items, the absent one for a cover). An
// item to write keeps its place, to take its flag.
struct TDayItem {
    int64_t Start = 0;
    int64_t End = 0;
    int32_t Post = 0;
    short State = 0;
    int32_t Owner = 0;
    TItemPlann::TDoneBy Done = TItemPlann::TDoneBy::None;
    TItemPlann* Written = nullptr;

    // An item of no owner (one assigned by hand) is the employee's own.
    static int32_t OwnerOf(int32_t orig, int32_t worker) { return orig > 0 ? orig : worker; }
    int64_t Day() const { return TFecha(Start).Date(); }
    // The same item for the employee: his schedule time, a task put on it or a cover of another's
    // post at the same hours are three items, each confirmed on its own.
    bool SameAs(const TDayItem& other) const {
        return Start == other.Start && End == other.End && Post == other.Post && State == other.State &&
               Owner == other.Owner;
    }
};

// A day of an employee whose items changed: the spans of the items stored for it and the items to
// write on it.
struct TChangedDay {
    std::vector<std::pair<int64_t, int64_t>> Stored;
    std::vector<TItemPlann*> Written;
};

// The days of an employee whose items changed, by their 00:00.
struct TChangedDays {
    int32_t Worker = 0;
    std::map<int64_t, TChangedDay> Days;
};

// Compares the employee's stored presence items with those to write, day by day: on a day that
// comes out the same the items to write take the flags stored; a day that changed is listed when
// it lies in the year.
TChangedDays CompareDays(int32_t worker, std::vector<TDayItem>& stored, std::vector<TDayItem>& written,
                         int year) {
    const auto byStart = [](const TDayItem& a, const TDayItem& b) { return a.Start < b.Start; };
    for (std::vector<TDayItem>* items : {&stored, &written})
        if (!std::is_sorted(items->begin(), items->end(), byStart))
            std::stable_sort(items->begin(), items->end(), byStart);
    TChangedDays changed;
    changed.Worker = worker;
    size_t i = 0, j = 0;
    while (i < stored.size() || j < written.size()) {
        int64_t day = std::numeric_limits<int64_t>::max();
        if (i < stored.size()) day = stored[i].Day();
        if (j < written.size()) day = std::min(day, written[j].Day());
        size_t storedEnd = i, writtenEnd = j;
        while (storedEnd < stored.size() && stored[storedEnd].Day() == day)
            ++storedEnd;
        while (writtenEnd < written.size() && written[writtenEnd].Day() == day)
            ++writtenEnd;
        const bool same =
            storedEnd - i == writtenEnd - j &&
            std::equal(stored.begin() + std::ptrdiff_t(i), stored.begin() + std::ptrdiff_t(storedEnd),
                       written.begin() + std::ptrdiff_t(j),
                       [](const TDayItem& a, const TDayItem& b) { return a.SameAs(b); });
        if (same) {
            for (size_t k = 0; k < storedEnd - i; ++k)
                if (stored[i + k].Done != TItemPlann::TDoneBy::None &&
                    written[j + k].Done == TItemPlann::TDoneBy::None)
                    written[j + k].Written->SetDoneBy(stored[i + k].Done);
        } else {
            // A confirmation by hand stays on its item while the item stays the same, whatever
            // else changed on its day.
            for (size_t k = j; k < writtenEnd; ++k) {
                if (written[k].Done != TItemPlann::TDoneBy::None) continue;
                for (size_t m = i; m < storedEnd; ++m)
                    if (stored[m].Done == TItemPlann::TDoneBy::Hand && stored[m].SameAs(written[k])) {
                        written[k].Written->SetDoneBy(TItemPlann::TDoneBy::Hand);
                        break;
                    }
            }
        }
        if (!same && TFecha(day).Year() == year) {
            TChangedDay& listed = changed.Days[day];
            for (size_t k = i; k < storedEnd; ++k)
                listed.Stored.emplace_back(stored[k].Start, stored[k].End);
            for (size_t k = j; k < writtenEnd; ++k)
                listed.Written.push_back(written[k].Written);
        }
        i = storedEnd;
        j = writtenEnd;
    }
    return changed;
}

} // namespace

void TPresenceCtrl::FollowItems(TGenericQuery* query, TPlann& plan, const std::vector<int32_t>& workers,
                                bool whole) {
    if (!query) return;
    // Only the real plan of the year is confronted.
    if (m_Plans.iFindPlanReal(plan.GetStart(), query->GetSeance()) != plan.GetRef()) return;
    const int year = plan.GetStart().Year();
    const std::unordered_set<int32_t> listed(workers.begin(), workers.end());

    // Each employee's presence items to write (none for one whose items are dropped) compared with
    // those stored; an item that is no presence time is never done.
    std::vector<TChangedDays> changed;
    const auto compare = [&](int32_t worker, std::vector<TDayItem>& stored) {
        std::vector<TDayItem> written;
        TPlanifiedObject* planned = listed.count(worker) > 0 ? plan.GetWorker(worker) : nullptr;
        for (int i = 0; planned && i < planned->Count(); ++i) {
            TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
            if (!item) continue;
            if (!TAlgorithm::IsPresenceTime(*item)) {
                item->SetDone(false);
                continue;
            }
            written.push_back({item->StartValue(), item->EndValue(), item->GetActivity(), item->GetState(),
                               TDayItem::OwnerOf(item->GetOrigWorker(), worker), item->GetDoneBy(), item});
        }
        TChangedDays days = CompareDays(worker, stored, written, year);
        if (!days.Days.empty()) changed.push_back(std::move(days));
    };

    // The items stored, read as the save is about to write them again: of the whole plan by
    // employee, or of each employee listed.
    {
        std::unique_ptr<TGenericQuery> read = QueryOn(query->GetSeance());
        read->SetForwardOnly(true);
        const std::string select =
            std::string("SELECT ID_WORKER,STATE,ID_ACTIVITY,ID_ORIGWORKER,INICIO,DURACION,DONE FROM ") +
            TPlannMgr::ItemsTable + " WHERE ID_PLAN=:pID_PLAN";
        read->SetStatement(whole ? select + " ORDER BY ID_WORKER" : select + " AND ID_WORKER=:pID_WORKER");
        read->ParamByName("pID_PLAN").SetInteger(plan.GetRef());
        std::vector<TDayItem> stored;
        std::unordered_set<int32_t> seen;
        const auto group = [&](int32_t worker) {
            compare(worker, stored);
            seen.insert(worker);
            stored.clear();
        };
        // Reads the rows of the query, each employee's together.
        const auto readRows = [&] {
            read->Open();
            TField& worker = read->FieldByName("ID_WORKER");
            TField& state = read->FieldByName("STATE");
            TField& post = read->FieldByName("ID_ACTIVITY");
            TField& owner = read->FieldByName("ID_ORIGWORKER");
            TField& start = read->FieldByName("INICIO");
            TField& length = read->FieldByName("DURACION");
            TField& done = read->FieldByName("DONE");
            int32_t current = 0;
            bool any = false;
            for (; !read->Eof(); read->Next()) {
                const int32_t emp = worker.AsInteger();
                if (any && emp != current) group(current);
                current = emp;
                any = true;
                const int32_t activity = post.AsInteger();
                const auto type = static_cast<short>(state.AsInteger());
                if (!TAlgorithm::IsPresenceTime(type, activity)) continue;
                const int64_t from = start.AsLargeInt();
                stored.push_back({from, from + length.AsLargeInt(), activity, type,
                                  TDayItem::OwnerOf(owner.AsInteger(), emp),
                                  TItemPlann::DoneOf(done.AsLargeInt()), nullptr});
            }
            read->Close();
            if (any) group(current);
        };
        if (whole) {
            readRows();
        } else {
            TParameter& worker = read->ParamByName("pID_WORKER");
            for (int32_t emp : workers) {
                worker.SetInteger(emp);
                readRows();
            }
        }
        // Employees with no item stored: planned anew.
        for (int32_t emp : workers)
            if (seen.count(emp) == 0) group(emp);
    }
    if (changed.empty()) return;

    // The days that changed and had an interval confronted: the intervals wait again, so that the
    // next confrontation stores what the new items give; the items written on them are not done,
    // but for those confirmed by hand.
    // Each run of consecutive changed days reads the employee's marks from its first day to two
    // days after its last (a night's exit on the next day).
    std::vector<int32_t> again;
    for (TChangedDays& days : changed) {
        std::set<int64_t> confirmed;
        for (auto first = days.Days.begin(); first != days.Days.end();) {
            auto last = first;
            while (std::next(last) != days.Days.end() && std::next(last)->first <= last->first + 86400)
                ++last;
            TWaiting confronted;
            iReadMarks(query, "CONTROLED=1 AND ID_EMPLOYEE=:pID AND TIME_CTRL>=:pFROM AND TIME_CTRL<:pTO",
                       confronted, [&](TGenericQuery& read) {
                           read.ParamByName("pID").SetInteger(days.Worker);
                           read.ParamByName("pFROM").SetDateTime(TFecha(first->first).AsDateTime());
                           read.ParamByName("pTO").SetDateTime(TFecha(last->first + 2 * 86400).AsDateTime());
                       });
            for (const TAlgorithm::TPresencePair& pair : confronted.Walk.Pairs) {
                const auto* in = static_cast<const TPresence*>(confronted.Marks.Rows[pair.In]);
                const int64_t day = TFecha(in->GetTime()).Date();
                if (days.Days.count(day) == 0) continue;
                const std::vector<int32_t> rows = confronted.RowsOf({pair});
                again.insert(again.end(), rows.begin(), rows.end());
                confirmed.insert(day);
            }
            first = std::next(last);
        }
        // Only those days keep what follows. What the control confirmed there it confirms again
        // from the marks; a confirmation by hand stays.
        std::erase_if(days.Days, [&confirmed](const auto& day) { return confirmed.count(day.first) == 0; });
        for (const auto& [day, items] : days.Days)
            for (TItemPlann* item : items.Written)
                if (item->GetDoneBy() != TItemPlann::TDoneBy::Hand) item->SetDone(false);
    }
    WriteState(query, again, TPresence::msWaiting);

    // The control's delays from the items stored for those days (a late arrival from an item's
    // start, an early departure within it); those entered by hand stay.
    query->Close();
    query->SetStatement(std::string("DELETE FROM ") + TRetraso::Table +
                        " WHERE ID_PLANN=:pPLAN AND ID_WORKER=:pWORKER AND INICIO>=:pFROM AND INICIO<:pTO"
                        " AND DESCRIPTION IN (:pLATE,:pEARLY)");
    query->ParamByName("pPLAN").SetInteger(plan.GetRef());
    query->ParamByName("pLATE").SetString(TAlgorithm::PresenceLateText());
    query->ParamByName("pEARLY").SetString(TAlgorithm::PresenceEarlyText());
    TParameter& worker = query->ParamByName("pWORKER");
    TParameter& from = query->ParamByName("pFROM");
    TParameter& to = query->ParamByName("pTO");
    // Stored as day counts: the bounds half a second early, so that a start on the item's own
    // second is taken and one on its end is not.
    const auto dayCount = [](int64_t seconds) { return (static_cast<double>(seconds) - 0.5) / 86400.0; };
    for (const TChangedDays& days : changed) {
        worker.SetInteger(days.Worker);
        for (const auto& [day, items] : days.Days)
            for (const auto& [start, end] : items.Stored) {
                from.SetFloat(dayCount(start));
                to.SetFloat(dayCount(end));
                query->ExecSQL();
            }
    }
    query->Close();
}

bool TPresenceCtrl::iConfront(TGenericQuery* query, const TWaiting& waiting, int year, int32_t id,
                              const std::function<bool()>& stopped, bool cycle) {
    if (waiting.PairsOf(year).empty()) return true;
    // The plan manager's store of the plan on the query's session, inside the confrontation's
    // transaction.
    TThreadSession same(query->GetSeance());
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TDBConnection::BusyTimeoutMs);
    for (;;) {
        size_t made = 0;
        TTry result;
        {
            // The plan is edited beside the main thread: the process-wide lock from taking it to
            // releasing it.
            TGlobalWriteLock lock;
            result = iTryConfront(query, waiting, year, id, cycle, made);
        }
        if (result == trWaits) return false;
        if (result == trStored) {
            if (made > 0) {
                PushMessage(std::string(30, '_'));
                PushMessage(Transport::Translate("Creados") + " " + IntToStr(static_cast<int64_t>(made)) +
                            " " + GetClassAsStringToShowP(TRetraso::Class));
            }
            return true;
        }
        // Another session writes: it may be a save of the main thread waiting for the lock just
        // let go. Tried again after a pause, as long as a statement waits for the database.
        if (stopped && stopped()) return false;
        if (std::chrono::steady_clock::now() >= until)
            throw EDatabaseError("Error de la base de datos: " +
                                 Transport::Translate("la base de datos está ocupada por otra sesión"));
        std::this_thread::sleep_for(BusyPause);
    }
}

TPresenceCtrl::TTry TPresenceCtrl::iTryConfront(TGenericQuery* query, const TWaiting& waiting, int year,
                                                int32_t id, bool cycle, size_t& made) {
    // A plan whose lock a cycle told waits for the next cycles without their telling it again.
    if (cycle && m_Plans.IsLocked(id)) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (m_LockTold.count(id) > 0) return trWaits;
    }
    TScopedTransaction transaction(query->GetSeance(), std::try_to_lock);
    if (!transaction.Held()) return trBusy;
    // The plan as stored: another program on the database file may have saved it since it was
    // cached (its save set the marks of the days it changed waiting). One being edited here is
    // left as it is: it is not taken.
    if (!m_Plans.IsLocked(id)) m_Plans.RefreshFromStore(id);
    TParamsAlgorithm params;
    params.SetInmediateSave(true);
    TPlanTaken taken(m_Plans, id, params);
    TPlann* plan = taken.Plan();
    if (cycle) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (plan)
            m_LockTold.erase(id);
        else
            m_LockTold.insert(id);
    }
    if (!plan) return trWaits;
    const std::vector<TAlgorithm::TPresencePair> pairs = waiting.PairsOf(year);
    TOwnedRows delays;
    TAlgorithm algorithm;
    const bool marked = algorithm.ProcessPresences(plan, waiting.Marks.Rows, pairs, delays.Rows);
    // The items, the delays they come from and the marks confronted are stored together, or none
    // of them. The items last: once written, the cached plan holds them.
    const size_t stored = iInsertDelays(query, delays.Rows);
    WriteState(query, waiting.RowsOf(pairs), TPresence::msConfronted);
    if (marked && !m_Plans.iUpdateAndSave(&algorithm, plan)) return trWaits;
    if (!transaction.Commit()) {
        // The cached plan took the items when they were written: it goes back to what is stored.
        if (marked) m_Plans.iReadBack(id);
        throw EDatabaseError(Transport::Translate("No se pudo confirmar la transacción"));
    }
    made = stored;
    return trStored;
}

size_t TPresenceCtrl::iInsertDelays(TGenericQuery* query, const std::vector<TAutomaticObject*>& delays) {
    if (delays.empty()) return 0;
    TRetraso prototype;
    prototype.StartAutomatization();
    const auto* first = static_cast<const TRetraso*>(delays.front());
    const std::string table = first->GetTableName();
    // "INSERT INTO RETRASOS_TB (...) VALUES (...)" becomes "... SELECT ... WHERE NOT EXISTS" the
    // same delay (its times to the second).
    std::string insert = TAutomaticObject::GetTextQueryForInsert(TRetraso::Class, delays.front(), table);
    const size_t values = insert.find(") VALUES (");
    if (values == std::string::npos || insert.back() != ')')
        throw EDatabaseError("No se pudo grabar los retrasos");
    insert = insert.substr(0, values + 1) + " SELECT " +
             insert.substr(values + 10, insert.size() - values - 11) + " WHERE NOT EXISTS (SELECT 1 FROM " +
             table +
             " WHERE ID_PLANN = :pID_PLANN AND ID_WORKER = :pID_WORKER AND ABS(INICIO - :pINICIO) < 0.5/86400"
             " AND ABS(DURATION - :pDURATION) < 0.5/86400 AND DESCRIPTION = :pDESCRIPTION)";
    size_t stored = 0;
    for (TAutomaticObject* delay : delays) {
        // A delay refused takes the confrontation back: the items it comes from are not stored
        // without it.
        std::string failure;
        if (InsertObject(query, delay, insert, &failure)) ++stored;
        if (!failure.empty()) throw EDatabaseError(failure);
    }
    return stored;
}

// The import -----------------------------------------------------------------------------------------

int TPresenceCtrl::Import(void* operation, unsigned int count, const std::string& xml) {
    if (count == 0 || xml.empty()) return 0;
    auto* op = static_cast<TUnderOperation*>(operation);
    TOperationProgress* progress = op ? op->GetProgress() : nullptr;
    auto phase = [progress](const char* text, const std::string& more = "") {
        if (progress) progress->SetActualPhase(Transport::Translate(text) + more);
    };
    if (op) {
        op->SetDescription(Transport::Translate("Importación de control de presencia"));
        progress->SetTotalCount(static_cast<int32_t>(count));
    }
    phase("Preparando datos previos");
    const std::string plural = GetClassAsStringToShowP(TPresence::Class);

    int stored = 0;
    bool committed = false;
    try {
        TXMLDocumentPtr document = CreateXMLDocument();
        std::unique_ptr<TGenericQuery> query = QueryOn(nullptr);
        TScopedTransaction transaction(query->GetSeance());
        TOperationProgress::ReportActivity(progress, 10, 0);

        phase("Leyendo datos XML");
        PushMessage(Transport::Translate("__ Importación de ") + plural + " __");
        LoadXMLText(*document, xml);
        const std::vector<pugi::xml_node> records = PresenceFile::GridRecords(*document);

        // Employees are looked up with a query of their own, so that the insert stays prepared.
        TMarkEmployees employees(query->GetSeance());
        TMarkWriter writer(query.get());
        // The first record describes the columns only when it is a header: a document that
        // starts with a mark keeps that mark.
        const size_t first = !records.empty() && PresenceFile::IsGridHeader(records[0]) ? 1 : 0;
        const size_t marks = records.size() - first;
        TOperationProgress::ReportActivity(progress, 20, 0);
        phase("Ejecutando importación de ", plural);

        TFecha firstStored;
        int already = 0; // marks found stored already
        bool lastRead = false;
        const float step = 80.0f / static_cast<float>(count);
        float percent = 20.0f;
        for (unsigned int i = 0; i < count; ++i) {
            if (i >= marks)
                throw Exception("Faltan registros: se esperaban " + IntToStr(count) + " y hay " +
                                IntToStr(static_cast<int64_t>(marks)));
            const pugi::xml_node record = records[first + i];
            // The file's line: its header is line 1, and the header record stands for it.
            const size_t line = first + i + 1;
            const std::string code = Trim(GetAttributeText(record, "CODE_EMPLOYEE"));
            PresenceFile::TMarkValues mark;
            lastRead = false;
            try {
                if (PresenceFile::ReadRecord(record, mark)) {
                    employees.Resolve(mark);
                    lastRead = true;
                    if (writer.Store(mark) == TMarkWriter::msAlready) {
                        ++already;
                    } else {
                        if (stored == 0) firstStored = TFecha(mark.Time);
                        ++stored;
                    }
                }
            } catch (const EDatabaseError&) {
                throw; // the database failed, not the record: the import fails
            } catch (const std::exception& e) {
                lastRead = false;
                PushMessage(TBasicObjectMgrS::ImportLineText(line, PresenceFile::Quoted(code), e));
            }
            percent += step;
            TOperationProgress::ReportActivity(progress, static_cast<int16_t>(percent),
                                               static_cast<int32_t>(i + 1));
        }

        phase("Finalizando importación");
        if (stored > 0) {
            if (!transaction.Commit())
                throw EDatabaseError(Transport::Translate("No se pudo confirmar la transacción"));
            committed = true;
            if (lastRead) {
                TOperationProgress::ReportActivity(progress, 95, static_cast<int32_t>(count));
                phase("Actualizando plan real");
                // What waits, the marks just stored with it, each with the plan of its year.
                if (m_Plans.LoadPlanReal(firstStored)) iConfrontWaiting(query.get(), nullptr, false, 0);
            }
        }
        PushMessage(std::string(30, '_'));
        PushMessage(Transport::Translate("Importados") + " " + IntToStr(stored) + " / " +
                    IntToStr(static_cast<int64_t>(marks)) + "  " + plural);
        if (already > 0) PushMessage(Transport::Translate("Ya estaban grabadas") + ": " + IntToStr(already));
        TOperationProgress::ReportActivity(progress, 100, static_cast<int32_t>(count));
    } catch (const std::exception& e) {
        PushException(std::string("EXP - ") + "TPlannMgr::ImportFromXML()" + CRLF + e.what());
        // Marks whose transaction was not committed are not stored.
        if (!committed) stored = 0;
    }
    return stored;
}

// The control's operation ------------------------------------------------------------------------------

void PresenceControlLoop(TUnderOperation* operation) {
    if (!operation) return;
    auto* mgr = static_cast<TPlannMgr*>(operation->GetParam1());
    const auto interval = static_cast<int64_t>(reinterpret_cast<intptr_t>(operation->GetParam2()));
    const std::function<bool()> stopped = [operation] { return operation->Terminated(); };
    // What a cycle told (its refused lines, the delays it made) is shown as the cycle ends, also
    // when it fails, not left for the next command that shows messages.
    struct TShowWhenEnded {
        TShowWhenEnded() = default;
        TShowWhenEnded(const TShowWhenEnded&) = delete;
        TShowWhenEnded& operator=(const TShowWhenEnded&) = delete;
        ~TShowWhenEnded() {
            if (MessagesMgr) MessagesMgr->ShowMessages(true);
        }
    };
    // A cycle that fails (the database locked by another program, a commit refused) is told, once
    // while it fails the same way, and the control goes on with the next cycle.
    std::string failed;
    const auto tell = [&failed](const std::string& why) {
        if (why == failed) return;
        failed = why;
        PushException("EXP - " + Transport::Translate("Excepción en el control de presencia") + CRLF + why);
    };
    while (!WaitInterval(operation, interval)) {
        if (!mgr) return;
        TShowWhenEnded show;
        try {
            mgr->RunPresenceCycle(stopped);
            failed.clear();
        } catch (const std::exception& e) {
            tell(e.what());
        } catch (...) {
            tell(Transport::Translate("Error desconocido"));
        }
    }
}
