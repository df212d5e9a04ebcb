/*
 * Tests the items of a graphic frame, text items and picture (logo) items, and the list that holds
 * them and is saved with a trailing sign-sized render. The text cases check exact bytes, alignment
 * marks stored at the end of the text, how lines are split, stacked and aligned, size caps on
 * pictures built from stored text, extra spacing for slanted styles and font fallback. The drawing
 * cases check reduction to sign colours and a picture showing through a black-backed text. The
 * last cases cover logo item errors, a placeholder for a missing file, damaged list streams and
 * list editing.
 */
#include "model/graphic_items.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "model/image_format.h"
#include "model/program_data.h"
#include "sign_geometry.h"
#include "temp_folder.h"

namespace {

// The three colours that text and pictures are drawn in. Rendered pixels are compared against them
// after conversion with WinColor.
constexpr TColor kRed = 0x3800FF, kAmber = 0x009FDB, kGreen = 0x00B800;

// A .CX4 file of one picture in which every pixel has plane value v.
std::string WriteCx4(const TTempFolder& dir, const std::string& name, uint16_t w, uint16_t h, uint32_t v) {
    TImagePicture p;
    p.name = "P1";
    p.width = w;
    p.height = h;
    p.values.assign(static_cast<size_t>(w) * h, v);
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, {p});
    return dir.Write(name, s.Bytes());
}

// The font is set to DejaVu Sans at size 8 so that renders are repeatable. UpdateBitmap draws the
// picture before the item is returned.
GTextItem MakeText(const std::string& text, TColor back, TColor colour, uint8_t alignment = 0) {
    GTextItem item;
    item.text = text;
    item.backColour = back;
    item.font.Name = "DejaVu Sans";
    item.font.Size = 8;
    item.font.Color = colour;
    item.alignment = alignment;
    item.UpdateBitmap();
    return item;
}

// Counts pixels by their top (alpha) byte: when opaque is true, those with a nonzero alpha;
// otherwise those with alpha 0.
int CountAlpha(const TBitmap32& b, bool opaque) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += ((b.Pixel(x, y) >> 24) != 0) == opaque;
    return n;
}

}  // namespace

TEST(GraphicItems, EmptyListWritesCountRenderSizeAndBlackRender) {
    TSignGeometry sign(4, 1, 4);
    EGraphicFrameItemList list;
    TMemoryStream s;
    list.SaveToStream(s);
    // The empty list writes a u16 count of 0, a u32 render size of 32, then the 32 render bytes,
    // all 0 because nothing is drawn.
    std::vector<uint8_t> expected = {0, 0, 32, 0, 0, 0};
    expected.resize(expected.size() + 32, 0);
    EXPECT_EQ(s.Bytes(), expected);
    s.SetPosition(0);
    // Loading reads the render back as well, leaving nothing in the stream.
    list.LoadFromStream(s);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(GraphicItems, TextItemGoldenBytesAndRoundTrip) {
    TSignGeometry sign(4, 1, 4);
    GTextItem item = MakeText("Hi", 0x000000, kRed, 1);
    item.x = -2;
    item.y = 3;
    item.width = 40;
    item.height = 5;
    item.SetFontStyle(fsBold | fsUnderline);
    TMemoryStream s;
    item.SaveToStream(s);
    // The common part is kind 0, x -2 as 0xFE 0xFF, y 3, width 40 and height 5, each as a u16. The
    // text length 3 counts "Hi" plus the mark 29 for centre alignment. Colours are u32
    // little-endian, so kRed 0x3800FF is written FF 00 38 00, and style 5 combines bold and
    // underline.
    const std::vector<uint8_t> expected = {
        0, 0xFE, 0xFF, 3, 0, 40, 0, 5, 0,                         // common part
        3, 0, 'H', 'i', 29,                                      // text + centre mark
        0, 0, 0, 0,                                              // back colour
        11, 0, 'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's',
        8, 0, 0xFF, 0x00, 0x38, 0x00,                            // size, colour
        5};                                                      // bold + underline
    EXPECT_EQ(s.Bytes(), expected);

    s.SetPosition(0);
    GTextItem back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.text, "Hi");
    EXPECT_EQ(back.alignment, 1);
    EXPECT_EQ(back.FontStyle(), fsBold | fsUnderline);
    // The stored rectangle survives; the picture is stretched into it.
    EXPECT_EQ(back.width, 40);
    EXPECT_EQ(back.height, 5);
    // The picture is rendered from the text and font, not from the stored rectangle.
    EXPECT_NE(back.picture.Width(), 40);
}

TEST(GraphicItems, AlignmentCharactersOnLoad) {
    struct Case {
        std::string stored;
        std::string text;
        uint8_t alignment;
    } cases[] = {{"A\x1F", "A", 0}, {"A\x1D", "A", 1}, {"A\x1E", "A", 2}, {"AB", "AB", 0}, {"", "", 0}};
    for (const Case& c : cases) {
        TMemoryStream s;
        s.WriteU8(0);
        for (int i = 0; i < 4; ++i) s.WriteU16(8);
        s.WriteString16(c.stored);
        s.WriteU32(0);
        s.WriteString16("DejaVu Sans");
        s.WriteU16(8);
        s.WriteU32(kRed);
        s.WriteU8(0);
        s.SetPosition(0);
        GTextItem item;
        item.alignment = 2;
        item.LoadFromStream(s);
        EXPECT_EQ(item.text, c.text) << c.stored;
        EXPECT_EQ(item.alignment, c.alignment) << c.stored;
    }
    // Any alignment value outside 0..2 is written as left.
    GTextItem odd = MakeText("A", 0, kRed, 7);
    TMemoryStream s;
    odd.SaveToStream(s);
    // Byte 12 is the mark: one kind byte, four u16 fields (8 bytes), a u16 length and 'A' come
    // before it, and it holds 31 for left.
    EXPECT_EQ(s.Bytes()[12], 31);
}

TEST(GraphicItems, SplitLinesAtCarriageReturns) {
    using V = std::vector<std::string>;
    EXPECT_EQ(GTextItem::SplitLines("AB\r\nC"), (V{"AB", "C"}));
    // A trailing CR LF adds no empty last line, a CR LF between two others keeps an empty line,
    // and empty text gives no lines.
    EXPECT_EQ(GTextItem::SplitLines("A\r\n"), (V{"A"}));
    EXPECT_EQ(GTextItem::SplitLines("A\r\n\r\nB"), (V{"A", "", "B"}));
    EXPECT_EQ(GTextItem::SplitLines(""), V{});
}

TEST(GraphicItems, LinesAreStackedAndAligned) {
    // A green back makes every pixel opaque, so positions can be compared.
    GTextItem item = MakeText("WWW\r\nI", kGreen, kRed, 1);
    JBitmap wide, narrow, empty;
    item.RenderLine("WWW", wide);
    item.RenderLine("I", narrow);
    ASSERT_GT(wide.Width(), narrow.Width());
    ASSERT_EQ(item.picture.Width(), wide.Width());
    // The picture is as wide as the widest line, and the line heights add up.
    ASSERT_EQ(item.picture.Height(), wide.Height() + narrow.Height());
    // Centre alignment puts the narrow line (wide - narrow) / 2 pixels in from the left, and the
    // loop checks each of its pixels there.
    const int offset = (wide.Width() - narrow.Width()) / 2;
    for (int y = 0; y < narrow.Height(); ++y)
        for (int x = 0; x < narrow.Width(); ++x)
            ASSERT_EQ(item.picture.Pixel(offset + x, wide.Height() + y), narrow.Bitmap32().Pixel(x, y)) << x << "," << y;
    // Two colours only.
    for (int y = 0; y < item.picture.Height(); ++y)
        for (int x = 0; x < item.picture.Width(); ++x) {
            const TColor c = WinColor(item.picture.Pixel(x, y));
            // Every pixel is exactly the back or the text colour, so rendering uses no blended
            // edge colours.
            ASSERT_TRUE(c == kGreen || c == kRed) << std::hex << c;
        }

    GTextItem gap = MakeText("A\r\n\r\nB", kGreen, kRed);
    JBitmap a;
    gap.RenderLine("A", a);
    // The empty middle line takes 8 pixels, not the height of a text line.
    EXPECT_EQ(gap.picture.Height(), 2 * a.Height() + 8);

    GTextItem none = MakeText("", kGreen, kRed);
    EXPECT_EQ(none.picture.Width(), 8);
    // Empty text still gives an 8-pixel-wide picture with an opaque black pixel.
    EXPECT_EQ(none.picture.Pixel(3, 3), 0xFF000000u);
}

TEST(GraphicItems, StoredTextCannotAskForAGiantPicture) {
    // Stored items whose text would need pictures far larger than any sign:
    // a long line in a big font, and many lines. The pictures stop at the
    // largest side; what fits is drawn as before.
    const int side = GTextItem::kMaxPictureSide;
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "A\r\n";
    const struct {
        std::string text;
        uint16_t size;
    } cases[] = {{std::string(1000, 'W'), 200}, {lines, 60}};
    for (const auto& c : cases) {
        TMemoryStream s;
        s.WriteU8(0);
        for (int i = 0; i < 4; ++i) s.WriteU16(8);
        s.WriteString16(c.text);
        s.WriteU32(kGreen);
        s.WriteString16("DejaVu Sans");
        s.WriteU16(c.size);
        s.WriteU32(kRed);
        s.WriteU8(0);
        s.SetPosition(0);
        GTextItem item;
        item.LoadFromStream(s);
        EXPECT_LE(item.picture.Width(), side) << c.size;
        EXPECT_LE(item.picture.Height(), side) << c.size;
        EXPECT_LE(static_cast<int64_t>(item.picture.Width()) * item.picture.Height(), GTextItem::kMaxPictureArea)
            << c.size;
        // The capped picture still exceeds 100 by 100, so an oversized text is cut to the limits
        // rather than replaced by a small placeholder.
        EXPECT_GT(static_cast<int64_t>(item.picture.Width()) * item.picture.Height(), 100 * 100) << c.size;
    }
    // A line that fits keeps its whole picture.
    GTextItem fits = MakeText("WWW", kGreen, kRed);
    JBitmap line;
    fits.RenderLine("WWW", line);
    EXPECT_EQ(fits.picture.Width(), line.Width());
    EXPECT_LT(line.Width(), side);
}

TEST(GraphicItems, SlantedStylesGetTwoSpaces) {
    struct Case {
        uint8_t style;
        bool widened;
    } cases[] = {{fsItalic, true}, {fsBold | fsItalic, true}, {fsItalic | fsUnderline, false}, {0, false}};
    for (const Case& c : cases) {
        GTextItem item = MakeText("Ab", kGreen, kRed);
        item.SetFontStyle(c.style);
        item.UpdateBitmap();
        JBitmap plain, spaced;
        item.RenderLine("Ab", plain);
        item.RenderLine("Ab  ", spaced);
        // The two spaces must change the width, or the comparison below could not tell the cases
        // apart.
        ASSERT_NE(plain.Width(), spaced.Width());
        EXPECT_EQ(item.picture.Width(), c.widened ? spaced.Width() : plain.Width()) << int(c.style);
    }
}

TEST(GraphicItems, UnknownFontFallsBackToASubstitute) {
    GTextItem item = MakeText("Hello", 0x000000, kRed);
    item.font.Name = "No Such Family Xyzzy";
    item.UpdateBitmap();
    EXPECT_GT(item.picture.Width(), 8);
    // An unknown family still draws letters. Their opaque pixels, alongside transparent ones, show
    // that a substitute font was used and that a black back is not drawn.
    EXPECT_GT(CountAlpha(item.picture, true), 0);   // letters
    EXPECT_GT(CountAlpha(item.picture, false), 0);  // black back is transparent
}

TEST(GraphicItems, RenderReducesToTheFourDisplayColours) {
    TSignGeometry sign(64, 2, 4);
    EGraphicFrameItemList list;
    auto text = std::make_unique<GTextItem>(MakeText("Red", 0x000000, kRed));
    // The item's rectangle is set to its picture size, so the picture is drawn without stretching.
    text->width = static_cast<uint16_t>(text->picture.Width());
    text->height = static_cast<uint16_t>(text->picture.Height());
    list.Add(std::move(text));
    TMemoryStream s;
    list.SaveToStream(s);
    // The render is the last 64 × 16 bytes of the saved list, one byte per sign pixel.
    const int64_t renderAt = s.Size() - 64 * 16;
    int ones = 0;
    for (int64_t i = renderAt; i < s.Size(); ++i) {
        // For red text on a black back, every render byte is 0 or 1 and some are 1.
        ASSERT_LE(s.Bytes()[static_cast<size_t>(i)], 1);
        ones += s.Bytes()[static_cast<size_t>(i)];
    }
    EXPECT_GT(ones, 0);

    // A colour that is none of the four gives 0; so does a mode above 4.
    static_cast<GTextItem*>(list.Items(0))->font.Color = 0x123456;
    static_cast<GTextItem*>(list.Items(0))->UpdateBitmap();
    TBitmap32 frame(64, 16);
    DrawGraphicItems(frame, list);
    // A colour outside the sign's set reduces to 0 everywhere.
    for (uint8_t b : ReduceToSignColors(frame)) ASSERT_EQ(b, 0);
    static_cast<GTextItem*>(list.Items(0))->font.Color = kRed;
    static_cast<GTextItem*>(list.Items(0))->UpdateBitmap();
    DrawGraphicItems(frame, list);
    // With SignColorMode 255, even the red text reduces to all zeros.
    ProgramData().SignColorMode = 255;
    for (uint8_t b : ReduceToSignColors(frame)) ASSERT_EQ(b, 0);
}

TEST(GraphicItems, PictureShowsAroundLettersOfABlackBackedText) {
    TTempFolder dir;
    const std::string file = WriteCx4(dir, "AMBER.CX4", 40, 16, 3);
    EGraphicFrameItemList list;
    list.Add(std::make_unique<GLogoItem>(file, 0));
    // A picture item takes its width from the picture in the file, here 40.
    EXPECT_EQ(list.Items(0)->width, 40);
    auto text = std::make_unique<GTextItem>(MakeText("X", 0x000000, kRed));
    text->width = 40;
    text->height = 16;
    list.Add(std::move(text));
    TBitmap32 frame(40, 16);
    DrawGraphicItems(frame, list);
    int red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor c = WinColor(frame.Pixel(x, y));
            // Each pixel is either the picture's amber or the text's red. The text's black back is
            // transparent and lets the picture show.
            ASSERT_TRUE(c == kAmber || c == kRed) << x << "," << y;
            red += c == kRed;
        }
    EXPECT_GT(red, 0);

    // Round trip of the whole list, picture item included.
    TSignGeometry sign(40, 2, 4);
    TMemoryStream s;
    list.SaveToStream(s);
    s.SetPosition(0);
    EGraphicFrameItemList back;
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 2);
    // The picture item is saved by file name and opened again from that file on load.
    EXPECT_EQ(static_cast<GLogoItem*>(back.Items(0))->fileName, file);
    EXPECT_EQ(back.Items(1)->kind, kItemText);
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(GraphicItems, LogoItemErrorsAndPlaceholder) {
    try {
        GLogoItem item("", 0);
        FAIL();
    } catch (const Exception& e) {
        // An empty file name throws an Exception with this exact message.
        EXPECT_STREQ(e.what(), "NULL filename in GLogoItem::PrepareBitmap()");
    }
    GLogoItem missing("/no/such/file.cx4", 0);
    // A missing file does not throw. The item gets a 16-pixel-wide placeholder with both opaque
    // and transparent pixels.
    EXPECT_EQ(missing.width, 16);
    EXPECT_GT(CountAlpha(missing.picture, true), 0);  // the red frame
    EXPECT_GT(CountAlpha(missing.picture, false), 0);

    // The item classes refuse the other kind.
    TMemoryStream s;
    GTextItem text = MakeText("A", 0, kRed);
    text.SaveToStream(s);
    s.SetPosition(0);
    GLogoItem logo;
    try {
        // Each item class checks the kind byte first and throws EReadError when the stream holds
        // the other kind.
        logo.LoadFromStream(s);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Not a GLogoItem in GLogoItem::LoadFromStream()");
    }
    TMemoryStream l;
    GLogoItem("/no/such/file.cx4", 2).SaveToStream(l);
    l.SetPosition(0);
    try {
        text.LoadFromStream(l);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Not a GTextItem in LoadFromStream");
    }
}

TEST(GraphicItems, DamagedListsRaiseReadError) {
    const std::vector<std::vector<uint8_t>> cases = {
        {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},  // kind 2
        {0, 0, 0xFF, 0xFF, 0, 0, 1, 2},     // render size past the end
        {1, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 0xFF, 0x7F, 'A'},  // text length past the end
    };
    for (const auto& bytes : cases) {
        TMemoryStream s(bytes);
        EGraphicFrameItemList list;
        EXPECT_THROW(list.LoadFromStream(s), EReadError);
    }
}

TEST(GraphicItems, ListOperations) {
    EGraphicFrameItemList list;
    list.Add(std::make_unique<GLogoItem>());
    list.Add(std::make_unique<GTextItem>());
    EGraphicFrameItem* text = list.Items(1);
    list.Swap(0, 1);
    EXPECT_EQ(list.Items(0), text);
    list.Remove(text);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->kind, kItemLogo);
    // Delete with an index past the end does not throw, and the one remaining item is then deleted
    // at index 0.
    list.Delete(5);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}
