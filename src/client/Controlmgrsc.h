// Start-up and shut-down of the client layer of VardexApp: the ten client managers, built after
// the model layer and torn down before it.
//
// Init builds the model layer (ControlMgrs::Init), sets the view interval to the current year and
// creates the client managers in the order of their slots (classification, units, users, simple
// objects, incidence types, calendars, schedule sequences, posts, employees, plans), each with its
// own steps. Reset empties every client manager (plans, employees, posts, schedule sequences,
// incidence types, calendars, classification, users, units, simple objects), stops the background
// operations, drops the property descriptors, deletes the managers (plans, employees, posts,
// incidence types, schedule sequences, calendars, users, classification, units, simple objects),
// drops the loaded environment and tears the model layer down; each step on its own guard.
//
// The client managers join by registering a factory for their slot (ClientFactories::Install is
// the one place where the program and the tests do it). A slot without a factory is passed over
// and its global stays null.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class TBasicObjectMgrC;

namespace ControlMgrsC {

enum TClientSlot : uint8_t {
    csClasify = 0,
    csUnity,
    csUser,
    csSimpleObjects,
    csIncidence,
    csCalendar,
    csSeqSchedule,
    csActivity,
    csWorker,
    csPlann,
    csSlotCount
};

struct TClientFactory {
    // Makes the manager.
    std::function<TBasicObjectMgrC*()> Create;
    // Stores it in its global pointer (null when it goes).
    std::function<void(TBasicObjectMgrC*)> Publish;
    // The slot's own steps once published (loading, defaults...); may raise.
    std::function<void(TBasicObjectMgrC*)> Steps;
};

void RegisterClientFactory(TClientSlot slot, TClientFactory factory);
void UnregisterClientFactory(TClientSlot slot);
// The manager of a slot while the layer stands; null otherwise.
TBasicObjectMgrC* GetClientMgr(TClientSlot slot);

// Builds the model and client layers; true when built (or already were).
bool Init();
// Tears both layers down; failures are pushed, never passed on. Afterwards every client global
// is null.
void Reset();
bool IsInitialised();

// Shows the collected messages in the log window (the window layer sets it); called when Init
// fails, so that the failure is seen at once.
extern std::function<void()> OnShowLog;

} // namespace ControlMgrsC
