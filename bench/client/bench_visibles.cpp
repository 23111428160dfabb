// What an object browser asks for: the visible employees of a client manager (20,000 employees
// cached, the classification filter on a node holding 10,000 of them), beside the same work done
// plainly in the same run: the active IDs read from SQLite, each looked up in a map of the cached
// objects and tested against a set of the visible IDs. The counters give both best times and their
// ratio (client layer / plain).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Basicobjectmgrc.h"
#include "Clasifymgr.h"
#include "Clasifymgrc.h"
#include "Benchemployees.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_visibles {

namespace {

constexpr int Employees = 20000;
constexpr int Members = 10000;
constexpr int32_t FilterNode = 30;

using benchsupport::Seconds;
using benchsupport::TClock;
using benchclient::EmployeesTable;
using benchclient::TEmployee;
using benchclient::TEmployeeMgr;

class TEmployeeMgrC : public TBasicObjectMgrC {
public:
    TEmployeeMgrC() { iReinit(false); }
    TBasicObject* iGetNewObject() override { return new TEmployee; }
    TBasicClass GetClass() const override { return bcEmpleado; }
};

void BM_ClientVisibles(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    benchsupport::TScriptsDatabase database;
    benchclient::CreateEmployeesTable(database.Path);
    auto employees = std::make_unique<TEmployeeMgr>(EmployeesTable);
    auto clasify = std::make_unique<TClasifyMgr>();
    {
        benchsupport::TDirect direct(database.Path);
        direct.Exec("BEGIN");
        direct.Exec("INSERT INTO CLASIFY_TB (ID, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE, ACTIVITY, ISFIXED, "
                    "OWNER, ALLOWEDCLASS, PROPERTIES) VALUES (30, 'Equipo', ' ', ' ', 45000, 45000, 1, 0, 27, 0, ' ')");
        benchclient::InsertEmployees(direct, Employees, [](int32_t id) { return id % 2 == 0 ? FilterNode : 0; });
        direct.Exec("COMMIT");
    }
    employees->iVerifyTables();
    employees->LoadObjects();
    clasify->LoadObjects();

    auto clasifyC = std::make_unique<TClasifyMgrC>();
    ClasifyMgrC = clasifyC.get();
    clasifyC->LoadObjects();
    clasifyC->ActualizeClasifiedList(FilterNode);
    auto employeesC = std::make_unique<TEmployeeMgrC>();
    TBasicObjectList visible;
    employeesC->GetVisibles(visible, bsGenerico, 0, false); // every employee now cached by the client too

    // The plain side's cache and visible set, as the managers hold them.
    std::unordered_map<int32_t, TBasicObject*> cache;
    {
        TBasicObjectList all;
        employees->GetObjectList(all, bsGenerico, 0, false);
        for (TBasicObject* object : all)
            cache.emplace(object->GetRef(), object);
    }
    std::unordered_set<int32_t> visibleIds;
    for (int32_t id = 2; id <= Employees; id += 2)
        visibleIds.insert(id);
    benchsupport::TSessionDirect bare(database.Path);

    benchsupport::TBestTimes best;
    for (auto _ : state) {
        auto start = TClock::now();
        const int count = employeesC->GetVisibles(visible, bsGenerico, 0, false);
        const double layer = Seconds(start);
        if (count != Members) state.SkipWithError("the client did not keep the employees of the node");

        start = TClock::now();
        std::vector<TBasicObject*> plain;
        plain.reserve(cache.size());
        sqlite3_stmt* st =
            bare.Prepare(std::string("SELECT ID FROM ") + EmployeesTable + " WHERE ACTIVITY = 1 ORDER BY ID");
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int32_t id = sqlite3_column_int(st, 0);
            auto it = cache.find(id);
            if (it != cache.end() && visibleIds.count(id) > 0) plain.push_back(it->second);
        }
        sqlite3_finalize(st);
        const double baseline = Seconds(start);
        if (plain.size() != static_cast<size_t>(Members)) state.SkipWithError("the plain side lost employees");
        benchmark::DoNotOptimize(plain.data());
        best.Add(layer, baseline);
        state.SetIterationTime(layer);
    }
    best.Report(state);

    employeesC.reset();
    ClasifyMgrC = nullptr;
    clasifyC.reset();
    clasify.reset();
    employees.reset();
}
BENCHMARK(BM_ClientVisibles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

}  // namespace bench_visibles
