// The base of the report windows over many point managers (the weekly report and the hour
// counters): a grid, the five buttons that step through the view window's periods, printing,
// the period and hours labels, and the period last shown, remembered per point type.
#pragma once

#include <string>

// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Basicpointmgr.h"
#include "Reportslayout.h"
#endif
#include "Comctrls.h"
#include "Frmbasic.h"
#include "Grids.h"

class QLabel;
class QToolBar;
class QToolButton;

class TPointsReport : public TBasicForm {
    Q_OBJECT
public:
    explicit TPointsReport(QWidget* owner);

    // Takes the new map, refills the shown period and clears the pending refresh.
    void Refresh(const TListPointsMgr& map);
    // Fills the report for the period of `date`.
    virtual void ShowList(TFecha date) = 0;
    virtual void FrameResize(QObject* sender) = 0;

    TFecha Date() const { return m_Date; }
    TTimePointType Type() const { return m_Type; }

    // Handlers.
    void tbFirstClick() { iStep(TReportStep::First); }
    void butPreviousClick() { iStep(TReportStep::Previous); }
    void tbCenterClick() { iStep(TReportStep::Current); }
    void butNextClick() { iStep(TReportStep::Next); }
    void tbLastClick() { iStep(TReportStep::Last); }
    virtual void tbPrintClick() = 0;

    TStringGrid* Grid;
    QToolBar* ToolBar;
    QToolButton* tbFirst;
    QToolButton* butPrevious;
    QToolButton* tbCenter;
    QToolButton* butNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QLabel* lbDate;
    QLabel* lbCountHours;
    TStatusBar* StatusBar;

protected:
    void InitForm() override;
    // Remembers the period shown, then the window's place.
    void DestroyForm() override;
    // The labels after the buttons a report adds to the toolbar.
    void iAddLabels();
    // The remembered date of the report's type.
    TFecha iRememberedDate();
    // Embeds the report in the site and shows the remembered period.
    void iOpenDocked(QWidget* site);
    // Shows the remembered period, runs the report modally with the caption, then frees it.
    void iRunModal(const std::string& caption);
    // Shows the labels and the status of a fill.
    void iShowTable(const TReportTable& table);
    // The grouping the report steps by.
    virtual TTimesGroup iGroup() const = 0;

    TFecha m_Date;
    TTimePointType m_Type = tpTarea;
    TListPointsMgr m_ListPoints;

private:
    void iStep(TReportStep step);
};
