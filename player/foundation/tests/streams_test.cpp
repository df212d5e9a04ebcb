/*
 * Exercises the stream layer with GoogleTest: exceptions, file streams, block-based memory
 * streams, copying, the line and length-prefixed string helpers, and zlib inflation. FullStream
 * accepts a fixed number of bytes in total and then takes none, so short writes can be provoked on
 * purpose. Fill loads a memory stream and rewinds it, and Contents reads the whole stream back
 * from the start. Tests that open files by relative name create a TestFolder first, which makes a
 * fresh temporary folder the working folder for that test.
 */
#include "player/foundation/streams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/foundation/inflate_stream.h"
#include "player/foundation/tests/test_folder.h"

namespace {

// A destination that takes at most `room` bytes in all (a full disk).
class FullStream : public TStream {
 public:
  explicit FullStream(int32_t room) : room_(room) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t n) override {
    // Accepts min(n, room_) bytes. For example, room 10 and a 100-byte write take 10 and leave 0,
    // so every later write returns 0.
    int32_t taken = n < room_ ? n : room_;
    room_ -= taken;
    Position += taken;
    Size = Position;
    return taken;
  }
  // Ignores the request and reports the current position, so Position only grows and Size can
  // simply follow it.
  int32_t Seek(int32_t, uint16_t) override { return Position; }

 private:
  int32_t room_;
};

void Fill(TMemoryStream& s, const std::string& bytes) {
  s.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.Seek(0, soFromBeginning);
}

// Reads all Size bytes from the start, which leaves the position at Size.
std::string Contents(TMemoryStream& s) {
  std::string out(static_cast<size_t>(s.Size), '\0');
  s.Seek(0, soFromBeginning);
  s.Read(&out[0], s.Size);
  return out;
}

}  // namespace

TEST(ExceptionTest, MessageIsCutAt255) {
  std::string longText(400, 'e');
  // A 400-character text is expected to come back cut to 255 characters, while a short one is kept
  // whole.
  Exception e(longText.c_str());
  EXPECT_EQ(std::strlen(e.Message()), 255u);
  EXPECT_STREQ(Exception(AnsiString("x")).Message(), "x");
}

TEST(FileStreamTest, LowerCaseRetryChangesOnlyTheNamePart) {
  TestFolder folder;
  TestFolder::Write("DATA/logo.cx4", "abc");
  TestFolder::Write("logo/abc.cx4", "xyz");
  // The file on disk is DATA/logo.cx4. The upper-case name part is retried in lower case, and the
  // folder part keeps its case.
  TFileStream found(AnsiString("DATA/LOGO.CX4"), fmOpenRead);
  EXPECT_EQ(found.Size, 3);
  EXPECT_EQ(found.Position, 0);
  try {
    // Only logo/abc.cx4 exists. Lower-casing just the name part still leaves the folder as LOGO/,
    // so the open fails, and the message carries the name as given.
    TFileStream missing(AnsiString("LOGO/abc.cx4"), fmOpenRead);
    FAIL() << "opened through an upper-case folder";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "LOGO/abc.cx4 Open error...");
  }
  // A Windows path: the folder part is empty, the name part is lower-cased.
  TestFolder::Write("pic.cx4", "p");
  // The lowered name part is looked up in the working folder, which is the TestFolder's and holds
  // pic.cx4.
  TFileStream windows(AnsiString("C:\\PICS\\PIC.CX4"), fmOpenRead);
  EXPECT_EQ(windows.Size, 1);
}

TEST(FileStreamTest, ModesReadWriteAndSeek) {
  TestFolder folder;
  {
    TFileStream out(AnsiString("f.bin"), fmCreate);
    out.WriteBuffer("hello world", 11);
    EXPECT_EQ(out.Size, 11);
    out.Seek(0, soFromBeginning);
    char head[5];
    out.ReadBuffer(head, 5);
    EXPECT_EQ(std::string(head, 5), "hello");
    // Lands at position 5 and replaces the space, as the later read of f.bin shows.
    out.WriteBuffer("_", 1);  // switching from reading to writing
    out.Flush();
  }
  EXPECT_EQ(TestFolder::Read("f.bin"), "hello_world");
  {
    TFileStream rw(AnsiString("f.bin"), fmOpenReadWrite);
    EXPECT_EQ(rw.Size, 11);
    // Size 11 minus 5 gives position 6, the 'w' of "world", which the next write replaces.
    EXPECT_EQ(rw.Seek(-5, soFromEnd), 6);
    rw.WriteBuffer("W", 1);
    rw.Flush();
  }
  EXPECT_EQ(TestFolder::Read("f.bin"), "hello_World");
  TFileStream in(AnsiString("f.bin"), fmOpenRead);
  char buffer[20];
  // A zero count reads nothing. Asking for 20 bytes from an 11-byte file returns the 11 that are
  // there.
  EXPECT_EQ(in.Read(buffer, 0), 0);
  EXPECT_EQ(in.Read(buffer, 20), 11);
  EXPECT_EQ(in.Position, 11);
}

// ReadAt reads where it is told, bytes still in the C library's buffer
// included, and leaves the stream where it was.
TEST(FileStreamTest, ReadAtLeavesThePosition) {
  TestFolder folder;
  TFileStream out(AnsiString("f.bin"), fmCreate);
  out.WriteBuffer("hello world", 11);
  char buffer[20] = {};
  // From offset 6 only 5 of the 11 bytes remain, and they are still unflushed, yet ReadAt returns
  // them.
  EXPECT_EQ(out.ReadAt(6, buffer, 20), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(out.Position, 11);
  // Appends at 11 because ReadAt did not move the position.
  out.WriteBuffer("!", 1);
  out.Flush();
  EXPECT_EQ(TestFolder::Read("f.bin"), "hello world!");

  TFileStream in(AnsiString("f.bin"), fmOpenRead);
  EXPECT_EQ(in.Size, 12);
  // Leaves the position at 3. After ReadAt from 0, the next ReadBuffer continues with bytes 3 to
  // 5, "lo ".
  in.ReadBuffer(buffer, 3);
  EXPECT_EQ(in.ReadAt(0, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  in.ReadBuffer(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "lo ");
  // An offset at the size, or below zero, yields 0 bytes rather than an exception.
  EXPECT_EQ(in.ReadAt(12, buffer, 4), 0);
  EXPECT_EQ(in.ReadAt(-1, buffer, 4), 0);
}

TEST(FileStreamTest, FullDiskRaisesWriteError) {
  // On Linux every write to /dev/full fails with "no space left".
  TFileStream full(AnsiString("/dev/full"), fmOpenWrite);
  std::vector<char> block(200000, 'x');
  // A block this large goes past the C library's buffer, so the failure is expected inside
  // WriteBuffer itself.
  EXPECT_THROW(full.WriteBuffer(block.data(), static_cast<int32_t>(block.size())), EWriteError);
  TFileStream small(AnsiString("/dev/full"), fmOpenWrite);
  small.WriteBuffer("abcd", 4);  // still in the C library's buffer
  EXPECT_THROW(small.Flush(), EWriteError);
}

TEST(MemoryStreamTest, ReadsStopAtTheEnd) {
  TMemoryStream s;
  Fill(s, "0123456789");
  s.Seek(8, soFromBeginning);
  char buffer[5];
  // Only bytes 8 and 9 remain, so 2 of the 5 requested bytes are read.
  EXPECT_EQ(s.Read(buffer, 5), 2);
  EXPECT_EQ(s.Position, 10);
  EXPECT_EQ(s.Read(buffer, 5), 0);
  // A seek past the end is held at the size, 10. The -30 step below shows that a seek before the
  // start is held at 0.
  EXPECT_EQ(s.Seek(5, soFromEnd), 10);
  EXPECT_EQ(s.Seek(-3, soFromCurrent), 7);
  EXPECT_EQ(s.Seek(-30, soFromCurrent), 0);
  s.Seek(8, soFromBeginning);
  char four[4];
  // ReadBuffer, unlike Read, throws when fewer bytes remain than it asks for (2 of 4 here).
  EXPECT_THROW(s.ReadBuffer(four, 4), EReadError);
}

TEST(MemoryStreamTest, GrowsInBlocksAndKeepsThemOnClear) {
  TMemoryStream s;
  EXPECT_EQ(s.BlockCount(), 1);
  std::string data(5000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  EXPECT_EQ(s.Write(data.data(), 5000), 5000);
  EXPECT_EQ(s.Size, 5000);
  // 5000 bytes need two 4096-byte blocks.
  EXPECT_EQ(s.BlockCount(), 2);
  EXPECT_EQ(Contents(s), data);
  // Overwrite across the block boundary.
  s.Seek(4090, soFromBeginning);
  // Bytes 4090 to 4101 straddle offset 4096. Overwriting inside the data leaves Size at 5000.
  s.WriteBuffer("ABCDEFGHIJKL", 12);
  EXPECT_EQ(s.Size, 5000);
  EXPECT_EQ(Contents(s).substr(4090, 12), "ABCDEFGHIJKL");
  s.Clear();
  EXPECT_EQ(s.Size, 0);
  EXPECT_EQ(s.Position, 0);
  // Clear empties the stream but keeps its allocated blocks.
  EXPECT_EQ(s.BlockCount(), 2);
  // BlockAt allocates up to the block holding the offset. 3 * 4096 + 5 lies in block index 3, so
  // the count goes from 2 to 4.
  EXPECT_EQ(*s.BlockAt(3 * 4096 + 5) = 9, 9);
  EXPECT_EQ(s.BlockCount(), 4);
}

TEST(StreamCopyTest, StopsAtTheSourceEndAndDetectsShortWrites) {
  TMemoryStream source;
  Fill(source, std::string(1000, 'a'));
  source.Seek(700, soFromBeginning);
  TMemoryStream target;
  // The count copied: what the source held past its position.
  EXPECT_EQ(target.CopyFrom(source, 1000), 300);
  EXPECT_EQ(target.Size, 300);
  source.Seek(0, soFromBeginning);
  FullStream full(10);
  // Only 10 of the 100 bytes fit, and the short write surfaces as EWriteError rather than as a
  // smaller count.
  EXPECT_THROW(static_cast<void>(source.CopyTo(full, 100)), EWriteError);
}

TEST(StreamHelperTest, LinesEndAtLineFeed) {
  TMemoryStream s;
  // Lines end at the line feed alone, so the carriage return stays part of the line. At the end of
  // the stream an empty string comes back.
  Fill(s, "ab\r\ncd");
  EXPECT_EQ(ReadStreamLine(s), AnsiString("ab\r"));
  EXPECT_EQ(ReadStreamLine(s), AnsiString("cd"));
  EXPECT_EQ(ReadStreamLine(s), AnsiString(""));
  TMemoryStream lone;
  Fill(lone, "\n\nx");
  // A leading line feed gives an empty line, so two in a row give two empty lines before "x".
  EXPECT_EQ(ReadStreamLine(lone), AnsiString(""));
  EXPECT_EQ(ReadStreamLine(lone), AnsiString(""));
  EXPECT_EQ(ReadStreamLine(lone), AnsiString("x"));

  TMemoryStream out;
  WriteStreamLine(out, "xy");
  WriteStreamLine(out, AnsiString());
  // Each line, an empty one too, is written with a carriage return and a line feed.
  EXPECT_EQ(Contents(out), "xy\r\n\r\n");
  // Read back line by line.
  out.Seek(0, soFromBeginning);
  EXPECT_EQ(ReadStreamLine(out), AnsiString("xy\r"));
  // Reading splits only at the line feed, so the written empty line reads back as a lone carriage
  // return.
  EXPECT_EQ(ReadStreamLine(out), AnsiString("\r"));
  // A full disk is told, not a line without its end.
  FullStream full(3);
  // "xy" plus CR LF is 4 bytes against room for 3.
  EXPECT_THROW(WriteStreamLine(full, "xy"), EWriteError);
}

TEST(StreamHelperTest, LengthPrefixedStrings) {
  TMemoryStream s;
  int32_t n = 3;
  // Each string is stored as a 4-byte int32 length followed by that many bytes.
  s.Write(&n, 4);
  s.Write("abc", 3);
  n = 0;
  s.Write(&n, 4);
  n = 50;  // more than is left
  s.Write(&n, 4);
  s.Write("zz", 2);
  // This value is used only by the second stream, `negative`, below.
  n = -1;
  s.Seek(0, soFromBeginning);
  EXPECT_EQ(ReadStreamString(s), AnsiString("abc"));
  EXPECT_EQ(ReadStreamString(s), AnsiString());
  // A length of 50 with only 2 bytes left fails instead of returning a short string.
  EXPECT_THROW(ReadStreamString(s), EReadError);
  TMemoryStream negative;
  negative.Write(&n, 4);
  negative.Seek(0, soFromBeginning);
  EXPECT_THROW(ReadStreamString(negative), EReadError);
}

TEST(InflateStreamTest, RoundTripAndTruncation) {
  std::string plain;
  for (int i = 0; i < 20000; ++i) plain += static_cast<char>('a' + (i * i) % 26);
  // compressBound gives room for the worst case, and compress then shrinks packedSize to the real
  // length.
  uLongf packedSize = compressBound(plain.size());
  std::string packed(packedSize, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                     reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
            Z_OK);
  packed.resize(packedSize);

  TMemoryStream source;
  Fill(source, "xx" + packed);
  source.Seek(2, soFromBeginning);  // inflates from the current position
  TMemoryStream target;
  // 0 is expected on success, and the output must match the input byte for byte.
  EXPECT_EQ(InflateStream(source, target), 0);
  EXPECT_EQ(Contents(target), plain);

  TMemoryStream truncated;
  Fill(truncated, packed.substr(0, packed.size() / 2));
  TMemoryStream partial;
  // Half of the packed data is expected to be reported as Z_DATA_ERROR.
  EXPECT_EQ(InflateStream(truncated, partial), Z_DATA_ERROR);

  TMemoryStream garbage;
  Fill(garbage, "not zlib data at all");
  TMemoryStream none;
  EXPECT_EQ(InflateStream(garbage, none), Z_DATA_ERROR);

  source.Seek(2, soFromBeginning);
  FullStream full(100);
  // The target has room for 100 of the 20000 inflated bytes, and the short write makes
  // InflateStream return -1.
  EXPECT_EQ(InflateStream(source, full), -1);
}
