// The browsers of posts and of the simple catalogues, and the step-by-step creator of posts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

#include "../client/Clientstartupsupport.h"
#include "Activitymgrc.h"
#include "Simpleobjectsmgrc.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Editorservices.h"
#include "Browserfixture.h"
#include "Factivitywizard.h"
#include "Mainformtest.h"
#include "Menus.h"
#include "Simpleobject.h"
#include "Tactivitybrowser.h"
#include "Tsimpleobjectsbrowser.h"
#include "Windowservices.h"

using namespace browsertest;

namespace {

// The catalogues' client manager, making catalogue entries and remembering the subclass of the
// stored new objects it was asked for.
class TNewSubclassClient : public TUsesClientMgr {
public:
    using TUsesClientMgr::TUsesClientMgr;
    // Gives the base manager a TSimpleObject to fill whenever it needs an empty object of this
    // catalogue.
    TBasicObject* iGetNewObject() override { return new TSimpleObject(); }
    // A request without a real id goes to the base class and leaves no trace in Asked. One with a
    // real id is logged and answered with a fresh entry carrying the subclass asked for, with no
    // id reserved here. The caller owns the entry, which is why the test deletes what the browser
    // hands back.
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override {
        if (!realId) return TUsesClientMgr::GetNewObject(subclass, false);
        Asked.push_back(subclass);
        auto* entry = new TSimpleObject();
        entry->SetSubclass(subclass);
        return entry;
    }
    // Subclasses in the order they were requested, so a comparison checks both the values and the
    // sequence.
    std::vector<TBasicSubclass> Asked;
};

// Fixture that replaces the client manager of bcObjetoAuxiliar with the recording one, so a test
// can see which subclass a browser passes when it creates an entry.
class CatalogueBrowserTest : public BrowserTest {
protected:
    // The base fixture comes first, then the model that Entry adds to. The old client is destroyed
    // before its replacement is constructed, so the two managers for the same class do not exist
    // at the same time.
    void SetUp() override {
        BrowserTest::SetUp();
        Model(bcObjetoAuxiliar);
        clients[bcObjetoAuxiliar].reset();
        auto client = std::make_unique<TNewSubclassClient>(bcObjetoAuxiliar);
        // The plain pointer is taken before the move, because `client` is empty afterwards.
        // Ownership stays with `clients`.
        Catalogue = client.get();
        clients[bcObjetoAuxiliar] = std::move(client);
    }
    // Adds straight to the model, without any notice to open browsers. It relies on the model that
    // SetUp made.
    TSimpleObject* Entry(int32_t id, const std::string& code, TBasicSubclass subclass) {
        return models[bcObjetoAuxiliar]->AddEntry(id, code, subclass);
    }
    TSimpleObjectsBrowser* OpenCatalogue() {
        auto* browser = TForm::Create<TSimpleObjectsBrowser>(nullptr, bcObjetoAuxiliar);
        browser->resize(900, 400);
        browsers.push_back(browser);
        browser->Show();
        return browser;
    }
    // Reads the codes in the table's row order, so the expectations also fix the order of the rows
    // and not just their presence.
    static std::vector<std::string> Codes(TObjectsBrowser* browser) {
        TGridTable* table = browser->iGetActiveTable();
        std::vector<std::string> codes;
        const auto col = static_cast<unsigned>(table->GetIndiceCol("CODEX"));
        for (unsigned row = 0; row < table->GetNumFilas(); ++row)
            codes.push_back(table->GetDato(row, col));
        return codes;
    }
    TNewSubclassClient* Catalogue = nullptr;
};

TEST_F(CatalogueBrowserTest, ListsAndCreatesOnlyInItsSubclass) {
    Entry(1, "GEN", bsGenerico);
    Entry(2, "MEDICO", bsProfesiones);
    TSimpleObject* nurse = Entry(3, "ENFERMERO", bsProfesiones);
    Entry(4, "MAÑANA", bsTurnos);
    TSimpleObjectsBrowser* browser = OpenCatalogue();
    EXPECT_FALSE(browser->Act_ViewMemos->Checked);
    // Never given a subclass: the entries of subclass 0 only, and new ones in it.
    EXPECT_EQ(Codes(browser), (std::vector<std::string>{"GEN"}));
    // The object itself is of no interest. The call makes the browser ask the client for a new
    // entry, which leaves bsGenerico in Asked.
    delete browser->iGetNewObject(bcObjetoAuxiliar);

    browser->SetSubClass(bsProfesiones);
    EXPECT_EQ(browser->Caption(), "Profesiones");
    EXPECT_EQ(FromQ(browser->bLabelTitulo->text()), "Profesiones");
    EXPECT_EQ(Codes(browser), (std::vector<std::string>{"MEDICO", "ENFERMERO"}));
    delete browser->iGetNewObject(bcObjetoAuxiliar);
    // One request came before SetSubClass and one after it, so the log holds the default subclass
    // followed by the chosen one.
    EXPECT_EQ(Catalogue->Asked, (std::vector<TBasicSubclass>{bsGenerico, bsProfesiones}));

    // Saved elsewhere: an entry of another subclass is not appended; one moved away goes at the
    // next refresh.
    TSimpleObject* night = Entry(5, "NOCHE", bsTurnos);
    Catalogue->RegisterObject(night);
    // Announces the save as another window would, with the id 5 given to the entry above. Its
    // subclass is bsTurnos while the browser shows bsProfesiones, so the count stays at 2.
    CallBacksMgr->Call(night, ctObjectSaved, bcObjetoAuxiliar, 5);
    EXPECT_EQ(Codes(browser).size(), 2u);
    // Changes the stored entry with no callback, so it is the refresh below that has to drop its
    // row, leaving MEDICO alone.
    nurse->SetSubclass(bsTurnos);
    browser->Act_RefreshExecute(nullptr);
    EXPECT_EQ(Codes(browser), (std::vector<std::string>{"MEDICO"}));
}

TEST_F(BrowserTest, ThePostsBrowserOffersTheCoverageAnalysisFirst) {
    Model(bcPlaza);
    auto* browser = TForm::Create<TActivityBrowser>(nullptr, bcPlaza);
    browsers.push_back(browser);
    browser->Show();
    TMenuItem* popup = browser->bPopupOpciones->Items();
    // Stops the test before items 0 and 1 are read by index if the menu is too short. It also
    // requires something after the separator.
    ASSERT_GE(popup->Count(), 3);
    EXPECT_EQ(popup->Items(0), browser->MenuItemAssign);
    EXPECT_EQ(popup->Items(0)->objectName(), "MenuItemAssign");
    EXPECT_EQ(popup->Items(0)->Caption, "Análisis de cobertura");
    EXPECT_EQ(popup->Items(0)->Hint, "Permite visualizar gráficamente la ocupación del puesto");
    EXPECT_TRUE(popup->Items(0)->Default);
    EXPECT_EQ(popup->Items(1)->objectName(), "MenuItemSeparatorW1");
    EXPECT_EQ(popup->Items(1)->Caption, "-");
    EXPECT_TRUE(browser->Act_Wizard->Visible);

    // No row: nothing. A row without a real plan: the error box.
    browser->MenuItemAssign->Click();
    EXPECT_TRUE(Runner().Boxes().empty());
    Add(bcPlaza, 1, "P1");
    browser->Act_RefreshExecute(nullptr);
    // Grid row 1 is the first data row, since the grid counts its heading as row 0.
    browser->bMainGrid->SetRow(1);
    // The answer is scripted before the click, because the box is answered while the click is
    // still running.
    Runner().Box(1);
    browser->MenuItemAssign->Click();
    ASSERT_EQ(Runner().Boxes().size(), 1u);
    EXPECT_EQ(Runner().Boxes()[0].Text, "No existe el plan real");
}

// The creator over the model's posts.
class ActivityWizardTest : public clienttest::ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        Runner().Reset();
    }
    // Pending answers are checked before Reset discards them, so a box that was expected but did
    // not appear fails the test. The wizard is freed before the base fixture takes down what it
    // works on.
    void TearDown() override {
        EXPECT_EQ(Runner().Pending(), 0u) << "pasos del guion sin usar";
        Runner().Reset();
        if (Wizard) Wizard->Free();
        ClientStartUpTest::TearDown();
    }
    TActivityWizard* Open() {
        Wizard = TForm::Create<TActivityWizard>(nullptr, bcPlaza);
        return Wizard;
    }
    // Moves the wizard to the step of the property.
    static void GoTo(TActivityWizard* wizard, const std::string& name) {
        // Moves forward only, so a step already passed is not found again. The loop also ends on
        // the last step, and the assertion then tells whether the wanted one was reached.
        while (wizard->Steps().Step() && wizard->Steps().Step()->m_Name != name && wizard->Steps().CanNext())
            wizard->butSiguienteClick();
        ASSERT_EQ(wizard->Steps().Step()->m_Name, name);
    }
    // A QPointer turns null if the wizard is destroyed during a test, so TearDown does not free it
    // twice.
    QPointer<TActivityWizard> Wizard;
};

TEST_F(ActivityWizardTest, StartsOnTheFirstStepWithTheWorkingWeek) {
    TActivityWizard* wizard = Open();
    EXPECT_EQ(wizard->Caption(), "Creador: paso a paso");
    EXPECT_EQ(FromQ(wizard->lbTitle->text()), "  " + GetClassAsStringToShow(bcPlaza));
    ASSERT_EQ(wizard->cbListDays->count(), 7);
    // The clock stands on Wednesday 15 March 2006: the week from Monday 13.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(FromQ(wizard->cbListDays->item(i)->text()),
                  FormatDateTime("ddd", EncodeDate(2006, 3, 13 + i)));
        // Items 0 to 4 are Monday 13 to Friday 17 and start checked; items 5 and 6, the weekend,
        // start unchecked.
        EXPECT_EQ(wizard->cbListDays->item(i)->checkState() == Qt::Checked, i < 5) << i;
    }
    EXPECT_EQ(FromQ(wizard->edDuration->text()), "8");
    EXPECT_EQ(wizard->UpDown->value(), 1);
    EXPECT_EQ(wizard->UpDown->minimum(), 1);
    EXPECT_EQ(wizard->Steps().Current(), 0u);
    EXPECT_FALSE(wizard->butAnterior->isEnabled());
    // The number of steps depends on the properties of the post, so both buttons are checked
    // against it. With a single step there is nowhere to go and accepting is possible at once;
    // with more, accepting waits for the last one.
    EXPECT_EQ(wizard->butSiguiente->isEnabled(), wizard->Steps().Steps().size() > 1);
    EXPECT_EQ(wizard->butAceptar->isEnabled(), wizard->Steps().Steps().size() == 1);
    EXPECT_EQ(FromQ(wizard->stName->text()), wizard->Steps().Step()->m_Label);
}

TEST_F(ActivityWizardTest, BackDiscardsWhatWasTypedAndNextKeepsIt) {
    TActivityWizard* wizard = Open();
    GoTo(wizard, "CODEX");
    const size_t codeStep = wizard->Steps().Current();
    const std::string before = wizard->Steps().Object()->GetCode();
    // Going back needs an earlier step, so this part is skipped when the code is the first one.
    if (codeStep > 0) {
        wizard->m_Edit->setText("DESCARTADO");
        wizard->butAnteriorClick();
        EXPECT_EQ(wizard->Steps().Object()->GetCode(), before);
        wizard->butSiguienteClick();
    }
    ASSERT_EQ(wizard->Steps().Current(), codeStep);
    EXPECT_EQ(FromQ(wizard->m_Edit->text()), before);
    // What is typed is stored on the way to the next step, so the check below needs a step after
    // this one.
    ASSERT_TRUE(wizard->Steps().CanNext());
    wizard->m_Edit->setText("P");
    wizard->butSiguienteClick();
    EXPECT_EQ(wizard->Steps().Object()->GetCode(), "P");
    EXPECT_TRUE(wizard->butAnterior->isEnabled());
}

TEST_F(ActivityWizardTest, AcceptingMakesTheCopiesOrStaysOpenWithTheMessages) {
    TActivityWizard* wizard = Open();
    // Set directly on the wizard's object instead of through its step; the walk below starts after
    // this and must leave it in place.
    static_cast<TActivity*>(wizard->Steps().Object())->SetProfessions(TSmartRef(Profession()));
    GoTo(wizard, "CODEX");
    wizard->m_Edit->setText("P");
    // The first pass stores "P" as the code, and the rest leave the wizard on its last step, where
    // accepting is enabled.
    while (wizard->Steps().CanNext())
        wizard->butSiguienteClick();
    EXPECT_TRUE(wizard->butAceptar->isEnabled());
    EXPECT_FALSE(wizard->butSiguiente->isEnabled());

    // Refused: open, its reasons told in a box.
    for (int i = 0; i < 7; ++i)
        wizard->cbListDays->item(i)->setCheckState(Qt::Unchecked);
    // With no day checked and no duration there are two reasons for refusal. Both are expected in
    // a single box, separated by a line break.
    wizard->edDuration->setText("");
    Runner().Box(IDOK);
    wizard->butAceptarClick();
    ASSERT_EQ(Runner().Boxes().size(), 1u);
    EXPECT_EQ(
        Runner().Boxes()[0].Text,
        "Debe seleccionar los días de trabajo\r\nLa duración de la presencia es incorrecta. El valor de "
        "\"Horas\" debe ser un número, sin letras, mayor que 0 y no mayor que 87840.");
    EXPECT_NE(wizard->ModalResult(), mrOk);
    wizard->edDuration->setText("8");
    // P_1 is the name the first copy would take, so a count of 0 shows that the refusal stored
    // nothing.
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM ACTIVITY_TB WHERE CODEX = 'P_1'"), 0);

    // Accepted: each copy is stored and announced to the windows of posts, as a post saved in its
    // editor is.
    struct TSaved {
        void Heard(void* object, TCallbackType type, int16_t, int64_t id) {
            // Keeps "code#id" for saves that bring an object, and ignores other kinds of notice.
            if (type == ctObjectSaved && object) Codes.push_back(static_cast<TBasicObject*>(object)->GetCode() + "#" + std::to_string(id));
        }
        std::vector<std::string> Codes;
    } saved;
    // The callback points at the local `saved`, so it has to be unregistered before the test ends.
    // The loop after accepting repeats Free until no registration is left.
    const TCallBack heard = MakeCallBack(&saved, &TSaved::Heard);
    CallBacksMgr->Add(bcPlaza, heard);
    wizard->cbListDays->item(0)->setCheckState(Qt::Checked);
    // Two copies of the code P are numbered from 1, giving P_1 and P_2.
    wizard->UpDown->setValue(2);
    wizard->butAceptarClick();
    while (CallBacksMgr->Free(heard)) {
    }
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM ACTIVITY_TB WHERE CODEX IN ('P_1', 'P_2')"), 2)
        << MessagesMgr->GetMessages();
    EXPECT_EQ(wizard->ModalResult(), mrOk);
    // The id is not known beforehand, so only the start of each record is compared. The "#" closes
    // the code, so that P_1 would not match P_10.
    for (const char* code : {"P_1#", "P_2#"})
        EXPECT_TRUE(std::any_of(saved.Codes.begin(), saved.Codes.end(),
                                [code](const std::string& c) { return c.rfind(code, 0) == 0; }))
            << code;
}

TEST_F(ActivityWizardTest, TheButtonEditsTheStepInPlaceWithoutMessagesOrNotices) {
    TCalendar* other = NewCalendar("OTRO", {});
    TActivityWizard* wizard = Open();
    GoTo(wizard, "CALENDAR");
    EXPECT_FALSE(wizard->butClick->isHidden());
    EXPECT_FALSE(wizard->m_Edit->isReadOnly()) << "a link takes its code typed as well";
    int picks = 0;
    // Stands in for the selection window: it counts the call, picks the calendar OTRO and returns
    // true as an accepted choice.
    WindowServices.OnSelObject = [&](const std::string&, const TBasicObjectList&, int32_t& id, bool) {
        ++picks;
        id = other->GetRef();
        return true;
    };
    struct TNotices {
        void Heard(void*, TCallbackType, int16_t, int64_t) { ++Count; }
        int Count = 0;
    } notices;
    const TCallBack counter = MakeCallBack(&notices, &TNotices::Heard);
    // Listens on every group from bcPlaza up to 99, so a notice sent to any of them raises the
    // count.
    for (int16_t group = bcPlaza; group < 100; ++group)
        CallBacksMgr->Add(group, counter);
    // A message already waiting must still be there, alone, after the edit: this catches both a
    // message added and the queue being emptied.
    MessagesMgr->PushMessage("anterior");
    wizard->evOnButtonClick();
    while (CallBacksMgr->Free(counter)) {
    }
    // The handler refers to locals of this test, so it is removed as soon as the edit is over.
    WindowServices.OnSelObject = nullptr;
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(static_cast<TActivity*>(wizard->Steps().Object())->GetCalendar(), other->GetRef());
    EXPECT_EQ(FromQ(wizard->m_Edit->text()), "OTRO");
    EXPECT_EQ(MessagesMgr->GetMessages(), "anterior");
    EXPECT_EQ(notices.Count, 0);
}

// In the program: the main window's commands open these browsers through the window registry.
class PostBrowsersInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallBrowsers();
        InstallPostAndCatalogueBrowsers();
        InstallEditorServices();
    }
    // The form goes first and its deferred deletion is run at once, so no window outlives the
    // services and the factory removed below.
    void TearDown() override {
        if (Form) Form->Free();
        Form = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowServices.Clear();
        RemoveEditorServices();
        TDockablesRegistry::RegisterFactory(nullptr);
        MainFormTest::TearDown();
    }
    // Returns whichever page is in front after the command. If the command opened nothing this is
    // the earlier page or null, which the callers detect by casting to the browser expected.
    QWidget* Show(const char* action) {
        Form->Action(action)->Execute();
        return Form->PageControl->currentWidget();
    }
};

TEST_F(PostBrowsersInProgramTest, CommandsOpenTheirBrowsersAndTheCoverageReachesThePlan) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC->IsConnected());
    struct TCase {
        const char* action;
        const char* caption;
        TBasicSubclass subclass;
    };
    for (const TCase& c :
         {TCase{"Act_Professions", "Profesiones", bsProfesiones}, TCase{"Act_Turns", "Turnos", bsTurnos}}) {
        auto* browser = qobject_cast<TSimpleObjectsBrowser*>(Show(c.action));
        ASSERT_NE(browser, nullptr) << c.action << MessagesMgr->PopMessages();
        EXPECT_EQ(browser->Caption(), c.caption);
        EXPECT_EQ(browser->GetSubClass(), c.subclass);
    }

    TBasicObjectList professions;
    SimpleObjectsMgrC->GetObjectList(professions, bsProfesiones, 0, false);
    ASSERT_FALSE(professions.empty());
    auto* post = static_cast<TActivity*>(ActivityMgrC->GetNewObject(bsGenerico, true));
    post->SetCode("URG");
    post->SetProfessions(TSmartRef(professions.front()->GetRef()));
    ASSERT_TRUE(ActivityMgrC->SaveObject(post)) << MessagesMgr->PopMessages();
    // The id is copied before the object is deleted; it is what identifies the post in the browser
    // later.
    const int32_t id = post->GetRef();
    delete post;
    auto* posts = qobject_cast<TActivityBrowser*>(Show("Act_Posts"));
    ASSERT_NE(posts, nullptr) << MessagesMgr->PopMessages();
    ASSERT_GE(posts->iGetActiveTable()->GetNumFilas(), 1u);
    std::vector<TGanttAnalysis> shown;
    // Captures the analysis instead of showing it. The handler holds a reference to `shown`, and
    // TearDown clears it with the other window services.
    WindowServices.OnShowGanttAnalysis = [&](const TGanttAnalysis& analysis) { shown.push_back(analysis); };
    // Grid rows count from 1 and the browser's objects from 0, hence row - 1. The loop stops on
    // the row of URG and leaves it selected for the click that follows.
    for (int row = 1; row <= static_cast<int>(posts->iGetActiveTable()->GetNumFilas()); ++row) {
        posts->bMainGrid->SetRow(row);
        TBasicObject* current = posts->iGetSelectedObject(row - 1);
        const bool isUrg = current && current->GetRef() == id;
        // Each object fetched for the comparison is unloaded again. The comparison is made
        // beforehand because the pointer is not to be used after this.
        if (current) ActivityMgrC->UnloadObject(current->GetRef(), false);
        if (isUrg) break;
    }
    posts->MenuItemAssign->Click();
    ASSERT_EQ(shown.size(), 1u) << MessagesMgr->PopMessages();
    EXPECT_EQ(shown[0].Caption, "Análisis de cobertura");
    ASSERT_FALSE(shown[0].Rows.empty());
    EXPECT_EQ(shown[0].Rows[0].Code, "URG");
}

} // namespace
