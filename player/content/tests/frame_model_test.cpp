// The frame of the message model with its graphic items, background logos,
// background data and the garbage list.
#include <gtest/gtest.h>

#include <cstring>

#include "player/content/back_logo_list.h"
#include "player/content/frame.h"
#include "player/foundation/garbage_list.h"
#include "player/content/graphic_items.h"
#include "player/content/message_model.h"
#include "player/content/tests/message_bytes.h"
#include "player/render/jbitmap.h"

namespace {

// Every test runs on a 64 x (2 x 8) sign with version-405 records; TearDown empties the
// process-wide back-logo list and frees what the garbage list holds, so tests stay independent.
class FrameModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlayerGeometry(64, 2, 8);
    MessageState().Version405 = 1;
  }
  void TearDown() override {
    BackLogoList().Clear();
    GarbageList().FreeAll();
  }
};

// --- graphic items ---

TEST_F(FrameModelTest, TextItemAlignmentComesFromItsLastCharacter) {
  // The last character picks the alignment and is dropped: 0x1E gives 2, 0x1D gives 1, 0x1F gives
  // 0; a text without one keeps all its characters and aligns 0.
  struct Case {
    std::string text;
    std::string kept;
    int32_t alignment;
  } cases[] = {{"SALE\x1E", "SALE", 2}, {"SALE\x1D", "SALE", 1}, {"SALE\x1F", "SALE", 0}, {"SALE", "SALE", 0}};
  for (const Case& c : cases) {
    Bytes b;
    TextItem(b, c.text);
    TMemoryStream s;
    b.To(s);
    GTextItem item;
    item.LoadFromStream(s);
    EXPECT_EQ(std::string(item.Text.c_str()), c.kept);
    EXPECT_EQ(item.Alignment, c.alignment) << c.text;
    EXPECT_EQ(s.Position, s.Size);
    // X 3 and width 20 are the values TextItem writes into every record.
    EXPECT_EQ(item.X, 3);
    EXPECT_EQ(item.Width, 20);
  }
}

TEST_F(FrameModelTest, ItemKindsAreChecked) {
  Bytes b;
  // A text record marked kind 1 and a logo record marked kind 0 each throw with their own class's
  // message.
  TextItem(b, "SALE\x1E", 1);
  TMemoryStream s;
  b.To(s);
  GTextItem text;
  try {
    text.LoadFromStream(s);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "Not a GTextItem in LoadFromStream");
  }
  Bytes l;
  l.u8(0).zeros(8).str16("a.CX4").u8(0);
  l.To(s);
  GLogoItem logo;
  try {
    logo.LoadFromStream(s);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "Not a GLogoItem in GLogoItem::LoadFromStream()");
  }
}

TEST_F(FrameModelTest, ItemListReadsItemsAndBlock) {
  Bytes b;
  // Item count 2, the two items, then a pixel block of a 32-bit size and its 4 bytes, kept by the
  // list after the items.
  b.u16(2);
  TextItem(b, "HI\x1F");
  LogoItem(b, "LOGO.CX4", 7);
  b.u32(4).u8(0).u8(1).u8(2).u8(3);
  TMemoryStream s;
  b.To(s);
  EGraphicFrameItemList list;
  list.LoadFromStream(s);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Kind, 0);
  auto* logo = dynamic_cast<GLogoItem*>(list.Items(1));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Kind, 1);
  EXPECT_EQ(std::string(logo->FileName.c_str()), "LOGO.CX4");
  EXPECT_EQ(logo->PictureNumber, 7);
  ASSERT_EQ(list.PixelBytes(), 4);
  EXPECT_EQ(list.Pixels()[3], 3);
  EXPECT_EQ(s.Position, s.Size);

  // Count 0 still carries the block.
  Bytes empty;
  // The block follows the count even when no items are listed.
  empty.u16(0).u32(2).u8(1).u8(1);
  empty.To(s);
  list.LoadFromStream(s);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.PixelBytes(), 2);
}

TEST_F(FrameModelTest, DamagedItemStreamsAreReadErrors) {
  TMemoryStream s;
  EGraphicFrameItemList list;
  Bytes unknown;
  // Kind 7 is neither a text nor a logo item, so the list throws.
  unknown.u16(1).u8(7).zeros(8).u32(0);
  unknown.To(s);
  EXPECT_THROW(list.LoadFromStream(s), Exception);
  Bytes emptyText;
  emptyText.u16(1);
  TextItem(emptyText, "");
  emptyText.u32(0);
  emptyText.To(s);
  EXPECT_THROW(list.LoadFromStream(s), EReadError);
  // A block size the stream cannot hold allocates nothing.
  Bytes hugeBlock;
  hugeBlock.u16(0).u32(0xFFFFFFF0u).u8(1);
  hugeBlock.To(s);
  EXPECT_THROW(list.LoadFromStream(s), EReadError);
}

// Each writer's record is read back by its own loader in the same order from one stream, field for
// field.
TEST_F(FrameModelTest, ItemsRoundTripThroughTheirOwnWriters) {
  TMemoryStream s;
  GTextItem text;
  text.Text = "OPEN";
  text.Alignment = 1;
  text.X = -2;
  text.SetWidth(30);
  text.SaveToStream(s);
  GLogoItem logo;
  logo.FileName = "A.CX9";
  logo.PictureNumber = 4;
  logo.SaveToStream(s);
  s.Seek(0, soFromBeginning);
  GTextItem text2;
  text2.LoadFromStream(s);
  GLogoItem logo2;
  logo2.LoadFromStream(s);
  EXPECT_EQ(std::string(text2.Text.c_str()), "OPEN");
  EXPECT_EQ(text2.Alignment, 1);
  EXPECT_EQ(text2.X, -2);
  EXPECT_EQ(text2.Width, 30);
  EXPECT_EQ(std::string(logo2.FileName.c_str()), "A.CX9");
  EXPECT_EQ(logo2.PictureNumber, 4);
}

// A 3-byte block on a 4 x 2 bitmap colours (0,0) to (2,0) with GraphicBlockColour of each byte and
// leaves every other pixel, the whole second row included, as it was.
TEST_F(FrameModelTest, LoadPixelsCopiesTheSmallerOfBlockAndBitmap) {
  Bytes b;
  b.u16(0).u32(3).u8(1).u8(2).u8(3);
  TMemoryStream s;
  b.To(s);
  EGraphicFrameItemList list;
  list.LoadFromStream(s);
  JBitmap bitmap;
  bitmap.SetSize(4, 2);
  bitmap.Fill(0x123456);
  LoadPixels(bitmap, list);
  EXPECT_EQ(bitmap.GetPixel(0, 0), GraphicBlockColour(1));
  EXPECT_EQ(bitmap.GetPixel(2, 0), GraphicBlockColour(3));
  EXPECT_EQ(bitmap.GetPixel(3, 0), 0x123456u);
  EXPECT_EQ(bitmap.GetPixel(0, 1), 0x123456u);
}

// --- background logos ---

// An entry of n 1 x 1 pictures of type 100 whose pixel is 0x100 + k.
Bytes& PixelEntry(Bytes& b, const std::string& name, int n) {
  // Name, type 100, picture count, then each picture as a 1 x 1 block holding its 32-bit pixel.
  b.str16(name).u8(100).u16(static_cast<uint32_t>(n));
  for (int k = 0; k < n; ++k) {
    Bytes px;
    px.u32(0x100u + static_cast<uint32_t>(k));
    BackLogoPicture(b, 1, 1, px.b);
  }
  return b;
}

TEST_F(FrameModelTest, BackLogoTypesComeFromTheName) {
  Bytes b;
  b.u16(3).str16("clip.MPG").u8(4).u16(0).str16("logo.cx4").u8(0).u16(0);
  PixelEntry(b, "p.CXT", 1);
  TMemoryStream s;
  b.To(s);
  TBackLogoList list;
  list.LoadFromStream(s);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Type(0), 240);
  EXPECT_EQ(list.Type(1), 4);
  EXPECT_EQ(list.Type(2), 100);
  // No video reader yet: the video reports that it cannot be opened.
  EXPECT_EQ(list.OpenVideo(0), -1);
  // A non-video entry opens with 0; the unopened video counts 0 frames, the one-picture entry 1.
  EXPECT_EQ(list.OpenVideo(1), 0);
  EXPECT_EQ(list.FrameCount(0), 0);
  EXPECT_EQ(list.FrameCount(2), 1);
  JBitmap target;
  target.SetSize(8, 8);
  target.Fill(7);
  // The video entry with no frames draws nothing, so the target keeps its fill.
  list.DrawPicture(target, 0, 0, 1);
  EXPECT_EQ(target.GetPixel(4, 4), 7u);
}

TEST_F(FrameModelTest, PicturesAreTakenModuloTheirCountAndPlaced) {
  Bytes b;
  b.u16(1);
  PixelEntry(b, "p.CXT", 3);
  TMemoryStream s;
  b.To(s);
  TBackLogoList list;
  list.LoadFromStream(s);
  JBitmap target;
  target.SetSize(5, 5);
  target.Fill(0);
  // Picture 7 of 3 is picture 7 % 3 = 1, pixel 0x101, placed at the centre (2, 2) of the 5 x 5
  // target by position 1.
  list.DrawPicture(target, 0, 7, 1);
  EXPECT_EQ(target.GetPixel(2, 2), 0x101u);

  int32_t x, y;
  // Position 4 puts a 10 x 4 picture at the horizontal centre, (64 - 10) / 2 = 27, and on the
  // bottom, 16 - 4 = 12.
  BackLogoPlace(4, 64, 16, 10, 4, x, y);
  EXPECT_EQ(x, 27);
  EXPECT_EQ(y, 12);
  // Positions 0 to 4 are left, centre, right, top and bottom; the other axis is centred, (16 - 4)
  // / 2 = 6.
  const int32_t expected[5][2] = {{0, 6}, {27, 6}, {54, 6}, {27, 0}, {27, 12}};
  for (uint8_t p = 0; p < 5; ++p) {
    BackLogoPlace(p, 64, 16, 10, 4, x, y);
    EXPECT_EQ(x, expected[p][0]);
    EXPECT_EQ(y, expected[p][1]);
  }
  // A picture taller than the sign centres upward: (16 - 21) / 2 truncates to -2.
  BackLogoPlace(0, 64, 16, 10, 21, x, y);
  EXPECT_EQ(y, -2);
}

TEST_F(FrameModelTest, IndexedPicturesUseTheTypesColoursAndBadDataIsNotDrawn) {
  Bytes b;
  b.u16(2).str16("a.CX4").u8(4).u16(1);
  // A 2 x 1 indexed picture of colour numbers 7 and 3.
  BackLogoPicture(b, 2, 1, {7, 3});
  // The second entry's picture does not inflate.
  b.str16("b.CX4").u8(4).u16(1).u16(2).u16(1).u32(3).u8(1).u8(2).u8(3);
  TMemoryStream s;
  b.To(s);
  TBackLogoList list;
  list.LoadFromStream(s);
  JBitmap target;
  target.SetSize(2, 1);
  target.Fill(0x55);
  list.DrawPicture(target, 0, 0, 0);
  EXPECT_EQ(target.GetPixel(0, 0), 0xFFFFFFu);  // entry 7 of the type-4 table
  EXPECT_EQ(target.GetPixel(1, 0), 0x000080u);  // entry 3: the PC's 0x800000
  target.Fill(0x55);
  list.DrawPicture(target, 1, 0, 0);
  // The picture that does not inflate draws nothing; the fill stays.
  EXPECT_EQ(target.GetPixel(0, 0), 0x55u);
}

TEST_F(FrameModelTest, APictureLargerThanTheStreamEndsTheTable) {
  Bytes b;
  // A 100 x 100 picture claiming 0x7FFFFFF0 bytes with one byte left stops loading: the first
  // entry stays with no pictures and the second is never read.
  b.u16(2).str16("a.CXT").u8(0).u16(1).u16(100).u16(100).u32(0x7FFFFFF0u).u8(1);
  TMemoryStream s;
  b.To(s);
  TBackLogoList list;
  list.LoadFromStream(s);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.PictureCount(0), 0);
}

TEST_F(FrameModelTest, ClearParksThePictures) {
  Bytes b;
  b.u16(1);
  PixelEntry(b, "p.CXT", 3);
  TMemoryStream s;
  b.To(s);
  TBackLogoList list;
  list.LoadFromStream(s);
  // Clearing moves each of the three pictures to the garbage list rather than freeing them.
  const int before = GarbageCount();
  list.Clear();
  EXPECT_EQ(GarbageCount(), before + 3);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(FrameModelTest, TheFullGarbageListFreesItsLastBlockForANewOne) {
  EGarbageList list;
  // Fills all kSlots (16000) slots before parking one more.
  for (int i = 0; i < EGarbageList::kSlots; ++i) list.Park(new uint8_t[1]);
  uint8_t* extra = new uint8_t[1];
  list.Park(extra);  // the 16001st takes the place of the 16000th, which is freed
  EXPECT_EQ(list.Count(), 16000);
  EXPECT_EQ(list.Slot(15999), extra);
}

// --- background data ---

Bytes& BackgroundData(Bytes& b, uint32_t pixels, uint32_t firstPixel) {
  // Font name, text, a byte, a list of two 32-bit line colours, a 32-bit value, four single bytes,
  // then the pixel block's size in bytes and the pixels.
  b.str16("Tahoma").str16("TEXT").u8(1).u16(2).u32(5).u32(6).u32(9).u8(1).u8(2).u8(3).u8(4);
  b.u32(pixels * 4);
  for (uint32_t i = 0; i < pixels; ++i) b.u32(i == 0 ? firstPixel : 0);
  return b;
}

TEST_F(FrameModelTest, BackgroundDataTurnsPixelsToThePlayersOrder) {
  Bytes b;
  // Pixels are stored in the PC's order: 0x00332211 reads back as 0x00112233, the lowest and
  // highest bytes swapped.
  BackgroundData(b, 64 * 16, 0x00332211);
  EXPECT_EQ(64 * 16 * 4, 4096);
  TMemoryStream s;
  b.To(s);
  BFrameData data;
  data.LoadFromStream(s);
  EXPECT_EQ(std::string(data.FontName.c_str()), "Tahoma");
  EXPECT_EQ(std::string(data.Text.c_str()), "TEXT");
  ASSERT_EQ(data.LineColours.size(), 2u);
  EXPECT_EQ(data.PixelBytes, 4096u);
  EXPECT_EQ(s.Position, s.Size);
  JBitmap bitmap;
  bitmap.SetSize(64, 16);
  data.CopyPixels(bitmap);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x00112233u);

  // A block smaller than the sign copies what it has.
  Bytes small;
  BackgroundData(small, 3, 0x0000FF);
  small.To(s);
  data.LoadFromStream(s);
  bitmap.Fill(0x777777);
  data.CopyPixels(bitmap);
  // The 3-pixel block covers (0,0) to (2,0); 0x0000FF becomes 0xFF0000.
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(bitmap.GetPixel(3, 0), 0x777777u);
}

// --- frames ---

Bytes& FrameHead(Bytes& b, uint8_t type, uint8_t subType = 0) {
  // Type and subtype, 24 line splits (0 for the first, 255 for the rest), fixed offset 0xFFFE read
  // as -2, then the coded texts of length 1 and 2.
  b.u8(type).u8(subType);
  for (int k = 0; k < 24; ++k) b.u8(k == 0 ? 0 : 255);
  return b.u16(0xFFFE).u16(1).raw("A").u16(2).raw("B\r");
}

Bytes& FrameTail(Bytes& b, uint8_t position, uint16_t logo, uint16_t first, uint16_t last) {
  // Position, back-logo speed, a 32-bit value, back-logo index, then the first and last picture
  // numbers.
  return b.u8(position).u8(3).u32(0x445566).u16(logo).u16(first).u16(last);
}

TEST_F(FrameModelTest, FrameRecordsOfEveryKind) {
  TMemoryStream s;
  {
    Bytes b;
    FrameHead(b, 226, 2);
    FrameTail(b, 1, 2, 1, 4);
    b.To(s);
    EFrame frame;
    EXPECT_EQ(frame.Width, 64);
    EXPECT_EQ(frame.Height, 16);
    frame.LoadFromStream(s);
    EXPECT_EQ(frame.Type, 226);
    EXPECT_EQ(frame.SubType, 2);
    EXPECT_EQ(frame.GetLineSplits()[0], 0);
    EXPECT_EQ(frame.GetLineSplits()[1], 255);
    EXPECT_EQ(frame.FixedOffset, -2);
    EXPECT_EQ(frame.Message->SignCodeLength(), 2);
    EXPECT_EQ(frame.BackLogo, 2);
    EXPECT_EQ(frame.BackLogoSpeed, 3);
    // Pictures 1 to 4 inclusive make 4.
    EXPECT_EQ(frame.BackLogoFrameCount(), 4);
    EXPECT_EQ(s.Position, s.Size);
  }
  {
    // Version 401: no tail, no background logo.
    MessageState().Version405 = 0;
    Bytes b;
    FrameHead(b, 226);
    b.To(s);
    EFrame frame;
    frame.LoadFromStream(s);
    EXPECT_EQ(frame.BackLogo, 0xFFFF);
    EXPECT_EQ(frame.BackLogoFrameCount(), 0);
    MessageState().Version405 = 1;
  }
  {
    Bytes b;
    // A type-240 frame carries a graphic item list after its head: one text item and a 3-byte
    // pixel block.
    FrameHead(b, 240).u16(1);
    TextItem(b, "X\x1E");
    b.u32(3).u8(1).u8(2).u8(3);
    FrameTail(b, 1, 0xFFFF, 0, 0);
    b.To(s);
    EFrame frame;
    frame.LoadFromStream(s);
    ASSERT_NE(frame.GraphicItems, nullptr);
    EXPECT_EQ(frame.GraphicItems->Count(), 1);
    JBitmap bitmap;
    frame.RenderGraphicItems(bitmap);
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 16);
    // Pixel (1, 0) comes from the block's second byte, 2.
    EXPECT_EQ(bitmap.GetPixel(1, 0), GraphicBlockColour(2));
  }
  {
    // A type-241 record replaces the background data held before.
    EFrame frame;
    for (uint32_t first : {0x010203u, 0x0A0B0Cu}) {
      Bytes b;
      FrameHead(b, 241);
      BackgroundData(b, 4, first);
      FrameTail(b, 1, 0xFFFF, 0, 0);
      b.To(s);
      frame.LoadFromStream(s);
      ASSERT_NE(frame.BackgroundData, nullptr);
      // The expected value swaps the lowest and highest bytes: 0x010203 is held as 0x030201.
      EXPECT_EQ(frame.BackgroundData->Pixels[0], ((first & 0xFF) << 16) | (first & 0xFF00) | (first >> 16));
      EXPECT_EQ(s.Position, s.Size);
    }
  }
  {
    // A record cut in its coded text is a read error.
    Bytes b;
    FrameHead(b, 226);
    b.b.resize(b.size() - 1);
    b.To(s);
    EFrame frame;
    EXPECT_THROW(frame.LoadFromStream(s), EReadError);
  }
}

TEST_F(FrameModelTest, DrawBackLogoWalksThePictureRange) {
  Bytes b;
  b.u16(4);
  for (int e = 0; e < 3; ++e) b.str16("x.CXT").u8(0).u16(0);
  PixelEntry(b, "p.CXT", 6);
  TMemoryStream s;
  b.To(s);
  BackLogoList().LoadFromStream(s);
  EFrame frame;
  frame.BackLogo = 3;
  frame.FirstPicture = 2;
  frame.LastPicture = 5;
  frame.LogoPosition = 5;
  frame.BackColour = 0x123;
  JBitmap bitmap;
  bitmap.SetSize(4, 4);
  // Pictures 2 to 5 make 4; frame number n shows picture 2 + n % 4, so n 5 gives 3 and n 4 gives
  // 2.
  const int32_t n[] = {0, 1, 4, 5};
  const uint32_t picture[] = {2, 3, 2, 3};
  for (int i = 0; i < 4; ++i) {
    frame.DrawBackLogo(bitmap, n[i]);
    EXPECT_EQ(bitmap.GetPixel(3, 3), 0x100u + picture[i]) << n[i];
  }
  // Drawing a back logo sets BackColour to 0.
  EXPECT_EQ(frame.BackColour, 0u);
  // Placed pictures are drawn over black.
  frame.LogoPosition = 0;
  bitmap.Fill(0x999999);
  frame.DrawBackLogo(bitmap, 0);
  // At position 0 the 1 x 1 picture sits at x 0 with y centred, (4 - 1) / 2 = 1, and the rest of
  // the bitmap is black.
  EXPECT_EQ(bitmap.GetPixel(0, 1), 0x102u);
  EXPECT_EQ(bitmap.GetPixel(3, 3), 0u);
  // Without back logo only the fill.
  frame.BackLogo = 0xFFFF;
  bitmap.Fill(0x999999);
  frame.DrawBackLogo(bitmap, 0);
  // The fill is black because the earlier draws set BackColour to 0.
  EXPECT_EQ(bitmap.GetPixel(0, 1), 0u);
  // A range with its last picture below its first draws the first.
  frame.BackLogo = 3;
  frame.LogoPosition = 5;
  frame.FirstPicture = 4;
  frame.LastPicture = 1;
  EXPECT_EQ(frame.BackLogoFrameCount(), 1);
  frame.DrawBackLogo(bitmap, 3);
  // Any frame number then shows picture 4, pixel 0x104.
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x104u);
}

}  // namespace
