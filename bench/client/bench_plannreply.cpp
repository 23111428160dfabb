// Applying a plan-edit reply on the client: the planned objects of 1,000 employees with 300 items
// each replace the points of the plan's planned employees, beside reading the same text into new
// planned objects alone (the part of the work the reply cannot avoid), in the same run. The
// counters give both best times and their ratio (applying / reading).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "../support/Benchdb.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_plannreply {

namespace {

constexpr int Employees = 1000;
constexpr int Items = 300;

using benchsupport::Seconds;
using benchsupport::TClock;

std::string ReplyObjects() {
    TPlanifiedObjectList objects;
    for (int32_t employee = 1; employee <= Employees; ++employee) {
        auto* object = new TPlanifiedObject(employee);
        for (int i = 0; i < Items; ++i) {
            auto* item = new TItemPlann();
            item->SetState(i % 3 == 0 ? tpLibre : tpTarea);
            item->SetInicio(TFecha(int64_t(1136073600) + int64_t(i) * 7200));
            item->SetDuration(TDuration(3600));
            item->SetActivity(i % 3 == 0 ? 0 : 7);
            object->AddItem(item);
        }
        objects.push_back(object);
    }
    std::string text;
    TPlanifiedObject::WriteObjects(text, objects);
    for (TPlanifiedObject* object : objects)
        delete object;
    return text;
}

void BM_ApplyPlannReply(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    const std::string text = ReplyObjects();
    TPlannMgrC plans;
    TPlann plan;
    plan.SetRef(1);
    for (int32_t employee = 1; employee <= Employees; ++employee)
        plan.AddWorker(employee);

    benchsupport::TBestTimes best;
    for (auto _ : state) {
        auto start = TClock::now();
        TObjectRefList modified;
        plans.iActualizeWorkers(0, &plan, modified, "", text);
        const double layer = Seconds(start);
        if (modified.size() != static_cast<size_t>(Employees) || plan.GetWorker(Employees)->Count() != Items)
            state.SkipWithError("the reply was not applied whole");

        start = TClock::now();
        TPlanifiedObjectList read;
        TPlanifiedObject::ReadObjects(text, read);
        for (TPlanifiedObject* object : read)
            delete object;
        const double baseline = Seconds(start);
        if (read.size() != static_cast<size_t>(Employees)) state.SkipWithError("the text did not read");
        best.Add(layer, baseline);
        state.SetIterationTime(layer);
    }
    best.Report(state);
    state.counters["read_ms"] = state.counters["sqlite_ms"];
    state.counters.erase("sqlite_ms");
}
BENCHMARK(BM_ApplyPlannReply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

}  // namespace bench_plannreply
