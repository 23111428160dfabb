// What the schedule grid of a schedule sequence shows and does, without a window: the grid's
// sizes and texts, the covered part of each day cell, setting and clearing working time over a
// selection, and the day dialog's caption, place, blocks and acceptance.
//
// The grid: column 0 the times, columns 1 to COUNTDAYS the days of the sequence (day = column - 1)
// and one more column for the day after the last one, where night shifts end; row 0 the weekday
// names, row r >= 1 the time (r - 1) x step. A cell's slot is one hour at the precision of one
// hour and its own step at the finer ones; the covered parts of a slot are cut at every start and
// end of the day's intervals (and of the previous day's intervals past midnight) inside it.
//
// Every change is made on the sequence in memory; the daily schedules it creates are handed to
// the pool given (the client schedule-sequence manager's).
//
// Threads: main thread, as the sequences.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TSeqSchedule;
class TSeqScheduleMgrCom;
class TSchedule;

// One precision of the grid.
struct TSchedulePrecision {
    int RowsPerHour = 1;
    int64_t Step = 3600; // seconds of one row
    int TextSize = 8;
};

// A part of a cell's slot, in seconds from the slot's start.
using TCoveredPart = std::pair<int64_t, int64_t>;

// The sizes of the grid in its window (see TScheduleGrid::Fit).
struct TScheduleGridFit {
    int RowHeight = 0; // of every row under the header row
    int ColWidth = 0;  // of every day column
    bool Scrolls = false;
};

// A rectangle of selected grid cells (grid columns and rows, both ends included).
struct TScheduleSelection {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TScheduleGrid {
public:
    // PRECISIONS 0 (and any unknown value) one hour, 1 thirty, 2 fifteen, 3 five minutes.
    static TSchedulePrecision Precision(short precisions);

    // The sequence shown; null shows the corner only. The grid does not own it: whoever does
    // takes it away (SetSequence(nullptr)) before it goes.
    explicit TScheduleGrid(TSeqSchedule* sequence = nullptr) : m_Sequence(sequence) {}
    void SetSequence(TSeqSchedule* sequence) {
        m_Sequence = sequence;
        m_Shown = -1;
        m_Built = {};
    }
    TSeqSchedule* Sequence() const { return m_Sequence; }

    // The grid was built from the sequence as it is now (its days, precision, first day and
    // colour).
    void Built();
    // Whether the sequence changed any of those since: a change announced for the same property
    // of another sequence leaves this one's grid as it was.
    bool Outdated() const;

    // The precision shown: the one chosen for display (ShowPrecision), else the sequence's.
    TSchedulePrecision Precision() const;
    // COUNTDAYS + 2 and 24 x rows per hour + 1; 1 and 1 without a sequence.
    int ColCount() const;
    int RowCount() const;
    // " H\D", the weekday names ("lun" ...) and the times ("hh:mm").
    std::string CellText(int col, int row) const;
    // The text column 0 is as wide as.
    static const char* TimeColumnSample() { return " HORAS0"; }
    // The time of day (seconds) of a row >= 1.
    int64_t RowTime(int row) const;
    // The length of a cell's slot: an hour at one hour's precision, else the step.
    int64_t SlotLength() const;
    // The covered parts of a day cell's slot, in order, merged; empty for cells that are not day
    // cells or have no working time.
    std::vector<TCoveredPart> CoveredParts(int col, int row) const;
    // The last column (the day after the last) paints its uncovered cells grey.
    bool IsExtraColumn(int col) const;
    // The status text of a day column: "<weekday>: <schedule text>"; empty elsewhere.
    std::string DayText(int col) const;

    // Sets (mode 0) or clears (mode 1) the working time of the selected cells, column by column;
    // the new daily schedules go to the pool after each column. True when the selection covered
    // at least one day column (the caller rebuilds and tells of the change).
    bool ApplySelection(const TScheduleSelection& selection, int mode, TSeqScheduleMgrCom* pool);
    // PRECISIONS becomes the value (and the one shown).
    void SetPrecision(short precisions);
    // Shows the grid at a precision without touching the sequence (a sequence only viewed);
    // until SetPrecision or another sequence.
    void ShowPrecision(short precisions) { m_Shown = precisions; }
    short ShownPrecision() const;

    // The grid's sizes in a viewport of width x height pixels (without scroll bars): the rows
    // under the header row share the height left, but never get less than the text height plus
    // 4 pixels, so that no two times overlap and every row can be hit with the mouse; when they
    // do not fit the grid scrolls, and the day columns share the width left beside the time
    // column and the scroll bar. One pixel per row and per column goes to the grid lines.
    static TScheduleGridFit Fit(int width, int height, int timeColWidth, int headerHeight, int cols, int rows,
                                int textHeight, int scrollBarWidth);

private:
    // What a grid shows of its sequence.
    struct TShape {
        bool Known = false;
        short Days = 0;
        short Precision = 0;
        short InitDay = 0;
        uint32_t Color = 0;
        bool operator==(const TShape&) const = default;
    };
    TShape iShape() const;

    TSeqSchedule* m_Sequence;
    short m_Shown = -1; // the precision chosen for display only; -1: the sequence's
    TShape m_Built;
};

// The day dialog of a schedule sequence: two blocks of start and end times (seconds of the day).
struct TDayBlocks {
    int64_t Start1 = 0;
    int64_t End1 = 0;
    int64_t Start2 = 0;
    int64_t End2 = 0;
};

class TScheduleDay {
public:
    // " " + the weekday name of (INITDAY + day) mod 7.
    static std::string Caption(const TSeqSchedule& sequence, int day);
    // The dialog's top-left corner for a pointer at (x, y): 20 pixels up and left of it.
    static std::pair<int, int> Origin(int x, int y) { return {x - 20, y - 20}; }
    // Block I from the first interval, block II from the second (00:00 and 00:00 without one).
    static TDayBlocks Load(const TSchedule* schedule);
    // The day takes the blocks: its schedule is dropped, block I is added (an end before the
    // start ends the next day), then block II when its start is not 00:00 (a refusal drops it);
    // the new schedules go to the pool. False, with the day left without schedule, when block I
    // is refused: the dialog stays open.
    static bool Accept(TSeqSchedule& sequence, int day, const TDayBlocks& blocks, TSeqScheduleMgrCom* pool);
};
