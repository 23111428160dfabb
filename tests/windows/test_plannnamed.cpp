// A plan named before "Plan director" opens, through the program as its entry wires it: the
// delays list that shows each delay's plan, the plans' browser, a reference to the plan by its
// code. The plan director then shows the plan whole, and planning it again and "Guardar" keep
// every stored row; read back from the database after connecting again, the plan is the same.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../objects/test_dbmgrsupport.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Fbrowserpropaux.h"
#include "Fplannbrowser.h"
#include "Globalmgr.h"
#include "Gridtable.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Plannmgrc.h"
#include "Timportbrowser.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_plannnamed {

namespace {

class PlanNamedFirstTest : public PlannerTest {
protected:
    // One post that needs a nurse on weekdays 08:00-15:00 in December 2026, and two nurses that
    // work such a week; the program connected and the master plan planned over them and saved.
    void PlanAndConnect() {
        std::map<std::string, int32_t> posts, nurses;
        ASSERT_NO_FATAL_FAILURE(
            StoreDecemberNurses({"P_ENF_1"}, {{"E01", "P_ENF_1"}, {"E02", "P_ENF_1"}}, posts, nurses));
        ASSERT_NO_FATAL_FAILURE(ShowConnected());
        Act("Act_MasterPlann")->Execute();
        TPlannEditor* editor = PlanEditor();
        ASSERT_NE(editor, nullptr);
        editor->Act_Editar->Execute();
        for (const char* code : {"P_ENF_1", "E01", "E02"})
            Include(editor, code);
        runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
        editor->Act_Planify->Execute();
        editor->Act_Save->Execute();
        ASSERT_FALSE(editor->IsEditing())
            << MessagesMgr->PopMessages() << ::testing::PrintToString(LogLines());
        PlanId = editor->WorkPlann()->GetRef();
        // A delay of E01 on the plan, as the control stores them.
        dbmgrtest::TDirectDb(Database).Exec("INSERT INTO RETRASOS_TB VALUES (1, " + std::to_string(PlanId) +
                                            ", " + std::to_string(Worker("E01")) +
                                            ", 46372.35, 0.01, 0, 'Retraso: Control de presencia')");
    }
    TDockablesControl* Registry() const {
        return dynamic_cast<TDockablesControl*>(ControlMgrsC::Dockables());
    }
    int32_t Worker(const std::string& code) const {
        return int32_t(dbmgrtest::TDirectDb(Database).Number("SELECT ID FROM EMPLOYEES_TB WHERE CODEX = '" +
                                                             code + "'"));
    }
    // The rows stored of the plan: its included objects and its items.
    std::string Stored() const {
        const std::string plan = std::to_string(PlanId);
        return std::to_string(dbmgrtest::TDirectDb(Database).Number(
                   "SELECT COUNT(*) FROM PLANNOBJECTS_TB WHERE ID_PLAN = " + plan)) +
               " objetos, " +
               std::to_string(dbmgrtest::TDirectDb(Database).Number(
                   "SELECT COUNT(*) FROM PLANNITEMS_TB WHERE ID_PLAN = " + plan)) +
               " elementos";
    }
    // The items of the plan the plan director shows.
    size_t Shown() {
        Act("Act_MasterPlann")->Execute();
        TPlannEditor* editor = PlanEditor();
        if (!editor || !editor->WorkPlann()) return 0;
        size_t items = 0;
        for (const auto& [id, planned] : editor->WorkPlann()->GetPlanifiedWorkers())
            items += size_t(planned->Count());
        return items;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 16, 18, 0, 0, 0)};
    int32_t PlanId = 0;
};

TEST_F(PlanNamedFirstTest, APlanNamedBeforeThePlanDirectorOpensIsShownPlannedAndSavedWhole) {
    ASSERT_NO_FATAL_FAILURE(PlanAndConnect());
    const std::string stored = Stored();
    const size_t items = Shown();
    ASSERT_GT(items, 0u);
    const struct {
        const char* Name;
        std::function<void()> Name_;
    } namers[] = {
        {"Control de retrasos",
         [&] {
             runner.Form([](TForm& form) {
                 auto& list = dynamic_cast<TBrowserPropaux&>(form);
                 TGridTable* table = list.iGetActiveTable();
                 ASSERT_NE(table, nullptr);
                 ASSERT_EQ(table->GetNumFilasVisibles(), 1u);
                 EXPECT_EQ(table->GetDato(0, unsigned(table->GetIndiceCol("ID_PLANN"))), "Plan Real");
             });
             Form->MenuItem("miListaRestrasos")->Click();
         }},
        {"Planes",
         [&] {
             auto* plans = qobject_cast<TPlannBrowser*>(Registry()->ActiveForm(Act("Act_Planes"), bcPlan, 0));
             ASSERT_NE(plans, nullptr);
             ASSERT_GE(plans->iGetActiveTable()->GetNumFilasVisibles(), 1u);
             plans->close();
         }},
        {"referencia por su código", [&] { ASSERT_NE(PlannMgrC->GetObjectS("Plan Real", true), nullptr); }},
        {"Importar control de presencia",
         [&] {
             const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
             std::ofstream(marks, std::ios::binary)
                 << "CODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\r\n"
                 << "E02\t15/12/2026 08:30\t0002\tT1\r\n";
             runner.Form([&](TForm& form) {
                 auto& window = dynamic_cast<TImportBrowser&>(form);
                 runner.File(marks);
                 window.tbSelFileClick();
                 window.tbImportarClick();
             });
             Form->MenuItem("miControlPresence")->Click();
         }},
    };
    for (const auto& namer : namers) {
        SCOPED_TRACE(namer.Name);
        // Everything read again from the database, nothing of the plan cached.
        ASSERT_NO_FATAL_FAILURE(Reconnect());
        ASSERT_NO_FATAL_FAILURE(namer.Name_());
        QApplication::processEvents();
        EXPECT_EQ(Shown(), items);
        TPlannEditor* editor = PlanEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_NO_FATAL_FAILURE(PlanAndSave(editor));
        EXPECT_EQ(Stored(), stored);
        ASSERT_NO_FATAL_FAILURE(Reconnect());
        EXPECT_EQ(Shown(), items);
    }
    EXPECT_EQ(runner.Pending(), 0u);
}

} // namespace

} // namespace test_plannnamed
