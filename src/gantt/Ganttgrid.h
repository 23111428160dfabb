// The Gantt's grid: a draw grid whose header row (row 0) and names column (column 0) stay in
// place while the other rows and columns scroll, with one width for every data column and one
// height for every data row. It paints only the cells in view, raises the mouse events and a
// select event that can refuse in client coordinates, and serves the Gantt model through
// IGanttGrid. PrintGantt prints a Gantt on the printer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Ganttmgr.h"
#include "Grids.h"

class TGanttGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TGanttGrid(QWidget* parent = nullptr);
    ~TGanttGrid() override;

    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    int RowHeights(int row) const override;
    // Row 0 keeps its own height; any other row sets the height of every data row.
    void SetRowHeights(int row, int height) override;
    // Column 0 keeps its own width; any other column sets the width of every data column.
    void SetColumnWidth(int col, int width);
    int DataColWidth() const { return m_DataWidth; }
    int DataRowHeight() const { return m_DataHeight; }

    // The first data column (row) in view, and how many are wholly in view.
    int LeftCol() const;
    void SetLeftCol(int col);
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleColCount() const;
    int VisibleRowCount() const;

    TRect CellRect(int col, int row) const override;
    void MouseToCell(int x, int y, int& col, int& row) const override;
    int Col() const override { return m_Col; }
    int Row() const override { return m_Row; }
    void SetCol(int col) override;
    void SetRow(int row) override;

    int MeasureWidth(const std::string& text);
    int MeasureHeight(const std::string& text);
    TCursor Cursor() const { return m_Cursor; }
    void SetCursor(TCursor cursor);
    // The model's view of this grid.
    IGanttGrid* Adapter();

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    // Raised by a press on a cell; a handler that clears the flag keeps the current cell.
    TSelectCellEvent OnSelectCell;
    // Shown at the mouse on a right click when set.
    QPointer<TPopupMenu> PopupMenu;
    // Paints over the cells (outlines of a drag), in client coordinates.
    std::function<void(QPainter*)> OnPaintOver;

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int iPitchX() const { return m_DataWidth + GridLineWidth(); }
    int iPitchY() const { return m_DataHeight + GridLineWidth(); }
    int iFixedWidth() const { return m_FixedWidth + GridLineWidth(); }
    int iFixedHeight() const { return m_FixedHeight + GridLineWidth(); }
    void iSyncColumns();

    class TAdapter;
    std::unique_ptr<TAdapter> m_Adapter;
    TCanvas m_Measure;
    int m_FixedWidth = 64;
    int m_FixedHeight = 24;
    int m_DataWidth = 64;
    int m_DataHeight = 24;
    int m_Col = 1;
    int m_Row = 1;
    TCursor m_Cursor = crDefault;
};

// Prints the Gantt shown on `grid` (landscape, every row), titled "caption  -  interval", under
// the wait cursor: the days it was asked for, page by page of its view mode, each further page of
// days on a sheet of its own; without an asked interval, every column of the page on screen.
// Printer faults propagate.
void PrintGantt(TGanttMgr* gantt, TGanttGrid* grid, const std::string& caption, const std::string& interval);
