// The process-wide set of the sign's devices. Configure() picks the sign's
// own devices when they are present (or when told to) and the PC stand-ins
// otherwise; tests replace single devices with the Set... calls.
//
// Environment used by the default configuration:
//   SIGN_HARDWARE     "sign" or "pc" forces the choice (else automatic)
//   SIGN_SYSTEM_ROOT  root folder of the sign's system files
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "player/hardware/adc.h"
#include "player/hardware/clock_source.h"
#include "player/hardware/eeprom.h"
#include "player/hardware/framebuffer.h"
#include "player/hardware/led_driver.h"
#include "player/hardware/real_time_clock.h"
#include "player/hardware/system_paths.h"

struct HardwareSettings {
  enum class Mode { Automatic, Sign, Pc };
  Mode mode = Mode::Automatic;
  // Root of the sign's system files: "" on the sign; on a PC a folder that
  // the player may write ("sysroot" in the working folder when not given).
  std::string systemRoot;
  bool systemRootGiven = false;
  std::string procRoot;  // "" = the kernel's own /proc
  std::string rtcDevice = "/dev/rtc";
  std::string framebufferDevice = "/dev/fb0";
  std::string i2cBus = "/dev/i2c-0";
  int eepromAddress = 0x50;
  std::string adcDevice = "/dev/adc";
  std::string postProcessorDevice = "/dev/s3c-pp";
  std::string g2dDevice = "/dev/s3c-g2d";
  // PC stand-ins of the display memory and the post-processor's reserved
  // memory.
  int32_t pcScreenWidth = 640;
  int32_t pcScreenHeight = 480;
  uint32_t pcReservedMemory = 16u * 1024u * 1024u;
  // PC stand-in of the EEPROM, under the system root.
  std::string eepromFile = "/eeprom.bin";
  // PC stand-in of the battery-backed clock, under the system root.
  std::string rtcFile = "/rtc.txt";
  // PC stand-in of the LED driver's status record, under the system root.
  std::string ledStatusFile = "/led-status.txt";

  // Defaults with the environment's overrides applied.
  static HardwareSettings FromEnvironment();
};

class Hardware {
 public:
  // The one instance; configured from the environment on first use.
  static Hardware& Instance();

  // Rebuilds every device from the settings (fresh system clock source and
  // random source as well).
  void Configure(const HardwareSettings& settings);
  // True when the sign's own devices are in use.
  bool IsSign() const { return sign_; }
  const HardwareSettings& Settings() const { return settings_; }
  const SystemPaths& Paths() const { return paths_; }

  ClockSource& Clock() { return *clock_; }
  RandomSource& Random() { return *random_; }
  RealTimeClock& Rtc() { return *rtc_; }
  SystemClockSetter& ClockSetter() { return *clockSetter_; }
  AdcDevice& Adc() { return *adc_; }
  Eeprom& EepromDevice() { return *eeprom_; }
  LedDriver& Led() { return *led_; }
  Framebuffer& Screen() { return *screen_; }
  // The same device, shared by whoever maps its memory.
  std::shared_ptr<Framebuffer> SharedScreen() const { return screen_; }

  // Replacements for tests. On a PC, SetClock also rebuilds the simulated
  // RTC and LED driver on the new clock (set it before replacing those).
  void SetPaths(const SystemPaths& paths) { paths_ = paths; }
  void SetClock(std::shared_ptr<ClockSource> clock);
  void SetRandom(std::shared_ptr<RandomSource> random) { random_ = std::move(random); }
  void SetRtc(std::shared_ptr<RealTimeClock> rtc) { rtc_ = std::move(rtc); }
  void SetClockSetter(std::shared_ptr<SystemClockSetter> setter) { clockSetter_ = std::move(setter); }
  void SetAdc(std::shared_ptr<AdcDevice> adc) { adc_ = std::move(adc); }
  void SetEeprom(std::shared_ptr<Eeprom> eeprom) { eeprom_ = std::move(eeprom); }
  void SetLed(std::shared_ptr<LedDriver> led) { led_ = std::move(led); }
  void SetScreen(std::shared_ptr<Framebuffer> screen) { screen_ = std::move(screen); }

  // True when the sign's devices are present on this machine.
  static bool SignDevicesPresent(const HardwareSettings& settings);

 private:
  Hardware();
  HardwareSettings settings_;
  bool sign_ = false;
  SystemPaths paths_;
  std::shared_ptr<ClockSource> clock_;
  std::shared_ptr<RandomSource> random_;
  std::shared_ptr<RealTimeClock> rtc_;
  std::shared_ptr<SystemClockSetter> clockSetter_;
  std::shared_ptr<AdcDevice> adc_;
  std::shared_ptr<Eeprom> eeprom_;
  std::shared_ptr<LedDriver> led_;
  std::shared_ptr<Framebuffer> screen_;
};
