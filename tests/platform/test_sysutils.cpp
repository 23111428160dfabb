/*
 * Checks the text helpers: integers and reals in both directions, case folding of Spanish letters,
 * and the step between Windows-1252 and UTF-8. On bad text the plain readers throw EConvertError,
 * while the Def ones return the caller's default.
 */
#include "Encoding.h"
#include "Sysutils.h"

#include <gtest/gtest.h>

TEST(Sysutils, ReadsIntegers) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7"), -7);
    // Both $ and 0x mark hexadecimal, 1F being 16 + 15 = 31, while leading zeros leave a number
    // decimal.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
    EXPECT_EQ(StrToInt("0x1F"), 31);
    EXPECT_EQ(StrToInt("+5"), 5);
    EXPECT_EQ(StrToInt("007"), 7);
    EXPECT_EQ(StrToInt64("999999999999999999"), 999999999999999999LL); // 18 digits
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    // One past INT64_MAX must throw, not wrap around to a negative number.
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("10000000000000000000"), EConvertError);
    EXPECT_EQ(StrToInt64Def(std::string_view("12;34").substr(0, 2), 0), 12); // a view reads its own characters
    // A blank may lead a number but not split it, and 3000000000 fails for passing the 32-bit
    // limit of 2147483647.
    for (const char* bad : {"", "4 2", "12x", "7.5", "-", "3000000000"}) {
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
        EXPECT_EQ(StrToIntDef(bad, -1), -1) << bad;
    }
    try {
        StrToInt("abc");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' no es un valor entero válido");
    }
}

TEST(Sysutils, ReadsRealsWithThePointOnly) {
    EXPECT_DOUBLE_EQ(StrToFloat("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloat(" -1.25e2 "), -125.0);
    EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
    for (const char* bad : {"", "2,5", "1.2.3", "abc", "1e", "inf", "nan"}) EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
    EXPECT_EQ(StrToFloatDef("x", 7), 7);
}

TEST(Sysutils, WritesReals) {
    struct Case {
        double v;
        TFloatFormat f;
        int p, d;
        const char* text;
    } cases[] = {
        {1.5, TFloatFormat::ffFixed, 10, 2, "1.50"},
        {90, TFloatFormat::ffFixed, 10, 2, "90.00"},
        {2.567, TFloatFormat::ffFixed, 15, 2, "2.57"},
        {-0.001, TFloatFormat::ffFixed, 10, 2, "0.00"},
        {123456789.126, TFloatFormat::ffFixed, 10, 2, "123456789.10"},
        {12345678901.0, TFloatFormat::ffFixed, 10, 2, "1.23456789E10"},
        {1234567.5, TFloatFormat::ffNumber, 15, 2, "1,234,567.50"},
        {0.1, TFloatFormat::ffGeneral, 15, 0, "0.1"},
        {100, TFloatFormat::ffGeneral, 15, 0, "100"},
        {1e20, TFloatFormat::ffGeneral, 15, 0, "1E20"},
        {0.000001, TFloatFormat::ffGeneral, 15, 0, "1E-6"},
    };
    // The third argument counts significant digits. With 10 of them 123456789.126 keeps
    // 123456789.1 and is padded to two decimals, while 12345678901 has 11 digits before the point
    // and turns to exponent form. A value that rounds to zero loses its minus sign.
    for (const Case& c : cases) EXPECT_EQ(FloatToStrF(c.v, c.f, c.p, c.d), c.text) << c.v;
    EXPECT_EQ(FloatToStr(-2.75), "-2.75");
}

TEST(Sysutils, FoldsSpanishLettersWithoutRegardToCase) {
    EXPECT_TRUE(SameText("Árbol Ñandú ÜBER", "árbol ñandú über"));
    // Case is folded, accents are not: they make different letters.
    EXPECT_FALSE(SameText("a", "á"));
    EXPECT_EQ(UpperCase("camión"), "CAMIÓN");
    EXPECT_EQ(LowerCase("AÑO"), "año");
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("Zona", "zona"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_EQ(FindText("Hola Mundo", "MUNDO"), 5u);
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", false), "a,b.c");
    // The fourth argument replaces every match instead of the first; the fifth, used below,
    // ignores case.
    EXPECT_EQ(StringReplace("a.b.c", ".", "", true), "abc");
    EXPECT_EQ(StringReplace("Xx-xX", "xx", "y", true, true), "y-y");
    EXPECT_EQ(Trim("  a b \t"), "a b");
}

TEST(Encoding, ReadsWindows1252AndCountsCharacters) {
    std::string latin = "a\xF1o \x80";  // "año €" in Windows-1252
    EXPECT_FALSE(IsValidUtf8(latin));
    EXPECT_EQ(Cp1252ToUtf8(latin), "año €");
    EXPECT_EQ(Utf8ToCp1252("año €"), latin);
    // Characters count, not bytes: this text takes 8 bytes in UTF-8.
    EXPECT_EQ(Utf8Length("año €"), 5u);
    EXPECT_EQ(Utf8Left("niñería", 3), "niñ");
    // The start counts from 0, so 2 is the ñ.
    EXPECT_EQ(Utf8Mid("niñería", 2, 3), "ñer");
    EXPECT_EQ(Utf8Left("ab", 5), "ab");
    // CRLF, a lone CR and a lone LF each end one line, and a break at the very end opens no
    // further empty line.
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
}
