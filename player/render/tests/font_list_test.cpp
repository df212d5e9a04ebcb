// Reading .PTN files and the message's external-font list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "player/foundation/streams.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/font_list.h"
#include "player/render/tests/ptn_bytes.h"

namespace {

using ptn_bytes::CountingFont;
using ptn_bytes::MakePtn;

// Writes a list in the layout LoadFromStream reads: a 4-byte count, then for each name a 2-byte
// length and that many bytes with no terminator, all in the host's byte order.
void PutList(TMemoryStream& s, const std::vector<std::string>& names) {
  uint32_t count = static_cast<uint32_t>(names.size());
  s.WriteBuffer(&count, 4);
  for (const std::string& n : names) {
    uint16_t length = static_cast<uint16_t>(n.size());
    s.WriteBuffer(&length, 2);
    s.WriteBuffer(n.data(), length);
  }
  // Rewinds so the loader starts at the count; left at the end, the loader would start past the
  // data.
  s.Position = 0;
}

// Gives each external font its own width (A 8, B 10, C 12), so a test can tell which file an entry
// holds by Width alone; font1 is the entry 0 that every manager here starts from.
struct FontFolder : TestFolder {
  FontFolder() {
    Write("FONT1.PTN", CountingFont(5, 7, 3));
    mkdir("ExtFont", 0755);
    Write("ExtFont/A.PTN", CountingFont(8, 9, 2));
    Write("ExtFont/B.PTN", CountingFont(10, 11, 2));
    Write("ExtFont/C.PTN", CountingFont(12, 13, 2));
    EXPECT_TRUE(ReadFontFile("FONT1.PTN", font1).Whole);
    font1.Name = "";
  }
  // The fixture, not the manager, releases font1's glyphs with std::free, and it does so after
  // every manager in the test has gone out of scope.
  ~FontFolder() { std::free(font1.GlyphData); }
  ExtFontItem font1;
};

TEST(FontFileTest, GlyphOfCodeCIsAtItsSlot) {
  FontFolder f;
  // 10 pixels wide: two bytes a row; 3 rows: a 6-byte slot.
  TestFolder::Write("W.PTN", MakePtn(10, 3, {{"#.........", "", "........##"}}));
  ExtFontItem item;
  EXPECT_TRUE(ReadFontFile("W.PTN", item).Whole);
  ASSERT_NE(item.GlyphData, nullptr);
  EXPECT_EQ(item.Width, 10);
  EXPECT_EQ(item.Height, 3);
  EXPECT_EQ(item.GlyphSize, 6);
  // Three 6-byte slots make 18 bytes: codes 31 and 32 come before the one glyph given.
  EXPECT_EQ(item.DataSize, 3 * 6);
  // Slots start at code 31, so '!' (33) is slot 2, at byte 2 x 6 = 12.
  EXPECT_EQ(item.Glyph('!'), item.GlyphData + ('!' - 31) * 6);
  // Pixels pack most significant bit first: the '#' in column 0 of row 0 is 0x80.
  EXPECT_EQ(item.Glyph('!')[0], 0x80);
  // Byte 5 is row 2's second byte, holding columns 8 and 9: 0x80 | 0x40 = 0xC0.
  EXPECT_EQ(item.Glyph('!')[5], 0xC0);
  EXPECT_EQ(item.Glyph(' '), item.GlyphData + 6);
  EXPECT_EQ(item.Glyph(31), item.GlyphData);
  EXPECT_EQ(item.Glyph(30), nullptr);  // below the first slot
  EXPECT_EQ(item.Glyph('"'), nullptr);  // past the last glyph
  std::free(item.GlyphData);
}

TEST(FontFileTest, UnusableFilesGiveNoGlyphs) {
  FontFolder f;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"5 bytes", std::string(5, '\x08')},
      {"header only", MakePtn(8, 8, {}).substr(0, 6)},
      {"height 0", MakePtn(8, 0, {})},
      {"width 0", MakePtn(0, 8, {})},
      {"slot too large for 16 bits", std::string("\x94\0\xFF\xFF\xFF\xFF", 6) + std::string(16, 'x')},
      {"cut inside a glyph", CountingFont(8, 8, 40).substr(0, 6 + 8 * 20 + 3)},
      {"cut after a byte", CountingFont(8, 8, 40).substr(0, 7)},
      {"blank slots only", MakePtn(8, 8, {})},
      {"a picture's bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(300, 'p')},
  };
  // Every unusable file fails softly: Whole is false, Why says why, and the item is left without
  // glyphs, so Glyph answers null for any code.
  for (const Case& c : cases) {
    TestFolder::Write("X.PTN", c.bytes);
    ExtFontItem item;
    const FontRead read = ReadFontFile("X.PTN", item);
    EXPECT_FALSE(read.Whole) << c.what;
    EXPECT_STRNE(read.Why, "") << c.what;
    EXPECT_EQ(item.GlyphData, nullptr) << c.what;
    EXPECT_EQ(item.Glyph('A'), nullptr) << c.what;
  }
  ExtFontItem missing;
  // A file that is not there throws Exception instead of reporting through FontRead.
  EXPECT_THROW(static_cast<void>(ReadFontFile("NONE.PTN", missing)), Exception);
}

TEST(FontListTest, KeepsFontsBothMessagesUseAndFreesTheOthers) {
  FontFolder f;
  ExtFontManager fonts("ExtFont/", f.font1, "FONT1.PTN");
  TMemoryStream first;
  PutList(first, {"B.PTN", "C.PTN"});
  fonts.LoadFromStream(first);
  ASSERT_EQ(fonts.Count(), 3);
  // B's buffer address, kept to show that the second load reuses it.
  const uint8_t* bData = fonts.GetFont(1).GlyphData;
  EXPECT_EQ(fonts.GetFont(1).Width, 10);
  EXPECT_EQ(fonts.GetFont(2).Width, 12);

  // B is taken over without reading: changing the file on disk shows that.
  TestFolder::Write("ExtFont/B.PTN", CountingFont(3, 3, 1));
  TMemoryStream second;
  PutList(second, {"A.PTN", "B.PTN"});
  // A is read from disk; B keeps its buffer and moves from index 1 to 2; C, not named again, is
  // released.
  fonts.LoadFromStream(second);
  ASSERT_EQ(fonts.Count(), 3);
  EXPECT_EQ(fonts.GetFont(1).Name, AnsiString("A.PTN"));
  EXPECT_EQ(fonts.GetFont(1).Width, 8);
  EXPECT_EQ(fonts.GetFont(2).Name, AnsiString("B.PTN"));
  EXPECT_EQ(fonts.GetFont(2).GlyphData, bData);
  EXPECT_EQ(fonts.GetFont(2).Width, 10);
  EXPECT_EQ(fonts.IndexOf("C.PTN"), -1);  // freed (the sanitizer build checks no leak)
}

TEST(FontListTest, EmptyListMissingFilesAndNumbersOutsideTheList) {
  FontFolder f;
  ExtFontManager fonts("ExtFont/", f.font1, "FONT1.PTN");
  TMemoryStream list;
  PutList(list, {"GONE.PTN", "../FONT1.PTN", ""});
  fonts.LoadFromStream(list);
  ASSERT_EQ(fonts.Count(), 4);
  // A missing font reads FONT1.PTN of the program folder under its own name.
  EXPECT_EQ(fonts.GetFont(1).Name, AnsiString("GONE.PTN"));
  // Width 5 is FONT1.PTN's, and the buffer differs from font1's, so this is a fresh read rather
  // than entry 0 shared.
  EXPECT_EQ(fonts.GetFont(1).Width, 5);
  EXPECT_NE(fonts.GetFont(1).GlyphData, f.font1.GlyphData);
  // A name that climbs out of the folder is looked up inside it.
  EXPECT_EQ(fonts.GetFont(2).Width, 5);
  // Numbers outside the list fall back to entry 0, built-in font 1.
  EXPECT_EQ(fonts.GetFont(4).GlyphData, f.font1.GlyphData);
  EXPECT_EQ(fonts.GetFont(-1).GlyphData, f.font1.GlyphData);
  EXPECT_EQ(fonts.GetFont(255).GlyphData, f.font1.GlyphData);

  TMemoryStream none;
  PutList(none, {});
  fonts.LoadFromStream(none);
  EXPECT_EQ(fonts.Count(), 1);
  EXPECT_EQ(fonts.GetFont(0).GlyphData, f.font1.GlyphData);
}

TEST(FontListTest, AnEntryWithoutGlyphsGivesEntryZero) {
  FontFolder f;
  TestFolder::Write("ExtFont/TINY.PTN", "abc");
  ExtFontManager fonts("ExtFont/", f.font1, "FONT1.PTN");
  TMemoryStream list;
  PutList(list, {"TINY.PTN", "A.PTN", "A.PTN"});
  fonts.LoadFromStream(list);
  // TINY.PTN reads without glyphs, so its entry hands back entry 0's buffer, unlike the missing
  // file above, which gets FONT1.PTN read anew.
  EXPECT_EQ(fonts.GetFont(1).GlyphData, f.font1.GlyphData);
  // A name listed twice gets two fonts, each freed once.
  EXPECT_NE(fonts.GetFont(2).GlyphData, fonts.GetFont(3).GlyphData);
  // Loading the same pair again still gives two buffers, although the previous list already held
  // two entries named A.PTN.
  TMemoryStream again;
  PutList(again, {"A.PTN", "A.PTN"});
  fonts.LoadFromStream(again);
  EXPECT_NE(fonts.GetFont(1).GlyphData, fonts.GetFont(2).GlyphData);
}

TEST(FontListTest, ShortOrDamagedListsKeepTheOldFonts) {
  FontFolder f;
  ExtFontManager fonts("ExtFont/", f.font1, "FONT1.PTN");
  TMemoryStream good;
  PutList(good, {"A.PTN"});
  fonts.LoadFromStream(good);
  const uint8_t* aData = fonts.GetFont(1).GlyphData;

  TMemoryStream huge;
  // The count claims far more names than the four bytes of stream hold.
  uint32_t count = 0xFFFFFFFFu;
  huge.WriteBuffer(&count, 4);
  huge.Position = 0;
  EXPECT_THROW(fonts.LoadFromStream(huge), EReadError);

  TMemoryStream cut;
  PutList(cut, {"B.PTN", "C.PTN"});
  // Cuts the last two bytes of "C.PTN", so the final name runs past the end of the stream.
  cut.Size -= 2;
  EXPECT_THROW(fonts.LoadFromStream(cut), EReadError);
  // Both failed loads leave the list of the good load: entry 0 and A, with A's buffer unchanged.
  ASSERT_EQ(fonts.Count(), 2);
  EXPECT_EQ(fonts.GetFont(1).GlyphData, aData);
}

}  // namespace
