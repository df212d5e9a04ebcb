#include "player/hardware/hardware.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

HardwareSettings HardwareSettings::FromEnvironment() {
  HardwareSettings settings;
  // Any other SIGN_HARDWARE value leaves the mode Automatic.
  if (const char* mode = std::getenv("SIGN_HARDWARE")) {
    if (std::strcmp(mode, "sign") == 0) settings.mode = Mode::Sign;
    if (std::strcmp(mode, "pc") == 0) settings.mode = Mode::Pc;
  }
  if (const char* root = std::getenv("SIGN_SYSTEM_ROOT")) {
    settings.systemRoot = root;
    // The flag separates an explicitly empty root from an unset one, since Configure replaces only
    // an unset root with "sysroot" on a PC.
    settings.systemRootGiven = true;
  }
  return settings;
}

bool Hardware::SignDevicesPresent(const HardwareSettings& settings) {
  // The framebuffer alone is common on PCs; the controller's analogue input
  // and its I2C bus together with it mark the sign.
  return access(settings.framebufferDevice.c_str(), F_OK) == 0 &&
         access(settings.adcDevice.c_str(), F_OK) == 0 && access(settings.i2cBus.c_str(), F_OK) == 0;
}

Hardware& Hardware::Instance() {
  // Built on the first call, thread-safely as a function-local static; its constructor configures
  // it from the environment.
  static Hardware instance;
  return instance;
}

Hardware::Hardware() { Configure(HardwareSettings::FromEnvironment()); }

void Hardware::Configure(const HardwareSettings& settings) {
  settings_ = settings;
  switch (settings.mode) {
    case HardwareSettings::Mode::Sign: sign_ = true; break;
    case HardwareSettings::Mode::Pc: sign_ = false; break;
    case HardwareSettings::Mode::Automatic: sign_ = SignDevicesPresent(settings); break;
  }
  std::string root = settings.systemRoot;
  if (!settings.systemRootGiven && !sign_) root = "sysroot";
  paths_ = SystemPaths(root, settings.procRoot);
  random_ = std::make_shared<DefaultRandomSource>();
  if (sign_) {
    clock_ = std::make_shared<SystemClockSource>();
    rtc_ = std::make_shared<DeviceRealTimeClock>(settings.rtcDevice);
    clockSetter_ = std::make_shared<DeviceSystemClockSetter>();
    adc_ = std::make_shared<DeviceAdc>(settings.adcDevice);
    eeprom_ = std::make_shared<I2cEeprom>(settings.i2cBus, settings.eepromAddress);
    led_ = std::make_shared<DeviceLedDriver>(settings.framebufferDevice);
    screen_ = std::make_shared<DeviceFramebuffer>(settings.framebufferDevice);
  } else {
    auto system = std::make_shared<PcSystemClockSource>();
    clock_ = system;
    rtc_ = std::make_shared<PcRealTimeClock>(clock_, paths_.SystemFile(settings.rtcFile));
    clockSetter_ = std::make_shared<PcSystemClockSetter>(system);
    adc_ = std::make_shared<AbsentAdc>();
    eeprom_ = std::make_shared<FileEeprom>(paths_.SystemFile(settings.eepromFile));
    led_ = std::make_shared<PcLedDriver>(clock_, paths_.SystemFile(settings.ledStatusFile));
    screen_ = std::make_shared<MemoryFramebuffer>(settings.pcScreenWidth, settings.pcScreenHeight);
  }
}

void Hardware::SetClock(std::shared_ptr<ClockSource> clock) {
  clock_ = std::move(clock);
  // On a PC the RTC is rebuilt with only the new clock, without the rtcFile path that Configure
  // passes, and the LED driver keeps its status file. On the sign only clock_ changes.
  if (!sign_) {
    rtc_ = std::make_shared<PcRealTimeClock>(clock_);
    led_ = std::make_shared<PcLedDriver>(clock_, paths_.SystemFile(settings_.ledStatusFile));
  }
}
