// The Gantt window shown offscreen in the weekly view with its day-data window: 1,000 mouse moves
// over data cells (each refreshes the status text and the day-data memo) with 20,000 rows
// against 2,000, all rows sharing one list of a month of points. Medians of 15 repetitions, the
// sides interleaved; goal: ratio <= 1.2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Datetime.h"
#include "Frmganttviewer.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_frmganttviewer {

namespace {

using TClock = std::chrono::steady_clock;

// One side of the comparison: a shown Gantt window and the rows it displays. The window gets raw
// pointers to rows held here, so Rows must outlive Viewer.
struct TBenchViewer {
    TGanttViewer* Viewer;
    std::vector<std::unique_ptr<TBasicPointMgr>> Rows;

    TBenchViewer(int rows, const std::vector<TBasicPoint*>& shared) {
        Viewer = TForm::Create<TGanttViewer>();
        Viewer->resize(1200, 800);
        TGanttMgr* gantt = Viewer->GetGanttMgr();
        gantt->BeginUpdate();
        for (int r = 0; r < rows; ++r) {
            auto row = std::make_unique<TBasicPointMgr>();
            row->m_Id = static_cast<uint32_t>(r + 1);
            row->m_Code = "Empleado " + std::to_string(r + 1);
            // Each row takes its own copy of the pointer list, while the points themselves exist
            // once for all rows, so the two sides differ only in row count.
            std::vector<TBasicPoint*> points = shared;
            row->Add(points);
            gantt->AddResource(row.get());
            Rows.push_back(std::move(row));
        }
        gantt->EndUpdate();
        Viewer->LoadConfig();
        Viewer->show();
        QCoreApplication::processEvents();
        Viewer->Act_ViewWeek->Execute();
        Viewer->Act_ShowAuxWindow->Execute();
        // Starts from the middle, row 10,000 of 20,000, so that any cost that grows with the row's
        // position shows up.
        Viewer->Grid->SetTopRow(rows / 2);
        QCoreApplication::processEvents();
    }
    // The window goes first because its manager was handed pointers to these rows, which are
    // destroyed only after this body.
    ~TBenchViewer() {
        Viewer->Free();
        for (auto& row : Rows)
            row->ClearPoints(); // the points are shared
    }
    // Returns the seconds taken by 1,000 moves. The top left cell's size stands for every cell's,
    // and the minimum of 1 keeps the modulo and division below from dividing by zero.
    double Moves() {
        QWidget* surface = Viewer->Grid->viewport();
        const TRect first = Viewer->Grid->CellRect(Viewer->Grid->LeftCol(), Viewer->Grid->TopRow());
        const int cols = std::max(1, Viewer->Grid->VisibleColCount());
        const int rows = std::max(1, Viewer->Grid->VisibleRowCount());
        const int w = first.Right - first.Left, h = first.Bottom - first.Top;
        const auto t = TClock::now();
        for (int i = 0; i < 1000; ++i) {
            // Walks the visible cells left to right, then down, aiming at cell centres: with 7
            // columns, move 9 lands on column 2 of row 1. Past the last visible row it wraps to
            // the first.
            const QPoint at(first.Left + (i % cols) * w + w / 2, first.Top + ((i / cols) % rows) * h + h / 2);
            QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // Delivered synchronously, so the handling of each move falls within the measured
            // time.
            QApplication::sendEvent(surface, &move);
        }
        return std::chrono::duration<double>(TClock::now() - t).count();
    }
};

// Takes a copy, so sorting leaves the caller's samples in order; 15 samples give the one at index
// 7.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_GanttViewerMouseMoves(benchmark::State& state) {
    // Pins the clock inside the month of points, so results don't depend on the day of the run.
    SetClock([] { return EncodeDateTime(2025, 5, 14, 10, 0, 0, 0); });
    std::vector<std::unique_ptr<TBasicPoint>> owned;
    std::vector<TBasicPoint*> shared;
    // Two four-hour boxes a day, from 8:00 and 15:00: 62 points shared by every row.
    for (int d = 1; d <= 31; ++d)
        for (int h : {8, 15}) {
            auto box = std::make_unique<TBasicBox>();
            box->SetInicio(TFecha(EncodeDateTime(2025, 5, d, h, 0, 0, 0)));
            box->SetDuration(TDuration(int64_t(4 * 3600)));
            box->SetType(2);
            box->RestartEnd();
            shared.push_back(box.get());
            owned.push_back(std::move(box));
        }
    std::vector<double> small, large;
    {
        // This block destroys both windows before the clock is restored and before the shared
        // points go.
        TBenchViewer few(2000, shared), many(20000, shared);
        // An unrecorded pass on each side keeps first-use costs out of the samples.
        few.Moves();
        many.Moves();
        for (auto _ : state)
            for (int rep = 0; rep < 15; ++rep) {
                small.push_back(few.Moves());
                large.push_back(many.Moves());
            }
    }
    SetClock(nullptr);
    state.counters["moves_ms_2000"] = Median(small) * 1000.0;
    state.counters["moves_20000_to_2000"] = Median(large) / Median(small);
}
BENCHMARK(BM_GanttViewerMouseMoves)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_frmganttviewer
