// Arbitrary text as a calendar's holidays (PERIODSLIST), expanded over a year into points and
// boxes. The expansion stays within the year, in order, and served again from the cache; the
// holidays that read write back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Calendar.h"
#include "Sysutils.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckExpansion(TCalendar& calendar, const TFecha& from, const TFecha& to, bool boxes) {
    const int count = boxes ? calendar.ExpandBoxes(from, to, true) : calendar.Expand(from, to, true);
    Check(count == calendar.Count());
    const TBasicPoint* previous = nullptr;
    for (const TBasicPoint* p : calendar.GetPoints()) {
        // A repeating holiday falls within the year; one that does not repeat overlaps it.
        Check((p->GetInicio() >= from && p->GetInicio() <= to) || p->Solap(from, to));
        Check(!previous || !MinorPoint(p, previous));
        previous = p;
    }
    const TBasicPoint* first = calendar.GetPoint(0);
    Check((boxes ? calendar.ExpandBoxes(from, to, false) : calendar.Expand(from, to, false)) == count);
    Check(calendar.GetPoint(0) == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TCalendar calendar(ctFestivos);
    const std::string before = calendar.GetCycles();
    try {
        calendar.SetCycles(text);
    } catch (const Exception&) {
        Check(calendar.GetCycles() == before); // a text that does not read changes nothing
        return 0;
    }
    const std::string written = calendar.GetCycles();
    TCalendar again;
    again.SetCycles(written);
    Check(again.GetCycles() == written);

    const TFecha from = calendar.GetAlterInit();
    const TFecha to = from.EndOfYear();
    CheckExpansion(calendar, from, to, false);
    CheckExpansion(calendar, from, to, true);
    return 0;
}
