/*
 * Keeps at most one calendar view per owner window and connects it to the calendar's properties.
 * The ID property's show hook leads to usrShowCalendar, which creates, rebinds or removes the
 * parent's view through the owner-to-view map. The map must hold only living windows, so destroyed
 * views and owners have to be reported to it. GetWeeklyList stands apart and only groups time
 * points by week.
 */
#include "Calendarmgrc.h"

#include "Calendar.h"
#include "Propertyhooks.h"
#include "Rutinasfecha.h"

TCalendarMgrC* CalendarMgrC = nullptr;

TCalendarMgrC::TCalendarMgrC() {
    TCalendar(ctNormal).StartAutomatization();
    // Each hook is set only when its property is found.
    if (AutomaticPropertyBase* id = TAutomaticObject::GetProperty(bcCalendario, "ID"))
        id->m_ShowControl = &TCalendarMgrC::usrShowCalendar;
    if (AutomaticPropertyBase* templ = TAutomaticObject::GetProperty(bcCalendario, "TEMPLATE"))
        templ->m_ChangeRef = &usrChangeTemplate;
    iReinit(false);
}

TCalendarMgrC::~TCalendarMgrC() {
    if (CalendarMgrC == this) CalendarMgrC = nullptr;
}

TBasicObject* TCalendarMgrC::iGetNewObject() {
    return new TCalendar(ctNormal);
}

TWindowRef TCalendarMgrC::AddControl(TWindowRef owner, TCyclePointMgr* points, TBasicClass cls) {
    auto it = m_Views.find(owner);
    if (it != m_Views.end()) return it->second;
    const TFecha today(Date());
    // Opens on today when that date is visible, otherwise on the first day of the visible range.
    const TFecha first = RutinasFecha::IsVisibleDate(today) ? today : RutinasFecha::StartViewDate;
    TWindowRef view = WindowServices.MakeCalendarView(owner, points, first, cls, false);
    // A failed creation is not remembered, so the next call tries again.
    if (view) m_Views.emplace(owner, view);
    return view;
}

TWindowRef TCalendarMgrC::GetControl(TWindowRef owner) const {
    auto it = m_Views.find(owner);
    return it != m_Views.end() ? it->second : nullptr;
}

void TCalendarMgrC::DelControl(TWindowRef owner) {
    auto it = m_Views.find(owner);
    if (it == m_Views.end()) return;
    TWindowRef view = it->second;
    // Erased before the view is destroyed: a ViewDestroyed call during the destruction then finds
    // no entry and cannot invalidate the iterator.
    m_Views.erase(it);
    WindowServices.DestroyCalendarView(view);
}

void TCalendarMgrC::PointsChanged(TCyclePointMgr* points) const {
    if (!points) return;
    for (const auto& [owner, view] : m_Views) WindowServices.RefreshCalendarView(view, points);
}

void TCalendarMgrC::ViewDestroyed(TWindowRef view) {
    // The map is keyed by owner, so finding a view means going through the values.
    std::erase_if(m_Views, [view](const auto& entry) { return entry.second == view; });
}

void TCalendarMgrC::OwnerDestroyed(TWindowRef owner) {
    m_Views.erase(owner);
}

bool TCalendarMgrC::GetWeeklyList(TCalendar* calendar, TTimePointType type, TWeeklyList& weeks) {
    // The result tells whether the list holds anything, including weeks from earlier calls,
    // because it is never cleared here.
    if (!calendar) return !weeks.empty();
    const std::vector<TBasicPoint*> points = calendar->GetPoints();
    return GetWeeklyList(&points, type, weeks);
}

bool TCalendarMgrC::GetWeeklyList(const std::vector<TBasicPoint*>* points, TTimePointType type, TWeeklyList& weeks) {
    if (points)
        for (TBasicPoint* point : *points)
            if (point && (type == tpAny || point->GetType() == type))
                weeks[point->GetInicio().StartOfWeek()].push_back(point);
    // Points are appended under the start of their week: a Tuesday and the following Thursday
    // share one key. Calling again with the same points lists them twice.
    return !weeks.empty();
}

void TCalendarMgrC::usrShowCalendar(void* parent, TAutomaticObject* object, AutomaticPropertyBase*, bool editable,
                                    TPropertyNotify onChange) {
    if (!CalendarMgrC || !parent) return;
    auto* shown = dynamic_cast<TBasicObject*>(object);
    // No object to show means the parent's view goes away.
    if (!shown) {
        CalendarMgrC->DelControl(parent);
        return;
    }
    auto* points = dynamic_cast<TCyclePointMgr*>(object);
    if (TWindowRef view = CalendarMgrC->GetControl(parent)) {
        WindowServices.RebindCalendarView(view, points, shown->GetClass(), editable);
        return;
    }
    // The change closure is handed over only when the view is created; a rebind passes none.
    if (TWindowRef view = CalendarMgrC->AddControl(parent, points, shown->GetClass()))
        WindowServices.NotifyCalendarView(view, std::move(onChange));
}
