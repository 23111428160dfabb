// The generic object editor over in-memory managers, its property grid and its pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include "../client/Clienttestsupport.h"
#include "Basicbox.h"
#include "Calendar.h"
#include "Comctrls.h"
#include "Fbasicobjectedit.h"
#include "Globalmgr.h"
#include "Rutinasfecha.h"
#include "Editorservicesscope.h"
#include "Guitest.h"

using namespace clienttest;

namespace {

// Drives the editor by calling its handlers directly, then checks the object or its working copy,
// the lock in the model manager, and what the grid, pages and boxes show. In the usual path an
// object is added to the model, taken through the client manager, opened, edited, then saved,
// cancelled or freed before the client unloads it. Replies to boxes and modal forms are queued in
// the runner before the call that raises them. An editor that closes itself is destroyed by a
// deferred delete, so these events are delivered by hand before a guard pointer is expected to be
// null.
void DeletePending() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Members are built in the order written and destroyed in reverse, so the client manager goes
// before the model, and both before the class lists and the environment. TearDown runs before any
// of them goes, which is why editors still waiting for deletion are destroyed there, while their
// managers exist.
class ObjectEditTest : public GuiTest {
protected:
    ScopedEditorServices services;
    void SetUp() override {
        GuiTest::SetUp();
        // The message log is shared between tests, so it is emptied on both sides; a text left by
        // an earlier test could otherwise satisfy a search in the log.
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        DeletePending();
        MessagesMgr->PopMessages();
        GuiTest::TearDown();
    }
    // Goes through the window services, as the program does, so the class of the object decides
    // which editor is made. The caller must end the editor, with Free or by an action that closes
    // it, before unloading the object.
    TBasicObjectEdit* Open(TBasicObject* object) {
        TEditorRequest request;
        request.Object = object;
        auto* editor = dynamic_cast<TBasicObjectEdit*>(static_cast<TBasicEditor*>(WindowServices.MakeEditor(request)));
        editor->CreateControls();
        return editor;
    }
    // The grid row of a property key.
    static int RowOf(TBasicObjectEdit* e, const char* key) {
        // Gives -1 for a property that has no row. Row 0 belongs to no property, so callers check
        // that the result is greater than 0 before using it.
        return e->Properties()->RowOf(TAutomaticObject::GetProperty(e->Object()->GetClass(), key));
    }
    ScopedEnvironment env;
    ScopedClassLists lists{bcIncidencia, bcCalendario};
    TMemModelMgr model{bcIncidencia};
    TTestClientMgr client{bcIncidencia};
};

TEST_F(ObjectEditTest, SmallClassOpensAt300By350TitledAfterTheClass) {
    TBasicObject* object = model.Add(1, "VAC");
    TBasicObjectEdit* e = Open(client.GetObjectA(1, true));
    EXPECT_EQ(e->Width(), 300);
    EXPECT_EQ(e->Height(), 350);
    // The editor has not been shown yet, so isVisible would be false for any child; isVisibleTo
    // tells whether the panel would appear along with its editor.
    EXPECT_FALSE(e->bottomPanel->isVisibleTo(e));
    EXPECT_EQ(e->Caption(), " Editor de " + GetClassAsStringToShowP(bcIncidencia));
    // A result of 0 from rfind with start position 0 means that the text begins with this prefix;
    // whatever follows it is left open.
    EXPECT_EQ(FromQ(e->eLabelTitulo->text()).rfind(" Estructuras: ", 0), 0u);
    EXPECT_EQ(e->WorkObject(), object);
    // One row per edit property; the value column takes the rest of the client width.
    EXPECT_EQ(e->eMainGrid->RowCount() - 1, int(TAutomaticObject::GetEditProperties(bcIncidencia).size()));
    // Column widths are measured only after the form has been shown and its pending events
    // handled, since the layout gets its final size then.
    e->show();
    QCoreApplication::processEvents();
    // With a client width of 280 and a first column of 120, the value column must be 159.
    EXPECT_EQ(e->eMainGrid->ColWidths(1), e->eMainGrid->ClientWidth() - e->eMainGrid->ColWidths(0) - 1);
    EXPECT_EQ(e->Properties()->Pages(), nullptr); // ordinary properties only: the bare grid
    e->Free();
    client.UnloadObject(1, false);
}

TEST_F(ObjectEditTest, ExistingObjectIsEditedOnALockedCopyThatCancelGivesBack) {
    TBasicObject* object = model.Add(2, "BAJA");
    TBasicObjectEdit* e = Open(client.GetObjectA(2, true));
    e->Edit(4);
    ASSERT_TRUE(e->IsEditing());
    EXPECT_NE(e->WorkObject(), object);
    // A refused lock is the proof that Edit took one; had it succeeded, the test itself would now
    // hold the object.
    EXPECT_FALSE(model.LockObject(2)); // held by the editor
    e->WorkObject()->SetCode("OTRA");
    // Setting the code on the copy bypasses the controls, so the change is announced by hand; this
    // makes the editor count as modified, and Cancel ask.
    e->evChanged(nullptr);
    QPointer<TBasicObjectEdit> guard(e);
    runner.Box(IDNO);
    e->But_CancelClick(); // asks first; No drops the changes and closes
    EXPECT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(object->GetCode(), "BAJA");
    // Here the lock succeeds and is the test's own, so it has to be released on the next line.
    EXPECT_TRUE(model.LockObject(2)); // given back
    model.UnlockObject(2);
    DeletePending();
    EXPECT_TRUE(guard.isNull());
    client.UnloadObject(2, false);
}

TEST_F(ObjectEditTest, RefreshGivesTheCopyTheObjectsValuesAgain) {
    model.Add(10, "PAGADA");
    TBasicObjectEdit* e = Open(client.GetObjectA(10, true));
    e->Edit(4);
    e->WorkObject()->SetCode("CAMBIADA");
    e->evChanged(nullptr);
    // Yes answers the question of the refresh; the No queued further down answers the one of the
    // cancel. Each reply has to be in place before its own call.
    runner.Box(IDYES);
    e->Act_RefreshExecute();
    EXPECT_EQ(e->WorkObject()->GetCode(), "PAGADA");
    // The cell is checked as well as the copy, because a refresh that restored the values without
    // filling the rows again would still show CAMBIADA.
    EXPECT_EQ(e->eMainGrid->Cells(1, RowOf(e, "CODEX")), "PAGADA");
    runner.Box(IDNO);
    e->But_CancelClick();
    DeletePending();
    client.UnloadObject(10, false);
}

TEST_F(ObjectEditTest, ALockedObjectIsOnlyShown) {
    model.Add(3, "PERM");
    // The test takes the lock first, so the attempt made by Edit finds the object already held.
    ASSERT_TRUE(model.LockObject(3));
    TBasicObjectEdit* e = Open(client.GetObjectA(3, true));
    runner.Box(IDOK);
    e->Edit(4);
    EXPECT_FALSE(e->IsEditing());
    // Told in a stop box over the editor.
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "El objeto está bloqueado para su modificación");
    // The mask keeps only the icon bits of the message box flags and drops the buttons: a yes/no
    // stop box, 0x14, gives 0x10, which is MB_ICONSTOP.
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    model.UnlockObject(3);
    e->Free();
    client.UnloadObject(3, false);
}

TEST_F(ObjectEditTest, TypedTextIsSavedEvenWhenTheEditWasNeverLeft) {
    model.Add(4, "ENF");
    TBasicObject* object = client.GetObjectA(4, true);
    TBasicObjectEdit* e = Open(object);
    e->show();
    e->Edit(4);
    const int row = RowOf(e, "CODEX");
    ASSERT_GT(row, 0);
    // Selecting the row places the edit box on it, which the next check confirms before any text
    // is put in.
    e->eMainGrid->SetRow(row);
    ASSERT_TRUE(e->Properties()->EditBox()->isVisible());
    e->Properties()->EditBox()->setText("ENFERMEDAD");
    QPointer<TBasicObjectEdit> guard(e);
    e->But_GrabarClick(); // Ctrl+G and the tool bar take no focus
    ASSERT_EQ(model.Saved.size(), 1u);
    // This is the client's object and not the working copy, so the save must have taken the
    // pending text into the copy and then carried it back.
    EXPECT_EQ(object->GetCode(), "ENFERMEDAD");
    DeletePending();
    EXPECT_TRUE(guard.isNull());
    client.UnloadObject(4, false);
}

TEST_F(ObjectEditTest, ANewObjectIsEditedWithoutLockThenCachedAndAnnounced) {
    TTestObject fresh(bcIncidencia);
    fresh.SetRef(77);
    fresh.SetCode("NUEVA");
    // The object is made on the heap because the cache takes it over once it is saved; for that
    // reason the test never deletes it.
    auto* object = new TTestObject(fresh);
    // The recorder has to exist before the save, or the announcement would pass unseen.
    TCallRecorder calls({int16_t(bcIncidencia)});
    TBasicObjectEdit* e = Open(object);
    EXPECT_TRUE(e->IsNewObject());
    e->Edit(3);
    // A new object has no stored original to protect, so it is edited in place and not on a copy.
    EXPECT_EQ(e->WorkObject(), object);
    EXPECT_TRUE(e->Act_Grabar->Enabled);
    QPointer<TBasicObjectEdit> guard(e);
    e->But_GrabarClick();
    // Stored, it belongs to the model manager's cache, which the client's shares.
    EXPECT_EQ(model.GetObjectA(77, false), object);
    EXPECT_EQ(client.iCached(77), object);
    ASSERT_FALSE(calls.Calls.empty());
    EXPECT_EQ(calls.Calls.back(), (TCallRecorder::TCall{object, ctObjectSaved, bcIncidencia, 77}));
    DeletePending();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ObjectEditTest, DockedEditorsSecondEditGivesItsLockBackToo) {
    TBasicObject* object = model.Add(5, "LIC");
    TPageControl pages;
    TBasicObjectEdit* e = Open(client.GetObjectA(5, true));
    e->MyManualDock(&pages);
    // Two rounds are needed: a lock kept after round 0 would make round 1 fail to edit. The docked
    // editor survives its cancel, so the same pointer is used again, and as nothing was changed no
    // reply is queued.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        e->Edit(4);
        ASSERT_TRUE(e->IsEditing());
        e->But_CancelClick();
        EXPECT_EQ(e->WorkObject(), object);
        EXPECT_TRUE(model.LockObject(5));
        model.UnlockObject(5);
    }
    e->Free();
    client.UnloadObject(5, false);
}

TEST_F(ObjectEditTest, CalendarEditorKeepsItsOwnSection) {
    TMemModelMgr calendars{bcCalendario};
    TTestClientMgr calendarsC{bcCalendario};
    calendars.Add(9, "LABORAL");
    TBasicObjectEdit* e = Open(calendarsC.GetObjectA(9, true));
    EXPECT_EQ(e->iGetConfigSection(), "TBasicObjectEdit_Calendario");
    EXPECT_GE(e->Width(), 550);
    // The state of the action is written when the editor is freed, so the configuration is opened
    // only after that.
    e->Act_ShowIncidences->Checked = false;
    e->Free();
    std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
    EXPECT_TRUE(ini->ReadBool("TBasicObjectEdit_Calendario", "RememberConfig", false));
    EXPECT_TRUE(ini->ValueExists("TBasicObjectEdit_Calendario", "Act_ShowIncidences"));
    // The default passed is true, so a false can only come from the stored value; the read of
    // RememberConfig uses the opposite default for the same reason.
    EXPECT_FALSE(ini->ReadBool("TBasicObjectEdit_Calendario", "Act_ShowIncidences", true));
    calendarsC.UnloadObject(9, false);
}

// A browser's viewer keeps one object and takes each selected object's values into it; the
// calendar view on its pages draws the points that the object has expanded.
TEST_F(ObjectEditTest, AViewerExpandsTheTimePointsOfEachObjectItShows) {
    TMemModelMgr calendars{bcCalendario};
    TTestClientMgr calendarsC{bcCalendario};
    // The view range is global to the program. It is kept here and put back at the end, so that
    // later tests do not inherit this one.
    const TFecha start = RutinasFecha::StartViewDate, end = RutinasFecha::EndViewDate;
    RutinasFecha::StartViewDate = TFecha(TFecha(::Date()).StartOfYear().Date());
    // The range runs twelve months from the start of the current year, giving the holidays' cycle
    // points dates to expand into.
    RutinasFecha::EndViewDate = TFecha(IncMonth(RutinasFecha::StartViewDate.AsDateTime(), 12));
    TCalendar shown(ctNormal);
    shown.StartAutomatization();
    TCalendar holidays(ctFestivos);
    // Without cycle points nothing would be expanded, and the comparisons of counts below would
    // prove nothing.
    ASSERT_FALSE(holidays.GetCyclePoints().empty());
    QWidget panel;
    TWindowRef viewer = WindowServices.MakeViewer(&panel, &shown);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(shown.Empty());

    shown.CopyFrom(holidays, true);
    WindowServices.SetViewerObject(viewer, &shown);
    EXPECT_TRUE(shown.Prepared());
    ASSERT_FALSE(shown.Empty());
    for (TBasicPoint* point : shown.GetPoints()) EXPECT_NE(dynamic_cast<TBasicBox*>(point), nullptr);
    // This count is the reference for the later showings: if it is 14, showing the same values
    // again must give 14 and not 28.
    const size_t expanded = shown.GetPoints().size();

    // Shown again with other values: the points are those of the new values, not both.
    shown.CopyFrom(TCalendar(ctNormal), true);
    // The viewer is given the same object once more, so it cannot rely on a changed pointer to
    // know that the points are out of date.
    WindowServices.SetViewerObject(viewer, &shown);
    EXPECT_TRUE(shown.Empty());
    shown.CopyFrom(holidays, true);
    WindowServices.SetViewerObject(viewer, &shown);
    EXPECT_EQ(shown.GetPoints().size(), expanded);

    // Another object: the one left lets its points go.
    TCalendar other(ctFestivos);
    WindowServices.SetViewerObject(viewer, &other);
    EXPECT_FALSE(shown.Prepared());
    EXPECT_TRUE(shown.Empty());
    EXPECT_TRUE(other.Prepared());
    EXPECT_EQ(other.GetPoints().size(), expanded);
    // The viewer is destroyed, and its deferred delete delivered, while the panel and both
    // calendars are still alive.
    WindowServices.DestroyEditor(viewer);
    DeletePending();
    // The calendar outlives its viewer, so the test undoes its preparation itself before the view
    // range is put back.
    other.Cancel();
    EXPECT_FALSE(other.Prepared());
    RutinasFecha::StartViewDate = start;
    RutinasFecha::EndViewDate = end;
}

TEST_F(ObjectEditTest, AVersionThatDoesNotExistIsReported) {
    model.Add(6, "X");
    TBasicObjectEdit* e = Open(client.GetObjectA(6, true));
    e->miVersionesAntClick();
    EXPECT_NE(MessagesMgr->GetMessages().find("ERR - No se encontró otra versión del objeto"), std::string::npos);
    e->Free();
    client.UnloadObject(6, false);
}

// A class with a memo and a hosted view besides its ordinary properties.
class TPaged : public TBasicObject {
public:
    // The properties are registered before the values are reset; the first object made of the
    // class does the registering.
    TPaged() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcIncidencia; }
    TAutomaticObject* InstanceOf() override { return new TPaged; }
    std::string GetNotes() const { return m_Notes; }
    void SetNotes(const std::string& v) { m_Notes = v; }
    int32_t GetMask() const { return m_Mask; }
    void SetMask(const int32_t& v) { m_Mask = v; }
    // Hands out the address of a member, so the object keeps ownership, and the empty setter below
    // means that the nested object can be changed but not replaced.
    TAutomaticObject* GetInner() { return &m_Inner; }
    void SetInner(TAutomaticObject*&) {}
    TObjectRefList GetIds() const { return m_Ids; }
    void SetIds(const TObjectRefList& v) { m_Ids = v; }
    TObjectRefList m_Ids{3, 4};
    TTestObject m_Inner{bcCalendario};

    // The counters are static because the hook is a plain function with no object of its own. They
    // keep their values between tests, so a test that reads them sets them to zero first.
    static inline int HookCalls = 0;
    static inline int Releases = 0;
    // Called with an object to show or refresh a view, and with a null object to release it. Calls
    // without a host are not counted.
    static void Hook(void* host, TAutomaticObject* object, AutomaticPropertyBase*, bool, TPropertyNotify) {
        if (!host) return;
        if (object)
            ++HookCalls;
        else
            ++Releases;
    }

protected:
    void iStartAutomatization() override {
        // Properties belong to the class and not to each object, so a second object stops here;
        // otherwise every new one would add NOTES, MASK, INNER and IDS again.
        if (IsAutomatizationInited(bcIncidencia)) return;
        TBasicObject::iStartAutomatization();
        auto* notes = new AutomaticProperty<std::string>(utStringMemo, "NOTES", &TPaged::GetNotes, &TPaged::SetNotes);
        notes->m_Label = "Notas";
        AddAutomaticProperty(bcIncidencia, notes);
        auto* mask = new AutomaticProperty<int32_t>(utLong, "MASK", &TPaged::GetMask, &TPaged::SetMask);
        mask->m_Label = "Clases";
        // The hook is what turns this number from a grid row into a hosted view with its own page.
        mask->m_ShowControl = &TPaged::Hook;
        AddAutomaticProperty(bcIncidencia, mask);
        auto* inner = new AutomaticProperty<TAutomaticObject*>(utReferenciaObjeto, "INNER", &TPaged::GetInner,
                                                               &TPaged::SetInner);
        inner->m_Label = "Calendario";
        inner->m_Class = bcCalendario;
        AddAutomaticProperty(bcIncidencia, inner);
        // This property gets no hook, unlike MASK, so it has neither a row nor a page.
        auto* ids = new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &TPaged::GetIds, &TPaged::SetIds);
        ids->m_Label = "Lista";
        AddAutomaticProperty(bcIncidencia, ids);
    }

private:
    std::string m_Notes;
    int32_t m_Mask = 0;
};

class PagesTest : public GuiTest {
protected:
    ScopedEditorServices services;
    ScopedEnvironment env; // the managers made here keep their defaults in it
    // The editor takes the object again now that its class has a client manager.
    static void SetObjectAgain(TBasicObjectEdit* e, TBasicObject* object) { e->SetObject(object, true); }
    ScopedClassLists lists{bcIncidencia, bcCalendario};
};

TEST_F(PagesTest, PagesComeWithTheFirstMemoOrHostedViewAndAreReused) {
    TPaged::HookCalls = 0;
    TPaged::Releases = 0;
    TPaged object;
    object.SetNotes("línea uno");
    auto* e = TForm::Create<TBasicObjectEdit>(nullptr, &object, bsGenerico);
    e->CreateControls();
    TPageControl* pages = e->Properties()->Pages();
    ASSERT_NE(pages, nullptr);
    // One page for the ordinary properties, then one each for NOTES, MASK and INNER.
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), "Prop. básicas");
    EXPECT_EQ(pages->tabText(1), "Notas");
    EXPECT_EQ(pages->tabText(2), "Clases");
    EXPECT_EQ(pages->tabText(3), "Calendario");
    EXPECT_EQ(pages->currentIndex(), 0);
    auto* memo = qobject_cast<QPlainTextEdit*>(e->Properties()->ControlOf(TAutomaticObject::GetProperty(bcIncidencia, "NOTES")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "línea uno");
    EXPECT_TRUE(memo->isReadOnly()); // viewing
    EXPECT_EQ(TPaged::HookCalls, 1);
    // Neither the memo nor the hosted property takes a row; a list of identifiers without a view
    // is shown nowhere.
    for (const char* key : {"NOTES", "MASK", "IDS"})
        EXPECT_EQ(e->Properties()->RowOf(TAutomaticObject::GetProperty(bcIncidencia, key)), -1) << key;

    e->iRefreshControls();
    EXPECT_EQ(pages->count(), 4);
    // The refresh calls the hook again on the page already there: the calls go from 1 to 2 while
    // the pages stay at 4.
    EXPECT_EQ(TPaged::HookCalls, 2);
    e->Free();
    // However many times the view was refreshed, it is released once, when the editor goes.
    EXPECT_EQ(TPaged::Releases, 1);
}

TEST_F(PagesTest, NestedObjectIsShownInPlaceAndAMemoNeverLeftIsWrittenOnCheck) {
    TPaged object;
    object.m_Inner.SetCode("LABORAL");
    auto* e = TForm::Create<TBasicObjectEdit>(nullptr, &object, bsGenerico);
    e->CreateControls();
    // The page of a nested object holds a property grid of its own, so rows and cells are asked of
    // that grid and not of the outer one.
    auto* nested = dynamic_cast<TEditPropertiesAutom*>(
        e->Properties()->ControlOf(TAutomaticObject::GetProperty(bcIncidencia, "INNER")));
    ASSERT_NE(nested, nullptr);
    // The property is looked up under the calendar class, the class of the inner object; the outer
    // class has its own CODEX.
    AutomaticPropertyBase* code = TAutomaticObject::GetProperty(bcCalendario, "CODEX");
    const int row = nested->RowOf(code);
    ASSERT_GT(row, 0);
    EXPECT_EQ(nested->GetGrid()->Cells(1, row), "LABORAL");
    // A memo's text typed while editing reaches the object when the editor checks or saves,
    // though the memo was never left.
    TTestClientMgr client{bcIncidencia}; // the object is new to it: edited in place
    auto* memo = qobject_cast<QPlainTextEdit*>(
        e->Properties()->ControlOf(TAutomaticObject::GetProperty(bcIncidencia, "NOTES")));
    ASSERT_NE(memo, nullptr);
    e->show();
    SetObjectAgain(e, &object);
    e->Edit(3);
    ASSERT_TRUE(e->IsEditing());
    EXPECT_FALSE(memo->isReadOnly());
    memo->setPlainText("nuevo");
    runner.Reset();
    runner.Box(IDOK); // what the check found
    e->Act_ControlExecute();
    EXPECT_TRUE(e->IsModified());
    // The value is read from the original object, which works because a new object is edited in
    // place.
    EXPECT_EQ(object.GetNotes(), "nuevo");
    e->Free();
}

} // namespace

namespace {

// A post-like object (class 12) with a calendar reference.
class TLinked : public TBasicObject {
public:
    TLinked() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcPlaza; }
    TAutomaticObject* InstanceOf() override { return new TLinked; }
    int32_t GetCal() const { return m_Cal; }
    void SetCal(const int32_t& v) { m_Cal = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcPlaza)) return;
        TBasicObject::iStartAutomatization();
        auto* cal = new AutomaticProperty<int32_t>(utReferencia, "CAL", &TLinked::GetCal, &TLinked::SetCal);
        cal->m_Label = "Calendario";
        cal->m_Class = bcCalendario;
        // The cell shows this text in place of the stored number 9, and it is the text that can be
        // pressed as a link.
        cal->SetGetDatoStr(&TLinked::CalText);
        AddAutomaticProperty(bcPlaza, cal);
    }

private:
    std::string CalText() const { return "LABORAL"; }
    int32_t m_Cal = 0;
};

class LinkTest : public GuiTest {
protected:
    ScopedEditorServices services;
    ScopedEnvironment env;
    ScopedClassLists lists{bcPlaza, bcCalendario};
    TMemModelMgr calendars{bcCalendario};
    TTestClientMgr calendarsC{bcCalendario};
};

TEST_F(LinkTest, APressOnALinksTextOpensTheLinkedObjectReadOnly) {
    calendars.Add(9, "LABORAL");
    TLinked post;
    post.SetCal(9);
    auto* e = TForm::Create<TBasicObjectEdit>(nullptr, &post, bsGenerico);
    e->CreateControls();
    e->show();
    TEditProperties* pages = e->Properties();
    const int row = pages->RowOf(TAutomaticObject::GetProperty(bcPlaza, "CAL"));
    ASSERT_GT(row, 0);
    // The tests of the mouse use two points of this cell: 4 pixels from its left edge falls on the
    // text, and 2 from its right edge falls beyond it, since the text is short.
    const TRect cell = e->eMainGrid->CellRect(1, row);
    // Selecting the row (keys, a click beside the text) opens nothing; only the text shows the hand.
    e->eMainGrid->SetRow(row);
    pages->evOnMouseDown(cell.Right - 2, cell.Top + 3);
    EXPECT_TRUE(runner.Forms().empty());
    pages->evOnMouseMove(cell.Right - 2, cell.Top + 3);
    EXPECT_EQ(e->eMainGrid->Cursor(), crDefault);
    pages->evOnMouseMove(cell.Left + 4, cell.Top + 3);
    EXPECT_EQ(e->eMainGrid->Cursor(), crHandPoint);

    // Filled in while the linked editor is open and checked after the press returns, when that
    // form can no longer be asked.
    bool editHidden = false;
    runner.Form([&](TForm& form) {
        auto& linked = static_cast<TBasicObjectEdit&>(form);
        editHidden = !linked.Act_Editar->Visible && !linked.ButtonVisible(linked.But_Editar);
        EXPECT_EQ(linked.Object()->GetRef(), 9);
    });
    pages->evOnMouseDown(cell.Left + 4, cell.Top + 3);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TBasicObjectEdit"});
    EXPECT_TRUE(editHidden);
    // The use the linked editor took is given back: a second opening leaves the same count.
    const int16_t uses = calendars.Uses(9);
    runner.Form([](TForm&) {});
    pages->evOnMouseDown(cell.Left + 4, cell.Top + 3);
    // A use that was not given back would make this count one higher than after the first opening.
    EXPECT_EQ(calendars.Uses(9), uses);
    e->Free();
}

} // namespace

namespace {

TEST_F(LinkTest, AReferenceWithAViewHookIsARowAndAViewInTheTopPanel) {
    // Static because the hook is stored as a plain function pointer, so its lambda cannot capture
    // a local variable.
    static QObject* host = nullptr;
    TLinked post; // registers the class's properties
    AutomaticPropertyBase* cal = TAutomaticObject::GetProperty(bcPlaza, "CAL");
    ASSERT_NE(cal, nullptr);
    cal->m_ShowControl = [](void* h, TAutomaticObject* object, AutomaticPropertyBase*, bool, TPropertyNotify) {
        if (object) host = static_cast<QObject*>(h);
    };
    auto* e = TForm::Create<TBasicObjectEdit>(nullptr, &post, bsGenerico);
    e->CreateControls();
    EXPECT_GT(e->Properties()->RowOf(cal), 0);
    // The hook stores the host only when an object comes with the call, so a release does not
    // overwrite it.
    EXPECT_EQ(host, e->TopPanel);
    EXPECT_TRUE(e->RightPanel->isVisibleTo(e));
    EXPECT_GE(e->Width(), 550); // a post's editor
    e->Free();
    // The property is shared by every object of the class, so the hook must be taken off or it
    // would act in later editors. This comes after Free, so that the closing editor still finds
    // it.
    cal->m_ShowControl = nullptr;
}

TEST_F(ObjectEditTest, EditObjectRunsTheEditorModallyAndFreesIt) {
    TBasicObject* object = model.Add(8, "ASUNTOS");
    QPointer<TBasicEditor> shown;
    // Runs while the editor is open inside EditObject, the only moment when its editing state and
    // its working copy can be checked.
    runner.Form([&](TForm& form) {
        auto& editor = static_cast<TBasicObjectEdit&>(form);
        shown = &editor;
        EXPECT_TRUE(editor.IsEditing());
        EXPECT_NE(editor.WorkObject(), object);
    });
    // Returns once the modal editor has ended; its deferred delete is still pending, so it is
    // delivered before the guard is checked.
    client.EditObject(nullptr, 8, 4);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TBasicObjectEdit"});
    DeletePending();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(model.LockObject(8)); // the lock went back with the editor
    model.UnlockObject(8);
}

} // namespace
