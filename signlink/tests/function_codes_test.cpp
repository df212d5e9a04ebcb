#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "signlink/function_codes.h"

namespace {

struct Code {
    bool special;
    char letter;
    int count;
    bool operator==(const Code& o) const { return special == o.special && letter == o.letter && count == o.count; }
};

std::ostream& operator<<(std::ostream& os, const Code& c) {
    return os << (c.special ? "&" : "") << c.letter << c.count;
}

// Walks a code text the way the function-code box does.
std::vector<Code> Walk(std::string_view text) {
    std::vector<Code> codes;
    size_t position = 0;
    for (;;) {
        const bool special = position < text.size() && text[position] == '&';
        char letter = 0;
        int count = 0;
        auto next = ParseFunctionCode(text, position, letter, count);
        if (!next) break;
        codes.push_back({special, letter, count});
        position = *next;
    }
    return codes;
}

}  // namespace

TEST(FunctionCodes, WalksCodeTexts) {
    struct Case {
        const char* text;
        std::vector<Code> codes;
    };
    const Case cases[] = {
        {"A", {{false, 'A', 1}}},
        {"w10p2", {{false, 'w', 10}, {false, 'p', 2}}},
        {"&F3I", {{true, 'F', 3}, {false, 'I', 1}}},
        {"5A", {}},
        {"", {}},
        {"A0B007", {{false, 'A', 0}, {false, 'B', 7}}},
        // A code ends at the first non-digit; a digit cannot start one.
        {"I2&R", {{false, 'I', 2}, {true, 'R', 1}}},
        // A trailing '&' names nothing; after '&' a digit is the letter,
        // and the digits after it its count, as the sign reads them.
        {"A&", {{false, 'A', 1}}},
        {"A&5", {{false, 'A', 1}, {true, '5', 1}}},
        {"&52I", {{true, '5', 2}, {false, 'I', 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(c.text), c.codes) << c.text;
}

TEST(FunctionCodes, ParseReportsPositionsAndLeavesOutputsOnFailure) {
    char letter = '?';
    int count = -7;
    EXPECT_EQ(ParseFunctionCode("A", 0, letter, count), size_t{1});
    EXPECT_EQ(letter, 'A');
    EXPECT_EQ(count, 1);

    letter = '?';
    count = -7;
    EXPECT_FALSE(ParseFunctionCode("5A", 0, letter, count));
    EXPECT_FALSE(ParseFunctionCode("&", 0, letter, count));
    EXPECT_FALSE(ParseFunctionCode("A", 1, letter, count));
    EXPECT_EQ(letter, '?');
    EXPECT_EQ(count, -7);
}

TEST(FunctionCodes, TextEndsAtNulOrAtAFull48ByteString) {
    // A full function string has no NUL; the parser must stop at its end.
    char full[48];
    std::memset(full, 'A', sizeof full);
    EXPECT_EQ(Walk(std::string_view(full, sizeof full)).size(), 48u);

    const char withNul[] = {'w', '1', '\0', 'p', '2'};
    EXPECT_EQ(Walk(std::string_view(withNul, sizeof withNul)), (std::vector<Code>{{false, 'w', 1}}));
}

TEST(FunctionCodes, HugeCountsSaturate) {
    char letter = 0;
    int count = 0;
    auto next = ParseFunctionCode("p99999999999999999999A", 0, letter, count);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, 21u);
    EXPECT_EQ(count, INT_MAX);
}

TEST(FunctionCodes, NamesComeFromTwoSeparateTables) {
    EXPECT_STREQ(EffectName('A'), "Auto in");
    EXPECT_STREQ(EffectName('q'), "Pan Up");
    EXPECT_STREQ(EffectName('R'), "Rotate H.");
    EXPECT_STREQ(SpecialEffectName('R'), "Rainbow effect");
    EXPECT_STREQ(EffectName('f'), "Full close");
    EXPECT_STREQ(SpecialEffectName('f'), "Frame Fade out");
    EXPECT_STREQ(SpecialEffectName('d'), "Fade Out");
    EXPECT_EQ(EffectName('G'), nullptr);
    EXPECT_EQ(SpecialEffectName('A'), nullptr);
    EXPECT_TRUE(IsEffectLetter('R'));
    EXPECT_TRUE(IsSpecialEffectLetter('R'));
    EXPECT_FALSE(IsEffectLetter('r'));  // case matters
    EXPECT_FALSE(IsSpecialEffectLetter('I'));

    // Every letter of the effect table is unique, and every special letter
    // is also an effect letter.
    for (int i = 0; i < kEffectCount; ++i)
        for (int j = i + 1; j < kEffectCount; ++j) EXPECT_NE(kEffectTable[i].letter, kEffectTable[j].letter);
    for (const EFunctionLetter& s : kSpecialEffectTable) EXPECT_TRUE(IsEffectLetter(s.letter)) << s.letter;
}
