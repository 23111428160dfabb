/*
 * Pins down the arithmetic, calendar and text rules of TFecha, an instant held as signed whole
 * seconds from 30/12/1899 00:00, and of TDuration, a signed count of seconds carrying a type.
 * Expected instants come either from raw second counts or from At(), which goes through the
 * platform's EncodeDateTime, so the two ways of reaching a value check each other. Conversions to
 * and from TDateTime, where days are a double, get the closest attention because rounding and
 * negative days can lose a second or a day there. The tests share no state except the replaceable
 * clock, which FechaClock puts back after its test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "Datetime.h"
#include "Fecha.h"
#include "Sysutils.h"

namespace {

// Passes zero milliseconds, so the value holds exactly the second asked for and no expectation
// built with it depends on how fractions are dropped.
TFecha At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, s, 0));
}

// 1 January 2006 12:30:45
constexpr int64_t kNewYear2006 = 38718LL * 86400 + 45045;

class FechaClock : public ::testing::Test {
protected:
    // Runs even when an assertion fails, so the fixed time a test installs cannot leak into later
    // tests that ask for the current day.
    void TearDown() override { SetClock({}); }
};

} // namespace

TEST(Fecha, FromDateTimeKeepsWholeSecondsAndDropsMilliseconds) {
    EXPECT_EQ(TFecha(EncodeDateTime(2006, 1, 1, 12, 30, 45, 0)).Value(), kNewYear2006);
    // Rounding would give 12:30:46 here and, in the 23:59:59.999 case below, 00:00 of the next
    // day; dropping the fraction keeps both the second and the day.
    EXPECT_EQ(TFecha(EncodeDateTime(2006, 1, 1, 12, 30, 45, 999)).Value(), kNewYear2006);
    EXPECT_EQ(TFecha(EncodeDateTime(2006, 1, 1, 23, 59, 59, 999)).Value(), 38718LL * 86400 + 86399);

    TFecha f(kNewYear2006);
    EXPECT_EQ(TFecha(f.AsDateTime()).Value(), kNewYear2006);
    EXPECT_DOUBLE_EQ(f.AsDateTime().Val(), static_cast<double>(kNewYear2006) / 86400.0);
    EXPECT_DOUBLE_EQ(f.AsDate().Val(), 38718.0);
    EXPECT_DOUBLE_EQ(f.AsDays(), static_cast<double>(kNewYear2006) / 86400.0);

    TFecha g;
    g.SetValue(EncodeDateTime(2006, 1, 1, 12, 30, 45, 500));
    EXPECT_EQ(g, f);
}

TEST(Fecha, EverySecondOfADayRoundTrips) {
    // The time of day must survive AsDateTime and back for every second, also on a day before
    // 30/12/1899 (28/12/1899).
    for (const int64_t day : {38718LL * 86400, -2LL * 86400}) {
        for (int64_t s = 0; s < 86400; ++s) {
            const TFecha f(day + s);
            // ASSERT stops at the first bad second; EXPECT could print up to 172800 failures.
            ASSERT_EQ(TFecha(f.AsDateTime()).Value(), day + s) << day << " " << s;
        }
    }
}

// An instant before 30/12/1899 00:00, read from its text, is told on its own day at its own time
// and goes back to the platform's date-time of the same instant (a time-clock mark of 29/02/0024
// 06:00 was shown, and stored, as 01/03/0024 18:00).
TEST(Fecha, AnInstantBeforeTheFirstDayKeepsItsDayAndTime) {
    struct TCase {
        const char* Text;
        int Year, Month, Day;
        int64_t Hour; // seconds of its time of day
    };
    const TCase cases[] = {
        {"29/12/1899 23:59:59", 1899, 12, 29, 86399},
        {"28/12/1899 06:00:00", 1899, 12, 28, 6 * 3600},
        {"29/02/0024 06:00:00", 24, 2, 29, 6 * 3600},
        {"01/01/0001 12:30:45", 1, 1, 1, 45045},
    };
    for (const TCase& c : cases) {
        const TFecha f{std::string(c.Text)};
        EXPECT_EQ(f.ToString("dd/mm/yyyy hh:nn:ss"), c.Text);
        // The platform's date-time counts the time of day forward from a negative day: 28/12/1899
        // 06:00 is -2.25. The seconds held are -2 * 86400 + 21600 = -151200, and dividing them by
        // 86400 gives -1.75, which the platform reads as 29/12/1899 18:00. The day and the time
        // must therefore be split before the double is built.
        EXPECT_EQ(f.AsDateTime().Val(), StrToDateTime(c.Text).Val()) << c.Text;
        EXPECT_EQ(TFecha(f.AsDateTime()), f) << c.Text;
        EXPECT_EQ(f.Hour(), c.Hour) << c.Text;
        EXPECT_EQ(TFecha(f.AsDate()).Value(), f.Date()) << c.Text;
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        EXPECT_EQ((std::array<int, 3>{f.Year(), f.Month(), f.Day()}),
                  (std::array<int, 3>{c.Year, c.Month, c.Day}))
            << c.Text;
    }
}

TEST(Fecha, DefaultAndIntegerValues) {
    TFecha zero;
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.Value(), 0);
    // The explicit int64_t selects the constructor that takes seconds, as opposed to the ones
    // taking a date-time or a text.
    TFecha f(int64_t{12345});
    EXPECT_FALSE(f.IsZero());
    EXPECT_EQ(static_cast<int64_t>(f), 12345);
    EXPECT_EQ(f.GetString(), "12345");
    f.SetValue(int64_t{-7});
    EXPECT_EQ(f.GetString(), "-7");
}

TEST(Fecha, ReadsTextAndKeepsValueOnError) {
    EXPECT_EQ(TFecha(std::string("01/01/2006 12:30:45")).Value(), kNewYear2006);
    // A text with no time of day is read as 00:00 of that day.
    EXPECT_EQ(TFecha(std::string("1/1/2006")).Value(), 38718LL * 86400);

    EXPECT_THROW(TFecha(std::string("no es una fecha")), EConvertError);
    TFecha f(kNewYear2006);
    // There is no day 32, so the reading fails; the new value may be stored only after the whole
    // text has been read, or the old one would be lost.
    EXPECT_THROW(f.SetValue(std::string("32/01/2006")), EConvertError);
    EXPECT_EQ(f.Value(), kNewYear2006);
    f.SetValue(std::string("02/01/2006 08:00"));
    EXPECT_EQ(f, At(2006, 1, 2, 8));
}

TEST(Fecha, DayAndTimeParts) {
    const TFecha f(kNewYear2006);
    EXPECT_EQ(f.Date(), 38718LL * 86400);
    // Hour() gives the seconds since 00:00, not the hour number: 12:30:45 is 45045. StartMinutes()
    // is the same quantity in minutes with its fraction, 750.75.
    EXPECT_EQ(f.Hour(), 45045);
    EXPECT_DOUBLE_EQ(f.StartMinutes(), 45045.0 / 60.0);

    unsigned short y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    f.GetDecodedDate(y, m, d);
    f.GetDecodedTime(h, n, s);
    EXPECT_EQ((std::array<int, 6>{y, m, d, h, n, s}), (std::array<int, 6>{2006, 1, 1, 12, 30, 45}));
}

TEST(Fecha, DaysBetweenAndEqualDayLookAtWholeDays) {
    const TFecha later = At(2006, 1, 3, 0, 10);
    const TFecha earlier = At(2006, 1, 1, 23, 50);
    // The result is in seconds but counts calendar days. The instants are 24 h 20 min apart (87600
    // s), yet the days run from the 1st to the 3rd, which gives 2 * 86400 = 172800.
    EXPECT_EQ(later.DaysBetween(earlier), 172800);
    EXPECT_EQ(earlier.DaysBetween(later), -172800);
    EXPECT_TRUE(At(2006, 1, 1, 0, 0).EqualDay(At(2006, 1, 1, 23, 59, 59)));
    // One second apart, but on either side of midnight.
    EXPECT_FALSE(At(2006, 1, 1, 23, 59, 59).EqualDay(At(2006, 1, 2)));
}

TEST(Fecha, ArithmeticAndOrdering) {
    const TFecha a = At(2006, 1, 1, 8);
    const TFecha b = At(2006, 1, 1, 17, 30);
    EXPECT_EQ((b - a).Value(), 34200);
    // A difference starts with the default type; nothing about its origin is recorded.
    EXPECT_EQ((b - a).Type(), dtDefault);
    EXPECT_LT((a - b), TDuration(0));
    EXPECT_EQ(a + (b - a), b);
    EXPECT_EQ(TDuration(3600) + a, At(2006, 1, 1, 9));
    EXPECT_EQ(a.IncHour(-9), At(2005, 12, 31, 23));
    EXPECT_EQ(a.IncDay(-1), At(2005, 12, 31, 8));
    // 365 days reach 01/01/2007 and the remaining 35 reach 5 February.
    EXPECT_EQ(a.IncDay(400), At(2007, 2, 5, 8));

    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && a == a);
    EXPECT_TRUE(TFecha(int64_t{-1}) < TFecha());
}

// The code picks the period: 2 is a week, 5 two weeks, 3 a month, 6 three months, 4 a year, and
// the other codes tried (0, 1, 7, -3) step one day. Steps by months or years keep the day number
// when the target month has it and otherwise stop at that month's last day, so 30/11/2006 plus
// three months is 28/02/2007. The time of day is kept throughout.
TEST(Fecha, IncDaysStepsOnePeriod) {
    struct Case {
        TFecha from;
        short code;
        TFecha expected;
    };
    const Case cases[] = {
        {At(2006, 1, 31, 10, 15, 20), 0, At(2006, 2, 1, 10, 15, 20)},
        {At(2006, 1, 31, 10, 15, 20), 1, At(2006, 2, 1, 10, 15, 20)},
        {At(2006, 1, 31, 10, 15, 20), 7, At(2006, 2, 1, 10, 15, 20)},
        {At(2006, 1, 31, 10, 15, 20), -3, At(2006, 2, 1, 10, 15, 20)},
        {At(2006, 1, 31, 10, 15, 20), 2, At(2006, 2, 7, 10, 15, 20)},
        {At(2006, 1, 31, 10, 15, 20), 5, At(2006, 2, 14, 10, 15, 20)},
        {At(2006, 1, 31, 10, 15, 20), 3, At(2006, 2, 28, 10, 15, 20)},
        {At(2008, 1, 31, 23, 59, 59), 3, At(2008, 2, 29, 23, 59, 59)},
        {At(2006, 12, 15), 3, At(2007, 1, 15)},
        {At(2008, 2, 29, 6), 4, At(2009, 2, 28, 6)},
        {At(2006, 11, 30, 7, 7, 7), 6, At(2007, 2, 28, 7, 7, 7)},
        {At(2006, 1, 1), 6, At(2006, 4, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.IncDays(c.code), c.expected)
            << c.from.ToString("dd/mm/yyyy hh:nn:ss") << " code " << c.code << " gave "
            << c.from.IncDays(c.code).ToString("dd/mm/yyyy hh:nn:ss");
    }
}

TEST(Fecha, CalendarQueries) {
    const TFecha wed = At(2006, 1, 4, 13, 20);
    EXPECT_EQ(wed.Day(), 4);
    // Days of the week run from Monday as 1 to Sunday as 7.
    EXPECT_EQ(wed.DayOfWeek(), 3);
    EXPECT_EQ(wed.Week(), 1);
    EXPECT_EQ(wed.Month(), 1);
    EXPECT_EQ(wed.Year(), 2006);
    EXPECT_EQ(wed.StartOfWeek(), At(2006, 1, 2));
    // Ends of periods are inclusive: the last second of the last day, not 00:00 of the day after.
    EXPECT_EQ(wed.EndOfWeek(), At(2006, 1, 8, 23, 59, 59));
    EXPECT_EQ(wed.StartOfMonth(), At(2006, 1, 1));
    EXPECT_EQ(wed.EndOfMonth(), At(2006, 1, 31, 23, 59, 59));
    EXPECT_EQ(wed.StartOfYear(), At(2006, 1, 1));
    EXPECT_EQ(wed.EndOfYear(), At(2006, 12, 31, 23, 59, 59));
    EXPECT_EQ(wed.EndOfDay(), At(2006, 1, 4, 23, 59, 59));
    EXPECT_EQ(wed.StartOfNextWeek(), At(2006, 1, 9));

    const TFecha sun = At(2006, 1, 8, 23, 59, 59);
    EXPECT_EQ(sun.DayOfWeek(), 7);
    // Sunday closes its week, so the start lies six days back; counting weeks from Sunday would
    // give 8 January instead.
    EXPECT_EQ(sun.StartOfWeek(), At(2006, 1, 2));
    EXPECT_EQ(sun.StartOfNextWeek(), At(2006, 1, 9));

    // 1 January 2006 is a Sunday of ISO week 52 of 2005; 31 December 2008 is in week 1 of 2009.
    const TFecha newYear = At(2006, 1, 1, 12);
    EXPECT_EQ(newYear.Week(), 52);
    EXPECT_EQ(newYear.StartOfWeek(), At(2005, 12, 26));
    EXPECT_EQ(newYear.StartOfNextWeek(), At(2006, 1, 2));
    EXPECT_EQ(At(2008, 12, 31).Week(), 1);
    // A Friday in the last week of a year with 53 ISO weeks; the next Monday is already 3 January
    // 2005.
    EXPECT_EQ(At(2004, 12, 31).Week(), 53);
    EXPECT_EQ(At(2004, 12, 31).StartOfNextWeek(), At(2005, 1, 3));
    EXPECT_EQ(At(2008, 2, 10).EndOfMonth(), At(2008, 2, 29, 23, 59, 59));
}

// The seconds a date holds reach far past any calendar, and a planned item's text may give any of
// them: at both ends of their range every question is answered without overflowing (the sanitizer
// build stops on an overflow). An instant before the first whole day the seconds hold (the day
// whose 00:00 they cannot hold) is taken at 00:00 of that whole day; a step or a conversion that
// would pass either end stops there.
TEST(Fecha, BothEndsOfTheSecondsAnswerWithoutOverflowing) {
    constexpr int64_t kFirst = INT64_MIN, kLast = INT64_MAX;
    // INT64_MIN lies 55808 seconds before this midnight, so the day it falls in would begin below
    // what int64_t can hold.
    constexpr int64_t kFirstDay = -106751991167300LL * 86400; // 00:00 of the first whole day
    // INT64_MAX is 55807 seconds past this midnight, at 15:30:07, so the last day is cut short.
    constexpr int64_t kLastDay = 106751991167300LL * 86400;   // 00:00 of the last day
    struct TCase {
        int64_t Value, Date, Hour;
    };
    // The first two values belong to the incomplete first day and are answered as kFirstDay at
    // 00:00. From kFirstDay onwards the usual split into day and seconds applies.
    const TCase cases[] = {{kFirst, kFirstDay, 0},    {kFirstDay - 1, kFirstDay, 0},
                           {kFirstDay, kFirstDay, 0}, {kFirstDay + 3600, kFirstDay, 3600},
                           {kLastDay, kLastDay, 0},   {kLast, kLastDay, kLast - kLastDay}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        const TFecha f(c.Value);
        EXPECT_EQ(f.Date(), c.Date);
        EXPECT_EQ(f.Hour(), c.Hour);
        EXPECT_DOUBLE_EQ(f.StartMinutes(), static_cast<double>(c.Hour) / 60.0);
        // A day count near 1.07e14 is below 2^53, so the double holds it exactly. Fractions of a
        // day at that size move in steps of 1/64, or 1350 seconds, which is why the next check
        // compares the day alone.
        EXPECT_EQ(TFecha(f.AsDate()).Value(), c.Date);
        // So far from 1899 a double keeps the day but not every second of it.
        EXPECT_EQ(TFecha(f.AsDateTime()).Date(), c.Date);
        EXPECT_TRUE(f.EqualDay(TFecha(c.Date)));
        EXPECT_EQ(f.DaysBetween(TFecha(c.Date)), 0);
        EXPECT_FALSE(f.Today());
        // Days of the calendar's arithmetic stay on the side of the seconds they came from.
        for (const TFecha& day : {f.StartOfWeek(), f.EndOfWeek(), f.EndOfDay(), f.StartOfNextWeek()})
            EXPECT_EQ(day.Value() < 0, c.Value < 0) << day.Value();
        // What the calendar says of such a day does not matter: only that it is said.
        unsigned short y = 0, m = 0, d = 0;
        f.GetDecodedDate(y, m, d);
        f.GetDecodedTime(y, m, d);
        (void)(f.Day() + f.DayOfWeek() + f.Week() + f.Month() + f.Year() + f.AsDays());
        EXPECT_FALSE(f.ToString("dddd dd/mm/yyyy hh:nn:ss").empty());
        EXPECT_FALSE(f.SmartString().empty());
        // One code for each period length; the results are discarded because finishing without an
        // overflow is what counts.
        for (short code : {0, 2, 3, 4, 5, 6})
            f.IncDays(code);
        // These four may raise EConvertError for a year out of range, which is accepted; another
        // kind of exception would still fail the test.
        for (auto query :
             {&TFecha::StartOfMonth, &TFecha::StartOfYear, &TFecha::EndOfMonth, &TFecha::EndOfYear}) {
            try {
                (f.*query)();
            } catch (const EConvertError&) {
                // a year the platform's dates do not hold
            }
        }
    }
    EXPECT_EQ(TFecha(kFirst).IncDay(-1).Value(), kFirst);
    EXPECT_EQ(TFecha(kFirst).IncHour(-1).Value(), kFirst);
    EXPECT_EQ(TFecha(kLast).IncDay(1).Value(), kLast);
    EXPECT_EQ(TFecha(kLast).IncHour(1).Value(), kLast);
    EXPECT_EQ(TFecha(kLast).IncDays(2).Value(), kLast);
    // The day's 23:59:59 would be kLastDay + 86399, beyond kLast, so the end of the day is the
    // last second that exists.
    EXPECT_EQ(TFecha(kLast).EndOfDay().Value(), kLast);
    // The true distance, twice kLastDay, does not fit in int64_t. The answer stops at the largest
    // whole number of days that does, so it remains a multiple of 86400, unlike the steps above,
    // which stop at kLast itself.
    EXPECT_EQ(TFecha(kLast).DaysBetween(TFecha(kFirst)), kLastDay);
    EXPECT_EQ(TFecha(kFirst).DaysBetween(TFecha(kLast)), kFirstDay);
    // Converting a double outside the range of int64_t is undefined in C++, so the limits must be
    // applied before the cast. NaN compares false with both limits and needs its own case, which
    // gives 0.
    EXPECT_EQ(TFecha(TDateTime(1e300)).Value(), kLast);
    EXPECT_EQ(TFecha(TDateTime(-1e300)).Value(), kFirst);
    EXPECT_EQ(TFecha(TDateTime(std::nan(""))).Value(), 0);
    EXPECT_EQ(TDuration(TDateTime(1e300)).Value(), kLast);
    EXPECT_EQ(TDuration(TDateTime(-1e300)).Value(), kFirst);
    EXPECT_EQ(TDuration(TDateTime(std::nan(""))).Value(), 0);
}

TEST_F(FechaClock, TodayFollowsTheClock) {
    // An evening hour shows that Today() compares days: both 00:00 and 23:59:59 of the 15th count,
    // while the seconds just outside do not.
    SetClock([] { return EncodeDateTime(2006, 3, 15, 18, 45, 0, 0); });
    EXPECT_TRUE(At(2006, 3, 15).Today());
    EXPECT_TRUE(At(2006, 3, 15, 23, 59, 59).Today());
    EXPECT_FALSE(At(2006, 3, 16).Today());
    EXPECT_FALSE(At(2006, 3, 14, 23, 59, 59).Today());
}

// "mm" means the month unless it follows the hours, where it means minutes: "dd/mm/yyyy hh:mm"
// gives 01 for the first and 30 for the second. "nn" stands for minutes. Day and month names come
// out in Spanish and in lower case.
TEST(Fecha, ToStringFollowsThePattern) {
    const TFecha f(kNewYear2006);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"dd/mm/yyyy hh:mm", "01/01/2006 12:30"},
        {"d/m/yy", "1/1/06"},
        {"hh:mm", "12:30"},
        {"hh:nn:ss", "12:30:45"},
        {"dddd d mmmm yyyy", "domingo 1 enero 2006"},
        {"ddd - mmm", "dom - ene"},
        {" mmmm yyyy", " enero 2006"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.ToString(c.pattern), c.expected) << c.pattern;
    // Here the month (9) differs from both the day and the minutes (5), so mixing up the two
    // meanings of "mm" would show, as would a missing leading zero.
    EXPECT_EQ(At(2006, 9, 5, 7, 5).ToString("dd/mm/yyyy hh:mm"), "05/09/2006 07:05");
}

TEST(Fecha, SmartStringShowsBareTimesAsTimes) {
    EXPECT_EQ(TFecha(int64_t{3600 + 60 + 1}).SmartString(), "01:01:01");
    // Exactly one day still counts as a bare time and shows its time of day, 00:00:00. One second
    // more is shown with its date.
    EXPECT_EQ(TFecha(int64_t{86400}).SmartString(), "00:00:00");
    EXPECT_EQ(TFecha(int64_t{86401}).SmartString(), "31/12/1899 00:00:01");
    EXPECT_EQ(TFecha(kNewYear2006).SmartString(), "01/01/2006 12:30:45");
    // At 00:00 of an ordinary date the time is left out.
    EXPECT_EQ(At(2006, 1, 1).SmartString(), "01/01/2006");
}

TEST(Duration, Constructors) {
    EXPECT_EQ(TDuration().Value(), 0);
    EXPECT_EQ(TDuration().Type(), dtDefault);
    EXPECT_EQ(TDuration(int64_t{-90}).Value(), -90);
    const TDuration stored(120, dtStored);
    EXPECT_EQ(stored.Type(), dtStored);
    const TDuration copy(stored);
    EXPECT_EQ(copy.Type(), dtStored);
    EXPECT_EQ(copy.Value(), 120);
    // The arguments are days, hours, minutes and seconds. Each keeps its own sign, so in the next
    // case -1 day and 30 minutes add up to -84600 rather than -88200.
    EXPECT_EQ(TDuration(1, 2, 3, 4).Value(), 86400 + 7200 + 180 + 4);
    EXPECT_EQ(TDuration(-1, 0, 30, 0).Value(), -86400 + 1800);
    EXPECT_EQ(TDuration(TFecha(kNewYear2006)).Value(), kNewYear2006);
    EXPECT_EQ(TDuration(TFecha(kNewYear2006)).Type(), dtDefault);

    TDuration d(10, dtStored);
    // Setting a new value replaces the seconds and leaves the type as it was.
    d.SetValue(int64_t{20});
    EXPECT_EQ(d.Value(), 20);
    EXPECT_EQ(d.Type(), dtStored);
}

TEST(Duration, FromSpanTruncatesToWholeSeconds) {
    EXPECT_EQ(TDuration(TDateTime(1.5)).Value(), 129600);
    EXPECT_EQ(TDuration(TDateTime(-0.5)).Value(), -43200);
    EXPECT_EQ(TDuration(EncodeTime(1, 0, 0, 999)).Value(), 3600);
    // The fraction is dropped towards zero, so -3600.999 gives -3600; rounding down would give
    // -3601.
    EXPECT_EQ(TDuration(TDateTime(-EncodeTime(1, 0, 0, 999).Val())).Value(), -3600);
    EXPECT_EQ(TDuration(TDateTime(0.4 / 86400.0)).Value(), 0);

    // A span of exact seconds gives those seconds, whatever the double's rounding.
    for (int s = 0; s < 86400; ++s) {
        unsigned short h = s / 3600, n = (s / 60) % 60, sec = s % 60;
        ASSERT_EQ(TDuration(EncodeTime(h, n, sec, 0)).Value(), s) << s;
        // s / 86400.0 is seldom exact, and multiplying back can land just under s. Plain
        // truncation would then lose a second, so the conversion has to absorb that error and
        // still drop a real fraction such as the .999 above.
        ASSERT_EQ(TDuration(TDateTime(s / 86400.0)).Value(), s) << s;
    }
    TDuration d(5, dtStored);
    d.SetValue(TDateTime(7.0 / 24.0));
    EXPECT_EQ(d.Value(), 25200);
    EXPECT_EQ(d.Type(), dtStored);
}

TEST(Duration, ArithmeticAndComparisonIgnoreTheType) {
    const TDuration a(100, dtStored);
    const TDuration b(40, dtStored);
    EXPECT_EQ((a + b).Value(), 140);
    // Adding two stored durations does not give a stored one: results take the default type.
    EXPECT_EQ((a + b).Type(), dtDefault);
    EXPECT_EQ((b - a).Value(), -60);
    EXPECT_EQ((b - a).Type(), dtDefault);

    // Equality looks at the seconds alone, so durations of different types can be equal.
    EXPECT_TRUE(TDuration(60, dtStored) == TDuration(60));
    EXPECT_FALSE(TDuration(60, dtStored) != TDuration(60));
    EXPECT_TRUE(b < a && b <= a && a > b && a >= b);
    EXPECT_TRUE(TDuration(-1) < TDuration(0));
}

TEST(Duration, AsUnits) {
    const TDuration d(5400);
    EXPECT_DOUBLE_EQ(d.AsDays(), 5400.0 / 86400.0);
    EXPECT_DOUBLE_EQ(d.AsHoras(), 1.5);
    EXPECT_DOUBLE_EQ(d.AsMinutes(), 90.0);
    EXPECT_DOUBLE_EQ(TDuration(-1800).AsHoras(), -0.5);
}

TEST(Duration, Texts) {
    EXPECT_EQ(TDuration(5400).GetString(), "5400");
    EXPECT_EQ(TDuration(-30).GetString(), "-30");
    // The argument picks the unit, 2 for days, 3 for hours and 4 for minutes, with two decimals.
    // The other numbers tried (9, -1, 300) fall back to the text split into units.
    EXPECT_EQ(TDuration(5400).GetString(3), "1.50 h");
    EXPECT_EQ(TDuration(129600).GetString(2), "1.50 d");
    EXPECT_EQ(TDuration(5400).GetString(4), "90.00 m");
    EXPECT_EQ(TDuration(3600).GetString(9), "1 h ");
    EXPECT_EQ(TDuration(3600).GetString(-1), "1 h ");
    EXPECT_EQ(TDuration(3600).GetString(300), "1 h ");
    // 95400 is 86400 + 2 * 3600 + 30 * 60. Units that are zero are skipped, so a zero duration
    // gives an empty text; days, hours and minutes leave a space after them and seconds do not.
    EXPECT_EQ(TDuration(95400).GetSmartString(), "1 d 2 h 30 min ");
    EXPECT_EQ(TDuration(90).GetSmartString(), "1 min 30 sec");
    EXPECT_EQ(TDuration(0).GetSmartString(), "");
}
