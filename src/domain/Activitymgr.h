// The database side of the posts (global ActivityMgr): ACTIVITY_TB, one row per post; an empty
// table stays empty. A post without calendar stores CALENDAR as NULL (read back as 0), so that
// the column can be a foreign key of CALENDAR_TB.
//
// Besides the generic storage it
//   - gives new posts the defaults of TActivity and the default calendar (that of the
//     calendar manager, none when there is none), also the posts that the generic import makes;
//   - classifies a saved post that belongs to no node under node 27 (Estructura), in the save's
//     own transaction; without a classification service nothing is classified;
//   - completes imported posts: the node named by STRUCT (the code of a classification node),
//     recorded when the post is saved and in that save, and a need list of weekly tasks built
//     from the attributes Init (the week's start) and D1 .. D7 (Monday .. Sunday, "hh:nn-hh:nn");
//   - expands the need lists of posts into plain points over a period for the planning run.
//
// Used on the main thread; the expansions change the cached posts in place.
#pragma once

#include <cstdint>

#include <pugixml.hpp>

#include "Basicobjectmgrs.h"

class TActivityMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* MainTable = "ACTIVITY_TB";
    // The node of the posts that belong to no other.
    static constexpr int32_t StructureNode = bcEstructura;

    // Registers the properties of class 12 and checks the table (creating it from the scripts
    // when missing). Raises on a database error.
    TActivityMgr();
    ~TActivityMgr() override;

    void iVerifyTables() override;
    // A post with the defaults of TActivity and the default calendar.
    TBasicObject* iGetNewObject() override;
    // The generic new post, which keeps the default calendar.
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override;
    TBasicClass GetClass() const override { return bcPlaza; }

    // Called by the save, inside its transaction, after the post's row and its membership of
    // node 12: records the membership an import named, then classifies the post under node 27
    // when it belongs to no node (what the session sees: stored and still uncommitted rows).
    void iCompleteClasify(TSeance* session, TBasicObject* object) override;
    // Completes an imported post before it is saved:
    //   - STRUCT: the code of a classification node; a known one becomes the post's import node,
    //     an unknown one is ignored;
    //   - a record without D1 .. D7 and NEEDLIST keeps the stored need list (Init alone dates no
    //     task); otherwise the occurrences and the need list are emptied (a NEEDLIST of the
    //     record never stays) and rebuilt from D1 .. D7:
    //   - the week starts at the first Monday on or after Init (a date and time), or on or after
    //     1 January of the current year without Init;
    //   - D1 .. D7, "start-end" (two times of day; an end before the start falls on the next
    //     day): a weekly task cycle (type 3, weekends included) on that weekday of the week, at
    //     the start time. A text that does not split into exactly two parts is passed over.
    // An Init that is no date and time, or a weekday text whose parts are no times of day (a
    // date among them), raises EConvertError.
    void iCompleteImportObj(TBasicObject* object, pugi::xml_node node) override;

    // Expands the need lists of the active posts among `ids` (loading those not cached) into
    // plain points over [from, to], cut to each post's task range; the posts expanded, which
    // the cache still owns.
    TBasicObjectList Expand(const TObjectRefList& ids, const TFecha& from, const TFecha& to);
    // The same for every active post.
    TBasicObjectList Expand(const TFecha& from, const TFecha& to);

private:
    // Expands each post of the list and keeps the posts only.
    static TBasicObjectList iExpand(const TBasicObjectList& objects, const TFecha& from, const TFecha& to);
    // Whether the session sees a membership of the post in any node.
    bool iIsClasified(TSeance* session, int32_t id);
};

// The process's post manager, while the model layer stands.
extern TActivityMgr* ActivityMgr;

// Joins the post manager to the model start-up (slot msActivity).
void RegisterActivityMgr();
