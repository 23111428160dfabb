// The Gantt's grid, offscreen, 1,200 x 800 in the weekly view, scrolled to its middle rows:
//   - painting it (QWidget::render into an image of its size) with 20,000 rows against 2,000,
//     all rows sharing one list of a month of points (goal: ratio <= 1.2);
//   - 10,000 pixels hit-tested (MouseToCell, then GetBoxInPoint) with 20,000 rows against 2,000
//     (goal <= 1.3), and on rows of a year against rows of a month (goal <= 2).
// Medians of at least 15 repetitions, the sides interleaved; the ratios are the counters.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/gantt/Fakeganttgrid.h"
#include "Basicbox.h"
#include "Datetime.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_ganttdraw {

namespace {

using TClock = std::chrono::steady_clock;

TFecha Day(int y, int m, int d, int h = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, 0, 0, 0));
}

// The points of the rows, owned here.
std::vector<std::unique_ptr<TBasicPoint>> Points(TFecha from, int days) {
    std::vector<std::unique_ptr<TBasicPoint>> owned;
    for (TBasicPoint* p : GanttSchedules(from, days))
        owned.emplace_back(p);
    return owned;
}

// A Gantt window's grid with `rows` rows sharing the points, on the week of 12 May 2025.
struct TBenchGantt {
    TGanttGrid Grid;
    std::unique_ptr<TGanttMgr> Gantt;
    std::vector<std::unique_ptr<TBasicPointMgr>> Rows;

    TBenchGantt(int rows, const std::vector<std::unique_ptr<TBasicPoint>>& points) {
        Grid.resize(1200, 800);
        Grid.SetGridLineWidth(0);
        Gantt = std::make_unique<TGanttMgr>(Grid.Adapter());
        Grid.OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned state) {
            Gantt->OnDrawCell(col, row, rect, state);
        };
        std::vector<TBasicPoint*> shared;
        for (const auto& p : points)
            shared.push_back(p.get());
        for (int r = 0; r < rows; ++r) {
            auto row = std::make_unique<TBasicPointMgr>();
            row->m_Id = static_cast<uint32_t>(r + 1);
            row->m_Code = "Empleado " + std::to_string(r + 1);
            row->Add(shared);
            Gantt->AddResource(row.get());
            Rows.push_back(std::move(row));
        }
        Gantt->SetVisiblePoints(0x1FFF);
        Gantt->BeginUpdate();
        Gantt->EndUpdate();
        short pages = 0;
        Gantt->SetModeView(tgSemanal, pages);
        const TFecha target = Day(2025, 5, 12);
        for (short p = 0; p < pages; ++p) {
            Gantt->SetIndexFechas(p);
            if (Gantt->GetFirstDay() <= target && target <= Gantt->GetLastDay()) break;
        }
        Gantt->ResizeGrid(true);
        Grid.SetTopRow(rows / 2);
    }
    ~TBenchGantt() {
        Gantt.reset();
        for (auto& row : Rows)
            row->ClearPoints(); // the points are shared
    }
    double Paint() {
        QImage image(Grid.size(), QImage::Format_RGB32);
        const auto t = TClock::now();
        Grid.render(&image);
        return std::chrono::duration<double>(TClock::now() - t).count();
    }
    double HitTest() {
        uint32_t s = 12345;
        int found = 0;
        const auto t = TClock::now();
        for (int i = 0; i < 10000; ++i) {
            s = s * 1664525u + 1013904223u;
            const int x = static_cast<int>(s % 1200u), y = static_cast<int>((s >> 12) % 800u);
            int col = -1, row = -1;
            Grid.MouseToCell(x, y, col, row);
            if (col > 0 && row > 0) found += Gantt->GetBoxInPoint(row - 1, col - 1, x, y) != nullptr;
        }
        benchmark::DoNotOptimize(found);
        return std::chrono::duration<double>(TClock::now() - t).count();
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_GanttGridPaintAndHitTest(benchmark::State& state) {
    const auto month = Points(Day(2025, 5, 1), 31);
    const auto year = Points(Day(2025, 1, 1), 365);
    TBenchGantt small(2000, month), large(20000, month), yearly(2000, year);
    small.Paint(); // first paints build the row indexes
    large.Paint();
    yearly.Paint();
    std::vector<double> paintSmall, paintLarge, hitSmall, hitLarge, hitYear;
    for (auto _ : state) {
        for (int rep = 0; rep < 15; ++rep) {
            paintSmall.push_back(small.Paint());
            paintLarge.push_back(large.Paint());
            hitSmall.push_back(small.HitTest());
            hitLarge.push_back(large.HitTest());
            hitYear.push_back(yearly.HitTest());
        }
    }
    state.counters["paint_ms_2000"] = Median(paintSmall) * 1000.0;
    state.counters["paint_20000_to_2000"] = Median(paintLarge) / Median(paintSmall);
    state.counters["hit_20000_to_2000"] = Median(hitLarge) / Median(hitSmall);
    state.counters["hit_year_to_month"] = Median(hitYear) / Median(hitSmall);
}
BENCHMARK(BM_GanttGridPaintAndHitTest)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_ganttdraw
