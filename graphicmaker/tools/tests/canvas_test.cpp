// The pixel rules of the tools' canvas: segments without their end point,
// ellipses inside their rectangle, XOR modes that touch each pixel once and
// the exact-colour surface fill.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphicmaker/tools/tool_canvas.h"

namespace {

// Opaque black, the background of every test picture; Lit reports only pixels that differ from it.
constexpr uint32_t kBlack = 0xFF000000u;

// A set ignores order and duplicates, so point lists compare by the pixels they cover.
std::set<std::pair<int, int>> Set(const std::vector<TCanvasPoint>& points) {
    std::set<std::pair<int, int>> s;
    for (const auto& p : points) s.insert({p.X, p.Y});
    return s;
}

// The pixels of a picture that are not opaque black.
std::set<std::pair<int, int>> Lit(const TBitmap32& b) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != kBlack) s.insert({x, y});
    return s;
}

// The picture is cleared so that Lit of a fresh picture is empty.
TBitmap32 BlackPicture(int w, int h) {
    TBitmap32 b(w, h);
    b.Clear(kBlack);
    return b;
}

// Each case is checked twice, once against the SegmentPixels list and once against what LineTo
// paints. The end point is always left out, so (4,4)-(4,4) paints nothing and (3,3)-(4,3) paints
// only (3,3).
TEST(ToolCanvas, SegmentsLeaveOutTheirEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {2, 2, 5, 2, {{2, 2}, {3, 2}, {4, 2}}},
        {5, 2, 2, 2, {{5, 2}, {4, 2}, {3, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {4, 4, 4, 4, {}},
        {3, 3, 4, 3, {{3, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Set(SegmentPixels(c.x0, c.y0, c.x1, c.y1)), c.pixels) << c.x0 << "," << c.y0;
        TBitmap32 b = BlackPicture(8, 8);
        TToolCanvas canvas;
        canvas.SetTarget(&b);
        // Colours are given with red in the low byte and stored as opaque ARGB, so 0x0000FF
        // appears as 0xFFFF0000.
        canvas.Pen.Color = 0x0000FF;
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(Lit(b), c.pixels);
        // The pen position still moves to the end point, even though that pixel is not painted.
        EXPECT_EQ(canvas.PenPos(), (TCanvasPoint{c.x1, c.y1}));
        for (const auto& p : c.pixels) EXPECT_EQ(b.Pixel(p.first, p.second), 0xFFFF0000u);
    }
}

TEST(ToolCanvas, ClosedOutlineInNotXorTouchesEachPixelOnce) {
    TBitmap32 b = BlackPicture(8, 8);
    TToolCanvas canvas;
    canvas.SetTarget(&b);
    canvas.Pen.Color = 0x00FFFF;  // yellow: NOT(black XOR yellow) is blue
    canvas.Pen.Mode = TPenMode::NotXor;
    canvas.MoveTo(1, 1);
    canvas.LineTo(4, 1);
    canvas.LineTo(4, 3);
    canvas.LineTo(1, 3);
    canvas.LineTo(1, 1);
    const auto lit = Lit(b);
    // Top and bottom rows give 4 pixels each, and the sides give 2 more. Because each LineTo
    // leaves out its end, every corner is inverted once and stays lit.
    EXPECT_EQ(lit.size(), 10u);
    for (const auto& p : lit) {
        EXPECT_TRUE(p.first == 1 || p.first == 4 || p.second == 1 || p.second == 3);
        EXPECT_EQ(b.Pixel(p.first, p.second), 0xFF0000FFu);
    }
    // XOR twice restores the picture.
    canvas.Pen.Mode = TPenMode::Xor;
    // The row y = 6 is inverted twice and returns to black, so the count stays at the outline's
    // 10.
    canvas.MoveTo(0, 6);
    canvas.LineTo(7, 6);
    canvas.MoveTo(0, 6);
    canvas.LineTo(7, 6);
    EXPECT_EQ(Lit(b).size(), 10u);
}

// For each rectangle the outline must reach exactly columns l to r-1 and rows t to b-1.
TEST(ToolCanvas, EllipseStaysInsideItsRectangleWithoutRightAndBottomEdge) {
    struct Case {
        int l, t, r, b;
    } cases[] = {{5, 5, 15, 15}, {2, 3, 8, 8}, {0, 0, 1, 5}, {1, 1, 3, 3}, {0, 0, 19, 7}};
    for (const Case& c : cases) {
        const auto outline = Set(EllipseOutline(c.l, c.t, c.r, c.b));
        ASSERT_FALSE(outline.empty());
        int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
        for (const auto& p : outline) {
            minX = std::min(minX, p.first);
            maxX = std::max(maxX, p.first);
            minY = std::min(minY, p.second);
            maxY = std::max(maxY, p.second);
            // Mirror symmetric about the rectangle's centre.
            EXPECT_TRUE(outline.count({c.l + c.r - 1 - p.first, p.second}));
            EXPECT_TRUE(outline.count({p.first, c.t + c.b - 1 - p.second}));
            // Connected: every outline pixel has an outline neighbour.
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && outline.count({p.first + dx, p.second + dy})) ++neighbours;
            // The neighbour check only applies when there is more than one pixel, since a lone
            // pixel has no neighbour to find.
            if (outline.size() > 1) {
                EXPECT_GE(neighbours, 1);
            }
        }
        EXPECT_EQ(minX, c.l);
        EXPECT_EQ(maxX, c.r - 1);
        EXPECT_EQ(minY, c.t);
        EXPECT_EQ(maxY, c.b - 1);
    }
    // A rectangle of zero width, with left equal to right, yields no outline at all.
    EXPECT_TRUE(EllipseOutline(3, 3, 3, 9).empty());
    // The corners may come in any order; a clear brush fills nothing.
    TBitmap32 a = BlackPicture(12, 12), b = BlackPicture(12, 12);
    TToolCanvas ca, cb;
    ca.SetTarget(&a);
    cb.SetTarget(&b);
    ca.Pen.Color = cb.Pen.Color = 0xFFFFFF;
    ca.Brush.Style = cb.Brush.Style = TBrushStyle::Clear;
    // These are the same corners swapped. With a clear brush the inside pixel (5,5) stays black,
    // and only the outline is lit.
    ca.Ellipse(2, 3, 8, 8);
    cb.Ellipse(8, 8, 2, 3);
    EXPECT_EQ(Lit(a), Lit(b));
    EXPECT_EQ(Lit(a), Set(EllipseOutline(2, 3, 8, 8)));
    EXPECT_EQ(a.Pixel(5, 5), kBlack);
}

TEST(ToolCanvas, WidePensAreRoundAndCentred) {
    EXPECT_EQ(PenFootprint(1).size(), 1u);
    // Footprints are offsets round the pen point. An even width reaches one more pixel up and
    // left: -1..0 for width 2.
    EXPECT_EQ(Set(PenFootprint(2)), (std::set<std::pair<int, int>>{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}));
    EXPECT_EQ(PenFootprint(3).size(), 9u);
    // A 4 x 4 square has 16 pixels and a 5 x 5 square 25; leaving out the 4 corners gives 12 and
    // 21.
    EXPECT_EQ(PenFootprint(4).size(), 12u);  // 4 x 4 without corners
    EXPECT_EQ(PenFootprint(5).size(), 21u);  // 5 x 5 without corners
    TBitmap32 b = BlackPicture(10, 10);
    TToolCanvas canvas;
    canvas.SetTarget(&b);
    canvas.Pen.Color = 0xFFFFFF;
    canvas.Pen.Width = 3;
    canvas.MoveTo(2, 5);
    canvas.LineTo(6, 5);
    std::set<std::pair<int, int>> band;
    for (int y = 4; y <= 6; ++y)
        for (int x = 1; x <= 7; ++x) band.insert({x, y});
    // The band is x 1..7 and y 4..6: the 3 x 3 footprint reaches one pixel past both ends of the
    // line, x = 2 and x = 6.
    EXPECT_EQ(Lit(b), band);
}

TEST(ToolCanvas, DottedPenSkipsEveryOtherPixel) {
    TBitmap32 b = BlackPicture(8, 2);
    TToolCanvas canvas;
    canvas.SetTarget(&b);
    canvas.Pen.Color = 0xFF0000;
    canvas.Pen.Style = TPenStyle::Dot;
    canvas.MoveTo(0, 0);
    canvas.LineTo(7, 0);
    // The segment covers x 0..6 without its end, and the dots fall on the even columns of that
    // range.
    EXPECT_EQ(Lit(b), (std::set<std::pair<int, int>>{{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
}

TEST(ToolCanvas, FloodFillTakesTheExactColourAndFourNeighbours) {
    // 6 x 4 picture: a region of 0x102030 split by a pixel that differs in
    // one bit, a diagonal touch and a separate patch of the same colour.
    const uint32_t c = 0xFF102030u, near = 0xFF102031u, other = 0xFF00FF00u;
    // 'c' is the region colour, 'n' differs from it in one bit, 'o' is another colour and '.' is
    // black.
    const char* rows[] = {
        "cc.ccc",
        "cn.ccc",
        "c.o...",
        ".c..cc",
    };
    TBitmap32 b(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            b.SetPixel(x, y, rows[y][x] == 'c' ? c : rows[y][x] == 'n' ? near : rows[y][x] == 'o' ? other : kBlack);
    TToolCanvas canvas;
    canvas.SetTarget(&b);
    canvas.Brush.Color = 0x0000FF;
    // The fill is seeded with the pixel's own colour and spreads to the 4-connected 'c' pixels
    // only: (0,0), (1,0), (0,1) and (0,2). Pixel (1,3) touches (0,2) only diagonally, and black
    // column 2 cuts off the patch on the right.
    canvas.FloodFill(0, 0, canvas.Pixel(0, 0));
    const char* want[] = {
        "RR.ccc",
        "Rn.ccc",
        "R.o...",
        ".c..cc",
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const char w = want[y][x];
            const uint32_t expect = w == 'R' ? 0xFFFF0000u : w == 'c' ? c : w == 'n' ? near : w == 'o' ? other : kBlack;
            EXPECT_EQ(b.Pixel(x, y), expect) << x << "," << y;
        }
    // A fill in the colour it already has changes nothing; outside nothing.
    canvas.FloodFill(0, 0, 0x0000FF);
    // A seed outside the picture is given a colour too; only the black pixel at (2,0) is checked
    // afterwards.
    canvas.FloodFill(-1, 0, 0);
    canvas.FloodFill(2, 0, 0x00FF00);  // the colour is not the pixel's
    EXPECT_EQ(b.Pixel(2, 0), kBlack);
}

TEST(ToolCanvas, FillRectLeavesOutRightAndBottomEdge) {
    TBitmap32 b = BlackPicture(6, 6);
    TToolCanvas canvas;
    canvas.SetTarget(&b);
    canvas.Brush.Color = 0x00FFFF;
    // The rectangle {3,3,5,5} covers columns 3 to 4 and rows 3 to 4, four pixels in all.
    canvas.FillRect({3, 3, 5, 5});
    EXPECT_EQ(Lit(b), (std::set<std::pair<int, int>>{{3, 3}, {4, 3}, {3, 4}, {4, 4}}));
}

TEST(ToolCanvas, TextIsDrawnInTheFontColourOnly) {
    TBitmap32 b = BlackPicture(60, 30);
    TToolCanvas canvas;
    canvas.SetTarget(&b);
    canvas.Font.Color = 0x00FF00;
    canvas.Font.Size = 12;
    // With a clear brush only glyph pixels change, so every lit pixel must be in the font colour.
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.TextOut(3, 2, "AB");
    const auto lit = Lit(b);
    ASSERT_FALSE(lit.empty());
    // A two-letter string must measure wider than one letter; these measures bound where lit
    // pixels may lie.
    const int w = canvas.TextWidth("AB"), h = canvas.TextHeight("A");
    EXPECT_GT(w, canvas.TextWidth("A"));
    for (const auto& p : lit) {
        EXPECT_EQ(b.Pixel(p.first, p.second), 0xFF00FF00u);
        EXPECT_GE(p.first, 3);
        // Two extra columns are allowed beyond the measured width.
        EXPECT_LT(p.first, 3 + w + 2);
        EXPECT_GE(p.second, 2);
        EXPECT_LT(p.second, 2 + h);
    }
}

}  // namespace
