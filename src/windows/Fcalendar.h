// The calendar view: one month of a calendar's, post's or employee's time points as a grid of
// weeks, with navigation, day selection, the pop-up commands and a table of the month's points.
// Embedded in object editors through the calendar client manager.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Frame.h"
#include "Grids.h"
#include "Menus.h"
// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Fcalendarmgr.h"
#endif

class QLabel;
class QSplitter;
class QToolButton;

class TCalendarView : public TFrame {
    Q_OBJECT
public:
    explicit TCalendarView(QWidget* owner = nullptr);
    // Writes the pop-up items' checks to the section, then lets the manager go.
    ~TCalendarView() override;

    static TCalendarView* CreateCalendarView(QWidget* owner, TCyclePointMgr* points, const TFecha& start,
                                             TBasicClass cls, TTimePointType filter);
    void SetPointMgr(TCyclePointMgr* points, TBasicClass cls, bool editing);
    TCalendarViewMgr* Manager() const { return m_Mgr.get(); }
    const std::string& Section() const { return m_Section; }

    void butLeftClick(QObject* sender);
    void m_PopupPopup();
    void evOnItemPopupClick(TMenuItem* item);
    void miShowTableClick();
    void GridDblClick();
    void FrameResize();
    TMenuItem* PopupItem(int tag) const;

    QLabel* m_Label = nullptr;
    QToolButton* butLeft = nullptr;
    QToolButton* butPrevious = nullptr;
    QToolButton* butNext = nullptr;
    QToolButton* butLast = nullptr;
    TStringGrid* Grid = nullptr;
    QSplitter* Splitter = nullptr;
    TPopupMenu* m_Popup = nullptr;
    TMenuItem* miShowTable = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The class's own add, delete and show events (an employee's), or none.
    void iBindExternEvents(TBasicClass cls);

    std::unique_ptr<TCalendarViewMgr> m_Mgr;
    QWidget* m_TableHost = nullptr;
    std::string m_Section;
};

// What every calendar view of an employee is given, wherever it is shown (an employees
// browser, an editor opened from a Gantt or the plan editor): its incidences are added and
// deleted through the plan manager, and a day's incidence is shown in the incidence dialog. The
// employee windows fill it; while empty the view offers neither command.
struct TEmployeeCalendarEvents {
    TCalendarViewCore::TAddHook Add;
    TCalendarViewCore::TDeleteHook Delete;
    std::function<void(QWidget* owner, TBasicPoint* cycle)> Show;
};
extern TEmployeeCalendarEvents EmployeeCalendarEvents;

// Fills the window services' calendar view and incidence dialog entries.
void InstallCalendarViews();
