#include "Frmreportcounter.h"

#include <QLabel>
#include <QToolBar>

#include "Graphicsmgr.h"
#include "Pointsgrid.h"
#include "Tcursorsmgr.h"

TReportCounter::TReportCounter(QWidget* owner) : TPointsReport(owner) {
    iAddLabels();
    m_HourWidth = Grid->TextWidth("00.0 h");
    Grid->SetColCount(m_nCols);
}

TReportCounter* TReportCounter::Execute(QWidget* site, TTimesGroup group, TTimePointType type,
                                        const TListPointsMgr& map) {
    auto* counter = TForm::Create<TReportCounter>(site);
    counter->m_Group = group;
    counter->m_Type = type;
    counter->m_ListPoints = map;
    counter->iOpenDocked(site);
    return counter;
}

void TReportCounter::ExecuteModal(QWidget* owner, const std::string& caption, TTimesGroup group, TTimePointType type,
                                  const TListPointsMgr& map) {
    auto* counter = TForm::Create<TReportCounter>(owner);
    counter->m_Group = group;
    counter->m_Type = type;
    counter->m_ListPoints = map;
    counter->iRunModal(caption);
}

void TReportCounter::iCreateTable(int cols) {
    // Laid out again whenever the period has another number of days.
    if (cols == m_nCols) return;
    m_nCols = cols;
    Grid->SetColCount(cols);
    Grid->SetColWidths(0, Grid->TextWidth("000000 000000 00000"));
    Grid->SetColWidths(1, PointTypeColumnWidth(Grid, Grid->TextWidth("Vacaciones")));
    Grid->SetColWidths(cols - 1, Grid->TextWidth("000000000000"));
    FrameResize(this);
}

void TReportCounter::ShowList(TFecha date) {
    TReportTable table = LayCounter(m_ListPoints, date, m_Group, m_Type);
    m_Date = PeriodStart(m_Group, date);
    iCreateTable(table.Cells.ColCount());
    iShowTable(table);
    // The cell's text starts 2 pixels in: as much again on its right keeps the longest whole.
    if (!m_ListPoints.empty()) Grid->SetColWidths(0, Grid->TextWidth(table.Longest) + 4);
    FrameResize(this);
}

void TReportCounter::FrameResize(QObject*) {
    const int cols = Grid->ColCount();
    if (cols < 4) return;
    const int w0 = Grid->ColWidths(0), w1 = Grid->ColWidths(1), wl = Grid->ColWidths(cols - 1);
    // Each day shows its hours whole: the grid scrolls sideways when the window is narrower.
    const int day = WidestColumnText(Grid, 2, cols - 2, m_HourWidth);
    Grid->SetDefaultColWidth(SharedColWidth(Grid->ClientWidth(), w0 + w1 + wl, m_nCols, m_nCols - 3, day));
    Grid->SetColWidths(0, w0);
    Grid->SetColWidths(1, w1);
    Grid->SetColWidths(cols - 1, wl);
}

void TReportCounter::tbPrintClick() {
    PrintViewGrid(this, Grid, Caption() + " - " + FromQ(lbDate->text()), m_nCols > 10);
}
