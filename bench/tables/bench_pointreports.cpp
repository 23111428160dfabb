// The reports of time points over 2,000 managers, each with a year of points (two a day: a
// schedule and a task), beside the bare grids of points they are made of, in the same run:
//   - a week of the weekly report, beside the weekly grid of the report's types of every manager;
//   - a month of the monthly hour counter, beside the monthly grid of every manager.
// Each benchmark reports the report's time; the counters give the baseline's time (base_ms)
// and the ratio report / baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Reportslayout.h"
#include "Rutinasfecha.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_pointreports {

namespace {

constexpr int kManagers = 2000;
using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

TFecha Day(int y, int m, int d, int h = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, 0, 0, 0));
}

struct TStaff {
    std::vector<std::unique_ptr<TBasicPointMgr>> Managers;
    TListPointsMgr Map;
};

const TStaff& Staff() {
    static TStaff staff = [] {
        TStaff s;
        const TFecha first = Day(2026, 1, 1);
        for (int i = 0; i < kManagers; ++i) {
            auto mgr = std::make_unique<TBasicPointMgr>();
            mgr->m_Code = "Empleado " + std::to_string(i);
            for (int d = 0; d < 365; ++d) {
                const TFecha day = first.IncDay(short(d));
                auto* schedule = new TBasicPoint(TFecha(day.Value() + 7 * 3600), TDuration(4 * 3600));
                schedule->SetType(tpHorario);
                auto* task = new TBasicPoint(TFecha(day.Value() + (12 + i % 8) * 3600), TDuration(3 * 3600));
                task->SetType(tpTarea);
                mgr->Add(schedule);
                mgr->Add(task);
            }
            s.Map[int32_t(i)] = mgr.get();
            s.Managers.push_back(std::move(mgr));
        }
        RutinasFecha::StartViewDate = first;
        RutinasFecha::EndViewDate = Day(2026, 12, 31);
        return s;
    }();
    return staff;
}

// Times `report` and `baseline` in turn on each round; reports the first with the ratio.
template <class R, class B>
void Compare(benchmark::State& state, const char* name, R report, B baseline) {
    double timed = 0, base = 0;
    int rounds = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        benchmark::DoNotOptimize(report());
        timed += Seconds(t0);
        t0 = TClock::now();
        benchmark::DoNotOptimize(baseline());
        base += Seconds(t0);
        ++rounds;
    }
    state.counters["base_ms"] = base * 1000.0 / rounds;
    state.counters["ratio"] = timed / base;
    std::printf("%s: report / baseline = %.2f\n", name, timed / base);
}

void BM_WeeklyReport(benchmark::State& state) {
    const TStaff& staff = Staff();
    const TFecha week = Day(2026, 6, 8), end = week.EndOfWeek(), now = Day(2026, 6, 10);
    const TTimePointTypes types = ReportTypes(tpTarea);
    Compare(
        state, "Weekly report", [&] { return LayReport(staff.Map, week, tpTarea, now).Cells.RowCount(); },
        [&] {
            size_t rows = 0;
            for (const auto& [id, mgr] : staff.Map) rows += mgr->GetPointsGrid(tgSemanal, week, end, types).size();
            return rows;
        });
}
BENCHMARK(BM_WeeklyReport)->Unit(benchmark::kMillisecond);

void BM_MonthlyCounter(benchmark::State& state) {
    const TStaff& staff = Staff();
    const TFecha month = Day(2026, 3, 1), end = month.EndOfMonth();
    Compare(
        state, "Monthly counter", [&] { return LayCounter(staff.Map, month, tgMensual, tpAny).Cells.RowCount(); },
        [&] {
            size_t rows = 0;
            for (const auto& [id, mgr] : staff.Map) rows += mgr->GetPointsGrid(tgMensual, month, end, tpAny).size();
            return rows;
        });
}
BENCHMARK(BM_MonthlyCounter)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_pointreports
