#pragma once
// File-name, file, stream, colour and glyph helpers of the composer's sign
// commands. Stored names use '\' as the folder separator; on this platform
// '/' separates folders as well.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/palettes.h"

class TStream;

// The characters between the last separator and the last dot of the name
// ("C:\a\b.c.S8H" gives "b.c"); the whole name when it has no dot.
std::string ExtractBaseName(const std::string& path);
// The path up to and including its last separator; "" when it has none.
std::string ExtractDirPart(const std::string& path);
// The characters after the last separator.
std::string ExtractNamePart(const std::string& path);
// The file name without its extension.
std::string ExtractNameNoExt(const std::string& path);
// Folder part + base name + the current message-file extension.
std::string MakeMessageFileName(const std::string& path);

// Size in bytes, -1 when the file does not exist.
int64_t FileSizeOf(const std::string& path);
// Starts the program with the arguments as a new process, with
// ProgramFolder as its current folder, and does not wait for it. No shell
// is involved, so no argument is interpreted. False when it cannot start.
[[nodiscard]] bool RunCommandLine(const std::string& program, const std::vector<std::string>& arguments);

// uint32 length, then the bytes.
void WriteStreamString(TStream& stream, const std::string& text);
// uint32 length and that many bytes (EReadError when the stream holds
// fewer).
std::string ReadStreamString(TStream& stream);
// The whole stream from its start as upper-case hexadecimal, two digits a
// byte; the position ends at the end of the stream.
std::string StreamToHex(TStream& stream);
// Writes one byte per pair of hexadecimal digits; a last odd digit is
// ignored. Stops at the first pair that is not hexadecimal and returns
// false; true when every pair was written.
[[nodiscard]] bool HexToStream(TStream& stream, const std::string& text);

// The name of a colour mode: 2 "Monochrone", 4 "4", 9 "9", 249
// "Yellow 256", 250 "Yellow 16", 251 "Red 16", 252 "Red 256", 253
// "RGB true", 254 "R4B4 256" or "R4G4 256", 255 "standard 256", else
// "Unknown".
std::string ColorModeName(int mode, bool useR4B4);
// A colour whose three channels are each 128 to 255.
uint32_t RandomLightColor();
// Swaps bytes 0 and 2 of each of count 4-byte pixels.
void SwapRedBlue(uint8_t* pixels, size_t count);
// Whether the point lies inside the rectangle, edges included.
bool PointInRect(int x, int y, int left, int top, int right, int bottom);
// False for the characters that font 9 lacks.
[[nodiscard]] bool Font9HasGlyph(uint8_t character);

// The rectangle 0, 0, width, height of a picture.
TRect BitmapRect(const TBitmap& bitmap);
// Fills the whole picture with one colour.
void FillBitmap(TBitmap& bitmap, TColor colour);

