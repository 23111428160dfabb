// What the reports of time points compute, without a display: the month organiser of one
// manager, the weekly report and the weekly and monthly hour counters of many managers. Each
// lays the rows of a grid of points out as blocks (a row per further point of a day, the total
// in the block's first row), steps through the view window and remembers the period shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Basicpointmgr.h"
#include "Pointslayout.h"

// A filled report: the cells, the hours label, the period label (empty: keep the shown one),
// the status text and the longest text of column 0.
struct TReportTable {
    TCellTable Cells;
    std::string Label;
    std::string DateLabel;
    std::string Status;
    std::string Longest;
};

// Lays one row of a grid of points out from grid row `r`: point k of day d goes to column
// `firstDay` + d, grid row r + k (the table grows as needed), through `put`. Answers the
// block's last row.
int LayBlock(TCellTable& cells, const ItemPointGrid& row, int r, int firstDay,
             const std::function<void(int col, int row, const TBasicPoint* point)>& put);

// The point types a weekly report of `type` shows (an empty set: all).
TTimePointTypes ReportTypes(TTimePointType type);
// "07 diciembre 2026 - 13 diciembre 2026".
std::string PeriodLabel(TFecha start, TFecha end);
// "Filas: 2 / 3": the managers the report shows (those with points in its period) of those it
// was given; a manager's block of several grid rows counts once.
std::string RowsStatus(size_t shown, size_t managers);
// The count of characters (not bytes) of a text.
size_t TextLength(const std::string& text);

// The row heights of a report: one text line per checked item (at least one).
struct TLineHeights {
    int Header = 0;
    int Rows = 0;
};
TLineHeights LinesHeights(int lineHeight, int checkedItems);
// The lines of a point (or manager) drawn for the checked items, in order.
std::vector<std::string> ShownLines(const std::vector<std::string>& lines, const std::vector<bool>& checked);

// The text lines of the object held in a cell, or null when it holds none.
using TCellLines = std::function<std::optional<std::vector<std::string>>(int col, int row)>;
// The printed lines of a report grid's rows 1 on: one per checked item, each column giving that
// line of its object or, for a cell without one, its text on a row's first line. Column 0 keeps
// its text on the first line (`objectsInFirstColumn` false) or gives its object's line, the
// first line when no item is checked. With no item checked each row still prints one line.
std::vector<std::vector<std::string>> PrintedLines(const TCellTable& cells, const std::vector<bool>& checked,
                                                   const TCellLines& linesOf, bool objectsInFirstColumn);

// A remembered date ("dd/mm/yyyy hh:mm"): unreadable text reads as today, the zero date as now,
// a date outside the view window as the window's start.
TFecha ReadRememberedDate(const std::string& text, TFecha now);
std::string RememberedText(TFecha date);
// The settings key of a report's remembered period.
std::string LastShowKey(TTimePointType type);

// Navigation of a report over periods of a grouping (2 weeks, 3 months) in the view window:
// the date whose period is shown next, or nothing when the button does nothing.
enum class TReportStep { First, Previous, Current, Next, Last };
TFecha PeriodStart(TTimesGroup group, TFecha date);
std::optional<TFecha> ReportStep(TReportStep step, TTimesGroup group, TFecha shown, TFecha now);

// --- Month organiser ----------------------------------------------------------------------

// "<No filtrar>" (0), then each month of the view window as "mmmm yyyy" (its first day's seconds).
std::vector<TListEntry> OrganizerMonths();
// The weeks of the month of `month` (the whole view window when zero) of one manager, a block per
// week and type, its total in hours (in days for holidays); the label with the hours of the
// blocks of `frameType`, holidays never among them.
TReportTable LayOrganizer(TBasicPointMgr* mgr, TFecha month, TTimePointType frameType, TFecha now);
// The month shown after a button; nothing when the button does nothing.
std::optional<TFecha> OrganizerStep(TReportStep step, const TBasicPointMgr* mgr, TFecha shown, TFecha now);

// --- Weekly report ------------------------------------------------------------------------

// The week of `date` for every manager of the map, in order of identifier; each block's total in
// hours (in days for holidays); the label with the hours of every block shown but holidays.
TReportTable LayReport(const TListPointsMgr& map, TFecha date, TTimePointType type, TFecha now);

// --- Weekly and monthly counter -----------------------------------------------------------

// The columns of a counter: the manager, the type, one per day of the period and the totals.
int CounterColumns(TTimesGroup group, TFecha date);
// The period of `date` for every manager of the map: a row per type with each point's duration
// in its day and the row's total in hours (in days for holidays); the label with the task hours.
TReportTable LayCounter(const TListPointsMgr& map, TFecha date, TTimesGroup group, TTimePointType type);

// A text's width at a font: the grid's on screen, the page's on paper.
using TTextWidth = std::function<int(const std::string&)>;

// What a counter's columns want, measured from their texts, a text with its 2-pixel inset on both
// sides: the code column its widest text; the type column the name of any point type, so that it
// keeps one width whichever types a period holds, and never less than "Vacaciones"; the totals
// twelve digits; each day the widest text of any day, its number included.
struct TCounterWidths {
    int Code = 0;
    int Type = 0;
    int Totals = 0;
    int Day = 0;
};
TCounterWidths CounterWidths(const TCellTable& cells, const TTextWidth& width);

// A table as a page prints it: the lines under the title, in heavy type; the header row and the
// rows of cells; each column's width.
struct TPrintedTable {
    std::vector<std::string> Heading;
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;
    std::vector<int> Widths;
};
// A counter on a page `room` wide, its texts measured at the page's font: under the title the task
// hours, as the window shows them beside the period. The columns are laid out as on screen, a
// pixel apart, the days sharing the room the others leave, each at least as wide as its widest
// text. Where the page lacks that room, the type and the totals columns give up their spare
// width down to the texts they hold; then the days narrow, down to their numbers, their texts
// cut at the edge as a narrow column of the window cuts them; then the code column, down to its
// title. On a page narrower still every column narrows in proportion.
TPrintedTable PrintedCounter(const TReportTable& table, const TTextWidth& width, int room);
