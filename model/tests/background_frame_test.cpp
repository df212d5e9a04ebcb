/*
 * Checks the background-frame record: its stream block byte for byte, how damaged blocks fail, how
 * a font size follows the line count and size adjustment, how the metric table changes faces and
 * sizes, and how text is rendered into the frame's pixels or onto a bitmap. The pixel count
 * follows the TSignGeometry built first: 48 x 2 gives 48 x 16 pixels, so each sign line is 8 rows.
 * A BFrameData built without a function renders over the key colour; one built with a function
 * uses the colour it returns.
 */
#include "model/background_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/exceptions.h"
#include "model/program_data.h"
#include "sign_geometry.h"

namespace {

int Count(const std::vector<int32_t>& pixels, int32_t colour) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

}  // namespace

TEST(BackgroundFrame, GoldenBlockOfAnEmptyTextOverATransparentFrame) {
    // Two columns by one 8-row line, so the block below carries 2 x 8 = 16 pixels.
    TSignGeometry sign(2, 1);
    BFrameData data;  // no owner: the background is the key colour
    data.FontName = "Ab";
    data.LineColors = {0x0000FF};
    data.StyleColor = 0x00FF00;
    data.SizeAdjust = -3;
    data.Style = 2;
    data.TextAlign = 1;
    TMemoryStream s;
    data.SaveToStream(s);
    // The font name and text as 16-bit-length strings, a one-byte field, the colour count and each
    // line colour and the style colour as four bytes low first, four one-byte fields ending in
    // size adjustment 0xFD (-3), style 2 and alignment 1, then the pixel byte count 64 = 16 x 4.
    std::vector<uint8_t> expected = {2, 0, 'A', 'b', 0, 0, 1, 1, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0,
                                     0, 0xFD, 2, 1, 64, 0, 0, 0};
    for (int i = 0; i < 16; ++i) expected.insert(expected.end(), {0x01, 0x0B, 0x6F, 0x00});
    EXPECT_EQ(s.Bytes(), expected);

    s.SetPosition(0);
    BFrameData back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.FontName, "Ab");
    EXPECT_EQ(back.LineColors, std::vector<int32_t>{0x0000FF});
    EXPECT_EQ(back.SizeAdjust, -3);
    EXPECT_EQ(back.Pixels.size(), 16u);
    // Loading consumes the whole block, leaving nothing to be misread after it.
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(BackgroundFrame, PixelBlockOfAnotherSizeIsReadAsItIs) {
    // This sign would give 96 x 16 pixels, yet the block's 8 pixel bytes load as just two pixels:
    // the block is kept as read, not fitted to the sign.
    TSignGeometry sign(96, 2);
    BFrameData data;
    TMemoryStream s;
    s.WriteString16("Arial");
    s.WriteString16("");
    s.WriteU8(1);
    s.WriteU16(0);
    s.WriteI32(0);
    s.WriteU32(0);
    s.WriteU32(8);
    s.WriteI32(0x112233);
    s.WriteI32(kKeyColor);
    s.SetPosition(0);
    data.LoadFromStream(s);
    EXPECT_EQ(data.Pixels, (std::vector<int32_t>{0x112233, static_cast<int32_t>(kKeyColor)}));
}

TEST(BackgroundFrame, DamagedBlocksRaiseReadError) {
    auto block = [](uint16_t colours, uint32_t pixelBytes) {
        TMemoryStream s;
        s.WriteString16("Arial");
        s.WriteString16("A");
        s.WriteU8(1);
        s.WriteU16(colours);
        s.WriteI32(0);
        s.WriteI32(0);
        s.WriteU32(0);
        s.WriteU32(pixelBytes);
        s.WriteI32(0);
        s.SetPosition(0);
        return s;
    };
    // 60000 colours cannot be read from the bytes left, 0xFFFFFFF0 pixel bytes run far past the
    // end, and 6 pixel bytes exceed the four that follow.
    for (auto [k, p] : {std::pair<uint16_t, uint32_t>{60000, 4}, {1, 0xFFFFFFF0u}, {1, 6}}) {
        TMemoryStream s = block(k, p);
        BFrameData data;
        EXPECT_THROW(data.LoadFromStream(s), EReadError) << k << " " << p;
    }
}

TEST(BackgroundFrame, FontSizeForLinesAndAdjustment) {
    struct Case {
        std::string text;
        int height;
        int8_t adjust;
        int size;
    } cases[] = {{"A\nB", 16, 0, 8}, {"A", 16, 5, 16}, {"A", 16, -12, 6}, {"A\nB", 16, 1, 8}, {"A\nB", 20, 1, 10},
                 {"A\n", 16, 0, 8}};
    // Sizes start from height over line count (16 over two lines gives 8); a positive adjustment
    // never lifts one past that (16 with +5 stays 16), a large negative one stops at 6 rather than
    // 4, and a trailing newline counts as a line.
    for (const Case& c : cases) {
        BFrameData d;
        d.SizeAdjust = c.adjust;
        EXPECT_EQ(d.FontSizeFor(c.text, c.height), c.size) << c.text << " " << int(c.adjust);
    }
    EXPECT_EQ(BFrameData::LineCount("A\n"), 2);
    EXPECT_EQ(BFrameData::LineCount(""), 1);
}

TEST(BackgroundFrame, MetricTableChangesSizeAndSmallFaces) {
    InitFontMetricTable();
    EXPECT_EQ(FontMetrics().size(), 17u);
    struct Case {
        std::string name;
        int size;
        std::string face;
        int newSize;
    } cases[] = {{"Arial", 8, "Arial", 7},        {"Arial", 7, "uni 05_53", 7}, {"Forte", 7, "Forte", 7},
                 {"Roman", 12, "Roman", 10},      {"Pixel-Art Regular", 5, "Pixel-Art Regular", 4},
                 {"DejaVu Sans", 9, "DejaVu Sans", 9}, {"arial", 8, "arial", 8}};
    // Names are matched exactly: "arial" is left alone while "Arial" at 8 drops to 7 and at 7
    // takes the small face; faces with no entry keep name and size.
    for (const Case& c : cases) {
        JBitmap b;
        b.Font().Name = c.name;
        b.Font().Size = c.size;
        int32_t top = -1;
        BFrameData::ApplyFontMetric(b, top);
        EXPECT_EQ(b.Font().Name, c.face) << c.name;
        EXPECT_EQ(b.Font().Size, c.newSize) << c.name;
        EXPECT_GE(top, 0);
        // The top value ApplyFontMetric gives matches what TopBlankRows measures for the adjusted
        // font.
        EXPECT_EQ(top, BFrameData::TopBlankRows(b));
    }
    EXPECT_EQ(FontSizeClass(7), 0);
    EXPECT_EQ(FontSizeClass(8), 1);
    EXPECT_EQ(FontSizeClass(63), 6);
    EXPECT_EQ(FontSizeClass(64), 7);
}

TEST(BackgroundFrame, TextOverAnOpaqueBackground) {
    TSignGeometry sign(48, 2);
    BFrameData data([] { return TColor(0x000000); });
    data.FontName = "DejaVu Sans";
    data.Text = "AB\nCD";
    data.LineColors = {0x0000FF, 0x00FF00};
    data.RenderPixels();
    ASSERT_EQ(data.Pixels.size(), 48u * 16);
    EXPECT_EQ(Count(data.Pixels, kKeyColor), 0);
    EXPECT_GT(Count(data.Pixels, 0x0000FF), 0);
    EXPECT_GT(Count(data.Pixels, 0x00FF00), 0);
    // Every pixel is background or one of the two line colours.
    EXPECT_EQ(Count(data.Pixels, 0) + Count(data.Pixels, 0x0000FF) + Count(data.Pixels, 0x00FF00), 48 * 16);
    // The first line's colour lies in the upper half only.
    for (size_t i = 48 * 8; i < data.Pixels.size(); ++i) ASSERT_NE(data.Pixels[i], 0x0000FF);

    // Right alignment moves the text to the right edge.
    data.Text = "A";
    data.TextAlign = 2;
    data.RenderPixels();
    bool lastColumn = false;
    // A non-black pixel in column 40, near the right edge of the 48 columns, shows the text moved
    // there.
    for (int y = 0; y < 16; ++y) lastColumn |= data.Pixels[static_cast<size_t>(y) * 48 + 40] != 0;
    EXPECT_TRUE(lastColumn);
}

TEST(BackgroundFrame, KeyColouredLinesAreHolesOrNothing) {
    TSignGeometry sign(48, 1);
    BFrameData data([] { return TColor(0x000000); });
    data.FontName = "DejaVu Sans";
    data.Text = "H";
    data.LineColors = {static_cast<int32_t>(kKeyColor)};
    data.RenderPixels();
    // Style 0: the glyphs are drawn in the key colour, so they let through
    // whatever lies behind the text layer; nothing else is drawn.
    EXPECT_EQ(Count(data.Pixels, 0) + Count(data.Pixels, kKeyColor), 48 * 8);

    // Styles 1 and 2 also draw the style colour, while the key-coloured glyph pixels remain.
    for (uint8_t style : {1, 2}) {
        data.Style = style;
        data.StyleColor = 0x00FF00;
        data.RenderPixels();
        EXPECT_GT(Count(data.Pixels, 0x00FF00), 0) << int(style);
        EXPECT_GT(Count(data.Pixels, kKeyColor), 0) << int(style);
        EXPECT_EQ(Count(data.Pixels, 0x010203), 0) << int(style);
    }

    // A transparent frame and an empty text: all key colour.
    BFrameData empty([] { return TColor(kKeyColor); });
    // A background function returning the key colour and no text leave all 48 x 8 pixels key
    // coloured.
    empty.RenderPixels();
    EXPECT_EQ(Count(empty.Pixels, kKeyColor), 48 * 8);
}

TEST(BackgroundFrame, RenderTextToBitmapLeavesTransparentPartsAlone) {
    BFrameData data;  // key-coloured background
    data.FontName = "DejaVu Sans";
    data.Text = "I";
    data.LineColors = {0x0000FF};
    TBitmap target(32, 16);
    target.Fill(0x123456);
    data.RenderTextToBitmap(target);
    int red = 0, kept = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            red += target.GetPixel(x, y) == 0x0000FF;
            kept += target.GetPixel(x, y) == 0x123456;
        }
    EXPECT_GT(red, 0);
    // Each pixel is the red glyph or the untouched fill, so the key-coloured background was not
    // painted onto the target.
    EXPECT_EQ(red + kept, 32 * 16);
}
