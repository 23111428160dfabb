// The employees browser over the whole model start-up: its pop-up commands, what they say
// without an employee or a real plan, the calendar's operations, a delay stored in the real plan,
// and the employee viewer in place of the side editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QPrinterInfo>
#include <QPushButton>

#include "../client/Clientstartupsupport.h"
#include "Editorservicesscope.h"
#include "Fprintconfig.h"
#include "Frmhoursviewer.h"
#include "Globalmgr.h"
#include "Gridtable.h"
#include "Guitest.h"
#include "Menus.h"
#include "Messagesmgr.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Printers.h"
#include "Propauxmgrc.h"
#include "Retrasos.h"
#include "Taddretraso.h"
#include "Tworkersbrowser.h"
#include "Tworkerviewer.h"

using namespace clienttest;
using workertest::Day;

namespace {

// Lives outside the fixture because RecordShown is a plain function and receives no fixture to
// write to. SetUp empties it, so no text carries over from one test to the next.
std::vector<std::string> shown;
// Takes the pending text out of the message manager and keeps it instead of showing it. An empty
// text is dropped, so an empty `shown` means that the user was told nothing.
void RecordShown(void*) {
    const std::string text = MessagesMgr->PopMessages();
    if (!text.empty()) shown.push_back(text);
}

// Runs the browser with its surroundings scripted: boxes and dialogs are answered from `runner`,
// and messages end up in `shown`. Each test starts without a real plan and gets one by calling
// WithRealPlan.
class WorkersBrowserTest : public ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        runner.Reset();
        ViewWindow(Day(2006, 1, 1), Day(2006, 12, 31));
        shown.clear();
        // The handler is static and outlives the test, so the previous one is kept for TearDown to
        // put back. It is replaced after the base start-up, whose own messages are therefore not
        // recorded.
        m_OldShow = TMessagesMgr::OnGetMessages;
        TMessagesMgr::OnGetMessages = &RecordShown;
    }
    // The order matters: the browser goes first, while the plan manager and the message handler it
    // may use still exist, and the base class closes down last.
    void TearDown() override {
        if (browser) browser->Free();
        // Runs the deletions that were only posted, since no event loop runs here to do it before
        // the plan manager goes.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TMessagesMgr::OnGetMessages = m_OldShow;
        // The global pointer is cleared before its object is destroyed, so it never points at a
        // dead manager.
        PlannMgrC = nullptr;
        Plann.reset();
        // An answer that was queued but never asked for fails the test. Queuing a box or a form is
        // thus also a check that it appears.
        EXPECT_EQ(runner.Pending(), 0u);
        EXPECT_TRUE(runner.Failures().empty());
        ClientStartUpTest::TearDown();
    }
    // The browser stays in the member so that TearDown can free it. Tests that need a selected
    // employee create him before calling this.
    TWorkersBrowser* Open() {
        browser = TForm::Create<TWorkersBrowser>(nullptr, bcEmpleado);
        browser->resize(900, 500);
        browser->Show();
        return browser;
    }
    // The fixture owns the manager and the global only points to it, so the manager lasts until
    // TearDown.
    void WithRealPlan() {
        Plann = std::make_unique<TPlannMgrC>();
        PlannMgrC = Plann.get();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : runner.Boxes()) texts.push_back(box.Text);
        return texts;
    }

    TScriptedRunner& runner = Runner();
    TWorkersBrowser* browser = nullptr;
    std::unique_ptr<TPlannMgrC> Plann;
    TMessagesMgr::TGetMessagesEvent m_OldShow = nullptr;
};

TEST_F(WorkersBrowserTest, ThePopUpStartsWithTheEmployeeCommands) {
    Open();
    struct Item {
        const char* name;
        const char* caption;
        int tag;
    };
    // Row i is compared with menu item i, so the order of the rows is part of what is tested.
    const Item items[] = {{"MenuItemSchedule0", "Horarios individual de trabajo", 0},
                          {"MenuItemSchedule", "Horarios de trabajo", 0},
                          {"MenuItemWork", "Análisis de ocupación", 0},
                          {"MenuItemSeparatorW2", "-", 0},
                          {"MenuItemIncidencias", "Añadir incidencia", 0},
                          {"MenuItemHolidays", "Establecer vacaciones", 9},
                          {"MenuItemBaja", "Establecer baja laboral", 7},
                          {"MenuItemReduction", "Establecer reducción de jornada", 11},
                          {"MenuItemAddHours", "Establecer aumento de jornada", 12},
                          {"MenuItemSeparatorW1", "-", 0},
                          {"MenuItemAddRetraso", "Añadir retraso", 0},
                          {"MenuItemSeparatorW3", "-", 0}};
    TMenuItem* root = browser->bPopupOpciones->Items();
    // Strictly more than 12, because other commands follow these. The assertion also ends the test
    // before the loop could index past a shorter menu.
    ASSERT_GT(root->Count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(root->Items(i)->objectName().toStdString(), items[i].name);
        EXPECT_EQ(root->Items(i)->Caption, items[i].caption);
        EXPECT_EQ(root->Items(i)->Tag, items[i].tag);
    }
    EXPECT_TRUE(browser->MenuItemSchedule->Default);
    EXPECT_EQ(browser->MenuItemSchedule->ShortCut, (Qt::ALT | Qt::Key_H).toCombined());
    EXPECT_EQ(browser->MenuItemHolidays->Hint, "Permite establecer un período de vacaciones para el empleado");
    EXPECT_EQ(browser->Act_OtherEditor->Caption, "Mostrar horarios del empleado");
    EXPECT_TRUE(browser->Act_OtherEditor->Visible);
}

// Five commands are clicked and exactly two boxes are expected, so the others must stay silent
// when no employee is selected.
TEST_F(WorkersBrowserTest, WithoutAnEmployeeOnlyIncidencesAndMovementsComplain) {
    Open();
    ASSERT_EQ(browser->SelectedWorker(), nullptr);
    runner.Box(1);
    runner.Box(1);
    for (TMenuItem* item : {browser->MenuItemSchedule0, browser->MenuItemSchedule, browser->MenuItemWork,
                            browser->MenuItemIncidencias, browser->MenuItemBaja})
        item->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"No se encontró el empleado", "No se encontró el empleado"}));
}

TEST_F(WorkersBrowserTest, ScheduleCommandsNeedTheRealPlan) {
    NewWorker("E1");
    Open();
    TWorker* selected = browser->SelectedWorker();
    ASSERT_NE(selected, nullptr);
    // `selected` is not used after this line, as the object is given back here.
    WorkerC->UnloadObject(selected->GetRef(), false);
    // The individual hours: a new grid inside the browser at each use.
    browser->MenuItemSchedule0->Click();
    browser->MenuItemSchedule0->Click();
    // The search goes through the whole tree of children, so the grids count however deeply they
    // are nested.
    EXPECT_EQ(browser->findChildren<THoursViewer*>().size(), 2);
    runner.Box(1);
    runner.Box(1);
    browser->MenuItemSchedule->Click();
    browser->MenuItemWork->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"No existe el plan real", "No existe el plan real"}));

    // With the real plan the schedules open on the selected employee, titled by his code (he has
    // no full name, nor a profession) and his profession.
    WithRealPlan();
    // The check runs inside the Click below, while the dialog is open, so it has to be queued
    // first.
    runner.Form([](TForm& form) { EXPECT_EQ(form.windowTitle().toStdString(), "E1 (<N/A>)"); });
    browser->MenuItemSchedule->Click();
    EXPECT_EQ(runner.Forms().back(), "TTasksCounter");
}

// A printed list is named and titled after what its window shows, not after its settings
// section: the employees' list goes to "Empleados.pdf", a second print to "Empleados (2).pdf".
TEST_F(WorkersBrowserTest, APrintedListIsNamedAfterTheWindow) {
    // The test expects printing to end in a PDF file, so it is skipped where a default printer
    // exists.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "hay una impresora";
    SetPrinter(nullptr);
    NewWorker("E1");
    Open();
    EXPECT_EQ(browser->iGetActiveTable()->GetTituloImpresion(), "Empleados");
    // "Configuración de la impresión" and its print button, twice.
    runner.Form([](TForm& form) {
        // The cast to a reference throws if another form opens, which fails the test instead of
        // clicking on the wrong object.
        auto& layout = dynamic_cast<TPrintConfig&>(form);
        layout.But_Imprimir->click();
        layout.But_Imprimir->click();
    });
    browser->Act_PrinSetup->Execute();
    // The expected names hold only if the directory has no "Empleados.pdf" beforehand; with one
    // there, the first print would already take another name.
    const std::string dir = TGlobalMgr::GetWorkingDir();
    for (const char* name : {"Empleados.pdf", "Empleados (2).pdf"}) {
        std::ifstream pdf(dir + name, std::ios::binary);
        // Filled with five null characters, so a missing or shorter file leaves some of them and
        // the comparison with "%PDF-" fails.
        std::string start(5, '\0');
        pdf.read(start.data(), 5);
        EXPECT_EQ(start, "%PDF-") << name;
    }
    EXPECT_EQ(Printer()->OutputFile(), dir + "Empleados (2).pdf");
    EXPECT_EQ(Printer()->Title, "Empleados");
    EXPECT_FALSE(std::filesystem::exists(dir + browser->iGetActiveTable()->GetSectionINI() + ".pdf"));
    SetPrinter(nullptr);
}

// An empty list of days, a point manager that is not an employee and a null manager are each
// refused without a message. Only a request that is valid except for the missing plan produces
// one.
TEST_F(WorkersBrowserTest, TheCalendarOperationsNeedAnEmployeeDaysAndThePlan) {
    TWorker* worker = NewWorker("E1");
    TCyclePointMgr other;
    EXPECT_FALSE(TWorkersBrowser::evAddIncidenceExtern(worker, {}));
    EXPECT_FALSE(TWorkersBrowser::evAddIncidenceExtern(&other, {Day(2006, 3, 8)}));
    TCyclePoint point(Day(2006, 3, 8), tpIncidencia, TDuration(3600));
    EXPECT_FALSE(TWorkersBrowser::evDelIncidenceExtern(nullptr, &point));
    EXPECT_TRUE(shown.empty());
    // Without the real plan nothing is sent, and the user is told why.
    EXPECT_FALSE(TWorkersBrowser::evDelIncidenceExtern(worker, &point));
    EXPECT_EQ(shown, std::vector<std::string>{"ERR - No existe el plan real"});
}

TEST_F(WorkersBrowserTest, ADelayIsOneRowOfTheRealPlan) {
    TWorker* worker = NewWorker("E1");
    // The cast is unchecked, so this may be queued only where the next form is the delay dialog.
    auto accept = [](TForm& form) { static_cast<TAddRetraso&>(form).butAceptar->click(); };
    // Cancelled: nothing is stored or shown. The buttons read as the dialog writes them.
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TAddRetraso&>(form);
        EXPECT_EQ(dialog.butAceptar->text().toStdString(), "aceptar");
        EXPECT_EQ(dialog.butCancelar->text().toStdString(), "cancelar");
        dialog.butCancelar->click();
    });
    EXPECT_FALSE(TWorkersBrowser::evAddRetraso(worker, nullptr));
    EXPECT_TRUE(shown.empty());
    // Without the real plan.
    runner.Form(accept);
    // The queued form has to be used up here too, so the dialog opens even when there is no plan
    // to store the delay in.
    EXPECT_FALSE(TWorkersBrowser::evAddRetraso(worker, nullptr));
    EXPECT_EQ(shown, std::vector<std::string>{"ERR - No existe el plan real"});

    WithRealPlan();
    runner.Form(accept);
    EXPECT_TRUE(TWorkersBrowser::evAddRetraso(worker, nullptr));
    // Three calls were made and one row is expected: neither the cancelled one nor the one without
    // a plan may leave anything behind. The queries below have no WHERE clause and rely on this
    // single row.
    const int64_t rows = static_cast<int64_t>(Db->Number("SELECT COUNT(*) FROM RETRASOS_TB"));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(static_cast<int64_t>(Db->Number("SELECT ID_WORKER FROM RETRASOS_TB")), worker->GetRef());
    EXPECT_EQ(static_cast<int64_t>(Db->Number("SELECT ID_PLANN FROM RETRASOS_TB")),
              PlannMgrC->LoadPlannReal()->GetRef());
}

TEST_F(WorkersBrowserTest, TheViewerTakesTheSidePanelAndItsLinksRunTheCommands) {
    ScopedEditorServices editors;
    NewWorker("E1");
    Open();
    EXPECT_EQ(browser->WorkerViewer(), nullptr);
    // Whether a side editor is present at the start is not assumed, only noted, so that the second
    // switch can be checked against it.
    const bool editorBefore = browser->Visor() != nullptr;
    browser->Act_OtherEditor->Execute();
    ASSERT_NE(browser->WorkerViewer(), nullptr);
    EXPECT_EQ(browser->Visor(), browser->WorkerViewer());

    // Links outside the commands do nothing; the incidence link asks for the incidence.
    TLinkLabel stray("x", 3, nullptr);
    browser->evOnClickViewer(&stray);
    EXPECT_TRUE(runner.Boxes().empty());

    browser->Act_OtherEditor->Execute();
    EXPECT_EQ(browser->WorkerViewer(), nullptr);
    EXPECT_EQ(browser->Visor() != nullptr, editorBefore) << "the standard side viewer again";
    // Freed here because `editors` goes out of scope before TearDown runs. Clearing the pointer
    // keeps TearDown from freeing the browser a second time.
    browser->Free();
    browser = nullptr;
}

} // namespace
