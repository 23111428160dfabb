// The Gantt model, headless, each side measured against its baseline in the same run:
//   - the points of every cell of a page (day cells of a weekly page, week cells of a
//     quarterly page) and GetBoxInPoint over every cell of the weekly page, on a row holding a
//     year of points (two a day and a few long leaves) against a row holding a month
//     (goal: ratio <= 2);
//   - filling a Gantt through AddResource with 20,000 rows against 2,000 (goal: ratio <= 12),
//     medians of the interleaved runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/gantt/Fakeganttgrid.h"
#include "Basicbox.h"
#include "Datetime.h"
#include "Ganttmgr.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_ganttmgr {

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

TFecha Day(int y, int m, int d, int h = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, 0, 0, 0));
}

// A Gantt of one row on a page holding 12 May 2025.
struct TOneRow {
    TFakeGanttGrid Grid;
    TBasicPointMgr Row; // owns its points
    std::unique_ptr<TGanttMgr> Gantt;

    TOneRow(TFecha from, int days) {
        auto points = GanttSchedules(from, days);
        Row.Add(points);
        Row.m_Id = 1;
        Gantt = std::make_unique<TGanttMgr>(&Grid);
        Gantt->AddResource(&Row);
        Gantt->SetVisiblePoints(0x3FFF);
    }
    ~TOneRow() { Gantt.reset(); }
    void View(TTimesGroup mode) {
        short pages = 0;
        Gantt->SetModeView(mode, pages);
        const TFecha target = Day(2025, 5, 12);
        for (short p = 0; p < pages; ++p) {
            Gantt->SetIndexFechas(p);
            if (Gantt->GetFirstDay() <= target && target <= Gantt->GetLastDay()) break;
        }
    }
    size_t Work(bool hits) {
        size_t found = 0;
        const int cols = static_cast<int>(Gantt->GetCells().size());
        for (int c = 0; c < cols; ++c) {
            found += Gantt->PointsInCell(&Row, c).size();
            if (hits)
                for (int x = 0; x < 100; x += 10)
                    found += Gantt->GetBoxInPoint(0, c, x, 5) != nullptr;
        }
        return found;
    }
};

void CellsAgainstMonth(benchmark::State& state, TTimesGroup mode, bool hits) {
    TOneRow year(Day(2025, 1, 1), 365);
    TOneRow month(Day(2025, 5, 1), 31);
    year.View(mode);
    month.View(mode);
    double yearSeconds = 0, monthSeconds = 0;
    for (auto _ : state) {
        auto t = TClock::now();
        for (int i = 0; i < 200; ++i)
            benchmark::DoNotOptimize(year.Work(hits));
        yearSeconds += Seconds(t);
        t = TClock::now();
        for (int i = 0; i < 200; ++i)
            benchmark::DoNotOptimize(month.Work(hits));
        monthSeconds += Seconds(t);
    }
    state.counters["year_to_month"] = benchmark::Counter(monthSeconds > 0 ? yearSeconds / monthSeconds : 0.0);
}

void BM_GanttDayCells(benchmark::State& state) {
    CellsAgainstMonth(state, tgSemanal, false);
}
void BM_GanttWeekCells(benchmark::State& state) {
    CellsAgainstMonth(state, tgTrimestral, false);
}
void BM_GanttHitTesting(benchmark::State& state) {
    CellsAgainstMonth(state, tgSemanal, true);
}
BENCHMARK(BM_GanttDayCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttWeekCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttHitTesting)->Unit(benchmark::kMillisecond);

// Filling `rows` rows through AddResource, every row holding the same four points (so the
// points' memory does not grow with the rows: what grows is the Gantt's own work).
double Fill(int rows) {
    std::vector<TBasicPoint*> shared;
    for (int h = 0; h < 4; ++h)
        shared.push_back(NewGanttBox(Day(2025, 5, 1, 2 * h), 3600));
    std::vector<std::string> codes;
    for (int r = 0; r < rows; ++r)
        codes.push_back("R" + std::to_string(r));
    TFakeGanttGrid grid;
    double seconds = 0;
    {
        TGanttMgr gantt(&grid);
        const auto t = TClock::now();
        for (int r = 0; r < rows; ++r) {
            std::vector<TBasicPoint*> points = shared;
            gantt.AddResource(r * 7 % rows, codes[static_cast<size_t>(r)], points);
        }
        seconds = Seconds(t);
    }
    for (TBasicPoint* p : shared)
        delete p;
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Medians of the two sizes, interleaved: single runs vary much on a shared machine.
void BM_GanttFillRows(benchmark::State& state) {
    std::vector<double> large, small;
    for (auto _ : state) {
        large.push_back(Fill(20000));
        small.push_back(Fill(2000));
    }
    state.counters["rows_20000_to_2000"] = benchmark::Counter(Median(large) / std::max(Median(small), 1e-9));
}
BENCHMARK(BM_GanttFillRows)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_ganttmgr
