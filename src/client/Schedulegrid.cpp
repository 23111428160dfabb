/*
 * Maps a sequence of daily schedules onto a grid with days across and hours down, and back. Row 0
 * holds the day names and column 0 the times; one extra column follows the last day. CoveredParts
 * turns stored intervals into the filled stretches of a cell, and ApplySelection turns a block of
 * cells into intervals to add or delete. Built records the properties the grid was laid out from,
 * and Outdated compares them with the current ones. TScheduleDay edits a single day as two blocks
 * of start and end. Changes to intervals end by handing the new schedules to the pool.
 */
#include "Schedulegrid.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Basicdefines.h"
#include "Basicpoint.h"
#include "Schedule.h"
#include "Seqschedule.h"
#include "Seqschedulemgrcom.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

std::string HourText(int64_t seconds) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", int(seconds / 3600 % 24), int(seconds / 60 % 60));
    return text;
}

int Weekday(int initDay, int offset) {
    // The second modulo keeps the result within 0 to 6 for a negative sum as well: -1 gives 6, and
    // 5 + 3 gives 1.
    return ((initDay + offset) % 7 + 7) % 7;
}

// The intervals of a schedule moved by `shift` seconds, as [start, end) pairs.
void AddSpans(const TSchedule* schedule, int64_t shift, std::vector<TCoveredPart>& spans) {
    if (!schedule) return;
    for (const TBasicPoint* p : schedule->GetPoints())
        spans.emplace_back(p->StartValue() + shift, p->StartValue() + p->GetDurationValue() + shift);
}

// m_NewSchedules is static, shared by all sequences; a null pool leaves it alone.
void GiveToPool(TSeqScheduleMgrCom* pool) {
    if (pool) pool->ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
}

} // namespace

// Rows per hour times the step makes 3600 seconds in each case (4 x 900, 12 x 300), so that the
// rows cover exactly one day; a new precision must keep to this. An unknown code gets hourly rows.
TSchedulePrecision TScheduleGrid::Precision(short precisions) {
    switch (precisions) {
    case 1:
        return {2, 1800, 7};
    case 2:
        return {4, 900, 6};
    case 3:
        return {12, 300, 5};
    default:
        return {1, 3600, 8};
    }
}

TSchedulePrecision TScheduleGrid::Precision() const {
    return Precision(ShownPrecision());
}

short TScheduleGrid::ShownPrecision() const {
    if (!m_Sequence) return 0;
    // A value of m_Shown from 0 up overrides the sequence's own precision for display without
    // changing the sequence.
    return m_Shown >= 0 ? m_Shown : m_Sequence->GetPrecisions();
}

TScheduleGridFit TScheduleGrid::Fit(int width, int height, int timeColWidth, int headerHeight, int cols, int rows,
                                    int textHeight, int scrollBarWidth) {
    TScheduleGridFit fit;
    const int bodyRows = std::max(rows - 1, 1);
    const int readable = std::max(textHeight, 0) + 4;
    // One pixel per row is set aside besides the header. With a height of 500, a header of 20, 25
    // rows and text of 13, the share is 455 / 24 = 18, above the readable 17, and 477 pixels fit.
    // With 289 rows the share is 0, so 17 is used and the grid scrolls.
    fit.RowHeight = std::max(readable, (height - headerHeight - rows) / bodyRows);
    fit.Scrolls = rows > 1 && headerHeight + bodyRows * fit.RowHeight + rows > height;
    // The scroll bar takes its width from the columns, so the row height must be settled first.
    const int usable = width - (fit.Scrolls ? scrollBarWidth : 0);
    fit.ColWidth = std::max(1, (usable - timeColWidth - cols) / std::max(cols - 1, 1));
    return fit;
}

int TScheduleGrid::ColCount() const {
    // Seven days give nine columns: 0 for the times, 1 to 7 for the days and 8 as the extra one.
    return m_Sequence ? std::max<int>(m_Sequence->GetCountDays(), 0) + 2 : 1;
}

int TScheduleGrid::RowCount() const {
    return m_Sequence ? 24 * Precision().RowsPerHour + 1 : 1;
}

int64_t TScheduleGrid::RowTime(int row) const {
    // Row 1 starts at midnight; with half-hour rows, row 4 starts at 3 x 1800 = 5400 seconds,
    // 01:30.
    return int64_t(std::max(row - 1, 0)) * Precision().Step;
}

int64_t TScheduleGrid::SlotLength() const {
    return std::min<int64_t>(Precision().Step, 3600);
}

bool TScheduleGrid::IsExtraColumn(int col) const {
    return m_Sequence && col == ColCount() - 1;
}

std::string TScheduleGrid::CellText(int col, int row) const {
    if (col == 0 && row == 0) return " H\\D";
    if (!m_Sequence || col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return "";
    if (row == 0) return FormatSettings().ShortDayNames[Weekday(m_Sequence->GetInitDay(), col - 1)];
    if (col == 0) return HourText(RowTime(row));
    return "";
}

std::vector<TCoveredPart> TScheduleGrid::CoveredParts(int col, int row) const {
    std::vector<TCoveredPart> parts;
    if (!m_Sequence || col < 1 || row < 1 || col >= ColCount() || row >= RowCount()) return parts;
    const int day = col - 1;
    std::vector<TCoveredPart> spans;
    AddSpans(m_Sequence->GetSchedule(day), 0, spans);
    // An interval past midnight belongs to the day it starts on. One from 22:00 to 06:00 is 79200
    // to 108000; moved back a day it is -7200 to 21600 and fills the next column down to 06:00.
    if (day > 0) AddSpans(m_Sequence->GetSchedule(day - 1), -SecondsPerDay, spans);
    const int64_t from = RowTime(row);
    const int64_t length = SlotLength();
    for (const auto& [start, end] : spans) {
        // Clips the interval to the cell and counts from the cell's start in seconds; one that
        // only touches the cell's edge gives no part.
        const int64_t a = std::max(start, from);
        const int64_t b = std::min(end, from + length);
        if (a < b) parts.emplace_back(a - from, b - from);
    }
    std::sort(parts.begin(), parts.end());
    std::vector<TCoveredPart> merged;
    for (const TCoveredPart& part : parts) {
        // Needs the parts sorted by start. Those that overlap or touch become one: 0 to 600 and
        // 600 to 1800 give 0 to 1800.
        if (!merged.empty() && part.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, part.second);
        else
            merged.push_back(part);
    }
    return merged;
}

std::string TScheduleGrid::DayText(int col) const {
    if (!m_Sequence || col < 1 || col > m_Sequence->GetCountDays()) return "";
    return m_Sequence->GetScheduleStr(col - 1);
}

bool TScheduleGrid::ApplySelection(const TScheduleSelection& selection, int mode, TSeqScheduleMgrCom* pool) {
    if (!m_Sequence) return false;
    // Clamping drops the header row and the time column from the selection; one that lies wholly
    // in them changes nothing.
    const int left = std::max(selection.Left, 1);
    const int right = std::min(selection.Right, ColCount() - 1);
    const int top = std::max(selection.Top, 1);
    const int bottom = std::min(selection.Bottom, RowCount() - 1);
    if (left > right || top > bottom) return false;
    const int64_t step = Precision().Step;
    // With half-hour rows, rows 3 to 4 give a start of 3600 and a length of 3600, 01:00 to 02:00.
    const TFecha start(int64_t(top - 1) * step);
    const TDuration length(int64_t(bottom - top + 1) * step);
    for (int col = left; col <= right; ++col) {
        auto interval = std::make_unique<TBasicPoint>(start, length);
        if (mode == 0) {
            // The sequence keeps an interval it took.
            if (m_Sequence->AddInterval(col - 1, interval.get()) > 0) interval.release();
        } else {
            // The interval is only a description of what to remove; it stays owned here and is
            // freed at the end of the pass.
            m_Sequence->DelInterval(col - 1, interval.get());
        }
        GiveToPool(pool);
    }
    return true;
}

// Takes in the sequence's own precision, not m_Shown, and no intervals: neither a display override
// nor an edited interval makes the grid outdated.
TScheduleGrid::TShape TScheduleGrid::iShape() const {
    TShape shape;
    if (!m_Sequence) return shape;
    shape.Known = true;
    shape.Days = m_Sequence->GetCountDays();
    shape.Precision = m_Sequence->GetPrecisions();
    shape.InitDay = m_Sequence->GetInitDay();
    shape.Color = m_Sequence->GetColor();
    return shape;
}

void TScheduleGrid::Built() {
    m_Built = iShape();
}

bool TScheduleGrid::Outdated() const {
    return m_Sequence && !(iShape() == m_Built);
}

void TScheduleGrid::SetPrecision(short precisions) {
    if (m_Sequence) m_Sequence->SetPrecisions(precisions);
    // Drops the display override, so the precision just stored is the one shown.
    m_Shown = -1;
}

// ---------------------------------------------------------------------------------------------

std::string TScheduleDay::Caption(const TSeqSchedule& sequence, int day) {
    return " " + GetDayStr(short(Weekday(sequence.GetInitDay(), day)));
}

TDayBlocks TScheduleDay::Load(const TSchedule* schedule) {
    TDayBlocks blocks;
    if (!schedule) return blocks;
    const auto& points = schedule->GetPoints();
    // Times are kept within one day: 22:00 to 06:00 loads as 79200 and 21600, and BlockInterval
    // later restores the length from the end lying before the start. Points after the second are
    // not loaded.
    auto times = [](const TBasicPoint* p, int64_t& start, int64_t& end) {
        start = p->StartValue() % SecondsPerDay;
        end = (p->StartValue() + p->GetDurationValue()) % SecondsPerDay;
    };
    if (!points.empty()) times(points[0], blocks.Start1, blocks.End1);
    if (points.size() > 1) times(points[1], blocks.Start2, blocks.End2);
    return blocks;
}

namespace {

// The block as an interval: an end before the start ends the next day.
std::unique_ptr<TBasicPoint> BlockInterval(int64_t start, int64_t end) {
    int64_t length = end - start;
    // For 79200 to 21600 the difference is -57600, and a day added makes it 28800, eight hours.
    if (length < 0) length += SecondsPerDay;
    return std::make_unique<TBasicPoint>(TFecha(start), TDuration(length));
}

} // namespace

bool TScheduleDay::Accept(TSeqSchedule& sequence, int day, const TDayBlocks& blocks, TSeqScheduleMgrCom* pool) {
    // The day's schedule comes back when block I is refused, so a refusal loses nothing.
    TScheduleRef previous(sequence.GetSchedule(day));
    // The day is emptied first so that the blocks replace its intervals instead of joining them.
    sequence.SetSchedule(day, nullptr);
    auto first = BlockInterval(blocks.Start1, blocks.End1);
    if (sequence.AddInterval(day, first.get()) <= 0) {
        sequence.SetSchedule(day, previous.get());
        return false;
    }
    // The sequence owns the interval once AddInterval returns above 0; without the release it
    // would be freed twice.
    first.release();
    // A start of 0 stands for no second block. A refused block II is freed here and does not undo
    // block I.
    if (blocks.Start2 != 0) {
        auto second = BlockInterval(blocks.Start2, blocks.End2);
        if (sequence.AddInterval(day, second.get()) > 0) second.release();
    }
    GiveToPool(pool);
    return true;
}
