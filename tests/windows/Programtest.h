// The program's test fixture: the main window's fixture with the program's wiring installed as
// the entry installs it (InstallProgram), taken back at the end with what the test program's main
// had installed, and the view window put back as it was.
#pragma once

#include <QApplication>

#include "Clientfactories.h"
#include "Employeebaja.h"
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

    // Scripts the holidays dialog of a staff movement: the employee, the days and incidence "PD",
    // then "aceptar"; `check` looks at the dialog once the employee is entered.
    void ScriptHolidays(const QString& employee, QDate from, QDate to,
                        std::function<void(TEmployeeBaja&)> check = nullptr) {
        runner.Form([=](TForm& form) {
            auto* dialog = dynamic_cast<TEmployeeBaja*>(&form);
            ASSERT_NE(dialog, nullptr) << form.ClassName();
            dialog->edEmployeeCode->setText(employee);
            emit dialog->edEmployeeCode->editingFinished();
            if (check) check(*dialog);
            dialog->edFromDate->setDate(from);
            dialog->edToDate->setDate(to);
            dialog->edIncidence->setText("PD");
            emit dialog->edIncidence->editingFinished();
            ASSERT_TRUE(dialog->butAceptar->isEnabled());
            dialog->butAceptar->click();
        });
    }
    // The same dialog for a leave covered by another employee: the cover entered after the
    // employee.
    void ScriptCoveredLeave(const QString& employee, const QString& cover, QDate from, QDate to) {
        ScriptHolidays(employee, from, to, [cover](TEmployeeBaja& dialog) {
            dialog.edEmployeeCode2->setText(cover);
            emit dialog.edEmployeeCode2->editingFinished();
        });
    }

    TFecha m_Start, m_End;
};
