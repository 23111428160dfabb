// New employees and posts reach the lists and the plan, in the program as its entry wires it, with
// the clock on Wednesday 16 December 2026: a new employee's employment and contract row lie in the
// year worked on ("Configuración local"), the clock's unless the planner changed it, and one saved
// outside the list's year is told, not lost; the post wizard's tasks start on the post's first
// day, so its first partial week is planned; a post made with "Replicar" is in the plan director's
// tree at once and is planned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Factivitywizard.h"
#include "Fplanneditor.h"
#include "Frmedittoreply.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Plannworkload.h"
#include "Rutinasfecha.h"
#include "Simpleobject.h"
#include "Tmasterbrowser.h"
#include "Tplanifyrestview.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_newobjects {

namespace {

constexpr int64_t H = 3600;

TFecha Dated(int year, int month, int day) {
    return TFecha(EncodeDate(year, month, day));
}

class NewObjectsTest : public ConnectedPlannerTest {
protected:
    // What an earlier session left stored, through the model managers: the category CELADOR, the
    // schedule LV8-15 (Monday to Friday, 08:00 to 15:00) and, for each code, an employee of the
    // category on the national calendar whose employment and contract run from `from` to the end
    // of 2027, on the post `post` when one is given.
    void StoreStaff(const std::vector<std::string>& codes, TFecha from, int32_t post = 0) {
        using namespace plannworkload::detail;
        if (!m_Category) {
            auto category = NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
            category->SetCode("CELADOR");
            ASSERT_TRUE(SimpleObjectsMgr->SaveObject(category.get()));
            m_Category = category->GetRef();
            m_Office = Sequence("LV8-15", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1}, 7 * H);
        }
        for (const std::string& code : codes) {
            auto worker = NewObject<TWorker>(WorkerMgr);
            worker->SetCode(code);
            worker->SetFullName("Empleado " + code);
            worker->SetInitWork(from.AsDateTime());
            worker->SetEndWork(Dated(2027, 12, 31).AsDateTime());
            worker->SetProfessions(TSmartRef(m_Category));
            worker->SetCalendar(CalendarMgr->GetDefaultObject());
            AddContract(*worker, m_Office, from, Dated(2027, 12, 31), post);
            ASSERT_TRUE(WorkerMgr->SaveObject(worker.get())) << MessagesMgr->PopMessages();
        }
    }
    // The same, read by the session that starts next.
    void StartSession() {
        Reconnect();
        MessagesMgr->PopMessages();
    }

    // The plan planned from `from` on, its log put away.
    TPlannEditor* PlanFrom(TPlannEditor* plan, QDate from) {
        if (!plan->IsEditing()) plan->Act_Editar->Execute();
        EXPECT_TRUE(plan->IsEditing());
        plan->edStartPlanifyReal->setDate(from);
        runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
        plan->Act_Planify->Execute();
        ClearLog();
        return plan;
    }
    // "Plan director": the master plan of the year worked on.
    TPlannEditor* MasterPlan() {
        Act("Act_MasterPlann")->Execute();
        TPlannEditor* plan = PlanEditor();
        EXPECT_NE(plan, nullptr);
        ClearLog();
        return plan;
    }
    // An employee's day in the plan the editor shows: "08:00-15:00 T" ...
    static std::string Day(TPlannEditor* plan, const std::string& code, TFecha day) {
        TBasicObject* worker = WorkerMgrC ? WorkerMgrC->GetObjectS(code, true) : nullptr;
        TPlanifiedObject* planned = worker ? plan->WorkPlann()->GetWorker(worker->GetRef()) : nullptr;
        return planned ? Boxes(*planned, day) : "<sin plan>";
    }
    // The post's row of the posts' browser selected.
    static void SelectPost(TMasterBrowser* posts, const std::string& code) {
        const std::vector<std::string> codes = Codes(posts);
        const auto at = std::find(codes.begin(), codes.end(), code);
        ASSERT_NE(at, codes.end()) << code;
        posts->bMainGrid->SetRow(static_cast<int>(at - codes.begin()) + 1);
    }

    int32_t m_Category = 0, m_Office = 0;
    FixedClock m_Clock{EncodeDateTime(2026, 12, 16, 9, 0, 0, 0)};
};

TEST_F(NewObjectsTest, ANewEmployeeLiesInTheYearWorkedOnAndOneSavedOutsideTheListIsTold) {
    ASSERT_NO_FATAL_FAILURE(StoreStaff({}, Dated(2026, 12, 1)));
    ASSERT_NO_FATAL_FAILURE(StartSession());
    auto employee = [this](const std::string& code, const std::string& start, const std::string& end,
                           const std::string& rowStart, const std::string& rowEnd) {
        NewEmployee(code, "Empleado " + code, "CELADOR", "", "", "LV8-15",
                    [=](TBasicObjectEdit& editor, TPlanifyRestView* view) {
                        EXPECT_EQ(Cell(editor, "INITWORK"), start);
                        EXPECT_EQ(Cell(editor, "ENDWORK"), end);
                        EXPECT_EQ(Cell(view, "INITWORKREST"), rowStart);
                        EXPECT_EQ(Cell(view, "ENDWORK"), rowEnd);
                    });
    };
    // The year worked on left as the clock's: 2026, and the row from this week's Monday.
    ASSERT_EQ(RutinasFecha::StartViewDate, Dated(2026, 1, 1));
    employee("E01", "01/01/2026", "31/12/2026", "14/12/2026", "31/12/2026");
    ASSERT_FALSE(HasFatalFailure());

    // 2027 chosen in "Configuración local": a new employee and his row take the whole of 2027,
    // and the list shows him once he is saved.
    ChooseYear(2027);
    ASSERT_EQ(RutinasFecha::StartViewDate, Dated(2027, 1, 1));
    employee("E02", "01/01/2027", "31/12/2027", "01/01/2027", "31/12/2027");
    ASSERT_FALSE(HasFatalFailure());

    // The planner takes an employment back into 2026: he is saved, and the box says why the list
    // of 2027 does not show him.
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "E03");
        Choose(editor, "PROFESSIONS");
        TypeDate(editor, "INITWORK", QDate(2026, 1, 1));
        TypeDate(editor, "ENDWORK", QDate(2026, 12, 31));
        Save(editor);
    });
    Pick("CELADOR");
    runner.Box(IDOK);
    workers->Act_New->Execute();
    ASSERT_FALSE(runner.Boxes().empty());
    EXPECT_EQ(runner.Boxes().back().Text,
              "Se ha guardado E03 (Empleado), pero no se muestra en la lista: su empleo, del 01/01/2026 al "
              "31/12/2026, queda fuera del año de visualización 2027 (\"Configuración local\").");
    EXPECT_FALSE(Lists(workers, "E03"));
    TBasicObject* stored = WorkerMgrC->GetObjectS("E03", true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(TFecha(static_cast<TWorker*>(stored)->GetEndWork()), Dated(2026, 12, 31));
    WorkerMgrC->UnloadObject(stored->GetRef(), false);
    // Saved in the list's year, he is listed without a word.
    const size_t boxes = runner.Boxes().size();
    employee("E04", "01/01/2027", "31/12/2027", "01/01/2027", "31/12/2027");
    EXPECT_EQ(runner.Boxes().size(), boxes);
}

TEST_F(NewObjectsTest, TheWizardsPostIsPlannedFromItsFirstDay) {
    ASSERT_NO_FATAL_FAILURE(StoreStaff({"E01"}, Dated(2026, 12, 1)));
    ASSERT_NO_FATAL_FAILURE(StartSession());
    // "Inicio puesto" Tuesday 1 December 2026, Tuesday to Friday from 08:00 for seven hours, on
    // the calendar a new post has.
    TMasterBrowser* posts = Browse("Act_Posts");
    ASSERT_NE(posts, nullptr);
    runner.Form([](TForm& form) {
        auto* wizard = dynamic_cast<TActivityWizard*>(&form);
        ASSERT_NE(wizard, nullptr) << form.ClassName();
        for (;;) {
            const std::string step = wizard->Steps().Step()->m_Name;
            if (step == "CODEX") wizard->m_Edit->setText("PW");
            if (step == "PROFESSIONS") wizard->butClick->click();
            if (step == "INITACTIVITY") wizard->m_SelDate->setDate(QDate(2026, 12, 1));
            if (step == "ENDACTIVITY") wizard->m_SelDate->setDate(QDate(2027, 12, 31));
            if (!wizard->Steps().CanNext()) break;
            wizard->butSiguienteClick();
        }
        wizard->edStartDate->setDate(QDate(2026, 12, 1));
        wizard->edStartH->setTime(QTime(8, 0));
        wizard->edDuration->setText("7");
        for (int day = 0; day < 7; ++day)
            wizard->cbListDays->item(day)->setCheckState(day >= 1 && day <= 4 ? Qt::Checked : Qt::Unchecked);
        wizard->butAceptarClick();
    });
    Pick("CELADOR");
    posts->Act_Wizard->Execute();
    ASSERT_TRUE(Lists(posts, "PW_1")) << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();

    // The plan director of 2026 takes in the post and E01, and plans December: E01 covers the
    // post from Tuesday the 1st; Monday the 7th, without a task, is schedule time.
    TPlannEditor* plan = MasterPlan();
    ASSERT_NE(plan, nullptr);
    plan->Act_Editar->Execute();
    for (const std::string code : {"PW_1", "E01"})
        Include(plan, code);
    PlanFrom(plan, QDate(2026, 12, 1));
    for (int day = 1; day <= 4; ++day)
        EXPECT_EQ(Day(plan, "E01", Dated(2026, 12, day)), "08:00-15:00 T") << day;
    EXPECT_EQ(Day(plan, "E01", Dated(2026, 12, 7)), "08:00-15:00 H");
    EXPECT_EQ(Day(plan, "E01", Dated(2026, 12, 9)), "08:00-15:00 T");
}

TEST_F(NewObjectsTest, AReplicatedPostIsInThePlanDirectorsTreeAtOnceAndIsPlanned) {
    // URG_1, needed every weekday from 08:00 to 15:00, and two employees from 2027, E01 on it.
    {
        using namespace plannworkload::detail;
        ASSERT_NO_FATAL_FAILURE(StoreStaff({}, Dated(2027, 1, 1)));
        auto post = NewObject<TActivity>(ActivityMgr);
        post->SetCode("URG_1");
        post->SetCalendar(CalendarMgr->GetDefaultObject());
        NeedOnWeekdays(*post, m_Category, Dated(2026, 12, 1), Dated(2027, 12, 31).AsDateTime(), 8 * H, 7 * H);
        ASSERT_TRUE(ActivityMgr->SaveObject(post.get())) << MessagesMgr->PopMessages();
        ASSERT_NO_FATAL_FAILURE(StoreStaff({"E01"}, Dated(2027, 1, 1), post->GetRef()));
        ASSERT_NO_FATAL_FAILURE(StoreStaff({"E02"}, Dated(2027, 1, 1)));
    }
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ChooseYear(2027);
    TPlannEditor* plan = MasterPlan();
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(Node(plan, "URG_1"), nullptr);
    ASSERT_EQ(Node(plan, "UCI_1"), nullptr);

    // "Edición > Replicar" on URG_1, named UCI_1.
    TMasterBrowser* posts = Browse("Act_Posts");
    ASSERT_NE(posts, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectPost(posts, "URG_1"));
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TEditToReply&>(form);
        dialog.Edit2->setText("UCI");
        dialog.Edit3Change();
        dialog.BitBtn3->click();
    });
    posts->Act_Replicar->Execute();
    ASSERT_TRUE(Lists(posts, "UCI_1")) << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();

    // The plan director's tree shows it at once, not yet included; taken in, it is planned: both
    // employees have a task every weekday of the first week of January.
    QTreeWidgetItem* copy = Node(plan, "UCI_1");
    ASSERT_NE(copy, nullptr) << "la copia está en el árbol del plan";
    EXPECT_NE(TTreeView::ImageIndex(copy), 1);
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    Include(plan, "UCI_1");
    PlanFrom(plan, QDate(2027, 1, 1));
    for (int day = 4; day <= 5; ++day)
        for (const std::string code : {"E01", "E02"})
            EXPECT_EQ(Day(plan, code, Dated(2027, 1, day)), "08:00-15:00 T") << code << " " << day;
    TBasicObject* uci = ActivityMgrC->GetObjectS("UCI_1", true);
    ASSERT_NE(uci, nullptr);
    plan->WorkPlann()->FillActivitiesList(false);
    EXPECT_FALSE(plan->WorkPlann()->GetWorkersAct(uci->GetRef()).empty());
    ActivityMgrC->UnloadObject(uci->GetRef(), false);

    // Saved, the plan keeps it.
    plan->Act_Save->Execute();
    EXPECT_FALSE(plan->IsEditing());
    ASSERT_NE(Node(plan, "UCI_1"), nullptr);
    EXPECT_EQ(TTreeView::ImageIndex(Node(plan, "UCI_1")), 1);
}

} // namespace

} // namespace test_newobjects
