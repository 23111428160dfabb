// Platform date-time: a count of days since 30/12/1899 00:00 held in a double,
// the whole part being the day and the fraction the time of day.
// Civil arithmetic only: no time zones, no daylight saving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TDateTime {
public:
    TDateTime() = default;
    TDateTime(double days) : m_Val(days) {}
    operator double() const { return m_Val; }
    double Val() const { return m_Val; }

private:
    double m_Val = 0.0;
};

constexpr int32_t SecsPerDay = 86400;
// The same, for arithmetic on 64-bit second counts.
constexpr int64_t SecondsPerDay = SecsPerDay;
constexpr int64_t MSecsPerDay = 86400000;

// Calendar
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);  // throws EConvertError on a bad date
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, unsigned short& year, unsigned short& month, unsigned short& day);
// Milliseconds come from the fraction rounded to the nearest millisecond.
void DecodeTime(TDateTime dt, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec);
TDateTime DateOf(TDateTime dt);  // whole days, truncated toward zero
TDateTime TimeOf(TDateTime dt);  // time-of-day fraction (non-negative)

int DayOfTheWeek(TDateTime dt);   // 1 Monday .. 7 Sunday
int WeekOfTheYear(TDateTime dt);  // ISO 8601 week number, 1..53
int WeekOfTheYear(TDateTime dt, int& isoYear);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);

// Month and year steps keep the time of day and clamp the day to the month's last day.
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncYear(TDateTime dt, int years = 1);

TDateTime StartOfTheWeek(TDateTime dt);   // Monday 00:00
TDateTime EndOfTheWeek(TDateTime dt);     // Sunday 23:59:59.999
TDateTime StartOfTheMonth(TDateTime dt);  // 00:00
TDateTime EndOfTheMonth(TDateTime dt);    // 23:59:59.999
TDateTime StartOfTheYear(TDateTime dt);
TDateTime EndOfTheYear(TDateTime dt);
TDateTime EndOfTheDay(TDateTime dt);

// Clock: every "now" and "today" of the system goes through here, so tests can fix it.
using TClockFunction = std::function<TDateTime()>;
TDateTime Now();
TDateTime Date();  // today at 00:00
void SetClock(TClockFunction clock);  // an empty function restores the machine's clock

// Text, with the fixed format settings (see Sysutils.h).
// Patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm, "/" and ":",
// quoted literals; "m"/"mm" right after an hour code mean minutes; "c" short date + long time.
std::string FormatDateTime(const std::string& pattern, TDateTime dt);
std::string DateToStr(TDateTime dt);      // short date
std::string TimeToStr(TDateTime dt);      // long time
std::string DateTimeToStr(TDateTime dt);  // short date, then long time unless the time is 00:00:00

// Reading: a date ("d/m/yyyy", "d/m/yy", "d/m"), optionally followed by a time
// ("h:n", "h:n:s"), or a time alone. Two-digit years lie within 50 years of the current year.
bool TryStrToDateTime(const std::string& text, TDateTime& out);
bool TryStrToDate(const std::string& text, TDateTime& out);
bool TryStrToTime(const std::string& text, TDateTime& out);
TDateTime StrToDateTime(const std::string& text);  // throws EConvertError
TDateTime StrToDate(const std::string& text);
TDateTime StrToTime(const std::string& text);
