// Restrictions and staff movements through their 16-field text: writing and reading 100,000
// entries, beside a hand-written writer and a hand-written split and number parse of the same
// texts into a plain structure, in the same run. The counters give the hand-written time
// (plain_ms) and the ratio entry / plain.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Planifyrest.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_planifyrest {

namespace {

// Sets the size of every vector here and the item count reported; both benchmarks check the entry
// at EntryCount - 1, so it must stay above zero.
constexpr int EntryCount = 100000;
// In seconds, and a whole number of days (38719 * 86400), so adding 8 * 3600 lands on 08:00 of a
// day.
constexpr int64_t Start = 3345321600; // Monday 2 January 2006 00:00

using TClock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a lap cannot distort the result.
double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// The same sixteen fields, without any behaviour.
struct TPlainEntry {
    // The zero defaults matter: TEntries never fills restType, id and fixed, so PlainWrite puts 0
    // in those fields.
    int64_t start = 0, duration = 0;
    int type = 0, level = 0;
    int64_t colour = 0;
    std::string code, description;
    int64_t end = 0;
    int restType = 0, id = 0, days = 0, group = 0, activity = 0, schedule = 0, fixed = 0;
    int64_t daily = 0;
};

// An int64_t takes at most 20 characters with its sign, so the buffer always suffices and ec needs
// no check. to_chars writes no terminator, hence the append by range.
void Append(std::string& out, int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
    out.push_back(';');
}

// The field order must match WriteToStr, since BM_Write100000 compares the two texts, and
// PlainRead relies on the same positions. Code and description go out unescaped: a ';' inside
// either would shift the fields after it.
std::string PlainWrite(const TPlainEntry& e) {
    std::string out;
    out.reserve(128);
    Append(out, e.start);
    Append(out, e.duration);
    Append(out, e.type);
    Append(out, e.level);
    Append(out, e.colour);
    out += e.code;
    out.push_back(';');
    out += e.description;
    out.push_back(';');
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (int64_t v : {e.end, int64_t(e.restType), int64_t(e.id), int64_t(e.days), int64_t(e.group),
                      int64_t(e.activity), int64_t(e.schedule), int64_t(e.fixed), e.daily})
        Append(out, v);
    // Append ends each number with ';', so the last one is dropped to leave fifteen separators for
    // sixteen fields.
    out.pop_back();
    return out;
}

// Gives 0 when the field does not start with a number or the number does not fit T, because
// from_chars then leaves value untouched. Characters after the digits are ignored: "12x" reads as
// 12.
template <class T> T Number(std::string_view field) {
    T value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// Splits into views on the text, then converts by position. On false the entry is left as it was,
// since nothing is assigned before the count is checked.
bool PlainRead(const std::string& text, TPlainEntry& e) {
    std::string_view f[16];
    size_t count = 0, pos = 0;
    while (count < 16 && pos <= text.size()) {
        size_t next = text.find(';', pos);
        if (next == std::string::npos) next = text.size();
        // Empty fields are not counted: "7;;9" yields two fields, so a text of sixteen fields with
        // an empty code is rejected.
        if (next > pos) f[count++] = std::string_view(text).substr(pos, next - pos);
        // When no separator is left, this passes the end of the text and stops the loop.
        pos = next + 1;
    }
    if (count < 16) return false;
    e.start = Number<int64_t>(f[0]);
    e.duration = Number<int64_t>(f[1]);
    e.type = Number<int>(f[2]);
    e.level = Number<int>(f[3]);
    e.colour = Number<int64_t>(f[4]);
    e.code.assign(f[5]);
    e.description.assign(f[6]);
    e.end = Number<int64_t>(f[7]);
    e.restType = Number<int>(f[8]);
    e.id = Number<int>(f[9]);
    e.days = Number<int>(f[10]);
    e.group = Number<int>(f[11]);
    e.activity = Number<int>(f[12]);
    e.schedule = Number<int>(f[13]);
    e.fixed = Number<int>(f[14]);
    e.daily = Number<int64_t>(f[15]);
    return true;
}

// The working intervals of a year of employees: one entry per day and employee.
struct TEntries {
    // Runs parallel to plain: the same index holds the same data in both.
    std::vector<std::unique_ptr<TPlanifyRest>> entries;
    std::vector<TPlainEntry> plain;
    TEntries() {
        for (int i = 0; i < EntryCount; ++i) {
            auto r = std::make_unique<TPlanifyRest>();
            r->SetInitWorkRest(TFecha(Start + int64_t(i % 365) * 86400 + 8 * 3600));
            r->SetEndWork(TFecha(Start + int64_t(i % 365) * 86400 + 15 * 3600));
            r->SetType(tpHorario);
            r->SetColor(0x808000);
            r->SetCode("TURNO-" + std::to_string(i % 40));
            r->SetDescription("Mañana de lunes a viernes");
            r->SetActivityGroup(27 + i % 5);
            r->SetActivity(1 + i % 300);
            r->SetSchedule(1 + i % 40);
            r->SetDailySchedule(1 + i % 90);
            TPlainEntry p;
            // Read back through the getters, so values the entry works out itself, such as the
            // duration, match on both sides.
            p.start = r->StartValue();
            p.duration = r->GetDurationValue();
            p.type = r->GetType();
            p.level = r->GetLevel();
            p.colour = r->GetColor();
            p.code = r->GetCode();
            p.description = r->GetDescription();
            p.end = r->GetEndWork().Value();
            p.days = r->GetDaysWork();
            p.group = r->GetActivityGroup();
            p.activity = r->GetActivity();
            p.schedule = r->GetSchedule();
            p.daily = r->GetDailySchedule();
            plain.push_back(p);
            // Must come after the getters above, as the move leaves r null.
            entries.push_back(std::move(r));
        }
    }
};

// Takes totals over all iterations and divides them itself, as a default Counter is shown
// unchanged: 0.5 s over 10 iterations gives a plain_ms of 50.
void Report(benchmark::State& state, double entrySeconds, double plainSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = benchmark::Counter(plainSeconds * 1000.0 / n);
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0 ? entrySeconds / plainSeconds : 0.0);
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

void BM_Write100000(benchmark::State& state) {
    // Declared before the entries, so it is destroyed after them.
    benchsupport::TRegistrations registrations;
    const TEntries all;
    // Sized beforehand, so neither timed loop has to grow a vector.
    std::vector<std::string> texts(EntryCount), plainTexts(EntryCount);
    double entryTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        auto start = TClock::now();
        for (int i = 0; i < EntryCount; ++i)
            texts[i] = all.entries[i]->WriteToStr();
        const double entryTime = Seconds(start);
        start = TClock::now();
        for (int i = 0; i < EntryCount; ++i)
            plainTexts[i] = PlainWrite(all.plain[i]);
        const double plainTime = Seconds(start);
        // Outside both laps, so the comparison costs neither side. Only the last entry is checked:
        // i = 99999 gives code TURNO-39, group 31, activity 100, schedule 40 and daily schedule
        // 10.
        if (texts[EntryCount - 1] != plainTexts[EntryCount - 1]) state.SkipWithError("textos distintos");
        state.SetIterationTime(entryTime);
        entryTotal += entryTime;
        plainTotal += plainTime;
    }
    Report(state, entryTotal, plainTotal);
}
// Manual time makes the reported figure the one given to SetIterationTime, which leaves out the
// plain lap and the check.
BENCHMARK(BM_Write100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Read100000(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    const TEntries all;
    std::vector<std::string> texts;
    for (const auto& r : all.entries)
        texts.push_back(r->WriteToStr());
    // Built once and read into again on each iteration, so construction stays out of the measured
    // time.
    std::vector<std::unique_ptr<TPlanifyRest>> read;
    for (int i = 0; i < EntryCount; ++i)
        read.push_back(std::make_unique<TPlanifyRest>());
    std::vector<TPlainEntry> plain(EntryCount);
    double entryTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        auto start = TClock::now();
        for (int i = 0; i < EntryCount; ++i)
            read[i]->ReadFromStr(texts[i]);
        const double entryTime = Seconds(start);
        start = TClock::now();
        bool ok = true;
        // PlainRead stands left of the && so that it still runs after a failure; the other way
        // round, one bad text would skip the rest and shorten the plain lap.
        for (int i = 0; i < EntryCount; ++i)
            ok = PlainRead(texts[i], plain[i]) && ok;
        const double plainTime = Seconds(start);
        if (!ok || read[EntryCount - 1]->GetActivity() != plain[EntryCount - 1].activity)
            state.SkipWithError("lecturas distintas");
        state.SetIterationTime(entryTime);
        entryTotal += entryTime;
        plainTotal += plainTime;
    }
    Report(state, entryTotal, plainTotal);
}
BENCHMARK(BM_Read100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_planifyrest
