// Any text given to the check-list selector's XML rows reader: it answers rows or throws one of
// the system's exceptions, never anything worse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Selectlistrows.h"
#include "Sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto rows = ReadSelectListRows(text);
        for (const auto& [id, name] : rows) (void)name.size();
    } catch (const Exception&) {
    }
    return 0;
}
