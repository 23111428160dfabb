/*
 * Puts a window-side cache of borrowed pointers in front of the model managers. A request looks in
 * this cache where it can, then goes to the manager found by GetModelMgr, and what comes back
 * passes through iTakeOne, which completes and caches it. Writes run in a fixed order: rights,
 * model manager, client classification, then the announcement to windows, so a listener finds the
 * new state in place. Two locks are in play: RegistryMutex for the list of client managers and the
 * global read/write lock for the cache.
 */
#include "Basicobjectmgrc.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

#include "Basicobjectmgrs.h"
#include "Callbacksmgr.h"
#include "Clasifymgrc.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Translate.h"
#include "Usermgrc.h"
#include "Xmlstream.h"

namespace {

std::mutex RegistryMutex; // guards m_MgrsC
// Holds the managers in construction order because the constructor appends. GetMgrC relies on
// that: with two managers of one class it returns the older until that one is destroyed.
TObjectsMgrList ClientMgrs;

// Compares addresses only, so the pointer is not dereferenced. It takes RegistryMutex itself, and
// std::mutex is not recursive: calling this with the mutex held would deadlock.
bool IsClientMgr(const TBasicObjectMgr* mgr) {
    std::lock_guard<std::mutex> lock(RegistryMutex);
    return std::find(ClientMgrs.begin(), ClientMgrs.end(), mgr) != ClientMgrs.end();
}

} // namespace

TBasicObjectMgrC::TBasicObjectMgrC() {
    std::lock_guard<std::mutex> lock(RegistryMutex);
    ClientMgrs.push_back(this);
}

TBasicObjectMgrC::~TBasicObjectMgrC() {
    {
        // The inner block releases the registry mutex before iForgetCache takes the global lock,
        // so the destructor does not hold both at once.
        std::lock_guard<std::mutex> lock(RegistryMutex);
        ClientMgrs.erase(std::remove(ClientMgrs.begin(), ClientMgrs.end(), this), ClientMgrs.end());
    }
    // The base destructor deletes what is cached: nothing is left for it.
    iForgetCache();
}

void TBasicObjectMgrC::iReinit(bool keepDefaults) {
    // Must come before the base call: the base then starts from an empty cache and meets no object
    // that belongs to the model manager.
    iForgetCache();
    TBasicObjectMgr::iReinit(keepDefaults);
}

// Drops the pointers and the code index under one write lock, so that the index does not outlive
// the entries it was built from. Pointers already handed out stay usable as long as the model
// manager keeps the objects.
void TBasicObjectMgrC::iForgetCache() {
    TGlobalWriteLock lock;
    m_Cache.clear();
    iDropCodeIndex();
}

TBasicObject* TBasicObjectMgrC::iCached(int32_t id) {
    TGlobalReadLock lock;
    auto it = m_Cache.find(id);
    return it != m_Cache.end() ? it->second : nullptr;
}

// Registry ----------------------------------------------------------------------------------------

TBasicObjectMgrC* TBasicObjectMgrC::GetMgrC(TBasicClass cls) {
    // Walks a copy of the registry, so the mutex is already free while GetClass runs. The
    // static_cast holds because only the constructor of this class adds to that list.
    for (TBasicObjectMgr* mgr : GetMgrsC())
        if (mgr->GetClass() == cls) return static_cast<TBasicObjectMgrC*>(mgr);
    return nullptr;
}

TObjectsMgrList TBasicObjectMgrC::GetMgrsC() {
    std::lock_guard<std::mutex> lock(RegistryMutex);
    return ClientMgrs;
}

TBasicObjectMgr* TBasicObjectMgrC::GetModelMgr(TBasicClass cls, bool report) {
    // Client managers have to be skipped here: one taken for its own model manager would hand each
    // request back to itself without end.
    for (TBasicObjectMgr* mgr : TBasicObjectMgr::GetMgrs())
        if (mgr->GetClass() == cls && !IsClientMgr(mgr)) return mgr;
    if (report)
        PushMessage("ERR - " + Transport::Translate("No existe el gestor de datos de la clase ") +
                    GetClassAsStringToShow(cls));
    return nullptr;
}

TBasicObjectMgr* TBasicObjectMgrC::iModelMgr() const {
    return GetModelMgr(GetClass(), true);
}

// Rights ------------------------------------------------------------------------------------------

std::string TBasicObjectMgrC::NoPermissionText(TBasicClass cls) {
    return "ERR - " + Transport::Translate("El usuario no tiene permiso para modificar ") +
           GetClassAsStringToShowP(cls);
}

bool TBasicObjectMgrC::MayChangeClass(TBasicClass cls) {
    // Without a user manager there is nobody to check against, and the change is allowed.
    if (!UserMgrC || UserMgrC->UserHavePermiss(cls)) return true;
    PushMessage(NoPermissionText(cls));
    return false;
}

// The base rule looks at the class alone. An override that looks at the object must accept null,
// since DelObjects passes only the ID.
bool TBasicObjectMgrC::iMayChange(TBasicObject*, int32_t) {
    return MayChangeClass(GetClass());
}

void TBasicObjectMgrC::iAnnounce(void* sender, int type, TBasicClass cls, int32_t id) {
    if (CallBacksMgr) CallBacksMgr->Call(sender, static_cast<TCallbackType>(type), cls, id);
}

// Cache -------------------------------------------------------------------------------------------

void TBasicObjectMgrC::Reset() {
    iForgetCache();
}

// An ID already cached keeps its first instance: emplace does not replace it, no use is added and
// the answer is false. A null object is refused as well.
bool TBasicObjectMgrC::RegisterObject(TBasicObject* object) {
    // The object's code changes are watched by its model manager, which owns it: the client looks
    // codes up by a scan and leaves that watch alone.
    if (!object) return false;
    TGlobalWriteLock lock;
    bool inserted = m_Cache.emplace(object->GetRef(), object).second;
    if (inserted) iAddUse(object);
    return inserted;
}

void TBasicObjectMgrC::iTake(const TBasicObjectList& objects) {
    // One look at the cache for the whole list: as a rule most objects are cached already.
    TBasicObjectList fresh;
    {
        TGlobalReadLock lock;
        for (TBasicObject* object : objects) {
            if (!object) continue;
            auto it = m_Cache.find(object->GetRef());
            // An ID cached with a different instance counts as fresh too. That object gets
            // completed, but RegisterObject leaves the existing entry in place.
            if (it == m_Cache.end() || it->second != object) fresh.push_back(object);
        }
    }
    // Runs after the read lock is released, because RegisterObject takes the write lock.
    for (TBasicObject* object : fresh)
        iTakeOne(object);
}

TBasicObject* TBasicObjectMgrC::GetObjectA(int32_t id, bool load) {
    // The client cache answers first. With `load` false a miss ends here, and the model manager is
    // not asked.
    if (TBasicObject* cached = TBasicObjectMgr::GetObjectA(id, true)) return cached;
    if (!load) return nullptr;
    TBasicObjectMgr* model = iModelMgr();
    return iTakeOne(model ? model->GetObjectA(id, true) : nullptr);
}

// Completes the object before registering it, so other readers of the cache do not find it half
// loaded. The object is returned even when RegisterObject refuses it because its ID is taken.
TBasicObject* TBasicObjectMgrC::iTakeOne(TBasicObject* object) {
    if (!object) return nullptr;
    iCompleteLoad(nullptr, object);
    RegisterObject(object);
    return object;
}

TBasicObject* TBasicObjectMgrC::GetObjectS(const std::string& code, bool load) {
    {
        TGlobalReadLock lock;
        TBasicObject* found = nullptr;
        // Scans the whole cache, so the cost grows with its size. An entry whose object no longer
        // has the ID it was cached under is passed over. When codes repeat, the lowest ID wins: if
        // objects 7 and 12 both have the code, the result is 7, whatever order the map yields.
        for (const auto& [key, object] : m_Cache)
            if (key == object->GetRef() && object->GetCode() == code && (!found || key < found->GetRef()))
                found = object;
        if (found) {
            if (load) iAddUse(found);
            return found;
        }
    }
    TBasicObjectMgr* model = iModelMgr();
    // A miss reaches the model manager even when `load` is false; the flag is only passed on.
    return iTakeOne(model ? model->GetObjectS(code, load) : nullptr);
}

TBasicObject* TBasicObjectMgrC::GetObjectAudit(int32_t id, TDateTime when, short mode) {
    TBasicObjectMgr* model = iModelMgr();
    return model ? model->GetObjectAudit(id, when, mode) : nullptr;
}

TBasicObject* TBasicObjectMgrC::GetNewObject(TBasicSubclass subclass, bool realId) {
    TBasicObject* object = nullptr;
    // The blank object comes from this manager's own factory, so this path works without a model
    // manager and ignores `subclass`. A real ID can come only from the model manager.
    if (!realId) {
        object = iGetNewObject();
        if (object) object->Reset();
    } else if (TBasicObjectMgr* model = iModelMgr()) {
        object = model->GetNewObject(subclass, true);
    }
    if (object) iCompleteLoad(nullptr, object);
    return object;
}

TBasicObject* TBasicObjectMgrC::ReloadObject(int32_t id) {
    TBasicObjectMgr* model = iModelMgr();
    TBasicObject* object = model ? model->ReloadObject(id) : nullptr;
    // Nothing is registered here; a reloaded object only goes through the completion step again.
    if (object) iCompleteLoad(nullptr, object);
    return object;
}

int TBasicObjectMgrC::ReloadChanged() {
    // Asks without a report: a class that has no model manager simply counts 0 and no message is
    // pushed.
    TBasicObjectMgr* model = GetModelMgr(GetClass(), false);
    return model ? model->ReloadChanged() : 0;
}

int TBasicObjectMgrC::ReloadAllChanged() {
    int reloaded = 0;
    // Each model manager once, whatever number of client managers its class has.
    std::vector<TBasicObjectMgr*> models;
    for (TBasicObjectMgr* mgr : GetMgrsC()) {
        TBasicObjectMgr* model = GetModelMgr(mgr->GetClass(), false);
        // Two client managers of one class lead to the same model manager. Without this test its
        // second turn would read the objects again and could count them twice.
        if (!model || std::find(models.begin(), models.end(), model) != models.end()) continue;
        models.push_back(model);
        reloaded += model->ReloadChanged();
    }
    return reloaded;
}

bool TBasicObjectMgrC::UnloadObject(int32_t id, bool) {
    return TBasicObjectMgr::UnloadObject(id, false);
}

bool TBasicObjectMgrC::LockObject(int32_t id) {
    // Locks do not nest: for an ID already locked the answer is false and the model manager is not
    // asked.
    if (IsLocked(id)) return false;
    TBasicObjectMgr* model = iModelMgr();
    return model && model->LockObject(id);
}

bool TBasicObjectMgrC::UnlockObject(int32_t id) {
    if (!IsLocked(id)) return false;
    TBasicObjectMgr* model = iModelMgr();
    return model && model->UnlockObject(id);
}

int TBasicObjectMgrC::GetObjectList(TObjectRefList& ids, TBasicSubclass subclass, short modelFilter) {
    ids.clear();
    TBasicObjectMgr* model = iModelMgr();
    return model ? model->GetObjectList(ids, subclass, modelFilter) : 0;
}

int TBasicObjectMgrC::GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short modelFilter,
                                    bool use) {
    objects.clear();
    TBasicObjectMgr* model = iModelMgr();
    if (!model) return 0;
    model->GetObjectList(objects, subclass, modelFilter, use);
    iTake(objects);
    // Counts the list itself, not the value the model manager returned.
    return static_cast<int>(objects.size());
}

int TBasicObjectMgrC::GetObjectListID(const TObjectRefList& ids, TBasicObjectList& objects, bool use) {
    objects.clear();
    TBasicObjectMgr* model = iModelMgr();
    if (!model) return 0;
    model->GetObjectListID(ids, objects, use);
    iTake(objects);
    // The base builds the final list from the IDs once iTake has filled the cache. It gets false
    // because `use` was already passed to the model manager above.
    return TBasicObjectMgr::GetObjectListID(ids, objects, false);
}

int TBasicObjectMgrC::GetVisibles(TBasicObjectList& out, TBasicSubclass subclass, short modelFilter, bool use) {
    out.clear();
    TBasicObjectList all;
    // The filter comes after loading, so hidden objects are fetched and cached too, and `use`
    // applies to them as well.
    GetObjectList(all, subclass, modelFilter, use);
    out.reserve(all.size());
    for (TBasicObject* object : all)
        if (Listed(object)) out.push_back(object);
    return static_cast<int>(out.size());
}

namespace {

// The user's structure lets him see the object: employees and posts outside it are hidden.
bool InUsersStructure(TBasicClass cls, const TBasicObject* object) {
    // Only these two classes are filtered, and only while a client classification exists;
    // otherwise the object counts as visible.
    const bool filtered = ClasifyMgrC && (cls == bcEmpleado || cls == bcPlaza);
    return !filtered || ClasifyMgrC->IsVisible(cls, object->GetRef());
}

} // namespace

bool TBasicObjectMgrC::Listed(TBasicObject* object) {
    return object && InUsersStructure(GetClass(), object) && VisibleObject(object);
}

bool TBasicObjectMgrC::ListedIn(TBasicObject* object, const TFecha& from, const TFecha& to) {
    return object && InUsersStructure(GetClass(), object) && InPeriod(object, from, to);
}

bool TBasicObjectMgrC::InPeriod(TBasicObject*, const TFecha&, const TFecha&) {
    return true;
}

bool TBasicObjectMgrC::ListedId(int32_t id) {
    // Asking is not free of effects: an object not cached yet is loaded and cached by this call.
    TBasicObject* object = GetObjectA(id, true);
    return !object || Listed(object);
}

int TBasicObjectMgrC::LoadObjects() {
    TBasicObjectList objects;
    return GetObjectList(objects, bsGenerico, 0, true);
}

// Writing -----------------------------------------------------------------------------------------

bool TBasicObjectMgrC::SaveObject(TBasicObject* object) {
    if (!object || !iMayChange(object, object->GetRef())) return false;
    return iSaveObject(object);
}

bool TBasicObjectMgrC::SaveNewObject(TBasicObject* object) {
    if (!object) return false;
    // Marks the object so that iAdoptStored, reached deep inside SaveObject, can tell it from an
    // ordinary save. The mark is removed on every way out, exceptions included; left behind, it
    // could match a later save of an object at the same address.
    m_Adopting = object;
    bool saved = false;
    try {
        saved = SaveObject(object);
    } catch (...) {
        m_Adopting = nullptr;
        throw;
    }
    m_Adopting = nullptr;
    return saved;
}

void TBasicObjectMgrC::iAdoptStored(TBasicObjectMgr* model, TBasicObject* object) {
    if (!object || object != m_Adopting) return;
    m_Adopting = nullptr;
    // The client caches the object only if the model manager accepted it. Otherwise the caller
    // still owns it, and a cached pointer would dangle once the caller deletes it.
    if (!model->RegisterObject(object)) return;
    RegisterObject(object);
}

bool TBasicObjectMgrC::iSaveObject(TBasicObject* object) {
    TBasicObjectMgr* model = iModelMgr();
    if (!object || !model) return false;
    const int32_t id = object->GetRef();
    const TBasicClass cls = object->GetClass();
    // An object that fails its own control is neither activated nor stored.
    if (!object->AutoControl()) return false;
    object->SetActivity(1);
    if (!model->SaveObject(object)) return false;
    // Has to precede the cache lookup below: a new object is found there, and so announced, only
    // because it was adopted first.
    iAdoptStored(model, object);
    iFollowClasify(object);
    if (TBasicObject* cached = iCached(id)) {
        // Windows may save a working copy. If a copy of object 40 is saved while another instance
        // of 40 is cached, the cached one takes the values and is the sender of the announcement.
        if (cached != object) cached->CopyFrom(*object, true);
        iAnnounce(cached, ctObjectSaved, cls, id);
    }
    return true;
}

int TBasicObjectMgrC::SaveObjects(TBasicObjectList&) {
    return 0;
}

short TBasicObjectMgrC::DelObject(TBasicObject* object, bool remove) {
    if (!object || !iMayChange(object, object->GetRef())) return 0;
    TBasicObjectMgr* model = iModelMgr();
    if (!model) return 0;
    // ID and class are read before the deletion, since the object may no longer exist after it.
    // The announcement has a null sender for the same reason.
    const int32_t id = object->GetRef();
    const TBasicClass cls = object->GetClass();
    const short count = model->DelObject(object, remove);
    if (count > 0) {
        if (ClasifyMgrC) ClasifyMgrC->UnclasifyObject(cls, id);
        iAnnounce(nullptr, ctObjectDeleted, cls, id);
    }
    return count;
}

bool TBasicObjectMgrC::DelObjects(TObjectRefList& ids) {
    // Every ID is checked before anything is deleted, so one refusal stops the whole list.
    for (int32_t id : ids)
        if (!iMayChange(nullptr, id)) return false;
    TBasicObjectMgr* model = iModelMgr();
    if (!model) return false;
    // The model manager receives the list by non-const reference and may alter it; the copy keeps
    // the IDs to unclassify and announce.
    const TObjectRefList deleted = ids;
    const bool result = model->DelObjects(ids);
    if (result) {
        const TBasicClass cls = GetClass();
        for (int32_t id : deleted) {
            if (ClasifyMgrC) ClasifyMgrC->UnclasifyObject(cls, id);
            iAnnounce(nullptr, ctObjectDeleted, cls, id);
        }
    }
    return result;
}

bool TBasicObjectMgrC::ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes,
                                       TBasicObjectList& objects, bool) {
    objects.clear();
    if (!source) return false;
    // The parameters a remote service would take: the source as XML and the codes.
    std::string xml;
    // A source that cannot be written as XML ends the replication before the rights check, so no
    // refusal is pushed for it.
    try {
        if (!TXMLStream::WriteObject(xml, GetClass(), source)) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!iMayChange(source, source->GetRef())) return false;
    TBasicObjectMgr* model = iModelMgr();
    if (!model) return false;
    // A separate list keeps `objects` empty when the model manager fails.
    TBasicObjectList made;
    if (!model->ReplicateObject(source, codes, made, true)) return false;
    const TBasicClass cls = GetClass();
    for (TBasicObject* object : made) {
        objects.push_back(iTakeOne(object));
        // Stored and classified by the model as a save does: the windows that hear of the copy
        // (a plan's tree among them) find it in the client's classification.
        iFollowClasify(object);
        iAnnounce(object, ctObjectSaved, cls, object->GetRef());
    }
    return true;
}

void TBasicObjectMgrC::iFollowClasify(TBasicObject* object) {
    // The model classified the object as it stored it: the client's classification follows, so
    // that trees and visibility filters know a new object at once.
    if (!object || !ClasifyMgrC || !TBasicObjectMgrS::IsClasifiedClass(object->GetClass())) return;
    ClasifyMgrC->ActualizeObject(object->GetClass(), object->GetRef());
}

std::string TBasicObjectMgrC::HiddenReason(TBasicObject*) {
    return std::string();
}

// Windows -----------------------------------------------------------------------------------------

TWindowRef TBasicObjectMgrC::GetEditor(TWindowRef owner, TBasicObject* object) {
    TEditorRequest request;
    request.Owner = owner;
    request.Object = object;
    return WindowServices.MakeEditor(request);
}

TWindowRef TBasicObjectMgrC::GetBrowser(TWindowRef owner) {
    return WindowServices.MakeObjectsBrowser(owner, GetClass());
}

void TBasicObjectMgrC::EditObject(TWindowRef owner, int32_t id, short mode) {
    TBasicObject* object = GetObjectA(id, true);
    if (!object) return;
    // Declared outside the try so that the cleanup below reaches the editor even when RunEditor
    // throws; it stays null when GetEditor did.
    TWindowRef editor = nullptr;
    try {
        editor = GetEditor(owner, object);
        WindowServices.RunEditor(editor, mode);
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción al editar el objeto") + "\r\n" +
                                       e.what());
    } catch (...) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción al editar el objeto") + "\r\n");
    }
    // An exception while destroying the editor is swallowed so that the use taken by GetObjectA is
    // still given back below.
    try {
        WindowServices.DestroyEditor(editor);
    } catch (...) {
    }
    // A new object that no cache holds is discarded; one a cache still holds belongs to it.
    if (!UnloadObject(id, false) && mode == 3 && iCached(id) != object) {
        // Reached only for mode 3, when the unload failed and this cache does not hold the
        // instance. The model manager is asked last, because deleting an object it still holds
        // would leave it with a dangling pointer.
        TBasicObjectMgr* model = GetModelMgr(GetClass(), false);
        if (!model || !model->ObjectExists(id, true)) delete object;
    }
}

int TBasicObjectMgrC::ImportXML(void* operation, unsigned int count, const std::string& text, TBasicClass cls,
                                TBasicSubclass subclass, TObjectRefList* saved) {
    // Cleared first, so each early return leaves the caller an empty list and not the IDs of an
    // earlier import.
    if (saved) saved->clear();
    if (subclass == bsPresencia) {
        // Presence marks are stored by the plan manager, whatever class was chosen.
        if (!MayChangeClass(bcPresencia)) return 0;
        TBasicObjectMgr* plans = GetModelMgr(bcPlan, true);
        return plans ? plans->ImportFromXML(operation, count, text, subclass) : 0;
    }
    if (!MayChangeClass(cls)) return 0;
    TBasicObjectMgr* model = GetModelMgr(cls, true);
    if (!model) return 0;
    // Carries the work year in and the stored IDs out. Only a TBasicObjectMgrS takes it; with
    // another kind of manager `saved` ends up empty even when objects were imported.
    TBasicObjectMgrS::TImportContext context;
    context.WorkYear = RutinasFecha::WorkYear();
    auto* stored = dynamic_cast<TBasicObjectMgrS*>(model);
    const int imported = stored ? stored->ImportInContext(context, operation, count, text, subclass)
                                : model->ImportFromXML(operation, count, text, subclass);
    if (saved) *saved = std::move(context.Saved);
    // Emptying the cache makes the next request go back to the model manager. An import that
    // stored nothing leaves the cache as it was.
    if (imported > 0)
        if (TBasicObjectMgrC* client = GetMgrC(cls)) client->Reset();
    return imported;
}
