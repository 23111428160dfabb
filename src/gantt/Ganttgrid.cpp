/*
 * Draws a grid whose row 0 and column 0 stay fixed while the rest scrolls, and converts between
 * cells and client pixels. Positions come from four stored sizes plus the scroll bar values, so a
 * change of size or count runs updateGeometries to reset the scroll ranges and then Refresh.
 * Painting, hit testing and the visible counts share one pitch, cell size plus grid line, which
 * keeps them in agreement. The nested adapter forwards the model's calls to these same methods,
 * and the mouse handlers turn Qt events into callbacks run inside TApplication::Guard.
 */
#include "Ganttgrid.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

// --- The model's view of the grid ----------------------------------------------------------

class TGanttGrid::TAdapter : public IGanttGrid {
public:
    explicit TAdapter(TGanttGrid* grid) : m_Grid(grid) {}
    int ColCount() const override { return m_Grid->ColCount(); }
    int RowCount() const override { return m_Grid->RowCount(); }
    void SetColCount(int count) override { m_Grid->SetColCount(count); }
    void SetRowCount(int count) override { m_Grid->SetRowCount(count); }
    // The index is not checked against ColCount: any column but 0, even one past the end, answers
    // the shared data width without its grid line.
    int ColWidth(int col) const override { return col == 0 ? m_Grid->m_FixedWidth : m_Grid->m_DataWidth; }
    void SetColWidth(int col, int width) override { m_Grid->SetColumnWidth(col, width); }
    int RowHeight(int row) const override { return row == 0 ? m_Grid->m_FixedHeight : m_Grid->m_DataHeight; }
    void SetRowHeight(int row, int height) override { m_Grid->SetRowHeights(row, height); }
    int DefaultColWidth() const override { return m_Grid->m_DataWidth; }
    // Column 1 stands for all data columns, since SetColumnWidth treats every index but 0 alike;
    // it need not exist.
    void SetDefaultColWidth(int width) override { m_Grid->SetColumnWidth(1, width); }
    int DefaultRowHeight() const override { return m_Grid->m_DataHeight; }
    void SetDefaultRowHeight(int height) override { m_Grid->SetRowHeights(1, height); }
    int ClientWidth() const override { return m_Grid->ClientWidth(); }
    int ClientHeight() const override { return m_Grid->ClientHeight(); }
    int LeftCol() const override { return m_Grid->LeftCol(); }
    void SetLeftCol(int col) override { m_Grid->SetLeftCol(col); }
    int TopRow() const override { return m_Grid->TopRow(); }
    void SetTopRow(int row) override { m_Grid->SetTopRow(row); }
    int VisibleColCount() const override { return m_Grid->VisibleColCount(); }
    int VisibleRowCount() const override { return m_Grid->VisibleRowCount(); }
    void MouseToCell(int x, int y, int& col, int& row) const override { m_Grid->MouseToCell(x, y, col, row); }
    TRect CellRect(int col, int row) const override { return m_Grid->CellRect(col, row); }
    int TextWidth(const std::string& text) const override { return m_Grid->MeasureWidth(text); }
    int TextHeight(const std::string& text) const override { return m_Grid->MeasureHeight(text); }
    void Repaint() override { m_Grid->Refresh(); }
    TCanvas* Canvas() override { return m_Grid->Canvas(); }

private:
    // Not owned. The grid holds the adapter in a unique_ptr, so the adapter does not outlive it.
    TGanttGrid* m_Grid;
};

// --- Grid ----------------------------------------------------------------------------------

TGanttGrid::TGanttGrid(QWidget* parent)
    : TDrawGrid(parent), m_Adapter(std::make_unique<TAdapter>(this)), m_Measure(nullptr, this) {
    // Without tracking, Qt sends moves only while a button is down. The mouse events come from the
    // viewport, so it needs the flag too.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    iSyncColumns();
}

// Defined here because unique_ptr needs the complete TAdapter to delete it, and the header only
// declares it.
TGanttGrid::~TGanttGrid() = default;

IGanttGrid* TGanttGrid::Adapter() {
    return m_Adapter.get();
}

// A header section includes the grid line that m_FixedWidth and m_DataWidth leave out: a 64 pixel
// column with a 1 pixel line gets a section of 65.
void TGanttGrid::iSyncColumns() {
    // The header sections hold the widths that printing reads (ColWidths).
    QHeaderView* h = horizontalHeader();
    const int line = GridLineWidth();
    for (int c = 0; c < ColCount(); ++c) {
        const int size = (c == 0 ? m_FixedWidth : m_DataWidth) + line;
        if (h->sectionSize(c) != size) h->resizeSection(c, size);
    }
    updateGeometries();
    Refresh();
}

void TGanttGrid::SetColCount(int count) {
    TDrawGrid::SetColCount(count);
    iSyncColumns();
}

void TGanttGrid::SetRowCount(int count) {
    TDrawGrid::SetRowCount(count);
    updateGeometries();
    Refresh();
}

int TGanttGrid::RowHeights(int row) const {
    if (row < 0 || row >= RowCount()) return 0;
    return row == 0 ? m_FixedHeight : m_DataHeight;
}

// Row 0 may shrink to nothing, but a data row keeps at least 1 pixel because its height goes into
// the pitch used as a divisor.
void TGanttGrid::SetRowHeights(int row, int height) {
    if (row == 0)
        m_FixedHeight = std::max(0, height);
    else
        m_DataHeight = std::max(1, height);
    updateGeometries();
    Refresh();
}

void TGanttGrid::SetColumnWidth(int col, int width) {
    if (col == 0)
        m_FixedWidth = std::max(0, width);
    else
        m_DataWidth = std::max(1, width);
    iSyncColumns();
}

// The scroll bar counts data columns from 0, so value 0 is column 1 and value 4 is column 5.
int TGanttGrid::LeftCol() const {
    return 1 + horizontalScrollBar()->value();
}

// The range is refreshed first because setValue clamps to it; a range left from an older width or
// count could cut the requested column short.
void TGanttGrid::SetLeftCol(int col) {
    updateGeometries();
    horizontalScrollBar()->setValue(std::max(col, 1) - 1);
}

int TGanttGrid::TopRow() const {
    return 1 + verticalScrollBar()->value();
}

void TGanttGrid::SetTopRow(int row) {
    updateGeometries();
    verticalScrollBar()->setValue(std::max(row, 1) - 1);
}

// Counts whole columns only: 500 pixels of room at a pitch of 65 give 7. The upper limit is the
// number of columns left from LeftCol on, and a client narrower than column 0 gives 0.
int TGanttGrid::VisibleColCount() const {
    const int room = ClientWidth() - iFixedWidth();
    return std::clamp(room / std::max(1, iPitchX()), 0, std::max(0, ColCount() - LeftCol()));
}

int TGanttGrid::VisibleRowCount() const {
    const int room = ClientHeight() - iFixedHeight();
    return std::clamp(room / std::max(1, iPitchY()), 0, std::max(0, RowCount() - TopRow()));
}

void TGanttGrid::updateGeometries() {
    const int cols = std::max(0, ColCount() - 1), rows = std::max(0, RowCount() - 1);
    // Widths are rounded up to fill the client: a last column short by that rounding fits.
    const int fitCols = std::max(1, (ClientWidth() - iFixedWidth() + cols) / std::max(1, iPitchX()));
    // Rows get no such slack, because TGanttMgr::ResizeGrid rounds the shared row height down.
    const int fitRows = std::max(1, (ClientHeight() - iFixedHeight()) / std::max(1, iPitchY()));
    // The range ends where the last column reaches the right edge: 30 data columns with 10 fitting
    // scroll from 0 to 20, so LeftCol stops at 21.
    horizontalScrollBar()->setRange(0, std::max(0, cols - fitCols));
    horizontalScrollBar()->setPageStep(fitCols);
    verticalScrollBar()->setRange(0, std::max(0, rows - fitRows));
    verticalScrollBar()->setPageStep(fitRows);
    // Goes straight to QAbstractItemView so that no version in a class between sets the ranges
    // above again.
    QAbstractItemView::updateGeometries();
}

// The pixels are not shifted, as that would move the fixed row and column too; the whole viewport
// is repainted from the new scroll bar values.
void TGanttGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

void TGanttGrid::scrollTo(const QModelIndex&, ScrollHint) {}

// Skips the item view's key handling, so arrow and page keys move the scroll bars and not Qt's own
// current index.
void TGanttGrid::keyPressEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyPressEvent(event);
}

// The grid line is left out, and a cell scrolled away still gets its true position. With both
// widths 64, a 1 pixel line and LeftCol 3, column 5 spans 195 to 259 and column 1 starts at -65.
TRect TGanttGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return TRect{};
    TRect r;
    r.Left = col == 0 ? 0 : iFixedWidth() + (col - LeftCol()) * iPitchX();
    r.Right = r.Left + (col == 0 ? m_FixedWidth : m_DataWidth);
    r.Top = row == 0 ? 0 : iFixedHeight() + (row - TopRow()) * iPitchY();
    r.Bottom = r.Top + (row == 0 ? m_FixedHeight : m_DataHeight);
    return r;
}

// The inverse of CellRect, except that a grid line belongs to the cell before it: in the same
// layout x 194 is column 4 and 195 is column 5. Outside the cells both results stay -1.
void TGanttGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return;
    const int c = x < iFixedWidth() ? 0 : LeftCol() + (x - iFixedWidth()) / std::max(1, iPitchX());
    const int r = y < iFixedHeight() ? 0 : TopRow() + (y - iFixedHeight()) / std::max(1, iPitchY());
    if (c >= ColCount() || r >= RowCount()) return;
    col = c;
    row = r;
}

void TGanttGrid::SetCol(int col) {
    m_Col = col;
    Refresh();
}

void TGanttGrid::SetRow(int row) {
    m_Row = row;
    Refresh();
}

int TGanttGrid::MeasureWidth(const std::string& text) {
    m_Measure.Font = Font();
    return m_Measure.TextWidth(text);
}

int TGanttGrid::MeasureHeight(const std::string& text) {
    m_Measure.Font = Font();
    return m_Measure.TextHeight(text);
}

void TGanttGrid::SetCursor(TCursor cursor) {
    m_Cursor = cursor;
    viewport()->setCursor(QCursor(ShapeOf(cursor)));
}

void TGanttGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, ToQColor(Color));
    const int line = GridLineWidth();
    // One column past the partly visible one is included: with LeftCol 1 and 7 whole columns the
    // loop runs to 9. Cells outside the dirty area drop out in `paint`.
    const int lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount() + 1);
    const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount() + 1);
    const auto paint = [&](int col, int row) {
        const TRect r = CellRect(col, row);
        const QRect area(r.Left, r.Top, r.Right - r.Left + line, r.Bottom - r.Top + line);
        if (!area.intersects(dirty)) return;
        painter.save();
        painter.setClipRect(area);
        iPaintCell(&painter, area, col, row, false, false);
        painter.restore();
    };
    // The header first: the data cells read the divisions its cells compute.
    for (int c = LeftCol(); c <= lastCol; ++c)
        paint(c, 0);
    for (int r = TopRow(); r <= lastRow; ++r)
        for (int c = LeftCol(); c <= lastCol; ++c)
            paint(c, r);
    for (int r = TopRow(); r <= lastRow; ++r)
        paint(0, r);
    if (ColCount() > 0 && RowCount() > 0) paint(0, 0);
    // Runs last, on top of the cells, and with no cell's clip left because each was restored.
    if (OnPaintOver) TApplication::Guard([&] { OnPaintOver(&painter); });
}

namespace {
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}
} // namespace

// The selection is settled before OnMouseDown is raised, so that handler already sees the new Col
// and Row. A press on a fixed cell or outside the cells leaves them alone, and without an
// OnSelectCell handler the cell is accepted.
void TGanttGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    setFocus();
    int col = -1, row = -1;
    MouseToCell(at.x(), at.y(), col, row);
    if (col >= FixedCols() && row >= FixedRows()) {
        bool can = true;
        if (OnSelectCell) TApplication::Guard([&] { OnSelectCell(this, col, row, can); });
        if (can) {
            m_Col = col;
            m_Row = row;
        }
    }
    if (OnMouseDown)
        TApplication::Guard([&] {
            OnMouseDown(this, ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), at.x(),
                        at.y());
        });
}

void TGanttGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (OnMouseMove)
        TApplication::Guard(
            [&] { OnMouseMove(this, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y()); });
}

void TGanttGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (OnMouseUp)
        TApplication::Guard([&] {
            OnMouseUp(this, ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), at.x(),
                      at.y());
        });
}

// Qt sends a double click in place of the second press, so it is passed on as one and handlers see
// two presses.
void TGanttGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TGanttGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (!PopupMenu) return;
    PopupMenu->Popup(event->globalPos().x(), event->globalPos().y());
}
