#include "Fecha.h"

#include <cmath>

#include "Rutinasnumbers.h"
#include "Sysutils.h"

namespace {

// 00:00 of the first whole day the seconds hold. The day of an instant before it (the first 55808
// seconds of their range) begins before them: such an instant is taken at this 00:00 by every
// question about its day.
constexpr int64_t FirstWholeDay = INT64_MIN / SecondsPerDay * SecondsPerDay;

// The seconds a date may hold, from a sum that would pass either end: held at that end.
int64_t HeldSum(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

// Whole seconds, truncated toward zero, of a number of them given as a double: held at either end
// of what they can be; 0 for no number.
int64_t HeldSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    if (seconds >= 0x1p63) return INT64_MAX;
    if (seconds < -0x1p63) return INT64_MIN;
    return static_cast<int64_t>(seconds);
}

// Whole seconds of a platform date-time: the whole days, truncated toward zero, and the
// time of day as the platform decodes it, with the milliseconds dropped. One past either end of
// the seconds (the platform's days reach further) is held at that end; no number is 0.
int64_t SecondsOf(TDateTime dt) {
    const double days = std::trunc(dt.Val());
    int64_t seconds = 0;
    if (std::isnan(days)) return 0;
    if (std::fabs(days) >= 0x1p62 ||
        __builtin_mul_overflow(static_cast<int64_t>(days), SecondsPerDay, &seconds))
        return days > 0 ? INT64_MAX : INT64_MIN;
    unsigned short h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(dt, h, n, s, ms);
    return HeldSum(seconds, h * 3600 + n * 60 + s);
}

// Whole seconds of a span of days, truncated toward zero. The span is first taken to the
// nearest millisecond, as the platform decodes a time of day, so that a span of exactly
// h:mm:ss that a double cannot hold exactly still gives its own seconds. A span whose
// milliseconds pass what they can hold is taken in seconds alone.
int64_t SpanSeconds(TDateTime span) {
    const double ms = std::round(span.Val() * static_cast<double>(MSecsPerDay));
    if (std::fabs(ms) < 0x1p63) return static_cast<int64_t>(ms) / 1000;
    return HeldSeconds(std::trunc(span.Val() * static_cast<double>(SecondsPerDay)));
}

// The instant its day is worked out from: the value itself, or 00:00 of the first whole day
// for an instant before it.
int64_t OnWholeDay(int64_t seconds) {
    return seconds < FirstWholeDay ? FirstWholeDay : seconds;
}

// The value's day: whole days since 30/12/1899, rounded down, so that an instant before that
// day's 00:00 lies on an earlier day, not on the first one.
int64_t WholeDays(int64_t seconds) {
    seconds = OnWholeDay(seconds);
    const int64_t days = seconds / SecondsPerDay;
    return seconds % SecondsPerDay < 0 ? days - 1 : days;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFecha

TFecha::TFecha(const TDateTime& dt) : m_Value(SecondsOf(dt)) {}

TFecha::TFecha(const std::string& text) : m_Value(SecondsOf(StrToDateTime(text))) {}

void TFecha::SetValue(const TDateTime& dt) {
    m_Value = SecondsOf(dt);
}

void TFecha::SetValue(const std::string& text) {
    m_Value = SecondsOf(StrToDateTime(text));
}

TDateTime TFecha::AsDateTime() const {
    const int64_t day = WholeDays(m_Value);
    if (day >= 0) return TDateTime(static_cast<double>(m_Value) / SecondsPerDay);
    // The platform holds a day before 30/12/1899 as a negative number of days with its time of day
    // taken away (-1.25 is 29/12/1899 06:00), as it reads and composes them.
    const double time = static_cast<double>(OnWholeDay(m_Value) - day * SecondsPerDay) / SecondsPerDay;
    return TDateTime(static_cast<double>(day) - time);
}

TDateTime TFecha::AsDate() const {
    return TDateTime(static_cast<double>(WholeDays(m_Value)));
}

double TFecha::AsDays() const {
    return static_cast<double>(m_Value) / SecondsPerDay;
}

int64_t TFecha::Date() const {
    return WholeDays(m_Value) * SecondsPerDay;
}

int64_t TFecha::Hour() const {
    return OnWholeDay(m_Value) - Date();
}

double TFecha::StartMinutes() const {
    return static_cast<double>(Hour()) / 60.0;
}

void TFecha::GetDecodedDate(unsigned short& year, unsigned short& month, unsigned short& day) const {
    DecodeDate(AsDateTime(), year, month, day);
}

void TFecha::GetDecodedTime(unsigned short& hour, unsigned short& min, unsigned short& sec) const {
    unsigned short ms = 0;
    DecodeTime(AsDateTime(), hour, min, sec, ms);
}

std::string TFecha::GetString() const {
    return std::to_string(m_Value);
}

TFecha TFecha::IncDay(short n) const {
    return TFecha(HeldSum(m_Value, static_cast<int64_t>(n) * SecondsPerDay));
}

TFecha TFecha::IncHour(short n) const {
    return TFecha(HeldSum(m_Value, static_cast<int64_t>(n) * 3600));
}

TFecha TFecha::IncDays(short code) const {
    switch (code) {
    case 2:
        return IncDay(7);
    case 3:
        return TFecha(IncMonth(AsDateTime(), 1));
    case 4:
        return TFecha(IncYear(AsDateTime(), 1));
    case 5:
        return IncDay(14);
    case 6:
        return TFecha(IncMonth(AsDateTime(), 3));
    default:
        return IncDay(1);
    }
}

int64_t TFecha::DaysBetween(const TFecha& other) const {
    // Days nearly the whole range of the seconds apart: held at the farthest whole day.
    int64_t between = 0;
    if (__builtin_sub_overflow(Date(), other.Date(), &between))
        return Date() > 0 ? -FirstWholeDay : FirstWholeDay;
    return between;
}

bool TFecha::EqualDay(const TFecha& other) const {
    return Date() == other.Date();
}

bool TFecha::Today() const {
    return Date() == TFecha(::Date()).Date();
}

int TFecha::Day() const {
    return DayOf(AsDate());
}

int TFecha::DayOfWeek() const {
    return DayOfTheWeek(AsDate());
}

int TFecha::Week() const {
    return WeekOfTheYear(AsDate());
}

int TFecha::Month() const {
    return MonthOf(AsDate());
}

int TFecha::Year() const {
    return YearOf(AsDate());
}

TFecha TFecha::StartOfWeek() const {
    return TFecha(StartOfTheWeek(AsDate()));
}

TFecha TFecha::StartOfMonth() const {
    return TFecha(StartOfTheMonth(AsDate()));
}

TFecha TFecha::StartOfYear() const {
    return TFecha(StartOfTheYear(AsDate()));
}

TFecha TFecha::EndOfWeek() const {
    return TFecha(EndOfTheWeek(AsDate()));
}

TFecha TFecha::EndOfMonth() const {
    return TFecha(EndOfTheMonth(AsDate()));
}

TFecha TFecha::EndOfYear() const {
    return TFecha(EndOfTheYear(AsDate()));
}

TFecha TFecha::EndOfDay() const {
    return TFecha(EndOfTheDay(AsDate()));
}

TFecha TFecha::StartOfNextWeek() const {
    // ISO weeks start on Monday, each with a number of its own: the Monday seven days on.
    return StartOfWeek().IncDay(7);
}

std::string TFecha::ToString(const std::string& format) const {
    return FormatDateTime(format, AsDateTime());
}

std::string TFecha::SmartString() const {
    if (m_Value <= SecondsPerDay) return TimeToStr(AsDateTime());
    return DateTimeToStr(AsDateTime());
}

// ---------------------------------------------------------------------------------------------
// TDuration

TDuration::TDuration(TDateTime span) : m_Value(SpanSeconds(span)) {}

TDuration::TDuration(short days, short hours, short minutes, short seconds)
    : m_Value(static_cast<int64_t>(days) * SecondsPerDay + static_cast<int64_t>(hours) * 3600 +
              static_cast<int64_t>(minutes) * 60 + seconds) {}

void TDuration::SetValue(TDateTime span) {
    m_Value = SpanSeconds(span);
}

std::string TDuration::GetString() const {
    return std::to_string(m_Value);
}

std::string TDuration::GetString(short format) const {
    // Any value outside the known forms gives the smart form.
    const TTimeFormat form =
        (format >= tfSmart && format <= tfSeconds) ? static_cast<TTimeFormat>(format) : tfSmart;
    return usrFormatTime(m_Value, form);
}

std::string TDuration::GetSmartString() const {
    return usrFormatTime(m_Value, tfSmart);
}
