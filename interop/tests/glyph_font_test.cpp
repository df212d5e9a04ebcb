// A font saved by the font editor from its glyph frames, drawn by the
// player's own font code (player_picture_dump): the sign shows each glyph
// as the editor's frame holds it.
#include <gtest/gtest.h>


#include <filesystem>
#include <sstream>
#include <string>

#include "glyphbench/font_file.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "interop/tests/mono_palette_fixture.h"
#include "interop/tests/pc_side.h"
#include "model/tests/temp_folder.h"

namespace {

using interop_test::RunCommand;

class GlyphFontTest : public interop_test::MonoPaletteFixture {
 protected:
  void SetUp() override {
    // The player loads all of its fonts; the editor's font takes slot 4.
    for (const auto& entry : std::filesystem::directory_iterator(SIGN_FONT_DIR))
      if (entry.path().extension() == ".PTN")
        std::filesystem::copy_file(entry.path(), folder_.File(entry.path().filename().string()));
    MonoPaletteFixture::SetUp();
  }
  TTempFolder folder_;
};

TEST_F(GlyphFontTest, ThePlayerDrawsTheEditorsGlyphs) {
  const int w = 9, h = 16;
  gm::GraphicData().DefaultWidth = w;
  gm::GraphicData().DefaultHeight = h;
  gm::ZolImageList& frames = *gm::GraphicData().Images;
  // Glyph k: a frame around the cell, and a diagonal that starts at row
  // k mod 16, so that every glyph differs and the ninth column is used.
  for (int k = 0; k < 144; ++k) {
    gm::ZolImage& g = *frames.Item(frames.AddNew(w, h));
    for (int x = 0; x < w; ++x) {
      g.Bitmap().SetPixel(x, 0, gb::GlyphInkPixel());
      g.Bitmap().SetPixel(x, h - 1, gb::GlyphInkPixel());
    }
    for (int y = 0; y < h; ++y) g.Bitmap().SetPixel(w - 1, y, gb::GlyphInkPixel());
    for (int i = 0; i < w; ++i) g.Bitmap().SetPixel(i, (k + i) % h, gb::GlyphInkPixel());
  }
  gb::SaveFontFile(folder_.File("FONT4.PTN"));

  for (int code : {33, int('A'), int('z'), 126, 150, 176}) {
    std::istringstream out(
        RunCommand(std::string(PLAYER_PICTURE_DUMP) + " font " + folder_.Path() + " 0 4 " + std::to_string(code)));
    std::string word;
    int cw = 0, ch = 0;
    out >> word >> cw >> ch;
    ASSERT_EQ(word, "cell") << code;
    ASSERT_EQ(cw, w) << code;
    ASSERT_EQ(ch, h) << code;
    const gm::ZolImage& g = *frames.Item(code - 33);
    for (int y = 0; y < h; ++y) {
      std::string row;
      out >> row;
      ASSERT_EQ(row.size(), static_cast<size_t>(w)) << code;
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(row[static_cast<size_t>(x)] == '#', g.Bitmap().Pixel(x, y) == gb::GlyphInkPixel())
            << code << " " << x << "," << y;
    }
  }
}

}  // namespace
