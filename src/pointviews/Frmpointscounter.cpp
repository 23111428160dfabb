/*
 * Builds the counter's toolbar and grid and fills them from the table that LayPointsCounter
 * returns for the view window. The constructor lays that table without a manager, which gives the
 * grid its first columns; Execute then sets the manager and calls ShowList for the real rows and
 * the hours label. Both fills end in FrameResize, which also serves the contract button. m_Cells
 * keeps the last table, from which the expand button computes its widths.
 */
#include "Frmpointscounter.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Graphicsmgr.h"
#include "Pointsgrid.h"
#include "Rutinasfecha.h"
#include "Tcursorsmgr.h"

TPointsCounter::TPointsCounter(QWidget* owner) : TFrame(owner) {
    SetName("PointsCounter");
    resize(612, 342);
    setMinimumWidth(350);
    ToolBar = MakeViewToolBar(this);
    butExpand = AddToolButton(ToolBar, "butExpand", "Autoajusta las columnas", QStyle::SP_ArrowRight);
    butContract = AddToolButton(ToolBar, "butContract", "Vuelve las columnas a su ancho original", QStyle::SP_ArrowLeft);
    ToolBar->addSeparator();
    tbPrint = AddToolButton(ToolBar, "tbPrint", "Imprime los datos mostrados en el reporte", QStyle::SP_DialogSaveButton);
    lbCountHours = AddHoursLabel(ToolBar, "", true);
    lbCountHours->setText("<N/A>");
    Grid = new TStringGrid(this);
    StyleViewGrid(Grid, "Grid", clCream, 50, goFixedVertLine | goFixedHorzLine | goVertLine | goColSizing,
                  "Lista de puntos existentes en el calendario");
    Grid->SetGridLineWidth(0);
    StackView(this, ToolBar, Grid);
    OnClick(butExpand, [this] { butExpandClick(); });
    OnClick(butContract, [this] { butContractClick(); });
    OnClick(tbPrint, [this] { tbPrintClick(); });
    OnResize = [this](QObject* s) { FrameResize(s); };
    FollowSizeOf(Grid);
    // Runs last because it fills and measures Grid, which has to exist by then.
    iCreateTable();
}

TPointsCounter::~TPointsCounter() {
    m_PointMgr = nullptr;
}

TPointsCounter* TPointsCounter::Execute(QWidget* parent, TBasicPointMgr* mgr) {
    auto* frame = new TPointsCounter(parent);
    frame->EmbedInto(parent);
    frame->m_PointMgr = mgr;
    frame->ShowList();
    return frame;
}

void TPointsCounter::iCreateTable() {
    m_Cells = LayPointsCounter(nullptr, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate).Cells;
    FillGrid(Grid, m_Cells);
    // These two starting widths matter later: FrameResize reads them back from the grid instead of
    // computing them.
    Grid->SetColWidths(0, Grid->TextWidth(PointsWidths::CounterMonth));
    Grid->SetColWidths(1, Grid->TextWidth(PointsWidths::CounterType));
    FrameResize(this);
}

void TPointsCounter::ShowList() {
    TPointsTable table = LayPointsCounter(m_PointMgr, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
    m_Cells = table.Cells;
    FillGrid(Grid, m_Cells);
    lbCountHours->setText(ToQ(table.Label));
    FrameResize(this);
}

void TPointsCounter::FrameResize(QObject*) {
    // Read before SetDefaultColWidth and set again after it, so the shared day width does not stay
    // on the month and type columns.
    const int w0 = Grid->ColWidths(0), w1 = Grid->ColWidths(1), cols = Grid->ColCount();
    // The days share the width, but each shows its hours whole (the grid scrolls sideways when
    // the window is narrower); so does the type column and the total.
    const int day = WidestColumnText(Grid, 2, cols - 2, Grid->TextWidth(PointsWidths::CounterDay));
    Grid->SetDefaultColWidth(SharedColWidth(Grid->ClientWidth(), w0 + w1, cols, cols - 2, day));
    Grid->SetColWidths(0, w0);
    Grid->SetColWidths(1, WidestColumnText(Grid, 1, 1, w1));
    Grid->SetColWidths(cols - 1, WidestColumnText(Grid, cols - 1, cols - 1, Grid->TextWidth(PointsWidths::CounterTotal)));
}

void TPointsCounter::butExpandClick() {
    // The widths are measured with the grid's own TextWidth. The loop starts at 1, so the month
    // column keeps its width.
    const std::vector<int> widths = ExpandedWidths(m_Cells, [this](const std::string& t) { return Grid->TextWidth(t); });
    for (int c = 1; c < int(widths.size()); ++c)
        Grid->SetColWidths(c, widths[size_t(c)]);
}

void TPointsCounter::butContractClick() {
    FrameResize(this);
}

void TPointsCounter::tbPrintClick() {
    // The last argument turns true from 11 columns on; a grid of 10 still passes false.
    PrintViewGrid(this, Grid, Hint(), Grid->ColCount() > 10);
}
