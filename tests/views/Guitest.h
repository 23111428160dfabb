// The base of Ostrevo's GUI tests: a scripted dialog runner (every box and modal form must be
// expected), settings in a temporary working folder, the default cursor and a fixed mouse
// position at the start of each test.
#pragma once

#include <gtest/gtest.h>

#include "Controls.h"
#include "Dialogrunner.h"
#include "Guisupport.h"
#include "Testsupport.h"

// The runner the test program installs.
TScriptedRunner& Runner();

// The screen the windows see for a scope's time; the tests' fixed screen comes back after it.
class ScopedScreen {
public:
    ScopedScreen(int width, int height) { Screen->SetFixedSize(width, height); }
    ~ScopedScreen() { Screen->SetFixedSize(kGuiScreenWidth, kGuiScreenHeight); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TScriptedRunner& runner = Runner();
    ScopedWorkDir workDir;
};
