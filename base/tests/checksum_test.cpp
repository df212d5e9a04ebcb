/*
 * Checks the CRC-32 and CRC-16/XMODEM routines against fixed expected values and against a plain
 * bit-at-a-time CRC-16 over many lengths, offsets and start values. It also checks that passing a
 * prefix's checksum as the start value for the rest gives the checksum of the whole.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/crc.h"

TEST(Checksums, KnownValues) {
    const char* check = "123456789";
    EXPECT_EQ(Crc32(check, 9), 0xCBF43926u);
    EXPECT_EQ(Crc16Xmodem(check, 9), 0x31C3);
    // An empty input yields 0 with the default start value.
    EXPECT_EQ(Crc16Xmodem(check, 0), 0);
    EXPECT_EQ(Crc32(check, 0), 0u);
}

TEST(Checksums, ContinueOverPieces) {
    const char* check = "123456789";
    // The checksum of the 4-byte prefix, passed as the start value for the remaining 5 bytes, must
    // give the 9-byte value.
    EXPECT_EQ(Crc32(check + 4, 5, Crc32(check, 4)), 0xCBF43926u);
    EXPECT_EQ(Crc16Xmodem(check + 4, 5, Crc16Xmodem(check, 4)), 0x31C3);
}

namespace {
// The CRC-16/XMODEM register one bit at a time, as the polynomial defines it.
uint16_t BitwiseCrc16(const uint8_t* p, size_t n, uint16_t crc) {
    for (size_t i = 0; i < n; ++i) {
        // Each byte enters the top half of the register; on each of its 8 shifts 0x1021 is xored
        // in when the bit shifted out was set.
        crc = static_cast<uint16_t>(crc ^ (p[i] << 8));
        for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}
}  // namespace

TEST(Checksums, Crc16LongInputsGolden) {
    // Values worked out bit by bit from the polynomial.
    std::vector<uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(Crc16Xmodem(ramp.data(), ramp.size()), 0x7E55);
    std::string nines;
    for (int i = 0; i < 7; ++i) nines += "123456789";
    EXPECT_EQ(Crc16Xmodem(nines.data(), nines.size()), 0xEA0A);
    std::vector<uint8_t> ones(65500, 0xFF);
    EXPECT_EQ(Crc16Xmodem(ones.data(), ones.size()), 0x66B1);
    std::vector<uint8_t> mixed(1000);
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<uint8_t>(i * 7 % 251);
    EXPECT_EQ(Crc16Xmodem(mixed.data(), mixed.size()), 0xBE4F);
}

TEST(Checksums, Crc16MatchesBitwiseAtEveryLengthAndAlignment) {
    // A fixed-seed generator makes the same 70000 bytes on every run, enough for the longest
    // length, 65535, at the largest offset, 16.
    std::vector<uint8_t> bytes(70000);
    uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    for (uint16_t start : {0x0000, 0xFFFF, 0x1D0F, 0x8000}) {
        // Offsets 0 to 16 start the data at every position within a 16-byte block and one past it.
        for (size_t offset = 0; offset < 17; ++offset) {
            // Up to 200 bytes: every way a length splits into 64-byte
            // strides, 16-byte blocks and a tail.
            std::vector<size_t> lengths;
            for (size_t length = 0; length <= 200; ++length) lengths.push_back(length);
            for (size_t length : {size_t{65500}, size_t{65499}, size_t{65535}, size_t{4097}}) lengths.push_back(length);
            for (size_t length : lengths) {
                uint16_t expected = BitwiseCrc16(bytes.data() + offset, length, start);
                // ASSERT stops at the first mismatch, so one fault does not flood the output with
                // thousands of failures.
                ASSERT_EQ(Crc16Xmodem(bytes.data() + offset, length, start), expected)
                    << "offset " << offset << " length " << length << " start " << start;
                ASSERT_EQ(Crc16XmodemTables(bytes.data() + offset, length, start), expected)
                    << "tables, offset " << offset << " length " << length << " start " << start;
            }
        }
    }
    // Pieces of any size continue one another.
    uint16_t whole = BitwiseCrc16(bytes.data(), 5000, 0);
    // Cuts at 15, 16 and 17 fall on either side of a 16-byte block boundary, while 1 and 4999
    // leave a single byte on one side.
    for (size_t cut : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{2048}, size_t{4999}})
        EXPECT_EQ(Crc16Xmodem(bytes.data() + cut, 5000 - cut, Crc16Xmodem(bytes.data(), cut)), whole) << cut;
}

