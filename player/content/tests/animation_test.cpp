// Animation records, the animation list, "zani" files and the step player.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <set>

#include "player/content/animation.h"
#include "player/foundation/clocks.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/content/message_model.h"
#include "player/foundation/player_folders.h"
#include "player/content/tests/message_bytes.h"
#include "player/foundation/tests/test_folder.h"
#include "player/hardware/clock_source.h"
#include "player/render/jbitmap.h"

namespace {

// A .CX4 file (plain, two planes) of one 1 x 1 picture of plane value 1.
std::string OnePixelPicture() {
  Bytes b;
  b.u16(92).zeros(126).raw("PIC1").zeros(4).u16(1).u16(1).u16(1).u8(0x00).u8(0x80);
  return std::string(b.b.begin(), b.b.end());
}

// A step record of 370 bytes.
Bytes& Step(Bytes& b, const std::string& path, uint16_t key, int16_t first, int16_t last, int16_t x, int16_t y,
            int16_t endX, int16_t endY, int16_t stepX, int16_t stepY) {
  b.zeros(84).u16(key).zeros(4).u16(static_cast<uint16_t>(first)).u16(static_cast<uint16_t>(last));
  for (int16_t v : {x, y, endX, endY, stepX, stepY}) b.u16(static_cast<uint16_t>(v));
  b.u32(0);
  std::string field = path;
  field.resize(260, '\0');
  return b.raw(field);
}

Bytes& AnimationHeader(Bytes& b, int16_t steps, int16_t speed, bool tag = true) {
  if (tag) b.u32(0xF5F5F5F5u);
  b.u16(static_cast<uint16_t>(steps)).u16(static_cast<uint16_t>(speed)).u16(6).u16(2);
  return b.u16(0).u16(0).u16(63).u16(7).u16(3).u16(0).u16(0);
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlayerFolders(folder_.Path().c_str());
    SetPlayerGeometry(64, 1, 8);
    MessageState().NewFormat = 1;
    clock_ = std::make_shared<ManualClockSource>(1000000000000LL, 5000000);
    clock_->SetAutoStep(1000);
    Hardware::Instance().SetClock(clock_);
    TestFolder::Write("PIC.CX4", OnePixelPicture());
    EmbeddedFileContainer().Clear();
  }
  void TearDown() override {
    EmbeddedFileContainer().Clear();
    SetFramePresenter(nullptr);
  }

  // The x of the picture's pixel in the bottom row of every presented
  // picture, each change once.
  std::vector<int32_t> PlayAndTrack(TAnimPreview& preview, JBitmap& screen) {
    std::vector<int32_t> xs;
    SetFramePresenter([&xs](JBitmap& shown) {
      for (int32_t x = 0; x < shown.Width(); ++x)
        if (shown.GetPixel(x, 7) != 0 && (xs.empty() || xs.back() != x)) xs.push_back(x);
    });
    EXPECT_EQ(preview.Play(screen, [] { return false; }, true), 1);
    return xs;
  }

  TestFolder folder_;
  std::shared_ptr<ManualClockSource> clock_;
};

TEST_F(AnimationTest, RecordsWithTagWithoutTagAndExternal) {
  TMemoryStream s;
  {
    Bytes b;
    AnimationHeader(b, 1, 4);
    Step(b, "C:\\PICS\\PIC.CX4", 0xFFFF, 1, 2, 5, 6, 7, 8, 9, 10);
    b.To(s);
    ANIMA a;
    a.LoadFromStream(s);
    EXPECT_EQ(a.Tag, ANIMA::kOwnTag);
    EXPECT_EQ(a.Speed, 4);
    EXPECT_EQ(a.HoldTime, 2);
    EXPECT_EQ(a.RepeatCount, 3);
    ASSERT_EQ(a.Steps.size(), 1u);
    EXPECT_EQ(a.Steps[0]->StartX(), 5);
    EXPECT_EQ(a.Steps[0]->StepY(), 10);
    EXPECT_EQ(std::string(a.Steps[0]->Path().c_str()), "C:\\PICS\\PIC.CX4");
    EXPECT_EQ(s.Position, s.Size);
  }
  {
    Bytes b;
    AnimationHeader(b, 0, 7, false);
    b.To(s);
    ANIMA a;
    a.LoadFromStream(s);
    EXPECT_EQ(a.Tag, ANIMA::kOwnTag);
    EXPECT_EQ(a.Speed, 7);
    EXPECT_EQ(s.Position, s.Size);
  }
  {
    Bytes b;
    b.u32(0xF6F6F6F6u).str32("MOVE.ANI");
    b.To(s);
    ANIMA a;
    a.LoadFromStream(s);
    EXPECT_EQ(a.Tag, ANIMA::kExternalTag);
    EXPECT_EQ(std::string(a.FileName.c_str()), "MOVE.ANI");
  }
  {
    // A step count the record cannot hold is a read error.
    Bytes b;
    AnimationHeader(b, 30000, 1);
    b.To(s);
    ANIMA a;
    EXPECT_THROW(a.LoadFromStream(s), EReadError);
  }
}

TEST_F(AnimationTest, TheListHas255SlotsAndEmptyMarkers) {
  Bytes b;
  b.u16(256).u16(255);
  AnimationHeader(b, 0, 1);
  b.u16(0xFFFF);
  for (int i = 3; i < 255; ++i) b.u16(0xFFFF);
  TMemoryStream s;
  b.To(s);
  EAnimList list;
  list.LoadFromStream(s);
  EXPECT_EQ(list.Count(), 255);
  EXPECT_EQ(list.Items(0), nullptr);
  ASSERT_NE(list.Items(1), nullptr);
  EXPECT_EQ(list.Items(2), nullptr);
  EXPECT_EQ(list.Items(300), nullptr);
  EXPECT_EQ(list.Items(-1), nullptr);
  TAnimPreview preview;
  EXPECT_EQ(preview.SetAnimation(list.Items(0)), -1);  // an empty slot plays nothing
}

TEST_F(AnimationTest, StepIntervalFollowsTheSpeed) {
  for (int32_t speed : {0, 10}) {
    TAnimPreview preview;
    // StepDue counts from the player's start time 0: take the clock's
    // differences between due moves.
    std::vector<int32_t> due;
    const int32_t start = GetFrameClockMs();
    while (due.size() < 4) {
      clock_->Advance(1000);
      if (preview.StepDue(speed)) due.push_back(GetFrameClockMs() - start);
    }
    const int32_t interval = (11 - speed) * 20;
    for (size_t i = 1; i < due.size(); ++i) {
      EXPECT_GE(due[i] - due[i - 1], interval) << speed;
      EXPECT_LT(due[i] - due[i - 1], interval + 17) << speed;
    }
  }
}

TEST_F(AnimationTest, AStepMovesByItsStepAndEndsClampedAtItsEnd) {
  Bytes b;
  AnimationHeader(b, 1, 10);
  Step(b, "PIC.CX4", 0xFFFF, 1, 1, 0, 0, 10, 0, 3, 0);
  TMemoryStream s;
  b.To(s);
  ANIMA a;
  a.LoadFromStream(s);
  TAnimPreview preview;
  ASSERT_EQ(preview.SetAnimation(&a), 0);
  ASSERT_EQ(preview.Steps().size(), 1u);
  EXPECT_EQ(preview.Steps()[0]->Y, 7);  // from the bottom to rows from the top
  JBitmap screen;
  screen.SetSize(64, 8);
  screen.Fill(0);
  EXPECT_EQ(PlayAndTrack(preview, screen), (std::vector<int32_t>{0, 3, 6, 9}));
  EXPECT_EQ(preview.Steps()[0]->X, 10);
  // Restore: the screen is the last picture shown.
  EXPECT_NE(screen.GetPixel(9, 7), 0u);
}

TEST_F(AnimationTest, StepsHeadingLeftAndStepsOfZero) {
  Bytes b;
  AnimationHeader(b, 1, 10);
  Step(b, "PIC.CX4", 0xFFFF, 1, 1, 9, 0, 3, 0, 2, 0);
  TMemoryStream s;
  b.To(s);
  ANIMA a;
  a.LoadFromStream(s);
  TAnimPreview preview;
  ASSERT_EQ(preview.SetAnimation(&a), 0);
  EXPECT_EQ(preview.Steps()[0]->StepX, -2);
  JBitmap screen;
  screen.SetSize(64, 8);
  screen.Fill(0);
  EXPECT_EQ(PlayAndTrack(preview, screen), (std::vector<int32_t>{9, 7, 5}));

  // x step 0 towards the right jumps to the end at the first move.
  Bytes z;
  AnimationHeader(z, 1, 10);
  Step(z, "PIC.CX4", 0xFFFF, 1, 1, 2, 0, 20, 0, 0, 0);
  z.To(s);
  a.LoadFromStream(s);
  ASSERT_EQ(preview.SetAnimation(&a), 0);
  screen.Fill(0);
  EXPECT_EQ(PlayAndTrack(preview, screen), (std::vector<int32_t>{2}));
  EXPECT_EQ(preview.Steps()[0]->X, 20);

  // Towards the left it arrives the same way: the animation ends.
  Bytes l;
  AnimationHeader(l, 1, 10);
  Step(l, "PIC.CX4", 0xFFFF, 1, 1, 9, 0, 3, 0, 0, 0);
  l.To(s);
  a.LoadFromStream(s);
  ASSERT_EQ(preview.SetAnimation(&a), 0);
  screen.Fill(0);
  EXPECT_EQ(PlayAndTrack(preview, screen), (std::vector<int32_t>{9}));
  EXPECT_EQ(preview.Steps()[0]->X, 3);

  // A stop asked for by the frame player ends the play; it is only read.
  Bytes far;
  AnimationHeader(far, 1, 10);
  Step(far, "PIC.CX4", 0xFFFF, 1, 1, 0, 0, 60, 0, 1, 0);
  far.To(s);
  a.LoadFromStream(s);
  ASSERT_EQ(preview.SetAnimation(&a), 0);
  bool stop = false;
  int presented = 0;
  SetFramePresenter([&](JBitmap&) {
    if (++presented == 5) stop = true;
  });
  EXPECT_EQ(preview.Play(screen, [&] { return stop; }, false), 0);
  EXPECT_EQ(presented, 5);
  EXPECT_TRUE(stop);
}

// A picture named by an animation that exists but cannot be opened (a FIFO)
// leaves the animation out with the loader's log line; nothing escapes to
// the player.
TEST_F(AnimationTest, APictureThatCannotBeOpenedLeavesTheAnimationOut) {
  ASSERT_EQ(mkfifo("BAD.CX4", 0600), 0);
  Bytes b;
  AnimationHeader(b, 2, 10);
  Step(b, "PIC.CX4", 0xFFFF, 1, 1, 0, 0, 10, 0, 3, 0);
  Step(b, "BAD.CX4", 0xFFFF, 1, 1, 0, 0, 10, 0, 3, 0);
  TMemoryStream s;
  b.To(s);
  ANIMA a;
  a.LoadFromStream(s);
  TAnimPreview preview;
  testing::internal::CaptureStdout();
  EXPECT_EQ(preview.SetAnimation(&a), -1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find(" [File Error..., Skip] "), std::string::npos) << log;
  EXPECT_TRUE(preview.Steps().empty());
}

TEST_F(AnimationTest, DrawStepKeysAndClips) {
  JBitmap target;
  target.SetSize(4, 4);
  target.Fill(0x99);
  JBitmap picture;
  picture.SetSize(2, 4);
  picture.Fill(6);
  picture.SetPixel(1, 3, 0x123);
  TAnimPreview::DrawStep(target, 0, 0, picture, 6);
  EXPECT_EQ(target.GetPixel(0, 0), 0x99u);
  EXPECT_EQ(target.GetPixel(1, 3), 0x123u);
  target.Fill(0x99);
  TAnimPreview::DrawStep(target, 3, -3, picture, 0xFFFF);
  EXPECT_EQ(target.GetPixel(3, 0), 6u);   // row 3 of the picture's column 0
  EXPECT_EQ(target.GetPixel(3, 1), 0x99u);
  target.Fill(0x99);
  TAnimPreview::DrawStep(target, -1, 0, picture, 0xFFFF);
  EXPECT_EQ(target.GetPixel(0, 3), 0x123u);
}

// A "zani" file around "FILE", a container with the picture, and a record;
// damaged: its CRC does not match; cutPacking: the packed bytes end before
// their own check, and the CRC is that of the bytes left.
std::string ZaniFile(bool damage, bool cutPacking = false) {
  Bytes inner;
  const std::string picture = OnePixelPicture();
  inner.raw("FILE").u32(1).str32("ZPIC.CX4").str32(picture);
  AnimationHeader(inner, 1, 10);
  Step(inner, "C:\\X\\ZPIC.CX4", 0xFFFF, 1, 1, 0, 0, 0, 0, 1, 0);
  std::vector<uint8_t> packed = Compress(inner.b);
  if (cutPacking) packed.resize(packed.size() - 4);
  Bytes file;
  file.raw("zani").u32(static_cast<uint32_t>(inner.size()));
  uint32_t crc = ComputeCrc32(packed.data(), static_cast<int32_t>(packed.size()));
  file.u32(damage ? crc ^ 1 : crc).raw(packed);
  return std::string(file.b.begin(), file.b.end());
}

TEST_F(AnimationTest, ExternalAnimationsComeFromTheirOwnFiles) {
  TestFolder::Write("Animations/MOVE.ANI", ZaniFile(false));
  TestFolder::Write("Animations/BAD.ANI", ZaniFile(true));
  TestFolder::Write("Animations/PACKED.ANI", ZaniFile(false, true));
  ANIMA ref;
  ref.Tag = ANIMA::kExternalTag;
  TAnimPreview preview;
  for (const char* name : {"MOVE.ANI", "C:\\ANIMS\\MOVE.ANI"}) {
    ref.FileName = name;
    ASSERT_EQ(preview.SetAnimation(&ref), 0) << name;
    ASSERT_EQ(preview.Steps().size(), 1u);
    // The picture came from the file's own container.
    ASSERT_EQ(preview.Steps()[0]->Pictures.size(), 1u);
    EXPECT_EQ(preview.Steps()[0]->Pictures[0]->Width(), 1);
  }
  EXPECT_EQ(EmbeddedFileContainer().IndexOf("ZPIC.CX4"), -1);
  for (const char* name : {"BAD.ANI", "PACKED.ANI", "NONE.ANI", "..", "../Animations/../x"}) {
    ref.FileName = name;
    EXPECT_EQ(preview.SetAnimation(&ref), -1) << name;
  }
}

}  // namespace
