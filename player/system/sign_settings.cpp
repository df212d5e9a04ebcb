#include "player/system/sign_settings.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "player/foundation/crc32.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/system_info.h"
#include "player/hardware/eeprom.h"

namespace {

void PutU16(SignSettingsRecord& r, size_t at, uint16_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(SignSettingsRecord& r, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const SignSettingsRecord& r, size_t at) {
  return static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
}
uint32_t GetU32(const SignSettingsRecord& r, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | r[at + i];
  return v;
}
// Addresses are kept in network byte order: the bytes of the address in
// memory order, which is how they are stored in the record.
void PutAddress(SignSettingsRecord& r, size_t at, uint32_t networkOrder) {
  std::memcpy(&r[at], &networkOrder, 4);
}
uint32_t GetAddress(const SignSettingsRecord& r, size_t at) {
  uint32_t v;
  std::memcpy(&v, &r[at], 4);
  return v;
}

}  // namespace

SettingsNetwork SystemSettingsNetwork() {
  SettingsNetwork n;
  n.GetEth0Address = [](std::string& ip, std::string& mask) {
    char ipText[16] = {0}, maskText[16] = {0};
    int32_t r = GetEth0Address(ipText, maskText);
    if (r == 0) {
      ip = ipText;
      mask = maskText;
    }
    return static_cast<int>(r);
  };
  n.GetDefaultGateway = [](std::string& gateway) {
    char text[16] = "0.0.0.0";
    GetDefaultGateway(text);
    text[15] = 0;
    gateway = text;
  };
  return n;
}

uint32_t SignSettingsCrc(const SignSettingsRecord& record) {
  return ComputeCrc32(record.data(), 104);
}

SignSettingsRecord BuildSignSettingsRecord(const SignSettings& s) {
  SignSettingsRecord r{};
  PutU16(r, 0, s.Columns);
  PutU16(r, 2, s.Rows);
  r[4] = s.BrightnessMode;
  r[5] = s.FixedLevel == 0 ? 100 : s.FixedLevel;
  std::memcpy(&r[6], s.BrightnessTable.data(), 12);
  PutU32(r, 20, s.SignType);
  PutU16(r, 24, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s.TemperatureOffset))));
  PutU16(r, 26, s.SoftId);
  // 17 characters and a terminating zero; longer texts are cut.
  std::strncpy(reinterpret_cast<char*>(&r[28]), s.MacText.c_str(), 17);
  r[45] = 0;
  PutAddress(r, 48, s.Ip);
  PutAddress(r, 52, s.Netmask);
  PutAddress(r, 56, s.Gateway);
  std::memcpy(&r[60], s.Reserved.data(), 6);
  PutU32(r, 104, SignSettingsCrc(r));
  return r;
}

bool SaveSignSettings(const SignSettings& settings, Eeprom& eeprom) {
  SignSettingsRecord r = BuildSignSettingsRecord(settings);
  LogPrintf("[w]ip=%0x\n", settings.Ip);
  if (eeprom.Write(r.data(), static_cast<int>(r.size())) == 0) return true;
  LogPrintf("settings record not saved\n");
  return false;
}

void LoadSignSettings(SignSettings& s, Eeprom& eeprom, const SettingsNetwork& network,
                      const std::function<void(int)>& setBrightness) {
  SignSettingsRecord r{};
  // A record that cannot be read counts as damaged.
  bool readOk = eeprom.Read(r.data(), static_cast<int>(r.size())) == 0;
  LogPrintf("[size: %d] \n", static_cast<int>(kSignSettingsRecordSize));
  const bool crcOk = readOk && SignSettingsCrc(r) == GetU32(r, 104);
  // A record of a size the sign cannot drive (damaged, or another
  // controller's) is refused as the size commands refuse it.
  const bool sizeOk = SignSizeAllowed(GetU16(r, 0), GetU16(r, 2));
  if (crcOk && !sizeOk)
    LogPrintf("Sign settings record refused: size %ux%u is outside 1-%dx1-%d, use default value...\n",
              static_cast<unsigned>(GetU16(r, 0)), static_cast<unsigned>(GetU16(r, 2)), kMaxSignColumns,
              kMaxSignRows);
  if (!crcOk || !sizeOk) {
    if (!crcOk) LogPrintf("\nSign Settings CRC error, use default value...");
    s.BrightnessMode = 0;
    s.FixedLevel = 100;
    s.PanelBrightness = 100;
    if (setBrightness) setBrightness(100);
    s.Columns = 80;
    s.Rows = 2;
    s.SignType = 0;
    s.ColourFlag = false;
    s.SoftId = 257;
    s.MacText = "02:4C:19:00:00:01";
    s.Ip = IpTextToAddress("192.168.0.250");
    s.Netmask = IpTextToAddress("255.255.255.0");
    s.Gateway = IpTextToAddress("192.168.0.1");
    s.TemperatureOffset = 0;
    s.BrightnessTable.fill(0);
    s.ReadFromEeprom = false;
    if (!readOk) s.Reserved.fill(0);
    else std::memcpy(s.Reserved.data(), &r[60], 6);
    // Logged when it fails; the defaults are in force for this run.
    static_cast<void>(SaveSignSettings(s, eeprom));
    return;
  }

  std::memcpy(s.Reserved.data(), &r[60], 6);
  s.BrightnessMode = r[4];
  s.Columns = GetU16(r, 0);
  s.Rows = GetU16(r, 2);
  s.SignType = GetU32(r, 20);
  s.ColourFlag = s.SignType > 0xFFFF;
  s.TemperatureOffset = static_cast<int16_t>(GetU16(r, 24));
  s.SoftId = GetU16(r, 26);
  char mac[18];
  std::memcpy(mac, &r[28], 18);
  mac[17] = 0;  // never read past the field
  s.MacText = mac;
  // The brightness fields are taken before the record may be rewritten
  // below, so that a rewrite keeps them.
  std::memcpy(s.BrightnessTable.data(), &r[6], 12);
  s.FixedLevel = r[5];

  bool noAddresses = true;
  for (size_t i = 66; i <= 101; ++i)
    if (r[i] != 0) noAddresses = false;
  if (noAddresses) {
    LogPrintf("no IP info in EEPROM, use current setting...\n");
    std::string ip, mask, gateway;
    int result = network.GetEth0Address ? network.GetEth0Address(ip, mask) : -1;
    if (network.GetDefaultGateway) network.GetDefaultGateway(gateway);
    LogPrintf("r=%d\n", result);
    if (result == -1) {
      LogPrintf("no IP found, use default setting...\n");
      ip = "192.168.0.250";
      mask = "255.255.255.0";
      gateway = "192.168.0.1";
    }
    s.Ip = IpTextToAddress(ip.c_str());
    s.Netmask = IpTextToAddress(mask.c_str());
    s.Gateway = IpTextToAddress(gateway.c_str());
    // The record holds nothing in that part, so this branch runs at every
    // start: the record is written only when it changed (an EEPROM wears,
    // and a power cut during a write leaves a CRC error).
    // Logged when it fails; the addresses found are in force for this run.
    if (BuildSignSettingsRecord(s) != r) static_cast<void>(SaveSignSettings(s, eeprom));
  } else {
    s.Ip = GetAddress(r, 48);
    s.Netmask = GetAddress(r, 52);
    s.Gateway = GetAddress(r, 56);
  }

  s.ReadFromEeprom = true;
  if (s.BrightnessMode == 0) {
    if (s.FixedLevel == 0) s.FixedLevel = 100;
    s.PanelBrightness = s.FixedLevel;
    if (setBrightness) setBrightness(s.FixedLevel);
  }
}

namespace {
std::mutex& MacTextMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

std::string ReadMacText(const SignSettings& settings) {
  std::lock_guard<std::mutex> lock(MacTextMutex());
  return settings.MacText;
}

void WriteMacText(SignSettings& settings, const std::string& mac) {
  std::lock_guard<std::mutex> lock(MacTextMutex());
  settings.MacText = mac;
}
