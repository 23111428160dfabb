// The database side of the simple catalogues (global SimpleObjectsMgr): entries of every list
// in SIMPLEOBJECTS_TB.
//
// An empty table gets one profession, "Admin" ("Administrativo"). New entries of a list come
// from GetNewObject(subclass, definitive) with the code "Objeto auxiliar_" + identifier; the
// lists by subclass (0 for every list) hold the active entries only, taking cached entries as
// they are and caching the others.
#pragma once

#include "Basicobjectmgrs.h"

class TSimpleObjectsMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* MainTable = "SIMPLEOBJECTS_TB";

    // Registers the properties of class 11 and checks the table (creating it from the scripts
    // when missing, adding the default entry when it holds no entry of ID 1 or more). Raises
    // "TSimpleObjectsMgr::iVerifyTables" + CR LF + the cause.
    TSimpleObjectsMgr();

    void iVerifyTables() override;
    // A new entry, reset: SUBCLASS 0, PROPERTIES empty.
    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }
    // The generic new object (definitive: the counter moves; otherwise the negated counter)
    // of the list `subclass`; neither cached nor stored.
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool definitive) override;
    // The IDs of the active entries of the list (0: of every list), in the table's order. The
    // short argument is not used.
    int GetObjectList(TObjectRefList& ids, TBasicSubclass subclass, short) override;
    // The active entries of the list (0: of every list): cached entries as they are, the others
    // read and cached; with use, one more use of each.
    int GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short, bool use) override;

private:
    // The statement of the active entries of a list, selecting `columns`.
    void iListStatement(TGenericQuery* query, const char* columns, TBasicSubclass subclass) const;
};

// The process's simple-catalogue manager, while the model layer stands.
extern TSimpleObjectsMgr* SimpleObjectsMgr;

// Joins the simple-catalogue manager to the model start-up (slot msSimpleObjects).
void RegisterSimpleObjectsMgr();
