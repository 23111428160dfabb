/*
 * Keeps the client responsive while a long operation runs: a tick moves the progress bar and then
 * either counts towards the next poll or pumps the window messages. The looping Wait calls
 * evOnTimer itself between pauses, while the other Wait hands back an object whose session timer
 * does so. The looping form publishes its object in g_Active, where a window can reach
 * evCaptureCancel. The cancelled flag, set there or by a failing tick, is what ends the loop.
 */
#include "Underoperationc.h"

#include <chrono>
#include <thread>

#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Operationprogress.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

// The hook is a static inside the function, built at first use, so SetSleep works even while other
// statics are still being initialised.
TUnderOperationC::TSleepFunction& SleepHook() {
    static TUnderOperationC::TSleepFunction hook;
    return hook;
}

TUnderOperationC* g_Active = nullptr;

void ShowStatus(const std::string& text) {
    if (MessagesMgr) MessagesMgr->ShowMessage(Transport::Translate(text));
}

} // namespace

void TUnderOperationC::SetSleep(TSleepFunction sleep) {
    SleepHook() = std::move(sleep);
}

void TUnderOperationC::Sleep(int milliseconds) {
    if (SleepHook())
        SleepHook()(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TUnderOperationC::TUnderOperationC(std::string title) : m_Title(std::move(title)), m_StartTime(Now()) {}

TUnderOperationC::~TUnderOperationC() {
    // The timer's callback holds this object's address, so the timer goes first, before the bar is
    // touched.
    m_Timer.reset();
    try {
        if (m_Progress) m_Progress->SetPosition(0);
    } catch (...) {
        // The bar is only shown; nothing is lost if it cannot be put back.
    }
}

void TUnderOperationC::SetParamsProgress(TClientProgressBarPtr bar) {
    m_Progress = std::move(bar);
}

void TUnderOperationC::iActiveTimer() {
    m_Timer = SessionStartTimer(m_PollInterval, [this] { evOnTimer(nullptr); });
    ProcessMessages();
}

void TUnderOperationC::evOnTimer(void* /*sender*/) {
    try {
        // The bar runs round 0 to 100 continuously.
        if (m_Progress) {
            const int position = m_Progress->Position();
            m_Progress->SetPosition(position <= 99 ? position + 1 : 0);
        }
        if (m_Operation >= 1) {
            // The counter starts at 1500 and steps by 300: the first tick reaches 1800 and resets
            // it, then each fifth tick does (300, 600, 900, 1200, 1500).
            m_PollCounter += m_TickStep;
            // The full interval: the time to ask the server again (the server edition's part).
            if (m_PollCounter >= m_PollInterval) m_PollCounter = 0;
        } else {
            ProcessMessages();
        }
    } catch (const Exception&) {
        m_bCancelled = true;
        m_PollCounter = 0;
    }
}

void TUnderOperationC::evCaptureCancel(void* /*sender*/) {
    TSessionCursor cursor(SessionCursor::Default);
    if (SessionConfirm(Transport::Translate("¿Quiere cancelar el curso de la operación?"))) {
        ShowStatus("Cancelando la operación de cálculo...");
        m_State = 3;
        m_bCancelled = true;
    }
}

// The timer keeps the object's raw address, which stays valid when the unique_ptr is moved;
// dropping the pointer ends the ticks.
std::unique_ptr<TUnderOperationC> TUnderOperationC::Wait(TClientProgressBarPtr bar) {
    auto wait = std::make_unique<TUnderOperationC>("");
    wait->SetParamsProgress(std::move(bar));
    wait->iActiveTimer();
    return wait;
}

TUnderOperationC* TUnderOperationC::Active() {
    return g_Active;
}

void TUnderOperationC::Wait(const std::string& title, int32_t operation, TClientProgressBarPtr bar,
                            TOperationProgress* progress) {
    if (operation < 1) return;
    // The loop shows the busy cursor; the one it found is put back at the end.
    const int16_t cursor = SessionGetCursor();
    TUnderOperationC* const outer = g_Active;
    std::unique_ptr<TUnderOperationC> wait;
    // g_Active goes back to the outer wait, if any, before this object is destroyed, so Active()
    // does not name a dead one.
    auto finish = [&] {
        g_Active = outer;
        wait.reset();
        ShowStatus("Operación finalizada");
        SessionSetCursor(cursor);
    };
    try {
        wait = std::make_unique<TUnderOperationC>(title);
        ShowStatus("Esperando respuesta del servidor...");
        wait->m_Operation = operation;
        wait->SetParamsProgress(std::move(bar));
        g_Active = wait.get();
        Sleep(50);
        // A cancel given during ProcessMessages is seen only after the 300 ms pause that follows
        // it.
        while (!wait->m_bCancelled) {
            wait->evOnTimer(nullptr);
            SessionSetCursor(SessionCursor::AppStart);
            ProcessMessages();
            Sleep(300);
        }
        if (progress) progress->ReadFromStr(wait->m_ProgressText);
    } catch (...) {
        try {
            finish();
        } catch (...) {
            // The first failure is the one reported.
        }
        throw;
    }
    finish();
}
