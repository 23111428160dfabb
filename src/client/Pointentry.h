// What the point-entry dialogs compute: the cycle points made from an entry (start lines, point
// type, length in hours, quantity, repetition, weekend flag, end date), the two-year question,
// and the texts the dialogs show. The dialogs stay thin around these.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Cyclepoint.h"
#include "Fecha.h"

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
    TFecha End; // the end date picker: a repetition ends there
    // The incidence dialog: no end for a single occurrence, and the incidence type written in.
    bool IncidenceEntry = false;
    int32_t Incidence = 0;
    // A length proposed in seconds and shown rounded: while the text is untouched the proposed
    // seconds are kept.
    std::string ProposedHours;
    TDuration ProposedLength;
};

// The cycles of the entry, one per distinct start, in date order. Throws EConvertError (with
// the Spanish message) when a line or a number does not read, or when the length or quantity
// is one a point cannot hold; nothing is returned then.
std::vector<TCyclePoint> GetEntryCycles(const TPointEntry& entry);
// Reads the two numbers and every line, as GetEntryCycles does, without building anything.
void CheckEntry(const TPointEntry& entry);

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
extern const char* const CaptionFestivos;
extern const char* const CaptionTareas;
extern const char* const CaptionIncidencias;
extern const char* const CaptionIntervalo;
extern const char* const CaptionIncidencia;
