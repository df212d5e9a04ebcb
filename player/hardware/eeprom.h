// The I2C EEPROM that keeps the sign's settings record. On the sign it is
// the device at address 0x50 on "/dev/i2c-0"; on a PC a file stands in.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class Eeprom {
 public:
  virtual ~Eeprom() = default;
  // Reads `count` bytes from EEPROM address 0; 0 or -1.
  [[nodiscard]] virtual int Read(uint8_t* buffer, int count) = 0;
  // Writes `count` bytes from EEPROM address 0; 0 or -1.
  [[nodiscard]] virtual int Write(const uint8_t* buffer, int count) = 0;
};

struct i2c_msg;

// The EEPROM on an I2C bus: a read is one combined transfer (the start
// address 0, then the bytes); a write is one two-byte transfer (address,
// value) per byte.
class I2cEeprom : public Eeprom {
 public:
  I2cEeprom(std::string busPath, int deviceAddress)
      : bus_(std::move(busPath)), address_(deviceAddress) {}
  [[nodiscard]] int Read(uint8_t* buffer, int count) override;
  [[nodiscard]] int Write(const uint8_t* buffer, int count) override;

 protected:
  // The bus with its time-out (1) and retries (2) set; -1 on failure.
  [[nodiscard]] virtual int OpenBus();
  virtual void CloseBus(int fd);
  // One I2C_RDWR transfer of `count` messages; negative on failure.
  [[nodiscard]] virtual int Transfer(int fd, i2c_msg* messages, int count);

 private:
  std::string bus_;
  int address_;
};

// The settings record's size in the EEPROM.
constexpr int kSettingsRecordBytes = 108;

// File-backed EEPROM: the file holds the bytes from address 0. A missing or
// short file reads as a failure, like an EEPROM that does not answer.
class FileEeprom : public Eeprom {
 public:
  explicit FileEeprom(std::string filePath) : path_(std::move(filePath)) {}
  [[nodiscard]] int Read(uint8_t* buffer, int count) override;
  [[nodiscard]] int Write(const uint8_t* buffer, int count) override;
  const std::string& Path() const { return path_; }
  // The largest file taken for the EEPROM's contents.
  static constexpr size_t kImageLimit = 65536;

 private:
  std::mutex mutex_;
  std::string path_;
};
