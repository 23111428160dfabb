// Number routines: tolerant text-to-number conversion and the text of an amount of time.
#pragma once

#include <cstdint>
#include <string>

// Text form of an amount of time.
enum TTimeFormat : int8_t {
    tfSmart = 0,   // "1 d 2 h 30 min 15 sec"
    tfWeeks = 1,   // " w"
    tfDays = 2,    // " d"
    tfHours = 3,   // " h"
    tfMinutes = 4, // " m"
    tfSeconds = 5  // " s"
};

// Reads a number with the decimal separator "."; when that fails and the text holds a ".",
// the first "." is replaced by "," and the text read again (a failure then throws
// EConvertError). A text without "." that does not convert gives `def`.
double StrToDoubleDef(const std::string& text, double def);

// Text of an amount of time, in hours or in seconds. Values outside TTimeFormat give the smart form.
std::string usrFormatTime(double hours, TTimeFormat format);
std::string usrFormatTime(int64_t seconds, TTimeFormat format);
