// The employee windows over the whole model start-up: the delay dialog, the yearly counters
// frame and the restriction sets view.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "../client/Clientstartupsupport.h"
#include "Employeewindows.h"
#include "Frmbasiceditor.h"
#include "Frmedittime.h"
#include "Windowservices.h"
#include "Grids.h"
#include "Guitest.h"
#include "Menus.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Retrasos.h"
#include "Taddretraso.h"
#include "Tplanifyrestview.h"
#include "Ttaskscounter.h"
#include "Tworkerviewer.h"
#include "Tyearcounter.h"
#include "Comctrls.h"
#include "Frame.h"
#include "Frmhoursviewer.h"
#include "Globalmgr.h"
#include "Plann.h"

using namespace clienttest;
using workertest::At;
using workertest::Day;
using workertest::Entry;

namespace {

// Tests here run modal windows without a user: each script is queued on the runner first, then the
// call that opens the window is made. Scripts are taken in the order the windows open, and the
// checks made inside a script run while its window is still up.
class EmployeeWindowsTest : public ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        // The runner is only referred to here, not built for each test, so it is emptied before
        // the test queues anything; otherwise the checks in TearDown could count what another test
        // left.
        runner.Reset();
    }
    void TearDown() override {
        // A script still pending means a window the test expected never opened, so the test fails
        // even if its other checks passed.
        EXPECT_EQ(runner.Pending(), 0u);
        EXPECT_TRUE(runner.Failures().empty());
        // Qt puts off the deletion of a widget given to deleteLater until events are handled.
        // Sending those events now destroys such widgets while the model they may point to still
        // exists, so this must come before the base TearDown.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClientStartUpTest::TearDown();
    }
    static std::string Text(QLineEdit* edit) { return edit->text().toStdString(); }

    TScriptedRunner& runner = Runner();
};

TEST_F(EmployeeWindowsTest, TheDelayDialogShowsTheEmployeeAndFillsTheRecord) {
    TWorker* worker = NewWorker("E1");
    worker->SetFullName("Ana Pérez");
    runner.Form([&](TForm& form) {
        // The cast is unchecked: the script must be queued in the place of the form it expects, or
        // it would read another form as this one.
        auto& dialog = static_cast<TAddRetraso&>(form);
        EXPECT_EQ(Text(dialog.edEmployeeCode), "E1");
        EXPECT_EQ(Text(dialog.edEmployeeName), "Ana Pérez");
        EXPECT_EQ(Text(dialog.edRangoFechas), "01/01/2006 - 31/12/2006");
        EXPECT_EQ(Text(dialog.edFromDate), "15/03/2006 10:00");
        EXPECT_EQ(Text(dialog.edDuration), "15.00 m");
        EXPECT_TRUE(dialog.butAceptar->isEnabled());
        // The click opens the time form, so the second script below runs inside this line. When it
        // returns, the duration has already gone from 15 to 90 minutes.
        dialog.butSelDuration->click();
        EXPECT_EQ(Text(dialog.edDuration), "90.00 m");
        dialog.edMotivo->setText("Tráfico");
        dialog.butAceptar->click();
    });
    // Queued second because it opens second, from within the first script. Its 01:30 is 90
    // minutes, shown by the dialog as "90.00 m" and stored in the record as 90 x 60 = 5400
    // seconds.
    runner.Form([](TForm& form) {
        auto& time = static_cast<TEditTime&>(form);
        time.edTime->setText("01:30");
        time.Aceptar->click();
    });
    // The id goes both ways: on entry it names the employee to show, and on OK it holds the one
    // chosen, here the same.
    int32_t id = worker->GetRef();
    TRetraso delay;
    ASSERT_TRUE(TAddRetraso::Execute(nullptr, id, &delay));
    EXPECT_EQ(id, worker->GetRef());
    EXPECT_EQ(delay.GetIDWorker(), worker->GetRef());
    EXPECT_EQ(delay.GetStart(), At(2006, 3, 15, 10));
    EXPECT_EQ(delay.GetLength().Value(), 5400);
    EXPECT_EQ(delay.GetDescription(), "Tráfico");
}

TEST_F(EmployeeWindowsTest, WithoutAKnownEmployeeOkStaysOffAndCancelKeepsEverything) {
    TWorker* worker = NewWorker("E1");
    runner.Form([&](TForm& form) {
        auto& dialog = static_cast<TAddRetraso&>(form);
        EXPECT_EQ(Text(dialog.edEmployeeCode), "");
        EXPECT_EQ(Text(dialog.edEmployeeName), "");
        EXPECT_FALSE(dialog.butAceptar->isEnabled());
        dialog.edEmployeeCode->setText("E1");
        // Setting the text does not move the focus, so the exit handler is called by hand; it is
        // what looks the code up and turns OK on or off.
        dialog.edEmployeeCodeExit();
        EXPECT_EQ(dialog.Worker(), worker->GetRef());
        EXPECT_TRUE(dialog.butAceptar->isEnabled());
        // An unknown code is refused aloud, the box keeping it, the employee chosen kept; an
        // emptied box chooses none, and OK goes off.
        dialog.edEmployeeCode->setText("NADIE");
        dialog.edEmployeeCodeExit();
        EXPECT_EQ(dialog.Worker(), worker->GetRef());
        EXPECT_EQ(Text(dialog.edEmployeeCode), "NADIE");
        dialog.edEmployeeCode->clear();
        dialog.edEmployeeCodeExit();
        EXPECT_EQ(Text(dialog.edEmployeeName), "");
        EXPECT_FALSE(dialog.butAceptar->isEnabled());
        dialog.butCancelar->click();
    });
    // Answers the message about "NADIE". It is queued after the form but still before Execute, and
    // is used while the form's script is running. The emptied code raises no message, hence the
    // single box counted below.
    runner.Box(IDOK);
    int32_t id = 0;
    TRetraso delay;
    // A mark to tell whether Cancel touches the record: an employee was chosen on the way, yet
    // neither the id nor any field checked below may change.
    delay.SetDescription("antes");
    EXPECT_FALSE(TAddRetraso::Execute(nullptr, id, &delay));
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "«Empleado» no es un código de la lista de Empleados: NADIE");
    EXPECT_EQ(id, 0);
    EXPECT_EQ(delay.GetIDWorker(), 0);
    EXPECT_EQ(delay.GetDescription(), "antes");
}

TEST_F(EmployeeWindowsTest, TheYearlyCountersShowTitlesAndRows) {
    TWorker* worker = NewWorker("E1");
    QWidget page;
    page.resize(600, 400);
    TYearCounter* counters = TYearCounter::Execute(&page, worker, nullptr);
    // One heading row and six counters. Without an employee only the heading is left, which is the
    // 1 expected at the end of the test.
    EXPECT_EQ(counters->Grid->RowCount(), 7);
    EXPECT_EQ(counters->Grid->Cells(1, 1), "Máxima jornada anual");
    EXPECT_EQ(counters->Grid->Cells(3, 0), " Valor");
    EXPECT_EQ(TYearCounter::Execute(&page, nullptr, nullptr)->Grid->RowCount(), 1);
}

TEST_F(EmployeeWindowsTest, TheTaskCounterOfAnEmployeeOutsideThePlanShowsHisOwnSchedule) {
    TWorker* worker = NewWorker("E1");
    // The count before the window opens is kept and compared with, so the test does not depend on
    // whether creating the employee already prepared him.
    const int16_t uses = worker->PrepareCount();
    // The plan starts with no employees, so this one is outside it and the window must open on his
    // own schedule instead of the planned one.
    TPlann plan;
    runner.Form([&](TForm& form) {
        auto& window = static_cast<TTasksCounter&>(form);
        EXPECT_EQ(window.PageControl->currentWidget(), window.tsAssignedSchedules);
        EXPECT_GT(worker->PrepareCount(), uses);
        for (QWidget* page : {window.tsSchedules, window.tsAssignedSchedules, window.tsCounters, window.tsYearCounters}) {
            auto* frame = page->findChild<TFrame*>();
            ASSERT_NE(frame, nullptr) << page->objectName().toStdString();
            // The hint is the title given to Execute below, and each of the four pages must carry
            // it on its frame.
            EXPECT_EQ(frame->Hint(), "E1 - Ana (ninguna)");
        }
        EXPECT_EQ(window.tsYearCounters->findChild<TYearCounter*>()->Grid->RowCount(), 7);
        // The window has no buttons: Escape, pressed on the page's grid, closes it.
        auto* grid = window.tsAssignedSchedules->findChild<QAbstractItemView*>();
        ASSERT_NE(grid, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key is sent to the grid, not to the window, so the test also proves that the grid
        // does not keep Escape for itself.
        QApplication::sendEvent(grid, &escape);
        EXPECT_EQ(window.ModalResult(), mrCancel);
    });
    TTasksCounter::Execute(nullptr, "E1 - Ana (ninguna)", worker->GetRef(), &plan);
    EXPECT_EQ(worker->PrepareCount(), uses) << "the window releases what it prepared";
    EXPECT_EQ(GlobalMgr->GetConfigValue("TTasksCounter", "RememberConfig", ""), "1");

    // In the plan the planned schedule stays the page shown.
    ASSERT_TRUE(plan.AddWorker(worker->GetRef()));
    runner.Form([&](TForm& form) {
        auto& window = static_cast<TTasksCounter&>(form);
        EXPECT_EQ(window.PageControl->currentWidget(), window.tsSchedules);
        // Eight rows more than the 7 seen outside the plan: the page depends on the plan as well
        // as on the employee.
        EXPECT_EQ(window.tsYearCounters->findChild<TYearCounter*>()->Grid->RowCount(), 15);
    });
    TTasksCounter::Execute(nullptr, "E1", worker->GetRef(), &plan);
}

TEST_F(EmployeeWindowsTest, TheWorkerViewerShowsThePointsAndRunsItsLinks) {
    TWorker* first = NewWorker("E1");
    TWorker* second = NewWorker("E2");
    QWidget panel;
    TWorkerViewer* viewer = TWorkerViewer::CreateWorkerViewer(&panel, first);
    // Creating the viewer prepares its employee once. The count must be back at 0 when he is
    // replaced, so every change of employee has to release the old one as well as prepare the new
    // one.
    EXPECT_EQ(first->PrepareCount(), 1);
    THoursViewer* grid = viewer->HoursViewer();
    ASSERT_NE(grid, nullptr);
    viewer->SetObject(first);
    EXPECT_EQ(first->PrepareCount(), 1) << "released and prepared again";
    viewer->SetObject(second);
    EXPECT_EQ(first->PrepareCount(), 0);
    EXPECT_EQ(second->PrepareCount(), 1);
    // The grid is kept and refilled when the employee changes, so a pointer to it stays good
    // across SetObject.
    EXPECT_EQ(viewer->HoursViewer(), grid);

    std::vector<int> tags;
    viewer->m_OnClickLink = [&](QObject* sender) { tags.push_back(CommandTag(sender)); };
    // All the links share one click handler, and the command is told from the sender's tag. The
    // tags expected follow the order of this list, which is why they do not rise evenly.
    for (TLinkLabel* link : {viewer->lbShowSchedule, viewer->lbShowEmployeeWork, viewer->lbAddIncidence,
                             viewer->lbAddHolidays, viewer->lbAddBaja, viewer->lbReduction, viewer->lbAddHours})
        viewer->lbShowScheduleClick(link);
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 6, 9, 7, 11, 12}));
    viewer->SetObject(nullptr);
    viewer->Free();
}

class RestrictionViewTest : public EmployeeWindowsTest {
protected:
    // Builds a new employee holding just the sets given and shows a view of his restrictions. The
    // view must not be used after a second call in the same test, as that call replaces the host
    // widget it lives in.
    TPlanifyRestView* View(std::initializer_list<TPlanifyRest> sets, bool editable) {
        worker = NewWorker("E" + std::to_string(++m_Workers));
        // A new employee already comes with one set, as the last test shows, so it is removed
        // before the test's own are added.
        worker->ResetCycles();
        // Each set is a copy that lives for one turn of the loop, so AddCycle may use its address
        // only during the call.
        for (TPlanifyRest set : sets) worker->AddCycle(&set, nullptr, false);
        AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS");
        host = std::make_unique<QWidget>();
        host->resize(900, 200);
        auto* view = TPlanifyRestView::CreatePlanifyRestView(
            host.get(), [this](void* sender) { senders.push_back(sender); }, worker, property);
        view->LoadRestrictions(editable, worker, property);
        // A child widget counts as visible only when its parents are shown, so without this every
        // isVisible check on an editor would be false.
        host->show();
        return view;
    }
    // Finds a column by its property's name instead of its position, reading the property attached
    // to the cell in row 1. Column 0 is skipped because it holds the row numbers; an unknown name
    // gives -1.
    static int ColumnOf(TPlanifyRestView* view, const std::string& name) {
        for (int c = 1; c < view->Grid->ColCount(); ++c)
            if (reinterpret_cast<AutomaticPropertyBase*>(view->Grid->Objects(c, 1))->m_Name == name) return c;
        return -1;
    }

    TWorker* worker = nullptr;
    std::unique_ptr<QWidget> host;
    std::vector<void*> senders;
    int m_Workers = 0;
};

TEST_F(RestrictionViewTest, AnEmptyListShowsOneBlankRowAndTheMenuAddsSets) {
    TPlanifyRestView* view = View({}, true);
    // The heading and one blank row that stands for no set. The first "Add" takes over that row,
    // so two adds give 3 rows, not 4.
    EXPECT_EQ(view->Grid->RowCount(), 2);
    EXPECT_EQ(view->Grid->Cells(0, 0), "Nº");
    EXPECT_EQ(view->Grid->Cells(1, 0), " Tipo");
    EXPECT_FALSE(view->mi_Del->Enabled);
    view->Grid->SetCol(1);
    view->Grid->SetRow(1);
    EXPECT_FALSE(view->m_Combo->isVisible()) << "the blank row opens no editor";
    view->mi_Duplicar->Click();
    EXPECT_TRUE(senders.empty());

    view->mi_Add->Click();
    view->mi_Add->Click();
    EXPECT_EQ(senders, (std::vector<void*>{view->mi_Add, view->mi_Add}));
    EXPECT_EQ(view->Grid->RowCount(), 3);
    EXPECT_EQ(view->Grid->Cells(1, 1), "Contrato");
    EXPECT_TRUE(view->mi_Del->Enabled);
    view->Grid->SetRow(1);
    view->mi_Del->Click();
    EXPECT_EQ(senders.back(), view->mi_Del);
    EXPECT_EQ(view->Grid->RowCount(), 2);
    // The set that was second is now numbered 1: the numbers follow the position and are not kept
    // with the set.
    EXPECT_EQ(view->Grid->Cells(0, 1), "1");
}

TEST_F(RestrictionViewTest, EditorsOpenOnTheirCellsAndCommitOnce) {
    TPlanifyRestView* view = View({Entry(rtContrato, Day(2006, 1, 2), Day(2006, 6, 30))}, true);
    // The type list opens on the current value without raising a change.
    view->Grid->SetRow(1);
    view->Grid->SetCol(ColumnOf(view, "RESTTYPE"));
    ASSERT_TRUE(view->m_Combo->isVisible());
    EXPECT_EQ(view->m_Combo->count(), 7);
    EXPECT_EQ(view->m_Combo->currentIndex(), 0);
    EXPECT_TRUE(senders.empty());
    // The position in the list is also the type stored: index 4 shows as "Vacaciones" and reads
    // back as type 4 at the end. The change is taken at once, without leaving the cell.
    view->m_Combo->setCurrentIndex(4);
    EXPECT_EQ(senders, std::vector<void*>{view->m_Combo});
    EXPECT_EQ(view->Grid->Cells(ColumnOf(view, "RESTTYPE"), 1), "Vacaciones");

    // The description box: Escape drops the text, Enter on the last row commits and stays.
    const std::string before = view->Grid->Cells(ColumnOf(view, "DESCRIPTION"), 1);
    view->Grid->SetCol(ColumnOf(view, "DESCRIPTION"));
    ASSERT_TRUE(view->m_Edit->isVisible());
    EXPECT_FALSE(view->m_Combo->isVisible());
    view->m_Edit->setText("perdido");
    view->evOnEditKeyDown(Qt::Key_Escape);
    EXPECT_FALSE(view->m_Edit->isVisible());
    EXPECT_EQ(view->Grid->Cells(ColumnOf(view, "DESCRIPTION"), 1), before);
    EXPECT_EQ(senders.size(), 1u);
    // Escape closed the box but left the cell current, so the column has to change and come back
    // for the box to open again. Passing over the type list reports no change.
    view->Grid->SetCol(ColumnOf(view, "RESTTYPE"));
    view->Grid->SetCol(ColumnOf(view, "DESCRIPTION"));
    view->m_Edit->setText("Turno de mañana");
    view->evOnEditKeyDown(Qt::Key_Return);
    EXPECT_EQ(view->Grid->Row(), 1);
    EXPECT_EQ(view->Grid->Cells(ColumnOf(view, "DESCRIPTION"), 1), "Turno de mañana");
    EXPECT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders.back(), view->m_Edit);
    // Up leaves the box keeping its text.
    view->Grid->SetCol(ColumnOf(view, "RESTTYPE"));
    view->Grid->SetCol(ColumnOf(view, "DESCRIPTION"));
    view->m_Edit->setText("Turno de tarde");
    view->evOnEditKeyDown(Qt::Key_Up);
    EXPECT_FALSE(view->m_Edit->isVisible());
    EXPECT_EQ(view->Grid->Cells(ColumnOf(view, "DESCRIPTION"), 1), "Turno de tarde");
    EXPECT_EQ(senders.size(), 3u);

    // The days never open an editor, nor does Delete reset them; Delete resets the description.
    view->Grid->SetCol(ColumnOf(view, "DAYSWORK"));
    EXPECT_FALSE(view->m_Edit->isVisible());
    view->GridKeyDown(Qt::Key_Delete);
    EXPECT_EQ(senders.size(), 3u);
    view->Grid->SetCol(ColumnOf(view, "DESCRIPTION"));
    // Entering the cell opened its box. Escape closes it first, so that Delete is handled by the
    // grid, which is then the sender reported.
    view->evOnEditKeyDown(Qt::Key_Escape);
    view->GridKeyDown(Qt::Key_Delete);
    EXPECT_EQ(senders.back(), view->Grid);
    EXPECT_EQ(view->Grid->Cells(ColumnOf(view, "DESCRIPTION"), 1), "");

    // The employee's property reads back to the sets shown.
    TPlanifyRestList stored;
    // A second list, read from the employee's property and apart from the view's own, proves that
    // the edits reached the employee and not just the screen.
    stored.Bind(worker, TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Set(0)->WriteToStr(), view->List().Set(0)->WriteToStr());
    EXPECT_EQ(stored.Set(0)->GetRestType(), 4);
}

TEST_F(RestrictionViewTest, ANonEditableViewShowsHintsOnly) {
    TPlanifyRestView* view = View({Entry(rtContrato, Day(2006, 1, 2), Day(2006, 6, 30))}, false);
    for (TMenuItem* item : {view->mi_Add, view->mi_Duplicar, view->mi_Del}) EXPECT_FALSE(item->Enabled);
    view->Grid->SetRow(1);
    view->Grid->SetCol(ColumnOf(view, "INITWORKREST"));
    EXPECT_FALSE(view->m_SelDate->isVisible());
    // With no editor to open, moving to a cell still sets the grid's tooltip to the description of
    // that column's property.
    EXPECT_EQ(view->Grid->toolTip().toStdString(),
              TAutomaticObject::GetProperty(bcRestriccion, "INITWORKREST")->m_Description);
    view->GridKeyDown(Qt::Key_Delete);
    EXPECT_TRUE(senders.empty());
}

TEST_F(RestrictionViewTest, TheEditorsBottomPanelHoldsOneViewReboundForEachEmployee) {
    TWorker* first = NewWorker("E1");
    TWorker* second = NewWorker("E2");
    auto* editor = TForm::Create<TBasicEditor>(nullptr);
    QWidget* page = new QWidget(editor);
    TRestrictionViewRequest request;
    request.Parent = page;
    request.Worker = first;
    request.Property = TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS");
    request.Editable = true;
    TPlanifyRestView* view = ShowRestrictionView(request);
    ASSERT_NE(view, nullptr);
    // The request names a page inside the editor, but the view goes to the editor's bottom panel,
    // found from that page.
    EXPECT_EQ(view->parentWidget(), editor->bottomPanel);
    EXPECT_EQ(view->List().Count(), 1);
    EXPECT_TRUE(view->mi_Add->Enabled);
    request.Worker = second;
    request.Editable = false;
    // The same view is bound again to the second employee and takes the new editable state, so
    // callers must not expect a view for each employee.
    EXPECT_EQ(ShowRestrictionView(request), view);
    EXPECT_FALSE(view->mi_Add->Enabled);
    request.Worker = nullptr;
    EXPECT_EQ(ShowRestrictionView(request), nullptr);
    QWidget stray;
    // The employee is put back so that the stray parent is the only reason left for the null
    // result.
    request.Worker = first;
    request.Parent = &stray;
    EXPECT_EQ(ShowRestrictionView(request), nullptr) << "no editor holds the parent";
    editor->Free();
}

} // namespace
