#include "Rutinasfecha.h"

#include "Datetime.h"
#include "Sysutils.h"
#include "Translate.h"

namespace RutinasFecha {

TFecha StartViewDate;
TFecha EndViewDate;

namespace {

// The first day of the period of `g` that holds `a`; a daily grouping keeps `a` as it is.
TFecha AlignStart(const TFecha& a, TTimesGroup g) {
    switch (g) {
    case tgSemanal:
        return a.StartOfWeek();
    case tgMensual:
        return a.StartOfMonth();
    case tgAnual:
        return a.StartOfYear();
    case tgQuincenal: {
        // Fortnights run from the Monday of the week that holds 1 January.
        TFecha s = a.StartOfYear().StartOfWeek();
        TFecha e = s.IncDay(14);
        while (a.Date() < s.Date() || a.Date() > e.Date()) {
            s = s.IncDay(14);
            e = s.IncDay(14);
        }
        return s;
    }
    case tgTrimestral: {
        // Quarters run from 1 January.
        TFecha s = a.StartOfYear();
        TFecha e = s.IncDays(tgTrimestral);
        while (a.Date() < s.Date() || a.Date() > e.Date()) {
            s = s.IncDays(tgTrimestral);
            e = s.IncDays(tgTrimestral);
        }
        return s;
    }
    default:
        return a;
    }
}

} // namespace

TFechasPairList GetPairedFechas(TFecha a, TFecha b, TTimesGroup g) {
    TFechasPairList result;
    // An empty range has no period, even when aligning its start would reach back before its end.
    if (a > b) return result;
    a = AlignStart(a, g);
    while (a <= b) {
        TFechasPair pair;
        TFecha next;
        switch (g) {
        case tgSemanal:
            pair = TFechasPair(a, a.IncDay(6));
            pair.ShortLabel = " S" + std::to_string(a.Week());
            pair.Label = Transport::Translate("Semanal:") + a.ToString(" mmmm yyyy") + pair.ShortLabel;
            next = a.IncDays(tgSemanal);
            break;
        case tgQuincenal: {
            pair = TFechasPair(a, a.IncDay(13));
            // A fortnight belongs to the year of its first Sunday: the first fortnight of a year
            // holds its 1 January (it may start in December) and is Q1, the next one Q2, ...
            // Its label names that Sunday's month and year.
            const TFecha sunday = a.IncDay(6);
            const int dayOfYear = int((sunday.Date() - sunday.StartOfYear().Date()) / 86400);
            pair.ShortLabel = " Q" + std::to_string(dayOfYear / 14 + 1);
            pair.Label = Transport::Translate("Quincenal:") + sunday.ToString(" mmmm yyyy") + pair.ShortLabel;
            next = a.IncDays(tgQuincenal);
            break;
        }
        case tgMensual:
            next = a.IncDays(tgMensual);
            pair = TFechasPair(a, next.IncDay(-1));
            pair.ShortLabel = a.ToString("mmmm yyyy");
            pair.Label = Transport::Translate("Mensual:") + " " + pair.ShortLabel;
            break;
        case tgTrimestral:
            next = a.IncDays(tgTrimestral);
            pair = TFechasPair(a, next.IncDay(-1));
            pair.ShortLabel = a.ToString(" mmm - ") + pair.End.ToString("mmm yyyy");
            pair.Label = Transport::Translate("Trimestral:") + " " + pair.ShortLabel;
            break;
        default: // daily, the yearly grouping included
            pair = TFechasPair(a, a.IncDay(1));
            pair.ShortLabel = a.ToString("ddd d");
            pair.Label = Transport::Translate("Diario:") + " " + a.ToString("ddd d mmmm");
            next = a.IncDay(1);
            break;
        }
        result.push_back(std::move(pair));
        a = next;
    }
    return result;
}

bool IsVisibleDate(TFecha d) {
    return StartViewDate <= d && d <= EndViewDate;
}

int WorkYear() {
    return StartViewDate.IsZero() ? TFecha(Now()).Year() : StartViewDate.Year();
}

bool ReadTypedDate(const std::string& text, TDateTime shown, TDateTime& out) {
    std::vector<std::string> parts(1);
    for (char c : Trim(text)) {
        if (c == '/' || c == '-' || c == '.')
            parts.emplace_back();
        else if (c >= '0' && c <= '9')
            parts.back() += c;
        else
            return false;
    }
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    if (parts.size() > 3) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t digits = parts[i].size();
        const bool year = i == 2;
        if (digits == 0 || digits > (year ? 4u : 2u) || (year && (digits == 1 || digits == 3))) return false;
    }
    unsigned short y, m, d;
    // A field without a date yet (day 0, 1899) completes from today.
    DecodeDate(shown < EarliestDate() ? Date() : shown, y, m, d);
    const int day = std::stoi(parts[0]);
    const int month = parts.size() > 1 ? std::stoi(parts[1]) : m;
    if (parts.size() > 2 && parts[2].size() == 2)
        return TryStrToDate(std::to_string(day) + "/" + std::to_string(month) + "/" + parts[2], out);
    const int year = parts.size() > 2 ? std::stoi(parts[2]) : y;
    return TryEncodeDate(year, month, day, out);
}

std::string TypedDateRefusal(const std::string& text, const std::string& field) {
    using Transport::Translate;
    const std::string how = Translate("como dd/mm/aaaa, o sólo el día del mes que se muestra");
    return "\"" + Trim(text) + "\" " + Translate("no es una fecha") + ": " +
           (field.empty() ? Translate("escríbala") : Translate("escríbala en") + " «" + field + "»") + " " +
           how + ".";
}

TDateTime EarliestDate() {
    return EncodeDate(1900, 1, 1);
}

TDateRange TDateRange::Open() {
    TDateRange range;
    range.First.Day = EarliestDate();
    return range;
}

TDateTime TDateRange::FirstDay() const {
    if (First.Day.Val() == 0) return TDateTime();
    return DateOf(First.Day).Val() + (First.Strict ? 1 : 0);
}

TDateTime TDateRange::LastDay() const {
    if (Last.Day.Val() == 0) return TDateTime();
    return DateOf(Last.Day).Val() - (Last.Strict ? 1 : 0);
}

bool TDateRange::Holds(TDateTime day) const {
    const double d = DateOf(day).Val();
    return (First.Day.Val() == 0 || d >= FirstDay().Val()) && (Last.Day.Val() == 0 || d <= LastDay().Val());
}

namespace {

// Narrows the first side of the range, or its last, by the limit (see NarrowFirst).
void Narrow(TDateRange& range, bool first, const TDateLimit& limit) {
    if (limit.Day.Val() == 0) return;
    TDateLimit& side = first ? range.First : range.Last;
    TDateRange narrowed = range;
    (first ? narrowed.First : narrowed.Last) = limit;
    if (side.Day.Val() != 0) {
        // Tighter is a later first day, an earlier last one.
        const double now = first ? range.FirstDay().Val() : range.LastDay().Val();
        const double day = first ? narrowed.FirstDay().Val() : narrowed.LastDay().Val();
        const double tighter = first ? day - now : now - day;
        if (tighter < 0 || (tighter == 0 && (limit.Name.empty() || !side.Name.empty()))) return;
    }
    if (narrowed.First.Day.Val() != 0 && narrowed.Last.Day.Val() != 0 &&
        narrowed.FirstDay().Val() > narrowed.LastDay().Val())
        return;
    side = limit;
}

} // namespace

void TDateRange::NarrowFirst(const TDateLimit& limit) {
    Narrow(*this, true, limit);
}

void TDateRange::NarrowLast(const TDateLimit& limit) {
    Narrow(*this, false, limit);
}

std::string DateRangeRefusal(TDateTime date, const TDateRange& range, const std::string& field) {
    using Transport::Translate;
    const auto day = [](TDateTime value) { return FormatDateTime("dd/mm/yyyy", value); };
    const auto named = [](const TDateLimit& limit) {
        return limit.Name.empty() ? std::string() : " («" + limit.Name + "»)";
    };
    const TDateLimit& first = range.First;
    const TDateLimit& last = range.Last;
    // Every field takes the days from the earliest on: that is worth telling only a day before it.
    const bool floor = first.Name.empty() && !first.Strict && DateOf(first.Day).Val() == EarliestDate().Val();
    const bool tellFirst = first.Day.Val() != 0 && (!floor || DateOf(date).Val() < EarliestDate().Val());
    const bool tellLast = last.Day.Val() != 0;
    const std::string from = day(first.Day) + named(first);
    const std::string to = day(last.Day) + named(last);
    std::string rule;
    if (tellFirst && tellLast && !first.Strict && !last.Strict) {
        // One name for both days when both come from the same place.
        const bool same = !first.Name.empty() && first.Name == last.Name;
        rule = Translate("debe estar entre el") + " " + (same ? day(first.Day) : from) + " " +
               Translate("y el") + " " + to;
    } else {
        if (tellFirst)
            rule = Translate(first.Strict ? "debe ser posterior al" : "debe ser igual o posterior al") + " " +
                   from;
        if (tellLast && rule.empty())
            rule =
                Translate(last.Strict ? "debe ser anterior al" : "debe ser igual o anterior al") + " " + to;
        else if (tellLast)
            rule += " " + Translate(last.Strict ? "y anterior al" : "e igual o anterior al") + " " + to;
    }
    const std::string where =
        field.empty() ? Translate("no se admite aquí") : Translate("no se admite en") + " «" + field + "»";
    return Translate("La fecha") + " " + day(date) + " " + where + (rule.empty() ? "." : ": " + rule + ".");
}

} // namespace RutinasFecha
