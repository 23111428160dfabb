// Pictures of the main window's two weekly reports, each run by its command in the connected
// program with the window services the entry installs: "Distribución semanal de plazas" over three
// posts with their tasks, "Horarios semanales asignados" over three employees on the default
// schedule.
#include <iterator>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Formshots.h"
#include "Globalmgr.h"
#include "Planifyrest.h"
#include "Rutinasfecha.h"
#include "Seqschedulemgrc.h"
#include "Shotconnection.h"
#include "Shotsamples.h"
#include "Vardexapp.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace shots_weeklyreports {

// The posts' tasks: mornings on weekdays, afternoons every day, nights on weekends.
void AddPostTasks(const std::vector<int32_t>& posts) {
    const struct {
        int Hour;
        int Hours;
        bool Weekend;
    } tasks[] = {{8, 7, false}, {15, 7, true}, {22, 9, true}};
    for (size_t i = 0; i < posts.size() && i < std::size(tasks); ++i) {
        auto* post = static_cast<TActivity*>(ActivityMgrC->GetObjectA(posts[i], true));
        if (!post) continue;
        post->SetInitTasks(RutinasFecha::StartViewDate.AsDateTime());
        TCyclePoint task(TFecha(RutinasFecha::StartViewDate.Value() + tasks[i].Hour * 3600), tpTarea,
                         TDuration(tasks[i].Hours * 3600));
        task.SetPeriodicity(tgDiario);
        task.SetWithWeekend(tasks[i].Weekend);
        post->AddCycle(&task, nullptr, false);
        ActivityMgrC->SaveObject(post);
    }
}

// Three employees of the first profession, contracted all the view year on the default schedule.
void AddSampleEmployees() {
    TBasicObjectList sequences;
    SeqScheduleMgrC->GetObjectList(sequences, bsGenerico, 0, false);
    const int32_t schedule = sequences.empty() ? 0 : sequences.front()->GetRef();
    const char* employees[][2] = {
        {"E001", "Fernández López, María"}, {"E002", "Ruiz Gil, Ana"}, {"E003", "Sánchez Mora, Luis"}};
    for (const auto& [code, name] : employees) {
        auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        worker->SetFullName(name);
        worker->SetProfessions(TSmartRef(FirstProfession()));
        TPlanifyRest contract;
        contract.SetRestType(rtContrato);
        contract.SetInitWorkRest(RutinasFecha::StartViewDate);
        contract.SetEndWork(RutinasFecha::EndViewDate);
        contract.SetSchedule(schedule);
        worker->AddCycle(&contract, nullptr, false);
        WorkerMgrC->SaveObject(worker);
        delete worker;
    }
}

QImage WeeklyReport(const char* action) {
    InstallProgram();
    QImage image;
    {
        TShotConnection program("semanal");
        AddPostTasks(AddSamplePosts());
        AddSampleEmployees();
        // The Christmas week: the 25th, a holiday of the employees' calendar, is no hours of work.
        GlobalMgr->SetConfigValue("TReportOrganize", "LastShowMonth2", "21/12/2026 00:00");
        TScriptedRunner scripted;
        scripted.Form([&image](TForm& form) {
            form.resize(1000, 560);
            image = GrabWindow(&form);
        });
        WithRunner(scripted, [&program, action] { program.Main()->Action(action)->Execute(); });
    }
    RemoveProgram();
    return image;
}

TFormShotRegistrar shotPosts("reporte_distribucion_plazas", [] { return WeeklyReport("Act_ActDistribution"); });
TFormShotRegistrar shotSchedules("reporte_horarios_asignados", [] { return WeeklyReport("Act_AssignedSchedules"); });

} // namespace
