// Pictures of the point views: the list, weekly table and hour chart of a calendar, the hour
// grid (and its printed page) and the monthly counter of an employee, and the point picker, with
// sample points.
#include <memory>

#include <QListWidget>

#include "Formshots.h"
#include "Frmhoursviewer.h"
#include "Frmpointscounter.h"
#include "Frmpointsviewer.h"
#include "Frmselectpoint.h"
#include "Pointsfixture.h"
#include "Printers.h"
#include "Testsupport.h"

namespace shots_pointviews {

// A fortnight of shifts: mornings, an afternoon with a split, a night shift, a holiday and a leave.
void FillSample(TBasicPointMgr& mgr) {
    for (int d = 14; d <= 27; ++d) {
        const TFecha day = At(2026, 12, d);
        const int weekday = day.DayOfWeek();
        if (weekday == 6 || weekday == 7) continue;
        if (d == 25) {
            AddPoint(mgr, At(2026, 12, d), 60 * 24, tpFestivo);
        } else if (weekday == 2) {
            AddPoint(mgr, At(2026, 12, d, 8, 20), 145, tpHorario);
            AddPoint(mgr, At(2026, 12, d, 14, 0), 180, tpTarea);
        } else if (weekday == 4) {
            AddPoint(mgr, At(2026, 12, d, 22, 0), 480, tpTarea);
        } else {
            AddPoint(mgr, At(2026, 12, d, 8, 0), 450, tpHorario);
        }
    }
    mgr.m_Code = "Calendario de García López, Ana";
}

// Shows a frame built in a host of the given size and grabs the host.
template <class Build>
QImage ShotFrame(int width, int height, Build build) {
    FixedClock clock(EncodeDateTime(2026, 12, 16, 9, 30, 0, 0));
    ScopedViewWindow window(At(2026, 1, 1), At(2026, 12, 31));
    TBasicPointMgr mgr;
    FillSample(mgr);
    auto host = std::make_unique<QWidget>();
    host->resize(width, height);
    build(host.get(), mgr);
    return GrabWindow(host.get());
}

TFormShotRegistrar shotList("frmpointsviewer_lista", [] {
    return ShotFrame(560, 360, [](QWidget* host, TBasicPointMgr& mgr) { TPointsViewer::Execute(host, &mgr, tpAny)->Show(12); });
});

TFormShotRegistrar shotWeeks("frmpointsviewer_semanas", [] {
    return ShotFrame(900, 240, [](QWidget* host, TBasicPointMgr& mgr) {
        auto* v = TPointsViewer::Execute(host, &mgr, tpAny);
        v->Show(12);
        v->tbWeeksClick();
    });
});

TFormShotRegistrar shotChart("frmpointsviewer_horas", [] {
    return ShotFrame(560, 520, [](QWidget* host, TBasicPointMgr& mgr) {
        auto* v = TPointsViewer::Execute(host, &mgr, tpAny);
        v->tbGanttClick();
    });
});

TFormShotRegistrar shotHours("frmhoursviewer", [] {
    return ShotFrame(720, 520, [](QWidget* host, TBasicPointMgr& mgr) {
        auto* v = new THoursViewer(host);
        v->EmbedInto(host);
        v->SetParams(&mgr, tpAny);
        v->tb2WeeksClick();
        v->tbCenterClick();
    });
});

// The hour grid's fortnight printed: its blocks and texts as on the screen.
TFormShotRegistrar shotHoursPrint("frmhoursviewer_impresion", [] {
    auto printer = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    TRecordingPrinter* recorder = printer.get();
    SetPrinter(std::move(printer));
    ShotFrame(720, 520, [](QWidget* host, TBasicPointMgr& mgr) {
        auto* v = new THoursViewer(host);
        v->EmbedInto(host);
        v->SetParams(&mgr, tpAny);
        v->tb2WeeksClick();
        v->tbCenterClick();
        v->butPrintClick();
    });
    const QImage page = recorder->Pictures.empty() ? QImage() : recorder->Pictures.front();
    SetPrinter(nullptr);
    return page.scaledToWidth(1240, Qt::SmoothTransformation);
});

TFormShotRegistrar shotCounter("frmpointscounter", [] {
    return ShotFrame(900, 220, [](QWidget* host, TBasicPointMgr& mgr) {
        AddPoint(mgr, At(2026, 11, 3, 8), 480, tpTarea);
        AddPoint(mgr, At(2026, 11, 4, 8), 750, tpTarea);
        auto* c = TPointsCounter::Execute(host, &mgr);
        c->SetHint("Contador anual");
        // As it opens: every day's hours whole, the grid scrolling sideways.
        host->show();
        QCoreApplication::processEvents();
    });
});

TFormShotRegistrar shotPicker("frmselectpoint", [] {
    static TBasicPointMgr mgr;
    if (mgr.Empty()) {
        AddPoint(mgr, At(2026, 3, 1, 8), 240, tpTarea);
        AddPoint(mgr, At(2026, 3, 1, 14), 180, tpTarea);
        AddPoint(mgr, At(2026, 3, 1, 22), 480, tpTarea);
    }
    auto* d = TForm::Create<TSelectPoint>(nullptr);
    d->iSetParametros("Seleccionar tarea", mgr.GetPoints());
    d->ListBox->setCurrentRow(1);
    QImage image = GrabWindow(d);
    d->Free();
    return image;
});

} // namespace
