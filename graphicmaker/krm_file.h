#pragma once
// The sign's video files (.KRM), in their two kinds.
//
// Header kind: the 16 bytes "PLAVO VIDEO 1.0" and a NUL, then every byte of
// the source file XORed with byte k mod 17 of a 17-byte key (16 printable
// characters and a 0 byte, so every 17th byte stays as it was). Written by
// the graphic creator's converter; nothing in the system reads it back.
//
// AVI kind: a video file whose bytes at file positions below 65536 are
// XORed with a byte of an 8-byte key (position mod 8) and a byte computed
// from the position. Written by the composer's video converter, read by the
// composer's video player and by the sign's player, which holds the same
// key and position rule.
#include <cstdint>
#include <string>

// Length of the header of the header kind, and its text (NUL included).
constexpr int32_t kKrmHeaderSize = 16;
extern const char kKrmHeaderText[kKrmHeaderSize];
// Block size of the header-kind converter: whole periods of its key.
constexpr int32_t kKrmKeyLength = 17;
constexpr int32_t kKrmBlockSize = 400 * kKrmKeyLength;

// Bytes of the AVI kind that are scrambled: file positions 0 to 65535.
constexpr int64_t kKrmScrambledBytes = 65536;

// The header-kind key byte for source position k.
uint8_t KrmHeaderKeyByte(int64_t k);

// The AVI-kind step for count bytes that lie at filePosition onwards in the
// file: bytes below kKrmScrambledBytes are XORed with their position's key
// and position byte, the rest are left alone. The step undoes itself, so
// it both scrambles and restores, for any chunk at any position.
void ScrambleKrmBytes(uint8_t* data, int64_t count, int64_t filePosition);

// Writes the header kind of source into output (an existing output is
// truncated). Returns 0, or -2 when the block buffer cannot be had (the
// output then exists, empty). Raises EFOpenError when the source cannot be
// opened, the output cannot be created, or both name the same file (the
// source would be truncated before it is read); stream errors otherwise.
[[nodiscard]] int32_t ConvertToPlayerVideo(const std::string& source, const std::string& output);

// Whether the file is a video of a kind the sign's decoder reads: an AVI
// file, or an MPEG program or video stream (told by its first bytes).
bool IsConvertibleVideo(const std::string& path);

// The output path of the converter: the given one, or the source path with
// its extension replaced by ".KRM" when none is given.
std::string PlayerVideoOutputPath(const std::string& source, const std::string& output);

// Writes source as an AVI-kind file: its first 65536 bytes scrambled, the
// rest copied. The output is written through a temporary file that takes
// its place when whole (WriteFileThrough): a failure leaves an earlier
// output as it was. The caller has the operator's word for replacing it.
// Same errors as ConvertToPlayerVideo (without the -2).
void WriteScrambledVideoFile(const std::string& source, const std::string& output);
