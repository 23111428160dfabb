// A calendar whose holidays come through a chain of three calendars (20 holidays each), expanded
// over one year as the 1,000 employees of one plan do: each asks for the calendar's holidays
// without forcing and copies them. The baseline is the same work forcing every expansion; the
// counters give both times per employee and their ratio (forced / cached), for the expansion
// alone and with the employee's copies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Basicobjectmgr.h"
#include "Calendar.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_calendar {

namespace {

constexpr int Employees = 1000;
constexpr int HolidaysPerCalendar = 20;

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// The calendars of the chain, kept in the cache; it never reads its defaults, so it leaves the
// environment file alone.
class TBenchCalendarMgr : public TBasicObjectMgr {
public:
    TBenchCalendarMgr() {
        const TFecha year = TFecha(::Date()).StartOfYear();
        for (int32_t id = 1; id <= 3; ++id) {
            auto* calendar = new TCalendar;
            calendar->SetRef(id);
            std::string code = "CAL"; // appended, not concatenated: sidesteps a false -Wrestrict of GCC 12
            code += std::to_string(id);
            calendar->SetCode(code);
            calendar->SetTemplate(id - 1);
            for (int i = 0; i < HolidaysPerCalendar; ++i) {
                // Spread over the year, the calendars' days interleaved.
                TCyclePoint holiday(year.IncDay(static_cast<short>(i * 18 + id * 5)), tpFestivo,
                                    TDuration(86400));
                holiday.SetPeriodicity(tgAnual);
                calendar->AddCycle(&holiday, nullptr, false);
            }
            RegisterObject(calendar);
        }
    }
    TBasicObject* iGetNewObject() override { return new TCalendar; }
    TBasicClass GetClass() const override { return bcCalendario; }
    int SaveObjects(TBasicObjectList&) override { return 0; }
    short DelObject(TBasicObject*, bool) override { return 0; }
    bool DelObjects(TObjectRefList&) override { return false; }
    int LoadObjects() override { return 3; }
};

void Report(benchmark::State& state, double cached, double forced) {
    const double perEmployee = 1e6 / (static_cast<double>(state.iterations()) * Employees);
    state.counters["cached_us"] = cached * perEmployee;
    state.counters["forced_us"] = forced * perEmployee;
    state.counters["ratio"] = cached > 0 ? forced / cached : 0.0;
}

template <bool WithCopies>
void Employee(TCalendar* calendar, const TFecha& from, const TFecha& to, bool force) {
    benchmark::DoNotOptimize(calendar->ExpandBoxes(from, to, force));
    if constexpr (WithCopies) {
        for (TBasicPoint* p : calendar->GetPointsCopy(from, to))
            delete p;
    }
}

template <bool WithCopies> void BM_CalendarChainForOnePlan(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    TBenchCalendarMgr mgr;
    auto* calendar = static_cast<TCalendar*>(mgr.GetObjectA(3, false));
    const TFecha from = TFecha(::Date()).StartOfYear(), to = TFecha(::Date()).EndOfYear();
    calendar->ExpandBoxes(from, to, true);
    if (calendar->Count() < 3 * HolidaysPerCalendar / 2) state.SkipWithError("the chain was not expanded");
    double cached = 0, forced = 0;
    for (auto _ : state) {
        auto start = TClock::now();
        for (int i = 0; i < Employees; ++i)
            Employee<WithCopies>(calendar, from, to, false);
        cached += Seconds(start);
        start = TClock::now();
        for (int i = 0; i < Employees; ++i)
            Employee<WithCopies>(calendar, from, to, true);
        forced += Seconds(start);
    }
    Report(state, cached, forced);
}
BENCHMARK(BM_CalendarChainForOnePlan<false>)
    ->Name("BM_CalendarChain1000Employees")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarChainForOnePlan<true>)
    ->Name("BM_CalendarChain1000EmployeesWithCopies")
    ->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_calendar
