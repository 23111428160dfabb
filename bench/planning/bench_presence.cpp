// The presence confrontation beside bare SQLite, in the same run: 500,000 stored time-clock marks
// (1,000 employees x 250 days, in at 07:55 and out at 15:05, or in at 07:30 and out at 13:00)
// confronted with the real plan of the same employees (one item from 08:00 to 15:00 a day): the
// marks read in their order, the plan taken for editing, every item marked done, the changed
// employees stored and the late arrivals (one day in 25) inserted as delays. The baseline is a bare SELECT of
// the same rows in the same order, read into plain structures. Before each iteration the cached plan's items
// are made not done again and the delays removed, outside the time. The counters give the best time of each
// side over the iterations (layer_ms, sqlite_ms) and their ratio.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../support/Benchdb.h"
#include "../support/Registrations.h"
#include "Datasetmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Presence.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_presence {

namespace {

constexpr int Employees = 1000;
constexpr int Days = 250;
constexpr int64_t Marks = int64_t(Employees) * Days * 2;
constexpr int64_t Day = 86400;
constexpr int64_t Hour = 3600;
constexpr int64_t Minute = 60;
constexpr int64_t Start2024 = 45292 * Day; // 1 January 2024

using benchsupport::Seconds;
using benchsupport::TClock;

const char* const SelectMarks = "SELECT * FROM PRESENCECTRL_TB WHERE (CONTROLED IS NULL OR CONTROLED=0) "
                                "ORDER BY CODE_TERMINAL,CODE_EMPLOYEE,TIME_CTRL,CODE_CTRL";

// A mark as the bare side holds it.
struct TPlainMark {
    int64_t id = 0;
    std::string terminal;
    double time = 0;
    std::string employee;
    std::string code;
    std::string card;
    int32_t idEmployee = 0;
};

std::string Text(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// The bench database with the project's tables, the marks, the plan manager and the real plan of
// 2024 (saved and cached), for one benchmark; the classes started meanwhile are taken back with
// it.
class TBenchPresence {
    benchsupport::TRegistrations m_Registrations;

public:
    TBenchPresence() {
        TGlobalMgr::Instance().SetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA", "10min");
        Mgr = std::make_unique<TPlannMgr>();
        Direct = std::make_unique<benchsupport::TSessionDirect>(m_Database.Path);

        TPlann* plan = Mgr->LoadPlanReal(TFecha(Start2024 + 150 * Day));
        if (!plan) return;
        PlanId = plan->GetRef();
        for (int32_t emp = 1; emp <= Employees; ++emp) {
            plan->AddWorker(emp);
            for (int d = 0; d < Days; ++d) {
                auto* item = new TItemPlann();
                item->SetState(tpTarea);
                item->SetActivity(1 + emp % 50);
                item->SetInicio(TFecha(Start2024 + d * Day + 8 * Hour));
                item->SetDuration(TDuration(7 * Hour));
                plan->AddItemWorker(emp, item);
            }
        }
        if (!Mgr->SaveObject(plan)) PlanId = 0;

        Direct->Exec("BEGIN");
        sqlite3_stmt* st =
            Direct->Prepare("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL,TIME_CTRL,CODE_EMPLOYEE,"
                            "CODE_CTRL,CODE_CARD,ID_EMPLOYEE) VALUES ('T1',?,?,?,?,?)");
        char code[16];
        for (int32_t emp = 1; emp <= Employees; ++emp) {
            std::snprintf(code, sizeof code, "E%04d", emp);
            for (int d = 0; d < Days; ++d) {
                const bool late = (emp + d) % 25 == 0;
                // A late day starts 30 minutes after the item: one delay of 30 minutes.
                const int64_t in =
                    Start2024 + d * Day + (late ? 8 * Hour + 30 * Minute : 7 * Hour + 55 * Minute);
                const int64_t out = Start2024 + d * Day + 15 * Hour + 5 * Minute;
                for (const auto& [when, kind] : {std::pair{in, "0002"}, std::pair{out, "0003"}}) {
                    sqlite3_bind_double(st, 1, static_cast<double>(when) / Day);
                    sqlite3_bind_text(st, 2, code, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 3, kind, -1, SQLITE_STATIC);
                    sqlite3_bind_text(st, 4, code, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int(st, 5, emp);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
                Late += late ? 1 : 0;
            }
        }
        sqlite3_finalize(st);
        Direct->Exec("COMMIT");
        MessagesMgr->PopMessages();
    }
    ~TBenchPresence() {
        Mgr.reset();
        Direct.reset();
    }

    // The cached plan's items not done again, and no delays: the next confrontation has the same
    // work.
    TPlann* Reset() {
        Direct->Exec("DELETE FROM RETRASOS_TB");
        TPlann* plan = Mgr->LoadPlann(PlanId);
        if (!plan) return nullptr;
        for (auto& [emp, planned] : plan->GetPlanifiedWorkers())
            for (int i = 0; i < planned->Count(); ++i)
                if (TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i))) item->SetDone(false);
        return plan;
    }

    // The bare read: the same rows in the same order into plain structures.
    size_t BareRead() {
        std::vector<TPlainMark> marks;
        sqlite3_stmt* st = Direct->Prepare(SelectMarks);
        while (sqlite3_step(st) == SQLITE_ROW) {
            TPlainMark mark;
            mark.id = sqlite3_column_int64(st, 0);
            mark.terminal = Text(st, 1);
            mark.time = sqlite3_column_double(st, 2);
            mark.employee = Text(st, 3);
            mark.code = Text(st, 4);
            mark.card = Text(st, 5);
            mark.idEmployee = sqlite3_column_int(st, 6);
            marks.push_back(std::move(mark));
        }
        sqlite3_finalize(st);
        return marks.size();
    }

    long long DelaysStored() {
        sqlite3_stmt* st = Direct->Prepare("SELECT COUNT(*) FROM RETRASOS_TB");
        const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private:
    benchsupport::TScriptsDatabase m_Database;

public:
    std::unique_ptr<TPlannMgr> Mgr;
    std::unique_ptr<benchsupport::TSessionDirect> Direct;
    int32_t PlanId = 0;
    long long Late = 0;
};

void BM_PresenceConfront500000(benchmark::State& state) {
    TBenchPresence bench;
    if (bench.PlanId <= 0) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    benchsupport::TBestTimes times;
    int round = 0;
    for (auto _ : state) {
        double layer = 0, bare = 0;
        // The two sides take turns at going first.
        for (int side = 0; side < 2; ++side) {
            if ((side + round) % 2 == 0) {
                TPlann* plan = bench.Reset();
                std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
                if (!plan || !query) {
                    state.SkipWithError("no plan or no query");
                    return;
                }
                const auto start = TClock::now();
                bench.Mgr->ProcessPresences(query.get(), plan);
                layer = Seconds(start);
                if (bench.DelaysStored() != bench.Late) state.SkipWithError("the delays were not all stored");
                MessagesMgr->PopMessages();
            } else {
                const auto start = TClock::now();
                const size_t read = bench.BareRead();
                bare = Seconds(start);
                if (read != static_cast<size_t>(Marks)) state.SkipWithError("the bare read missed rows");
            }
        }
        ++round;
        state.SetIterationTime(layer);
        times.Add(layer, bare);
    }
    times.Report(state);
    std::printf("presence confrontation of %lld marks: %.1f ms, bare SELECT %.1f ms, ratio %.2f\n",
                static_cast<long long>(Marks), times.Layer * 1000.0, times.Bare * 1000.0,
                times.Bare > 0 ? times.Layer / times.Bare : 0.0);
    state.SetItemsProcessed(state.iterations() * Marks);
}
BENCHMARK(BM_PresenceConfront500000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_presence
