/*
 * Turns amounts of time units into whole seconds, rounding to milliseconds first: 2.3 as a float
 * is slightly less, and cutting directly would give 8279 seconds, not 8280.
 */
#include "Hoursduration.h"

#include <cmath>

TDuration HoursToDuration(float hours) {
    const double milliseconds = std::round(static_cast<double>(hours) * 3600.0 * 1000.0);
    return TDuration(static_cast<int64_t>(milliseconds) / 1000);
}

bool UnitsToDuration(double amount, double factor, TDuration& out) {
    const double milliseconds = std::round(amount * factor * 1000.0);
    // Tested before the cast, which is undefined out of range: 9.2e21 milliseconds are 9.2e18
    // seconds, just under the 64-bit limit.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9.2e21) return false;
    out = TDuration(static_cast<int64_t>(milliseconds / 1000.0));
    return true;
}
