#include "Controlmgrs.h"

#include <array>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "Automaticobject.h"
#include "Basicobjectmgr.h"
#include "Complexproperty.h"
#include "Databaselock.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Encoding.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Tinflaterdeflater.h"
#include "Translate.h"
#include "Underoperationmgr.h"

namespace ControlMgrs {

bool Connected = false;

namespace {

struct TRegistry {
    std::array<TMgrFactory, msSlotCount> Factories;
    std::array<TBasicObjectMgr*, msSlotCount> Built{};
    std::map<TBasicClass, std::function<TAutomaticObject*()>> Prototypes;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

// The order in which Reset deletes the model managers (after the background operations).
constexpr TModelSlot DeleteOrder[] = {msPlann, msWorker,   msSeqSchedule, msActivity,  msUser,
                                      msUnity, msCalendar, msClasify,     msIncidence, msSimpleObjects};
static_assert(std::size(DeleteOrder) == msSlotCount, "every slot is torn down");

void Publish(TModelSlot slot, TBasicObjectMgr* mgr) {
    const TMgrFactory& factory = Registry().Factories[slot];
    if (factory.Publish) factory.Publish(mgr);
}

// The database password of the environment file, unpacked. The embedded engine takes none, so a
// stored value that does not unpack does not stand in the way of connecting: it counts as none.
std::string StoredDatabasePassword(const std::string& stored) {
    try {
        return RutinasText::Decode64AndUnzip(stored);
    } catch (const std::exception&) {
        return {};
    }
}

// Builds the manager of a slot when the slot has a factory; null otherwise.
TBasicObjectMgr* Build(TModelSlot slot) {
    TRegistry& registry = Registry();
    const TMgrFactory& factory = registry.Factories[slot];
    if (!factory.Create) return nullptr;
    TBasicObjectMgr* mgr = factory.Create();
    registry.Built[slot] = mgr;
    Publish(slot, mgr);
    return mgr;
}

// Deletes the manager of a slot and clears its pointers; the manager goes even when clearing
// its global pointer fails.
void Drop(TModelSlot slot) {
    TRegistry& registry = Registry();
    TBasicObjectMgr* mgr = registry.Built[slot];
    registry.Built[slot] = nullptr;
    std::exception_ptr failure;
    try {
        Publish(slot, nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    delete mgr;
    if (failure) std::rethrow_exception(failure);
}

// The database file this process holds (DatabaseLock) while the layer stands; empty when none.
std::string HeldDatabase;

// Holds the database file of the environment before any session opens it. A database held by
// another program is refused, told in words the user can act on. A file that is not there is not
// held here: opening it fails as it always did.
bool HoldDatabase(TGlobalMgr& global) {
    const std::string database = global.GetValueEnv("DataBase", "dbName");
    if (database.empty() || !FileExists(database)) return true;
    std::string detail;
    switch (DatabaseLock::Acquire(database, detail)) {
    case DatabaseLock::THold::Held:
        HeldDatabase = database;
        return true;
    case DatabaseLock::THold::Elsewhere:
        PushMessage("ERR - " + Transport::Translate("La base de datos") + " '" + database + "' " +
                    Transport::Translate("está abierta en otro programa") +
                    (detail.empty() ? "" : " (" + detail + ")") + ". " +
                    Transport::Translate("Sus bloqueos de edición no se ven desde aquí") + ": " +
                    Transport::Translate("cierre ese programa y vuelva a conectarse."));
        return false;
    case DatabaseLock::THold::Failed:
        PushMessage("ERR - " + Transport::Translate("No se pudo reservar la base de datos") + " '" +
                    database + "': " + detail);
        return false;
    }
    return false;
}

void ReleaseDatabase() {
    if (HeldDatabase.empty()) return;
    DatabaseLock::Release(HeldDatabase);
    HeldDatabase.clear();
}

bool AnythingBuilt() {
    for (TBasicObjectMgr* mgr : Registry().Built)
        if (mgr) return true;
    return false;
}

void ClearPointers() {
    TRegistry& registry = Registry();
    for (int slot = 0; slot < msSlotCount; ++slot) {
        registry.Built[slot] = nullptr;
        try {
            Publish(static_cast<TModelSlot>(slot), nullptr);
        } catch (...) {
        }
    }
    UnderOperationMgr = nullptr;
    DatasetMgr = nullptr;
    ConnectionMgr = nullptr;
}

} // namespace

void RegisterFactory(TModelSlot slot, TMgrFactory factory) {
    if (slot >= msSlotCount) return;
    if (!factory.Create) factory = TMgrFactory{};
    Registry().Factories[slot] = std::move(factory);
}

void UnregisterFactory(TModelSlot slot) {
    RegisterFactory(slot, TMgrFactory{});
}

void RegisterPrototype(TBasicClass cls, std::function<TAutomaticObject*()> make) {
    if (make)
        Registry().Prototypes[cls] = std::move(make);
    else
        Registry().Prototypes.erase(cls);
}

TBasicObjectMgr* GetModelMgr(TModelSlot slot) {
    return slot < msSlotCount ? Registry().Built[slot] : nullptr;
}

bool Init() {
    if (Connected) return true;
    // What a failed start-up might have left is torn down before anything new is built, so that
    // the registry never finds an old manager of a class before the new one.
    if (AnythingBuilt()) Reset(true);
    Connected = false;
    ClearPointers();

    TRegistry& registry = Registry();
    // Temporary objects that start the reflective properties of classes without a manager;
    // they live until Init returns.
    std::vector<std::unique_ptr<TAutomaticObject>> prototypes;
    try {
        TGlobalMgr& global = TGlobalMgr::Instance();
        if (!HoldDatabase(global)) return false;
        ConnectionMgr = new TDBConnectionMgr();
        const std::string user = global.GetValueEnv("DataBase", "User");
        const std::string password = StoredDatabasePassword(global.GetValueEnv("DataBase", "Password"));
        ConnectionMgr->SetUserConnection(user, password);
        if (!ConnectionMgr->CreateConnections()) {
            delete ConnectionMgr;
            ConnectionMgr = nullptr;
            ReleaseDatabase();
            return false;
        }

        DatasetMgr = new TDatasetMgr();

        TBasicObjectMgr* users = Build(msUser);
        if (users && registry.Factories[msUser].Connect &&
            !registry.Factories[msUser].Connect(users, user, password)) {
            Drop(msUser);
            delete DatasetMgr;
            DatasetMgr = nullptr;
            delete ConnectionMgr;
            ConnectionMgr = nullptr;
            ReleaseDatabase();
            return false;
        }

        TBasicObjectMgr* clasify = Build(msClasify);

        if (users && users->LoadObjects() == 0) {
            PushMessage("ERR - " + Transport::Translate("No están definidos los usuarios"));
            Reset(true);
            return false;
        }

        prototypes.emplace_back(new TComplexProperty(utString));
        for (auto& entry : registry.Prototypes)
            if (TAutomaticObject* prototype = entry.second()) prototypes.emplace_back(prototype);
        for (auto& prototype : prototypes)
            prototype->StartAutomatization();

        if (TBasicObjectMgr* simple = Build(msSimpleObjects)) simple->LoadObjects();

        if (TBasicObjectMgr* units = Build(msUnity); units && units->LoadObjects() == 0) {
            Reset(true);
            return false;
        }

        UnderOperationMgr = new TUnderOperationMgr();

        Build(msCalendar);
        Build(msIncidence);
        Build(msActivity);
        TBasicObjectMgr* schedules = Build(msSeqSchedule);
        Build(msWorker);

        if (clasify) clasify->LoadObjects();
        if (schedules) schedules->LoadSecondaryObjects(bcHorarios);

        Build(msPlann);

        Connected = true;
        return true;
    } catch (const std::exception& e) {
        Reset(true);
        PushException(std::string("EXP - Excepción en ControlMgrs::Init\r\n") + e.what());
        return false;
    }
}

bool Reset(bool force) {
    if (!Connected && !force) return true;
    bool result = true;
    // Each step on a guard of its own: a failure is reported and the teardown goes on.
    auto guarded = [&result](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            result = false;
            PushException("EXP - " + Transport::Translate("Excepción al eliminar gestores de persistencia") +
                          ": " + e.what());
        } catch (...) {
            result = false;
            PushException("EXP - " + Transport::Translate("Excepción al eliminar gestores de persistencia"));
        }
    };

    // Background operations stop, and their threads end, before anything they use goes.
    guarded([] {
        if (UnderOperationMgr) UnderOperationMgr->ResetList();
    });
    guarded([] { TAutomaticObject::ResetLists(); });
    guarded([] {
        TBasicObjectMgr::m_UnityTime = 0;
        TBasicObjectMgr::m_UnityHour = 0;
        TBasicObjectMgr::m_UnityDay = 0;
        TBasicObjectMgr::m_UnityMoney = 0;
    });
    guarded([] {
        TUnderOperationMgr* operations = UnderOperationMgr;
        UnderOperationMgr = nullptr;
        delete operations;
    });
    for (TModelSlot slot : DeleteOrder)
        guarded([slot] { Drop(slot); });
    guarded([] {
        TDatasetMgr* datasets = DatasetMgr;
        DatasetMgr = nullptr;
        delete datasets;
    });
    guarded([] {
        TDBConnectionMgr* connections = ConnectionMgr;
        ConnectionMgr = nullptr;
        delete connections;
    });
    guarded([] { TGlobalMgr::Instance().Restart(); });
    // Every session is closed: the database is let go last.
    guarded([] { ReleaseDatabase(); });

    ClearPointers();
    Connected = false;
    return result;
}

} // namespace ControlMgrs
