/*
 * Tests decoding of the sign's 328-byte info record. The first test writes every field at its byte
 * offset into a zero-filled buffer, then checks each decoded member. The second checks that an
 * all-zero record is not Valid() and that a buffer one byte short throws EReadError. The third
 * maps player version texts to version numbers in thousandths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/exceptions.h"
#include "transfer/sign_info_block.h"

namespace {
// Writes the low width bytes of v little-endian; for example, 1793 (0x0701) at width 2 gives
// b[40]=0x01 and b[41]=0x07.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int width) {
    for (int k = 0; k < width; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}
// Copies no terminator, so a shorter text ends at the buffer's zero fill; a text that fills its
// field has no end byte.
void PutText(std::vector<uint8_t>& b, size_t at, const char* s) { std::memcpy(b.data() + at, s, std::strlen(s)); }
}  // namespace

TEST(SignInfoBlockTest, DecodesEveryFieldAtItsOffset) {
    std::vector<uint8_t> b(328, 0);
    PutText(b, 0, "2.6.28-kernel-text-X");  // fills its 20 bytes: no terminator
    PutText(b, 20, "V1.941    2014.05.19");
    Put(b, 40, 1793, 2);
    b[42] = 1;
    Put(b, 48, 0x00FFFFFF, 4);
    Put(b, 52, 192, 4);
    Put(b, 56, 64, 4);
    Put(b, 60, 115200, 4);
    Put(b, 64, 4321, 4);
    const uint16_t clock[6] = {2024, 5, 17, 13, 45, 59};
    // The six clock values lie back to back as 2-byte fields from offset 68 through 79.
    for (int i = 0; i < 6; ++i) Put(b, 68 + 2 * i, clock[i], 2);
    b[80] = 7;
    PutText(b, 81, "25.0");
    PutText(b, 91, "77.0");
    PutText(b, 101, "FPGA-v12");
    // Stored as 0xFFFFFFFD, so the decoded -3 shows that this field is read as signed.
    Put(b, 112, static_cast<uint32_t>(-3), 4);
    Put(b, 116, 513, 2);
    b[118] = 2;
    b[119] = 85;
    PutText(b, 120, "192.168.1.50");
    PutText(b, 150, "255.255.255.0");
    PutText(b, 180, "192.168.1.1");
    Put(b, 240, 262144, 4);
    Put(b, 244, 131072, 4);
    Put(b, 248, 3000000, 4);
    Put(b, 252, 1000000, 4);
    PutText(b, 256, "__TEMP__.S8D");
    b[305] = 1;
    // Stored as 0xFFFC in two bytes, so the expected -4 shows a signed 16-bit read.
    Put(b, 306, static_cast<uint16_t>(-4), 2);
    b[308] = 1;
    PutText(b, 309, "00:11:22:33:44:55");
    b[327] = 1;

    TSignInfoBlock s = DecodeSignInfoBlock(b.data(), b.size());
    EXPECT_EQ(s.KernelVersion, "2.6.28-kernel-text-X");
    EXPECT_EQ(s.PlayerVersion, "V1.941    2014.05.19");
    // Derived from the text at offset 20: "V1.941" gives 1941.
    EXPECT_EQ(s.PlayerVersionThousandths(), 1941);
    EXPECT_EQ(s.SignType, 1793);
    EXPECT_EQ(s.BrightnessLimited, 1);
    EXPECT_EQ(s.ColorCount, 0x00FFFFFF);
    EXPECT_EQ(s.Width, 192);
    EXPECT_EQ(s.Height, 64);
    EXPECT_TRUE(s.Valid());
    EXPECT_EQ(s.BaudRate, 115200);
    EXPECT_EQ(s.LightLevel, 4321);
    EXPECT_EQ(s.Year, 2024);
    EXPECT_EQ(s.Month, 5);
    EXPECT_EQ(s.Day, 17);
    EXPECT_EQ(s.Hour, 13);
    EXPECT_EQ(s.Minute, 45);
    EXPECT_EQ(s.Second, 59);
    EXPECT_EQ(s.HardwareId, 7);
    EXPECT_EQ(s.TemperatureC, "25.0");
    EXPECT_EQ(s.TemperatureF, "77.0");
    EXPECT_EQ(s.FpgaInfo, "FPGA-v12");
    EXPECT_EQ(s.OnboardTemperature, -3);
    EXPECT_EQ(s.SoftId, 513);
    EXPECT_EQ(s.BrightnessMode, 2);
    EXPECT_EQ(s.Brightness, 85);
    EXPECT_EQ(s.IpAddress, "192.168.1.50");
    EXPECT_EQ(s.NetMask, "255.255.255.0");
    EXPECT_EQ(s.Gateway, "192.168.1.1");
    EXPECT_EQ(s.MemoryTotalKb, 262144u);
    EXPECT_EQ(s.MemoryFreeKb, 131072u);
    EXPECT_EQ(s.StorageTotalKb, 3000000u);
    EXPECT_EQ(s.StorageFreeKb, 1000000u);
    EXPECT_EQ(s.PlayingFile, "__TEMP__.S8D");
    EXPECT_EQ(s.DisplayOn, 1);
    EXPECT_EQ(s.TemperatureOffsetF, -4);
    EXPECT_EQ(s.SettingsValid, 1);
    EXPECT_EQ(s.MacAddress, "00:11:22:33:44:55");
    EXPECT_EQ(s.StorageCard, 1);
}

TEST(SignInfoBlockTest, AZeroRecordIsNotValidAndAShortOneIsRefused) {
    std::vector<uint8_t> b(328, 0);
    TSignInfoBlock s = DecodeSignInfoBlock(b.data(), b.size());
    EXPECT_FALSE(s.Valid());
    EXPECT_EQ(s.PlayerVersionThousandths(), 0);
    // 327 is one byte short of the 328-byte record.
    EXPECT_THROW(DecodeSignInfoBlock(b.data(), 327), EReadError);
}

TEST(SignInfoBlockTest, VersionNumberFromCharactersTwoToSix) {
    struct Case {
        const char* text;
        int32_t thousandths;
    } cases[] = {
        {"V1.917    2013.01.01", 1917}, {"V1.918", 1918}, {"V1.941    2014.05.19", 1941},
        {"V2.0", 2000},             {"V1.9 ", 1900},  {"Vx.941", 0},
        {"", 0},                    {"V", 0},         {"V1,941", 0},
    };
    // A non-digit after V or a comma in place of the dot gives 0; "V2.0" gives 2000.
    for (const auto& c : cases) EXPECT_EQ(ParsePlayerVersion(c.text), c.thousandths) << c.text;
}
