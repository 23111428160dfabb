/*
 * Turns text into numbers, accepting either decimal separator, and amounts of time into text. Both
 * forms of usrFormatTime work in hours: seconds are converted first, then a fixed unit is printed
 * with two decimals or the amount is split into days, hours, minutes and seconds.
 */
#include "Rutinasnumbers.h"

#include <cmath>

#include "Sysutils.h"

double StrToDoubleDef(const std::string& text, double def) {
    double value = 0.0;
    if (TryStrToFloat(text, value)) return value;
    size_t dot = text.find('.');
    if (dot == std::string::npos) return def;
    std::string other = text;
    // Only the first "." changes: "1.234.5" is retried as "1,234.5".
    other[dot] = ',';
    return StrToFloat(other); // a failure here reaches the caller
}

namespace {

// "1 d 2 h 30 min 15 sec": each part that is not zero.
std::string SmartTime(double hours) {
    std::string sign;
    if (hours < 0) {
        sign = "-";
        hours = -hours;
    }
    constexpr int64_t msPerDay = 86400000;
    double ms = std::round(hours * 3600000.0);
    // NaN, infinities and amounts near the int64_t limit cannot be cast below, so they are printed
    // as plain hours.
    if (!std::isfinite(ms) || ms > 9.2e18)
        return sign + FloatToStrF(hours, TFloatFormat::ffFixed, 10, 2) + " h";
    int64_t total = static_cast<int64_t>(ms);
    int64_t days = total / msPerDay;
    int64_t rest = total % msPerDay;
    int64_t hour = rest / 3600000;
    int64_t min = rest / 60000 % 60;
    int64_t sec = rest / 1000 % 60;
    int64_t msec = rest % 1000;
    if (msec > 500) ++sec;
    // Above 30 the seconds round up to a minute: 23 h 59 min 45 s carries through to "1 d ".
    if (sec > 30) {
        ++min;
        sec = 0;
    }
    // Carry a full minute count into the hour and a full day.
    if (min == 60) {
        min = 0;
        ++hour;
    }
    if (hour == 24) {
        hour = 0;
        ++days;
    }
    std::string text;
    if (days > 0) text += std::to_string(days) + " d ";
    if (hour != 0) text += std::to_string(hour) + " h ";
    if (min != 0) text += std::to_string(min) + " min ";
    if (sec != 0) text += std::to_string(sec) + " sec";
    // An amount that rounds to nothing gives empty text, without a lone "-".
    return text.empty() ? text : sign + text;
}

} // namespace

std::string usrFormatTime(double hours, TTimeFormat format) {
    switch (format) {
    case tfWeeks:
        return FloatToStrF(hours / 168.0, TFloatFormat::ffFixed, 10, 2) + " w";
    case tfDays:
        return FloatToStrF(hours / 24.0, TFloatFormat::ffFixed, 10, 2) + " d";
    case tfHours:
        return FloatToStrF(hours, TFloatFormat::ffFixed, 10, 2) + " h";
    case tfMinutes:
        return FloatToStrF(hours * 60.0, TFloatFormat::ffFixed, 10, 2) + " m";
    case tfSeconds:
        return FloatToStrF(hours * 3600.0, TFloatFormat::ffFixed, 10, 2) + " s";
    default:
        return SmartTime(hours);
    }
}

std::string usrFormatTime(int64_t seconds, TTimeFormat format) {
    // Dividing as double keeps the fraction: 5400 seconds are 1.5 hours.
    return usrFormatTime(static_cast<double>(seconds) / 3600.0, format);
}
