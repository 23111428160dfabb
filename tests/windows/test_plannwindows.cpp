// The plan windows of the window services: the Gantt analysis window keeps its rows in the order
// given, leaves out the point types it hides and carries its own menu; the day and interval dialogs
// answer for the client plan manager.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMenuBar>
#include <QToolButton>

#include "Basicbox.h"
#include "Frmganttviewer.h"
#include "Ganttmgr.h"
#include "Guitest.h"
#include "Menumouse.h"
#include "Menus.h"
#include "Plannwindows.h"
#include "Windowservices.h"

namespace {

class PlannWindowsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        InstallPlannWindows();
    }
    void TearDown() override {
        WindowServices.Clear();
        GuiTest::TearDown();
    }
};

TEST_F(PlannWindowsTest, AnalysisWindowKeepsItsRowsInOrderAndHidesItsTypes) {
    std::vector<std::unique_ptr<TBasicBox>> boxes;
    const auto one = [&boxes](short type, int day = 13) {
        auto box = std::make_unique<TBasicBox>();
        box->SetInicio(TFecha(EncodeDateTime(2006, 3, day, 8, 0, 0, 0)));
        box->SetDuration(TDuration(3600));
        box->SetType(type);
        boxes.push_back(std::move(box));
        return TBasicPointMgr::TPointList{boxes.back().get()};
    };
    TGanttAnalysis analysis;
    analysis.Section = "GanttHorariosCovereds";
    analysis.Caption = "Ocupación de Ana";
    analysis.HiddenTypes = {tpFestivo, tpFestivoLaboral, tpVacaciones};
    analysis.Rows = {{1, "Zeta", "(horario)", one(tpHorario)},
                     {2, "* Alfa", "(tareas)", one(tpTarea)},
                     {3, "Alfa", "(tareas asignadas)", one(tpTarea, 31)}};
    bool shown = false;
    runner.Form([&](TForm& form) {
        auto& viewer = dynamic_cast<TGanttViewer&>(form);
        shown = true;
        EXPECT_EQ(viewer.Caption(), "Ocupación de Ana");
        EXPECT_FALSE(viewer.tbOrder->isEnabled());
        EXPECT_FALSE(viewer.miOrdenacion->Enabled);
        TGanttMgr* gantt = viewer.GetGanttMgr();
        EXPECT_EQ(gantt->GetSection(), "GanttHorariosCovereds");
        ASSERT_EQ(gantt->Count(), 3u);
        for (unsigned row = 0; row < 3; ++row) {
            EXPECT_EQ(gantt->LinkResource(row)->m_Id, row + 1);
            EXPECT_EQ(gantt->LinkResource(row)->m_Code2, analysis.Rows[row].Code2);
        }
        const TTimePointTypes mask(static_cast<uint32_t>(gantt->GetEnabledPoints()));
        for (TTimePointType hidden : analysis.HiddenTypes)
            EXPECT_FALSE(mask.Contains(hidden)) << int(hidden);
        EXPECT_TRUE(mask.Contains(tpIncidencia));

        // It opens in the view of its settings (two weeks, a day a column), its days sharing
        // the grid's width once the window has its size.
        QCoreApplication::processEvents();
        EXPECT_EQ(gantt->GetModeView(), 5);
        EXPECT_EQ(gantt->GetCellMode(), 1);
        EXPECT_EQ(gantt->GetLastViewDay().DaysBetween(gantt->GetFirstViewDay()) / 86400, 13);
        const int cols = viewer.Grid->ColCount();
        ASSERT_EQ(cols, 15);
        const int room = viewer.Grid->ClientWidth() - viewer.Grid->ColWidths(0) - cols;
        EXPECT_GT(room / (cols - 1), 24);
        EXPECT_EQ(viewer.Grid->ColWidths(1), (room + cols - 2) / (cols - 1));

        // Shown on its own, it carries its own menu, the order off as its button is; a point type
        // chosen there is shown or hidden, and the menu shows its check mark as it is now.
        QMenuBar* bar = viewer.OwnMenuBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(BarTitles(bar), "&Opciones,A&grupaciones,-&Orden y filtros");
        const auto incidences = [gantt] {
            return TTimePointTypes(static_cast<uint32_t>(gantt->GetVisiblePoints())).Contains(tpIncidencia);
        };
        const bool before = incidences();
        ClickEntry(OpenMenu(bar, "&Opciones"), "Mostrar incidencias");
        EXPECT_NE(incidences(), before);
        QMenu* options = OpenMenu(bar, "&Opciones");
        ASSERT_NE(options, nullptr);
        ASSERT_NE(EntryOf(options, "Mostrar incidencias"), nullptr);
        EXPECT_EQ(EntryOf(options, "Mostrar incidencias")->isChecked(), !before);
        options->close();
    });
    WindowServices.ShowGanttAnalysis(analysis);
    EXPECT_TRUE(shown);
}

TEST_F(PlannWindowsTest, DayAndIntervalDialogsAnswerThePlanManager) {
    runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
    TDateTime day = EncodeDate(2006, 3, 15);
    EXPECT_FALSE(WindowServices.GetDate(day, " Fecha de confirmación"));
    EXPECT_EQ(runner.Forms().back(), "TSelDateTime");
    runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
    TFecha start(EncodeDate(2006, 3, 15)), end(EncodeDate(2006, 12, 31));
    EXPECT_FALSE(
        WindowServices.GetDateInterval(nullptr, "GANTT_WORKERS", 0, start, end, "Intervalo horarios"));
    EXPECT_EQ(runner.Forms().back(), "TGetInterval");
}

} // namespace
