// What the session manager and the server wait loop ask of the program's windows: the screen
// cursor, message boxes, a ticking timer and a progress bar. The window library fills the slots
// with its own implementation; tests fill them with stand-ins. An empty slot does nothing, a
// box answers as cancelled, so the client layer runs without a display.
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

struct TSessionUi {
    std::function<int16_t()> GetCursor;
    std::function<void(int16_t cursor)> SetCursor;
    // A message box of the application (the platform's flags and answers: MB_OK 0, IDOK 1).
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)> MessageBox;
    // The system's yes/no question: true only for yes.
    std::function<bool(const std::string& text)> Confirm;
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
