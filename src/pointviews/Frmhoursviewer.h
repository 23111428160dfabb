// The time points of one manager as an hour grid of one or two weeks: one column per day, one
// row per hour, each hour cell painted in the colour of its point and cut to the minute where
// the point starts or ends. Employee windows embed it; it remembers the view and the period.
#pragma once

#include <string>
#include <vector>

// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Basicpointmgr.h"
#endif
#include "Frame.h"
#include "Grids.h"
#include "Menus.h"
// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Pointslayout.h"
#endif

class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;

class THoursViewer : public TFrame {
    Q_OBJECT
public:
    explicit THoursViewer(QWidget* owner = nullptr);
    // Forgets the shown points (borrowed), then saves the settings.
    ~THoursViewer() override;

    // A new frame filling `parent`, in the section "HoursViewer_Empleado".
    static THoursViewer* Execute(QWidget* parent, TBasicPointMgr* mgr, TTimePointType type);

    // The manager (borrowed) and type; reads the settings once.
    void SetParams(TBasicPointMgr* mgr, TTimePointType type);
    void Refresh();
    void Show() { iShow(); }
    void LoadConfig();
    void SaveConfig();
    void FrameResize(QObject* sender);

    short ViewKind() const { return m_Grid.ViewKind; }
    TFecha StartDate() const { return m_StartDate; }
    const TBasicPointMgr& ShownPoints() const { return m_ShownPoints; }
    std::string Section() const { return m_Section; }
    float PixelsPerMinute() const { return m_PixelsPerMinute; }

    // Handlers.
    void tbWeekClick();
    void tb2WeeksClick();
    void tbFirstClick();
    void tbCenterClick();
    void tbLastClick();
    void butPrintClick();
    void cbMonthListChange();
    void mi_ShowHoursClick(TMenuItem* item);
    void GridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);
    void GridMouseMove(QObject* sender, TShiftState shift, int x, int y);

    TStringGrid* Grid;
    QToolBar* ToolBar;
    QToolButton* tbWeek;
    QToolButton* tb2Weeks;
    QToolButton* tbFirst;
    QToolButton* tbCenter;
    QToolButton* tbLast;
    QToolButton* butPrint;
    QComboBox* cbMonthList;
    QLabel* lbCountHours;
    TPopupMenu* PopupMenu;

private:
    void iCreateTable();
    void iShow();
    void iShowList();
    void iGoTo(TFecha start);
    // A cell painted on the screen or on paper, `pixelsPerMinute` and `quarterHeight` being
    // those of an hour row there.
    void iPaintCell(TCanvas* canvas, int col, int row, const TRect& rect, float pixelsPerMinute, float quarterHeight);

    THoursGrid m_Grid;
    TFecha m_StartDate;
    TTimePointType m_PointType = tpAny;
    TBasicPointMgr* m_PointMgr = nullptr;
    TBasicPointMgr m_ShownPoints;
    std::vector<TListEntry> m_Periods;
    TCellTable m_Cells;
    std::string m_Section;
    float m_PixelsPerMinute = 0;
    float m_QuarterHeight = 0;
};
