// A planned task moved by hand in the plan editor of the program as its entry wires it: the task
// box dragged with the mouse on the employees' Gantt page onto another employee's free schedule
// time, and the drops the planning refuses, each with its message and nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QtTest/QTest>

#include "Activity.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmlogs.h"
#include "Ganttmgr.h"
#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannworkload.h"
#include "Plannertest.h"
#include "Worker.h"
#include "../objects/test_dbmgrsupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_plandrag {

namespace {

constexpr int64_t H = 3600;

// Two employees of one category on the same office week (Monday to Friday, 08:00-16:00) and a
// post that needs one of them at those hours every weekday of January 2024. The master plan of
// the year takes them all in.
class PlanDragTest : public PlannerTest {
protected:
    void TearDown() override {
        SetClock(nullptr);
        PlannerTest::TearDown();
    }

    void MakeDatabase() {
        using namespace plannworkload::detail;
        // The database's first start makes the real plan of the clock's year: a year before the
        // month, so that the month's plan is the real plan of its own year.
        FixedClock clock(EncodeDateTime(2023, 6, 1, 9, 0, 0, 0));
        ASSERT_NO_FATAL_FAILURE(StartModel());
        const TFecha from(EncodeDate(2024, 1, 1)), to(EncodeDate(2024, 2, 1));
        const TDateTime until = IncYear(to.AsDateTime(), 1);

        auto category = NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
        category->SetCode("CELADOR");
        ASSERT_TRUE(SimpleObjectsMgr->SaveObject(category.get()));
        const int32_t office = Sequence("LV8-16", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1});

        auto post = NewObject<TActivity>(ActivityMgr);
        post->SetCode("URG");
        NeedOnWeekdays(*post, category->GetRef(), from, until, 8 * H, 8 * H);
        ASSERT_TRUE(ActivityMgr->SaveObject(post.get()));

        for (const char* code : {"E1", "E2"}) {
            auto worker = NewObject<TWorker>(WorkerMgr);
            worker->SetCode(code);
            worker->SetFullName(std::string("Empleado ") + code);
            worker->SetInitWork(from.AsDateTime());
            worker->SetEndWork(until);
            worker->SetProfessions(TSmartRef(category->GetRef()));
            AddContract(*worker, office, from, TFecha(until));
            ASSERT_TRUE(WorkerMgr->SaveObject(worker.get()));
            (std::string(code) == "E1" ? E1 : E2) = worker->GetRef();
        }

        std::unique_ptr<TPlann> plan(PlannMgr->CreatePlann(from));
        ASSERT_NE(plan, nullptr);
        plan->SetCode("PLAN_ENERO");
        plan->SetEnd(to.IncDay(-1));
        ASSERT_TRUE(PlannMgr->SaveObject(plan.get()));
        Plann = plan->GetRef();
        StopModel();
    }

    // The program in January 2024, connected; the master plan opened from the main window, taken
    // for editing, planned and saved; the second employee on holiday on Wednesday the 3rd, by the
    // plan's holiday movement; the plan taken for editing again, its employees' Gantt by weeks.
    TPlannEditor* OpenPlanned() {
        MakeDatabase();
        if (HasFatalFailure()) return nullptr;
        SetClock([] { return EncodeDateTime(2024, 1, 2, 9, 0, 0, 0); });
        ShowConnected();
        if (HasFatalFailure()) return nullptr;
        Form->Action("Act_MasterPlann")->Execute();
        auto* editor = qobject_cast<TPlannEditor*>(Form->m_PlannEditor.data());
        if (!editor || !editor->OrigPlann() || editor->OrigPlann()->GetRef() != Plann) {
            ADD_FAILURE() << "el plan director no es el plan de enero";
            return nullptr;
        }
        PlanAndSave(editor);
        ScriptHolidays("E2", QDate(2024, 1, 3), QDate(2024, 1, 3));
        emit editor->lbAddHolidays->linkActivated("#");
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
        editor->Act_Editar->Execute();
        EXPECT_TRUE(editor->IsEditing());
        EXPECT_FALSE(editor->IsModified());
        editor->PageControl->setCurrentWidget(editor->tsGanttWorkers);
        QApplication::processEvents();
        TGanttViewer* gantt = editor->WorkersGantt();
        EXPECT_NE(gantt, nullptr);
        if (!gantt) return nullptr;
        EXPECT_TRUE(gantt->Act_ViewWeek->Execute());
        QApplication::processEvents();
        ClearLog(); // what the planning run and the movement told
        MessagesMgr->PopMessages();
        return editor;
    }

    // --- The user's means --------------------------------------------------------------------

    static QWidget* Surface(TGanttViewer* gantt) { return gantt->Grid->viewport(); }
    // The employee's box of that state that starts then, as the Gantt shows it.
    static TBasicBox* Box(TPlannEditor* editor, int32_t worker, TFecha start,
                          std::initializer_list<int> states) {
        TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(worker);
        if (!planned) return nullptr;
        for (TBasicPoint* p : planned->GetPoints())
            if (auto* item = TItemPlann::Cast(p);
                item && p->GetInicio() == start &&
                std::find(states.begin(), states.end(), item->GetState()) != states.end())
                return dynamic_cast<TBasicBox*>(p);
        return nullptr;
    }
    // The task that starts then, of whichever employee covers the post that day, and the other
    // employee's free schedule time at the same hour.
    struct TTaskAndFree {
        int32_t From = 0, To = 0;
        TBasicBox* Task = nullptr;
        TBasicBox* Free = nullptr;
    };
    TTaskAndFree TaskAndFree(TPlannEditor* editor, TFecha at) const {
        editor->WorkersGantt()->Grid->viewport()->grab();
        TTaskAndFree found{E1, E2};
        if (!Box(editor, found.From, at, {tpTarea})) std::swap(found.From, found.To);
        found.Task = Box(editor, found.From, at, {tpTarea});
        found.Free = Box(editor, found.To, at, {tpHorario, tpLibre});
        return found;
    }
    static QPoint Middle(const TBasicBox* box) {
        const TRect r = box->GetFocusRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Presses on the box, moves the mouse there in steps (a quick hand: few) and releases it.
    static void Drag(TGanttViewer* gantt, QPoint from, QPoint to, int steps = 6) {
        QWidget* surface = Surface(gantt);
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    // The Gantt's row of an employee.
    static const TBasicPointMgr* Row(TGanttViewer* gantt, int32_t worker) {
        TGanttMgr* mgr = gantt->GetGanttMgr();
        for (unsigned r = 0; r < mgr->Count(); ++r)
            if (static_cast<int32_t>(mgr->LinkResource(r)->m_Id) == worker) return mgr->LinkResource(r);
        return nullptr;
    }

    // --- What the planner reads ---------------------------------------------------------------

    // An employee's day as the Gantt row shows it: "08:00-16:00 T" per box, by the letters of Kind.
    static std::string Day(TGanttViewer* gantt, int32_t worker, TFecha day) {
        const TBasicPointMgr* row = Row(gantt, worker);
        return row ? Boxes(*row, day) : "<sin fila>";
    }
    // What the log window holds, its lines joined.
    std::string Logged() const {
        std::string text;
        for (const std::string& line : LogLines())
            if (!line.empty()) text += line + "\n";
        return text;
    }
    // Both employees' whole month, to tell that nothing changed.
    static std::string Snapshot(TPlannEditor* editor) {
        std::ostringstream text;
        for (const auto& [id, planned] : editor->WorkPlann()->GetPlanifiedWorkers())
            for (const TBasicPoint* p : planned->GetPoints()) {
                const TItemPlann* item = TItemPlann::Cast(p);
                text << id << ":" << p->StartValue() << "+" << p->GetDurationValue() << "/"
                     << (item ? item->GetState() : -1) << "/" << (item ? item->GetActivity() : 0) << ";";
            }
        return text.str();
    }

    static inline const TFecha kHoliday{EncodeDate(2024, 1, 3)};
    int32_t E1 = 0, E2 = 0, Plann = 0;
};

// Dropped on the other employee's unassigned schedule time of that day (the box, or the empty
// place of the row beside it): the task is his, the time it held is free schedule time of the
// first employee, and the editor holds a change to save.
TEST_F(PlanDragTest, ATaskDraggedOntoTheOtherEmployeesFreeScheduleTimeIsHis) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    TGanttViewer* gantt = editor->WorkersGantt();
    ASSERT_FALSE(editor->IsModified());

    // Each weekday one of them covers the post and the other has his schedule. Dropped on the
    // schedule box the two change places; dropped beside it, in the same day of the row, the
    // task takes the free time that holds it and leaves free time behind.
    const struct {
        int Day;
        bool OntoTheBox;
        const char* Left;
    } cases[] = {{2, true, "08:00-16:00 H"}, {4, false, "08:00-16:00 L"}};
    for (const auto& c : cases) {
        const TFecha day(EncodeDate(2024, 1, c.Day));
        SCOPED_TRACE(day.ToString("dd/mm/yyyy"));
        const TFecha eight(day.Value() + 8 * H);
        gantt->Grid->viewport()->grab();
        int32_t from = E1, to = E2;
        if (!Box(editor, from, eight, {tpTarea})) std::swap(from, to);
        TBasicBox* task = Box(editor, from, eight, {tpTarea});
        TBasicBox* free = Box(editor, to, eight, {tpHorario, tpLibre});
        ASSERT_NE(task, nullptr) << Day(gantt, E1, day) << " / " << Day(gantt, E2, day);
        ASSERT_NE(free, nullptr) << Day(gantt, to, day);
        ASSERT_EQ(Day(gantt, from, day), "08:00-16:00 T");
        const TRect r = free->GetFocusRect();
        ASSERT_GT(r.Right, r.Left) << "la caja no está a la vista";

        Drag(gantt, Middle(task), c.OntoTheBox ? Middle(free) : QPoint(r.Left - 2, (r.Top + r.Bottom) / 2));
        EXPECT_EQ(Day(gantt, to, day), "08:00-16:00 T") << Logged();
        EXPECT_EQ(Day(gantt, from, day), c.Left);
        EXPECT_TRUE(editor->IsModified());
    }
    EXPECT_EQ(Logged(), "");
    EXPECT_FALSE(LogForm && LogForm->isVisible());
}

// A task whose presence was confirmed by hand ("Confirmar presencia"), dragged onto the other
// employee's schedule time (exchanged with the box) or beside it (moved), is his not done: only his
// own presence confirms it. A confirmation on a task that stays where it was is kept. What the
// editor saves reads back so.
TEST_F(PlanDragTest, AConfirmedTaskDraggedToTheOtherEmployeeArrivesNotDone) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    TGanttViewer* gantt = editor->WorkersGantt();
    const auto confirm = [&](int32_t worker, TFecha at) {
        ASSERT_NE(PressBox(editor, worker, at), nullptr);
        editor->GanttPopup->Popup(0, 0);
        editor->Act_SetPresence->Execute();
        editor->GanttPopup->Shown()->close();
    };
    const auto doneAt = [&](int32_t worker, TFecha at) {
        const TBasicBox* box = Box(editor, worker, at, {tpTarea, tpHorario, tpLibre});
        const TItemPlann* item = dynamic_cast<const TItemPlann*>(box);
        return item && item->GetDone();
    };
    const TFecha kept(TFecha(EncodeDate(2024, 1, 5)).Value() + 8 * H);
    const TTaskAndFree stays = TaskAndFree(editor, kept);
    ASSERT_NE(stays.Task, nullptr);
    ASSERT_NO_FATAL_FAILURE(confirm(stays.From, kept));
    ASSERT_TRUE(doneAt(stays.From, kept));
    const struct {
        int Day;
        bool OntoTheBox;
    } cases[] = {{2, true}, {4, false}};
    for (const auto& c : cases) {
        const TFecha day(EncodeDate(2024, 1, c.Day)), eight(day.Value() + 8 * H);
        SCOPED_TRACE(eight.ToString("dd/mm/yyyy"));
        const TTaskAndFree boxes = TaskAndFree(editor, eight);
        ASSERT_NE(boxes.Task, nullptr);
        ASSERT_NE(boxes.Free, nullptr);
        ASSERT_NO_FATAL_FAILURE(confirm(boxes.From, eight));
        ASSERT_TRUE(doneAt(boxes.From, eight));
        const TBasicBox* task = Box(editor, boxes.From, eight, {tpTarea});
        const TRect r = Box(editor, boxes.To, eight, {tpHorario, tpLibre})->GetFocusRect();
        Drag(gantt, Middle(task),
             c.OntoTheBox ? Middle(Box(editor, boxes.To, eight, {tpHorario, tpLibre}))
                          : QPoint(r.Left - 2, (r.Top + r.Bottom) / 2));
        ASSERT_EQ(Day(gantt, boxes.To, day), "08:00-16:00 T") << Logged();
        EXPECT_FALSE(doneAt(boxes.To, eight));
        EXPECT_FALSE(doneAt(boxes.From, eight));
    }
    editor->Act_Save->Execute();
    ASSERT_FALSE(editor->IsEditing()) << Logged();
    // Stored as confirmed by hand (DONE 2).
    EXPECT_EQ(dbmgrtest::TDirectDb(Database).Text(
                  "SELECT GROUP_CONCAT(ID_WORKER || '@' || INICIO || ':' || DONE) FROM PLANNITEMS_TB WHERE DONE <> 0"),
              std::to_string(stays.From) + "@" + std::to_string(kept.Value()) + ":2");
}

// Dropped on the other employee's holiday, or beside it on that day: refused with the planning's
// message in the log window, and the plan is as it was.
TEST_F(PlanDragTest, ADropThePlanningRefusesSaysWhyAndChangesNothing) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    TGanttViewer* gantt = editor->WorkersGantt();
    const TFecha eight(kHoliday.Value() + 8 * H);
    gantt->Grid->viewport()->grab();
    TBasicBox* task = Box(editor, E1, eight, {tpTarea});
    TBasicBox* holiday = Box(editor, E2, eight, {tpVacaciones, tpBajaLaboral});
    ASSERT_NE(task, nullptr) << Day(gantt, E1, kHoliday);
    ASSERT_NE(holiday, nullptr) << Day(gantt, E2, kHoliday);
    const std::string before = Snapshot(editor);
    const TRect r = holiday->GetFocusRect();
    const struct {
        const char* Name;
        QPoint To;
        const char* Message;
    } cases[] = {
        {"sobre las vacaciones", Middle(holiday), "Sólo se puede reemplazar tareas u horarios libres"},
        {"junto a las vacaciones", QPoint(r.Left - 2, (r.Top + r.Bottom) / 2),
         "No se pudo añadir la tarea porque solapa con otras"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearLog();
        gantt->Grid->viewport()->grab();
        Drag(gantt, Middle(Box(editor, E1, eight, {tpTarea})), c.To);
        EXPECT_NE(Logged().find(c.Message), std::string::npos) << Logged();
        EXPECT_TRUE(LogForm && LogForm->isVisible());
        EXPECT_EQ(Snapshot(editor), before);
        EXPECT_FALSE(editor->IsModified());
    }
}

// A task dragged quickly, the mouse reporting a single move on the way, lands as a slow drag
// does; a press and release in place moves nothing and says nothing.
TEST_F(PlanDragTest, AQuickDragMovesTheTaskAndAClickInPlaceMovesNothing) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    TGanttViewer* gantt = editor->WorkersGantt();
    const TFecha day(EncodeDate(2024, 1, 2));
    const TTaskAndFree boxes = TaskAndFree(editor, TFecha(day.Value() + 8 * H));
    ASSERT_NE(boxes.Task, nullptr);
    ASSERT_NE(boxes.Free, nullptr);
    const std::string before = Snapshot(editor);
    Drag(gantt, Middle(boxes.Task), Middle(boxes.Task) + QPoint(1, 0), 1);
    EXPECT_EQ(Snapshot(editor), before);
    EXPECT_EQ(Logged(), "");

    Drag(gantt, Middle(boxes.Task), Middle(boxes.Free), 1);
    EXPECT_EQ(Day(gantt, boxes.To, day), "08:00-16:00 T") << Logged();
    EXPECT_TRUE(editor->IsModified());
}

// Outside editing a drag moves nothing and the log window says why.
TEST_F(PlanDragTest, ADragOutsideEditingSaysWhy) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    editor->Act_Cancel->Execute();
    ASSERT_FALSE(editor->IsEditing());
    TGanttViewer* gantt = editor->WorkersGantt();
    QApplication::processEvents();
    const TTaskAndFree boxes = TaskAndFree(editor, TFecha(TFecha(EncodeDate(2024, 1, 4)).Value() + 8 * H));
    ASSERT_NE(boxes.Task, nullptr);
    ASSERT_NE(boxes.Free, nullptr);
    const std::string before = Snapshot(editor);
    Drag(gantt, Middle(boxes.Task), Middle(boxes.Free));
    EXPECT_NE(Logged().find("Las tareas sólo se mueven con el plan en edición: pulse \"Editar\"."),
              std::string::npos)
        << Logged();
    EXPECT_TRUE(LogForm && LogForm->isVisible());
    EXPECT_EQ(Snapshot(editor), before);
}

} // namespace

} // namespace test_plandrag
