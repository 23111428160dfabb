// The owner-drawn grid: the base of every grid of the system (the string grids of the grid
// view and of the views stand on it), so that printing and the fitting routines take any.
//
// It is a Qt table view. Rows and columns count the fixed ones, as the platform's grids do;
// the view's own headers stay hidden. A column's width (ColWidths) excludes the grid line that
// follows it (GridLineWidth), so a column takes ColWidths + GridLineWidth pixels. Each cell is
// painted through DrawCell, which raises OnDrawCell with the grid's Canvas bound to the painter.
// By default the grid serves its own table of row and column counts and optional cell texts;
// a subclass may set a model of its own (the counts and texts then come from it).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include "Canvas.h"
#include "Controls.h"
#include "Menus.h"

// Grid options.
constexpr unsigned goFixedVertLine = 0x1;
constexpr unsigned goFixedHorzLine = 0x2;
constexpr unsigned goVertLine = 0x4;
constexpr unsigned goHorzLine = 0x8;
constexpr unsigned goRangeSelect = 0x10;
constexpr unsigned goDrawFocusSelected = 0x20;
constexpr unsigned goRowSizing = 0x40;
constexpr unsigned goColSizing = 0x80;
constexpr unsigned goRowMoving = 0x100;
constexpr unsigned goColMoving = 0x200;
constexpr unsigned goEditing = 0x400;
constexpr unsigned goRowSelect = 0x1000;

// Cell draw states.
constexpr unsigned gdSelected = 0x1;
constexpr unsigned gdFocused = 0x2;
constexpr unsigned gdFixed = 0x4;

class TDrawGrid;
using TDrawCellEvent = std::function<void(QObject* sender, int col, int row, TRect rect, unsigned state)>;

// A table model whose counts are set from outside; changes are signalled as insertions and
// removals at the end.
class TCountedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

protected:
    void iSetCounts(int cols, int rows);
    int m_Cols = 0;
    int m_Rows = 0;
};

// The grid's own table: counts and optional texts (DisplayRole).
class TDrawGridModel : public TCountedTableModel {
    Q_OBJECT
public:
    explicit TDrawGridModel(QObject* parent = nullptr) : TCountedTableModel(parent) {}
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void SetCounts(int cols, int rows);
    void SetText(int col, int row, const std::string& text);
    std::string Text(int col, int row) const;

private:
    std::map<std::pair<int, int>, std::string> m_Texts; // (row, col)
};

class TDrawGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr);
    ~TDrawGrid() override;

    virtual int ColCount() const;
    virtual int RowCount() const;
    // Change the grid's own table (a grid over another model sizes itself from it).
    virtual void SetColCount(int count);
    virtual void SetRowCount(int count);
    int FixedCols() const { return m_FixedCols; }
    int FixedRows() const { return m_FixedRows; }
    virtual void SetFixedCols(int count);
    virtual void SetFixedRows(int count);

    int DefaultColWidth() const { return m_DefaultColWidth; }
    int DefaultRowHeight() const { return m_DefaultRowHeight; }
    // Every column (row) takes the new default.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    virtual int RowHeights(int row) const;
    void SetColWidths(int col, int width);
    virtual void SetRowHeights(int row, int height);
    int GridLineWidth() const { return m_LineWidth; }
    void SetGridLineWidth(int width);

    unsigned Options() const { return m_Options; }
    virtual void SetOptions(unsigned options);
    const TFont& Font() const { return m_Font; }
    void SetFont(const TFont& font);
    TColor Color = 0xFFFFFF;
    TColor FixedColor = 0xF0F0F0;
    TColor LineColor = 0xC0C0C0;

    int Width() const { return width(); }
    int Height() const { return height(); }
    // The drawing area (the grid without its border and scroll bars).
    int ClientWidth() const;
    int ClientHeight() const;
    // A cell's rectangle in client coordinates (grid line excluded); empty out of range.
    virtual TRect CellRect(int col, int row) const;
    // The cell at a client point; -1 and -1 outside the cells.
    virtual void MouseToCell(int x, int y, int& col, int& row) const;
    // The client point of a screen point, and back.
    virtual TPoint ScreenToClient(TPoint screen) const;
    virtual TPoint ClientToScreen(TPoint client) const;

    virtual int Col() const;
    virtual int Row() const;
    virtual void SetCol(int col);
    virtual void SetRow(int row);

    // A cell's text: its model's display text.
    virtual std::string CellText(int col, int row) const;
    // Texts of the grid's own table.
    void SetCellText(int col, int row, const std::string& text);

    // Valid while a cell is drawn (OnDrawCell); a measuring canvas otherwise.
    TCanvas* Canvas() { return m_Canvas; }
    TDrawCellEvent OnDrawCell;
    // The background (and, without OnDrawCell, the text) is drawn before DrawCell.
    bool DefaultDrawing = true;

    void Refresh() { viewport()->update(); }

    TDrawGridModel* OwnModel() const { return m_Own; }

protected:
    // Raises OnDrawCell; without one, writes the cell's text.
    virtual void DrawCell(int col, int row, const TRect& rect, unsigned state);
    // Paints grid cell (col, row) into `area` of the painter: background, DrawCell, grid lines.
    void iPaintCell(QPainter* painter, const QRect& area, int col, int row, bool selected, bool focused);

private:
    friend class TDrawGridDelegate;
    void iResetSections(bool cols, bool rows);

    TDrawGridModel* m_Own;
    int m_FixedCols = 1;
    int m_FixedRows = 1;
    int m_DefaultColWidth = 64;
    int m_DefaultRowHeight = 24;
    int m_LineWidth = 1;
    unsigned m_Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TFont m_Font;
    TCanvas m_Measure;
    TCanvas* m_Canvas;
};

// ---------------------------------------------------------------------------------------------
// String grid

// The selected cells of a grid, in grid columns and rows.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

using TMovedEvent = std::function<void(QObject* sender, int from, int to)>;
using TMouseMoveEvent = std::function<void(QObject* sender, TShiftState shift, int x, int y)>;
using TMouseEvent = std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TSelectCellEvent = std::function<void(QObject* sender, int col, int row, bool& canSelect)>;

// What a string grid shows: its counts, the title of each column (grid row 0) and the text of
// each data cell (grid row r is the model's row r - 1). A string grid keeps its own texts in one
// (TStringGridCells); a view over other data gives it a model of its own.
class TStringGridModel : public TCountedTableModel {
    Q_OBJECT
public:
    using TCountedTableModel::TCountedTableModel;

    // Grid counts: `rows` counts the title row, so the model has rows - 1 data rows.
    virtual void SetCounts(int cols, int rows);
    virtual std::string Title(int col) const = 0;
    virtual std::string Text(int col, int dataRow) const = 0;
    // A column was dragged from `from` to `to`: a model that keeps texts moves them.
    virtual void MoveColumn(int from, int to);
    // Grid row `from` was dragged to `to` (both 1 or more): a model that keeps texts moves them.
    virtual void MoveRow(int from, int to);
    // Everything shown may have changed (texts and titles).
    void Changed();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// The texts and objects of a string grid's cells, row 0 holding the titles.
class TStringGridCells : public TStringGridModel {
    Q_OBJECT
public:
    using TStringGridModel::TStringGridModel;
    void SetCounts(int cols, int rows) override;
    std::string Title(int col) const override { return Cell(col, 0); }
    std::string Text(int col, int dataRow) const override { return Cell(col, dataRow + 1); }
    void MoveColumn(int from, int to) override;
    void MoveRow(int from, int to) override;

    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    intptr_t Object(int col, int row) const;
    void SetObject(int col, int row, intptr_t object);

private:
    std::map<std::pair<int, int>, std::string> m_Texts;   // (row, col)
    std::map<std::pair<int, int>, intptr_t> m_Objects;    // (row, col)
};

class TStringGridHeader;
class TStringGridFrozen;

// The platform's string grid on a Qt table view. Row 0, the title row, is the view's header,
// so it stays in place while the rows scroll; the fixed columns (FixedCols) stay at the left
// while the columns scroll. Client coordinates start at the header's top-left corner. Counts
// include the title row and the fixed columns, as the platform's grids count them. Mouse events
// over any part of the grid (titles, fixed columns, cells) reach OnMouseMove and OnMouseUp in
// client coordinates; a title dragged to another place raises OnColumnMoved (and no OnMouseUp),
// and the current cell's change raises OnSelectCell. With goRowMoving a data row dragged by its
// fixed cell to another data row moves there and raises OnRowMoved (the title row stays).
class TStringGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // The model shown; null goes back to the grid's own cells.
    void SetGridModel(TStringGridModel* model);
    TStringGridModel* GridModel() const { return m_Model; }
    TStringGridCells* OwnCells() const { return m_Cells; }

    int ColCount() const override;
    int RowCount() const override;
    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    void SetFixedCols(int count) override;
    // The title row is the only fixed row.
    void SetFixedRows(int count) override;
    int RowHeights(int row) const override;
    void SetRowHeights(int row, int height) override;
    void SetOptions(unsigned options) override;

    TRect CellRect(int col, int row) const override;
    void MouseToCell(int x, int y, int& col, int& row) const override;
    TPoint ScreenToClient(TPoint screen) const override;
    TPoint ClientToScreen(TPoint client) const override;
    // The top-left corner of the client area inside the grid widget.
    QPoint ClientOrigin() const;

    // The current cell never lies in the title row or a fixed column.
    int Col() const override;
    int Row() const override;
    void SetCol(int col) override;
    void SetRow(int row) override;
    // The current cell goes back to (col, row) without OnSelectCell, selected: a cell editor that
    // refused to be left keeps its cell, whatever cell a key or a click had made current.
    void KeepCell(int col, int row);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& rect);

    std::string CellText(int col, int row) const override;
    // The grid's own cells (nothing when another model is shown).
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);
    intptr_t Objects(int col, int row) const;
    void SetObjects(int col, int row, intptr_t object);

    std::string Name() const { return FromQ(objectName()); }
    void SetName(const std::string& name) { setObjectName(ToQ(name)); }
    int Tag = 0;
    // The run-time class name of the outermost control holding the grid; empty without one.
    std::string OutermostParentClassName() const;
    // Shown at the mouse on a right click when set.
    QPointer<TPopupMenu> PopupMenu;
    int TextWidth(const std::string& text) { return Canvas()->TextWidth(text); }
    TCursor Cursor() const { return m_Cursor; }
    void SetCursor(TCursor cursor);

    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TSelectCellEvent OnSelectCell;

    // The widget that takes the mouse at a client point, and that point in its coordinates.
    QWidget* ReceiverAt(TPoint client, QPoint& local) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    friend class TStringGridDelegate;
    friend class TStringGridHeader;
    friend class TStringGridFrozen;

    // Mouse events of every part, with their position in client coordinates.
    void iMouseDown(QMouseEvent* event, QPoint client);
    void iMouseMove(QMouseEvent* event, QPoint client);
    void iMouseUp(QMouseEvent* event, QPoint client);
    void iColumnDragged(int from, int to);
    void iRowDragged(int from, int to);
    void iPaintGridCell(QPainter* painter, const QRect& area, int col, int row, bool selected, bool focused) {
        iPaintCell(painter, area, col, row, selected, focused);
    }
    int iTitleHeight() const;
    int iFrozenWidth() const;
    void iBindModel();
    void iUpdateFrozen();
    void iUpdateFrozenGeometry();

    TStringGridCells* m_Cells;
    TStringGridModel* m_Model;
    TStringGridHeader* m_Header;
    TStringGridFrozen* m_Frozen;
    TCursor m_Cursor = crDefault;
    bool m_Syncing = false;
    int m_RowDrag = -1;   // the data row pressed in a fixed cell while rows may move
};

