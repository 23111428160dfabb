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
#include <QTableView>

#include "Canvas.h"
#include "Controls.h"

// Grid options.
constexpr unsigned goFixedVertLine = 0x1;
constexpr unsigned goFixedHorzLine = 0x2;
constexpr unsigned goVertLine = 0x4;
constexpr unsigned goHorzLine = 0x8;
constexpr unsigned goRangeSelect = 0x10;
constexpr unsigned goDrawFocusSelected = 0x20;
constexpr unsigned goRowSizing = 0x40;
constexpr unsigned goColSizing = 0x80;
constexpr unsigned goRowSelect = 0x1000;

// Cell draw states.
constexpr unsigned gdSelected = 0x1;
constexpr unsigned gdFocused = 0x2;
constexpr unsigned gdFixed = 0x4;

class TDrawGrid;
using TDrawCellEvent = std::function<void(QObject* sender, int col, int row, TRect rect, unsigned state)>;

// The grid's own table: counts and optional texts (DisplayRole).
class TDrawGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDrawGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void SetCounts(int cols, int rows);
    void SetText(int col, int row, const std::string& text);
    std::string Text(int col, int row) const;

private:
    int m_Cols = 0;
    int m_Rows = 0;
    std::map<std::pair<int, int>, std::string> m_Texts; // (row, col)
};

class TDrawGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr);
    ~TDrawGrid() override;

    int ColCount() const;
    int RowCount() const;
    // Change the grid's own table (a grid over another model sizes itself from it).
    virtual void SetColCount(int count);
    virtual void SetRowCount(int count);
    int FixedCols() const { return m_FixedCols; }
    int FixedRows() const { return m_FixedRows; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    int DefaultColWidth() const { return m_DefaultColWidth; }
    int DefaultRowHeight() const { return m_DefaultRowHeight; }
    // Every column (row) takes the new default.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    int RowHeights(int row) const;
    void SetColWidths(int col, int width);
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return m_LineWidth; }
    void SetGridLineWidth(int width);

    unsigned Options() const { return m_Options; }
    void SetOptions(unsigned options);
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
    TRect CellRect(int col, int row) const;
    // The cell at a client point; -1 and -1 outside the cells.
    void MouseToCell(int x, int y, int& col, int& row) const;
    // The client point of a screen point.
    TPoint ScreenToClient(TPoint screen) const;

    int Col() const;
    int Row() const;
    void SetCol(int col);
    void SetRow(int row);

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

private:
    friend class TDrawGridDelegate;
    void iPaintCell(QPainter* painter, const QRect& area, int col, int row, bool selected, bool focused);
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
