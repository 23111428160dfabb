// What the session manager, the connect command's log-in and the server wait loop ask of the
// program's windows: the screen cursor, message boxes, the log-in dialog, a ticking timer and a
// progress bar. The window library fills the slots with its own implementation; tests fill them
// with stand-ins. An empty slot does nothing, a box answers as cancelled and no log-in is asked,
// so the client layer runs without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Screen cursors, by the platform's numbers.
namespace SessionCursor {
constexpr int16_t Default = 0;
constexpr int16_t HourGlass = -11;
constexpr int16_t AppStart = -19;
} // namespace SessionCursor

// A running timer: it ticks until it is destroyed.
class IClientTimer {
public:
    virtual ~IClientTimer() = default;
};

// A progress bar, seen from the client layer. The window library's bar guards its widget: once
// the widget is gone it reads 0 and ignores writes.
class IClientProgressBar {
public:
    virtual ~IClientProgressBar() = default;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
};
using TClientProgressBarPtr = std::shared_ptr<IClientProgressBar>;

// The check of a user name and password typed to log in: "" when the pair was accepted, else
// what the user is told before he is asked again.
using TLoginCheck = std::function<std::string(const std::string& user, const std::string& password)>;

struct TSessionUi {
    std::function<int16_t()> GetCursor;
    std::function<void(int16_t cursor)> SetCursor;
    // A message box of the application (the platform's flags and answers: MB_OK 0, IDOK 1).
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)> MessageBox;
    // The system's yes/no question: true only for yes.
    std::function<bool(const std::string& text)> Confirm;
    // Asks for a user name (`user` comes preset) and a password, with `note` below them; each
    // pair typed goes to `check`, and a refused one is told and asked again. True once a pair was
    // accepted, its user name then in `user`; false when the user gave up.
    std::function<bool(std::string& user, const std::string& note, const TLoginCheck& check)> AskLogin;
    // A timer that calls `tick` every `interval` milliseconds, started.
    std::function<std::unique_ptr<IClientTimer>(int interval, std::function<void()> tick)> StartTimer;
};

// The slots in use (the window library or a test fills them).
TSessionUi& SessionUi();

// The slots, called safely.
int16_t SessionGetCursor();
void SessionSetCursor(int16_t cursor);
int SessionMessageBox(const std::string& text, const std::string& caption, unsigned flags);
bool SessionConfirm(const std::string& text);
// Whether the windows can ask for a log-in.
bool SessionCanAskLogin();
// False also when they cannot.
bool SessionAskLogin(std::string& user, const std::string& note, const TLoginCheck& check);
std::unique_ptr<IClientTimer> SessionStartTimer(int interval, std::function<void()> tick);

// Sets a cursor for its lifetime and puts back the one it found, on every way out.
class TSessionCursor {
public:
    explicit TSessionCursor(int16_t cursor);
    ~TSessionCursor();
    TSessionCursor(const TSessionCursor&) = delete;
    TSessionCursor& operator=(const TSessionCursor&) = delete;

private:
    int16_t m_Previous;
};
