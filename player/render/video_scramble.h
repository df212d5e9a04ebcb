// The composer's sign video files (".KRM"): a video file whose bytes at
// file offsets below 65536 are XORed with a key byte (offset mod 8) and a
// byte computed from the offset. The composer's converter writes them with
// the same key and rule.
#pragma once

#include <cstdint>

constexpr int64_t kScrambledVideoBytes = 65536;

// Restores (or scrambles: the step undoes itself) the count bytes that lie
// at fileOffset onwards; bytes at offsets from 65536 on are left alone.
void DescrambleVideoBytes(uint8_t* data, int32_t count, int64_t fileOffset);
