// What the point-entry dialogs compute: the cycle points made from an entry (start lines, point
// type, length in hours, quantity, repetition, weekend flag, end date), the two-year question,
// and the texts the dialogs show. The dialogs stay thin around these.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Cyclepoint.h"
#include "Fecha.h"
#include "Rutinasfecha.h"

// The repetitions the dialogs offer, by item: "Solo una vez", "Diario", "Semanal", "Mensual",
// "Anual" (the item index is the cycle's periodicity).
constexpr int PointEntryRepetitions = 5;

struct TPointEntry {
    std::vector<std::string> Lines; // the start date-times as listed
    TTimePointType Type = tpAny;
    int Periodicity = 0;
    std::string Hours = "24";
    std::string Quantity = "1";
    bool WithWeekend = false;
    TFecha End; // the end date picker: a repetition ends there, that whole day included
    // The incidence dialog: no end for a single occurrence, and the incidence type written in.
    bool IncidenceEntry = false;
    int32_t Incidence = 0;
    // A length proposed in seconds and shown rounded: while the text is untouched the proposed
    // seconds are kept.
    std::string ProposedHours;
    TDuration ProposedLength;
};

// The cycles of the entry, one per distinct start, in date order. A repetition ends at the last
// second of the end day, so that a start later in that day (a task at 08:30) still occurs. Throws
// EConvertError (with the Spanish message) when a line or a number does not read, when a line's
// day is one no calendar shows (EntryLineRefusal), or when the length or quantity is one a point
// cannot hold (EntryHoursRefusal, EntryQuantityRefusal); nothing is returned then.
std::vector<TCyclePoint> GetEntryCycles(const TPointEntry& entry);
// Reads the two numbers and every line, as GetEntryCycles does, without building anything.
void CheckEntry(const TPointEntry& entry);

// The longest a point entered by hand may last, in hours: ten years.
constexpr double MaxEntryHours = 24.0 * 366.0 * 10.0;

// Why the text of "Duración (h)" or "Cantidad" is refused, naming the field and what it takes:
// a length above 0 hours and no longer than ten years; a quantity a point's level holds (its
// decimals dropped). Empty when the text is taken.
std::string EntryHoursRefusal(const std::string& text);
std::string EntryQuantityRefusal(const std::string& text);

// Why a listed start is refused: a day before the earliest a date field takes, which no calendar
// shows, named as the list ("Fechas"). Empty when it is taken.
std::string EntryLineRefusal(TDateTime start);

// The first day a repetition's end ("Hasta fecha") takes: each listed start begins a repetition
// of its own, and one that ended before its first day would never occur, so the latest start's
// day, named as the list ("Fechas"). No limit when no line reads.
RutinasFecha::TDateLimit EntryEndLimit(const std::vector<std::string>& lines);
// Why the entry's end is refused (a repetition whose end comes before a listed start), naming
// both days; empty otherwise, and always without a repetition.
std::string EntryEndRefusal(const TPointEntry& entry);

// True when accepting must ask whether the cycle may run past two years: a repetition, and an
// end in the year after next or later (counted from today).
bool EndPassesTwoYears(int periodicity, const TFecha& end, const TFecha& today);
extern const char* const TwoYearsQuestion;

// A listed start: the date alone at midnight, else the date and time.
std::string EntryLine(const TFecha& start);
// A length or a level with two decimals ("24.00").
std::string EntryNumber(double value);
// The lines of a set of days, at the given time of day (seconds after midnight).
std::vector<std::string> EntryLines(const std::set<TFecha>& days, int64_t timeOfDay = 0);
// The captions of the entry dialogs.
extern const char* const CaptionDates;
extern const char* const CaptionHours;
extern const char* const CaptionQuantity;
extern const char* const CaptionDateTo;
extern const char* const CaptionFestivos;
extern const char* const CaptionTareas;
extern const char* const CaptionIncidencias;
extern const char* const CaptionIntervalo;
extern const char* const CaptionIncidencia;
