// The names proposed for the copies of a replicated object: a base name followed by "_" and
// consecutive numbers, and the list the user hands back (one name per line).
#pragma once

#include <string>
#include <vector>

namespace ReplicaSeries {

// The last number of a series of `copies` numbers starting at `first`.
int Last(int copies, int first);
// base_first, base_first+1, ... (`copies` names; none for a count below 1).
std::vector<std::string> Build(const std::string& base, int copies, int first);
// Why a base name is refused (an empty one, or blanks only: every copy would be coded "_n"), or
// empty when it serves.
std::string BaseRefusal(const std::string& base);
// The lines that are not empty, in order.
std::vector<std::string> Names(const std::vector<std::string>& lines);

} // namespace ReplicaSeries
