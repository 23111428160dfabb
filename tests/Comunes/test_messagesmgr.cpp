/*
 * Checks TMessagesMgr through its visible effects: the message and log stacks, the optional
 * exception file, the status bar panels and the static hook. Each test builds its own manager, so
 * stack contents don't carry over from one test to the next, whereas the hook pointer and the hook
 * counters are process-wide and have to be saved or reset by the test that uses them. A fake bar
 * records texts and repaints in place of a real one. The last test sets pushing threads against a
 * popping main thread and compares totals, because the interleaving itself can't be predicted.
 */
#include "Encoding.h"
#include "Messagesmgr.h"
#include "Testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

class FakeStatusBar : public IStatusBar {
public:
    explicit FakeStatusBar(int panels) : texts(static_cast<size_t>(panels)) {}
    int PanelCount() const override { return static_cast<int>(texts.size()); }
    void SetPanelText(int panel, const std::string& text) override {
        // Growing on a high index makes a write to a panel the bar doesn't have show up as an
        // extra element in the comparison, not as an out-of-bounds access.
        if (panel >= static_cast<int>(texts.size())) texts.resize(static_cast<size_t>(panel) + 1);
        texts[static_cast<size_t>(panel)] = text;
    }
    void Repaint() override { ++repaints; }
    std::vector<std::string> texts;
    int repaints = 0;
};

int g_HookCalls = 0;
// Starts as a non-null value, so finding nullptr here later proves that the hook ran and received
// a null sender.
void* g_HookSender = reinterpret_cast<void*>(1);
void CountingHook(void* sender) {
    ++g_HookCalls;
    g_HookSender = sender;
}

} // namespace

TEST(MessagesMgr, PopAllMessagesLayouts) {
    struct Case {
        std::vector<std::string> logs, messages;
        std::string expected;
    };
    // The errors heading brings its own leading CR LF. That is why the second row begins with a
    // line break although no log precedes it, while in the third row the same break ends the line
    // of "a".
    const Case cases[] = {
        {{"a", "b"}, {}, "Mensajes:\r\na\r\nb"},
        {{}, {"x"}, "\r\nErrores:\r\nx"},
        {{"a"}, {"x", "y"}, "Mensajes:\r\na\r\nErrores:\r\nx\r\ny"},
        {{}, {}, ""},
    };
    TempDir dir;
    // One manager serves all the rows, so each row depends on the one before having emptied both
    // stacks.
    TMessagesMgr mgr(dir.Path());
    for (const Case& c : cases) {
        for (const auto& l : c.logs)
            mgr.PushLog(l);
        for (const auto& m : c.messages)
            mgr.PushMessage(m);
        EXPECT_EQ(mgr.PopAllMessages(), c.expected);
        EXPECT_EQ(mgr.PopAllMessages(), ""); // both stacks are empty afterwards
    }
}

TEST(MessagesMgr, StacksKeepTheirOrder) {
    TempDir dir;
    TMessagesMgr mgr(dir.Path());
    // Empty stacks give the empty text and change nothing.
    EXPECT_EQ(mgr.PopLastMessage(), "");
    EXPECT_EQ(mgr.GetLastLog(), "");
    EXPECT_EQ(mgr.PopMessages(), "");

    mgr.PushMessage("uno");
    EXPECT_EQ(mgr.GetMessages(), "uno"); // no CR LF after the only message
    mgr.PushMessage("dos");
    // Exceptions share the stack of the plain messages, so this text becomes the last message.
    mgr.PushException("tres");
    EXPECT_EQ(mgr.GetLastMessage(), "tres");
    EXPECT_EQ(mgr.PopLastMessage(), "tres");
    EXPECT_EQ(mgr.GetMessages(), "uno\r\ndos");
    EXPECT_EQ(mgr.PopMessages(), "uno\r\ndos");
    EXPECT_EQ(mgr.GetMessages(), "");

    // Taking the messages of a prefix keeps the others in their order.
    for (const char* text : {"ERR - a\r\nb", "EXP - c", "ERR - d", "ERR"})
        mgr.PushMessage(text);
    // The whole prefix has to match: "ERR" is shorter than "ERR - " and stays. An entry with a CR
    // LF inside is still one entry.
    EXPECT_EQ(mgr.TakeMessages("ERR - "), (std::vector<std::string>{"ERR - a\r\nb", "ERR - d"}));
    EXPECT_EQ(mgr.PopMessages(), "EXP - c\r\nERR");
    EXPECT_TRUE(mgr.TakeMessages("ERR - ").empty());

    mgr.PushLog("l1");
    mgr.PushLog("l2");
    EXPECT_EQ(mgr.PopLastLog(), "l2");
    mgr.PushLog("l3");
    EXPECT_EQ(mgr.GetLogs(), "l1\r\nl3");
    EXPECT_EQ(mgr.PopLogs(), "l1\r\nl3");
    EXPECT_EQ(mgr.GetLogs(), "");
}

TEST(MessagesMgr, ExceptionFileReceivesPushedExceptions) {
    TempDir dir;
    TMessagesMgr mgr(dir.Path());
    EXPECT_FALSE(mgr.HasFileExceptions());
    mgr.PushException("antes"); // no file yet: memory only
    mgr.SetFileExceptions("excepciones.log");
    mgr.PushException("E1");
    mgr.PushMessage("no va al fichero");
    mgr.PushException("E2");
    // Texts are appended without a separator. The file is read while the manager is still alive,
    // so each text must have reached it by the time PushException returns.
    EXPECT_EQ(ReadTextFile(dir.File("excepciones.log")), "E1E2");
    EXPECT_EQ(mgr.GetMessages(), "antes\r\nE1\r\nno va al fichero\r\nE2");

    // Setting the file again empties it.
    mgr.SetFileExceptions("excepciones.log");
    mgr.PushException("E3");
    EXPECT_EQ(ReadTextFile(dir.File("excepciones.log")), "E3");

    // A file that cannot be created: texts stay in memory only.
    mgr.SetFileExceptions("no/existe/x.log");
    // A failed call also lets go of the earlier file: E4 goes to memory, and excepciones.log still
    // holds just E3.
    EXPECT_FALSE(mgr.HasFileExceptions());
    mgr.PushException("E4");
    EXPECT_EQ(mgr.GetLastMessage(), "E4");
    EXPECT_EQ(ReadTextFile(dir.File("excepciones.log")), "E3");
}

TEST(MessagesMgr, DirectoryDefaultsToTheWorkingFolder) {
    ScopedWorkDir work;
    TMessagesMgr mgr("");
    EXPECT_EQ(mgr.GetDirectory(), work.Path());
    mgr.SetFileExceptions("exc.txt");
    mgr.PushException("x");
    EXPECT_EQ(ReadTextFile(work.File("exc.txt")), "x");
}

TEST(MessagesMgr, StatusBarPanels) {
    TempDir dir;
    TMessagesMgr mgr(dir.Path());
    mgr.ShowMessage("sin barra"); // nothing happens without a bar

    for (int panels = 1; panels <= 3; ++panels) {
        FakeStatusBar bar(panels);
        mgr.SetStatusBar(&bar);
        mgr.ShowMessage("m");
        mgr.ShowStatusMessage("s");
        mgr.ShowAuxMessage("a");
        // Texts are shown with a leading space. With two panels the list {" m", " s", ""} is cut
        // to two entries and two repaints are expected: a call whose panel is absent neither
        // writes nor repaints.
        std::vector<std::string> expected = {" m", panels > 1 ? " s" : "", panels > 2 ? " a" : ""};
        expected.resize(static_cast<size_t>(panels));
        EXPECT_EQ(bar.texts, expected) << panels << " panels";
        EXPECT_EQ(bar.repaints, panels);
        // The manager outlives the bar, which dies at the end of this pass, so the pointer has to
        // be detached first.
        mgr.SetStatusBar(nullptr);
    }
}

TEST(MessagesMgr, ShowMessagesCallsTheHook) {
    TempDir dir;
    // The hook is static and would leak into later tests, so its value is kept here and put back
    // at the end.
    TMessagesMgr::TGetMessagesEvent saved = TMessagesMgr::OnGetMessages;
    TMessagesMgr mgr(dir.Path());
    EXPECT_EQ(TMessagesMgr::OnGetMessages, nullptr);
    g_HookCalls = 0;
    mgr.ShowMessages(true); // no hook: nothing
    TMessagesMgr::OnGetMessages = &CountingHook;
    mgr.ShowMessages(false);
    EXPECT_EQ(g_HookCalls, 1);
    EXPECT_EQ(g_HookSender, nullptr);
    TMessagesMgr::OnGetMessages = saved;
}

// Background operations push while the main thread pops.
TEST(MessagesMgr, PushesFromSeveralThreadsAreNeverLost) {
    TempDir dir;
    TMessagesMgr mgr(dir.Path());
    mgr.SetFileExceptions("exc.txt");
    constexpr int kThreads = 6, kPushes = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kPushes; ++i) {
                mgr.PushException("e");
                mgr.PushLog("l");
            }
        });
    size_t popped = 0;
    auto count = [](const std::string& text, char c) {
        return static_cast<size_t>(std::count(text.begin(), text.end(), c));
    };
    // These pops overlap the pushes to an unpredictable degree. Whatever they miss is collected
    // after the joins, so the sum must be 6 * 2000 = 12000; reading and clearing the stack in two
    // separate steps would lose texts pushed in between.
    for (int i = 0; i < 200; ++i)
        popped += count(mgr.PopMessages(), 'e');
    for (auto& th : threads)
        th.join();
    popped += count(mgr.PopMessages(), 'e');
    EXPECT_EQ(popped, size_t(kThreads) * kPushes);
    EXPECT_EQ(count(mgr.PopLogs(), 'l'), size_t(kThreads) * kPushes);
    EXPECT_EQ(ReadTextFile(dir.File("exc.txt")), std::string(size_t(kThreads) * kPushes, 'e'));
}
