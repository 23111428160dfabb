#include "Grids.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

// --- Own table ----------------------------------------------------------------------------

int TDrawGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Rows;
}

int TDrawGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Cols;
}

QVariant TDrawGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    auto it = m_Texts.find({index.row(), index.column()});
    return it == m_Texts.end() ? QVariant() : QVariant(ToQ(it->second));
}

void TDrawGridModel::SetCounts(int cols, int rows) {
    cols = std::max(0, cols);
    rows = std::max(0, rows);
    if (cols < m_Cols) {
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
    std::erase_if(m_Texts, [&](const auto& e) { return e.first.first >= m_Rows || e.first.second >= m_Cols; });
}

void TDrawGridModel::SetText(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= m_Cols || row >= m_Rows) return;
    if (text.empty()) m_Texts.erase({row, col});
    else m_Texts[{row, col}] = text;
    QModelIndex at = index(row, col);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

std::string TDrawGridModel::Text(int col, int row) const {
    auto it = m_Texts.find({row, col});
    return it == m_Texts.end() ? std::string() : it->second;
}

// --- Grid ---------------------------------------------------------------------------------

class TDrawGridDelegate : public QStyledItemDelegate {
public:
    explicit TDrawGridDelegate(TDrawGrid* grid) : QStyledItemDelegate(grid), m_Grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        m_Grid->iPaintCell(painter, option.rect, index.column(), index.row(), option.state & QStyle::State_Selected,
                           option.state & QStyle::State_HasFocus);
    }

private:
    TDrawGrid* m_Grid;
};

TDrawGrid::TDrawGrid(QWidget* parent)
    : QTableView(parent), m_Own(new TDrawGridModel(this)), m_Measure(nullptr, this), m_Canvas(&m_Measure) {
    setModel(m_Own);
    setItemDelegate(new TDrawGridDelegate(this));
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->hide();
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Interactive);
    }
    m_Font = FromQFont(font());
    m_Measure.Font = m_Font;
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

void TDrawGrid::iResetSections(bool cols, bool rows) {
    if (cols) {
        horizontalHeader()->setDefaultSectionSize(m_DefaultColWidth + m_LineWidth);
        for (int c = 0; c < ColCount(); ++c) horizontalHeader()->resizeSection(c, m_DefaultColWidth + m_LineWidth);
    }
    if (rows) {
        verticalHeader()->setDefaultSectionSize(m_DefaultRowHeight + m_LineWidth);
        for (int r = 0; r < RowCount(); ++r) verticalHeader()->resizeSection(r, m_DefaultRowHeight + m_LineWidth);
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

void TDrawGrid::SetGridLineWidth(int width) {
    std::vector<int> cols, rows;
    for (int c = 0; c < ColCount(); ++c) cols.push_back(ColWidths(c));
    for (int r = 0; r < RowCount(); ++r) rows.push_back(RowHeights(r));
    m_LineWidth = std::max(0, width);
    horizontalHeader()->setDefaultSectionSize(m_DefaultColWidth + m_LineWidth);
    verticalHeader()->setDefaultSectionSize(m_DefaultRowHeight + m_LineWidth);
    for (size_t c = 0; c < cols.size(); ++c) SetColWidths(int(c), cols[c]);
    for (size_t r = 0; r < rows.size(); ++r) SetRowHeights(int(r), rows[r]);
}

void TDrawGrid::SetOptions(unsigned options) {
    m_Options = options;
    setSelectionBehavior(options & goRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(options & goRangeSelect ? QAbstractItemView::ContiguousSelection
                                             : QAbstractItemView::SingleSelection);
    Refresh();
}

void TDrawGrid::SetFont(const TFont& font) {
    m_Font = font;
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

TRect TDrawGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return TRect{};
    int x = columnViewportPosition(col);
    int y = rowViewportPosition(row);
    return TRect{x, y, x + ColWidths(col), y + RowHeights(row)};
}

void TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = columnAt(x);
    row = rowAt(y);
    if (col < 0 || row < 0) col = row = -1;
}

TPoint TDrawGrid::ScreenToClient(TPoint screen) const {
    QPoint p = viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return TPoint{p.x(), p.y()};
}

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

std::string TDrawGrid::CellText(int col, int row) const {
    if (!model()) return {};
    return FromQ(model()->data(model()->index(row, col), Qt::DisplayRole).toString());
}

void TDrawGrid::SetCellText(int col, int row, const std::string& text) {
    m_Own->SetText(col, row, text);
}

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, unsigned state) {
    if (OnDrawCell) {
        OnDrawCell(this, col, row, rect, state);
        return;
    }
    if (DefaultDrawing) m_Canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, CellText(col, row));
}

void TDrawGrid::iPaintCell(QPainter* painter, const QRect& area, int col, int row, bool selected, bool focused) {
    bool fixed = col < m_FixedCols || row < m_FixedRows;
    unsigned state = fixed ? gdFixed : ((selected ? gdSelected : 0) | (focused ? gdFocused : 0));
    TRect rect{area.left(), area.top(), area.left() + area.width() - m_LineWidth,
               area.top() + area.height() - m_LineWidth};
    TCanvas canvas(painter);
    canvas.Font = m_Font;
    canvas.Brush.Color = fixed ? FixedColor : Color;
    if (state & gdSelected) {
        canvas.Brush.Color = FromQColor(palette().color(QPalette::Highlight));
        canvas.Font.Color = FromQColor(palette().color(QPalette::HighlightedText));
    }
    m_Canvas = &canvas;
    painter->save();
    TApplication::Guard([&] {
        if (DefaultDrawing) canvas.FillRect(rect);
        DrawCell(col, row, rect, state);
    });
    painter->restore();
    m_Canvas = &m_Measure;
    if (m_LineWidth <= 0) return;
    QColor line = ToQColor(fixed ? 0x808080 : LineColor);
    if (m_Options & (fixed ? goFixedVertLine : goVertLine))
        painter->fillRect(QRect(rect.Right, area.top(), m_LineWidth, area.height()), line);
    if (m_Options & (fixed ? goFixedHorzLine : goHorzLine))
        painter->fillRect(QRect(area.left(), rect.Bottom, area.width(), m_LineWidth), line);
}
