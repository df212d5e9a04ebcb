/*
 * Tests the ASCII text helpers in base/text: integer reading with decimal, '$' and "0x" forms,
 * case-blind comparison and trimming, hex blocks in both directions, and number text that keeps
 * '.' as its decimal mark whatever locale is set.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "base/exceptions.h"
#include "base/tests/scoped_locale.h"
#include "base/text.h"

// Hex texts give a 32-bit pattern, so "$FFFFFFFF" is -1. "2147483648" is one past INT32_MAX and
// falls back to -99, as does "0x" with no digits after the prefix.
TEST(Text, IntegersAreReadAsTheWindowsLibraryReadsThem) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42}, {" -7", -7}, {"+3", 3}, {"$FF", 255}, {"0x10", 16}, {"$FFFFFFFF", -1},
        {"12abc", -99}, {"", -99}, {"1.5", -99}, {"2147483648", -99}, {"-2147483648", INT32_MIN}, {"0x", -99},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, -99), c.expected) << c.text;
    EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(Text, CaseAndTrimming) {
    EXPECT_TRUE(SameText("SignComposer.INI", "signcomposer.ini"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_EQ(Trim("  a b \r\n"), "a b");
    EXPECT_EQ(UpperCase("c:\\extfont.cfg"), "C:\\EXTFONT.CFG");
}

TEST(Text, HexBlocksRoundTrip) {
    std::vector<uint8_t> bytes = {0, 0x64, 0xFF, 0x0A};
    EXPECT_EQ(BytesToHex(bytes), "0064FF0A");
    std::vector<uint8_t> back;
    ASSERT_TRUE(HexToBytes("0064ff0a", back));
    EXPECT_EQ(back, bytes);
    // "123" fails for its odd length, and "zz" fails because 'z' is no hex digit.
    EXPECT_FALSE(HexToBytes("123", back));
    EXPECT_FALSE(HexToBytes("zz", back));
}

TEST(Text, FloatsIgnoreTheLocale) {
    EXPECT_DOUBLE_EQ(StrToFloatDef("2.5", 0), 2.5);
    // The reader stops at ',' and the text is not used up, so the default is returned.
    EXPECT_DOUBLE_EQ(StrToFloatDef("2,5", -1), -1);
    // Fifteen significant digits keep a whole number like 29221 out of exponent form.
    EXPECT_EQ(FloatToStr(29221), "29221");
}

// A program with a French system locale still writes its numbers with '.'.
TEST(Text, FormattedNumbersIgnoreTheLocale) {
    TScopedLocale french(kFrenchLocale);
    if (!french.Active()) GTEST_SKIP() << french.Missing();
    EXPECT_EQ(Format("%.1f|%g|%.3e|%d", 1234.56, 0.25, 1500.0, -7), "1234.6|0.25|1.500e+03|-7");
    EXPECT_DOUBLE_EQ(StrToFloatDef("2.5", 0), 2.5);
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    // The locale is the program's again afterwards.
    char buffer[16];
    // A plain snprintf outside Format still gives the French comma, which shows that Format set
    // the thread's locale back when it returned.
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2,5");
}
