// The base editor's edit cycle with a test editor whose hooks count and answer as told, and the
// allowed-class check list of the user editor.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include "Allowedclasslist.h"
#include "Allowedclassview.h"
#include "Comctrls.h"
#include "Frmbasiceditor.h"
#include "Globalmgr.h"
#include "Editorservicesscope.h"
#include "Guitest.h"
#include "Messagesmgr.h"
#include "User.h"
#include "Windowservices.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_frmbasiceditor {

namespace {

// Each hook overrides a virtual of the base, counts its call and returns the answer held in a
// public field. A test therefore sets the fields first, drives the base's public methods, and
// reads the counters afterwards. With the default values the check, the preparation and the save
// all succeed.
class TTestEditor : public TBasicEditor {
public:
    explicit TTestEditor(QWidget* owner = nullptr) : TBasicEditor(owner) {}
    bool iPrepareData() override {
        ++prepared;
        return prepareAnswer;
    }
    void iUnprepareData() override { ++unprepared; }
    void iRefreshControls() override { ++refreshed; }
    void iRefreshObject() override { ++reloaded; }
    bool iActualizeData() override {
        ++saves;
        // The cursor is sampled inside the save, ahead of the possible throw, because iGrabar has
        // put it back by the time it returns and a test could no longer see it.
        cursorWhileSaving = Screen->Cursor();
        if (throwOnSave) throw std::runtime_error("disco lleno");
        return saveAnswer;
    }
    void iShowData() override {
        ++shown;
        TBasicEditor::iShowData();
    }
    bool iControlData(bool) override {
        // The hook can only answer yes or no, so its reason travels through the shared
        // MessagesMgr. An empty controlMessage pushes nothing, which makes the case of a failed
        // check that gives no reason.
        if (!controlMessage.empty()) MessagesMgr->PushMessage(controlMessage);
        return controlAnswer;
    }
    bool controlAnswer = true;
    std::string controlMessage;
    bool prepareAnswer = true;
    bool saveAnswer = true;
    bool throwOnSave = false;
    int prepared = 0, unprepared = 0, refreshed = 0, reloaded = 0, saves = 0, shown = 0;
    TCursor cursorWhileSaving = crDefault;
};

// A null receiver means all objects, and the event type limits delivery to deferred deletes, so
// other posted events stay queued. Freed editors keep their memory until this runs, and a QPointer
// to one turns null only then.
void DeletePending() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture that tracks the editors a test makes and releases those still alive at the end, since
// many tests let the editor free itself and others leave it open.
class BasicEditorTest : public GuiTest {
protected:
    ScopedEditorServices services;
    void TearDown() override {
        // Two states have to be told apart before Free: a null QPointer is an editor already
        // destroyed, while IsLiving is false for one that was freed but whose deferred delete has
        // not been delivered. The null test comes first so that IsLiving is asked only about
        // existing objects.
        for (QPointer<TBasicEditor>& e : made)
            if (e && TBasicEditor::IsLiving(e.data())) e->Free();
        // Runs before the base's TearDown, so the editors freed above are really destroyed while
        // the GUI fixture is still up.
        DeletePending();
        GuiTest::TearDown();
    }
    TTestEditor* Make(QWidget* owner = nullptr) {
        auto* e = TForm::Create<TTestEditor>(owner);
        made.emplace_back(e);
        return e;
    }
    // Holds QPointers and not plain pointers, as an editor may be destroyed in the middle of a
    // test and its entry must then read as null.
    std::vector<QPointer<TBasicEditor>> made;
};

TEST_F(BasicEditorTest, FormIsLaidOutAsDesignedAndShowsItsDataThroughTheMostDerivedHook) {
    TTestEditor* e = Make();
    // A base constructor cannot reach an override of a derived class, so a count of 1 shows that
    // the data was displayed after the whole object had been built.
    EXPECT_EQ(e->shown, 1);
    EXPECT_EQ(e->Caption(), "Formulario base para los editores");
    EXPECT_EQ(FromQ(e->eLabelTitulo->text()), " Editor base");
    EXPECT_EQ(e->MinWidth(), 300);
    EXPECT_EQ(e->MinHeight(), 300);
    EXPECT_TRUE(e->bottomPanel->DockSite);
    EXPECT_FALSE(e->IsModified());
    EXPECT_FALSE(e->IsEditing());
    EXPECT_EQ(e->EditType(), 0);
    // Tool bar order and the hidden, disabled close button.
    std::vector<std::string> order;
    // children() also lists objects that are not buttons, and Qt adds buttons of its own whose
    // names start with "qt_". Both are skipped, so only the designed buttons are compared, in the
    // order they were added.
    for (QObject* child : e->eToolBar->children())
        if (auto* b = qobject_cast<QToolButton*>(child); b && !b->objectName().startsWith("qt_"))
            order.push_back(FromQ(b->objectName()));
    EXPECT_EQ(order, (std::vector<std::string>{"But_Editar", "But_Grabar", "butControlar", "tbHelp", "But_Cancel",
                                               "But_Cerrar"}));
    EXPECT_FALSE(e->But_Cerrar->isEnabled());
    EXPECT_FALSE(e->miVersionesAnt->Visible);
    EXPECT_FALSE(e->miVersionesPost->Visible);
    EXPECT_FALSE(e->miVersionesDivider->Visible);
    EXPECT_FALSE(e->miVer->Visible);
    // toCombined folds the modifier and the key into one integer, the form in which ShortCut is
    // compared. F5 has no modifier, so its bare key value is enough.
    EXPECT_EQ(e->Act_Grabar->ShortCut, (Qt::CTRL | Qt::Key_G).toCombined());
    EXPECT_EQ(e->Act_Editar->ShortCut, (Qt::CTRL | Qt::Key_E).toCombined());
    EXPECT_EQ(e->Act_Cancelar->ShortCut, (Qt::CTRL | Qt::Key_F4).toCombined());
    EXPECT_EQ(e->Act_Refresh->ShortCut, int(Qt::Key_F5));
    EXPECT_EQ(e->Act_Cancelar->Caption, "&Cerrar");
    EXPECT_EQ(e->Act_ShowIncidences->Hint, "Indica si se ha de mostrar la lista de incidencias");
}

TEST_F(BasicEditorTest, NewObjectSavesAtOnceExistingOneOnlyAfterAChange) {
    struct Case {
        TEditType type;
        bool grabarAtStart;
    };
    // Both types start an edit, and only the start differs: type 3 has saving and checking enabled
    // at once, type 4 has them disabled until evChanged runs. After the change the two cases must
    // look the same.
    for (Case c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(int(c.type));
        TTestEditor* e = Make();
        e->Edit(c.type);
        EXPECT_TRUE(e->IsEditing());
        EXPECT_EQ(e->Act_Grabar->Enabled, c.grabarAtStart);
        EXPECT_EQ(e->Act_Control->Enabled, c.grabarAtStart);
        EXPECT_EQ(e->But_Grabar->isEnabled(), c.grabarAtStart);
        EXPECT_FALSE(e->Act_Editar->Enabled);
        e->evChanged(nullptr);
        EXPECT_TRUE(e->IsModified());
        EXPECT_TRUE(e->Act_Grabar->Enabled);
        EXPECT_TRUE(e->Act_Refresh->Enabled);
        // Edit and evChanged together reach iRefreshControls exactly once, whichever type was
        // opened.
        EXPECT_EQ(e->refreshed, 1);
    }
}

TEST_F(BasicEditorTest, ViewingModesNeitherPrepareNorCountChanges) {
    TTestEditor* e = Make();
    // Types 2 and 1 both view without editing. They differ in Act_Editar: type 2 lets the user go
    // on to edit, type 1 does not.
    e->Edit(2);
    EXPECT_EQ(e->prepared, 0);
    EXPECT_TRUE(e->Act_Editar->Enabled);
    e->evChanged(nullptr);
    EXPECT_FALSE(e->IsModified());
    e->Edit(1);
    EXPECT_FALSE(e->Act_Editar->Enabled); // a historic version is never edited
    // A refused preparation says why in a box and stays viewing.
    e->prepareAnswer = false;
    // The answer is queued before the call that raises the box, because that call waits for an
    // answer before it returns.
    runner.Box(IDOK);
    e->Edit(4);
    EXPECT_FALSE(e->IsEditing());
    // This is the third Edit call, yet the count is 1, so types 2 and 1 never reached iPrepareData
    // and only type 4 asked it.
    EXPECT_EQ(e->prepared, 1);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "No se puede editar el objeto");
}

TEST_F(BasicEditorTest, ControlarTellsWhatTheCheckFoundInABoxEitherWay) {
    struct Case {
        bool valid;
        const char* pushed; // what the check collected
        const char* title;
        unsigned icon;
        const char* told;
    };
    // A passed check, a failed one with a reason and a failed one without. In the second case the
    // collected text starts with "ERR - " and the box shows it without that mark; in the third
    // nothing was collected, so a general sentence takes its place.
    for (Case c : {Case{true, "", "Controlar", MB_ICONINFORMATION, "Los datos son correctos"},
                   Case{false, "ERR - La propiedad 'Código' no debe estar vacía", "Atención", MB_ICONSTOP,
                        "La propiedad 'Código' no debe estar vacía"},
                   Case{false, "", "Atención", MB_ICONSTOP, "Los datos no son correctos"}}) {
        SCOPED_TRACE(c.told);
        // Clears the boxes recorded by the previous case, otherwise the count of one below would
        // fail from the second case on.
        runner.Reset();
        TTestEditor* e = Make();
        e->controlAnswer = c.valid;
        e->controlMessage = c.pushed;
        e->Edit(3);
        runner.Box(IDOK);
        e->Act_ControlExecute();
        ASSERT_EQ(runner.Boxes().size(), 1u);
        EXPECT_EQ(runner.Boxes()[0].Title, c.title);
        EXPECT_EQ(runner.Boxes()[0].Text, c.told);
        // The icon occupies bits 4 to 7 of the message box flags, MB_ICONSTOP being 0x10 and
        // MB_ICONINFORMATION 0x40, so the mask drops the button set and the other options.
        EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, c.icon);
        // Telling the messages also takes them out of the collector, so a later check does not
        // repeat them.
        EXPECT_EQ(MessagesMgr->GetMessages(), "");
        EXPECT_TRUE(e->IsEditing());
    }
}

TEST_F(BasicEditorTest, CaptionMarksEditing) {
    TTestEditor* e = Make();
    // iUpDateCaption replaces the designed caption. A viewing editor gets a single space, an
    // editing one gets the star between spaces, and the title label follows with the same text.
    e->iUpDateCaption();
    EXPECT_EQ(e->Caption(), " ");
    e->Edit(4);
    e->iUpDateCaption();
    EXPECT_EQ(e->Caption(), " * ");
    EXPECT_EQ(FromQ(e->eLabelTitulo->text()), " * ");
}

TEST_F(BasicEditorTest, ClosingWithChangesAsksAndFollowsTheAnswer) {
    struct Case {
        bool cancelButton; // "Cerrar", else the window's close command
        int answer;
        int saves;
        bool freed;
    };
    // Both ways of closing are crossed with the three answers. Yes saves once and frees, No frees
    // without a save, and Cancel does neither, whichever way the closing began.
    for (Case c : {Case{false, IDYES, 1, true}, Case{false, IDNO, 0, true}, Case{false, IDCANCEL, 0, false},
                   Case{true, IDYES, 1, true}, Case{true, IDNO, 0, true}, Case{true, IDCANCEL, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.cancelButton) + " " + std::to_string(c.answer));
        runner.Reset();
        TTestEditor* e = Make();
        int after = 0;
        e->OnAfterClose = [&](QObject*, TCloseAction&) { ++after; };
        e->Edit(4);
        e->evChanged(nullptr);
        runner.Box(c.answer);
        if (c.cancelButton)
            e->Act_Cancelar->Execute();
        else
            e->Close();
        // Cancel keeps the editor editing, with its changes.
        if (!c.freed) {
            EXPECT_TRUE(e->IsEditing() && e->IsModified());
        }
        ASSERT_EQ(runner.Boxes().size(), 1u);
        EXPECT_EQ(runner.Boxes()[0].Text, "Se han detectado cambios. ¿Quiere grabar los cambios?");
        EXPECT_EQ(BoxButtons(runner.Boxes()[0].Flags), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
        // After Yes or No the editor is already freed, but its deletion is deferred, so its
        // counters can still be read up to DeletePending below.
        EXPECT_EQ(e->saves, c.saves);
        EXPECT_EQ(e->unprepared, c.freed ? 1 : 0);
        // OnAfterClose fires once for Cancel too, so a handler must not conclude from the event
        // that the editor is gone.
        EXPECT_EQ(after, 1);
        EXPECT_EQ(TBasicEditor::IsLiving(e), !c.freed);
        // The guard has to be set while the object still exists; it then tells whether the
        // deferred delete destroyed it.
        QPointer<TTestEditor> guard(e);
        DeletePending();
        EXPECT_EQ(guard.isNull(), c.freed);
    }
}

TEST_F(BasicEditorTest, ClosingWithoutChangesFreesWithoutAQuestion) {
    QPointer<TTestEditor> e = Make();
    e->Edit(4);
    // No answer is queued: an edit without evChanged counts as unmodified, so closing has nothing
    // to ask.
    e->Close();
    EXPECT_TRUE(runner.Boxes().empty());
    DeletePending();
    EXPECT_TRUE(e.isNull());
}

TEST_F(BasicEditorTest, YesWithAFailingSaveKeepsTheEditorOpen) {
    TTestEditor* e = Make();
    e->saveAnswer = false;
    e->Edit(4);
    e->evChanged(nullptr);
    // Answers are used up in the order they are queued. IDYES goes to the question about the
    // changes, IDOK to the box that reports the failed save.
    runner.Box(IDYES);
    runner.Box(IDOK);
    e->Close();
    EXPECT_TRUE(TBasicEditor::IsLiving(e));
    EXPECT_TRUE(e->IsModified());
    // The failed save stops the closing before the edit is ended, so the prepared data stays in
    // place for another try.
    EXPECT_EQ(e->unprepared, 0);
    // A save that collected no reason still says that it failed.
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[1].Text, "No se pudieron grabar los cambios");
}

TEST_F(BasicEditorTest, DockedEditorIgnoresClosingButItsCloseButtonClosesItAskingFirst) {
    TPageControl pages;
    TTestEditor* e = Make();
    int after = 0;
    e->OnAfterClose = [&](QObject*, TCloseAction&) { ++after; };
    e->MyManualDock(&pages);
    EXPECT_TRUE(e->But_Cerrar->isEnabled());
    EXPECT_FALSE(e->Act_Cancelar->Enabled); // docked and viewing: nothing to cancel
    e->Edit(4);
    EXPECT_TRUE(e->Act_Cancelar->Enabled);
    e->evChanged(nullptr);
    // While docked, Close has no effect at all: no question, no OnAfterClose and no freeing, even
    // though there are changes.
    e->Close();
    EXPECT_TRUE(TBasicEditor::IsLiving(e));
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(runner.Boxes().empty());
    // With changes the close button asks: Cancel keeps the editor docked, editing, changed.
    runner.Box(IDCANCEL);
    e->But_CerrarClick();
    EXPECT_EQ(runner.Boxes().size(), 1u);
    EXPECT_TRUE(TBasicEditor::IsLiving(e));
    EXPECT_TRUE(e->IsDockedEditor());
    EXPECT_TRUE(e->IsModified());
    // No closes it without saving.
    QPointer<TTestEditor> guard(e);
    runner.Box(IDNO);
    e->But_CerrarClick();
    // Read before DeletePending, while the freed editor's memory still exists.
    EXPECT_EQ(e->saves, 0);
    DeletePending();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(BasicEditorTest, CancelOfADockedEditorEndsTheEditAndShowsTheObjectAgain) {
    TPageControl pages;
    TTestEditor* e = Make();
    e->MyManualDock(&pages);
    e->Edit(4);
    e->evChanged(nullptr);
    // Cancelling a docked editor drops the changes without the question that closing asks. It ends
    // the edit, hence one iUnprepareData, and refreshes the controls a second time after the
    // refresh that opening and changing had caused.
    e->But_CancelClick();
    EXPECT_TRUE(TBasicEditor::IsLiving(e));
    EXPECT_FALSE(e->IsEditing());
    EXPECT_FALSE(e->IsModified());
    EXPECT_EQ(e->unprepared, 1);
    EXPECT_EQ(e->refreshed, 2);
    EXPECT_TRUE(runner.Boxes().empty());
}

TEST_F(BasicEditorTest, SavingThroughTheBaseAlwaysFailsAndKeepsTheEditorOpen) {
    // A plain TBasicEditor is needed here, because TTestEditor overrides iActualizeData and would
    // hide the base's own answer. Make builds only TTestEditor, so this one is entered in the
    // cleanup list by hand.
    auto* e = TForm::Create<TBasicEditor>();
    made.emplace_back(e);
    e->Edit(3);
    // The reasons are put into the collector before the save, standing for what a real save would
    // gather on its way.
    MessagesMgr->PushMessage("ERR - El campo Código admite como mucho 30 caracteres (44)");
    MessagesMgr->PushException("EXP - Excepción en la grabación\r\ndisco lleno");
    runner.Box(IDOK);
    e->But_GrabarClick();
    EXPECT_TRUE(TBasicEditor::IsLiving(e));
    EXPECT_TRUE(e->IsEditing());
    // Its reasons, in one box over the editor, without the marks of their kind.
    ASSERT_EQ(runner.Boxes().size(), 1u);
    // Both messages share one box, joined by a line break. The leading "ERR - " and "EXP - " are
    // gone, while the line break inside the exception's text is kept.
    EXPECT_EQ(runner.Boxes()[0].Text, "El campo Código admite como mucho 30 caracteres (44)\r\n"
                                      "Excepción en la grabación\r\ndisco lleno");
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
}

TEST_F(BasicEditorTest, SaveRunsUnderTheHourglassAndAThrowingWriteIsAFailedSave) {
    TTestEditor* e = Make();
    e->Edit(3);
    e->evChanged(nullptr);
    // iGrabar is called directly and not through the button, as the button would also close this
    // floating editor and the second save below needs it open.
    EXPECT_TRUE(e->iGrabar());
    EXPECT_EQ(e->cursorWhileSaving, crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(e->IsModified());

    e->evChanged(nullptr);
    e->throwOnSave = true;
    // The exception does not leave iGrabar; it becomes a false result. The cursor still goes back
    // to its default and the change mark stays, so nothing the user typed counts as saved.
    EXPECT_FALSE(e->iGrabar());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(e->IsModified());
    // The exception's text waits in the collector with its "EXP - " mark. iGrabar itself raises no
    // box, so telling the user is left to its caller.
    EXPECT_EQ(MessagesMgr->PopMessages(), "EXP - disco lleno");
}

TEST_F(BasicEditorTest, SaveButtonEndsTheEditAndFreesAFloatingEditor) {
    QPointer<TTestEditor> e = Make();
    e->Edit(3);
    // Type 3 may be saved without a change, so evChanged is not needed first.
    e->But_GrabarClick();
    EXPECT_EQ(e->saves, 1);
    // An iUnprepareData override must therefore bear a second call with nothing left to undo.
    EXPECT_EQ(e->unprepared, 2); // the save's end of edit, then the closing's
    EXPECT_TRUE(runner.Boxes().empty());
    DeletePending();
    EXPECT_TRUE(e.isNull());
}

TEST_F(BasicEditorTest, RefreshAsksOnlyWithChanges) {
    TTestEditor* e = Make();
    e->Edit(4);
    // Without changes the command ends early: it neither asks nor reloads the object.
    e->Act_RefreshExecute();
    EXPECT_TRUE(runner.Boxes().empty());
    EXPECT_EQ(e->reloaded, 0);

    e->evChanged(nullptr);
    runner.Box(IDNO);
    // No keeps the edit as it was. Only the Yes further down reaches iRefreshObject, and the box
    // count of 2 there includes this question.
    e->Act_RefreshExecute();
    EXPECT_EQ(e->reloaded, 0);
    EXPECT_TRUE(e->IsModified());

    runner.Box(IDYES);
    e->Act_RefreshExecute();
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[1].Text, "¿ Quiere cancelar los cambios ?");
    EXPECT_EQ(e->reloaded, 1);
    // evChanged runs again while editing, so the editor is marked once more.
    EXPECT_TRUE(e->IsModified());
}

TEST_F(BasicEditorTest, PanelSizesAreKeptDockedOrNotButThePlaceOnlyWhenFloating) {
    {
        // The section carries the editor's class name. The inner scope releases this settings
        // object before an editor loads from the same settings.
        std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
        ini->WriteBool("TTestEditor", "RememberConfig", true);
        ini->WriteInteger("TTestEditor", "eEditPanel", 260);
        ini->WriteInteger("TTestEditor", "TopPanel", 120);
        ini->WriteInteger("TTestEditor", "WorkingArea_Left", 40);
    }
    TPageControl pages;
    TTestEditor* docked = Make();
    docked->MyManualDock(&pages);
    docked->iLoadFormConfig();
    EXPECT_EQ(docked->EditPanelWidth(), 260);
    EXPECT_EQ(docked->TopPanelHeight(), 120);
    EXPECT_EQ(docked->TopPanel->minimumHeight(), 120) << "the side view's least height; it takes the panel's";
    docked->SetEditPanelWidth(230);
    docked->SetLeft(77);
    // Of the two values changed above only the width is written: eEditPanel goes from 260 to 230,
    // while WorkingArea_Left stays at 40 and the docked editor's 77 is never stored.
    docked->iSaveFormConfig();
    std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
    EXPECT_EQ(ini->ReadInteger("TTestEditor", "eEditPanel", 0), 230);
    EXPECT_EQ(ini->ReadInteger("TTestEditor", "WorkingArea_Left", 0), 40);

    TTestEditor* floating = Make();
    // The floating editor takes both kinds of setting: the place of 40 written at the start and
    // the width of 230 that the docked editor saved.
    floating->iLoadFormConfig();
    EXPECT_EQ(floating->Left(), 40);
    EXPECT_EQ(floating->EditPanelWidth(), 230);

    // Defaults without settings.
    ini->EraseSection("TTestEditor");
    TTestEditor* fresh = Make();
    fresh->iLoadFormConfig();
    EXPECT_EQ(fresh->EditPanelWidth(), 200);
    EXPECT_EQ(fresh->TopPanelHeight(), 180);
}

TEST_F(BasicEditorTest, SharedStatusBarIsTheNewestLivingEditorsElseTheMainWindows) {
    TStatusBar mainBar;
    TBasicForm::m_StatusBar = &mainBar;
    struct Case {
        bool firstClosesFirst;
    };
    // Closing in either order must keep the bar of the editor that remains. If the second closes
    // first, the shared pointer has to go back to the first editor's bar, not straight to the main
    // window's.
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.firstClosesFirst);
        TTestEditor* first = Make();
        TTestEditor* second = Make();
        EXPECT_EQ(TBasicForm::m_StatusBar.data(), second->eStatusBar);
        TTestEditor* early = c.firstClosesFirst ? first : second;
        TTestEditor* late = c.firstClosesFirst ? second : first;
        TStatusBar* lateBar = late->eStatusBar;
        early->Free();
        EXPECT_EQ(TBasicForm::m_StatusBar.data(), lateBar);
        late->Free();
        EXPECT_EQ(TBasicForm::m_StatusBar.data(), &mainBar);
    }
    // The pointer is static and shared by the forms, while mainBar is local to this test, so it is
    // cleared before mainBar goes out of scope.
    TBasicForm::m_StatusBar = nullptr;
}

TEST_F(BasicEditorTest, StatusMessagesGoToTheEditorsBar) {
    TTestEditor* e = Make();
    // The counter belongs to the application and may already be above zero, so only the difference
    // counts: the hint adds no beep, the warning adds one.
    const int beeps = Application->BeepCount();
    e->eSetHintMessage("Listo");
    EXPECT_EQ(e->eStatusBar->PanelText(0), " Listo");
    e->eSetWarningMessage("Cuidado");
    EXPECT_EQ(e->eStatusBar->PanelText(0), " Cuidado");
    EXPECT_EQ(Application->BeepCount(), beeps + 1);
}

TEST_F(BasicEditorTest, HelpAsksForContext100) {
    int context = 0;
    WindowServices.OnHelpContext = [&](int c) {
        context = c;
        return true;
    };
    Make()->tbHelpClick();
    // The handler refers to the local variable context and is stored in a global, so it must be
    // removed before the test returns.
    WindowServices.OnHelpContext = nullptr;
    EXPECT_EQ(context, 100);
}

TEST_F(BasicEditorTest, ModalEditorThatFreesItselfIsNotFreedAgainByItsCreator) {
    TTestEditor* e = Make();
    e->Edit(4);
    // The script runs on the form while ShowModal is waiting. The cast holds because the form
    // shown is the TTestEditor made above.
    runner.Form([](TForm& form) {
        auto& editor = static_cast<TTestEditor&>(form);
        editor.evChanged(nullptr);
        editor.Close();
    });
    runner.Box(IDNO);
    QPointer<TTestEditor> guard(e);
    EXPECT_EQ(e->ShowModal(), mrOk);
    // Gone before its run returns, so that its creator may let go of what it showed.
    EXPECT_TRUE(guard.isNull());
    // The object is already destroyed, so IsLiving has to answer from the address alone and must
    // not read through the pointer.
    EXPECT_FALSE(TBasicEditor::IsLiving(e));
    WindowServices.DestroyEditor(e); // the program's slot does nothing to it
}

TEST_F(BasicEditorTest, ModalEditorStaysOpenOnCancelInTheQuestion) {
    TTestEditor* e = Make();
    e->Edit(4);
    bool stillModal = false;
    runner.Form([&](TForm& form) {
        auto& editor = static_cast<TTestEditor&>(form);
        editor.evChanged(nullptr);
        editor.Close();
        // Sampled inside the script straight after Close, where mrNone shows that Cancel left the
        // modal run going.
        stillModal = editor.ModalResult() == mrNone;
    });
    runner.Box(IDCANCEL);
    e->ShowModal();
    EXPECT_TRUE(stillModal);
    EXPECT_TRUE(TBasicEditor::IsLiving(e));
}

// Fixture with a user whose allowed classes are a bit mask, bit n standing for class n, and an
// empty widget to host the list.
class AllowedClassListTest : public GuiTest {
protected:
    ScopedEditorServices services;
    void SetUp() override {
        GuiTest::SetUp();
        // Called on a temporary, so the tests rely only on what it leaves behind outside that
        // object, before ALLOWEDCLASS is looked up.
        TUser().StartAutomatization();
        user.SetAllowedClass((1 << 12) | (1 << 14));
    }
    TUser user;
    // Declared after user, so it is destroyed first, together with any view still inside it.
    QWidget host;
};

TEST_F(AllowedClassListTest, OneItemPerNamedClassInClassOrderTicksWrittenThroughTheSetter) {
    AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcUsuario, "ALLOWEDCLASS");
    ASSERT_NE(property, nullptr);
    TAllowedClassList list;
    int changes = 0;
    list.Bind(&user, property, true, [&](void*) { ++changes; });
    WindowServices.ShowAllowedClasses(&host, &list);
    auto* view = host.findChild<TAllowedClassView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(FromQ(view->objectName()), "ALLOWEDCLASS");
    EXPECT_EQ(GetControlHint(view), "Lista de clases permitidas para el usuario");
    EXPECT_EQ(FromQColor(view->palette().color(QPalette::Base)), TColor(12639424));
    TAllowedClassModel* model = view->Model();
    ASSERT_EQ(model->rowCount(), int(list.Items().size()));
    ASSERT_GT(model->rowCount(), 0);
    // Starting at 0 and asking for strictly greater numbers also rules out a class 0 and a class
    // listed twice.
    int previous = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const int cls = model->data(model->index(row), Qt::UserRole).toInt();
        EXPECT_GT(cls, previous);
        previous = cls;
        EXPECT_FALSE(model->data(model->index(row), Qt::DisplayRole).toString().isEmpty());
        EXPECT_EQ(model->data(model->index(row), Qt::CheckStateRole).toInt() == Qt::Checked, cls == 12 || cls == 14);
    }
    // The row is looked up by class number, since rows count only the named classes and need not
    // equal the number.
    int row2 = -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->data(model->index(row), Qt::UserRole).toInt() == 2) row2 = row;
    ASSERT_GE(row2, 0);
    EXPECT_TRUE(model->flags(model->index(row2)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model->setData(model->index(row2), Qt::Checked, Qt::CheckStateRole));
    // Ticking class 2 adds 4 to the mask of 20480 and leaves bits 12 and 14 alone; the callback
    // ran once for the one tick.
    EXPECT_EQ(user.GetAllowedClass(), (1 << 2) | (1 << 12) | (1 << 14));
    EXPECT_EQ(changes, 1);
}

TEST_F(AllowedClassListTest, ReadOnlyWhenTheEditorDoesNotEditAndReusedOnTheSameHost) {
    TAllowedClassList list;
    // The false makes the list read-only: items lose the checkable flag and setData refuses, so
    // the mask stays as it was. A null property and a null callback are accepted.
    list.Bind(&user, nullptr, false, nullptr);
    TAllowedClassView* first = ShowAllowedClassList(&host, &list);
    ASSERT_NE(first, nullptr);
    TAllowedClassModel* model = first->Model();
    EXPECT_FALSE(model->flags(model->index(0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->setData(model->index(0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(user.GetAllowedClass(), (1 << 12) | (1 << 14));

    list.Bind(&user, nullptr, true, nullptr);
    EXPECT_EQ(ShowAllowedClassList(&host, &list), first);
    EXPECT_EQ(host.findChildren<TAllowedClassView*>().size(), 1);
    // A null list removes the view at once; the host is empty without any deferred deletes being
    // delivered.
    ShowAllowedClassList(&host, nullptr);
    EXPECT_TRUE(host.findChildren<TAllowedClassView*>().isEmpty());
}

} // namespace

}  // namespace test_frmbasiceditor
