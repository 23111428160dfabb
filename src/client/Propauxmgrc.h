// The client list of the records of one auxiliary class (presence marks, delays): filled from
// the whole table of the class through the model-side list manager, whose records change owner
// (never copied), and saving one record through it after checking the user's rights.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "Automaticobject.h"
#include "Propauxmgr.h"

class TPropauxMgrC {
public:
    // Registers the record's class and keeps an empty record of it as prototype.
    explicit TPropauxMgrC(TPropaux& record);
    ~TPropauxMgrC();
    TPropauxMgrC(const TPropauxMgrC&) = delete;
    TPropauxMgrC& operator=(const TPropauxMgrC&) = delete;

    // Deletes every record and empties the list.
    void iReinit();
    // Reloads the list from the class's table. True.
    bool LoadSystem();
    // Stores one record (not added to the list); false, the reason on MessagesMgr, when the user
    // may not change the class or the row was not written.
    bool SaveObject(TPropaux* record);
    // Appends the record, which the list owns from now on. True.
    bool AddObject(TPropaux* record);
    // The records in list order; the list keeps them.
    std::vector<TAutomaticObject*> GetObjectsAutom() const;
    size_t Count() const { return m_Records.size(); }
    TPropaux* Prototype() const { return m_Prototype; }

private:
    TPropaux* m_Prototype = nullptr;
    std::vector<TPropaux*> m_Records;
};
