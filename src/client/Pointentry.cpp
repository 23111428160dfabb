/*
 * Turns the texts of a point entry into cycle points, after checking them against the ranges a
 * point can hold. The refusal functions return an empty text for accepted input and a message
 * otherwise. ReadEntry throws those messages as EConvertError, and both CheckEntry and
 * GetEntryCycles go through it, so they accept the same entries. The end date is outside that
 * path: only EntryEndRefusal judges it, and a caller has to ask it separately.
 */
#include "Pointentry.h"

#include <cmath>
#include <limits>

#include "Basicdefines.h"
#include "Datetime.h"
#include "Hoursduration.h"
#include "Sysutils.h"
#include "Translate.h"

const char* const TwoYearsQuestion = "La fecha de finalización del ciclo sobrepasa los dos años.\r¿Desea continuar?";
const char* const CaptionFestivos = " Festivos";
const char* const CaptionTareas = " Tareas";
const char* const CaptionIncidencias = " Incidencias";
const char* const CaptionIntervalo = " Intervalo día";
const char* const CaptionIncidencia = " Incidencia";
const char* const CaptionDates = "Fechas";
const char* const CaptionHours = "Duración (h)";
const char* const CaptionQuantity = "Cantidad";
const char* const CaptionDateTo = "Hasta fecha";

namespace {

struct TReadEntry {
    // The set drops a start listed twice and sorts the rest, which gives GetEntryCycles its order.
    std::set<TFecha> Starts;
    double Hours = 0;
    double Quantity = 0;
};

// The quantity ends up in a short, so the bounds are that type's: -32768 to 32767.
constexpr double LeastQuantity = std::numeric_limits<short>::min();
constexpr double MostQuantity = std::numeric_limits<short>::max();

TReadEntry ReadEntry(const TPointEntry& entry) {
    TReadEntry read;
    // Both refusals run before any conversion, so a bad number is reported with its field's name
    // and range. Hours come first, then quantity, then the lines in listed order; the first
    // failure ends the reading.
    if (std::string refused = EntryHoursRefusal(entry.Hours); !refused.empty()) throw EConvertError(refused);
    if (std::string refused = EntryQuantityRefusal(entry.Quantity); !refused.empty())
        throw EConvertError(refused);
    read.Quantity = StrToFloat(entry.Quantity);
    read.Hours = StrToFloat(entry.Hours);
    for (const std::string& line : entry.Lines) {
        const TDateTime start = StrToDateTime(line);
        if (std::string refused = EntryLineRefusal(start); !refused.empty()) throw EConvertError(refused);
        read.Starts.insert(TFecha(start));
    }
    return read;
}

} // namespace

std::string EntryHoursRefusal(const std::string& text) {
    // A length of 0 makes a point that is stored and never shown.
    double hours = 0;
    // The upper bound is included and the lower is not: 87840 hours pass, 0 does not.
    if (TryStrToFloat(text, hours) && hours > 0 && hours <= MaxEntryHours) return {};
    return NumberRangeRefusal(Transport::Translate(CaptionHours), 0, MaxEntryHours, false);
}

std::string EntryQuantityRefusal(const std::string& text) {
    // The decimals are dropped: what is below the next whole number fits.
    double quantity = 0;
    // With the bound at 32768 exclusive, 32767.9 passes and is later cut to 32767, while 32768 is
    // refused. The sum is done in double, so it cannot overflow a short.
    if (TryStrToFloat(text, quantity) && quantity >= LeastQuantity && quantity < MostQuantity + 1.0)
        return {};
    return NumberRangeRefusal(Transport::Translate(CaptionQuantity), LeastQuantity, MostQuantity, true);
}

std::string EntryLineRefusal(TDateTime start) {
    const RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
    if (range.Holds(start)) return {};
    return RutinasFecha::DateRangeRefusal(start, range, Transport::Translate(CaptionDates));
}

RutinasFecha::TDateLimit EntryEndLimit(const std::vector<std::string>& lines) {
    TDateTime last(0);
    for (const std::string& line : lines) {
        TDateTime start;
        // Lines that do not read are skipped here, not refused. The time is dropped: starts on 5
        // March at 08:30 and 12 March at 10:00 give 12 March as the limit.
        if (TryStrToDateTime(line, start) && DateOf(start).Val() > last.Val()) last = DateOf(start);
    }
    if (last.Val() == 0) return {};
    return {last, Transport::Translate(CaptionDates)};
}

std::string EntryEndRefusal(const TPointEntry& entry) {
    // Without a repetition, or with a zero end, there is no end to compare with the starts.
    if (entry.Periodicity <= 0 || entry.End.IsZero()) return {};
    RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
    range.NarrowFirst(EntryEndLimit(entry.Lines));
    if (range.Holds(entry.End.AsDate())) return {};
    return RutinasFecha::DateRangeRefusal(entry.End.AsDate(), range, Transport::Translate(CaptionDateTo));
}

void CheckEntry(const TPointEntry& entry) {
    (void)ReadEntry(entry);
}

std::vector<TCyclePoint> GetEntryCycles(const TPointEntry& entry) {
    const TReadEntry read = ReadEntry(entry);
    // Two decimals of an hour cannot hold every length: 1200 seconds show as "0.33", which would
    // read back as about 1188. An unedited text therefore keeps the proposed seconds.
    const bool untouched = !entry.ProposedHours.empty() && entry.Hours == entry.ProposedHours;
    const TDuration length = untouched ? entry.ProposedLength : HoursToDuration(static_cast<float>(read.Hours));
    std::vector<TCyclePoint> cycles;
    cycles.reserve(read.Starts.size());
    for (const TFecha& start : read.Starts) {
        TCyclePoint cycle(start, entry.Type, length);
        // Cuts towards zero, so 2.9 becomes 2 and -2.9 becomes -2. The range check in
        // EntryQuantityRefusal is what makes the cast to short fit.
        cycle.SetLevel(static_cast<short>(std::trunc(read.Quantity)));
        cycle.SetPeriodicity(static_cast<short>(entry.Periodicity));
        cycle.SetWithWeekend(entry.WithWeekend);
        if (entry.IncidenceEntry) cycle.SetIncidence(entry.Incidence);
        // A repetition ends on the day the picker shows, changed or not: one left without end
        // would go on through every later year. The whole day counts: an occurrence may start at
        // its last second.
        if (entry.Periodicity > 0) {
            cycle.SetEndDate(entry.End.IsZero() ? entry.End : entry.End.EndOfDay());
        } else if (!entry.IncidenceEntry) {
            // A single point ends where its length runs out: a start at 08:00 with 8 hours ends at
            // 16:00.
            cycle.SetEndDate(start + length);
        }
        cycles.push_back(cycle);
    }
    return cycles;
}

bool EndPassesTwoYears(int periodicity, const TFecha& end, const TFecha& today) {
    // Compares calendar years, not elapsed time: with today in 2025, an end on 31/12/2026 asks
    // nothing and one on 01/01/2027 does.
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
    // Date() drops any time the day carries, so a timeOfDay of 30600 gives 08:30 on every day.
    for (const TFecha& day : days) lines.push_back(EntryLine(TFecha(day.Date() + timeOfDay)));
    return lines;
}
