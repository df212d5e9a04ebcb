/*
 * Implements the helpers behind the sign commands: CRC-32 over buffers, streams and files, the
 * temperature-offset parser, loading the date-name block, the login-password hash with its shared
 * key, and line-width propagation between frames of the current message. The temperature functions
 * parse through ParseTenths and convert to hundredths of a degree Fahrenheit, so rounding and
 * exactness are decided in integers. The hash key lives in one function-local string guarded by
 * g_keyMutex, and each read takes a copy under the lock. The frame helpers read the current frame
 * index from ProgramData and the frames from MessageDocument on every call.
 */
#include "signlink/sign_utils.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/regular_file.h"
#include "base/crc.h"
#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "base/text.h"
#include "model/frame.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "base/report.h"

uint32_t ComputeCrc32(const void* buffer, size_t length) { return Crc32(buffer, length); }

// Reads in pieces of 8192 bytes and passes each piece's CRC as the seed of the next: a count of
// 20000 reads 8192, 8192, then 3616. A read returning 0 or less ends the loop early, so the CRC
// covers only the bytes actually read.
uint32_t StreamCrc32(TStream& stream, int64_t count) {
    uint32_t crc = 0;
    uint8_t buffer[8192];
    while (count > 0) {
        const int64_t want = count < static_cast<int64_t>(sizeof buffer) ? count : static_cast<int64_t>(sizeof buffer);
        const int64_t got = stream.Read(buffer, want);
        if (got <= 0) break;
        crc = Crc32(buffer, static_cast<size_t>(got), crc);
        count -= got;
    }
    return crc;
}

// The same loop through fread; a short file ends it early.
uint32_t FileCrc32(std::FILE* file, int64_t count) {
    uint32_t crc = 0;
    uint8_t buffer[8192];
    while (count > 0) {
        const size_t want = count < static_cast<int64_t>(sizeof buffer) ? static_cast<size_t>(count) : sizeof buffer;
        const size_t got = std::fread(buffer, 1, want, file);
        if (got == 0) break;
        crc = Crc32(buffer, got, crc);
        count -= static_cast<int64_t>(got);
    }
    return crc;
}

int32_t ParseTenths(const std::string& text) {
    // Large numbers saturate; they are out of every range anyway.
    constexpr int64_t kLimit = 100000000;
    int64_t value = 0;
    bool negative = false;
    size_t i = 0;
    // Blanks are skipped and each sign character sets the sign, so the last one wins ("-+5" is
    // positive). The first other character ends the integer part.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == '+') {
            negative = false;
        } else if (c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            // Once value reaches kLimit, further digits are dropped.
            if (value < kLimit) value = value * 10 + (c - '0');
        } else {
            break;
        }
    }
    // Scales to tenths before the decimal digit is added. Digits after the first decimal are
    // ignored: "2.57" gives 25, "-2.5" gives -25, and "5." gives 50.
    value *= 10;
    // The point or the comma, as the operator's desktop writes decimals.
    if (i < text.size() && (text[i] == '.' || text[i] == ',') && i + 1 < text.size()) {
        // The tenths digit; anything but a digit adds nothing.
        const char d = text[i + 1];
        if (d >= '0' && d <= '9') value += d - '0';
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// The number before the first 'C' or 'F' is checked in tenths (±50 is ±5.0 C, ±100 is ±10.0 F).
// offset is written only when 131 is returned; on 0 and -1 it stays untouched. "-2.5C" is -25
// tenths, which TemperatureOffsetSent (parsing the text again) turns into -5.
int ParseTemperatureOffset(const std::string& text, int& offset) {
    const size_t pos = text.find_first_of("CF");
    if (pos == std::string::npos) return -1;
    const int32_t tenths = ParseTenths(text.substr(0, pos));
    if (text[pos] == 'C') {
        if (tenths < -50 || tenths > 50) {
            ReportMessage(" Celsius degree should be -5 to +5", "ERROR", TReportIcon::Information);
            return 0;
        }
    } else if (tenths < -100 || tenths > 100) {
        ReportMessage(" Fahrenheit degree should be -10 to +10", "ERROR", TReportIcon::Information);
        return 0;
    }
    offset = TemperatureOffsetSent(text);
    return 131;
}

namespace {
// The offset asked for in hundredths of a degree Fahrenheit: exact for
// every tenth of a degree of either scale.
int64_t HundredthsFahrenheit(const std::string& text, size_t pos) {
    const int64_t tenths = ParseTenths(text.substr(0, pos));
    // One tenth of a degree Celsius is 0.18 °F, or 18 hundredths; one tenth of a degree Fahrenheit
    // is 10 hundredths.
    return text[pos] == 'C' ? tenths * 18 : tenths * 10;
}
}  // namespace

int TemperatureOffsetSent(const std::string& text) {
    const size_t pos = text.find_first_of("CF");
    if (pos == std::string::npos) return 0;
    // The sign keeps whole degrees Fahrenheit: the nearest one, halves away
    // from zero.
    const int64_t h = HundredthsFahrenheit(text, pos);
    // Rounds the magnitude, then puts the sign back: "+0.5C" is 90, giving 1, and "-0.5F" is -50,
    // giving -1.
    return static_cast<int>(h >= 0 ? (h + 50) / 100 : -((-h + 50) / 100));
}

// "+5C" is 900 hundredths, exactly 9 °F; "+1C" is 180, so not exact. Text without 'C' or 'F' gives
// false.
bool TemperatureOffsetExact(const std::string& text) {
    const size_t pos = text.find_first_of("CF");
    return pos != std::string::npos && HundredthsFahrenheit(text, pos) % 100 == 0;
}

int32_t TrimmedStrToInt(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return 0;
    return StrToInt(t);
}

int LoadDateNameFile(const std::string& path, TDateNameBlock& block) {
    size_t got = 0;
    // A path that NotRegularFile rejects is not opened, so got stays 0 and the failure is
    // reported. On a short read the block may already be partly overwritten.
    if (std::FILE* f = NotRegularFile(path) ? nullptr : std::fopen(path.c_str(), "rb")) {
        got = std::fread(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    if (got < block.size()) {
        ReportMessage(" Fail to load Date Name String...", "ERROR", TReportIcon::Information);
        return -1;
    }
    return 0;
}

namespace {

// Guards every access to KeyStorage.
std::mutex g_keyMutex;

// Set to the default key on first use; callers must hold g_keyMutex.
std::string& KeyStorage() {
    static std::string key = DefaultLoginHashKey();
    return key;
}

}  // namespace

const std::string& DefaultLoginHashKey() {
    static const std::string key = "MorvelTMorvelTMorvelTMorvelTMorvelTMorvelTMorvelTMorvelT";
    return key;
}

// Returns a copy, so a caller keeps one key even if another thread sets a new one.
std::string LoginHashKey() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return KeyStorage();
}

void SetLoginHashKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    KeyStorage() = key.empty() ? DefaultLoginHashKey() : key;
}

// A missing key gives the default, and an empty value also ends as the default through
// SetLoginHashKey.
void LoadLoginHashKey(const TIniFile& ini) {
    SetLoginHashKey(ini.ReadString("EDITOR", "PasswordHashKey", DefaultLoginHashKey()));
}

// An empty key is replaced, so k.size() is never 0 in the modulo. Each XOR result is cast to int8
// (-128 to 127) and sign-extended before the multiply; the product is kept in uint32 so wrapping
// is defined. A password byte equal to the key byte at its place makes the factor 0.
int32_t HashLoginPassword(const std::string& password, const std::string& key) {
    const std::string& k = key.empty() ? DefaultLoginHashKey() : key;
    uint32_t product = 1;
    for (size_t i = 0; i < password.size(); ++i) {
        const auto x = static_cast<int8_t>(static_cast<uint8_t>(password[i]) ^ static_cast<uint8_t>(k[i % k.size()]));
        product *= static_cast<uint32_t>(static_cast<int32_t>(x));
    }
    return static_cast<int32_t>(product);
}

int32_t HashLoginPassword(const std::string& password) { return HashLoginPassword(password, LoginHashKey()); }

bool ShortTextHasSameLoginHash(const std::string& password) {
    // The key is copied once, so every candidate is hashed under the same key.
    const std::string key = LoginHashKey();
    const int32_t hash = HashLoginPassword(password, key);
    std::string text(1, '\0');
    // Tries 255 one-byte texts, then 255 × 255 = 65025 two-byte texts; byte 0 is never tried.
    for (int a = 1; a < 256; ++a) {
        text[0] = static_cast<char>(a);
        if (HashLoginPassword(text, key) == hash) return true;
    }
    text.resize(2);
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b) {
            text[0] = static_cast<char>(a);
            text[1] = static_cast<char>(b);
            if (HashLoginPassword(text, key) == hash) return true;
        }
    return false;
}

TCommandFile PlayFileCommand(const std::string& name) {
    TCommandFile file;
    file.PlayFile(name, 1);
    return file;
}

namespace {

// An index of -1 or one past the last frame gives null.
EFrame* CurrentFrameOf(EMessageDocument& doc) {
    const int32_t index = ProgramData().CurrentFrame;
    if (index < 0 || index >= static_cast<int32_t>(doc.frames.size())) return nullptr;
    return doc.frames[static_cast<size_t>(index)].get();
}

}  // namespace

int32_t WidestLineWidth() {
    EFrame* frame = CurrentFrameOf(MessageDocument());
    if (!frame) return 0;
    const auto splits = frame->GetLineSplits();
    // The line count is clamped to 1 to kMaxLines.
    const int32_t lines = std::clamp(GridLineCount(), 1, EWorkBuffer::kMaxLines);
    int32_t widest = 0;
    for (int32_t i = 0; i < lines; ++i) {
        if (i > 0 && splits[static_cast<size_t>(lines - i - 1)] == 255) continue;
        if (ELineImage* image = LineImage(i)) widest = std::max(widest, image->CellsWidth(0, EWorkBuffer::kMaxCells));
    }
    return widest;
}

void PropagateLineWidth(const std::function<void(EFrame&)>& repaint) {
    EMessageDocument& doc = MessageDocument();
    EFrame* frame = CurrentFrameOf(doc);
    if (!frame || frame->type != kFrameFixed) return;
    // Clamped before narrowing to int16, so a wide line cannot wrap negative.
    const int16_t width = static_cast<int16_t>(std::min<int32_t>(WidestLineWidth(), INT16_MAX));
    // Starts at the frame after the current one and stops at the first frame that is not text: in
    // fixed, text, text, fixed, the two text frames are updated.
    for (size_t j = static_cast<size_t>(ProgramData().CurrentFrame) + 1; j < doc.frames.size(); ++j) {
        EFrame& next = *doc.frames[j];
        if (next.type != kFrameText) break;
        next.fixedOffset = width;
        if (repaint) repaint(next);
    }
}
