// The time points of one manager laid out week by week for a month (or the whole view window):
// a block of rows per week and point type, the points of each weekday drawn as their text
// lines, the block's total, and the hours of the frame's type. The month shown last is
// remembered per point type. Employee windows embed it.
#pragma once

#include <vector>

// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Basicpointmgr.h"
#include "Pointslayout.h"
#endif
#include "Comctrls.h"
#include "Frame.h"
#include "Grids.h"
#include "Menus.h"

class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;

class TPointsOrganize : public TFrame {
    Q_OBJECT
public:
    // Over `points` (borrowed), for Tarea points.
    TPointsOrganize(QWidget* owner, TBasicPointMgr* points);
    // Remembers the month shown.
    ~TPointsOrganize() override;

    // A new frame filling `owner`, of the given type, on the month remembered for that type.
    static TPointsOrganize* Execute(QWidget* owner, TTimePointType type, TBasicPointMgr* points);

    // Shows the month of `date`.
    void Show(TFecha date);
    // Fills the grid for the month of `date`, the whole view window for the zero date.
    void iShowList(TFecha date, short unused = 0);
    void FrameResize(QObject* sender);

    TFecha Date() const { return m_Date; }
    TTimePointType Type() const { return m_Type; }
    int LineHeight() const { return m_LineHeight; }
    // What the printout writes, line by line, below the header.
    std::vector<std::vector<std::string>> PrintLines() const;

    // Handlers.
    void GridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);
    void tbFirstClick();
    void butPreviousClick();
    void tbCenterClick();
    void butNextClick();
    void tbLastClick();
    void tbPrintClick();
    void cbMonthListChange();
    void mi_ShowHoursClick(TMenuItem* item);

    TStringGrid* Grid;
    QToolBar* ToolBar;
    QToolButton* tbFirst;
    QToolButton* butPrevious;
    QToolButton* tbCenter;
    QToolButton* butNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QToolButton* ToolButton1;
    QComboBox* cbMonthList;
    QLabel* lbCountHours;
    TStatusBar* StatusBar;
    TPopupMenu* PopupMenu;
    TMenuItem* miShowPointType;
    TMenuItem* miShowDurInterval;
    TMenuItem* miShowInterval;
    TMenuItem* miShowActivity;

private:
    void iCreateTable();
    void iSetLinesHeight();
    void iStep(int step);

    int m_LineHeight = 0;
    TFecha m_Date;
    TTimePointType m_Type = tpTarea;
    TBasicPointMgr* m_PointsMgr = nullptr;
    std::vector<TMenuItem*> m_Items;
    TCellTable m_Cells;
};
