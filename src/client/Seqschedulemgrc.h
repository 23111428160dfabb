// The client manager of schedule sequences (class 18, global SeqScheduleMgrC). Its pool of daily
// schedules holds the model pool's schedules (shared), so that the days of every sequence reaching
// the client are resolved and identical days share one schedule; a sequence whose days name
// schedules the model stored since the copy (an import's) brings them along. A sequence is
// compacted against the pool before it is saved (its new schedules join the pool); after a save
// the pool also takes the schedules the model pool gained since it was copied.
//
// Property hooks: "SCHEDULES" shows the schedule grid (made once per page, rebound afterwards,
// and let go of its sequence by the page's release call); "ID_TURN" picks a turn.
#pragma once

#include <map>
#include <string>

#include "Basicobjectmgrc.h"
#include "Seqschedulemgrcom.h"

class TSeqScheduleMgrC : public TBasicObjectMgrC, public TSeqScheduleMgrCom {
public:
    TSeqScheduleMgrC();
    // Clears SeqScheduleMgrC when it names this manager.
    ~TSeqScheduleMgrC() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcHorarios; }
    // Resolves the sequence's days in the pool, after taking from the model pool the schedules
    // of its days that this pool lacks.
    bool iCompleteLoad(TGenericQuery* source, TBasicObject* object) override;
    // The pool becomes the model pool's schedules; their number. The class is not consulted.
    int LoadSecondaryObjects(TBasicClass cls) override;
    // Compacts, checks and saves the sequence; it is then cached (the cached instance takes its
    // values), announced as changed (type 2) and classified under node 18.
    bool SaveObject(TBasicObject* object) override;
    // The sequence as DATAPACKET with SEQSCHEDULES (the object) and SCHEDULE_LIST (one SCHEDULE
    // per day lasting more than 100 seconds, attribute "value" the schedule's text form).
    bool iWriteObject(TBasicObject* object, std::string& text);

    // The grid shown in the page, or null; the window layer's notice when a page dies.
    TWindowRef GetScheduleGrid(TWindowRef parent) const;
    void ParentDestroyed(TWindowRef parent);

    // The schedule grid hook of "SCHEDULES".
    static void usrShowScheduleGrid(void* parent, TAutomaticObject* object, AutomaticPropertyBase* property,
                                    bool editable, TPropertyNotify onChange);

private:
    std::map<TWindowRef, TWindowRef> m_Grids; // page → grid
};

// The process's client schedule-sequence manager, while the client layer stands.
extern TSeqScheduleMgrC* SeqScheduleMgrC;
