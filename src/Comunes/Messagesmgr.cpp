/*
 * Collects messages and logs pushed from different threads in two in-memory stacks, and passes
 * short texts on to a status bar. Exceptions join the same stack as ordinary messages and are also
 * written to a file when one is open. Readers either copy the newest entry or the joined text, or
 * remove what they return. One mutex guards the stacks and the file, and a second guards the
 * status bar pointer, so slow drawing doesn't hold up a push.
 */
#include "Messagesmgr.h"

#include "Globalmgr.h"

TMessagesMgr* MessagesMgr = nullptr;
TMessagesMgr::TGetMessagesEvent TMessagesMgr::OnGetMessages = nullptr;

namespace {
const char* const kCrLf = "\r\n";
}

TMessagesMgr::TMessagesMgr(const std::string& directory) : m_Directory(directory) {
    // The empty case must be settled first, since back() on an empty string is undefined.
    if (m_Directory.empty()) m_Directory = TGlobalMgr::GetWorkingDir();
    if (m_Directory.back() != '/') m_Directory += '/';
    // The hook is static, so building a manager drops one set earlier; set it after construction.
    OnGetMessages = nullptr;
}

TMessagesMgr::~TMessagesMgr() {
    if (m_ExceptionFile) std::fclose(m_ExceptionFile);
}

void TMessagesMgr::SetFileExceptions(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_ExceptionFile) {
        std::fclose(m_ExceptionFile);
        m_ExceptionFile = nullptr;
    }
    // Mode "wb" empties an existing file. If the open fails the pointer stays null, and
    // PushException then keeps its texts in memory only.
    m_ExceptionFile = std::fopen((m_Directory + fileName).c_str(), "wb");
}

bool TMessagesMgr::HasFileExceptions() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ExceptionFile != nullptr;
}

void TMessagesMgr::SetFileLogs(const std::string&) {}

void TMessagesMgr::PushMessage(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.push_back(text);
}

void TMessagesMgr::PushException(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.push_back(text);
    if (m_ExceptionFile && !text.empty()) {
        // The text goes out as it is, with no line break added, and is flushed at once so that a
        // later crash of the process does not lose it.
        std::fwrite(text.data(), 1, text.size(), m_ExceptionFile);
        std::fflush(m_ExceptionFile);
    }
}

std::string TMessagesMgr::GetLastMessage() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An empty result can mean either an empty stack or a stored empty text.
    return m_Messages.empty() ? std::string() : m_Messages.back();
}

std::string TMessagesMgr::PopLastMessage() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Messages.empty()) return {};
    std::string text = std::move(m_Messages.back());
    m_Messages.pop_back();
    return text;
}

std::string TMessagesMgr::GetMessages() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return Join(m_Messages);
}

std::string TMessagesMgr::PopMessages() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string text = Join(m_Messages);
    m_Messages.clear();
    return text;
}

std::vector<std::string> TMessagesMgr::TakeMessages(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> taken;
    std::vector<std::string> kept;
    // Both lists keep the order of arrival. A text shorter than the prefix doesn't match, and an
    // empty prefix takes every message.
    for (std::string& text : m_Messages)
        (text.compare(0, prefix.size(), prefix) == 0 ? taken : kept).push_back(std::move(text));
    m_Messages = std::move(kept);
    return taken;
}

void TMessagesMgr::PushLog(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Logs.push_back(text);
}

std::string TMessagesMgr::GetLastLog() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Logs.empty() ? std::string() : m_Logs.back();
}

std::string TMessagesMgr::PopLastLog() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Logs.empty()) return {};
    std::string text = std::move(m_Logs.back());
    m_Logs.pop_back();
    return text;
}

std::string TMessagesMgr::GetLogs() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return Join(m_Logs);
}

std::string TMessagesMgr::PopLogs() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string text = Join(m_Logs);
    m_Logs.clear();
    return text;
}

std::string TMessagesMgr::PopAllMessages() {
    // Both stacks are taken under one hold, so a push from another thread lands wholly
    // before or after.
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string logs = Join(m_Logs);
    std::string messages = Join(m_Messages);
    m_Logs.clear();
    m_Messages.clear();
    std::string text;
    // Logs "a", "b" and message "x" give "Mensajes:", "a", "b", "Errores:", "x", separated by
    // CRLF. A stack that joins to an empty text gets no heading.
    if (!logs.empty()) text = "Mensajes:" + std::string(kCrLf) + logs;
    if (!messages.empty()) text += std::string(kCrLf) + "Errores:" + kCrLf + messages;
    return text;
}

void TMessagesMgr::ShowMessages(bool) {
    // Called without holding m_Mutex, so the hook can pop the messages itself without deadlocking.
    if (TGetMessagesEvent hook = OnGetMessages) hook(nullptr);
}

void TMessagesMgr::SetStatusBar(IStatusBar* statusBar) {
    // Waits for a ShowPanel in progress, so on return no such call is still using the former bar.
    std::lock_guard<std::mutex> lock(m_BarMutex);
    m_StatusBar = statusBar;
}

void TMessagesMgr::ShowPanel(int panel, const std::string& text, bool checkCount) {
    std::lock_guard<std::mutex> lock(m_BarMutex);
    if (!m_StatusBar) return;
    // Panels count from 0: with two panels, index 1 is written and index 2 is skipped.
    if (checkCount && m_StatusBar->PanelCount() <= panel) return;
    m_StatusBar->SetPanelText(panel, " " + text);
    m_StatusBar->Repaint();
}

void TMessagesMgr::ShowMessage(const std::string& text) {
    ShowPanel(0, text, false);
}

void TMessagesMgr::ShowStatusMessage(const std::string& text) {
    ShowPanel(1, text, true);
}

void TMessagesMgr::ShowAuxMessage(const std::string& text) {
    ShowPanel(2, text, true);
}

// Takes no lock itself: callers already hold m_Mutex, which is not recursive.
std::string TMessagesMgr::Join(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += kCrLf;
        text += items[i];
    }
    return text;
}
