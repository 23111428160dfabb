// Stacks of messages and log lines collected while a command runs, the optional exception
// file and the texts of the main window's status bar.
// Every operation may be called from any thread: the manager guards its own state.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// The main window's status bar, as the manager sees it. The forms implement it over their
// widget; an implementation reached from a background thread must pass the text on to the
// GUI thread itself, without waiting for it.
class IStatusBar {
public:
    virtual ~IStatusBar() = default;
    virtual int PanelCount() const = 0;
    virtual void SetPanelText(int panel, const std::string& text) = 0;
    // Repaints the bar at once, without waiting for the message loop.
    virtual void Repaint() = 0;
};

class TMessagesMgr {
public:
    // Called by ShowMessages with a null argument; the client layer sets it to pour the
    // collected texts into its log window.
    using TGetMessagesEvent = void (*)(void* sender);
    static TGetMessagesEvent OnGetMessages;

    // `directory` is where the exception file is created: the working folder when empty.
    explicit TMessagesMgr(const std::string& directory);
    ~TMessagesMgr();
    TMessagesMgr(const TMessagesMgr&) = delete;
    TMessagesMgr& operator=(const TMessagesMgr&) = delete;

    // Creates (or empties) the exception file in the manager's folder; a file that cannot be
    // created leaves no exception file open.
    void SetFileExceptions(const std::string& fileName);
    bool HasFileExceptions() const;
    // Kept for the interface: there is no log file.
    void SetFileLogs(const std::string& fileName);

    void PushMessage(const std::string& text);
    // Pushes the text and appends it, as it is, to the exception file when one is open.
    void PushException(const std::string& text);
    std::string GetLastMessage() const;
    std::string PopLastMessage();
    std::string GetMessages() const; // oldest first, joined by CR LF
    std::string PopMessages();
    // Takes out the messages that start with `prefix`, oldest first; the others stay.
    std::vector<std::string> TakeMessages(const std::string& prefix);

    void PushLog(const std::string& text);
    std::string GetLastLog() const;
    std::string PopLastLog();
    std::string GetLogs() const;
    std::string PopLogs();

    // "Mensajes:" CR LF logs, then CR LF "Errores:" CR LF messages; empties both stacks.
    std::string PopAllMessages();
    void ShowMessages(bool flag = false);

    // The bar is not owned; null removes it.
    void SetStatusBar(IStatusBar* statusBar);
    void ShowMessage(const std::string& text);       // panel 0
    void ShowStatusMessage(const std::string& text); // panel 1, when the bar has it
    void ShowAuxMessage(const std::string& text);    // panel 2, when the bar has it

    std::string GetDirectory() const { return m_Directory; }

private:
    static std::string Join(const std::vector<std::string>& items);
    void ShowPanel(int panel, const std::string& text, bool checkCount);

    mutable std::mutex m_Mutex;    // the stacks and the exception file
    mutable std::mutex m_BarMutex; // the status bar: SetStatusBar waits for a write in progress
    std::string m_Directory;
    std::FILE* m_ExceptionFile = nullptr;
    std::vector<std::string> m_Messages;
    std::vector<std::string> m_Logs;
    IStatusBar* m_StatusBar = nullptr;
};

// The process's message manager, created with GlobalMgr when Belcaro is loaded.
extern TMessagesMgr* MessagesMgr;

// The line break of the messages' texts.
inline const std::string CRLF = "\r\n";

// A message or an exception text for the process's message manager, when there is one.
inline void PushMessage(const std::string& text) {
    if (MessagesMgr) MessagesMgr->PushMessage(text);
}
inline void PushException(const std::string& text) {
    if (MessagesMgr) MessagesMgr->PushException(text);
}
