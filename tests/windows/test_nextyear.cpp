// A planner in December looks at next year through the program as its entry wires it: the
// calendar view goes on from December into January; an employee made in December has a contract
// row whose days follow its dates, and a run of next year's plan names him when his employment
// and contract end before it; the movement dialogs of next year's plan open on its days.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "Activity.h"
#include "Basicobjectmgrc.h"
#include "Calendarviewcore.h"
#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Editproperties.h"
#include "Employeebaja.h"
#include "Employeechangepost.h"
#include "Fbasicobjectedit.h"
#include "Fcalendar.h"
#include "Fplanneditor.h"
#include "Frmpointsviewer.h"
#include "Frmclientconfig.h"
#include "Frmlogs.h"
#include "Frmselectobject.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Plann.h"
#include "Plannworkload.h"
#include "Programtest.h"
#include "Rutinasfecha.h"
#include "Seqschedule.h"
#include "Simpleobject.h"
#include "Tmasterbrowser.h"
#include "Tobjectsbrowser.h"
#include "Tplanifyrestview.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_nextyear {

namespace {

class NextYearTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        runner.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
        OpenConnected();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        runner.OnFailure = nullptr;
        InstalledProgramTest::TearDown();
    }

    // What an earlier session left stored, through the model managers: a category, a weekly
    // schedule of 08:00-16:00 from Monday to Friday, a post that needs the category on those
    // hours from December 2026 to the end of 2027, and E02, whose employment and contract reach
    // the end of 2027.
    void StoreTheSetting() {
        using namespace plannworkload::detail;
        auto category = NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
        category->SetCode("CELADOR");
        ASSERT_TRUE(SimpleObjectsMgr->SaveObject(category.get()));
        const int32_t office = Sequence("LV8-16", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1});
        const TFecha from(EncodeDate(2026, 12, 1)), until(EncodeDate(2027, 12, 31));
        auto post = NewObject<TActivity>(ActivityMgr);
        post->SetCode("URG_1");
        post->SetInitTasks(from.AsDateTime());
        post->SetEndTasks(until.AsDateTime());
        post->SetProfessions(TSmartRef(category->GetRef()));
        TCyclePoint need(TFecha(from.Value() + 8 * H), tpTarea, TDuration(8 * H));
        need.SetPeriodicity(tgDiario);
        need.SetWithWeekend(false);
        post->AddCycle(&need, nullptr, false);
        ASSERT_TRUE(ActivityMgr->SaveObject(post.get()));
        auto worker = NewObject<TWorker>(WorkerMgr);
        worker->SetCode("E02");
        worker->SetFullName("Soto Pla, Luis");
        worker->SetEndWork(until.AsDateTime());
        worker->SetProfessions(TSmartRef(category->GetRef()));
        worker->SetCalendar(CalendarMgr->GetDefaultObject());
        TPlanifyRest contract;
        contract.SetRestType(rtContrato);
        contract.SetInitWorkRest(from);
        contract.SetEndWork(until);
        contract.SetSchedule(office);
        contract.SetActivity(post->GetRef());
        worker->AddCycle(&contract, nullptr, false);
        ASSERT_TRUE(WorkerMgr->SaveObject(worker.get())) << MessagesMgr->PopMessages();
        // The session that starts next finds them classified and visible.
        Reconnect();
        MessagesMgr->PopMessages();
    }

    TMasterBrowser* Browse(const char* action) {
        Act(action)->Execute();
        return qobject_cast<TMasterBrowser*>(Form->PageControl->currentWidget());
    }
    void OnEditor(const std::function<void(TBasicObjectEdit&)>& script) {
        runner.Form([script](TForm& form) {
            auto* editor = dynamic_cast<TBasicObjectEdit*>(&form);
            ASSERT_NE(editor, nullptr) << form.ClassName();
            script(*editor);
        });
    }
    void Pick(const std::string& code) {
        runner.Form([code](TForm& form) {
            auto* picker = dynamic_cast<TSelObject*>(&form);
            ASSERT_NE(picker, nullptr) << form.ClassName();
            const auto& items = picker->List().Items();
            const auto item = std::find_if(items.begin(), items.end(), [&](const TPickerItem& i) {
                return i.Text.rfind(code + " ", 0) == 0 || i.Text == code;
            });
            ASSERT_NE(item, items.end()) << code;
            picker->LB_Objects->setCurrentIndex(
                picker->LB_Objects->model()->index(int(item - items.begin()), 0));
            picker->But_Elegir->click();
        });
    }
    static TEditProperties* Row(TBasicObjectEdit& editor, const char* key) {
        TEditProperties* pages = editor.Properties();
        const int row = pages->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key));
        EXPECT_GT(row, 0) << key;
        editor.eMainGrid->SetRow(row);
        return pages;
    }
    static void Type(TBasicObjectEdit& editor, const char* key, const std::string& text) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->EditBox()->isVisible()) << key;
        pages->EditBox()->setText(QString::fromStdString(text));
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
    }
    static void Choose(TBasicObjectEdit& editor, const char* key) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->Button()->isVisible()) << key;
        pages->Button()->click();
    }
    static int Column(TPlanifyRestView* view, const std::string& name) {
        for (int c = 1; c < view->Grid->ColCount(); ++c)
            if (auto* p = reinterpret_cast<AutomaticPropertyBase*>(view->Grid->Objects(c, 1));
                p && p->m_Name == name)
                return c;
        return -1;
    }
    static std::string Cell(TPlanifyRestView* view, const std::string& name) {
        return view->Grid->Cells(Column(view, name), 1);
    }
    // A new employee of the category and the national calendar with one contract row on the
    // post and schedule, made in the employee's editor; `contract` works on the row added.
    void NewEmployee(const std::string& code, const std::string& name,
                     const std::function<void(TBasicObjectEdit&, TPlanifyRestView*)>& contract) {
        OnEditor([=](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", code);
            Type(editor, "FULLNAME", name);
            Choose(editor, "PROFESSIONS");
            Choose(editor, "CALENDAR");
            auto* view = editor.findChild<TPlanifyRestView*>();
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(view->mi_Add->Enabled);
            view->mi_Add->Click();
            view->Grid->SetRow(1);
            for (const char* column : {"ACTIVITY", "SCHEDULE"}) {
                view->Grid->SetCol(Column(view, column));
                ASSERT_TRUE(view->m_Button->isVisible()) << column;
                view->m_Button->click();
            }
            contract(editor, view);
            ASSERT_TRUE(editor.Act_Grabar->Enabled);
            editor.Act_Grabar->Execute();
            EXPECT_EQ(MessagesMgr->PopMessages(), "");
        });
        Pick("CELADOR");
        Pick("CAL_FEST_REG");
        Pick("URG_1");
        Pick("LV8-16");
    }
    // The date of a cell of the contract row, chosen in its date editor and left.
    static void EnterDate(TPlanifyRestView* view, const char* column, QDate date) {
        view->Grid->SetCol(Column(view, column));
        ASSERT_TRUE(view->m_SelDate->isVisible()) << column;
        view->m_SelDate->setDate(date);
        view->evOnControlExit(view->m_SelDate);
    }
    // The year worked on, chosen in "Configuración local".
    void WorkOnYear(int year) {
        runner.Form([year](TForm& form) {
            auto& dialog = dynamic_cast<TClientConfig&>(form);
            const int index = dialog.cbYear->findText(QString::number(year));
            ASSERT_GE(index, 0);
            dialog.cbYear->setCurrentIndex(index);
            dialog.cbYearChange();
            dialog.butAceptar->click();
        });
        Act("Act_Config")->Execute();
        ASSERT_EQ(RutinasFecha::StartViewDate.Year(), year);
    }
    TPlannEditor* PlanEditor() const {
        return Form ? dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data()) : nullptr;
    }
    // The object, included in the plan by a double click on its node unless it is already.
    void Include(TPlannEditor* plan, const std::string& code) {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItem* node : plan->TreeView->Items())
            if (TTreeView::Text(node).rfind(code, 0) == 0) item = node;
        ASSERT_NE(item, nullptr) << code;
        if (TTreeView::ImageIndex(item) == 1) return; // a new plan of the year takes in what reaches it
        plan->TreeView->Select(item);
        emit plan->TreeView->itemDoubleClicked(item, 0);
        EXPECT_EQ(TTreeView::ImageIndex(plan->TreeView->Selected()), 1) << code;
    }
    void Reconnect() {
        Connect();
        ASSERT_FALSE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
        if (LogForm) LogForm->Hide();
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 15, 9, 0, 0, 0)};
};

TEST_F(NextYearTest, TheCalendarViewGoesOnFromDecemberIntoJanuaryWithItsHolidays) {
    auto* calendars = qobject_cast<TObjectsBrowser*>(Browse("Act_Calendars"));
    ASSERT_NE(calendars, nullptr);
    ASSERT_NE(calendars->VisorObject(), nullptr);
    ASSERT_EQ(calendars->VisorObject()->GetCode(), "CAL_FEST_NAC");
    auto* view = calendars->Visor()->findChild<TCalendarView*>();
    ASSERT_NE(view, nullptr);
    auto* national = dynamic_cast<TCalendar*>(calendars->VisorObject());
    ASSERT_NE(national, nullptr);
    EXPECT_EQ(FromQ(view->m_Label->text()), "diciembre 2026");
    // The holidays a new database carries for every year, seen as the planner sees them.
    auto holidaysShown = [&](int year, int month) {
        std::vector<int> days;
        const TFecha first(EncodeDate(year, month, 1));
        for (TFecha day = first; day.Month() == month; day = day.IncDay(1))
            if (!PaintDay(view->Manager()->PointMgr(), day, false, {0, 0, 30, 30}).Stripes.empty())
                days.push_back(day.Day());
        return days;
    };
    const std::vector<int> december = holidaysShown(2026, 12);

    view->butNext->click();
    EXPECT_EQ(FromQ(view->m_Label->text()), "enero 2027");
    EXPECT_EQ(view->Grid->Cells(5, 1), "1") << "Friday the 1st";
    const std::vector<int> january = holidaysShown(2027, 1);
    EXPECT_NE(std::find(january.begin(), january.end(), 1), january.end()) << "New Year's Day shows in 2027";
    EXPECT_NE(std::find(january.begin(), january.end(), 6), january.end());
    // The table of points below lists next year's January.
    TPointsViewer* table = view->Manager()->Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Grid->Cells(1, 1), "01/01/2027");
    view->butNext->click();
    EXPECT_EQ(FromQ(view->m_Label->text()), "febrero 2027");

    // Back in the year worked on, December shows what it showed.
    view->butPrevious->click();
    view->butPrevious->click();
    EXPECT_EQ(FromQ(view->m_Label->text()), "diciembre 2026");
    EXPECT_EQ(holidaysShown(2026, 12), december);
    EXPECT_TRUE(national->GetPointsInitDay(TFecha(EncodeDate(2027, 1, 1))).empty())
        << "the calendar keeps the year worked on";
}

TEST_F(NextYearTest, AnEmployeeMadeInDecemberIsNamedWhenNextYearsRunLeavesHimOut) {
    StoreTheSetting();
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);

    // E01 keeps the new employee's year: "Fin empleo" 31/12/2026 and a contract row from this
    // week's Monday to 31 December, whose start the planner moves to the 1st of December.
    NewEmployee("E01", "Ruiz Gil, Ana", [](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        const int endRow = editor.Properties()->RowOf(TAutomaticObject::GetProperty(bcEmpleado, "ENDWORK"));
        EXPECT_EQ(editor.eMainGrid->Cells(1, endRow), "31/12/2026");
        EXPECT_EQ(Cell(view, "INITWORKREST"), "14/12/2026");
        EXPECT_EQ(Cell(view, "ENDWORK"), "31/12/2026");
        EXPECT_EQ(Cell(view, "DAYSWORK"), "18");
        EnterDate(view, "INITWORKREST", QDate(2026, 12, 1));
        EXPECT_EQ(Cell(view, "INITWORKREST"), "01/12/2026");
        EXPECT_EQ(Cell(view, "DAYSWORK"), "31");
        EXPECT_EQ(view->List().Set(0)->GetDaysWork(), 31);
    });
    workers->Act_New->Execute();
    ASSERT_FALSE(HasFatalFailure());

    // The days are stored as they were shown: read again by the next session.
    Reconnect();
    auto* stored = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E01", true));
    ASSERT_NE(stored, nullptr);
    {
        TPlanifyRestList rows;
        rows.Bind(stored, TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"));
        ASSERT_EQ(rows.Count(), 1);
        EXPECT_EQ(rows.Set(0)->GetDaysWork(), 31);
        EXPECT_EQ(rows.Set(0)->GetInitWorkRest(), TFecha(EncodeDate(2026, 12, 1)));
    }

    // Next year's plan takes both in and plans: the run names E01 and why.
    WorkOnYear(2027);
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->WorkPlann()->GetStart().Year(), 2027);
    plan->PageControl->setCurrentWidget(plan->tsProperties);
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    for (const std::string code : {"URG_1", "E01", "E02"})
        Include(plan, code);
    if (LogForm) LogForm->Hide();
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    plan->Act_Planify->Execute();
    ASSERT_NE(LogForm, nullptr);
    EXPECT_TRUE(LogForm->isVisible()) << "the planner sees the run's messages";
    const std::vector<std::string> lines = LogLines();
    auto shows = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(shows("El empleado E01 - Ruiz Gil, Ana queda fuera de la planificación: su empleo termina el "
                      "31/12/2026; su contrato termina el 31/12/2026"))
        << ::testing::PrintToString(lines);
    EXPECT_FALSE(shows("El empleado E02")) << ::testing::PrintToString(lines);
}

TEST_F(NextYearTest, MovementDialogsOfNextYearsPlanProposeItsDays) {
    StoreTheSetting();
    NewEmployee("E01", "Ruiz Gil, Ana", [](TBasicObjectEdit&, TPlanifyRestView*) {});
    Browse("Act_Workers")->Act_New->Execute();
    WorkOnYear(2027);
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->WorkPlann()->GetStart().Year(), 2027);
    plan->PageControl->setCurrentWidget(plan->tsProperties);

    // Holidays, leave, covered leave and change of post open on the plan's first week: Friday
    // 1 January to Sunday the 3rd, not on today's week of 2026.
    for (QLabel* link :
         {plan->lbAddHolidays, plan->lbAddEmployeeBaja, plan->lbEmployeeBajaCovered, plan->lbPostChange}) {
        SCOPED_TRACE(FromQ(link->text()));
        ASSERT_TRUE(link->isEnabled());
        runner.Form([](TForm& form) {
            auto* from = form.findChild<QDateEdit*>("edFromDate");
            auto* to = form.findChild<QDateEdit*>("edToDate");
            ASSERT_TRUE(from && to) << form.ClassName();
            EXPECT_EQ(from->date(), QDate(2027, 1, 1));
            EXPECT_EQ(to->date(), QDate(2027, 1, 3));
            form.findChild<QPushButton*>("butCancelar")->click();
        });
        emit link->linkActivated("#");
    }
}

} // namespace

} // namespace test_nextyear
