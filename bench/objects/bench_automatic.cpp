// Object text of a reflective class of 40 properties: 100,000 writes and 100,000 reads, and the
// round trip beside the same text written and read by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../support/Registrations.h"
#include "../support/Threadclock.h"

#include "Automaticobject.h"
#include "Sysutils.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_automatic {

namespace {

// All properties of TForty are registered, looked up, written and compared under this number, so
// each benchmark claims it through TRegistrations before it creates an object.
const TBasicClass kForty = static_cast<TBasicClass>(140);

std::string Numbered(const char* prefix, int i) {
    std::string text(prefix);
    text += std::to_string(i);
    return text;
}

// Ten each of long integers, reals and texts, five date-times and five booleans.
class TForty : public TAutomaticObject {
public:
    // The call sits here and not in a base constructor because a virtual call made during base
    // construction would not reach TForty's override of iStartAutomatization.
    TForty() { StartAutomatization(); }

    std::array<int32_t, 10> m_Long{};
    std::array<double, 10> m_Real{};
    std::array<std::string, 10> m_Text;
    std::array<TDateTime, 5> m_Date;
    std::array<bool, 5> m_Bool{};

    // The index is a template argument because a property holds plain member-function pointers,
    // which cannot carry a run-time index; GetLong<3> is a function of its own that reads
    // m_Long[3].
    template <int I> int32_t GetLong() const { return m_Long[I]; }
    template <int I> void SetLong(const int32_t& v) { m_Long[I] = v; }
    template <int I> double GetReal() const { return m_Real[I]; }
    template <int I> void SetReal(const double& v) { m_Real[I] = v; }
    template <int I> std::string GetText() const { return m_Text[I]; }
    template <int I> void SetText(const std::string& v) { m_Text[I] = v; }
    template <int I> TDateTime GetDate() const { return m_Date[I]; }
    template <int I> void SetDate(const TDateTime& v) { m_Date[I] = v; }
    template <int I> bool GetBool() const { return m_Bool[I]; }
    template <int I> void SetBool(const bool& v) { m_Bool[I] = v; }

    // Gives every member a fixed value, so texts are the same on each run. For i = 3 that is
    // -1321, 9.875 and "texto número 3". The long integers are negative up to i = 4 (-321) and
    // positive from i = 5 (679), and the reals are multiples of 1/8, which a double holds exactly.
    void Fill() {
        for (int i = 0; i < 10; ++i) {
            m_Long[i] = 1000 * i - 4321;
            m_Real[i] = 3.25 * i + 0.125;
            m_Text[i] = Numbered("texto número ", i);
        }
        for (int i = 0; i < 5; ++i) {
            // The milliseconds are zero because HandWritten formats dates down to the second; a
            // fraction would be lost in its text. For i = 4 this is 14 May 2006, 12:30:15.
            m_Date[i] = EncodeDateTime(2006, 1 + i, 10 + i, 8 + i, 30, 15, 0);
            m_Bool[i] = i % 2 == 0;
        }
    }

protected:
    // A fold over the comma operator runs left to right, so L0 to L9 are added first, then the R
    // and T groups. HandWritten emits the same order and the round trip compares both texts, so a
    // change of order or name here must be repeated there.
    template <int... I> void iRegisterTen(std::integer_sequence<int, I...>) {
        (AddAutomaticProperty(kForty,
                              new AutomaticProperty<int32_t>(utLong, Numbered("L", I), &TForty::GetLong<I>,
                                                             &TForty::SetLong<I>)),
         ...);
        (AddAutomaticProperty(kForty,
                              new AutomaticProperty<double>(utDouble, Numbered("R", I), &TForty::GetReal<I>,
                                                            &TForty::SetReal<I>)),
         ...);
        (AddAutomaticProperty(kForty,
                              new AutomaticProperty<std::string>(utString, Numbered("T", I),
                                                                 &TForty::GetText<I>, &TForty::SetText<I>)),
         ...);
    }
    template <int... I> void iRegisterFive(std::integer_sequence<int, I...>) {
        (AddAutomaticProperty(kForty,
                              new AutomaticProperty<TDateTime>(utFechaHora, Numbered("D", I),
                                                               &TForty::GetDate<I>, &TForty::SetDate<I>)),
         ...);
        (AddAutomaticProperty(kForty, new AutomaticProperty<bool>(utBoolean, Numbered("B", I),
                                                                  &TForty::GetBool<I>, &TForty::SetBool<I>)),
         ...);
    }
    void iStartAutomatization() override {
        // Properties belong to the class number, not to the object: without this test a second
        // TForty, such as the target beside the source, would add the forty again.
        if (IsAutomatizationInited(kForty)) return;
        iRegisterTen(std::make_integer_sequence<int, 10>());
        iRegisterFive(std::make_integer_sequence<int, 5>());
    }
};

void BM_ObjectGetAsString(benchmark::State& state) {
    // Declared before the object so that it is destroyed after it, and the class number stays
    // registered for the object's whole life.
    benchsupport::TRegistrations registrations{kForty};
    TForty object;
    object.Fill();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = TAutomaticObject::GetAsString(kForty, &object);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    // One item is one property, so the reported rate is properties per second: 100,000 iterations
    // count as 4,000,000 items.
    state.SetItemsProcessed(state.iterations() * 40);
    state.counters["chars"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ObjectGetAsString)->Iterations(100000)->Unit(benchmark::kMicrosecond);

void BM_ObjectSetFromString(benchmark::State& state) {
    benchsupport::TRegistrations registrations{kForty};
    TForty source;
    source.Fill();
    // The text is built once, outside the loop, so that only reading is timed.
    const std::string text = TAutomaticObject::GetAsString(kForty, &source);
    TForty target;
    for (auto _ : state) {
        bool ok = TAutomaticObject::SetFromString(kForty, &target, text);
        benchmark::DoNotOptimize(ok);
    }
    // The target started without the filled values, so equality with the source shows that the
    // text really was read. It is checked after the loop to stay out of the timing.
    if (!target.iCompare(kForty, &source)) state.SkipWithError("the object text did not read back");
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_ObjectSetFromString)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// The same object text written and read by hand, member by member, with the same conversions:
// what the reflective round trip costs beside code written for the one class.
std::string HandWritten(const TForty& o) {
    std::string text;
    text.reserve(600);
    // The separator goes before every item but the first, which the empty text identifies:
    // "L0=-4321||L1=-3321".
    auto item = [&](const char* prefix, int i, const std::string& value) {
        if (!text.empty()) text += "||";
        text += prefix;
        text += std::to_string(i);
        text += '=';
        text += value;
    };
    for (int i = 0; i < 10; ++i) item("L", i, IntToStr(o.m_Long[i]));
    for (int i = 0; i < 10; ++i) item("R", i, FloatToStr(o.m_Real[i]));
    for (int i = 0; i < 10; ++i) item("T", i, o.m_Text[i]);
    // Minutes are "nn" because "mm" stands for the month; the first date gives "10/01/2006
    // 08:30:15".
    for (int i = 0; i < 5; ++i) item("D", i, FormatDateTime("dd/mm/yyyy hh:nn:ss", o.m_Date[i]));
    for (int i = 0; i < 5; ++i) item("B", i, o.m_Bool[i] ? "1" : "0");
    return text;
}

// Reads by position and ignores the names, so the text must hold the forty items in HandWritten's
// order and no value may contain "||".
bool HandRead(TForty& o, const std::string& text) {
    size_t pos = 0;
    // From "L0=-4321||L1=-3321" at pos 0, eq is 2 and end is 8, the value is the five characters
    // "-4321", and pos moves to 10. The last item has no separator after it and ends with the
    // text.
    auto next = [&]() {
        size_t end = text.find("||", pos);
        if (end == std::string::npos) end = text.size();
        const size_t eq = text.find('=', pos);
        std::string value = text.substr(eq + 1, end - eq - 1);
        pos = end + 2;
        return value;
    };
    for (int i = 0; i < 10; ++i) o.m_Long[i] = StrToInt(next());
    for (int i = 0; i < 10; ++i) o.m_Real[i] = StrToFloat(next());
    for (int i = 0; i < 10; ++i) o.m_Text[i] = next();
    for (int i = 0; i < 5; ++i) o.m_Date[i] = StrToDateTime(next());
    for (int i = 0; i < 5; ++i) o.m_Bool[i] = StrToInt(next()) != 0;
    return true;
}

// The object text written and read back, reflectively and by hand, in the same run: both sides
// in every iteration, in alternating order, timed in thread processor time; the counters give
// the median of each side and the ratio reflective / hand-written.
void BM_ObjectTextRoundTrip(benchmark::State& state) {
    using benchsupport::ThreadSeconds;
    benchsupport::TRegistrations registrations{kForty};
    TForty source;
    source.Fill();
    // Both sides must produce the identical text, or the ratio would compare different work.
    if (HandWritten(source) != TAutomaticObject::GetAsString(kForty, &source))
        state.SkipWithError("the hand-written text differs from the reflective one");
    TForty target;
    // One sample spans this many round trips, and the results are divided by it again: a sample of
    // 0.05 s is 5 us per round trip.
    constexpr int kRounds = 10000;
    std::vector<double> reflective, hand;
    auto runReflective = [&] {
        const double start = ThreadSeconds();
        for (int i = 0; i < kRounds; ++i) {
            const std::string text = TAutomaticObject::GetAsString(kForty, &source);
            benchmark::DoNotOptimize(TAutomaticObject::SetFromString(kForty, &target, text));
        }
        reflective.push_back(ThreadSeconds() - start);
    };
    auto runHand = [&] {
        const double start = ThreadSeconds();
        for (int i = 0; i < kRounds; ++i) {
            const std::string text = HandWritten(source);
            benchmark::DoNotOptimize(HandRead(target, text));
        }
        hand.push_back(ThreadSeconds() - start);
    };
    // Lives outside the loop so that the order can alternate from one iteration to the next.
    bool swapped = false;
    for (auto _ : state)
        benchsupport::RunAlternating(swapped, runReflective, runHand);
    if (!target.iCompare(kForty, &source)) state.SkipWithError("the object text did not read back");
    // A median keeps one disturbed sample from shifting the result.
    const double r = benchsupport::MedianOf(reflective), h = benchsupport::MedianOf(hand);
    state.counters["reflective_us"] = r * 1e6 / kRounds;
    state.counters["hand_us"] = h * 1e6 / kRounds;
    state.counters["ratio"] = h > 0 ? r / h : 0;
    std::printf("Object text round trip, thread CPU, median of %zu: reflective %.2f us, hand-written %.2f us, "
                "ratio %.2f (goal 1.30 or less)\n",
                reflective.size(), r * 1e6 / kRounds, h * 1e6 / kRounds, h > 0 ? r / h : 0.0);
}
// Nine iterations give nine samples per side, an odd number, so there is a middle one.
BENCHMARK(BM_ObjectTextRoundTrip)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_automatic
