/*
 * Shows the hour counter of one period in a grid and keeps the column widths fitted to the window.
 * Both openers store the group, type and managers before the form opens, because ShowList lays the
 * table out from them. ShowList measures the wanted widths, sets the column count, fills the grid
 * and ends in FrameResize, which shares the room left among the day columns. Printing lays out the
 * kept table again for the page.
 */
#include "Frmreportcounter.h"

#include <algorithm>

#include <QLabel>
#include <QToolBar>

#include "Pointsgrid.h"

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
    // Stored before FrameResize runs, since the sharing there divides by this count.
    m_nCols = cols;
    Grid->SetColCount(cols);
    Grid->SetColWidths(0, Grid->TextWidth("000000 000000 00000"));
    Grid->SetColWidths(1, m_Widths.Type);
    Grid->SetColWidths(cols - 1, m_Widths.Totals);
    FrameResize(this);
}

void TReportCounter::ShowList(TFecha date) {
    m_Table = LayCounter(m_ListPoints, date, m_Group, m_Type);
    m_Widths = CounterWidths(m_Table.Cells, [this](const std::string& text) { return Grid->TextWidth(text); });
    m_Date = PeriodStart(m_Group, date);
    iCreateTable(m_Table.Cells.ColCount());
    iShowTable(m_Table);
    // With no managers, column 0 keeps the width it already has.
    if (!m_ListPoints.empty()) Grid->SetColWidths(0, m_Widths.Code);
    FrameResize(this);
}

void TReportCounter::FrameResize(QObject*) {
    const int cols = Grid->ColCount();
    // Two leading columns and the total leave no day column below four.
    if (cols < 4) return;
    const int w0 = Grid->ColWidths(0), w1 = Grid->ColWidths(1), wl = Grid->ColWidths(cols - 1);
    // Each day shows its hours whole: the grid scrolls sideways when the window is narrower.
    const int day = std::max(m_HourWidth, m_Widths.Day);
    // The outer widths are read before the default is set and put back after it, so only day
    // columns take the shared width; 10 columns leave 10 - 3 = 7 to share.
    Grid->SetDefaultColWidth(SharedColWidth(Grid->ClientWidth(), w0 + w1 + wl, m_nCols, m_nCols - 3, day));
    Grid->SetColWidths(0, w0);
    Grid->SetColWidths(1, w1);
    Grid->SetColWidths(cols - 1, wl);
}

void TReportCounter::tbPrintClick() {
    // Ten columns still print upright; eleven or more turn the page.
    PrintLaidOutTable(this, Grid, Caption() + " - " + FromQ(lbDate->text()), m_nCols > 10,
                      [this](const TTextWidth& width, int room) { return PrintedCounter(m_Table, width, room); });
}
