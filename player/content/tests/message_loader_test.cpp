// The message loader on hand-made message files.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/content/frame.h"
#include "player/foundation/garbage_list.h"
#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/content/tests/message_bytes.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/jbitmap.h"

namespace {

// Two fixed bytes, 226 and 2, start the frame. Then come 24 line-split bytes with only the first
// set, which is what GetLineSplits()[0] reads back, a zero word, and two length-prefixed strings:
// "F" and "A\r". The tail adds fields that the 401 tests leave out by passing false.
Bytes TextFrame(uint8_t firstSplit, bool tail = true) {
  Bytes b;
  b.u8(226).u8(2);
  for (int k = 0; k < 24; ++k) b.u8(k == 0 ? firstSplit : 255);
  b.u16(0).u16(1).raw("F").u16(2).raw("A\r");
  if (tail) b.u8(1).u8(2).u32(0).u16(0).u16(0).u16(0);
  return b;
}

// A message image laid out field by field.
struct Message {
  // Version 405 adds a 4-byte CRC after the version and a 4-byte offset before each frame. Build
  // writes neither for other versions.
  uint16_t version = 405;
  uint8_t colour = 4;
  uint8_t subFileCount = 0;
  Bytes subFiles;
  uint8_t animationCount = 0;
  Bytes animations;
  // Back-logo table: count 1, then one back logo named "clip.MPG" with type 240 and a picture
  // count of 0. ANewLoadFreesWhatTheLastOneParked shows that this last word counts the compressed
  // pictures that follow.
  Bytes backLogos = Bytes().u16(1).str16("clip.MPG").u8(240).u16(0);
  Bytes logos = Bytes().u16(0);
  std::vector<Bytes> frames;
  size_t extraAfterFrame = 0;
  bool trailer = true;
  // Embedded files: count 1, then the name and contents as 32-bit-length strings; loading them
  // puts NOTE.TXT into EmbeddedFileContainer.
  Bytes container = Bytes().u32(1).str32("NOTE.TXT").str32("hello");

  // Layout: version, an optional CRC placeholder, three header words packing colour and
  // subFileCount, 64, and 16 and animationCount, then 0xFFFF. Next come the tables, the frames,
  // "RESR" with 20 zeros, and the trailer. The CRC is set last because it covers all the bytes
  // before it.
  std::vector<uint8_t> Build() const {
    Bytes b;
    b.u16(version);
    if (version == 405) b.u32(0);
    b.u16(colour | (subFileCount << 8)).u16(64).u16(16 | (animationCount << 8)).u16(0xFFFF);
    b.raw(subFiles.b).raw(animations.b).raw(backLogos.b).raw(logos.b);
    for (const Bytes& f : frames) {
      // b.size() is where the offset word goes, and + 4 skips the word itself, so the offset
      // points just past the frame and its padding. For example, a 47-byte frame whose word sits
      // at 30 gets 81.
      if (version == 405) b.u32(static_cast<uint32_t>(b.size() + 4 + f.size() + extraAfterFrame));
      b.raw(f.b);
      if (version == 405) b.zeros(extraAfterFrame);
    }
    b.raw("RESR").zeros(20);
    if (trailer) {
      // The container's start is taken before the container is written, so the trailer's offset
      // word points back to it, and "FILE" ends the image.
      const uint32_t at = static_cast<uint32_t>(b.size());
      b.raw(container.b).u32(at).raw("FILE");
    }
    if (version == 405) SetCrc(b.b);
    return b.b;
  }
  // The CRC covers every byte from offset 6, past the version and the CRC field, and is stored at
  // offsets 2–5. Tests that change bytes call this again so that a CRC mismatch is not what fails.
  static void SetCrc(std::vector<uint8_t>& image) {
    const uint32_t crc = ComputeCrc32(image.data() + 6, static_cast<int32_t>(image.size() - 6));
    std::memcpy(image.data() + 2, &crc, 4);
  }
};

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  TestFolder::Write(name, std::string(bytes.begin(), bytes.end()));
}

class MessageLoaderTest : public ::testing::Test {
 protected:
  // ForgetLoadedMessage clears the record of the last loaded file, so a previous test's load
  // cannot make this one skip its file as unchanged.
  void SetUp() override {
    SetPlayerGeometry(64, 2, 8);
    ForgetLoadedMessage();
    message_.frames = {TextFrame(0), TextFrame(255), TextFrame(0)};
  }
  // These lists and the loaded-message record are shared state, so each test resets them; FreeAll
  // releases memory parked by the loads.
  void TearDown() override {
    FrameList().Clear();
    BackLogoList().Clear();
    AnimList().Clear();
    EmbeddedFileContainer().Clear();
    GarbageList().FreeAll();
    ForgetLoadedMessage();
  }
  // The result and what the loader logged.
  int32_t Load(const std::string& name, std::string* log = nullptr) {
    // The loader writes its progress to stdout; capturing it lets tests search the log. The result
    // is 0 on success and -1 on failure.
    testing::internal::CaptureStdout();
    const int32_t result = LoadMessageFile(name.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    return result;
  }

  TestFolder folder_;
  Message message_;
};

TEST_F(MessageLoaderTest, LoadsTheModelAndSkipsAnUnchangedFile) {
  WriteFile("msg.S8B", message_.Build());
  std::string log;
  ASSERT_EQ(Load("msg.S8B", &log), 0) << log;
  EXPECT_NE(log.find("[clear garbage]"), std::string::npos);
  EXPECT_NE(log.find("[LoadFrames]"), std::string::npos);
  ASSERT_EQ(FrameList().Count(), 3);
  EXPECT_EQ(FrameList().Items(1)->GetLineSplits()[0], 255);
  EXPECT_EQ(BackLogoList().Count(), 1);
  EXPECT_EQ(BackLogoList().Type(0), 240);
  EXPECT_EQ(MessageState().ColourMode, 4);
  EXPECT_EQ(MessageState().Repeat, -1);
  EXPECT_GE(EmbeddedFileContainer().IndexOf("NOTE.TXT"), 0);
  EFrame* first = FrameList().Items(0);

  // A second load of the unchanged file must log nothing and keep the same EFrame objects.
  ASSERT_EQ(Load("msg.S8B", &log), 0);
  EXPECT_EQ(log, "");
  EXPECT_EQ(FrameList().Items(0), first);
}

// A message replaced while it is the loaded one (same name, same size, the
// same modification time and no stamp) is read again: renamed over it, as
// the file list installs a file, or rewritten in place.
TEST_F(MessageLoaderTest, AMessageReplacedUnderItsNameIsReadAgain) {
  const struct {
    const char* what;
    bool renamed;
  } cases[] = {{"renamed over it", true}, {"rewritten in place", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetLoadedMessage();
    message_.frames = {TextFrame(0)};
    WriteFile("msg.S8B", message_.Build());
    struct stat before {};
    ASSERT_EQ(stat("msg.S8B", &before), 0);
    ASSERT_EQ(Load("msg.S8B"), 0);
    ASSERT_EQ(FrameList().Items(0)->GetLineSplits()[0], 0);

    message_.frames = {TextFrame(255)};
    const std::vector<uint8_t> next = message_.Build();
    // The replacement has the same size, and the timestamps are set back below, so neither size
    // nor modification time differs from the loaded file.
    ASSERT_EQ(next.size(), static_cast<size_t>(before.st_size));
    WriteFile(c.renamed ? "new.S8B" : "msg.S8B", next);
    const std::string path = c.renamed ? "new.S8B" : "msg.S8B";
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // Renaming replaces the directory entry with a different file, while the other case overwrites
    // the existing file in place.
    if (c.renamed) {
      ASSERT_EQ(rename("new.S8B", "msg.S8B"), 0);
    }

    std::string log;
    ASSERT_EQ(Load("msg.S8B", &log), 0);
    EXPECT_NE(log.find("[LoadFrames]"), std::string::npos) << log;
    ASSERT_EQ(FrameList().Count(), 1);
    EXPECT_EQ(FrameList().Items(0)->GetLineSplits()[0], 255);
  }
}

// The extension test ignores case. A .z8b file is the tag "zzzz", the 32-bit unpacked size, then a
// zlib stream. A refused .s8a file also empties the frame list.
TEST_F(MessageLoaderTest, OnlyTheSignsExtensionsAreAccepted) {
  const std::vector<uint8_t> image = message_.Build();
  for (const char* name : {"msg.s8b", "MSG.S8B", "msg.s8a"}) WriteFile(name, image);
  Bytes packed;
  packed.raw("zzzz").u32(static_cast<uint32_t>(image.size())).raw(Compress(image));
  WriteFile("msg.z8b", packed.b);
  std::string log;
  EXPECT_EQ(Load("msg.s8b"), 0);
  EXPECT_EQ(Load("MSG.S8B"), 0);
  EXPECT_EQ(Load("msg.z8b", &log), 0);
  EXPECT_NE(log.find("[decompress]"), std::string::npos);
  EXPECT_EQ(FrameList().Count(), 3);
  EXPECT_EQ(Load("msg.s8a", &log), -1);
  EXPECT_NE(log.find("FileExt is not match ...need .S8B  "), std::string::npos);
  EXPECT_EQ(FrameList().Count(), 0);
  EXPECT_EQ(Load("none.S8B", &log), -1);
  EXPECT_NE(log.find("none.S8B is not exist... "), std::string::npos);
}

TEST_F(MessageLoaderTest, DamagedCompressedFiles) {
  std::string log;
  // Three failures: a file under 8 bytes, a wrong tag, and a declared size followed by bytes that
  // are not zlib. None may leave frames.
  WriteFile("a.z8b", Bytes().raw("zzzz").u16(1).b);  // under 8 bytes
  EXPECT_EQ(Load("a.z8b", &log), -1);
  EXPECT_NE(log.find(" [File Error..., Skip] "), std::string::npos);
  WriteFile("b.z8b", Bytes().raw("yyyy").u32(0).b);
  EXPECT_EQ(Load("b.z8b", &log), -1);
  WriteFile("c.z8b", Bytes().raw("zzzz").u32(100).raw("not zlib at all").b);
  EXPECT_EQ(Load("c.z8b", &log), -1);
  EXPECT_EQ(FrameList().Count(), 0);
}

// A version 401 image has no CRC: a compressed one whose stream is damaged
// or cut short is refused as a whole, with no frame of it kept.
TEST_F(MessageLoaderTest, ADamagedStreamOfACompressed401FileLoadsNothing) {
  message_.version = 401;
  message_.frames = {TextFrame(0, false), TextFrame(255, false), TextFrame(0, false)};
  const std::vector<uint8_t> image = message_.Build();
  const std::vector<uint8_t> stream = Compress(image);
  // Named as the player's own message, the only 401 images it loads.
  const std::string name = "__DEF__.S8B.Z8B";
  // Forgetting the loaded message after each write makes every load read the file rather than
  // compare it with the last one.
  auto write = [&](const std::vector<uint8_t>& zlib) {
    WriteFile(name, Bytes().raw("zzzz").u32(static_cast<uint32_t>(image.size())).raw(zlib).b);
    ForgetLoadedMessage();
  };
  write(stream);
  ASSERT_EQ(Load(name), 0);
  ASSERT_EQ(FrameList().Count(), 3);

  struct Damage {
    const char* what;
    size_t keep;  // bytes of the stream kept
    size_t flip;  // byte from the end flipped, 0 for none
  };
  // A zlib stream ends with its 4-byte Adler-32 check. "check" flips its last byte, "no check"
  // drops those 4 bytes, and the third case keeps only half the stream. With no CRC in a 401
  // image, each must still fail and keep no frames.
  for (const Damage d : {Damage{"check", stream.size(), 1}, Damage{"no check", stream.size() - 4, 0},
                         Damage{"cut in the middle", stream.size() / 2, 0}}) {
    std::vector<uint8_t> damaged(stream.begin(), stream.begin() + static_cast<long>(d.keep));
    if (d.flip) damaged[damaged.size() - d.flip] ^= 0x10;
    write(damaged);
    std::string log;
    EXPECT_EQ(Load(name, &log), -1) << d.what;
    EXPECT_NE(log.find(" [File Error..., Skip] "), std::string::npos) << d.what;
    EXPECT_EQ(FrameList().Count(), 0) << d.what;
  }
}

TEST_F(MessageLoaderTest, TheCrcGuardsEveryByteFromOffset2) {
  std::vector<uint8_t> image = message_.Build();
  // Offset 3 lies inside the stored CRC, 7 in the header, then the middle and the last byte; a
  // change at any of them must fail the check.
  for (size_t at : {size_t{3}, size_t{7}, image.size() / 2, image.size() - 1}) {
    std::vector<uint8_t> damaged = image;
    damaged[at] ^= 0x40;
    WriteFile("msg.S8B", damaged);
    std::string log;
    EXPECT_EQ(Load("msg.S8B", &log), -1) << at;
    EXPECT_NE(log.find("  [CRC32 ERROR...]  "), std::string::npos) << at;
  }
}

TEST_F(MessageLoaderTest, Version401OnlyForThePlayersOwnMessages) {
  message_.version = 401;
  message_.frames = {TextFrame(0, false), TextFrame(255, false)};
  const std::vector<uint8_t> image = message_.Build();
  // Only the player's own names (__DEF__, __COPYRIGHT__, ___info___) may hold version 401; "news"
  // is refused.
  for (const char* name : {"__DEF__.S8B", "news.S8B", "___info___.S89", "__COPYRIGHT__.S8B"}) WriteFile(name, image);
  std::string log;
  EXPECT_EQ(Load("__DEF__.S8B"), 0);
  EXPECT_EQ(FrameList().Count(), 2);
  EXPECT_EQ(FrameList().Items(0)->BackLogo, 0xFFFF);
  EXPECT_EQ(Load("__COPYRIGHT__.S8B"), 0);
  EXPECT_EQ(Load("news.S8B", &log), -1);
  EXPECT_NE(log.find("Not a valid QEL file...\n"), std::string::npos);
  // The information screen is read every time.
  EXPECT_EQ(Load("___info___.S89"), 0);
  EXPECT_EQ(Load("___info___.S89", &log), 0);
  EXPECT_NE(log.find("[LoadFrames]"), std::string::npos);

  // Versions other than 401 and 405 are refused even under an accepted name.
  message_.version = 1992;
  WriteFile("__DEF__.S8B", message_.Build());
  EXPECT_EQ(Load("__DEF__.S8B", &log), -1);
  EXPECT_NE(log.find("Not a valid QEL file...\n"), std::string::npos);
}

// The information screen, loaded between two loads of one message, leaves
// its own frames: the message is read again, not taken as still loaded.
TEST_F(MessageLoaderTest, AMessageLoadedAgainAfterTheInformationScreenIsReadAgain) {
  // The info screen replaces the model with its single frame; the message must then be read again
  // rather than skipped.
  WriteFile("msg.S8B", message_.Build());
  Message info;
  info.frames = {TextFrame(0)};
  WriteFile("___info___.S89", info.Build());
  ASSERT_EQ(Load("msg.S8B"), 0);
  ASSERT_EQ(Load("___info___.S89"), 0);
  ASSERT_EQ(FrameList().Count(), 1);
  std::string log;
  ASSERT_EQ(Load("msg.S8B", &log), 0);
  EXPECT_NE(log.find("[LoadFrames]"), std::string::npos) << log;
  EXPECT_EQ(FrameList().Count(), 3);
}

TEST_F(MessageLoaderTest, AFileCutInItsThirdFrameKeepsTwoFrames) {
  std::vector<uint8_t> image = message_.Build();
  // Cut inside the third frame's coded text, with a CRC of what is left.
  const size_t frameSize = message_.frames[0].size() + 4;
  // From the end, subtract RESR with its 20 zeros, the container, the offset word with "FILE", and
  // one frame with its offset word. That leaves the third frame's offset word. Adding 4 + 30 keeps
  // 30 frame bytes, ending after the length word of "F".
  size_t third = image.size() - (20 + 4) - message_.container.size() - 8 - frameSize;
  image.resize(third + 4 + 30);
  Message::SetCrc(image);
  WriteFile("msg.S8B", image);
  std::string log;
  EXPECT_EQ(Load("msg.S8B", &log), -1);
  EXPECT_NE(log.find(" [File Error..., Skip] "), std::string::npos);
  EXPECT_EQ(FrameList().Count(), 2);
  // After a failure the same file is read again.
  EXPECT_EQ(Load("msg.S8B", &log), -1);
  EXPECT_NE(log.find("[LoadFrames]"), std::string::npos);
}

TEST_F(MessageLoaderTest, SubFilesAnimationsAndExtraBytesKeepTheSectionsInStep) {
  message_.subFileCount = 2;
  // Sub-file bytes, counted by the 2 in the header's high byte, that the loader must step over.
  // Next comes one animation entry, followed by 254 0xFFFF words for the empty slots, 255 in all.
  message_.subFiles.u16(0xFFFF).u16(1).raw("CALLED").zeros(3).u16(1);
  message_.animationCount = 1;
  message_.animations.u16(0).u32(0xF6F6F6F6u).str32("MOVE.ANI");
  for (int i = 1; i < 255; ++i) message_.animations.u16(0xFFFF);
  // Five padding bytes after each frame are passed over by following each frame's offset word; the
  // frame and back-logo counts show that the sections stayed aligned.
  message_.extraAfterFrame = 5;
  WriteFile("msg.S8B", message_.Build());
  std::string log;
  ASSERT_EQ(Load("msg.S8B", &log), 0) << log;
  EXPECT_EQ(FrameList().Count(), 3);
  ASSERT_NE(AnimList().Items(0), nullptr);
  EXPECT_EQ(std::string(AnimList().Items(0)->FileName.c_str()), "MOVE.ANI");
  EXPECT_EQ(BackLogoList().Count(), 1);
}

// Loading b, which has no trailer, leaves the container filled by a in place: NOTE.TXT can still
// be found.
TEST_F(MessageLoaderTest, AFileWithoutTrailerKeepsTheEmbeddedFiles) {
  WriteFile("a.S8B", message_.Build());
  ASSERT_EQ(Load("a.S8B"), 0);
  message_.trailer = false;
  WriteFile("b.S8B", message_.Build());
  ASSERT_EQ(Load("b.S8B"), 0);
  EXPECT_GE(EmbeddedFileContainer().IndexOf("NOTE.TXT"), 0);
}

TEST_F(MessageLoaderTest, FrameOffsetsThatPointBackAreReadErrors) {
  std::vector<uint8_t> image = message_.Build();
  // The first frame's offset word: after the header and the two tables.
  const size_t at = 14 + message_.backLogos.size() + message_.logos.size();
  const uint32_t back = static_cast<uint32_t>(at);
  std::memcpy(image.data() + at, &back, 4);
  Message::SetCrc(image);
  WriteFile("msg.S8B", image);
  EXPECT_EQ(Load("msg.S8B"), -1);
  EXPECT_EQ(FrameList().Count(), 0);
}

TEST_F(MessageLoaderTest, ANewLoadFreesWhatTheLastOneParked) {
  Bytes px;
  px.u32(0x10203);
  // One back logo with one 1 x 1 picture of four pixel bytes, so the load has picture data to
  // park.
  message_.backLogos = Bytes().u16(1).str16("p.CXT").u8(0).u16(1);
  BackLogoPicture(message_.backLogos, 1, 1, px.b);
  WriteFile("a.S8B", message_.Build());
  ASSERT_EQ(Load("a.S8B"), 0);
  // The different name makes this a new load that fails. It empties the model, leaving one parked
  // block (GarbageCount 1), which the next load frees first and logs as [GarbageCount:0].
  ASSERT_EQ(Load("../a.S8B"), -1);  // another name: the model is emptied
  EXPECT_EQ(GarbageCount(), 1);
  std::string log;
  ASSERT_EQ(Load("a.S8B", &log), 0);
  EXPECT_NE(log.find("[GarbageCount:0]"), std::string::npos);
}

// Back-logo pictures read from the whole image in memory: kept in place when
// they are most of the image, copied out when a large image holds few of
// them; either way they decode after the load from the plain and the
// compressed form, and a large file (read and summed in pieces) keeps its
// CRC check.
TEST_F(MessageLoaderTest, BackLogoPicturesDecodeAfterTheLoad) {
  constexpr uint16_t kW = 64, kH = 16;
  std::vector<uint8_t> pixels(kW * kH * 4);
  uint32_t seed = 7;
  // Deterministic pseudo-random pixel bytes: each step keeps the top byte of a 32-bit linear
  // congruential sequence, so every run builds the same image.
  for (uint8_t& p : pixels) p = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  struct Case {
    size_t padding;  // bytes after each frame
    bool compressed;
  };
  // A padding of 400000 after each of the three frames makes the image large, with few picture
  // bytes in it; no padding makes the pictures most of the image. Each size is tried plain and
  // compressed.
  for (const Case c : {Case{0, false}, Case{0, true}, Case{400000, false}, Case{400000, true}}) {
    SCOPED_TRACE(testing::Message() << c.padding << (c.compressed ? " compressed" : " plain"));
    Message message = message_;
    message.extraAfterFrame = c.padding;
    message.backLogos = Bytes().u16(2);
    // Back logo 0, "a.CXT", holds pictures k = 0 and 1; back logo 1, "b.CXT", holds k = 2. Setting
    // the first byte to k makes each picture distinct, so decoding the wrong one is caught.
    for (int k = 0; k < 3; ++k) {
      if (k == 0) message.backLogos.str16("a.CXT").u8(0).u16(2);
      if (k == 2) message.backLogos.str16("b.CXT").u8(0).u16(1);
      std::vector<uint8_t> picture = pixels;
      picture[0] = static_cast<uint8_t>(k);
      BackLogoPicture(message.backLogos, kW, kH, picture);
    }
    const std::vector<uint8_t> image = message.Build();
    Bytes file;
    if (c.compressed)
      file.raw("zzzz").u32(static_cast<uint32_t>(image.size())).raw(Compress(image));
    else
      file.raw(image);
    const std::string name = c.compressed ? "m.Z8B" : "m.S8B";
    WriteFile(name, file.b);
    ForgetLoadedMessage();
    std::string log;
    ASSERT_EQ(Load(name, &log), 0) << log;
    ASSERT_EQ(FrameList().Count(), 3);
    ASSERT_EQ(BackLogoList().Count(), 2);
    ASSERT_EQ(BackLogoList().PictureCount(0), 2);
    for (int k = 0; k < 3; ++k) {
      JBitmap out;
      // k / 2 picks the back logo and k % 2 the picture inside it: (0,0), (0,1), (1,0).
      ASSERT_TRUE(BackLogoList().DecodePicture(k / 2, static_cast<uint32_t>(k % 2), out)) << k;
      ASSERT_EQ(out.Width(), kW);
      std::vector<uint8_t> expected = pixels;
      expected[0] = static_cast<uint8_t>(k);
      EXPECT_EQ(std::memcmp(out.Bits(), expected.data(), expected.size()), 0) << k;
    }
    if (c.padding > 0 && !c.compressed) {
      // A byte in a later piece of the read is still guarded.
      std::vector<uint8_t> damaged = image;
      // This byte lies near the end, inside the trailer's container, so it falls in a later piece
      // of the large read, and the CRC must still catch it.
      damaged[damaged.size() - 30] ^= 1;
      WriteFile(name, damaged);
      ForgetLoadedMessage();
      EXPECT_EQ(Load(name), -1);
    }
    // Frees what the case's load parked, so it is not carried into the next case.
    GarbageList().FreeAll();
  }
}

}  // namespace
