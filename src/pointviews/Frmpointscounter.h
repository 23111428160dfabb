// The hours of one manager's time points inside the view window: a row per month and point
// type, a column per day, a total per row and the annual hours of the tasks. The year counter
// embeds it on a tab per employee; the frame's hint is its print title.
#pragma once

// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Basicpointmgr.h"
#endif
#include "Frame.h"
#include "Grids.h"
// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Pointslayout.h"
#endif

class QLabel;
class QToolBar;
class QToolButton;

class TPointsCounter : public TFrame {
    Q_OBJECT
public:
    explicit TPointsCounter(QWidget* owner = nullptr);
    ~TPointsCounter() override;

    // A new frame filling `parent`, counting the manager's points (borrowed).
    static TPointsCounter* Execute(QWidget* parent, TBasicPointMgr* mgr);

    void ShowList();
    void FrameResize(QObject* sender);

    // Handlers.
    void butExpandClick();
    void butContractClick();
    void tbPrintClick();

    TStringGrid* Grid;
    QToolBar* ToolBar;
    QToolButton* butExpand;
    QToolButton* butContract;
    QToolButton* tbPrint;
    QLabel* lbCountHours;

private:
    void iCreateTable();

    TTimesGroup m_Group = tgMensual;
    TBasicPointMgr* m_PointMgr = nullptr;
    TCellTable m_Cells;
};
