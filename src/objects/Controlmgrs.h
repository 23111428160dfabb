// Start-up and shut-down of the whole model layer: the connection pool and the dataset manager
// of the database layer, the background-operation manager, and the database-side managers of the
// domain and of the planning engine.
//
// Init builds them in a fixed order, each manager able to use those made before it:
//   the hold on the database file (DatabaseLock: refused, with a message naming the database and
//   who holds it, while another program holds it), connection pool (with the database user of the
//   environment), dataset manager, users (and their connection), classification, load of the users,
//   reflective properties of the classes that have no manager, simple objects (loaded), units (loaded),
//   background operations, calendars, incidence types, posts, schedule sequences, employees, load of the
//   classification and of the daily schedules, plans.
// Reset tears the layer down: the background operations are stopped and joined first, then the
// managers are deleted one by one, each on its own guard, in the order: background operations,
// plans, employees, schedule sequences, posts, users, units, calendars, classification,
// incidence types, simple objects, dataset manager, connection pool; the hold on the database
// goes last.
//
// The domain managers join the start-up by registering a factory for their slot (their unit
// keeps its own global pointer, which the factory's Publish sets and clears). A slot without a
// factory is passed over. A failed Init leaves nothing behind: what it built is torn down again.
//
// Both operations run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Basicdefines.h"

class TAutomaticObject;
class TBasicObjectMgr;

namespace ControlMgrs {

// True once Init has built the whole layer; false after Reset.
extern bool Connected;

// The database-side managers of the domain and the planning engine, in the order Init builds them.
enum TModelSlot : uint8_t {
    msUser = 0,      // users (class 13): built, then connected with the database user
    msClasify,       // classification (class 5)
    msSimpleObjects, // simple catalogues (class 11): loaded at once
    msUnity,         // physical units (class 2): loaded at once; none loaded fails the start-up
    msCalendar,      // calendars (class 7)
    msIncidence,     // incidence types (class 10)
    msActivity,      // posts (class 12)
    msSeqSchedule,   // schedule sequences (class 18) and the pool of daily schedules
    msWorker,        // employees (class 14)
    msPlann,         // plans (class 21): built last
    msSlotCount
};

// How one model manager joins the start-up.
struct TMgrFactory {
    // Builds the manager: registration, reflective properties, table check and default rows.
    // Raises on database errors.
    std::function<TBasicObjectMgr*()> Create;
    // Stores the manager in its global pointer; called with null when it is torn down.
    std::function<void(TBasicObjectMgr*)> Publish;
    // Users only: opens the users connection with the database user and password; false fails
    // the start-up.
    std::function<bool(TBasicObjectMgr*, const std::string& user, const std::string& password)> Connect;
};

// Registers (or replaces) the factory of a slot; an empty Create removes it.
void RegisterFactory(TModelSlot slot, TMgrFactory factory);
void UnregisterFactory(TModelSlot slot);
// Registers how to make a temporary object of a class that has no manager, so that Init starts
// its reflective properties (the presence records of the planning engine); null removes it.
void RegisterPrototype(TBasicClass cls, std::function<TAutomaticObject*()> make);

// The manager built for a slot while the layer stands; null otherwise.
TBasicObjectMgr* GetModelMgr(TModelSlot slot);

// Builds the model layer; true when it is built (or already was).
bool Init();
// Tears the layer down (with force also a partly built one); false when a manager could not be
// torn down cleanly. Afterwards every pointer is null and Connected is false.
bool Reset(bool force);

} // namespace ControlMgrs
