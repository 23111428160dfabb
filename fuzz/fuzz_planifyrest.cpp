// Arbitrary text to the reader of restrictions and staff movements, and to the object text of
// hour limits. A restriction is read whole or not at all, and whatever it reads writes a text
// that reads back to the same entry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Hoursrest.h"
#include "Planifyrest.h"
#include "Sysutils.h"

namespace {

void CheckRestriction(const std::string& text) {
    TPlanifyRest entry;
    entry.SetCode("ANTES");
    const std::string before = entry.WriteToStr();
    try {
        entry.ReadFromStr(text);
    } catch (const EConvertError&) {
        if (entry.WriteToStr() != before) __builtin_trap(); // half read
        return;
    }
    const std::string written = entry.WriteToStr();
    TPlanifyRest again;
    again.ReadFromStr(written);
    if (again.WriteToStr() != written) __builtin_trap();
    if (again.GetEndWork() != entry.GetEndWork() || again.GetDaysWork() != entry.GetDaysWork() ||
        again.GetDailySchedule() != entry.GetDailySchedule() || again.GetLevel() != entry.GetLevel())
        __builtin_trap();
    // A copy of what was read is the same entry.
    TPlanifyRest copy(&entry);
    if (copy.WriteToStr() != written) __builtin_trap();
}

void CheckHours(const std::string& text) {
    THoursRest hours;
    try {
        TAutomaticObject::SetFromString(THoursRest::Class, &hours, text);
    } catch (const Exception&) {
    }
    const std::string stored = TAutomaticObject::GetAsString(THoursRest::Class, &hours);
    THoursRest again;
    TAutomaticObject::SetFromString(THoursRest::Class, &again, stored);
    if (TAutomaticObject::GetAsString(THoursRest::Class, &again) != stored) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader, the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 4 == 3)
        CheckHours(text);
    else
        CheckRestriction(text);
    return 0;
}
