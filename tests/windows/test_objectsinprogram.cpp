// Objects made, deleted and counted in the running program: the main window with the windows the
// program installs, connected to a new database. A post and an employee inserted through their
// browsers' editors appear in the open plan editor's tree and are planned, and a first run of a
// plan made before them says how to include them with what works there; deleting a category in
// use is refused in a box naming its users, an unused one goes; a second object with a stored code is
// refused in words, in a box over the editor that stays open on what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontInfo>
#include <QPointer>

#include "Activity.h"
#include "Clasifiedobject.h"
#include "Clientstart.h"
#include "Comctrls.h"
#include "Cyclepoint.h"
#include "Datetime.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Guisupport.h"
#include "Sessionuiqt.h"
#include "Fbasicobjectedit.h"
#include "Fplanneditor.h"
#include "Mainformtest.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Simpleobjectsmgrc.h"
#include "Tobjectsbrowser.h"
#include "Vardexapp.h"
#include "Worker.h"

namespace {

class ObjectsInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallProgram();
        runner.Reset();
        Open();
        Form->resize(1200, 800);
        Connect();
        ASSERT_TRUE(ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        if (Form) Form->Free();
        Form = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        runner.Reset();
        RemoveProgram();
        // What the fixture and the test program's main installed.
        ModelFactories::Install();
        ClientFactories::Install();
        InstallSessionUi();
        MainFormTest::TearDown();
    }

    // The browser that the main window's command opens (docked, brought forward).
    TObjectsBrowser* Browse(const char* action, short cls, short subclass = 0) {
        Form->Action(action)->Execute();
        QApplication::processEvents();
        auto* browser =
            qobject_cast<TObjectsBrowser*>(ControlMgrsC::Dockables()->ActiveForm(Form->Action(action), cls, subclass));
        EXPECT_NE(browser, nullptr) << action;
        return browser;
    }
    // "Insertar" in the browser: the editor opens on a new object; `fill` types into it, then
    // "Grabar". Answers the editor's object as the save left it.
    void Insert(TObjectsBrowser* browser, const std::function<void(TBasicObject*)>& fill,
                const std::function<void(TBasicObjectEdit&)>& after = nullptr) {
        runner.Form([fill, after](TForm& form) {
            auto& editor = dynamic_cast<TBasicObjectEdit&>(form);
            fill(editor.WorkObject());
            editor.evChanged(nullptr);
            editor.But_GrabarClick();
            if (after) after(editor);
        });
        browser->Act_New->Execute();
    }
    // The row of the browser's table whose column holds the text; -1 when none does.
    static int RowOf(TObjectsBrowser* browser, const std::string& column, const std::string& text) {
        TGridTable* table = browser->iGetActiveTable();
        const int col = table->GetIndiceCol(column);
        for (unsigned r = 0; r < table->GetNumFilasVisibles(); ++r)
            if (table->GetDato(r, static_cast<unsigned>(col)) == text) return static_cast<int>(r);
        return -1;
    }
    int32_t IdOf(TObjectsBrowser* browser, const std::string& code) {
        const int row = RowOf(browser, "CODEX", code);
        EXPECT_GE(row, 0) << code;
        return row < 0 ? 0 : StrToIntDef(browser->iGetActiveTable()->GetDato(unsigned(row), unsigned(browser->iGetActiveTable()->GetIndiceCol("ID"))), 0);
    }
    // A category of the professions' list, inserted through its browser.
    int32_t Category(const std::string& code) {
        TObjectsBrowser* categories = Browse("Act_Professions", bcObjetoAuxiliar, bsProfesiones);
        Insert(categories, [code](TBasicObject* entry) { entry->SetCode(code); });
        return IdOf(categories, code);
    }
    // Inserted through their browsers: a post of the category with a task every day from 08:00 to
    // 15:00 of this year, and an employee of it whose contract takes the first schedule sequence
    // over the year. Their identifiers (0 for one not listed).
    std::pair<int32_t, int32_t> InsertPostAndEmployee(int32_t category) {
        const TFecha first = TFecha(Now()).StartOfYear(), last = TFecha(Now()).EndOfYear();
        TObjectsBrowser* posts = Browse("Act_Posts", bcPlaza);
        Insert(posts, [category, first](TBasicObject* object) {
            auto* post = static_cast<TActivity*>(object);
            post->SetCode("PNUEVA");
            post->SetProfessions(TSmartRef(category));
            post->SetInitTasks(first.AsDateTime());
            TCyclePoint task(first.IncHour(8), tpTarea, TDuration(7 * 3600));
            task.SetPeriodicity(tgDiario);
            task.SetWithWeekend(true);
            post->AddCycle(&task, nullptr, false);
        });
        TObjectsBrowser* workers = Browse("Act_Workers", bcEmpleado);
        Insert(workers, [category, first, last](TBasicObject* object) {
            auto* worker = static_cast<TWorker*>(object);
            worker->SetCode("ENUEVO");
            worker->SetFullName("Nuevo, Empleado");
            worker->SetProfessions(TSmartRef(category));
            worker->SetInitWork(first.AsDateTime());
            TPlanifyRest contract;
            contract.SetRestType(rtContrato);
            contract.SetInitWorkRest(first);
            contract.SetEndWork(last);
            contract.SetSchedule(1);
            worker->AddCycle(&contract, nullptr, false);
        });
        return {IdOf(posts, "PNUEVA"), IdOf(workers, "ENUEVO")};
    }
    // The plan editor of the master plan, opened by the main window's command.
    TPlannEditor* MasterPlann() {
        Form->Action("Act_MasterPlann")->Execute();
        QApplication::processEvents();
        auto* editor = dynamic_cast<TPlannEditor*>(ControlMgrsC::Dockables()->ActiveForm(
            Form->Action("Act_MasterPlann"), bcPlan, 0));
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // The item of the editor's tree that shows the object; null when none does.
    static TTreeView::TTreeNode* TreeItem(TPlannEditor* editor, TBasicClass cls, int32_t id) {
        for (TTreeView::TTreeNode* item : editor->TreeView->Items())
            if (auto* member = static_cast<TClasifiedObject*>(TTreeView::Data(item)))
                if (TTreeView::ImageIndex(item) != TPlannEditor::IconNode && member->GetClass() == cls &&
                    member->GetRef() == id)
                    return item;
        return nullptr;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    // Whether a line of the log window holds the text.
    bool Logged(const std::string& text) const {
        const std::vector<std::string> lines = LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(ObjectsInProgramTest, PostsAndEmployeesSavedInTheSessionReachTheOpenPlanEditorAndArePlanned) {
    const int32_t nurse = Category("ENF");
    TPlannEditor* editor = MasterPlann();
    ASSERT_NE(editor, nullptr);

    const auto [post, worker] = InsertPostAndEmployee(nurse);
    ASSERT_GT(post, 0);
    ASSERT_GT(worker, 0);

    // Both show in the editor's tree at once, not yet included.
    for (auto [cls, id] : {std::pair{bcPlaza, post}, std::pair{bcEmpleado, worker}}) {
        TTreeView::TTreeNode* item = TreeItem(editor, cls, id);
        ASSERT_NE(item, nullptr) << cls;
        EXPECT_EQ(TTreeView::ImageIndex(item), TPlannEditor::IconExcluded);
    }
    // Included by a double click in edit mode, they are planned.
    editor->Act_Editar->Execute();
    for (auto [cls, id] : {std::pair{bcPlaza, post}, std::pair{bcEmpleado, worker}}) {
        editor->TreeView->Select(TreeItem(editor, cls, id));
        editor->TreeViewDblClick();
        EXPECT_EQ(TTreeView::ImageIndex(TreeItem(editor, cls, id)), TPlannEditor::IconIncluded) << cls;
        EXPECT_TRUE(editor->WorkPlann()->Contain(cls, id)) << cls;
    }
    runner.Box(IDYES);
    editor->Act_Planify->Execute();
    EXPECT_FALSE(Logged("La lista de actividades está vacía"));
    EXPECT_FALSE(Logged("La lista de empleados está vacía"));
    EXPECT_NE(editor->WorkPlann()->GetWorker(worker), nullptr);
    // The post's tasks of the period are in the plan: covered by the employee or left free.
    const size_t assigned = editor->WorkPlann()->GetActivityEmp(worker, post, false).size();
    const size_t free = editor->WorkPlann()->GetFreeTasks(post, false).size();
    EXPECT_GT(assigned + free, 0u);
}

// A first "Planificar" of the master plan, made before the post and the employee, says how to
// include them with what works there: while the plan is edited «Actualizar referencias plan» waits,
// and its hint says so; the edit ended («Cancelar»), the link takes both in, and the next run plans
// them without a word of empty lists.
TEST_F(ObjectsInProgramTest, AFirstRunOfAPlanThatIncludesNothingSaysHowToIncludeWhatThereIs) {
    const int32_t nurse = Category("ENF");
    TPlannEditor* editor = MasterPlann();
    ASSERT_NE(editor, nullptr);
    const auto [post, worker] = InsertPostAndEmployee(nurse);
    ASSERT_GT(post, 0);
    ASSERT_GT(worker, 0);
    Form->PageControl->setCurrentWidget(editor);
    if (LogForm) LogForm->ActionBorrarExecute();

    const std::string wait = "Termine la edición del plan («Guardar» o «Cancelar») para usarlo.";
    const std::string hint = editor->lbActualizePlann->toolTip().toStdString();
    EXPECT_TRUE(editor->lbActualizePlann->isEnabled());
    EXPECT_EQ(hint.find(wait), std::string::npos) << hint;
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    editor->Act_Planify->Execute();
    const std::vector<std::string> lines = LogLines();
    for (const char* told :
         {"La lista de actividades está vacía. El plan no incluye ninguna plaza: para incluir una, haga doble "
          "clic sobre ella en el árbol del plan; para incluirlas todas, termine la edición («Guardar» o "
          "«Cancelar») y use «Actualizar referencias plan»",
          "La lista de empleados está vacía. El plan no incluye ningún empleado: para incluir uno, haga doble "
          "clic sobre él en el árbol del plan; para incluirlos todos, termine la edición («Guardar» o "
          "«Cancelar») y use «Actualizar referencias plan»"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(told)), 1) << Joined(lines);
    EXPECT_FALSE(editor->lbActualizePlann->isEnabled());
    EXPECT_EQ(editor->lbActualizePlann->toolTip().toStdString(), hint + "\n" + wait);

    editor->Act_Cancel->Execute();
    ASSERT_FALSE(editor->IsEditing());
    EXPECT_TRUE(editor->lbActualizePlann->isEnabled());
    EXPECT_EQ(editor->lbActualizePlann->toolTip().toStdString(), hint);
    editor->LinkClick(editor->lbActualizePlann);
    for (auto [cls, id] : {std::pair{bcPlaza, post}, std::pair{bcEmpleado, worker}}) {
        EXPECT_TRUE(editor->WorkPlann()->Contain(cls, id)) << cls;
        EXPECT_EQ(TTreeView::ImageIndex(TreeItem(editor, cls, id)), TPlannEditor::IconIncluded) << cls;
    }
    LogForm->ActionBorrarExecute();
    editor->Act_Editar->Execute();
    runner.Box(IDYES);
    editor->Act_Planify->Execute();
    EXPECT_FALSE(Logged("está vacía")) << Joined(LogLines());
    EXPECT_FALSE(Logged("no está incluid")) << Joined(LogLines());
    EXPECT_GT(editor->WorkPlann()->GetActivityEmp(worker, post, false).size(), 0u);
    editor->Act_Cancel->Execute();
}

TEST_F(ObjectsInProgramTest, TheBrowsersRowCountFollowsEachSaveOnTheMainWindowsBar) {
    Form->show();
    TObjectsBrowser* categories = Browse("Act_Professions", bcObjetoAuxiliar, bsProfesiones);
    ASSERT_NE(categories, nullptr);
    const unsigned before = categories->iGetActiveTable()->GetNumFilas();
    for (const char* code : {"CAT_A", "CAT_B", "CAT_C"})
        Insert(categories, [code](TBasicObject* entry) { entry->SetCode(code); });
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::string rows = std::to_string(before + 3);
    EXPECT_EQ(categories->iGetActiveTable()->GetNumFilas(), before + 3);
    EXPECT_EQ(Form->StatusBar->PanelText(2), " Filas: " + rows + " / " + rows);
}

TEST_F(ObjectsInProgramTest, AnInsertedObjectIsTheOneItsManagersHoldAndAChangeReachesIt) {
    // The browser lists the class again as soon as it hears of the save: the object read then
    // must be the one the editor stored, not a second one read from its row.
    const int32_t nurse = Category("ENF");
    struct {
        const char* Action;
        TBasicClass Cls;
        TBasicSubclass Subclass;
        const char* Code;
    } cases[] = {{"Act_Professions", bcObjetoAuxiliar, bsProfesiones, "AUX1"}, {"Act_Posts", bcPlaza, bsGenerico, "P1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TObjectsBrowser* browser = Browse(c.Action, c.Cls, c.Subclass);
        ASSERT_NE(browser, nullptr);
        TBasicObject* inserted = nullptr;
        Insert(browser, [&](TBasicObject* object) {
            object->SetCode(c.Code);
            if (auto* post = dynamic_cast<TActivity*>(object)) post->SetProfessions(TSmartRef(nurse));
            inserted = object;
        });
        const int32_t id = IdOf(browser, c.Code);
        ASSERT_GT(id, 0);
        TBasicObjectMgr* model = TBasicObjectMgrC::GetModelMgr(c.Cls, false);
        TBasicObjectMgrC* client = TBasicObjectMgrC::GetMgrC(c.Cls);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetObjectA(id, false), inserted);
        EXPECT_EQ(client->GetObjectA(id, false), inserted);
        client->UnloadObject(id, false);

        // Edited again through the browser, the description reaches the model's object.
        browser->bMainGrid->SetRow(RowOf(browser, "CODEX", c.Code) + 1);
        runner.Form([](TForm& form) {
            auto& editor = dynamic_cast<TBasicObjectEdit&>(form);
            editor.WorkObject()->SetDescription("Cambiada");
            editor.evChanged(nullptr);
            editor.But_GrabarClick();
        });
        browser->Act_Editar->Execute();
        ASSERT_NE(model->GetObjectA(id, false), nullptr);
        EXPECT_EQ(model->GetObjectA(id, false)->GetDescription(), "Cambiada");
    }
}

TEST_F(ObjectsInProgramTest, ACategoryInUseIsNotDeletedAndTheMessageNamesItsUsers) {
    const int32_t used = Category("USADA");
    Category("LIBRE");
    TObjectsBrowser* posts = Browse("Act_Posts", bcPlaza);
    Insert(posts, [used](TBasicObject* object) {
        object->SetCode("P1");
        static_cast<TActivity*>(object)->SetProfessions(TSmartRef(used));
    });
    TObjectsBrowser* workers = Browse("Act_Workers", bcEmpleado);
    for (const char* code : {"E1", "E2"})
        Insert(workers, [used, code](TBasicObject* object) {
            auto* worker = static_cast<TWorker*>(object);
            worker->SetCode(code);
            worker->SetProfessions(TSmartRef(used));
            worker->SetInitWork(EncodeDate(2000, 1, 1));
        });

    TObjectsBrowser* categories = Browse("Act_Professions", bcObjetoAuxiliar, bsProfesiones);
    categories->bMainGrid->SetRow(RowOf(categories, "CODEX", "USADA") + 1);
    runner.Reset();
    runner.Box(IDYES);
    runner.Box(IDOK);
    categories->Act_Borrar->Execute();
    // Refused in a stop box over the list, not only in the log window.
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], "No se puede eliminar Objeto auxiliar 'USADA': está en uso por 1 Plaza (P1) y 2 "
                             "Empleados (E1, E2).");
    EXPECT_EQ(runner.Boxes()[1].Flags & 0xF0, MB_ICONSTOP);
    EXPECT_FALSE(Logged("No se puede eliminar")) << Joined(LogLines());
    EXPECT_GE(RowOf(categories, "CODEX", "USADA"), 0);
    TBasicObject* kept = TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar)->GetObjectS("USADA", true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetActivity(), 1);
    EXPECT_EQ(TBasicObjectMgrC::GetMgrC(bcPlaza)->GetObjectS("P1", false)->GetActivity(), 1);

    categories->bMainGrid->SetRow(RowOf(categories, "CODEX", "LIBRE") + 1);
    runner.Box(IDYES);
    categories->Act_Borrar->Execute();
    EXPECT_EQ(BoxTexts().size(), 3u); // the question alone: a delete done says nothing
    EXPECT_LT(RowOf(categories, "CODEX", "LIBRE"), 0);
    EXPECT_GE(RowOf(categories, "CODEX", "USADA"), 0);
}

TEST_F(ObjectsInProgramTest, ASecondObjectWithAStoredCodeIsRefusedInWordsAndTheEditorKeepsWhatWasTyped) {
    Category("ENF");
    TObjectsBrowser* categories = Browse("Act_Professions", bcObjetoAuxiliar, bsProfesiones);
    bool open = false;
    std::string kept;
    std::vector<std::string> toldWhileOpen;
    runner.Form([&](TForm& form) {
        auto& editor = dynamic_cast<TBasicObjectEdit&>(form);
        editor.WorkObject()->SetCode("ENF");
        editor.WorkObject()->SetDescription("Otra enfermería");
        editor.evChanged(nullptr);
        editor.But_GrabarClick();
        open = editor.isVisible() || editor.IsEditing();
        kept = editor.WorkObject()->GetCode() + "|" + editor.WorkObject()->GetDescription();
        toldWhileOpen = BoxTexts();
        // Another code, and the same editor saves it.
        editor.WorkObject()->SetCode("ENF2");
        editor.evChanged(nullptr);
        editor.But_GrabarClick();
    });
    runner.Box(IDOK);
    categories->Act_New->Execute();
    // Told once, in a box over the editor, in the user's words; not in the log window.
    EXPECT_EQ(toldWhileOpen,
              std::vector<std::string>{"Ya existe un objeto con el código 'ENF' (Objeto auxiliar): indique otro código."});
    EXPECT_EQ(runner.Boxes().size(), 1u);
    EXPECT_FALSE(Logged("Ya existe un objeto"));
    EXPECT_FALSE(Logged("UNIQUE constraint failed"));
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, "ENF|Otra enfermería");
    EXPECT_GE(RowOf(categories, "CODEX", "ENF2"), 0);
}

} // namespace

namespace {

// Every list of the program opens with its columns as wide as their titles and the texts they
// show, in the test's font and in the URW set's: a post and its copy, two calendars, an
// employee's long name read whole (a text longer than a sensible width may be cut); and so does
// a row saved while the list is open.
TEST_F(ObjectsInProgramTest, ListsOpenWithTheirTitlesAndTextsWhole) {
    const int32_t nurse = Category("ENF_NOCHE_URGENCIAS");
    // Beside the stored CAL_FEST_NAC.
    Insert(Browse("Act_Calendars", bcCalendario), [](TBasicObject* o) { o->SetCode("CAL_FEST_LOC"); });
    for (const char* code : {"P_ENF_1", "P_ENF_1_0"})
        Insert(Browse("Act_Posts", bcPlaza), [code, nurse](TBasicObject* o) {
            o->SetCode(code);
            static_cast<TActivity*>(o)->SetProfessions(TSmartRef(nurse));
        });
    Insert(Browse("Act_Workers", bcEmpleado), [nurse](TBasicObject* o) {
        auto* worker = static_cast<TWorker*>(o);
        worker->SetCode("E_ENF_00042");
        worker->SetFullName("Fernández de la Fuente, María Inmaculada");
        worker->SetProfessions(TSmartRef(nurse));
    });
    MessagesMgr->PopMessages();

    struct TList {
        const char* action;
        TBasicClass cls;
        TBasicSubclass subclass;
    };
    const TList lists[] = {{"Act_Calendars", bcCalendario, bsGenerico},
                           {"Act_Posts", bcPlaza, bsGenerico},
                           {"Act_Workers", bcEmpleado, bsGenerico},
                           {"Act_Schedules", bcHorarios, bsGenerico},
                           {"Act_Incidences", bcIncidencia, bsGenerico},
                           {"Act_Professions", bcObjetoAuxiliar, bsProfesiones},
                           {"Act_Users", bcUsuario, bsGenerico}};
    ForEachDesktopFont([&](const std::string& family) {
        SCOPED_TRACE(family);
        // Each font's lists open for the first time: their kept settings go.
        ControlMgrsC::Dockables()->CloseAll();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
            for (const std::string& section : ini->ReadSections())
                if (section.find("Browser") != std::string::npos) ini->EraseSection(section);
        }
        for (const TList& list : lists) {
            SCOPED_TRACE(list.action);
            TDockablesRegistry* registry = ControlMgrsC::Dockables();
            auto* browser = qobject_cast<TObjectsBrowser*>(
                registry->ActiveForm(Form->Action(list.action), list.cls, list.subclass));
            ASSERT_NE(browser, nullptr) << MessagesMgr->PopMessages();
            QApplication::processEvents();
            TGridTable* table = browser->iGetActiveTable();
            TStringGrid* grid = browser->bMainGrid;
            ASSERT_GT(table->GetNumFilasVisibles(), 0u);
            const QFontMetrics metrics(ToQFont(grid->Font()), grid);
            ASSERT_EQ(FromQ(QFontInfo(ToQFont(grid->Font())).family()).rfind(family, 0), 0u); // "Nimbus Sans [urw]"
            // Drawn 2 pixels in, with as much to spare.
            auto needs = [&](const std::string& text) { return metrics.horizontalAdvance(ToQ(text)) + 4; };
            const int sensible = metrics.averageCharWidth() * 30;
            for (int c = 0; c < grid->ColCount(); ++c) {
                const std::string title = table->GetDisplayLabel(unsigned(c));
                EXPECT_LE(needs(title), grid->ColWidths(c)) << title;
                for (unsigned r = 0; r < table->GetNumFilasVisibles(); ++r) {
                    const std::string text = table->GetDato(r, unsigned(c));
                    if (needs(text) <= sensible) {
                        EXPECT_LE(needs(text), grid->ColWidths(c)) << title << ": " << text;
                    }
                }
            }
        }
    });
    // A post saved while its list is open shows whole at once.
    TObjectsBrowser* posts = Browse("Act_Posts", bcPlaza);
    Insert(posts, [nurse](TBasicObject* o) {
        o->SetCode("P_ENF_1_0_COPIA");
        static_cast<TActivity*>(o)->SetProfessions(TSmartRef(nurse));
    });
    const int code = posts->iGetActiveTable()->GetIndiceCol("CODEX");
    ASSERT_GE(code, 0);
    EXPECT_LE(posts->bMainGrid->TextWidth("P_ENF_1_0_COPIA") + 4, posts->bMainGrid->ColWidths(code));
    ControlMgrsC::Dockables()->CloseAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
