// The expansion that a planning run asks of the post manager: 1,000 cached posts, each with
// seven weekly task cycles (Monday to Sunday, weekends included, as the import makes them),
// expanded over one year into plain points. The baseline, timed in the same run, is a bare loop
// that steps the same dates of each post into a vector. The counters give the baseline's time per
// iteration and the ratio of the two times (posts / baseline).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Activity.h"
#include "Activitymgr.h"
#include "Globalmgr.h"
#include "../support/Benchdb.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_activity {

namespace {

using benchsupport::Seconds;
using benchsupport::TClock;

constexpr int Posts = 1000;
constexpr int64_t Day = 86400;

// The first Monday of the current year, 00:00.
TFecha FirstMonday() {
    TFecha day = TFecha(::Date()).StartOfYear();
    while (day.DayOfWeek() != 1)
        day = day.IncDay(1);
    return day;
}

// The post manager without a database, its posts registered in its cache, and a folder of its
// own for the environment file it reads and writes; the process's file is put back afterwards.
class TBenchPosts {
    // Taken back after the manager and its posts are gone.
    benchsupport::TRegistrations m_Registrations;

public:
    TBenchPosts() : m_OldEnv(TGlobalMgr::Instance().GetFileEnv()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-bench-XXXXXX").string();
        m_Dir = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        TGlobalMgr::Instance().SetFileEnv(m_Dir + "/Enviroment.xml");
        Mgr = std::make_unique<TActivityMgr>();
        const TFecha monday = FirstMonday();
        for (int32_t id = 1; id <= Posts; ++id) {
            auto* post = new TActivity();
            post->SetRef(id);
            std::string code = "P"; // appended, not concatenated: sidesteps a false -Wrestrict of GCC 12
            code += std::to_string(id);
            post->SetCode(code);
            post->SetAlterInit(TFecha(::Date()).StartOfYear());
            for (short day = 0; day < 7; ++day) {
                // Staggered over the day so that the posts differ.
                TCyclePoint task(monday.IncDay(day) + TDuration(6 * 3600 + (id % 8) * 1800), tpTarea,
                                 TDuration(8 * 3600));
                task.SetPeriodicity(tgSemanal);
                task.SetWithWeekend(true);
                post->AddCycle(&task, nullptr, false);
            }
            Mgr->RegisterObject(post);
            Ids.push_back(id);
            List.push_back(post);
        }
    }
    ~TBenchPosts() {
        Mgr.reset();
        TGlobalMgr::Instance().SetFileEnv(m_OldEnv);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TBenchPosts(const TBenchPosts&) = delete;
    TBenchPosts& operator=(const TBenchPosts&) = delete;

    std::unique_ptr<TActivityMgr> Mgr;
    TObjectRefList Ids;
    std::vector<const TActivity*> List;

private:
    std::string m_OldEnv;
    std::string m_Dir;
};

// The same dates as the expansion of one post, stepped by hand.
void Baseline(const TActivity& post, const TFecha& from, const TFecha& to, std::vector<int64_t>& starts) {
    starts.clear();
    for (const TBasicPoint* cycle : post.GetCyclePoints()) {
        int64_t d = cycle->StartValue();
        while (d < from.Value())
            d += 7 * Day;
        for (; d <= to.Value(); d += 7 * Day)
            starts.push_back(d);
    }
    benchmark::DoNotOptimize(starts.data());
}

void BM_PostsExpandedForOneYear(benchmark::State& state) {
    TBenchPosts posts;
    const TFecha from = TFecha(::Date()).StartOfYear();
    const TFecha to = from.EndOfYear();
    double expansion = 0, baseline = 0;
    size_t points = 0, stepped = 0;
    std::vector<int64_t> starts;
    for (auto _ : state) {
        auto start = TClock::now();
        benchmark::DoNotOptimize(posts.Mgr->Expand(posts.Ids, from, to).data());
        expansion += Seconds(start);

        start = TClock::now();
        for (const TActivity* post : posts.List) {
            Baseline(*post, from, to, starts);
            stepped += starts.size();
        }
        baseline += Seconds(start);
    }
    for (const TActivity* post : posts.List)
        points += static_cast<size_t>(post->Count());
    if (points * static_cast<size_t>(state.iterations()) != stepped)
        state.SkipWithError("the expansion and the baseline differ");
    benchsupport::ReportRatio(state, expansion, baseline, "baseline_ms");
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PostsExpandedForOneYear)->Name("BM_Posts1000ExpandedForOneYear")->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_activity
