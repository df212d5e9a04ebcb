// CRC-16/XMODEM of the link's frames (polynomial 0x1021, most significant
// bit first, start 0, no final xor): by carry-less multiplication where the
// processor has it, else sixteen bytes a step through slicing tables.
#pragma once

#include <cstddef>
#include <cstdint>

// The register after the n bytes, continuing from crc.
uint16_t UpdateCrc16(uint16_t crc, const void* data, size_t n);
// The same through the slicing tables alone.
uint16_t UpdateCrc16Tables(uint16_t crc, const void* data, size_t n);
