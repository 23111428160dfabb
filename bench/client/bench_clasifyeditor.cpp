// What the classification window does when it opens on a branch: a branch of 2,000 nodes below
// the structure root, 50,000 memberships of employees spread over them, the branch loaded into
// the window's tree and its root listed with the objects of every subcategory, beside the two
// client calls alone in the same run (GetTreeClasify into a tree, GetClasifiedObjects of the
// root with its subtree). The counters give both best times and their ratio (window / calls).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "Clasifyeditor.h"
#include "Clasifymgr.h"
#include "Clasifymgrc.h"
#include "../support/Benchdb.h"

namespace {

constexpr int Nodes = 2000;
constexpr int Memberships = 50000;
constexpr int32_t BranchRoot = 30;
const char* const EmployeesTable = "BENCHEMPLOYEES_TB";

using benchsupport::Seconds;
using benchsupport::TClock;
using TEmployee = benchsupport::TBenchPlain<bcEmpleado>;
using TEmployeeMgr = benchsupport::TBenchMgr<TEmployee, bcEmpleado>;

void BM_ClasifyWindowBranch(benchmark::State& state) {
    benchsupport::TScriptsDatabase database;
    {
        benchsupport::TDirect direct(database.Path);
        direct.Exec(std::string("CREATE TABLE ") + EmployeesTable +
                    " (ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                    "CREATED DATETIME, LASTCHANGE DATETIME)");
    }
    auto employees = std::make_unique<TEmployeeMgr>(EmployeesTable);
    auto clasify = std::make_unique<TClasifyMgr>();
    {
        // Node 30 under the structure root, then ten children under each node in turn.
        benchsupport::TDirect direct(database.Path);
        direct.Exec("BEGIN");
        sqlite3_stmt* node = direct.Prepare(
            "INSERT INTO CLASIFY_TB (ID, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE, ACTIVITY, ISFIXED, OWNER, "
            "ALLOWEDCLASS, PROPERTIES) VALUES (?, ?, ' ', ' ', 45000, 45000, 1, 0, ?, 0, ' ')");
        for (int i = 0; i < Nodes; ++i) {
            const int32_t id = BranchRoot + i;
            const std::string code = "N" + std::to_string(id);
            sqlite3_bind_int(node, 1, id);
            sqlite3_bind_text(node, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(node, 3, i == 0 ? 27 : BranchRoot + (i - 1) / 10);
            sqlite3_step(node);
            sqlite3_reset(node);
        }
        sqlite3_finalize(node);
        sqlite3_stmt* employee = direct.Prepare(std::string("INSERT INTO ") + EmployeesTable +
                                                " VALUES (?, 1, ?, ' ', 'empleado', 45000, 45000)");
        sqlite3_stmt* member = direct.Prepare("INSERT INTO CLASIFY_OBJECTS_TB (NODE, CLASS, ID) VALUES (?, 14, ?)");
        for (int32_t id = 1; id <= Memberships; ++id) {
            const std::string code = "E" + std::to_string(id);
            sqlite3_bind_int(employee, 1, id);
            sqlite3_bind_text(employee, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(employee);
            sqlite3_reset(employee);
            sqlite3_bind_int(member, 1, BranchRoot + id % Nodes);
            sqlite3_bind_int(member, 2, id);
            sqlite3_step(member);
            sqlite3_reset(member);
        }
        sqlite3_finalize(employee);
        sqlite3_finalize(member);
        direct.Exec("COMMIT");
    }
    employees->iVerifyTables();
    employees->LoadObjects();
    clasify->LoadObjects();
    auto clasifyC = std::make_unique<TClasifyMgrC>();
    ClasifyMgrC = clasifyC.get();
    clasifyC->LoadObjects();

    benchsupport::TBestTimes best;
    for (auto _ : state) {
        auto start = TClock::now();
        {
            TClasifyTableEditor window(BranchRoot);
            window.SetViewAll(true);
            window.Show();
            if (window.Tree.Count() != size_t(Nodes) || window.Rows().size() != size_t(Memberships))
                state.SkipWithError("the window did not list the whole branch");
        }
        const double layer = Seconds(start);

        start = TClock::now();
        {
            TNodeTree tree;
            TBasicObjectList nodes;
            clasifyC->GetTreeClasify(BranchRoot, &tree, nodes);
            TClasifiedSet members;
            clasifyC->GetClasifiedObjects(BranchRoot, members, true);
            if (nodes.size() != size_t(Nodes) || members.size() != size_t(Memberships))
                state.SkipWithError("the calls did not give the whole branch");
            benchmark::DoNotOptimize(members.size());
        }
        const double bare = Seconds(start);
        best.Add(layer, bare);
        state.SetIterationTime(layer);
    }
    best.Report(state);
    state.counters["calls_ms"] = benchmark::Counter(best.Bare * 1000.0);
    state.counters.erase("sqlite_ms");

    ClasifyMgrC = nullptr;
    clasifyC.reset();
    clasify.reset();
    employees.reset();
    TAutomaticObject::ResetList(bcEmpleado);
}
BENCHMARK(BM_ClasifyWindowBranch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
