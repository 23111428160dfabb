// A grid for the Gantt model without a display: counts and sizes kept as numbers, texts
// measured at a fixed width per character, cells laid out left to right without grid lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Ganttmgr.h"

// A box of a type with a code, its end set; the caller owns it.
inline TBasicBox* NewGanttBox(TFecha start, int64_t seconds, short type = 2, const std::string& code = "B") {
    auto* box = new TBasicBox;
    box->SetInicio(start);
    box->SetDuration(TDuration(seconds));
    box->SetType(type);
    box->SetCode(code);
    box->RestartEnd();
    return box;
}

// Two four-hour schedules a day (08:00 and 15:00) from `from` for `days` days, and a five-day
// leave every 60 days; the caller owns them.
inline std::vector<TBasicPoint*> GanttSchedules(TFecha from, int days) {
    std::vector<TBasicPoint*> points;
    for (int d = 0; d < days; ++d) {
        // The hours below are added to the time `from` already carries, so it has to be a midnight
        // for the boxes to start at 08:00 and 15:00.
        const TFecha day = from.IncDay(static_cast<short>(d));
        for (int h : {8, 15})
            points.push_back(NewGanttBox(day.IncHour(static_cast<short>(h)), 4 * 3600, 2, h == 8 ? "M" : "T"));
        // The first leave falls on day 30 and the next on day 90, so 30 days or fewer give none.
        // It is appended after that day's schedules although it starts earlier, which leaves the
        // list out of start order.
        if (d % 60 == 30) points.push_back(NewGanttBox(day, 5 * 86400, 7, "Baja"));
    }
    return points;
}

// Setters store what they are given without clamping, and the fields are public so that a test can
// set the window's size and read back what the model chose. Column 0 and row 0 have sizes of their
// own; the rest share one default.
class TFakeGanttGrid : public IGanttGrid {
public:
    int CharWidth = 6;
    int CharHeight = 13;
    int Width = 1000;
    int Height = 600;
    int Cols = 5, Rows = 5;
    int DefColWidth = 64, DefRowHeight = 24;
    int Col0 = 64, Row0 = 24;
    int Left = 1, Top = 1;
    int Repaints = 0;

    int ColCount() const override { return Cols; }
    int RowCount() const override { return Rows; }
    void SetColCount(int count) override { Cols = count; }
    void SetRowCount(int count) override { Rows = count; }
    int ColWidth(int col) const override { return col == 0 ? Col0 : DefColWidth; }
    // Setting one column other than 0 resizes them all: SetColWidth(3, 80) also makes column 1 80
    // wide.
    void SetColWidth(int col, int width) override {
        if (col == 0) Col0 = width;
        else DefColWidth = width;
    }
    int RowHeight(int row) const override { return row == 0 ? Row0 : DefRowHeight; }
    void SetRowHeight(int row, int height) override {
        if (row == 0) Row0 = height;
        else DefRowHeight = height;
    }
    int DefaultColWidth() const override { return DefColWidth; }
    void SetDefaultColWidth(int width) override { DefColWidth = width; }
    int DefaultRowHeight() const override { return DefRowHeight; }
    void SetDefaultRowHeight(int height) override { DefRowHeight = height; }
    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    int LeftCol() const override { return Left; }
    void SetLeftCol(int col) override { Left = col; }
    int TopRow() const override { return Top; }
    void SetTopRow(int row) override { Top = row; }
    // Counts whole columns only and is not limited by Cols: (1000 - 64) / 64 gives 14, the last 40
    // pixels being dropped.
    int VisibleColCount() const override { return DefColWidth > 0 ? (Width - Col0) / DefColWidth : 0; }
    int VisibleRowCount() const override { return DefRowHeight > 0 ? (Height - Row0) / DefRowHeight : 0; }
    void MouseToCell(int x, int y, int& col, int& row) const override {
        col = row = -1;
        if (x < 0 || y < 0) return;
        // With the initial sizes x = 200 gives 1 + 136 / 64 = 3.
        col = x < Col0 ? 0 : Left + (x - Col0) / DefColWidth;
        row = y < Row0 ? 0 : Top + (y - Row0) / DefRowHeight;
        // A miss on either axis clears both, so callers never get half a cell.
        if (col >= Cols || row >= Rows) col = row = -1;
    }
    TRect CellRect(int col, int row) const override {
        TRect r;
        // Column 3 with Left at 1 starts at 64 + 2 * 64 = 192, the first x that MouseToCell
        // answers with 3. Columns scrolled off to the left are not clipped and get smaller, even
        // negative, positions.
        r.Left = col == 0 ? 0 : Col0 + (col - Left) * DefColWidth;
        r.Right = r.Left + ColWidth(col);
        r.Top = row == 0 ? 0 : Row0 + (row - Top) * DefRowHeight;
        r.Bottom = r.Top + RowHeight(row);
        return r;
    }
    // Counts bytes, so an accented letter in UTF-8 measures as two characters.
    int TextWidth(const std::string& text) const override { return CharWidth * static_cast<int>(text.size()); }
    int TextHeight(const std::string&) const override { return CharHeight; }
    void Repaint() override { ++Repaints; }
};
