/*
 * Tests the JBitmap class and the free bitmap helpers on small pictures built inside each test.
 * Most tests make a canvas with Filled, run one operation and compare exact pixels. Colours are
 * written as TColor with red in the low byte, so 0x0000FF is red and 0x30A0C0 has red 0xC0. The
 * 32-bit pixels read through Bitmap32 hold red in bits 16 to 23 instead. File tests write their
 * inputs into a TempDir, which is removed when it leaves scope, and make their JPEGs directly
 * through libjpeg.
 */
#include "model/jbitmap.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <jpeglib.h>

#include "model/palettes.h"
#include "model/program_data.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder under the system temporary directory. The destructor deletes the
// folder and everything in it.
class TempDir {
public:
    TempDir() {
        // The name joins the process id with a counter that is shared by the process. For example,
        // the second TempDir made in process 4321 is jbitmap_test_4321_1, so folders in one run
        // never share a name.
        path_ = fs::temp_directory_path() / ("jbitmap_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    // The destructor also runs when a failed ASSERT returns early from a test, so files written
    // before the failure are still removed.
    ~TempDir() { fs::remove_all(path_); }
    // Only joins the name onto the folder path. It neither creates nor checks the file.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    // An inline static member, so every TempDir in the process draws from this one counter without
    // a separate definition.
    static inline int counter_ = 0;
    fs::path path_;
};

// Returns a w x h bitmap filled with one colour. Most tests use it as their canvas or as the
// source they draw from.
JBitmap Filled(int w, int h, TColor c) {
    JBitmap b;
    b.SetSize(w, h);
    b.Fill(c);
    return b;
}

// A zero dimension passed to SetSize leaves that dimension as it was. 30 x 10 then SetSize(0, 20)
// gives 30 x 20, and SetSize(12, 0) then gives 12 x 20.
TEST(JBitmap, SetSizeZeroKeepsThatDimension) {
    JBitmap b;
    b.SetSize(30, 10);
    b.SetSize(0, 20);
    EXPECT_EQ(b.Width(), 30);
    EXPECT_EQ(b.Height(), 20);
    b.SetSize(12, 0);
    EXPECT_EQ(b.Width(), 12);
    EXPECT_EQ(b.Height(), 20);
}

// A 2 x 2 bitmap of the key colour is drawn at (1,1) on a 4 x 4 target. With kmTransparent every
// key pixel is skipped, so all 16 target pixels keep 0x123456. With kmBlack the key pixels arrive
// as black over (1,1) to (2,2) only, and the corners stay as they were.
TEST(JBitmap, KeyModeDecidesHowKeyPixelsAreDrawn) {
    JBitmap target = Filled(4, 4, 0x123456);
    JBitmap key = Filled(2, 2, kKeyColor);

    key.keyMode = kmTransparent;
    key.DrawTo(target, 1, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, y), 0x123456u) << x << "," << y;

    key.keyMode = kmBlack;
    key.DrawTo(target, 1, 1);
    EXPECT_EQ(target.GetPixel(1, 1), 0u);
    EXPECT_EQ(target.GetPixel(2, 2), 0u);
    EXPECT_EQ(target.GetPixel(0, 0), 0x123456u);
    EXPECT_EQ(target.GetPixel(3, 3), 0x123456u);
}

TEST(JBitmap, DrawToAlphaBlendsAndClipsAtTheEdges) {
    JBitmap target = Filled(3, 3, 0x000000);
    JBitmap white = Filled(3, 3, 0xFFFFFF);
    // Drawn at (1,-1), source row 0 falls above the target and column 3 falls past it. Only target
    // columns 1 and 2 of rows 0 and 1 are covered, and alpha 128 over black gives 0x80 in each
    // channel.
    white.DrawToAlpha(target, 1, -1, 128);
    EXPECT_EQ(target.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.GetPixel(1, 0), 0x808080u);
    EXPECT_EQ(target.GetPixel(2, 1), 0x808080u);
    EXPECT_EQ(target.GetPixel(2, 2), 0u);
    // The alpha passed to DrawToAlpha is left on the source's 32-bit bitmap as its MasterAlpha.
    EXPECT_EQ(white.Bitmap32().MasterAlpha, 128);
}

// Rectangles are given as left, top, right, bottom. The destination {0,0,4,2} is twice the source
// {0,0,2,1} each way, so each source pixel fills a 2 x 2 block: red over columns 0 and 1, green
// over columns 2 and 3.
TEST(JBitmap, CopyRectToScalesAndRefusesRectanglesOutside) {
    JBitmap src;
    src.SetSize(2, 1);
    src.SetPixel(0, 0, 0x0000FF);
    src.SetPixel(1, 0, 0x00FF00);
    JBitmap target = Filled(4, 2, 0x111111);
    src.CopyRectTo(target, {0, 0, 4, 2}, {0, 0, 2, 1});
    EXPECT_EQ(target.GetPixel(1, 1), 0x0000FFu);
    EXPECT_EQ(target.GetPixel(2, 0), 0x00FF00u);

    JBitmap untouched = Filled(4, 2, 0x111111);
    src.CopyRectTo(untouched, {0, 0, 4, 2}, {0, 5, 2, 6});  // source top below the picture
    EXPECT_EQ(untouched.GetPixel(0, 0), 0x111111u);
}

// Writes outside the picture are dropped, and reads outside return 0. The pixels inside keep their
// colour.
TEST(JBitmap, PixelsOutsideArePassedOver) {
    JBitmap b = Filled(2, 2, 0x010203);
    b.SetPixel(-1, 0, 0xFFFFFF);
    b.SetPixel(2, 0, 0xFFFFFF);
    EXPECT_EQ(b.GetPixel(-1, 0), 0u);
    EXPECT_EQ(b.GetPixel(0, 2), 0u);
    EXPECT_EQ(b.GetPixel(1, 1), 0x010203u);
}

TEST(JBitmap, LinesRunBetweenTheirEndsInTheGivenColour) {
    JBitmap b = Filled(5, 5, 0);
    // A line from (0,4) to (4,0) lights exactly the pixels (i, 4 - i) and nothing else, so (0,0)
    // stays black.
    b.DrawLine(0, 4, 4, 0, 0x0000FF);  // rising diagonal keeps its direction
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.GetPixel(i, 4 - i), 0x0000FFu) << i;
    EXPECT_EQ(b.GetPixel(0, 0), 0u);

    JBitmap h = Filled(5, 3, 0);
    // The line from x 3 to x -2 is cut at the left edge. Columns 0 to 3 are lit, end point
    // included, and column 4 is not.
    h.DrawLine(3, 1, -2, 1, 0x00FF00);  // horizontal, clipped on the left
    for (int x = 0; x < 4; ++x) EXPECT_EQ(h.GetPixel(x, 1), 0x00FF00u) << x;
    EXPECT_EQ(h.GetPixel(4, 1), 0u);

    JBitmap v = Filled(3, 3, 0);
    v.DrawLine(1, 0, 1, 99, 0xABCDEF);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(v.GetPixel(1, y), 0xABCDEFu);
    v.DrawLine(5, 5, 9, 9, 0x111111);  // entirely outside
    EXPECT_EQ(v.GetPixel(2, 2), 0u);
}

// ToRed keeps red 0xC0 and clears the rest. ToRedGreen copies the red value into green and clears
// blue, so green 0xA0 becomes 0xC0. The JBitmap forms are read in 32-bit order and the free
// functions on TBitmap in TColor order.
TEST(JBitmap, ColourReductionsKeepTheRedChannel) {
    JBitmap b = Filled(1, 1, 0x30A0C0);  // red 0xC0, green 0xA0, blue 0x30
    JBitmap r = b;
    r.ToRed();
    EXPECT_EQ(r.Bitmap32().Pixel(0, 0), 0x00C00000u);
    JBitmap rg = b;
    rg.ToRedGreen();
    EXPECT_EQ(rg.Bitmap32().Pixel(0, 0), 0x00C0C000u);

    TBitmap t(1, 1);
    t.SetPixel(0, 0, 0x30A0C0);
    ReduceToRedGreen(t);
    EXPECT_EQ(t.GetPixel(0, 0), 0x00C0C0u);
    ReduceToRed(t);
    EXPECT_EQ(t.GetPixel(0, 0), 0x0000C0u);

    JBitmap rep = Filled(2, 1, 0x010101);
    rep.SetPixel(1, 0, 0x020202);
    // Only pixels exactly equal to 0x010101 are replaced; 0x020202 stays.
    rep.ReplaceColour(0x010101, 0xFFFFFF);
    EXPECT_EQ(rep.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(rep.GetPixel(1, 0), 0x020202u);
}

// Each expected colour is worked out in the case itself. Green is a times 255 / b in integer
// division: 255 / 8 = 31 gives 31 for a = 1 and 248 for a = 8, and 255 / 9 = 28 gives 84 for a =
// 3. A b of 0 acts as 1, giving 255.
TEST(BitmapHelpers, GradientColour) {
    struct Case { int a, b; TColor expected; };
    const Case cases[] = {
        {1, 8, (0u << 16) | (31u << 8) | 217u},  // step 31, q = 1 / 2 = 0
        {8, 8, (0xFFu & uint32_t(int(255 * std::sin(4.0)))) << 16 | (248u << 8) | 0u},
        {3, 9, (uint32_t(int(255 * std::sin(1.0))) << 16) | (84u << 8) | 168u},
        {1, 2, (127u << 8) | 127u},  // fewer than 3 rows: blue 0
        {1, 0, (255u << 8) | 0u},    // no rows count as one
    };
    // Streams a and b, so a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(GradientColour(c.a, c.b), c.expected) << c.a << "/" << c.b;
}

// The 5 x 7 black picture has one red pixel at (0,0). The outline picture comes back two columns
// wider and the shadow picture one column wider, both keeping the height. The outline shades the
// right and lower neighbours. The shadow shades only the diagonal neighbour (1,1).
TEST(BitmapHelpers, ShadowAndOutlineSizesAndPixels) {
    JBitmap pic = Filled(5, 7, 0x000000);  // background black
    pic.SetPixel(0, 0, 0x0000FF);
    auto outline = MakeOutlineBitmap(pic, 0x000000, 0x00FF00);
    EXPECT_EQ(outline->Width(), 7);
    EXPECT_EQ(outline->Height(), 7);
    EXPECT_EQ(outline->GetPixel(0, 0), 0x0000FFu);  // the face
    EXPECT_EQ(outline->GetPixel(1, 0), 0x00FF00u);  // shade to the right
    EXPECT_EQ(outline->GetPixel(0, 1), 0x00FF00u);  // shade below
    EXPECT_EQ(outline->GetPixel(1, 1), 0x000000u);

    auto shadow = MakeShadowBitmap(pic, 0x000000, 0x00FF00);
    EXPECT_EQ(shadow->Width(), 6);
    EXPECT_EQ(shadow->Height(), 7);
    EXPECT_EQ(shadow->GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(shadow->GetPixel(1, 1), 0x00FF00u);
    EXPECT_EQ(shadow->GetPixel(1, 0), 0x000000u);

    // The lit pixel sits on the bottom row, (4,6). Its shadow would land on row 7 of a 7-row
    // picture, so the new column stays empty at (5,6).
    TBitmap t(5, 7);
    t.SetPixel(4, 6, 0xFFFFFF);
    auto g = MakeShadowGraphic(t, 0x000000, 0x808080);
    EXPECT_EQ(g->Width(), 6);
    EXPECT_EQ(g->GetPixel(5, 6), 0u);  // the shade's row 7 falls outside
    EXPECT_EQ(g->GetPixel(4, 6), 0xFFFFFFu);
    EXPECT_EQ(MakeOutlineGraphic(t, 0, 0x808080)->Width(), 7);
}

TEST(BitmapHelpers, VideoWidthAndRowBytes) {
    // With a second argument of 0, a width of 56 is accepted while 48 and 60 are not.
    EXPECT_TRUE(IsVideoWidthSupported(56, 0));
    EXPECT_FALSE(IsVideoWidthSupported(48, 0));
    EXPECT_FALSE(IsVideoWidthSupported(60, 0));
    // Row sizes are padded to a multiple of 4 bytes, so 1 byte of pixels takes 4 and 8 bytes take
    // 8.
    EXPECT_EQ(DibRowBytes(1), 4);
    EXPECT_EQ(DibRowBytes(8), 8);
}

// Pixels equal to the given colour get alpha 0 and the others get alpha 0xFF. A second call with
// another colour makes the first pixel opaque again.
TEST(BitmapHelpers, MakeColourTransparentSetsAlphaByColour) {
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, 0x00112233);
    b.SetPixel(1, 0, 0xFF445566);
    MakeColourTransparent(b, WinColor(0x112233));
    EXPECT_EQ(b.Pixel(0, 0), 0x00112233u);
    MakeColourTransparent(b, WinColor(0x445566));
    EXPECT_EQ(b.Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(b.Pixel(1, 0), 0x00445566u);
}

// A picture of one colour; with mottled, each pixel's channels vary, so
// that most of the file is picture data.
void WriteJpeg(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, bool mottled = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // Uses libjpeg's standard error manager, so an encoding error is handled the library's default
    // way and is not returned to this function.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&info, f);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 100 keeps the decoded colour near the written one, which the load test checks within
    // a small margin.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The row is filled once with the plain colour and reused for every scanline unless mottled
    // rewrites it.
    std::vector<uint8_t> row(w * 3);
    for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
    // next_scanline goes up by one with each jpeg_write_scanlines call, so the loop writes exactly
    // image_height rows.
    while (info.next_scanline < info.image_height) {
        // The mottled pattern depends on the column and the scanline number, so the rows differ
        // and most of the file is compressed picture data.
        if (mottled)
            for (int x = 0; x < w * 3; ++x) row[x] = static_cast<uint8_t>((x * 37 + info.next_scanline * 91) ^ (x * x));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

// PNG and BMP must load exactly, whatever the case of the extension. QColor(10,200,30) reads back
// as 0x1EC80A with red in the low byte, and the red pixel reads as 0x0000FF. JPEG is lossy, so for
// the pure-blue JPEG only blue (bits 16 to 23) is checked as high and red as low.
TEST(BitmapHelpers, LoadPictureFileDecodesEveryKindAndRefusesBadFiles) {
    TempDir dir;
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    img.setPixel(2, 1, qRgb(255, 0, 0));
    ASSERT_TRUE(img.save(QString::fromStdString(dir.File("a.png")), "PNG"));
    ASSERT_TRUE(img.save(QString::fromStdString(dir.File("b.BMP")), "BMP"));
    WriteJpeg(dir.File("c.jpg"), 4, 3, 0, 0, 255);

    for (const char* name : {"a.png", "b.BMP"}) {
        TBitmap t;
        ASSERT_EQ(LoadPictureFile(t, dir.File(name)), 0) << name;
        EXPECT_EQ(t.Width(), 3);
        EXPECT_EQ(t.GetPixel(0, 0), 0x1EC80Au) << name;
        EXPECT_EQ(t.GetPixel(2, 1), 0x0000FFu) << name;
    }
    TBitmap j;
    ASSERT_EQ(LoadPictureFile(j, dir.File("c.jpg")), 0);
    EXPECT_EQ(j.Width(), 4);
    EXPECT_EQ(j.Height(), 3);
    const TColor c = j.GetPixel(1, 1);
    EXPECT_GE((c >> 16) & 0xFF, 240u);
    EXPECT_LE(c & 0xFF, 10u);

    // An unreadable or damaged file leaves the picture as it was.
    FILE* f = std::fopen(dir.File("bad.jpg").c_str(), "wb");
    const unsigned char junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1};
    std::fwrite(junk, 1, sizeof junk, f);
    std::fclose(f);
    // keep is filled before the failed loads so the test can see that they leave its size and
    // colour unchanged.
    TBitmap keep(2, 2);
    keep.Fill(0x445566);
    EXPECT_EQ(LoadPictureFile(keep, dir.File("bad.jpg")), -1);
    EXPECT_EQ(LoadPictureFile(keep, dir.File("missing.png")), -1);
    EXPECT_EQ(keep.Width(), 2);
    EXPECT_EQ(keep.GetPixel(1, 1), 0x445566u);

    JBitmap jb;
    // LoadFromFile reports success as a bool and gives the same pixel order as LoadPictureFile.
    EXPECT_TRUE(jb.LoadFromFile(dir.File("a.png")));
    EXPECT_EQ(jb.GetPixel(2, 1), 0x0000FFu);
}

// A picture file cut short is refused whatever its kind, not shown with
// grey or garbage where its data ends; one that lacks only the JPEG end
// marker has every line and is read.
TEST(BitmapHelpers, APictureFileCutShortIsRefused) {
    TempDir dir;
    // Each pixel gets a different colour, so the PNG is large enough for the size check below and
    // cutting it in half removes picture data.
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
    ASSERT_TRUE(img.save(QString::fromStdString(dir.File("whole.png")), "PNG"));
    WriteJpeg(dir.File("whole.jpg"), 64, 48, 0, 0, 0, true);
    struct Case {
        const char* whole;
        const char* cut;
        size_t dropped;  // bytes left off the end; 0: half of them
        int result;
    } cases[] = {
        {"whole.png", "half.png", 0, -1},
        {"whole.jpg", "half.jpg", 0, -1},
        {"whole.jpg", "noend.jpg", 2, 0},  // the end marker's two bytes left off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        std::ifstream in(dir.File(c.whole), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 500u);
        // A dropped count of 0 keeps the first half of the file. Otherwise that many bytes come
        // off the end, 2 for the JPEG end marker.
        bytes.resize(c.dropped == 0 ? bytes.size() / 2 : bytes.size() - c.dropped);
        std::ofstream(dir.File(c.cut), std::ios::binary) << bytes;
        TBitmap keep(2, 2);
        keep.Fill(0x445566);
        EXPECT_EQ(LoadPictureFile(keep, dir.File(c.cut)), c.result);
        // A refused file leaves keep at its width of 2; a file that is read gives the picture's
        // width of 64.
        EXPECT_EQ(keep.Width(), c.result == 0 ? 64 : 2);
    }
}

// Fills a 5 x 3 picture with palette colours at index (y*5 + x)*17 mod 256. For example, pixel
// (1,0) uses index 17, which must come out as byte 17 of the first pixel row. Each row of 5
// one-byte pixels is padded to 8, giving the header plus 8 * 3 bytes.
TEST(BitmapHelpers, EightBitCopiesRoundTripTableColours) {
    const TPalette& pal = SystemPalette256();
    TBitmap t(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) t.SetPixel(x, y, pal[(y * 5 + x) * 17 % 256]);
    std::vector<uint8_t> buffer;
    GetBitmapBits8(buffer, t);
    ASSERT_EQ(buffer.size(), size_t(kBits8HeaderSize + 8 * 3));
    // The header starts with the value 40. Bytes 8 to 11 hold the height as a little-endian signed
    // value of -3.
    EXPECT_EQ(buffer[0], 40);
    EXPECT_EQ(int32_t(buffer[8] | buffer[9] << 8 | buffer[10] << 16 | uint32_t(buffer[11]) << 24), -3);
    EXPECT_EQ(buffer[kBits8HeaderSize + 1], 17);
    TBitmap back;
    ASSERT_TRUE(SetBitmapBits8(buffer, back));
    // Copying the bytes back into a TBitmap gives a picture equal to the original.
    EXPECT_EQ(back, t);

    // A buffer one byte short of header plus rows is refused.
    buffer.resize(buffer.size() - 1);
    EXPECT_FALSE(SetBitmapBits8(buffer, back));
    EXPECT_EQ(Bits8LogicalPalette().entries[215][0], 255);  // last cube entry is white
    EXPECT_EQ(Bits8LogicalPalette().entries[1][3], 2);
}

// Every pixel must be either black or exactly the font colour, and more than 10 must be lit.
TEST(JBitmap, RendersTextWithoutAntialiasing) {
    JBitmap b = Filled(60, 20, 0x000000);
    b.Font().Height = 14;
    b.Font().Color = 0x00FFFF;
    ASSERT_GT(b.TextWidth("Hi"), 0);
    EXPECT_GT(b.TextHeight("Hi"), 0);
    b.RenderText(2, 2, "Hi");
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor c = b.GetPixel(x, y);
            // ASSERT stops the scan at the first blended pixel instead of reporting hundreds.
            ASSERT_TRUE(c == 0 || c == 0x00FFFF) << std::hex << c;  // no blended edge pixels
            lit += c != 0;
        }
    EXPECT_GT(lit, 10);
}

}  // namespace
