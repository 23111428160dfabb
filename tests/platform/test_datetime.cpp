/*
 * Pins down the calendar arithmetic and the texts of TDateTime, a count of days whose whole part
 * is the date and whose fraction is the time of day. The tests go from encoding through ISO weeks
 * and month steps to formatting and parsing, with Spanish names and the day before the month.
 * Reading a date without a year depends on the current one, so that test fixes the clock first.
 */
#include "Datetime.h"
#include "Sysutils.h"
#include "Testsupport.h"

#include <gtest/gtest.h>

TEST(DateTime, EncodesAndDecodesTheCalendar) {
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2 and, 31 and 28 days later, 1 March is
    // day 61.
    EXPECT_EQ(EncodeDate(1899, 12, 30).Val(), 0.0);
    EXPECT_EQ(EncodeDate(2006, 1, 1).Val(), 38718.0);
    EXPECT_EQ(EncodeDate(1900, 3, 1).Val(), 61.0);
    unsigned short y, m, d, h, n, s, z;
    // The fraction .75 is 18 of the 24 hours.
    DecodeDate(TDateTime(38718.75), y, m, d);
    DecodeTime(TDateTime(38718.75), h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{2006, 1, 1, 18, 0, 0, 0}));
    // 999 ms stay in the decoded milliseconds; the seconds are not rounded up.
    DecodeTime(EncodeDateTime(2006, 1, 1, 12, 30, 45, 999), h, n, s, z);
    EXPECT_EQ((std::vector<int>{h, n, s, z}), (std::vector<int>{12, 30, 45, 999}));
    TDateTime out;
    EXPECT_FALSE(TryEncodeDate(2006, 2, 29, out));
    EXPECT_TRUE(TryEncodeDate(2004, 2, 29, out));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// Monday is day 1 and Sunday day 7, and a week belongs to the year that holds its Thursday. So 1
// January 2006, a Sunday, still lies in week 52 of 2005, while 29 December 2008 already opens week
// 1 of 2009.
TEST(DateTime, WeeksFollowIso) {
    struct Case {
        int y, m, d, dow, week;
    } cases[] = {
        {2006, 1, 1, 7, 52},  {2005, 12, 26, 1, 52}, {2006, 1, 2, 1, 1},
        {2004, 12, 31, 5, 53}, {2008, 12, 29, 1, 1}, {2026, 12, 14, 1, 51},
    };
    for (const Case& c : cases) {
        TDateTime dt = EncodeDate(c.y, c.m, c.d);
        EXPECT_EQ(DayOfTheWeek(dt), c.dow) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(WeekOfTheYear(dt), c.week) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(DateTime, MonthStepsClampTheDayAndKeepTheTime) {
    TDateTime jan31 = EncodeDateTime(2006, 1, 31, 10, 15, 0, 0);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", IncMonth(jan31)), "28/02/2006 10:15");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", IncMonth(EncodeDate(2004, 1, 31))), "29/02/2004");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", IncYear(EncodeDate(2004, 2, 29))), "28/02/2005");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", IncMonth(EncodeDate(2006, 1, 15), -2)), "15/11/2005");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", EndOfTheWeek(EncodeDate(2006, 1, 4))), "08/01/2006 23:59:59");
    // 8 January 2006 is a Sunday, the last day of its week, so the start lies six days back.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", StartOfTheWeek(EncodeDate(2006, 1, 8))), "02/01/2006");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", EndOfTheMonth(EncodeDate(2006, 2, 10))), "28/02/2006 23:59:59");
}

TEST(DateTime, FormatsPatterns) {
    TDateTime dt = EncodeDateTime(2006, 1, 4, 9, 5, 7, 0);  // a Wednesday
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"dd/mm/yyyy hh:mm", "04/01/2006 09:05"},
        {"d/m/yy h:n", "4/1/06 9:5"},
        {"ddd d mmmm", "mié 4 enero"},
        {"dddd", "miércoles"},
        {" mmm - ", " ene - "},
        {"hh:mm:ss", "09:05:07"},
        {"hh nn mm", "09 05 01"},  // "mm" after a minute code is the month again
        {"yyyy-mm-dd", "2006-01-04"},
        {"'hoy' dd", "hoy 04"},
        {"c", "04/01/2006 09:05:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, dt), c.text) << c.pattern;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2006, 1, 4)), "04/01/2006");
    // A whole number of days has no fraction, hence midnight.
    EXPECT_EQ(TimeToStr(TDateTime(1.0)), "00:00:00");
}

TEST(DateTime, ReadsDatesAndTimes) {
    // "5/3" takes its year from the clock, here 2026; a time alone lands on day 0.
    FixedClock clock(EncodeDate(2026, 6, 1));
    struct Case {
        const char* text;
        const char* expected;  // formatted "dd/mm/yyyy hh:nn:ss", or null when it must fail
    } cases[] = {
        {"01/01/2006", "01/01/2006 00:00:00"},
        {"1/1/2006 12:30", "01/01/2006 12:30:00"},
        {" 31/12/2006 23:59:59 ", "31/12/2006 23:59:59"},
        {"5/3/06", "05/03/2006 00:00:00"},
        {"5/3/80", "05/03/1980 00:00:00"},
        {"5/3", "05/03/2026 00:00:00"},
        {"12:30", "30/12/1899 12:30:00"},
        {"31/02/2006", nullptr},
        {"abc", nullptr},
        {"", nullptr},
        {"01/01/2006 25:00", nullptr},
        {"01-01-2006", nullptr},
    };
    for (const Case& c : cases) {
        TDateTime dt;
        bool ok = TryStrToDateTime(c.text, dt);
        // A null text means the parse must fail, and dt is then not looked at.
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.text;
            continue;
        }
        ASSERT_TRUE(ok) << c.text;
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", dt), c.expected) << c.text;
    }
    EXPECT_THROW(StrToDateTime("xx"), EConvertError);
}

TEST(DateTime, ClockCanBeFixed) {
    {
        // The clock is fixed only within this block; the check after it needs the machine's own
        // time back.
        FixedClock clock(EncodeDateTime(2006, 1, 1, 12, 0, 0, 0));
        EXPECT_EQ(Date().Val(), 38718.0);
        EXPECT_EQ(Now().Val(), 38718.5);
    }
    EXPECT_GT(YearOf(Now()), 2020);
}
