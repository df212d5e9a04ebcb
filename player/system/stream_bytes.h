// Little-endian field access on the player's streams, and whole-file moves
// between a file and a memory stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TStream;
class TMemoryStream;

// Each read throws EReadError when the stream ends inside the field.
uint8_t ReadU8(TStream& s);
uint16_t ReadU16(TStream& s);
int16_t ReadI16(TStream& s);
int32_t ReadI32(TStream& s);
uint32_t ReadU32(TStream& s);
double ReadF64(TStream& s);
// Each write throws EWriteError on a short write.
void WriteU8(TStream& s, uint8_t v);
void WriteU16(TStream& s, uint16_t v);
void WriteI32(TStream& s, int32_t v);
void WriteF64(TStream& s, double v);

// All bytes of a memory stream (its position is left at the end).
std::vector<uint8_t> StreamBytes(TMemoryStream& s);
// Replaces the stream's contents by the file's bytes, position 0; false
// (stream empty) when the file is missing or cannot be read. Only a regular
// file is read (see ReadOwnFile).
[[nodiscard]] bool LoadFileToStream(const std::string& path, TMemoryStream& s);
