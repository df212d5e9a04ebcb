// The animation source: colour escapes, text rendering and logo slices.
#include <gtest/gtest.h>

#include "graphicmaker/textanim/text_effects.h"

namespace {

using namespace gm;

// Colours of palette entries 1 and 3 of FourColours, and pure red for the true colour cases.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00B800u;
constexpr uint32_t kAmber = 0xFFDB9F00u;

std::vector<uint32_t> FourColours() { return {0xFF000000u, kGreen, 0xFFFF0038u, kAmber}; }

QFont TestFont() {
    // A fixed monospace font at 12 pixels, so the line height is known to be 12.
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(12);
    return font;
}

struct TEscapeCase {
    const char* name;
    bool palette;
    QString source;
    QString plain;
    std::vector<uint32_t> colours;
};

TEST(TextAnimateEscapes, ParseGivesPlainTextAndOneColourPerCharacter) {
    const std::vector<TEscapeCase> cases = {
        {"palette index before A&B", true, "&000000003A&&B", "A&B", {kAmber, kAmber, kAmber}},
        {"text colour before any escape", true, "x&000000001y", "xy", {0xFF123456u, kGreen}},
        {"escape before the last character ends the text", true, "ab&c", "ab", {0xFF123456u, 0xFF123456u}},
        {"index beyond the palette draws its first colour", true, "&000000300z", "z", {0xFF000000u}},
        {"line breaks take colours too", true, "&000000001a\r\nb", "a\r\nb", {kGreen, kGreen, kGreen, kGreen}},
        {"true colour escape is blue, green, red", false, "&000000255R", "R", {kRed}},
        {"true colour mixed", false, "&255128000Q", "Q", {0xFF0080FFu}},
        {"an escape without digits counts as 0", false, "&0x0000000Q", "Q", {0xFF000000u}},
    };
    // Each case parses into a fresh animator. Its text colour, 0xFF123456, colours the characters
    // that come before any escape.
    for (const TEscapeCase& c : cases) {
        TypingTextAnim anim;
        // Without a palette the nine digits are read as blue, green and red. For example,
        // &255128000 gives blue 255, green 128 and red 0, which is 0xFF0080FF.
        if (c.palette) anim.Palette32 = FourColours();
        anim.TextColor = 0xFF123456u;
        anim.SetText(c.source);
        EXPECT_EQ(anim.PlainText(), c.plain) << c.name;
        EXPECT_EQ(anim.CharColors, c.colours) << c.name;
    }
}

TEST(TextAnimateRender, TwoLinesSizeAndEndOfLastLine) {
    TypingTextAnim anim;
    anim.TextFont = TestFont();
    anim.SetBackColor(0xFF000000u);
    anim.TextColor = kRed;
    anim.SetText("AB\r\nC");
    // RenderText takes a 1-based start and a count, here the whole text from its first character.
    anim.RenderText(1, anim.PlainText().size());
    const int lh = anim.LineHeight();
    EXPECT_EQ(lh, 12);
    // The picture is as wide as the longest line plus one: the widths of A and B, then 1.
    EXPECT_EQ(anim.TextPicture.Width(), anim.CharWidth('A') + anim.CharWidth('B') + 1);
    // Two lines of 12 rows plus 4 more rows.
    EXPECT_EQ(anim.TextPicture.Height(), 2 * lh + 4);
    // TextEndX is where the last line ends: the width of C.
    EXPECT_EQ(anim.TextEndX, anim.CharWidth('C'));

    // Text pixels are opaque in their character's colour, the rest is the
    // background with alpha 0; the second line holds pixels of C only
    // left of its width.
    int text = 0;
    for (int y = 0; y < anim.TextPicture.Height(); ++y)
        for (int x = 0; x < anim.TextPicture.Width(); ++x) {
            const uint32_t p = anim.TextPicture.Pixel(x, y);
            ASSERT_TRUE(p == kRed || p == 0u) << x << "," << y;
            if (p == kRed) ++text;
            if (p == kRed && y >= lh) {
                EXPECT_LT(x, anim.CharWidth('C'));
            }
        }
    EXPECT_GT(text, 0);
}

TEST(TextAnimateRender, PartOfTheTextUsesTheColoursOfItsPlace) {
    TypingTextAnim anim;
    anim.TextFont = TestFont();
    anim.Palette32 = FourColours();
    anim.SetText("&000000001A&000000003B");
    // Renders only the second character, B, which is amber from entry 3, so no green from A may
    // appear.
    anim.RenderText(2, 1);
    EXPECT_EQ(anim.TextPicture.Width(), anim.CharWidth('B') + 1);
    bool amber = false;
    for (int y = 0; y < anim.TextPicture.Height(); ++y)
        for (int x = 0; x < anim.TextPicture.Width(); ++x) {
            const uint32_t p = anim.TextPicture.Pixel(x, y);
            EXPECT_NE(p, kGreen);
            amber = amber || p == kAmber;
        }
    EXPECT_TRUE(amber);
}

TEST(TextAnimateRender, LogoSlicesRoundUpAndPadTheLastOne) {
    TypingTextAnim anim;
    anim.TextMode = false;
    anim.FrameCount = 10;
    TBitmap32 logo(95, 3);
    logo.Clear(kGreen);
    logo.SetPixel(94, 1, 0xFF000000u);
    // 95 columns over 10 frames gives slices of 95 / 10 rounded up, that is 10 columns, one for
    // each of the ten 1s in the text.
    anim.SetLogoBitmap(logo);
    EXPECT_EQ(anim.PlainText(), QString(10, '1'));

    // Slice 10 starts at logo column 90, so columns 0 to 4 are green and columns 5 to 9 are
    // padding.
    anim.RenderText(10, 1);
    ASSERT_EQ(anim.TextPicture.Width(), 10);
    ASSERT_EQ(anim.TextPicture.Height(), 3);
    EXPECT_EQ(anim.TextPicture.DrawMode, dmBlend);
    for (int x = 0; x < 10; ++x) {
        // The last five columns of the logo, then transparent black;
        // the logo's black pixel became transparent too.
        const uint32_t expected = x < 5 ? kGreen : 0u;
        EXPECT_EQ(anim.TextPicture.Pixel(x, 0), expected) << x;
    }
    // Column 4 is logo column 94, whose black pixel became transparent.
    EXPECT_EQ(anim.TextPicture.Pixel(4, 1), 0u);

    anim.RenderText(1, 10);
    // All ten slices together span 100 columns, so the last 5 are padding.
    EXPECT_EQ(anim.TextPicture.Width(), 100);
    EXPECT_EQ(anim.TextPicture.Pixel(94, 0), kGreen);
    EXPECT_EQ(anim.TextPicture.Pixel(95, 0), 0u);
}

TEST(TextAnimateRender, EmptyLogoGivesEmptyPictures) {
    ScannerTextAnim anim;
    anim.TextMode = false;
    anim.FrameCount = 4;
    // With no logo, all four frames asked for are still made, and the first one is empty.
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 4u);
    EXPECT_TRUE(anim.Frames[0].Empty());
}

}  // namespace
