// The calendar view's manager: the view's state (Calendarviewcore.h) bound to the frame's month
// caption, grid and table of points; it fills and draws the grid.
#pragma once

#include <string>

#include <QPointer>

#include "Grids.h"
// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Calendarviewcore.h"
#endif

class QLabel;
class QWidget;
#include "Frmpointsviewer.h"

class TCalendarViewMgr : public TCalendarViewCore {
public:
    TCalendarViewMgr(QLabel* caption, TStringGrid* grid, TCyclePointMgr* points);
    // Gives its section to the table, which saves its settings there.
    ~TCalendarViewMgr() override;

    void SetSection(const std::string& section) { m_Section = section; }
    // Shows the table of points in `host` under the grid, or takes it away.
    void ShowTable(QWidget* host, bool show);
    TPointsViewer* Table() const { return m_Table; }

    void GridDrawCell(int col, int row, const TRect& rect);
    void GridMouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    void iMonthShown() override;

private:
    QPointer<QLabel> m_Caption;
    QPointer<TStringGrid> m_Grid;
    QPointer<TPointsViewer> m_Table;
    std::string m_Section;
};
