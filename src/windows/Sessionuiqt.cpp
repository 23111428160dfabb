/*
 * Fills the shared SessionUi() record with lambdas, so the session code can reach cursor, boxes,
 * log-in and timer without knowing the forms. A started timer belongs to whoever receives its
 * pointer, and destroying it ends the ticks. The progress bar wrapper is independent of the slots
 * and does not own its widget.
 */
#include "Sessionuiqt.h"

#include <algorithm>
#include <exception>

#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include "Controls.h"
#include "Dialogrunner.h"
#include "Frmlogin.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Translate.h"

// The cursor slots pass these numbers to Screen unconverted, so both sets must agree; a difference
// stops the build.
static_assert(SessionCursor::Default == crDefault);
static_assert(SessionCursor::HourGlass == crHourGlass);
static_assert(SessionCursor::AppStart == crAppStart);

namespace {

// Ticks on the GUI thread's event loop; no exception of the tick crosses it.
class TQtClientTimer : public IClientTimer {
public:
    TQtClientTimer(int interval, std::function<void()> tick) : m_Tick(std::move(tick)) {
        m_Timer.setInterval(interval);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
        m_Timer.start();
    }
    ~TQtClientTimer() override {
        // The connected lambda holds this object's address, so no timeout may arrive once
        // destruction has begun.
        m_Timer.stop();
        m_Timer.disconnect();
    }

private:
    void Tick() {
        try {
            m_Tick();
        } catch (const std::exception& e) {
            // Without a message manager the exception is dropped silently. Either way the timer
            // keeps running and ticks again after the next interval.
            if (MessagesMgr)
                MessagesMgr->PushMessage("EXP - " +
                                         Transport::Translate("Excepción al esperar la respuesta del servidor") +
                                         ": " + e.what());
        }
    }

    std::function<void()> m_Tick;
    // Declared after m_Tick, so it is destroyed first and the callback outlives the timer that
    // calls it.
    QTimer m_Timer;
};

class TGuardedProgressBar : public IClientProgressBar {
public:
    explicit TGuardedProgressBar(QProgressBar* bar) : m_Bar(bar) {}
    // A bar never set reads as its minimum (Qt answers one below it).
    int Position() const override { return m_Bar ? std::max(m_Bar->value(), m_Bar->minimum()) : 0; }
    void SetPosition(int position) override {
        if (m_Bar) m_Bar->setValue(position);
    }

private:
    QPointer<QProgressBar> m_Bar;
};

} // namespace

void InstallSessionUi() {
    TSessionUi& ui = SessionUi();
    ui.GetCursor = [] { return Screen->Cursor(); };
    ui.SetCursor = [](int16_t cursor) { Screen->SetCursor(cursor); };
    ui.MessageBox = [](const std::string& text, const std::string& caption, unsigned flags) {
        return GetDialogRunner().RunBox(TBoxRequest{caption, text, flags});
    };
    ui.Confirm = [](const std::string& text) { return AceptaMsg(text); };
    ui.AskLogin = [](std::string& user, const std::string& note, const TLoginCheck& check) {
        return TLoginForm::Execute(TInteractiveRunner::ActiveWindow(), user, note, check);
    };
    ui.StartTimer = [](int interval, std::function<void()> tick) -> std::unique_ptr<IClientTimer> {
        return std::make_unique<TQtClientTimer>(interval, std::move(tick));
    };
}

void RemoveSessionUi() {
    // Timers already handed out are not touched, as they carry their own callback.
    SessionUi() = TSessionUi{};
}

TClientProgressBarPtr GuardProgressBar(QProgressBar* bar) {
    if (!bar) return nullptr;
    return std::make_shared<TGuardedProgressBar>(bar);
}
