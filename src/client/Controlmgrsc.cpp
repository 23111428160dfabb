/*
 * Starts and ends the client managers through a table of slots, each holding a registered factory
 * and the manager it made. Init brings up the model layer, then creates, publishes and loads the
 * managers in slot order. Reset empties all of them before deleting any, and resets the model
 * layer afterwards. Factories must be registered before Init, which skips slots without one.
 */
#include "Controlmgrsc.h"

#include <array>
#include <exception>
#include <string>

#include "Automaticobject.h"
#include "Basicobjectmgrc.h"
#include "Controlmgrs.h"
#include "Fecha.h"
#include "Globalmgr.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Translate.h"
#include "Underoperationmgr.h"

namespace ControlMgrsC {

std::function<void()> OnShowLog;

namespace {

// The slot owns its manager, which Drop deletes; the global set by Publish is only a second
// pointer to it.
struct TSlotState {
    TClientFactory Factory;
    TBasicObjectMgrC* Mgr = nullptr;
};

std::array<TSlotState, csSlotCount>& Slots() {
    // Built on first use, so a factory can be registered however early in the program's start.
    static std::array<TSlotState, csSlotCount> slots;
    return slots;
}

// Stays false when Init fails, so the next call tries again from the beginning.
bool g_Initialised = false;

// The order in which Reset empties the managers, and the order in which it deletes them.
constexpr TClientSlot kResetOrder[] = {csPlann,    csWorker,   csActivity, csSeqSchedule, csIncidence,
                                       csCalendar, csClasify,  csUser,     csUnity,       csSimpleObjects};
// Differs from the reset order in two pairs: incidences go before sequences, and users before the
// classification. A new slot has to be entered in both lists, or Reset will neither empty nor
// delete its manager.
constexpr TClientSlot kDeleteOrder[] = {csPlann,    csWorker, csActivity, csIncidence, csSeqSchedule,
                                        csCalendar, csUser,   csClasify,  csUnity,     csSimpleObjects};

void Drop(TClientSlot slot) {
    TSlotState& state = Slots()[slot];
    TBasicObjectMgrC* mgr = state.Mgr;
    // The slot and the global are cleared before the deletion, so code running in the destructor
    // finds no manager rather than one half destroyed.
    state.Mgr = nullptr;
    if (state.Factory.Publish) state.Factory.Publish(nullptr);
    delete mgr;
}

void PushFailure(const char* step, const std::string& what, bool push) {
    if (!MessagesMgr || !push) return;
    MessagesMgr->PushException("EXP - " + Transport::Translate(step) + ": " + what);
}

} // namespace

void RegisterClientFactory(TClientSlot slot, TClientFactory factory) {
    if (slot >= csSlotCount) return;
    // Replaces the factory alone; a manager already in the slot is left untouched.
    Slots()[slot].Factory = std::move(factory);
}

void UnregisterClientFactory(TClientSlot slot) {
    if (slot >= csSlotCount) return;
    Slots()[slot].Factory = TClientFactory{};
}

TBasicObjectMgrC* GetClientMgr(TClientSlot slot) {
    return slot < csSlotCount ? Slots()[slot].Mgr : nullptr;
}

bool IsInitialised() {
    return g_Initialised;
}

bool Init() {
    if (g_Initialised) return true;
    // Managers left by an earlier failure go first: a new one must not find them registered.
    for (TClientSlot slot : kDeleteOrder) {
        try {
            Drop(slot);
        } catch (...) {
        }
    }
    const char* const failure = "Excepción al inicializar gestores de persistencia";
    try {
        // A model layer that answers false ends the start here, with no message from this function
        // and no log shown.
        if (!ControlMgrs::Init()) return false;
        const TFecha today(Now());
        // The view interval is set to the current year before any client manager exists, so their
        // loading steps already find it in place.
        RutinasFecha::StartViewDate = TFecha(StartOfTheYear(Now()));
        RutinasFecha::EndViewDate = TFecha(today.EndOfYear().Date());
        for (int i = 0; i < csSlotCount; ++i) {
            TSlotState& state = Slots()[i];
            if (!state.Factory.Create) continue;
            // The pointer is stored before Publish and Steps run. If either throws, the manager
            // stays in its slot and the next Init drops it.
            state.Mgr = state.Factory.Create();
            if (state.Factory.Publish) state.Factory.Publish(state.Mgr);
            if (state.Factory.Steps) state.Factory.Steps(state.Mgr);
            // The application breathes after the classification is loaded and the users made.
            if (i == csClasify || i == csUser) ProcessMessages();
        }
    } catch (const std::exception& e) {
        PushFailure(failure, e.what(), true);
        if (OnShowLog) OnShowLog();
        return false;
    }
    g_Initialised = true;
    return true;
}

void Reset() {
    const char* const failure = "Excepción al eliminar gestores de persistencia";
    // Each step is guarded separately, so a failure is reported and the remaining steps still run.
    auto guarded = [failure](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            PushFailure(failure, e.what(), true);
        } catch (...) {
            PushFailure(failure, "", true);
        }
    };
    // All managers are emptied while all still exist, so one manager's Reset can still reach
    // another.
    for (TClientSlot slot : kResetOrder)
        guarded([slot] {
            if (TBasicObjectMgrC* mgr = Slots()[slot].Mgr) mgr->Reset();
        });
    // The background operations (the presence control) stop and end before the descriptors
    // they use go.
    guarded([] {
        if (UnderOperationMgr) UnderOperationMgr->ResetList();
    });
    guarded([] { TAutomaticObject::ResetLists(); });
    for (TClientSlot slot : kDeleteOrder) guarded([slot] { Drop(slot); });
    guarded([] {
        if (GlobalMgr) GlobalMgr->Restart();
    });
    // The model layer goes after the client managers, which look up model managers while they
    // work.
    guarded([] { ControlMgrs::Reset(true); });
    // Drop normally clears these pointers already. This pass repeats it in case an exception cut a
    // Drop short or a step in between published a pointer again.
    for (TClientSlot slot : kDeleteOrder) {
        TSlotState& state = Slots()[slot];
        state.Mgr = nullptr;
        if (state.Factory.Publish) {
            try {
                state.Factory.Publish(nullptr);
            } catch (...) {
            }
        }
    }
    g_Initialised = false;
}

} // namespace ControlMgrsC
