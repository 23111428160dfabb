/*
 * Shows a table of counters in a four-column grid under one fixed title row. The constructor
 * prepares the titles and widths while employee and plan are still null; Execute then sets both
 * and fills the rows once. Column widths are refitted after filling and whenever the frame is
 * resized.
 */
#include "Tyearcounter.h"

#include <algorithm>

#include <QVBoxLayout>

#include "Graphicsmgr.h"
#include "Grids.h"
#include "Rutinasfecha.h"
#include "Yearcounters.h"

namespace {
constexpr TColor kCream = 0xF0FBFF;
}

TYearCounter::TYearCounter(QWidget* owner) : TFrame(owner) {
    setObjectName("YearCounter");
    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->SetColCount(4);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(20);
    Grid->SetOptions(Grid->Options() | goRowSelect | goColSizing);
    Grid->Color = kCream;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    // Must come before iInitGrid, which loops over m_Cols and sizes the last column by it.
    m_Cols = Grid->ColCount();
    iInitGrid();
    OnResize = [this](QObject*) { FrameResize(); };
    FollowSizeOf(Grid);
}

void TYearCounter::iInitGrid() {
    Grid->SetRowCount(1);
    const TYearCounterRow titles = YearCounterTitles();
    for (int c = 0; c < m_Cols; ++c) Grid->SetCells(c, 0, titles[static_cast<size_t>(c)]);
    // The trailing zeros are there for width alone: they leave room beyond the title text.
    Grid->SetColWidths(0, Grid->TextWidth(" Orden000"));
    Grid->SetColWidths(m_Cols - 1, Grid->TextWidth(" Valor000"));
}

// Without rows the grid keeps its title row alone. Otherwise the count is one more than the data,
// so 12 rows make 13 and data row 0 lands in grid row 1.
void TYearCounter::iFillCounters() {
    const auto rows = YearCounterRows(m_Worker, m_Plann, RutinasFecha::StartViewDate);
    if (rows.empty()) return;
    Grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < m_Cols; ++c) Grid->SetCells(c, static_cast<int>(r) + 1, rows[r][static_cast<size_t>(c)]);
    // The values are never cut: the last column grows to the widest of them.
    for (const auto& row : rows)
        Grid->SetColWidths(m_Cols - 1, std::max(Grid->ColWidths(m_Cols - 1), Grid->TextWidth(row.back() + "00")));
    // The last column may just have grown, so the columns are fitted to the frame again.
    FrameResize();
}

void TYearCounter::FrameResize() {
    TGraphics::TestResizeWidth1(this, Grid);
}

TYearCounter* TYearCounter::Execute(QWidget* parent, TWorker* worker, TPlann* plan) {
    auto* frame = new TYearCounter(parent);
    frame->EmbedInto(parent);
    frame->m_Worker = worker;
    frame->m_Plann = plan;
    frame->iFillCounters();
    return frame;
}
