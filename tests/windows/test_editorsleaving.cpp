// Leaving the object editors as the program runs them: the main window connected to a new
// database, the windows installed as the program installs them, each editor opened from its
// browser's commands and worked through the scripted dialog runner: cancelling, closing with
// changes, the keys of the property grid's cells, and the width of its columns.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "Basicobjectmgrc.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Fbasicobjectedit.h"
#include "Mainformtest.h"
#include "Propertygrid.h"
#include "Tobjectsbrowser.h"
#include "Tplanifyrestview.h"
#include "Vardexapp.h"
#include "Windowservices.h"
#include "Worker.h"
#include "Workermgrc.h"
#include "Workermgr.h"

namespace {

// A browser command of the main window and the class it lists.
struct TListing {
    const char* Action;
    TBasicClass Class;
    short Subclass;
};
constexpr TListing kListings[] = {
    {"Act_Incidences", bcIncidencia, 0}, {"Act_Professions", bcObjetoAuxiliar, 1},
    {"Act_Turns", bcObjetoAuxiliar, 3},  {"Act_Schedules", bcHorarios, 0},
    {"Act_Calendars", bcCalendario, 0},  {"Act_Posts", bcPlaza, 0},
    {"Act_Workers", bcEmpleado, 0},      {"Act_Users", bcUsuario, 0},
};

class EditorsLeavingTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallProgram();
        Open();
        Connect();
        ASSERT_TRUE(ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        RemoveProgramWiring();
        MessagesMgr->PopMessages();
        MainFormTest::TearDown();
    }
    TObjectsBrowser* Browse(const TListing& listing) {
        TAction* action = Form->Action(listing.Action);
        // The users' list opens with no other window open.
        if (listing.Class == bcUsuario) Form->Action("Act_CloseAll")->Execute();
        action->Execute();
        return qobject_cast<TObjectsBrowser*>(
            ControlMgrsC::Dockables()->ActiveForm(action, listing.Class, listing.Subclass));
    }
    // A stored employee, as a planner would have one.
    int32_t StoredEmployee(const std::string& code) {
        auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        worker->SetDescription("Empleado " + code);
        EXPECT_TRUE(WorkerMgr->SaveObject(worker)) << MessagesMgr->PopMessages();
        WorkerMgr->RegisterObject(worker);
        return worker->GetRef();
    }
    static int Row(TBasicObjectEdit& editor, const char* key) {
        return editor.Properties()->RowOf(TAutomaticObject::GetProperty(editor.Object()->GetClass(), key));
    }
    // Places the cell editor of a row and types into it, as the user does.
    static QLineEdit* TypeInto(TBasicObjectEdit& editor, int row, const QString& text) {
        editor.eMainGrid->setFocus();
        editor.eMainGrid->SetRow(row);
        QLineEdit* edit = editor.Properties()->EditBox();
        EXPECT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        return edit;
    }
};

// Cancelling ("Cerrar") a new object, and an existing one, of every class listed from the main
// window closes the editor without a question and stores nothing; the existing object keeps its
// values and its lock goes back.
TEST_F(EditorsLeavingTest, CancellingANewOrAnExistingObjectOfEveryClassDropsOnlyTheEdit) {
    StoredEmployee("E1");
    for (const TListing& listing : kListings) {
        SCOPED_TRACE(listing.Action);
        TObjectsBrowser* browser = Browse(listing);
        ASSERT_NE(browser, nullptr);
        TGridTable* table = browser->iGetActiveTable();
        ASSERT_NE(table, nullptr);
        const unsigned rows = table->GetNumFilas();

        QPointer<TBasicObjectEdit> shown;
        OnActiveEditor([&](TBasicObjectEdit& editor) {
            shown = &editor;
            EXPECT_TRUE(editor.IsEditing());
            EXPECT_TRUE(editor.IsNewObject());
            editor.Act_Cancelar->Execute();
        });
        browser->Action("Act_New")->Execute();
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(table->GetNumFilas(), rows);
        EXPECT_TRUE(runner.Boxes().empty());

        if (rows == 0) continue;
        TBasicObject* object = browser->iGetSelectedObject(0);
        ASSERT_NE(object, nullptr);
        const int32_t id = object->GetRef();
        const std::string code = object->GetCode();
        browser->ClientMgr()->UnloadObject(id, false);
        OnActiveEditor([&](TBasicObjectEdit& editor) {
            shown = &editor;
            EXPECT_NE(editor.WorkObject(), editor.Object()); // a locked copy
            editor.Act_Cancelar->Execute();
        });
        browser->ClientMgr()->EditObject(RefOf(browser), id, 4);
        EXPECT_TRUE(shown.isNull());
        TBasicObject* again = browser->ClientMgr()->GetObjectA(id, true);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetCode(), code);
        EXPECT_TRUE(browser->ClientMgr()->LockObject(id)); // the lock went back
        browser->ClientMgr()->UnlockObject(id);
        browser->ClientMgr()->UnloadObject(id, false);
    }
    EXPECT_TRUE(runner.Boxes().empty());
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

// Every editor shows its labels whole, in heavy type where they are so drawn, and a value
// column that reads well (24 characters), beside its right panel too.
TEST_F(EditorsLeavingTest, EveryEditorShowsItsLabelsWholeAndAReadableValueColumn) {
    for (const TListing& listing : kListings) {
        SCOPED_TRACE(listing.Action);
        TObjectsBrowser* browser = Browse(listing);
        ASSERT_NE(browser, nullptr);
        OnActiveEditor([](TBasicObjectEdit& editor) {
            TStringGrid* grid = editor.eMainGrid;
            EXPECT_GE(grid->ColWidths(1), 24 * grid->TextWidth("o"));
            EXPECT_EQ(grid->ColWidths(0) + grid->ColWidths(1) + 1, grid->ClientWidth());
            TFont& font = grid->Canvas()->Font;
            for (int row = 1; row < grid->RowCount(); ++row) {
                AutomaticPropertyBase* property = editor.Properties()->RowProperty(row);
                ASSERT_NE(property, nullptr);
                font.Style = LabelIsBold(*property) ? fsBold : 0;
                EXPECT_LE(2 + grid->TextWidth(" " + property->m_Label), grid->ColWidths(0))
                    << property->m_Label;
            }
            font.Style = 0;
            editor.Act_Cancelar->Execute();
        });
        browser->Action("Act_New")->Execute();
    }
}

// A new employee's editor opens with room for its contracts: the list below the pages shows
// several of them without the user first making the window larger.
TEST_F(EditorsLeavingTest, ANewEmployeesEditorShowsSeveralContractRows) {
    TObjectsBrowser* browser = Browse(kListings[6]);
    ASSERT_NE(browser, nullptr);
    OnActiveEditor([](TBasicObjectEdit& editor) {
        auto* view = editor.findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_GE(view->Grid->ClientHeight(), 6 * view->Grid->DefaultRowHeight()) << editor.Height();
        editor.Act_Cancelar->Execute();
    });
    browser->Action("Act_New")->Execute();
}

// An employee shown by the client manager's own command in every viewing mode, closed through
// the dialog runner: the cached employee stays the manager's, whole.
TEST_F(EditorsLeavingTest, AnEmployeeShownInAViewingModeStaysTheCachesOwn) {
    const int32_t id = StoredEmployee("E2");
    for (short mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        TBasicObject* cached = WorkerMgrC->GetObjectA(id, true);
        OnActiveEditor([](TBasicObjectEdit& editor) {
            EXPECT_FALSE(editor.IsEditing());
            editor.Act_Cancelar->Execute();
        });
        WorkerMgrC->EditObject(nullptr, id, mode);
        EXPECT_EQ(WorkerMgrC->GetObjectA(id, false), cached);
        EXPECT_EQ(cached->GetCode(), "E2");
        WorkerMgrC->UnloadObject(id, false);
    }
}

// A new category with a typed code, closed: the question, and each answer.
TEST_F(EditorsLeavingTest, ClosingAChangedEditorAsksAndFollowsEachAnswer) {
    TObjectsBrowser* browser = Browse(kListings[1]);
    ASSERT_NE(browser, nullptr);
    TGridTable* table = browser->iGetActiveTable();
    struct Case {
        int Answer;
        bool Stored;
    };
    // The window's close button, then "Cerrar": each asks when something changed.
    for (bool closeButton : {true, false}) {
        for (Case c : {Case{IDNO, false}, Case{IDCANCEL, false}, Case{IDYES, true}}) {
            SCOPED_TRACE(std::to_string(closeButton) + " " + std::to_string(c.Answer));
            runner.Reset();
            const unsigned rows = table->GetNumFilas();
            const std::string code = "CAT" + std::to_string(closeButton) + std::to_string(c.Answer);
            bool openAfterCancel = false;
            std::string keptText;
            OnActiveEditor([&](TBasicObjectEdit& editor) {
                TypeInto(editor, Row(editor, "CODEX"), QString::fromStdString(code));
                auto close = [&] {
                    if (closeButton)
                        editor.close();
                    else
                        editor.Act_Cancelar->Execute();
                };
                close();
                if (c.Answer != IDCANCEL) return;
                // Cancel keeps the editor open with what was typed, still in its cell; closing
                // again, No drops it.
                openAfterCancel = TBasicEditor::IsLiving(&editor) && editor.ModalResult() == mrNone;
                QLineEdit* cell = editor.Properties()->EditBox();
                if (cell->isVisible()) keptText = cell->text().toStdString();
                runner.Box(IDNO);
                close();
            });
            runner.Box(c.Answer);
            browser->Action("Act_New")->Execute();
            ASSERT_GE(runner.Boxes().size(), 1u);
            EXPECT_EQ(runner.Boxes()[0].Text, "Se han detectado cambios. ¿Quiere grabar los cambios?");
            if (c.Answer == IDCANCEL) {
                EXPECT_TRUE(openAfterCancel);
                EXPECT_EQ(keptText, code);
            }
            EXPECT_EQ(table->GetNumFilas(), rows + (c.Stored ? 1 : 0));
            TBasicObjectMgr* model = TBasicObjectMgrC::GetModelMgr(bcObjetoAuxiliar, false);
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->GetObjectS(code, false) != nullptr, c.Stored);
        }
    }
}

// Tab, Down, Enter and a click on another row keep what was typed; Escape leaves the cell only,
// dropping what it holds, and never the editor; leaving a cell moves the grid by the key's own
// step, never further.
TEST_F(EditorsLeavingTest, TheKeysOfACellKeepWhatWasTypedAndEscapeLeavesOnlyTheCell) {
    TObjectsBrowser* browser = Browse(kListings[4]); // calendars
    ASSERT_NE(browser, nullptr);
    TGridTable* table = browser->iGetActiveTable();
    const unsigned rows = table->GetNumFilas();
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        TStringGrid* grid = editor.eMainGrid;
        const int codeRow = Row(editor, "CODEX");
        const int descriptionRow = Row(editor, "DESCRIPTION");
        ASSERT_GT(codeRow, 0);
        ASSERT_GT(descriptionRow, 0);

        // Tab: the code is kept and the next row's cell is the one being edited.
        QLineEdit* edit = TypeInto(editor, codeRow, "FIESTAS");
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(editor.WorkObject()->GetCode(), "FIESTAS");
        EXPECT_EQ(grid->Row(), codeRow + 1);
        EXPECT_TRUE(editor.IsModified());

        // Down: kept, one row down.
        edit = TypeInto(editor, descriptionRow, "Fiestas");
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_EQ(editor.WorkObject()->GetDescription(), "Fiestas");
        EXPECT_EQ(grid->Row(), descriptionRow + 1);

        // Enter: kept, and the grid moves one row on.
        edit = TypeInto(editor, descriptionRow, "Fiestas locales");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(editor.WorkObject()->GetDescription(), "Fiestas locales");
        EXPECT_EQ(grid->Row(), descriptionRow + 1);

        // A click on another row: kept.
        edit = TypeInto(editor, descriptionRow, "Fiestas de la ciudad");
        const TRect other = grid->CellRect(1, codeRow);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(other.Left + 2, other.Top + 2) - grid->viewport()->pos());
        EXPECT_EQ(editor.WorkObject()->GetDescription(), "Fiestas de la ciudad");
        EXPECT_EQ(grid->Row(), codeRow);

        // Escape in the edit: what it holds goes, the grid stays, the editor stays.
        edit = TypeInto(editor, descriptionRow, "Nada");
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(grid->Row(), descriptionRow);
        EXPECT_EQ(editor.WorkObject()->GetDescription(), "Fiestas de la ciudad");
        // Escape again, on the grid: the editor stays open with its changes.
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_TRUE(TBasicEditor::IsLiving(&editor));
        EXPECT_EQ(editor.ModalResult(), mrNone);
        EXPECT_TRUE(editor.IsEditing());
        EXPECT_EQ(grid->Row(), descriptionRow);

        // Escape in a list: the list goes, the editor stays.
        const int modelRow = Row(editor, "ISMODEL");
        grid->SetRow(modelRow);
        QComboBox* list = editor.Properties()->Combo();
        ASSERT_TRUE(list->isVisible());
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(editor.ModalResult(), mrNone);
        EXPECT_EQ(grid->Row(), modelRow);

        editor.Act_Grabar->Execute();
    });
    browser->Action("Act_New")->Execute();
    EXPECT_TRUE(runner.Boxes().empty());
    EXPECT_EQ(table->GetNumFilas(), rows + 1);
    EXPECT_NE(TBasicObjectMgrC::GetModelMgr(bcCalendario, false)->GetObjectS("FIESTAS", false), nullptr);
}

} // namespace
