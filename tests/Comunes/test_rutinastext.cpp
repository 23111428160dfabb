/*
 * Checks joining lists into text, splitting text back into strings, views or numbers, and a block
 * of key=value lines that can be read and edited by key. Joining keeps empty items while splitting
 * drops them, so only lists without empty items or separators inside an item survive the round
 * trip. The splitters that fill a vector append to it and return its total size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "Rutinastext.h"

using namespace RutinasText;

TEST(RutinasTextJoin, JoinsWithAnySeparator) {
    EXPECT_EQ(ToString(";", std::vector<std::string>{}), "");
    EXPECT_EQ(ToString(";", std::vector<std::string>{"solo"}), "solo");
    // The empty item keeps the separators on both sides of it, which is why two spaces meet in the
    // middle.
    EXPECT_EQ(ToString(" - ", std::vector<std::string>{"a", "", "c"}), "a -  - c");
    EXPECT_EQ(ToString("", std::vector<std::string>{"a", "b"}), "ab");
    EXPECT_EQ(ToString(";", std::vector<int32_t>{5, -2, 0}), "5;-2;0");
    EXPECT_EQ(ToString(",", std::vector<int32_t>{INT32_MIN, INT32_MAX}), "-2147483648,2147483647");
    EXPECT_EQ(ToString(";", std::vector<int32_t>{}), "");
}

// Each character of seps is a separator by itself, so ";," splits at either one and a mixed run
// such as ";,;" counts as a single gap.
TEST(RutinasTextSplit, SeparatorRunsAndEndsGiveNoEmptyFields) {
    struct Case {
        const char* text;
        const char* seps;
        std::vector<std::string> fields;
    } cases[] = {
        {"1;;2;", ";", {"1", "2"}},
        {";;a;b;;", ";", {"a", "b"}},
        {"a,b;c", ";,", {"a", "b", "c"}},
        {"a;,;b", ";,", {"a", "b"}},
        {";;;", ";", {}},
        {"", ";", {}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"sin separador", ";", {"sin separador"}},
        {"mié;sáb", ";", {"mié", "sáb"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        EXPECT_EQ(GetStrings(c.text, c.seps, out), static_cast<int>(c.fields.size())) << c.text;
        EXPECT_EQ(out, c.fields) << c.text;
        // GetViews takes one separator character, so the cases with a set of them are left out.
        if (std::string(c.seps).size() != 1) continue;
        // The views split alike; fields beyond the room are counted, not stored.
        std::string_view views[2];
        EXPECT_EQ(GetViews(c.text, c.seps[0], views, 2), static_cast<int>(c.fields.size())) << c.text;
        // Only two views have room, so the comparison stops there even when the returned count is
        // higher, as with "a,b;c" style lists of three fields.
        for (size_t i = 0; i < std::min<size_t>(2, c.fields.size()); ++i)
            EXPECT_EQ(views[i], c.fields[i]) << c.text;
    }
}

TEST(RutinasTextSplit, AppendsAndCountsWhatWasThere) {
    const std::string text = "1;;2;";
    std::vector<std::string> out{"previo"};
    // The result is the size of the vector, not the number of fields added: 1 + 2 = 3, then 3 + 2
    // = 5, and empty text leaves it at 5.
    EXPECT_EQ(GetStrings(text, ";", out), 3);
    EXPECT_EQ(GetStrings(text, ";", out), 5);
    EXPECT_EQ(GetStrings("", ";", out), 5);
    EXPECT_EQ(out, (std::vector<std::string>{"previo", "1", "2", "1", "2"}));
    EXPECT_EQ(text, "1;;2;"); // the caller's text is untouched
}

TEST(RutinasTextSplit, NumbersTakeTheLeadingDecimal) {
    std::vector<int32_t> out{7};
    EXPECT_EQ(GetNumbers("12;x;-3", ";", out), 4);
    EXPECT_EQ(out, (std::vector<int32_t>{7, 12, 0, -3}));

    out.clear();
    // Leading blanks and a sign are accepted and reading stops at the first character that is not
    // a digit, so "12.9" gives 12 and "0x10" gives 0. A field with no digits still yields a 0,
    // which keeps positions aligned with the text.
    EXPECT_EQ(GetNumbers("  42abc, +5 ,-,12.9,0x10", ",", out), 5);
    EXPECT_EQ(out, (std::vector<int32_t>{42, 5, 0, 12, 0}));

    out.clear(); // out-of-range numbers stop at the limits instead of overflowing
    GetNumbers("99999999999;-99999999999;-2147483648", ";", out);
    EXPECT_EQ(out, (std::vector<int32_t>{INT32_MAX, INT32_MIN, INT32_MIN}));
}

TEST(RutinasTextSplit, JoinAndSplitRoundTrip) {
    std::vector<int32_t> ids{3, -17, 0, 250000};
    std::vector<int32_t> back;
    EXPECT_EQ(GetNumbers(ToString(";", ids), ";", back), 4);
    EXPECT_EQ(back, ids);
}

TEST(RutinasTextBlob, KeysWithoutRegardToCase) {
    TBlobStream blob("A=1\r\nb=2");
    EXPECT_EQ(blob.GetValue("a"), "1");
    EXPECT_EQ(blob.GetValue("B"), "2");
    EXPECT_EQ(blob.GetValue("c"), "");
    // Setting an empty value removes the whole line, and the text returned ends its last line with
    // CR LF even though the input did not.
    blob.SetValue("B", "");
    EXPECT_EQ(blob.GetString(), "A=1\r\n");
}

TEST(RutinasTextBlob, LinesAtAnyBreakAndValuesAfterFirstEquals) {
    TBlobStream blob("x=1\ry=a=b\nsin igual\r\n\r\nÑu=ñ");
    EXPECT_EQ(blob.GetValue("y"), "a=b");
    // Case folding reaches beyond ASCII: "ñU" finds "Ñu".
    EXPECT_EQ(blob.GetValue("ñU"), "ñ");
    EXPECT_EQ(blob.GetValue("sin igual"), ""); // a line without "=" has no key
    EXPECT_EQ(blob.GetString(), "x=1\r\ny=a=b\r\nsin igual\r\n\r\nÑu=ñ\r\n");

    // The key is rewritten in the caller's spelling too, so "x=1" becomes "X=9". An unknown key
    // goes to the end, unless its value is empty, in which case nothing is added.
    blob.SetValue("X", "9"); // replaces the first match in place
    blob.SetValue("z", "nuevo");
    blob.SetValue("noexiste", "");
    EXPECT_EQ(blob.GetString(), "X=9\r\ny=a=b\r\nsin igual\r\n\r\nÑu=ñ\r\nz=nuevo\r\n");

    blob.SetString("k=v");
    EXPECT_EQ(blob.GetString(), "k=v\r\n");
    EXPECT_EQ(TBlobStream("").GetString(), "");
}

TEST(RutinasTextBlob, FirstMatchingLineWins) {
    TBlobStream blob("k=1\r\nK=2");
    EXPECT_EQ(blob.GetValue("k"), "1");
    // Removal takes only the first match, which uncovers the second line with the same key.
    blob.SetValue("k", "");
    EXPECT_EQ(blob.GetValue("k"), "2");
}
