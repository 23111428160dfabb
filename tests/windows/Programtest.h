// The program's test fixture: the main window's fixture with the program's wiring installed as
// the entry installs it (InstallProgram), taken back at the end with what the test program's main
// had installed, and the view window put back as it was.
#pragma once

#include <QApplication>

#include "Clientfactories.h"
#include "Mainformtest.h"
#include "Modelfactories.h"
#include "Rutinasfecha.h"
#include "Sessionuiqt.h"
#include "Vardexapp.h"

class InstalledProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        m_Start = RutinasFecha::StartViewDate;
        m_End = RutinasFecha::EndViewDate;
        InstallProgram();
    }
    void TearDown() override {
        RemoveProgramWiring();
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
        MainFormTest::TearDown();
    }

    TFecha m_Start, m_End;
};
