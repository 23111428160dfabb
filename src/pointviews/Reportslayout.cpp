#include "Reportslayout.h"

#include <algorithm>

#include "Basicdefines.h"
#include "Rutinasfecha.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

std::string Hours(const TDuration& d) {
    return d.GetString(3);
}

std::string TotalLabel(int64_t seconds, const char* what = "Total horas") {
    return Transport::Translate(what) + ": " + Hours(TDuration(seconds));
}

void KeepLongest(std::string& longest, const std::string& text) {
    if (TextLength(text) > TextLength(longest)) longest = text;
}

// The table grows to hold grid row r.
int Reach(TCellTable& cells, int r) {
    if (r >= cells.RowCount()) cells.SetRowCount(r + 1);
    return r;
}

void PutObject(TCellTable& cells, int col, int row, const TBasicPoint* p) {
    cells.SetObject(col, row, reinterpret_cast<intptr_t>(p));
}

} // namespace

int LayBlock(TCellTable& cells, const ItemPointGrid& row, int r, int firstDay,
             const std::function<void(int col, int row, const TBasicPoint* point)>& put) {
    int last = r;
    for (size_t d = 0; d < row.Days.size(); ++d)
        for (size_t k = 0; k < row.Days[d].size(); ++k) {
            const int at = Reach(cells, r + int(k));
            put(firstDay + int(d), at, row.Days[d][k]);
            last = std::max(last, at);
        }
    return last;
}

TTimePointTypes ReportTypes(TTimePointType type) {
    TTimePointTypes types;
    switch (type) {
    case tpLibre:
        types.Add(tpLibre).Add(tpHorario);
        break;
    case tpHorario:
        break; // every type
    case tpTarea:
        types.Add(tpTarea).Add(tpCobertura).Add(tpCambioPlaza).Add(tpReduccionJornada);
        break;
    case tpFestivo:
        types.Add(tpFestivo).Add(tpFestivoLaboral);
        break;
    case tpIncidencia:
        types.Add(tpIncidencia).Add(tpBajaLaboral);
        break;
    default:
        types.Add(type);
        break;
    }
    return types;
}

std::string PeriodLabel(TFecha start, TFecha end) {
    return start.ToString("dd mmmm yyyy - ") + end.ToString("dd mmmm yyyy");
}

std::string RowsStatus(size_t shown, size_t managers) {
    return Transport::Translate("Filas: ") + std::to_string(shown) + " / " + std::to_string(managers);
}

size_t TextLength(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

TLineHeights LinesHeights(int lineHeight, int checkedItems) {
    return TLineHeights{lineHeight + 4, lineHeight * std::max(1, checkedItems)};
}

std::vector<std::string> ShownLines(const std::vector<std::string>& lines, const std::vector<bool>& checked) {
    std::vector<std::string> shown;
    for (size_t i = 0; i < checked.size() && i < lines.size(); ++i)
        if (checked[i]) shown.push_back(lines[i]);
    return shown;
}

std::vector<std::vector<std::string>> PrintedLines(const TCellTable& cells, const std::vector<bool>& checked,
                                                   const TCellLines& linesOf, bool objectsInFirstColumn) {
    std::vector<int> items;
    for (size_t i = 0; i < checked.size(); ++i)
        if (checked[i]) items.push_back(int(i));
    // Without a checked item each row still prints its first line, with no point texts.
    if (items.empty()) items.push_back(-1);
    const auto lineOf = [](const std::vector<std::string>& lines, int i) {
        return i >= 0 && size_t(i) < lines.size() ? lines[size_t(i)] : std::string();
    };
    std::vector<std::vector<std::string>> printed;
    for (int r = 1; r < cells.RowCount(); ++r)
        for (size_t k = 0; k < items.size(); ++k) {
            std::vector<std::string> line;
            for (int c = 0; c < cells.ColCount(); ++c) {
                const std::optional<std::vector<std::string>> lines = linesOf(c, r);
                if (c == 0 && objectsInFirstColumn)
                    line.push_back(lines ? lineOf(*lines, std::max(0, items[k])) : std::string());
                else if (lines && c > 0)
                    line.push_back(lineOf(*lines, items[k]));
                else
                    line.push_back(k == 0 ? cells.Text(c, r) : std::string());
            }
            printed.push_back(std::move(line));
        }
    return printed;
}

TFecha ReadRememberedDate(const std::string& text, TFecha now) {
    TDateTime read;
    TFecha date = TryStrToDateTime(text, read) ? TFecha(read) : TFecha(now.Date());
    if (date.IsZero()) date = now;
    if (!RutinasFecha::IsVisibleDate(date)) date = RutinasFecha::StartViewDate;
    return date;
}

std::string RememberedText(TFecha date) {
    return date.ToString("dd/mm/yyyy hh:mm");
}

std::string LastShowKey(TTimePointType type) {
    return "LastShowMonth" + std::to_string(int(type));
}

TFecha PeriodStart(TTimesGroup group, TFecha date) {
    return group == tgMensual ? date.StartOfMonth() : date.StartOfWeek();
}

std::optional<TFecha> ReportStep(TReportStep step, TTimesGroup group, TFecha shown, TFecha now) {
    const TFecha start = RutinasFecha::StartViewDate, end = RutinasFecha::EndViewDate;
    switch (step) {
    case TReportStep::First:
        if (PeriodStart(group, start) == shown) return std::nullopt;
        return start;
    case TReportStep::Previous:
        // Back while the shown period starts after the window's start, also into a first
        // period that begins before it.
        if (shown <= start) return std::nullopt;
        return shown.IncDay(short(group == tgMensual ? -25 : -6));
    case TReportStep::Current:
        if (PeriodStart(group, now) == shown) return std::nullopt;
        return now;
    case TReportStep::Next: {
        const TFecha next = shown.IncDays(group);
        if (next >= end) return std::nullopt;
        return next;
    }
    case TReportStep::Last:
        if (shown >= end || PeriodStart(group, end) == shown) return std::nullopt;
        return end;
    }
    return std::nullopt;
}

// --- Month organiser ----------------------------------------------------------------------

std::vector<TListEntry> OrganizerMonths() {
    std::vector<TListEntry> months{{"<No filtrar>", 0}};
    for (TFecha m = RutinasFecha::StartViewDate.StartOfMonth(); m < RutinasFecha::EndViewDate; m = m.IncDays(tgMensual))
        months.push_back({m.ToString("mmmm yyyy"), m.Value()});
    return months;
}

namespace {
void OrganizerHeader(TCellTable& cells, TFecha now) {
    cells.SetText(0, 0, Transport::Translate(" Semana"));
    const TFecha monday = now.StartOfWeek();
    for (int d = 0; d < 7; ++d)
        cells.SetText(d + 1, 0, monday.IncDay(short(d)).ToString(" dddd"));
    cells.SetText(8, 0, Transport::Translate(" Horas trabajo"));
}
} // namespace

TReportTable LayOrganizer(TBasicPointMgr* mgr, TFecha month, TTimePointType frameType, TFecha now) {
    TReportTable t;
    TCellTable& cells = t.Cells;
    cells.SetSize(9, 2);
    OrganizerHeader(cells, now);
    int64_t total = 0;
    if (mgr && !mgr->Empty()) {
        TFecha a, b;
        if (month.IsZero()) {
            a = TFecha(RutinasFecha::StartViewDate.Date());
            b = TFecha(RutinasFecha::EndViewDate.Date());
        } else {
            a = month.StartOfMonth();
            b = a.EndOfMonth();
        }
        SetPointsGrid rows = mgr->GetPointsGrid(tgSemanal, a, b, tpAny);
        SortGridRows(rows);
        cells.SetSize(9, std::max(2, int(rows.size()) + 1));
        OrganizerHeader(cells, now);
        int r = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ItemPointGrid& row = rows[i];
            Reach(cells, ++r);
            if (i == 0 || row.Date != rows[i - 1].Date) cells.SetText(0, r, row.Date.ToString(" dd mmm yy"));
            const int last = LayBlock(cells, row, r, 1, [&](int c, int rr, const TBasicPoint* p) { PutObject(cells, c, rr, p); });
            cells.SetText(8, r, DurationOfType(row.Type, row.Total.Value()));
            r = last;
            if (row.Type == frameType && !IsHolidayType(row.Type)) total += row.Total.Value();
        }
        cells.SetRowCount(std::max(1, r) + 1);
    }
    t.Label = TotalLabel(total);
    return t;
}

std::optional<TFecha> OrganizerStep(TReportStep step, const TBasicPointMgr* mgr, TFecha shown, TFecha now) {
    switch (step) {
    case TReportStep::First:
    case TReportStep::Last: {
        if (!mgr) return std::nullopt;
        const TFecha target = step == TReportStep::First ? mgr->GetFirstDate(TFecha()) : mgr->GetLastDate(TFecha());
        if (target == shown) return std::nullopt;
        return target;
    }
    case TReportStep::Current:
        if (now == shown) return std::nullopt;
        return now;
    case TReportStep::Previous:
        // The whole window shown: no month before or after it.
        if (shown.IsZero() || shown <= RutinasFecha::StartViewDate) return std::nullopt;
        return TFecha(IncMonth(shown.AsDateTime(), -1));
    case TReportStep::Next: {
        if (shown.IsZero()) return std::nullopt;
        const TFecha next = shown.IncDays(tgMensual);
        if (next >= RutinasFecha::EndViewDate) return std::nullopt;
        return next;
    }
    }
    return std::nullopt;
}

// --- Weekly report ------------------------------------------------------------------------

namespace {
void ReportHeader(TCellTable& cells, TFecha now) {
    cells.SetText(0, 0, Transport::Translate("Código"));
    const TFecha monday = now.StartOfWeek();
    for (int d = 0; d < 7; ++d)
        cells.SetText(d + 1, 0, monday.IncDay(short(d)).ToString("dddd"));
    cells.SetText(8, 0, Transport::Translate("Totales"));
}
} // namespace

TReportTable LayReport(const TListPointsMgr& map, TFecha date, TTimePointType type, TFecha now) {
    TReportTable t;
    TCellTable& cells = t.Cells;
    const TFecha week = date.StartOfWeek();
    cells.SetSize(9, 2);
    ReportHeader(cells, now);
    t.Longest = "Código";
    int64_t total = 0;
    int r = 0;
    size_t shown = 0;
    if (!map.empty()) {
        cells.SetSize(9, int(map.size()) + 1);
        ReportHeader(cells, now);
        const TFecha end = week.EndOfWeek();
        t.DateLabel = PeriodLabel(week, end);
        const TTimePointTypes types = ReportTypes(type);
        for (const auto& [id, mgr] : map) {
            if (!mgr) continue;
            SetPointsGrid rows = mgr->GetPointsGrid(tgSemanal, week, end, types);
            SortGridRows(rows);
            if (!rows.empty()) ++shown;
            for (size_t i = 0; i < rows.size(); ++i) {
                Reach(cells, ++r);
                if (i == 0) {
                    cells.SetObject(0, r, reinterpret_cast<intptr_t>(mgr));
                    for (const std::string& line : mgr->GetStrings()) KeepLongest(t.Longest, line);
                }
                const int last =
                    LayBlock(cells, rows[i], r, 1, [&](int c, int rr, const TBasicPoint* p) { PutObject(cells, c, rr, p); });
                cells.SetText(8, r, DurationOfType(rows[i].Type, rows[i].Total.Value()));
                // Holidays are no hours of work: a report of every type counts them out.
                if (!IsHolidayType(rows[i].Type)) total += rows[i].Total.Value();
                r = last;
            }
        }
        cells.SetRowCount(std::max(1, r) + 1);
    }
    t.Label = TotalLabel(total);
    t.Status = RowsStatus(shown, map.size());
    return t;
}

// --- Weekly and monthly counter -----------------------------------------------------------

int CounterColumns(TTimesGroup group, TFecha date) {
    if (group != tgMensual) return 10;
    return DaysInAMonth(date.Year(), date.Month()) + 3;
}

namespace {
void ReportCounterHeader(TCellTable& cells) {
    const int n = cells.ColCount();
    cells.SetText(0, 0, Transport::Translate("Código"));
    cells.SetText(1, 0, Transport::Translate("Tipo"));
    for (int c = 2; c <= n - 2; ++c)
        cells.SetText(c, 0, std::to_string(c - 1));
    cells.SetText(n - 1, 0, Transport::Translate("Totales"));
}
} // namespace

TReportTable LayCounter(const TListPointsMgr& map, TFecha date, TTimesGroup group, TTimePointType type) {
    TReportTable t;
    TCellTable& cells = t.Cells;
    const TFecha start = PeriodStart(group, date);
    const int n = CounterColumns(group, start);
    cells.SetSize(n, 2);
    ReportCounterHeader(cells);
    t.Longest = "Código";
    int64_t tasks = 0;
    int r = 0;
    size_t shown = 0;
    if (!map.empty()) {
        cells.SetSize(n, int(map.size()) + 1);
        ReportCounterHeader(cells);
        const TFecha end = group == tgMensual ? start.EndOfMonth() : start.EndOfWeek();
        t.DateLabel = PeriodLabel(start, end);
        for (const auto& [id, mgr] : map) {
            if (!mgr) continue;
            SetPointsGrid rows = mgr->GetPointsGrid(group, start, end, type);
            SortGridRows(rows);
            if (!rows.empty()) ++shown;
            for (size_t i = 0; i < rows.size(); ++i) {
                Reach(cells, ++r);
                if (i == 0) {
                    const std::vector<std::string>& lines = mgr->GetStrings();
                    const std::string name = lines.empty() ? std::string() : lines[0];
                    cells.SetText(0, r, name);
                    KeepLongest(t.Longest, name);
                }
                cells.SetText(1, r, GetIncidenceTypeAsStr(rows[i].Type));
                const int last = LayBlock(cells, rows[i], r, 2, [&](int c, int rr, const TBasicPoint* p) {
                    if (c < n - 1) cells.SetText(c, rr, p->GetDuration().GetString(0));
                    // Every task an employee does counts: his own, a cover, on another post, on a
                    // shorter or a longer day.
                    if (p->IsTask()) tasks += p->GetDurationValue();
                });
                cells.SetText(n - 1, r, DurationOfType(rows[i].Type, rows[i].Total.Value()));
                // A further point of a day stands on a row of its own below: that row names its
                // type too.
                for (int below = r + 1; below <= last; ++below)
                    cells.SetText(1, below, GetIncidenceTypeAsStr(rows[i].Type));
                r = last;
            }
        }
        cells.SetRowCount(std::max(1, r) + 1);
    }
    // The rows of one employee overlap (a task lies within his schedule), so the sum of every
    // row would count the same hours more than once: the label says the tasks are what it adds.
    t.Label = TotalLabel(tasks, "Total horas de tareas");
    t.Status = RowsStatus(shown, map.size());
    return t;
}

namespace {
// The widest text of the columns first to last, the title row included, with its insets; 0 when
// they hold none.
int WidestText(const TCellTable& cells, int first, int last, const TTextWidth& width) {
    int widest = 0;
    for (int c = std::max(0, first); c <= last && c < cells.ColCount(); ++c)
        for (int r = 0; r < cells.RowCount(); ++r)
            if (const std::string& text = cells.Text(c, r); !text.empty()) widest = std::max(widest, width(text) + 4);
    return widest;
}
} // namespace

TCounterWidths CounterWidths(const TCellTable& cells, const TTextWidth& width) {
    TCounterWidths w;
    w.Code = WidestText(cells, 0, 0, width);
    w.Type = width("Vacaciones");
    for (short type = tpLibre; type <= tpAumentoJornada; ++type)
        w.Type = std::max(w.Type, width(GetIncidenceTypeAsStr(type)) + 4);
    w.Totals = width("000000000000");
    w.Day = WidestText(cells, 2, cells.ColCount() - 2, width);
    return w;
}

TPrintedTable PrintedCounter(const TReportTable& table, const TTextWidth& width, int room) {
    TPrintedTable page;
    page.Heading.push_back(table.Label);
    const TCellTable& cells = table.Cells;
    for (int r = 0; r < cells.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < cells.ColCount(); ++c)
            row.push_back(cells.Text(c, r));
        if (r == 0) page.Header = std::move(row);
        else page.Rows.push_back(std::move(row));
    }
    const int n = cells.ColCount();
    if (n < 4) return page;
    const TCounterWidths want = CounterWidths(cells, width);
    const int days = n - 3;
    int code = want.Code, type = want.Type, totals = want.Totals, day = want.Day;
    // What the page lacks to show every text whole, a pixel standing between columns.
    int lacking = code + type + totals + days * day + n - room;
    const auto giveUp = [&lacking](int& column, int least) {
        const int given = std::clamp(lacking, 0, std::max(0, column - least));
        column -= given;
        lacking -= given;
    };
    giveUp(type, WidestText(cells, 1, 1, width));
    giveUp(totals, WidestText(cells, n - 1, n - 1, width));
    // Then the days, their texts cut at the edge as a narrow column cuts them, down to their
    // numbers; the names last.
    int numbers = 0;
    for (int c = 2; c <= n - 2; ++c)
        numbers = std::max(numbers, width(cells.Text(c, 0)) + 4);
    if (lacking > 0) {
        const int each = std::clamp((lacking + days - 1) / days, 0, std::max(0, day - numbers));
        day -= each;
        lacking -= each * days;
    }
    giveUp(code, width(cells.Text(0, 0)) + 4);
    page.Widths = {code, type};
    page.Widths.insert(page.Widths.end(), size_t(days), SharedColWidth(room, code + type + totals, n, days, day));
    page.Widths.push_back(totals);
    int sum = 0;
    for (int w : page.Widths) sum += w;
    if (lacking > 0 && sum > 0) {
        const double scale = double(std::max(0, room - n)) / double(sum);
        for (int& w : page.Widths)
            w = int(double(w) * scale);
    }
    return page;
}
