// The eight effects over small logo sources whose pixels are known, and
// over text where the frame arithmetic depends on the text.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/textanim/text_effects.h"

namespace {

using namespace gm;

// Opaque, so every logo pixel differs from kBack, which carries alpha 0 as SetBackColor requires.
constexpr uint32_t kInk = 0xFF00B800u;     // logo pixels
constexpr uint32_t kBack = 0x000000FFu;    // background: blue, alpha 0
// Opaque red in the 0xAARRGGBB layout, used for beams and carets so that they differ from both ink
// and background.
constexpr uint32_t kBeam = 0xFFFF0000u;

// A logo of width x height pixels all in kInk, cut into as many slices as
// frames; with a width that is a multiple of the count, the whole source
// is the logo itself.
template <typename Anim>
void UseLogo(Anim& anim, int width, int height, int frames) {
    // Logo mode makes RenderText cut the logo into FrameCount slices of width ceil(width /
    // frames); for example, 100 columns over 4 frames give slices of 25.
    anim.TextMode = false;
    anim.FrameCount = frames;
    TBitmap32 logo(width, height);
    logo.Clear(kInk);
    anim.SetLogoBitmap(logo);
    anim.SetBackColor(kBack);
}

// Checks rows y0 to y1 - 1 of column x; an empty range passes.
bool ColumnIs(const TBitmap32& frame, int x, int y0, int y1, uint32_t pixel) {
    for (int y = y0; y < y1; ++y)
        if (frame.Pixel(x, y) != pixel) return false;
    return true;
}

TEST(TypingEffect, LogoShowsOneMoreSlicePerFrameWithTheCaretBehind) {
    TypingTextAnim anim;
    UseLogo(anim, 100, 6, 4);
    anim.CaretColor = kBeam;
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const TBitmap32& f = anim.Frames[static_cast<size_t>(i)];
        ASSERT_EQ(f.Width(), 100);
        ASSERT_EQ(f.Height(), 6);
        // Frame i shows i + 1 slices of 25 columns: frame 1 covers columns 0 to 49, so column 49
        // is its last ink column.
        const int shown = (i + 1) * 25;
        EXPECT_TRUE(ColumnIs(f, shown - 1, 0, 6, kInk)) << i;
        // The last frame shows the whole logo and leaves no column to its right for background or
        // caret.
        if (i == 3) continue;
        EXPECT_TRUE(ColumnIs(f, shown, 0, 4, kBack)) << i;
        // Caret: four pixels in the row two above the bottom.
        for (int x = shown; x < shown + 4; ++x) EXPECT_EQ(f.Pixel(x, 4), kBeam) << i << " " << x;
        // The caret spans exactly four columns, so the fifth is background again.
        EXPECT_EQ(f.Pixel(shown + 4, 4), kBack) << i;
        EXPECT_EQ(f.Pixel(shown, 5), kBack) << i;
    }
}

TEST(TypingEffect, TextCountLowersFrameCountAndShowsTruncatedShares) {
    struct TCase {
        int frames;
        std::vector<int> shown;
    };
    // With four characters a count of 10 drops to 4, one character per frame; a count of 3 shows
    // the truncated shares 4 * (i + 1) / 3, that is 4/3 = 1, 8/3 = 2 and 12/3 = 4.
    for (const TCase& c : {TCase{10, {1, 2, 3, 4}}, TCase{3, {1, 2, 4}}}) {
        TypingTextAnim anim;
        // A monospaced font, so every character advances by CharWidth('A') and every caret
        // position is a multiple of it.
        QFont font("DejaVu Sans Mono");
        font.setPixelSize(12);
        anim.TextFont = font;
        anim.TextColor = kInk;
        anim.CaretColor = kBeam;
        anim.SetBackColor(kBack);
        anim.SetText("ABCD");
        anim.FrameCount = c.frames;
        anim.CreateFrames();
        ASSERT_EQ(anim.FrameCount, static_cast<int>(c.shown.size()));
        ASSERT_EQ(anim.Frames.size(), c.shown.size());
        const int charWidth = anim.CharWidth('A');
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const TBitmap32& f = anim.Frames[i];
            // Every frame has the width of the whole text plus the one spare column that
            // RenderTextChars adds.
            EXPECT_EQ(f.Width(), 4 * charWidth + 1);
            // The caret starts where the shown characters end.
            const int caretX = c.shown[i] * charWidth;
            // A 12-pixel line plus the 4 spare rows below the text makes 16 rows; the caret lies
            // in row 13.
            const int caretY = 12 + 4 - 3;
            // Skips the caret check if the caret column would fall past the frame's right edge.
            if (caretX < f.Width()) {
                EXPECT_EQ(f.Pixel(caretX, caretY), kBeam) << c.frames << " " << i;
            }
            // Nothing drawn right of the caret.
            for (int y = 0; y < f.Height(); ++y)
                for (int x = caretX + 4; x < f.Width(); ++x) EXPECT_EQ(f.Pixel(x, y), kBack);
        }
    }
}

TEST(ScannerEffect, BeamRecoloursTwoColumnsAndIsGoneInTheLastFrame) {
    ScannerTextAnim anim;
    UseLogo(anim, 100, 5, 10);
    anim.BeamColor = kBeam;
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 10u);
    const TBitmap32& first = anim.Frames[0];
    // x0 = 99 / 10 = 9: columns 9 and 10, the bottom row left out.
    EXPECT_TRUE(ColumnIs(first, 8, 0, 5, kInk));
    // Only rows 0 to 3 take the beam colour; the bottom row keeps the ink, as the next check
    // shows.
    EXPECT_TRUE(ColumnIs(first, 9, 0, 4, kBeam));
    EXPECT_TRUE(ColumnIs(first, 10, 0, 4, kBeam));
    EXPECT_EQ(first.Pixel(10, 4), kInk);
    EXPECT_TRUE(ColumnIs(first, 11, 0, 5, kInk));
    // In frame 9 no column keeps the beam colour.
    for (int x = 0; x < 100; ++x) EXPECT_TRUE(ColumnIs(anim.Frames[9], x, 0, 5, kInk)) << x;
}

TEST(WaveEffect, StripesOfBeamWidthMoveLeftAndWrap) {
    WaveTextAnim anim;
    UseLogo(anim, 10, 2, 2);
    const std::vector<uint32_t> colours = {0xFF010101u, 0xFF020202u, 0xFF030303u};
    anim.WaveColors = colours;
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 2u);
    // Stripes two columns wide cycle through the three colours; the second frame is the first one
    // moved one column left, with column 0 wrapping round to column 9.
    const std::vector<int> first = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1};
    const std::vector<int> second = {0, 1, 1, 2, 2, 0, 0, 1, 1, 0};
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(anim.Frames[0].Pixel(x, 1), colours[static_cast<size_t>(first[static_cast<size_t>(x)])]) << x;
        EXPECT_EQ(anim.Frames[1].Pixel(x, 1), colours[static_cast<size_t>(second[static_cast<size_t>(x)])]) << x;
    }
}

TEST(WaveEffect, NoColoursLeavesTheText) {
    WaveTextAnim anim;
    UseLogo(anim, 4, 2, 2);
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 2u);
    // With WaveColors empty the logo keeps its ink.
    EXPECT_EQ(anim.Frames[1].Pixel(3, 1), kInk);
}

TEST(NervousEffect, RangeOneDrawsEveryPieceInPlace) {
    NervousTextAnim anim;
    // 12 columns over 4 frames give 4 pieces of 3 columns each.
    UseLogo(anim, 12, 3, 4);
    anim.Range = 1;
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 4u);
    EXPECT_EQ(anim.Pieces.size(), 4u);
    for (const TBitmap32& f : anim.Frames) {
        // The frame is the logo grown by 2 * Range in each direction: 12 + 2 by 3 + 2.
        ASSERT_EQ(f.Width(), 14);
        ASSERT_EQ(f.Height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 14; ++x) EXPECT_EQ(f.Pixel(x, y), x < 12 && y < 3 ? kInk : kBack) << x << "," << y;
    }
}

TEST(NervousEffect, OffsetsStayWithinTheRange) {
    NervousTextAnim anim;
    UseLogo(anim, 12, 3, 6);
    anim.Range = 3;
    // A fixed seed makes the random offsets the same on every run.
    anim.Random.seed(7);
    anim.CreateFrames();
    bool moved = false;
    for (const TBitmap32& f : anim.Frames) {
        ASSERT_EQ(f.Width(), 18);
        ASSERT_EQ(f.Height(), 9);
        // Every piece is 2 x 3 and moves by 0 to 2 in each direction.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 18; ++x)
                if (f.Pixel(x, y) == kInk) {
                    // The rightmost piece starts at column 10, so 10 + 2 + 2 ends before 14; rows
                    // 0 to 2 shifted by at most 2 end before row 5.
                    EXPECT_LT(x, 14);
                    EXPECT_LT(y, 5);
                }
        // Counts as moved if the first piece left (0, 0), or if some piece moved down two rows and
        // reached row 4.
        moved = moved || f.Pixel(0, 0) != kInk || f.Pixel(1, 4) == kInk;
    }
    // With seed 7 at least one frame must show a moved piece.
    EXPECT_TRUE(moved);
}

TEST(NervousEffect, TextColumnsHoldTheCharactersOfEveryLine) {
    NervousTextAnim anim;
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(10);
    anim.TextFont = font;
    anim.TextColor = kInk;
    anim.SetBackColor(kBack);
    anim.Range = 2;
    anim.FrameCount = 2;
    anim.SetText("ABC\r\nD");
    anim.CreateFrames();
    // The longest line, ABC, sets three columns; CR and LF take no column, and each of the four
    // drawn characters keeps its own colour.
    EXPECT_EQ(anim.ColumnCount, 3);
    ASSERT_EQ(anim.Pieces.size(), 3u);
    EXPECT_EQ(anim.PieceColors.size(), 4u);
    // Each piece holds two lines of 10 pixels plus 4 spare rows.
    EXPECT_EQ(anim.Pieces[0].Height(), 2 * 10 + 4);
    const int w = anim.CharWidth('A');
    EXPECT_EQ(anim.CellWidth, w);
    // Three cells plus 2 * Range columns, and the piece height plus 2 * Range rows.
    EXPECT_EQ(anim.Frames[0].Width(), 3 * w + 4);
    EXPECT_EQ(anim.Frames[0].Height(), 2 * 10 + 4 + 4);
}

TEST(LaserEffect, RevealsColumnsWithBeamsUntilTheLastFrame) {
    LaserTextAnim anim;
    UseLogo(anim, 50, 10, 5);
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 5u);
    const TBitmap32& first = anim.Frames[0];
    ASSERT_EQ(first.Width(), 50);
    // Four rows below the 10 logo rows leave room for the beams.
    ASSERT_EQ(first.Height(), 14);
    // Columns 0 .. 9 revealed, column 10 not, apart from beams.
    EXPECT_TRUE(ColumnIs(first, 9, 0, 10, kInk));
    // Column 10 belongs to the second slice, which frame 0 does not reveal.
    EXPECT_EQ(first.Pixel(10, 0), kBack);
    // The beam to (9, 0) starts at (25, 14), below the frame: its first
    // pixel inside is (24, 13).
    EXPECT_EQ(first.Pixel(24, 13), kInk);
    // No beam passes through the bottom right corner in frame 0.
    EXPECT_EQ(first.Pixel(49, 13), kBack);
    const TBitmap32& last = anim.Frames[4];
    for (int x = 0; x < 50; ++x) {
        EXPECT_TRUE(ColumnIs(last, x, 0, 10, kInk)) << x;
        // Once everything is revealed, the four beam rows are empty.
        EXPECT_TRUE(ColumnIs(last, x, 10, 14, kBack)) << x;
    }
}

TEST(RippleEffect, FrameSizeAndShiftsOfEachDirection) {
    struct TCase {
        bool vertical, horizontal;
    };
    // The case with both directions on is not checked here.
    for (const TCase& c : {TCase{false, false}, TCase{false, true}, TCase{true, false}}) {
        RippleTextAnim anim;
        UseLogo(anim, 100, 20, 4);
        anim.Period = 10;
        anim.Vertical = c.vertical;
        anim.Horizontal = c.horizontal;
        anim.CreateFrames();
        ASSERT_EQ(anim.Frames.size(), 4u);
        const TBitmap32& f = anim.Frames[0];
        // Period pixels of room on every side: 100 + 2 * 10 by 20 + 2 * 10.
        ASSERT_EQ(f.Width(), 120);
        ASSERT_EQ(f.Height(), 40);
        // Frame 0 has phase 0: row or column 10 moves by trunc(10 sin 1) = 8.
        if (!c.vertical && !c.horizontal) {
            // With neither direction on, the logo sits unmoved from (10, 10) to (109, 29).
            EXPECT_EQ(f.Pixel(10, 10), kInk);
            EXPECT_EQ(f.Pixel(9, 10), kBack);
            EXPECT_EQ(f.Pixel(10, 9), kBack);
            EXPECT_EQ(f.Pixel(109, 29), kInk);
        } else if (c.horizontal) {
            // Row 10 starts at x = 10 + 8 = 18, and its last ink is at 117.
            EXPECT_EQ(f.Pixel(17, 10), kBack);
            EXPECT_EQ(f.Pixel(18, 10), kInk);
            EXPECT_EQ(f.Pixel(117, 10), kInk);
            // No column moved: rows above and below the text stay empty.
            for (int x = 0; x < 120; ++x) {
                EXPECT_EQ(f.Pixel(x, 9), kBack);
                EXPECT_EQ(f.Pixel(x, 30), kBack);
            }
        } else {
            // Column 10 starts at y = 18 and holds the 20 logo rows, 18 to 37.
            EXPECT_EQ(f.Pixel(10, 17), kBack);
            EXPECT_EQ(f.Pixel(10, 18), kInk);
            EXPECT_EQ(f.Pixel(10, 37), kInk);
            EXPECT_EQ(f.Pixel(10, 38), kBack);
        }
    }
}

TEST(SineMoveEffect, BothDirectionsRunFromTheRightEdgeOut) {
    SineMoveTextAnim anim;
    UseLogo(anim, 100, 10, 10);
    anim.Period = 5;
    anim.TravelIn = true;
    anim.TravelOut = true;
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 10u);
    // A PosX of -100 puts the 100-pixel source wholly left of the frame, which matches the empty
    // last frame.
    EXPECT_DOUBLE_EQ(anim.PosX, -100.0);
    EXPECT_DOUBLE_EQ(anim.BaseY, 5.0);
    const TBitmap32& f = anim.Frames[0];
    ASSERT_EQ(f.Width(), 100);
    ASSERT_EQ(f.Height(), 20);
    // The first piece at x = 80, y = trunc(5 sin(16) + 5) = 3.
    EXPECT_EQ(f.Pixel(79, 5), kBack);
    EXPECT_EQ(f.Pixel(80, 2), kBack);
    // The piece covers rows 3 to 12, its 10 logo rows.
    EXPECT_EQ(f.Pixel(80, 3), kInk);
    EXPECT_EQ(f.Pixel(80, 12), kInk);
    EXPECT_EQ(f.Pixel(80, 13), kBack);
    // The last frame shows nothing: the text has left to the left.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(anim.Frames[9].Pixel(x, y), kBack);
}

TEST(SineMoveEffect, StartPositionsOfTheTravelChoices) {
    struct TCase {
        bool in, out;
        double last;
    };
    // Each case gives the PosX reached after the last frame: travelling out only ends at -90, and
    // the other two cases end at 0.
    for (const TCase& c : {TCase{true, false, 0.0}, TCase{false, true, -90.0}, TCase{false, false, 0.0}}) {
        SineMoveTextAnim anim;
        UseLogo(anim, 100, 10, 10);
        anim.TravelIn = c.in;
        anim.TravelOut = c.out;
        anim.CreateFrames();
        EXPECT_NEAR(anim.PosX, c.last, 1e-9) << c.in << c.out;
    }
}

TEST(SpinZoomEffect, AnglesZoomsAndReductionOfRotatedFrames) {
    SpinZoomTextAnim anim;
    UseLogo(anim, 8, 2, 4);
    anim.SpinCount = 1;
    anim.ZoomIn = true;
    int reduced = 0;
    // The replacement only counts calls and copies the frame unchanged, so every pixel stays kInk
    // or kBack.
    anim.Quantize = [&](const TBitmap32& s, TBitmap32& d) {
        ++reduced;
        d = s;
    };
    // With one spin over four frames, each frame turns a further 90 degrees and the last ends on a
    // whole turn; zoom grows by a quarter per frame.
    const double angles[] = {90, 180, 270, 0};
    const double zooms[] = {0.25, 0.5, 0.75, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(anim.AngleOf(i), angles[i], 1e-9);
        EXPECT_DOUBLE_EQ(anim.ZoomOf(i), zooms[i]);
    }
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 4u);
    // Only the three turned frames pass through Quantize; the whole turn does not.
    EXPECT_EQ(reduced, 3);
    // The 270 degree frame at zoom 0.75 reaches from row -3 to row 4.
    EXPECT_EQ(anim.Frames[0].Width(), 8);
    EXPECT_EQ(anim.Frames[0].Height(), 7);
    // The last frame, centred: the picture at rows 2 and 3.
    const TBitmap32& last = anim.Frames[3];
    // 7 rows minus the 2 picture rows leave (7 - 2) / 2 = 2 rows above the picture.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(last.Pixel(x, 1), kBack);
        EXPECT_EQ(last.Pixel(x, 2), kInk);
        EXPECT_EQ(last.Pixel(x, 3), kInk);
        EXPECT_EQ(last.Pixel(x, 4), kBack);
    }

    // Alignment 1 is the form's Left choice; the picture then lies one row lower, in rows 3 and 4,
    // and still spans all 8 columns.
    anim.Alignment = 1;
    anim.CreateFrames();
    EXPECT_EQ(anim.Frames[3].Pixel(0, 2), kBack);
    EXPECT_EQ(anim.Frames[3].Pixel(0, 3), kInk);
    EXPECT_EQ(anim.Frames[3].Pixel(7, 4), kInk);
}

TEST(SpinZoomEffect, NoSpinOnlyZoomsInThePictureSize) {
    SpinZoomTextAnim anim;
    UseLogo(anim, 8, 4, 2);
    anim.SpinCount = 0;
    anim.ZoomIn = false;
    int reduced = 0;
    anim.Quantize = [&](const TBitmap32& s, TBitmap32& d) {
        ++reduced;
        d = s;
    };
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 2u);
    // No spin means no turned frame, so Quantize is never called.
    EXPECT_EQ(reduced, 0);
    // Zooming out starts from zoom 1, so the frames keep the picture's 8 by 4 size.
    EXPECT_EQ(anim.Frames[1].Width(), 8);
    EXPECT_EQ(anim.Frames[1].Height(), 4);
    // Zoom 1/2, centred: a 4 x 2 picture at (2, 1).
    const TBitmap32& half = anim.Frames[1];
    EXPECT_EQ(half.Pixel(1, 1), kBack);
    EXPECT_EQ(half.Pixel(2, 1), kInk);
    EXPECT_EQ(half.Pixel(5, 2), kInk);
    EXPECT_EQ(half.Pixel(6, 2), kBack);
    EXPECT_EQ(half.Pixel(2, 3), kBack);
    // Zoom 1 (first frame) is the picture itself.
    EXPECT_EQ(anim.Frames[0].Pixel(0, 0), kInk);
    EXPECT_EQ(anim.Frames[0].Pixel(7, 3), kInk);
}

}  // namespace

namespace {

using namespace gm;

TEST(SpinZoomEffect, RotatedFramesAreReducedToTheProgramPalette) {
    // Sets the shared program state to four-colour mode and builds its palettes, which the default
    // Quantize reduces turned frames to; ReleasePalettes undoes this at the end.
    GraphicData().ColorMode = kModeFour;
    BuildPalettes();
    SpinZoomTextAnim anim;
    // Quantize keeps its default here, unlike in the tests above.
    anim.TextMode = false;
    anim.FrameCount = 2;
    TBitmap32 logo(8, 4);
    logo.Clear(0xFF10C010u);  // near the palette's green
    anim.SetLogoBitmap(logo);
    anim.SpinCount = 1;
    anim.CreateFrames();
    ASSERT_EQ(anim.Frames.size(), 2u);
    const auto& palette = GraphicData().Palette32;
    const TBitmap32& turned = anim.Frames[0];
    // Every pixel of the turned frame, background included, must be a palette colour.
    for (int y = 0; y < turned.Height(); ++y)
        for (int x = 0; x < turned.Width(); ++x)
            EXPECT_NE(std::find(palette.begin(), palette.end(), turned.Pixel(x, y)), palette.end()) << x << "," << y;
    // The last frame, a whole turn, keeps its colours.
    bool kept = false;
    // Row 2 is searched for the original green, which is not a palette colour.
    for (int x = 0; x < anim.Frames[1].Width(); ++x) kept = kept || anim.Frames[1].Pixel(x, 2) == 0xFF10C010u;
    EXPECT_TRUE(kept);
    ReleasePalettes();
}

}  // namespace
