// The rules of the plan editor's Gantt and report pages: the employee Gantt's pop-up for each
// mode, box and cell; the commands a tree selection offers; the report pages' table.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Basicpoint.h"
#include "Plannviewrules.h"

namespace {

TEST(PlannViewRulesTest, TheEmployeeGanttPopupFollowsModeBoxAndCell) {
    struct TCase {
        bool Editing;
        std::optional<short> BoxType; // none: no box selected
        int Column;
        TGanttPopupStates Expected;
    };
    auto states = [](bool delVisible, short tag, std::string caption, bool consultingCell, bool addTask,
                     bool presence) {
        TGanttPopupStates s;
        s.DelBoxVisible = delVisible;
        s.DelBoxTag = tag;
        s.DelBoxCaption = std::move(caption);
        s.AddIncidence = s.AddIncidenceType = s.DelBox = consultingCell;
        s.AddTask = addTask;
        s.SetPresence = presence;
        return s;
    };
    const TCase cases[] = {
        // Consulting: the delete command names the box's type; shown for task-like boxes and
        // incidences only; the day commands need a cell.
        {false, tpTarea, 3, states(true, tpTarea, "Eliminar Tarea", true, false, false)},
        {false, tpIncidencia, 3, states(true, tpIncidencia, "Eliminar Incidencia", true, false, false)},
        {false, tpCobertura, 2, states(true, tpCobertura, "Eliminar Cobertura", true, false, false)},
        {false, tpHorario, 2, states(false, tpHorario, "Eliminar Horario", true, false, false)},
        {false, tpVacaciones, 2, states(false, tpVacaciones, "Eliminar Vacaciones", true, false, false)},
        {false, std::nullopt, 4, states(false, 0, "", true, false, false)},
        {false, tpTarea, 0, states(true, tpTarea, "Eliminar Tarea", false, false, false)},
        {false, std::nullopt, -1, states(false, 0, "", false, false, false)},
        // Editing: the delete command hides and keeps its caption; adding a task needs a cell,
        // confirming presence a work box.
        {true, tpTarea, 3, states(false, 0, "", false, true, true)},
        {true, tpHorario, 3, states(false, 0, "", false, true, true)},
        {true, tpIncidencia, 3, states(false, 0, "", false, true, false)},
        {true, tpLibre, 0, states(false, 0, "", false, false, false)},
        {true, std::nullopt, 3, states(false, 0, "", false, true, false)},
    };
    for (const TCase& c : cases) {
        TBasicPoint box;
        if (c.BoxType) box.SetType(*c.BoxType);
        EXPECT_EQ(GanttPopupStates(c.Editing, c.BoxType ? &box : nullptr, c.Column), c.Expected)
            << "editing " << c.Editing << ", type " << (c.BoxType ? *c.BoxType : -1) << ", column " << c.Column;
    }
}

TEST(PlannViewRulesTest, TheTreeSelectionOffersTheCommandsOfItsClass) {
    TTreeSelectionStates post;
    post.CoverageVisible = true;
    EXPECT_EQ(TreeSelectionStates(true, bcPlaza), post);
    TTreeSelectionStates employee;
    employee.OccupationVisible = employee.DelaysEnabled = true;
    EXPECT_EQ(TreeSelectionStates(false, bcEmpleado), employee);
    employee.ReplanifyVisible = true;
    EXPECT_EQ(TreeSelectionStates(true, bcEmpleado), employee);
    EXPECT_EQ(TreeSelectionStates(true, bcPlan), TTreeSelectionStates{});
}

TEST(PlannViewRulesTest, ReportPagesAreFoundByTabAndOnlyTheFreePostsHideShowActivity) {
    const char* tabs[] = {"Horarios", "Empleados libres", "Plazas libres", "Contadores semana",
                          "Contadores mes"};
    ASSERT_EQ(ReportPages().size(), std::size(tabs));
    for (size_t i = 0; i < std::size(tabs); ++i) {
        EXPECT_EQ(ReportPageIndex(tabs[i]), static_cast<int>(i)) << tabs[i];
        const TReportPage& page = ReportPages()[i];
        const bool freePosts = std::string(tabs[i]) == "Plazas libres";
        EXPECT_EQ(page.HideShowActivity, freePosts) << tabs[i];
        EXPECT_EQ(page.Data == TReportData::FreeActivities, freePosts) << tabs[i];
    }
    EXPECT_EQ(ReportPageIndex("Propiedades"), -1);
    EXPECT_EQ(ReportPageIndex("Asignación horarios"), -1);
    EXPECT_EQ(ReportPageIndex("Cobertura puestos"), -1);
}

} // namespace
