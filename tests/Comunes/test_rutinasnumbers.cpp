/*
 * Checks the conversion of text to double with a fallback value, and the printing of a time span.
 * usrFormatTime is called with a double in hours or an int64_t in seconds, so the argument's type
 * decides the unit. The fixed formats print one unit with two decimals, and the smart form splits
 * the span into days, hours, minutes and seconds after rounding.
 */
#include <gtest/gtest.h>

#include "Rutinasnumbers.h"
#include "Sysutils.h"

TEST(RutinasNumbers, StrToDoubleDefReadsOrDefaults) {
    EXPECT_DOUBLE_EQ(StrToDoubleDef("2.5", 0), 2.5);
    EXPECT_DOUBLE_EQ(StrToDoubleDef(" -3 ", 0), -3.0);
    EXPECT_DOUBLE_EQ(StrToDoubleDef("abc", 7), 7.0);
    EXPECT_DOUBLE_EQ(StrToDoubleDef("", 7), 7.0);
    EXPECT_DOUBLE_EQ(StrToDoubleDef("2,5", 7), 7.0); // no "." : no second attempt
}

// The fallback covers only text without a "."; once a "." is present and the text still does not
// parse, the call throws and ignores the default.
TEST(RutinasNumbers, StrToDoubleDefSecondAttemptFailureIsAConversionError) {
    // The decimal separator is ".", so the text with "," instead is not a number either.
    EXPECT_THROW(StrToDoubleDef("1.2.3", 0), EConvertError);
    EXPECT_THROW(StrToDoubleDef("abc.", 0), EConvertError);
}

TEST(RutinasNumbers, FixedForms) {
    struct Case {
        double hours;
        int format;
        const char* text;
    } cases[] = {
        {36, 2, "1.50 d"},     {1.5, 4, "90.00 m"},   {1.5, 3, "1.50 h"}, {168, 1, "1.00 w"},
        {0.5, 5, "1800.00 s"}, {-2.25, 3, "-2.25 h"}, {0, 3, "0.00 h"},   {1.0 / 3, 3, "0.33 h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usrFormatTime(c.hours, TTimeFormat(c.format)), c.text) << c.hours << " " << c.format;
    // The cast picks the overload in seconds: 5400 / 3600 = 1.50 h.
    EXPECT_EQ(usrFormatTime(int64_t(5400), tfHours), "1.50 h");
    EXPECT_EQ(usrFormatTime(int64_t(-90), tfMinutes), "-1.50 m");
}

// Seconds up to 30 are printed, more than 30 become a minute: 90 stays 1 min 30 sec, 91 gives 2
// min.
TEST(RutinasNumbers, SmartForm) {
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, ""},
        {3600, "1 h "},
        {95400, "1 d 2 h 30 min "}, // 26.5 hours
        {90, "1 min 30 sec"},
        {91, "2 min "},
        {30, "30 sec"},
        {31, "1 min "},
        {86400, "1 d "},
        {2 * 86400 + 5, "2 d 5 sec"},
        {3599, "1 h "},  // 59 min 59 sec: seconds carry into the hour
        {86399, "1 d "}, // 23 h 59 min 59 sec: and on into the day
        {3 * 86400 + 3540 + 45, "3 d 1 h "},
        {-95400, "-1 d 2 h 30 min "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usrFormatTime(c.seconds, tfSmart), c.text) << c.seconds;
    EXPECT_EQ(usrFormatTime(26.5, tfSmart), "1 d 2 h 30 min ");
    // Format values outside the enumeration fall back to the smart form.
    EXPECT_EQ(usrFormatTime(1.0, TTimeFormat(9)), "1 h ");
    EXPECT_EQ(usrFormatTime(1.0, TTimeFormat(-1)), "1 h ");
    // Milliseconds above 500 add a second.
    EXPECT_EQ(usrFormatTime(10.501 / 3600, tfSmart), "11 sec");
    // Exactly 500 ms is not above the limit, so the span stays at 10 seconds.
    EXPECT_EQ(usrFormatTime(10.5 / 3600, tfSmart), "10 sec");
}
