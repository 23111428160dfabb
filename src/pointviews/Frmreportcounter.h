// The weekly and monthly hour counter: for one week or month, a row per manager and point type
// with the length of each point in the column of its day, the row's total and the task hours.
#pragma once

#include "Frmpointsreport.h"

class TReportCounter : public TPointsReport {
    Q_OBJECT
public:
    explicit TReportCounter(QWidget* owner);

    // A counter of the period (2 weeks, 3 months) embedded in `site`, on the remembered period.
    static TReportCounter* Execute(QWidget* site, TTimesGroup group, TTimePointType type, const TListPointsMgr& map);
    static void ExecuteModal(QWidget* owner, const std::string& caption, TTimesGroup group, TTimePointType type,
                             const TListPointsMgr& map);

    void ShowList(TFecha date) override;
    void FrameResize(QObject* sender) override;
    void tbPrintClick() override;

    TTimesGroup Group() const { return m_Group; }
    int Columns() const { return m_nCols; }

protected:
    TTimesGroup iGroup() const override { return m_Group; }

private:
    // Lays the columns out for `cols` columns, when they are not laid out so.
    void iCreateTable(int cols);

    int m_HourWidth = 0;
    int m_nCols = 9;
    TTimesGroup m_Group = tgMensual;
    TReportTable m_Table;    // the table shown
    TCounterWidths m_Widths; // what its columns want, measured on the grid
};
