/*
 * Tests of AnsiString's behaviour around empty strings, buffer ownership, ordering, number
 * conversion, trimming, case mapping and bounded formatting. Each test builds its strings afresh,
 * and the table-driven tests print the failing input beside the expectation.
 */
#include "player/foundation/ansi_string.h"

#include <gtest/gtest.h>

#include <string>

// Two empty forms exist: one without a buffer (c_str null) and one with a buffer holding "". They
// compare equal, and the checks below pin down which operations give which form.
TEST(AnsiStringTest, EmptyFormsCompareEqual) {
  AnsiString none;
  AnsiString withBuffer("");
  EXPECT_EQ(none, withBuffer);
  EXPECT_EQ(none.Length(), 0);
  EXPECT_EQ(withBuffer.Length(), 0);
  EXPECT_EQ(none.c_str(), nullptr);
  ASSERT_NE(withBuffer.c_str(), nullptr);
  EXPECT_STREQ(withBuffer.c_str(), "");
  EXPECT_EQ(AnsiString(withBuffer).c_str(), nullptr);  // copy of empty has no buffer
  EXPECT_NE(AnsiString("abcd").SubString(2, 0).c_str(), nullptr);
  AnsiString sized("xy");
  sized.SetLength(0);
  EXPECT_NE(sized.c_str(), nullptr);
  EXPECT_EQ(AnsiString("   ").TrimRight().c_str(), nullptr);
}

TEST(AnsiStringTest, CopiesOwnTheirBytes) {
  AnsiString a("abc");
  AnsiString b = a;
  // operator[] counts from 1, so index 1 changes the first character, and the copy's change does
  // not reach the original.
  b[1] = 'x';
  EXPECT_EQ(a, AnsiString("abc"));
  EXPECT_EQ(b, AnsiString("xbc"));
  // Self-assignment must keep the text intact.
  a = a;
  EXPECT_EQ(a, AnsiString("abc"));
  a += 'd';
  a += AnsiString("ef");
  EXPECT_STREQ(a.c_str(), "abcdef");
  EXPECT_STREQ((AnsiString("<") + a + AnsiString(">")).c_str(), "<abcdef>");
  // A text in front of a string.
  EXPECT_STREQ(("<" + a).c_str(), "<abcdef");
  EXPECT_EQ("" + AnsiString(), AnsiString());
  EXPECT_EQ("ab" + AnsiString(), AnsiString("ab"));
}

TEST(AnsiStringTest, OrderIsUnsignedBytesWithPrefixesFirst) {
  struct Case {
    AnsiString left, right;
    bool less;
  };
  // Bytes compare as unsigned values, so 200 orders after 100. A prefix orders before its longer
  // string, and the two empty forms are neither less than the other.
  const Case cases[] = {
      {"abc", "abd", true},
      {"abc", "abcd", true},
      {"abcd", "abc", false},
      {"b", "a", false},
      {"abc", "abc", false},
      {AnsiString(static_cast<char>(100)), AnsiString(static_cast<char>(200)), true},
      {AnsiString(static_cast<char>(200)), AnsiString(static_cast<char>(100)), false},
      {AnsiString(), "a", true},
      {AnsiString(), AnsiString(""), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.left < c.right, c.less) << "'" << (c.left.c_str() ? c.left.c_str() : "") << "' < '"
                                        << (c.right.c_str() ? c.right.c_str() : "") << "'";
}

TEST(AnsiStringTest, IntToStrWritesDecimal) {
  EXPECT_EQ(IntToStr(0), AnsiString("0"));
  EXPECT_EQ(IntToStr(-17), AnsiString("-17"));
  EXPECT_EQ(IntToStr(2147483647), AnsiString("2147483647"));
  EXPECT_EQ(IntToStr(-2147483647 - 1), AnsiString("-2147483648"));
}

TEST(AnsiStringTest, SetLengthKeepsPrefix) {
  AnsiString s("abcdef");
  s.SetLength(3);
  EXPECT_STREQ(s.c_str(), "abc");
  // Lengthening keeps the old prefix, and c_str (counted from 0) still ends with a terminator at
  // the new length.
  s.SetLength(5);
  EXPECT_EQ(s.Length(), 5);
  EXPECT_EQ(s.SubString(1, 3), AnsiString("abc"));
  EXPECT_EQ(s.c_str()[5], '\0');
}

TEST(AnsiStringTest, SubString) {
  EXPECT_EQ(AnsiString("abcd").SubString(3, 10), AnsiString("cd"));
  // A start past the end gives an empty string, and a length beyond the end is cut short, as "cd"
  // shows.
  EXPECT_EQ(AnsiString("abcd").SubString(5, 1), AnsiString(""));
  EXPECT_EQ(AnsiString("abcd").SubString(2, 2), AnsiString("bc"));
}

TEST(AnsiStringTest, Pos) {
  struct Case {
    const char* text;
    const char* sub;
    int32_t pos;
  } cases[] = {{"xab", "ab", 2}, {"aab", "ab", 2}, {"aaab", "aab", 2}, {"abcb", "b", 2},
               {"abc", "abcd", 0}, {"abc", "x", 0}, {"abc", "", 0}};
  for (const Case& c : cases) EXPECT_EQ(AnsiString(c.text).Pos(c.sub), c.pos) << c.text << " / " << c.sub;
}

TEST(AnsiStringTest, ToInt) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"12a3", 123}, {"1-2", -12}, {"--5", -5}, {" 12 kB", 12}, {"7-", -7},
               {"", 0},       {"abc", 0},   {"214748364", 214748364}, {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(AnsiString(c.text).ToInt(), c.value) << c.text;
  EXPECT_EQ(AnsiString(" 513024 kB").IntValue(), 513024);
}

TEST(AnsiStringTest, TrimOnlySpaces) {
  // Only the space character is trimmed; tabs, CR and LF stay.
  EXPECT_EQ(AnsiString("\tab ").Trim(), AnsiString("\tab"));
  EXPECT_EQ(AnsiString("  a b  ").TrimLeft(), AnsiString("a b  "));
  EXPECT_EQ(AnsiString("  a b  ").TrimRight(), AnsiString("  a b"));
  EXPECT_EQ(AnsiString("a\r\n").Trim(), AnsiString("a\r\n"));
}

TEST(AnsiStringTest, CaseMappingIsAsciiOnly) {
  EXPECT_EQ(AnsiString("a.s8").UpperCase(), AnsiString("A.S8"));
  // The 0xE9 byte must come out of UpperCase unchanged, while ASCII letters are mapped. Index 2 is
  // that byte, because operator[] counts from 1.
  const char high[] = {'a', static_cast<char>(0xE9), 'Z', 0};
  AnsiString upper = AnsiString(high).UpperCase();
  EXPECT_EQ(static_cast<unsigned char>(upper[2]), 0xE9);
  EXPECT_EQ(AnsiString(high).LowerCase()[3], 'z');
}

TEST(AnsiStringTest, SprintfIsBounded) {
  AnsiString s;
  EXPECT_EQ(s.sprintf("%s-%d", "ab", 42), 5);
  EXPECT_EQ(s, AnsiString("ab-42"));
  std::string big(3000, 'x');
  // Output is cut to 1023 characters, and the return value is the length actually stored, not the
  // length asked for.
  EXPECT_EQ(s.sprintf("%s", big.c_str()), 1023);
  EXPECT_EQ(s.Length(), 1023);
}
