// The 328-byte sign-information record that the player returns when the PC
// asks for the sign's information, and the LED driver's status record it is
// partly copied from. Little-endian; texts ASCII, zero-padded when shorter
// than their field and not terminated when they fill it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/hardware/led_driver.h"

constexpr size_t kSignInfoSize = 328;
using SignInfoBlock = std::array<uint8_t, kSignInfoSize>;

// Field offsets of the record.
enum SignInfoOffset : size_t {
  kInfoKernelVersion = 0,     // char[20]
  kInfoPlayerVersion = 20,    // char[20]
  kInfoSignType = 40,         // uint16 (the display mode)
  kInfoLimited = 42,          // uint8
  kInfoColourCount = 48,      // uint32
  kInfoWidth = 52,            // int32
  kInfoHeight = 56,           // int32
  kInfoBaudRate = 60,         // int32
  kInfoLightValue = 64,       // int32
  kInfoYear = 68,             // 6 x uint16: year .. second
  kInfoHardwareId = 80,       // uint8
  kInfoTemperatureC = 81,     // char[10]
  kInfoTemperatureF = 91,     // char[10]
  kInfoFpga = 101,            // char[8]
  kInfoOnboardTemperature = 112,  // int32
  kInfoSoftId = 116,          // uint16
  kInfoBrightnessMode = 118,  // uint8
  kInfoBrightness = 119,      // uint8
  kInfoIp = 120,              // char[30]
  kInfoNetmask = 150,         // char[30]
  kInfoGateway = 180,         // char[30]
  kInfoMemTotal = 240,        // int32
  kInfoMemFree = 244,         // int32
  kInfoDiskTotal = 248,       // uint32 KB
  kInfoDiskFree = 252,        // uint32 KB
  kInfoPlayingName = 256,     // char[49]
  kInfoDisplayOn = 305,       // uint8
  kInfoTemperatureOffset = 306,  // int16
  kInfoSettingsCheck = 308,   // uint8
  kInfoMac = 309,             // char[18]
  kInfoSdCard = 327,          // uint8
};

// The player's version as the record carries it; the PC reads characters 2
// to 6 as the version number.
extern const char kSignInfoVersionText[];

// What the LED driver reports (56 bytes).
struct LedStatusRecord {
  std::array<uint8_t, LedDriver::kStatusBytes> Bytes{};
  uint16_t SignType() const;
  int32_t BaudRate() const;
  uint8_t HardwareId() const;
  std::string KernelVersion() const;  // up to 20 characters
  std::string FpgaText() const;       // up to 8 characters
  int32_t OnboardTemperature() const;
};

// The onboard temperature when the analogue input could not be read.
constexpr int32_t kUnknownTemperature = -999;

// One reading of the analogue input; false when none could be taken.
[[nodiscard]] bool ReadAdc(int32_t& reading);
// Degrees C from the analogue input (reading x 0.128 - 244, truncated);
// kUnknownTemperature when the input cannot be read.
int32_t ReadOnboardTemperature();
// The driver's status record with the onboard temperature at offset 52;
// returns 0, or -1 when the driver could not be read (the record's driver
// fields are zero then).
[[nodiscard]] int32_t ReadLedStatus(LedStatusRecord& status);

// The settings and live values the record is filled from.
struct SignInfoInputs {
  int32_t Columns = 0;
  int32_t Rows = 0;
  int32_t RowHeight = 8;         // 7 for seven-row signs
  uint16_t SoftId = 0;
  uint8_t BrightnessMode = 0;    // 0 fixed, 1 slots, else automatic
  float TemperatureOffset = 0;   // whole degrees F are stored
  float SensorTemperature = 25;  // degrees C
  std::string MacText;
  std::string PlayingName;       // the message playing now, or empty
  bool DisplayOn = true;
  // The brightness state: the light value (average of the samples), 1 when
  // the level was cut to the limit, and the level in percent.
  int32_t LightValue = 0;
  uint8_t BrightnessLimited = 0;
  uint8_t Brightness = 100;
  // Folder whose file system's size and free space are reported.
  std::string MediaFolder;
  // What the player found out at start (the kernel it runs on, the data
  // port's rate): reported where the LED driver's status record has none,
  // as the PC's stand-in of the driver has.
  std::string KernelVersion;
  int32_t DataPortBaud = 0;
};

// Fills the record; fields that have no fresh value (eth0 down, unreadable
// memory figures) keep what the record held. Returns 0, or -1 when the LED
// driver's status could not be read (the record is filled all the same).
[[nodiscard]] int32_t GetSignInfo(SignInfoBlock& record, const SignInfoInputs& inputs);
// Marks whether the settings came from a valid stored record (offset 308).
void SetSignInfoSettingsCheck(SignInfoBlock& record, bool valid);

// The process-wide record (zeroed at start).
SignInfoBlock& ProcessSignInfo();

// Little-endian access to the record.
void PutInfoU16(SignInfoBlock& record, size_t offset, uint16_t value);
void PutInfoU32(SignInfoBlock& record, size_t offset, uint32_t value);
uint16_t InfoU16(const SignInfoBlock& record, size_t offset);
uint32_t InfoU32(const SignInfoBlock& record, size_t offset);
// The text of a field: up to `size` characters, ending at the first NUL.
std::string InfoText(const SignInfoBlock& record, size_t offset, size_t size);
