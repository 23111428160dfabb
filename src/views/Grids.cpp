/*
 * Implements two table widgets on Qt's QTableView: a grid whose cells are drawn through a canvas,
 * and a string grid with a title row and fixed columns built on it. Sparse models hold the texts
 * under (row, column) keys; delegates and the header turn Qt paint requests into one cell-painting
 * routine, which calls DrawCell. The string grid counts the title as row 0, so grid row r is model
 * row r - 1, and its mouse coordinates start at the title's top. Fixed columns are shown by a
 * second view laid over the first, and m_Syncing stops the two from answering each other's
 * changes.
 */
#include "Grids.h"

#include <climits>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include "Forms.h"

// --- Own table ----------------------------------------------------------------------------

int TCountedTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent yields 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : m_Rows;
}

int TCountedTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Cols;
}

// Grows or shrinks at the right and bottom edges, columns first. Negative counts become 0, and an
// unchanged count emits no signal. Qt needs the count changed between the begin and end calls, so
// that the views attached adjust their sections and selection in step.
void TCountedTableModel::iSetCounts(int cols, int rows) {
    cols = std::max(0, cols);
    rows = std::max(0, rows);
    if (cols < m_Cols) {
        // The bounds are inclusive: going from 5 columns to 3 removes 3 to 4, and going from 3 to
        // 5 inserts the same range.
        beginRemoveColumns(QModelIndex(), cols, m_Cols - 1);
        m_Cols = cols;
        endRemoveColumns();
    } else if (cols > m_Cols) {
        beginInsertColumns(QModelIndex(), m_Cols, cols - 1);
        m_Cols = cols;
        endInsertColumns();
    }
    if (rows < m_Rows) {
        beginRemoveRows(QModelIndex(), rows, m_Rows - 1);
        m_Rows = rows;
        endRemoveRows();
    } else if (rows > m_Rows) {
        beginInsertRows(QModelIndex(), m_Rows, rows - 1);
        m_Rows = rows;
        endInsertRows();
    }
}

// Roles other than the display text get an empty variant, since colours and fonts come from the
// canvas when a cell is painted.
QVariant TDrawGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    auto it = m_Texts.find({index.row(), index.column()});
    return it == m_Texts.end() ? QVariant() : QVariant(ToQ(it->second));
}

void TDrawGridModel::SetCounts(int cols, int rows) {
    iSetCounts(cols, rows);
    // Texts outside the new size are dropped, so a table that shrinks and grows again shows blank
    // cells there. The key is (row, column), the reverse of the argument order.
    std::erase_if(m_Texts, [&](const auto& e) { return e.first.first >= m_Rows || e.first.second >= m_Cols; });
}

// A position outside the table is ignored. An empty text removes the entry, so the map holds
// non-empty texts and a missing key reads as empty.
void TDrawGridModel::SetText(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= m_Cols || row >= m_Rows) return;
    if (text.empty()) m_Texts.erase({row, col});
    else m_Texts[{row, col}] = text;
    QModelIndex at = index(row, col);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

// Needs no range check: a position outside the table has no entry and gives an empty text.
std::string TDrawGridModel::Text(int col, int row) const {
    auto it = m_Texts.find({row, col});
    return it == m_Texts.end() ? std::string() : it->second;
}

// --- Grid ---------------------------------------------------------------------------------

class TDrawGridDelegate : public QStyledItemDelegate {
public:
    explicit TDrawGridDelegate(TDrawGrid* grid) : QStyledItemDelegate(grid), m_Grid(grid) {}
    // Passes the cell's whole section, grid line included, on to the grid, and reduces Qt's state
    // flags to selected and focused.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        m_Grid->iPaintCell(painter, option.rect, index.column(), index.row(), option.state & QStyle::State_Selected,
                           option.state & QStyle::State_HasFocus);
    }

private:
    TDrawGrid* m_Grid;
};

// Builds a 5 by 5 grid over its own model. Outside painting m_Canvas points at m_Measure, so code
// that uses the canvas between paints still has one with the grid's font.
TDrawGrid::TDrawGrid(QWidget* parent)
    : QTableView(parent), m_Own(new TDrawGridModel(this)), m_Measure(nullptr, this), m_Canvas(&m_Measure) {
    setModel(m_Own);
    setItemDelegate(new TDrawGridDelegate(this));
    // Qt's own grid is off because iPaintCell draws the lines, with their own width, colour and
    // options.
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->hide();
        // Without a zero minimum Qt would refuse narrow sections, and a column of width 0 could
        // not be set.
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Interactive);
    }
    m_Font = FromQFont(font());
    m_Measure.Font = m_Font;
    // Comes before the counts are set, so that the sections added by them start with the default
    // sizes.
    iResetSections(true, true);
    SetColCount(5);
    SetRowCount(5);
}

TDrawGrid::~TDrawGrid() = default;

int TDrawGrid::ColCount() const {
    return model() ? model()->columnCount() : 0;
}

int TDrawGrid::RowCount() const {
    return model() ? model()->rowCount() : 0;
}

// The counts can be set while the grid shows its own table; with another model they belong to that
// model and the call does nothing.
void TDrawGrid::SetColCount(int count) {
    if (model() == m_Own) m_Own->SetCounts(count, m_Own->rowCount());
}

void TDrawGrid::SetRowCount(int count) {
    if (model() == m_Own) m_Own->SetCounts(m_Own->columnCount(), count);
}

void TDrawGrid::SetFixedCols(int count) {
    m_FixedCols = std::max(0, count);
    Refresh();
}

void TDrawGrid::SetFixedRows(int count) {
    m_FixedRows = std::max(0, count);
    Refresh();
}

// Gives columns, rows or both the default size, overwriting sizes set one by one. A header section
// is the cell plus its closing grid line: a width of 64 with a line of 1 makes a section of 65.
void TDrawGrid::iResetSections(bool cols, bool rows) {
    if (cols) {
        horizontalHeader()->setDefaultSectionSize(m_DefaultColWidth + m_LineWidth);
        for (int c = 0; c < ColCount(); ++c) horizontalHeader()->resizeSection(c, m_DefaultColWidth + m_LineWidth);
    }
    if (rows) {
        verticalHeader()->setDefaultSectionSize(m_DefaultRowHeight + m_LineWidth);
        for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, m_DefaultRowHeight);
    }
}

void TDrawGrid::SetDefaultColWidth(int width) {
    m_DefaultColWidth = std::max(0, width);
    iResetSections(true, false);
}

void TDrawGrid::SetDefaultRowHeight(int height) {
    m_DefaultRowHeight = std::max(0, height);
    iResetSections(false, true);
}

// Returns the width without the grid line, the inverse of SetColWidths; a column outside the grid
// has width 0.
int TDrawGrid::ColWidths(int col) const {
    if (col < 0 || col >= ColCount()) return 0;
    return std::max(0, horizontalHeader()->sectionSize(col) - m_LineWidth);
}

int TDrawGrid::RowHeights(int row) const {
    if (row < 0 || row >= RowCount()) return 0;
    return std::max(0, verticalHeader()->sectionSize(row) - m_LineWidth);
}

void TDrawGrid::SetColWidths(int col, int width) {
    if (col >= 0 && col < ColCount()) horizontalHeader()->resizeSection(col, std::max(0, width) + m_LineWidth);
}

void TDrawGrid::SetRowHeights(int row, int height) {
    if (row >= 0 && row < RowCount()) verticalHeader()->resizeSection(row, std::max(0, height) + m_LineWidth);
}

// Changes the line while the cells keep their own size: a 40-wide cell has a section of 41 with a
// line of 1 and of 43 with a line of 3.
void TDrawGrid::SetGridLineWidth(int width) {
    std::vector<int> cols, rows;
    // The sizes must be read before m_LineWidth changes, because ColWidths and RowHeights subtract
    // the line in force.
    for (int c = 0; c < ColCount(); ++c) cols.push_back(ColWidths(c));
    for (int r = 0; r < RowCount(); ++r) rows.push_back(RowHeights(r));
    m_LineWidth = std::max(0, width);
    horizontalHeader()->setDefaultSectionSize(m_DefaultColWidth + m_LineWidth);
    verticalHeader()->setDefaultSectionSize(m_DefaultRowHeight + m_LineWidth);
    for (size_t c = 0; c < cols.size(); ++c) SetColWidths(int(c), cols[c]);
    for (size_t r = 0; r < rows.size(); ++r) SetRowHeights(int(r), rows[r]);
}

// Translates the option bits into Qt's selection behaviour and mode: whole rows or cells, a range
// or a single item. The line options are read later, by iPaintCell.
void TDrawGrid::SetOptions(unsigned options) {
    m_Options = options;
    setSelectionBehavior(options & goRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(options & goRangeSelect ? QAbstractItemView::ContiguousSelection
                                             : QAbstractItemView::SingleSelection);
    Refresh();
}

void TDrawGrid::SetFont(const TFont& font) {
    m_Font = font;
    // The measuring canvas takes the font too, so that texts measured between paints match those
    // painted.
    m_Measure.Font = font;
    setFont(ToQFont(font));
    Refresh();
}

int TDrawGrid::ClientWidth() const {
    return viewport()->width();
}

int TDrawGrid::ClientHeight() const {
    return viewport()->height();
}

// The rectangle is in viewport coordinates, so it moves with scrolling and may start below 0. It
// leaves out the closing grid line; a cell outside the grid gives an empty rectangle.
TRect TDrawGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return TRect{};
    int x = columnViewportPosition(col);
    int y = rowViewportPosition(row);
    return TRect{x, y, x + ColWidths(col), y + RowHeights(row)};
}

void TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = columnAt(x);
    row = rowAt(y);
    // A point beyond the last column or row is in no cell, so a miss in one direction clears both
    // results.
    if (col < 0 || row < 0) col = row = -1;
}

TPoint TDrawGrid::ScreenToClient(TPoint screen) const {
    QPoint p = viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return TPoint{p.x(), p.y()};
}

TPoint TDrawGrid::ClientToScreen(TPoint client) const {
    QPoint p = viewport()->mapToGlobal(QPoint(client.x, client.y));
    return TPoint{p.x(), p.y()};
}

// Column 0 stands in when there is no current cell, so a caller cannot tell that case from a
// current cell in column 0.
int TDrawGrid::Col() const {
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

int TDrawGrid::Row() const {
    return currentIndex().isValid() ? currentIndex().row() : 0;
}

void TDrawGrid::SetCol(int col) {
    setCurrentIndex(model()->index(Row(), col));
}

void TDrawGrid::SetRow(int row) {
    setCurrentIndex(model()->index(row, Col()));
}

// Reads through the model being shown, own or not, whereas SetCellText writes to the grid's own
// table.
std::string TDrawGrid::CellText(int col, int row) const {
    if (!model()) return {};
    return FromQ(model()->data(model()->index(row, col), Qt::DisplayRole).toString());
}

void TDrawGrid::SetCellText(int col, int row, const std::string& text) {
    m_Own->SetText(col, row, text);
}

// A handler in OnDrawCell takes over the cell's content completely. Otherwise the text is written
// 2 pixels in from the top left corner, unless DefaultDrawing is off.
void TDrawGrid::DrawCell(int col, int row, const TRect& rect, unsigned state) {
    if (OnDrawCell) {
        OnDrawCell(this, col, row, rect, state);
        return;
    }
    if (DefaultDrawing) m_Canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, CellText(col, row));
}

// Paints one cell in three steps: background, content through DrawCell, then the grid lines at its
// right and bottom. The canvas lives as long as this call.
void TDrawGrid::iPaintCell(QPainter* painter, const QRect& area, int col, int row, bool selected, bool focused) {
    bool fixed = col < m_FixedCols || row < m_FixedRows;
    // A fixed cell carries gdFixed alone, so it keeps its fixed colours even when Qt reports it
    // selected or focused.
    unsigned state = fixed ? gdFixed : ((selected ? gdSelected : 0) | (focused ? gdFocused : 0));
    // Right and bottom are exclusive and leave room for the line: an area of 65 by 25 at (130, 50)
    // with a line of 1 gives (130, 50) to (194, 74), and the vertical line fills x = 194.
    TRect rect{area.left(), area.top(), area.left() + area.width() - m_LineWidth,
               area.top() + area.height() - m_LineWidth};
    TCanvas canvas(painter);
    canvas.Font = m_Font;
    canvas.Brush.Color = fixed ? FixedColor : Color;
    if (state & gdSelected) {
        canvas.Brush.Color = FromQColor(palette().color(QPalette::Highlight));
        canvas.Font.Color = FromQColor(palette().color(QPalette::HighlightedText));
    }
    // DrawCell and its handlers draw on m_Canvas, so it points at this cell's canvas for the
    // duration of the call.
    m_Canvas = &canvas;
    painter->save();
    TApplication::Guard([&] {
        if (DefaultDrawing) canvas.FillRect(rect);
        DrawCell(col, row, rect, state);
    });
    // Undoes what the drawing did to the painter's state, so that it does not leak into the lines
    // below or into the next cell.
    painter->restore();
    // Must happen before returning: the canvas is a local object and m_Canvas would be left
    // pointing at it.
    m_Canvas = &m_Measure;
    if (m_LineWidth <= 0) return;
    QColor line = ToQColor(fixed ? 0x808080 : LineColor);
    if (m_Options & (fixed ? goFixedVertLine : goVertLine))
        painter->fillRect(QRect(rect.Right, area.top(), m_LineWidth, area.height()), line);
    if (m_Options & (fixed ? goFixedHorzLine : goHorzLine))
        painter->fillRect(QRect(area.left(), rect.Bottom, area.width(), m_LineWidth), line);
}

// --- String grid --------------------------------------------------------------------------

void TStringGridModel::SetCounts(int cols, int rows) {
    // The grid's count includes the title, which the model leaves out: 5 grid rows are 4 model
    // rows. A count of 0 gives -1, which iSetCounts turns into 0.
    iSetCounts(cols, rows - 1);
}

// The base model ignores moves; one that keeps its own cells, such as TStringGridCells, shifts
// them here.
void TStringGridModel::MoveColumn(int, int) {}

void TStringGridModel::MoveRow(int, int) {}

void TStringGridModel::Changed() {
    // The checks avoid announcing a range from an invalid index when the table has no cells.
    // Titles are announced separately, as they are header data in Qt.
    if (m_Cols > 0 && m_Rows > 0) emit dataChanged(index(0, 0), index(m_Rows - 1, m_Cols - 1));
    if (m_Cols > 0) emit headerDataChanged(Qt::Horizontal, 0, m_Cols - 1);
}

// Serves the body cells by model row; the titles go out through headerData.
QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_Rows || index.column() >= m_Cols) return {};
    return ToQ(Text(index.column(), index.row()));
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_Cols) return {};
    return ToQ(Title(section));
}

void TStringGridCells::SetCounts(int cols, int rows) {
    TStringGridModel::SetCounts(cols, rows);
    // Keys hold grid rows, with the title at 0, so row m_Rows is still valid: 4 model rows keep
    // the keys 0 to 4. Hence > for rows but >= for columns.
    auto fuera = [&](const auto& e) { return e.first.first > m_Rows || e.first.second >= m_Cols; };
    std::erase_if(m_Texts, fuera);
    std::erase_if(m_Objects, fuera);
}

namespace {
// Moves the cells of one row or column (`Eje` 0 the row, 1 the column of a (row, col) key) from
// `from` to `to`, shifting those between.
template <int Eje, class TCeldas>
void MoverCeldas(TCeldas& cells, int from, int to) {
    // A second map is filled because map keys cannot be changed in place. Moving 1 to 3 sends 1 to
    // 3, 2 to 1 and 3 to 2; moving 3 to 1 sends 3 to 1, 1 to 2 and 2 to 3. No two cells land on
    // the same key.
    TCeldas moved;
    for (auto& [at, value] : cells) {
        auto clave = at;
        int& i = std::get<Eje>(clave);
        if (i == from) i = to;
        else if (from < to && i > from && i <= to) --i;
        else if (from > to && i >= to && i < from) ++i;
        moved[clave] = value;
    }
    cells.swap(moved);
}
} // namespace

// Texts, titles among them, and objects move together, so an object stays with its cell. No signal
// is sent here; iColumnDragged calls Changed afterwards.
void TStringGridCells::MoveColumn(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= m_Cols || to >= m_Cols) return;
    MoverCeldas<1>(m_Texts, from, to);
    MoverCeldas<1>(m_Objects, from, to);
}

void TStringGridCells::MoveRow(int from, int to) {
    // Rows are grid rows: the title, row 0, can neither be moved nor displaced, and the last valid
    // row is m_Rows itself.
    if (from == to || from < 1 || to < 1 || from > m_Rows || to > m_Rows) return;
    MoverCeldas<0>(m_Texts, from, to);
    MoverCeldas<0>(m_Objects, from, to);
}

std::string TStringGridCells::Cell(int col, int row) const {
    auto it = m_Texts.find({row, col});
    return it == m_Texts.end() ? std::string() : it->second;
}

// Takes a grid row, so row 0 writes the title. An empty text removes the entry.
void TStringGridCells::SetCell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= m_Cols || row > m_Rows) return;
    if (text.empty()) m_Texts.erase({row, col});
    else m_Texts[{row, col}] = text;
    // Views learn of a title through the header signal and of a body cell through dataChanged,
    // which needs the model row, one less than the grid row.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
}

intptr_t TStringGridCells::Object(int col, int row) const {
    auto it = m_Objects.find({row, col});
    return it == m_Objects.end() ? 0 : it->second;
}

// Objects are plain integers that the table stores without owning what they may refer to. Since 0
// means none, setting 0 removes the entry. No change signal is sent.
void TStringGridCells::SetObject(int col, int row, intptr_t object) {
    if (col < 0 || row < 0 || col >= m_Cols || row > m_Rows) return;
    if (object) m_Objects[{row, col}] = object;
    else m_Objects.erase({row, col});
}

// Paints the data cells of the grid and of its fixed columns (grid row = model row + 1).
class TStringGridDelegate : public QStyledItemDelegate {
public:
    explicit TStringGridDelegate(TStringGrid* grid, QObject* parent) : QStyledItemDelegate(parent), m_Grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        m_Grid->iPaintGridCell(painter, option.rect, index.column(), index.row() + 1,
                               option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus);
    }
    // A cell's editor leaves the grid lines that close the cell in sight.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QStyleOptionViewItem inside = option;
        const int line = m_Grid->GridLineWidth();
        // With a line of 1, a 65 by 25 cell gets an editor area of 64 by 24.
        inside.rect.adjust(0, 0, -line, -line);
        QStyledItemDelegate::updateEditorGeometry(editor, inside, index);
    }

private:
    TStringGrid* m_Grid;
};

// The title row: painted as grid row 0; a dragged title moves its column.
class TStringGridHeader : public QHeaderView {
public:
    TStringGridHeader(TStringGrid* grid, QWidget* parent, bool frozen)
        : QHeaderView(Qt::Horizontal, parent), m_Grid(grid), m_Frozen(frozen) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(0);
        setMouseTracking(true);
        // Notes a title drag for mouseReleaseEvent to finish. Should one press yield several
        // moves, the first start and the last end are kept: 2 to 3 and then 3 to 4 is recorded as
        // 2 to 4.
        connect(this, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
            if (m_Pending.first < 0) m_Pending.first = from;
            m_Pending.second = to;
        });
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        // Titles are never shown selected or focused; they go through the same painting as the
        // body, as row 0.
        m_Grid->iPaintGridCell(painter, rect, logical, 0, false, false);
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_Pending = {-1, -1};
        QHeaderView::mousePressEvent(event);
        // The header's top is where client coordinates begin, so the position is passed on without
        // the title's height being added.
        m_Grid->iMouseDown(event, event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QHeaderView::mouseMoveEvent(event);
        m_Grid->iMouseMove(event, event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Comes before m_Pending is read, since Qt completes the section move while handling the
        // release.
        QHeaderView::mouseReleaseEvent(event);
        const auto [from, to] = m_Pending;
        m_Pending = {-1, -1};
        if (from >= 0 && !m_Frozen) {
            // The grid's columns stay in their logical order: the table behind them moves.
            const QSignalBlocker block(this);
            // Puts the section back so that visual and logical order stay equal; signals are
            // blocked so that this return move is not recorded as another drag. iColumnDragged
            // then moves the data, and OnMouseUp is not called for a drag.
            moveSection(to, from);
            m_Grid->iColumnDragged(from, to);
            return;
        }
        m_Grid->iMouseUp(event, event->position().toPoint());
    }
    // The second press of a double click stops here: it reaches neither QHeaderView nor the grid's
    // OnMouseDown.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    TStringGrid* m_Grid;
    bool m_Frozen;
    std::pair<int, int> m_Pending{-1, -1};
};

// The fixed columns, laid over the left edge of the grid so that they stay while the other
// columns scroll. It shares the grid's model and selection and passes the mouse to the grid.
class TStringGridFrozen : public QTableView {
public:
    // The view starts hidden, takes no focus and shows no scroll bars: the grid keeps the
    // keyboard, and iUpdateFrozenGeometry decides when and where it appears.
    explicit TStringGridFrozen(TStringGrid* grid) : QTableView(grid), m_Grid(grid) {
        setHorizontalHeader(new TStringGridHeader(grid, this, true));
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        verticalHeader()->hide();
        verticalHeader()->setMinimumSectionSize(0);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setShowGrid(false);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setItemDelegate(new TStringGridDelegate(grid, this));
        viewport()->setMouseTracking(true);
        hide();
    }

protected:
    // Turns a position in this view's body into the grid's client coordinates: with a title of 25,
    // y = 10 here is y = 35 there. The x needs no change, as the view starts at the grid's left
    // edge.
    QPoint Client(QMouseEvent* event) const { return event->position().toPoint() + QPoint(0, m_Grid->iTitleHeight()); }
    // Fixed cells are never selected: a press only reaches the grid's events.
    void mousePressEvent(QMouseEvent* event) override { m_Grid->iMouseDown(event, Client(event)); }
    void mouseMoveEvent(QMouseEvent* event) override { m_Grid->iMouseMove(event, Client(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_Grid->iMouseUp(event, Client(event)); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    // The wheel goes to the grid's scroll bar, and this view follows through the link between the
    // two bars.
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(m_Grid->verticalScrollBar(), event); }
    // The grid's pop-up menu opens over its fixed columns too.
    void contextMenuEvent(QContextMenuEvent* event) override { m_Grid->contextMenuEvent(event); }

private:
    TStringGrid* m_Grid;
};

// Replaces the base's hidden header with a painted title row and lays the fixed-column view on
// top. Header and overlay must exist before iBindModel and the size setters, which use both.
TStringGrid::TStringGrid(QWidget* parent)
    : TDrawGrid(parent), m_Cells(new TStringGridCells(this)), m_Model(m_Cells) {
    m_Header = new TStringGridHeader(this, this, false);
    setHorizontalHeader(m_Header);
    m_Header->setSectionResizeMode(QHeaderView::Interactive);
    // The new header does not inherit the sizes given to the one it replaces, so the default is
    // set again.
    m_Header->setDefaultSectionSize(DefaultColWidth() + GridLineWidth());
    m_Header->show();
    m_Frozen = new TStringGridFrozen(this);
    setItemDelegate(new TStringGridDelegate(this, this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setCornerButtonEnabled(false);
    viewport()->setMouseTracking(true);

    // Fixed columns follow the grid's widths and rows, in both directions.
    connect(m_Header, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // Columns that scroll are hidden in the overlay, so their widths need no copy. m_Syncing
        // breaks the loop in which one header's resize would trigger the other's.
        if (m_Syncing || col >= FixedCols()) return;
        m_Syncing = true;
        m_Frozen->setColumnWidth(col, size);
        m_Syncing = false;
        iUpdateFrozenGeometry();
    });
    connect(m_Frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_Syncing) return;
        m_Syncing = true;
        m_Header->resizeSection(col, size);
        m_Syncing = false;
        iUpdateFrozenGeometry();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_Frozen->setRowHeight(row, size); });
    // The two bars drive each other; this settles because a scroll bar given the value it already
    // has emits nothing.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_Frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_Frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);

    iBindModel();
    SetRowHeights(0, DefaultRowHeight());
    SetColCount(5);
    SetRowCount(5);
    SetOptions(Options() | goColSizing);
}

TStringGrid::~TStringGrid() = default;

// Attaches m_Model to both views. It runs again after a model change, because setModel gives the
// view a new selection model whose signals have to be connected anew.
void TStringGrid::iBindModel() {
    setModel(m_Model);
    m_Frozen->setModel(m_Model);
    // Comes after the overlay's own setModel, which would otherwise leave it with a separate
    // selection.
    m_Frozen->setSelectionModel(selectionModel());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // While m_Syncing is set the current cell is being moved by the grid's own code,
                // as in SetSelection, and OnSelectCell stays silent.
                if (m_Syncing || !current.isValid() || !OnSelectCell) return;
                bool canSelect = true;
                TApplication::Guard([&] { OnSelectCell(this, current.column(), current.row() + 1, canSelect); });
            });
    for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved,
                        &QAbstractItemModel::rowsInserted})
        connect(m_Model, signal, this, [this] { iUpdateFrozen(); });
    connect(m_Model, &QAbstractItemModel::modelReset, this, [this] { iUpdateFrozen(); });
    iUpdateFrozen();
}

// Null returns to the grid's own cells, and the model already shown is left alone. The previous
// model is detached, not deleted. Cells and Objects keep addressing the own cells whichever model
// is shown.
void TStringGrid::SetGridModel(TStringGridModel* model) {
    TStringGridModel* wanted = model ? model : m_Cells;
    if (wanted == m_Model) return;
    // Without this the former model would go on refreshing the overlay with its own changes.
    disconnect(m_Model, nullptr, this, nullptr);
    m_Model = wanted;
    iBindModel();
}

int TStringGrid::ColCount() const {
    return m_Model->columnCount();
}

int TStringGrid::RowCount() const {
    // The title counts as a row, so a grid over an empty model still has one.
    return m_Model->rowCount() + 1;
}

void TStringGrid::SetColCount(int count) {
    // RowCount includes the title, which is what SetCounts expects; passing the model's own count
    // would lose a row with each call.
    m_Model->SetCounts(count, RowCount());
}

void TStringGrid::SetRowCount(int count) {
    m_Model->SetCounts(ColCount(), count);
}

void TStringGrid::SetFixedCols(int count) {
    TDrawGrid::SetFixedCols(count);
    iUpdateFrozen();
    // The current cell may not lie in a fixed column, so it moves to the first scrolling one. If
    // no such column exists, SetCol ignores the request.
    if (currentIndex().isValid() && currentIndex().column() < FixedCols()) SetCol(FixedCols());
}

void TStringGrid::SetFixedRows(int) {
    // The title is the single fixed row, whatever number is asked for.
    TDrawGrid::SetFixedRows(1);
}

int TStringGrid::iTitleHeight() const {
    return m_Header->height();
}

// Row 0 is measured by the header and the others by the vertical header's section row - 1, in both
// cases without the grid line.
int TStringGrid::RowHeights(int row) const {
    if (row == 0) return std::max(0, iTitleHeight() - GridLineWidth());
    if (row < 0 || row >= RowCount()) return 0;
    return std::max(0, verticalHeader()->sectionSize(row - 1) - GridLineWidth());
}

void TStringGrid::SetRowHeights(int row, int height) {
    if (row == 0) {
        const int h = std::max(0, height) + GridLineWidth();
        // Both headers get the same height so that fixed and scrolling titles line up.
        // updateGeometries then moves the body below the new title, and the overlay follows.
        m_Header->setFixedHeight(h);
        m_Frozen->horizontalHeader()->setFixedHeight(h);
        updateGeometries();
        iUpdateFrozenGeometry();
    } else if (row > 0 && row < RowCount()) {
        verticalHeader()->resizeSection(row - 1, std::max(0, height) + GridLineWidth());
    }
}

void TStringGrid::SetOptions(unsigned options) {
    TDrawGrid::SetOptions(options);
    // The overlay's header is not made movable, so the titles of fixed columns cannot be dragged.
    m_Header->setSectionsMovable(options & goColMoving);
    const auto mode = (options & goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed;
    m_Header->setSectionResizeMode(mode);
    m_Frozen->horizontalHeader()->setSectionResizeMode(mode);
    // An editable grid edits a cell as soon as it is chosen (a click, the arrow keys) or typed over;
    // the editor opens with the cell's text selected, so that what is typed replaces it.
    setEditTriggers((options & goEditing)
                        ? QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

// Sums whole sections, lines included, since the overlay shows those too. More fixed columns than
// the grid has count as all of them.
int TStringGrid::iFrozenWidth() const {
    int width = 0;
    for (int c = 0; c < std::min(FixedCols(), ColCount()); ++c) width += m_Header->sectionSize(c);
    return width;
}

// Brings the overlay in line with the grid after columns, rows, the model or the number of fixed
// columns change: visible columns, widths, title height, row heights, then its place.
void TStringGrid::iUpdateFrozen() {
    const int cols = ColCount(), fixed = std::min(FixedCols(), cols);
    // Keeps the widths copied below from being sent back to the main header as if the user had
    // resized the overlay.
    m_Syncing = true;
    for (int c = 0; c < cols; ++c) {
        m_Frozen->setColumnHidden(c, c >= fixed);
        if (c < fixed) m_Frozen->setColumnWidth(c, m_Header->sectionSize(c));
    }
    m_Syncing = false;
    m_Frozen->horizontalHeader()->setFixedHeight(iTitleHeight());
    m_Frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Rows the model added take the main view's heights, which may differ from the default.
    for (int r = 0; r < m_Frozen->verticalHeader()->count(); ++r)
        m_Frozen->setRowHeight(r, verticalHeader()->sectionSize(r));
    iUpdateFrozenGeometry();
}

void TStringGrid::iUpdateFrozenGeometry() {
    // Fixed columns wider than the viewport are cut at its right edge.
    const int width = std::min(iFrozenWidth(), viewport()->width());
    if (width <= 0) {
        m_Frozen->hide();
        return;
    }
    // The overlay covers the title as well as the body, so it starts at the frame's inner top and
    // adds the title's height to the viewport's.
    m_Frozen->setGeometry(viewport()->x(), frameWidth(), width, viewport()->height() + iTitleHeight());
    // Repeats the scroll position after the resize, which can change the overlay's scroll range.
    m_Frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_Frozen->show();
    m_Frozen->raise();
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    TDrawGrid::resizeEvent(event);
    iUpdateFrozenGeometry();
}

// Qt calls this when headers or scroll bars change the viewport's place, and the overlay has to
// move with it.
void TStringGrid::updateGeometries() {
    TDrawGrid::updateGeometries();
    iUpdateFrozenGeometry();
}

// Lets Qt choose the next cell and corrects the choice when it falls in a fixed column; with no
// scrolling column the current cell stays.
QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex next = TDrawGrid::moveCursor(action, modifiers);
    if (next.isValid() && next.column() < FixedCols()) {
        if (FixedCols() >= ColCount()) return currentIndex();
        // Shift+Tab from a row's first cell goes to the last cell of the row before (none: it
        // stays, and the focus goes on to the previous field).
        if (action == MovePrevious && next.row() == currentIndex().row())
            return next.row() > 0 ? m_Model->index(next.row() - 1, ColCount() - 1) : QModelIndex();
        // Other moves, such as Home, stop at the first cell that scrolls.
        next = m_Model->index(next.row(), FixedCols());
    }
    return next;
}

void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    // A fixed column needs no scrolling, so the first scrolling one is used instead. The inner
    // minimum keeps the lower bound from exceeding the upper, which std::clamp requires.
    const int col = std::clamp(index.column(), std::min(FixedCols(), ColCount() - 1), ColCount() - 1);
    const QModelIndex target = m_Model->index(index.row(), col);
    TDrawGrid::scrollTo(target, hint);
    // A column scrolled under the fixed ones comes out to their right.
    const int left = visualRect(target).left(), frozen = iFrozenWidth();
    // Qt counts the area under the overlay as visible. With 65 pixels of fixed columns and a cell
    // starting at 40, the bar goes back by 25; this relies on the horizontal scrolling being per
    // pixel.
    if (col >= FixedCols() && left < frozen)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozen - left));
}

TRect TStringGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return TRect{};
    // Fixed columns take their unscrolled position in the header; the others include the scroll
    // offset. Likewise the title stays at y = 0 while body rows scroll below it.
    const int x = col < FixedCols() ? m_Header->sectionPosition(col) : columnViewportPosition(col);
    const int y = row == 0 ? 0 : rowViewportPosition(row - 1) + iTitleHeight();
    return TRect{x, y, x + ColWidths(col), y + RowHeights(row)};
}

// Takes client coordinates, with the title at the top, and gives -1 for both results when the
// point is in no cell.
void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    int c = -1;
    const int frozen = iFrozenWidth();
    if (x >= 0 && x < frozen) {
        // Under the overlay columnAt would name the column scrolled beneath it, so the widths are
        // added up instead: with fixed sections of 30 and 40, x = 50 is past 30 but before 70,
        // hence column 1.
        for (int k = 0, right = 0; k < std::min(FixedCols(), ColCount()); ++k) {
            right += m_Header->sectionSize(k);
            if (x < right) {
                c = k;
                break;
            }
        }
    } else if (x >= frozen) {
        c = columnAt(x);
    }
    int r = -1;
    if (y >= 0 && y < iTitleHeight()) r = 0;
    else if (y >= iTitleHeight() && rowAt(y - iTitleHeight()) >= 0) r = rowAt(y - iTitleHeight()) + 1;
    if (c < 0 || r < 0) return;
    col = c;
    row = r;
}

QPoint TStringGrid::ClientOrigin() const {
    // The client area starts at the title's top, above Qt's viewport, so both screen conversions
    // shift by the title's height.
    return viewport()->geometry().topLeft() - QPoint(0, iTitleHeight());
}

TPoint TStringGrid::ScreenToClient(TPoint screen) const {
    QPoint p = mapFromGlobal(QPoint(screen.x, screen.y)) - ClientOrigin();
    return TPoint{p.x(), p.y()};
}

TPoint TStringGrid::ClientToScreen(TPoint client) const {
    QPoint p = mapToGlobal(ClientOrigin() + QPoint(client.x, client.y));
    return TPoint{p.x(), p.y()};
}

// Finds which of four widgets lies at a client point, title or body, overlay or main view, and
// sets `local` to that widget's own coordinates. In the body the title's height is taken off y; x
// is the same in each.
QWidget* TStringGrid::ReceiverAt(TPoint client, QPoint& local) const {
    const bool title = client.y < iTitleHeight();
    const bool fixed = m_Frozen->isVisible() && client.x < m_Frozen->width();
    QAbstractItemView* view = fixed ? static_cast<QAbstractItemView*>(m_Frozen) : const_cast<TStringGrid*>(this);
    if (title) {
        local = QPoint(client.x, client.y);
        return static_cast<QTableView*>(view)->horizontalHeader()->viewport();
    }
    local = QPoint(client.x, client.y - iTitleHeight());
    return view->viewport();
}

int TStringGrid::Col() const {
    // Without a current cell, Col and Row name the first cell that can be chosen: the first
    // scrolling column and row 1.
    return currentIndex().isValid() ? currentIndex().column() : FixedCols();
}

int TStringGrid::Row() const {
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

void TStringGrid::SetCol(int col) {
    // Fixed or absent columns are ignored. The check on the index below covers a grid without body
    // rows, where Row() gives 1 but no such row exists.
    if (col < FixedCols() || col >= ColCount()) return;
    QModelIndex at = m_Model->index(Row() - 1, col);
    if (at.isValid()) setCurrentIndex(at);
}

void TStringGrid::SetRow(int row) {
    if (row < 1 || row >= RowCount()) return;
    QModelIndex at = m_Model->index(row - 1, std::max(Col(), FixedCols()));
    if (at.isValid()) setCurrentIndex(at);
}

// Makes a cell current again without raising OnSelectCell, for a handler that wants to hold the
// user there.
void TStringGrid::KeepCell(int col, int row) {
    const QModelIndex at = m_Model->index(row - 1, col);
    if (!at.isValid()) return;
    m_Syncing = true;
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    m_Syncing = false;
    // A click selects the cell it pressed once its press is over: the cell kept is selected again.
    QTimer::singleShot(0, this, [this, col, row] {
        // By the time the timer fires another cell may have been chosen, and that choice is
        // respected.
        if (Col() == col && Row() == row) SetSelection({col, row, col, row});
    });
}

// Returns the smallest rectangle in grid rows that encloses the selected ranges, or the current
// cell when nothing is selected. Columns 1 to 2 in model rows 0 to 1 plus column 4 in model row 3
// give columns 1 to 4, rows 1 to 4.
TGridRect TStringGrid::Selection() const {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) return TGridRect{Col(), Row(), Col(), Row()};
    TGridRect r{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange& range : selection) {
        r.Left = std::min(r.Left, range.left());
        r.Right = std::max(r.Right, range.right());
        r.Top = std::min(r.Top, range.top() + 1);
        r.Bottom = std::max(r.Bottom, range.bottom() + 1);
    }
    // Selecting whole rows takes in the fixed columns; they are cut off here, so with one fixed
    // column Left goes from 0 to 1, though not beyond Right.
    r.Left = std::max(r.Left, std::min(FixedCols(), r.Right));
    return r;
}

// A rectangle touching the title or reaching outside the grid has an invalid corner and is
// ignored. OnSelectCell is not raised.
void TStringGrid::SetSelection(const TGridRect& rect) {
    QModelIndex topLeft = m_Model->index(rect.Top - 1, rect.Left);
    QModelIndex bottomRight = m_Model->index(rect.Bottom - 1, rect.Right);
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    m_Syncing = true;
    // The current cell moves first and without touching the selection; the next call then replaces
    // the selection with the whole rectangle.
    selectionModel()->setCurrentIndex(bottomRight, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    m_Syncing = false;
}

std::string TStringGrid::CellText(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
    return row == 0 ? m_Model->Title(col) : m_Model->Text(col, row - 1);
}

std::string TStringGrid::Cells(int col, int row) const {
    return m_Cells->Cell(col, row);
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    m_Cells->SetCell(col, row, text);
}

intptr_t TStringGrid::Objects(int col, int row) const {
    return m_Cells->Object(col, row);
}

void TStringGrid::SetObjects(int col, int row, intptr_t object) {
    m_Cells->SetObject(col, row, object);
}

// Climbs to the topmost parent and returns a form's own class name, or Qt's class name for another
// kind of widget. A grid without a parent gives an empty text.
std::string TStringGrid::OutermostParentClassName() const {
    QWidget* outer = parentWidget();
    if (!outer) return {};
    while (outer->parentWidget()) outer = outer->parentWidget();
    if (auto* form = dynamic_cast<TForm*>(outer)) return form->ClassName();
    return outer->metaObject()->className();
}

void TStringGrid::SetCursor(TCursor cursor) {
    m_Cursor = cursor;
    viewport()->setCursor(QCursor(ShapeOf(cursor)));
    // The overlay is a separate widget above the viewport, so it needs the cursor set as well.
    m_Frozen->viewport()->setCursor(QCursor(ShapeOf(cursor)));
}

namespace {
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}
} // namespace

// Receives presses from the body, the headers and the overlay, already in client coordinates. A
// left press on a fixed cell below the title may begin a row drag when goRowMoving is on; this is
// noted even without an OnMouseDown handler.
void TStringGrid::iMouseDown(QMouseEvent* event, QPoint client) {
    m_RowDrag = -1;
    if ((Options() & goRowMoving) && event->button() == Qt::LeftButton) {
        int col, row;
        MouseToCell(client.x(), client.y(), col, row);
        if (col >= 0 && col < FixedCols() && row >= 1) m_RowDrag = row;
    }
    if (!OnMouseDown) return;
    TApplication::Guard([&] {
        OnMouseDown(this, ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), client.x(),
                    client.y());
    });
}

void TStringGrid::iMouseMove(QMouseEvent* event, QPoint client) {
    if (!OnMouseMove) return;
    TApplication::Guard(
        [&] { OnMouseMove(this, ShiftStateOf(event->modifiers(), event->buttons()), client.x(), client.y()); });
}

void TStringGrid::iMouseUp(QMouseEvent* event, QPoint client) {
    if (m_RowDrag >= 1 && event->button() == Qt::LeftButton) {
        const int from = m_RowDrag;
        m_RowDrag = -1;
        int col, row;
        MouseToCell(client.x(), client.y(), col, row);
        // A release on the starting row, on the title or outside the cells is no drag and goes on
        // to OnMouseUp; a completed drag does not.
        if (row >= 1 && row != from) {
            iRowDragged(from, row);
            return;
        }
    }
    if (!OnMouseUp) return;
    TApplication::Guard([&] {
        OnMouseUp(this, ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), client.x(),
                  client.y());
    });
}

void TStringGrid::iColumnDragged(int from, int to) {
    const int fixed = FixedCols();
    // A column dropped among the fixed ones lands in the first scrolling position; a fixed column
    // itself cannot move.
    to = std::max(to, fixed);
    if (from < fixed || from == to || from >= ColCount() || to >= ColCount()) return;
    // The column takes its width along.
    std::vector<int> widths;
    for (int c = 0; c < ColCount(); ++c) widths.push_back(m_Header->sectionSize(c));
    const int moved = widths[size_t(from)];
    widths.erase(widths.begin() + from);
    // The index is right after the erase: widths 10, 20, 30, 40 moved from 1 to 3 become 10, 30,
    // 40, 20. Columns outside that span keep their size.
    widths.insert(widths.begin() + to, moved);
    for (int c = std::min(from, to); c <= std::max(from, to); ++c) m_Header->resizeSection(c, widths[size_t(c)]);
    // The data moves before OnColumnMoved, so the handler finds the new order, and Changed comes
    // last so that the repaint includes what the handler altered.
    m_Model->MoveColumn(from, to);
    if (OnColumnMoved) TApplication::Guard([&] { OnColumnMoved(this, from, to); });
    m_Model->Changed();
}

void TStringGrid::iRowDragged(int from, int to) {
    if (from < 1 || to < 1 || from == to || from >= RowCount() || to >= RowCount()) return;
    // Same order as for columns: move, tell the handler, then announce the change.
    m_Model->MoveRow(from, to);
    if (OnRowMoved) TApplication::Guard([&] { OnRowMoved(this, from, to); });
    m_Model->Changed();
    viewport()->update();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    // Qt handles the press first, so the current cell is already updated when OnMouseDown runs.
    // Adding the title's height turns the viewport position into client coordinates.
    TDrawGrid::mousePressEvent(event);
    iMouseDown(event, event->position().toPoint() + QPoint(0, iTitleHeight()));
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    TDrawGrid::mouseMoveEvent(event);
    iMouseMove(event, event->position().toPoint() + QPoint(0, iTitleHeight()));
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    TDrawGrid::mouseReleaseEvent(event);
    iMouseUp(event, event->position().toPoint() + QPoint(0, iTitleHeight()));
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (!PopupMenu) return TDrawGrid::contextMenuEvent(event);
    // The position is global, so it also holds when the overlay forwards the event.
    PopupMenu->Popup(event->globalPos().x(), event->globalPos().y());
    event->accept();
}
