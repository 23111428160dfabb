// Dunmere's GUI test program: offscreen, a fixed font and screen, and the scripted dialog runner.
#include <gtest/gtest.h>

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
    GlobalMgr->SetConfigFile("Vardex.ini");
    MessagesMgr->PopMessages();
}

void GuiTest::TearDown() {
    EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
    runner.Reset();
}

int main(int argc, char** argv) {
    SetupGuiPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    TQtApplication app(argc, argv);
    SetupGuiLook();
    Runner().OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    SetDialogRunner(&Runner());
    int result = RUN_ALL_TESTS();
    SetDialogRunner(nullptr);
    return result;
}
