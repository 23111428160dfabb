// Pictures of a Gantt: the weekly view of a ward's staff with the time grid and guide lines,
// its first printed page, and the daily and monthly views, whose axis names its days too.
#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Basicdefines.h"
#include "Datetime.h"
#include "Formshots.h"
#include "Ganttsample.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Printers.h"

namespace shots_ganttmgr {

// A week of May 2025 for nine people: mornings, afternoons and nights, a task, a leave.
struct TSampleGantt {
    // Members are destroyed in reverse order, so the rows would go before the Gantt that was given
    // their raw pointers. The destructor therefore resets Gantt itself, while both the rows and
    // the grid it was built on still exist.
    TGanttGrid Grid;
    std::unique_ptr<TGanttMgr> Gantt;
    std::vector<std::unique_ptr<TBasicPointMgr>> Rows;

    explicit TSampleGantt(TTimesGroup mode = tgSemanal, bool hours = true) {
        // The clock is held at 10:00 on Wednesday 14 May 2025, so the picture does not depend on
        // the day it is taken. The destructor puts the normal clock back.
        SetClock([] { return EncodeDateTime(2025, 5, 14, 10, 0, 0, 0); });
        Grid.Color = 0xF0FBFF;
        Grid.FixedColor = 0xE8E0D8;
        Grid.SetGridLineWidth(1);
        Grid.LineColor = 0xD0D0D0;
        Grid.resize(900, 360);
        Gantt = std::make_unique<TGanttMgr>(Grid.Adapter());
        // The handler reaches Gantt through this, so it is installed once Gantt exists, and the
        // sample has to stay at one address while the grid can paint.
        Grid.OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned state) {
            Gantt->OnDrawCell(col, row, rect, state);
        };
        Rows = SampleGanttRows();
        for (auto& row : Rows)
            Gantt->AddResource(row.get());
        // The mask sets the thirteen low bits, 0 to 12.
        Gantt->SetVisiblePoints(0x1FFF);
        Gantt->SetLastOrder(0);
        Gantt->EndUpdate();
        short pages = 0;
        Gantt->ShowGridHours(hours);
        Gantt->ShowLinesV(true);
        Gantt->ShowLinesH(true);
        Gantt->ShowAllTexts(false);
        // The view is chosen after the rows and the display switches are in place. The page count
        // it takes is not used here.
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
    // The pending events are run first so that the shown grid has its real size when ResizeGrid
    // works from it.
    QCoreApplication::processEvents();
    sample.Gantt->ResizeGrid(true);
    return GrabWindow(&sample.Grid);
});

// Same steps as the weekly picture, but with the hour grid off and the view given by the caller.
QImage ShotOfView(TTimesGroup mode) {
    TSampleGantt sample(mode, false);
    sample.Grid.show();
    QCoreApplication::processEvents();
    sample.Gantt->ResizeGrid(true);
    return GrabWindow(&sample.Grid);
}

TFormShotRegistrar shotDay("ganttmgr_diaria", [] { return ShotOfView(static_cast<TTimesGroup>(1)); });
TFormShotRegistrar shotMonth("ganttmgr_mensual", [] { return ShotOfView(tgMensual); });

// One row per point type, each with a box of its configured colour on the Wednesday: every
// box's code must read on its colour.
TFormShotRegistrar shotColours("ganttmgr_colores", [] {
    SetClock([] { return EncodeDateTime(2025, 5, 14, 10, 0, 0, 0); });
    // Comes before any box is made, since the boxes take their colours in the loop below.
    GlobalMgr->RestartColors();
    QImage image;
    {
        TGanttGrid grid;
        grid.Color = 0xF0FBFF;
        grid.FixedColor = 0xE8E0D8;
        grid.resize(900, 420);
        TGanttMgr gantt(grid.Adapter());
        grid.OnDrawCell = [&gantt](QObject*, int col, int row, TRect rect, unsigned state) {
            gantt.OnDrawCell(col, row, rect, state);
        };
        std::vector<std::unique_ptr<TBasicPointMgr>> rows;
        // The range includes both ends and steps by one, so the types between them must be
        // consecutive numbers.
        for (short type = tpLibre; type <= tpAumentoJornada; ++type) {
            auto row = std::make_unique<TBasicPointMgr>();
            row->m_Id = uint32_t(type);
            row->m_Code = GetIncidenceTypeAsStr(type);
            auto* box = new TBasicBox;
            // Starts at 06:00 and lasts 14 x 3600 = 50400 seconds, so the box ends at 20:00 the
            // same day. RestartEnd follows once start and duration are both set.
            box->SetInicio(TFecha(EncodeDateTime(2025, 5, 14, 6, 0, 0, 0)));
            box->SetDuration(TDuration(int64_t(14) * 3600));
            box->SetType(type);
            // Has to follow SetType, because the colour depends on the type.
            box->RestartColor();
            box->SetCode(GetIncidenceTypeAsStr(type));
            box->RestartEnd();
            row->Add(box);
            gantt.AddResource(row.get());
            rows.push_back(std::move(row));
        }
        gantt.SetVisiblePoints(0x1FFF);
        gantt.EndUpdate();
        short pages = 0;
        gantt.SetModeView(tgSemanal, pages);
        grid.show();
        QCoreApplication::processEvents();
        gantt.ResizeGrid(true);
        image = GrabWindow(&grid);
        // The rows vector is declared after the Gantt and so is destroyed before it. Clearing the
        // list keeps the Gantt from being left with pointers to dead rows.
        gantt.ClearList(); // the rows go first
    }
    SetClock(nullptr);
    return image;
});

TFormShotRegistrar shotPrint("ganttmgr_impresion", [] {
    auto printer = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    // The plain pointer is taken before ownership moves to SetPrinter. It is good until
    // SetPrinter(nullptr) below, so the page is copied out before that.
    TRecordingPrinter* recorder = printer.get();
    SetPrinter(std::move(printer));
    QImage page;
    {
        TSampleGantt sample;
        sample.Grid.show();
        QCoreApplication::processEvents();
        sample.Gantt->ResizeGrid(true);
        PrintGantt(sample.Gantt.get(), &sample.Grid, "Horarios", sample.Gantt->GetViewModeStr());
        // With no page recorded this is a null image, and scaling a null image gives a null image
        // again.
        page = recorder->Pictures.empty() ? QImage() : recorder->Pictures.front();
    }
    SetPrinter(nullptr);
    return page.scaledToWidth(1240, Qt::SmoothTransformation);
});

} // namespace
