// The client side of a long operation of the application server: while the server works the
// client keeps a progress bar running round, keeps the windows responsive, lets the user cancel
// and at the end reads the operation's final progress record. No operation of this edition runs
// on a server; the class is the contract a server edition stands on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Datetime.h"
#include "Sessionui.h"

class TOperationProgress;

class TUnderOperationC {
public:
    // The pause of the wait loop; tests replace it (an empty function restores the real one).
    using TSleepFunction = std::function<void(int milliseconds)>;
    static void SetSleep(TSleepFunction sleep);

    explicit TUnderOperationC(std::string title);
    // Stops the timer and puts the progress bar back to 0.
    ~TUnderOperationC();
    TUnderOperationC(const TUnderOperationC&) = delete;
    TUnderOperationC& operator=(const TUnderOperationC&) = delete;

    // The progress bar to move (null: none).
    void SetParamsProgress(TClientProgressBarPtr bar);
    // Starts the tick timer at the poll interval and lets the windows process their messages.
    void iActiveTimer();
    // One tick: the bar one step round, the poll counter one step on. A failing tick cancels.
    void evOnTimer(void* sender);
    // Asks the user whether to cancel; on yes, state 3 and cancelled.
    void evCaptureCancel(void* sender);

    // A wait object with an empty title, moving the bar, its timer started.
    static std::unique_ptr<TUnderOperationC> Wait(TClientProgressBarPtr bar);
    // Waits for the server operation until it ends or is cancelled, then reads its final record
    // into `progress` (when given). Returns at once for an operation below 1.
    static void Wait(const std::string& title, int32_t operation, TClientProgressBarPtr bar,
                     TOperationProgress* progress);
    // The wait object of the operation being waited for, null when none: where the windows send
    // the user's cancel.
    static TUnderOperationC* Active();

    int32_t GetOperation() const { return m_Operation; }
    void SetOperation(int32_t operation) { m_Operation = operation; }
    int GetPollCounter() const { return m_PollCounter; }
    int GetPollInterval() const { return m_PollInterval; }
    std::string GetTitle() const { return m_Title; }
    bool IsCancelled() const { return m_bCancelled; }
    TDateTime GetStartTime() const { return m_StartTime; }
    int16_t GetState() const { return m_State; }
    int16_t GetTickStep() const { return m_TickStep; }
    bool HasTimer() const { return m_Timer != nullptr; }
    std::string GetProgressText() const { return m_ProgressText; }
    void SetProgressText(const std::string& text) { m_ProgressText = text; }

private:
    static void Sleep(int milliseconds);

    int32_t m_Operation = 0;
    int m_PollCounter = 1500;
    int m_PollInterval = 1500;
    std::string m_Title;
    bool m_bCancelled = false;
    TDateTime m_StartTime;
    int16_t m_State = 0;
    int16_t m_TickStep = 300;
    std::unique_ptr<IClientTimer> m_Timer;
    std::string m_ProgressText;
    TClientProgressBarPtr m_Progress;
};
