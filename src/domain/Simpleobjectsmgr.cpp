/*
 * Manages the stored catalogue entries and lists the active ones, by subclass if asked.
 * Construction registers the properties and names the table before checking the tables, and an
 * empty table receives one first profession. Both listings share one statement builder, but the
 * identifier list only reads a column, while the object list also creates and registers entries
 * not yet in memory. An exception during a listing is pushed as a message, and the caller gets
 * what was gathered until then.
 */
#include "Simpleobjectsmgr.h"

#include <memory>

#include "Bdstream.h"
#include "Controlmgrs.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Messagesmgr.h"
#include "Simpleobject.h"
#include "Sysutils.h"
#include "Translate.h"

TSimpleObjectsMgr* SimpleObjectsMgr = nullptr;

namespace {

using TQueryPtr = std::unique_ptr<TGenericQuery>;

// Without a message manager nothing is reported, so an empty or short list may be the only sign of
// a failure.
void PushListException(const std::exception& e) {
    if (MessagesMgr)
        MessagesMgr->PushException(std::string("EXP - Excepción en TSimpleObjectsMgr::GetObjectList()") + "\r\n" +
                                   e.what());
}

} // namespace

TSimpleObjectsMgr::TSimpleObjectsMgr() {
    TSimpleObject().StartAutomatization();
    m_MainTableName = MainTable;
    iReinit(false);
    iVerifyTables();
}

void TSimpleObjectsMgr::iVerifyTables() {
    try {
        if (ConnectionMgr) ConnectionMgr->ControlTable(MainTable, "PROPERTIES");
        TBasicObjectMgrS::iVerifyTables();
        // Any stored row ends the check here, so the first entry is added only to an empty table.
        if (iHasStoredRows()) return;
        std::unique_ptr<TSimpleObject> entry(static_cast<TSimpleObject*>(iGetNewObject()));
        entry->SetRef(iGetLastValidID());
        entry->SetCode(Transport::Translate("Admin"));
        entry->SetDescription(Transport::Translate("Administrativo"));
        entry->SetSubclass(bsProfesiones);
        // A failed save is reported by the save itself; the next connection tries again.
        SaveObject(entry.get());
    } catch (const std::exception& e) {
        // Puts the method's name ahead of the cause. When the constructor made the call, the
        // exception leaves it too and no manager comes into being.
        throw Exception(std::string("TSimpleObjectsMgr::iVerifyTables") + "\r\n" + e.what());
    }
}

TBasicObject* TSimpleObjectsMgr::iGetNewObject() {
    auto* entry = new TSimpleObject();
    entry->Reset();
    return entry;
}

TBasicObject* TSimpleObjectsMgr::GetNewObject(TBasicSubclass subclass, bool definitive) {
    TBasicObject* entry = TBasicObjectMgr::GetNewObject(subclass, definitive);
    // The unchecked cast relies on the base creating its objects through iGetNewObject, which
    // makes nothing but TSimpleObject here.
    if (entry) static_cast<TSimpleObject*>(entry)->SetSubclass(subclass);
    return entry;
}

void TSimpleObjectsMgr::iListStatement(TGenericQuery* query, const char* columns, TBasicSubclass subclass) const {
    query->SQL.Add(std::string("SELECT ") + columns + " FROM " + MainTable);
    query->SQL.Add("WHERE ACTIVITY =" + IntToStr(1));
    // Subclass 1 adds "AND SUBCLASS=1"; 0 or a negative value adds nothing and lists all
    // subclasses together, so entries of subclass 0 cannot be asked for alone.
    if (subclass > 0) query->SQL.Add("AND SUBCLASS=" + IntToStr(subclass));
}

int TSimpleObjectsMgr::GetObjectList(TObjectRefList& ids, TBasicSubclass subclass, short) {
    ids.clear();
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return 0;
        iListStatement(query.get(), "ID", subclass);
        query->Open();
        // Looked up once before the loop; the same reference then gives the value of whichever row
        // is current.
        TField& id = query->FieldByName("ID");
        for (query->First(); !query->Eof(); query->Next())
            ids.push_back(id.AsInteger());
    } catch (const std::exception& e) {
        PushListException(e);
    }
    return static_cast<int>(ids.size());
}

int TSimpleObjectsMgr::GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short, bool use) {
    objects.clear();
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return 0;
        iListStatement(query.get(), "*", subclass);
        query->Open();
        TField& idField = query->FieldByName("ID");
        for (query->First(); !query->Eof(); query->Next()) {
            const int32_t id = idField.AsInteger();
            // An entry already in memory is not read again: its row is ignored and the loaded
            // object is listed as it stands.
            if (!TBasicObjectMgr::ObjectExists(id, true)) {
                std::unique_ptr<TBasicObject> entry(iGetNewObject());
                if (!TBDStream::ReadObject(query.get(), GetClass(), entry.get())) {
                    if (MessagesMgr)
                        MessagesMgr->PushMessage("Error en TSimpleObjectsMgr::ReadObject() al leer el " +
                                                 GetClassAsStringToShow(GetClass()) + " con el ID " + IntToStr(id));
                    // One unreadable row costs only its own entry, which the unique_ptr deletes,
                    // and the listing goes on.
                    continue;
                }
                entry->m_State = TBasicObject::StateStored;
                // Ownership is given up only once the registration succeeds; a refused entry is
                // deleted at the end of this block.
                if (RegisterObject(entry.get())) entry.release();
            }
            // The list takes what the manager hands out, not the local pointer, and a null is left
            // out, so the count may be below the number of rows.
            if (TBasicObject* entry = TBasicObjectMgr::GetObjectA(id, use)) objects.push_back(entry);
        }
    } catch (const std::exception& e) {
        PushListException(e);
    }
    return static_cast<int>(objects.size());
}

void RegisterSimpleObjectsMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TSimpleObjectsMgr()); };
    // A null manager, or one of another type, makes dynamic_cast yield null, which clears the
    // global.
    factory.Publish = [](TBasicObjectMgr* mgr) { SimpleObjectsMgr = dynamic_cast<TSimpleObjectsMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msSimpleObjects, std::move(factory));
}
