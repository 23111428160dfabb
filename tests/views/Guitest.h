// The base of Ostrevo's GUI tests: a scripted dialog runner (every box and modal form must be
// expected), settings in a temporary working folder, the default cursor and a fixed mouse
// position at the start of each test.
#pragma once

#include <gtest/gtest.h>

#include "Dialogrunner.h"
#include "Testsupport.h"

// The runner the test program installs.
TScriptedRunner& Runner();

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TScriptedRunner& runner = Runner();
    ScopedWorkDir workDir;
};
