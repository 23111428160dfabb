// A background operation: a thread that runs one work function and reports through its
// progress record.
//
// The thread runs at the lowest priority above idle: the nice value BackgroundNice, set by the
// thread for itself, so the thread that started it keeps its own.
//
// The work function should look at Terminated() (or wait with WaitForStop, which Stop wakes)
// and return once the operation is stopped. Stop never waits for the thread; the destructor
// stops the operation and joins its thread. A class that overrides Execute must be built
// suspended, and must stop and join (WaitFor) in its own destructor, before its own members go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Operationprogress.h"

class TUnderOperation {
public:
    using TOperationEvent = void (*)(TUnderOperation* operation);
    // Called once, on the operation's thread, when the work has ended; receives the id.
    using TEndNotification = std::function<void(int32_t id)>;
    // The nice value of the operation's thread: the lowest priority above idle.
    static constexpr int BackgroundNice = 19;

    // A suspended operation waits for Resume; otherwise its thread starts at once.
    explicit TUnderOperation(bool createSuspended);
    virtual ~TUnderOperation();
    TUnderOperation(const TUnderOperation&) = delete;
    TUnderOperation& operator=(const TUnderOperation&) = delete;

    // Starts the thread; does nothing when it was started already. Throws std::system_error
    // when no thread can be made.
    void Resume();
    bool Started() const;
    // Final type 2, the end notification removed, the thread asked to terminate and its waits
    // woken. Does not wait for the thread.
    void Stop();
    bool Terminated() const { return m_Terminated.load(); }
    // Sleeps up to `milliseconds` or until the operation is stopped; returns Terminated().
    bool WaitForStop(uint32_t milliseconds);
    // True once the thread has done all its work (and may be joined at once).
    bool Finished() const;
    // Waits up to `milliseconds` for the thread to end and joins it; true when it has ended
    // (or never started). From the operation's own thread it answers false at once.
    bool WaitFor(uint32_t milliseconds);
    // Lets the thread run on without anyone joining it (for an owner that must give up
    // waiting; the object must then be kept alive).
    void Detach();

    void CaptureTerminate(TEndNotification notification);

    void SetDescription(const std::string& text) { m_Progress.SetDescription(text); }
    void SetActualPhase(const std::string& text) { m_Progress.SetActualPhase(text); }
    void SetXMLResult(const std::string& text) { m_Progress.SetXMLResult(text); }
    void SetLastReport(const uint32_t& ticks) { m_Progress.SetLastReport(ticks); }
    void SetProgress(const int16_t& percent) { m_Progress.SetProgress(percent); }
    TOperationProgress* GetProgress() { return &m_Progress; }
    const TOperationProgress* GetProgress() const { return &m_Progress; }

    int32_t GetID() const { return m_ID.load(); }
    void SetID(int32_t id) { m_ID.store(id); }
    std::string GetSessionID() const;
    void SetSessionID(std::string sessionId);

    void SetParam1(void* param) { m_Param1.store(param); }
    void SetParam2(void* param) { m_Param2.store(param); }
    void* GetParam1() const { return m_Param1.load(); }
    void* GetParam2() const { return m_Param2.load(); }
    void AddEvent(TOperationEvent event) { m_Event.store(event); }

protected:
    // Runs on the operation's thread.
    virtual void Execute();
    // Calls the work function; an Exception from it is pushed onto the messages and gives
    // final type 3. Then calls the end notification.
    void RunPhases();
    // After Execute: reports an exception that escaped it (final type 3).
    void evTerminate(void* sender);

private:
    void ThreadMain();
    void NotifyEnd();
    void PushUnexpected(const std::string& message);

    std::atomic<int32_t> m_ID{0};
    std::string m_SessionID;
    TOperationProgress m_Progress;
    std::atomic<void*> m_Param1{nullptr};
    std::atomic<void*> m_Param2{nullptr};
    std::atomic<TOperationEvent> m_Event{nullptr};

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    TEndNotification m_EndNotification;
    bool m_Notified = false;
    bool m_Started = false;
    bool m_Finished = false;
    std::atomic<bool> m_Terminated{false};
    std::exception_ptr m_FatalException;
    std::thread m_Thread;
};
