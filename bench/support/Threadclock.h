// The thread's processor time and the median of repeated measures: what the ratios of the
// benchmarks are made of, so that other work on the machine weighs little on either side.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace benchsupport {

// Processor seconds of the calling thread so far.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median of the values (the upper one of the middle two for an even count); 0 for none.
inline double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Runs both sides of a comparison, `a` first at one call and `b` first at the next (`swapped`
// keeps the turn), so that neither side always finds the caches as the other left them.
template <class A, class B> void RunAlternating(bool& swapped, A&& a, B&& b) {
    if (swapped) {
        b();
        a();
    } else {
        a();
        b();
    }
    swapped = !swapped;
}

} // namespace benchsupport
