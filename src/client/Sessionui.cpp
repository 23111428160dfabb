/*
 * Holds the one set of window slots and forwards every call to it, testing the slot first because
 * calling an empty std::function throws std::bad_function_call. The slot is looked up afresh on
 * each call, so one filled or replaced later takes effect at once.
 */
#include "Sessionui.h"

namespace {
constexpr int kCancelled = 2; // IDCANCEL
}

TSessionUi& SessionUi() {
    static TSessionUi ui;
    return ui;
}

int16_t SessionGetCursor() {
    return SessionUi().GetCursor ? SessionUi().GetCursor() : SessionCursor::Default;
}

void SessionSetCursor(int16_t cursor) {
    if (SessionUi().SetCursor) SessionUi().SetCursor(cursor);
}

int SessionMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return SessionUi().MessageBox ? SessionUi().MessageBox(text, caption, flags) : kCancelled;
}

bool SessionConfirm(const std::string& text) {
    return SessionUi().Confirm && SessionUi().Confirm(text);
}

bool SessionCanAskLogin() {
    return static_cast<bool>(SessionUi().AskLogin);
}

bool SessionAskLogin(std::string& user, const std::string& note, const TLoginCheck& check) {
    return SessionUi().AskLogin && SessionUi().AskLogin(user, note, check);
}

std::unique_ptr<IClientTimer> SessionStartTimer(int interval, std::function<void()> tick) {
    if (!SessionUi().StartTimer) return nullptr;
    return SessionUi().StartTimer(interval, std::move(tick));
}

// The member initialiser reads the cursor before the body sets the new one, so nested instances
// unwind step by step to the outermost cursor.
TSessionCursor::TSessionCursor(int16_t cursor) : m_Previous(SessionGetCursor()) {
    SessionSetCursor(cursor);
}

TSessionCursor::~TSessionCursor() {
    try {
        SessionSetCursor(m_Previous);
    } catch (...) {
        // A cursor that cannot be put back is not worth ending the program for.
    }
}
