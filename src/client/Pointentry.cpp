#include "Pointentry.h"

#include <cmath>
#include <limits>

#include "Datetime.h"
#include "Hoursduration.h"
#include "Sysutils.h"

const char* const TwoYearsQuestion = "La fecha de finalización del ciclo sobrepasa los dos años.\r¿Desea continuar?";
const char* const CaptionFestivos = " Festivos";
const char* const CaptionTareas = " Tareas";
const char* const CaptionIncidencias = " Incidencias";
const char* const CaptionIntervalo = " Intervalo día";
const char* const CaptionIncidencia = " Incidencia";

namespace {

// The longest length a point may take: ten years.
constexpr double MaxHours = 24.0 * 366.0 * 10.0;

struct TReadEntry {
    std::set<TFecha> Starts;
    double Hours = 0;
    double Quantity = 0;
};

TReadEntry ReadEntry(const TPointEntry& entry) {
    TReadEntry read;
    read.Quantity = StrToFloat(entry.Quantity);
    read.Hours = StrToFloat(entry.Hours);
    if (!(read.Hours >= 0 && read.Hours <= MaxHours))
        throw EConvertError("La duración '" + entry.Hours + "' no es válida para un punto");
    if (!(read.Quantity >= std::numeric_limits<short>::min() && read.Quantity < std::numeric_limits<short>::max() + 1.0))
        throw EConvertError("La cantidad '" + entry.Quantity + "' no es válida para un punto");
    for (const std::string& line : entry.Lines) read.Starts.insert(TFecha(StrToDateTime(line)));
    return read;
}

} // namespace

void CheckEntry(const TPointEntry& entry) {
    (void)ReadEntry(entry);
}

std::vector<TCyclePoint> GetEntryCycles(const TPointEntry& entry) {
    const TReadEntry read = ReadEntry(entry);
    const bool untouched = !entry.ProposedHours.empty() && entry.Hours == entry.ProposedHours;
    const TDuration length = untouched ? entry.ProposedLength : HoursToDuration(static_cast<float>(read.Hours));
    std::vector<TCyclePoint> cycles;
    cycles.reserve(read.Starts.size());
    for (const TFecha& start : read.Starts) {
        TCyclePoint cycle(start, entry.Type, length);
        cycle.SetLevel(static_cast<short>(std::trunc(read.Quantity)));
        cycle.SetPeriodicity(static_cast<short>(entry.Periodicity));
        cycle.SetWithWeekend(entry.WithWeekend);
        if (entry.IncidenceEntry) cycle.SetIncidence(entry.Incidence);
        // A repetition ends on the day the picker shows, changed or not: one left without end
        // would go on through every later year.
        if (entry.Periodicity > 0) {
            cycle.SetEndDate(entry.End);
        } else if (!entry.IncidenceEntry) {
            cycle.SetEndDate(start + length);
        }
        cycles.push_back(cycle);
    }
    return cycles;
}

bool EndPassesTwoYears(int periodicity, const TFecha& end, const TFecha& today) {
    return periodicity > 0 && end.Year() > today.Year() + 1;
}

std::string EntryLine(const TFecha& start) {
    return DateTimeToStr(start.AsDateTime());
}

std::string EntryNumber(double value) {
    return FloatToStrF(value, TFloatFormat::ffFixed, 15, 2);
}

std::vector<std::string> EntryLines(const std::set<TFecha>& days, int64_t timeOfDay) {
    std::vector<std::string> lines;
    for (const TFecha& day : days) lines.push_back(EntryLine(TFecha(day.Date() + timeOfDay)));
    return lines;
}
