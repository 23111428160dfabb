// A planner in December looks at next year through the program as its entry wires it: the
// calendar view goes on from December into January; an employee made in December has a contract
// row whose days follow its dates, and next year's plan leaves him out of its tree when his
// employment ends before it; the movement dialogs of next year's plan open on its days.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "Activity.h"
#include "Calendarviewcore.h"
#include "Fcalendar.h"
#include "Fplanneditor.h"
#include "Frmpointsviewer.h"
#include "Frmlogs.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Plannworkload.h"
#include "Rutinasfecha.h"
#include "Simpleobject.h"
#include "Tmasterbrowser.h"
#include "Tobjectsbrowser.h"
#include "Tplanifyrestview.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_nextyear {

namespace {

class NextYearTest : public ConnectedPlannerTest {
protected:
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
        NeedOnWeekdays(*post, category->GetRef(), from, until.AsDateTime(), 8 * H, 8 * H);
        ASSERT_TRUE(ActivityMgr->SaveObject(post.get()));
        auto worker = NewObject<TWorker>(WorkerMgr);
        worker->SetCode("E02");
        worker->SetFullName("Soto Pla, Luis");
        worker->SetEndWork(until.AsDateTime());
        worker->SetProfessions(TSmartRef(category->GetRef()));
        worker->SetCalendar(CalendarMgr->GetDefaultObject());
        AddContract(*worker, office, from, until, post->GetRef());
        ASSERT_TRUE(WorkerMgr->SaveObject(worker.get())) << MessagesMgr->PopMessages();
        // The session that starts next finds them classified and visible.
        Reconnect();
        MessagesMgr->PopMessages();
    }

    // A new employee of the category and the national calendar with one contract row on the
    // post and schedule, made in the employee's editor; `contract` works on the row added.
    void NewEmployee(const std::string& code, const std::string& name,
                     const std::function<void(TBasicObjectEdit&, TPlanifyRestView*)>& contract) {
        PlannerTest::NewEmployee(code, name, "CELADOR", "CAL_FEST_REG", "URG_1", "LV8-16", contract);
    }
    // The year worked on, chosen in "Configuración local".
    void WorkOnYear(int year) {
        ChooseYear(year);
        ASSERT_EQ(RutinasFecha::StartViewDate.Year(), year);
    }
    // "Plan director" on next year: its master plan, on its properties page.
    TPlannEditor* NextYearsPlan() {
        WorkOnYear(2027);
        Act("Act_MasterPlann")->Execute();
        TPlannEditor* plan = PlanEditor();
        EXPECT_NE(plan, nullptr);
        if (!plan) return nullptr;
        EXPECT_EQ(plan->WorkPlann()->GetStart().Year(), 2027);
        if (plan->WorkPlann()->GetStart().Year() != 2027) return nullptr;
        plan->PageControl->setCurrentWidget(plan->tsProperties);
        return plan;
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

TEST_F(NextYearTest, AnEmployeeMadeInDecemberForThisYearIsLeftOutOfNextYearsTree) {
    ASSERT_NO_FATAL_FAILURE(StoreTheSetting());

    // E01 keeps the new employee's year: "Fin empleo" 31/12/2026 and a contract row from this
    // week's Monday to 31 December, whose start the planner moves to the 1st of December.
    NewEmployee("E01", "Ruiz Gil, Ana", [](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        EXPECT_EQ(Cell(editor, "ENDWORK"), "31/12/2026");
        EXPECT_EQ(Cell(view, "INITWORKREST"), "14/12/2026");
        EXPECT_EQ(Cell(view, "ENDWORK"), "31/12/2026");
        EXPECT_EQ(Cell(view, "DAYSWORK"), "18");
        TypeDate(view, "INITWORKREST", QDate(2026, 12, 1)); // and shown "01/12/2026"
        EXPECT_EQ(Cell(view, "DAYSWORK"), "31");
        EXPECT_EQ(view->List().Set(0)->GetDaysWork(), 31);
    });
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

    // Next year's plan does not offer E01, employed only this year: its tree leaves him out, as
    // next year's lists do. It takes the others in and plans.
    TPlannEditor* plan = NextYearsPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(Node(plan, "E01"), nullptr);
    EXPECT_NE(Node(plan, "E02"), nullptr);
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    for (const std::string code : {"URG_1", "E02"})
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
    EXPECT_FALSE(shows("El empleado E01")) << ::testing::PrintToString(lines);
    EXPECT_FALSE(shows("El empleado E02")) << ::testing::PrintToString(lines);
}

TEST_F(NextYearTest, MovementDialogsOfNextYearsPlanProposeItsDays) {
    ASSERT_NO_FATAL_FAILURE(StoreTheSetting());
    NewEmployee("E01", "Ruiz Gil, Ana", nullptr);
    TPlannEditor* plan = NextYearsPlan();
    ASSERT_NE(plan, nullptr);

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
