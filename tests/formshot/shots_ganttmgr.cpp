// Pictures of a Gantt: the weekly view of a ward's staff with the time grid and guide lines,
// and its first printed page.
#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Datetime.h"
#include "Formshots.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"
#include "Printers.h"

namespace {

TFecha At(int d, int h, int m = 0) {
    return TFecha(EncodeDateTime(2025, 5, d, h, m, 0, 0));
}

TBasicBox* NewBox(TFecha start, int minutes, short type, const std::string& code) {
    auto* box = new TBasicBox;
    box->SetInicio(start);
    box->SetDuration(TDuration(int64_t(minutes) * 60));
    box->SetType(type);
    box->RestartColor();
    box->SetCode(code);
    box->RestartEnd();
    return box;
}

// A week of May 2025 for nine people: mornings, afternoons and nights, a task, a leave.
struct TSampleGantt {
    TGanttGrid Grid;
    std::unique_ptr<TGanttMgr> Gantt;
    std::vector<std::unique_ptr<TBasicPointMgr>> Rows;

    TSampleGantt() {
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
        const char* names[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta", "Pérez Vela, Jorge",
                               "Ortega Díaz, Rosa", "Vidal Soto, Pablo", "Cano Moya, Elena", "Ruiz Peña, Carlos",
                               "Gil Mora, Lucía"};
        const char* posts[] = {"Urgencias", "Quirófano", "Urgencias", "Admisión", "Quirófano",
                               "Urgencias", "Admisión", "Urgencias", "Quirófano"};
        for (int i = 0; i < 9; ++i) {
            auto row = std::make_unique<TBasicPointMgr>();
            row->m_Id = uint32_t(100 + i);
            row->m_Code = names[i];
            row->m_Code2 = posts[i];
            row->m_Group1 = "Enfermería";
            for (int d = 12; d <= 18; ++d) {
                if ((d + i) % 7 == 0 || (d + i) % 7 == 3) continue; // days off
                if (i == 4 && d >= 14 && d <= 16) continue;
                const int shift = (i + d / 3) % 3;
                const int start = shift == 0 ? 7 * 60 : shift == 1 ? 14 * 60 + 30 : 21 * 60;
                row->Add(NewBox(At(d, 0).IncHour(0) + TDuration(int64_t(start) * 60), shift == 2 ? 600 : 450, 2,
                                shift == 0 ? "M" : shift == 1 ? "T" : "N"));
                if (i % 3 == 1 && d == 15) row->Add(NewBox(At(d, 9), 120, 3, "Cur"));
            }
            if (i == 4) row->Add(NewBox(At(14, 0), 3 * 1440, 7, "Baja"));
            Gantt->AddResource(row.get());
            Rows.push_back(std::move(row));
        }
        Gantt->SetVisiblePoints(0x1FFF);
        Gantt->SetLastOrder(0);
        Gantt->EndUpdate();
        short pages = 0;
        Gantt->ShowGridHours(true);
        Gantt->ShowLinesV(true);
        Gantt->ShowLinesH(true);
        Gantt->ShowAllTexts(false);
        Gantt->SetModeView(tgSemanal, pages);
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
