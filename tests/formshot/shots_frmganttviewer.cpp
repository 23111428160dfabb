// Pictures of the Gantt window (weekly view of a ward's staff, the day-data window shown) and of
// the day-data window alone.
#include <QPlainTextEdit>

#include "Datetime.h"
#include "Formshots.h"
#include "Frmganttviewer.h"
#include "Ganttsample.h"

namespace shots_frmganttviewer {

TFormShotRegistrar shotViewer("frmganttviewer", [] {
    SetClock([] { return EncodeDateTime(2025, 5, 14, 10, 0, 0, 0); });
    auto rows = SampleGanttRows();
    auto* viewer = TForm::Create<TGanttViewer>();
    viewer->SetCaption("Horarios");
    viewer->resize(1000, 420);
    TGanttMgr* gantt = viewer->GetGanttMgr();
    gantt->BeginUpdate();
    for (auto& row : rows)
        gantt->AddResource(row.get());
    gantt->EndUpdate();
    viewer->LoadConfig();
    viewer->show();
    QCoreApplication::processEvents();
    viewer->Act_ViewWeek->Execute();
    viewer->Act_ShowGridHours->Execute();
    viewer->Act_ShowAuxWindow->Execute();
    QCoreApplication::processEvents();
    // Wednesday of the first row, as a click there shows it.
    bool can = true;
    viewer->GridSelectCell(viewer->Grid, 3, 1, can);
    QImage shot = GrabWindow(viewer);
    viewer->Free();
    SetClock(nullptr);
    return shot;
});

TFormShotRegistrar shotBoxes("frmganttviewer_datos", [] {
    auto* boxes = TForm::Create<TShowBoxes>();
    boxes->SetCaption("Día 14/05/2025");
    boxes->SetText("07:00 - 14:30 (7 h 30 min) Horario M\r\n\r\n09:00 - 11:00 (2 h) Tarea Cur");
    QImage shot = GrabWindow(boxes);
    boxes->Free();
    return shot;
});

} // namespace
