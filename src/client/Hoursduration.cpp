#include "Hoursduration.h"

#include <cmath>

TDuration HoursToDuration(float hours) {
    const double milliseconds = std::round(static_cast<double>(hours) * 3600.0 * 1000.0);
    return TDuration(static_cast<int64_t>(milliseconds) / 1000);
}
