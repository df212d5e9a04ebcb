/*
 * Checks the CRC-16 routines UpdateCrc16 and UpdateCrc16Tables against fixed golden values and
 * against a byte-at-a-time reference built on EPacketWriter::UpdateCrc. The reference runs over
 * pseudo-random bytes at every length up to 200 and at a few large lengths, from 17 start offsets
 * and four start values. A final check requires that a CRC chains: feeding the result for one
 * piece in as the start value for the rest gives the same result as the whole buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/system/crc16.h"
#include "player/system/packet_writer.h"

namespace {

// Reference register: each byte is folded in on its own, so any block or table shortcut in the
// routines under test must agree with it.
uint16_t Bitwise(const uint8_t* p, size_t n, uint16_t crc) {
  for (size_t i = 0; i < n; ++i) crc = EPacketWriter::UpdateCrc(crc, p[i]);
  return crc;
}

}  // namespace

TEST(Crc16Test, GoldenValues) {
  // Worked out bit by bit from the polynomial.
  const char* check = "123456789";
  EXPECT_EQ(UpdateCrc16(0, check, 9), 0x31C3);
  // A zero length must leave the start value untouched.
  EXPECT_EQ(UpdateCrc16(0, check, 0), 0);
  std::vector<uint8_t> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(UpdateCrc16(0, ramp.data(), ramp.size()), 0x7E55);
  std::vector<uint8_t> ones(65500, 0xFF);
  EXPECT_EQ(UpdateCrc16(0, ones.data(), ones.size()), 0x66B1);
}

TEST(Crc16Test, MatchesTheBitwiseRegisterAtEveryLengthAndAlignment) {
  std::vector<uint8_t> bytes(70000);
  uint32_t x = 99;
  for (auto& b : bytes) {
    // A fixed-seed linear congruential step, so the data is the same on every run; bits 16 to 23
    // are kept because the low bits of such a generator repeat quickly.
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  for (uint16_t start : {0x0000, 0xFFFF, 0x1D0F, 0x8000}) {
    // Offsets 0 to 16 put the data at every position relative to a 16-byte boundary.
    for (size_t offset = 0; offset < 17; ++offset) {
      // Up to 200 bytes every split into 64-byte strides, 16-byte blocks and
      // a tail comes up.
      std::vector<size_t> lengths;
      for (size_t length = 0; length <= 200; ++length) lengths.push_back(length);
      for (size_t length : {size_t{65535}, size_t{65500}, size_t{65499}, size_t{4097}}) lengths.push_back(length);
      for (size_t length : lengths) {
        uint16_t expected = Bitwise(bytes.data() + offset, length, start);
        ASSERT_EQ(UpdateCrc16(start, bytes.data() + offset, length), expected)
            << "offset " << offset << " length " << length << " start " << start;
        ASSERT_EQ(UpdateCrc16Tables(start, bytes.data() + offset, length), expected)
            << "tables, offset " << offset << " length " << length << " start " << start;
      }
    }
  }
  // The second call starts from the first call's result, so the cuts at 1, 15, 16 and 17 bytes
  // land on both sides of a 16-byte block edge.
  uint16_t whole = Bitwise(bytes.data(), 5000, 0);
  for (size_t cut : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{2048}, size_t{4999}})
    EXPECT_EQ(UpdateCrc16(UpdateCrc16(0, bytes.data(), cut), bytes.data() + cut, 5000 - cut), whole) << cut;
}
