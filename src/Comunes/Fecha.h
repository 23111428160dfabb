// Dates and lengths of time of the time model.
//
// TFecha is an instant held as whole seconds since 30/12/1899 00:00; TDuration is a
// length of time in whole seconds with a tag byte. All arithmetic, ordering and equality
// are exact integer operations; the platform date-time (TDateTime) is used only to read
// dates, to answer calendar questions and to format text.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "Basicdefines.h"
#include "Datetime.h"

class TDuration;

class TFecha {
public:
    TFecha() = default;
    TFecha(const int64_t& seconds) : m_Value(seconds) {}
    TFecha(const TDateTime& dt);
    // Reads a date, optionally followed by a time; throws EConvertError on unreadable text.
    explicit TFecha(const std::string& text);

    void SetValue(const int64_t& seconds) { m_Value = seconds; }
    void SetValue(const TDateTime& dt);
    // Throws EConvertError on unreadable text and leaves the value unchanged.
    void SetValue(const std::string& text);

    int64_t Value() const { return m_Value; }
    explicit operator int64_t() const { return m_Value; }

    // The platform date-time of the same instant: value / 86400 from 30/12/1899 00:00 on; before it,
    // the platform's form of a day before that one (its time of day taken away from its days).
    TDateTime AsDateTime() const;
    TDateTime AsDate() const;    // 00:00 of the value's day
    double AsDays() const;       // value / 86400
    int64_t Date() const;        // 00:00 of the value's day, in seconds (rounded down)
    int64_t Hour() const;        // time of day in seconds, 0 to 86399: value - Date()
    double StartMinutes() const; // minutes since 00:00 of the value's day
    void GetDecodedDate(unsigned short& year, unsigned short& month, unsigned short& day) const;
    void GetDecodedTime(unsigned short& hour, unsigned short& min, unsigned short& sec) const;
    std::string GetString() const; // the seconds in plain decimal

    // Arithmetic
    TFecha operator+(const TDuration& d) const;
    TDuration operator-(const TFecha& other) const;
    TFecha IncDay(short n) const;
    TFecha IncHour(short n) const;
    TFecha IncDays(short code) const; // one period of a TTimesGroup code later
    // Date() of this minus Date() of other, in seconds (a multiple of 86400).
    int64_t DaysBetween(const TFecha& other) const;
    bool EqualDay(const TFecha& other) const;
    bool IsZero() const { return m_Value == 0; }
    bool Today() const; // true when the value lies on the clock's current date

    bool operator==(const TFecha& other) const = default;
    std::strong_ordering operator<=>(const TFecha& other) const = default;

    // Calendar queries, on the value's day
    int Day() const;
    int DayOfWeek() const; // 1 Monday .. 7 Sunday
    int Week() const;      // ISO 8601 week number
    int Month() const;
    int Year() const;
    TFecha StartOfWeek() const;
    TFecha StartOfMonth() const;
    TFecha StartOfYear() const;
    TFecha EndOfWeek() const;
    TFecha EndOfMonth() const;
    TFecha EndOfYear() const;
    TFecha EndOfDay() const;
    TFecha StartOfNextWeek() const;

    // Text
    std::string ToString(const std::string& format) const;
    std::string SmartString() const;

private:
    int64_t m_Value = 0;
};

class TDuration {
public:
    TDuration() = default;
    TDuration(int64_t seconds) : m_Value(seconds) {}
    TDuration(int64_t seconds, TDurationType type) : m_Value(seconds), m_Type(type) {}
    TDuration(TDateTime span);
    TDuration(short days, short hours, short minutes, short seconds);
    explicit TDuration(const TFecha& date) : m_Value(date.Value()) {}
    TDuration(const TDuration& other) = default;
    TDuration& operator=(const TDuration& other) = default;

    int64_t Value() const { return m_Value; }
    void SetValue(int64_t seconds) { m_Value = seconds; }
    void SetValue(TDateTime span);
    TDurationType Type() const { return m_Type; }

    TFecha operator+(const TFecha& date) const { return TFecha(date.Value() + m_Value); }
    TDuration operator+(const TDuration& other) const { return TDuration(m_Value + other.m_Value); }
    TDuration operator-(const TDuration& other) const { return TDuration(m_Value - other.m_Value); }

    // The tag takes no part in comparisons.
    bool operator==(const TDuration& other) const { return m_Value == other.m_Value; }
    std::strong_ordering operator<=>(const TDuration& other) const { return m_Value <=> other.m_Value; }

    double AsDays() const { return static_cast<double>(m_Value) / 86400.0; }
    double AsHoras() const { return static_cast<double>(m_Value) / 3600.0; }
    double AsMinutes() const { return static_cast<double>(m_Value) / 60.0; }

    std::string GetString() const;             // the seconds in plain decimal
    std::string GetString(short format) const; // usrFormatTime with the given TTimeFormat
    std::string GetSmartString() const;        // usrFormatTime, smart form

private:
    int64_t m_Value = 0;
    TDurationType m_Type = static_cast<TDurationType>(3);
};

inline TFecha TFecha::operator+(const TDuration& d) const {
    return TFecha(m_Value + d.Value());
}
inline TDuration TFecha::operator-(const TFecha& other) const {
    return TDuration(m_Value - other.m_Value);
}
