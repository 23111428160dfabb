// Pictures of the date, interval, time and check-list dialogs and of a printed grid's first page.
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>

#include "Formshots.h"
#include "Frmedittime.h"
#include "Frmgetinterval.h"
#include "Frmselectlist.h"
#include "Frmseldatetime.h"
#include "Graphicsmgr.h"

namespace shots_dialogs {

// Takes the form over: it is freed here, so the caller must not touch it after the call. The grab
// has to come first, while the window still exists; the QImage holds its own pixels and outlives
// it.
template <class F>
QImage Shot(F* form) {
    QImage image = GrabWindow(form);
    form->Free();
    return image;
}

TFormShotRegistrar shotInterval("frmgetinterval", [] {
    // Static, so the two bounds outlive the dialog they are handed to.
    static TFecha start(EncodeDate(2006, 3, 1)), end(EncodeDate(2006, 3, 31));
    auto* d = TForm::Create<TGetInterval>(nullptr, start, end);
    d->SetCaption("Intervalo del Gantt");
    return Shot(d);
});

TFormShotRegistrar shotDate("frmseldatetime", [] {
    static TDateTime value = EncodeDateTime(2006, 3, 15, 7, 30, 0, 0);
    auto* d = TForm::Create<TSelDateTime>(nullptr, value);
    d->SetCaption("Inicio de la incidencia");
    // The controls are set directly as well, so the picture shows 15 March 2006 at 07:30 without
    // depending on what the constructor does with value.
    d->Calendario->setSelectedDate(QDate(2006, 3, 15));
    d->DateTimePicker->setTime(QTime(7, 30));
    return Shot(d);
});

// The day alone, as GetDate shows it (the time field off).
TFormShotRegistrar shotDay("frmseldatetime_dia", [] {
    // GetDate builds its own form and gives no pointer to it here, so the scripted step receives
    // the form and grabs it. The step writes into image by reference, so image must live until
    // WithRunner returns.
    QImage image;
    TScriptedRunner scripted;
    scripted.Form([&image](TForm& form) { image = GrabWindow(&form); });
    TDateTime value = EncodeDate(2006, 3, 15);
    WithRunner(scripted, [&value] { TSelDateTime::GetDate(nullptr, value); });
    return image;
});

TFormShotRegistrar shotTime("frmedittime", [] {
    auto* d = TForm::Create<TEditTime>(nullptr);
    d->Label->setText("10:30");
    d->edTime->setText("10:30");
    return Shot(d);
});

TFormShotRegistrar shotList("frmselectlist", [] {
    auto* d = TForm::Create<TSelectList>(nullptr);
    // The last list holds keys of the map: 1 and 3 are Urgencias and Quirófano.
    d->SetParametros("Filtrar por puesto",
                     std::map<int32_t, std::string>{{1, "Urgencias"}, {2, "enfermería planta 2"}, {3, "Quirófano"},
                                                    {4, "Consultas externas"}, {5, "Admisión"}},
                     std::vector<int32_t>{1, 3});
    return Shot(d);
});

TFormShotRegistrar shotPrint("graphicsmgr_impresion", [] {
    auto printer = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    // The plain pointer is taken before the move, because afterwards printer is empty and the
    // recorded pages could not be reached. It is only borrowed, for as long as the printer stays
    // set.
    TRecordingPrinter* recorder = printer.get();
    SetPrinter(std::move(printer));
    TDrawGrid grid;
    const char* header[] = {"Código", "Empleado", "Puesto", "Horas"};
    const int widths[] = {60, 200, 140, 60};
    grid.SetColCount(4);
    grid.SetRowCount(90);
    for (int c = 0; c < 4; ++c) {
        grid.SetColWidths(c, widths[c]);
        grid.SetCellText(c, 0, header[c]);
    }
    const char* names[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta", "Pérez Vela, Jorge"};
    const char* posts[] = {"Enfermería", "Urgencias", "Quirófano", "Admisión"};
    // Row 0 is the header, so data starts at 1. Row 7, for example, gets E1007, names[3] (Pérez
    // Vela, Jorge), posts[2] (Quirófano) and 120 + 49 % 40 = 129, shown as "129.00 h".
    for (int r = 1; r < 90; ++r) {
        grid.SetCellText(0, r, "E" + std::to_string(1000 + r));
        grid.SetCellText(1, r, names[r % 4]);
        grid.SetCellText(2, r, posts[(r / 3) % 4]);
        grid.SetCellText(3, r, std::to_string(120 + (r * 7) % 40) + ".00 h");
    }
    TGraphics graphics(nullptr, nullptr);
    graphics.PrintGrid("Horas planificadas - marzo 2006", &grid);
    // The page is copied out before the printer is withdrawn, since recorder must not be used
    // after that. With no page recorded the image stays null, and main then writes no file for it.
    QImage page = recorder->Pictures.empty() ? QImage() : recorder->Pictures.front();
    SetPrinter(nullptr);
    // Half the 2480 given to the printer as its width; the height follows in proportion.
    return page.scaledToWidth(1240, Qt::SmoothTransformation);
});

} // namespace
