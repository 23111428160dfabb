// The base of the client-side object managers: one per class that the windows handle.
//
// A client manager keeps its own cache of the objects that windows asked for, but loads, stores,
// deletes and locks nothing itself: it hands each such operation to the model manager of its
// class and caches the very instance the model manager returns (never a copy). The model manager
// owns every object: emptying or destroying a client manager deletes none.
//
// The model manager of a class is the first registered manager of that class that is not a client
// manager. Without one, the operations give their empty result and push
// "ERR - No existe el gestor de datos de la clase " + the class's singular name.
//
// After a save, a delete or a replication the manager tells open windows through CallBacksMgr:
//   saved (type 0):   sender the cached object, group the class, value the ID, only for an
//                     object the client caches;
//   deleted (type 3): null sender, group the class, value the ID; the object's memberships leave
//                     the client classification.
//
// Rights: saving, deleting, replicating and importing are refused for a class the logged-in user
// may not change ("ERR - El usuario no tiene permiso para modificar " + the class's plural name);
// nothing is then done or announced.
//
// The lists a window shows (GetVisibles) pass the client classification's filter (employees and
// posts outside the user's structure are hidden) and the manager's own VisibleObject.
//
// Threads: main thread. The cache is guarded as in TBasicObjectMgr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicobjectmgr.h"
#include "Windowservices.h"

class TBasicObjectMgrC : public TBasicObjectMgr {
public:
    TBasicObjectMgrC();
    // Leaves the client registry and forgets its cache without deleting anything.
    ~TBasicObjectMgrC() override;

    // Forgets the cache without deleting, then reads the defaults as the base does.
    void iReinit(bool keepDefaults) override;

    // Registry ------------------------------------------------------------------------------
    // The first client manager of the class, in construction order; null when none.
    static TBasicObjectMgrC* GetMgrC(TBasicClass cls);
    // Every client manager, in construction order.
    static TObjectsMgrList GetMgrsC();
    // The model manager of the class: the first registered manager of the class that is not a
    // client manager; null when none (with `report`, the message is pushed then).
    static TBasicObjectMgr* GetModelMgr(TBasicClass cls, bool report);

    // Cache ---------------------------------------------------------------------------------
    // Empties the cache; deletes nothing.
    void Reset() override;
    // Caches the object with one more use, unless its ID is cached already.
    bool RegisterObject(TBasicObject* object) override;
    // The cached object (one more use); when absent and `load` is set, the model manager's, then
    // cached. Null when neither has it.
    TBasicObject* GetObjectA(int32_t id, bool load) override;
    // The cached object with exactly that code (one more use when `load` is set); else, always,
    // the model manager's object of that code, then cached.
    TBasicObject* GetObjectS(const std::string& code, bool load) override;
    // The model manager's historical version; not cached.
    TBasicObject* GetObjectAudit(int32_t id, TDateTime when, short mode) override;
    // A blank reset object (no ID) or, with `realId`, the model manager's new object; not cached.
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override;
    TBasicObject* ReloadObject(int32_t id) override;
    // The model manager's ReloadChanged: the cached objects that another program changed take
    // the stored values (the client caches the same instances).
    int ReloadChanged() override;
    // ReloadChanged of every client manager: what the windows show next is what is stored, but
    // for the objects being edited. The number of objects read again.
    static int ReloadAllChanged();
    // One copy of the source per code, made and stored by the model manager, then cached, known
    // to the client classification and announced as saved; `objects` receives them.
    bool ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes, TBasicObjectList& objects,
                         bool doRegister) override;
    // Gives one use back; never removes or deletes (the model manager owns the object).
    bool UnloadObject(int32_t id, bool remove) override;
    bool LockObject(int32_t id) override;
    bool UnlockObject(int32_t id) override;
    int GetObjectList(TObjectRefList& ids, TBasicSubclass subclass, short modelFilter) override;
    // The model manager's list; each object is cached.
    int GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short modelFilter, bool use) override;
    int GetObjectListID(const TObjectRefList& ids, TBasicObjectList& objects, bool use) override;

    // Writing ---------------------------------------------------------------------------------
    bool SaveObject(TBasicObject* object) override;
    // Saves a new object that no cache holds yet (one of GetNewObject). Once stored it joins the
    // model manager's cache, which owns it from then on, and this one's, before any window hears
    // of it. Whatever the model manager's cache does not hold stays the caller's.
    bool SaveNewObject(TBasicObject* object);
    // Lists are not saved through the client base: 0.
    int SaveObjects(TBasicObjectList& objects) override;
    short DelObject(TBasicObject* object, bool remove) override;
    bool DelObjects(TObjectRefList& ids) override;
    // Fetches every active object of the class into the cache; their number.
    int LoadObjects() override;

    // What windows use ----------------------------------------------------------------------
    // The objects of the class the user may see; their number.
    int GetVisibles(TBasicObjectList& out, TBasicSubclass subclass, short modelFilter, bool use);
    // Whether the lists show the object: the user's structure lets him see it and the manager's
    // own VisibleObject keeps it in (an employee employed in the year worked on). The plan's tree
    // follows the same rule.
    bool Listed(TBasicObject* object);
    // The same for the object of the identifier; one that cannot be loaded is left shown.
    bool ListedId(int32_t id);
    // Whether a view of the period from `from` to `to` (a Gantt's rows) shows the object: the
    // user's structure lets him see it and it lies in the period.
    bool ListedIn(TBasicObject* object, const TFecha& from, const TFecha& to);
    // Whether the object lies in the period, whole days (an employee employed on one of its
    // days); an object of a class without dates always does.
    virtual bool InPeriod(TBasicObject* object, const TFecha& from, const TFecha& to);
    // Why VisibleObject keeps the object out of the lists, in words for the user; empty when it
    // does not (or the manager has nothing to say).
    virtual std::string HiddenReason(TBasicObject* object);
    // Opens the editor of the object modally in the mode (0 to 2 show, 3 new, 4 edit); an
    // exception inside it is pushed as "EXP - Excepción al editar el objeto" CR LF + message.
    void EditObject(TWindowRef owner, int32_t id, short mode);
    virtual TWindowRef GetEditor(TWindowRef owner, TBasicObject* object);
    virtual TWindowRef GetBrowser(TWindowRef owner);
    // Imports objects from the text through the model manager of the class (presence marks,
    // subclass 4, through the plan manager), in the year worked on (RutinasFecha::WorkYear: a new
    // employee without dates lies in it, as one made in a window does); the client manager of the
    // class is emptied when anything was imported. The model manager's count; `saved`, when
    // given, receives the IDs of the objects stored.
    static int ImportXML(void* operation, unsigned int count, const std::string& text, TBasicClass cls,
                         TBasicSubclass subclass, TObjectRefList* saved = nullptr);

    // The refusal text of a class the user may not change.
    static std::string NoPermissionText(TBasicClass cls);
    // Whether the logged-in user may change objects of the class (no user: yes); pushes the
    // refusal when not.
    static bool MayChangeClass(TBasicClass cls);

protected:
    // The model manager of this manager's class (null, message pushed, when none).
    TBasicObjectMgr* iModelMgr() const;
    // Whether the user may change the object (or, without one, the object of the ID); pushes the
    // refusal when not.
    virtual bool iMayChange(TBasicObject* object, int32_t id);
    // The save of SaveObject after the rights check.
    bool iSaveObject(TBasicObject* object);
    // Called by each save as soon as the model manager stored the object: the new object of
    // SaveNewObject joins the model manager's cache and this one's.
    void iAdoptStored(TBasicObjectMgr* model, TBasicObject* object);
    // Tells the windows of a change.
    static void iAnnounce(void* sender, int type, TBasicClass cls, int32_t id);
    // After the model stored (and classified) the object: the client classification takes its
    // memberships.
    static void iFollowClasify(TBasicObject* object);
    // Forgets every cached entry without deleting.
    void iForgetCache();
    // The cached object without taking a use.
    TBasicObject* iCached(int32_t id);
    // Completes and caches an object from the model manager (null stays null); the object.
    TBasicObject* iTakeOne(TBasicObject* object);
    // Completes and caches the objects of a list from the model manager that are not cached yet.
    void iTake(const TBasicObjectList& objects);

private:
    // The new object SaveNewObject is saving; null otherwise.
    TBasicObject* m_Adopting = nullptr;
};
