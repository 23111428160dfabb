/*
 * Turns the points of a manager into plain cell tables, labels, scroll rows and dates, so the
 * views' content is worked out without a display. The list, weekly and counter layouts share one
 * pattern: write the header, return that bare table when there are no points, otherwise size for
 * the most rows possible, fill, and cut to the rows used. Cells carry objects beside their texts,
 * such as point addresses, days or seconds, and their meaning depends on the column and row. The
 * hour grid works with a period list, built first and then used to snap, find or move the start
 * date. The current time is passed in as an argument, so the same input gives the same layout.
 */
#include "Pointslayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Basicdefines.h"
#include "Rutinasfecha.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

// Text returns a reference, so a cell outside the table needs a string that outlives the call.
const std::string kEmpty;

std::string Hours(int64_t seconds) {
    return TDuration(seconds).GetString(3);
}

std::string HourText(int hour) {
    // An hour from 0 to 23 needs five characters and the terminator, as in "08:00"; snprintf cuts
    // anything longer to the buffer.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:00", hour);
    return text;
}

} // namespace

// --- Cells ---------------------------------------------------------------------------------

void TCellTable::SetSize(int cols, int rows) {
    m_Cols = std::max(0, cols);
    m_Rows = std::max(0, rows);
    // assign wipes the old contents, header included, so the layouts write their header again
    // after each SetSize.
    m_Texts.assign(size_t(m_Cols) * size_t(m_Rows), std::string());
    m_Objects.assign(size_t(m_Cols) * size_t(m_Rows), 0);
}

void TCellTable::SetRowCount(int rows) {
    m_Rows = std::max(0, rows);
    // Cells are stored row after row, so adding or dropping rows touches only the end and the
    // others keep their index. A change of column count would shift them all, which is why it goes
    // through SetSize.
    m_Texts.resize(size_t(m_Cols) * size_t(m_Rows));
    m_Objects.resize(size_t(m_Cols) * size_t(m_Rows), 0);
}

const std::string& TCellTable::Text(int col, int row) const {
    return iInside(col, row) ? m_Texts[size_t(row) * size_t(m_Cols) + size_t(col)] : kEmpty;
}

void TCellTable::SetText(int col, int row, const std::string& text) {
    // A write outside the table is dropped silently, and a read there gives an empty text or 0.
    if (iInside(col, row)) m_Texts[size_t(row) * size_t(m_Cols) + size_t(col)] = text;
}

intptr_t TCellTable::Object(int col, int row) const {
    return iInside(col, row) ? m_Objects[size_t(row) * size_t(m_Cols) + size_t(col)] : 0;
}

void TCellTable::SetObject(int col, int row, intptr_t object) {
    if (iInside(col, row)) m_Objects[size_t(row) * size_t(m_Cols) + size_t(col)] = object;
}

std::string ManagerTitle(const TBasicPointMgr* mgr) {
    if (!mgr) return std::string();
    const std::vector<std::string>& texts = mgr->GetStrings();
    return texts.empty() ? std::string() : texts[0];
}

std::string DurationOfType(short type, int64_t seconds) {
    return TDuration(seconds).GetString(IsHolidayType(type) ? 2 : 3);
}

short ReadChoice(const std::string& text, short last) {
    int32_t value = 0;
    // With `last` 2, "2" gives 2, while "3", "-1" and "abc" give 0.
    if (!TryStrToInt(text, value) || value < 0 || value > last) return 0;
    return short(value);
}

// --- List and weekly views -------------------------------------------------------------------

std::vector<TListEntry> MonthFilterEntries() {
    std::vector<TListEntry> entries{{"<No filtrar>", 0}};
    // The year and day only complete a date for the month's name. Entry m stands at index m, since
    // the unfiltered entry takes index 0.
    for (int m = 1; m <= 12; ++m)
        entries.push_back({TFecha(EncodeDate(2001, m, 1)).ToString("mmmm"), m});
    return entries;
}

namespace {

bool IsEmpty(const TBasicPointMgr* mgr) {
    return !mgr || mgr->Empty();
}

void ListHeader(TCellTable& cells) {
    static const char* const titles[] = {"Semana", "Fecha", "Mes", "Día", "Inicio", "Duración", "Tipo"};
    for (int c = 0; c < 7; ++c)
        cells.SetText(c, 0, Transport::Translate(titles[c]));
}

void WeeksHeader(TCellTable& cells, TFecha now) {
    cells.SetText(0, 0, Transport::Translate("Semana"));
    const TFecha monday = now.StartOfWeek();
    for (int d = 0; d < 7; ++d)
        cells.SetText(d + 1, 0, " " + monday.IncDay(short(d)).ToString("ddd"));
}

} // namespace

TPointsTable LayPointsList(const TBasicPointMgr* mgr, TTimePointType type, short month, TFecha now) {
    TPointsTable table;
    table.Cells.SetSize(7, 2);
    ListHeader(table.Cells);
    table.Label = "0 h";
    if (IsEmpty(mgr)) return table;

    const TBasicPointMgr::TPointList points = mgr->GetPoints(type);
    const int count = int(points.size());
    // Sized for every point before the month filter is applied; SetRowCount trims the surplus at
    // the end.
    table.Cells.SetSize(7, std::max(2, count + 1));
    ListHeader(table.Cells);
    int64_t total = 0;
    int row = 0, scroll = 0;
    const TBasicPoint* previous = nullptr;
    for (const TBasicPoint* p : points) {
        const TFecha& start = p->GetInicio();
        // Only neighbours are compared, so the week, date and month texts appear once per day as
        // long as the points come in date order.
        const bool sameDay = previous && previous->GetInicio().EqualDay(start);
        // Set before the filter may skip the point. Points of one day share their month, so a
        // skipped point can't hide the date of a shown one.
        previous = p;
        if (month != 0 && start.Month() != month) continue;
        ++row;
        TCellTable& c = table.Cells;
        if (!sameDay) {
            c.SetText(0, row, std::to_string(start.Week()));
            c.SetText(1, row, start.ToString("dd/mm/yyyy"));
            c.SetText(2, row, start.ToString("mmmm"));
        }
        c.SetText(3, row, start.ToString("dddd"));
        c.SetText(4, row, start.ToString("hh:mm"));
        c.SetText(5, row, p->GetDuration().GetSmartString());
        c.SetText(6, row, p->GetTypeStr());
        // The row keeps the point's address without owning it, so the table must be laid again
        // once points are deleted.
        c.SetObject(0, row, reinterpret_cast<intptr_t>(p));
        // The first row of a day after today: at 09:00 on 10 May, a point at 15:00 that day
        // doesn't count, but one on 11 May does. Zero means not found yet, as rows start at 1.
        if (scroll == 0 && TFecha(start.Date()) > now) scroll = row;
        if (p->IsWork()) total += p->GetDurationValue();
    }
    // Three rows kept of five points give 4 rows with the header; none kept still leaves the
    // header and one blank row.
    table.Cells.SetRowCount(std::max(2, std::min(row, count) + 1));
    table.TopRow = std::max(1, scroll);
    table.Label = Hours(total);
    return table;
}

TPointsTable LayPointsWeeks(const TBasicPointMgr* mgr, TTimePointType type, short month, short format, TFecha now) {
    TPointsTable table;
    table.Cells.SetSize(8, 2);
    WeeksHeader(table.Cells, now);
    table.Label = "0 h";
    if (IsEmpty(mgr)) return table;

    const int count = mgr->Count();
    table.Cells.SetSize(8, count + 2);
    WeeksHeader(table.Cells, now);
    const int currentWeek = now.Week();
    TFecha week = mgr->GetFirstDate(TFecha()).StartOfWeek();
    const TFecha end = mgr->GetLastDate(TFecha()).EndOfWeek();
    int r = 1, lastUsed = 0, scroll = 0;
    int64_t total = 0;
    for (; week < end; week = week.IncDay(7)) {
        const TFecha sunday = week.IncDay(6);
        // A week is kept when either end lies in the month: for May, the week from Monday 29 April
        // to Sunday 5 May stays, and its April points are skipped one by one below.
        if (month != 0 && week.Month() != month && sunday.Month() != month) continue;
        const TBasicPointMgr::TPointList points = mgr->GetPointsInWeek(week, type);
        if (points.empty()) continue;
        table.Cells.SetText(0, r, week.ToString("dd mmm yy"));
        // Column 0 holds the week's number as its object, while the day columns hold point
        // addresses; check the column before casting.
        table.Cells.SetObject(0, r, week.Week());
        int previousDay = 0, previousRow = r, lowest = r;
        bool first = true;
        for (const TBasicPoint* p : points) {
            if (month != 0 && p->GetInicio().Month() != month) continue;
            const int day = p->GetInicio().DayOfWeek();
            // Points of the same day stack downwards and a new day goes back to the block's first
            // row. Two on Monday and one on Wednesday from row 1 take rows 1, 2 and 1, and the
            // next week starts at row 3. The points must come grouped by day, or a later one would
            // overwrite an earlier one.
            const int row = day == previousDay ? previousRow + 1 : r;
            table.Cells.SetText(day, row, p->ToString(format));
            table.Cells.SetObject(day, row, reinterpret_cast<intptr_t>(p));
            previousDay = day;
            previousRow = row;
            lowest = std::max(lowest, row);
            if (p->IsWork()) total += p->GetDurationValue();
            // Only the first shown point of a week can set the scroll row, so the view opens at
            // the top of a block and not in its middle.
            if (first && scroll == 0 && week.Week() >= currentWeek) scroll = row;
            first = false;
        }
        lastUsed = std::max(lastUsed, lowest);
        r = lowest + 1;
    }
    table.Cells.SetRowCount(std::max(std::min(lastUsed, count), 1) + 1);
    table.Label = Hours(total);
    table.TopRow = scroll > 0 ? scroll : 1;
    return table;
}

TPointsTable LayPointsChart(const TBasicPointMgr* mgr, TFecha weekStart) {
    TPointsTable table;
    // One hour column and seven days, by a header and 24 hours; row r stands for hour r - 1. The
    // hour cells of the days stay without text here.
    table.Cells.SetSize(8, 25);
    TCellTable& c = table.Cells;
    c.SetText(0, 0, Transport::Translate(" Hora"));
    for (int r = 1; r <= 24; ++r)
        c.SetText(0, r, " " + HourText(r - 1));
    int64_t total = 0;
    // Without a manager the day headers stay blank and the total is zero, but the hour labels and
    // the date are still there.
    if (mgr) {
        for (int d = 1; d <= 7; ++d) {
            const TFecha day = weekStart.IncDay(short(d - 1));
            c.SetText(d, 0, " " + day.ToString("ddd dd"));
            c.SetObject(d, 0, intptr_t(day.Value()));
        }
        for (const TBasicPoint* p : mgr->GetPointsInWeek(weekStart, tpAny))
            if (p->IsWork()) total += p->GetDurationValue();
    }
    table.Label = weekStart.ToString(" dd/mm/yyyy - ") + Hours(total);
    return table;
}

TFecha ChartCentreWeek(const TBasicPointMgr& mgr, TFecha now) {
    const TFecha monday = now.StartOfWeek();
    if (const TBasicPoint* p = mgr.GetFirstPoint(monday)) return p->GetInicio().StartOfWeek();
    return mgr.GetFirstDate(monday).StartOfWeek();
}

// --- Hour cells ------------------------------------------------------------------------------

THourPaint PaintHourCell(const TBasicPointMgr& points, TFecha hourStart, const TRect& cell, float pixelsPerMinute,
                         bool cut, bool silver) {
    // Starts as the whole cell, filled only when silver is asked for; a point found below replaces
    // the silver with its own colour.
    THourPaint paint{silver, kSilver, cell.Top, cell.Bottom};
    const int64_t from = hourStart.Value(), to = from + 3600;
    const TBasicPoint* p = points.GetFirstPoint(hourStart, TFecha(to));
    if (!p) return paint;
    paint.Filled = true;
    paint.Color = p->GetColor();
    if (!cut) return paint;
    // Date and hour both count: a point of several days is cut only in its first and last hour.
    const int64_t start = p->StartValue(), end = p->GetEndDate().Value();
    // Minutes into the hour become a pixel row: with the cell's top at 100 and 0.5 pixels per
    // minute, minute 20 gives 110.
    const auto at = [&](int64_t minute) { return int(float(cell.Top) + float(minute) * pixelsPerMinute); };
    // A point from 08:20 to 10:45 is cut at the top in hour 8 at minute 20, fills hour 9, and is
    // cut at the bottom in hour 10 at minute 45. A start at minute 0 needs no cut at the top, so
    // the end is tested instead.
    if (start >= from && start < to && (start - from) / 60 > 0)
        paint.Top = at((start - from) / 60);
    else if (end >= from && end < to && (end - from) / 60 > 0)
        paint.Bottom = at((end - from) / 60);
    return paint;
}

// --- Hour grid -------------------------------------------------------------------------------

TCellTable LayHoursTable(const THoursGrid& grid, TFecha now) {
    TCellTable cells;
    // The two extra columns are the hour labels on the left and the one after the period on the
    // right: 9 columns for one week, 16 for two.
    cells.SetSize(grid.Days() + 2, 25);
    cells.SetText(0, 0, Transport::Translate(" Horas"));
    const TFecha monday = now.StartOfWeek();
    for (int c = 1; c < cells.ColCount(); ++c)
        cells.SetText(c, 0, " " + monday.IncDay(short(c - 1)).ToString("ddd"));
    for (int r = 1; r <= 24; ++r) {
        cells.SetText(0, r, HourText(r - 1));
        // Row 9 holds 28800, that is 08:00. Added to the day's seconds that LayHoursDays puts in
        // the header, it gives the start of the hour; until then the header objects are 0.
        cells.SetObject(0, r, intptr_t(r - 1) * 3600);
    }
    return cells;
}

std::vector<TListEntry> HoursPeriods(const THoursGrid& grid, const TBasicPointMgr* mgr) {
    // The unfiltered entry takes index 0, so the searches for a real period start at index 1.
    std::vector<TListEntry> periods{{"<No filtrar>", 0}};
    if (IsEmpty(mgr)) return periods;
    const TTimesGroup group = grid.ViewKind == 1 ? tgQuincenal : tgSemanal;
    for (const auto& pair : RutinasFecha::GetPairedFechas(mgr->GetFirstDate(TFecha()), mgr->GetLastDate(TFecha()), group))
        periods.push_back({pair.Start.ToString("dd mmm yyyy"), pair.Start.Value()});
    return periods;
}

TFecha SnapToPeriod(const std::vector<TListEntry>& periods, TFecha start) {
    int64_t found = 0;
    // The last match wins, so the periods must be in ascending order: with periods from 1, 8 and
    // 15 March, a start on 10 March becomes 8 March. When all begin later, `found` stays 0 and the
    // start is returned as it came.
    for (size_t i = 1; i < periods.size(); ++i)
        if (periods[i].Value <= start.Value()) found = periods[i].Value;
    return found > 100 ? TFecha(found) : start;
}

void LayHoursDays(TCellTable& cells, TFecha start) {
    for (int c = 1; c < cells.ColCount(); ++c) {
        const TFecha day = start.IncDay(short(c - 1));
        cells.SetText(c, 0, day.ToString("ddd dd"));
        cells.SetObject(c, 0, intptr_t(day.Value()));
    }
}

std::string HoursLabel(const TBasicPointMgr& shown) {
    int64_t total = 0;
    // This leaves out holidays, whereas the list, weekly and chart totals ask for IsWork, so the
    // totals need not agree.
    for (const TBasicPoint* p : shown.GetPoints())
        if (!p->IsHoliday()) total += p->GetDurationValue();
    return Hours(total);
}

int PeriodIndex(const std::vector<TListEntry>& periods, TFecha start) {
    // The match is to the second, so a start that was not snapped to a period normally gives -1. A
    // start of value 0 finds the unfiltered entry.
    for (size_t i = 0; i < periods.size(); ++i)
        if (periods[i].Value == start.Value()) return int(i);
    return -1;
}

std::string HoursDayStatus(const TBasicPointMgr& shown, TFecha day) {
    const TBasicPointMgr::TPointList points = shown.GetPointsInitDay(TFecha(day.Date()), tpAny);
    if (points.empty()) return std::string();
    // DayOfWeek counts from 1 and GetDayStr from 0, hence the shift.
    std::string text = GetDayStr(short(day.DayOfWeek() - 1)) + ": ";
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? " " : "") + points[i]->ToString(1);
    return text;
}

TFecha HoursPrevious(const THoursGrid& grid, const TBasicPointMgr* mgr, TFecha start) {
    // At or before the first date there is nothing earlier to show, so the start stays.
    if (IsEmpty(mgr) || start <= mgr->GetFirstDate(TFecha())) return start;
    return start.IncDay(short(-grid.PeriodDays()));
}

TFecha HoursNext(const THoursGrid& grid, const TBasicPointMgr* mgr, TFecha start) {
    const TFecha next = start.IncDay(short(grid.PeriodDays()));
    // The step is refused as a whole when it would reach the last date or pass it: in a one-week
    // view from 8 March with a last date of 14 March, 15 March is too late and the start stays.
    if (IsEmpty(mgr) || next >= mgr->GetLastDate(TFecha())) return start;
    return next;
}

TFecha HoursCurrent(const std::vector<TListEntry>& periods, TFecha start, TFecha now) {
    if (periods.size() < 2) return start;
    // Starting from the first real period means that a `now` before all of them still lands on
    // one.
    int64_t found = periods[1].Value;
    for (size_t i = 1; i < periods.size(); ++i)
        if (periods[i].Value <= now.Value()) found = periods[i].Value;
    return TFecha(found);
}

TFecha ReadHoursStart(const std::string& text) {
    int64_t value = 0;
    // Unreadable text gives the zero date, which HoursStartOrToday then turns into today.
    return TryStrToInt64(text, value) ? TFecha(value) : TFecha();
}

TFecha HoursStartOrToday(TFecha start, TFecha now) {
    return start <= TFecha(EncodeDate(2000, 1, 1)) ? TFecha(now.Date()) : start;
}

// --- Monthly counter -------------------------------------------------------------------------

void SortGridRows(SetPointsGrid& rows) {
    // Months must end up side by side, because the counter writes a month's name only where the
    // date changes. Rows with equal date and type keep their order.
    std::stable_sort(rows.begin(), rows.end(), [](const ItemPointGrid& a, const ItemPointGrid& b) {
        if (a.Date != b.Date) return a.Date < b.Date;
        return a.Type < b.Type;
    });
}

namespace {
void CounterHeader(TCellTable& cells) {
    cells.SetText(0, 0, Transport::Translate(" Mes"));
    cells.SetText(1, 0, Transport::Translate(" Tipo"));
    // Day d stands in column d + 1: day 1 in column 2 and day 31 in column 32, which leaves 33 for
    // the total.
    for (int c = 2; c <= 32; ++c)
        cells.SetText(c, 0, std::to_string(c - 1));
    cells.SetText(33, 0, Transport::Translate(" Total"));
}
} // namespace

TPointsTable LayPointsCounter(TBasicPointMgr* mgr, TFecha viewStart, TFecha viewEnd) {
    TPointsTable table;
    TCellTable& c = table.Cells;
    c.SetSize(34, 2);
    CounterHeader(c);
    int64_t annual = 0;
    if (!IsEmpty(mgr)) {
        // The start is moved back to the first of its month, so the first month is counted from
        // its first day.
        SetPointsGrid rows = mgr->GetPointsGrid(tgMensual, viewStart.StartOfMonth(), viewEnd, tpAny);
        SortGridRows(rows);
        c.SetSize(34, std::max(2, int(rows.size()) + 1));
        CounterHeader(c);
        int r = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ItemPointGrid& row = rows[i];
            ++r;
            if (i == 0 || row.Date != rows[i - 1].Date) c.SetText(0, r, " " + row.Date.ToString("mmmm"));
            c.SetText(1, r, GetIncidenceTypeAsStr(row.Type));
            int64_t rowTotal = 0;
            // The limit of 31 keeps the days out of the total's column.
            for (size_t k = 0; k < row.Days.size() && k < 31; ++k) {
                int64_t day = 0;
                for (const TBasicPoint* p : row.Days[k]) {
                    day += p->GetDurationValue();
                    // The annual figure takes only points of type tpTarea, while the day and row
                    // totals add every point of the row.
                    if (p->GetType() == tpTarea) annual += p->GetDurationValue();
                }
                rowTotal += day;
                c.SetText(int(k) + 2, r, DurationOfType(row.Type, day));
            }
            c.SetText(33, r, DurationOfType(row.Type, rowTotal));
        }
        c.SetRowCount(std::max(1, r) + 1);
    }
    table.Label = Transport::Translate("Horas anuales") + ": " + Hours(annual);
    return table;
}

std::vector<int> ExpandedWidths(const TCellTable& cells, const std::function<int(const std::string&)>& measure) {
    // Column 0 isn't measured and keeps -1, so a caller must not use that entry as a width.
    std::vector<int> widths(size_t(cells.ColCount()), -1);
    for (int c = 1; c < cells.ColCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < cells.RowCount(); ++r)
            widest = std::max(widest, measure(cells.Text(c, r) + "O"));
        widths[size_t(c)] = widest;
    }
    return widths;
}

int SharedColWidth(int clientWidth, int fixedWidths, int cols, int sharing, int least) {
    // Also guards the division below against zero columns.
    if (sharing <= 0) return least;
    // With 800 pixels, 100 fixed, 34 columns and 32 sharing, 666 / 32 is 20.8 and gives 20. With
    // 300 pixels it gives 5, so a `least` of 15 wins, as it does when the space left is negative.
    const float share = float(clientWidth - fixedWidths - cols) / float(sharing);
    return std::max(int(std::trunc(share)), least);
}

// --- Picker ----------------------------------------------------------------------------------

std::vector<std::string> PickerEntries(const std::vector<TBasicPoint*>& points) {
    std::vector<std::string> entries;
    entries.reserve(points.size());
    // A null point still gets an empty entry, so an entry's index is also its point's index in
    // `points`.
    for (const TBasicPoint* p : points)
        entries.push_back(p ? p->ToString(4) : std::string());
    return entries;
}
