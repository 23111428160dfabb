// The database side of an object manager: the objects of one class live in one main table.
// Objects are read from their rows on demand or in bulk, listed by activity, tested for
// existence, reloaded, saved (INSERT or UPDATE inside a transaction), marked as deleted (rows are
// never removed: ACTIVITY becomes 2 and the code is prefixed with the ID), replicated under new
// codes and imported from XML. Each manager of the domain derives from it, names its table and
// supplies the objects of its class.
//
// SQL: table and column names come from the program; codes and other values travel as bound
// parameters, never inside the SQL text. Every operation works through a query of its own
// (deleted on every path), except GetValidID and SaveObject(query, object), which use the
// caller's.
//
// Saving: a save that fails leaves neither rows nor objects claiming to be saved. The objects of
// a failed batch, and the object of a failed single save, get back their state, code and
// LASTCHANGE as they were before the save.
//
// Other programs: several programs (or sessions) may work on one database, and none sees the
// edit locks of the others. A save or delete never overwrites a row that changed since its object
// was read: inside the transaction that writes, the row's stored LASTCHANGE must still be the
// one the object carries; otherwise nothing is written and the user is told to reload the object
// (ChangedElsewhereText). Every write moves LASTCHANGE past the stored one, so that a change is
// always seen, even within one millisecond. An import updates a row starting from the row as
// its own transaction reads it, and writes it as every save does.
//
// Ownership: the cache owns the objects it hands out, and keeps them alive and the same
// instances while the manager lives: what is read again from the rows (an import, a reload) is
// copied into the cached object, so that every holder (the client managers, the windows, the
// references) sees the stored values and never a freed object.
#pragma once

#include <cstdint>
#include <functional>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Basicobjectmgr.h"

class TGenericQuery;
class TSeance;

// What the database-side managers ask of the classification of objects. The classification
// manager installs itself (SetClasifyService) while it lives; without one nothing is classified.
class TClasifyService {
public:
    virtual ~TClasifyService() = default;
    // Records the membership (node, object's class, object's ID) inside the session's open
    // transaction; the membership counts as held once that transaction commits. True when a new
    // row was written; false when the membership was held (or stored) already, or on failure.
    virtual bool ClasifyObject(TSeance* session, int32_t node, TBasicObject* object) = 0;
    // Forgets every membership of the object; true when it had some and all were removed.
    virtual bool UnclasifyObject(TBasicClass cls, int32_t id) = 0;
};

// A stored object that refers to another one: its class, identifier and code.
struct TObjectUse {
    TBasicClass Class;
    int32_t ID;
    std::string Code;
};
using TObjectUses = std::vector<TObjectUse>;

class TBasicObjectMgrS : public TBasicObjectMgr {
public:
    TBasicObjectMgrS();
    ~TBasicObjectMgrS() override;

    // Builds the INSERT and UPDATE texts of the class for its main table, raises the ID counter
    // to MAX(ID) (it never moves back) and, when none is stored, reads the default object
    // (MIN(ID)). Raises on a database error.
    void iVerifyTables() override;
    std::string GetMainTableName() override;

    // Reading (a failure is pushed onto the messages and gives the empty result) -------------
    // The cached object refreshed from its row; null when the ID is not cached.
    TBasicObject* ReloadObject(int32_t id) override;
    // The cached objects whose rows another program or session changed (or deleted) take the
    // stored values again (iReloadStored), unless locked or prepared for an edit.
    int ReloadChanged() override;
    // Cached, or (unless onlyCache) present in the main table.
    bool ObjectExists(int32_t id, bool onlyCache) override;
    // The cached code; else (unless onlyCache) the code of the object read from its row.
    std::string GetObjectName(int32_t id, bool onlyCache) override;
    // The cached object, else the one read from its row (IDs above 0 only, whatever its
    // ACTIVITY); with use, one more use of it.
    TBasicObject* GetObjectA(int32_t id, bool use) override;
    // The cached object with that code, else the one read from the row with that CODEX.
    TBasicObject* GetObjectS(const std::string& code, bool use) override;
    TBasicObject* GetObjectAudit(int32_t id, TDateTime when, short mode) override; // always null
    // The IDs of the active rows; with a filter column, only the rows whose column equals the
    // filter.
    int GetObjectList(TObjectRefList& ids, TBasicSubclass subclass, short filter) override;
    // The active objects of the active rows, loading those not cached; with a filter column and
    // a filter above 0, only the rows whose column is 1 (filter 1) or 0 (any other filter).
    int GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short filter, bool use) override;
    // The cached active objects of the IDs, after loading the missing ones.
    int GetObjectListID(const TObjectRefList& ids, TBasicObjectList& objects, bool use) override;
    // Loads every active row into the cache; the number of cached objects.
    int LoadObjects() override;

    // Writing ---------------------------------------------------------------------------------
    // Saves the object in a transaction of its own; true when written and committed.
    bool SaveObject(TBasicObject* object) override;
    // A save refused because another object of the class holds the code pushes a message that
    // starts with "ERR - " and this text (translated): the editors tell it in a box.
    static std::string DuplicateCodeText();
    // A save (or, with `deleting`, a delete) refused because the object's row changed since the
    // object was read pushes "ERR - " and this text: the object as the user reads it and what to
    // do ("El objeto [Empleado,E05] ha sido modificado por otro usuario o programa desde que se
    // leyó: recárguelo (Refrescar datos) antes de grabar.").
    static std::string ChangedElsewhereText(TBasicClass cls, const std::string& code, bool deleting);
    // Whether a stored LASTCHANGE is the one an object was read with: to the millisecond, the
    // clock's step.
    static bool SameChange(TDateTime stored, TDateTime read);
    // Saves the object with the caller's query, inside the transaction of the query's session.
    // The row is written as the object holds it, not checked against changes of other programs:
    // the import uses it to store what its file holds.
    bool SaveObject(TGenericQuery* query, TBasicObject* object);
    // Saves all objects in one transaction: the list's size, or 0 when anything failed (then
    // nothing is written and no object of the list changed).
    int SaveObjects(TBasicObjectList& objects) override;
    // Marks the object's row as deleted; the number of rows changed, 0 when the object is
    // locked or there is no query, -1 on an exception.
    short DelObject(TBasicObject* object, bool remove) override;
    // Marks the rows of the IDs as deleted; true when a row changed. Nothing changes when a
    // cached object of the list is locked.
    bool DelObjects(TObjectRefList& ids) override;
    // Both refuse, changing nothing, while another stored object still refers to an object to
    // delete (one of the same list aside): the message names the users (see FindAllUses); and,
    // checking in the transaction of the delete, when the row of an object read here (the one
    // given, the cached ones of the list) changed since it was read (ChangedElsewhereText).

    // Uses ------------------------------------------------------------------------------------
    // The objects of this manager's class, not deleted, that refer to the object (cls, id) as
    // TAutomaticObject::GetReferences tells: a cached object by what it holds, a stored one by
    // its row. The rows asked are those whose reference columns name the object or whose text
    // columns hold its identifier as a number of its own; each is read and asked. An object is
    // listed once, after what `uses` holds already, in the order of the identifiers.
    virtual void FindUses(TBasicClass cls, int32_t id, TObjectUses& uses);
    // The uses through the database-side manager of every class.
    static TObjectUses FindAllUses(TBasicClass cls, int32_t id);
    // The users by class: "5 Empleados (E1, E2, E3, E4, E5) y 1 Plaza (P1)"; at most ten codes
    // a class, the rest counted ("y 3 más").
    static std::string UsesText(const TObjectUses& uses);
    // One copy per code (new IDs, state 'N', cached); saved together when asked. A refusal (a copy
    // not made, or the save refused) leaves none of them cached and `objects` empty.
    bool ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes,
                         TBasicObjectList& objects, bool doRegister) override;

    // Imports `count` records of the XML text (the children of the document element's first
    // child, after the one at index 0) in one transaction: a record whose code is in the table
    // updates that row (starting from the row as the transaction reads it: what the record does
    // not carry keeps its stored value), any other becomes a new row. Once committed, the cached
    // objects of the rows written take their stored values in place; nothing cached is dropped,
    // whether the import stored anything or not. `operation` is a TUnderOperation* that receives
    // the progress, or null. Returns the number of objects saved.
    int ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                      TBasicSubclass subclass) override;
    // What a client tells an import of its own, and learns of it.
    struct TImportContext {
        // The year worked on: a new object that the class dates by the year (an employee's
        // employment) lies in it unless its record gives its dates; 0 for the clock's year.
        int WorkYear = 0;
        // The objects stored, by ID, in the order of their records; empty when nothing stayed.
        TObjectRefList Saved;
    };
    // ImportFromXML (the class's own, through its override) in the client's context.
    int ImportInContext(TImportContext& context, void* operation, unsigned int count, const std::string& xml,
                        TBasicSubclass subclass);
    // How an import tells a record it did not take: "Línea <line> (<code>): <text>", without
    // the parentheses when the record has no code. The line is the file's, its header being
    // line 1.
    static std::string ImportLineText(size_t line, const std::string& code, const std::string& text);
    // The same for a record that failed: a refused value in plain words (EPropertyValue::Plain),
    // any other failure by its message.
    static std::string ImportLineText(size_t line, const std::string& code, const std::exception& failure);
    // A reference of an imported record (a property's column, or a further column such as an
    // employee's SCHEDULE) that names no object of its class: refused as a value its column cannot
    // hold, so that the import tells its line: "«Calendario» no es un código de la lista de
    // Calendarios: CAL-X".
    [[noreturn]] static void RefuseUnknownReference(const std::string& column, TBasicClass cls,
                                                    const std::string& value);
    // A value of an imported record's column that the column cannot hold, refused so that the
    // import tells its line: `plain` when given ("«D1» no es un intervalo de horas ..."), else
    // the column and what the value is not by its data type ("«FESTIV1» no es una fecha válida:
    // 99/99/2027"); the value quoted (RutinasText::Quoted).
    [[noreturn]] static void RefuseImportValue(const std::string& column, const std::string& value,
                                               TEnumUserTypes type, const std::string& plain = std::string());
    // A date and time of a detail's column (a holiday's FESTIVn, a post's Init), read with the
    // date routines; a text they cannot read refuses the record (RefuseImportValue).
    static TFecha ImportDate(pugi::xml_attribute column);
    // The interval of a day of a detail's column, "hh:mm-hh:mm" (its end before its start ends
    // on the next day): false for a text that is not two pieces parted by "-", which is passed
    // over. A piece the date routines cannot read, or with `timesOfDay` one that is no time of a
    // day, refuses the record (RefuseImportValue).
    static bool ImportInterval(pugi::xml_attribute column, bool timesOfDay, TFecha& start, TFecha& end);
    // Whether an imported record carries one of a detail's columns: the property that stores
    // the detail (`stored`), or one of the numbered columns `prefix`1 .. `prefix``count`.
    static bool ImportCarriesDetail(pugi::xml_node record, const char* stored, const char* prefix, int count);

    // Hooks ---------------------------------------------------------------------------------
    // A new query on the session, or on the shared default session for null; null when the
    // pool has none to give. The caller owns it.
    virtual TGenericQuery* iGetQuery(TSeance* session);
    // A query on the session holding the INSERT text (state 'N') or the UPDATE text. Raises.
    virtual TGenericQuery* iGetQueryForSave(TSeance* session, TBasicObject* object);
    // Reads the further content of an imported record into its object; nothing here. The object
    // starts from its stored row (or a new object's defaults), so a detail whose columns the
    // record lacks is already what is stored: only a record that carries them replaces it
    // (ImportCarriesDetail).
    virtual void iCompleteImportObj(TBasicObject* object, pugi::xml_node node);
    // Prepares the new object of an imported record before anything is read into it (a cached
    // object's copy, then the record); nothing here.
    virtual void iStartImportObj(TBasicObject* object);
    // The context of the import under way: the client's (ImportInContext), or a default one.
    const TImportContext& iImportContext() const;

    // Non-virtual steps ----------------------------------------------------------------------
    TBasicObject* iLoadObject(int32_t id);
    TBasicObject* iLoadObjectS(const std::string& code);
    // The IDs of the active rows that are not cached; their number.
    int iGetUnloadedObjects(TObjectRefList& ids, short filter);
    // Reads the rows of the IDs into the cache; false when reading a row failed.
    bool iLoadObjectsList(const TObjectRefList& ids);
    // The ID of the row of `table` whose CODEX is `code` (bound as a parameter); 0 when none.
    // Uses the caller's query and leaves it closed.
    static int32_t GetValidID(TGenericQuery* query, const std::string& code, const std::string& table);
    // Whether `table` has a row of the ID that is not deleted. Uses the caller's query and leaves
    // it closed.
    static bool RowExists(TGenericQuery* query, int32_t id, const std::string& table);

    // The SQL texts of the logical delete, by connection type of the session: 2 SQL Server,
    // 4 the embedded engine, any other value Oracle. The code becomes the ID followed by the old
    // code.
    static std::string GetDelCodeLine(unsigned char connectionType, int32_t id);
    static std::string GetDelCodeListLine(unsigned char connectionType);

    // Classification of saved objects (classes 7, 10, 11, 12, 14 and 18).
    static void SetClasifyService(TClasifyService* service);
    static TClasifyService* GetClasifyService();
    static bool IsClasifiedClass(TBasicClass cls);

    const std::string& GetFilterColumn() const { return m_FilterColumn; }
    const std::string& GetInsertSQL() const { return m_InsertSQL; }
    const std::string& GetUpdateSQL() const { return m_UpdateSQL; }

protected:
    // Whether the last table check found a row in the main table (one of an ID above 0): the
    // counter alone does not tell, it keeps the identifiers handed out.
    bool iHasStoredRows() const { return m_StoredLastID >= 1; }
    // The table check of this base, then, when the main table has no row, `addDefaults` (the
    // manager's default rows) and the check again, so that the default object becomes the
    // smallest identifier of the rows just stored. A failure on the way raises `where`, CR LF
    // and the cause.
    void iVerifyTablesWithDefaults(const std::function<void()>& addDefaults, const std::string& where);
    // Pushes "EXP - " + the translated phrase + CR LF + the exception's message, the failure of
    // a manager's own step.
    static void iPushCaught(const std::string& phrase, const std::exception& e);
    // FindUses before the order: cached objects first, then rows.
    void iFindUses(TBasicClass cls, int32_t id, TObjectUses& uses);
    // Whether an object of this class that the uses name is already listed.
    static bool iListed(const TObjectUses& uses, TBasicClass cls, int32_t id);
    // True when nothing outside the list uses any object of the IDs; otherwise pushes, for each
    // object in use, "No se puede eliminar" with the users, and answers false (also when the
    // uses could not be found out).
    bool iNotInUse(const TObjectRefList& ids);
    // Makes the INSERT and UPDATE texts store a reference column's 0 (no object) as NULL, so
    // that a foreign key on the column holds; NULL reads back as 0. Call after the table check
    // built the texts.
    void iStoreNoReferenceAsNull(const std::string& column);
    // Inside the session's open transaction, before the object's row is written: true when the
    // row holds no other LASTCHANGE than `read` (or there is no row); otherwise pushes the refusal
    // (ChangedElsewhereText) and answers false. `stamp`, the new LASTCHANGE, is moved past the
    // stored one when it is not later. Raises on a database error.
    bool iUnchangedSinceRead(TSeance* session, TBasicObject* object, TDateTime read, TDateTime& stamp,
                             bool deleting);
    // The stored LASTCHANGE of the row of the ID, read on the session (null: the shared one);
    // false (and 0) when there is no such row. Raises on a database error.
    bool iStoredChange(TSeance* session, int32_t id, TDateTime& stored);
    // The object of the stored row of the ID, read beside the cache (iCompleteLoad done, state
    // 'S'), owned by the caller; null when there is no such row. Raises on a database error.
    TBasicObject* iReadStored(int32_t id);
    // The same through the caller's query, inside the transaction of its session when one is
    // open (the query keeps the statement for the next row).
    TBasicObject* iReadStored(TGenericQuery* query, int32_t id);
    // One cached object takes the values of its stored row, in place: whoever holds it sees
    // them. A locked object (an edit under way) is left as it is; a prepared one (shown with its
    // time points laid out) is prepared again. False when nothing was taken.
    virtual bool iReloadStored(int32_t id);

    std::string m_MainTableName;
    std::string m_FilterColumn;
    std::string m_InsertSQL;
    std::string m_UpdateSQL;

private:
    // The main table's highest ID at the last table check.
    int32_t m_StoredLastID = 0;
    // The context ImportInContext runs an import in; null outside it.
    TImportContext* m_ImportContext = nullptr;

    // What a save changes on an object, to put it back when the save does not stay.
    struct TSavedState {
        TBasicObject* Object;
        char State;
        std::string Code;
        TDateTime LastChange;
        int32_t ID = 0;
    };
    static TSavedState iKeepState(TBasicObject* object);
    static void iRestoreState(const TSavedState& saved);

    // Reads the declared sizes of the main table's text columns (CHAR(n), VARCHAR(n) ...): the
    // engine does not hold texts to them, the server's tables do.
    void iReadColumnSizes(TGenericQuery* query);
    // A text property of the class and the most characters its column takes.
    struct TTextLimit {
        const AutomaticPropertyBase* Property;
        size_t Limit;
    };
    using TTextLimits = std::vector<TTextLimit>;
    // The text properties whose columns limit them, worked out once for the class's current
    // descriptors and column sizes.
    std::shared_ptr<const TTextLimits> iTextLimits();
    // Texts are checked as a save binds them (TRowTexts), read once: each must fit its column
    // (`limit` characters, 0 for none) and hold no NUL character. For one that does not, pushes
    // a message naming the object, the field and the limit, and answers false.
    bool iRefuseText(TBasicObject* object, const AutomaticPropertyBase& prop, const std::string& text,
                     size_t limit);
    struct TRowTexts;
    // An imported object's first text longer than its column takes refuses its record, named by
    // the property's label ("«Código» admite como mucho 30 caracteres: E0000…"): it is told by
    // the record's line, never cut.
    static void iRefuseLongTexts(const TTextLimits& limits, TBasicObject* object);
    // Whether the main table has the column (as the last table check read it).
    bool iHasColumn(const std::string& name);
    // Column name (upper case) -> the most characters it takes.
    std::map<std::string, size_t> m_ColumnSizes;
    std::set<std::string> m_Columns; // the main table's columns, upper case
    std::mutex m_TextChecksMutex; // guards the two below, m_ColumnSizes and m_Columns
    std::shared_ptr<const TTextLimits> m_TextChecks;
    uint64_t m_TextChecksSerial = 0;

    // iLoadObject, telling whether the object entered the cache (then it is the cache's, and
    // another thread may release it at any time) or was read beside it (then the caller owns it).
    TBasicObject* iLoadObject(int32_t id, bool& registered);
    // Reads the current row into a new object; null (message pushed) when the read fails.
    TBasicObject* iReadRow(TGenericQuery* query);
    // SaveObject(query, object); with `wholeTransaction`, the session's transaction holds this
    // save alone (a failure rolls it back whole); with `checkChange`, an update is refused when
    // the row changed since the object was read (iUnchangedSinceRead).
    bool iSaveObject(TGenericQuery* query, TBasicObject* object, bool wholeTransaction, bool checkChange);
    // Steps 4 to 7 of a save with a query holding the statement (pID bound by the row's own
    // properties, or set by the caller): the main row (iWriteRow), then the rest
    // (iCompleteWrite). `stamp` is the object's new LASTCHANGE.
    bool iWriteObject(TGenericQuery* query, TBasicObject* object, TRowTexts& texts, TDateTime stamp);
    bool iWriteRow(TGenericQuery* query, TBasicObject* object, TRowTexts& texts, TDateTime stamp);
    // Whether the class's write properties hold the ID, so that writing the row binds pID.
    bool iWritesId() const;
    bool iCompleteWrite(TGenericQuery* query, TBasicObject* object);
    // Deletes the row of the ID that a failed save inserted in the session's transaction; when
    // that fails, the whole transaction is rolled back so that it cannot commit.
    void iTakeBackInsert(TSeance* session, int32_t id);
    // Whether the statement that failed with `failure` on `query` failed on the unique key of
    // that one column of the main table (ID, CODEX).
    bool iFailedOnKey(const TGenericQuery* query, const std::string& failure, const std::string& column) const;
    // Moves the ID counter past the highest ID stored in the main table, read on the session.
    void iMoveCounterPastStored(TSeance* session);
    void iRequireTable() const;
    void iUnclasify(int32_t id);
    void iPushReadError(const std::string& prefix, TGenericQuery* query);
};
