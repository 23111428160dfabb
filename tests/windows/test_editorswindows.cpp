// The schedule grid, the day dialog, the classification and unit family windows, the node
// property and physical value dialogs on real widgets, connected to a new database through the
// main window; and the window services that embed them.
#include <vector>

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "Basicdefines.h"
#include "Callbacksmgr.h"
#include "Clasifymgr.h"
#include "Clasifymgrc.h"
#include "Clientfactories.h"
#include "Comctrls.h"
#include "Editorsservices.h"
#include "Editschedule.h"
#include "Editschedules.h"
#include "Feditstruct.h"
#include "Frmeditpropiedad.h"
#include "Frmeditunity.h"
#include "Frmviewclasify.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Mainformtest.h"
#include "Mainform.h"
#include "Modelfactories.h"
#include "Schedule.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"
#include "Unitymgrc.h"
#include "User.h"
#include "Vardexapp.h"
#include "Windowservices.h"

namespace {

// Each test starts with the main window open, connected and hidden, and with the editors' services
// installed. The windows under test are made on their own, and their modal dialogs and boxes are
// answered by handlers queued in the runner beforehand.
class EditorsWindowsTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        Main = Open();
        Connect();
        Main->hide();
        InstallEditorsServices();
    }
    void TearDown() override {
        // WindowServices outlives a test, so these hooks are cleared before the base class takes
        // the main window down; otherwise the next test would start with them still set.
        WindowServices.OnMakeScheduleGrid = nullptr;
        WindowServices.OnRebindScheduleGrid = nullptr;
        WindowServices.OnShowNodes = nullptr;
        MainFormTest::TearDown();
        // This list is static too: without the clear, schedules noted as new in one test would
        // still be there in the next.
        TSeqSchedule::m_NewSchedules.clear();
    }
    // Builds a week of seven days. Day numbers start at Monday as 0, so an initDay of 2 makes
    // index 0 a Wednesday. The caller keeps ownership while windows receive only the raw pointer,
    // so the sequence must outlive the window that shows it.
    static std::unique_ptr<TSeqSchedule> Sequence(short initDay) {
        auto sequence = std::make_unique<TSeqSchedule>();
        sequence->SetCountDays(7);
        sequence->SetInitDay(initDay);
        sequence->ResetSchedules();
        return sequence;
    }
    // Stores a node under the given owner and then registers it with the manager, so its ref can
    // serve as the owner of a further node. A failed save marks the test as failed but still
    // returns the node.
    static TClasifyNode* Node(int32_t owner, const std::string& code) {
        auto* node = static_cast<TClasifyNode*>(ClasifyMgr->GetNewObject(bsGenerico, true));
        node->SetOwner(owner);
        node->SetCode(code);
        EXPECT_TRUE(ClasifyMgr->SaveObject(node));
        ClasifyMgr->RegisterObject(node);
        return node;
    }

    TMain_Form* Main = nullptr;
};

TEST_F(EditorsWindowsTest, TheScheduleGridSetsWorkPrecisionAndFollowsThePropertyPages) {
    auto sequence = Sequence(2);
    // Taken before the window exists, so both later checks count only the window's own
    // registrations, whatever else is already registered.
    const size_t registered = CallBacksMgr->Count();
    auto* window = TForm::Create<TEditSchedules>(nullptr, sequence.get());
    EXPECT_EQ(CallBacksMgr->Count(), registered + 4);
    int changes = 0;
    // The sender handed to the handler is the edited sequence, not the window.
    window->SetOnChange([&changes, &sequence](void* sender) {
        EXPECT_EQ(sender, sequence.get());
        ++changes;
    });
    // Nine columns are the hour titles, seven days and one extra column; 25 rows are the title row
    // and 24 hours.
    EXPECT_EQ(window->Grid->ColCount(), 9);
    EXPECT_EQ(window->Grid->RowCount(), 25);
    EXPECT_EQ(window->Grid->Cells(1, 0), "mié");
    EXPECT_EQ(window->Grid->Cells(0, 0), " H\\D");
    // At one hour per row, row r starts at r - 1 hours, so row 9 is 08:00.
    EXPECT_EQ(window->Grid->Cells(0, 9), "08:00");

    // Viewing: "Fijar" and "Eliminar" are off and do nothing.
    window->PopupMenuPopup();
    EXPECT_FALSE(window->MI_Insert->Enabled || window->MI_Delete->Enabled);
    // The order is left, top, right, bottom: columns 1 to 5 are day indexes 0 to 4, and rows 9 to
    // 12 run from 08:00 to 12:00.
    window->Grid->SetSelection({1, 9, 5, 12});
    window->MI_Insert->Click();
    EXPECT_EQ(sequence->GetSchedule(0), nullptr);
    window->SetEditing(true);
    window->PopupMenuPopup();
    EXPECT_TRUE(window->MI_Insert->Enabled && window->MI_Delete->Enabled);
    window->Grid->SetSelection({1, 9, 5, 12});
    window->MI_Insert->Click();
    ASSERT_NE(sequence->GetSchedule(4), nullptr);
    EXPECT_EQ(sequence->GetSchedule(4)->GetInicio().Value(), 8 * 3600);
    // Four selected rows of one hour each give 4 * 3600 = 14400 seconds; times and durations are
    // held in seconds.
    EXPECT_EQ(sequence->GetSchedule(4)->GetRealDuration().Value(), 4 * 3600);
    // Index 5 is column 6, just outside the selection, so it must stay without a schedule.
    EXPECT_EQ(sequence->GetSchedule(5), nullptr);
    EXPECT_EQ(changes, 1);

    window->MI_15Min->Click();
    // Quarter hours make 24 * 4 = 96 rows plus the title row.
    EXPECT_EQ(window->Grid->RowCount(), 97);
    EXPECT_EQ(sequence->GetPrecisions(), 2);
    EXPECT_TRUE(window->MI_15Min->Checked);
    EXPECT_FALSE(window->MI_Hour->Checked);
    EXPECT_EQ(changes, 2);

    // COUNTDAYS changed in the property pages: the day list and the grid follow.
    AutomaticPropertyBase* count = TAutomaticObject::GetProperty(bcHorarios, "COUNTDAYS");
    ASSERT_NE(count, nullptr);
    sequence->SetCountDays(14);
    // Plays the part of the property page: the setter is followed by the callback message for that
    // property, whose number is 30 plus the property's order.
    CallBacksMgr->Call(count, ctObjectChanged, int16_t(30 + count->m_Order), 0);
    // Fourteen days plus the hour titles and the extra column make 16.
    EXPECT_EQ(window->Grid->ColCount(), 16);
    EXPECT_EQ(sequence->GetSchedulesIds().size(), 14u);

    window->Free();
    // Freeing the window must take back all four callbacks, or later calls would reach a window
    // that is gone.
    EXPECT_EQ(CallBacksMgr->Count(), registered);
}

TEST_F(EditorsWindowsTest, TheDayDialogOpensOnDaysWithWorkAndStoresItsBlocks) {
    auto sequence = Sequence(2);
    sequence->AddInterval(1, new TBasicPoint(TFecha(int64_t(8 * 3600)), TDuration(int64_t(4 * 3600))));
    auto* window = TForm::Create<TEditSchedules>(nullptr, sequence.get());
    int changes = 0;
    window->SetOnChange([&changes](void*) { ++changes; });

    // A day without work and the extra column open nothing.
    window->Grid->SetCol(1);
    // Column 1 is day index 0, which has no interval; column 8 lies after the seven days.
    window->GridDblClick();
    window->Grid->SetCol(8);
    window->GridDblClick();
    EXPECT_TRUE(runner.Forms().empty());

    // Viewing: "Aceptar" changes nothing. The dialog stands 20 pixels up and left of the pointer.
    QCursor::setPos(300, 200);
    // The position is read back instead of assuming 300, 200, because a platform may not move the
    // pointer as asked.
    const QPoint pointer = QCursor::pos();
    window->Grid->SetCol(2);
    // Queued before the double click because the dialog runs modally: GridDblClick returns only
    // once this handler has closed it.
    runner.Form([pointer](TForm& form) {
        auto& dialog = static_cast<TEditSchedule&>(form);
        // Day index 1 of a week that starts on day 2 is day 3, a Thursday.
        EXPECT_EQ(dialog.Caption(), " " + GetDayStr(3));
        EXPECT_EQ(dialog.edStartHour1->time(), QTime(8, 0));
        EXPECT_EQ(dialog.edStartHour2->time(), QTime(0, 0));
        EXPECT_EQ(dialog.pos(), pointer - QPoint(20, 20)) << pointer.x() << "," << pointer.y();
        dialog.edStartHour1->setTime(QTime(9, 0));
        dialog.butAceptar->click();
    });
    window->GridDblClick();
    EXPECT_EQ(sequence->GetSchedule(1)->GetInicio().Value(), 8 * 3600);
    EXPECT_EQ(changes, 0);

    // Editing: a night block of 22:00-06:00 is stored as 8 hours.
    window->SetEditing(true);
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TEditSchedule&>(form);
        // An end earlier than the start runs past midnight: 06:00 - 22:00 + 24:00 = 8 hours, all
        // kept on the day where the block starts.
        dialog.edStartHour1->setTime(QTime(22, 0));
        dialog.edEndHour1->setTime(QTime(6, 0));
        dialog.butAceptar->click();
    });
    window->GridDblClick();
    EXPECT_EQ(sequence->GetSchedule(1)->GetInicio().Value(), 22 * 3600);
    EXPECT_EQ(sequence->GetSchedule(1)->GetRealDuration().Value(), 8 * 3600);
    // A single change in total: accepting while viewing did not notify, accepting while editing
    // did so once.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(runner.Failures().empty());
    window->Free();
}

// The first call creates the grid as a child of the page. A second call for the same page keeps
// that widget and replaces its sequence, its editing state and its change handler.
TEST_F(EditorsWindowsTest, TheScheduleGridIsEmbeddedOncePerPageAndForgottenWithIt) {
    auto sequence = Sequence(0);
    auto other = Sequence(3);
    auto* page = new TPanel;
    int changes = 0;
    TSeqScheduleMgrC::usrShowScheduleGrid(page, sequence.get(), nullptr, false, [&changes](void*) { ++changes; });
    auto* grid = static_cast<TEditSchedules*>(SeqScheduleMgrC->GetScheduleGrid(page));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parentWidget(), page);
    EXPECT_FALSE(grid->Editing());
    // This handler adds 10 where the first adds 1, so a total of exactly 10 after one change
    // proves that only the new handler ran.
    TSeqScheduleMgrC::usrShowScheduleGrid(page, other.get(), nullptr, true, [&changes](void*) { changes += 10; });
    EXPECT_EQ(SeqScheduleMgrC->GetScheduleGrid(page), grid);
    EXPECT_EQ(grid->Sequence(), other.get());
    EXPECT_TRUE(grid->Editing());
    EXPECT_EQ(grid->Grid->Cells(1, 0), "jue");
    grid->MI_30Min->Click();
    EXPECT_EQ(changes, 10);
    // Qt deletes the grid along with its parent page, so the manager must drop its entry or it
    // would hand out a dead pointer.
    delete page;
    EXPECT_EQ(SeqScheduleMgrC->GetScheduleGrid(page), nullptr);
}

// Execute takes the value and the unit by reference and returns true only when the dialog is
// accepted with something different; accepting it untouched counts as no change.
TEST_F(EditorsWindowsTest, ThePhysicalValueDialogHandsBackOnlyChanges) {
    UnityMgrC->LoadObjects();
    const int32_t hour = TBasicObjectMgr::m_UnityHour.GetRef();
    ASSERT_GT(hour, 0);
    double value = 8;
    int32_t unit = hour;
    const QPoint pointer = QCursor::pos();
    runner.Form([pointer, hour](TForm& form) {
        auto& dialog = static_cast<TEditPropiedad&>(form);
        EXPECT_EQ(dialog.Caption(), "Jornada");
        EXPECT_EQ(dialog.edValue->text(), "8");
        EXPECT_EQ(dialog.SelectedUnit(), hour);
        EXPECT_GE(dialog.cbUnidades->count(), 2);
        // Strictly ascending texts mean the units are sorted and no name appears twice.
        for (int i = 1; i < dialog.cbUnidades->count(); ++i)
            EXPECT_LT(dialog.cbUnidades->itemText(i - 1), dialog.cbUnidades->itemText(i));
        EXPECT_EQ(dialog.pos(), pointer - QPoint(10, 10));
        EXPECT_FALSE(dialog.butFamilies->isEnabled());
        dialog.butAceptar->click();
    });
    EXPECT_FALSE(TEditPropiedad::Execute("Jornada", value, unit));

    // Not a number: the dialog stays open; a cancel leaves everything.
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TEditPropiedad&>(form);
        dialog.edValue->setText("ocho");
        // The refused text leaves the modal result at mrNone, so the handler must cancel
        // afterwards to let Execute return.
        dialog.butAceptar->click();
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        dialog.butCancel->click();
    });
    EXPECT_FALSE(TEditPropiedad::Execute("Jornada", value, unit));
    EXPECT_EQ(value, 8);

    // Another unit alone is a change.
    runner.Form([hour](TForm& form) {
        auto& dialog = static_cast<TEditPropiedad&>(form);
        // There is no break, so the last unit other than the hour ends up selected; each item's
        // data holds the unit's ref.
        for (int i = 0; i < dialog.cbUnidades->count(); ++i)
            if (dialog.cbUnidades->itemData(i).toInt() != hour) dialog.cbUnidades->setCurrentIndex(i);
        dialog.butAceptar->click();
    });
    EXPECT_TRUE(TEditPropiedad::Execute("Jornada", value, unit));
    EXPECT_NE(unit, hour);
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(runner.Failures().empty());
}

TEST_F(EditorsWindowsTest, TheStructureWindowEditsWithKeysAndOpensNodeProperties) {
    TClasifyNode* plant = Node(27, "PLANTA");
    Node(plant->GetRef(), "ALA1");
    auto* window = TForm::Create<TViewClasify>(nullptr, 27, false);
    window->Show();
    ASSERT_EQ(window->cTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(window->cTreeView->topLevelItem(0)->text(0), "<Estructura>");
    // Three nodes: the root 27, PLANTA and ALA1.
    EXPECT_EQ(window->bLabelClasify->text(), " Clasificación [Nodos: 3, Items: 0]");
    EXPECT_FALSE(window->ButAnadir->isEnabled());

    // Node properties: "aceptar" checks the presence as typed.
    QTreeWidgetItem* plantItem = window->WidgetOf(window->Editor().Tree.FindNode(plant->GetRef()));
    ASSERT_NE(plantItem, nullptr);
    window->cTreeView->setCurrentItem(plantItem);
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TEditStruct&>(form);
        EXPECT_EQ(dialog.Caption(), " Propiedades del nodo");
        // A negative presence is refused: the dialog stays open and its accept button goes off.
        dialog.edPresenceMinima->setText("-3");
        dialog.butAceptar->click();
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_FALSE(dialog.butAceptar->isEnabled());
        dialog.edPresenceMinima->setText("2");
        dialog.Memo->setPlainText("Planta principal");
        // Called directly in place of the focus leaving the field. The button must be enabled
        // again by the next line, since Qt ignores click() on a disabled button.
        dialog.edPresenceMinimaExit();
        dialog.butAceptar->click();
    });
    window->TreeDoubleClick();
    EXPECT_EQ(plant->GetPropertyValue("PRESENCIA_MINIMA"), "2");
    EXPECT_EQ(plant->GetDescription(), "Planta principal");

    // Edit mode: Insert adds under the selected node, Ctrl+Del deletes; a double click does nothing.
    window->ButEditar->click();
    EXPECT_TRUE(ClasifyMgrC->IsLocked(27));
    EXPECT_TRUE(window->ButAnadir->isEnabled());
    QTest::keyClick(window->cTreeView, Qt::Key_Insert);
    ASSERT_NE(window->cTreeView->currentItem(), nullptr);
    EXPECT_EQ(window->cTreeView->currentItem()->text(0), "PLANTA_2");
    EXPECT_TRUE(window->tbSave->isEnabled());
    // The inserted node is the current one, so it is the one deleted, and the count goes from four
    // back to three.
    QTest::keyClick(window->cTreeView, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(window->Editor().Tree.Count(), 3u);
    window->TreeDoubleClick();
    EXPECT_TRUE(runner.Failures().empty());

    // Typing into the memo describes the selected node.
    window->cTreeView->setCurrentItem(window->WidgetOf(window->Editor().Tree.FindNode(plant->GetRef())));
    // Setting the text from code emits the same change signal as typing, so the description
    // follows at once, without a save.
    window->cMemo->setPlainText("Planta baja");
    EXPECT_EQ(plant->GetDescription(), "Planta baja");

    // Closing gives the lock back without a question.
    window->Close();
    EXPECT_FALSE(ClasifyMgrC->IsLocked(27));
}

// A save the classification refuses is told in a box over its window, which stays in edit mode
// with its changes.
TEST_F(EditorsWindowsTest, ARefusedSaveOfTheStructureIsToldInABox) {
    TClasifyNode* plant = Node(27, "PLANTA");
    auto* window = TForm::Create<TViewClasify>(nullptr, 27, false);
    window->Show();
    window->ButEditar->click();
    QTest::keyClick(window->cTreeView, Qt::Key_Insert);
    ASSERT_TRUE(window->tbSave->isEnabled());
    // A node that fails its own check stops the whole store.
    plant->SetIsComplex(true);
    // Equal terms, 7 over 7, fail the check only while the node is complex.
    plant->SetNumerator(7);
    plant->SetDenominator(7);
    // The setters above bypass the window's editor, so the node is marked as changed by hand for
    // the save to take it in.
    plant->m_NodeState.Include(nsChanged);
    runner.Box(IDOK);
    window->tbSave->click();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    // The mask 0xF0 keeps only the icon bits of the message box flags, so the buttons do not
    // matter here.
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    EXPECT_FALSE(runner.Boxes()[0].Text.empty());
    EXPECT_TRUE(window->Editor().Locked());
    EXPECT_TRUE(window->tbSave->isEnabled());
    // Clearing the complex mark alone is enough for the next save to pass, although both terms are
    // still 7; that save also gives the lock back.
    plant->SetIsComplex(false);
    window->tbSave->click();
    EXPECT_FALSE(window->Editor().Locked());
    EXPECT_EQ(runner.Boxes().size(), 1u);
    window->Close();
}

TEST_F(EditorsWindowsTest, TheUnitWindowAndTheEmbeddedClassificationShowTheirBranches) {
    UnityMgrC->LoadObjects();
    auto* units = TForm::Create<TEditUnity>(nullptr);
    units->Show();
    EXPECT_EQ(units->cTreeView->topLevelItemCount(), 1);
    // Only the 18 characters before the count are compared, as the number of families depends on
    // the database's contents.
    EXPECT_EQ(units->bLabelClasify->text().left(18), " Familias [Nodos: ");
    EXPECT_TRUE(units->tbInsertUnity->isEnabled());
    // The time family lists its units; one deleted elsewhere leaves the table at once.
    const int32_t hour = TBasicObjectMgr::m_UnityHour.GetRef();
    TNodeItem* time = units->Editor().Tree.FindNode(UnityMgrC->GetFamily(hour));
    ASSERT_NE(time, nullptr);
    units->cTreeView->setCurrentItem(units->WidgetOf(time));
    const int rows = units->cGrid->RowCount();
    // A title row and at least two units, so that one besides the hour is there to delete.
    ASSERT_GE(rows, 3);
    // Each column holds its title and its units' texts whole (the time of the last change too).
    for (int c = 0; c < units->cGrid->ColCount(); ++c)
        for (int r = 0; r < rows; ++r) {
            const std::string text = units->cGrid->Cells(c, r);
            EXPECT_LE(units->cGrid->TextWidth(text) + 4, units->cGrid->ColWidths(c)) << text;
        }
    // The first unit from the end that no other unit is based on (those are refused).
    std::vector<TBasicObject*> listed;
    // The pointers are copied first because a deletion changes the table's rows at once, which
    // would upset a loop running over them.
    for (const auto& row : units->Units().Rows())
        listed.push_back(row.Unit);
    bool deleted = false;
    // Walks from the last unit to the first, skips the hour, and stops at the first deletion that
    // succeeds; no pointer is read after its unit is gone.
    for (auto it = listed.rbegin(); it != listed.rend() && !deleted; ++it)
        if ((*it)->GetRef() != hour) deleted = UnityMgrC->DelObject(*it, false) > 0;
    ASSERT_TRUE(deleted) << MessagesMgr->GetMessages();
    // Refused attempts may have left messages, which are dropped here.
    MessagesMgr->PopMessages();
    EXPECT_EQ(units->cGrid->RowCount(), rows - 1);
    units->Free();

    auto* site = new TPanel;
    TNodesViewRequest request;
    request.Owner = site;
    request.Node = 18;
    auto* view = static_cast<TViewClasify*>(WindowServices.ShowNodes(request));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->DockSite(), site);
    // isHidden tells that the panel itself was hidden; isVisible would be false anyway, because
    // the site is never shown.
    EXPECT_TRUE(view->ButtonsPanel->isHidden());
    EXPECT_EQ(view->Editor().RootId(), 18);
    delete site;
}

} // namespace
