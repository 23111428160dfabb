/*
 * Passes the client layer's requests for windows and dialogs on to functions that the window side
 * puts into slots, so the managers need not know the windows. An empty slot makes the request a
 * harmless no-op: it gives null for a window, false for a question, and nothing for a command.
 * Calls on an existing window also skip a null reference, so the result of a Make call can be
 * handed on unchecked. Apart from SelObject, which records the class being picked, and Clear, the
 * methods leave this object unchanged.
 */
#include "Windowservices.h"

#include <utility>

TWindowServices WindowServices;

// Null means that no editor was made, either because the slot is empty or because the slot itself
// gave null.
TWindowRef TWindowServices::MakeEditor(const TEditorRequest& request) const {
    return OnMakeEditor ? OnMakeEditor(request) : nullptr;
}

void TWindowServices::RunEditor(TWindowRef editor, short mode) const {
    if (OnRunEditor && editor) OnRunEditor(editor, mode);
}

// The reference comes by value, so the caller's copy is not cleared; the caller must drop it
// afterwards.
void TWindowServices::DestroyEditor(TWindowRef editor) const {
    if (OnDestroyEditor && editor) OnDestroyEditor(editor);
}

TWindowRef TWindowServices::MakeViewer(TWindowRef panel, TBasicObject* object) const {
    return OnMakeViewer ? OnMakeViewer(panel, object) : nullptr;
}

// Only the viewer is checked; a null object is passed on for the slot to deal with.
void TWindowServices::SetViewerObject(TWindowRef viewer, TBasicObject* object) const {
    if (OnSetViewerObject && viewer) OnSetViewerObject(viewer, object);
}

TWindowRef TWindowServices::MakeObjectsBrowser(TWindowRef owner, TBasicClass cls) const {
    return OnMakeObjectsBrowser ? OnMakeObjectsBrowser(owner, cls) : nullptr;
}

TWindowRef TWindowServices::MakeSimpleObjectsBrowser(TWindowRef owner, TBasicClass cls) const {
    return OnMakeSimpleObjectsBrowser ? OnMakeSimpleObjectsBrowser(owner, cls) : nullptr;
}

bool TWindowServices::SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                                bool allowNode) {
    // Set before the slot runs, so the picker can read it. The first object decides for the whole
    // list: units give class 2, and an empty list or a null first entry keeps the class of the
    // previous call.
    if (!objects.empty() && objects.front()) PickerClass = objects.front()->GetClass();
    return OnSelObject ? OnSelObject(caption, objects, id, allowNode) : false;
}

// Without a slot the answer is false and both id and name keep the caller's values.
bool TWindowServices::SelNode(const std::string& title, TBasicClass cls, int32_t& id, std::string& name) const {
    return OnSelNode ? OnSelNode(title, cls, id, name) : false;
}

// With no slot the text is lost and the caller goes on at once, so the caller must still refuse
// the action by its own return value.
void TWindowServices::StopMsg(const std::string& text) const {
    if (OnStopMsg) OnStopMsg(text);
}

// The list is not checked, because null has a meaning here: TUserMgrC::usrShowAllowedClasses sends
// it when the editor lets go of the page.
void TWindowServices::ShowAllowedClasses(TWindowRef parent, TAllowedClassList* list) const {
    if (OnShowAllowedClasses) OnShowAllowedClasses(parent, list);
}

TWindowRef TWindowServices::ShowNodes(const TNodesViewRequest& request) const {
    return OnShowNodes ? OnShowNodes(request) : nullptr;
}

TWindowRef TWindowServices::MakeActivityBrowser(TWindowRef owner, TBasicClass cls) const {
    return OnMakeActivityBrowser ? OnMakeActivityBrowser(owner, cls) : nullptr;
}

TWindowRef TWindowServices::MakeWorkersBrowser(TWindowRef owner, TBasicClass cls) const {
    return OnMakeWorkersBrowser ? OnMakeWorkersBrowser(owner, cls) : nullptr;
}

TWindowRef TWindowServices::MakeCalendarView(TWindowRef owner, TCyclePointMgr* points, TFecha first,
                                             TBasicClass cls, bool editable) const {
    return OnMakeCalendarView ? OnMakeCalendarView(owner, points, first, cls, editable) : nullptr;
}

// Gives an existing view other points, class and editability, so the caller keeps the same
// reference instead of making a new view.
void TWindowServices::RebindCalendarView(TWindowRef view, TCyclePointMgr* points, TBasicClass cls,
                                         bool editable) const {
    if (OnRebindCalendarView && view) OnRebindCalendarView(view, points, cls, editable);
}

void TWindowServices::NotifyCalendarView(TWindowRef view, TPropertyNotify onChange) const {
    // The handler is taken by value and moved on; with no slot or no view it is simply dropped,
    // and no change will be reported.
    if (OnNotifyCalendarView && view) OnNotifyCalendarView(view, std::move(onChange));
}

void TWindowServices::DestroyCalendarView(TWindowRef view) const {
    if (OnDestroyCalendarView && view) OnDestroyCalendarView(view);
}

void TWindowServices::RefreshCalendarView(TWindowRef view, TCyclePointMgr* points) const {
    if (OnRefreshCalendarView && view) OnRefreshCalendarView(view, points);
}

TWindowRef TWindowServices::MakeScheduleGrid(TWindowRef parent, TSeqSchedule* sequence, bool editable,
                                             TPropertyNotify onChange) const {
    return OnMakeScheduleGrid ? OnMakeScheduleGrid(parent, sequence, editable, std::move(onChange)) : nullptr;
}

void TWindowServices::RebindScheduleGrid(TWindowRef grid, TSeqSchedule* sequence, bool editable,
                                         TPropertyNotify onChange) const {
    if (OnRebindScheduleGrid && grid) OnRebindScheduleGrid(grid, sequence, editable, std::move(onChange));
}

void TWindowServices::ShowRestrictions(const TRestrictionViewRequest& request) const {
    if (OnShowRestrictions) OnShowRestrictions(request);
}

bool TWindowServices::SelIncidence(TDateTime day, TCyclePoint& point) const {
    return OnSelIncidence ? OnSelIncidence(day, point) : false;
}

// The points come by value and are moved into the call, so the caller's own list is not tied to
// the report.
void TWindowServices::ReportOrganize(TWindowRef owner, const std::string& title, TTimePointType type,
                                     TListPointsMgr points) const {
    if (OnReportOrganize) OnReportOrganize(owner, title, type, std::move(points));
}

TWindowRef TWindowServices::MakePlannBrowser(TWindowRef owner) const {
    return OnMakePlannBrowser ? OnMakePlannBrowser(owner) : nullptr;
}

// False leaves start and end as the caller set them when no slot is there, so test the answer
// before using the dates as a choice.
bool TWindowServices::GetDateInterval(TWindowRef owner, const std::string& key, short index, TFecha& start,
                                      TFecha& end, const std::string& caption) const {
    return OnGetDateInterval ? OnGetDateInterval(owner, key, index, start, end, caption) : false;
}

bool TWindowServices::GetDate(TDateTime& day, const std::string& caption) const {
    return OnGetDate ? OnGetDate(day, caption) : false;
}

void TWindowServices::ShowGanttAnalysis(const TGanttAnalysis& analysis) const {
    if (OnShowGanttAnalysis) OnShowGanttAnalysis(analysis);
}

// Employee and record go in and out by reference, and accept is handed to the dialog unchanged;
// this method does not call it.
bool TWindowServices::MovementDialog(TWindowRef owner, TTimePointType type, int32_t& employee,
                                     TPlanifyRest& record, const TMovementAccept& accept) const {
    return OnMovementDialog ? OnMovementDialog(owner, type, employee, record, accept) : false;
}

// False also stands for an empty slot, so a caller cannot tell missing help from a refused
// command.
bool TWindowServices::HelpCommand(int command, int data) const {
    return OnHelpCommand ? OnHelpCommand(command, data) : false;
}

bool TWindowServices::HelpContext(int context) const {
    return OnHelpContext ? OnHelpContext(context) : false;
}

void TWindowServices::Import(TWindowRef owner, TBasicClass cls, TBasicSubclass subclass) const {
    if (OnImport) OnImport(owner, cls, subclass);
}

void TWindowServices::PresenceList(TWindowRef owner) const {
    if (OnPresenceList) OnPresenceList(owner);
}

void TWindowServices::DelayList(TWindowRef owner, TAddDelayHandler handler) const {
    if (OnDelayList) OnDelayList(owner, std::move(handler));
}

// Assigning a fresh object resets the slots and PickerClass together, while references to
// WindowServices stay valid. Windows must be destroyed before this: afterwards DestroyEditor and
// DestroyCalendarView find no slot and do nothing.
void TWindowServices::Clear() {
    *this = TWindowServices();
}
