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
    DecodeDate(YearOf(shown) < 1900 ? Date() : shown, y, m, d);
    const int day = std::stoi(parts[0]);
    const int month = parts.size() > 1 ? std::stoi(parts[1]) : m;
    if (parts.size() > 2 && parts[2].size() == 2)
        return TryStrToDate(std::to_string(day) + "/" + std::to_string(month) + "/" + parts[2], out);
    const int year = parts.size() > 2 ? std::stoi(parts[2]) : y;
    return TryEncodeDate(year, month, day, out);
}

std::string TypedDateRefusal(const std::string& text) {
    return "\"" + Trim(text) + "\" " + Transport::Translate("no es una fecha") + ": " +
           Transport::Translate("escríbala como dd/mm/aaaa, o sólo el día del mes que se muestra") + ".";
}

std::string DateRangeRefusal(TDateTime date, TDateTime first, TDateTime last) {
    const auto day = [](TDateTime value) { return FormatDateTime("dd/mm/yyyy", value); };
    std::string range;
    if (first.Val() != 0 && last.Val() != 0)
        range = Transport::Translate("debe estar entre el") + " " + day(first) + " " + Transport::Translate("y el") +
                " " + day(last);
    else if (first.Val() != 0)
        range = Transport::Translate("debe ser igual o posterior al") + " " + day(first);
    else
        range = Transport::Translate("debe ser igual o anterior al") + " " + day(last);
    return Transport::Translate("La fecha") + " " + day(date) + " " + Transport::Translate("no se admite aquí") + ": " +
           range + ".";
}

} // namespace RutinasFecha
