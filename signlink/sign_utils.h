#pragma once
// Small services of the composer's sign commands: checksums, the
// temperature-offset parser, the date-name block, the login-password hash
// and the play-file command.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class TCommandFile;
class TStream;
class TIniFile;
class EFrame;

// CRC-32 (ISO-HDLC, as zip uses) of length bytes.
uint32_t ComputeCrc32(const void* buffer, size_t length);
// CRC-32 of the next count bytes of the stream (fewer when it ends first);
// the stream's position moves past the bytes read.
uint32_t StreamCrc32(TStream& stream, int64_t count);
// The same for a C file stream.
uint32_t FileCrc32(std::FILE* file, int64_t count);

// Reads a temperature correction such as "-2.5C" or "+10F". Returns 131
// with offset in whole degrees Fahrenheit, the nearest to the value asked
// for (TemperatureOffsetSent); 0 after reporting an
// out-of-range value (-5 to +5 Celsius, -10 to +10 Fahrenheit); -1 when the
// text holds neither 'C' nor 'F'.
[[nodiscard]] int ParseTemperatureOffset(const std::string& text, int& offset);
// The whole degrees Fahrenheit the sign keeps for an offset text: the
// nearest, halves away from zero ("+0.5C" is 0.9F, sent as +1F).
int TemperatureOffsetSent(const std::string& text);
// Whether that is exactly the value the text asks for.
bool TemperatureOffsetExact(const std::string& text);
// The value in tenths of the number in the text (blanks skipped, optional
// sign, one decimal after a point or a comma, whatever the locale); an
// empty text is 0.
[[nodiscard]] int32_t ParseTenths(const std::string& text);

// 0 for an empty or blank text, else the decimal number of the trimmed
// text (EConvertError when it is none).
int32_t TrimmedStrToInt(const std::string& text);

// The date-name block sent with command 237 of the legacy link.
constexpr size_t kDateNameBlockSize = 241;
using TDateNameBlock = std::array<uint8_t, kDateNameBlockSize>;
// Reads the block from the file: 0, or -1 after reporting
// " Fail to load Date Name String..." when fewer than 241 bytes are there.
[[nodiscard]] int LoadDateNameFile(const std::string& path, TDateNameBlock& block);

// The key of the login-password hash. The program's key is a setting,
// [EDITOR] PasswordHashKey of signcomposer.ini, with the historical key as
// its default, so that stored password hashes stay valid.
const std::string& DefaultLoginHashKey();
std::string LoginHashKey();
// Sets the key; an empty key restores the default.
void SetLoginHashKey(const std::string& key);
// Reads the key from [EDITOR] PasswordHashKey of the settings file.
void LoadLoginHashKey(const TIniFile& ini);
// 32-bit hash of a login password: the wrapping product of the signed bytes
// password[i] XOR key[i]. A password longer than the key reuses the key
// from its start. An empty password gives 1.
int32_t HashLoginPassword(const std::string& password);
int32_t HashLoginPassword(const std::string& password, const std::string& key);
// True when a text of one or two characters (bytes 1 to 255) has the same
// hash as the password under the current key: such a text would log in as
// well (every password with one byte equal to the key's at its place has
// the hash 0, which the text of that one byte has too).
[[nodiscard]] bool ShortTextHasSameLoginHash(const std::string& password);

// The command file holding command 5 for the name with count 1.
TCommandFile PlayFileCommand(const std::string& name);

// The width in columns of the widest text line of the current frame, as
// its line images measure the grid: line 0 always counts, line i > 0 when
// the frame's split byte at (line count - i - 1) is not 255. 0 without a
// current frame or line images.
int32_t WidestLineWidth();
// When the current frame is a fixed frame, gives each following text frame
// (up to the first frame of another type) WidestLineWidth as its fixed
// offset and hands it to repaint.
void PropagateLineWidth(const std::function<void(EFrame&)>& repaint = {});
