// The full planning run of the algorithm over one year: employees with one working interval a
// day (a fifth of them dedicated to a post, the rest by profession) and posts of one in ten
// professions, each needing two shifts a day, at three sizes up to 1,000 employees and 100 posts.
// The baseline, timed in the same run, is a bare loop that copies every slot into a plain record
// and sorts them once by post and start: what a single rescan of the slot list costs, which a run
// that rescanned it for every task would pay tens of thousands of times. The counters give the
// baseline's time per iteration and the ratio run / one sort of the slots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Activity.h"
#include "Algorithm.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Worker.h"
#include "../support/Benchdb.h"
#include "../support/Registrations.h"
#include "../../tests/support/Testcachemgrs.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_algorithm {

namespace {

using benchsupport::Seconds;
using benchsupport::TClock;

constexpr int64_t Hour = 3600;
constexpr int64_t Day = 86400;
constexpr int Days = 365;
constexpr int Professions = 10;

struct TPlainSlot {
    int32_t post;
    int64_t start, duration;
    size_t seq;
};

class TBenchRun {
    // Taken back after the managers, the plan and the workers are gone.
    benchsupport::TRegistrations m_Registrations;

public:
    TBenchRun(int employees, int posts) : m_OldEnv(TGlobalMgr::Instance().GetFileEnv()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-bench-XXXXXX").string();
        m_Dir = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        TGlobalMgr::Instance().SetFileEnv(m_Dir + "/Enviroment.xml");
        m_Posts = std::make_unique<TTestCacheMgr<TActivity, bcPlaza>>(false);
        m_Workers = std::make_unique<TTestCacheMgr<TWorker, bcEmpleado>>(false);
        m_From = TFecha(EncodeDate(2023, 1, 2));
        for (int32_t id = 1; id <= posts; ++id)
            m_PostList.push_back(m_Posts->Add(id, "C" + std::to_string(id), id % Professions));
        for (int32_t id = 1; id <= employees; ++id)
            m_WorkerList.push_back(m_Workers->Add(id, "C" + std::to_string(id), id % Professions));
    }
    ~TBenchRun() {
        m_Workers.reset();
        m_Posts.reset();
        MessagesMgr->PopLogs();
        MessagesMgr->PopMessages();
        TGlobalMgr::Instance().SetFileEnv(m_OldEnv);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    // The expanded points of every post and employee, a new plan and its parameters.
    void Prepare() {
        const int posts = static_cast<int>(m_PostList.size());
        m_Plan = std::make_unique<TPlann>();
        m_Params = std::make_unique<TParamsAlgorithm>();
        m_Params->SetFromDate(m_From);
        m_Params->SetToDate(TFecha(m_From.Value() + Days * Day));
        m_Slots.clear();
        m_Slots.reserve(m_WorkerList.size() * Days);
        m_Sorted.reserve(m_WorkerList.size() * Days);
        for (TActivity* post : m_PostList) {
            const int64_t shift = (post->GetRef() % 4) * Hour;
            for (int day = 0; day < Days; ++day)
                for (int64_t start : {6 * Hour, 14 * Hour})
                    post->Add(new TBasicPoint(TFecha(m_From.Value() + day * Day + start + shift), TDuration(8 * Hour)));
            m_Plan->AddObjectClass(bcPlaza, post->GetRef());
        }
        for (TWorker* worker : m_WorkerList) {
            const int32_t id = worker->GetRef();
            const int32_t dedicated = id % 5 == 0 ? 1 + (id / 5) % posts : 0;
            const int64_t shift = (id % 7) * Hour;
            for (int day = 0; day < Days; ++day) {
                auto* slot = new TPlanifyRest();
                slot->SetType(tpHorario);
                slot->SetInicio(TFecha(m_From.Value() + day * Day + 5 * Hour + shift));
                slot->SetDuration(TDuration(8 * Hour));
                slot->RestartEnd();
                slot->SetActivity(dedicated);
                static_cast<TCyclePointMgr*>(worker)->Add(slot);
                m_Slots.push_back({dedicated, slot->StartValue(), slot->GetDurationValue(), m_Slots.size()});
            }
            m_Plan->AddObjectClass(bcEmpleado, id);
        }
    }
    void Run() {
        TAlgorithm algorithm;
        benchmark::DoNotOptimize(algorithm.Execute(m_Plan.get(), m_Params.get()));
    }
    // One sort of the slot list, on plain records (in a buffer made once).
    void Baseline() {
        m_Sorted.assign(m_Slots.begin(), m_Slots.end());
        std::sort(m_Sorted.begin(), m_Sorted.end(), [](const TPlainSlot& a, const TPlainSlot& b) {
            return a.post != b.post ? a.post < b.post : a.start != b.start ? a.start < b.start : a.seq < b.seq;
        });
        benchmark::DoNotOptimize(m_Sorted.data());
    }
    void Clear() {
        m_Plan.reset();
        MessagesMgr->PopLogs();
        MessagesMgr->PopMessages();
    }
    size_t Slots() const { return m_Slots.size(); }
    size_t Tasks() const { return m_PostList.size() * Days * 2; }
    size_t Covered() const {
        size_t covered = 0;
        for (const auto& [id, worker] : m_Plan->GetPlanifiedWorkers())
            covered += worker->GetPoints(tpTarea).size();
        return covered;
    }

private:
    std::string m_OldEnv;
    std::string m_Dir;
    std::unique_ptr<TTestCacheMgr<TActivity, bcPlaza>> m_Posts;
    std::unique_ptr<TTestCacheMgr<TWorker, bcEmpleado>> m_Workers;
    std::vector<TActivity*> m_PostList;
    std::vector<TWorker*> m_WorkerList;
    TFecha m_From;
    std::unique_ptr<TPlann> m_Plan;
    std::unique_ptr<TParamsAlgorithm> m_Params;
    std::vector<TPlainSlot> m_Slots;
    std::vector<TPlainSlot> m_Sorted;
};

void BM_PlanningRunOverOneYear(benchmark::State& state) {
    TBenchRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double planning = 0, baseline = 0;
    size_t covered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Prepare();
        state.ResumeTiming();
        auto start = TClock::now();
        run.Run();
        planning += Seconds(start);
        start = TClock::now();
        run.Baseline();
        baseline += Seconds(start);
        state.PauseTiming();
        covered = run.Covered();
        run.Clear();
        state.ResumeTiming();
    }
    if (covered == 0) state.SkipWithError("the run covered nothing");
    benchsupport::ReportRatio(state, planning, baseline, "baseline_ms");
    state.counters["slots"] = static_cast<double>(run.Slots());
    state.counters["tasks"] = static_cast<double>(run.Tasks());
    state.counters["covered"] = static_cast<double>(covered);
}
BENCHMARK(BM_PlanningRunOverOneYear)
    ->Args({100, 10})
    ->Args({400, 40})
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

}  // namespace bench_algorithm
