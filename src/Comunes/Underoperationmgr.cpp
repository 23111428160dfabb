/*
 * Registers background operations under numeric ids, starts and stops them, and keeps the last
 * progress text of each one that ended or was stopped. An operation is registered suspended, Run
 * hooks its end notification and starts it, and iOnClose, called from the operation's thread,
 * stores the text and unlists it. Being listed and being owned are separate: an unlisted operation
 * stays in owned or retired until its thread has finished, and Reap, called when operations are
 * added or polled, then joins and deletes it. ResetList empties everything at once and joins
 * against a common deadline.
 */
#include "Underoperationmgr.h"

#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"

#include <chrono>
#include <exception>
#include <vector>

TUnderOperationMgr* UnderOperationMgr = nullptr;
std::atomic<uint32_t> TUnderOperationMgr::JoinTimeoutMs{10000};

// What the operations' end notifications reach: it outlives the manager while a notification
// is running. Everything in it is guarded by the process-wide lock.
struct TUnderOperationMgr::TState {
    bool timeOutCheck = false;
    std::atomic<int32_t> counter{0};
    // Plain pointers to objects held in owned. An entry here means the operation has not yet been
    // closed or stopped.
    TOperationList operations;
    TOperationsInfo results;
    std::map<int32_t, std::unique_ptr<TUnderOperation>> owned;
    // Stopped operations whose identifier a new operation took before their threads ended.
    std::vector<std::unique_ptr<TUnderOperation>> retired;
};

namespace {

void PushException(const std::string& heading, const std::string& message, bool withMessage = true) {
    if (!MessagesMgr) return;
    std::string text = "EXP - " + heading;
    if (withMessage) text += "\r\n" + message;
    MessagesMgr->PushException(text);
}

std::string Translated(const char* text) {
    return Transport::Translate(text);
}

// Operations kept alive for threads that did not end in time.
std::vector<TUnderOperation*>& Abandoned() {
    static auto* list = new std::vector<TUnderOperation*>();
    return *list;
}

// An operation that was never started has no thread to wait for, so it counts as ended.
bool Ended(const TUnderOperation& op) {
    return !op.Started() || op.Finished();
}

// Joins the finished threads of operations no longer in the list (under the write lock).
void Reap(std::map<int32_t, std::unique_ptr<TUnderOperation>>& owned,
          std::vector<std::unique_ptr<TUnderOperation>>& retired,
          const TUnderOperationMgr::TOperationList& operations) {
    // An unlisted operation is joined only when Ended says so. Waiting here for a running thread
    // could deadlock, because its end notification needs the write lock the caller holds.
    for (auto it = owned.begin(); it != owned.end();) {
        if (!operations.count(it->first) && Ended(*it->second)) {
            it->second->WaitFor(0);
            it = owned.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = retired.begin(); it != retired.end();) {
        if (Ended(**it)) {
            (*it)->WaitFor(0);
            it = retired.erase(it);
        } else {
            ++it;
        }
    }
}

// Joins the threads, waiting at most `timeoutMs` in all; operations still running are kept
// alive and left to end on their own.
void JoinAll(std::vector<std::unique_ptr<TUnderOperation>> operations, uint32_t timeoutMs) {
    // One deadline serves all the threads. With 10000 ms, if the first takes 7000, the second may
    // wait 3000; once the time is used up the rest get 0, which still joins those already
    // finished.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (auto& op : operations) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        uint32_t wait = left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0;
        if (!op->WaitFor(wait)) {
            PushException(Translated("Excepción al finalizar la operación") + " [" +
                              op->GetProgress()->WriteToStr() + "]",
                          "", false);
            // Detach and release go together: deleting the operation would run its destructor,
            // which joins without a limit, and the thread still uses the object.
            op->Detach();
            Abandoned().push_back(op.release());
            continue;
        }
    }
}

} // namespace

TUnderOperationMgr::TUnderOperationMgr() : m_State(std::make_shared<TState>()) {
    std::string value = GlobalMgr ? GlobalMgr->GetValueEnv("GENERAL", "WP_MON_TIMEOUT") : std::string();
    // Any non-zero number switches on the silence check of IsTerminated; the fallback is 0, which
    // leaves it off.
    m_State->timeOutCheck = StrToIntDef(Trim(value), 0) != 0;
}

TUnderOperationMgr::~TUnderOperationMgr() {
    ResetList();
    // Cleared only when the global points to this manager, so destroying another instance leaves
    // it alone.
    if (UnderOperationMgr == this) UnderOperationMgr = nullptr;
}

bool TUnderOperationMgr::GetTimeOutCheck() const {
    return m_State->timeOutCheck;
}

TUnderOperation* TUnderOperationMgr::GetNewOperation() {
    auto* op = new TUnderOperation(true);
    AddOperation(op, "");
    return op;
}

int32_t TUnderOperationMgr::AddOperation(TUnderOperation* operation, std::string sessionId) {
    if (!operation) return 0;
    TState& s = *m_State;
    // An id is taken while it is in operations or still in owned, where a stopped operation stays
    // until its thread ends. With the counter at 4 and 5 chosen through GetNewOperation(5), the
    // loop tries 5 and settles on 6.
    int32_t id = 0;
    TGlobalMgr::BeginWrite();
    try {
        std::unique_ptr<TUnderOperation> owner(operation);
        // Identifiers chosen by GetNewOperation(id) are passed over.
        do
            id = ++s.counter;
        while (s.owned.count(id) || s.operations.count(id));
        operation->SetID(id);
        operation->SetSessionID(std::move(sessionId));
        s.owned[id] = std::move(owner);
        s.operations[id] = operation;
        // Must follow the listing: the new operation is not started, so Reap would delete it if it
        // were owned but not listed.
        Reap(s.owned, s.retired, s.operations);
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al añadir la operación"), e.what());
    }
    TGlobalMgr::EndWrite();
    return id;
}

TUnderOperation* TUnderOperationMgr::GetNewOperation(int32_t id) {
    if (id == 0) return nullptr;
    TState& s = *m_State;
    auto owner = std::make_unique<TUnderOperation>(true);
    TUnderOperation* operation = owner.get();
    TGlobalMgr::BeginWrite();
    try {
        if (s.operations.count(id)) {
            // The identifier is in use; the new operation is still held by owner and is deleted on
            // return.
            operation = nullptr;
        } else {
            operation->SetID(id);
            auto earlier = s.owned.find(id);
            if (earlier != s.owned.end()) {
                // Moved aside, not overwritten: replacing the entry would destroy the earlier
                // operation and join its thread under the write lock, which that thread may be
                // waiting for.
                s.retired.push_back(std::move(earlier->second));
                s.owned.erase(earlier);
            }
            s.owned[id] = std::move(owner);
            s.operations[id] = operation;
            Reap(s.owned, s.retired, s.operations);
        }
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al añadir la operación"), e.what());
        operation = nullptr;
    }
    TGlobalMgr::EndWrite();
    return operation;
}

TUnderOperation* TUnderOperationMgr::GetOperation(int32_t id) {
    TState& s = *m_State;
    TUnderOperation* result = nullptr;
    TGlobalMgr::BeginWrite();
    try {
        // Only listed operations are found; a stopped one gives null even while its thread is
        // still running.
        auto it = s.operations.find(id);
        if (it != s.operations.end()) result = it->second;
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al buscar la operación"), e.what());
        result = nullptr;
    }
    TGlobalMgr::EndWrite();
    return result;
}

bool TUnderOperationMgr::Run(int32_t id) {
    TState& s = *m_State;
    bool result = false;
    TGlobalMgr::BeginRead();
    try {
        auto it = s.operations.find(id);
        if (it != s.operations.end()) {
            TUnderOperation* op = it->second;
            // Starts the silence count from now, so time spent suspended does not count towards
            // the two minutes.
            op->SetLastReport(TOperationProgress::TickCount());
            // Weak, because the state owns the operation and the operation holds this callback: a
            // shared pointer would form a cycle. After the manager has gone, lock() fails and the
            // notification does nothing.
            std::weak_ptr<TState> state = m_State;
            // Captured before Resume, or a short operation could end before there is anything to
            // notify.
            op->CaptureTerminate([state, op](int32_t closedId) {
                if (auto alive = state.lock()) iOnClose(*alive, closedId, op);
            });
            try {
                op->Resume();
            } catch (const std::exception& e) {
                PushException(Translated("Excepción al ejecutar la operación en el servidor"), e.what());
                // The operation was found, so Run still answers true; the failed start shows in
                // the final type, which IsTerminated takes as ended.
                op->GetProgress()->SetFinalType(TOperationProgress::ftException);
            }
            result = true;
        }
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al ejecutar la operación en el servidor"), e.what());
        result = false;
    }
    TGlobalMgr::EndRead();
    return result;
}

void TUnderOperationMgr::iOnClose(TState& s, int32_t id, const TUnderOperation* operation) {
    TGlobalMgr::BeginWrite();
    try {
        auto it = s.operations.find(id);
        // An identifier can be taken again after a stop. The pointer comparison keeps a late
        // notification of the earlier operation from closing the new one; null skips the
        // comparison.
        if (it != s.operations.end() && (!operation || it->second == operation)) {
            s.results[id] = it->second->GetProgress()->WriteToStr();
            // Only unlists: this may be running on the operation's own thread, so the object has
            // to stay alive in owned.
            s.operations.erase(it);
        }
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al finalizar una operación") + " [" + std::to_string(id) + "]",
                      e.what());
    }
    TGlobalMgr::EndWrite();
}

void TUnderOperationMgr::evOnCloseThread(int32_t id) {
    iOnClose(*m_State, id, nullptr);
}

bool TUnderOperationMgr::Stop(int32_t id) {
    TState& s = *m_State;
    bool result = false;
    TGlobalMgr::BeginWrite();
    try {
        auto it = s.operations.find(id);
        if (it != s.operations.end()) {
            TUnderOperation* op = it->second;
            // Set before the text is written, so that the stored result already shows the
            // operation as stopped.
            op->GetProgress()->SetFinalType(TOperationProgress::ftStopped);
            s.results[id] = op->GetProgress()->WriteToStr();
            op->Stop();
            s.operations.erase(id);
            result = true;
        }
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al detener la operación en el servidor"), e.what());
        result = false;
    }
    TGlobalMgr::EndWrite();
    return result;
}

bool TUnderOperationMgr::IsTerminated(int32_t id, std::string& text) {
    TState& s = *m_State;
    bool result = true;
    TGlobalMgr::BeginWrite();
    try {
        auto it = s.operations.find(id);
        if (it != s.operations.end()) {
            TUnderOperation* op = it->second;
            TOperationProgress* progress = op->GetProgress();
            text = progress->WriteToStr();
            // Each poll refreshes the stored text, so PopOperationInfo can also answer for an
            // operation still running.
            s.results[id] = text;
            if (progress->GetFinalType() != TOperationProgress::ftNormal) {
                result = true;
            } else if (op->Finished()) {
                // The thread ended without its end notification (it ran before the operation
                // was started by Run): the operation has ended all the same.
                s.operations.erase(it);
                result = true;
            } else if (s.timeOutCheck &&
                       (TOperationProgress::TickCount() - progress->GetLastReport()) / 1000 >=
                           TimeOutSeconds) {
                // Whole seconds are compared: 119999 ms of silence gives 119 and goes on, 120000
                // gives 120 and is stopped here.
                PushException(
                    Translated("La operación fue abortada porque lleva más de dos minutos si reportar "
                               "actividad."),
                    "", false);
                // Stop takes the write lock again on this thread, so the lock must be re-entrant.
                // It also erases the list entry, which makes the iterator invalid; the text is
                // read back from results.
                Stop(id);
                text = s.results[id];
                result = true;
            } else {
                result = false;
            }
        } else {
            // With no stored result either, the text is left as the caller passed it, and the
            // answer is still true.
            auto r = s.results.find(id);
            if (r != s.results.end()) text = r->second;
            result = true;
        }
        // Polling is also what frees ended operations; op and progress must not be used after
        // this.
        Reap(s.owned, s.retired, s.operations);
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al detener la operación en el servidor"), e.what());
        result = true;
    }
    TGlobalMgr::EndWrite();
    return result;
}

bool TUnderOperationMgr::PopOperationInfo(int32_t id, TOperationProgress& progress) {
    TState& s = *m_State;
    bool result = false;
    TGlobalMgr::BeginWrite();
    try {
        auto r = s.results.find(id);
        if (r != s.results.end()) {
            // The entry is read and left in place, so the same result can be asked for again.
            progress.ReadFromStr(r->second);
            result = true;
        }
    } catch (const std::exception& e) {
        PushException(Translated("Excepción al buscar la operación"), e.what());
        result = false;
    }
    TGlobalMgr::EndWrite();
    return result;
}

void TUnderOperationMgr::ResetList() {
    TState& s = *m_State;
    std::vector<std::unique_ptr<TUnderOperation>> toJoin;
    TGlobalMgr::BeginWrite();
    for (auto& [id, op] : s.operations) {
        try {
            // Stopping first sets the final type before the text is stored, and wakes the threads
            // together, so they wind down in parallel while JoinAll waits.
            op->Stop();
            s.results[id] = op->GetProgress()->WriteToStr();
        } catch (const std::exception&) {
            auto r = s.results.find(id);
            PushException(Translated("Excepción al finalizar la operación") +
                              (r != s.results.end() ? " [" + r->second + "]" : std::string()),
                          "", false);
        }
    }
    // The results are not cleared and can still be read afterwards.
    s.operations.clear();
    for (auto& [id, op] : s.owned)
        toJoin.push_back(std::move(op));
    s.owned.clear();
    for (auto& op : s.retired)
        toJoin.push_back(std::move(op));
    s.retired.clear();
    TGlobalMgr::EndWrite();
    // The threads are joined outside the lock: a thread that is ending may need it.
    JoinAll(std::move(toJoin), JoinTimeoutMs.load());
}
