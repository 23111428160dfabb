// The plan editor's decisions over the whole client start-up: binding and the lock, the control
// rule, the planning run's confirmation and parameters, include and exclude, saving and
// cancelling, the movement links, the change announcements of other plans, the properties texts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../gantt/Fakeganttgrid.h"
#include "../planning/test_plannsupport.h"
#include "Clientstartupsupport.h"
#include "Ganttmgr.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Planneditcore.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Plannmgrc.h"
#include "Windowservices.h"

using namespace clienttest;
using workertest::Day;

namespace {

// The plan manager whose saves can be refused and whose edit services answer as told.
class TEditorPlannMgrC : public TPlannMgrC {
public:
    bool RefuseSave = false;
    std::optional<bool> ServiceAnswer;
    std::vector<TService> Services;
    bool SaveObject(TBasicObject* object) override { return !RefuseSave && TPlannMgrC::SaveObject(object); }

protected:
    bool iCallService(TService service, std::string& text) override {
        Services.push_back(service);
        if (!ServiceAnswer) return TPlannMgrC::iCallService(service, text);
        text.clear();
        return *ServiceAnswer;
    }
};

// The editor with its window's hooks recorded.
class TRecordingEditor : public TPlannEditorCore {
public:
    TRecordingEditor() : Gantt(&Grid) {}
    bool Answer = false;
    std::vector<std::string> Questions;
    std::vector<std::string> Logs;
    int Trees = 0;
    int Rebuilds = 0;
    int Redraws = 0;
    // Each time the views let go: whether the employee Gantt did, and the copy as it was then.
    struct TRelease {
        bool Workers;
        const TPlann* Copy;
        TFecha CopyStart;
    };
    std::vector<TRelease> Releases;
    std::vector<int64_t> DroppedRows;
    std::vector<std::string> Stops;
    // The picker's titles and candidates; it answers with the candidate of Pick (none below 0).
    std::vector<std::string> PickTitles;
    std::vector<TBasicPoint*> Candidates;
    int Pick = -1;
    TFakeGanttGrid Grid;
    TGanttMgr Gantt;

protected:
    bool vConfirm(const std::string& text) override {
        Questions.push_back(text);
        return Answer;
    }
    void vShowLog(const std::string& text) override { Logs.push_back(text); }
    void vRefreshTree() override { ++Trees; }
    void vRebuildGanttPage() override { ++Rebuilds; }
    void vReleaseViews(bool workers) override {
        Releases.push_back({workers, WorkPlann(), WorkPlann() ? WorkPlann()->GetStart() : TFecha()});
        if (workers) Gantt.ClearList();
    }
    void vDelGanttResource(int64_t id) override {
        DroppedRows.push_back(id);
        Gantt.DelResource(static_cast<int32_t>(id));
    }
    TGanttMgr* vGanttWorkersMgr() override { return &Gantt; }
    void vRedrawGanttWorkers() override { ++Redraws; }
    void vStop(const std::string& text) override { Stops.push_back(text); }
    TBasicPoint* vSelectTask(const std::string& title, const std::vector<TBasicPoint*>& candidates) override {
        PickTitles.push_back(title);
        Candidates = candidates;
        return Pick >= 0 && Pick < int(candidates.size()) ? candidates[size_t(Pick)] : nullptr;
    }
};

class PlannEditorCoreTest : public PlannClientTest<TEditorPlannMgrC> {
protected:
    void TearDown() override {
        WindowServices.Clear();
        PlannClientTest::TearDown();
    }
    // An editor bound to the real plan (one more load of it, given back when it goes).
    std::unique_ptr<TRecordingEditor> Editor() {
        auto editor = std::make_unique<TRecordingEditor>();
        editor->SetParams(PlannC->LoadPlannReal());
        return editor;
    }
};

TEST_F(PlannEditorCoreTest, ModesFollowTheLockAndTheControlRule) {
    auto editor = Editor();
    ASSERT_TRUE(editor->HasPlan());
    EXPECT_NE(editor->WorkPlann(), Real);
    EXPECT_EQ(editor->WorkPlann()->GetRef(), Real->GetRef());
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));
    EXPECT_EQ(editor->Trees, 1);

    TPlannEditorStates consulting;
    consulting.Refresh = consulting.Editar = consulting.AddIncidence = consulting.AddIncidenceType = true;
    consulting.Links = true;
    EXPECT_EQ(editor->States(), consulting);
    // A change in consulting mode never marks the copy.
    editor->SetActivityControls(true);
    EXPECT_FALSE(editor->IsModified());

    editor->Edit();
    ASSERT_TRUE(editor->IsEditing());
    TPlannEditorStates editing;
    editing.Planify = editing.Reorganize = editing.Cancel = editing.FixTasks = editing.Pickers = true;
    EXPECT_EQ(editor->States(), editing);
    editor->SetActivityControls(true);
    editing.Save = editing.ModifiedMark = true;
    EXPECT_EQ(editor->States(), editing);

    // A second editor on the same plan stays consulting.
    auto second = Editor();
    second->Edit();
    EXPECT_FALSE(second->IsEditing());
    EXPECT_EQ(second->States(), consulting);
    MessagesMgr->PopMessages();

    // Binding another plan while editing gives the lock back.
    editor->SetParams(nullptr);
    EXPECT_FALSE(editor->HasPlan());
    second->Edit();
    EXPECT_TRUE(second->IsEditing());
    // Without a plan no command is enabled, and going away unlocks and unloads nothing.
    EXPECT_EQ(editor->States(), TPlannEditorStates{});
    editor->Edit();
    editor->Planify(true);
    EXPECT_FALSE(editor->IsEditing());
    editor.reset();
    EXPECT_TRUE(second->IsEditing());
}

TEST_F(PlannEditorCoreTest, SaveAndCancelLeaveEditModeOnlyWhenTheyShould) {
    auto editor = Editor();
    editor->Edit();
    editor->SetValidity(Day(2005, 12, 1), Day(2007, 1, 31), false);
    ASSERT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->Params()->GetToDate(), Day(2007, 2, 1));
    EXPECT_FALSE(editor->Params()->GetReassignPosts());
    editor->SetInitPlanify(TFecha(Day(2006, 2, 3).Value() + 3600));
    EXPECT_EQ(editor->Params()->GetFromDate(), Day(2006, 2, 3));

    // A refused save keeps the lock, the mode and the mark.
    PlannC->RefuseSave = true;
    editor->Save();
    EXPECT_TRUE(editor->IsEditing());
    EXPECT_TRUE(editor->IsModified());

    // Cancelling with changes takes a fresh copy of the cached plan and unlocks.
    editor->Cancel();
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->WorkPlann()->GetEnd(), Real->GetEnd());
    auto other = Editor();
    other->Edit();
    EXPECT_TRUE(other->IsEditing());
    other->Cancel();

    // A save that goes through unlocks, leaves edit mode and reaches the cached plan.
    PlannC->RefuseSave = false;
    editor->Edit();
    editor->SetValidity(Day(2005, 12, 1), Real->GetEnd(), true);
    editor->Save();
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(Real->GetStart(), Day(2005, 12, 1));
    other->Edit();
    EXPECT_TRUE(other->IsEditing());
    EXPECT_EQ(other->WorkPlann()->GetStart(), Day(2005, 12, 1));
}

TEST_F(PlannEditorCoreTest, PlanningAsksOnlyForTheFullRun) {
    auto editor = Editor();
    editor->Planify(false); // consulting: nothing
    EXPECT_TRUE(editor->Questions.empty());
    editor->Edit();
    editor->Answer = false;
    editor->Planify(false);
    ASSERT_EQ(editor->Questions.size(), 1u);
    EXPECT_EQ(editor->Questions[0],
              "Atención, este proceso eliminará los cambios manuales realizados\r\n¿Desea continuar?");
    EXPECT_FALSE(editor->IsModified());

    editor->Planify(true);
    EXPECT_EQ(editor->Questions.size(), 1u);
    EXPECT_FALSE(editor->Params()->IsPlanify());
    editor->Answer = true;
    editor->Planify(false);
    EXPECT_EQ(editor->Questions.size(), 2u);
    EXPECT_TRUE(editor->Params()->IsPlanify());
}

TEST_F(PlannEditorCoreTest, DoubleClickIncludesOrExcludesOnlyInEditMode) {
    auto editor = Editor();
    PlannC->ServiceAnswer = true;
    // Consulting mode and node icons: nothing.
    EXPECT_EQ(editor->ToggleObject(bcEmpleado, 77, TPlannEditorCore::IconExcluded), TPlannEditorCore::IconExcluded);
    editor->Edit();
    EXPECT_EQ(editor->ToggleObject(bcEmpleado, 77, TPlannEditorCore::IconNode), TPlannEditorCore::IconNode);
    EXPECT_TRUE(PlannC->Services.empty());

    EXPECT_EQ(editor->ToggleObject(bcEmpleado, 77, TPlannEditorCore::IconExcluded), TPlannEditorCore::IconIncluded);
    EXPECT_TRUE(editor->WorkPlann()->Contain(bcEmpleado, 77));
    EXPECT_FALSE(Real->Contain(bcEmpleado, 77));
    EXPECT_EQ(editor->ObjectIcon(bcEmpleado, 77), TPlannEditorCore::IconIncluded);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->ToggleObject(bcEmpleado, 77, TPlannEditorCore::IconIncluded), TPlannEditorCore::IconExcluded);
    EXPECT_EQ(editor->ObjectIcon(bcEmpleado, 77), TPlannEditorCore::IconExcluded);
    EXPECT_EQ(PlannC->Services, (std::vector<TPlannMgrC::TService>{TPlannMgrC::svPlanifyObject,
                                                                   TPlannMgrC::svPlanifyObject}));
}

TEST_F(PlannEditorCoreTest, MovementLinksOpenTheDialogOfTheirTypeForTheEditorsPlan) {
    auto editor = Editor();
    std::vector<std::pair<TTimePointType, int32_t>> asked;
    WindowServices.OnMovementDialog = [&](TWindowRef, TTimePointType type, int32_t& employee, TPlanifyRest&, const TMovementAccept&) {
        asked.emplace_back(type, employee);
        return false;
    };
    editor->Cancel(); // unchanged: empties the pending pages
    for (TTimePointType type : {tpVacaciones, tpBajaLaboral, tpCobertura, tpCambioPlaza}) {
        editor->Movement(type);
        EXPECT_TRUE(editor->PendingGantt().empty()) << int(type);
    }
    editor->Movement(tpReduccionJornada);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));
    editor->Movement(tpAumentoJornada);
    EXPECT_EQ(asked, (std::vector<std::pair<TTimePointType, int32_t>>{{tpVacaciones, 0},
                                                                      {tpBajaLaboral, 0},
                                                                      {tpCobertura, 0},
                                                                      {tpCambioPlaza, 0},
                                                                      {tpReduccionJornada, 0},
                                                                      {tpAumentoJornada, 0}}));
    EXPECT_TRUE(editor->Logs.empty());

    // A refused movement's error text reaches the log.
    WindowServices.OnMovementDialog = [](TWindowRef, TTimePointType, int32_t& employee, TPlanifyRest&, const TMovementAccept&) {
        employee = 987654;
        return true;
    };
    PlannC->ServiceAnswer = false;
    MessagesMgr->PushMessage("ERR - rechazado");
    editor->Movement(tpBajaLaboral);
    ASSERT_EQ(editor->Logs.size(), 1u);
    EXPECT_NE(editor->Logs[0].find("rechazado"), std::string::npos);
}

TEST_F(PlannEditorCoreTest, MovementDialogsProposeDaysOfTheEditorsPlan) {
    // Next year's plan worked on in March: the dialogs open on its first week, not on today's.
    Real->SetStart(Day(2007, 1, 1));
    Real->SetEnd(Day(2007, 12, 31));
    auto editor = Editor();
    editor->SetParams(nullptr);
    editor->SetParams(Real);
    std::vector<std::pair<TFecha, TFecha>> proposed;
    WindowServices.OnMovementDialog = [&](TWindowRef, TTimePointType, int32_t&, TPlanifyRest& record, const TMovementAccept&) {
        proposed.emplace_back(record.GetInitWorkRest(), record.GetEndWork());
        return false;
    };
    for (TTimePointType type :
         {tpVacaciones, tpBajaLaboral, tpCobertura, tpCambioPlaza, tpReduccionJornada, tpAumentoJornada})
        editor->Movement(type);
    ASSERT_EQ(proposed.size(), 6u);
    for (const auto& [from, to] : proposed) {
        EXPECT_EQ(from, Day(2007, 1, 1));
        EXPECT_EQ(to, Day(2007, 1, 7));
    }
    // This year's plan: today's week, as always.
    Real->SetStart(Day(2006, 1, 1));
    Real->SetEnd(Day(2006, 12, 31));
    proposed.clear();
    editor->Movement(tpVacaciones);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], std::make_pair(Day(2006, 3, 15), Day(2006, 3, 19)));
}

TEST_F(PlannEditorCoreTest, AnnouncementsOfOtherPlansLeaveTheWorkingCopyAlone) {
    auto editor = Editor();
    editor->Edit();
    editor->SetValidity(Day(2005, 6, 1), Real->GetEnd(), true);
    const int rebuilds = editor->Rebuilds;

    CallBacksMgr->Call(nullptr, TCallbackType(2), bcPlan, Real->GetRef() + 1000);
    CallBacksMgr->Call(nullptr, TCallbackType(3), bcPlan, Real->GetRef());
    EXPECT_EQ(editor->WorkPlann()->GetStart(), Day(2005, 6, 1));
    EXPECT_EQ(editor->Rebuilds, rebuilds);

    // Its own plan announced: the copy takes the cached plan again and the page is rebuilt.
    CallBacksMgr->Call(Real, TCallbackType(2), bcPlan, Real->GetRef());
    EXPECT_EQ(editor->WorkPlann()->GetStart(), Real->GetStart());
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));
    EXPECT_GT(editor->Rebuilds, rebuilds);

    // A resource removed from the working copy drops its Gantt row.
    CallBacksMgr->Call(editor->WorkPlann(), TCallbackType(4), bcPlan, 55);
    EXPECT_EQ(editor->DroppedRows, (std::vector<int64_t>{55}));
}

// The editor holds one load of its plan: bound to another plan (as the plan browser's
// "Planificar" does) it gives the previous one back, which no one else showing it leaves the
// caches; the same plan bound again, or a cancel, keeps its one load.
TEST_F(PlannEditorCoreTest, RebindingGivesThePreviousPlanBack) {
    std::vector<int32_t> others;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TPlann> plan(PlannMgr->CreatePlann(Real->GetStart()));
        ASSERT_TRUE(PlannMgr->SaveObject(plan.get()));
        others.push_back(plan->GetRef());
    }
    TRecordingEditor editor;
    editor.SetParams(PlannC->LoadPlann(others[0]));
    editor.SetParams(PlannC->LoadPlann(others[0]));
    editor.Edit();
    editor.SetActivityControls(true);
    editor.Cancel();
    ASSERT_EQ(editor.OrigPlann()->GetRef(), others[0]);
    EXPECT_TRUE(PlannMgr->ObjectExists(others[0], true));
    editor.SetParams(PlannC->LoadPlann(others[1]));
    EXPECT_FALSE(PlannC->ObjectExists(others[0], true));
    EXPECT_FALSE(PlannMgr->ObjectExists(others[0], true));
    EXPECT_TRUE(PlannMgr->ObjectExists(others[1], true));
    editor.Unbind();
    EXPECT_FALSE(PlannMgr->ObjectExists(others[1], true));
    // The real plan of the year stays for the other windows.
    editor.SetParams(PlannC->LoadPlannReal());
    editor.SetParams(nullptr);
    EXPECT_TRUE(PlannMgr->ObjectExists(Real->GetRef(), true));
}

TEST_F(PlannEditorCoreTest, PropertiesAndStoredMarks) {
    auto editor = Editor();
    Real->SetStart(Day(2024, 1, 1));
    Real->SetEnd(Day(2024, 12, 31));
    Real->SetInitPlanify(Day(2024, 3, 1));
    Real->SetMaster(false);
    editor->SetParams(nullptr);
    editor->SetParams(Real);
    const TPlannProperties p = editor->Properties();
    EXPECT_EQ(p.Interval, "01/01/2024 - 31/12/2024");
    EXPECT_EQ(p.Real, "Sí");
    EXPECT_EQ(p.Director, "No");
    EXPECT_EQ(p.Code, Real->GetCode());
    EXPECT_EQ(p.InitPlanify, Day(2024, 3, 1));
    EXPECT_EQ(editor->Params()->GetFromDate(), Day(2024, 3, 1));
    EXPECT_EQ(editor->Params()->GetToDate(), Day(2025, 1, 1));

    // Binding the same plan again replaces the copy: the tree stays, but every view read the copy
    // that went, so both Gantt pages are pending and the page on screen is rebuilt.
    const int trees = editor->Trees;
    editor->Cancel(); // unchanged: empties the pending pages
    const int rebuilds = editor->Rebuilds;
    editor->SetParams(Real);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));
    EXPECT_EQ(editor->Rebuilds, rebuilds + 1);
    EXPECT_EQ(editor->Trees, trees);
    // Bound to no plan, the views let go of the copy as well.
    editor->Cancel();
    editor->SetParams(nullptr);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));
    EXPECT_EQ(editor->Rebuilds, rebuilds + 2);
    editor->SetParams(Real);
    EXPECT_EQ(editor->Trees, trees + 1);
    // A new classification filter rebuilds the tree and both Gantt pages.
    editor->Cancel();
    editor->RefreshFilter();
    EXPECT_EQ(editor->Trees, trees + 2);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));

    struct TMark {
        const char* Text;
        bool Mark;
    };
    for (const TMark& m : {TMark{"0", false}, TMark{"1", true}, TMark{"", true}, TMark{"sí", true},
                           TMark{"2", true}, TMark{"0x", true}})
        EXPECT_EQ(TPlannEditorCore::ReadMark(m.Text), m.Mark) << m.Text;
    EXPECT_EQ(TPlannEditorCore::WriteMark(false), "0");
}

// The commands of the Gantt pages over an employee planned in the working copy.
class PlannEditorViewsTest : public PlannEditorCoreTest {
protected:
    void SetUp() override {
        PlannEditorCoreTest::SetUp();
        Emp = NamedWorker("E1", "Ruiz Gil, Ana")->GetRef();
        Post = NewPost("P1")->GetRef();
        // Loading a plan fetches its posts into their client manager.
        ASSERT_NE(ActivityC->GetObjectA(Post, true), nullptr);
        editor = Editor();
        TPlann* copy = editor->WorkPlann();
        copy->AddObjectClass(bcEmpleado, Emp);
        copy->AddWorker(Emp);
        Planned = plantest::Item(At(2, 8), 3600, tpTarea, Post);
        Planned->SetWorker(Emp);
        copy->AddItemWorker(Emp, Planned);
        copy->AddObjectClass(bcPlaza, Post);
        copy->AddFreeTask(Post, plantest::Task(Post, At(3, 9), 3600));
        copy->AddFreeTask(Post, plantest::Task(Post, At(3, 15), 1800));
        editor->Gantt.AddResource(copy->GetWorker(Emp));
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        editor.reset();
        PlannEditorCoreTest::TearDown();
    }
    static int64_t At(int day, int hour) { return workertest::At(2006, 3, day, hour).Value(); }

    std::unique_ptr<TRecordingEditor> editor;
    int32_t Emp = 0;
    int32_t Post = 0;
    TItemPlann* Planned = nullptr;
};

TEST_F(PlannEditorViewsTest, AddingATaskOffersTheDaysFreeTasksOfTheProfessions) {
    editor->AddTask(Emp, TFecha(At(3, 0)));
    EXPECT_TRUE(editor->PickTitles.empty()) << "consulting mode";
    editor->Edit();

    // A day without free tasks: the stop box, nothing sent.
    editor->AddTask(Emp, TFecha(At(4, 0)));
    EXPECT_EQ(editor->Stops, std::vector<std::string>{"No hay tareas libres el día 04/03/2006 00:00"});
    EXPECT_TRUE(editor->PickTitles.empty());
    // A row without a planned object or an employee that does not load: nothing.
    editor->AddTask(NewWorker("E2")->GetRef(), TFecha(At(3, 0)));
    editor->AddTask(987654, TFecha(At(3, 0)));
    EXPECT_EQ(editor->Stops.size(), 1u);
    EXPECT_TRUE(editor->PickTitles.empty());

    // The day's two tasks offered; none picked: nothing sent.
    editor->AddTask(Emp, TFecha(At(3, 0)));
    EXPECT_EQ(editor->PickTitles, std::vector<std::string>{"Seleccionar tarea"});
    ASSERT_EQ(editor->Candidates.size(), 2u);
    EXPECT_EQ(editor->Candidates[0]->StartValue(), At(3, 9));
    EXPECT_TRUE(PlannC->Services.empty());

    // Picked: the assignment goes out and the views follow.
    PlannC->ServiceAnswer = true;
    editor->Pick = 1;
    const int rebuilds = editor->Rebuilds;
    editor->AddTask(Emp, TFecha(At(3, 0)));
    EXPECT_EQ(PlannC->Services, std::vector<TPlannMgrC::TService>{TPlannMgrC::svAssignTask});
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->PendingGantt().count(TPlannEditorCore::GanttActivities));
    EXPECT_EQ(editor->Rebuilds, rebuilds + 1);
    EXPECT_GT(editor->Redraws, 0);
}

TEST_F(PlannEditorViewsTest, BoxCommandsActOnlyWhereTheyShould) {
    PlannC->ServiceAnswer = true;
    // Consulting: fixing, presence and moving do nothing; deleting sends planned items only.
    editor->FixTasks(Emp);
    editor->SetPresence(Planned);
    TMoveBoxes move;
    move.SourceBox = Planned;
    move.SourceResource = editor->WorkPlann()->GetWorker(Emp);
    editor->MoveBoxes(move);
    // A drag says why it moved nothing.
    ASSERT_EQ(editor->Logs.size(), 1u);
    EXPECT_EQ(editor->Logs[0], "Las tareas sólo se mueven con el plan en edición: pulse \"Editar\".");
    editor->Logs.clear();
    EXPECT_FALSE(Planned->GetDone());
    EXPECT_FALSE(Planned->GetFixed());
    TBasicBox plain;
    plain.SetType(tpTarea);
    editor->DelBox(&plain);
    editor->DelBox(nullptr);
    EXPECT_TRUE(PlannC->Services.empty());
    editor->DelBox(Planned);
    EXPECT_EQ(PlannC->Services, std::vector<TPlannMgrC::TService>{TPlannMgrC::svDelBoxPlann});
    EXPECT_FALSE(editor->IsModified()) << "consulting mode never marks the copy";

    editor->Edit();
    PlannC->Services.clear();
    editor->FixTasks(987654); // no such row: nothing
    EXPECT_FALSE(editor->IsModified());
    editor->FixTasks(Emp);
    EXPECT_TRUE(Planned->GetFixed());
    EXPECT_TRUE(editor->IsModified());
    // Presence only for a planned work item.
    TItemPlann incidence;
    incidence.SetState(tpIncidencia);
    editor->SetPresence(&incidence);
    EXPECT_FALSE(incidence.GetDone());
    editor->SetPresence(Planned);
    EXPECT_TRUE(Planned->GetDone());
    editor->MoveBoxes(move);
    EXPECT_EQ(PlannC->Services, std::vector<TPlannMgrC::TService>{TPlannMgrC::svMoveItems});

    // Before each edit goes out, the post Gantt and the reports let go of the copy; the employee
    // rows stay, to be refreshed from the reply.
    EXPECT_EQ(editor->Releases.size(), 2u);
    for (const auto& release : editor->Releases)
        EXPECT_FALSE(release.Workers);
    EXPECT_EQ(editor->Gantt.GetResourcesID(), std::vector<int32_t>{Emp});
    // A refused edit: its error text reaches the log.
    PlannC->ServiceAnswer = false;
    MessagesMgr->PushMessage("ERR - sin cambios");
    editor->MoveBoxes(move);
    ASSERT_EQ(editor->Logs.size(), 1u);
    EXPECT_NE(editor->Logs[0].find("sin cambios"), std::string::npos);
}

TEST_F(PlannEditorViewsTest, AnalysesAndTheSchedulesTitleTakeTheCopysObjects) {
    std::vector<TGanttAnalysis> shown;
    WindowServices.OnShowGanttAnalysis = [&](const TGanttAnalysis& analysis) { shown.push_back(analysis); };
    editor->CoverageAnalysis(Post, true, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Análisis de cobertura");
    // A post the copy does not plan, from the tree: nothing.
    editor->CoverageAnalysis(NewPost("P2")->GetRef(), true, false);
    editor->OccupationAnalysis(987654, false);
    EXPECT_EQ(shown.size(), 1u);
    editor->OccupationAnalysis(Emp, true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Caption, "Ocupación de E1 - Ruiz Gil, Ana");

    EXPECT_EQ(editor->TasksTitle(Emp), "E1 - Ruiz Gil, Ana");
    EXPECT_EQ(editor->TasksTitle(NewWorker("E3")->GetRef()), "");
    EXPECT_EQ(editor->TasksTitle(987654), "");

    // An employee of the copy without a full name: his code, never a dangling " - " nor a blank.
    TWorker* nameless = NewWorker("E4");
    nameless->SetFullName("");
    ASSERT_TRUE(WorkerMgr->SaveObject(nameless));
    editor->WorkPlann()->AddObjectClass(bcEmpleado, nameless->GetRef());
    editor->WorkPlann()->AddWorker(nameless->GetRef());
    EXPECT_EQ(editor->TasksTitle(nameless->GetRef()), "E4");
    editor->OccupationAnalysis(nameless->GetRef(), false);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].Caption, "Ocupación de E4");
}

TEST_F(PlannEditorViewsTest, TheViewsLetGoOfTheCopyBeforeItChanges) {
    TPlann* first = editor->WorkPlann();
    const TFecha start = first->GetStart();
    // Bound again: the views let go while the old copy still stands.
    editor->SetParams(Real);
    ASSERT_EQ(editor->Releases.size(), 1u);
    EXPECT_TRUE(editor->Releases[0].Workers);
    EXPECT_EQ(editor->Releases[0].Copy, first);

    // The cached plan announced: the views let go before the copy takes it over.
    editor->Edit();
    editor->SetValidity(Day(2005, 6, 1), Real->GetEnd(), true);
    CallBacksMgr->Call(Real, TCallbackType(2), bcPlan, Real->GetRef());
    ASSERT_EQ(editor->Releases.size(), 2u);
    EXPECT_EQ(editor->Releases[1].CopyStart, Day(2005, 6, 1));
    EXPECT_EQ(editor->WorkPlann()->GetStart(), start);

    // A planning run, a reference update, replanning, including: the same, each one.
    PlannC->ServiceAnswer = false;
    editor->Planify(true);
    editor->ReplanifyObject(bcEmpleado, Emp);
    editor->ToggleObject(bcEmpleado, Emp, TPlannEditorCore::IconExcluded);
    EXPECT_EQ(editor->Releases.size(), 5u);
    EXPECT_TRUE(editor->IsModified());
    editor->Cancel();
    EXPECT_EQ(editor->Releases.size(), 6u);
    EXPECT_FALSE(editor->IsEditing());
    editor->RefreshData();
    EXPECT_EQ(editor->Releases.size(), 7u);
    for (const auto& release : editor->Releases)
        EXPECT_TRUE(release.Workers);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{0, 1}));
}

} // namespace
