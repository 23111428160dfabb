// The plan manager beside bare SQLite, in the same run, on a plan of 150,000 planned items (500
// employees x 300) and 600 included objects:
//   - saving it (row, included objects, items) in one transaction, beside prepared INSERTs of the
//     same rows in one transaction;
//   - loading it into an empty cache, beside prepared SELECTs of the same rows read into plain
//     structures (one allocation per item, grouped by employee).
// Both sides start from the same tables each time. Each iteration runs both; the counters give
// the best time of each side over the iterations (layer_ms, sqlite_ms) and their ratio.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/Benchdb.h"
#include "../support/Measures.h"
#include "../support/Registrations.h"
#include "Datasetmgr.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Plann.h"
#include "Plannmgr.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_plannmgr {

namespace {

constexpr int Employees = 500;
constexpr int ItemsPerEmployee = 300;
constexpr int Posts = 100;
constexpr int64_t Day = 86400;
constexpr int64_t Hour = 3600;
constexpr int64_t Start2024 = 45292 * Day; // 1 January 2024

using benchsupport::Seconds;
using benchsupport::TClock;

// An item as the bare side holds it.
struct TPlainItem {
    int32_t worker = 0;
    int16_t state = 0;
    int32_t activity = 0;
    int64_t start = 0, duration = 0;
    int32_t sequence = 0, schedule = 0, owner = 0;
    bool fixed = false, done = false;
    int32_t group = 0;
};

struct TPlainObject {
    int cls = 0;
    int32_t id = 0;
};

const char* const InsertPlan =
    "INSERT INTO PLANN_TB (ID,CODEX,EXTNAME,DESCRIPTION,CREATED,LASTCHANGE,ACTIVITY,START_DATE,END_DATE,"
    "INITPLANIFY,REALPLANN,LOCKED,MASTER,LASTPLANIFY,LASTORGANIZE,PROPAUX,FREETASKS) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const InsertObject = "INSERT INTO PLANNOBJECTS_TB (ID_PLAN,CLASS,ID_OBJECT) VALUES (?,?,?)";
const char* const InsertItem =
    "INSERT INTO PLANNITEMS_TB "
    "(ID_PLAN,ID_WORKER,STATE,ID_ACTIVITY,INICIO,DURACION,ID_SEQSCHEDULE,ID_SCHEDULE,"
    "ID_ORIGWORKER,FIXED,DONE,ACTIVITYGROUP) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";

using TDirect = benchsupport::TSessionDirect;

// The bench database with the project's tables, the pool, the dataset manager, the plan
// manager and the plan to save (not cached), for one benchmark; the classes started meanwhile
// are taken back with it.
class TBenchPlan {
    benchsupport::TRegistrations m_Registrations;

public:
    TBenchPlan() {
        Mgr = std::make_unique<TPlannMgr>();
        Direct = std::make_unique<TDirect>(m_Database.Path);

        Plan.reset(static_cast<TPlann*>(Mgr->GetNewObject(bsGenerico, true)));
        Plan->SetDescription("Plan de la medida");
        for (int32_t post = 1; post <= Posts; ++post) {
            Plan->AddObjectClass(bcPlaza, post);
            Objects.push_back({bcPlaza, post});
        }
        for (int32_t emp = 1; emp <= Employees; ++emp) {
            Plan->AddWorker(emp);
            Objects.push_back({bcEmpleado, emp});
            for (int i = 0; i < ItemsPerEmployee; ++i) {
                auto* item = new TItemPlann();
                const bool task = i % 5 != 4;
                item->SetState(task ? tpTarea : tpLibre);
                item->SetActivity(task ? (emp + i) % Posts + 1 : 0);
                item->SetInicio(TFecha(Start2024 + i * Day + 8 * Hour));
                item->SetDuration(TDuration(8 * Hour));
                item->SetSeqSchedule(task ? 1 + i % 7 : 0);
                item->SetSchedule(task ? 10 + i % 7 : 0);
                item->SetOrigWorker(emp);
                item->SetFixed(i % 3 == 0);
                item->SetDone(i % 11 == 0);
                Plan->AddItemWorker(emp, item);
                Items.push_back({emp, item->GetState(), item->GetActivity(), item->GetInicio().Value(),
                                 item->GetDuration().Value(), item->GetSeqSchedule(), item->GetSchedule(),
                                 item->GetOrigWorker(), item->GetFixed(), item->GetDone(),
                                 item->GetActivityGroup()});
            }
        }
        MessagesMgr->PopMessages();
    }
    ~TBenchPlan() {
        Plan.reset();
        Mgr.reset();
        Direct.reset();
    }

    // Removes the bench plan's rows.
    void Clear() {
        const std::string id = std::to_string(Plan->GetRef());
        Direct->Exec("BEGIN");
        Direct->Exec("DELETE FROM PLANNITEMS_TB WHERE ID_PLAN = " + id);
        Direct->Exec("DELETE FROM PLANNOBJECTS_TB WHERE ID_PLAN = " + id);
        Direct->Exec("DELETE FROM PLANN_TB WHERE ID = " + id);
        Direct->Exec("COMMIT");
    }

    // The bare save: the same rows through prepared INSERTs in one transaction.
    void BareSave() {
        const int32_t id = Plan->GetRef();
        Direct->Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st = Direct->Prepare(InsertPlan);
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_text(st, 2, Plan->GetCode().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, " ", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "Plan de la medida", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 5, Plan->GetCreated().Val());
        sqlite3_bind_double(st, 6, Plan->GetLastChange().Val());
        sqlite3_bind_int(st, 7, 1);
        sqlite3_bind_int64(st, 8, Plan->GetStart().Value());
        sqlite3_bind_int64(st, 9, Plan->GetEnd().Value());
        sqlite3_bind_int64(st, 10, Plan->GetInitPlanify().Value());
        sqlite3_bind_int(st, 11, 1);
        sqlite3_bind_int(st, 12, 0);
        sqlite3_bind_int(st, 13, 0);
        sqlite3_bind_double(st, 14, 0);
        sqlite3_bind_double(st, 15, 0);
        sqlite3_bind_text(st, 16, " ", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 17, " ", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_finalize(st);
        st = Direct->Prepare(InsertObject);
        for (const TPlainObject& o : Objects) {
            sqlite3_bind_int(st, 1, id);
            sqlite3_bind_int(st, 2, o.cls);
            sqlite3_bind_int(st, 3, o.id);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        st = Direct->Prepare(InsertItem);
        for (const TPlainItem& i : Items) {
            sqlite3_bind_int(st, 1, id);
            sqlite3_bind_int(st, 2, i.worker);
            sqlite3_bind_int(st, 3, i.state);
            sqlite3_bind_int(st, 4, i.activity);
            sqlite3_bind_int64(st, 5, i.start);
            sqlite3_bind_int64(st, 6, i.duration);
            sqlite3_bind_int(st, 7, i.sequence);
            sqlite3_bind_int(st, 8, i.schedule);
            sqlite3_bind_int(st, 9, i.owner);
            sqlite3_bind_int(st, 10, i.fixed);
            sqlite3_bind_int(st, 11, i.done);
            sqlite3_bind_int(st, 12, i.group);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        Direct->Exec("COMMIT");
    }

    // The bare load: the plan's row, its objects and its items read into plain structures.
    size_t BareLoad() {
        const int32_t id = Plan->GetRef();
        sqlite3_stmt* st = Direct->Prepare("SELECT * FROM PLANN_TB WHERE ID = ?");
        sqlite3_bind_int(st, 1, id);
        std::string code, freeTasks;
        while (sqlite3_step(st) == SQLITE_ROW) {
            code = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            freeTasks = reinterpret_cast<const char*>(sqlite3_column_text(st, 16));
        }
        sqlite3_finalize(st);
        std::vector<TPlainObject> objects;
        st = Direct->Prepare("SELECT * FROM PLANNOBJECTS_TB WHERE ID_PLAN = ?");
        sqlite3_bind_int(st, 1, id);
        while (sqlite3_step(st) == SQLITE_ROW)
            objects.push_back({sqlite3_column_int(st, 1), sqlite3_column_int(st, 2)});
        sqlite3_finalize(st);
        std::map<int32_t, std::vector<std::unique_ptr<TPlainItem>>> items;
        std::vector<std::unique_ptr<TPlainItem>>* current = nullptr;
        int32_t currentWorker = 0;
        size_t count = 0;
        st = Direct->Prepare("SELECT * FROM PLANNITEMS_TB WHERE ID_PLAN = ?");
        sqlite3_bind_int(st, 1, id);
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto item = std::make_unique<TPlainItem>();
            item->worker = sqlite3_column_int(st, 1);
            item->state = static_cast<int16_t>(sqlite3_column_int(st, 2));
            item->activity = sqlite3_column_int(st, 3);
            item->start = sqlite3_column_int64(st, 4);
            item->duration = sqlite3_column_int64(st, 5);
            item->sequence = sqlite3_column_int(st, 6);
            item->schedule = sqlite3_column_int(st, 7);
            item->owner = sqlite3_column_int(st, 8);
            item->fixed = sqlite3_column_int(st, 9) != 0;
            item->done = sqlite3_column_int(st, 10) != 0;
            item->group = sqlite3_column_int(st, 11);
            if (!current || currentWorker != item->worker) {
                currentWorker = item->worker;
                current = &items[currentWorker];
            }
            current->push_back(std::move(item));
            ++count;
        }
        sqlite3_finalize(st);
        return count;
    }

private:
    benchsupport::TScriptsDatabase m_Database;

public:
    std::unique_ptr<TPlannMgr> Mgr;
    std::unique_ptr<TDirect> Direct;
    std::unique_ptr<TPlann> Plan;
    std::vector<TPlainObject> Objects;
    std::vector<TPlainItem> Items;
};

using TTimes = benchsupport::TBestTimes;

constexpr int64_t PlanItems = int64_t(Employees) * ItemsPerEmployee;

void BM_PlanSave150000(benchmark::State& state) {
    TBenchPlan bench;
    TTimes times;
    int round = 0;
    for (auto _ : state) {
        double layer = 0, bare = 0;
        // The two sides take turns at going first.
        for (int side = 0; side < 2; ++side) {
            bench.Clear();
            if ((side + round) % 2 == 0) {
                bench.Plan->m_State = TBasicObject::StateNew;
                const auto start = TClock::now();
                const bool saved = bench.Mgr->SaveObject(bench.Plan.get());
                layer = Seconds(start);
                if (!saved) state.SkipWithError("the plan manager did not save the plan");
            } else {
                const auto start = TClock::now();
                bench.BareSave();
                bare = Seconds(start);
            }
        }
        ++round;
        state.SetIterationTime(layer);
        times.Add(layer, bare);
    }
    times.Report(state);
    state.SetItemsProcessed(state.iterations() * PlanItems);
}
BENCHMARK(BM_PlanSave150000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading: thread CPU time of each side, the median of the iterations (the two sides take turns
// at going first), and the peak memory of each, measured in one more round of its own (the heap
// counter slows what it counts); ratio = layer / bare for both.
void BM_PlanLoad150000(benchmark::State& state) {
    TBenchPlan bench;
    bench.Clear();
    bench.Plan->m_State = TBasicObject::StateNew;
    if (!bench.Mgr->SaveObject(bench.Plan.get()))
        state.SkipWithError("the plan manager did not save the plan");
    const int32_t id = bench.Plan->GetRef();
    auto layerLoad = [&] {
        TPlann* plan = bench.Mgr->LoadPlann(id);
        if (!plan || plan->GetPlanifiedWorkers().size() != Employees)
            state.SkipWithError("the plan manager did not load the plan");
    };
    auto bareLoad = [&] {
        if (bench.BareLoad() != static_cast<size_t>(PlanItems)) state.SkipWithError("the bare load missed rows");
    };
    std::vector<double> layerTimes, bareTimes;
    int round = 0;
    for (auto _ : state) {
        double layer = 0, bare = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side + round) % 2 == 0) {
                bench.Mgr->iReinit(true); // an empty cache (its plan is freed outside the time)
                const double start = benchsupport::ThreadSeconds();
                layerLoad();
                layer = benchsupport::ThreadSeconds() - start;
            } else {
                const double start = benchsupport::ThreadSeconds();
                bareLoad();
                bare = benchsupport::ThreadSeconds() - start;
            }
        }
        ++round;
        state.SetIterationTime(layer);
        layerTimes.push_back(layer);
        bareTimes.push_back(bare);
    }
    bench.Mgr->iReinit(true);
    double layerPeak = 0, barePeak = 0;
    {
        benchsupport::TPeakMemory memory;
        layerLoad();
        layerPeak = memory.StopMb();
    }
    bench.Mgr->iReinit(true);
    {
        benchsupport::TPeakMemory memory;
        bareLoad();
        barePeak = memory.StopMb();
    }
    const double layer = benchsupport::MedianOf(layerTimes), bare = benchsupport::MedianOf(bareTimes);
    state.counters["layer_ms"] = layer * 1000.0;
    state.counters["sqlite_ms"] = bare * 1000.0;
    state.counters["ratio"] = bare > 0 ? layer / bare : 0.0;
    state.counters["layer_peak_mb"] = layerPeak;
    state.counters["sqlite_peak_mb"] = barePeak;
    state.counters["peak_ratio"] = barePeak > 0 ? layerPeak / barePeak : 0.0;
    std::printf("Plan of 150,000 items, load: %.1f ms against bare SQLite %.1f ms, %.2f x (goal 1.20 or less); "
                "peak memory %.1f MB against %.1f MB, %.2f x (goal 1.30 or less)\n",
                layer * 1000.0, bare * 1000.0, bare > 0 ? layer / bare : 0.0, layerPeak, barePeak,
                barePeak > 0 ? layerPeak / barePeak : 0.0);
    state.SetItemsProcessed(state.iterations() * PlanItems);
}
BENCHMARK(BM_PlanLoad150000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_plannmgr
