#pragma once
// Checksums of the files and the wire protocols.
#include <cstddef>
#include <cstdint>

// CRC-16/XMODEM: polynomial 0x1021, most significant bit first, no final
// xor; by carry-less multiplication where the processor has it. Pass the previous result as crc to continue over further bytes.
uint16_t Crc16Xmodem(const void* data, size_t length, uint16_t crc = 0);
// The same through lookup tables only: what processors without a carry-less
// multiply run.
uint16_t Crc16XmodemTables(const void* data, size_t length, uint16_t crc = 0);

// The standard reflected CRC-32 (zlib's crc32). Pass the previous result as
// crc to continue over further bytes.
uint32_t Crc32(const void* data, size_t length, uint32_t crc = 0);
