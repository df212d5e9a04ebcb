/*
 * Tests for the 108-byte sign settings record. BuildSignSettingsRecord packs SignSettings
 * little-endian, with a zlib CRC-32 of bytes 0..103 stored at 104. LoadSignSettings reads the
 * record from an Eeprom and goes to defaults when the read fails, the CRC is wrong or the size is
 * out of bounds. The tests expect live eth0 addresses to be taken when the record's tail is empty,
 * brightness to be set in fixed mode, and the record to be rewritten only when it changed. Each
 * test gets a fresh file-backed EEPROM and a brightness recorder from the fixture.
 */
#include "player/system/sign_settings.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <zlib.h>

#include "player/hardware/eeprom.h"
#include "player/system/tests/test_folder.h"

namespace {

// Reads a little-endian 32-bit value; bytes 0x78,0x56,0x34,0x12 give 0x12345678. The top byte is
// widened first so a byte of 0x80 or more is not shifted into an int's sign bit.
uint32_t Le32(const SignSettingsRecord& r, size_t at) {
  return r[at] | (r[at + 1] << 8) | (r[at + 2] << 16) | (static_cast<uint32_t>(r[at + 3]) << 24);
}

// A result other than 0 stands for no live eth0 address and leaves the outputs untouched; the
// gateway callback always writes its value.
SettingsNetwork FixedNetwork(int result, std::string ip, std::string mask, std::string gateway) {
  SettingsNetwork n;
  n.GetEth0Address = [=](std::string& i, std::string& m) {
    if (result == 0) {
      i = ip;
      m = mask;
    }
    return result;
  };
  n.GetDefaultGateway = [=](std::string& g) { g = gateway; };
  return n;
}

class SignSettingsTest : public ::testing::Test {
 protected:
  // A failed read is reported by EXPECT, but the zeroed record is still returned.
  SignSettingsRecord ReadBack() {
    SignSettingsRecord r{};
    EXPECT_EQ(eeprom.Read(r.data(), 108), 0);
    return r;
  }
  // ASSERT_EQ returns only from this helper, so the calling test goes on after a failed write.
  void Store(const SignSettingsRecord& r) { ASSERT_EQ(eeprom.Write(r.data(), 108), 0); }

  TestFolder folder;
  // The file lives in this test's own folder, so no record carries over between tests; until Store
  // or a load writes it, the file does not exist.
  FileEeprom eeprom{folder.File("eeprom.bin")};
  std::vector<int> brightness;
  // Keeps every level set, so tests check both how often brightness was set and to what.
  std::function<void(int)> setBrightness = [this](int level) { brightness.push_back(level); };
};

// Golden bytes, laid out by hand from the record's layout.
TEST_F(SignSettingsTest, RecordLayoutAndCrc) {
  SignSettings s;
  // 0x0150 is expected as bytes 0x50,0x01.
  s.Columns = 0x0150;
  s.Rows = 3;
  s.BrightnessMode = 1;
  s.FixedLevel = 0;  // written as 100
  for (int i = 0; i < 12; ++i) s.BrightnessTable[i] = static_cast<uint8_t>(10 + i);
  // Expected as bytes 00 00 01 00 at 20..23.
  s.SignType = 0x10000;
  // Stored as 16-bit two's complement 0xFFFD, low byte first: FD FF.
  s.TemperatureOffset = -3;
  s.SoftId = 0x1234;
  s.MacText = "00:1A:2B:3C:4D:5E";
  s.Ip = inet_addr("10.1.2.3");
  s.Netmask = inet_addr("255.255.0.0");
  s.Gateway = inet_addr("10.1.0.1");
  s.Reserved = {1, 2, 3, 4, 5, 6};
  SignSettingsRecord r = BuildSignSettingsRecord(s);

  SignSettingsRecord expected{};
  expected[0] = 0x50; expected[1] = 0x01;
  expected[2] = 3;
  expected[4] = 1;
  expected[5] = 100;
  for (int i = 0; i < 12; ++i) expected[6 + i] = static_cast<uint8_t>(10 + i);
  expected[20] = 0; expected[21] = 0; expected[22] = 1; expected[23] = 0;
  expected[24] = 0xFD; expected[25] = 0xFF;
  expected[26] = 0x34; expected[27] = 0x12;
  std::memcpy(&expected[28], "00:1A:2B:3C:4D:5E", 17);
  // inet_addr already gives network order, so each address lies in the record in dotted order, at
  // 48, 52 and 56.
  const uint8_t addresses[12] = {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 1};
  std::memcpy(&expected[48], addresses, 12);
  for (int i = 0; i < 6; ++i) expected[60 + i] = static_cast<uint8_t>(i + 1);
  // The CRC covers bytes 0..103, seeded with 0, and is stored low byte first.
  uint32_t crc = static_cast<uint32_t>(crc32(0L, expected.data(), 104));
  for (int i = 0; i < 4; ++i) expected[104 + i] = static_cast<uint8_t>(crc >> (8 * i));
  EXPECT_EQ(r, expected);
  EXPECT_EQ(SignSettingsCrc(r), crc);
}

TEST_F(SignSettingsTest, BadCrcGivesDefaultsSavedAtOnce) {
  SignSettings s;
  s.Columns = 200;
  s.SoftId = 5;
  SignSettingsRecord r = BuildSignSettingsRecord(s);
  // Breaks only the stored CRC, so the record is refused even though its fields are valid.
  r[104] ^= 0xFF;
  Store(r);

  SignSettings loaded;
  // Fields set away from the defaults prove that the load overwrites them.
  loaded.Columns = 1;
  loaded.SoftId = 1;
  loaded.MacText = "x";
  LoadSignSettings(loaded, eeprom, FixedNetwork(-1, "", "", ""), setBrightness);
  EXPECT_EQ(loaded.Columns, 80);
  EXPECT_EQ(loaded.Rows, 2);
  EXPECT_EQ(loaded.SoftId, 257);
  EXPECT_EQ(loaded.MacText, "02:4C:19:00:00:01");
  EXPECT_EQ(loaded.Ip, inet_addr("192.168.0.250"));
  EXPECT_EQ(loaded.Netmask, inet_addr("255.255.255.0"));
  EXPECT_EQ(loaded.Gateway, inet_addr("192.168.0.1"));
  EXPECT_FALSE(loaded.ReadFromEeprom);
  // The defaults set brightness once, at level 100.
  EXPECT_EQ(brightness, std::vector<int>{100});

  SignSettingsRecord saved = ReadBack();
  // The record written back carries a CRC that matches its own bytes.
  EXPECT_EQ(Le32(saved, 104), static_cast<uint32_t>(crc32(0L, saved.data(), 104)));
  EXPECT_EQ(saved[0], 80);
  EXPECT_EQ(saved[26] | (saved[27] << 8), 257);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[28])), "02:4C:19:00:00:01");
}

TEST_F(SignSettingsTest, UnreadableRecordCountsAsDamaged) {
  // No file: the EEPROM does not answer.
  SignSettings loaded;
  loaded.SoftId = 3;
  LoadSignSettings(loaded, eeprom, FixedNetwork(-1, "", "", ""), setBrightness);
  EXPECT_EQ(loaded.SoftId, 257);
  // Reading back twice gives the record the load wrote; its stored CRC matches, so defaults were
  // saved even though nothing could be read.
  EXPECT_EQ(SignSettingsCrc(ReadBack()), Le32(ReadBack(), 104));
}

TEST_F(SignSettingsTest, RecordWithoutAddressesTakesLiveOnesAndKeepsBrightness) {
  SignSettings s;
  s.Columns = 160;
  s.Rows = 4;
  s.BrightnessMode = 0;
  s.FixedLevel = 0;
  s.BrightnessTable.fill(55);
  s.SoftId = 1200;
  s.MacText = "00:11:22:33:44:55";
  // The test expects this sign type to set ColourFlag.
  s.SignType = 0x20000;
  SignSettingsRecord r = BuildSignSettingsRecord(s);
  // The CRC is recomputed below, so the record is accepted with level 0, which the load turns into
  // 100.
  r[5] = 0;  // a stored level of 0
  uint32_t crc = SignSettingsCrc(r);
  for (int i = 0; i < 4; ++i) r[104 + i] = static_cast<uint8_t>(crc >> (8 * i));
  Store(r);

  SignSettings loaded;
  // The live lookup succeeds, and the record has no addresses of its own.
  LoadSignSettings(loaded, eeprom, FixedNetwork(0, "10.0.0.7", "255.0.0.0", "10.0.0.1"), setBrightness);
  EXPECT_TRUE(loaded.ReadFromEeprom);
  EXPECT_EQ(loaded.Columns, 160);
  EXPECT_EQ(loaded.Rows, 4);
  EXPECT_EQ(loaded.SoftId, 1200);
  EXPECT_TRUE(loaded.ColourFlag);
  EXPECT_EQ(loaded.MacText, "00:11:22:33:44:55");
  EXPECT_EQ(loaded.Ip, inet_addr("10.0.0.7"));
  EXPECT_EQ(loaded.Gateway, inet_addr("10.0.0.1"));
  EXPECT_EQ(loaded.FixedLevel, 100);
  EXPECT_EQ(brightness, std::vector<int>{100});

  // Rewritten with the live addresses, its brightness table and level 100.
  SignSettingsRecord saved = ReadBack();
  const uint8_t ip[4] = {10, 0, 0, 7};
  EXPECT_EQ(std::memcmp(&saved[48], ip, 4), 0);
  EXPECT_EQ(saved[5], 100);
  EXPECT_EQ(saved[6], 55);
  EXPECT_EQ(saved[17], 55);
}

TEST_F(SignSettingsTest, LiveAddressMissingUsesDefaultAddresses) {
  Store(BuildSignSettingsRecord(SignSettings{}));
  SignSettings loaded;
  LoadSignSettings(loaded, eeprom, FixedNetwork(-1, "", "", ""), setBrightness);
  EXPECT_TRUE(loaded.ReadFromEeprom);
  EXPECT_EQ(loaded.Ip, inet_addr("192.168.0.250"));
  EXPECT_EQ(loaded.Netmask, inet_addr("255.255.255.0"));
}

TEST_F(SignSettingsTest, StoredAddressesAreUsedWhenTheTailIsNotEmpty) {
  SignSettings s;
  s.Ip = inet_addr("172.16.0.9");
  s.BrightnessMode = 2;
  SignSettingsRecord r = BuildSignSettingsRecord(s);
  // A nonzero byte in 66..101 makes the loader keep the stored addresses rather than the live
  // ones.
  r[70] = 1;  // something in bytes 66..101
  uint32_t crc = SignSettingsCrc(r);
  for (int i = 0; i < 4; ++i) r[104 + i] = static_cast<uint8_t>(crc >> (8 * i));
  Store(r);

  SignSettings loaded;
  LoadSignSettings(loaded, eeprom, FixedNetwork(0, "10.0.0.7", "255.0.0.0", "10.0.0.1"), setBrightness);
  EXPECT_EQ(loaded.Ip, inet_addr("172.16.0.9"));
  EXPECT_TRUE(brightness.empty());  // not fixed mode
  // Nothing differs from the stored record, so it is not written.
  EXPECT_EQ(ReadBack(), r);         // not rewritten
}

TEST_F(SignSettingsTest, MacFieldWithoutTerminatorIsCut) {
  SignSettingsRecord r = BuildSignSettingsRecord(SignSettings{});
  // Fills bytes 28..45 with 'A', leaving no zero byte to end the MAC text; at most 17 characters
  // are kept.
  std::memset(&r[28], 'A', 18);
  // Keeps the stored addresses, so the record is not refilled from the network.
  r[70] = 1;
  uint32_t crc = SignSettingsCrc(r);
  for (int i = 0; i < 4; ++i) r[104 + i] = static_cast<uint8_t>(crc >> (8 * i));
  Store(r);
  SignSettings loaded;
  LoadSignSettings(loaded, eeprom, FixedNetwork(-1, "", "", ""), setBrightness);
  EXPECT_EQ(loaded.MacText, std::string(17, 'A'));
}

}  // namespace

TEST(SignSettingsMacText, ReadWhileAnotherThreadRewritesIt) {
  SignSettings settings;
  const std::string a = "02:4C:19:00:00:01";
  const std::string b = "02:4C:19:AB:CD:EF";
  std::atomic<bool> done{false};
  // Alternates the two texts 20000 times. They share the prefix "02:4C:19:", so a torn read would
  // be a mix matching neither.
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) WriteMacText(settings, (i & 1) ? a : b);
    done = true;
  });
  int reads = 0;
  bool allWhole = true;
  // Reads until the writer ends and at least 1000 times; each read must equal one whole text.
  while (!done || reads < 1000) {
    std::string mac = ReadMacText(settings);
    allWhole = allWhole && (mac == a || mac == b);
    ++reads;
  }
  writer.join();
  EXPECT_TRUE(allWhole);
}

// A record with a good CRC is taken only with a size the sign can drive,
// the bounds of the size commands; any other goes to the defaults, logged.
TEST_F(SignSettingsTest, ARecordOfASizeTheSignCannotDriveGivesTheDefaults) {
  const struct {
    uint16_t columns, rows;
    bool taken;
  } cases[] = {{1, 1, true},    {512, 24, true},  {96, 3, true},   {0, 2, false},     {513, 2, false},
               {80, 0, false},  {80, 25, false},  {80, 30, false}, {65535, 65535, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    SignSettings stored;
    stored.Columns = c.columns;
    stored.Rows = c.rows;
    stored.SoftId = 77;
    Store(BuildSignSettingsRecord(stored));
    SignSettings loaded;
    // Stdout is captured so the refusal message can be checked.
    testing::internal::CaptureStdout();
    LoadSignSettings(loaded, eeprom, FixedNetwork(-1, "", "", ""), setBrightness);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded.Columns, c.taken ? c.columns : 80);
    EXPECT_EQ(loaded.Rows, c.taken ? c.rows : 2);
    EXPECT_EQ(loaded.SoftId, c.taken ? 77 : 257);
    EXPECT_EQ(loaded.ReadFromEeprom, c.taken);
    EXPECT_EQ(log.find("Sign settings record refused") != std::string::npos, !c.taken) << log;
    if (!c.taken) {
      // A refused record is replaced on the EEPROM by the defaults just loaded.
      EXPECT_EQ(ReadBack(), BuildSignSettingsRecord(loaded));
    }
  }
}

// The record is written at a start only when what the start takes differs
// from what it holds: a sign started again and again writes it once.
TEST_F(SignSettingsTest, ARecordIsWrittenAtAStartOnlyWhenItChanged) {
  // Passes reads and writes to the file EEPROM and counts the writes.
  struct CountingEeprom : Eeprom {
    explicit CountingEeprom(FileEeprom& file) : file(file) {}
    int Read(uint8_t* buffer, int count) override { return file.Read(buffer, count); }
    int Write(const uint8_t* buffer, int count) override {
      ++writes;
      return file.Write(buffer, count);
    }
    FileEeprom& file;
    int writes = 0;
  } counting(eeprom);
  SignSettings s;
  s.SoftId = 900;
  s.Ip = inet_addr("10.0.0.7");
  s.Netmask = inet_addr("255.0.0.0");
  s.Gateway = inet_addr("10.0.0.1");
  // Written through the fixture's EEPROM directly, so this write is not counted.
  Store(BuildSignSettingsRecord(s));
  const SettingsNetwork same = FixedNetwork(0, "10.0.0.7", "255.0.0.0", "10.0.0.1");
  for (int start = 0; start < 3; ++start) {
    SignSettings loaded;
    LoadSignSettings(loaded, counting, same, setBrightness);
    EXPECT_EQ(loaded.SoftId, 900);
  }
  // Three starts with the same live addresses as the record write nothing.
  EXPECT_EQ(counting.writes, 0);
  // Another live address is taken and written, once.
  const SettingsNetwork moved = FixedNetwork(0, "10.0.0.8", "255.0.0.0", "10.0.0.1");
  for (int start = 0; start < 3; ++start) {
    SignSettings loaded;
    LoadSignSettings(loaded, counting, moved, setBrightness);
    EXPECT_EQ(loaded.Ip, inet_addr("10.0.0.8"));
  }
  // The first start with the moved address writes it; the next two find the record already
  // matching.
  EXPECT_EQ(counting.writes, 1);
}
