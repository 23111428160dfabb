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
#include "Benchemployees.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_clasifyeditor {

namespace {

constexpr int Nodes = 2000;
constexpr int Memberships = 50000;
constexpr int32_t BranchRoot = 30;

using benchsupport::Seconds;
using benchsupport::TClock;
using benchclient::EmployeesTable;
using benchclient::TEmployeeMgr;

void BM_ClasifyWindowBranch(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    benchsupport::TScriptsDatabase database;
    benchclient::CreateEmployeesTable(database.Path);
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
        benchclient::InsertEmployees(direct, Memberships, [](int32_t id) { return BranchRoot + id % Nodes; });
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
}
BENCHMARK(BM_ClasifyWindowBranch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

}  // namespace bench_clasifyeditor
