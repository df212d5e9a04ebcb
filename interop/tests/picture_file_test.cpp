// Picture and font files written by the PC programs' code, read by the
// player's own code (run as the separate program player_picture_dump): the
// player sees the same pixels.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/stream.h"
#include "interop/tests/pc_side.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/program_data.h"
#include "model/ptn_font.h"

namespace {

// What the player printed for one picture: empty pixels for the error
// picture.
struct PlayerPicture {
  // Width and height stay 0 for the error picture, so comparing widths also catches a picture the
  // player could not read.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

using interop_test::RunCommand;

// Owns a fresh folder under /tmp for one test. Write puts PC-written image files in it,
// PlayerReads decodes them with the player program and PcReads with the PC model. The destructor
// removes the folder and everything in it.
class PictureFolder {
 public:
  PictureFolder() {
    char pattern[] = "/tmp/interop_pictures_XXXXXX";
    // mkdtemp fills in the XXXXXX of the local array in place, so path_ copies the result before
    // the array goes out of scope.
    path_ = mkdtemp(pattern);
  }
  ~PictureFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

  // Writes the file with the PC's image-file writer.
  void Write(const std::string& name, uint16_t code, const std::vector<TImagePicture>& pictures) const {
    TMemoryStream s;
    // The file is first built in memory by the PC's writer, then dumped unchanged in binary mode.
    // The temporary ofstream is closed at the end of the statement, so the file is complete before
    // the player reads it.
    WriteImageFile(s, code, pictures);
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(s.Bytes().data()), static_cast<std::streamsize>(s.Bytes().size()));
  }

  // The player's view of the file's first `count` pictures.
  std::vector<PlayerPicture> PlayerReads(const std::string& name, size_t count) const {
    // Each picture is printed as "picture n width height" followed by width*height hex pixels, or
    // as "picture n error". Parsing stops at the end of the output or at the first word that is
    // not "picture", so a short output gives fewer pictures and the tests' size checks fail.
    std::istringstream out(RunCommand(std::string(PLAYER_PICTURE_DUMP) + " pictures " + path_ + " " + name + " " +
                               std::to_string(count)));
    std::vector<PlayerPicture> pictures;
    std::string word;
    while (out >> word && word == "picture") {
      int n;
      std::string w;
      out >> n >> w;
      PlayerPicture p;
      if (w != "error") {
        p.width = std::stoi(w);
        out >> p.height;
        for (int i = 0; i < p.width * p.height; ++i) {
          std::string hex;
          out >> hex;
          // Each word is read as hex; a word that is not hex makes stoul throw.
          p.pixels.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
        }
      }
      pictures.push_back(p);
    }
    return pictures;
  }

  // The PC's own decoding of the same file, as 0x00RRGGBB pixels.
  std::vector<uint32_t> PcReads(const std::string& name, int n) const {
    // The list is empty when the PC cannot show picture n.
    return interop_test::PcReadsPicture(Path(name), n).pixels;
  }

 private:
  std::string path_;
};

// Fills the picture row by row with (i * step) % modulo. For example, w=8, h=1, modulo 4, step 3
// gives 0,3,2,1,0,3,2,1. The cast makes w*h an unsigned 32-bit product.
TImagePicture Picture(const std::string& name, uint16_t w, uint16_t h, uint32_t modulo, uint32_t step = 1) {
  TImagePicture p{name, w, h, {}};
  for (uint32_t i = 0; i < static_cast<uint32_t>(w) * h; ++i) p.values.push_back((i * step) % modulo);
  return p;
}

class PictureFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swallows the reports of the code under test during the test; TearDown sets an empty handler.
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    // These global settings are set to fixed values so the decoding does not depend on what
    // earlier tests left in them.
    ProgramData().SignColorMode = 255;
    ProgramData().SevenRowSign = false;
    ProgramData().R4B4Mode = false;
  }
  void TearDown() override { SetReportHandler({}); }
  PictureFolder folder;
};

TEST_F(PictureFileTest, TwoPlanePicturesShowTheFourLedColoursAsThePcDoes) {
  // Plane values 0 to 3 are black, green, red and amber: entries 8, 10, 12
  // and 9 of the PC's .CX4 table (0, 0x00B800, 0x3800FF, 0x009FDB) with red
  // and blue exchanged.
  const uint32_t colours[4] = {0x000000, 0x00B800, 0xFF0038, 0xDB9F00};
  const std::vector<TImagePicture> pictures = {Picture("A", 11, 3, 4), Picture("B", 8, 1, 4, 3),
                                               Picture("C", 17, 2, 4, 5)};
  // The same pictures are written once per code, in a file named after the code's number, so both
  // codes get their own file.
  for (uint16_t code : {kImagePlanes2, kImagePlanes2Scrambled}) {
    const std::string name = "TWO" + std::to_string(code) + ".CX4";
    folder.Write(name, code, pictures);
    std::vector<PlayerPicture> seen = folder.PlayerReads(name, pictures.size());
    ASSERT_EQ(seen.size(), pictures.size()) << code;
    for (size_t i = 0; i < pictures.size(); ++i) {
      ASSERT_EQ(seen[i].width, pictures[i].width) << code << " " << i;
      ASSERT_EQ(seen[i].height, pictures[i].height);
      std::vector<uint32_t> expected;
      // Each plane value indexes the table. Picture B (0,3,2,1,...) should show black, amber, red,
      // green, and so on.
      for (uint32_t v : pictures[i].values) expected.push_back(colours[v]);
      EXPECT_EQ(seen[i].pixels, expected) << code << " " << i;
      EXPECT_EQ(seen[i].pixels, folder.PcReads(name, static_cast<int>(i))) << code << " " << i;
    }
  }
}

TEST_F(PictureFileTest, PlaneAndOneBytePicturesMatchThePcsOwnDecoding) {
  struct Case {
    uint16_t code;
    const char* name;
    std::vector<TImagePicture> pictures;
  };
  // Every plane value of four-plane files (15 is the PC's yellow), also in
  // .CX4 files, and two-plane .CX9 files.
  const std::vector<Case> cases = {
      {kImagePlanes4, "FOUR.CX9", {Picture("A", 13, 3, 16), Picture("B", 8, 2, 16, 7)}},
      {kImagePlanes4Scrambled, "MIXED.CX9", {Picture("A", 13, 3, 16), Picture("B", 9, 2, 16, 7)}},
      {kImagePlanes4Scrambled, "FOUR.CX4", {Picture("A", 16, 1, 16)}},
      {kImagePlanes2Scrambled, "TWO.CX9", {Picture("A", 4, 1, 4)}},
      {kImageIndexed, "RGB.CRGB", {Picture("ALL", 16, 16, 256), Picture("B", 3, 5, 256, 77)}},
      {kImageIndexed, "RED.CXR", {Picture("ALL", 16, 16, 256)}},
      {kImageIndexed, "RG.CXRG", {Picture("ALL", 16, 16, 256)}},
      {kImageIndexed, "RG.CXR4", {Picture("ALL", 16, 16, 256)}},
      {kImageIndexed, "YEL.CXY4", {Picture("ALL", 16, 16, 256)}},
  };
  // These cases have no fixed colour table, so only the player's and the PC's decodings are
  // compared, and only the widths are checked.
  for (const Case& c : cases) {
    folder.Write(c.name, c.code, c.pictures);
    std::vector<PlayerPicture> seen = folder.PlayerReads(c.name, c.pictures.size());
    ASSERT_EQ(seen.size(), c.pictures.size()) << c.name;
    for (size_t i = 0; i < c.pictures.size(); ++i) {
      ASSERT_EQ(seen[i].width, c.pictures[i].width) << c.name;
      EXPECT_EQ(seen[i].pixels, folder.PcReads(c.name, static_cast<int>(i))) << c.name << " " << i;
    }
  }
}

TEST_F(PictureFileTest, TrueColourPicturesKeepTheirColours) {
  TImagePicture p{"TC", 5, 3, {}};
  // For i=0 the value is 0x0A0B0C; the mask keeps every value to 24 bits.
  for (uint32_t i = 0; i < 15; ++i) p.values.push_back((i * 0x1F3A57u + 0x0A0B0Cu) & 0xFFFFFF);  // Windows colours
  // The second picture's values are 0, 0x123456, 0x2468AC and 0x369D02, taken modulo 2^24, and are
  // checked only against the PC's decoding.
  folder.Write("ANIM.CXT", kImageTrueColour, {p, Picture("Z", 2, 2, 0x1000000, 0x123456)});
  std::vector<PlayerPicture> seen = folder.PlayerReads("ANIM.CXT", 2);
  ASSERT_EQ(seen.size(), 2u);
  std::vector<uint32_t> expected;
  // Red and blue are swapped, so 0x0A0B0C is expected as 0x0C0B0A.
  for (uint32_t c : p.values) expected.push_back((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
  EXPECT_EQ(seen[0].pixels, expected);
  EXPECT_EQ(seen[0].pixels, folder.PcReads("ANIM.CXT", 0));
  EXPECT_EQ(seen[1].pixels, folder.PcReads("ANIM.CXT", 1));
}

TEST_F(PictureFileTest, TheSignsBuiltInFontsDrawAsTheFontFilesHoldThem) {
  struct Case {
    const char* file;
    int colourFlag, fontNumber;
  } cases[] = {{"FONT1.PTN", 0, 1}, {"FONT2.PTN", 0, 2},   {"FONT3.PTN", 0, 3},   {"FONT4.PTN", 0, 4},
               {"FONT5.PTN", 0, 5}, {"FONT1P7.PTN", 1, 1}, {"FONT2P7.PTN", 1, 2}, {"FONT9P7.PTN", 0, 9},
               {"FONT64.PTN", 0, 10}};
  for (const Case& c : cases) {
    const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/" + c.file);
    // Font 9 is checked on glyph '7' and every other font on 'A'.
    const int code = c.fontNumber == 9 ? '7' : 'A';
    // The player prints "cell w h" followed by h rows of w characters, where '#' marks a lit dot.
    std::istringstream out(RunCommand(std::string(PLAYER_PICTURE_DUMP) + " font " + SIGN_FONT_DIR + " " +
                               std::to_string(c.colourFlag) + " " + std::to_string(c.fontNumber) + " " +
                               std::to_string(code)));
    std::string word;
    int w = 0, h = 0;
    out >> word >> w >> h;
    ASSERT_EQ(word, "cell") << c.file;
    ASSERT_EQ(w, font.width) << c.file;
    ASSERT_EQ(h, font.height) << c.file;
    int ink = 0;
    for (int y = 0; y < h; ++y) {
      std::string row;
      out >> row;
      ASSERT_EQ(row.size(), static_cast<size_t>(w)) << c.file;
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(row[static_cast<size_t>(x)] == '#', font.GlyphBit(code, x, y)) << c.file << " " << x << "," << y;
        ink += row[static_cast<size_t>(x)] == '#';
      }
    }
    // Without this check, a glyph drawn blank by both sides would pass.
    EXPECT_GT(ink, 0) << c.file;
  }
}

}  // namespace
