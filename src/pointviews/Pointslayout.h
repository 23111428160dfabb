// What the time-point views compute, without a display: the cells of their grids (texts and
// objects), the labels, the scroll row, the period lists, the colour and cut of each hour cell,
// the status texts, the navigation targets and the column widths from measured text widths.
// The frames copy the cells into their string grids at every fill and paint from them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Basicpointmgr.h"
#include "Fecha.h"
#include "Graphics.h"

// The texts and objects of a grid's cells, row 0 holding the header.
class TCellTable {
public:
    // Every cell empty.
    void SetSize(int cols, int rows);
    // Keeps the cells that stay.
    void SetRowCount(int rows);
    int ColCount() const { return m_Cols; }
    int RowCount() const { return m_Rows; }
    const std::string& Text(int col, int row) const;
    void SetText(int col, int row, const std::string& text);
    intptr_t Object(int col, int row) const;
    void SetObject(int col, int row, intptr_t object);

private:
    bool iInside(int col, int row) const { return col >= 0 && row >= 0 && col < m_Cols && row < m_Rows; }
    int m_Cols = 0;
    int m_Rows = 0;
    std::vector<std::string> m_Texts;
    std::vector<intptr_t> m_Objects;
};

// A filled view: its cells, the label under the toolbar and the row to scroll to.
struct TPointsTable {
    TCellTable Cells;
    std::string Label;
    int TopRow = 1;
};

// One entry of a drop-down list: its text and the number it stands for.
struct TListEntry {
    std::string Text;
    int64_t Value = 0;
};

// Texts whose width sets a column on the grid's canvas.
namespace PointsWidths {
inline const std::string ListWeek = "SEMANA";
inline const std::string WeeksWeek = "Semana 00";
inline const std::string ChartHour = "HORAO";
inline const std::string GridHour = " HORAS0";
inline const std::string CounterMonth = "DICIEMBRE.";
inline const std::string CounterType = "TAREAO";
inline const std::string CounterDay = "00 h";
inline const std::string CounterTotal = "000.0 hhh";
inline const std::string PickerMargin = "OOOO";
} // namespace PointsWidths

// The first of a manager's texts (a view's print title); empty without a manager.
std::string ManagerTitle(const TBasicPointMgr* mgr);
// A stored choice 0 to `last`; anything else (missing, not a number, out of range) reads as 0.
short ReadChoice(const std::string& text, short last);
// A duration of points of one type as a counter shows it: holidays in days ("1.00 d"), never as
// hours of work; every other type in hours ("7.00 h").
std::string DurationOfType(short type, int64_t seconds);

// ---------------------------------------------------------------------------------------------
// The list and weekly views of one manager

// "<No filtrar>" (0) and the twelve month names (1 to 12).
std::vector<TListEntry> MonthFilterEntries();
// The list: one row per point of `type` (0 all) whose start falls in `month` (0 all months).
TPointsTable LayPointsList(const TBasicPointMgr* mgr, TTimePointType type, short month, TFecha now);
// The weekly table: a block of rows per week, a column per weekday; `format` is the point's
// text form (0 duration, 1 start and end, 2 start and duration).
TPointsTable LayPointsWeeks(const TBasicPointMgr* mgr, TTimePointType type, short month, short format, TFecha now);
// The weekly hour chart's texts (header, hour labels, label) for the week from `weekStart`.
TPointsTable LayPointsChart(const TBasicPointMgr* mgr, TFecha weekStart);
// The week the chart shows first: that of the first point ending after this week's Monday,
// else that of the manager's first point.
TFecha ChartCentreWeek(const TBasicPointMgr& mgr, TFecha now);

// ---------------------------------------------------------------------------------------------
// Hour cells

// How one hour cell is painted: the point's colour over [Top, Bottom) of the cell, or
// nothing (or silver, in the column after the period).
struct THourPaint {
    bool Filled = false;
    TColor Color = 0;
    int Top = 0;
    int Bottom = 0;
};
constexpr TColor kSilver = 0xC0C0C0;
// The cell shows the hour from `hourStart`; the first of `points` overlapping it gives the
// colour. With `cut`, the rectangle is cut at the minute where the point starts in this very
// hour (the top), else where it ends in it (the bottom).
THourPaint PaintHourCell(const TBasicPointMgr& points, TFecha hourStart, const TRect& cell, float pixelsPerMinute,
                         bool cut, bool silver);

// ---------------------------------------------------------------------------------------------
// The hour grid of one or two weeks

struct THoursGrid {
    short ViewKind = -1; // -1 settings not read, 0 one week, 1 two weeks
    // Days shown (the column after them included: Days + 2 columns).
    int Days() const { return ViewKind == 1 || ViewKind == -1 ? 14 : 7; }
    // The period's length in days (7 until the settings were read).
    int PeriodDays() const { return ViewKind == 1 ? 14 : 7; }
};
// Header, the 24 hour labels from 00:00 (object: the hour's seconds) and day headers of this week.
TCellTable LayHoursTable(const THoursGrid& grid, TFecha now);
// "<No filtrar>" (0) and the first day of each period over the manager's points.
std::vector<TListEntry> HoursPeriods(const THoursGrid& grid, const TBasicPointMgr* mgr);
// The start date snapped to the last period starting on or before it (unchanged before them).
TFecha SnapToPeriod(const std::vector<TListEntry>& periods, TFecha start);
// Day headers "ddd dd" (object: the day's seconds) from `start`.
void LayHoursDays(TCellTable& cells, TFecha start);
// The total of the shown points in hours, holidays left out.
std::string HoursLabel(const TBasicPointMgr& shown);
// The index of the period starting at `start`, or -1.
int PeriodIndex(const std::vector<TListEntry>& periods, TFecha start);
// "Martes: 08:20 - 10:45 14:00 - 15:00", or empty when no point starts on the day.
std::string HoursDayStatus(const TBasicPointMgr& shown, TFecha day);
// Navigation: the start shown after each button, or the same start when it does nothing.
TFecha HoursPrevious(const THoursGrid& grid, const TBasicPointMgr* mgr, TFecha start);
TFecha HoursNext(const THoursGrid& grid, const TBasicPointMgr* mgr, TFecha start);
TFecha HoursCurrent(const std::vector<TListEntry>& periods, TFecha start, TFecha now);
// A stored start date: whole seconds, else the zero date.
TFecha ReadHoursStart(const std::string& text);
// A start on or before 1 January 2000 becomes today at 00:00.
TFecha HoursStartOrToday(TFecha start, TFecha now);

// ---------------------------------------------------------------------------------------------
// The monthly hour counter

// Rows of a grid by ascending date, then ascending type.
void SortGridRows(SetPointsGrid& rows);
// One row per month and type of the points starting from the first day of `viewStart`'s month
// to `viewEnd`; hours per day (days for holidays); the label with the annual hours of the tasks.
TPointsTable LayPointsCounter(TBasicPointMgr* mgr, TFecha viewStart, TFecha viewEnd);
// Each column's width from 1 on: the widest text of the column followed by "O".
std::vector<int> ExpandedWidths(const TCellTable& cells, const std::function<int(const std::string&)>& measure);
// The width every day column shares: the client width less the first two columns and a pixel
// per column, over the columns left; at least `least`.
int SharedColWidth(int clientWidth, int fixedWidths, int cols, int sharing, int least);

// ---------------------------------------------------------------------------------------------
// The point picker

std::vector<std::string> PickerEntries(const std::vector<TBasicPoint*>& points);
