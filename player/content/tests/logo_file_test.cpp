// Picture files and the message's logo table: indexing, picture entries,
// placeholders, the error picture and the golden bytes of scrambled files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/content/colour_tables.h"
#include "player/foundation/file_container.h"
#include "player/content/logo_file.h"
#include "player/foundation/streams.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/jbitmap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v low byte first, so 0x015C becomes 0x5C then 0x01; every 16-bit field PictureFile
// writes relies on this little-endian order.
void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

// One picture as PictureFile lays it out: the name, then width, height and plane size as 16-bit
// fields, then data copied unchanged, so a test controls exactly which bytes the loader sees.
struct Record {
  std::string name;
  uint16_t width, height, planeSize;
  Bytes data;  // exactly as stored (already scrambled where the code says so)
};

// Builds a picture file image: a 2-byte format code, 126 zero bytes so the first record starts at
// offset 128, then each record back to back with no count or index. For example, one record named
// "P" with 8 data bytes gives 128 + 8 + 6 + 8 = 150 bytes.
std::string PictureFile(uint16_t code, const std::vector<Record>& records) {
  std::string b;
  Put16(b, code);
  b.append(126, '\0');
  for (const Record& r : records) {
    std::string name = r.name;
    // Names over 8 characters are cut and shorter ones padded with zeros, so "SHORT" is stored as
    // its 5 letters and three zero bytes.
    name.resize(8, '\0');
    b += name;
    Put16(b, r.width);
    Put16(b, r.height);
    Put16(b, r.planeSize);
    b.append(r.data.begin(), r.data.end());
  }
  return b;
}

// One 8 x 1 picture of each plane value in turn: 8 pixels of values 0..7
// and 8..15, planes 0 to 3 of each row given as bytes.
const Bytes kFourPlanes = {0x00, 0xFF, 0x0F, 0x0F, 0x33, 0x33, 0x55, 0x55};

// Collects pixels row by row at index y * Width + x, so in an 8-wide picture b[8] is row 1, pixel
// 0.
std::vector<uint32_t> Pixels(JBitmap* b) {
  std::vector<uint32_t> px;
  for (int32_t y = 0; y < b->Height(); ++y)
    for (int32_t x = 0; x < b->Width(); ++x) px.push_back(b->GetPixel(x, y));
  return px;
}

// Empties the embedded file container when a test starts and again when it ends, so a container
// loaded by EmbeddedFilesComeFirst cannot answer another test's ELogoFile.
struct LogoFolder : TestFolder {
  LogoFolder() { EmbeddedFileContainer().Clear(); }
  ~LogoFolder() { EmbeddedFileContainer().Clear(); }
};

TEST(LogoFileTest, NinthPixelOfATwoPlanePicture) {
  LogoFolder f;
  // 9 x 2, each plane 2 rows x 2 bytes; pixel 8 of row 0 has value 2,
  // pixel 8 of row 1 value 3.
  TestFolder::Write("A.CX4", PictureFile(92, {{"P", 9, 2, 4, {0, 0x80, 0, 0x80, 0, 0, 0, 0x80}}}));
  // Only A.CX4 exists in the test folder; the directory part of this path is dropped, as
  // PathsAreReducedToBareNames shows, so the file is found by its bare name.
  ELogoFile file("C:\\LOGOS\\A.CX4");
  EXPECT_EQ(file.PictureCount(), 1);
  const int32_t entry = file.AddPictureByName("P");
  ASSERT_EQ(entry, 0);
  JBitmap* b = file.LoadPicture(entry);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Width(), 9);
  ASSERT_EQ(b->Height(), 2);
  // Red, amber and black, as the composer shows them.
  EXPECT_EQ(b->GetPixel(8, 0), 0xFF0038u);
  EXPECT_EQ(b->GetPixel(8, 1), 0xDB9F00u);
  // Pixel 7 lies in the first byte of each plane row, and that byte is zero in both planes, so its
  // value is 0 and it shows as black.
  EXPECT_EQ(b->GetPixel(7, 0), 0u);
}

// Codes 96 and 98 both give four planes, and only 98 is scrambled (see FormatCodes), so the two
// files differ only in how their bytes are stored.
TEST(LogoFileTest, ScrambledFilesHoldTheirPlanesCombinedWithFixedBytes) {
  LogoFolder f;
  Bytes scrambled = kFourPlanes;
  const uint8_t keys[4] = {0x4E, 0x56, 0x58, 0x21};
  // Each plane here is 2 bytes, so i / 2 picks one key per plane: bytes 0–1 take keys[0], bytes
  // 2–3 take keys[1], and so on. This matches UnscrambleLogoData, which uses one byte for each
  // plane.
  for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] ^= keys[i / 2];
  TestFolder::Write("PLAIN.CX9", PictureFile(96, {{"P", 8, 2, 2, kFourPlanes}}));
  TestFolder::Write("MIXED.CX9", PictureFile(98, {{"P", 8, 2, 2, scrambled}}));
  ELogoFile plain("PLAIN.CX9");
  ELogoFile mixed("MIXED.CX9");
  EXPECT_FALSE(plain.Scrambled());
  EXPECT_TRUE(mixed.Scrambled());
  // AddPictureByNumber(0) makes an entry for the file's first record. Equal pixel lists show that
  // loading the scrambled copy restores the plain planes.
  std::vector<uint32_t> a = Pixels(plain.LoadPicture(plain.AddPictureByNumber(0)));
  std::vector<uint32_t> b = Pixels(mixed.LoadPicture(mixed.AddPictureByNumber(0)));
  EXPECT_EQ(a, b);
  // Row 1, pixel 0 has bits 1, 0, 0, 0 (value 8): table index 1.
  EXPECT_EQ(b[8], GetPictureTypePalette(9)[1]);
}

// A name that matches no record still gets an entry, but as a placeholder: Offset -1 and a
// 16-pixel width. Entries 300 and -1 lie outside the table.
TEST(LogoFileTest, ErrorPictureForEntriesOutsideTheTableAndPlaceholders) {
  LogoFolder f;
  TestFolder::Write("A.CX4", PictureFile(92, {{"P", 8, 1, 1, {0xFF, 0x00}}}));
  ELogoFile file("A.CX4");
  const int32_t missing = file.AddPictureByName("NOPE");
  EXPECT_EQ(file.Entry(missing).Offset, -1);
  EXPECT_EQ(file.Entry(missing).Width, 16);
  // Each case must return the same shared ErrorPicture object: 16 x 16, with all 256 pixels 255.
  for (int32_t entry : {300, -1, missing}) {
    JBitmap* error = file.LoadPicture(entry);
    ASSERT_EQ(error, ELogoFile::ErrorPicture()) << entry;
    ASSERT_EQ(error->Width(), 16);
    ASSERT_EQ(error->Height(), 16);
    EXPECT_EQ(Pixels(error), std::vector<uint32_t>(256, 255u));
  }
}

// Every record is found, since Offset >= 0, but none can be decoded. H0 has height 0. SHORT has
// 16-pixel rows, needing 2 bytes per plane row, yet a plane size of 2 for 2 rows. CUT, the last
// record, claims 200-byte planes but only 2 bytes follow it.
TEST(LogoFileTest, PicturesThatCannotBeDecodedShowTheErrorPicture) {
  LogoFolder f;
  TestFolder::Write("B.CX4", PictureFile(92, {{"H0", 8, 0, 1, {0, 0}},
                                              {"SHORT", 16, 2, 2, {0, 0, 0, 0}},
                                              {"CUT", 8, 1, 200, {1, 2}}}));
  ELogoFile file("B.CX4");
  EXPECT_EQ(file.PictureCount(), 3);
  for (const char* name : {"H0", "SHORT", "CUT"}) {
    const int32_t e = file.AddPictureByName(name);
    EXPECT_GE(file.Entry(e).Offset, 0) << name;
    EXPECT_EQ(file.LoadPicture(e), ELogoFile::ErrorPicture()) << name;
  }
}

// Code 97 is refused by LogoKindFromCode, so the constructor logs the wrong format and keeps no
// pictures.
TEST(LogoFileTest, WrongFormatAndMissingFilesAreLogged) {
  LogoFolder f;
  TestFolder::Write("W.CX4", PictureFile(97, {{"P", 8, 1, 1, {0, 0}}}));
  // Both constructors log to stdout, so the capture must surround them both.
  testing::internal::CaptureStdout();
  ELogoFile wrong("W.CX4");
  ELogoFile missing("C:\\GONE\\X.CX4");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Wrong LOGO file format !\n"), std::string::npos);
  EXPECT_NE(out.find("C:\\GONE\\X.CX4 is not exist...\n"), std::string::npos);
  EXPECT_EQ(wrong.PictureCount(), 0);
  // Pictures of either show the error picture.
  EXPECT_EQ(wrong.LoadPicture(wrong.AddPictureByName("P")), ELogoFile::ErrorPicture());
  EXPECT_EQ(missing.LoadPicture(missing.AddPictureByName("P")), ELogoFile::ErrorPicture());
}

// Only the bare file name is looked up in the test folder. "sub/IN.CX4" becomes IN.CX4, which is
// not at the top of the folder; ".." names no file; the Windows path becomes HERE.CX4, which
// exists.
TEST(LogoFileTest, PathsAreReducedToBareNames) {
  LogoFolder f;
  TestFolder::Write("sub/IN.CX4", PictureFile(92, {{"P", 8, 1, 1, {0, 0}}}));
  TestFolder::Write("HERE.CX4", PictureFile(92, {{"P", 8, 1, 1, {0, 0}}}));
  testing::internal::CaptureStdout();
  ELogoFile climbing("sub/IN.CX4");
  ELogoFile dots("..");
  ELogoFile windows("D:\\x\\..\\HERE.CX4");
  // Ends the capture started above and drops the not-found lines so they stay out of the test
  // output.
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(climbing.HasStream());
  EXPECT_FALSE(dots.HasStream());
  EXPECT_TRUE(windows.HasStream());
}

TEST(LogoFileTest, EmbeddedFilesComeFirst) {
  LogoFolder f;
  // Code 100 is a scrambled true-colour picture. Kind 100 unscrambles every byte with 0x4E (see
  // UnscrambleLogoData's test), so each stored byte is XORed with it and the stored little-endian
  // pixel is 0x00332211.
  const std::string bytes = PictureFile(100, {{"RGB", 1, 1, 1, {0x11 ^ 0x4E, 0x22 ^ 0x4E, 0x33 ^ 0x4E, 0x4E}}});
  TMemoryStream container;
  const int32_t count = 1, nameLength = 7, size = static_cast<int32_t>(bytes.size());
  // Container layout, in native 4-byte integers: file count, then for each file its name length,
  // name, byte size and bytes.
  container.WriteBuffer(&count, 4);
  container.WriteBuffer(&nameLength, 4);
  container.WriteBuffer("ANI.CXT", 7);
  container.WriteBuffer(&size, 4);
  container.WriteBuffer(bytes.data(), size);
  // Rewinds so LoadFromStream starts reading at the file count rather than at the end just
  // written.
  container.Position = 0;
  EmbeddedFileContainer().LoadFromStream(container);
  // No file C:\PICS\ANI.CXT exists; the picture comes from the container, which is looked up by
  // bare name before the disk.
  ELogoFile file("C:\\PICS\\ANI.CXT");
  JBitmap* b = file.LoadPicture(file.AddPictureByNumber(0));
  ASSERT_NE(b, ELogoFile::ErrorPicture());
  // The stored Windows colour 0x332211 with red and blue exchanged.
  EXPECT_EQ(b->GetPixel(0, 0), 0x112233u);
}

// NONE.CX4 does not exist, yet the table still takes 255 named entries (0–254); a 256th returns
// -1. Setting entry 7's use count to 0 frees it for NewPictureEntry. A used count of 254
// afterwards shows that NewPictureEntry does not mark the entry it returns as used.
TEST(LogoFileTest, TableOfAFileHoldsAtMost255Entries) {
  LogoFolder f;
  ELogoFile file("NONE.CX4");
  for (int i = 0; i < 255; ++i) ASSERT_EQ(file.AddPictureByName(std::to_string(i).c_str()), i);
  EXPECT_EQ(file.AddPictureByName("more"), -1);
  file.SetUseCount(7, 0);
  EXPECT_EQ(file.NewPictureEntry(), 7);
  EXPECT_EQ(file.UsedPictureCount(), 254);
}

// A logo table as the composer writes it.
struct TableWriter {
  TMemoryStream s;
  void I16(int16_t v) { s.WriteBuffer(&v, 2); }
  // Slot record: 16-bit slot index, a 260-byte zero-padded path, a zero word and the entry count.
  // Then each entry is either -1 alone, for a reserved entry, or 0, an 8-byte name, a use count
  // and -1.
  void Slot(int16_t index, const std::string& path, const std::vector<std::string>& entries) {
    I16(index);
    std::string p = path;
    p.resize(260, '\0');
    s.WriteBuffer(p.data(), 260);
    I16(0);
    I16(static_cast<int16_t>(entries.size()));
    for (const std::string& e : entries) {
      if (e.empty()) {
        I16(-1);
        continue;
      }
      I16(0);
      std::string name = e;
      name.resize(8, '\0');
      s.WriteBuffer(name.data(), 8);
      I16(3);  // use count
      I16(-1);
    }
  }
};

// The table count is 4: slot 2, a bare -1 item, slot 254, and slot 300, which lies past the last
// usable index.
TEST(LogoTableTest, EntriesAreNumberedInTableOrderWithReservedOnes) {
  LogoFolder f;
  TestFolder::Write("T.CX4", PictureFile(92, {{"ONE", 8, 1, 1, {0x80, 0}}, {"TWO", 8, 1, 1, {0, 0x80}}}));
  TableWriter w;
  w.I16(4);
  // "" becomes reserved entry 1, yet it still counts toward EntryCount 4. "GONE" becomes entry 3,
  // which matches no record of T.CX4, so it loads the error picture.
  w.Slot(2, "C:\\T.CX4", {"ONE", "", "TWO", "GONE"});
  w.I16(-1);
  w.Slot(254, "C:\\T.CX4", {"TWO"});
  w.Slot(300, "C:\\T.CX4", {"ONE", "TWO"});
  w.s.Position = 0;
  ELogoManager logos;
  logos.LoadFromStream(w.s);
  ELogoFile* file = logos.Slot(2);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->EntryCount(), 4);
  EXPECT_STREQ(file->Entry(2).Name, "TWO");
  EXPECT_EQ(file->Entry(2).UseCount, 3);
  // "ONE" has value 2 (red), "TWO" value 1 (green).
  EXPECT_EQ(logos.GetPicture(2, 0)->GetPixel(0, 0), 0xFF0038u);
  EXPECT_EQ(logos.GetPicture(2, 2)->GetPixel(0, 0), 0x00B800u);
  EXPECT_EQ(logos.GetPicture(2, 3), ELogoFile::ErrorPicture());
  EXPECT_NE(logos.Slot(254), nullptr);
  // Slot 0 is in range but was never loaded, so GetPicture returns nullptr. Indexes 255 and -1 are
  // out of range and get the error picture instead.
  EXPECT_EQ(logos.GetPicture(0, 0), nullptr);
  EXPECT_EQ(logos.GetPicture(255, 0), ELogoFile::ErrorPicture());
  EXPECT_EQ(logos.GetPicture(-1, 0), ELogoFile::ErrorPicture());
}

// The cuts fall inside the count (1), the first slot index (3), the path (100), right after the
// zero word (2 + 2 + 260 + 2 = 266, before the entry count) and the last entry byte. Each must
// throw EReadError.
TEST(LogoTableTest, ShortTablesRaiseReadErrors) {
  LogoFolder f;
  TableWriter w;
  w.I16(1);
  w.Slot(0, "A.CX4", {"ONE", "TWO"});
  const int32_t whole = w.s.Size;
  testing::internal::CaptureStdout();
  for (int32_t cut : {1, 3, 100, 266, whole - 1}) {
    // Shrinking Size drops the stream's tail, so every read past the cut comes up short.
    w.s.Size = cut;
    w.s.Position = 0;
    ELogoManager logos;
    EXPECT_THROW(logos.LoadFromStream(w.s), EReadError) << cut;
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
