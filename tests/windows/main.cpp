// VardexApp's GUI test program: offscreen, a fixed font and screen, the scripted dialog runner,
// and the client layer's session slots filled with the windows' own, as the program does.
#include <gtest/gtest.h>

#include "Controls.h"
#include "Globalmgr.h"
#include "Guisupport.h"
#include "Guitest.h"
#include "Messagesmgr.h"
#include "Sessionuiqt.h"

TScriptedRunner& Runner() {
    static TScriptedRunner runner;
    return runner;
}

void GuiTest::SetUp() {
    runner.Reset();
    Screen->SetCursor(crDefault);
    Screen->SetFixedCursorPos(TPoint{100, 100});
    GlobalMgr->SetConfigFile("Vardex.ini");
    MessagesMgr->PopMessages();
}

void GuiTest::TearDown() {
    EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
    runner.Reset();
    Screen->SetCursor(crDefault);
}

namespace {
// The offscreen platform says what it cannot do (raise, size hints): not worth a line each time.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) return;
    if (message.startsWith("Mouse event") && message.contains("not accepted")) return;
    qt_message_output(type, context, message);
}
} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietHandler);
    SetupGuiPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    TQtApplication app(argc, argv);
    SetupGuiLook();
    Runner().OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    SetDialogRunner(&Runner());
    InstallSessionUi();
    int result = RUN_ALL_TESTS();
    RemoveSessionUi();
    SetDialogRunner(nullptr);
    return result;
}
