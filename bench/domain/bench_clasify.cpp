// The classification manager beside the same work done plainly, in the same run:
//   - loading 2,000 nodes and 50,000 memberships (classification manager built and loaded),
//     beside bare SQLite reads of those rows into structures;
//   - asking IsClasified and IsVisible (filter on) for 10,000 employees, beside a plain scan of
//     the membership set and of the visible memberships for each employee.
// Each benchmark reports the manager's time; the counters give the baseline time of the same
// work (baseline_ms) and the ratio manager / baseline.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Clasifymgr.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "../support/Benchdb.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_clasify {

namespace {

constexpr int Nodes = 2000;        // user nodes 30 .. 2029
constexpr int Employees = 10000;   // employees 1 .. 10000
constexpr int NodesPerEmployee = 5; // 50,000 memberships
constexpr int FirstNode = 30;
constexpr int FilterNode = 30;

const char* const EmployeesTable = "BENCHEMPLOYEES_TB";

using benchsupport::ReportRatio;
using benchsupport::Seconds;
using benchsupport::TClock;
using benchsupport::TDirect;
using TBenchEmployeeMgr = benchsupport::TBenchMgr<benchsupport::TBenchPlain<bcEmpleado>, bcEmpleado>;

// The parent of a user node: the first 20 hang below the structure root, the rest ten by ten
// below earlier nodes.
int32_t OwnerOf(int32_t node) {
    return node < FirstNode + 20 ? bcEstructura : FirstNode + (node - FirstNode - 20) / 10;
}

int32_t NodeOf(int32_t employee, int k) {
    return FirstNode + (employee * 7 + k * 401) % Nodes;
}

// A database of its own for the benchmark's lifetime: the environment file, the pool and the
// dataset manager of the process are set aside and put back afterwards, and the classes started
// meanwhile are taken back.
class TBenchClasifyDb {
    benchsupport::TRegistrations m_Registrations;

public:
    TBenchClasifyDb()
        : m_OldEnv(TGlobalMgr::Instance().GetFileEnv()), m_OldPool(ConnectionMgr), m_OldDatasets(DatasetMgr) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-bench-XXXXXX").string();
        m_Dir = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        const std::string path = m_Dir + "/clasify.db";
        TGlobalMgr::Instance().SetFileEnv(m_Dir + "/Enviroment.xml");
        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", path);
        TGlobalMgr::Instance().SetValueEnv(
            "DataBase", "ScriptsLocation",
            (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string());
        Direct = std::make_unique<TDirect>(path);
        Direct->Exec("PRAGMA journal_mode=WAL");
        Direct->Exec(std::string("CREATE TABLE ") + EmployeesTable +
                     " (ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                     "CREATED DATETIME, LASTCHANGE DATETIME)");
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();

        // The fixed nodes and the tables come from the manager itself.
        { TClasifyMgr make; }
        Direct->Exec("BEGIN");
        sqlite3_stmt* node = Direct->Prepare(
            "INSERT INTO CLASIFY_TB (ID, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE, ACTIVITY, ISFIXED, "
            "OWNER, ALLOWEDCLASS, PROPERTIES) VALUES (?, ?, ' ', 'nodo', 45000, 45000, 1, 0, ?, 0, ' ')");
        for (int32_t id = FirstNode; id < FirstNode + Nodes; ++id) {
            const std::string code = "NODO-" + std::to_string(id);
            sqlite3_bind_int(node, 1, id);
            sqlite3_bind_text(node, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(node, 3, OwnerOf(id));
            sqlite3_step(node);
            sqlite3_reset(node);
        }
        sqlite3_finalize(node);
        sqlite3_stmt* employee = Direct->Prepare(std::string("INSERT INTO ") + EmployeesTable +
                                                 " VALUES (?, 1, ?, ' ', 'empleado', 45000, 45000)");
        sqlite3_stmt* member = Direct->Prepare("INSERT INTO CLASIFY_OBJECTS_TB (NODE, CLASS, ID) VALUES (?, 14, ?)");
        for (int32_t id = 1; id <= Employees; ++id) {
            const std::string code = "E" + std::to_string(id);
            sqlite3_bind_int(employee, 1, id);
            sqlite3_bind_text(employee, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(employee);
            sqlite3_reset(employee);
            for (int k = 0; k < NodesPerEmployee; ++k) {
                sqlite3_bind_int(member, 1, NodeOf(id, k));
                sqlite3_bind_int(member, 2, id);
                sqlite3_step(member);
                sqlite3_reset(member);
            }
        }
        sqlite3_finalize(employee);
        sqlite3_finalize(member);
        Direct->Exec("COMMIT");
        EmployeeMgr = std::make_unique<TBenchEmployeeMgr>(EmployeesTable);
    }
    ~TBenchClasifyDb() {
        EmployeeMgr.reset();
        delete DatasetMgr;
        delete ConnectionMgr;
        Direct.reset();
        DatasetMgr = m_OldDatasets;
        ConnectionMgr = m_OldPool;
        TGlobalMgr::Instance().SetFileEnv(m_OldEnv);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    std::unique_ptr<TDirect> Direct;
    std::unique_ptr<TBenchEmployeeMgr> EmployeeMgr;

private:
    std::string m_Dir;
    std::string m_OldEnv;
    TDBConnectionMgr* m_OldPool;
    TDatasetMgr* m_OldDatasets;
};


struct TNodeRow {
    int32_t ID, Owner, AllowedClass;
    int16_t Activity, IsFixed;
    std::string Code, ExtName, Description, Properties;
    double Created, LastChange;
};

struct TMemberRow {
    int32_t Node, ID;
    int16_t Class;
    std::string Code, Description;
};

std::string Text(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// Loading: the manager built and loaded, beside reading the node rows into a hash map and the
// membership rows (joined with their objects' codes) into a list.
void BM_ClasifyLoad(benchmark::State& state) {
    TBenchClasifyDb db;
    double managerTotal = 0, baselineTotal = 0;
    for (auto _ : state) {
        auto start = TClock::now();
        auto mgr = std::make_unique<TClasifyMgr>();
        mgr->LoadObjects();
        const double managerTime = Seconds(start);
        TClasifiedSet all;
        if (mgr->CacheSize() != static_cast<size_t>(Nodes + 29) ||
            mgr->GetClasifiedObjects(1, all, true) != static_cast<unsigned>(Employees * NodesPerEmployee))
            state.SkipWithError("the manager did not load every node and membership");
        mgr.reset();

        start = TClock::now();
        std::unordered_map<int32_t, std::unique_ptr<TNodeRow>> nodes;
        sqlite3_stmt* st = db.Direct->Prepare("SELECT * FROM CLASIFY_TB WHERE ACTIVITY = 1");
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto row = std::make_unique<TNodeRow>();
            row->ID = sqlite3_column_int(st, 0);
            row->Code = Text(st, 1);
            row->ExtName = Text(st, 2);
            row->Description = Text(st, 3);
            row->Created = sqlite3_column_double(st, 4);
            row->LastChange = sqlite3_column_double(st, 5);
            row->Activity = static_cast<int16_t>(sqlite3_column_int(st, 6));
            row->IsFixed = static_cast<int16_t>(sqlite3_column_int(st, 7));
            row->Owner = sqlite3_column_int(st, 8);
            row->AllowedClass = sqlite3_column_int(st, 9);
            row->Properties = Text(st, 10);
            nodes.emplace(row->ID, std::move(row));
        }
        sqlite3_finalize(st);
        std::vector<TMemberRow> members;
        st = db.Direct->Prepare(std::string("SELECT C.NODE, C.CLASS, C.ID, P.CODEX, P.DESCRIPTION FROM "
                                            "CLASIFY_OBJECTS_TB C INNER JOIN ") +
                                EmployeesTable + " P ON (C.ID = P.ID) WHERE (P.ACTIVITY = 1) AND (C.CLASS = 14)");
        while (sqlite3_step(st) == SQLITE_ROW)
            members.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 2),
                               static_cast<int16_t>(sqlite3_column_int(st, 1)), Text(st, 3), Text(st, 4)});
        sqlite3_finalize(st);
        const double baselineTime = Seconds(start);
        benchmark::DoNotOptimize(members.data());

        state.SetIterationTime(managerTime);
        managerTotal += managerTime;
        baselineTotal += baselineTime;
    }
    ReportRatio(state, managerTotal, baselineTotal, "baseline_ms");
    state.SetItemsProcessed(state.iterations() * (Nodes + Employees * NodesPerEmployee));
}
BENCHMARK(BM_ClasifyLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Membership and visibility questions for every employee, filter on node 30, beside scanning
// the membership set (and the visible memberships) for each employee.
void BM_ClasifyIsClasifiedIsVisible(benchmark::State& state) {
    TBenchClasifyDb db;
    TClasifyMgr mgr;
    mgr.LoadObjects();
    mgr.ActualizeClasifiedList(FilterNode);
    TClasifiedSet all, visible;
    mgr.GetClasifiedObjects(1, all, true);
    mgr.GetClasifiedObjects(FilterNode, visible, true);

    double managerTotal = 0, baselineTotal = 0;
    for (auto _ : state) {
        int clasified = 0, shown = 0;
        auto start = TClock::now();
        for (int32_t id = 1; id <= Employees; ++id) {
            clasified += mgr.IsClasified(bcEmpleado, id);
            shown += mgr.IsVisible(bcEmpleado, id);
        }
        const double managerTime = Seconds(start);

        int scanClasified = 0, scanShown = 0;
        start = TClock::now();
        for (int32_t id = 1; id <= Employees; ++id) {
            auto isThis = [id](const TClasifiedPtr& m) { return m->GetClass() == bcEmpleado && m->GetRef() == id; };
            scanClasified += std::any_of(all.begin(), all.end(), isThis);
            scanShown += std::any_of(visible.begin(), visible.end(), isThis);
        }
        const double baselineTime = Seconds(start);
        if (clasified != Employees || clasified != scanClasified || shown != scanShown || shown == 0 ||
            shown == Employees)
            state.SkipWithError("the answers differ from the scan");

        state.SetIterationTime(managerTime);
        managerTotal += managerTime;
        baselineTotal += baselineTime;
        state.counters["visible"] = shown;
    }
    ReportRatio(state, managerTotal, baselineTotal, "baseline_ms");
    state.SetItemsProcessed(state.iterations() * Employees * 2);
}
BENCHMARK(BM_ClasifyIsClasifiedIsVisible)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_clasify
