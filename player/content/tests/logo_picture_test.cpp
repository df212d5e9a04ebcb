// Decoding the pixels of one picture of a sign picture file, and the colour
// tables it uses.
#include <gtest/gtest.h>

#include <vector>

#include "player/content/colour_tables.h"
#include "player/content/logo_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<uint32_t> Decode(const char* path, int16_t kind, const Bytes& data, int32_t w, int32_t h,
                             int32_t planeSize, bool* ok = nullptr) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w > 0 && h > 0 ? w * h : 1), 0xDEADBEEF);
  const bool done = DecodeLogoPixels(LogoColoursForPath(path), kind, data.data(), static_cast<int32_t>(data.size()),
                                     w, h, planeSize, pixels.data(), w);
  if (ok) *ok = done;
  return pixels;
}

TEST(ColourTableTest, RgbTableEntry227IsRed254) {
  const uint32_t* rgb = GetPictureTypePalette(253);
  EXPECT_EQ(rgb[227], (254u << 16) | 255u);
  EXPECT_EQ(rgb[226], (255u << 16) | 170u);
  EXPECT_EQ(PictureTypePaletteSize(253), 256);
  EXPECT_EQ(PictureTypePaletteSize(9), 16);
  EXPECT_EQ(PictureTypePaletteSize(100), 0);
}

// The four LED colours of two-plane values, 0x00RRGGBB: the PC's black,
// green 0x00B800, red 0x3800FF and amber 0x009FDB (entries 8, 10, 12 and 9
// of its .CX4 table) with red and blue exchanged.
constexpr uint32_t kLedColours[4] = {0x000000, 0x00B800, 0xFF0038, 0xDB9F00};

TEST(LogoPictureTest, NinthPixelOfARowComesFromTheRowsSecondByte) {
  // .CX4, format 92, 9 x 2: each plane is 2 rows x 2 bytes. Pixel 8 of row
  // 0 is set in plane 0 only (value 2), pixel 8 of row 1 in plane 1 only
  // (value 1); every other pixel is 0.
  const Bytes data = {0x00, 0x80, 0x00, 0x00, /* plane 1 */ 0x00, 0x00, 0x00, 0x80};
  bool ok = false;
  std::vector<uint32_t> px = Decode("LOGO.CX4", 2, data, 9, 2, 4, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(px[8], kLedColours[2]);
  EXPECT_EQ(px[9 + 8], kLedColours[1]);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(px[x], kLedColours[0]);
    EXPECT_EQ(px[9 + x], kLedColours[0]);
  }
  // Type 4 entry 1 is the PC's 0x972727 with red and blue exchanged.
  EXPECT_EQ(GetPictureTypePalette(4)[1], 0x272797u);
}

// Two-plane .CX4 pictures show the colours the composer shows: black,
// green, red and amber for the values 0 to 3, in either file kind.
TEST(LogoPictureTest, TwoPlaneCx4ValuesAreTheFourLedColours) {
  for (uint32_t v = 0; v < 4; ++v) {
    const Bytes data = {static_cast<uint8_t>(v & 2 ? 0x80 : 0), static_cast<uint8_t>(v & 1 ? 0x80 : 0)};
    EXPECT_EQ(Decode("LOGO.CX4", 2, data, 1, 1, 1)[0], kLedColours[v]) << v;
    EXPECT_EQ(Decode("logo.cx4", 2, data, 1, 1, 1)[0], kLedColours[v]) << v;
  }
}

TEST(LogoPictureTest, Cx9PlaneValuesGoThroughTheMap) {
  const uint32_t* cx9 = GetPictureTypePalette(9);
  // One pixel (1 x 1): each plane is one byte, bit 0x80.
  struct Case {
    uint8_t bits[4];
    int index;
  } cases[] = {{{1, 0, 0, 1}, 9}, {{0, 0, 0, 1}, 10}, {{1, 1, 1, 1}, 15}, {{0, 1, 0, 0}, 2}, {{0, 0, 0, 0}, 0}};
  for (const Case& c : cases) {
    Bytes data;
    for (uint8_t b : c.bits) data.push_back(b ? 0x80 : 0);
    EXPECT_EQ(Decode("A.CX9", 4, data, 1, 1, 1)[0], cx9[c.index]) << c.index;
  }
}

TEST(LogoPictureTest, PlaneMapsByExtensionAndPlaneCount) {
  // Four planes: .CX4 files use the nine-colour map of .CX9 files (value 8
  // takes entry 1), other files half the value (15 takes entry 7).
  EXPECT_EQ(Decode("A.CX4", 4, {0x80, 0, 0, 0}, 1, 1, 1)[0], GetPictureTypePalette(4)[1]);
  EXPECT_EQ(Decode("A.CX4", 4, {0x80, 0x80, 0x80, 0x80}, 1, 1, 1)[0], GetPictureTypePalette(4)[15]);
  EXPECT_EQ(Decode("A.CXRG", 4, {0x80, 0x80, 0x80, 0x80}, 1, 1, 1)[0], GetPictureTypePalette(251)[7]);
  // Two planes: .CX9 files take entries 8, 10, 12, 9 of their table as
  // .CX4 files do (value 3: the PC's 0x992828); other files 0, 0, 1, 1.
  EXPECT_EQ(Decode("A.CX9", 2, {0x80, 0x80}, 1, 1, 1)[0], 0x282899u);
  EXPECT_EQ(Decode("A.CXR", 2, {0x80, 0x80}, 1, 1, 1)[0], GetPictureTypePalette(252)[1]);
}

// The tables hold the PC's colours: code 15 of the nine-colour table is its
// yellow 0x00FFFF, entry 3 of the .CX4 table its 0x800000.
TEST(LogoPictureTest, TablesHoldThePcsColours) {
  EXPECT_EQ(Decode("A.CX9", 4, {0x80, 0x80, 0x80, 0x80}, 1, 1, 1)[0], 0xFFFF00u);
  EXPECT_EQ(GetPictureTypePalette(9)[15], 0xFFFF00u);
  // Value 12 of a four-plane .CX4 picture takes entry 3.
  EXPECT_EQ(Decode("A.CX4", 4, {0x80, 0x80, 0, 0}, 1, 1, 1)[0], 0x000080u);
}

TEST(LogoPictureTest, OneBytePicturesIndexTheTableOfTheExtension) {
  // 2 x 2 pixels, rows 3 bytes apart (plane size 6 / height 2).
  const Bytes data = {1, 2, 99, 3, 4, 99};
  std::vector<uint32_t> px = Decode("pic.crgb", 1, data, 2, 2, 6);
  const uint32_t* rgb = GetPictureTypePalette(253);
  EXPECT_EQ(px, (std::vector<uint32_t>{rgb[1], rgb[2], rgb[3], rgb[4]}));
  // .CXR4 pictures use the table of colour mode 251.
  EXPECT_EQ(Decode("pic.CXR4", 1, {0x5A}, 1, 1, 1)[0], GetPictureTypePalette(251)[0x5A]);
  // An index past a 16-entry table gives black.
  EXPECT_EQ(Decode("pic.CX4", 1, {200}, 1, 1, 1)[0], 0u);
}

TEST(LogoPictureTest, TrueColourPicturesOfCxtFilesHaveRedAndBlueExchanged) {
  const Bytes data = {0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC, 0x00};
  // The stored little-endian values are 0x332211 and 0xCCBBAA.
  EXPECT_EQ(Decode("anim.CXT", 100, data, 2, 1, 2), (std::vector<uint32_t>{0x112233, 0xAABBCC}));
  EXPECT_EQ(Decode("anim.CX9", 100, data, 2, 1, 2), (std::vector<uint32_t>{0x332211, 0xCCBBAA}));
}

TEST(LogoPictureTest, PicturesThatCannotBeShownAreRefused) {
  struct Case {
    const char* what;
    const char* path;
    int16_t kind;
    Bytes data;
    int32_t w, h, planeSize;
  } cases[] = {
      {"height 0", "A.CX4", 2, Bytes(8), 8, 0, 4},
      {"width 0", "A.CX4", 2, Bytes(8), 0, 4, 4},
      {"planes shorter than the rows", "A.CX4", 2, Bytes(8), 9, 3, 4},
      {"data shorter than the planes", "A.CX4", 2, Bytes(7), 8, 4, 4},
      {"index rows narrower than the width", "A.CRGB", 1, Bytes(6), 4, 2, 6},
      {"true colour shorter than width x height", "A.CXT", 100, Bytes(12), 2, 2, 3},
      {"plane picture without colour table", "A.CXT", 2, Bytes(2), 1, 1, 1},
      {"unknown kind", "A.CX4", 3, Bytes(8), 1, 1, 1},
  };
  for (const Case& c : cases) {
    bool ok = true;
    std::vector<uint32_t> px = Decode(c.path, c.kind, c.data, c.w, c.h, c.planeSize, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(px[0], 0xDEADBEEFu) << c.what;
  }
}

TEST(LogoPictureTest, UnscramblingUsesOneByteForEachPlane) {
  Bytes planes(8, 0);
  UnscrambleLogoData(planes.data(), 2, 4);
  EXPECT_EQ(planes, (Bytes{0x4E, 0x4E, 0x56, 0x56, 0x58, 0x58, 0x21, 0x21}));
  Bytes colour(8, 0);
  UnscrambleLogoData(colour.data(), 2, 100);
  EXPECT_EQ(colour, Bytes(8, 0x4E));
  Bytes index(2, 0);
  UnscrambleLogoData(index.data(), 2, 1);
  EXPECT_EQ(index, Bytes(2, 0x4E));
}

TEST(LogoPictureTest, FormatCodes) {
  int16_t kind = 0;
  int32_t multiplier = 0;
  bool scrambled = false;
  struct Case {
    uint16_t code;
    int16_t kind;
    int32_t multiplier;
    bool scrambled;
  } cases[] = {{92, 2, 2, false}, {94, 2, 2, true}, {96, 4, 4, false},
               {98, 4, 4, true},  {99, 1, 1, true}, {100, 100, 4, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(LogoKindFromCode(c.code, &kind, &multiplier, &scrambled)) << c.code;
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(multiplier, c.multiplier);
    EXPECT_EQ(scrambled, c.scrambled);
  }
  for (uint16_t bad : {0, 91, 93, 95, 97, 101}) EXPECT_FALSE(LogoKindFromCode(bad, &kind, &multiplier, &scrambled));
}

}  // namespace
