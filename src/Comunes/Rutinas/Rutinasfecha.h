// Date routines: consecutive periods of a grouping over a date range, and the
// process-wide window of visible dates.
#pragma once

#include <string>
#include <utility>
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
// Why a typed text is not a date, with the form expected, in the field named when there is one
// ("\"35/12\" no es una fecha: escríbala en «Fin plan» como dd/mm/aaaa, ...").
std::string TypedDateRefusal(const std::string& text, const std::string& field = "");

// The earliest day a date field takes, 01/01/1900: the time model's day 0 (30/12/1899) stands
// for no date, and a field showing a day before 1900 holds none.
TDateTime EarliestDate();

// One side's limit of the days a date field takes.
struct TDateLimit {
    TDateLimit() = default;
    TDateLimit(TDateTime day, std::string name = "", bool strict = false)
        : Day(day), Name(std::move(name)), Strict(strict) {}

    TDateTime Day;       // its day (the time of day is not looked at); 0: none
    std::string Name;    // what sets it as the user knows it ("Fin tareas"); empty: the field itself
    bool Strict = false; // the day itself is refused too: what comes after a start must not share its day
};

// The days a date field takes: from First to Last, both counted unless strict; a side without a
// day is open.
struct TDateRange {
    TDateLimit First;
    TDateLimit Last;

    // A range from the earliest day a field takes, open at its end.
    static TDateRange Open();
    bool Holds(TDateTime day) const;
    // The first and last day taken; 0 for an open side.
    TDateTime FirstDay() const;
    TDateTime LastDay() const;
    // Narrows one side by a limit that is tighter, or as tight and named where the side was not.
    // A limit that would leave no day to take gives way: two dates out of place with each other
    // (a start after its end) must each be open to mending, so the limits that matter more go
    // first (the field's own, then the object's, then the neighbouring field's).
    void NarrowFirst(const TDateLimit& limit);
    void NarrowLast(const TDateLimit& limit);
};

// Why a date is refused by a field that takes the days of `range`: "La fecha D no se admite
// aquí: ...", or "... no se admite en «field»: ..." when the field is named, followed by the
// days it takes, each limit with the name of what sets it. The earliest day any field takes is
// told only to a day before it.
std::string DateRangeRefusal(TDateTime date, const TDateRange& range, const std::string& field = "");

} // namespace RutinasFecha
