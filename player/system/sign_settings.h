// The sign's own settings and their stored form: the 108-byte
// SignSettingsRecord in the controller's EEPROM, guarded by a CRC-32 of
// bytes 0 to 103 stored at offset 104 (little-endian).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class Eeprom;

constexpr size_t kSignSettingsRecordSize = 108;
using SignSettingsRecord = std::array<uint8_t, kSignSettingsRecordSize>;

// Sign sizes the player can drive: 1 to 512 columns by 1 to 24 rows.
constexpr int32_t kMaxSignColumns = 512;
constexpr int32_t kMaxSignRows = 24;
inline bool SignSizeAllowed(int32_t columns, int32_t rows) {
  return columns >= 1 && columns <= kMaxSignColumns && rows >= 1 && rows <= kMaxSignRows;
}

// The settings while the player runs; the record is only their stored form.
struct SignSettings {
  uint16_t Columns = 80;
  uint16_t Rows = 2;
  bool ColourFlag = false;       // sign type above 0xFFFF
  uint8_t BrightnessMode = 0;    // 0 fixed, 1 two-hour slots, 2 automatic
  uint8_t FixedLevel = 100;      // percent
  std::array<uint8_t, 12> BrightnessTable{};  // 255 = automatic
  uint32_t SignType = 0;
  float TemperatureOffset = 0;   // whole degrees Fahrenheit when stored
  uint16_t SoftId = 257;
  std::string MacText = "02:4C:19:00:00:01";
  uint32_t Ip = 0;               // network byte order
  uint32_t Netmask = 0;          // network byte order
  uint32_t Gateway = 0;          // network byte order
  std::array<uint8_t, 6> Reserved{};  // bytes 60..65, kept as read
  bool ReadFromEeprom = false;
  uint8_t PanelBrightness = 100;
};

// The MAC text is read by the link thread (sign information) while a
// control command on the main thread may replace it; these two take a lock
// so the text is never copied while it is being rewritten.
std::string ReadMacText(const SignSettings& settings);
void WriteMacText(SignSettings& settings, const std::string& mac);

// What loading needs of the network: the live eth0 address and gateway.
struct SettingsNetwork {
  // Returns 0 and fills the texts, or -1 when eth0 has no address.
  std::function<int(std::string& ip, std::string& mask)> GetEth0Address;
  std::function<void(std::string& gateway)> GetDefaultGateway;
};

// The live addresses of this machine (the foundation's system figures).
SettingsNetwork SystemSettingsNetwork();

// Builds the 108 bytes of the settings with their CRC-32.
SignSettingsRecord BuildSignSettingsRecord(const SignSettings& settings);
// CRC-32 (standard, reflected) of bytes 0 to 103.
uint32_t SignSettingsCrc(const SignSettingsRecord& record);

// SaveSignSettings: builds the record from the settings and writes it.
[[nodiscard]] bool SaveSignSettings(const SignSettings& settings, Eeprom& eeprom);

// LoadSignSettings: reads and applies the record; a damaged record (wrong
// CRC, or one that cannot be read) or one of a size outside
// SignSizeAllowed (logged) gives the defaults, saved at once. A
// record without stored addresses takes the live ones and is rewritten.
// setBrightness receives the panel brightness set in fixed mode and for the
// defaults (may be empty).
void LoadSignSettings(SignSettings& settings, Eeprom& eeprom, const SettingsNetwork& network,
                      const std::function<void(int)>& setBrightness);
