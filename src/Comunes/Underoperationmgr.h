// The list of background operations of the process: new identifiers, start, end, stop on
// request, stop of an operation silent for two minutes (when the environment value
// GENERAL/WP_MON_TIMEOUT is on), and the final progress text of every ended or stopped
// operation, kept so that it can be asked for afterwards.
//
// The manager owns the operations registered with it. An operation leaves the list when it
// ends or is stopped; its thread is joined when it has finished (at a later call of the
// manager), and ResetList and the destructor join every thread, waiting at most
// JoinTimeoutMs in all. All list operations hold the process-wide lock of TGlobalMgr.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Operationprogress.h"
#include "Underoperation.h"

class TUnderOperationMgr {
public:
    using TOperationList = std::map<int32_t, TUnderOperation*>;
    using TOperationsInfo = std::map<int32_t, std::string>;

    static constexpr uint32_t TimeOutSeconds = 120;
    // Longest wait, in all, of ResetList and the destructor for the threads to end; a thread
    // still running then is left to finish on its own (its operation is kept alive).
    static std::atomic<uint32_t> JoinTimeoutMs;

    TUnderOperationMgr();
    ~TUnderOperationMgr();
    TUnderOperationMgr(const TUnderOperationMgr&) = delete;
    TUnderOperationMgr& operator=(const TUnderOperationMgr&) = delete;

    // A new suspended operation, registered with an empty session id (owned by the manager).
    // The pointer serves until the operation has ended or been stopped; after that, use the id.
    TUnderOperation* GetNewOperation();
    // The same, registered under the chosen identifier (not 0), which running and stopping by
    // identifier then reach; null while a running operation holds that identifier. An earlier
    // operation of the identifier that was stopped but whose thread has not ended yet is still
    // joined as the others are.
    TUnderOperation* GetNewOperation(int32_t id);
    // Registers a heap operation and takes it over; gives its new id (0 for a null operation).
    int32_t AddOperation(TUnderOperation* operation, std::string sessionId);
    // The running operation, or null.
    TUnderOperation* GetOperation(int32_t id);
    bool Run(int32_t id);
    bool Stop(int32_t id);
    // True when the operation has ended (or is unknown); `text` receives its progress text.
    bool IsTerminated(int32_t id, std::string& text);
    bool PopOperationInfo(int32_t id, TOperationProgress& progress);
    // Stops every running operation, empties the list and joins the threads.
    void ResetList();
    // The end notification of the operations (on the operation's thread).
    void evOnCloseThread(int32_t id);

    bool GetTimeOutCheck() const;

private:
    struct TState;
    // Takes the operation out of the list; with `operation`, only when it is still the one
    // registered under the identifier.
    static void iOnClose(TState& state, int32_t id, const TUnderOperation* operation);

    std::shared_ptr<TState> m_State;
};

// The process's operation manager: null until the model's start-up creates it.
extern TUnderOperationMgr* UnderOperationMgr;
