// Pictures of a Gantt: the weekly view of a ward's staff with the time grid and guide lines,
// its first printed page, and the daily and monthly views, whose axis names its days too.
#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Datetime.h"
#include "Formshots.h"
#include "Ganttsample.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"
#include "Printers.h"

namespace shots_ganttmgr {

// A week of May 2025 for nine people: mornings, afternoons and nights, a task, a leave.
struct TSampleGantt {
    TGanttGrid Grid;
    std::unique_ptr<TGanttMgr> Gantt;
    std::vector<std::unique_ptr<TBasicPointMgr>> Rows;

    explicit TSampleGantt(TTimesGroup mode = tgSemanal, bool hours = true) {
        SetClock([] { return EncodeDateTime(2025, 5, 14, 10, 0, 0, 0); });
        Grid.Color = 0xF0FBFF;
        Grid.FixedColor = 0xE8E0D8;
        Grid.SetGridLineWidth(1);
        Grid.LineColor = 0xD0D0D0;
        Grid.resize(900, 360);
        Gantt = std::make_unique<TGanttMgr>(Grid.Adapter());
        Grid.OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned state) {
            Gantt->OnDrawCell(col, row, rect, state);
        };
        Rows = SampleGanttRows();
        for (auto& row : Rows)
            Gantt->AddResource(row.get());
        Gantt->SetVisiblePoints(0x1FFF);
        Gantt->SetLastOrder(0);
        Gantt->EndUpdate();
        short pages = 0;
        Gantt->ShowGridHours(hours);
        Gantt->ShowLinesV(true);
        Gantt->ShowLinesH(true);
        Gantt->ShowAllTexts(false);
        Gantt->SetModeView(mode, pages);
    }
    ~TSampleGantt() {
        Gantt.reset();
        SetClock(nullptr);
    }
};

TFormShotRegistrar shotGrid("ganttmgr_semanal", [] {
    TSampleGantt sample;
    sample.Grid.show();
    QCoreApplication::processEvents();
    sample.Gantt->ResizeGrid(true);
    return GrabWindow(&sample.Grid);
});

QImage ShotOfView(TTimesGroup mode) {
    TSampleGantt sample(mode, false);
    sample.Grid.show();
    QCoreApplication::processEvents();
    sample.Gantt->ResizeGrid(true);
    return GrabWindow(&sample.Grid);
}

TFormShotRegistrar shotDay("ganttmgr_diaria", [] { return ShotOfView(static_cast<TTimesGroup>(1)); });
TFormShotRegistrar shotMonth("ganttmgr_mensual", [] { return ShotOfView(tgMensual); });

TFormShotRegistrar shotPrint("ganttmgr_impresion", [] {
    auto printer = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    TRecordingPrinter* recorder = printer.get();
    SetPrinter(std::move(printer));
    QImage page;
    {
        TSampleGantt sample;
        sample.Grid.show();
        QCoreApplication::processEvents();
        sample.Gantt->ResizeGrid(true);
        PrintGantt(sample.Gantt.get(), &sample.Grid, "Horarios", sample.Gantt->GetViewModeStr());
        page = recorder->Pictures.empty() ? QImage() : recorder->Pictures.front();
    }
    SetPrinter(nullptr);
    return page.scaledToWidth(1240, Qt::SmoothTransformation);
});

} // namespace
