/*
 * Shows message boxes, each passed by Run to the dialog runner as one request. The functions that
 * tell collected messages first take them out of the message list, join them with RefusalText and
 * show the box, and only after it returns do they call ShowMessages. With no message manager they
 * act as if nothing had been collected.
 */
#include "Rutinasmsg.h"

#include <algorithm>
#include <functional>

#include "Messagesmgr.h"

namespace {
int Run(const std::string& title, const std::string& text, unsigned flags) {
    return GetDialogRunner().RunBox(TBoxRequest{title, text, flags | MB_TOPMOST});
}
} // namespace

void Mensaje(std::string text, std::string title) {
    Run(title, text, MB_ICONINFORMATION);
}

void ErrorMsg(std::string text) {
    Run("Error", text, MB_ICONSTOP);
}

void StopMsg(std::string text) {
    Run("Atención", text, MB_ICONSTOP);
}

void AtencionMsg(std::string text) {
    Run("Atención", text, MB_ICONEXCLAMATION);
}

bool AceptaMsg(std::string text) {
    return Run("Confirmación", text, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

int AceptaCancelaMsg(std::string text, int buttons) {
    return Run("Confirmación", text, MB_ICONQUESTION | unsigned(buttons));
}

std::string RefusalText(const std::vector<std::string>& messages) {
    static const char* const kinds[] = {"ERR - ", "ERR: ", "EXP - "};
    std::string text;
    for (const std::string& message : messages) {
        std::string line = message;
        // Only a mark at the very start counts, and at most one is removed: "ERR - ERR: x" becomes
        // "ERR: x".
        for (const char* kind : kinds)
            if (line.rfind(kind, 0) == 0) {
                line.erase(0, std::char_traits<char>::length(kind));
                break;
            }
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

namespace {
// The collected messages, or the fallback, told by `box`; then the log lines to the log window.
void TellCollected(const std::string& fallback, const std::function<void(const std::string&)>& box) {
    std::vector<std::string> collected;
    if (MessagesMgr) collected = MessagesMgr->TakeMessages("");
    const std::string text = RefusalText(collected);
    // A lone message that is just a mark, such as "ERR - ", strips to nothing, so the fallback is
    // told then too.
    box(text.empty() ? fallback : text);
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}
} // namespace

void ShowRefusal(const std::string& fallback) {
    TellCollected(fallback, [](const std::string& text) { StopMsg(text); });
}

void ShowResult(const std::string& fallback, const std::string& title) {
    TellCollected(fallback, [&title](const std::string& text) { Mensaje(text, title); });
}

void ShowFindings(const std::string& title) {
    std::vector<std::string> collected;
    if (MessagesMgr) collected = MessagesMgr->TakeMessages("");
    // A check run twice on the way (the client's, then the model's) tells each finding once.
    std::vector<std::string> findings;
    // Whole messages are compared, marks included, so "ERR - x" and "ERR: x" both stay; first
    // occurrences keep their order.
    for (const std::string& message : collected)
        if (std::find(findings.begin(), findings.end(), message) == findings.end())
            findings.push_back(message);
    if (!findings.empty()) Mensaje(RefusalText(findings), title);
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}
