// Date routines: consecutive periods of a grouping over a date range, and the
// process-wide window of visible dates.
#pragma once

#include <string>
#include <vector>

#include "Basicdefines.h"
#include "Fecha.h"

namespace RutinasFecha {

// One period of a grid.
struct TFechasPair {
    TFechasPair() = default;
    // Keeps only the day of each date (00:00).
    TFechasPair(const TFecha& start, const TFecha& end) : Start(start.Date()), End(end.Date()) {}

    TFecha Start;           // 00:00 of the first day of the period
    TFecha End;             // 00:00 of the last day (of the following day for a daily period)
    std::string ShortLabel; // column title
    std::string Label;      // long title
};

using TFechasPairList = std::vector<TFechasPair>;

// Cuts [a, b] into consecutive periods of the grouping `g`, starting from the period that holds a;
// the last period may end after b. Empty when a is after b.
TFechasPairList GetPairedFechas(TFecha a, TFecha b, TTimesGroup g);

// True when StartViewDate <= d <= EndViewDate.
bool IsVisibleDate(TFecha d);

// The visible window, set by the client layer; both 0 at load.
extern TFecha StartViewDate;
extern TFecha EndViewDate;

// The year worked on: that of the visible window's start ("Configuración local"), the clock's
// while no window is set.
int WorkYear();

// A date as a user types it into a date field: "dd/mm/aaaa", "dd/mm/aa" (within 50 years of this
// year), "dd/mm" (the year of `shown`) or the day alone (the month and year of `shown`); "-" and
// "." serve as separators too, and one trailing separator is forgiven; a field without a date
// yet (before 1900) completes from today. False for anything else, or a day the calendar lacks.
bool ReadTypedDate(const std::string& text, TDateTime shown, TDateTime& out);
// Why a typed text is not a date, with the form expected.
std::string TypedDateRefusal(const std::string& text);
// Why a date is refused by a field that takes [first, last]; a zero bound leaves that side open.
std::string DateRangeRefusal(TDateTime date, TDateTime first, TDateTime last);

} // namespace RutinasFecha
