// The plan editor and the plan browser as their user drives them, over the whole model start-up:
// the pages and the merged menu, the states after taking the lock, the properties page and its
// pickers, the movement links opening their dialogs, closing with changes, and the browser's
// "Planificar" opening, rebinding and reopening its one editor; the Gantt pages with their pop-ups
// and commands, the analyses and the report pages, built when shown and let go of a replaced copy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

#include "../client/Clientstartupsupport.h"
#include "../planning/test_plannsupport.h"
#include "Clasifiedobject.h"
#include "Clasifymgrc.h"
#include "Clasifytreeview.h"
#include "Comctrls.h"
#include "Fplannbrowser.h"
#include "Fplanneditor.h"
#include "Gridtable.h"
#include "Guitest.h"
#include "Maincommands.h"
#include "Itemplann.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Plannwindows.h"
#include "Frmselectpoint.h"
#include "Windowservices.h"

using workertest::At;
using workertest::Day;

namespace {

// Fixture that puts a plan manager on top of the started-up client model and fixes the cached real
// plan to the year 2024, with planning from 1 March. The tests drive windows made on that plan and
// script their modal answers beforehand through the runner, because a dialog would otherwise block
// the test in its own loop. The forms a test registers are freed in TearDown, whatever state it
// left them in.
class PlannEditorTest : public clienttest::ClientStartUpTest {
protected:
    // The base start-up comes first because the manager is built over its model. A fatal failure
    // here makes gtest skip the test body, so the tests can use Real without checking it again.
    void SetUp() override {
        ClientStartUpTest::SetUp();
        runner.Reset();
        PlannC = std::make_unique<TPlannMgrC>();
        PlannMgrC = PlannC.get();
        // The viewed period and the plan's interval are the same year, so the dates used in the
        // tests, all around March 2024, fall inside both.
        ViewWindow(Day(2024, 1, 1), Day(2024, 12, 31));
        Real = PlannC->LoadPlannReal();
        ASSERT_NE(Real, nullptr);
        Real->SetStart(Day(2024, 1, 1));
        Real->SetEnd(Day(2024, 12, 31));
        Real->SetInitPlanify(Day(2024, 3, 1));
        // Messages left by the loading are dropped, so that a test which checks the message list
        // sees only what its own steps added.
        MessagesMgr->PopMessages();
    }
    // The order matters: the windows go first, while the manager and the plan they work on still
    // exist, then the services, then the manager, and the base model last.
    void TearDown() override {
        for (TForm* form : forms)
            if (form) form->Free();
        // An answer still queued means that a box or dialog the test expected never opened, so
        // this check covers every test without a line of its own.
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        runner.Reset();
        // The hooks set by a test capture its local variables by reference, so they must not stay
        // installed for the next test.
        WindowServices.Clear();
        PlannC.reset();
        ClientStartUpTest::TearDown();
    }
    // Makes an editor without an owner, notes it for TearDown and binds it to the real plan. It is
    // not shown here; tests that need geometry or painting show it themselves.
    TPlannEditor* Open() {
        auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
        forms.emplace_back(editor);
        editor->SetParams(PlannC->LoadPlannReal());
        return editor;
    }
    // An employee of the real plan with a task on Monday 4 March 2024 and an incidence the next
    // day, a post of the plan with a free task that Monday; then the editor, shown.
    TPlannEditor* OpenPlanned() {
        // Only the ids are kept. The tests look the employee and the post up again through them,
        // since the objects in the editor's working copy are replaced whenever the copy is.
        Emp = NamedWorker("E1", "Ruiz Gil, Ana")->GetRef();
        Post = NewPost("P1")->GetRef();
        Real->AddObjectClass(bcEmpleado, Emp);
        Real->AddWorker(Emp);
        // The task runs from 08:00 for 4 * 3600 seconds, so until 12:00 on the 4th; the incidence
        // covers the same hours on the 5th. The different start times and days let PressBox find
        // each one by its start alone.
        for (TItemPlann* item : {plantest::Item(At(2024, 3, 4, 8).Value(), 4 * 3600, tpTarea, Post),
                                 plantest::Item(At(2024, 3, 5, 8).Value(), 4 * 3600, tpIncidencia)}) {
            item->SetWorker(Emp);
            Real->AddItemWorker(Emp, item);
        }
        Real->AddObjectClass(bcPlaza, Post);
        // The free task starts at 15:00, after the employee's own task has ended at 12:00, so it
        // can later be given to him on the same day without overlapping.
        Real->AddFreeTask(Post, plantest::Task(Post, At(2024, 3, 4, 15).Value(), 3600));
        Real->ZipFreeTasks();
        // The editor is opened only after the plan is filled, because it shows a working copy
        // taken when the plan is bound.
        TPlannEditor* editor = Open();
        editor->resize(1000, 600);
        editor->Show();
        // Showing only posts the layout and paint work; running the events here gives the pages
        // their real size before a test asks for coordinates.
        QApplication::processEvents();
        return editor;
    }
    // The Gantt's box of the working copy's planned item that starts then, selected by a right
    // press on it.
    TBasicBox* PressBox(TPlannEditor* editor, TFecha start) {
        TGanttViewer* gantt = editor->WorkersGantt();
        // Rendering the grid first makes the boxes' rectangles those of the current layout, which
        // the press below depends on.
        gantt->Grid->viewport()->grab();
        for (TBasicPoint* point : editor->WorkPlann()->GetWorker(Emp)->GetPoints()) {
            auto* box = dynamic_cast<TBasicBox*>(point);
            // Points that are not boxes have no rectangle to press, so they are skipped along with
            // the boxes of other start times.
            if (!box || point->GetInicio() != start) continue;
            const TRect r = box->GetFocusRect();
            // The middle of the rectangle is pressed, away from the edges, where a neighbouring
            // box or a border could be hit instead.
            gantt->GridMouseDown(gantt->Grid, mbRight, {}, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            // Returns what the Gantt itself selected rather than the box found by the loop, so the
            // hit test is part of what callers check. With no box at that start the result is
            // null.
            return gantt->GetSelectedBox();
        }
        return nullptr;
    }
    // The captions the pop-up shows as it opens.
    static std::vector<std::string> Shown(TPopupMenu* popup) {
        // Opening the pop-up is what brings its commands up to date, so the texts are read from
        // the menu on screen and not from the item list. Separators read "-" and greyed entries
        // get " (x)", as in "Cancelar (x)"; one comparison then checks order, visibility and
        // enabling together.
        popup->Popup(0, 0);
        std::vector<std::string> texts;
        for (QAction* action : popup->Shown()->actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString() + (action->isEnabled() ? "" : " (x)"));
        popup->Shown()->close();
        return texts;
    }
    // Switching the tab is followed by a run of the event loop, so that the work a page does on
    // being shown has finished when the caller looks at it.
    void ShowPage(TPlannEditor* editor, QWidget* page) {
        editor->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
    }

    // The runner is shared between tests, which is why SetUp and TearDown both reset it.
    TScriptedRunner& runner = Runner();
    std::unique_ptr<TPlannMgrC> PlannC;
    // Borrowed from PlannC and not deleted by the fixture; it must not be used once the manager is
    // gone.
    TPlann* Real = nullptr;
    // Zero until OpenPlanned fills it; tests that use only Open have neither this employee nor the
    // post below.
    int32_t Emp = 0;
    int32_t Post = 0;
    // QPointer turns null when its form is destroyed, so an editor that a test has already closed
    // is skipped in TearDown instead of being freed twice. It also lets tests ask whether a close
    // really destroyed the form.
    std::vector<QPointer<TForm>> forms;
};

TEST_F(PlannEditorTest, OpensConsultingAndTheLockDecidesWhatIsEnabled) {
    TPlannEditor* editor = Open();
    EXPECT_EQ(editor->PageControl->currentWidget(), editor->tsGanttWorkers);
    TMenuItem* plan = editor->MainMenu->Items()->Items(0);
    EXPECT_EQ(plan->Caption, "| Plan");
    EXPECT_EQ(plan->GroupIndex, 8);
    EXPECT_EQ(editor->Act_Reorganize->Caption, "Act_Reorganize");
    EXPECT_FALSE(editor->Act_Properties->Visible);
    // The employee Gantt on screen is built at once; the post Gantt waits for its page.
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{1}));
    // Only one of the two viewers exists at this point, so code that reaches for the post Gantt
    // must expect null until its page has been shown.
    ASSERT_NE(editor->WorkersGantt(), nullptr);
    EXPECT_EQ(editor->ActivitiesGantt(), nullptr);

    // One row per command with its enabled state in each mode. Act_Save is false in both, because
    // holding the lock is not enough: it needs a change as well, which is made further down.
    struct TState {
        const char* Name;
        bool Consulting;
        bool Editing;
    };
    const TState states[] = {{"Act_Refresh", true, false}, {"Act_Editar", true, false},
                             {"Act_Planify", false, true}, {"Act_Reorganize", false, true},
                             {"Act_Cancel", false, true},  {"Act_Save", false, false}};
    for (const TState& s : states)
        EXPECT_EQ(editor->Action(s.Name)->Enabled, s.Consulting) << s.Name;
    // A date that cannot change reads so, and says why.
    EXPECT_TRUE(editor->edEndPlanify->isReadOnly());
    // Only a fragment of the hint is searched for, so the wording around it can change; while
    // editing, the full text is compared instead.
    EXPECT_NE(editor->edEndPlanify->toolTip().toStdString().find("Pulse \"Editar\""), std::string::npos)
        << editor->edEndPlanify->toolTip().toStdString();
    // The movement links go the opposite way to the pickers: open while consulting, closed while
    // editing. The exchange link stays disabled in both modes.
    EXPECT_TRUE(editor->lbAddHolidays->isEnabled());
    EXPECT_FALSE(editor->lbExchangePost->isEnabled());

    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    for (const TState& s : states)
        EXPECT_EQ(editor->Action(s.Name)->Enabled, s.Editing) << s.Name;
    EXPECT_FALSE(editor->edEndPlanify->isReadOnly());
    EXPECT_EQ(editor->edEndPlanify->toolTip().toStdString(), "Indica la fecha de fin de validez del plan");
    EXPECT_FALSE(editor->lbAddHolidays->isEnabled());
    EXPECT_FALSE(editor->lbExchangePost->isEnabled());
    // The first tab's icon marks unsaved changes, so taking the lock alone must leave it empty.
    EXPECT_TRUE(editor->PageControl->tabIcon(0).isNull());

    // Only the user's change of a picker marks the copy.
    editor->edEndPlanify->setDate(QDate(2025, 1, 31));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->Act_Save->Enabled);
    EXPECT_FALSE(editor->PageControl->tabIcon(0).isNull());
    // The new date lands in the working copy at once, without waiting for a save.
    EXPECT_EQ(editor->WorkPlann()->GetEnd(), Day(2025, 1, 31));

    // A second editor on the same plan stays consulting, and says why in a box over it.
    TPlannEditor* second = Open();
    // The reset makes the box count below start from zero.
    runner.Reset();
    // The answer is queued before the command runs, since the refusal box is modal and Execute
    // returns only after it has been answered.
    runner.Box(IDOK);
    second->Act_Editar->Execute();
    EXPECT_FALSE(second->IsEditing());
    EXPECT_TRUE(second->Act_Editar->Enabled);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "El objeto está bloqueado para su modificación");
    // In the message box flags the bits under 0xF0 hold the icon and the low four the buttons, so
    // the mask compares the icon alone.
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    // The refusal was taken out of the message list when the box showed it, so it cannot turn up a
    // second time later.
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
}

// Reads the properties page first untouched and then widened. The limits of each picker are
// checked as well as its value, since those limits are what stops the interval from shrinking.
TEST_F(PlannEditorTest, PropertiesShowThePlanAndThePickersOnlyWiden) {
    TPlannEditor* editor = Open();
    EXPECT_EQ(editor->lbIntervalValues->text().toStdString(), "01/01/2024 - 31/12/2024");
    EXPECT_EQ(editor->lbPlanRealValue->text().toStdString(), "Sí");
    EXPECT_EQ(editor->lbCodeValue->text().toStdString(), Real->GetCode());
    // The start's latest date is the current start and the end's earliest date is the current end,
    // so 01/01/2024 can only move back and 31/12/2024 only forward.
    EXPECT_EQ(editor->edStartPlanify->maximumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(editor->edEndPlanify->minimumDate(), QDate(2024, 12, 31));
    EXPECT_EQ(editor->edStartPlanifyReal->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(editor->edStartPlanifyReal->maximumDate(), QDate(2024, 12, 31));
    EXPECT_EQ(editor->edStartPlanifyReal->date(), QDate(2024, 3, 1));
    EXPECT_FALSE(editor->IsModified());
    // The upper limit of the parameters is the day after the plan's last one: an end of 31/12/2024
    // gives 01/01/2025. Code that uses it must treat it as exclusive.
    EXPECT_EQ(editor->Params()->GetToDate(), Day(2025, 1, 1));
    // The lower limit comes from the planning start, 1 March, and not from the plan's own start on
    // 1 January.
    EXPECT_EQ(editor->Params()->GetFromDate(), Day(2024, 3, 1));

    // Widened while editing: the interval and the planning start follow at once.
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    editor->edEndPlanify->setDate(QDate(2025, 6, 30));
    editor->edStartPlanify->setDate(QDate(2023, 12, 1));
    EXPECT_EQ(editor->lbIntervalValues->text().toStdString(), "01/12/2023 - 30/06/2025");
    // Widening the interval also moves the limits of the planning start; with the old maximum of
    // 31/12/2024, the date set two lines below would be out of the picker's range.
    EXPECT_EQ(editor->edStartPlanifyReal->minimumDate(), QDate(2023, 12, 1));
    EXPECT_EQ(editor->edStartPlanifyReal->maximumDate(), QDate(2025, 6, 30));
    editor->edStartPlanifyReal->setDate(QDate(2025, 2, 1));
    // Compares the day only, leaving out any time of day.
    EXPECT_EQ(editor->WorkPlann()->GetInitPlanify().Date(), Day(2025, 2, 1).Date());
    EXPECT_EQ(editor->Params()->GetFromDate(), Day(2025, 2, 1));
}

TEST_F(PlannEditorTest, MovementLinksOpenTheirDialogs) {
    // The links open their dialogs through registered entries, so these must be installed before
    // the first click.
    InstallPlannWindows();
    TPlannEditor* editor = Open();
    const QLabel* links[] = {editor->lbAddHolidays,   editor->lbAddEmployeeBaja, editor->lbEmployeeBajaCovered,
                             editor->lbPostChange,    editor->lbReductionPost,   editor->lbAddSchedule};
    for (const QLabel* link : links) {
        // Each dialog gets its own scripted cancel before the click that opens it. A link that
        // opened nothing would leave its step unused and shift the recorded names.
        runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
        editor->LinkClick(const_cast<QLabel*>(link));
    }
    // Names are recorded in opening order. The first three links share one form class, so six
    // clicks give only four different names.
    EXPECT_EQ(runner.Forms(), (std::vector<std::string>{"TEmployeeBaja", "TEmployeeBaja", "TEmployeeBaja",
                                                        "TEmployeeChangePost", "TScheduleReduction",
                                                        "TEmployeeAddSchedule"}));
    // The exchange link is never enabled: it opens nothing.
    editor->LinkClick(editor->lbExchangePost);
    // The count is still the six dialogs from the loop, and no answer was scripted for this click.
    EXPECT_EQ(runner.Forms().size(), 6u);
}

TEST_F(PlannEditorTest, ClosingWithChangesAsksAndDestructionGivesTheLockBack) {
    TPlannEditor* editor = Open();
    int closed = 0;
    // The counter tells a refused close from a real one: it must stay at 0 after No and reach 1
    // after Yes.
    editor->CaptureClose([&](QObject*) { ++closed; });
    editor->Act_Editar->Execute();
    // The check box is clicked as a user would do it, which is what marks the copy as modified and
    // makes closing ask.
    editor->cbPlanifyRuntime->click();
    ASSERT_TRUE(editor->IsModified());

    runner.Box(IDNO);
    editor->Close();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?");
    EXPECT_EQ(closed, 0);
    // Answering No must keep the window alive, not only skip the close notice.
    ASSERT_FALSE(forms.back().isNull());

    runner.Box(IDYES);
    editor->Close();
    // Closing schedules the deletion for later, and the test never returns to an event loop that
    // would carry it out, so the deferred deletes are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(forms.back().isNull());
    // The lock is tested through a second editor: if the destroyed one still held it, this
    // Act_Editar would be refused with a box, as for a second editor on a locked plan.
    TPlannEditor* next = Open();
    next->Act_Editar->Execute();
    EXPECT_TRUE(next->IsEditing());
}

TEST_F(PlannEditorTest, BrowserOpensRebindsAndReopensItsEditor) {
    TPlann* other = dynamic_cast<TPlann*>(PlannC->GetNewObject(bsGenerico, true));
    ASSERT_NE(other, nullptr);
    other->SetCode("OTRO");
    ASSERT_TRUE(PlannC->SaveObject(other));
    // The id is taken before the object is deleted; from here on the saved plan is known only by
    // this number, also in the comparisons below.
    const int32_t otherId = other->GetRef();
    delete other;

    auto* browser = TForm::Create<TPlannBrowser>(nullptr, bcPlan);
    forms.emplace_back(browser);
    browser->resize(900, 400);
    browser->Show();
    EXPECT_EQ(browser->PopupPlanify->Caption, "Planificar");
    EXPECT_TRUE(browser->PopupPlanify->Default);
    ASSERT_NE(browser->MenuItemPlanify, nullptr);
    EXPECT_EQ(browser->MenuItemPlanify->Parent()->IndexOf(browser->MenuItemPlanify), 3);

    TGridTable* table = browser->iGetActiveTable();
    ASSERT_NE(table, nullptr);
    const int key = table->GetIndiceCol("ID");
    ASSERT_GE(key, 0);
    // Finds the table row whose ID column holds the given number, counted from 0, or -1 when the
    // plan is not listed. Rows are looked up each time because their order is not fixed by the
    // test.
    auto rowOf = [&](int32_t id) {
        for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row)
            if (table->GetDato(row, unsigned(key)) == std::to_string(id)) return int(row);
        return -1;
    };
    // Both plans must be listed before their rows are used: a result of -1 plus one would quietly
    // select the heading row.
    ASSERT_GE(rowOf(Real->GetRef()), 0);
    ASSERT_GE(rowOf(otherId), 0);

    // The grid has a heading in row 0, so table row 0 is grid row 1; hence the + 1 at each
    // selection.
    browser->bMainGrid->SetRow(rowOf(Real->GetRef()) + 1);
    browser->PopupPlanify->Click();
    // A QPointer, so the test can see later that closing destroyed this very editor.
    QPointer<TPlannEditor> editor = browser->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->OrigPlann(), Real);

    browser->bMainGrid->SetRow(rowOf(otherId) + 1);
    browser->MenuItemPlanify->Click();
    // A second plan is shown by rebinding the editor already open, not by opening another; the
    // menu entry and the pop-up entry lead to the same one.
    EXPECT_EQ(browser->Editor(), editor.data());
    EXPECT_EQ(editor->OrigPlann()->GetRef(), otherId);

    // Unsaved changes: the user is asked before the editor is rebound; No leaves it as it is.
    editor->Act_Editar->Execute();
    editor->cbPlanifyRuntime->click();
    ASSERT_TRUE(editor->IsModified());
    browser->bMainGrid->SetRow(rowOf(Real->GetRef()) + 1);
    // One answer is enough for the whole attempt: after No the browser neither rebinds nor asks
    // again, which the count of one box confirms.
    runner.Box(IDNO);
    browser->PopupPlanify->Click();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?");
    EXPECT_EQ(editor->OrigPlann()->GetRef(), otherId);
    EXPECT_TRUE(editor->IsModified());

    runner.Box(IDYES); // closing asks as well
    editor->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    // The browser must forget a closed editor by itself; otherwise the next Planificar would work
    // on a destroyed window.
    EXPECT_EQ(browser->Editor(), nullptr);
    browser->PopupPlanify->Click();
    ASSERT_NE(browser->Editor(), nullptr);
    EXPECT_NE(browser->Editor(), editor.data());
    MessagesMgr->PopMessages();
}

// Goes through the entries the main program uses instead of creating the forms directly, so it
// checks that they are registered and that they cast to the expected classes.
TEST_F(PlannEditorTest, TheProgramsEntriesMakeTheBrowserAndTheEditor) {
    InstallPlannWindowsOfEditor();
    auto* browser = dynamic_cast<TPlannBrowser*>(WidgetOf(PlannC->GetBrowser(nullptr)));
    ASSERT_NE(browser, nullptr);
    forms.emplace_back(browser);
    EXPECT_EQ(browser->GetClase(), bcPlan);

    int closed = 0;
    auto* editor = dynamic_cast<TPlannEditor*>(MainCommands.MakePlannEditor(nullptr, [&] { ++closed; }));
    ASSERT_NE(editor, nullptr);
    forms.emplace_back(editor);
    // An editor made through this entry starts without a plan; binding is a separate call, and the
    // window has to cope with the time in between.
    EXPECT_FALSE(editor->HasPlan());
    MainCommands.SetPlannEditorPlan(editor, PlannC->LoadPlannReal());
    EXPECT_EQ(editor->OrigPlann(), Real);
    // The same plan: a new copy, so the Gantt on screen is rebuilt from it and the other waits.
    QPointer<TGanttViewer> gantt = editor->WorkersGantt();
    MainCommands.SetPlannEditorPlan(editor, Real);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{1}));
    // The viewer widget is kept and only its content rebuilt, so pointers to the viewer stay valid
    // across a rebind while pointers to its rows do not.
    EXPECT_EQ(editor->WorkersGantt(), gantt.data());
    MainCommands.RefreshPlannEditorFilter(editor);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{1}));
    editor->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
    // TearDown does not clear these entries, so the test that installed them removes them itself.
    MainCommands.Clear();
}

// Follows both Gantt pages through first showing, showing again and a renewed copy. The pending
// set holds the pages still to be built, where 1 is the post Gantt.
TEST_F(PlannEditorTest, GanttPagesAreBuiltWhenShownAndRebuiltOnlyWhenPending) {
    TPlannEditor* editor = OpenPlanned();
    TGanttViewer* workers = editor->WorkersGantt();
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(workers->parentWidget(), editor->tsGanttWorkers);
    EXPECT_TRUE(workers->isVisible());
    EXPECT_EQ(workers->GetGanttMgr()->GetSection(), "GanttPlanifiedEmployee");
    EXPECT_EQ(workers->Caption(), "Gantt de planificación");
    EXPECT_TRUE(workers->ToolBarGantt2->isHidden());
    EXPECT_EQ(workers->Grid->PopupMenu, editor->GanttPopup);
    EXPECT_TRUE(workers->Act_OrderGroup2->Visible);
    EXPECT_FALSE(workers->GetGanttMgr()->IsReadOnly());
    EXPECT_EQ(editor->GanttWorkersMgr(), workers->GetGanttMgr());
    EXPECT_EQ(workers->GetGanttMgr()->GetResourcesID(), std::vector<int32_t>{Emp});
    // The row is the worker object of the working copy itself, not a duplicate. That is why a
    // Gantt has to drop its rows whenever the copy is replaced.
    EXPECT_EQ(workers->GetGanttMgr()->GetResource(Emp), editor->WorkPlann()->GetWorker(Emp));
    // The editor's menu stays merged: the Gantt keeps its own.
    EXPECT_EQ(workers->Menu(), nullptr);
    EXPECT_FALSE(editor->Act_AnalisisAct->Visible);
    EXPECT_TRUE(editor->Act_AnalisisEmp->Visible);

    ShowPage(editor, editor->tsGanttNeeds);
    TGanttViewer* posts = editor->ActivitiesGantt();
    ASSERT_NE(posts, nullptr);
    EXPECT_EQ(posts->parentWidget(), editor->tsGanttNeeds);
    EXPECT_EQ(posts->GetGanttMgr()->GetSection(), "GanttPlanifiedActivity");
    EXPECT_EQ(posts->Grid->PopupMenu, editor->tvPopup);
    // The post Gantt only shows, while the employee Gantt accepts changes; the two also have
    // different pop-ups.
    EXPECT_TRUE(posts->GetGanttMgr()->IsReadOnly());
    EXPECT_EQ(posts->GetGanttMgr()->GetResourcesID(), std::vector<int32_t>{Post});
    EXPECT_TRUE(editor->PendingGantt().empty());
    EXPECT_TRUE(editor->Act_AnalisisAct->Visible);
    EXPECT_FALSE(editor->Act_AnalisisEmp->Visible);

    // Shown again without a change: the same rows. When the copy takes over the cached plan
    // again the page on screen is rebuilt at once and the other one emptied until it shows.
    TBasicPointMgr* row = posts->GetGanttMgr()->GetResource(Post);
    ShowPage(editor, editor->tsGanttWorkers);
    ShowPage(editor, editor->tsGanttNeeds);
    // An equal row address shows that switching pages alone did not rebuild anything; the rebuild
    // depends on the pending mark and not on the page being shown.
    EXPECT_EQ(posts->GetGanttMgr()->GetResource(Post), row);
    ShowPage(editor, editor->tsGanttWorkers);
    // The callback is sent for the cached plan under its own id while the employee page is in
    // front, so that page must refresh now and the post page later.
    CallBacksMgr->Call(Real, TCallbackType(2), bcPlan, Real->GetRef());
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{1}));
    // The hidden page is emptied at once instead of keeping rows of the replaced copy until
    // someone looks at it.
    EXPECT_EQ(posts->GetGanttMgr()->Count(), 0u);
    EXPECT_EQ(workers->GetGanttMgr()->GetResourcesID(), std::vector<int32_t>{Emp});
    ShowPage(editor, editor->tsGanttNeeds);
    EXPECT_EQ(posts->GetGanttMgr()->GetResourcesID(), std::vector<int32_t>{Post});
    EXPECT_TRUE(editor->PendingGantt().empty());
}

TEST_F(PlannEditorTest, GanttPopupsListTheirCommandsAndFollowTheModeTheBoxAndTheCell) {
    TPlannEditor* editor = OpenPlanned();
    // The tree's pop-up, also the post Gantt's.
    std::vector<std::string> tree;
    // Reads the full item list, whatever is visible at the moment, unlike Shown, which reads the
    // opened menu.
    for (int i = 0; i < editor->tvPopup->Items()->Count(); ++i)
        tree.push_back(editor->tvPopup->Items()->Items(i)->Caption);
    EXPECT_EQ(tree, (std::vector<std::string>{"Editar", "Cancelar", "-", "Mostrar horarios", "Análisis de cobertura",
                                              "Análisis de ocupación", "Replanificar empleado", "-",
                                              "Control de retrasos", "Añadir retraso"}));
    EXPECT_TRUE(editor->tvPopup->Items()->Items(0)->Default);

    // Consulting, a task selected: delete names its type; the day commands work; the editing
    // ones are greyed; "Fijar tareas" never shows.
    ASSERT_NE(PressBox(editor, At(2024, 3, 4, 8)), nullptr);
    EXPECT_EQ(Shown(editor->GanttPopup),
              (std::vector<std::string>{"Editar", "Cancelar (x)", "-", "Mostrar perfil de actividad", "Mostrar horarios",
                                        "Análisis de ocupación", "-", "Añadir ausencia", "Añadir incidencia 'tipo'",
                                        "-", "Eliminar Tarea", "Añadir tarea (x)", "Confirmar presencia (x)"}));
    // The command carries the type of the selected box in its Tag, set as the pop-up opens, so the
    // deletion and the caption refer to the same type.
    EXPECT_EQ(editor->Act_DelBox->Tag, tpTarea);
    EXPECT_TRUE(editor->GanttPopup->Items()->Items(0)->Default);
    // The incidence: its own name. A schedule box would hide the command.
    ASSERT_NE(PressBox(editor, At(2024, 3, 5, 8)), nullptr);
    // Called for its effect only: opening the pop-up renames the delete command after the newly
    // selected box.
    Shown(editor->GanttPopup);
    EXPECT_EQ(editor->Act_DelBox->Caption, "Eliminar Incidencia");
    EXPECT_TRUE(editor->Act_DelBox->Visible);

    // Editing: the consulting commands are greyed, delete hides, adding a task and confirming the
    // presence of the work box take their place.
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    // The work task is selected again because the last box pressed was the incidence, and the
    // presence entry depends on the box.
    ASSERT_NE(PressBox(editor, At(2024, 3, 4, 8)), nullptr);
    EXPECT_EQ(Shown(editor->GanttPopup),
              (std::vector<std::string>{"Editar (x)", "Cancelar", "-", "Mostrar perfil de actividad",
                                        "Mostrar horarios", "Análisis de ocupación", "-", "Añadir ausencia (x)",
                                        "Añadir incidencia 'tipo' (x)", "-", "Añadir tarea", "Confirmar presencia"}));
}

TEST_F(PlannEditorTest, GanttCommandsReachThePlanTheirWindowsAndTheEditor) {
    std::vector<TGanttAnalysis> analyses;
    WindowServices.OnShowGanttAnalysis = [&](const TGanttAnalysis& analysis) { analyses.push_back(analysis); };
    std::vector<std::pair<int32_t, short>> edited;
    // The object itself is handed back as the window, so the run hook can cast it to TBasicObject
    // and note its id. No editor window is opened, and the test sees which object was asked for
    // and in which mode.
    WindowServices.OnMakeEditor = [](const TEditorRequest& request) -> TWindowRef { return request.Object; };
    WindowServices.OnRunEditor = [&](TWindowRef editor, short mode) {
        edited.emplace_back(static_cast<TBasicObject*>(editor)->GetRef(), mode);
    };
    TPlannEditor* editor = OpenPlanned();
    TGanttViewer* gantt = editor->WorkersGantt();

    // A click on the row's name: the employee's editor, mode 0.
    gantt->Grid->viewport()->grab();
    // The name's rectangle is read after the grab above, once the row has been painted.
    const TRect name = gantt->GetGanttMgr()->GetResource(Emp)->m_Rect;
    const QPoint at((name.Left + name.Right) / 2, (name.Top + name.Bottom) / 2);
    QTest::mouseClick(gantt->Grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(edited, (std::vector<std::pair<int32_t, short>>{{Emp, 0}}));

    // The occupation analysis of the selected row, with the activity profile as marked.
    PressBox(editor, At(2024, 3, 4, 8));
    // Executing the command toggles it, so the profile that was marked at the start is now off for
    // the analysis that follows.
    editor->Act_ViewActivity->Execute();
    EXPECT_FALSE(editor->Act_ViewActivity->Checked);
    editor->Act_AnalisisEmp->Execute();
    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_EQ(analyses[0].Caption, "Ocupación de E1 - Ruiz Gil, Ana");
    // The coverage analysis of the post Gantt's selected row.
    ShowPage(editor, editor->tsGanttNeeds);
    TGanttViewer* posts = editor->ActivitiesGantt();
    posts->Grid->viewport()->grab();
    // Selects the first row under the heading: 5 pixels from the left edge and 3 below the top of
    // grid row 1.
    posts->GridMouseDown(posts->Grid, mbRight, {}, 5, posts->Grid->CellRect(0, 1).Top + 3);
    editor->Act_AnalisisAct->Execute();
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_EQ(analyses[1].Caption, "Análisis de cobertura");

    // Editing, a day without free tasks: the message, nothing sent; a day with one: the picker.
    ShowPage(editor, editor->tsGanttWorkers);
    editor->Act_Editar->Execute();
    // The 5th holds only the incidence; the single free task of the plan is on the 4th. The
    // message gives the day at 00:00 although the pressed box starts at 08:00, so the search is by
    // day.
    PressBox(editor, At(2024, 3, 5, 8));
    editor->GanttPopup->Popup(0, 0);
    runner.Box(IDOK);
    editor->Act_AddTask->Execute();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "No hay tareas libres el día 05/03/2024 00:00");
    EXPECT_FALSE(editor->IsModified());
    PressBox(editor, At(2024, 3, 4, 8));
    editor->GanttPopup->Popup(0, 0);
    std::string title;
    // The title is copied inside the step because the dialog exists only while it runs. Cancelling
    // it must leave the copy unmodified, as checked below.
    runner.Form([&](TForm& form) {
        title = static_cast<TSelectPoint&>(form).lbTitle->text().toStdString();
        form.SetModalResult(mrCancel);
    });
    editor->Act_AddTask->Execute();
    EXPECT_EQ(runner.Forms().back(), "TSelectPoint");
    EXPECT_EQ(title, "Seleccionar tarea");
    EXPECT_FALSE(editor->IsModified());

    // Presence on the selected task; fixing the row's tasks.
    TBasicBox* task = PressBox(editor, At(2024, 3, 4, 8));
    editor->GanttPopup->Popup(0, 0);
    editor->Act_SetPresence->Execute();
    ASSERT_NE(dynamic_cast<TItemPlann*>(task), nullptr);
    // The same object that was selected is changed in place, so the pointer obtained before the
    // command still shows the result.
    EXPECT_TRUE(dynamic_cast<TItemPlann*>(task)->GetDone());
    EXPECT_TRUE(editor->IsModified());
    // Being hidden from the menu does not disable this command: run directly, it still fixes the
    // task.
    EXPECT_FALSE(editor->Act_FixTasks->Visible);
    editor->Act_FixTasks->Execute();
    EXPECT_TRUE(dynamic_cast<TItemPlann*>(task)->GetFixed());
    // The pop-up was opened directly here and not through Shown, which closes it, so the test has
    // to close it.
    editor->GanttPopup->Shown()->close();
}

TEST_F(PlannEditorTest, ReportPagesAreMadeOnFirstShowingAndLetGoOfAReplacedCopy) {
    TPlannEditor* editor = OpenPlanned();
    // Both reports are cast to their common base so that they fit in one list; each must be null
    // as long as its page has not been shown.
    for (TPointsReport* report : {static_cast<TPointsReport*>(editor->RepSchedules()),
                                  static_cast<TPointsReport*>(editor->RepWeekCounters())})
        EXPECT_EQ(report, nullptr);

    ShowPage(editor, editor->tsShedulesEmployees);
    TReportOrganize* schedules = editor->RepSchedules();
    ASSERT_NE(schedules, nullptr);
    EXPECT_EQ(schedules->Caption(), "Horarios planificados");
    EXPECT_EQ(schedules->parentWidget(), editor->tsShedulesEmployees);
    EXPECT_EQ(schedules->Type(), tpTarea);
    EXPECT_FALSE(schedules->IsPendingRefresh());
    EXPECT_FALSE(editor->WorkersGantt()->isVisible());
    // The 4th is the day of the employee's task, so the list has at least his row below the
    // heading.
    schedules->ShowList(Day(2024, 3, 4));
    ASSERT_GT(schedules->Grid->RowCount(), 1);
    // A row stores the address of a worker of the working copy. The rest of the test depends on
    // this: an address kept after the copy is replaced would point to a deleted object.
    EXPECT_EQ(schedules->Grid->Objects(0, 1), reinterpret_cast<intptr_t>(editor->WorkPlann()->GetWorker(Emp)));

    ShowPage(editor, editor->tsReportFreeWorkers);
    ASSERT_NE(editor->RepFreeWorkers(), nullptr);
    EXPECT_EQ(editor->RepFreeWorkers()->Caption(), "Empleados sin horario");
    EXPECT_EQ(editor->RepFreeWorkers()->Type(), tpLibre);
    EXPECT_TRUE(editor->RepFreeWorkers()->miShowActivity->Visible);
    ShowPage(editor, editor->tsFreePosts);
    ASSERT_NE(editor->RepFreePosts(), nullptr);
    EXPECT_EQ(editor->RepFreePosts()->Caption(), "Plazas no cubiertas");
    // The activity entry belongs to the employee list and is hidden for the posts, although both
    // are report pages of the same editor.
    EXPECT_FALSE(editor->RepFreePosts()->miShowActivity->Visible);
    ShowPage(editor, editor->tsWeekCounters);
    ASSERT_NE(editor->RepWeekCounters(), nullptr);
    EXPECT_EQ(editor->RepWeekCounters()->Caption(), "Contadores semanales");
    EXPECT_EQ(editor->RepWeekCounters()->Group(), tgSemanal);
    ShowPage(editor, editor->tsMonthCounters);
    ASSERT_NE(editor->RepMonthCounters(), nullptr);
    EXPECT_EQ(editor->RepMonthCounters()->Caption(), "Contadores mensuales");
    EXPECT_EQ(editor->RepMonthCounters()->Group(), tgMensual);

    // Marked for refresh by the next change, rebuilt only when shown.
    editor->Act_Editar->Execute();
    EXPECT_TRUE(schedules->IsPendingRefresh());
    ShowPage(editor, editor->tsShedulesEmployees);
    // Showing the page again refreshes the existing report; a second one is not made.
    EXPECT_EQ(editor->RepSchedules(), schedules);
    EXPECT_FALSE(schedules->IsPendingRefresh());
    EXPECT_TRUE(editor->RepMonthCounters()->IsPendingRefresh());

    // Cancelling a change replaces the copy: every report lets go of the old one, the one shown
    // is rebuilt from the new copy and paints it, the others wait for their page.
    editor->cbPlanifyRuntime->click();
    ASSERT_TRUE(editor->IsModified());
    // Cancelling gives up the changed copy for a new one, so the worker addresses held by all five
    // reports become invalid in this call.
    editor->Act_Cancel->Execute();
    EXPECT_FALSE(schedules->IsPendingRefresh());
    ASSERT_GT(schedules->Grid->RowCount(), 1);
    EXPECT_EQ(schedules->Grid->Objects(0, 1), reinterpret_cast<intptr_t>(editor->WorkPlann()->GetWorker(Emp)));
    // Painting is part of the check: a row still holding an old address would be followed while
    // drawing.
    schedules->Grid->grab();
    for (TPointsReport* report : {static_cast<TPointsReport*>(editor->RepFreeWorkers()),
                                  static_cast<TPointsReport*>(editor->RepFreePosts()),
                                  static_cast<TPointsReport*>(editor->RepWeekCounters()),
                                  static_cast<TPointsReport*>(editor->RepMonthCounters())}) {
        EXPECT_TRUE(report->IsPendingRefresh());
        // Row 0 is the heading. A pending report may keep its rows, but none may still refer to an
        // object.
        for (int row = 1; row < report->Grid->RowCount(); ++row)
            EXPECT_EQ(report->Grid->Objects(0, row), 0) << report->Caption();
        report->Grid->grab();
    }
    // Bound to no plan at all, nothing is left to paint.
    editor->SetParams(nullptr);
    // With the plan taken away the report on screen must also drop its rows, and it stays pending
    // because there is nothing to rebuild it from.
    schedules->Grid->grab();
    EXPECT_TRUE(schedules->IsPendingRefresh());
}

TEST_F(PlannEditorTest, TheMergedMenuFollowsTheCommandsStates) {
    TMainMenu main;
    QMenuBar bar;
    main.SetMenuBar(&bar);
    // The application's main menu pointer is static, so it is kept and put back at the end;
    // otherwise it would point to a menu that dies with this test.
    QPointer<TMainMenu> previous = TDockable::m_MainMenu;
    TDockable::m_MainMenu = &main;
    auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
    forms.emplace_back(editor);
    main.Merge(editor->MainMenu);
    // Looks for the caption in the menus directly under the bar, not in deeper ones. A missing
    // caption is reported as a failure of its own, because the false it returns would satisfy the
    // EXPECT_FALSE checks.
    const auto enabled = [&](const char* caption) {
        for (QAction* top : bar.actions())
            if (top->menu())
                for (QAction* action : top->menu()->actions())
                    if (action->text().toStdString() == caption) return action->isEnabled();
        ADD_FAILURE() << caption;
        return false;
    };
    EXPECT_FALSE(enabled("Editar")) << "no plan yet";
    // The menu was merged before the plan was bound, so the merged entries have to follow later
    // changes of the commands and not only copy their state at merging.
    editor->SetParams(PlannC->LoadPlannReal());
    EXPECT_TRUE(enabled("Editar"));
    EXPECT_FALSE(enabled("Cancelar"));
    editor->Act_Editar->Execute();
    EXPECT_FALSE(enabled("Editar"));
    EXPECT_TRUE(enabled("Cancelar"));
    // The editor lives until TearDown but the menu and its bar are locals, so they are separated
    // before the test returns.
    main.Unmerge(editor->MainMenu);
    TDockable::m_MainMenu = previous;
}

TEST_F(PlannEditorTest, TheTreesSelectionOffersTheAnalysesAndTheDelayCommands) {
    TWorker* worker = NamedWorker("E1", "Ruiz Gil, Ana");
    worker->SetEmploymentYear(2024); // the plan's year: the tree shows him, as the lists do
    ASSERT_TRUE(WorkerMgr->SaveObject(worker));
    TActivity* post = NewPost("P1");
    // Both are classified before the editor opens, so its tree already contains them when it is
    // filled.
    ClasifyMgrC->ClasifyObject(bcEmpleado, worker);
    ClasifyMgrC->ClasifyObject(bcPlaza, post);
    TPlannEditor* editor = Open();
    ShowPage(editor, editor->tsProperties);
    const TClasifyTreeAdapter items(editor->TreeView); // tells the structure's own nodes apart
    // Selects the tree node of the given class and id, or returns false. The structure's own nodes
    // must be passed over before the cast, since only the others carry a classified object as
    // their data.
    const auto select = [&](TBasicClass cls, int32_t id) {
        for (TTreeView::TTreeNode* node : editor->TreeView->Items()) {
            if (items.NodeOf(node)) continue;
            if (auto* member = static_cast<TClasifiedObject*>(TTreeView::Data(node));
                member && member->GetClass() == cls && member->GetRef() == id) {
                editor->TreeView->setCurrentItem(node);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(select(bcPlaza, post->GetRef()));
    EXPECT_TRUE(editor->Act_AnalisisAct->Visible);
    EXPECT_FALSE(editor->Act_AnalisisEmp->Visible);
    // Delays belong to employees, so with a post selected both delay commands are greyed while the
    // coverage analysis is offered.
    EXPECT_FALSE(editor->Act_Retrasos->Enabled);
    EXPECT_FALSE(editor->Act_AddRetraso->Enabled);

    ASSERT_TRUE(select(bcEmpleado, worker->GetRef()));
    EXPECT_FALSE(editor->Act_AnalisisAct->Visible);
    EXPECT_TRUE(editor->Act_AnalisisEmp->Visible);
    // A delay for the selected employee, through the employees browser's dialog; the delay list.
    runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
    editor->Act_AddRetraso->Execute();
    runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
    editor->Act_Retrasos->Execute();
    // The first name comes from adding a delay and the second from the list of delays, in the
    // order the two commands were run.
    EXPECT_EQ(runner.Forms(), (std::vector<std::string>{"TAddRetraso", "TBrowserPropaux"}));
    MessagesMgr->PopMessages();
}

// The grouping and the point types the user chose on a Gantt page survive every rebuild of it:
// after the copy takes over the cached plan again and after a planning run. Closing the editor
// stores them, also those of a page left emptied until it shows again.
TEST_F(PlannEditorTest, GanttViewChoicesSurviveTheRebuilds) {
    TPlannEditor* editor = OpenPlanned();
    TGanttViewer* workers = editor->WorkersGantt();
    ASSERT_TRUE(workers->Act_ViewMonth->Execute());
    // The items are stored from index 0 and the point types count from 1, hence the - 1.
    TMenuItem* tasks = workers->m_PointItems[tpTarea - 1];
    ASSERT_TRUE(tasks->Checked);
    // The entry is checked before this call, so the click turns the tasks off; the hidden type is
    // the choice that must survive.
    workers->miShowFestivesClick(tasks);
    ShowPage(editor, editor->tsGanttNeeds);
    // The other page gets a different grouping, so the stored values show whether each Gantt keeps
    // its own.
    ASSERT_TRUE(editor->ActivitiesGantt()->Act_QuarterYear->Execute());
    ShowPage(editor, editor->tsGanttWorkers);
    // Run after each kind of rebuild with a label that tells failures apart. It checks the
    // manager, the buttons, the interval label and the type menu together, because a rebuild could
    // restore one and reset another.
    const auto kept = [&](const char* after) {
        SCOPED_TRACE(after);
        TGanttMgr* gantt = workers->GetGanttMgr();
        EXPECT_EQ(gantt->GetModeView(), 3);
        EXPECT_TRUE(workers->Act_ViewMonth->Checked);
        EXPECT_FALSE(workers->Act_View2Weeks->Checked);
        EXPECT_EQ(workers->lbInterval->text().toStdString(), gantt->GetViewModeStr());
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the text begins with "Mensual:".
        EXPECT_EQ(gantt->GetViewModeStr().rfind("Mensual:", 0), 0u) << gantt->GetViewModeStr();
        EXPECT_FALSE(gantt->IsVisibleType(tpTarea));
        EXPECT_FALSE(tasks->Checked);
        EXPECT_EQ(gantt->GetResourcesID(), std::vector<int32_t>{Emp});
    };
    CallBacksMgr->Call(Real, TCallbackType(2), bcPlan, Real->GetRef());
    kept("el plan cambiado");
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    // Planning asks for confirmation first, so its Yes is queued before the command.
    runner.Box(IDYES);
    editor->Act_Planify->Execute();
    kept("la planificación");

    // Freed directly instead of through Close, which would ask about unsaved changes.
    editor->Free();
    QApplication::processEvents();
    EXPECT_EQ(GlobalMgr->GetConfigValue("GanttPlanifiedEmployee", "ViewMode", ""), "3");
    // The stored filter has one bit per point type, at the position of the type's number; the bit
    // of the hidden tasks must be 0.
    EXPECT_EQ(std::stoll(GlobalMgr->GetConfigValue("GanttPlanifiedEmployee", "FiltrPoints", "0")) & (1 << tpTarea), 0);
    EXPECT_EQ(GlobalMgr->GetConfigValue("GanttPlanifiedActivity", "ViewMode", ""), "6");
    // A new editor starts from the stored values, so the month view comes back without anybody
    // choosing it.
    TPlannEditor* again = Open();
    again->resize(1000, 600);
    again->Show();
    QApplication::processEvents();
    EXPECT_TRUE(again->WorkersGantt()->Act_ViewMonth->Checked);
    EXPECT_EQ(again->WorkersGantt()->GetGanttMgr()->GetModeView(), 3);
}

TEST_F(PlannEditorTest, TheTreeNamesEmployeesAndAHandGivenTaskShowsInTheTasksColour) {
    TPlannEditor* editor = OpenPlanned();
    TWorker* unnamed = NewWorker("E2");
    TWorker* other = NewWorker("E3");
    // The plan's year, as the lists show it; E3 is employed in another one.
    for (TWorker* worker : {dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(Emp, false)), unnamed}) {
        worker->SetEmploymentYear(2024);
        ASSERT_TRUE(WorkerMgr->SaveObject(worker));
    }
    other->SetEmploymentYear(2023);
    ASSERT_TRUE(WorkerMgr->SaveObject(other));
    for (TWorker* worker : {dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(Emp, false)), unnamed, other})
        ClasifyMgrC->ClasifyObject(bcEmpleado, worker);
    // The workers were saved and classified after the editor had opened, so the tree must be
    // refreshed before its labels are read.
    editor->RefreshFiltr();
    std::vector<std::string> labels;
    for (TTreeView::TTreeNode* node : editor->TreeView->Items())
        if (auto* member = static_cast<TClasifiedObject*>(TTreeView::Data(node));
            member && !TClasifyTreeAdapter(editor->TreeView).NodeOf(node) && member->GetClass() == bcEmpleado)
            labels.push_back(node->text(0).toStdString());
    // The employee's name, as the plan knows him; one without a name, his code alone; none
    // employed in another year.
    EXPECT_EQ(labels, (std::vector<std::string>{"E1  (Ruiz Gil, Ana)", "E2"}));

    // The free task of that Monday given by hand to the employee.
    editor->Act_Editar->Execute();
    PressBox(editor, At(2024, 3, 4, 8));
    editor->GanttPopup->Popup(0, 0);
    runner.Form([](TForm& form) {
        auto& picker = static_cast<TSelectPoint&>(form);
        // The plan has a single free task that day, so the first row of the picker is the 15:00
        // one.
        picker.ListBox->setCurrentRow(0);
        picker.But_AceptarClick();
    });
    editor->Act_AddTask->Execute();
    editor->GanttPopup->Shown()->close();
    ASSERT_TRUE(editor->IsModified()) << MessagesMgr->PopMessages();
    // The given task keeps its own start of 15:00, so it is found there and not at the 08:00 box
    // that was pressed to choose the day.
    TBasicBox* given = PressBox(editor, At(2024, 3, 4, 15));
    ASSERT_NE(given, nullptr);
    ASSERT_EQ(given->GetType(), tpTarea);
    EXPECT_EQ(given->GetColor(), GetTypeColor(tpTarea));
    // Without this line the check above would also pass if tasks and schedules shared one colour.
    EXPECT_NE(given->GetColor(), GetTypeColor(tpHorario));
    MessagesMgr->PopMessages();
}

} // namespace
