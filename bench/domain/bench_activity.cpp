// The expansion that a planning run asks of the post manager: 1,000 cached posts, each with
// seven weekly task cycles (Monday to Sunday, weekends included, as the import makes them),
// expanded over one year into plain points. The baseline, timed in the same run, is a bare loop
// that steps the same dates of each post into a vector. The counters give both times per post
// and their ratio (posts / baseline).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Activity.h"
#include "Activitymgr.h"

namespace {

constexpr int Posts = 1000;
constexpr int64_t Day = 86400;

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// The first Monday of the current year, 00:00.
TFecha FirstMonday() {
    TFecha day = TFecha(::Date()).StartOfYear();
    while (day.DayOfWeek() != 1)
        day = day.IncDay(1);
    return day;
}

// The manager without a database, its posts registered in its cache; it lives until the
// process ends, so it never writes the environment file.
TActivityMgr& Manager(TObjectRefList& ids) {
    static TActivityMgr* mgr = [] {
        auto* made = new TActivityMgr();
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
            made->RegisterObject(post);
        }
        return made;
    }();
    ids.clear();
    for (int32_t id = 1; id <= Posts; ++id)
        ids.push_back(id);
    return *mgr;
}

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
    TObjectRefList ids;
    TActivityMgr& mgr = Manager(ids);
    const TFecha from = TFecha(::Date()).StartOfYear();
    const TFecha to(from.EndOfYear());
    std::vector<TActivity*> posts;
    for (int32_t id : ids)
        posts.push_back(static_cast<TActivity*>(mgr.GetObjectA(id, false)));

    double expansion = 0, baseline = 0;
    size_t points = 0, stepped = 0;
    std::vector<int64_t> starts;
    for (auto _ : state) {
        auto start = TClock::now();
        const TBasicObjectList expanded = mgr.Expand(ids, from, to);
        expansion += Seconds(start);
        benchmark::DoNotOptimize(expanded.data());

        start = TClock::now();
        for (const TActivity* post : posts) {
            Baseline(*post, from, to, starts);
            stepped += starts.size();
        }
        baseline += Seconds(start);
        points = 0;
        for (const TActivity* post : posts)
            points += static_cast<size_t>(post->Count());
    }
    if (points * static_cast<size_t>(state.iterations()) != stepped) state.SkipWithError("the expansion and the baseline differ");
    const double perPost = 1e6 / (static_cast<double>(state.iterations()) * Posts);
    state.counters["posts_us"] = expansion * perPost;
    state.counters["baseline_us"] = baseline * perPost;
    state.counters["ratio"] = baseline > 0 ? expansion / baseline : 0.0;
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PostsExpandedForOneYear)->Name("BM_Posts1000ExpandedForOneYear")->Unit(benchmark::kMillisecond);

} // namespace
