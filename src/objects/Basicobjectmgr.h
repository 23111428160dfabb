// The root of every object manager: one manager per persistent class, database side and client
// side. It keeps
//   - the registry of managers (GetMgr finds the manager of a class),
//   - the cache of loaded objects of its class under their ID, and backup copies of objects
//     under edit under the negated ID; the manager owns every object in it,
//   - the use counters and edit locks kept on the cached objects,
//   - the identifier counter that gives new objects their identifiers,
//   - the class's default object and default template, kept in the environment file under the
//     node "SECTION_" + the class's internal name (keys DefaultObject and DefaultTemplate).
//
// Threads: the cache is guarded by the process-wide lock of TGlobalMgr (changes to its entries
// under the write lock, look-ups under the read lock); use counters and lock words change
// atomically, also under the read lock (taking a use, giving one back without removing, locking,
// unlocking), so that concurrent readers never lose an update and an edit lock goes to exactly one
// caller. The registry has a lock of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Basicobject.h"
#include "Rwlock.h"
#include "Smartobject.h"

class TBasicObjectMgr;
class TGenericQuery;
class TSeance;

using TObjectsMgrList = std::vector<TBasicObjectMgr*>;
using TBasicObjectList = std::vector<TBasicObject*>;
using TControledObjects = std::unordered_map<int32_t, TBasicObject*>;
using TypeControledObjects = TControledObjects::value_type;

class TBasicObjectMgr {
public:
    // Identifier of an absent default object or template.
    static constexpr int32_t NoDefault = -999999999;
    // Lock word of an object locked for editing.
    static constexpr uint16_t LockedWord = 0xFFFF;

    TBasicObjectMgr();
    TBasicObjectMgr(const TBasicObjectMgr&) = delete;
    TBasicObjectMgr& operator=(const TBasicObjectMgr&) = delete;

    // Empties the cache (backups included), keeping the counter; with false also names the
    // environment section after the class and reads the two defaults from it (0 when missing).
    virtual void iReinit(bool keepDefaults);
    virtual void iVerifyTables();
    // A new default object of the class, owned by the caller.
    virtual TBasicObject* iGetNewObject() = 0;
    virtual bool iCompleteLoad(TGenericQuery* source, TBasicObject* object);
    virtual bool iCompleteSave(TGenericQuery* target, TBasicObject* object);
    virtual void iCompleteClasify(TSeance* session, TBasicObject* object);
    // Stores the default template in the environment and deletes the cached objects.
    virtual ~TBasicObjectMgr();

    virtual TBasicClass GetClass() const = 0;
    virtual int32_t GetDefaultObject();
    // Sets the default object and stores it in the environment file at once.
    virtual void SetDefaultObject(int32_t id);
    virtual int32_t GetDefaultTemplate();
    virtual std::string GetMainTableName();
    // iReinit(true), then iVerifyTables.
    virtual void Reset();
    virtual TBasicObject* ReloadObject(int32_t id);
    // Reads again, from what is stored, the cached objects that another program or session has
    // changed since they were read (their stored LASTCHANGE differs), leaving alone those being
    // edited (locked or prepared); the number of objects read again. Nothing here.
    virtual int ReloadChanged();
    // True when the ID is cached.
    virtual bool ObjectExists(int32_t id, bool onlyCache);
    // CODEX of the cached object; empty when not cached.
    virtual std::string GetObjectName(int32_t id, bool onlyCache);
    // Caches the object under its ID with one use, unless the ID is cached already (false:
    // the caller still owns its object).
    virtual bool RegisterObject(TBasicObject* object);
    // The cached object (raising its use counter when asked), or null.
    virtual TBasicObject* GetObjectA(int32_t id, bool use);
    // The cached object whose CODEX equals the code exactly, or null: an object before a backup
    // copy, and of several objects the one of the lowest ID. Found through an index of the
    // cache's codes, built at the first look-up after a bulk change and kept up to date by every
    // registration and removal of one object and every change of a cached object's code.
    virtual TBasicObject* GetObjectS(const std::string& code, bool use);
    virtual TBasicObject* GetObjectAudit(int32_t id, TDateTime when, short mode);
    // A new reset object with a real identifier (the counter moves) or the provisional one
    // (the negated counter) and the code "<class display name>_<ID>"; not cached.
    virtual TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId);
    // A copy of the source (state included); with realId it takes a new identifier and code.
    virtual TBasicObject* GetCopyObject(TBasicObject* source, bool realId);
    // One copy of the source per code, with new identifiers, state 'N'; registered when asked.
    // Without registration a failure deletes the copies and empties the list; with it, the
    // copies registered before the failure stay cached and listed.
    virtual bool ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes,
                                 TBasicObjectList& objects, bool doRegister);
    // Gives one use back; with remove, an object left without uses leaves the cache and is
    // deleted. The last use of a locked object is refused.
    virtual bool UnloadObject(int32_t id, bool remove);
    virtual bool IsLocked(int32_t id);
    // Locks a cached object for editing; a second locker is refused with a message.
    virtual bool LockObject(int32_t id);
    // Unlocks a locked object and discards its backup copy.
    virtual bool UnlockObject(int32_t id);
    // Every cache key (backups included) in ascending order.
    virtual int GetObjectList(TObjectRefList& ids, TBasicSubclass subclass, short activity);
    // The cached active objects (raising their use counters when asked).
    virtual int GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short activity, bool use);
    // The cached active objects of the IDs, in the order of the IDs.
    virtual int GetObjectListID(const TObjectRefList& ids, TBasicObjectList& objects, bool use);
    virtual bool SaveObject(TBasicObject* object);
    // Reads an object of the class from XML and saves it; its ID, or 0 on failure. The text
    // carries LASTCHANGE to the second: when that is the second of the cached object's, the
    // object counts as read with the cached one's (ReceivedChange).
    virtual int32_t SaveObjectFromString(const std::string& xml);
    // The LASTCHANGE of an object received as text: the cached object's (`known`) when the text's
    // time, given to the second, lies in that second; otherwise the text's own.
    static TDateTime ReceivedChange(TDateTime received, TDateTime known);
    // Reads the XML text of an object (a service's reply) into the object, which keeps its own
    // LASTCHANGE when the text carries the same second (ReceivedChange): the text's time, to the
    // second, would otherwise make the object's next save look older than its row. Raises what
    // the reading raises.
    static bool ReadReply(const std::string& xml, TBasicObject* object);
    virtual int SaveObjects(TBasicObjectList& objects) = 0;
    virtual short DelObject(TBasicObject* object, bool remove) = 0;
    virtual bool DelObjects(TObjectRefList& ids) = 0;
    virtual int LoadObjects() = 0;
    virtual int LoadSecondaryObjects(TBasicClass cls);
    virtual bool VisibleObject(TBasicObject* object);
    virtual int SaveClasify(int a, const std::string& b, int c, const std::string& d);
    virtual bool MustReloadClasify(const std::string& text, std::string& out);
    // `operation` is the background operation reporting progress, or null.
    virtual int ImportFromXML(void* operation, unsigned int count, const std::string& xml,
                              TBasicSubclass subclass);

    // Registry ----------------------------------------------------------------------------
    // The first manager of the class, in construction order; null when none.
    static TBasicObjectMgr* GetMgr(TBasicClass cls);
    // Whether the manager is alive (constructed and not yet destroyed).
    static bool IsRegistered(const TBasicObjectMgr* mgr);
    // A copy of the registry, in construction order.
    static TObjectsMgrList GetMgrs();
    static int32_t GetDefaultObject(TBasicClass cls);   // 0 without a manager
    static int32_t GetDefaultTemplate(TBasicClass cls); // 0 without a manager

    static TAutomaticObjectList BasicList2AutomaticList(const TBasicObjectList& objects);
    static TObjectRefList BasicList2RefList(const TBasicObjectList& objects);

    // Identifier counter ------------------------------------------------------------------
    // Raises the counter by one and returns it.
    int32_t iGetLastValidID();
    // The negated counter, unchanged.
    int32_t iGetLastID() const;
    // Raises the counter to `id` when it is lower (the database side raises it to its main
    // table's highest ID). It never moves back: an identifier handed out, stored or not, is
    // never handed out again while the manager lives.
    void iRaiseLastID(int32_t id);

    // Every cache key in ascending order (backups included); returns the count.
    int iGetLoadedObjects(TObjectRefList& ids, short filter);
    // UnloadObject for each ID; returns how many succeeded.
    int UnloadObjects(const TObjectRefList& ids, bool remove);
    // UnloadObject for each object; with remove, an object that is not cached (never was, or
    // is not any more) is deleted too. Returns how many were released or deleted.
    int UnloadObjects(const TBasicObjectList& objects, bool remove);
    // The backup copy of the cached object, made when missing; null when the object is not
    // cached.
    TBasicObject* Backup(int32_t id);
    // Copies the backup back into the cached object and returns it; null when either is missing.
    TBasicObject* Restore(int32_t id);
    // Reads a list of objects of the class from XML (registering them when asked: an ID that is
    // cached already updates the cached object and yields it instead).
    bool iLoadFromXML(unsigned int flags, const std::string& xml, TBasicObjectList& objects, bool doRegister);

    // The environment node that keeps the two defaults ("<N/A>" until the first iReinit(false)).
    std::string GetSection() const { return m_Section; }
    // Number of cache entries, backups included.
    size_t CacheSize();

    // Every manager, database or client side, in construction order. Changed only under the
    // registry lock: walk GetMgrs() instead.
    static TObjectsMgrList m_Mgrs;
    // Base units of time, hour, day and money (class 2), set by the unit manager.
    static SmartObject m_UnityTime;
    static SmartObject m_UnityHour;
    static SmartObject m_UnityDay;
    static SmartObject m_UnityMoney;

protected:
    // The cache's entries change only through the operations of this class (registration,
    // backups, unloading, iReinit), which keep the index of codes; a batch of registrations may
    // drop the index first (iDropCodeIndex), to be built again at the next look-up by code.
    // Under the process write lock.
    void iDropCodeIndex();

    // Atomic access to the counters kept on cached objects.
    static void iAddUse(TBasicObject* object);
    static int16_t iDropUse(TBasicObject* object); // the counter after the decrement
    static int16_t iUseCount(const TBasicObject* object);
    static uint16_t iLockWord(const TBasicObject* object);

    TControledObjects m_Cache;
    std::atomic<int32_t> m_LastID{0}; // last identifier given out
    int32_t m_DefaultObject = NoDefault;
    int32_t m_DefaultTemplate = NoDefault;
    std::string m_Section = "<N/A>";
    // The class number, kept at iReinit(false) so that the destructor can still name it.
    TBasicClass m_Class = static_cast<TBasicClass>(0);

private:
    // The index of codes (under the process lock; read and built under m_CodeIndexLock too).
    bool iCodeIndexValid(size_t expectedEntries) const;
    void iIndexAdd(int32_t key, TBasicObject* object);
    void iIndexRemove(int32_t key, TBasicObject* object);
    TBasicObject* iFindByCode(const std::string& code);
    TBasicObject* iPickByCode(const std::string& code) const;

    std::atomic<uint64_t> m_CodeChanges{0}; // raised by cached objects whose code changes
    std::unordered_map<std::string, std::vector<int32_t>> m_CodeIndex; // code -> cache keys
    size_t m_CodeIndexEntries = 0;
    uint64_t m_CodeIndexStamp = 0; // m_CodeChanges when the index was last right
    bool m_CodeIndexBuilt = false;
    TRwLock m_CodeIndexLock;

    void iSetCode(TBasicObject* object, int32_t id) const;
    void iPushEndException(const std::string& message) const noexcept;
};
