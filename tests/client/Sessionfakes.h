// Stand-ins for the windows the session manager and the server wait loop talk to: the session
// slots (cursor, boxes, questions, timers), a status bar and a progress bar that record what
// they are given, and the replies of a server.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Sessionui.h"
#include "Sysutils.h"

struct TFakeTimerState {
    int Interval = 0;
    std::function<void()> Tick;
    bool Alive = true;
};

class TFakeClientTimer : public IClientTimer {
public:
    explicit TFakeClientTimer(std::shared_ptr<TFakeTimerState> state) : m_State(std::move(state)) {}
    ~TFakeClientTimer() override { m_State->Alive = false; }

private:
    std::shared_ptr<TFakeTimerState> m_State;
};

struct TRecordedBox {
    std::string Text;
    std::string Caption;
    unsigned Flags = 0;
};

// Fills the session slots for its lifetime and puts back what was there.
class TFakeSessionUi {
public:
    TFakeSessionUi() : m_Saved(SessionUi()) {
        TSessionUi& ui = SessionUi();
        ui.GetCursor = [this] { return cursor; };
        ui.SetCursor = [this](int16_t c) {
            if (onSetCursor) onSetCursor(c);
            cursor = c;
            cursorSets.push_back(c);
        };
        ui.MessageBox = [this](const std::string& text, const std::string& caption, unsigned flags) {
            boxes.push_back({text, caption, flags});
            return 1;
        };
        ui.Confirm = [this](const std::string& text) {
            questions.push_back(text);
            if (answers.empty()) return false;
            const bool yes = answers.front();
            answers.pop_front();
            return yes;
        };
        ui.StartTimer = [this](int interval, std::function<void()> tick) -> std::unique_ptr<IClientTimer> {
            auto state = std::make_shared<TFakeTimerState>();
            state->Interval = interval;
            state->Tick = std::move(tick);
            timers.push_back(state);
            return std::make_unique<TFakeClientTimer>(state);
        };
    }
    ~TFakeSessionUi() { SessionUi() = m_Saved; }
    TFakeSessionUi(const TFakeSessionUi&) = delete;
    TFakeSessionUi& operator=(const TFakeSessionUi&) = delete;

    int16_t cursor = SessionCursor::Default;
    std::vector<int16_t> cursorSets;
    std::function<void(int16_t)> onSetCursor;
    std::vector<TRecordedBox> boxes;
    std::deque<bool> answers; // to the yes/no questions; none left: no
    std::vector<std::string> questions;
    std::vector<std::shared_ptr<TFakeTimerState>> timers;

private:
    TSessionUi m_Saved;
};

// The message manager's status bar for its lifetime: three panels, every write kept.
class TRecordingStatusBar : public IStatusBar {
public:
    TRecordingStatusBar() { MessagesMgr->SetStatusBar(this); }
    ~TRecordingStatusBar() override { MessagesMgr->SetStatusBar(nullptr); }
    int PanelCount() const override { return 3; }
    void SetPanelText(int panel, const std::string& text) override { writes.emplace_back(panel, text); }
    void Repaint() override {}
    // The texts written into the panel, in order.
    std::vector<std::string> Texts(int panel) const {
        std::vector<std::string> texts;
        for (const auto& [p, text] : writes)
            if (p == panel) texts.push_back(text);
        return texts;
    }
    std::vector<std::pair<int, std::string>> writes;
};

class TFakeProgressBar : public IClientProgressBar {
public:
    int Position() const override { return position; }
    void SetPosition(int value) override {
        if (failing) throw Exception("La barra de progreso ya no existe");
        position = value;
    }
    int position = 0;
    bool failing = false;
};

// Counts the calls to "process pending window messages" for its lifetime; `onProcess` runs at
// each.
class TProcessMessagesCounter {
public:
    TProcessMessagesCounter() {
        Count() = 0;
        OnProcess() = nullptr;
        SetProcessMessagesHook([] {
            ++Count();
            if (OnProcess()) OnProcess()();
        });
    }
    ~TProcessMessagesCounter() {
        SetProcessMessagesHook(nullptr);
        OnProcess() = nullptr;
    }
    static int& Count() {
        static int count = 0;
        return count;
    }
    static std::function<void()>& OnProcess() {
        static std::function<void()> hook;
        return hook;
    }
};

// Server replies.
namespace replies {

inline std::string Envelope(const std::string& body, const std::string& declarations = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" +
           declarations + "><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

inline std::string Fault(const std::string& inner, const std::string& declarations = "") {
    return Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>" + inner + "</SOAP-ENV:Fault>",
                    declarations);
}

// The session fault as the server sends it.
inline std::string SessionFault(const std::string& faultString, const std::string& detailText) {
    return Fault("<SOAP-ENV:faultstring>" + faultString +
                 "</SOAP-ENV:faultstring><NS1:detail xmlns:NS1=\"urn:EQuorinSession\" "
                 "xsi:type=\"NS1:EQuorinSession\"><message>" +
                 detailText + "</message></NS1:detail>");
}

inline std::string AsynchronousMessage(const std::string& title, const std::string& value) {
    return "<SOAP-ENV:AsynchronousServerMessage Title=\"" + title + "\" Value=\"" + value + "\"/>";
}

// The reply followed by the server's marker, which then stands 78 bytes before the end.
inline std::string WithMessageMarker(const std::string& reply) {
    return reply + "<!--AsynchronousServerMessagePresent" + std::string(43, ' ') + "-->";
}

} // namespace replies
