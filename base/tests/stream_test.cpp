#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "base/stream.h"

TEST(MemoryStream, WritesLittleEndianNumbersAndTexts) {
    TMemoryStream s;
    s.WriteU16(0x1234);
    s.WriteI32(-2);
    s.WriteDouble(29221.0);
    s.WriteString32("ab");
    s.WriteString8("c");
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
    EXPECT_THROW(s.ReadU32(), EReadError);
    s.SetPosition(0);
    // A length field larger than what remains is refused before allocating.
    TMemoryStream t(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'x'});
    EXPECT_THROW(t.ReadString32(), EReadError);
    uint8_t buf[3];
    EXPECT_EQ(s.Read(buf, 10), 3);
    EXPECT_EQ(s.Read(buf, 10), 0);
}

TEST(MemoryStream, WritingAfterSeekPastEndZeroFillsTheGap) {
    TMemoryStream s;
    s.Seek(3, soFromBeginning);
    s.WriteU8(9);
    EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0, 0, 0, 9}));
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
}

TEST(FileStream, RoundTripsAndReportsMissingFiles) {
    char name[] = "/tmp/streamtestXXXXXX";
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
        EXPECT_EQ(f.Size(), 11);
        EXPECT_EQ(f.ReadU32(), 0xCAFEBABEu);
        EXPECT_EQ(f.ReadString16(), "hello");
        EXPECT_THROW(f.ReadU8(), EReadError);
    }
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(m.Size(), 11);
    std::remove(name);
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
}
