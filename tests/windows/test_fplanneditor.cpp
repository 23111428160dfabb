// The plan editor and the plan browser as their user drives them, over the whole model start-up:
// the pages and the merged menu, the states after taking the lock, the properties page and its
// pickers, the movement links opening their dialogs, closing with changes, and the browser's
// "Planificar" opening, rebinding and reopening its one editor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>

#include "../client/Clientstartupsupport.h"
#include "Fplannbrowser.h"
#include "Fplanneditor.h"
#include "Gridtable.h"
#include "Guitest.h"
#include "Maincommands.h"
#include "Paramsalgorithm.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Plannwindows.h"
#include "Windowservices.h"

using workertest::Day;

namespace {

class PlannEditorTest : public clienttest::ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        runner.Reset();
        PlannC = std::make_unique<TPlannMgrC>();
        PlannMgrC = PlannC.get();
        ViewWindow(Day(2024, 1, 1), Day(2024, 12, 31));
        Real = PlannC->LoadPlannReal();
        ASSERT_NE(Real, nullptr);
        Real->SetStart(Day(2024, 1, 1));
        Real->SetEnd(Day(2024, 12, 31));
        Real->SetInitPlanify(Day(2024, 3, 1));
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        for (TForm* form : forms)
            if (form) form->Free();
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        runner.Reset();
        WindowServices.Clear();
        PlannC.reset();
        ClientStartUpTest::TearDown();
    }
    TPlannEditor* Open() {
        auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
        forms.emplace_back(editor);
        editor->SetParams(PlannC->LoadPlannReal());
        return editor;
    }

    TScriptedRunner& runner = Runner();
    std::unique_ptr<TPlannMgrC> PlannC;
    TPlann* Real = nullptr;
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
    ASSERT_NE(editor->WorkersGantt(), nullptr);
    EXPECT_EQ(editor->ActivitiesGantt(), nullptr);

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
    EXPECT_FALSE(editor->edEndPlanify->isEnabled());
    EXPECT_TRUE(editor->lbAddHolidays->isEnabled());
    EXPECT_FALSE(editor->lbExchangePost->isEnabled());

    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    for (const TState& s : states)
        EXPECT_EQ(editor->Action(s.Name)->Enabled, s.Editing) << s.Name;
    EXPECT_TRUE(editor->edEndPlanify->isEnabled());
    EXPECT_FALSE(editor->lbAddHolidays->isEnabled());
    EXPECT_FALSE(editor->lbExchangePost->isEnabled());
    EXPECT_TRUE(editor->PageControl->tabIcon(0).isNull());

    // Only the user's change of a picker marks the copy.
    editor->edEndPlanify->setDate(QDate(2025, 1, 31));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->Act_Save->Enabled);
    EXPECT_FALSE(editor->PageControl->tabIcon(0).isNull());
    EXPECT_EQ(editor->WorkPlann()->GetEnd(), Day(2025, 1, 31));

    // A second editor on the same plan stays consulting.
    TPlannEditor* second = Open();
    second->Act_Editar->Execute();
    EXPECT_FALSE(second->IsEditing());
    EXPECT_TRUE(second->Act_Editar->Enabled);
    MessagesMgr->PopMessages();
}

TEST_F(PlannEditorTest, PropertiesShowThePlanAndThePickersOnlyWiden) {
    TPlannEditor* editor = Open();
    EXPECT_EQ(editor->lbIntervalValues->text().toStdString(), "01/01/2024 - 31/12/2024");
    EXPECT_EQ(editor->lbPlanRealValue->text().toStdString(), "Sí");
    EXPECT_EQ(editor->lbCodeValue->text().toStdString(), Real->GetCode());
    EXPECT_EQ(editor->edStartPlanify->maximumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(editor->edEndPlanify->minimumDate(), QDate(2024, 12, 31));
    EXPECT_EQ(editor->edStartPlanifyReal->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(editor->edStartPlanifyReal->maximumDate(), QDate(2024, 12, 31));
    EXPECT_EQ(editor->edStartPlanifyReal->date(), QDate(2024, 3, 1));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->Params()->GetToDate(), Day(2025, 1, 1));
    EXPECT_EQ(editor->Params()->GetFromDate(), Day(2024, 3, 1));
}

TEST_F(PlannEditorTest, MovementLinksOpenTheirDialogs) {
    InstallPlannWindows();
    TPlannEditor* editor = Open();
    const QLabel* links[] = {editor->lbAddHolidays,   editor->lbAddEmployeeBaja, editor->lbEmployeeBajaCovered,
                             editor->lbPostChange,    editor->lbReductionPost,   editor->lbAddSchedule};
    for (const QLabel* link : links) {
        runner.Form([](TForm& form) { form.SetModalResult(mrCancel); });
        editor->LinkClick(const_cast<QLabel*>(link));
    }
    EXPECT_EQ(runner.Forms(), (std::vector<std::string>{"TEmployeeBaja", "TEmployeeBaja", "TEmployeeBaja",
                                                        "TEmployeeChangePost", "TScheduleReduction",
                                                        "TEmployeeAddSchedule"}));
    // The exchange link is never enabled: it opens nothing.
    editor->LinkClick(editor->lbExchangePost);
    EXPECT_EQ(runner.Forms().size(), 6u);
}

TEST_F(PlannEditorTest, ClosingWithChangesAsksAndDestructionGivesTheLockBack) {
    TPlannEditor* editor = Open();
    int closed = 0;
    editor->CaptureClose([&](QObject*) { ++closed; });
    editor->Act_Editar->Execute();
    editor->cbPlanifyRuntime->click();
    ASSERT_TRUE(editor->IsModified());

    runner.Box(IDNO);
    editor->Close();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?");
    EXPECT_EQ(closed, 0);
    ASSERT_FALSE(forms.back().isNull());

    runner.Box(IDYES);
    editor->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(forms.back().isNull());
    TPlannEditor* next = Open();
    next->Act_Editar->Execute();
    EXPECT_TRUE(next->IsEditing());
}

TEST_F(PlannEditorTest, BrowserOpensRebindsAndReopensItsEditor) {
    TPlann* other = dynamic_cast<TPlann*>(PlannC->GetNewObject(bsGenerico, true));
    ASSERT_NE(other, nullptr);
    other->SetCode("OTRO");
    ASSERT_TRUE(PlannC->SaveObject(other));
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
    auto rowOf = [&](int32_t id) {
        for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row)
            if (table->GetDato(row, unsigned(key)) == std::to_string(id)) return int(row);
        return -1;
    };
    ASSERT_GE(rowOf(Real->GetRef()), 0);
    ASSERT_GE(rowOf(otherId), 0);

    browser->bMainGrid->SetRow(rowOf(Real->GetRef()) + 1);
    browser->PopupPlanify->Click();
    QPointer<TPlannEditor> editor = browser->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->OrigPlann(), Real);

    browser->bMainGrid->SetRow(rowOf(otherId) + 1);
    browser->MenuItemPlanify->Click();
    EXPECT_EQ(browser->Editor(), editor.data());
    EXPECT_EQ(editor->OrigPlann()->GetRef(), otherId);

    // Unsaved changes: the user is asked before the editor is rebound; No leaves it as it is.
    editor->Act_Editar->Execute();
    editor->cbPlanifyRuntime->click();
    ASSERT_TRUE(editor->IsModified());
    browser->bMainGrid->SetRow(rowOf(Real->GetRef()) + 1);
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
    EXPECT_EQ(browser->Editor(), nullptr);
    browser->PopupPlanify->Click();
    ASSERT_NE(browser->Editor(), nullptr);
    EXPECT_NE(browser->Editor(), editor.data());
    MessagesMgr->PopMessages();
}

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
    EXPECT_FALSE(editor->HasPlan());
    MainCommands.SetPlannEditorPlan(editor, PlannC->LoadPlannReal());
    EXPECT_EQ(editor->OrigPlann(), Real);
    // The same plan: a new copy, so the Gantt on screen is rebuilt from it and the other waits.
    QPointer<TGanttViewer> gantt = editor->WorkersGantt();
    MainCommands.SetPlannEditorPlan(editor, Real);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{1}));
    EXPECT_EQ(editor->WorkersGantt(), gantt.data());
    MainCommands.RefreshPlannEditorFilter(editor);
    EXPECT_EQ(editor->PendingGantt(), (std::set<int>{1}));
    editor->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
    MainCommands.Clear();
}

} // namespace
