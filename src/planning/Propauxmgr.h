// Auxiliary rows: reflective records that are plain rows of a table of their own (time-clock marks,
// delays of employees), without identifier, code or description of the persistent entities.
//
// TPropaux names the class number of a row (its reflective properties) and its table. The
// columns of a row are the names of its class's properties; the write properties (those with a
// setter) are the columns that are stored and read.
//
// TPropauxMgr keeps the rows of one such class in memory: it loads every row of the class's
// table, or the rows that a given SELECT returns (appending to what it lists: loading twice lists
// the rows twice), hands the list out and inserts single rows. Rows are only ever added: no cache
// by identifier, no locks, no update or delete.
//
// Ownership: the manager owns every listed row (AddObject and the loads hand theirs over) and
// deletes them with itself or with iReinit. GetObjects and GetObjectsAutom lend the pointers; a
// caller that keeps them calls ClearObjects before the manager goes. The prototype given to the
// constructor stays the caller's.
//
// Failures are pushed onto MessagesMgr: a row that cannot be read ends the load ("Error en
// TPropauxMgr::LoadSystem() al leer el" + class + "con el ID" + its ID), the rows before it stay;
// an exception leaves the list as it was before the call ("EXP - Excepción en
// TPropauxMgr::LoadSystem()" + CR LF + cause); a failed insert pushes "No fue posible grabar los
// datos" or "EXP - TPropauxMgr::SaveObject()" + CR LF + cause. Without a query from the dataset
// manager every operation answers false.
//
// Threads: a manager is used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Automaticobject.h"

class TGenericQuery;

class TPropaux : public TAutomaticObject {
public:
    // The class number of the row's reflective properties.
    virtual TBasicClass GetClass() const { return static_cast<TBasicClass>(1); }
    // The table holding the rows of the class.
    virtual std::string GetTableName() const { return ""; }
    // Takes from the row read what its class keeps without a setter (neither imported nor
    // inserted); the loads call it after the stored columns are read.
    virtual void iReadUnwritten(TGenericQuery&) {}
};

class TPropauxMgr {
public:
    // Registers the prototype's properties (once per class) and keeps a new row of its class as
    // working instance; the prototype must be of a concrete class.
    explicit TPropauxMgr(TPropaux& prototype);
    ~TPropauxMgr();
    TPropauxMgr(const TPropauxMgr&) = delete;
    TPropauxMgr& operator=(const TPropauxMgr&) = delete;

    // Deletes every listed row and empties the list.
    void iReinit();
    // Appends the row (the manager owns it from now on). True.
    bool AddObject(TPropaux* row);
    std::vector<TPropaux*> GetObjects() const { return m_List; }
    // Empties the list without deleting the rows.
    void ClearObjects() { m_List.clear(); }
    std::vector<TAutomaticObject*> GetObjectsAutom() const;

    // Inserts the row into its own table (GetTableName of the row) with the write properties of
    // the working instance's class. True when a row was written.
    bool SaveObject(TPropaux* row);
    // Appends every row of the class's table. True when no row failed.
    bool LoadSystem();
    // Appends the rows the SELECT (written by the program) returns. True when no row failed.
    bool LoadSystem(const std::string& selectText);

private:
    bool iLoad(const std::string& selectText, bool translated);

    std::unique_ptr<TPropaux> m_Instance;
    std::vector<TPropaux*> m_List;
};
