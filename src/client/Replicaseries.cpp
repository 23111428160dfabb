/*
 * Builds and checks the numbered names for copies of an object, keeping no state between calls.
 */
#include "Replicaseries.h"

#include "Sysutils.h"
#include "Translate.h"

namespace ReplicaSeries {

int Last(int copies, int first) {
    return first + copies - 1;
}

// Build("A", 3, 5) gives A_5, A_6 and A_7. The test for a count below 1 must precede reserve,
// where a negative count would become a huge size.
std::vector<std::string> Build(const std::string& base, int copies, int first) {
    std::vector<std::string> names;
    if (copies < 1) return names;
    names.reserve(static_cast<size_t>(copies));
    for (int i = 0; i < copies; ++i)
        names.push_back(base + "_" + std::to_string(first + i));
    return names;
}

std::string BaseRefusal(const std::string& base) {
    if (!Trim(base).empty()) return {};
    return Transport::Translate("Debe indicar el nombre base de las copias");
}

// A line of blanks is kept, as only empty ones are dropped.
std::vector<std::string> Names(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines)
        if (!line.empty()) names.push_back(line);
    return names;
}

} // namespace ReplicaSeries
