// Pictures of the plan editor's properties page on a sample plan (a tree of posts and employees,
// some of them included), in consulting mode and in edit mode with an unsaved change; and of its
// views of a planned week: the employees' Gantt with its pop-up open in both modes, the posts'
// Gantt and the weekly report of planned schedules; and of both Gantt pages after a planning run.
#include <cstdio>

#include <QApplication>
#include <QDateEdit>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Clasifymgrc.h"
#include "Controlmgrs.h"
#include "Datetime.h"
#include "Formshots.h"
#include "Fplanneditor.h"
#include "Globalmgr.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Plannworkload.h"
#include "Shotconnection.h"
#include "Vardexapp.h"
#include "Shotsamples.h"
#include "Seqschedulemgrc.h"
#include "Simpleobjectsmgrc.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace shots_fplanneditor {

// Posts and employees classified under their root nodes; the first of each is in the plan.
void SampleMembers(TPlann* plan) {
    const char* posts[][2] = {{"P-URG01", "Urgencias mañana"}, {"P-URG02", "Urgencias noche"},
                              {"P-CON01", "Consultas externas"}};
    const char* employees[][2] = {{"E0417", "García López, Ana"}, {"E0522", "Martín Ruiz, Luis"},
                                  {"E0610", "Sánchez Gil, Marta"}};
    for (int i = 0; i < 3; ++i) {
        TActivity post;
        post.SetRef(9101 + i);
        post.SetCode(posts[i][0]);
        post.SetDescription(posts[i][1]);
        ClasifyMgrC->ClasifyObject(bcPlaza, &post);
        TWorker worker;
        worker.SetRef(9201 + i);
        worker.SetCode(employees[i][0]);
        worker.SetDescription(employees[i][1]);
        ClasifyMgrC->ClasifyObject(bcEmpleado, &worker);
    }
    plan->AddObjectClass(bcPlaza, 9101);
    plan->AddObjectClass(bcEmpleado, 9201);
    plan->AddObjectClass(bcEmpleado, 9203);
    plan->SetStart(TFecha(EncodeDate(2024, 1, 1)));
    plan->SetEnd(TFecha(EncodeDate(2024, 12, 31)));
    plan->SetInitPlanify(TFecha(EncodeDate(2024, 3, 1)));
    plan->SetDescription("Plan real 2024");
}

TItemActivity* TaskOf(int32_t post, TFecha start, int hours) {
    auto* task = new TItemActivity();
    task->SetActivity(post);
    task->SetInicio(start);
    task->SetDuration(TDuration(int64_t(hours) * 3600));
    task->RestartEnd();
    return task;
}

// A working plan of one week (2 to 8 March 2026): four employees planned on three posts, one of
// them with an incidence on Wednesday, and the tasks no one covers.
struct TPlannSample {
    std::vector<int32_t> Employees;
    std::vector<int32_t> Posts;
};

TPlannSample PlannedWeek(TPlann* plan) {
    TPlannSample sample;
    TObjectRefList schedules;
    SeqScheduleMgrC->GetObjectList(schedules, bsGenerico, 0);
    const int32_t schedule = schedules.empty() ? 0 : schedules.front();
    sample.Posts = AddSamplePosts();
    const char* employees[][2] = {{"E0417", "García López, Ana"}, {"E0522", "Martín Ruiz, Luis"},
                                  {"E0610", "Sánchez Gil, Marta"}, {"E0733", "Pérez Vela, Jorge"}};
    for (const auto& [code, name] : employees) {
        auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        worker->SetFullName(name);
        worker->SetProfessions(TSmartRef(FirstProfession()));
        WorkerMgrC->SaveObject(worker);
        sample.Employees.push_back(worker->GetRef());
        delete worker;
    }
    const auto at = [](int day, int hour) { return TFecha(EncodeDateTime(2026, 3, day, hour, 0, 0, 0)); };
    const auto item = [&](int32_t employee, size_t post, int day, int hour, int hours, short type) {
        auto* it = new TItemPlann();
        it->SetState(type);
        it->SetCode(type == tpTarea ? SamplePosts[post][0] : type == tpLibre ? "Libre" : "Incidencia");
        if (type == tpTarea) it->SetDescription(SamplePosts[post][1]);
        if (type != tpIncidencia) it->SetSeqSchedule(schedule);
        it->SetInicio(at(day, hour));
        it->SetDuration(TDuration(int64_t(hours) * 3600));
        if (type == tpTarea) it->SetActivity(sample.Posts[post]);
        it->SetWorker(employee);
        it->RestartColor();
        it->RestartEnd();
        plan->AddItemWorker(employee, it);
    };
    // Ana and Luis cover the mornings, Marta the afternoons, Jorge the nights but Friday.
    const int hours[] = {8, 8, 15, 22};
    for (size_t e = 0; e < sample.Employees.size(); ++e) {
        const int32_t id = sample.Employees[e];
        plan->AddObjectClass(bcEmpleado, id);
        plan->AddWorker(id);
        const size_t post = e < 2 ? 0 : e == 2 ? 1 : 2;
        for (int day = 2; day <= 6; ++day) {
            if (e == 1 && day == 4) {
                item(id, 0, day, 0, 24, tpIncidencia);
                continue;
            }
            if (e == 3 && day == 6) continue;
            item(id, post, day, hours[e], 7, tpTarea);
        }
        if (e == 0) item(id, 0, 7, 8, 4, tpLibre);
    }
    for (int32_t post : sample.Posts)
        plan->AddObjectClass(bcPlaza, post);
    plan->AddFreeTask(sample.Posts[0], TaskOf(sample.Posts[0], at(4, 8), 7));
    plan->AddFreeTask(sample.Posts[2], TaskOf(sample.Posts[2], at(6, 22), 7));
    plan->ZipFreeTasks();
    plan->SetStart(TFecha(EncodeDate(2026, 1, 1)));
    plan->SetEnd(TFecha(EncodeDate(2026, 12, 31)));
    plan->SetInitPlanify(TFecha(EncodeDate(2026, 3, 1)));
    plan->SetDescription("Plan real 2026");
    return sample;
}

// The editor on the page, over the planned week; with `popup` the employee Gantt's pop-up open on
// Monday's task of the first employee (`edit`: after taking the lock).
QImage Views(const std::string& name, QWidget* TPlannEditor::*page, bool popup, bool edit) {
    SetClock([] { return EncodeDateTime(2026, 3, 4, 10, 0, 0, 0); });
    QImage image;
    {
        TShotConnection connection(name);
        TPlann* plan = PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr;
        if (plan) {
            const TPlannSample sample = PlannedWeek(plan);
            auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
            editor->resize(1040, 560);
            editor->SetParams(plan);
            if (edit) editor->Act_Editar->Execute();
            editor->Show();
            QCoreApplication::processEvents();
            editor->PageControl->setCurrentWidget(editor->*page);
            QCoreApplication::processEvents();
            if (TReportOrganize* report = editor->RepSchedules()) report->ShowList(TFecha(EncodeDate(2026, 3, 2)));
            for (TGanttViewer* gantt : {editor->WorkersGantt(), editor->ActivitiesGantt()})
                if (gantt) gantt->Act_ViewWeek->Execute();
            image = GrabWindow(editor);
            TGanttViewer* gantt = editor->WorkersGantt();
            TPlanifiedObject* first = editor->WorkPlann()->GetWorker(sample.Employees[0]);
            if (popup && gantt && first && !first->GetPoints().empty()) {
                gantt->Grid->viewport()->grab();
                const TRect r = static_cast<TBasicBox*>(first->GetPoints().front())->GetFocusRect();
                const QPoint box((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                gantt->GridMouseDown(gantt->Grid, mbRight, {}, box.x(), box.y());
                const QPoint at = gantt->Grid->viewport()->mapToGlobal(box);
                editor->GanttPopup->Popup(at.x(), at.y());
                if (QMenu* menu = editor->GanttPopup->Shown()) {
                    QCoreApplication::processEvents();
                    const QImage menuImage = menu->grab().toImage();
                    QPainter painter(&image);
                    const QPoint local = gantt->Grid->viewport()->mapTo(editor, box);
                    painter.drawImage(local.x(), local.y() + 22, menuImage);
                    menu->close();
                }
            }
            editor->Free();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    SetClock(nullptr);
    return image;
}

QImage Editor(bool edit) {
    TShotConnection connection(edit ? "planneditor-edit" : "planneditor");
    TPlann* plan = PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr;
    if (!plan) return {};
    SampleMembers(plan);
    auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
    editor->resize(980, 640);
    editor->SetParams(plan);
    editor->PageControl->setCurrentWidget(editor->tsProperties);
    editor->TreeView->expandAll();
    if (edit) {
        editor->Act_Editar->Execute();
        editor->edEndPlanify->setDate(QDate(2025, 1, 31));
    }
    QImage image = GrabWindow(editor);
    editor->Free();
    return image;
}

// The editor on a Gantt page after a planning run over a generated month (eight employees on
// rotating shifts, three posts), in the two-week view.
QImage Planned(const std::string& name, QWidget* TPlannEditor::*page) {
    QImage image;
    {
        // The month is stored before the program connects to it, as a session finds it; the
        // database's first start makes the real plan of the clock's year, a year before, so that
        // the month's plan is the real plan of its own.
        SetClock([] { return EncodeDateTime(2023, 6, 1, 9, 0, 0, 0); });
        TShotConnection connection(name, false);
        const std::string db = GlobalMgr->GetValueEnv("DataBase", "dbName");
        if (std::FILE* f = std::fopen(db.c_str(), "ab")) std::fclose(f);
        if (ControlMgrs::Init())
            plannworkload::Generate(
                plannworkload::TShape{.Employees = 8, .Posts = 3, .Months = 1, .Professions = 2, .Groups = 2});
        ControlMgrs::Reset(false);
        SetClock([] { return EncodeDateTime(2024, 1, 10, 10, 0, 0, 0); });
        connection.Main()->Action("Act_Connect")->Execute();
        connection.Main()->hide();
        TPlann* plan = PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr;
        if (plan) {
            auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
            editor->resize(1040, 560);
            editor->SetParams(plan);
            editor->Show();
            QCoreApplication::processEvents();
            editor->Act_Editar->Execute();
            TScriptedRunner answers;
            answers.Box(IDYES);
            WithRunner(answers, [&] { editor->Act_Planify->Execute(); });
            editor->PageControl->setCurrentWidget(editor->*page);
            QCoreApplication::processEvents();
            image = GrabWindow(editor);
            editor->Free();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    SetClock(nullptr);
    return image;
}

// The master plan as the menu command opens it: docked into the main window at its first size,
// on the properties page, in edition.
QImage Docked() {
    InstallProgram();
    QImage image;
    {
        TShotConnection connection("planneditor-docked");
        connection.Main()->show();
        connection.Main()->Action("Act_MasterPlann")->Execute();
        QCoreApplication::processEvents();
        if (auto* editor = connection.Main()->findChild<TPlannEditor*>()) {
            editor->PageControl->setCurrentWidget(editor->tsProperties);
            editor->Act_Editar->Execute();
        }
        image = GrabWindow(connection.Main());
        connection.Main()->hide();
    }
    RemoveProgram();
    return image;
}

const TFormShotRegistrar docked("fplanneditor_acoplado", [] { return Docked(); });
const TFormShotRegistrar consulting("fplanneditor_consulta", [] { return Editor(false); });
const TFormShotRegistrar editing("fplanneditor_edicion", [] { return Editor(true); });

const TFormShotRegistrar assignConsulting("fplanneditor_asignacion_consulta", [] {
    return Views("planneditor-asig", &TPlannEditor::tsGanttWorkers, true, false);
});
const TFormShotRegistrar assignEditing("fplanneditor_asignacion_edicion", [] {
    return Views("planneditor-asig-edit", &TPlannEditor::tsGanttWorkers, true, true);
});
const TFormShotRegistrar coverage("fplanneditor_cobertura", [] {
    return Views("planneditor-cob", &TPlannEditor::tsGanttNeeds, false, false);
});
const TFormShotRegistrar assignPlanned("fplanneditor_asignacion_planificado", [] {
    return Planned("planneditor-asig-plan", &TPlannEditor::tsGanttWorkers);
});
const TFormShotRegistrar coveragePlanned("fplanneditor_cobertura_planificado", [] {
    return Planned("planneditor-cob-plan", &TPlannEditor::tsGanttNeeds);
});
const TFormShotRegistrar schedules("fplanneditor_horarios", [] {
    return Views("planneditor-hor", &TPlannEditor::tsShedulesEmployees, false, false);
});

} // namespace
