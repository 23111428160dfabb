#include "Basicobjectmgrs.h"

#include <cctype>
#include <cmath>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>

#include <sqlite3.h>

#include "Bdstream.h"
#include "Complexproperty.h"
#include "Datasetmgr.h"
#include "Datetime.h"
#include "Dbconnectionmgr.h"
#include "Encoding.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Operationprogress.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Tseance.h"
#include "Underoperation.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

namespace {

std::atomic<TClasifyService*> ClasifyService{nullptr};

void PushCaught(const std::string& heading, const std::exception& e) {
    PushException("EXP - " + heading + CRLF + e.what());
}

using TQueryPtr = std::unique_ptr<TGenericQuery>;

// The longest code a logically deleted object keeps when it is saved.
constexpr size_t DeletedCodeLength = 30;

// Objects read from rows enter the cache in batches of this many.
constexpr size_t RegisterBatch = 256;

// A platform date-time in whole milliseconds, the step of the clock.
int64_t Milliseconds(TDateTime time) {
    return std::llround(time.Val() * double(MSecsPerDay));
}

} // namespace

// The texts of the rows a save writes, asked as they are bound.
struct TBasicObjectMgrS::TRowTexts final : ::TTextCheck {
    explicit TRowTexts(TBasicObjectMgrS& mgr) : Mgr(mgr), Checks(mgr.iTextLimits()) {}
    bool Fits(const AutomaticPropertyBase& prop, const std::string& text) override {
        size_t limit = 0;
        for (const TTextLimit& check : *Checks)
            if (check.Property == &prop) limit = check.Limit;
        // A text of no more bytes than the limit has no more characters either.
        const bool fits = text.find('\0') == std::string::npos &&
                          (limit == 0 || text.size() <= limit || Utf8Length(text) <= limit);
        return fits || Mgr.iRefuseText(Object, prop, text, limit);
    }
    TBasicObjectMgrS& Mgr;
    std::shared_ptr<const TTextLimits> Checks;
    TBasicObject* Object = nullptr; // the object being written
};

// Construction ------------------------------------------------------------------------------------

TBasicObjectMgrS::TBasicObjectMgrS() = default;

TBasicObjectMgrS::~TBasicObjectMgrS() = default;

std::string TBasicObjectMgrS::GetMainTableName() {
    return m_MainTableName;
}

TGenericQuery* TBasicObjectMgrS::iGetQuery(TSeance* session) {
    return DatasetMgr ? DatasetMgr->GetQuery(session) : nullptr;
}

void TBasicObjectMgrS::iRequireTable() const {
    // Table names reach SQL text: they come from the program and are checked all the same.
    if (!IsValidSQLName(m_MainTableName))
        throw Exception("Nombre de tabla no válido para " + GetClassAsStringToShowP(m_Class) + ": \"" +
                        m_MainTableName + "\"");
}

void TBasicObjectMgrS::SetClasifyService(TClasifyService* service) {
    ClasifyService.store(service);
}

TClasifyService* TBasicObjectMgrS::GetClasifyService() {
    return ClasifyService.load();
}

bool TBasicObjectMgrS::IsClasifiedClass(TBasicClass cls) {
    switch (cls) {
    case bcCalendario:
    case bcIncidencia:
    case bcObjetoAuxiliar:
    case bcPlaza:
    case bcEmpleado:
    case bcHorarios:
        return true;
    default:
        return false;
    }
}

void TBasicObjectMgrS::iUnclasify(int32_t id) {
    if (TClasifyService* service = GetClasifyService()) service->UnclasifyObject(GetClass(), id);
}

// Reading ---------------------------------------------------------------------------------------

TBasicObject* TBasicObjectMgrS::iReadRow(TGenericQuery* query) {
    std::unique_ptr<TBasicObject> object;
    {
        // The row sets the columns next: the object's reset need not empty them first.
        TBasicObject::TRowFillScope fill(GetClass());
        object.reset(iGetNewObject());
    }
    if (!object) return nullptr;
    if (!TBDStream::ReadObject(query, GetClass(), object.get())) return nullptr;
    return object.release();
}

void TBasicObjectMgrS::iPushReadError(const std::string& prefix, TGenericQuery* query) {
    std::string id;
    try {
        id = query->FieldByName("ID").AsString();
    } catch (const std::exception&) {
    }
    PushMessage(prefix + GetClassAsStringToShow(GetClass()) + " con el ID " + id);
}

TBasicObject* TBasicObjectMgrS::iLoadObject(int32_t id) {
    bool registered = false;
    return iLoadObject(id, registered);
}

TBasicObject* TBasicObjectMgrS::iLoadObject(int32_t id, bool& registered) {
    registered = false;
    TBasicObject* result = nullptr;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return nullptr;
        iRequireTable();
        query->SQL.Add("SELECT * FROM " + m_MainTableName);
        query->SQL.Add("WHERE ID = " + IntToStr(id));
        query->Open();
        if (!query->IsEmpty()) {
            if (TBasicObject* object = iReadRow(query.get())) {
                result = object;
                iCompleteLoad(query.get(), object);
                object->m_State = TBasicObject::StateStored;
                // When the ID is cached already, the object read stays outside the cache. Once
                // registered, the object belongs to the cache and another thread may release it.
                registered = RegisterObject(object);
            } else {
                iPushReadError("ERR - Error en TBasicObjectMgrS::iLoadObject() al leer el ", query.get());
            }
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::iLoadObject()", e);
    }
    return result;
}

TBasicObject* TBasicObjectMgrS::iLoadObjectS(const std::string& code) {
    TBasicObject* result = nullptr;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return nullptr;
        iRequireTable();
        query->SQL.Add("SELECT * FROM " + m_MainTableName);
        query->SQL.Add("WHERE CODEX = :pCODEX");
        query->ParamByName("pCODEX").SetString(code);
        query->Open();
        if (!query->IsEmpty()) {
            if (std::unique_ptr<TBasicObject> object{iReadRow(query.get())}) {
                iCompleteLoad(query.get(), object.get());
                object->m_State = TBasicObject::StateStored;
                const int32_t id = object->GetRef();
                if (RegisterObject(object.get())) {
                    result = object.release();
                } else {
                    // The row's object is cached already: that one answers.
                    object.reset();
                    result = TBasicObjectMgr::GetObjectA(id, false);
                }
            } else {
                iPushReadError("ERR - Error en TBasicObjectMgrS::iLoadObjectS() al leer el ", query.get());
            }
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::iLoadObjectS()", e);
    }
    return result;
}

TBasicObject* TBasicObjectMgrS::GetObjectA(int32_t id, bool use) {
    if (TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, use)) return cached;
    // Default objects, templates and backups live under IDs of 0 and below: never read.
    if (id <= 0) return nullptr;
    bool registered = false;
    TBasicObject* object = iLoadObject(id, registered);
    if (!object) return nullptr;
    // Another thread cached the object meanwhile: the copy read here is not needed. A registered
    // object is the cache's, even when another thread has released it since.
    if (!registered) delete object;
    return TBasicObjectMgr::GetObjectA(id, use);
}

TBasicObject* TBasicObjectMgrS::GetObjectS(const std::string& code, bool use) {
    if (TBasicObject* cached = TBasicObjectMgr::GetObjectS(code, use)) return cached;
    TBasicObject* object = iLoadObjectS(code);
    if (object && use) iAddUse(object);
    return object;
}

TBasicObject* TBasicObjectMgrS::GetObjectAudit(int32_t, TDateTime, short) {
    return nullptr;
}

bool TBasicObjectMgrS::ObjectExists(int32_t id, bool onlyCache) {
    if (TBasicObjectMgr::ObjectExists(id, true)) return true;
    if (onlyCache) return false;
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) return false;
    iRequireTable();
    query->SQL.Add("SELECT ID FROM " + m_MainTableName);
    query->SQL.Add("WHERE ID = " + IntToStr(id));
    query->Open();
    return !query->IsEmpty();
}

std::string TBasicObjectMgrS::GetObjectName(int32_t id, bool onlyCache) {
    std::string name = TBasicObjectMgr::GetObjectName(id, true);
    if (!name.empty() || onlyCache) return name;
    bool registered = false;
    TBasicObject* object = iLoadObject(id, registered);
    if (!object) return {};
    if (registered) return TBasicObjectMgr::GetObjectName(id, true);
    name = object->GetCode(); // read beside the cache
    delete object;
    return name;
}

TBasicObject* TBasicObjectMgrS::iReadStored(int32_t id) {
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) return nullptr;
    return iReadStored(query.get(), id);
}

TBasicObject* TBasicObjectMgrS::iReadStored(TGenericQuery* query, int32_t id) {
    iRequireTable();
    const std::string text = "SELECT * FROM " + m_MainTableName + " WHERE ID=:pID";
    query->Close();
    query->SetStatement(text);
    query->ParamByName("pID").SetInteger(id);
    query->Open();
    if (query->IsEmpty()) return nullptr;
    std::unique_ptr<TBasicObject> object(iReadRow(query));
    if (!object) {
        iPushReadError("ERR - Error en TBasicObjectMgrS::iReadStored() al leer el ", query);
        return nullptr;
    }
    iCompleteLoad(query, object.get());
    object->m_State = TBasicObject::StateStored;
    return object.release();
}

bool TBasicObjectMgrS::iReloadStored(int32_t id) {
    std::unique_ptr<TBasicObject> fresh(iReadStored(id));
    if (!fresh) return false;
    TBasicObject* cached = nullptr;
    {
        TGlobalWriteLock lock;
        cached = TBasicObjectMgr::GetObjectA(id, false);
        if (!cached || iLockWord(cached) != 0) return false;
        cached->CopyFrom(*fresh, true);
    }
    // An object shown prepared (its time points laid out) lays them out again from what it now
    // holds, outside the lock: preparing may read other objects.
    if (cached->Prepared()) cached->RePrepare();
    return true;
}

int TBasicObjectMgrS::ReloadChanged() {
    int reloaded = 0;
    try {
        // What is stored is read first, and compared with the cache afterwards: no lock of the
        // cache is held while the rows are stepped.
        std::vector<std::pair<int32_t, TDateTime>> stored;
        {
            TQueryPtr query(iGetQuery(nullptr));
            if (!query) return 0;
            iRequireTable();
            query->SQL.Add("SELECT ID, LASTCHANGE FROM " + m_MainTableName);
            query->SetForwardOnly(true);
            query->Open();
            TField& idField = query->FieldByName("ID");
            TField& changeField = query->FieldByName("LASTCHANGE");
            for (query->First(); !query->Eof(); query->Next())
                stored.emplace_back(idField.AsInteger(), changeField.AsDateTime());
        }
        std::vector<int32_t> changed;
        {
            TGlobalReadLock lock;
            for (const auto& [id, change] : stored) {
                const auto it = id > 0 ? m_Cache.find(id) : m_Cache.end();
                if (it == m_Cache.end() || !it->second) continue;
                const TBasicObject* object = it->second;
                // An object being edited keeps what its editor holds: its save is checked.
                if (iLockWord(object) != 0 || object->Prepared() ||
                    object->m_State != TBasicObject::StateStored)
                    continue;
                if (!SameChange(change, object->GetLastChange())) changed.push_back(id);
            }
        }
        for (int32_t id : changed)
            if (iReloadStored(id)) ++reloaded;
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::ReloadChanged()", e);
    }
    return reloaded;
}

TBasicObject* TBasicObjectMgrS::ReloadObject(int32_t id) {
    TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false);
    if (!cached) return nullptr;
    bool registered = false;
    TBasicObject* fresh = iLoadObject(id, registered);
    // Registered: the cached object was dropped meanwhile and the one read took its place.
    if (registered) return TBasicObjectMgr::GetObjectA(id, false);
    if (fresh) {
        cached->CopyFrom(*fresh, true);
        delete fresh;
    }
    return cached;
}

int TBasicObjectMgrS::iGetUnloadedObjects(TObjectRefList& ids, short filter) {
    ids.clear();
    TObjectRefList loaded;
    iGetLoadedObjects(loaded, filter);
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) return 0;
    iRequireTable();
    query->SQL.Add("SELECT ID FROM " + m_MainTableName);
    query->SQL.Add("WHERE ACTIVITY =" + IntToStr(1));
    if (filter > 0 && !m_FilterColumn.empty())
        query->SQL.Add("AND " + m_FilterColumn + "=" + IntToStr(filter));
    query->SetForwardOnly(true);
    query->Open();
    TField& idField = query->FieldByName("ID");
    for (query->First(); !query->Eof(); query->Next()) {
        const int32_t id = idField.AsInteger();
        if (!std::binary_search(loaded.begin(), loaded.end(), id)) ids.push_back(id);
    }
    return static_cast<int>(ids.size());
}

bool TBasicObjectMgrS::iLoadObjectsList(const TObjectRefList& ids) {
    bool result = false;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return false;
        iRequireTable();
        query->SQL.Add("SELECT * FROM " + m_MainTableName);
        query->SetForwardOnly(true);
        query->Open();
        result = true;
        const std::unordered_set<int32_t> wanted(ids.begin(), ids.end());
        TField& idField = query->FieldByName("ID");
        for (query->First(); result && !query->Eof(); query->Next()) {
            const int32_t id = idField.AsInteger();
            if (!wanted.count(id)) continue;
            std::unique_ptr<TBasicObject> read(iReadRow(query.get()));
            if (!read) {
                iPushReadError("Error al leer el ", query.get());
                result = false;
                break;
            }
            TGlobalWriteLock lock;
            iCompleteLoad(query.get(), read.get());
            TBasicObject* object = read.get();
            if (RegisterObject(object)) {
                read.release();
            } else {
                TBasicObject* cached = TBasicObjectMgr::GetObjectA(object->GetRef(), false);
                if (!cached) continue;
                cached->CopyFrom(*read, true);
                object = cached;
            }
            object->m_State = TBasicObject::StateStored;
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::iLoadObjectsList()", e);
    }
    return result;
}

int TBasicObjectMgrS::GetObjectList(TObjectRefList& ids, TBasicSubclass, short filter) {
    ids.clear();
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return 0;
        iRequireTable();
        query->SQL.Add("SELECT ID FROM " + m_MainTableName);
        query->SQL.Add("WHERE ACTIVITY =" + IntToStr(1));
        if (!m_FilterColumn.empty()) query->SQL.Add(" AND " + m_FilterColumn + "=" + IntToStr(filter));
        query->SetForwardOnly(true);
        query->Open();
        TField& idField = query->FieldByName("ID");
        for (query->First(); !query->Eof(); query->Next())
            ids.push_back(idField.AsInteger());
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::GetObjectList()", e);
    }
    return static_cast<int>(ids.size());
}

int TBasicObjectMgrS::GetObjectList(TBasicObjectList& objects, TBasicSubclass, short filter, bool use) {
    objects.clear();
    // Objects read from rows wait here, each with its place in the list, and enter the cache
    // together: one hold of the process lock for a batch of rows instead of one per row.
    std::vector<std::pair<size_t, TBasicObject*>> read;
    auto registerRead = [&] {
        TGlobalWriteLock lock;
        // The index of codes is built again at the next look-up by code, not row by row here.
        iDropCodeIndex();
        for (auto& [place, waiting] : read) {
            std::unique_ptr<TBasicObject> object(std::exchange(waiting, nullptr));
            if (!object) continue;
            TBasicObject* listed = object.get();
            if (RegisterObject(listed)) {
                object.release();
            } else {
                // Cached meanwhile by another thread: that one is listed.
                const int32_t id = listed->GetRef();
                object.reset();
                listed = TBasicObjectMgr::GetObjectA(id, use);
            }
            objects[place] = listed && listed->IsActive() ? listed : nullptr;
        }
        read.clear();
    };
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return 0;
        iRequireTable();
        query->SQL.Add("SELECT * FROM " + m_MainTableName);
        query->SQL.Add("WHERE ACTIVITY =" + IntToStr(1));
        if (filter > 0 && !m_FilterColumn.empty())
            query->SQL.Add("AND " + m_FilterColumn + "=" + IntToStr(filter == 1 ? 1 : 0));
        // Rows are read as they are stepped: the table is never copied whole into memory.
        query->SetForwardOnly(true);
        query->Open();
        // When nothing is cached as the list starts, no row needs a look-up: an object that
        // another thread caches meanwhile is met when its batch registers.
        const bool lookUp = CacheSize() > 0;
        TField& idField = query->FieldByName("ID");
        for (query->First(); !query->Eof(); query->Next()) {
            const int32_t id = idField.AsInteger();
            if (TBasicObject* cached = lookUp ? TBasicObjectMgr::GetObjectA(id, use) : nullptr) {
                if (cached->IsActive()) objects.push_back(cached);
                continue;
            }
            std::unique_ptr<TBasicObject> fresh(iReadRow(query.get()));
            if (!fresh) {
                PushMessage("Ocurrió un error al leer el " + GetClassAsStringToShow(GetClass()) +
                            " con el ID " + IntToStr(id));
                continue;
            }
            iCompleteLoad(query.get(), fresh.get());
            fresh->m_State = TBasicObject::StateStored;
            objects.push_back(nullptr);
            read.emplace_back(objects.size() - 1, fresh.get());
            fresh.release();
            if (read.size() >= RegisterBatch) registerRead();
        }
        registerRead();
    } catch (const std::exception& e) {
        // What was read before the failure is cached and listed all the same.
        try {
            registerRead();
        } catch (const std::exception&) {
        }
        for (auto& entry : read)
            delete entry.second;
        PushCaught("Excepción en TBasicObjectMgrS::GetObjectList()", e);
    }
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    return static_cast<int>(objects.size());
}

int TBasicObjectMgrS::GetObjectListID(const TObjectRefList& ids, TBasicObjectList& objects, bool use) {
    TObjectRefList missing;
    for (int32_t id : ids)
        if (!TBasicObjectMgr::ObjectExists(id, true)) missing.push_back(id);
    if (!missing.empty()) iLoadObjectsList(missing);
    return TBasicObjectMgr::GetObjectListID(ids, objects, use);
}

int TBasicObjectMgrS::LoadObjects() {
    try {
        LoadSecondaryObjects(GetClass());
        TBasicObjectList objects;
        GetObjectList(objects, bsGenerico, 0, false);
        return static_cast<int>(CacheSize());
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::LoadObjects()", e);
        return 0;
    }
}

namespace {

// Runs the query's look-up and takes the first field of its first row as `id`; false when it
// gives no row. Only that row is wanted: it is stepped to, and no further. The query is left
// closed.
bool FirstID(TGenericQuery* query, int32_t& id) {
    const bool forwardOnly = query->ForwardOnly();
    query->SetForwardOnly(true);
    bool found = false;
    try {
        query->Open();
        found = !query->IsEmpty();
        if (found) id = query->Fields(0).AsInteger();
    } catch (...) {
        query->SetForwardOnly(forwardOnly);
        throw;
    }
    query->Close();
    query->SetForwardOnly(forwardOnly);
    return found;
}

} // namespace

int32_t TBasicObjectMgrS::GetValidID(TGenericQuery* query, const std::string& code,
                                     const std::string& table) {
    // The text is set only when the query holds another one: look-ups in a row keep their
    // statement, and the table name was checked when it was set.
    static const std::string head = "SELECT ID FROM ", tail = " WHERE CODEX=:pCODEX";
    const bool same = query->SQL.Count() == 1 && query->SQL[0].size() == head.size() + table.size() + tail.size() &&
                      query->SQL[0].compare(head.size(), table.size(), table) == 0 &&
                      query->SQL[0].compare(0, head.size(), head) == 0 &&
                      query->SQL[0].compare(head.size() + table.size(), tail.size(), tail) == 0;
    if (!same) {
        if (!IsValidSQLName(table)) throw Exception("Nombre de tabla no válido: \"" + table + "\"");
        query->SQL.SetText(head + table + tail);
    }
    query->ParamByName("pCODEX").SetString(code);
    int32_t id = 0;
    FirstID(query, id);
    return id;
}

bool TBasicObjectMgrS::RowExists(TGenericQuery* query, int32_t id, const std::string& table) {
    if (!IsValidSQLName(table)) throw Exception("Nombre de tabla no válido: \"" + table + "\"");
    const std::string text = "SELECT ID FROM " + table + " WHERE ID=:pID AND ACTIVITY <> 2";
    query->SetStatement(text);
    query->ParamByName("pID").SetInteger(id);
    int32_t found = 0;
    return FirstID(query, found);
}

// Table check -----------------------------------------------------------------------------------

void TBasicObjectMgrS::iVerifyTables() {
    {
        std::unique_ptr<TBasicObject> prototype(iGetNewObject());
        iRequireTable();
        if (prototype) prototype->StartAutomatization();
        m_InsertSQL = TAutomaticObject::GetTextQueryForInsert(GetClass(), prototype.get(), m_MainTableName);
        m_UpdateSQL = TAutomaticObject::GetTextQueryForUpdate(GetClass(), prototype.get(), m_MainTableName);
    }
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) return;
    try {
        query->SQL.Add("SELECT MAX(ID) FROM " + m_MainTableName);
        query->Open();
        // The counter reaches the highest stored ID and never moves back: an ID handed out to
        // an object not stored yet (a new object in an editor, a record an import did not
        // store) is not handed out again. Rows under IDs of 0 and below (no object is ever
        // loaded from them) leave the next ID at 1.
        m_StoredLastID = query->IsEmpty() ? 0 : query->Fields(0).AsInteger();
        iRaiseLastID(m_StoredLastID);
        iReadColumnSizes(query.get());
        if (m_DefaultObject < 1) {
            query->Close();
            query->SQL.Clear();
            query->SQL.Add("SELECT MIN(ID) FROM " + m_MainTableName);
            query->Open();
            m_DefaultObject = query->IsEmpty() ? 0 : query->Fields(0).AsInteger();
        }
    } catch (const std::exception& e) {
        throw Exception(e.what());
    }
}

void TBasicObjectMgrS::iVerifyTablesWithDefaults(const std::function<void()>& addDefaults,
                                                 const std::string& where) {
    TBasicObjectMgrS::iVerifyTables();
    if (iHasStoredRows()) return;
    try {
        addDefaults();
        TBasicObjectMgrS::iVerifyTables();
    } catch (const std::exception& e) {
        throw Exception(where + CRLF + e.what());
    }
}

namespace {

// Wraps every whole ":p<column>" of the statement in NULLIF(...,0).
void NullWhenZero(std::string& statement, const std::string& column) {
    const std::string param = ":p" + column;
    const std::string wrapped = "NULLIF(" + param + ",0)";
    size_t pos = statement.find(param);
    while (pos != std::string::npos) {
        const size_t end = pos + param.size();
        const bool whole = end == statement.size() ||
                           !(std::isalnum(static_cast<unsigned char>(statement[end])) || statement[end] == '_');
        if (whole) {
            statement.replace(pos, param.size(), wrapped);
            pos = statement.find(param, pos + wrapped.size());
        } else {
            pos = statement.find(param, end);
        }
    }
}

} // namespace

void TBasicObjectMgrS::iPushCaught(const std::string& phrase, const std::exception& e) {
    PushCaught(Transport::Translate(phrase), e);
}

void TBasicObjectMgrS::iStoreNoReferenceAsNull(const std::string& column) {
    NullWhenZero(m_InsertSQL, column);
    NullWhenZero(m_UpdateSQL, column);
}

// Saving ----------------------------------------------------------------------------------------

std::string TBasicObjectMgrS::DuplicateCodeText() {
    return Transport::Translate("Ya existe un objeto con el código");
}

std::string TBasicObjectMgrS::ChangedElsewhereText(TBasicClass cls, const std::string& code, bool deleting) {
    return Transport::Translate("El objeto") + " [" + GetClassAsStringToShow(cls) + "," + code + "] " +
           Transport::Translate("ha sido modificado por otro usuario o programa desde que se leyó") + ": " +
           Transport::Translate(deleting ? "recárguelo (Refrescar datos) antes de borrarlo."
                                         : "recárguelo (Refrescar datos) antes de grabar.");
}

bool TBasicObjectMgrS::SameChange(TDateTime stored, TDateTime read) {
    return Milliseconds(stored) == Milliseconds(read);
}

bool TBasicObjectMgrS::iStoredChange(TSeance* session, int32_t id, TDateTime& stored) {
    TQueryPtr query(iGetQuery(session));
    if (!query) throw Exception("No se pudo obtener una conexión con la base de datos");
    iRequireTable();
    query->SQL.Add("SELECT LASTCHANGE FROM " + m_MainTableName + " WHERE ID=:pID");
    query->ParamByName("pID").SetInteger(id);
    query->SetForwardOnly(true);
    query->Open();
    const bool found = !query->IsEmpty();
    stored = found ? query->Fields(0).AsDateTime() : TDateTime();
    query->Close();
    return found;
}

bool TBasicObjectMgrS::iUnchangedSinceRead(TSeance* session, TBasicObject* object, TDateTime read,
                                           TDateTime& stamp, bool deleting) {
    TDateTime stored;
    if (!iStoredChange(session, object->GetRef(), stored)) return true;
    if (!SameChange(stored, read)) {
        PushMessage("ERR - " + ChangedElsewhereText(GetClass(), object->GetCode(), deleting));
        return false;
    }
    // The new time is later than the stored one, whatever the clocks say.
    if (Milliseconds(stamp) <= Milliseconds(stored))
        stamp = TDateTime(double(Milliseconds(stored) + 1) / double(MSecsPerDay));
    return true;
}

TBasicObjectMgrS::TSavedState TBasicObjectMgrS::iKeepState(TBasicObject* object) {
    return {object, object->m_State, object->GetCode(), object->GetLastChange(), object->GetRef()};
}

void TBasicObjectMgrS::iRestoreState(const TSavedState& saved) {
    saved.Object->SetRef(saved.ID);
    saved.Object->m_State = saved.State;
    saved.Object->SetCode(saved.Code);
    saved.Object->SetLastChange(saved.LastChange);
}

TGenericQuery* TBasicObjectMgrS::iGetQueryForSave(TSeance* session, TBasicObject* object) {
    TGenericQuery* query = nullptr;
    try {
        query = iGetQuery(session);
        if (query) query->SQL.Add(object->m_State == TBasicObject::StateNew ? m_InsertSQL : m_UpdateSQL);
        return query;
    } catch (const std::exception& e) {
        delete query;
        throw Exception(e.what());
    }
}

bool TBasicObjectMgrS::iWriteObject(TGenericQuery* query, TBasicObject* object, TRowTexts& texts,
                                    TDateTime stamp) {
    return iWriteRow(query, object, texts, stamp) && iCompleteWrite(query, object);
}

bool TBasicObjectMgrS::iWriteRow(TGenericQuery* query, TBasicObject* object, TRowTexts& texts, TDateTime stamp) {
    if (object->GetActivity() == 2)
        object->SetCode(Utf8Left(IntToStr(object->GetRef()) + "_" + object->GetCode(), DeletedCodeLength));
    object->SetLastChange(stamp);
    texts.Object = object;
    std::string failure;
    bool stored = TBDStream::WriteObject(query, GetClass(), object, &failure, &texts);
    if (!stored && object->m_State == TBasicObject::StateNew && iFailedOnKey(query, failure, "ID")) {
        // Another program added rows since the counter was read: the counter moves past the
        // highest stored ID, inside the same transaction, and the insert is tried once more.
        iMoveCounterPastStored(query->GetSeance());
        object->SetRef(iGetLastValidID());
        failure.clear();
        stored = TBDStream::WriteObject(query, GetClass(), object, &failure, &texts);
    }
    if (!failure.empty()) {
        // Another object of the class has the code: said as the user reads it, not as the
        // engine does.
        if (iFailedOnKey(query, failure, "CODEX"))
            PushMessage("ERR - " + DuplicateCodeText() + " '" + object->GetCode() +
                        "' (" + GetClassAsStringToShow(GetClass()) + "): " + Transport::Translate("indique otro código."));
        else
            PushException(failure);
    }
    return stored;
}

bool TBasicObjectMgrS::iCompleteWrite(TGenericQuery* query, TBasicObject* object) {
    if (!iCompleteSave(query, object)) return false;
    object->m_State = TBasicObject::StateStored;
    const TBasicClass cls = GetClass();
    if (IsClasifiedClass(cls))
        if (TClasifyService* service = GetClasifyService())
            service->ClasifyObject(query->GetSeance(), cls, object);
    iCompleteClasify(query->GetSeance(), object);
    return true;
}

void TBasicObjectMgrS::iTakeBackInsert(TSeance* session, int32_t id) {
    // A transaction that the engine rolled back by itself holds the row no more.
    if (!session->GetConnection()->TransactionHeld()) return;
    try {
        TQueryPtr query(iGetQuery(session));
        if (query) {
            query->SQL.Add("DELETE FROM " + m_MainTableName + " WHERE ID=:pID");
            query->ParamByName("pID").SetInteger(id);
            if (query->ExecSQL() == 1) return;
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::SaveObject()", e);
    }
    // The row stays: the whole transaction is rolled back, as the engine does after a failure it
    // cannot undo in part, so that its commit fails and no half-saved object is kept.
    try {
        session->GetConnection()->Execute("ROLLBACK");
    } catch (const std::exception&) {
    }
}

bool TBasicObjectMgrS::iFailedOnKey(const TGenericQuery* query, const std::string& failure,
                                    const std::string& column) const {
    const int code = query->LastErrorCode();
    if (code != SQLITE_CONSTRAINT_PRIMARYKEY && code != SQLITE_CONSTRAINT_UNIQUE) return false;
    // The engine names the columns of the key: only that column of the main table counts.
    const std::string key = ": " + m_MainTableName + "." + column;
    return failure.size() >= key.size() && SameText(failure.substr(failure.size() - key.size()), key);
}

void TBasicObjectMgrS::iMoveCounterPastStored(TSeance* session) {
    TQueryPtr query(iGetQuery(session));
    if (!query) return;
    query->SQL.Add("SELECT MAX(ID) FROM " + m_MainTableName);
    query->Open();
    iRaiseLastID(query->IsEmpty() ? 0 : query->Fields(0).AsInteger());
}

void TBasicObjectMgrS::iReadColumnSizes(TGenericQuery* query) {
    std::map<std::string, size_t> sizes;
    std::set<std::string> columns;
    query->Close();
    query->SQL.Clear();
    query->SQL.Add("PRAGMA table_info(" + m_MainTableName + ")");
    query->Open();
    for (; !query->Eof(); query->Next()) {
        columns.insert(UpperCase(query->FieldByName("name").AsString()));
        const std::string type = UpperCase(query->FieldByName("type").AsString());
        const size_t open = type.find('(');
        if (type.find("CHAR") == std::string::npos || open == std::string::npos) continue;
        const int64_t size = StrToInt64Def(type.substr(open + 1, type.find(')', open) - open - 1), 0);
        if (size > 0) sizes[UpperCase(query->FieldByName("name").AsString())] = static_cast<size_t>(size);
    }
    query->Close();
    std::lock_guard<std::mutex> lock(m_TextChecksMutex);
    m_ColumnSizes = std::move(sizes);
    m_Columns = std::move(columns);
    m_TextChecks.reset(); // the limits are read again at the next save
}

bool TBasicObjectMgrS::iHasColumn(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_TextChecksMutex);
    // Columns not read (no table check yet) are taken as there.
    return m_Columns.empty() || m_Columns.count(UpperCase(name)) > 0;
}

std::shared_ptr<const TBasicObjectMgrS::TTextLimits> TBasicObjectMgrS::iTextLimits() {
    const TClassProperties& properties = TAutomaticObject::GetClassProperties(GetClass());
    std::lock_guard<std::mutex> lock(m_TextChecksMutex);
    if (m_TextChecks && m_TextChecksSerial == properties.Serial) return m_TextChecks;
    auto checks = std::make_shared<TTextLimits>();
    for (const AutomaticPropertyBase* property : properties.Write) {
        if (!property || (property->m_Type != utString && property->m_Type != utStringMemo)) continue;
        const auto size = m_ColumnSizes.find(UpperCase(property->m_Name));
        if (size != m_ColumnSizes.end()) checks->push_back({property, size->second});
    }
    m_TextChecks = std::move(checks);
    m_TextChecksSerial = properties.Serial;
    return m_TextChecks;
}

bool TBasicObjectMgrS::iRefuseText(TBasicObject* object, const AutomaticPropertyBase& prop, const std::string& text,
                                   size_t limit) {
    const bool nul = text.find('\0') != std::string::npos;
    const std::string field = prop.m_Label.empty() ? prop.m_Name : prop.m_Label;
    const std::string code = object ? Utf8Left(object->GetCode(), 60) : std::string();
    const std::string where = "[" + GetClassAsStringToShow(GetClass()) + "," + code + "] ";
    if (nul) {
        PushMessage("ERR: " + where + Transport::Translate("El campo") + " " + field + " " +
                    Transport::Translate("contiene un carácter nulo"));
    } else {
        PushMessage("ERR: " + where + Transport::Translate("El campo") + " " + field + " " +
                    Transport::Translate("admite como mucho") + " " + std::to_string(limit) + " " +
                    Transport::Translate("caracteres") + " (" + std::to_string(Utf8Length(text)) + ")");
    }
    return false;
}

bool TBasicObjectMgrS::SaveObject(TGenericQuery* query, TBasicObject* object) {
    return iSaveObject(query, object, false, false);
}

bool TBasicObjectMgrS::iWritesId() const {
    const TPropertyList& props = TAutomaticObject::GetClassProperties(GetClass()).Write;
    return std::any_of(props.begin(), props.end(),
                       [](const AutomaticPropertyBase* prop) { return prop && prop->m_Name == "ID"; });
}

bool TBasicObjectMgrS::iSaveObject(TGenericQuery* query, TBasicObject* object, bool wholeTransaction,
                                   bool checkChange) {
    if (!query || !object) return false;
    if (!object->AutoControl()) {
        PushMessage("ERR: El objeto [" + GetClassAsStringToShow(GetClass()) + "," + object->GetCode() +
                    "] no es consistente.");
        return false;
    }
    TRowTexts texts(*this);
    const TSavedState saved = iKeepState(object);
    TSeance* session = query->GetSeance();
    // The object's rows are written together or not at all. A transaction of the save's own
    // (`wholeTransaction`, or one begun here when the session has none) is rolled back whole.
    // Inside the caller's open transaction an update is written under a savepoint; a new row,
    // which its one statement writes whole or not at all, is written first and only the rest
    // under a savepoint, and is taken back when the rest fails: so the engine keeps no copy of
    // the pages that the row changes.
    const bool rowFirst = session && !wholeTransaction && object->m_State == TBasicObject::StateNew &&
                          session->GetConnection()->TransactionHeld();
    bool savepoint = false;
    bool result = false;
    int32_t inserted = 0;
    try {
        if (session && !wholeTransaction && !rowFirst) {
            session->BeginTrans();
            savepoint = true;
        }
        const std::string& text = object->m_State == TBasicObject::StateNew ? m_InsertSQL : m_UpdateSQL;
        query->SetStatement(text);
        query->ParamByName("pID").SetInteger(object->GetRef());
        TDateTime stamp = Now();
        result = !checkChange || !session || object->m_State == TBasicObject::StateNew ||
                 iUnchangedSinceRead(session, object, saved.LastChange, stamp, false);
        if (result) result = iWriteRow(query, object, texts, stamp);
        if (result && rowFirst) {
            inserted = object->GetRef();
            session->BeginTrans();
            savepoint = true;
        }
        if (result) result = iCompleteWrite(query, object);
        if (savepoint) {
            savepoint = false;
            if (result)
                result = session->CommitTrans();
            else
                session->RollbackTrans();
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::SaveObject()", e);
        result = false;
    }
    if (savepoint) {
        try {
            session->RollbackTrans();
        } catch (...) {
        }
    }
    if (!result && inserted != 0) iTakeBackInsert(session, inserted);
    if (!result) iRestoreState(saved);
    return result;
}

bool TBasicObjectMgrS::SaveObject(TBasicObject* object) {
    if (!object) return false;
    const TSavedState saved = iKeepState(object);
    bool result = false;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return false;
        TSeance* session = query->GetSeance();
        session->BeginTrans();
        result = iSaveObject(query.get(), object, true, true);
        if (result) {
            result = session->CommitTrans();
            if (!result)
                PushException(std::string("EXP - Excepción en TBasicObjectMgrS::SaveObject()") + CRLF +
                              "No se pudo confirmar la transacción");
        } else {
            session->RollbackTrans();
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::SaveObject()", e);
        result = false;
    }
    if (!result) iRestoreState(saved);
    return result;
}

int TBasicObjectMgrS::SaveObjects(TBasicObjectList& objects) {
    if (objects.empty()) return 0;
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) return 0;
    std::vector<TSavedState> saved;
    saved.reserve(objects.size());
    int count = 0;
    TSeance* session = query->GetSeance();
    bool inTransaction = false;
    try {
        session->BeginTrans();
        inTransaction = true;
        TQueryPtr writer(iGetQuery(session));
        if (writer) {
            TRowTexts texts(*this);
            // The objects of one transaction change together: one time stamps them all (each moved
            // past its stored one when that is not earlier).
            const TDateTime stamp = Now();
            // The row's own properties bind pID where the class writes its ID (every class
            // built on the base object does); another gets it here.
            const bool idWritten = iWritesId();
            for (TBasicObject* object : objects) {
                if (!object || !object->AutoControl()) {
                    PushMessage("ERR - El objeto a grabar no es consistente.");
                    break;
                }
                saved.push_back(iKeepState(object));
                const std::string& text =
                    object->m_State == TBasicObject::StateNew ? m_InsertSQL : m_UpdateSQL;
                writer->SetStatement(text);
                if (!idWritten) writer->ParamByName("pID").SetInteger(object->GetRef());
                TDateTime own = stamp;
                if (object->m_State != TBasicObject::StateNew &&
                    !iUnchangedSinceRead(session, object, object->GetLastChange(), own, false))
                    break;
                if (!iWriteObject(writer.get(), object, texts, own)) break;
                ++count;
            }
        }
        inTransaction = false;
        if (count == static_cast<int>(objects.size())) {
            if (!session->CommitTrans()) {
                PushException(std::string("EXP - Excepción en TBasicObjectMgrS::SaveObjects()") + CRLF +
                              "No se pudo confirmar la transacción");
                count = 0;
            }
        } else {
            session->RollbackTrans();
            count = 0;
        }
    } catch (const std::exception& e) {
        PushCaught("Excepción en TBasicObjectMgrS::SaveObjects()", e);
        count = 0;
    }
    if (inTransaction) {
        try {
            session->RollbackTrans();
        } catch (...) {
        }
    }
    if (count == 0) {
        // Nothing of the batch was stored: no object may claim otherwise.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            iRestoreState(*it);
    }
    return count;
}

// Logical delete ----------------------------------------------------------------------------------

std::string TBasicObjectMgrS::GetDelCodeLine(unsigned char connectionType, int32_t id) {
    const std::string text = IntToStr(id);
    switch (connectionType) {
    case 2:
        return "CODEX=LEFT('" + text + "' + CODEX,DATALENGTH(CODEX)),";
    case 4:
        return "CODEX='" + text + "' || CODEX,";
    default:
        return "CODEX='" + text + "' || CODEX, ";
    }
}

std::string TBasicObjectMgrS::GetDelCodeListLine(unsigned char connectionType) {
    switch (connectionType) {
    case 2:
        return "CODEX=LEFT(LTRIM(STR(ID)) + CODEX, DATALENGTH(CODEX)),";
    case 4:
        return "CODEX=CAST(ID AS TEXT) || CODEX,";
    default:
        return "CODEX=TO_CHAR(ID) || CODEX, ";
    }
}

short TBasicObjectMgrS::DelObject(TBasicObject* object, bool remove) {
    if (!object) return 0;
    if (iLockWord(object) != 0) {
        PushMessage(Transport::Translate("El objeto") + " '" + object->GetCode() + "' " +
                    Transport::Translate("está bloqueado para modificaciones"));
        return 0;
    }
    if (!iNotInUse({object->GetRef()})) return 0;
    short result = 0;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return 0;
        iRequireTable();
        const int32_t id = object->GetRef();
        // The check of the row and the delete in one transaction: no other program writes
        // between them.
        TSeance* session = query->GetSeance();
        TScopedTransaction transaction(session);
        TDateTime stamp = Now();
        if (!iUnchangedSinceRead(session, object, object->GetLastChange(), stamp, true)) return 0;
        query->SQL.Add("UPDATE " + m_MainTableName + " SET ");
        query->SQL.Add(GetDelCodeLine(session->GetConnectionType(), id));
        query->SQL.Add("ACTIVITY=:pACTIVITY, LASTCHANGE=:pLASTCHANGE");
        query->SQL.Add("WHERE ID=" + IntToStr(id));
        query->ParamByName("pACTIVITY").SetInteger(2);
        query->ParamByName("pLASTCHANGE").SetDateTime(stamp);
        result = static_cast<short>(query->ExecSQL());
        query->Close();
        if (!transaction.Commit()) throw Exception("No se pudo confirmar la transacción");
        object->SetActivity(2);
        UnloadObject(id, remove); // may delete the object
        iUnclasify(id);
    } catch (const std::exception& e) {
        PushException("EXP - " + Transport::Translate("Excepción al borrar el objeto") + CRLF + e.what());
        result = -1;
    }
    return result;
}

bool TBasicObjectMgrS::DelObjects(TObjectRefList& ids) {
    bool result = false;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return false;
        std::string list;
        bool locked = false;
        for (int32_t id : ids) {
            TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false);
            if (cached && iLockWord(cached) != 0) {
                PushMessage(Transport::Translate("El objeto '") + cached->GetCode() +
                            Transport::Translate("' está bloqueado para modificaciones"));
                locked = true;
                break;
            }
            if (!list.empty()) list += ",";
            list += IntToStr(id);
        }
        if (!locked && !list.empty() && iNotInUse(ids)) {
            iRequireTable();
            // The cached objects (those read here) are checked against their rows in the
            // transaction of the delete.
            TSeance* session = query->GetSeance();
            TScopedTransaction transaction(session);
            TDateTime stamp = Now();
            for (int32_t id : ids) {
                TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false);
                if (cached && !iUnchangedSinceRead(session, cached, cached->GetLastChange(), stamp, true))
                    return false;
            }
            query->SQL.Add("UPDATE " + m_MainTableName + " SET ");
            query->SQL.Add(GetDelCodeListLine(session->GetConnectionType()));
            query->SQL.Add("ACTIVITY=:pACTIVITY, LASTCHANGE=:pLASTCHANGE");
            query->SQL.Add("WHERE ID IN (" + list + ")");
            query->ParamByName("pACTIVITY").SetInteger(2);
            query->ParamByName("pLASTCHANGE").SetDateTime(stamp);
            const int changed = query->ExecSQL();
            query->Close();
            if (!transaction.Commit()) throw Exception("No se pudo confirmar la transacción");
            if (changed > 0) {
                for (int32_t id : ids) {
                    if (TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, false)) cached->SetActivity(2);
                    UnloadObject(id, true);
                    iUnclasify(id);
                }
                result = true;
            }
        }
    } catch (const std::exception& e) {
        PushException("EXP - " + Transport::Translate("Excepción al borrar la lista de objetos") + CRLF +
                      e.what());
        result = false;
    }
    return result;
}

// Uses -------------------------------------------------------------------------------------------

namespace {

// Codes named per class in the text of the users.
constexpr size_t UsersNamed = 10;

bool RefersTo(TBasicClass own, TBasicObject* object, TBasicClass cls, int32_t id) {
    TObjectReferences refs;
    TAutomaticObject::GetReferences(own, object, refs);
    return std::find(refs.begin(), refs.end(), TObjectReference{cls, id}) != refs.end();
}

} // namespace

bool TBasicObjectMgrS::iListed(const TObjectUses& uses, TBasicClass cls, int32_t id) {
    return std::any_of(uses.begin(), uses.end(), [&](const TObjectUse& u) { return u.Class == cls && u.ID == id; });
}

void TBasicObjectMgrS::FindUses(TBasicClass cls, int32_t id, TObjectUses& uses) {
    if (id <= 0) return;
    const size_t before = uses.size();
    iFindUses(cls, id, uses);
    // This class's users in the order of their identifiers.
    std::sort(uses.begin() + static_cast<std::ptrdiff_t>(before), uses.end(),
              [](const TObjectUse& a, const TObjectUse& b) { return a.ID < b.ID; });
}

void TBasicObjectMgrS::iFindUses(TBasicClass cls, int32_t id, TObjectUses& uses) {
    const TBasicClass own = GetClass();
    auto add = [&](int32_t user, const std::string& code) {
        if (!iListed(uses, own, user)) uses.push_back({own, user, code});
    };
    // What the cached objects hold now (an object not stored yet refers to nothing stored).
    {
        TGlobalReadLock lock;
        for (const auto& [key, object] : m_Cache)
            if (key > 0 && object && object->m_State == TBasicObject::StateStored && object->GetActivity() != 2 &&
                RefersTo(own, object, cls, id))
                add(key, object->GetCode());
    }
    if (!IsValidSQLName(m_MainTableName)) return;

    // What the stored rows hold: the rows whose reference columns name the object, and those
    // whose texts (lists and entries kept as text) hold its identifier as a number of its own.
    std::string conditions;
    bool used = false, negative = false, inText = false;
    auto condition = [&conditions](const std::string& text) {
        conditions += conditions.empty() ? text : " OR " + text;
    };
    for (const AutomaticPropertyBase* prop : TAutomaticObject::GetClassProperties(own).Write) {
        if (!prop || !IsValidSQLName(prop->m_Name) || !iHasColumn(prop->m_Name)) continue;
        switch (prop->m_Type) {
        case utReferencia:
            if (prop->m_Class == cls) {
                condition(prop->m_Name + "=:pUSED");
                used = true;
            }
            break;
        case utReferenciaMultiple:
            if (cls == bcClasificacion) {
                condition(prop->m_Name + "=:pNEGATIVE");
                negative = true;
            } else if (cls == (prop->m_Class != NoReferencedClass ? prop->m_Class : bcObjetoAuxiliar)) {
                condition(prop->m_Name + "=:pUSED");
                used = true;
            }
            break;
        case utNodoClasificacion:
            if (cls == bcClasificacion) {
                condition(prop->m_Name + "=:pUSED");
                used = true;
            }
            break;
        case utStringMemo:
        case utReferenciaObjeto:
        case utListaIDs:
            condition("(' ' || " + prop->m_Name + " || ' ') GLOB :pINTEXT");
            inText = true;
            break;
        default:
            break;
        }
    }
    if (conditions.empty()) return;
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) throw Exception("No se pudo obtener una conexión con la base de datos");
    query->SQL.Add("SELECT * FROM " + m_MainTableName);
    query->SQL.Add("WHERE ACTIVITY <> 2 AND (" + conditions + ")");
    if (used) query->ParamByName("pUSED").SetInteger(id);
    if (negative) query->ParamByName("pNEGATIVE").SetInteger(-id);
    if (inText) query->ParamByName("pINTEXT").SetString("*[^0-9]" + IntToStr(id) + "[^0-9]*");
    query->SetForwardOnly(true);
    query->Open();
    TField& idField = query->FieldByName("ID");
    for (query->First(); !query->Eof(); query->Next()) {
        const int32_t user = idField.AsInteger();
        if (iListed(uses, own, user)) continue;
        std::unique_ptr<TBasicObject> row(iReadRow(query.get()));
        // A row that cannot be read may refer to it: it counts, so that nothing is left
        // referring to a deleted object.
        if (!row) {
            add(user, Trim(query->FieldByName("CODEX").AsString()));
        } else if (RefersTo(own, row.get(), cls, id)) {
            add(user, row->GetCode());
        }
    }
}

TObjectUses TBasicObjectMgrS::FindAllUses(TBasicClass cls, int32_t id) {
    TObjectUses uses;
    for (TBasicObjectMgr* mgr : GetMgrs()) {
        auto* stored = dynamic_cast<TBasicObjectMgrS*>(mgr);
        // The manager of each class once: the one the class's look-ups reach.
        if (stored && GetMgr(stored->GetClass()) == stored) stored->FindUses(cls, id, uses);
    }
    return uses;
}

std::string TBasicObjectMgrS::UsesText(const TObjectUses& uses) {
    std::vector<TBasicClass> classes;
    for (const TObjectUse& use : uses)
        if (std::find(classes.begin(), classes.end(), use.Class) == classes.end()) classes.push_back(use.Class);
    std::string text;
    for (size_t i = 0; i < classes.size(); ++i) {
        std::vector<std::string> codes;
        for (const TObjectUse& use : uses)
            if (use.Class == classes[i]) codes.push_back(use.Code);
        std::string named;
        for (size_t c = 0; c < codes.size() && c < UsersNamed; ++c)
            named += (c == 0 ? "" : ", ") + codes[c];
        if (codes.size() > UsersNamed)
            named += " " + Transport::Translate("y") + " " + std::to_string(codes.size() - UsersNamed) + " " +
                     Transport::Translate("más");
        const std::string name =
            codes.size() == 1 ? GetClassAsStringToShow(classes[i]) : GetClassAsStringToShowP(classes[i]);
        if (i > 0) text += i + 1 == classes.size() ? " " + Transport::Translate("y") + " " : ", ";
        text += std::to_string(codes.size()) + " " + name + " (" + named + ")";
    }
    return text;
}

bool TBasicObjectMgrS::iNotInUse(const TObjectRefList& ids) {
    const TBasicClass cls = GetClass();
    bool free = true;
    try {
        for (int32_t id : ids) {
            TObjectUses uses = FindAllUses(cls, id);
            // What the same deletion takes away too uses nothing that stays.
            std::erase_if(uses, [&](const TObjectUse& use) {
                return use.Class == cls && std::find(ids.begin(), ids.end(), use.ID) != ids.end();
            });
            if (uses.empty()) continue;
            free = false;
            PushMessage("ERR - " + Transport::Translate("No se puede eliminar") + " " + GetClassAsStringToShow(cls) +
                        " '" + GetObjectName(id, false) + "': " + Transport::Translate("está en uso por") + " " +
                        UsesText(uses) + ".");
        }
    } catch (const std::exception& e) {
        PushCaught(Transport::Translate("Excepción al comprobar los usos del objeto"), e);
        return false;
    }
    return free;
}

// Replication -----------------------------------------------------------------------------------

bool TBasicObjectMgrS::ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes,
                                       TBasicObjectList& objects, bool doSave) {
    const bool made = TBasicObjectMgr::ReplicateObject(source, codes, objects, true);
    if (made && (!doSave || SaveObjects(objects) == static_cast<int>(objects.size()))) return true;
    // A replication refused leaves nothing behind: none of its copies stays cached, where a code
    // typed later would find an object that was never stored.
    UnloadObjects(objects, true);
    objects.clear();
    return false;
}

// Import from XML ---------------------------------------------------------------------------------

void TBasicObjectMgrS::iCompleteImportObj(TBasicObject*, pugi::xml_node) {}

void TBasicObjectMgrS::iStartImportObj(TBasicObject*) {}

const TBasicObjectMgrS::TImportContext& TBasicObjectMgrS::iImportContext() const {
    static const TImportContext none;
    return m_ImportContext ? *m_ImportContext : none;
}

int TBasicObjectMgrS::ImportInContext(TImportContext& context, void* operation, unsigned int count,
                                      const std::string& xml, TBasicSubclass subclass) {
    struct TScope {
        TImportContext*& Held;
        TImportContext* Before;
        ~TScope() { Held = Before; }
    } scope{m_ImportContext, m_ImportContext};
    context.Saved.clear();
    m_ImportContext = &context;
    return ImportFromXML(operation, count, xml, subclass);
}

namespace {

// The header record of an import in either form it comes in: the column header the table
// export writes (COLNAME0, COLTYPE0, ...), or a record of the properties' labels, whose code
// column, when it has one, holds the label of the code.
bool IsImportHeader(pugi::xml_node record, TBasicClass cls) {
    if (record.attribute("COLNAME0")) return true;
    const pugi::xml_attribute code = record.attribute("CODEX");
    if (!code) return true;
    const std::string text = Trim(code.value());
    const AutomaticPropertyBase* property = TAutomaticObject::GetProperty(cls, "CODEX");
    return text == "CODEX" || text == Transport::Translate("Código") || (property && text == property->m_Label);
}

} // namespace

std::string TBasicObjectMgrS::ImportLineText(size_t line, const std::string& code, const std::string& text) {
    return Transport::Translate("Línea") + " " + std::to_string(line) +
           (code.empty() ? "" : " (" + code + ")") + ": " + text;
}

std::string TBasicObjectMgrS::ImportLineText(size_t line, const std::string& code,
                                             const std::exception& failure) {
    const auto* refused = dynamic_cast<const EPropertyValue*>(&failure);
    return ImportLineText(line, code, refused ? refused->Plain() : std::string(failure.what()));
}

void TBasicObjectMgrS::RefuseUnknownReference(const std::string& column, TBasicClass cls,
                                              const std::string& value) {
    RefuseImportValue(column, value, utReferencia, UnknownCodeText(column, cls, RutinasText::Quoted(value)));
}

void TBasicObjectMgrS::RefuseImportValue(const std::string& column, const std::string& value,
                                         TEnumUserTypes type, const std::string& plain) {
    const std::string quoted = RutinasText::Quoted(value);
    const std::string text = plain.empty() ? EPropertyValue("", column, quoted, type).Plain() : plain;
    throw EPropertyValue(text, column, quoted, type, text);
}

TFecha TBasicObjectMgrS::ImportDate(pugi::xml_attribute column) {
    try {
        return TFecha(std::string(column.value()));
    } catch (const EConvertError&) {
        RefuseImportValue(column.name(), column.value(), utFecha);
    }
}

bool TBasicObjectMgrS::ImportInterval(pugi::xml_attribute column, bool timesOfDay, TFecha& start,
                                      TFecha& end) {
    std::vector<std::string> pieces;
    if (RutinasText::GetStrings(column.value(), "-", pieces) != 2) return false;
    auto refuse = [column] {
        RefuseImportValue(column.name(), column.value(), utHora,
                          "«" + std::string(column.name()) + "» " +
                              Transport::Translate("no es un intervalo de horas válido (hh:mm-hh:mm)") +
                              ": " + RutinasText::Quoted(column.value()));
    };
    try {
        start = TFecha(pieces[0]);
        end = TFecha(pieces[1]);
    } catch (const EConvertError&) {
        refuse();
    }
    const auto dayTime = [](const TFecha& time) { return time.Value() >= 0 && time.Value() < SecondsPerDay; };
    if (timesOfDay && !(dayTime(start) && dayTime(end))) refuse();
    if (end < start) end = end.IncDay(1);
    return true;
}

bool TBasicObjectMgrS::ImportCarriesDetail(pugi::xml_node record, const char* stored, const char* prefix,
                                           int count) {
    if (record.attribute(stored)) return true;
    for (int n = 1; n <= count; ++n) {
        std::string name = prefix; // appended, not concatenated: sidesteps a false -Wrestrict of GCC 12
        name += std::to_string(n);
        if (record.attribute(name.c_str())) return true;
    }
    return false;
}

void TBasicObjectMgrS::iRefuseLongTexts(const TTextLimits& limits, TBasicObject* object) {
    for (const TTextLimit& check : limits) {
        const std::string text = check.Property->GetValue<std::string>(object);
        if (text.size() <= check.Limit || Utf8Length(text) <= check.Limit) continue;
        const std::string column =
            check.Property->m_Label.empty() ? check.Property->m_Name : check.Property->m_Label;
        RefuseImportValue(column, text, check.Property->m_Type,
                          RutinasText::TooLongText(column, text, check.Limit));
    }
}

int TBasicObjectMgrS::ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                                    TBasicSubclass subclass) {
    if (count == 0 || xml.empty()) {
        PushMessage("Los datos para la importación son incorrectos");
        return 0;
    }
    const TBasicClass cls = GetClass();
    TUnderOperation* op = static_cast<TUnderOperation*>(operation);
    TOperationProgress* progress = op ? op->GetProgress() : nullptr;
    if (op) {
        op->SetDescription(Transport::Translate("Importación"));
        progress->SetTotalCount(static_cast<int32_t>(count));
    }
    auto phase = [progress](const std::string& text) {
        if (progress) progress->SetActualPhase(text);
    };

    // A reference property of the class and the main table of its class's manager.
    struct TReference {
        AutomaticPropertyBase* Property;
        std::string Table;
    };
    // The classification nodes' table, which a negative multiple reference names.
    std::string nodeTable;
    if (TBasicObjectMgr* nodes = TBasicObjectMgr::GetMgr(bcClasificacion))
        nodeTable = nodes->GetMainTableName();

    int saved = 0;
    TObjectRefList written; // what is saved, told to the client once committed
    TQueryPtr query;
    TSeance* session = nullptr;
    bool inTransaction = false;
    try {
        phase(Transport::Translate("Cargando datos en memoria"));
        LoadObjects();
        TOperationProgress::ReportActivity(progress, 10, 0);

        phase(Transport::Translate("Preparando datos previos"));
        TXMLDocumentPtr document = CreateXMLDocument();
        TOperationProgress::ReportActivity(progress, 14, 0);
        query.reset(iGetQuery(nullptr));
        if (!query) throw Exception("No se pudo obtener una conexión con la base de datos");
        session = query->GetSeance();
        session->BeginTrans();
        inTransaction = true;

        phase(Transport::Translate("Leyendo datos XML"));
        PushMessage(Transport::Translate("__ Importación de ") + GetClassAsStringToShowP(cls) + " __");
        LoadXMLText(*document, xml);
        std::vector<pugi::xml_node> records;
        if (pugi::xml_node list = document->document_element().first_child())
            for (pugi::xml_node record = list.first_child(); record; record = record.next_sibling())
                if (record.type() == pugi::node_element) records.push_back(record);
        // The first record describes the columns; a document without it would lose its first
        // object unnoticed.
        if (!records.empty() && !IsImportHeader(records[0], cls))
            throw Exception(Transport::Translate("Falta la cabecera: el primer registro de la importación es un dato") +
                            " (CODEX=\"" + GetAttributeText(records[0], "CODEX") + "\")");
        TOperationProgress::ReportActivity(progress, 20, 0);

        phase(Transport::Translate("Preparando datos automáticos"));
        std::vector<TReference> references;
        for (AutomaticPropertyBase* property : TAutomaticObject::GetClassProperties(cls).Write) {
            if (!property || (property->m_Type != utReferencia && property->m_Type != utReferenciaMultiple))
                continue;
            TBasicObjectMgr* mgr = TBasicObjectMgr::GetMgr(property->m_Class);
            if (!mgr) continue;
            std::string table = mgr->GetMainTableName();
            if (IsValidSQLName(table)) references.push_back({property, std::move(table)});
        }
        // Look-ups go through queries of their own on the import's session, one per table, so
        // that each statement is prepared once.
        std::map<std::string, TQueryPtr> lookups;
        auto lookup = [&](const std::string& code, const std::string& table) -> int32_t {
            TQueryPtr& q = lookups[table];
            if (!q) {
                q.reset(iGetQuery(session));
                if (!q) throw Exception("No se pudo obtener una conexión con la base de datos");
            }
            return GetValidID(q.get(), code, table);
        };

        std::map<std::string, TQueryPtr> idLookups;
        auto exists = [&](int32_t id, const std::string& table) -> bool {
            if (id <= 0 || !IsValidSQLName(table)) return false;
            TQueryPtr& q = idLookups[table];
            if (!q) {
                q.reset(iGetQuery(session));
                if (!q) throw Exception("No se pudo obtener una conexión con la base de datos");
            }
            return RowExists(q.get(), id, table);
        };
        // Each reference the record carries becomes the ID it names: the code of a row of the
        // referenced table, else the ID of one (a multiple reference's negative number: of a
        // classification node); an empty text is no object. A text that names none refuses the
        // record, the reference stored staying as it was.
        auto resolve = [&](pugi::xml_node record) {
            for (const TReference& reference : references) {
                pugi::xml_attribute attribute = record.attribute(reference.Property->m_Name.c_str());
                if (!attribute) continue;
                const std::string text = attribute.value();
                if (Trim(text).empty()) continue;
                const int32_t id = lookup(text, reference.Table);
                if (id > 0) {
                    attribute.set_value(std::to_string(id).c_str());
                    continue;
                }
                int64_t number = 0;
                if (reference.Property->TryWholeNumber(text, number) &&
                    (number == 0 || exists(static_cast<int32_t>(number), reference.Table) ||
                     (number < 0 && reference.Property->m_Type == utReferenciaMultiple &&
                      exists(static_cast<int32_t>(-number), nodeTable))))
                    continue;
                RefuseUnknownReference(reference.Property->m_Label, reference.Property->m_Class, text);
            }
        };

        // The row a record updates is read through a query of its own on the import's session:
        // inside the transaction that writes it, no other program changes it meanwhile.
        TQueryPtr rows(iGetQuery(session));
        if (!rows) throw Exception("No se pudo obtener una conexión con la base de datos");
        const std::shared_ptr<const TTextLimits> texts = iTextLimits();

        phase(Transport::Translate("Ejecutando importación de ") + GetClassAsStringToShowP(cls));
        const float step = 80.0f / static_cast<float>(count);
        float percent = 20.0f;
        for (unsigned int i = 0; i < count; ++i) {
            std::unique_ptr<TBasicObject> object(GetNewObject(subclass, false));
            if (!object) throw Exception("No se pudo crear el objeto " + GetClassAsStringToShow(cls));
            iStartImportObj(object.get());
            if (i + 1 >= records.size())
                throw Exception("Faltan registros: se esperaban " + IntToStr(count) + " y hay " +
                                IntToStr(static_cast<int64_t>(records.size()) - 1));
            pugi::xml_node record = records[i + 1];
            const std::string code = GetAttributeText(record, "CODEX");
            // How the line's code is shown: a file may hold a code of any length.
            const std::string shown = RutinasText::Quoted(code);
            bool read = false;
            // The stored row of the record's code, as this transaction reads it: what the record
            // does not carry keeps its stored value, never a value this program read earlier.
            std::unique_ptr<TBasicObject> stored;
            int32_t found = -1; // the row of the record's code; -1 when not looked up
            try {
                if (record.attribute("CODEX")) {
                    found = lookup(code, m_MainTableName);
                    if (found > 0) stored.reset(iReadStored(rows.get(), found));
                }
                if (stored) {
                    object->CopyFrom(*stored, true);
                    // An imported object is active unless its record says otherwise.
                    object->SetActivity(1);
                }
                resolve(record);
                read = TXMLStream::ReadObjectInLine(record, cls, object.get());
                // A text its column cannot hold is told here, by its line, before anything else
                // is said of an object that will not be stored.
                if (read) iRefuseLongTexts(*texts, object.get());
            } catch (const std::exception& e) {
                // Record i + 1 stands for the file's line i + 2: its header is line 1.
                PushMessage(ImportLineText(i + 2, shown, e));
                read = false;
            }
            if (read) {
                PushMessage(std::string(CRLF) + GetClassAsStringToShow(cls) + " \t" + object->GetCode());
                const int32_t own = stored ? stored->GetRef()
                                    : found == 0 && object->GetCode() == code
                                        ? 0
                                        : lookup(object->GetCode(), m_MainTableName);
                if (own > 0) {
                    object->SetRef(own);
                    object->m_State = TBasicObject::StateStored;
                    // The save checks the row against the change it was read with, and moves
                    // LASTCHANGE past it, as every save does; a time the record carries is none.
                    if (stored) object->SetLastChange(stored->GetLastChange());
                } else {
                    object->SetRef(iGetLastValidID());
                    object->m_State = TBasicObject::StateNew;
                }
                // The record's further columns are read as its properties are: one the class
                // cannot take (a code that names nothing, a date that is none) refuses the record
                // by its line, and so does any other failure of its completion; the import goes
                // on with the next one.
                try {
                    iCompleteImportObj(object.get(), record);
                } catch (const std::exception& e) {
                    PushMessage(ImportLineText(i + 2, shown, e));
                    read = false;
                }
            }
            if (read) {
                if (iSaveObject(query.get(), object.get(), false, true)) {
                    ++saved;
                    written.push_back(object->GetRef());
                }
            }
            percent += step;
            TOperationProgress::ReportActivity(progress, static_cast<int16_t>(percent),
                                               static_cast<int32_t>(i + 1));
        }
        // The working queries go; the cache keeps every object it handed out: the client
        // managers and the windows hold them.
        phase(Transport::Translate("Liberando memoria"));
        lookups.clear();
        idLookups.clear();
        rows.reset();
        TOperationProgress::ReportActivity(progress, 100, static_cast<int32_t>(count));

        phase(Transport::Translate("Finalizando importación"));
        inTransaction = false;
        if (saved > 0) {
            if (!session->CommitTrans()) {
                PushException(std::string("EXP - TBasicObjectMgrS::ImportFromXML()") + CRLF +
                              "No se pudo confirmar la transacción");
                saved = 0;
            } else {
                // The cached objects of the rows written take what is stored now, in place.
                for (int32_t id : written)
                    if (TBasicObjectMgr::ObjectExists(id, true)) iReloadStored(id);
                if (m_ImportContext) m_ImportContext->Saved = std::move(written);
            }
        } else {
            session->RollbackTrans();
        }
        // The table check runs again (the counter moves past rows other programs stored
        // meanwhile; the identifiers of records not stored stay handed out).
        try {
            iVerifyTables();
        } catch (const std::exception& e) {
            PushCaught("TBasicObjectMgrS::ImportFromXML()", e);
        }
        PushMessage(std::string(30, '_'));
        PushMessage(Transport::Translate("Importados") + " " + IntToStr(saved) + " / " +
                    IntToStr(static_cast<int64_t>(records.size()) - 1) + "  " + GetClassAsStringToShowP(cls));
    } catch (const std::exception& e) {
        PushCaught("TBasicObjectMgrS::ImportFromXML()", e);
        // Nothing of an interrupted import is stored: no record counts as saved.
        saved = 0;
    }
    if (inTransaction && session) {
        try {
            session->RollbackTrans();
        } catch (...) {
        }
    }
    return saved;
}
