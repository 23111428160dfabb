/*
 * Keeps the objects of one class in a cache keyed by ID, and lists all managers in a registry
 * searched by class. The cache owns its objects; callers take uses of them and give them back
 * through UnloadObject. Adding or removing entries needs the process-wide write lock, while use
 * counts and lock words change atomically under the read lock. An edit goes through LockObject,
 * Backup, optionally Restore, and UnlockObject, with the backup cached under the negated ID.
 * Lookup by code uses an index that is rebuilt on demand once it no longer matches the cache or
 * the codes.
 */
#include "Basicobjectmgr.h"

#include <cmath>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Xmlstream.h"

namespace {

// Guards TBasicObjectMgr::m_Mgrs. Constant-initialised, so it outlives every manager and
// every static reference of this unit.
std::mutex RegistryMutex;

const char* const NoSection = "<N/A>";

} // namespace

// Defined in this order: the base-unit references are destroyed before the registry.
TObjectsMgrList TBasicObjectMgr::m_Mgrs;
SmartObject TBasicObjectMgr::m_UnityTime;
SmartObject TBasicObjectMgr::m_UnityHour;
SmartObject TBasicObjectMgr::m_UnityDay;
SmartObject TBasicObjectMgr::m_UnityMoney;

static_assert(std::atomic_ref<int16_t>::is_always_lock_free && std::atomic_ref<uint16_t>::is_always_lock_free,
              "use counters and lock words are changed with lock-free atomics");

// Counters kept on the objects -------------------------------------------------------------------

void TBasicObjectMgr::iAddUse(TBasicObject* object) {
    // Relaxed order is enough because taking a use publishes nothing. The caller must hold the
    // process lock, or the object could be deleted before the count rises.
    std::atomic_ref<int16_t>(object->m_UseCount).fetch_add(1, std::memory_order_relaxed);
}

int16_t TBasicObjectMgr::iDropUse(TBasicObject* object) {
    // fetch_sub answers the old count, so 1 is subtracted again to return the new one. The
    // acquire-release order lets the thread that drops the last use see what other threads wrote
    // before dropping theirs.
    return static_cast<int16_t>(
        std::atomic_ref<int16_t>(object->m_UseCount).fetch_sub(1, std::memory_order_acq_rel) - 1);
}

int16_t TBasicObjectMgr::iUseCount(const TBasicObject* object) {
    // atomic_ref needs a non-const object, hence the cast; the value is only read.
    return std::atomic_ref<int16_t>(const_cast<TBasicObject*>(object)->m_UseCount)
        .load(std::memory_order_acquire);
}

uint16_t TBasicObjectMgr::iLockWord(const TBasicObject* object) {
    return std::atomic_ref<uint16_t>(const_cast<TBasicObject*>(object)->m_LockWord)
        .load(std::memory_order_acquire);
}

// Construction and destruction -------------------------------------------------------------------

TBasicObjectMgr::TBasicObjectMgr() {
    m_Cache.reserve(100);
    std::lock_guard<std::mutex> lock(RegistryMutex);
    m_Mgrs.push_back(this);
}

TBasicObjectMgr::~TBasicObjectMgr() {
    // Leave the registry first: the objects deleted below may hold references that would
    // otherwise ask this half-destroyed manager for its class.
    {
        std::lock_guard<std::mutex> lock(RegistryMutex);
        m_Mgrs.erase(std::remove(m_Mgrs.begin(), m_Mgrs.end(), this), m_Mgrs.end());
    }
    // An exception leaving a destructor would end the program, so failures are turned into
    // messages.
    try {
        // A manager that never read its defaults has no section to write them to.
        if (m_Section != NoSection)
            TGlobalMgr::Instance().SetValueEnv(m_Section, "DefaultTemplate", IntToStr(m_DefaultTemplate));
        // Keeping the defaults also avoids GetClass, which no longer reaches the concrete manager
        // during destruction.
        TBasicObjectMgr::iReinit(true);
    } catch (const std::exception& e) {
        iPushEndException(e.what());
    } catch (...) {
        iPushEndException("");
    }
}

void TBasicObjectMgr::iPushEndException(const std::string& message) const noexcept {
    // Translating and joining the text can throw too, and from a noexcept function that would end
    // the program.
    try {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción al finalizar el gestor") +
                                       " " + GetClassAsStringToShowP(m_Class) + "\r\n" + message);
    } catch (...) {
    }
}

// Use counts and lock words are not consulted: every cached object is deleted, and pointers handed
// out earlier are invalid afterwards. With `keepDefaults` false the section name and both defaults
// are read again as well.
void TBasicObjectMgr::iReinit(bool keepDefaults) {
    TControledObjects objects;
    {
        TGlobalWriteLock lock;
        objects.swap(m_Cache);
        m_Cache.reserve(100);
        m_CodeIndex.clear();
        m_CodeIndexBuilt = false;
        // The objects leave the cache before they are deleted: references they hold to other
        // objects of this class then find nothing to give back.
        for (auto& entry : objects)
            delete entry.second;
    }
    if (!keepDefaults) {
        m_Class = GetClass();
        std::string section = "SECTION_" + GetClassAsString(m_Class);
        TGlobalMgr& global = TGlobalMgr::Instance();
        // The settings are read into locals before the lock is taken, so other threads do not wait
        // for the lookup. Text that is not a number gives 0.
        int32_t defaultObject = StrToIntDef(Trim(global.GetValueEnv(section, "DefaultObject")), 0);
        int32_t defaultTemplate = StrToIntDef(Trim(global.GetValueEnv(section, "DefaultTemplate")), 0);
        TGlobalWriteLock lock;
        m_Section = section;
        m_DefaultObject = defaultObject;
        m_DefaultTemplate = defaultTemplate;
    }
}

void TBasicObjectMgr::iVerifyTables() {}

bool TBasicObjectMgr::iCompleteLoad(TGenericQuery*, TBasicObject*) {
    return true;
}

bool TBasicObjectMgr::iCompleteSave(TGenericQuery*, TBasicObject*) {
    return true;
}

void TBasicObjectMgr::iCompleteClasify(TSeance*, TBasicObject*) {}

// Defaults ----------------------------------------------------------------------------------------

int32_t TBasicObjectMgr::GetDefaultObject() {
    return m_DefaultObject;
}

void TBasicObjectMgr::SetDefaultObject(int32_t id) {
    m_DefaultObject = id;
    // Until iReinit has set the section there is no place to store the value, so it changes in
    // memory only.
    if (m_Section != NoSection) TGlobalMgr::Instance().SetValueEnv(m_Section, "DefaultObject", IntToStr(id));
}

int32_t TBasicObjectMgr::GetDefaultTemplate() {
    return m_DefaultTemplate;
}

std::string TBasicObjectMgr::GetMainTableName() {
    return "TBasicObjectMgr";
}

void TBasicObjectMgr::Reset() {
    iReinit(true);
    iVerifyTables();
}

TBasicObject* TBasicObjectMgr::ReloadObject(int32_t) {
    return nullptr;
}

// A time received without milliseconds must not look like a change within the same second. With a
// known 12:00:05.250, a received 12:00:05.000 returns the known time, while 12:00:06.000 or
// 12:00:05.300 is taken as received.
TDateTime TBasicObjectMgr::ReceivedChange(TDateTime received, TDateTime known) {
    // Days are turned into whole milliseconds by rounding, because a product such as 4999.9999
    // would be cut to 4999 and fail the test for whole seconds.
    const int64_t text = std::llround(received.Val() * double(MSecsPerDay));
    const int64_t cached = std::llround(known.Val() * double(MSecsPerDay));
    return text % 1000 == 0 && text / 1000 == cached / 1000 ? known : received;
}

bool TBasicObjectMgr::ReadReply(const std::string& xml, TBasicObject* object) {
    if (!object) return false;
    // Must be taken before the read, which can overwrite the date in the object.
    const TDateTime known = object->GetLastChange();
    const bool read = TXMLStream::ReadObject(xml, object->GetClass(), object);
    object->SetLastChange(ReceivedChange(object->GetLastChange(), known));
    return read;
}

int TBasicObjectMgr::ReloadChanged() {
    return 0;
}

// Registry ----------------------------------------------------------------------------------------

TBasicObjectMgr* TBasicObjectMgr::GetMgr(TBasicClass cls) {
    std::lock_guard<std::mutex> lock(RegistryMutex);
    for (TBasicObjectMgr* mgr : m_Mgrs)
        if (mgr->GetClass() == cls) return mgr;
    return nullptr;
}

// Only addresses are compared and `mgr` is never dereferenced, so the question may be asked about
// a manager that is already gone.
bool TBasicObjectMgr::IsRegistered(const TBasicObjectMgr* mgr) {
    if (!mgr) return false;
    std::lock_guard<std::mutex> lock(RegistryMutex);
    return std::find(m_Mgrs.begin(), m_Mgrs.end(), mgr) != m_Mgrs.end();
}

TObjectsMgrList TBasicObjectMgr::GetMgrs() {
    std::lock_guard<std::mutex> lock(RegistryMutex);
    // A copy, so callers can walk it without the mutex while managers come and go.
    return m_Mgrs;
}

int32_t TBasicObjectMgr::GetDefaultObject(TBasicClass cls) {
    TBasicObjectMgr* mgr = GetMgr(cls);
    return mgr ? mgr->GetDefaultObject() : 0;
}

int32_t TBasicObjectMgr::GetDefaultTemplate(TBasicClass cls) {
    TBasicObjectMgr* mgr = GetMgr(cls);
    return mgr ? mgr->GetDefaultTemplate() : 0;
}

TAutomaticObjectList TBasicObjectMgr::BasicList2AutomaticList(const TBasicObjectList& objects) {
    // The pointers are shared, not the objects copied; ownership stays where it was.
    return TAutomaticObjectList(objects.begin(), objects.end());
}

TObjectRefList TBasicObjectMgr::BasicList2RefList(const TBasicObjectList& objects) {
    TObjectRefList ids;
    ids.reserve(objects.size());
    for (TBasicObject* object : objects)
        ids.push_back(object->GetRef());
    return ids;
}

// Identifier counter ------------------------------------------------------------------------------

int32_t TBasicObjectMgr::iGetLastValidID() {
    // fetch_add answers the old value, so with the counter at 41 the caller gets 42, and no two
    // threads get the same number.
    return m_LastID.fetch_add(1) + 1;
}

int32_t TBasicObjectMgr::iGetLastID() const {
    // A provisional ID: with the counter at 41 it is -41. The counter does not move, so repeated
    // calls give the same number until a real ID is drawn.
    return -m_LastID.load();
}

void TBasicObjectMgr::iRaiseLastID(int32_t id) {
    int32_t current = m_LastID.load();
    // The counter only rises: at 40, an ID of 57 makes it 57 and an ID of 30 leaves it alone. A
    // failed exchange reloads `current`, so the loop also ends when another thread has gone
    // further.
    while (id > current && !m_LastID.compare_exchange_weak(current, id)) {
    }
}

// Cache -------------------------------------------------------------------------------------------

size_t TBasicObjectMgr::CacheSize() {
    TGlobalReadLock lock;
    return m_Cache.size();
}

bool TBasicObjectMgr::ObjectExists(int32_t id, bool) {
    TGlobalReadLock lock;
    return m_Cache.find(id) != m_Cache.end();
}

std::string TBasicObjectMgr::GetObjectName(int32_t id, bool) {
    TGlobalReadLock lock;
    auto it = m_Cache.find(id);
    return it != m_Cache.end() ? it->second->GetCode() : std::string();
}

// On true the cache owns the object and holds one use of it. On false, for a null object or an ID
// already cached, the object still belongs to the caller.
bool TBasicObjectMgr::RegisterObject(TBasicObject* object) {
    if (!object) return false;
    TGlobalWriteLock lock;
    const int32_t id = object->GetRef();
    bool inserted = m_Cache.emplace(id, object).second;
    if (inserted) {
        iIndexAdd(id, object);
        iAddUse(object);
    }
    return inserted;
}

// The use is added under the read lock, and deletion needs the write lock, so the object cannot
// vanish in between. Without a use, the pointer is good only while something else keeps the object
// cached.
TBasicObject* TBasicObjectMgr::GetObjectA(int32_t id, bool use) {
    TGlobalReadLock lock;
    auto it = m_Cache.find(id);
    if (it == m_Cache.end()) return nullptr;
    if (use) iAddUse(it->second);
    return it->second;
}

TBasicObject* TBasicObjectMgr::GetObjectS(const std::string& code, bool use) {
    TGlobalReadLock lock;
    TBasicObject* found = iFindByCode(code);
    if (found && use) iAddUse(found);
    return found;
}

// Index of codes -----------------------------------------------------------------------------------

bool TBasicObjectMgr::iCodeIndexValid(size_t expectedEntries) const {
    return m_CodeIndexBuilt && m_CodeIndexEntries == expectedEntries &&
           m_CodeIndexStamp == m_CodeChanges.load(std::memory_order_acquire);
}

void TBasicObjectMgr::iDropCodeIndex() {
    m_CodeIndexBuilt = false;
}

void TBasicObjectMgr::iIndexAdd(int32_t key, TBasicObject* object) {
    // Under the write lock, the object just cached: from now on its code changes are counted.
    object->m_CodeWatch.store(&m_CodeChanges, std::memory_order_release);
    // The cache already holds the new object: with 10 entries now, a matching index has 9. A stale
    // index is not patched but marked for rebuilding at the next lookup.
    if (!iCodeIndexValid(m_Cache.size() - 1)) {
        m_CodeIndexBuilt = false;
        return;
    }
    // A code maps to a list of keys because several objects can share it, as an object and its
    // backup usually do.
    m_CodeIndex[object->m_Code].push_back(key);
    ++m_CodeIndexEntries;
}

void TBasicObjectMgr::iIndexRemove(int32_t key, TBasicObject* object) {
    // Under the write lock, the object just taken out of the cache.
    object->m_CodeWatch.store(nullptr, std::memory_order_release);
    // The object has already left the cache: with 9 entries now, a matching index still has 10.
    if (!iCodeIndexValid(m_Cache.size() + 1)) {
        m_CodeIndexBuilt = false;
        return;
    }
    auto it = m_CodeIndex.find(object->m_Code);
    // A missing code or key shows that the index does not mirror the cache, so it is given up
    // instead of being corrected.
    if (it == m_CodeIndex.end()) {
        m_CodeIndexBuilt = false;
        return;
    }
    auto position = std::find(it->second.begin(), it->second.end(), key);
    if (position == it->second.end()) {
        m_CodeIndexBuilt = false;
        return;
    }
    it->second.erase(position);
    // Empty lists are removed, so codes no longer in use do not pile up.
    if (it->second.empty()) m_CodeIndex.erase(it);
    --m_CodeIndexEntries;
}

TBasicObject* TBasicObjectMgr::iFindByCode(const std::string& code) {
    // The caller holds the process lock: the cache does not change meanwhile, but other readers
    // may be here too, so the index is read and built under a lock of its own.
    {
        TRwReadGuard read(m_CodeIndexLock);
        if (iCodeIndexValid(m_Cache.size())) return iPickByCode(code);
    }
    TRwWriteGuard write(m_CodeIndexLock);
    // Tested again because another reader may have rebuilt the index between the release of the
    // read guard and this one.
    if (!iCodeIndexValid(m_Cache.size())) {
        // Counted before the codes are read: a change while they are read is seen next time.
        const uint64_t stamp = m_CodeChanges.load(std::memory_order_acquire);
        m_CodeIndex.clear();
        for (const auto& [key, object] : m_Cache)
            m_CodeIndex[object->m_Code].push_back(key);
        m_CodeIndexEntries = m_Cache.size();
        m_CodeIndexStamp = stamp;
        m_CodeIndexBuilt = true;
    }
    return iPickByCode(code);
}

TBasicObject* TBasicObjectMgr::iPickByCode(const std::string& code) const {
    auto it = m_CodeIndex.find(code);
    if (it == m_CodeIndex.end()) return nullptr;
    TBasicObject* found = nullptr;
    bool foundObject = false;
    for (int32_t key : it->second) {
        auto cached = m_Cache.find(key);
        // The object's present code is checked too, since the index holds only the code read when
        // the entry was made.
        if (cached == m_Cache.end() || cached->second->m_Code != code) continue;
        TBasicObject* object = cached->second;
        // A backup copy (cached under its negated ID) answers only when its object does not.
        const bool isObject = key == object->GetRef();
        // A real object beats a backup, and among equals the lowest ID wins, whatever the order of
        // the keys. With keys 12, -12 and 7 under one code, 12 is taken first, its backup -12 is
        // passed over, and 7 replaces 12.
        if (!found || (isObject && !foundObject) ||
            (isObject == foundObject && object->GetRef() < found->GetRef())) {
            found = object;
            foundObject = isObject;
        }
    }
    return found;
}

TBasicObject* TBasicObjectMgr::GetObjectAudit(int32_t, TDateTime, short) {
    return nullptr;
}

void TBasicObjectMgr::iSetCode(TBasicObject* object, int32_t id) const {
    object->SetRef(id);
    object->SetCode(GetClassAsStringToShow(object->GetClass()) + "_" + IntToStr(id));
}

TBasicObject* TBasicObjectMgr::GetNewObject(TBasicSubclass, bool realId) {
    // Held by a unique_ptr so that an exception in Reset or iSetCode does not leak the object. The
    // caller owns the result, which is not yet cached.
    std::unique_ptr<TBasicObject> object(iGetNewObject());
    if (!object) return nullptr;
    object->Reset();
    iSetCode(object.get(), realId ? iGetLastValidID() : iGetLastID());
    return object.release();
}

TBasicObject* TBasicObjectMgr::GetCopyObject(TBasicObject* source, bool realId) {
    if (!source) return nullptr;
    std::unique_ptr<TBasicObject> object(iGetNewObject());
    if (!object) return nullptr;
    object->CopyFrom(*source, true);
    // Without a real ID the copy keeps the ID and code of its source, so it cannot be registered
    // beside it.
    if (realId) iSetCode(object.get(), iGetLastValidID());
    return object.release();
}

// Makes one copy of `source` per code, each with a fresh ID. An empty code list or a null source
// gives false. If registration fails midway, the copies already registered stay cached and remain
// in `objects`.
bool TBasicObjectMgr::ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes,
                                      TBasicObjectList& objects, bool doRegister) {
    bool result = !codes.empty() && source != nullptr;
    objects.clear();
    try {
        for (const std::string& code : codes) {
            if (!result) break;
            std::unique_ptr<TBasicObject> object(iGetNewObject());
            if (!object) {
                result = false;
                break;
            }
            *object = *source;
            // ID, code and state are set after the assignment, which has just copied those of the
            // source.
            object->SetRef(iGetLastValidID());
            object->SetCode(code);
            object->m_State = TBasicObject::StateNew;
            if (doRegister) {
                // A refused copy is still held by the unique_ptr and is deleted with it; the next
                // turn of the loop stops on `result`.
                result = RegisterObject(object.get());
                if (result) objects.push_back(object.release());
            } else {
                objects.push_back(object.release());
            }
        }
    } catch (...) {
        result = false;
    }
    // Unregistered copies have no other owner yet, so they are deleted here. Registered ones
    // belong to the cache and must not be.
    if (!result && !doRegister) {
        // Nothing of a failed replication is handed out.
        for (TBasicObject* object : objects)
            delete object;
        objects.clear();
    }
    return result;
}

// Gives back one use. Without `remove` the object stays cached even at a count of 0; with it, the
// object is deleted once no use is left. False means that the ID is not cached or that the last
// use of a locked object was refused.
bool TBasicObjectMgr::UnloadObject(int32_t id, bool remove) {
    bool refused = false;
    if (!remove) {
        // Giving a use back changes no cache entry: the read lock and an atomic decrement do,
        // so that references released from several threads do not queue for the write lock.
        TGlobalReadLock lock;
        auto it = m_Cache.find(id);
        if (it == m_Cache.end()) return false;
        std::atomic_ref<int16_t> uses(it->second->m_UseCount);
        int16_t current = uses.load(std::memory_order_acquire);
        // A failed exchange reloads `current`, so the refusal is judged on the latest count. Of
        // two threads giving back uses of a locked object with a count of 2, one succeeds and the
        // other is refused.
        do {
            refused = current == 1 && iLockWord(it->second) != 0;
        } while (!refused && !uses.compare_exchange_weak(current, static_cast<int16_t>(current - 1),
                                                         std::memory_order_acq_rel));
    } else {
        TGlobalWriteLock lock;
        auto it = m_Cache.find(id);
        if (it == m_Cache.end()) return false;
        TBasicObject* object = it->second;
        if (iUseCount(object) == 1 && iLockWord(object) != 0) {
            refused = true;
        } else if (iDropUse(object) < 1) {
            const int32_t key = it->first;
            m_Cache.erase(it);
            iIndexRemove(key, object);
            // Deleted inside the lock: no other thread can take a use of it meanwhile.
            delete object;
        }
    }
    // The message is pushed after the lock taken above has been released.
    if (refused) {
        PushMessage(Transport::Translate("El objeto está bloqueado para su modificación"));
        return false;
    }
    return true;
}

int TBasicObjectMgr::UnloadObjects(const TObjectRefList& ids, bool remove) {
    int count = 0;
    for (int32_t id : ids)
        if (UnloadObject(id, remove)) ++count;
    return count;
}

int TBasicObjectMgr::UnloadObjects(const TBasicObjectList& objects, bool remove) {
    int count = 0;
    for (TBasicObject* object : objects) {
        if (!object) continue;
        // Held over both the unloading and the check below, so the cache cannot change between
        // them. UnloadObject locks again inside, so the lock must be re-entrant.
        TGlobalWriteLock lock;
        const int32_t id = object->GetRef();
        if (UnloadObject(id, remove)) {
            ++count;
        } else if (remove) {
            // Delete only what the cache does not hold: an object refused because it is
            // locked is still cached and stays alive.
            auto cached = [&](int32_t key) {
                auto it = m_Cache.find(key);
                return it != m_Cache.end() && it->second == object;
            };
            // The negated key is checked too, because a backup answers its object's ID to GetRef.
            if (!cached(id) && !cached(-id)) {
                delete object;
                ++count;
            }
        }
    }
    return count;
}

bool TBasicObjectMgr::IsLocked(int32_t id) {
    TGlobalReadLock lock;
    auto it = m_Cache.find(id);
    return it != m_Cache.end() && iLockWord(it->second) != 0;
}

bool TBasicObjectMgr::LockObject(int32_t id) {
    bool found = false;
    bool locked = false;
    {
        TGlobalReadLock lock;
        auto it = m_Cache.find(id);
        if (it != m_Cache.end()) {
            found = true;
            uint16_t expected = 0;
            // The exchange succeeds only from 0, so of two threads locking one object a single one
            // wins. The read lock is enough, as no cache entry changes.
            locked = std::atomic_ref<uint16_t>(it->second->m_LockWord)
                         .compare_exchange_strong(expected, LockedWord, std::memory_order_acq_rel);
        }
    }
    if (!found)
        PushMessage("ERR - " + Transport::Translate("No se encontró la entidad"));
    else if (!locked)
        PushMessage(Transport::Translate("El objeto está bloqueado para su modificación"));
    return locked;
}

bool TBasicObjectMgr::UnlockObject(int32_t id) {
    TGlobalReadLock lock;
    auto it = m_Cache.find(id);
    if (it == m_Cache.end()) return false;
    // Only a locked object can be unlocked; otherwise the answer is false and any backup is left
    // alone.
    uint16_t expected = LockedWord;
    if (!std::atomic_ref<uint16_t>(it->second->m_LockWord)
             .compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
        return false;
    // The backup copy of the edit is discarded.
    UnloadObject(-id, true);
    return true;
}

TBasicObject* TBasicObjectMgr::Backup(int32_t id) {
    TGlobalWriteLock lock;
    auto backup = m_Cache.find(-id);
    // An existing backup is returned unchanged, so a second call during an edit keeps the values
    // from before the edit.
    if (backup != m_Cache.end()) return backup->second;
    auto it = m_Cache.find(id);
    if (it == m_Cache.end()) return nullptr;
    std::unique_ptr<TBasicObject> copy;
    // An instance supplied by the object itself is preferred; one that is not a TBasicObject is
    // deleted, and the manager's own factory is used instead.
    if (TAutomaticObject* instance = it->second->InstanceOf()) {
        copy.reset(dynamic_cast<TBasicObject*>(instance));
        if (!copy) delete instance;
    }
    if (!copy) copy.reset(iGetNewObject());
    if (!copy) return nullptr;
    copy->CopyFrom(*it->second, true);
    TBasicObject* result = copy.get();
    // The copy keeps its object's ID and only the key is negated. No use is added, so the cache
    // alone holds it and the first removal deletes it.
    m_Cache.emplace(-id, copy.release());
    iIndexAdd(-id, result);
    return result;
}

TBasicObject* TBasicObjectMgr::Restore(int32_t id) {
    TGlobalWriteLock lock;
    auto backup = m_Cache.find(-id);
    auto it = m_Cache.find(id);
    if (backup == m_Cache.end() || it == m_Cache.end()) return nullptr;
    // The values go back into the same object, so pointers held by others stay valid. The backup
    // remains cached until UnlockObject discards it.
    it->second->CopyFrom(*backup->second, true);
    return it->second;
}

int TBasicObjectMgr::iGetLoadedObjects(TObjectRefList& ids, short) {
    ids.clear();
    {
        TGlobalReadLock lock;
        ids.reserve(m_Cache.size());
        // Keys are listed as they stand, so a backup of object 12 appears as -12.
        for (auto& entry : m_Cache)
            ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    return static_cast<int>(ids.size());
}

int TBasicObjectMgr::GetObjectList(TObjectRefList& ids, TBasicSubclass, short activity) {
    return iGetLoadedObjects(ids, activity);
}

int TBasicObjectMgr::GetObjectList(TBasicObjectList& objects, TBasicSubclass, short, bool use) {
    objects.clear();
    // The key is kept beside the pointer because a backup's GetRef does not give the key it is
    // cached under.
    std::vector<std::pair<int32_t, TBasicObject*>> active;
    {
        TGlobalReadLock lock;
        for (auto& entry : m_Cache) {
            if (!entry.second->IsActive()) continue;
            if (use) iAddUse(entry.second);
            active.emplace_back(entry.first, entry.second);
        }
    }
    // In key order, so that the lists do not depend on the hashing.
    std::sort(active.begin(), active.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    objects.reserve(active.size());
    for (auto& entry : active)
        objects.push_back(entry.second);
    return static_cast<int>(objects.size());
}

// Keeps the order of `ids` but leaves out IDs that are not cached or not active, so positions need
// not match: {5, 9, 7} with 9 missing gives two objects. A repeated ID is listed twice and takes
// two uses.
int TBasicObjectMgr::GetObjectListID(const TObjectRefList& ids, TBasicObjectList& objects, bool use) {
    objects.clear();
    TGlobalReadLock lock;
    for (int32_t id : ids) {
        auto it = m_Cache.find(id);
        if (it == m_Cache.end() || !it->second->IsActive()) continue;
        if (use) iAddUse(it->second);
        objects.push_back(it->second);
    }
    return static_cast<int>(objects.size());
}

bool TBasicObjectMgr::SaveObject(TBasicObject*) {
    return false;
}

// Reads an object, saves it, and only then brings the cache up to date, so a failed save leaves
// the cached values alone. Returns the ID, or 0 on failure, exceptions included.
int32_t TBasicObjectMgr::SaveObjectFromString(const std::string& xml) {
    std::unique_ptr<TBasicObject> object;
    try {
        object.reset(iGetNewObject());
        if (!object) return 0;
        if (!TXMLStream::ReadObject(xml, GetClass(), object.get())) return 0;
        TBasicObject* cached = GetObjectA(object->GetRef(), false);
        // An object known to be stored is updated, not inserted.
        if (cached) {
            object->m_State = cached->m_State;
            object->SetLastChange(ReceivedChange(object->GetLastChange(), cached->GetLastChange()));
        }
        if (!iCompleteLoad(nullptr, object.get()) || !SaveObject(object.get())) return 0;
        // Read after the save, so the ID returned is the one the object has at that point.
        const int32_t id = object->GetRef();
        if (!cached) {
            if (RegisterObject(object.get())) {
                object.release();
            } else if (TBasicObject* now = GetObjectA(id, false)) {
                // Registered meanwhile by someone else: update that one.
                now->CopyFrom(*object, true);
            }
        } else {
            // The cached object is updated in place, which keeps pointers to it valid; the object
            // read is deleted on return.
            cached->CopyFrom(*object, true);
        }
        return id;
    } catch (...) {
        return 0;
    }
}

bool TBasicObjectMgr::iLoadFromXML(unsigned int, const std::string& xml, TBasicObjectList& objects,
                                   bool doRegister) {
    std::unique_ptr<TBasicObject> prototype(iGetNewObject());
    if (!prototype) return false;
    TAutomaticObjectList read;
    bool result = false;
    try {
        result = TXMLStream::ReadObjects(*prototype, read, GetClass(), xml);
    } catch (...) {
        result = false;
    }
    if (result) {
        // Taken by reference, so that clearing `item` clears the list entry and the loop at the
        // end does not delete an object already dealt with.
        for (TAutomaticObject*& item : read) {
            TBasicObject* object = dynamic_cast<TBasicObject*>(item);
            if (!object) continue;
            item = nullptr; // handed out or deleted below
            if (doRegister && !RegisterObject(object)) {
                // Already cached: the cached object takes the values read and stands in.
                TBasicObject* cached = GetObjectA(object->GetRef(), false);
                // The assignment leaves use count and lock word alone, so holders of the cached
                // object are not disturbed.
                if (cached) *cached = *object;
                delete object;
                if (!cached) continue;
                object = cached;
            }
            // Objects are appended; entries already in the list stay.
            objects.push_back(object);
        }
    }
    // Deletes what was not taken over: everything after a failed read, and items of another type.
    // Cleared entries are null, and deleting null does nothing.
    for (TAutomaticObject* item : read)
        delete item;
    return result;
}

// Operations the database side supplies -----------------------------------------------------------

int TBasicObjectMgr::LoadSecondaryObjects(TBasicClass) {
    return 0;
}

bool TBasicObjectMgr::VisibleObject(TBasicObject*) {
    return true;
}

int TBasicObjectMgr::SaveClasify(int, const std::string&, int, const std::string&) {
    return 0;
}

bool TBasicObjectMgr::MustReloadClasify(const std::string&, std::string&) {
    // The second string is left as it came, so a caller finds nothing new in it after this answer.
    return false;
}

int TBasicObjectMgr::ImportFromXML(void*, unsigned int, const std::string&, TBasicSubclass) {
    return 0;
}
