/*
 * Runs one work function on a thread of its own and carries the outcome to the owner. ThreadMain
 * calls Execute, which by default goes through RunPhases to the event; evTerminate then reports
 * what escaped, NotifyEnd tells the owner, and m_Finished is set last. m_Mutex guards the started
 * and finished flags, the session id and the notification, while m_Changed wakes waiters both on a
 * stop and on the end. The event, its parameters and the notification should be in place before
 * Resume, since the thread may read them at once.
 */
#include "Underoperation.h"

#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

TUnderOperation::TUnderOperation(bool createSuspended) {
    if (!createSuspended) Resume();
}

TUnderOperation::~TUnderOperation() {
    Stop();
    // A thread cannot join itself, so an operation destroyed from its own thread is detached
    // instead.
    if (m_Thread.joinable()) {
        if (m_Thread.get_id() == std::this_thread::get_id())
            m_Thread.detach();
        else
            m_Thread.join();
    }
}

void TUnderOperation::Resume() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Started) return;
    m_Thread = std::thread(&TUnderOperation::ThreadMain, this);
    // Set only once the thread exists: if std::thread throws, a later Resume can try again.
    m_Started = true;
}

bool TUnderOperation::Started() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Started;
}

void TUnderOperation::Stop() {
    m_Progress.SetFinalType(TOperationProgress::ftStopped);
    {
        // m_Terminated is atomic, yet it is stored under the mutex: otherwise a waiter that had
        // just tested it could miss the wake-up and sleep out its whole time.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_EndNotification = nullptr;
        m_Terminated.store(true);
    }
    m_Changed.notify_all();
}

bool TUnderOperation::WaitForStop(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Terminated.load(); });
    return m_Terminated.load();
}

bool TUnderOperation::Finished() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Finished;
}

bool TUnderOperation::WaitFor(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Started) return true;
    // Started but not joinable means already joined or detached; m_Finished alone then gives the
    // answer.
    if (!m_Thread.joinable()) return m_Finished;
    if (m_Thread.get_id() == std::this_thread::get_id()) return false;
    if (!m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Finished; }))
        return false;
    // Past m_Finished the thread takes no lock any more: joining under the lock is safe.
    m_Thread.join();
    return true;
}

void TUnderOperation::Detach() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Thread.joinable()) m_Thread.detach();
}

void TUnderOperation::CaptureTerminate(TEndNotification notification) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_EndNotification = std::move(notification);
}

std::string TUnderOperation::GetSessionID() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SessionID;
}

void TUnderOperation::SetSessionID(std::string sessionId) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_SessionID = std::move(sessionId);
}

void TUnderOperation::ThreadMain() {
    // On Linux a thread's nice value is its own: only this thread gives way. A refusal leaves it
    // at the priority it was started with.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), BackgroundNice);
    try {
        Execute();
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_FatalException = std::current_exception();
    }
    // Comes before NotifyEnd so that a notification still to be sent finds the final type
    // ftException.
    evTerminate(this);
    // Also after an exception that escaped the work, so that the owner learns of the end.
    NotifyEnd();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Finished = true;
    }
    m_Changed.notify_all();
}

void TUnderOperation::Execute() {
    RunPhases();
}

void TUnderOperation::RunPhases() {
    if (TOperationEvent event = m_Event.load()) {
        try {
            event(this);
        } catch (const Exception& e) {
            PushUnexpected(e.Message());
            m_Progress.SetFinalType(TOperationProgress::ftException);
        }
    }
    NotifyEnd();
}

void TUnderOperation::evTerminate(void*) {
    std::exception_ptr fatal;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        fatal = m_FatalException;
    }
    if (!fatal) return;
    std::string message;
    try {
        std::rethrow_exception(fatal);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    PushUnexpected(message);
    m_Progress.SetFinalType(TOperationProgress::ftException);
}

// Both RunPhases and ThreadMain come here; m_Notified lets only the first through. The callback
// runs outside m_Mutex because the manager's one takes the process-wide lock, and the manager's
// Stop takes m_Mutex while holding that lock: the opposite order could deadlock.
void TUnderOperation::NotifyEnd() {
    TEndNotification notification;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Notified) return;
        m_Notified = true;
        notification = m_EndNotification;
    }
    if (notification) notification(GetID());
}

void TUnderOperation::PushUnexpected(const std::string& message) {
    if (!MessagesMgr) return;
    MessagesMgr->PushException(
        "EXP - " + Transport::Translate("Excepción inesperada ejecutando la operación") + " '" +
        m_Progress.GetDescription() + "' [" + m_Progress.GetActualPhase() + "]" + "\r\n" + message);
}
