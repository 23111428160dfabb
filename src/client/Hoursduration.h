// Hours typed by the user as a length of time.
#pragma once

#include "Fecha.h"

// hours × 3600 taken to the nearest millisecond, then to whole seconds (toward zero), as a span
// of the platform's date-time is read: 2.3 hours are 8280 seconds, 0.0001 hours 0 seconds.
TDuration HoursToDuration(float hours);

// An amount of a unit (its factor in seconds) as a length of time, taken to the nearest
// millisecond, then to whole seconds: 1.13 hours are 4068 seconds. False (out unchanged) for a
// result that is not a number or does not fit 64-bit seconds.
bool UnitsToDuration(double amount, double factor, TDuration& out);
