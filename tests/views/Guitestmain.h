// The body every GUI test program shares: its runner, the GuiTest fixture's set-up and tear-down,
// and a main that starts the offscreen application with a fixed look and the scripted runner.
// Include it from the program's main.cpp alone.
#pragma once

#include <gtest/gtest.h>

#include "Controls.h"
#include "Globalmgr.h"
#include "Guisupport.h"
#include "Guitest.h"
#include "Messagesmgr.h"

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

namespace guitestmain {
// The offscreen platform says what it cannot do (raise, size hints): not worth a line each time.
inline void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) return;
    if (message.startsWith("Mouse event") && message.contains("not accepted")) return;
    qt_message_output(type, context, message);
}
} // namespace guitestmain

// Runs the program's tests; `install` runs once the application and the runner are set up,
// `remove` after the tests.
inline int RunGuiTests(int argc, char** argv, void (*install)() = nullptr, void (*remove)() = nullptr) {
    qInstallMessageHandler(guitestmain::QuietHandler);
    SetupGuiPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    TQtApplication app(argc, argv);
    SetupGuiLook();
    Runner().OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    SetDialogRunner(&Runner());
    if (install) install();
    int result = RUN_ALL_TESTS();
    if (remove) remove();
    SetDialogRunner(nullptr);
    return result;
}
