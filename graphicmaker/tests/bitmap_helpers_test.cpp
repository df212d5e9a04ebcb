/*
 * Tests quantizing pictures to the current colour mode's palette, with and without error-diffusion
 * dithering, and the pixel operations MakeColorTransparent and SwapColors. Each fixture test first
 * sets a colour mode or a hand-made palette in GraphicData(), which the quantizers read.
 */
#include "graphicmaker/bitmap_helpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "graphicmaker/tests/gm_fixture.h"

using namespace gm;

namespace {

class BitmapHelpers : public GraphicModeTest {
protected:
    // A black-and-white palette in place of the colour mode's.
    void UseBlackAndWhite() {
        // Two entries are enough to see dithering: every output pixel must be exactly one of them.
        GraphicData().Palette = {Wc(0, 0, 0), Wc(255, 255, 255)};
        GraphicData().PaletteSize = 2;
    }
};

TBitmap32 Filled(int32_t w, int32_t h, uint32_t pixel) {
    TBitmap32 b(w, h);
    b.Clear(pixel);
    return b;
}

}  // namespace

TEST_F(BitmapHelpers, PaletteColoursStayAndBecomeOpaque) {
    UseMode(9);
    TBitmap32 src(9, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) src.SetPixel(x, y, Color32(NineColourTable()[static_cast<size_t>(x)]) & 0x7FFFFFFF);
    for (TDitherMode mode : {TDitherMode::Nearest, TDitherMode::FloydSteinberg, TDitherMode::SteveArche}) {
        TBitmap32 dst;
        QuantizeWithDither(src, dst, mode);
        // Exact palette colours leave no error to diffuse, so even the last row, after two rows of
        // diffusion, keeps each column's colour.
        for (int x = 0; x < 9; ++x) EXPECT_EQ(dst.Pixel(x, 2), Color32(NineColourTable()[static_cast<size_t>(x)]));
    }
    // The same bitmap is passed as source and destination.
    QuantizeToPalette(src, src);  // in place
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(src.Pixel(x, y), Color32(NineColourTable()[static_cast<size_t>(x)]));
}

TEST_F(BitmapHelpers, GreyAreaBecomesHalfBlackHalfWhite) {
    UseBlackAndWhite();
    const TBitmap32 grey = Filled(16, 16, Px(128, 128, 128));
    // Index 0 is checked through QuantizeToPalette. The others go through QuantizeWithDither with
    // that mode.
    for (int m = 0; m < kDitherModeCount; ++m) {
        TBitmap32 dst;
        if (m == 0)
            QuantizeToPalette(grey, dst);
        else
            QuantizeWithDither(grey, dst, static_cast<TDitherMode>(m));
        int white = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t p = dst.Pixel(x, y);
                ASSERT_TRUE(p == Px(0, 0, 0) || p == Px(255, 255, 255));
                white += p == Px(255, 255, 255);
            }
        // Grey 128 should come out about half white: 128 of 256 pixels, within 12.
        EXPECT_NEAR(white, 128, 12) << DitherModeName(static_cast<TDitherMode>(m));
    }
    // Nearest colour alone has no pattern.
    TBitmap32 flat;
    QuantizeWithDither(grey, flat, TDitherMode::Nearest);
    // 128 lies 127 from white and 128 from black, so with no error carried, every pixel is white.
    EXPECT_EQ(flat.Pixel(5, 5), Px(255, 255, 255));
}

TEST_F(BitmapHelpers, EdgePixelsPassNoErrorOutward) {
    UseBlackAndWhite();
    // Grey at the right edge of row 0: with the error kept, the next row's
    // first pixel (a dark grey 100) would not turn white.
    TBitmap32 src = Filled(2, 2, Px(0, 0, 0));
    src.SetPixel(1, 0, Px(100, 100, 100));
    src.SetPixel(0, 1, Px(100, 100, 100));
    TBitmap32 dst;
    // Each grey 100 is nearer black (100 < 155) and leaves an error of +100. If the error wrapped
    // from the row's end to the next row, (0,1) would see 200 and turn white.
    QuantizeToPalette(src, dst);
    EXPECT_EQ(dst.Pixel(1, 0), Px(0, 0, 0));
    EXPECT_EQ(dst.Pixel(0, 1), Px(0, 0, 0));
    // With the errors from the row above, the same dark grey turns white.
    src.SetPixel(0, 0, Px(100, 100, 100));
    src.SetPixel(1, 0, Px(0, 0, 0));
    // Now (0,0) is the grey, and part of its +100 error reaches the pixel below, pushing it past
    // the midpoint.
    QuantizeToPalette(src, dst);
    EXPECT_EQ(dst.Pixel(0, 1), Px(255, 255, 255));
}

TEST_F(BitmapHelpers, TiesGoToTheFirstEntry) {
    GraphicData().Palette = {Wc(0, 0, 0), Wc(2, 2, 2)};
    GraphicData().PaletteSize = 2;
    TBitmap32 dst;
    // (1,1,1) is 1 from each entry, so the result shows which one wins a tie.
    QuantizeToPalette(Filled(1, 1, Px(1, 1, 1)), dst);
    EXPECT_EQ(dst.Pixel(0, 0), Px(0, 0, 0));
}

TEST_F(BitmapHelpers, TrueColourCopiesUnchanged) {
    UseMode(100);
    const TBitmap32 src = Filled(3, 2, 0x12345678);
    TBitmap32 a, b;
    QuantizeToPalette(src, a);
    // Colour mode 100 has no palette, so both functions copy every pixel, alpha byte 0x12
    // included.
    QuantizeWithDither(src, b, TDitherMode::Burkes);
    EXPECT_EQ(a.Pixel(2, 1), 0x12345678u);
    EXPECT_EQ(b.Pixel(2, 1), 0x12345678u);
}

TEST(BitmapHelperOps, MakeColorTransparentComparesColourOnly) {
    TBitmap32 b(3, 1);
    b.SetPixel(0, 0, 0xFF000000);
    b.SetPixel(1, 0, 0x00000000);
    b.SetPixel(2, 0, 0x10FF0000);
    // Matching ignores alpha: the opaque and the clear black both become 0x00000000, while the red
    // that does not match is made fully opaque.
    MakeColorTransparent(b, 0xFF000000);
    EXPECT_EQ(b.Pixel(0, 0), 0x00000000u);
    EXPECT_EQ(b.Pixel(1, 0), 0x00000000u);
    EXPECT_EQ(b.Pixel(2, 0), 0xFFFF0000u);
}

TEST(BitmapHelperOps, SwapColors) {
    TBitmap32 b(3, 1);
    b.SetPixel(0, 0, 0xFFFF0000);
    b.SetPixel(1, 0, 0xFF00FF00);
    b.SetPixel(2, 0, 0xFF0000FF);
    SwapColors(b, 0xFFFF0000, 0xFF00FF00);
    // Swapped pixels come out with alpha 0; the untouched blue keeps its 0xFF.
    EXPECT_EQ(b.Pixel(0, 0), 0x0000FF00u);
    EXPECT_EQ(b.Pixel(1, 0), 0x00FF0000u);
    EXPECT_EQ(b.Pixel(2, 0), 0xFF0000FFu);
    // Swapping a colour with itself still clears its alpha.
    SwapColors(b, 0xFF0000FF, 0xFF0000FF);
    EXPECT_EQ(b.Pixel(2, 0), 0x000000FFu);
}

