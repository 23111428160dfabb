// Hours typed by the user as a length of time.
#pragma once

#include "Fecha.h"

// hours × 3600 taken to the nearest millisecond, then to whole seconds (toward zero), as a span
// of the platform's date-time is read: 2.3 hours are 8280 seconds, 0.0001 hours 0 seconds.
TDuration HoursToDuration(float hours);
