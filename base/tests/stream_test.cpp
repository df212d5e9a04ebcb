/*
 * Tests TMemoryStream and TFileStream. It covers little-endian numbers and length-prefixed texts,
 * EReadError on reads past the end, zero filling after a seek past the end, and a file round trip.
 * It also checks that a missing file raises EFOpenError and that anything other than a regular
 * file is refused by name in every open mode.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/stream.h"

TEST(MemoryStream, WritesLittleEndianNumbersAndTexts) {
    TMemoryStream s;
    s.WriteU16(0x1234);
    s.WriteI32(-2);
    s.WriteDouble(29221.0);
    s.WriteString32("ab");
    s.WriteString8("c");
    // 0x1234 gives 34 12, and -2 gives FE FF FF FF. 29221.0 is the little-endian IEEE double
    // 0x40DC894000000000. WriteString32 puts a four-byte length before the text, and WriteString8
    // a one-byte length.
    const std::vector<uint8_t> expected = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                           0x00, 0x00, 0x00, 0x00, 0x40, 0x89, 0xDC, 0x40,
                                           2, 0, 0, 0, 'a', 'b', 1, 'c'};
    EXPECT_EQ(s.Bytes(), expected);

    s.SetPosition(0);
    EXPECT_EQ(s.ReadU16(), 0x1234);
    EXPECT_EQ(s.ReadI32(), -2);
    EXPECT_EQ(s.ReadDouble(), 29221.0);
    EXPECT_EQ(s.ReadString32(), "ab");
    EXPECT_EQ(s.ReadString8(), "c");
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(MemoryStream, ReadingPastTheEndRaisesReadError) {
    TMemoryStream s(std::vector<uint8_t>{1, 2, 3});
    // Three bytes cannot supply a four-byte number.
    EXPECT_THROW(s.ReadU32(), EReadError);
    s.SetPosition(0);
    // A length field larger than what remains is refused before allocating.
    TMemoryStream t(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'x'});
    EXPECT_THROW(t.ReadString32(), EReadError);
    uint8_t buf[3];
    // A plain Read gives a short count, 3, and then 0 at the end, instead of throwing.
    EXPECT_EQ(s.Read(buf, 10), 3);
    EXPECT_EQ(s.Read(buf, 10), 0);
}

TEST(MemoryStream, WritingAfterSeekPastEndZeroFillsTheGap) {
    TMemoryStream s;
    // Seeking to 3 on an empty stream and writing one byte leaves three zero bytes before it.
    // Shrinking to 2 pulls the position back to the new end.
    s.Seek(3, soFromBeginning);
    s.WriteU8(9);
    EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0, 0, 0, 9}));
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
}

TEST(FileStream, RoundTripsAndReportsMissingFiles) {
    char name[] = "/tmp/streamtestXXXXXX";
    // mkstemp creates a unique empty file; it is closed at once and reopened by TFileStream with
    // fmCreate.
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        TFileStream f(name, fmCreate);
        f.WriteU32(0xCAFEBABE);
        f.WriteString16("hello");
    }
    {
        TFileStream f(name, fmOpenRead);
        // 11 bytes: four for the U32, then WriteString16's two-byte length and the five letters of
        // "hello".
        EXPECT_EQ(f.Size(), 11);
        EXPECT_EQ(f.ReadU32(), 0xCAFEBABEu);
        EXPECT_EQ(f.ReadString16(), "hello");
        EXPECT_THROW(f.ReadU8(), EReadError);
    }
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(m.Size(), 11);
    std::remove(name);
    // Once the file is removed, opening it for reading raises EFOpenError.
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
}

// Only a regular file opens, in every mode: a FIFO, a socket, a device or a
// folder under the name is refused, naming it, and a FIFO is refused without
// waiting for a writer. (A writer holds the FIFO open here, so that a
// stream that opened it anyway would not hang the test but pass it by.)
TEST(FileStream, RefusesWhatIsNotARegularFile) {
    char folder[] = "/tmp/streamkindsXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    const std::string fifo = base + "/pipe.S8B";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // On Linux, opening a FIFO read-write does not block, and it holds the FIFO open so a stream
    // opening it would not wait for a writer.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string socketPath = base + "/socket.S8B";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is left out of the copy so the zeroed address keeps a terminating NUL.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string sub = base + "/folder.S8B";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    // /dev/null stands for a device.
    for (const std::string& path : {fifo, socketPath, sub, std::string("/dev/null")}) {
        for (const unsigned mode : {unsigned(fmOpenRead), unsigned(fmOpenWrite), unsigned(fmOpenReadWrite),
                                    unsigned(fmCreate)}) {
            SCOPED_TRACE(path + " mode " + std::to_string(mode));
            try {
                TFileStream f(path, mode);
                ADD_FAILURE() << "opened";
            } catch (const EFOpenError& e) {
                EXPECT_NE(e.Message().find("not a regular file"), std::string::npos) << e.Message();
                EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
            }
        }
        // ReadWholeFile refuses the same paths.
        EXPECT_THROW(ReadWholeFile(path), EFOpenError);
    }
    ::close(writer);
    ::close(sock);
    for (const std::string& path : {fifo, socketPath}) ::unlink(path.c_str());
    ::rmdir(sub.c_str());
    ::rmdir(folder);
}
