// What the client managers ask of the program's windows: editors, browsers, pickers, message
// boxes, embedded views and help. The client layer never shows a window itself; the window layer
// fills these slots when the program starts (and tests script them). A slot not filled answers as
// a cancel: no window, nothing chosen, nothing shown.
//
// Windows travel as opaque references (TWindowRef): the window layer knows what they are.
//
// Threads: main thread only, as every window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Basicobjectmgr.h"
#include "Basicpointmgr.h"
#include "Fecha.h"

class TAllowedClassList;
class TCyclePoint;
class TPlanifyRest;
class TCyclePointMgr;
class TSeqSchedule;

using TWindowRef = void*;

// What a staff-movement dialog does with an accepted movement while it is still open: stores it
// for the employee. False when it was refused; the refusal's messages are left in the message list
// for the dialog to tell, and the dialog stays open with what was typed.
using TMovementAccept = std::function<bool(int32_t employee, TPlanifyRest& record)>;

// What the window layer needs to build an object editor.
struct TEditorRequest {
    TWindowRef Owner = nullptr;
    TBasicObject* Object = nullptr;
    TBasicSubclass Subclass = bsGenerico;
    // The editor's size and smallest size; 0 keeps the editor's own.
    int Height = 0;
    int Width = 0;
    int MinHeight = 0;
    int MinWidth = 0;
};

// The classification tree window embedded in another window.
struct TNodesViewRequest {
    TWindowRef Owner = nullptr;
    int32_t Node = 0;
    bool HideButtons = true;         // the window's own button panel is hidden
    uint32_t LabelColor = 8388608;   // navy, for the title label
};

// The restriction editor of an employee editor (the window layer finds the editor that holds the
// parent and puts the view in its bottom panel).
struct TRestrictionViewRequest {
    TWindowRef Parent = nullptr;
    TBasicObject* Worker = nullptr;
    AutomaticPropertyBase* Property = nullptr;
    bool Editable = false;
    TPropertyNotify OnChange;
    TFecha From; // the employee's start and end of work
    TFecha To;
};

// A modal Gantt window of analysis rows (coverage of a post, occupation of an employee): rows in
// the order given, the ordering commands disabled, the listed point types not drawn.
struct TGanttAnalysis {
    struct TRow {
        int32_t Id = 0;
        std::string Code;
        std::string Code2; // the secondary code, set after the row is added
        TBasicPointMgr::TPointList Points;
    };
    std::string Section; // the Gantt's settings section
    std::string Caption;
    std::vector<TRow> Rows;
    std::vector<TTimePointType> HiddenTypes; // taken out of the model's mask of drawn types
    // The points laid out for the analysis alone (its rows' schedules and tasks), kept as long as
    // the analysis or a copy of it.
    std::vector<std::shared_ptr<TBasicPoint>> Owned;
};

class TWindowServices {
public:
    // Editors: built for an object, run modally in a mode (controls, start in the mode, show),
    // destroyed. The run may raise; the caller reports it.
    std::function<TWindowRef(const TEditorRequest&)> OnMakeEditor;
    std::function<void(TWindowRef editor, short mode)> OnRunEditor;
    std::function<void(TWindowRef editor)> OnDestroyEditor;
    // The read-only viewer of an object embedded in a panel (a browser's side viewer), and
    // showing another object in it; the viewer goes with DestroyEditor.
    std::function<TWindowRef(TWindowRef panel, TBasicObject* object)> OnMakeViewer;
    std::function<void(TWindowRef viewer, TBasicObject* object)> OnSetViewerObject;
    // Browsers of a class: the generic object list, the simple catalogue list.
    std::function<TWindowRef(TWindowRef owner, TBasicClass cls)> OnMakeObjectsBrowser;
    std::function<TWindowRef(TWindowRef owner, TBasicClass cls)> OnMakeSimpleObjectsBrowser;
    // Pickers: one object of a list (with allowNode, a classification node may be chosen
    // instead and comes back negative; a negative preselection opens with the node box ticked),
    // or one classification node of a class (its absolute ID and name). True when confirmed.
    std::function<bool(const std::string& caption, const TBasicObjectList& objects, int32_t& id, bool allowNode)>
        OnSelObject;
    std::function<bool(const std::string& title, TBasicClass cls, int32_t& id, std::string& name)> OnSelNode;
    // A stop message box.
    std::function<void(const std::string& text)> OnStopMsg;
    // The allowed-class check list of a user editor shown in (or, with a null list, taken out
    // of) the parent control.
    std::function<void(TWindowRef parent, TAllowedClassList* list)> OnShowAllowedClasses;
    // The classification tree window embedded in its owner; the window, or null.
    std::function<TWindowRef(const TNodesViewRequest&)> OnShowNodes;
    // Browsers of posts and employees.
    std::function<TWindowRef(TWindowRef owner, TBasicClass cls)> OnMakeActivityBrowser;
    std::function<TWindowRef(TWindowRef owner, TBasicClass cls)> OnMakeWorkersBrowser;
    // The calendar view (a month grid of a calendar's, post's or employee's points) made in an
    // owner from a first date, rebound to another object, given its change notification, and
    // destroyed. The window layer tells CalendarMgrC when a view or its owner dies.
    std::function<TWindowRef(TWindowRef owner, TCyclePointMgr* points, TFecha first, TBasicClass cls,
                             bool editable)>
        OnMakeCalendarView;
    std::function<void(TWindowRef view, TCyclePointMgr* points, TBasicClass cls, bool editable)>
        OnRebindCalendarView;
    std::function<void(TWindowRef view, TPropertyNotify onChange)> OnNotifyCalendarView;
    std::function<void(TWindowRef view)> OnDestroyCalendarView;
    // The view, when it shows `points`, lays them out again: their owner changed them.
    std::function<void(TWindowRef view, TCyclePointMgr* points)> OnRefreshCalendarView;
    // The schedule grid of a sequence editor: made in the parent, or rebound to a sequence.
    std::function<TWindowRef(TWindowRef parent, TSeqSchedule* sequence, bool editable, TPropertyNotify onChange)>
        OnMakeScheduleGrid;
    std::function<void(TWindowRef grid, TSeqSchedule* sequence, bool editable, TPropertyNotify onChange)>
        OnRebindScheduleGrid;
    // The restriction editor of an employee editor.
    std::function<void(const TRestrictionViewRequest&)> OnShowRestrictions;
    // The incidence dialog on a day: writes the chosen type and repetition into the point; true
    // when confirmed.
    std::function<bool(TDateTime day, TCyclePoint& point)> OnSelIncidence;
    // The weekly report of the points of each object, modal.
    std::function<void(TWindowRef owner, const std::string& title, TTimePointType type, TListPointsMgr points)>
        OnReportOrganize;
    // Plans: the plan browser; the interval dialog that remembers its last interval under a
    // settings key (true when accepted); the day picker (true when accepted); a Gantt analysis
    // window, modal; a staff-movement dialog of a movement type (7 to 12) for an employee (in and
    // out), filling the record (true when accepted); given an accept, the dialog closes only once
    // it took the movement.
    std::function<TWindowRef(TWindowRef owner)> OnMakePlannBrowser;
    std::function<bool(TWindowRef owner, const std::string& key, short index, TFecha& start, TFecha& end,
                       const std::string& caption)>
        OnGetDateInterval;
    std::function<bool(TDateTime& day, const std::string& caption)> OnGetDate;
    std::function<void(const TGanttAnalysis&)> OnShowGanttAnalysis;
    std::function<bool(TWindowRef owner, TTimePointType type, int32_t& employee, TPlanifyRest& record,
                       const TMovementAccept& accept)>
        OnMovementDialog;
    // The application's help: a command with its data, or a context.
    std::function<bool(int command, int data)> OnHelpCommand;
    std::function<bool(int context)> OnHelpContext;
    // The import window of a class (modal), and the modal lists of presence marks and of delays
    // (the latter's new-record command calls the handler with the employee, none, and the sender).
    std::function<void(TWindowRef owner, TBasicClass cls, TBasicSubclass subclass)> OnImport;
    std::function<void(TWindowRef owner)> OnPresenceList;
    using TAddDelayHandler = std::function<bool(TBasicObject* employee, void* sender)>;
    std::function<void(TWindowRef owner, TAddDelayHandler handler)> OnDelayList;

    // The callers: each answers as a cancel when its slot is empty.
    TWindowRef MakeEditor(const TEditorRequest& request) const;
    void RunEditor(TWindowRef editor, short mode) const;
    void DestroyEditor(TWindowRef editor) const;
    TWindowRef MakeViewer(TWindowRef panel, TBasicObject* object) const;
    void SetViewerObject(TWindowRef viewer, TBasicObject* object) const;
    TWindowRef MakeObjectsBrowser(TWindowRef owner, TBasicClass cls) const;
    TWindowRef MakeSimpleObjectsBrowser(TWindowRef owner, TBasicClass cls) const;
    // Remembers the class of the list's first object in PickerClass, then opens the picker.
    bool SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id, bool allowNode);
    bool SelNode(const std::string& title, TBasicClass cls, int32_t& id, std::string& name) const;
    void StopMsg(const std::string& text) const;
    void ShowAllowedClasses(TWindowRef parent, TAllowedClassList* list) const;
    TWindowRef ShowNodes(const TNodesViewRequest& request) const;
    TWindowRef MakeActivityBrowser(TWindowRef owner, TBasicClass cls) const;
    TWindowRef MakeWorkersBrowser(TWindowRef owner, TBasicClass cls) const;
    TWindowRef MakeCalendarView(TWindowRef owner, TCyclePointMgr* points, TFecha first, TBasicClass cls,
                                bool editable) const;
    void RebindCalendarView(TWindowRef view, TCyclePointMgr* points, TBasicClass cls, bool editable) const;
    void NotifyCalendarView(TWindowRef view, TPropertyNotify onChange) const;
    void DestroyCalendarView(TWindowRef view) const;
    void RefreshCalendarView(TWindowRef view, TCyclePointMgr* points) const;
    TWindowRef MakeScheduleGrid(TWindowRef parent, TSeqSchedule* sequence, bool editable,
                                TPropertyNotify onChange) const;
    void RebindScheduleGrid(TWindowRef grid, TSeqSchedule* sequence, bool editable, TPropertyNotify onChange) const;
    void ShowRestrictions(const TRestrictionViewRequest& request) const;
    bool SelIncidence(TDateTime day, TCyclePoint& point) const;
    void ReportOrganize(TWindowRef owner, const std::string& title, TTimePointType type,
                        TListPointsMgr points) const;
    TWindowRef MakePlannBrowser(TWindowRef owner) const;
    bool GetDateInterval(TWindowRef owner, const std::string& key, short index, TFecha& start, TFecha& end,
                         const std::string& caption) const;
    bool GetDate(TDateTime& day, const std::string& caption) const;
    void ShowGanttAnalysis(const TGanttAnalysis& analysis) const;
    bool MovementDialog(TWindowRef owner, TTimePointType type, int32_t& employee, TPlanifyRest& record,
                        const TMovementAccept& accept = nullptr) const;
    bool HelpCommand(int command, int data) const;
    bool HelpContext(int context) const;
    void Import(TWindowRef owner, TBasicClass cls, TBasicSubclass subclass) const;
    void PresenceList(TWindowRef owner) const;
    void DelayList(TWindowRef owner, TAddDelayHandler handler) const;

    // Empties every slot.
    void Clear();

    // The class the object picker last worked on (the node picker reads it).
    short PickerClass = 0;
};

// The program's window services.
extern TWindowServices WindowServices;
