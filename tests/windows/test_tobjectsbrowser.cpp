/*
 * Tests the browser that lists stored objects of one class, using the fixture's scripted models,
 * client managers and editors. Add supplies objects, Open shows a window for a class, and the
 * tests run its actions or send notifications through CallBacksMgr. Results are read from the
 * table rows, the editor runs recorded in windows->Editors and the model's list of deleted ids.
 * Box answers and form scripts must be queued on runner before the action that needs them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "Browserfixture.h"
#include "Frmedittoreply.h"

using namespace browsertest;

namespace {

int Rows(TObjectsBrowser* browser) {
    return static_cast<int>(browser->iGetActiveTable()->GetNumFilas());
}

// Finds the column by its key, so the tests do not depend on column order. The row is a table
// index counted from 0.
std::string Code(TObjectsBrowser* browser, unsigned row) {
    TGridTable* table = browser->iGetActiveTable();
    return table->GetDato(row, static_cast<unsigned>(table->GetIndiceCol("CODEX")));
}

void SelectRow(TObjectsBrowser* browser, int row) {
    // Grid row 0 holds the titles, so table row 1 is grid row 2.
    browser->bMainGrid->SetRow(row + 1);
}

TEST_F(BrowserTest, TextsSectionAndClassActionsFollowTheClass) {
    Model(bcEmpleado);
    TObjectsBrowser* workers = TForm::Create<TObjectsBrowser>(nullptr, bcEmpleado);
    // Created directly instead of through Open, so it is added to the fixture's list by hand.
    browsers.push_back(workers);
    EXPECT_EQ(workers->Caption(), " Empleados");
    EXPECT_EQ(workers->miObjetos->Caption, "| Empleados");
    EXPECT_EQ(FromQ(workers->bLabelTitulo->text()), " Listado de Empleados");
    // The section name ends in the object class, so browsers of different classes keep separate
    // settings.
    EXPECT_EQ(workers->iGetConfigSection(), "TObjectsBrowser_Empleado");
    struct TCase {
        TBasicClass cls;
        bool clasify;
        bool wizard;
    };
    // Of these three classes only bcHorarios shows Act_ViewClasify and only bcPlaza shows
    // Act_Wizard.
    for (const TCase& c : {TCase{bcEmpleado, false, false}, TCase{bcHorarios, true, false}, TCase{bcPlaza, false, true}}) {
        TObjectsBrowser* browser = Open(c.cls);
        EXPECT_EQ(browser->Act_ViewClasify->Visible, c.clasify) << c.cls;
        EXPECT_EQ(browser->Act_Wizard->Visible, c.wizard) << c.cls;
    }
}

TEST_F(BrowserTest, AnEmptyListShowsThePanelAndOffersOnlyInsert) {
    TObjectsBrowser* browser = Open(bcEmpleado);
    EXPECT_TRUE(browser->bGridPanel->isVisible());
    EXPECT_EQ(Rows(browser), 0);
    EXPECT_EQ(Status(), "Filas: 0 / 0");
    EXPECT_TRUE(browser->Act_New->Enabled);
    for (TAction* a : {browser->Act_Editar, browser->Act_Replicar, browser->Act_Borrar, browser->Act_CopiarObjeto})
        EXPECT_FALSE(a->Enabled) << a->Caption;
}

TEST_F(BrowserTest, ListsTheVisibleObjectsOrOnlyTheGivenOnes) {
    Add(bcEmpleado, 1, "ANA");
    Add(bcEmpleado, 2, "LUIS");
    Add(bcEmpleado, 3, "OCULTO");
    Client(bcEmpleado).Hidden.insert(3);
    TObjectsBrowser* browser = Open(bcEmpleado);
    ASSERT_EQ(Rows(browser), 2);
    EXPECT_EQ(Status(), "Filas: 2 / 2");
    EXPECT_TRUE(browser->Act_Borrar->Enabled);

    // Restricted before it is shown again, as the registry does; then a change reloads at once.
    browser->ChangeClass(bcEmpleado, {2, 3});
    browser->Show();
    // The given ids do not override hiding: of 2 and 3, object 3 is still hidden, so only LUIS
    // remains.
    ASSERT_EQ(Rows(browser), 1);
    EXPECT_EQ(Code(browser, 0), "LUIS");
    // An empty list of ids means no objects, not an absent restriction.
    browser->ChangeClass(bcEmpleado, {});
    EXPECT_EQ(Rows(browser), 0);
}

TEST_F(BrowserTest, NotificationsAppendOnlyWhatTheWindowListsAndUsesComeBack) {
    TBasicObject* ana = Add(bcEmpleado, 1, "ANA");
    TObjectsBrowser* browser = Open(bcEmpleado);
    TUsesClientMgr& client = Client(bcEmpleado);
    // Taken after the window has loaded, so uses it holds by listing the object are already
    // counted.
    const int uses = TUsesClientMgr::Uses(ana);

    // Moving through rows and hearing notifications leaves the use count where it was.
    SelectRow(browser, 0);
    // Repeated so that even one use left behind per notification would change the count.
    for (int i = 0; i < 3; ++i) CallBacksMgr->Call(ana, ctObjectChanged, bcEmpleado, 1);
    browser->Act_RefreshExecute(nullptr);
    EXPECT_EQ(TUsesClientMgr::Uses(ana), uses);

    TBasicObject* luis = Add(bcEmpleado, 2, "LUIS");
    client.RegisterObject(luis);
    CallBacksMgr->Call(luis, ctObjectSaved, bcEmpleado, 2);
    ASSERT_EQ(Rows(browser), 2);
    luis->SetCode("LUIS2");
    // The second save of id 2 must update its row in place: still two rows, now with the new code.
    CallBacksMgr->Call(luis, ctObjectSaved, bcEmpleado, 2);
    EXPECT_EQ(Rows(browser), 2);
    EXPECT_EQ(Code(browser, 1), "LUIS2");

    // Hidden from this user: not appended.
    TBasicObject* hidden = Add(bcEmpleado, 3, "OCULTO");
    client.RegisterObject(hidden);
    client.Hidden.insert(3);
    CallBacksMgr->Call(hidden, ctObjectSaved, bcEmpleado, 3);
    EXPECT_EQ(Rows(browser), 2);

    // Deletions arrive with a null object, so the row has to be found by id alone. Id 99 is not
    // listed and changes nothing; id 1 removes ANA and LUIS2 moves up to row 0.
    CallBacksMgr->Call(nullptr, ctObjectDeleted, bcEmpleado, 99);
    EXPECT_EQ(Rows(browser), 2);
    CallBacksMgr->Call(nullptr, ctObjectDeleted, bcEmpleado, 1);
    ASSERT_EQ(Rows(browser), 1);
    EXPECT_EQ(Code(browser, 0), "LUIS2");
}

TEST_F(BrowserTest, EditorModesAndACancelledInsertLeavesNothing) {
    Add(bcEmpleado, 1, "ANA");
    TObjectsBrowser* browser = Open(bcEmpleado);
    SelectRow(browser, 0);
    // The sender decides how the editor runs: called with the grid it records 2, through the
    // action it records 4.
    browser->Act_EditarExecute(browser->bMainGrid);
    browser->Act_Editar->Execute();
    ASSERT_EQ(windows->Editors.size(), 2u);
    EXPECT_EQ(windows->Editors[0]->Runs, std::vector<short>{2});
    EXPECT_EQ(windows->Editors[1]->Runs, std::vector<short>{4});
    EXPECT_TRUE(windows->Editors[1]->Destroyed);

    // The scripted editor stores nothing here, so the object made for the insert must be gone
    // afterwards and the live count unchanged.
    const int alive = TTestObject::Alive;
    browser->Act_New->Execute();
    ASSERT_EQ(windows->Editors.size(), 3u) << MessagesMgr->PopMessages();
    EXPECT_EQ(windows->Editors[2]->Runs, std::vector<short>{3});
    EXPECT_EQ(TTestObject::Alive, alive);
    EXPECT_EQ(Rows(browser), 1);

    // An insert the editor stores shows at once.
    WindowServices.OnRunEditor = [this](TWindowRef editor, short) {
        auto* record = static_cast<clienttest::TScriptedWindows::TEditor*>(editor);
        record->Request.Object->SetCode("NUEVO");
        // Saving through the client manager is enough for the row to appear; the test asks for no
        // refresh.
        Client(bcEmpleado).SaveObject(record->Request.Object);
    };
    browser->Act_New->Execute();
    ASSERT_EQ(Rows(browser), 2);
    EXPECT_EQ(Code(browser, 1), "NUEVO");
}

TEST_F(BrowserTest, RightsGateEveryChangeButConsulting) {
    Add(bcEmpleado, 1, "ANA");
    Add(bcUnidadFisica, 5, "KG");
    TObjectsBrowser* readOnly = Open(bcEmpleado, false);
    for (TAction* a : {readOnly->Act_New, readOnly->Act_Editar, readOnly->Act_Replicar, readOnly->Act_Borrar})
        EXPECT_FALSE(a->Enabled) << a->Caption;
    SelectRow(readOnly, 0);
    // Without the right to change, the handler called from the grid still opens the editor, in the
    // same mode 2.
    readOnly->Act_EditarExecute(readOnly->bMainGrid);
    ASSERT_EQ(windows->Editors.size(), 1u);
    EXPECT_EQ(windows->Editors[0]->Runs, std::vector<short>{2});

    // Deleting also depends on the class: these units can be edited but not deleted, even in a
    // window opened with rights.
    TObjectsBrowser* units = Open(bcUnidadFisica);
    EXPECT_TRUE(units->Act_Editar->Enabled);
    EXPECT_FALSE(units->Act_Borrar->Enabled);
}

TEST_F(BrowserTest, DeleteAsksThenDeletesTheSelectedRows) {
    Add(bcEmpleado, 1, "ANA");
    Add(bcEmpleado, 2, "LUIS");
    TObjectsBrowser* browser = Open(bcEmpleado);
    // Table row 1 is LUIS, id 2, the only id expected in Deleted. Answering no first shows that
    // nothing is removed before the confirmation.
    SelectRow(browser, 1);
    runner.Box(IDNO);
    browser->Act_Borrar->Execute();
    EXPECT_TRUE(Model(bcEmpleado).Deleted.empty());
    runner.Box(IDYES);
    browser->Act_Borrar->Execute();
    EXPECT_EQ(Model(bcEmpleado).Deleted, std::vector<int32_t>{2});
    EXPECT_EQ(Rows(browser), 1);
    EXPECT_EQ(runner.Boxes().back().Text, "Los objetos seleccionados serán eliminados del sistema. ¿ Desea continuar ?");
}

TEST_F(BrowserTest, CopyAndPasteMakeOneCopyOfTheSameClassOnly) {
    Add(bcPlaza, 15, "P15");
    Add(bcPlaza, 1, "P1");
    TObjectsBrowser* posts = Open(bcPlaza);
    // P15 was added first but is listed second, so rows do not follow the order of adding. The
    // middle number on the clipboard is its id, 15.
    SelectRow(posts, 1);
    posts->Act_CopiarObjeto->Execute();
    EXPECT_EQ(FromQ(QGuiApplication::clipboard()->text()), "12,15,0");
    EXPECT_TRUE(posts->Act_PegarObjeto->Enabled);

    TObjectsBrowser* workers = Open(bcEmpleado);
    workers->Act_PegarObjeto->Execute();
    EXPECT_NE(MessagesMgr->PopMessages().find("El objeto en memoria no es del tipo Empleado"), std::string::npos);
    // A refused paste leaves the clipboard as it was, so the copy can still be pasted in the right
    // window.
    EXPECT_EQ(FromQ(QGuiApplication::clipboard()->text()), "12,15,0");

    posts->Act_PegarObjeto->Execute();
    ASSERT_EQ(Rows(posts), 3);
    EXPECT_EQ(Code(posts, 2), "P15_C");
    // A successful paste empties the clipboard and disables the action, so one copy operation
    // yields a single new object.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_FALSE(posts->Act_PegarObjeto->Enabled);
}

TEST_F(BrowserTest, ReplicateAsksForTheNamesAndMakesTheCopies) {
    Add(bcEmpleado, 1, "ABC");
    TObjectsBrowser* browser = Open(bcEmpleado);
    SelectRow(browser, 0);
    runner.Form([](TForm& form) {
        EXPECT_EQ(form.Caption(), " Replicar Empleado");
        auto& dialog = static_cast<TEditToReply&>(form);
        EXPECT_EQ(FromQ(dialog.Edit2->text()), "ABC");
        dialog.Edit1->setValue(2);
        dialog.BitBtn3->click();
    });
    browser->Act_Replicar->Execute();
    // The original stays on row 0 and the two copies follow it, making three rows.
    ASSERT_EQ(Rows(browser), 3) << MessagesMgr->PopMessages();
    EXPECT_EQ(Code(browser, 1), "ABC_1");
    EXPECT_EQ(Code(browser, 2), "ABC_2");

    runner.Form([](TForm& form) { static_cast<TEditToReply&>(form).BitBtn4->click(); });
    browser->Act_Replicar->Execute();
    // Cancelling the dialog makes no copies.
    EXPECT_EQ(Rows(browser), 3);
}

} // namespace
