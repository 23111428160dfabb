// 250 and 1,000 employees expanded over one year as a planning run does: a weekly sequence of
// two intervals a day (09:00-13:00, 15:00-18:00), a calendar of ten holidays, twenty one-day
// incidences and five movements each (reduction, holidays, leave, change of post, cover). The
// baseline lays the same two intervals a day into a plain vector and sorts it. The counters give
// the cost per employee-day of both and their ratio (expansion / baseline). The expansion's time
// includes deleting the points afterwards, as the run does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "Basicobjectmgr.h"
#include "Calendar.h"
#include "Incidence.h"
#include "Planifyrest.h"
#include "Schedule.h"
#include "Seqschedule.h"
#include "Worker.h"
#include "../../tests/support/Testunitymgr.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_worker {

namespace {

constexpr int64_t DaySecs = 86400;
constexpr int Days = 365;

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

TFecha YearStart() {
    return TFecha(EncodeDate(2006, 1, 1));
}

// The sequence, the calendar and the incidence type that every employee refers to.
struct TWorld {
    // Cache-only managers that leave the environment file alone.
    TTestObjectMgr Sequences{bcHorarios, false};
    TTestObjectMgr Calendars{bcCalendario, false};
    TTestObjectMgr Incidences{bcIncidencia, false};

    TWorld() {
        auto* sequence = new TSeqSchedule;
        sequence->SetRef(1);
        sequence->SetCode("TURNO");
        TScheduleList days;
        for (int day = 0; day < 7; ++day) {
            auto* schedule = new TSchedule;
            schedule->SetId(day + 1);
            schedule->AddPoint(new TBasicPoint(TFecha(9 * 3600), TDuration(4 * 3600)));
            schedule->AddPoint(new TBasicPoint(TFecha(15 * 3600), TDuration(3 * 3600)));
            days.push_back(schedule);
        }
        sequence->SetScheduleList(days);
        Sequences.RegisterObject(sequence);

        auto* calendar = new TCalendar;
        calendar->SetRef(1);
        calendar->SetCode("CAL");
        calendar->SetInit(YearStart().AsDateTime());
        for (int i = 0; i < 10; ++i) {
            TCyclePoint holiday(YearStart() + TDuration((3 + 35 * i) * DaySecs), tpFestivo, TDuration(DaySecs));
            calendar->AddCycle(&holiday, nullptr, false);
        }
        Calendars.RegisterObject(calendar);

        auto* type = new TIncidence;
        type->SetRef(1);
        type->SetCode("IT");
        Incidences.RegisterObject(type);
    }
};

std::unique_ptr<TWorker> MakeEmployee(int32_t id) {
    auto worker = std::make_unique<TWorker>();
    worker->SetRef(id);
    worker->SetAlterInit(YearStart());
    worker->SetAlterEnd(YearStart() + TDuration(Days * DaySecs - 1));
    worker->SetCalendar(1);
    auto entry = [&](TRestrictionType kind, int from, int to) {
        TPlanifyRest e;
        e.SetRestType(kind);
        e.SetInitWorkRest(YearStart() + TDuration(from * DaySecs));
        e.SetEndWork(YearStart() + TDuration(to * DaySecs));
        return e;
    };
    TPlanifyRest contract = entry(rtContrato, 0, Days - 1);
    contract.SetSchedule(1);
    TPlanifyRest reduction = entry(rtReduccion, 40, 49);
    reduction.SetDaysWork(75);
    TPlanifyRest holidays = entry(rtVacaciones, 100, 114);
    TPlanifyRest leave = entry(rtBaja, 150, 159);
    leave.SetDailySchedule(1);
    TPlanifyRest change = entry(rtCambioPlaza, 200, 209);
    change.SetActivity(3);
    TPlanifyRest cover = entry(rtCobertura, 250, 259);
    cover.SetActivity(4);
    for (TPlanifyRest* e : {&contract, &reduction, &holidays, &leave, &change, &cover})
        worker->AddCycle(e, nullptr, false);
    for (int i = 0; i < 20; ++i) {
        auto* incidence = new TCyclePoint(YearStart() + TDuration((5 + 17 * i) * DaySecs), tpIncidencia,
                                          TDuration(DaySecs));
        incidence->SetIncidence(1);
        if (!worker->AddIncidence(incidence)) delete incidence;
    }
    return worker;
}

// The same two intervals a day laid into a vector and sorted.
size_t Baseline(std::vector<std::pair<int64_t, int64_t>>& points) {
    points.clear();
    const int64_t start = YearStart().Value();
    for (int day = Days - 1; day >= 0; --day) {
        const int64_t d = start + day * DaySecs;
        points.emplace_back(d + 15 * 3600, 3 * 3600);
        points.emplace_back(d + 9 * 3600, 4 * 3600);
    }
    std::sort(points.begin(), points.end());
    return points.size();
}

void BM_WorkerExpandYear(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    TWorld world;
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<TWorker>> workers;
    for (int i = 0; i < count; ++i)
        workers.push_back(MakeEmployee(i + 1));
    const TFecha from = YearStart(), to = YearStart() + TDuration((Days - 1) * DaySecs);
    // Every day works two intervals but the 10 holidays and 20 incidences (one point each).
    if (workers[0]->Expand(from, to, true) < 2 * (Days - 30)) state.SkipWithError("nothing was expanded");

    std::vector<std::pair<int64_t, int64_t>> plain;
    plain.reserve(2 * Days);
    double expansion = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        for (auto& worker : workers)
            benchmark::DoNotOptimize(worker->Expand(from, to, true));
        // The run deletes the points once it has read them.
        for (auto& worker : workers)
            worker->ResetPoints();
        expansion += Seconds(t0);
        t0 = TClock::now();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(Baseline(plain));
        baseline += Seconds(t0);
    }
    const double employeeDays = static_cast<double>(state.iterations()) * count * Days;
    state.counters["expand_ns_per_employee_day"] = expansion * 1e9 / employeeDays;
    state.counters["baseline_ns_per_employee_day"] = baseline * 1e9 / employeeDays;
    state.counters["ratio"] = baseline > 0 ? expansion / baseline : 0.0;
}

BENCHMARK(BM_WorkerExpandYear)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

}  // namespace bench_worker
