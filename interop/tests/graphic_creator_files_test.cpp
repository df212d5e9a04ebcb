// Image files saved by the graphic creator, read by the player's own code
// (the separate program player_picture_dump): the player sees the pictures
// the graphic creator drew, pixel for pixel, in the colours the PC shows.
#include <gtest/gtest.h>


#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "interop/tests/pc_side.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"

namespace {

using interop_test::RunCommand;

struct Picture {
  int width = -1, height = -1;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

class GraphicCreatorFiles : public ::testing::Test {
 protected:
  // The composer's reader for a sign of full colour (no reduction).
  void SetUp() override {
    saved_ = ProgramData();
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    ProgramData().SignColorMode = 255;
    ProgramData().SevenRowSign = false;
    ProgramData().R4B4Mode = false;
  }
  void TearDown() override {
    gm::ReleasePalettes();
    SetReportHandler({});
    ProgramData() = saved_;
  }

  // A document of two frames in the colour mode, drawn with every palette
  // entry (or a colour ramp in true colour), saved with the mode's writer.
  std::string SaveDocument(int32_t mode) {
    gm::GraphicData().ColorMode = mode;
    gm::GraphicData().R4B4Mode = false;
    gm::BuildPalettes();
    const gm::TColourTable& pal = gm::GraphicData().Palette;
    gm::ZolImageList& doc = *gm::GraphicData().Images;
    const int sizes[2][2] = {{13, 4}, {16, 16}};
    for (const auto& s : sizes) {
      gm::ZolImage& f = *doc.Item(doc.AddNew(s[0], s[1]));
      for (int y = 0; y < s[1]; ++y)
        for (int x = 0; x < s[0]; ++x) {
          const uint32_t i = static_cast<uint32_t>(y * s[0] + x);
          f.Bitmap().SetPixel(x, y, pal.empty() ? 0xFF000000u | (i * 0x0A1B2Fu) : Color32(pal[i * 7 % pal.size()]));
        }
    }
    const std::string name = "DOC." + gm::ImageFileExtension(mode);
    gm::SaveImageFile(folder_.File(name));
    return name;
  }

  std::vector<Picture> PlayerReads(const std::string& name, int count) {
    std::istringstream out(RunCommand(std::string(PLAYER_PICTURE_DUMP) + " pictures " + folder_.Path() + " " + name + " " +
                                      std::to_string(count)));
    std::vector<Picture> pictures;
    std::string word, size;
    int n;
    while (out >> word >> n >> size && word == "picture") {
      Picture p;
      if (size != "error") {
        p.width = std::stoi(size);
        out >> p.height;
        std::string hex;
        for (int i = 0; i < p.width * p.height && out >> hex; ++i)
          p.pixels.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
      }
      pictures.push_back(p);
    }
    return pictures;
  }

  TTempFolder folder_;
  TProgramData saved_;
};

// The document's frame i as 0x00RRGGBB pixels.
std::vector<uint32_t> DocumentPixels(int i) {
  const TBitmap32& b = gm::GraphicData().Images->Item(i)->Bitmap();
  return std::vector<uint32_t>(b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * b.Height());
}

std::vector<uint32_t> WithoutAlpha(std::vector<uint32_t> v) {
  for (uint32_t& p : v) p &= 0xFFFFFF;
  return v;
}

// The sign shows every colour of every mode as the PC shows it: each
// pixel the player reads is the colour the composer's own reader gives for
// it; where the sign's tables hold the graphic creator's own colours, they
// are also the drawn ones.
TEST_F(GraphicCreatorFiles, ThePlayerSeesEveryPictureTheGraphicCreatorSaves) {
  struct Case {
    int32_t mode;
    bool drawnColours;  // the tables hold the graphic creator's colours
  };
  // The LED modes (2, 4, 9) draw with screen colours of their own; .CRGB
  // stores entry 227 as the key colour.
  const Case cases[] = {{100, true}, {252, true}, {251, true}, {254, true}, {4, false}, {2, false},
                        {9, false},  {253, false}};
  for (const Case& c : cases) {
    const std::string name = SaveDocument(c.mode);
    const std::vector<Picture> seen = PlayerReads(name, 2);
    ASSERT_EQ(seen.size(), 2u) << c.mode;
    for (int i = 0; i < 2; ++i) {
      const gm::ZolImage& f = *gm::GraphicData().Images->Item(i);
      ASSERT_EQ(seen[i].width, f.Width()) << c.mode;
      ASSERT_EQ(seen[i].height, f.Height()) << c.mode;
      EXPECT_EQ(seen[i].pixels, interop_test::PcReadsPicture(folder_.File(name), i).pixels) << c.mode << " frame " << i;
      if (c.drawnColours) {
        EXPECT_EQ(seen[i].pixels, WithoutAlpha(DocumentPixels(i))) << c.mode << " frame " << i;
      }
    }
    gm::ReleasePalettes();
  }
}

}  // namespace
