/*
 * Decodes the sign's fixed-size information record into a TSignInfoBlock and turns its player
 * version text into a number. A small reader pulls little-endian integers and NUL-ended text
 * fields out of a raw byte pointer at fixed offsets. DecodeSignInfoBlock checks the length once,
 * then reads each field at its offset, which stays below 328.
 */
#include "transfer/sign_info_block.h"

#include "base/exceptions.h"

namespace {

class TRecordReader {
public:
    explicit TRecordReader(const uint8_t* bytes) : b_(bytes) {}
    uint8_t U8(size_t at) const { return b_[at]; }
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(b_[at] | (b_[at + 1] << 8)); }
    uint32_t U32(size_t at) const {
        return static_cast<uint32_t>(b_[at]) | (static_cast<uint32_t>(b_[at + 1]) << 8) |
               (static_cast<uint32_t>(b_[at + 2]) << 16) | (static_cast<uint32_t>(b_[at + 3]) << 24);
    }
    // The unsigned value is reinterpreted, so bytes FF FF FF FF read as -1.
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    // A text field: up to its first NUL, at most its width.
    std::string Text(size_t at, size_t width) const {
        size_t n = 0;
        while (n < width && b_[at + n] != 0) ++n;
        return std::string(reinterpret_cast<const char*>(b_ + at), n);
    }

private:
    const uint8_t* b_;
};

}  // namespace

int32_t ParsePlayerVersion(const std::string& versionText) {
    // Characters 2 to 6 (1-based): one or more digits, '.', then the fraction.
    std::string s = versionText.size() > 1 ? versionText.substr(1, 5) : std::string();
    int32_t whole = 0;
    size_t i = 0;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        whole = whole * 10 + (s[i] - '0');
        digits = true;
        ++i;
    }
    int32_t fraction = 0;
    // Each fraction digit divides scale by ten, so only three count: "1.941" gives 900+40+1 = 941
    // and "1.5" gives 500; a fourth digit is read but adds nothing.
    int scale = 1000;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (scale > 1) {
                scale /= 10;
                fraction += (s[i] - '0') * scale;
            }
            digits = true;
            ++i;
        }
    }
    // Trailing blanks are allowed; anything else is not a number.
    while (i < s.size() && s[i] == ' ') ++i;
    // A stray character gives 0, and with at most five digits the result stays within int32:
    // "V10.941" reads "10.94" and gives 10940.
    if (!digits || (i < s.size() && s[i] != '\0')) return 0;
    return whole * 1000 + fraction;
}

int32_t TSignInfoBlock::PlayerVersionThousandths() const { return ParsePlayerVersion(PlayerVersion); }

TSignInfoBlock DecodeSignInfoBlock(const uint8_t* bytes, size_t count) {
    // The length check comes first so that every fixed offset below lies inside the buffer.
    if (bytes == nullptr || count < kSignInfoSize) throw EReadError("sign information record too short");
    TRecordReader r(bytes);
    TSignInfoBlock b;
    b.KernelVersion = r.Text(0, 20);
    b.PlayerVersion = r.Text(20, 20);
    b.SignType = r.U16(40);
    b.BrightnessLimited = r.U8(42);
    b.ColorCount = r.I32(48);
    b.Width = r.I32(52);
    b.Height = r.I32(56);
    b.BaudRate = r.I32(60);
    b.LightLevel = r.I32(64);
    b.Year = r.U16(68);
    b.Month = r.U16(70);
    b.Day = r.U16(72);
    b.Hour = r.U16(74);
    b.Minute = r.U16(76);
    b.Second = r.U16(78);
    b.HardwareId = r.U8(80);
    b.TemperatureC = r.Text(81, 10);
    b.TemperatureF = r.Text(91, 10);
    b.FpgaInfo = r.Text(101, 8);
    b.OnboardTemperature = r.I32(112);
    b.SoftId = r.U16(116);
    b.BrightnessMode = r.U8(118);
    b.Brightness = r.U8(119);
    b.IpAddress = r.Text(120, 30);
    b.NetMask = r.Text(150, 30);
    b.Gateway = r.Text(180, 30);
    b.MemoryTotalKb = r.U32(240);
    b.MemoryFreeKb = r.U32(244);
    b.StorageTotalKb = r.U32(248);
    b.StorageFreeKb = r.U32(252);
    b.PlayingFile = r.Text(256, 49);
    b.DisplayOn = r.U8(305);
    // Read as signed, so 0xFFFF gives -1.
    b.TemperatureOffsetF = static_cast<int16_t>(r.U16(306));
    b.SettingsValid = r.U8(308);
    b.MacAddress = r.Text(309, 18);
    b.StorageCard = r.U8(327);
    return b;
}
