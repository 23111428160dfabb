// Pictures of the schedule grid of a sequence (one hour and fifteen minutes, with a night shift)
// and of its day dialog.
#include <memory>

#include "Editschedule.h"
#include "Editschedules.h"
#include "Formshots.h"
#include "Schedule.h"
#include "Seqschedule.h"

namespace shots_editschedules {

// Two weeks from Monday: mornings on weekdays, a night shift from Friday into Saturday, a split
// day on Wednesday.
std::unique_ptr<TSeqSchedule> SampleSequence(short precision) {
    auto sequence = std::make_unique<TSeqSchedule>();
    sequence->SetCountDays(7);
    sequence->SetInitDay(0);
    sequence->SetColor(0x2F8F4F);
    sequence->SetPrecisions(precision);
    sequence->ResetSchedules();
    TScheduleGrid grid(sequence.get());
    auto add = [&sequence](int day, int64_t from, int64_t to) {
        sequence->AddInterval(day, new TBasicPoint(TFecha(from), TDuration(to - from)));
    };
    for (int day : {0, 1, 3}) add(day, 8 * 3600, 14 * 3600 + 30 * 60);
    add(2, 8 * 3600 + 15 * 60, 12 * 3600 + 30 * 60);
    add(2, 15 * 3600, 18 * 3600);
    add(4, 22 * 3600, 30 * 3600);
    add(6, 21 * 3600, 24 * 3600 + 2 * 3600);
    TSeqSchedule::m_NewSchedules.clear();
    return sequence;
}

QImage Grid(short precision, int height) {
    auto sequence = SampleSequence(precision);
    auto* window = TForm::Create<TEditSchedules>(nullptr, sequence.get());
    window->resize(420, height);
    QImage image = GrabWindow(window);
    window->Free();
    return image;
}

TFormShotRegistrar shotHour("editschedules_1hora", [] { return Grid(0, 460); });
TFormShotRegistrar shotQuarter("editschedules_15min", [] { return Grid(2, 1700); });

TFormShotRegistrar shotDay("editschedule", [] {
    auto sequence = SampleSequence(0);
    auto* dialog = TForm::Create<TEditSchedule>(nullptr, 2, sequence->GetSchedule(2), sequence.get(), true);
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
});

} // namespace
