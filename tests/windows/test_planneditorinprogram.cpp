// The plan editor inside the program, over the plan windows' own wiring: a database holding a
// generated month (employees with contracts on rotating shifts, posts needing them), the program
// connected to it, the master plan opened from the main window, taken for editing and planned.
// Then both Gantt pages name their columns in every grouping and tell the real interval of their
// data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QTabWidget>

#include "Cellrecorder.h"
#include "Connectionmgrc.h"
#include "Controlmgrs.h"
#include "Dockablescontrol.h"
#include "Fplannbrowser.h"
#include "Fplanneditor.h"
#include "Maincommands.h"
#include "Mainformtest.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannwindows.h"
#include "Plannworkload.h"
#include "Windowservices.h"

namespace {

class PlannEditorInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // The database of the working folder, filled before the program connects to it. Its first
        // start makes the real plan of the clock's year: a year before the month, so that the
        // month's plan is the real plan of its own year.
        SetClock([] { return EncodeDateTime(2023, 6, 1, 9, 0, 0, 0); });
        if (std::FILE* f = std::fopen(Database.c_str(), "ab")) std::fclose(f);
        ASSERT_TRUE(ControlMgrs::Init()) << MessagesMgr->PopMessages();
        plannworkload::TShape shape;
        shape.Employees = 12;
        shape.Posts = 3;
        shape.Months = 1;
        shape.Professions = 2;
        shape.Groups = 2;
        Workload = plannworkload::Generate(shape);
        ControlMgrs::Reset(false);
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
        // The program runs in the month: the view window and the master plan are its year's.
        SetClock([] { return EncodeDateTime(2024, 1, 10, 9, 0, 0, 0); });
        // The plan windows' wiring, as the program installs it.
        InstallPlannWindows();
        InstallPlannWindowsOfEditor();
        InstallMainCommands();
    }
    void TearDown() override {
        // The editor closed, then the program disconnected, as its user leaves it.
        if (auto* editor = Form ? qobject_cast<TPlannEditor*>(Form->m_PlannEditor.data()) : nullptr) {
            if (editor->IsModified()) runner.Box(IDYES); // "Se han detectado cambios en el plan..."
            editor->Close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form && ConnectionMgrC && ConnectionMgrC->IsConnected()) Connect();
        if (Form) Form->Free();
        Form = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TBasicForm::m_StatusBar = nullptr;
        MainCommands.Clear();
        WindowServices.Clear();
        TDockablesRegistry::RegisterFactory(nullptr);
        MainFormTest::TearDown();
        SetClock(nullptr);
    }

    plannworkload::TWorkload Workload;
};

TEST_F(PlannEditorInProgramTest, GanttPagesNameTheirColumnsAndTheDataIntervalAfterAPlanningRun) {
    Open();
    Form->resize(1100, 700);
    Form->show();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
    Form->Action("Act_MasterPlann")->Execute();
    auto* editor = qobject_cast<TPlannEditor*>(Form->m_PlannEditor.data());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->OrigPlann()->GetRef(), Workload.Plann);
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    runner.Box(IDYES);
    editor->Act_Planify->Execute();
    int tasks = 0;
    for (const auto& [id, planned] : editor->WorkPlann()->GetPlanifiedWorkers())
        for (const TBasicPoint* p : planned->GetPoints())
            tasks += p->GetType() == tpTarea;
    ASSERT_GT(tasks, 0);

    for (QWidget* page : {editor->tsGanttWorkers, editor->tsGanttNeeds}) {
        editor->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
        TGanttViewer* gantt = page == editor->tsGanttWorkers ? editor->WorkersGantt() : editor->ActivitiesGantt();
        ASSERT_NE(gantt, nullptr);
        TGanttMgr* mgr = gantt->GetGanttMgr();
        ASSERT_GT(mgr->Count(), 0u);
        // The data: from the earliest start to the latest end of the rows' points.
        TFecha first, last;
        for (unsigned r = 0; r < mgr->Count(); ++r)
            for (const TBasicPoint* p : mgr->LinkResource(r)->GetPoints()) {
                if (first.IsZero() || p->GetInicio() < first) first = p->GetInicio();
                if (p->EndValue() > last.Value()) last = TFecha(p->EndValue());
            }
        const std::string interval = " Datos: " + first.ToString("dd mmm yy - ") + last.ToString("dd mmm yy");
        EXPECT_EQ(Panel(1), interval);
        EXPECT_EQ(first.Year(), 2024);
        EXPECT_EQ(last.Year(), 2024);
        for (TAction* view : {gantt->Act_ViewAll, gantt->Act_ViewDay, gantt->Act_ViewWeek, gantt->Act_View2Weeks,
                              gantt->Act_ViewMonth, gantt->Act_QuarterYear}) {
            SCOPED_TRACE(view->Caption);
            ASSERT_TRUE(view->Execute());
            QApplication::processEvents();
            // "Horas" where the hours are not under the labels already.
            EXPECT_EQ(gantt->Act_ShowGridHours->Enabled, mgr->GetModeView() >= 2);
            ASSERT_GT(gantt->Grid->ColCount(), 1);
            for (int c = 1; c < std::min(gantt->Grid->ColCount(), 40); ++c) {
                TCellRecorder canvas;
                TGanttRect cell(gantt->Grid->CellRect(c, 0));
                cell.Deflate(1);
                mgr->DrawTitleCol(&canvas, c - 1, cell);
                const std::vector<std::string> labels = canvas.Labels();
                ASSERT_FALSE(labels.empty()) << "column " << c;
                EXPECT_NE(labels[0].find_first_of("0123456789"), std::string::npos) << labels[0];
                if (mgr->GetCellMode() == 1 && mgr->HoursInHeader()) {
                    ASSERT_GT(labels.size(), 1u) << "column " << c;
                    EXPECT_EQ(labels[1], "0");
                }
            }
            EXPECT_EQ(Panel(1), interval);
        }
        // The hours asked for in a week: under each day's name.
        ASSERT_TRUE(gantt->Act_ViewWeek->Execute());
        ASSERT_TRUE(gantt->Act_ShowGridHours->Execute());
        EXPECT_TRUE(mgr->HoursInHeader());
        TCellRecorder canvas;
        TGanttRect cell(gantt->Grid->CellRect(1, 0));
        cell.Deflate(1);
        mgr->DrawTitleCol(&canvas, 0, cell);
        ASSERT_GT(canvas.Labels().size(), 2u);
        EXPECT_EQ(canvas.Labels()[1], "0");
        gantt->Act_ShowGridHours->Execute();
    }
}

} // namespace
