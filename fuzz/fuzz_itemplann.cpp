// Arbitrary text to the readers of planned items and free tasks. A text is read whole or not at
// all; whatever is read writes a text that reads back to the same record, and the display fields
// can be filled from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Itemactivity.h"
#include "Itemplann.h"
#include "Sysutils.h"

namespace {

template <class T> std::string Saved(const T& record) {
    std::string text;
    T::SaveToString(&record, text);
    return text;
}

template <class T> void Check(const std::string& text) {
    T record;
    const std::string before = Saved(record);
    short read = 0;
    try {
        read = T::LoadFromString(&record, text);
    } catch (const EConvertError&) {
        if (Saved(record) != before) __builtin_trap(); // half read
        return;
    }
    const std::string written = Saved(record);
    if (read == 0 && written != before) __builtin_trap();
    T again;
    if (T::LoadFromString(&again, written) != T::TextFields) __builtin_trap();
    if (Saved(again) != written) __builtin_trap();
    record.RestartEnd();
    record.GetStrings();
    record.SmartString();
    record.ToString(4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader, the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        Check<TItemPlann>(text);
    else
        Check<TItemActivity>(text);
    return 0;
}
