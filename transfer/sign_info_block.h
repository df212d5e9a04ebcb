#pragma once
// The sign's 328-byte information record (the answer to the sign-information
// request), decoded field by field. Little-endian; a text field is
// zero-padded when shorter than its width and not terminated when it fills
// it. Bytes the PC does not read (43..47, 109..111, 210..239) are skipped.
#include <cstddef>
#include <cstdint>
#include <string>

// The record's size wherever it is copied, sent or checked.
constexpr size_t kSignInfoSize = 328;

struct TSignInfoBlock {
    std::string KernelVersion;    // 0, 20 bytes
    std::string PlayerVersion;    // 20, 20 bytes, "V1.941    2014.05.19"
    uint16_t SignType = 0;        // 40
    uint8_t BrightnessLimited = 0;  // 42, 1 = held down by the limiter
    int32_t ColorCount = 0;       // 48
    int32_t Width = 0;            // 52, 0 = no valid record
    int32_t Height = 0;           // 56
    int32_t BaudRate = 0;         // 60
    int32_t LightLevel = 0;       // 64
    uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;  // 68..78
    uint8_t HardwareId = 0;       // 80
    std::string TemperatureC;     // 81, 10 bytes
    std::string TemperatureF;     // 91, 10 bytes
    std::string FpgaInfo;         // 101, 8 bytes
    int32_t OnboardTemperature = 0;  // 112
    uint16_t SoftId = 0;          // 116
    uint8_t BrightnessMode = 0;   // 118: 0 manual, 1 schedule, other auto
    uint8_t Brightness = 0;       // 119, percent
    std::string IpAddress;        // 120, 30 bytes
    std::string NetMask;          // 150, 30 bytes
    std::string Gateway;          // 180, 30 bytes
    uint32_t MemoryTotalKb = 0;   // 240
    uint32_t MemoryFreeKb = 0;    // 244
    uint32_t StorageTotalKb = 0;  // 248
    uint32_t StorageFreeKb = 0;   // 252
    std::string PlayingFile;      // 256, 49 bytes
    uint8_t DisplayOn = 0;        // 305
    int16_t TemperatureOffsetF = 0;  // 306
    uint8_t SettingsValid = 0;    // 308
    std::string MacAddress;       // 309, 18 bytes
    uint8_t StorageCard = 0;      // 327

    // A record whose width is 0 did not come from a sign.
    bool Valid() const { return Width != 0; }
    // The player version number in thousandths, read from characters 2 to 6
    // of the version text ("V1.941" gives 1941) with '.' as the decimal
    // separator whatever the locale; 0 when those characters hold no number.
    int32_t PlayerVersionThousandths() const;
};

// Decodes a record; fewer than 328 bytes raise EReadError.
TSignInfoBlock DecodeSignInfoBlock(const uint8_t* bytes, size_t count);

// The version number of a version text as above (1941 for "V1.941...").
[[nodiscard]] int32_t ParsePlayerVersion(const std::string& versionText);
