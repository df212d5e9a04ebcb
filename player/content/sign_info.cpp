/*
 * Fills the sign-information block, a fixed byte record of little-endian numbers and zero-padded
 * text fields at the kInfo offsets. GetSignInfo reads the LED driver's status record first, then
 * the clock, network, memory and disk. It merges these with the caller's inputs, preferring the
 * driver's kernel text and baud rate and falling back to the inputs when those are empty or zero.
 * ProcessSignInfo keeps one process-wide record.
 */
#include "player/content/sign_info.h"

#include <cstdio>
#include <cstring>

#include "player/foundation/date_time.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/system_info.h"
#include "player/hardware/hardware.h"

const char kSignInfoVersionText[] = "V1.941    2014.05.19";

namespace {

std::string TextAt(const uint8_t* bytes, size_t size) {
  // Stops at the first zero byte or at size, so a field filled to the end without a terminator
  // still yields at most size characters.
  size_t n = 0;
  while (n < size && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Copies at most `size` characters and zero-pads the rest of the field.
void PutText(SignInfoBlock& record, size_t offset, size_t size, const std::string& text) {
  size_t n = std::min(size, text.size());
  std::memset(record.data() + offset, 0, size);
  std::memcpy(record.data() + offset, text.data(), n);
}

int32_t Le32(const uint8_t* p) {
  // Little-endian; for example, bytes 0x10 0x27 0 0 give 10000.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

uint16_t LedStatusRecord::SignType() const { return static_cast<uint16_t>(Bytes[0] | Bytes[1] << 8); }
int32_t LedStatusRecord::BaudRate() const { return Le32(&Bytes[16]); }
uint8_t LedStatusRecord::HardwareId() const { return Bytes[20]; }
std::string LedStatusRecord::KernelVersion() const { return TextAt(&Bytes[21], 20); }
std::string LedStatusRecord::FpgaText() const { return TextAt(&Bytes[41], 8); }
int32_t LedStatusRecord::OnboardTemperature() const { return Le32(&Bytes[52]); }

void PutInfoU16(SignInfoBlock& record, size_t offset, uint16_t value) {
  record[offset] = static_cast<uint8_t>(value);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutInfoU32(SignInfoBlock& record, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t InfoU16(const SignInfoBlock& record, size_t offset) {
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

uint32_t InfoU32(const SignInfoBlock& record, size_t offset) {
  return static_cast<uint32_t>(Le32(record.data() + offset));
}

std::string InfoText(const SignInfoBlock& record, size_t offset, size_t size) {
  return TextAt(record.data() + offset, size);
}

bool ReadAdc(int32_t& reading) { return Hardware::Instance().Adc().Read(reading); }

int32_t ReadOnboardTemperature() {
  int32_t reading = 0;
  // A failed read is reported as unknown rather than as a made-up reading.
  if (!ReadAdc(reading)) return kUnknownTemperature;
  // The cast truncates toward zero; for example, a reading of 2000 gives 256 - 244 = 12.
  return static_cast<int32_t>(reading * 0.128 - 244.0);
}

int32_t ReadLedStatus(LedStatusRecord& status) {
  status.Bytes.fill(0);
  const int result = Hardware::Instance().Led().ReadStatus(status.Bytes.data());
  // A failed read leaves nothing of the driver's: zeros, not what a
  // failing call might have left in the buffer.
  if (result < 0) status.Bytes.fill(0);
  int32_t temperature = ReadOnboardTemperature();
  // The temperature goes into bytes 52 to 55 little-endian even after a failed driver read, so
  // OnboardTemperature is filled either way, though the caller still gets -1.
  for (int i = 0; i < 4; ++i) status.Bytes[52 + static_cast<size_t>(i)] = static_cast<uint8_t>(temperature >> (8 * i));
  return result < 0 ? -1 : 0;
}

int32_t GetSignInfo(SignInfoBlock& record, const SignInfoInputs& in) {
  LedStatusRecord status;
  const int32_t result = ReadLedStatus(status);

  // All six clock fields are 16-bit little-endian values, two bytes apart starting at kInfoYear.
  uint16_t year, month, day, hour, minute, second, ms;
  TDateTime now = Now();
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, second, ms);
  const uint16_t clock[6] = {year, month, day, hour, minute, second};
  for (size_t i = 0; i < 6; ++i) PutInfoU16(record, kInfoYear + 2 * i, clock[i]);

  const std::string kernel = status.KernelVersion();
  // A zeroed status record, as after a failed read, yields an empty kernel text and falls back to
  // the caller's value. The baud rate below falls back the same way when it is 0.
  PutText(record, kInfoKernelVersion, 20, kernel.empty() ? in.KernelVersion : kernel);
  PutText(record, kInfoPlayerVersion, 20, kSignInfoVersionText);

  PutInfoU32(record, kInfoLightValue, static_cast<uint32_t>(in.LightValue));
  PutInfoU16(record, kInfoSignType, status.SignType());
  record[kInfoLimited] = in.BrightnessLimited;
  PutInfoU32(record, kInfoColourCount, 0x00FFFFFF);
  const int32_t baud = status.BaudRate();
  PutInfoU32(record, kInfoBaudRate, static_cast<uint32_t>(baud != 0 ? baud : in.DataPortBaud));
  record[kInfoHardwareId] = status.HardwareId();
  PutInfoU32(record, kInfoWidth, static_cast<uint32_t>(in.Columns));
  // Two rows with RowHeight 7 give 14; any other RowHeight counts 8 per row, so two rows give 16.
  PutInfoU32(record, kInfoHeight, static_cast<uint32_t>(in.Rows * (in.RowHeight == 7 ? 7 : 8)));

  char text[32];
  // For example, 23.46 becomes "23.5". At most 9 characters are copied, and the byte after the
  // field is zeroed as a terminator. 25 degrees gives 77.0 in Fahrenheit.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(in.SensorTemperature));
  PutText(record, kInfoTemperatureC, 9, text);
  record[kInfoTemperatureC + 9] = 0;
  float fahrenheit = in.SensorTemperature * 9.0f / 5.0f + 32.0f;
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(fahrenheit));
  PutText(record, kInfoTemperatureF, 9, text);
  record[kInfoTemperatureF + 9] = 0;
  PutInfoU32(record, kInfoOnboardTemperature, static_cast<uint32_t>(status.OnboardTemperature()));
  // The offset is narrowed to int16_t first, so -3 is stored as 0xFFFD.
  PutInfoU16(record, kInfoTemperatureOffset, static_cast<uint16_t>(static_cast<int16_t>(in.TemperatureOffset)));
  PutText(record, kInfoFpga, 8, status.FpgaText());
  PutInfoU16(record, kInfoSoftId, in.SoftId);

  char ip[16] = {0}, mask[16] = {0};
  // The IP and netmask fields are written only when the address is read; otherwise they keep the
  // record's earlier contents. The gateway is written in every case, with byte 15 forced to zero.
  if (GetEth0Address(ip, mask) == 0) {
    PutText(record, kInfoIp, 30, TextAt(reinterpret_cast<uint8_t*>(ip), 16));
    PutText(record, kInfoNetmask, 30, TextAt(reinterpret_cast<uint8_t*>(mask), 16));
  }
  char gateway[16] = {0};
  GetDefaultGateway(gateway);
  gateway[15] = 0;
  PutText(record, kInfoGateway, 30, TextAt(reinterpret_cast<uint8_t*>(gateway), 16));
  // Both values are seeded from the record, so any entry GetMemInfo does not write is stored back
  // unchanged.
  int32_t memory[2] = {static_cast<int32_t>(InfoU32(record, kInfoMemTotal)),
                       static_cast<int32_t>(InfoU32(record, kInfoMemFree))};
  GetMemInfo(memory);
  PutInfoU32(record, kInfoMemTotal, static_cast<uint32_t>(memory[0]));
  PutInfoU32(record, kInfoMemFree, static_cast<uint32_t>(memory[1]));

  record[kInfoBrightnessMode] = in.BrightnessMode;
  record[kInfoBrightness] = in.Brightness;

  int64_t total = GetDiskTotalBytes(in.MediaFolder.c_str());
  int64_t free = GetDiskFreeBytes(in.MediaFolder.c_str());
  // Byte counts become KiB and non-positive results become 0; for example, 2147483648 bytes give
  // 2097152.
  PutInfoU32(record, kInfoDiskTotal, static_cast<uint32_t>(total > 0 ? total / 1024 : 0));
  PutInfoU32(record, kInfoDiskFree, static_cast<uint32_t>(free > 0 ? free / 1024 : 0));

  // 49 characters: the display state follows at once.
  if (in.PlayingName.empty()) record[kInfoPlayingName] = 0;
  else PutText(record, kInfoPlayingName, 49, in.PlayingName);
  record[kInfoDisplayOn] = in.DisplayOn ? 1 : 0;
  PutText(record, kInfoMac, 17, in.MacText);
  record[kInfoMac + 17] = 0;
  LogPrintf("MAC=%s \n", in.MacText.c_str());
  record[kInfoSdCard] =
      FileExists(Hardware::Instance().Paths().SystemFile(kSdCardMarkerFile).c_str()) ? 1 : 0;
  // Returns the LED status read's result, -1 or 0; the record is filled in both cases.
  return result;
}

void SetSignInfoSettingsCheck(SignInfoBlock& record, bool valid) { record[kInfoSettingsCheck] = valid ? 1 : 0; }

SignInfoBlock& ProcessSignInfo() {
  // Zero-initialized once and shared by every caller, so writes through one reference are seen by
  // all.
  static SignInfoBlock record{};
  return record;
}
