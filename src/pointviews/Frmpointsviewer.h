// The time points of one manager as a list, as a weekly table or as a weekly hour chart, with
// a month filter, navigation, a total of working hours and printing. Calendar windows embed it.
#pragma once

#include <string>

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

class TPointsViewer : public TFrame {
    Q_OBJECT
public:
    explicit TPointsViewer(QWidget* owner = nullptr);
    // Saves the settings.
    ~TPointsViewer() override;

    // A new frame filling `parent`, on the month of today (or of the view window's start);
    // the caller fills it with Refresh or Show.
    static TPointsViewer* Execute(QWidget* parent, TBasicPointMgr* mgr, TTimePointType type);

    void SetSection(const std::string& section) { m_Section = section; }
    // The manager (borrowed) and the type shown; does not redraw.
    void SetParams(TBasicPointMgr* mgr, TTimePointType type);
    // Fills the current view for the month (0 all).
    void Show(short month);
    void Refresh();
    void LoadConfig();
    void SaveConfig();
    void FrameResize(QObject* sender);

    short ViewKind() const { return m_ViewKind; }
    short Month() const { return m_Month; }
    short Format() const { return m_Format; }
    TFecha WeekStart() const { return m_WeekStart; }

    // Handlers.
    void tbListClick();
    void tbWeeksClick();
    void tbGanttClick();
    void tbFirstClick();
    void tbCenterClick();
    void tbLastClick();
    void butPrintClick();
    void cbMonthListChange();
    void mi_ShowHoursClick(TMenuItem* item);
    void GridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);

    TStringGrid* Grid;
    QToolBar* ToolBar;
    QToolButton* tbList;
    QToolButton* tbWeeks;
    QToolButton* tbGantt;
    QToolButton* tbFirst;
    QToolButton* tbCenter;
    QToolButton* tbLast;
    QToolButton* butPrint;
    QComboBox* cbMonthList;
    QLabel* lbCountHours;
    TPopupMenu* PopupMenu;
    TMenuItem* mi_ShowHours;
    TMenuItem* miShowInterval;
    TMenuItem* miShowDurInterval;

private:
    void iCreateTable();
    void iShow(short month);
    void iShowList(short month);
    void iShowWeeks(short month);
    void iShowGantt(TFecha week, bool pick);
    void iPut(const TPointsTable& table);
    void iCheckFormat();

    short m_ViewKind = 0;
    short m_Month = 0;
    short m_Format = 2;
    int m_TopRow = 1; // the row the last fill scrolls to
    TFecha m_WeekStart;
    TTimePointType m_PointType = tpAny;
    TBasicPointMgr* m_PointMgr = nullptr;
    std::string m_Section;
};
