// Shared pieces of the schedule tests: a byte builder for command files and
// packets, and a fixture with a program folder, settings and a manager
// whose clock and outputs the test controls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "player/foundation/date_time.h"
#include "player/foundation/player_folders.h"
#include "player/hardware/hardware.h"
#include "player/system/player_state.h"
#include "player/system/schedule_manager.h"
#include "player/system/sign_settings.h"
#include "player/system/tests/test_folder.h"

// Builds little-endian byte strings for command files and packets; each writer appends to data_
// and returns *this, so calls chain, as in Bytes().U8(1).I32(90).str().
class Bytes {
 public:
  Bytes& U8(uint8_t v) { return Put(v, 1); }
  // The cast to unsigned writes negative values in two's complement, so I16(-1) gives FF FF.
  Bytes& I16(int16_t v) { return Put(static_cast<uint16_t>(v), 2); }
  Bytes& I32(int32_t v) { return Put(static_cast<uint32_t>(v), 4); }
  // memcpy takes the double's bit pattern without conversion, and Put writes those 8 bytes low
  // byte first.
  Bytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Put(bits, 8);
  }
  Bytes& Raw(const std::string& s) {
    data_ += s;
    return *this;
  }
  // Str32 writes a 4-byte length then the text; Str8 writes a 1-byte length then the text.
  Bytes& Str32(const std::string& s) { return I32(static_cast<int32_t>(s.size())).Raw(s); }
  Bytes& Str8(const std::string& s) { return U8(static_cast<uint8_t>(s.size())).Raw(s); }
  // A play-list entry (codes 1/238; with the trigger for 236/237).
  Bytes& Entry(const std::string& name, uint8_t h0, uint8_t m0, uint8_t s0, uint8_t h1, uint8_t m1, uint8_t s1,
               int trigger = -1, int32_t value = 0) {
    // Field order: flag 0x7F, start and end dates as doubles, start time h0:m0:s0, end time
    // h1:m1:s1, then the name with a 4-byte length.
    U8(0x7F).F64(29221.0).F64(2958465.0).U8(h0).U8(m0).U8(s0).U8(h1).U8(m1).U8(s1).Str32(name);
    if (trigger >= 0) U8(static_cast<uint8_t>(trigger)).I32(value);
    return *this;
  }
  const std::string& str() const { return data_; }
  std::vector<uint8_t> vec() const { return std::vector<uint8_t>(data_.begin(), data_.end()); }
  size_t size() const { return data_.size(); }

 private:
  // Byte i is v shifted right by 8*i, low byte first: I32(300) traces 300 = 0x12C to 2C 01 00 00.
  Bytes& Put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) data_.push_back(static_cast<char>(v >> (8 * i)));
    return *this;
  }
  std::string data_;
};

// The live network the settings tests see: 10.0.0.5/255.0.0.0 through
// 10.0.0.1.
inline SettingsNetwork FixedNetwork() {
  SettingsNetwork network;
  network.GetEth0Address = [](std::string& ip, std::string& mask) {
    ip = "10.0.0.5";
    mask = "255.0.0.0";
    return 0;
  };
  network.GetDefaultGateway = [](std::string& g) { g = "10.0.0.1"; };
  return network;
}

// A schedule a sign has before a test changes it: OLD.S8B in play list 1,
// TWO.S8B in play list 2.
inline ScheduleState OldSchedule() {
  ScheduleState old;
  auto entry = std::make_unique<PlayListEntry>();
  entry->Name = "OLD.S8B";
  old.List1.push_back(std::move(entry));
  auto second = std::make_unique<PlayListEntry>();
  second->Name = "TWO.S8B";
  old.List2.push_back(std::move(second));
  return old;
}

class ScheduleFixture : public ::testing::Test {
 protected:
  // Shared player state is reset first, then every folder resolves under the temporary folder with
  // a trailing slash, and the subfolders exist before the hardware paths point at sys.
  void SetUp() override {
    Player().Reset();
    program_ = folder_.Path() + "/";
    SetPlayerFolders(program_.c_str());
    for (const char* f : {"Movie", "Video", "Animations", "ExtFont", "sys"}) mkdir((program_ + f).c_str(), 0700);
    Hardware::Instance().SetPaths(SystemPaths(program_ + "sys", ""));
    settings_.Rows = 2;
    settings_.Columns = 80;
    now_ = EncodeDate(2024, 3, 6) + EncodeTime(12, 0, 0, 0);  // a Wednesday
  }
  // The manager is destroyed before the shared player state is reset.
  void TearDown() override {
    manager_.reset();
    Player().Reset();
  }

  // Each hook captures this, so a test changes now_, light_ or running_ between calls and the
  // manager sees the new value; brightness_ and loaded_ record every call in order, with an empty
  // string when the path has no text.
  ScheduleHooks Hooks() {
    ScheduleHooks h;
    h.Now = [this] { return now_; };
    h.TemperatureC = [this] { return celsius_; };
    h.LightLevel = [this] { return light_; };
    h.SetBrightness = [this](int32_t v) { brightness_.push_back(v); };
    h.PassRunning = [this] { return running_; };
    h.LoadMessage = [this](const AnsiString& p) { loaded_.push_back(p.c_str() ? p.c_str() : ""); };
    return h;
  }
  EScheduleManager& Manager() {
    // Built on first use from the settings at that moment, so a test adjusts settings_ before its
    // first Manager() call; after manager_.reset() the next call builds a fresh one.
    if (!manager_) manager_ = std::make_unique<EScheduleManager>(program_.c_str(), settings_, Hooks());
    return *manager_;
  }
  // Only the time of day changes; the date stays 2024-03-06.
  void SetTime(int h, int m, int s) { now_ = EncodeDate(2024, 3, 6) + EncodeTime(h, m, s, 0); }
  std::string Message(const std::string& name) const { return program_ + "Movie/" + name; }
  void Touch(const std::string& path, const std::string& bytes = "x") const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }

  TestFolder folder_;
  std::string program_;
  SignSettings settings_;
  std::unique_ptr<EScheduleManager> manager_;
  TDateTime now_ = 0;
  float celsius_ = 25;
  int32_t light_ = 0;
  bool running_ = false;
  std::vector<int32_t> brightness_;
  std::vector<std::string> loaded_;
};
