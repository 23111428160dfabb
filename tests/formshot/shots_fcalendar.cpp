// Pictures of the calendar view (a month with points, long codes among them, two selected days and
// the table of points), the holiday and incidence entry dialogs (a day before 1900 refused in the
// tasks' one) and the details of a point.
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTimeEdit>

#include "Basicbox.h"
#include "Datetime.h"
#include "Fcalendar.h"
#include "Formshots.h"
#include "Frmseldatetime.h"
#include "Frmselfestives.h"
#include "Fselincidence.h"
#include "Rutinasfecha.h"

namespace shots_fcalendar {

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

void AddBox(TCyclePointMgr& mgr, TFecha start, int hours, const char* code, TColor colour) {
    auto* box = new TBasicBox();
    box->SetInicio(start);
    box->SetDuration(TDuration(int64_t(hours) * 3600));
    box->SetCode(code);
    box->SetColor(colour);
    mgr.Add(box);
}

TFormShotRegistrar shotView("fcalendar_vista", [] {
    // The month shown lies in the year worked on, whichever pictures were taken before.
    const TFecha start = RutinasFecha::StartViewDate, end = RutinasFecha::EndViewDate;
    RutinasFecha::StartViewDate = Day(2026, 1, 1);
    RutinasFecha::EndViewDate = Day(2026, 12, 31);
    TCyclePointMgr mgr;
    // Codes longer than their cells: shortened, clear of the day numbers.
    AddBox(mgr, Day(2026, 3, 5) + TDuration(8 * 3600), 7, "P_ENF_1_0", 0x2F7F2F);
    AddBox(mgr, Day(2026, 3, 5) + TDuration(15 * 3600), 7, "ENF1", 0xD0E0F0);
    AddBox(mgr, Day(2026, 3, 10) + TDuration(6 * 3600), 8, "M", 0x2F7F2F);
    AddBox(mgr, Day(2026, 3, 10) + TDuration(14 * 3600), 8, "T", 0xB06020);
    AddBox(mgr, Day(2026, 3, 10) + TDuration(22 * 3600), 8, "N", 0x602080);
    AddBox(mgr, Day(2026, 3, 19), 24, "FES", 0x2020C0);
    AddBox(mgr, Day(2026, 3, 24), 48, "VAC", 0x008080);
    AddBox(mgr, Day(2026, 3, 26), 24, "CAL_FEST_NAC", 0x2020C0);
    mgr.Sort();
    QWidget host;
    host.setWindowTitle("Calendario");
    host.resize(460, 480);
    TCalendarView* view = TCalendarView::CreateCalendarView(&host, &mgr, Day(2026, 3, 1), bcCalendario, tpAny);
    view->SetPointMgr(&mgr, bcCalendario, true);
    view->Manager()->Click(3, 4, true); // the 18th
    view->Manager()->Click(5, 5, true); // the 27th
    view->Manager()->ShowMonth(view->Manager()->CurrentDate());
    QImage image = GrabWindow(&host);
    delete view;
    RutinasFecha::StartViewDate = start;
    RutinasFecha::EndViewDate = end;
    return image;
});

// Runs an entry dialog through a scripted step that takes its picture and cancels it.
QImage ShotOfDialog(const std::function<void()>& open, const std::function<void(TForm&)>& prepare = {}) {
    QImage image;
    TScriptedRunner scripted;
    scripted.Form([&](TForm& form) {
        if (prepare) prepare(form);
        image = GrabWindow(&form);
    });
    WithRunner(scripted, open);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return image;
}

TFormShotRegistrar shotHolidays("frmselfestives_festivos", [] {
    return ShotOfDialog([] {
        std::vector<TCyclePoint> cycles;
        TSelectFestives::SelectFestivos({Day(2026, 3, 3), Day(2026, 3, 10), Day(2026, 3, 17)},
                                        EncodeDate(2027, 12, 31), cycles);
    });
});

TFormShotRegistrar shotTasks("frmselfestives_tareas", [] {
    return ShotOfDialog([] {
        std::vector<TCyclePoint> cycles;
        TSelectFestives::SelectTareas({Day(2026, 3, 3), Day(2026, 3, 4)}, EncodeDate(2027, 12, 31), cycles);
    });
});

// A listed day changed to 03/12/1800 in the picker: refused in a box over the dialog, the line
// keeping its day.
TFormShotRegistrar shotTaskDayRefused("frmselfestives_tareas_dia_rechazado", [] {
    QImage image;
    TScriptedRunner scripted;
    scripted.Form([&](TForm& form) {
        static_cast<TSelectFestives&>(form).Controls.lbDatesDblClick();
        image = GrabWindow(&form);
        if (!scripted.Boxes().empty()) image = WithBoxOver(image, scripted.Boxes().front());
    });
    scripted.Form([](TForm& form) {
        auto& picker = static_cast<TSelDateTime&>(form);
        picker.Calendario->setSelectedDate(QDate(1800, 12, 3));
        picker.DateTimePicker->setTime(QTime(8, 30));
        picker.Aceptar->click();
    });
    scripted.Box(IDOK);
    WithRunner(scripted, [] {
        std::vector<TCyclePoint> cycles;
        TSelectFestives::SelectTareas({Day(2026, 3, 17)}, EncodeDate(2026, 12, 31), cycles);
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return image;
});

TFormShotRegistrar shotDetails("frmselfestives_detalle", [] {
    return ShotOfDialog([] {
        TCyclePoint point(Day(2026, 3, 3) + TDuration(9 * 3600), tpFestivoLaboral, TDuration(5400));
        point.SetPeriodicity(2);
        point.SetLevel(1);
        TSelectFestives::ShowPoint(nullptr, &point, false);
    });
});

TFormShotRegistrar shotIncidence("fselincidence", [] {
    return ShotOfDialog(
        [] {
            TCyclePoint cycle(Day(2026, 3, 3) + TDuration(8 * 3600), tpIncidencia, TDuration(8 * 3600));
            TSelIncidence::Execute(EncodeDate(2026, 3, 3) + 8.0 / 24, cycle);
        },
        [](TForm& form) {
            auto& dialog = static_cast<TSelIncidence&>(form);
            dialog.edIncidence->setText("VAC");
            dialog.lbIncidenceDesc->setText("Vacaciones anuales");
            dialog.Controls.butAceptar->setEnabled(true); // as with the type found
        });
});

} // namespace
