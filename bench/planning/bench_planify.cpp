// The planning run of the plan manager (Planify, one thread) on the generated workload of a leap
// year (tests/support/Plannworkload.h: day and night needs, rotating sequences, contracts by post,
// group or profession, holidays) read from its SQLite file by a model started on it. Times are
// thread CPU time, the median of five runs (of more in the scaling series when they are short).
//
//   BM_PlanifyYear             1,000 employees x 100 posts x 2024: time, employee-days per
//                              second and coverage (covered / needed task seconds). Baseline in
//                              the same run: one plain record per employee-day sorted once by
//                              start, the least a run over them does; counter ratio = run /
//                              baseline. The plan's digest is printed: a faster run must give the
//                              same plan.
//   BM_PlanifyWithOperation    the same run once with a background operation's record, its
//                              phases and percentages printed as they come.
//   BM_PlanifyScaling          250, 500, 1,000, 2,000 and 10,000 employees (posts in proportion)
//                              over 12 months, and 1,000 over 3 and 6 months: nanoseconds per
//                              employee-day; each of 12 months prints its cost over that of
//                              250 x 12.
//   BM_PlanifyFirstAndRepeated the first run in a fresh process against repeated ones, the
//                              resident memory and the heap in use after each repeated run, and
//                              the peak memory of a run per employee-day.
//   BM_PlanifyEdits            on the planned year, one PlanifyObject (an employee taken in
//                              again) and one AssignTask, each as a ratio to the full run.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/Benchdb.h"
#include "../support/Measures.h"
#include "../support/Plannbenchmodel.h"
#include "../support/Resident.h"
#include "Itemactivity.h"
#include "Messagepump.h"
#include "Smartparams.h"
#include "Underoperation.h"
#include "Xmlstream.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_planify {

namespace {

using benchsupport::HeapInUseMb;
using benchsupport::MedianOf;
using benchsupport::ResidentMb;
using benchsupport::Seconds;
using benchsupport::ThreadSeconds;
using benchsupport::TClock;
using benchsupport::TPlannModel;

plannworkload::TShape Shape(int employees, int months) {
    plannworkload::TShape shape;
    shape.Employees = employees;
    shape.Posts = employees / 10;
    shape.Months = months;
    return shape;
}

// One full run of a fresh copy of the stored plan; its seconds (the copy is left in `plan`).
double TimedRun(const TPlannModel& model, std::unique_ptr<TPlann>& plan, TUnderOperation* operation = nullptr) {
    plan = model.FreshPlan();
    TParamsAlgorithm params;
    plannworkload::RunParams(model.Workload, params);
    const auto start = TClock::now();
    const bool ok = PlannMgr->Planify(plan.get(), &params, operation);
    const double seconds = Seconds(start);
    MessagesMgr->PopLogs();
    MessagesMgr->PopMessages();
    if (!ok) throw std::runtime_error("la planificación falló");
    return seconds;
}

// One plain record per employee-day, sorted once by start.
double Baseline(const TPlannModel& model) {
    struct TPlain {
        int64_t start, duration;
        int32_t worker;
    };
    const auto start = TClock::now();
    std::vector<TPlain> records;
    records.reserve(static_cast<size_t>(model.EmployeeDays()));
    const int days = model.Workload.Days();
    for (int32_t worker : model.Workload.Employees)
        for (int d = 0; d < days; ++d)
            records.push_back({model.Workload.From.Value() + d * 86400 + (worker * 7919 % 86400), 8 * 3600, worker});
    std::sort(records.begin(), records.end(), [](const TPlain& a, const TPlain& b) {
        return a.start != b.start ? a.start < b.start : a.worker < b.worker;
    });
    benchmark::DoNotOptimize(records.data());
    return Seconds(start);
}

void Report(benchmark::State& state, const TPlannModel& model, double run, TPlann& plan) {
    const plannworkload::TCoverage coverage =
        plannworkload::Coverage(plan, model.Workload.From, model.Workload.To);
    state.counters["run_s"] = run;
    state.counters["employee_days_per_s"] = static_cast<double>(model.EmployeeDays()) / run;
    state.counters["ns_per_employee_day"] = run * 1e9 / static_cast<double>(model.EmployeeDays());
    state.counters["coverage"] = coverage.Ratio();
}

double CpuRun(const TPlannModel& model, std::unique_ptr<TPlann>& plan);

// The run and the baseline take turns, five times; the medians of their thread CPU times.
void BM_PlanifyYear(benchmark::State& state) {
    TPlannModel model(Shape(1000, 12));
    std::unique_ptr<TPlann> plan;
    double best = 0, bestBaseline = 0;
    for (auto _ : state) {
        std::vector<double> runs, baselines;
        for (int i = 0; i < 5; ++i) {
            runs.push_back(CpuRun(model, plan));
            const double start = ThreadSeconds();
            Baseline(model);
            baselines.push_back(ThreadSeconds() - start);
        }
        best = MedianOf(runs);
        bestBaseline = MedianOf(baselines);
    }
    Report(state, model, best, *plan);
    state.counters["baseline_ms"] = bestBaseline * 1000.0;
    state.counters["ratio"] = bestBaseline > 0 ? best / bestBaseline : 0.0;
    std::printf("Planify 1000 x 100 x 2024: %.3f s, %.0f employee-days/s, coverage %.4f, %.1f x the baseline, plan %s\n",
                best, static_cast<double>(model.EmployeeDays()) / best,
                plannworkload::Coverage(*plan, model.Workload.From, model.Workload.To).Ratio(), best / bestBaseline,
                plannworkload::Digest(*plan).c_str());
}
BENCHMARK(BM_PlanifyYear)->Unit(benchmark::kMillisecond)->Iterations(1);

// One run of a fresh copy of the stored plan, in thread CPU seconds.
double CpuRun(const TPlannModel& model, std::unique_ptr<TPlann>& plan) {
    plan = model.FreshPlan();
    TParamsAlgorithm params;
    plannworkload::RunParams(model.Workload, params);
    const double start = ThreadSeconds();
    const bool ok = PlannMgr->Planify(plan.get(), &params, nullptr);
    const double seconds = ThreadSeconds() - start;
    MessagesMgr->PopLogs();
    MessagesMgr->PopMessages();
    if (!ok) throw std::runtime_error("la planificación falló");
    return seconds;
}

// What a child process answers its parent: N numbers (seconds or bytes).
template <size_t N, class F> bool InChild(F work, std::array<double, N>& answer) {
    int pipe[2];
    if (::pipe(pipe) != 0) return false;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::array<double, N> values{};
        try {
            values = work();
        } catch (...) {
            ::_exit(1);
        }
        const ssize_t written = ::write(pipe[1], values.data(), sizeof values);
        ::_exit(written == static_cast<ssize_t>(sizeof values) ? 0 : 1);
    }
    ::close(pipe[1]);
    const bool read = child > 0 && ::read(pipe[0], answer.data(), sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return read;
}

// The year's run (1,000 x 100 x 2024) the first time in a process, against a repeated run, in
// thread CPU time. Each of five child processes, forked once the model is loaded and before this
// process plans anything (so nothing of an earlier run is in its caches or its heap), makes the
// first run and then three more, the median of which is its repeated run: the two are measured
// side by side, under the same load of the machine. Printed: the medians of the five first runs,
// of the five repeated ones and of the five ratios. Then five repeated runs in this process, and
// the resident memory and the heap in use after each (a run must leave nothing behind). Baseline
// in the same run: the plain records of Baseline, median of five. The peak memory of a run is that
// of a first run in one more child: the peak of heap bytes in use during the run above those in
// use before it, with SQLite's own, per employee-day.
void BM_PlanifyFirstAndRepeated(benchmark::State& state) {
    TPlannModel model(Shape(1000, 12));
    std::unique_ptr<TPlann> plan;
    const double employeeDays = static_cast<double>(model.EmployeeDays());
    for (auto _ : state) {
        std::vector<double> firsts, agains, ratios;
        for (int i = 0; i < 5; ++i) {
            std::array<double, 2> times{};
            const bool ran = InChild(
                [&] {
                    // What generating the workload freed goes back to the system: a fresh process
                    // has no such memory, and the child would pay for copying it at its first
                    // writes.
                    ::malloc_trim(0);
                    std::unique_ptr<TPlann> own;
                    const double first = CpuRun(model, own);
                    std::vector<double> again;
                    for (int k = 0; k < 3; ++k)
                        again.push_back(CpuRun(model, own));
                    return std::array<double, 2>{first, MedianOf(again)};
                },
                times);
            if (!ran) {
                state.SkipWithError("the first run in a child process failed");
                return;
            }
            firsts.push_back(times[0]);
            agains.push_back(times[1]);
            ratios.push_back(times[0] / times[1]);
        }
        std::array<double, 1> peak{};
        const bool measured = InChild(
            [&] {
                std::unique_ptr<TPlann> own = model.FreshPlan();
                TParamsAlgorithm params;
                plannworkload::RunParams(model.Workload, params);
                benchsupport::TPeakMemory memory;
                PlannMgr->Planify(own.get(), &params, nullptr);
                return std::array<double, 1>{memory.StopMb() * 1024.0 * 1024.0};
            },
            peak);
        const double peakBytes = peak[0];
        if (!measured) {
            state.SkipWithError("the measure of memory in a child process failed");
            return;
        }
        std::vector<double> repeated, baseline, resident, heap;
        CpuRun(model, plan); // the repeated runs come after one in this process
        for (int i = 0; i < 5; ++i) {
            repeated.push_back(CpuRun(model, plan));
            plan.reset();
            resident.push_back(ResidentMb());
            heap.push_back(HeapInUseMb());
            const double start = ThreadSeconds();
            Baseline(model);
            baseline.push_back(ThreadSeconds() - start);
        }
        const double first = MedianOf(firsts), again = MedianOf(agains), firstRatio = MedianOf(ratios);
        const double here = MedianOf(repeated), bare = MedianOf(baseline);
        const double residentGrowth = (resident.back() - resident.front()) / 4.0;
        const double heapGrowth = (heap.back() - heap.front()) / 4.0;
        state.counters["first_s"] = first;
        state.counters["repeated_s"] = again;
        state.counters["first_vs_repeated"] = firstRatio;
        state.counters["ratio"] = bare > 0 ? here / bare : 0.0;
        state.counters["rss_growth_mb_per_run"] = residentGrowth;
        state.counters["heap_growth_mb_per_run"] = heapGrowth;
        state.counters["peak_bytes_per_employee_day"] = peakBytes / employeeDays;
        std::printf("Planify 1000 x 100 x 2024, thread CPU, five fresh processes: first run %.3f s, repeated %.3f s, "
                    "first / repeated %.2f (goal 1.30 or less; medians of 5)\n",
                    first, again, firstRatio);
        std::printf("  repeated runs in this process: %.3f s (median of 5), %.1f x the baseline; resident MB after each run:",
                    here, here / bare);
        for (double mb : resident)
            std::printf(" %.1f", mb);
        std::printf(" (growth %.2f MB per run, goal below 1); heap in use MB:", residentGrowth);
        for (double mb : heap)
            std::printf(" %.1f", mb);
        std::printf(" (growth %.2f MB per run)\n", heapGrowth);
        std::printf("  peak memory of a run: %.0f bytes per employee-day (goal 250 or less; heap and SQLite)\n",
                    peakBytes / employeeDays);
    }
}
BENCHMARK(BM_PlanifyFirstAndRepeated)->Unit(benchmark::kMillisecond)->Iterations(1);

TUnderOperation* g_Shown = nullptr;
void ShowProgress() {
    if (g_Shown)
        std::printf("  progreso: %3d %%  %s\n", g_Shown->GetProgress()->GetProgress(),
                    g_Shown->GetProgress()->GetActualPhase().c_str());
}

void BM_PlanifyWithOperation(benchmark::State& state) {
    TPlannModel model(Shape(1000, 12));
    std::unique_ptr<TPlann> plan;
    double run = 0;
    for (auto _ : state) {
        TUnderOperation operation(true);
        g_Shown = &operation;
        SetProcessMessagesHook(&ShowProgress);
        run = TimedRun(model, plan, &operation);
        SetProcessMessagesHook(nullptr);
        g_Shown = nullptr;
        state.counters["xml_result_kb"] = static_cast<double>(operation.GetProgress()->GetXMLResult().size()) / 1024.0;
    }
    Report(state, model, run, *plan);
}
BENCHMARK(BM_PlanifyWithOperation)->Unit(benchmark::kMillisecond)->Iterations(1);

// Nanoseconds per employee-day by (employees, months), for the scaling line.
std::map<std::pair<int, int>, double> g_PerEmployeeDay;

void BM_PlanifyScaling(benchmark::State& state) {
    const int employees = static_cast<int>(state.range(0));
    const int months = static_cast<int>(state.range(1));
    TPlannModel model(Shape(employees, months));
    std::unique_ptr<TPlann> plan;
    double best = 0;
    for (auto _ : state) {
        // Five runs at least, and more of a short one (up to 41) until they add up to two
        // seconds: a 50-millisecond run is easily caught by a burst of the machine's load, and
        // it is the base of every ratio.
        std::vector<double> runs;
        double total = 0;
        while (runs.size() < 5 || (total < 2.0 && runs.size() < 41)) {
            runs.push_back(CpuRun(model, plan));
            total += runs.back();
        }
        best = MedianOf(runs);
        state.counters["runs"] = static_cast<double>(runs.size());
    }
    Report(state, model, best, *plan);
    g_PerEmployeeDay[{employees, months}] = best * 1e9 / static_cast<double>(model.EmployeeDays());
    const auto small = g_PerEmployeeDay.find({250, 12});
    if (small != g_PerEmployeeDay.end() && months == 12 && employees > 250) {
        const double ratio = g_PerEmployeeDay[{employees, months}] / small->second;
        state.counters["vs_250x12"] = ratio;
        std::printf("Cost per employee-day, %d x 12 over 250 x 12: %.2f (goal %s or less)\n", employees, ratio,
                    employees >= 10000 ? "1.30" : "1.20");
    }
}
BENCHMARK(BM_PlanifyScaling)
    ->Args({250, 12})
    ->Args({500, 12})
    ->Args({1000, 3})
    ->Args({1000, 6})
    ->Args({1000, 12})
    ->Args({2000, 12})
    ->Args({10000, 12})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

std::string Bag(const std::vector<std::pair<std::string, std::string>>& values) {
    TSmartParams bag;
    for (const auto& [key, value] : values)
        bag.AddProperty(key, utString, value);
    std::string text;
    bag.WriteObject(text);
    return text;
}

// A free task of more than 100 s of the plan and an employee of its post's profession free then.
bool FindAssignable(TPlann& plan, std::string& task, int32_t& worker) {
    plan.UnzipFreeTasks();
    for (const auto& [post, tasks] : plan.GetFreeTasksMgr()) {
        auto* activity = dynamic_cast<TActivity*>(ActivityMgr->GetObjectA(post, false));
        if (!activity) continue;
        for (int i = 0; i < tasks->Count(); ++i) {
            auto* free = TItemActivity::Cast(tasks->GetPoint(i));
            if (!free || free->GetDurationValue() <= 100) continue;
            for (const auto& [id, planned] : plan.GetPlanifiedWorkers()) {
                auto* employee = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(id, false));
                if (!employee || employee->GetProfessions().Value() != activity->GetProfessions().Value()) continue;
                if (!planned->GetPoints(free->GetInicio(), free->GetEndDate(), static_cast<TTimePointType>(0)).empty())
                    continue;
                TItemActivity::SaveToString(free, task);
                worker = id;
                return true;
            }
        }
    }
    return false;
}

void BM_PlanifyEdits(benchmark::State& state) {
    TPlannModel model(Shape(1000, 12));
    const int32_t id = model.Workload.Plann;
    model.Plan();
    double full = 0, object = 0, assign = 0;
    for (auto _ : state) {
        // The working copy planned whole, then edited.
        auto* copy = dynamic_cast<TPlann*>(PlannMgr->Backup(id));
        TParamsAlgorithm params;
        plannworkload::RunParams(model.Workload, params);
        auto start = TClock::now();
        PlannMgr->Planify(copy, &params, nullptr);
        full = Seconds(start);

        const int32_t employee = model.Workload.Employees[model.Workload.Employees.size() / 2];
        params.SetObjClass(bcEmpleado);
        params.SetObject1(employee);
        params.SetOperation(false);
        std::string out, reply;
        TXMLStream::WriteObject(out, TParamsAlgorithm::Class, &params);
        PlannMgr->PlanifyObject(out, reply);
        params.SetOperation(true);
        TXMLStream::WriteObject(out, TParamsAlgorithm::Class, &params);
        start = TClock::now();
        const bool planned = PlannMgr->PlanifyObject(out, reply);
        object = Seconds(start);

        std::string task;
        int32_t worker = 0;
        if (!planned || !FindAssignable(*copy, task, worker)) {
            state.SkipWithError("no hay edición que medir");
            break;
        }
        const std::string assignment =
            Bag({{"FREETASK", task}, {"ID_OBJECT", std::to_string(worker)}, {"ID_PLANN", std::to_string(id)}});
        start = TClock::now();
        const bool assigned = PlannMgr->AssignTask(assignment, reply);
        assign = Seconds(start);
        if (!assigned) state.SkipWithError("la tarea no se asignó");
        MessagesMgr->PopLogs();
        MessagesMgr->PopMessages();
        PlannMgr->UnloadObject(-id, true);
    }
    state.counters["run_ms"] = full * 1000.0;
    state.counters["planifyobject_ms"] = object * 1000.0;
    state.counters["assigntask_ms"] = assign * 1000.0;
    state.counters["planifyobject_ratio"] = full > 0 ? object / full : 0.0;
    state.counters["assigntask_ratio"] = full > 0 ? assign / full : 0.0;
}
BENCHMARK(BM_PlanifyEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

}  // namespace bench_planify
