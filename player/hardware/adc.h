// The controller's analogue input (board temperature), "/dev/adc" on the
// sign: one read of 4 bytes gives one int32 reading.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class AdcDevice {
 public:
  virtual ~AdcDevice() = default;
  // One reading; false (with a printed line) when none could be taken.
  [[nodiscard]] virtual bool Read(int32_t& value) = 0;
};

class DeviceAdc : public AdcDevice {
 public:
  explicit DeviceAdc(std::string devicePath) : path_(std::move(devicePath)) {}
  [[nodiscard]] bool Read(int32_t& value) override;

 private:
  std::string path_;
};

// A PC has no board temperature input: no reading, so the temperature is
// reported as unknown rather than as a made-up figure.
class AbsentAdc : public AdcDevice {
 public:
  [[nodiscard]] bool Read(int32_t&) override { return false; }
};

// Test stand-in: a fixed reading that tests may change.
class PcAdc : public AdcDevice {
 public:
  explicit PcAdc(int32_t reading = 700) : reading_(reading) {}
  [[nodiscard]] bool Read(int32_t& value) override;
  void SetReading(int32_t reading) { reading_ = reading; }

 private:
  std::atomic<int32_t> reading_;
};
