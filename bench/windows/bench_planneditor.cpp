// What the plan editor and the Gantt window keep after repeated work, on a generated workload of
// 120 employees and 12 posts over two months (tests/support/Plannworkload.h) with the client
// layer started on it, as a connected program has it:
//
//   BM_PlanEditorRepeated   the plan browser's "Planificar" 20 times, each opening another of 20
//                           stored, planned plans in its one editor; "Planificar" 20 times in one
//                           plan editor (edit mode, the employee Gantt on screen, rebuilt after
//                           each run); one Gantt window refilled 20 times with rows it makes of the
//                           employees' points over the plan's period. After each repetition the resident memory and the
//                           heap in use are taken; printed: their growth per repetition after the
//                           first (goal: the resident memory below 1 MB). Baseline in the same run:
//                           each plan loaded, copied and given back without the editor; the same 20
//                           runs of the plan manager on a fresh copy of the plan; the same 20
//                           expansions of the employees without a Gantt. Their growth is printed
//                           beside, and the time of each side per repetition with their ratio.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>

#include "../support/Plannbenchmodel.h"
#include "../support/Resident.h"
#include "../support/Threadclock.h"
#include "Clientfactories.h"
#include "Controlmgrsc.h"
#include "Dialogrunner.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Plannmgrc.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_planneditor {

namespace {

using benchsupport::HeapInUseMb;
using benchsupport::ResidentMb;
using benchsupport::ThreadSeconds;

constexpr int kRepetitions = 20;

// Every box answered with its first button (OK, Yes), every modal window cancelled.
class TAnsweringRunner : public TDialogRunner {
public:
    int RunBox(const TBoxRequest& box) override { return BoxButtons(box.Flags).front(); }
    int RunForm(TForm&) override { return mrCancel; }
};

// The workload's model with the client layer on it.
class TPlannClient : public benchsupport::TPlannModel {
public:
    explicit TPlannClient(const plannworkload::TShape& shape) : TPlannModel(shape) {
        ClientFactories::Install();
        if (!ControlMgrsC::Init()) throw std::runtime_error("la capa cliente no arranca: " + MessagesMgr->PopMessages());
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
    }
    ~TPlannClient() {
        ControlMgrsC::Reset();
        ClientFactories::Uninstall();
    }
};

// The time, resident memory and heap in use after each repetition of a piece of work.
class TSeries {
public:
    template <class Work> void Run(Work work) {
        for (int i = 0; i < kRepetitions; ++i) {
            const double start = ThreadSeconds();
            work(i);
            QApplication::processEvents();
            m_Seconds += ThreadSeconds() - start;
            m_Resident.push_back(ResidentMb());
            m_Heap.push_back(HeapInUseMb());
        }
    }
    double SecondsEach() const { return m_Seconds / kRepetitions; }
    // MB per repetition after the first.
    double ResidentGrowth() const { return Growth(m_Resident); }
    double HeapGrowth() const { return Growth(m_Heap); }
    double ResidentAfterFirst() const { return m_Resident.front(); }
    double ResidentAfterLast() const { return m_Resident.back(); }

private:
    static double Growth(const std::vector<double>& mb) { return (mb.back() - mb.front()) / (kRepetitions - 1); }
    double m_Seconds = 0;
    std::vector<double> m_Resident;
    std::vector<double> m_Heap;
};

// The tasks assigned to the plan's employees.
int Tasks(TPlann& plan) {
    int tasks = 0;
    for (const auto& [id, planned] : plan.GetPlanifiedWorkers())
        for (const TBasicPoint* p : planned->GetPoints())
            tasks += p->GetType() == tpTarea;
    return tasks;
}

void Report(benchmark::State& state, const char* key, const char* what, const TSeries& work, const char* plain,
            const TSeries& baseline) {
    const double ratio = baseline.SecondsEach() > 0 ? work.SecondsEach() / baseline.SecondsEach() : 0.0;
    state.counters[std::string(key) + "_rss_growth_mb"] = work.ResidentGrowth();
    state.counters[std::string(key) + "_heap_growth_mb"] = work.HeapGrowth();
    state.counters[std::string(key) + "_ratio"] = ratio;
    std::printf("%s x %d: resident %.1f MB after the first, %.1f MB after the last: growth %.3f MB per repetition "
                "(goal below 1), heap %.3f MB per repetition; %.1f ms each\n",
                what, kRepetitions, work.ResidentAfterFirst(), work.ResidentAfterLast(), work.ResidentGrowth(),
                work.HeapGrowth(), work.SecondsEach() * 1000.0);
    std::printf("  baseline, %s: growth %.3f MB resident and %.3f MB heap per repetition; %.1f ms each; "
                "ratio %.2f\n",
                plain, baseline.ResidentGrowth(), baseline.HeapGrowth(), baseline.SecondsEach() * 1000.0, ratio);
}

// Plans of the workload's period besides its own, each planned and stored: the ones the plan
// browser opens in its editor.
std::vector<int32_t> StoredPlans(const plannworkload::TWorkload& workload) {
    std::vector<int32_t> plans;
    for (int i = 0; i < kRepetitions; ++i) {
        std::unique_ptr<TPlann> plan(PlannMgr->CreatePlann(workload.From));
        if (!plan) throw std::runtime_error("no se pudo crear un plan");
        plan->SetCode("PLAN_" + std::to_string(i + 1));
        plan->SetEnd(workload.To.IncDay(-1));
        TParamsAlgorithm params;
        plannworkload::RunParams(workload, params);
        params.SetPlann(plan->GetRef());
        if (!PlannMgr->Planify(plan.get(), &params, nullptr) || !PlannMgr->SaveObject(plan.get()))
            throw std::runtime_error("no se pudo planificar o grabar un plan");
        plans.push_back(plan->GetRef());
    }
    MessagesMgr->PopMessages();
    MessagesMgr->PopLogs();
    return plans;
}

void BM_PlanEditorRepeated(benchmark::State& state) {
    TPlannClient client(plannworkload::TShape{.Employees = 120, .Posts = 12, .Months = 2});
    const std::vector<int32_t> plans = StoredPlans(client.Workload);
    TAnsweringRunner runner;
    SetDialogRunner(&runner);
    const TFecha from = client.Workload.From;
    const TFecha last = client.Workload.To.IncDay(-1);
    for (auto _ : state) {
        // The plan browser's "Planificar": the selected plan loaded and bound to its one editor.
        auto* shown = TForm::Create<TPlannEditor>(nullptr, nullptr);
        shown->resize(1000, 600);
        shown->Show();
        TSeries opening;
        opening.Run([&](int i) {
            shown->SetParams(PlannMgrC->LoadPlann(plans[static_cast<size_t>(i)]));
            shown->WorkersGantt()->Grid->viewport()->grab();
        });
        if (!shown->WorkPlann() || Tasks(*shown->WorkPlann()) == 0) state.SkipWithError("the plans opened empty");
        shown->Free();
        QApplication::processEvents();
        TSeries loading;
        loading.Run([&](int i) {
            const int32_t id = plans[static_cast<size_t>(i)];
            std::unique_ptr<TPlann> copy(new TPlann(*PlannMgr->LoadPlann(id)));
            PlannMgr->UnloadObject(id, true);
        });
        Report(state, "open", "A plan opened by the plan browser in its editor", opening,
               "the plan loaded, copied and given back alone", loading);

        auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
        editor->SetParams(PlannMgrC->LoadPlann(client.Workload.Plann));
        editor->resize(1000, 600);
        editor->Show();
        QApplication::processEvents();
        editor->Act_Editar->Execute();
        if (!editor->IsEditing()) {
            state.SkipWithError("the editor did not take the plan's lock");
            break;
        }
        TSeries planning;
        planning.Run([&](int) {
            editor->Act_Planify->Execute();
            editor->WorkersGantt()->Grid->viewport()->grab();
        });
        if (!editor->WorkersGantt() || editor->WorkersGantt()->GetGanttMgr()->Count() == 0 ||
            Tasks(*editor->WorkPlann()) == 0)
            state.SkipWithError("the planning run assigned no task");
        editor->Free();
        QApplication::processEvents();

        TSeries plain;
        plain.Run([&](int) {
            std::unique_ptr<TPlann> copy = client.FreshPlan();
            TParamsAlgorithm params;
            plannworkload::RunParams(client.Workload, params);
            PlannMgr->Planify(copy.get(), &params, nullptr);
            MessagesMgr->PopMessages();
            MessagesMgr->PopLogs();
        });
        Report(state, "planify", "Planificar in one plan editor", planning, "the plan manager's run alone", plain);

        auto* viewer = TForm::Create<TGanttViewer>(nullptr);
        viewer->resize(1000, 600);
        viewer->Show();
        TSeries refills;
        refills.Run([&](int i) {
            // Rows the Gantt makes, as the analysis windows fill theirs, over the employees' points.
            TGanttMgr* gantt = viewer->GetGanttMgr();
            gantt->ClearList();
            for (TBasicObject* object : WorkerMgrC->Expand(from, last, true)) {
                auto* worker = dynamic_cast<TWorker*>(object);
                if (!worker) continue;
                TGanttMgr::TPointList points = worker->GetPoints();
                gantt->AddResource(worker->GetRef(), worker->GetFullName(), points);
            }
            gantt->EndUpdate();
            if (i == 0)
                viewer->LoadConfig();
            else
                viewer->ReapplyView();
            viewer->Grid->viewport()->grab();
        });
        viewer->Free();
        QApplication::processEvents();
        TSeries expansions;
        expansions.Run([&](int) { WorkerMgrC->Expand(from, last, true); });
        Report(state, "refill", "One Gantt refilled with the employees", refills, "the employees expanded alone",
               expansions);
    }
    SetDialogRunner(nullptr);
}
BENCHMARK(BM_PlanEditorRepeated)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

}  // namespace bench_planneditor
