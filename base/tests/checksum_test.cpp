#include <gtest/gtest.h>

#include <cstring>

#include "base/crc.h"

TEST(Checksums, KnownValues) {
    const char* check = "123456789";
    EXPECT_EQ(Crc32(check, 9), 0xCBF43926u);
    EXPECT_EQ(Crc16Xmodem(check, 9), 0x31C3);
    EXPECT_EQ(Crc16Xmodem(check, 0), 0);
    EXPECT_EQ(Crc32(check, 0), 0u);
}

TEST(Checksums, ContinueOverPieces) {
    const char* check = "123456789";
    EXPECT_EQ(Crc32(check + 4, 5, Crc32(check, 4)), 0xCBF43926u);
    EXPECT_EQ(Crc16Xmodem(check + 4, 5, Crc16Xmodem(check, 4)), 0x31C3);
}
