// The client manager of posts (class 12, global ActivityMgrC). Browsers see the posts whose task
// range meets the view window and that the classification shows; the Gantt charts and reports get
// the posts expanded into boxes over a period, with their calendar's holidays in place of the
// boxes of those days when asked.
//
// Expanding always rebuilds the boxes over the period asked, so that no earlier period or earlier
// holidays stay behind.
//
// Property hooks: "CALENDAR" picks a calendar and shows the calendar view; "PROFESSIONS" picks a
// profession or a node.
#pragma once

#include "Basicobjectmgrc.h"

class TActivityMgrC : public TBasicObjectMgrC {
public:
    TActivityMgrC();
    // Clears ActivityMgrC when it names this manager.
    ~TActivityMgrC() override;

    // A new post with calendar 1.
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcPlaza; }
    // Classifies the post under the structure in the client classification.
    void iCompleteClasify(TSeance* session, TBasicObject* object) override;
    // Whether the post's task range meets the view window, compared as whole date-times (the
    // employees' lists compare days).
    bool VisibleObject(TBasicObject* object) override;
    // "sus tareas, del 16/12/2026 al 31/12/2026, quedan fuera del año de visualización 2027" for
    // a post whose task range misses the view window.
    std::string HiddenReason(TBasicObject* object) override;
    TWindowRef GetBrowser(TWindowRef owner) override;

    // The posts the classification shows (whatever their range), expanded over [first, last]
    // without tasks on the holidays of their calendars; with the calendar, the holidays are
    // among the posts' points.
    TBasicObjectList ExpandBoxes(const TFecha& first, const TFecha& last, bool withCalendar);
    // The posts of the IDs that the classification shows, expanded in the same way.
    TBasicObjectList ExpandBoxes(const TObjectRefList& ids, const TFecha& first, const TFecha& last,
                                 bool withCalendar);
    // The weekly report of the posts' tasks over the view window.
    void ExecuteReport(TWindowRef owner);

private:
    static void iExpandBoxes(const TBasicObjectList& posts, const TFecha& first, const TFecha& last,
                             bool withCalendar);
};

// The process's client post manager, while the client layer stands.
extern TActivityMgrC* ActivityMgrC;
