// EFont: picture cells drawn from the message's logo table.
#include <gtest/gtest.h>

#include <string>

#include "player/content/logo_file.h"
#include "player/content/render_sources.h"
#include "player/foundation/streams.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/font.h"
#include "player/render/jbitmap.h"
#include "player/render/tests/font_folder.h"

namespace {

using namespace font_fixture;

// The font folder with the logo table emptied before and after.
struct LogoFontFolder : FontFolder {
  // Installs the render sources, then empties the logo table; the destructor empties it again so
  // no slot reaches later tests.
  LogoFontFolder() {
    InstallRenderSources();
    LogoManager().Clear();
  }
  ~LogoFontFolder() { LogoManager().Clear(); }
};

TEST(FontTest, PictureCellsComeFromTheLogoTable) {
  LogoFontFolder f;
  std::string file;
  // A .CX4 file: byte 92 and 127 zero bytes of head, then one picture named "P" whose 11 x 2 size
  // the checks below expect.
  file.push_back(92);
  file.append(127, '\0');
  file += std::string("P\0\0\0\0\0\0\0", 8);
  file += std::string("\x0B\0\x02\0\x04\0", 6);
  file.append(8, '\0');
  TestFolder::Write("L.CX4", file);
  TMemoryStream table;
  // A logo table of one slot: index 3 with the path L.CX4 padded to 260 bytes, then one entry
  // named "P".
  const int16_t slots = 1, index = 3, zero = 0, entries = 1, useCount = 1, unused = -1;
  table.WriteBuffer(&slots, 2);
  table.WriteBuffer(&index, 2);
  std::string path = "L.CX4";
  path.resize(260, '\0');
  table.WriteBuffer(path.data(), 260);
  table.WriteBuffer(&zero, 2);
  table.WriteBuffer(&entries, 2);
  table.WriteBuffer(&zero, 2);
  table.WriteBuffer("P\0\0\0\0\0\0\0", 8);
  table.WriteBuffer(&useCount, 2);
  table.WriteBuffer(&unused, 2);
  table.Position = 0;
  LogoManager().LoadFromStream(table);

  EFont font("", 0);
  // ColourCode picks the table slot and FontAndToken the entry within it.
  font.Cell = Char(kCellPicture, 0);
  font.Cell.ColourCode = 3;
  font.Cell.FontAndToken = 0;
  EXPECT_EQ(font.CellWidth(), 11);
  EXPECT_EQ(font.CellH, 2);
  JBitmap* b = font.DrawCell();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 11);
  font.Cell.ColourCode = 4;  // an empty slot
  EXPECT_EQ(font.DrawCell(), nullptr);
  EXPECT_EQ(font.CellWidth(), 0);
  font.Cell.ColourCode = 3;
  font.Cell.FontAndToken = 9;  // no such entry: the error picture
  // A missing entry falls back to the shared error picture, whose cell is 16 wide.
  EXPECT_EQ(font.CellWidth(), 16);
  EXPECT_EQ(font.DrawCell(), ELogoFile::ErrorPicture());
}

}  // namespace
