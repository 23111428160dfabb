// The client manager of calendars (class 7, global CalendarMgrC) and the registry of the calendar
// views that object editors embed: one month grid per editor page (its owner), made the first time
// the page shows a calendar, post or employee, rebound when it shows another, destroyed when the
// page lets go of it. The window layer tells the registry when a view or its owner dies, so that a
// dead view is forgotten and never destroyed again.
//
// Also groups time points by week: the first day (Monday 00:00) of each week → its points.
//
// Property hooks: "ID" of class 7 shows the calendar view, "TEMPLATE" picks a model calendar.
// The posts' and employees' "CALENDAR" use the same view hook.
#pragma once

#include <map>
#include <vector>

#include "Basicobjectmgrc.h"
#include "Basicpoint.h"

class TCalendar;

// The points of each week, by the week's first day; the points are borrowed.
using TWeeklyList = std::map<TFecha, std::vector<TBasicPoint*>>;

class TCalendarMgrC : public TBasicObjectMgrC {
public:
    TCalendarMgrC();
    // Clears CalendarMgrC when it names this manager; forgets the views without destroying them.
    ~TCalendarMgrC() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcCalendario; }

    // The owner's view; made (not editable, from today when today is in the view window, else from
    // the window's start) when the owner has none.
    TWindowRef AddControl(TWindowRef owner, TCyclePointMgr* points, TBasicClass cls);
    TWindowRef GetControl(TWindowRef owner) const;
    // Destroys the owner's view and forgets it; nothing when the owner has none.
    void DelControl(TWindowRef owner);
    // Notices from the window layer: the view died, or its owner did (and the view with it).
    void ViewDestroyed(TWindowRef view);
    void OwnerDestroyed(TWindowRef owner);
    size_t ControlCount() const { return m_Views.size(); }
    // Every view showing the points lays them out again, expanded anew: their owner changed
    // them under the views (an employee's contract rows).
    void PointsChanged(TCyclePointMgr* points) const;

    // Adds the points of the type (0: any), in list order, to the entries of their weeks; the map
    // is not emptied first. True when the map holds anything afterwards.
    static bool GetWeeklyList(TCalendar* calendar, TTimePointType type, TWeeklyList& weeks);
    static bool GetWeeklyList(const std::vector<TBasicPoint*>* points, TTimePointType type, TWeeklyList& weeks);

    // The calendar view hook of "ID" and of the posts' and employees' "CALENDAR".
    static void usrShowCalendar(void* parent, TAutomaticObject* object, AutomaticPropertyBase* property,
                                bool editable, TPropertyNotify onChange);

private:
    std::map<TWindowRef, TWindowRef> m_Views; // owner → view
};

// The process's client calendar manager, while the client layer stands.
extern TCalendarMgrC* CalendarMgrC;
