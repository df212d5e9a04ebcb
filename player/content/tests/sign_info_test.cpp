/*
 * Covers two areas. The first is brightness: the light-to-level bands, the Limit cap and what the
 * LED driver is told, once-a-minute evaluation of gathered light samples, and the hour slot table.
 * It also checks that LightValue stays steady while another thread reads it. The second is the
 * sign information record, read back through InfoU16, InfoU32 and InfoText at the kInfo offsets.
 * That record is filled from driver status bytes, the analogue reading, a card marker file and
 * SignInfoInputs, and falls back to caller-known values where the driver reports nothing. Every
 * case shares the Hardware singleton, so each installs the devices it depends on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "player/content/brightness.h"
#include "player/content/sign_info.h"
#include "player/foundation/tests/test_folder.h"

namespace {

// Records what the display driver is told.
class RecordingLed : public PcLedDriver {
 public:
  using PcLedDriver::PcLedDriver;
  // Copies the preset Status bytes, so a case controls exactly what GetSignInfo reads from the
  // driver; it always returns 0.
  int ReadStatus(uint8_t status[kStatusBytes]) override {
    std::memcpy(status, Status.data(), kStatusBytes);
    return 0;
  }
  // Zero-initialised, so any offset a case does not set reads as 0, which is what the fallback
  // case relies on.
  std::array<uint8_t, kStatusBytes> Status{};
};

class FailingAdc : public AdcDevice {
 public:
  // Always fails and never writes the output, which drives the unknown-temperature path.
  bool Read(int32_t&) override { return false; }
};

}  // namespace

TEST(BrightnessTest, AutomaticBands) {
  // Pairs of light reading and expected level at each band edge: 1 to 49 gives 15, 50 to 149 gives
  // 25, 10000 gives 100, and both 0 and a negative reading give 100.
  const std::pair<int32_t, int32_t> cases[] = {{0, 100},  {1, 15},    {49, 15},    {50, 25},  {149, 25},
                                               {150, 35}, {799, 45},  {800, 50},   {2500, 70}, {9999, 90},
                                               {10000, 100}, {-5, 100}};
  for (auto [light, level] : cases) EXPECT_EQ(BrightnessForLight(light), level) << light;
}

TEST(BrightnessTest, LimitCapsAndSendsPanelHeightAndLevel) {
  TestFolder folder;
  EBrightness b;
  b.PixelHeight = 16;
  b.SetBrightness(75);
  // The default LED device is expected to be a PcLedDriver, whose Recorded() holds the last
  // brightness command it built.
  auto* led = dynamic_cast<PcLedDriver*>(&Hardware::Instance().Led());
  ASSERT_NE(led, nullptr);
  // 2 rows of 8 pixels at level 75: the driver builds 00 00 00 00 EF 10 B4 4B.
  EXPECT_EQ(led->Recorded().brightnessHeight, 0x10);
  EXPECT_EQ(led->Recorded().brightnessLevel, 0x4B);
  // A Limit of 60 turns a request for 80 into 60 and sets Limited to 1; a later request for 40 is
  // under the cap, passes unchanged and clears Limited.
  b.Limit = 60;
  b.SetBrightness(80);
  EXPECT_EQ(led->Recorded().brightnessLevel, 60);
  EXPECT_EQ(b.Limited.load(), 1);
  b.SetBrightness(40);
  EXPECT_EQ(led->Recorded().brightnessLevel, 40);
  EXPECT_EQ(b.Limited.load(), 0);
}

TEST(BrightnessTest, AutomaticEvaluatesAtOnceThenEveryMinute) {
  TestFolder folder;
  int32_t clock = 1000;
  EBrightness b;
  // FrameClock is replaced so the case moves time itself in milliseconds.
  b.FrameClock = [&] { return clock; };
  b.LightLevel = 49;
  // The first call evaluates at once: the single sample 49 falls in the 15 band.
  b.UpdateAutoBrightness();
  EXPECT_EQ(b.Current.load(), 15);
  b.LightLevel = 50;
  clock += 59999;
  b.UpdateAutoBrightness();
  EXPECT_EQ(b.Current.load(), 15);  // not yet a minute
  // LightValue already shows the sample taken after the first evaluation, without the earlier 49
  // mixed in.
  EXPECT_EQ(b.LightValue(), 50);
  clock += 1;
  // At exactly 60000 ms after the first evaluation it evaluates again, so the minute boundary is
  // inclusive.
  b.UpdateAutoBrightness();
  EXPECT_EQ(b.Current.load(), 25);  // average of 50 and 50
}

TEST(BrightnessTest, SlotOfTheHourAndAutomaticSlot) {
  TestFolder folder;
  EBrightness b;
  b.FrameClock = [] { return 5; };
  std::array<uint8_t, 12> slots{};
  slots.fill(10);
  slots[7] = 70;
  // Hours 14 and 15 both pick slots[7], so each of the 12 slots covers two hours.
  b.ApplyBrightnessSlot(slots, 14);
  EXPECT_EQ(b.Current.load(), 70);
  slots[7] = 255;
  b.LightLevel = 0;
  // A slot value of 255 switches to automatic, and light level 0 maps to 100.
  b.ApplyBrightnessSlot(slots, 15);
  EXPECT_EQ(b.Current.load(), 100);
}

TEST(BrightnessTest, LightValueIsConsistentWhileTheScheduleEvaluates) {
  // The link thread reads the light value for the sign information while
  // the schedule tick gathers and evaluates samples. With a steady light
  // level every reading must be that level, never a half-reset average.
  TestFolder folder;
  EBrightness b;
  // Unsigned, so adding past the int32 range wraps instead of overflowing; the cast then gives the
  // wrapped frame-counter value.
  uint32_t clock = 1;
  // Every fourth call evaluates; the clock wraps as the frame counter does.
  b.FrameClock = [&] { return static_cast<int32_t>(clock += EBrightness::kEvaluationMs / 4); };
  b.LightLevel = 100;
  std::atomic<bool> done{false};
  std::atomic<int32_t> wrong{-1};
  std::thread reader([&] {
    while (!done) {
      int32_t value = b.LightValue();
      if (value != 100) wrong = value;
    }
  });
  // Stops at the first wrong reading; the large count gives the reader thread many chances to
  // interleave with an evaluation.
  for (int i = 0; i < 3000000 && wrong == -1; ++i) b.UpdateAutoBrightness();
  done = true;
  reader.join();
  EXPECT_EQ(wrong.load(), -1);
}

TEST(SignInfoTest, LayoutOfTheRecord) {
  TestFolder folder;
  auto led = std::make_shared<RecordingLed>(std::make_shared<SystemClockSource>());
  // The two status bytes are little-endian: 0x03 * 256 + 0x01 = 769, and likewise 0x2580 = 9600 at
  // offsets 16 and 17.
  led->Status[0] = 0x01;
  led->Status[1] = 0x03;  // sign type 769
  led->Status[16] = 0x80;
  led->Status[17] = 0x25;  // 9600
  // Offset 20 holds the hardware id; the kernel text starts at 21 and the FPGA text at 41.
  led->Status[20] = 5;
  std::memcpy(&led->Status[21], "3.0.8-kernel", 12);
  std::memcpy(&led->Status[41], "FPGA2014", 8);
  Hardware::Instance().SetLed(led);
  // An analogue reading of 2000 gives 2000 x 0.128 - 244 = 12 for the onboard temperature.
  Hardware::Instance().SetAdc(std::make_shared<PcAdc>(2000));
  // The presence of this marker file alone sets the card byte to 1.
  TestFolder::Write("root/usr/SDCARD_OK", "");

  SignInfoInputs in;
  in.Columns = 160;
  in.Rows = 4;
  // Height is Rows x RowHeight = 4 x 7 = 28; width is Columns, 160.
  in.RowHeight = 7;
  in.SoftId = 1200;
  in.BrightnessMode = 2;
  // Stored as an int16, so -3.7 becomes -3, truncated toward zero.
  in.TemperatureOffset = -3.7f;
  // Printed as "20.5" for Celsius, and 20.5 x 1.8 + 32 = 68.9 for Fahrenheit.
  in.SensorTemperature = 20.5f;
  in.MacText = "02:4C:19:00:00:01";
  // Longer than the name field; the first 49 bytes read back as the name's start.
  in.PlayingName = std::string(60, 'N');
  in.MediaFolder = folder.Path();
  SignInfoBlock record{};
  ASSERT_EQ(GetSignInfo(record, in), 0);

  EXPECT_EQ(record.size(), 328u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[20]), 20), "V1.941    2014.05.19");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[21]), 5), "1.941");
  EXPECT_EQ(InfoText(record, kInfoKernelVersion, 20), "3.0.8-kernel");
  EXPECT_EQ(InfoU16(record, kInfoSignType), 769);
  EXPECT_EQ(InfoU32(record, kInfoColourCount), 0x00FFFFFFu);
  EXPECT_EQ(InfoU32(record, kInfoWidth), 160u);
  EXPECT_EQ(InfoU32(record, kInfoHeight), 28u);
  EXPECT_EQ(InfoU32(record, kInfoBaudRate), 9600u);
  EXPECT_EQ(record[kInfoHardwareId], 5);
  EXPECT_EQ(InfoText(record, kInfoTemperatureC, 10), "20.5");
  EXPECT_EQ(InfoText(record, kInfoTemperatureF, 10), "68.9");
  EXPECT_EQ(InfoText(record, kInfoFpga, 8), "FPGA2014");
  EXPECT_EQ(static_cast<int32_t>(InfoU32(record, kInfoOnboardTemperature)), 12);  // 2000 x 0.128 - 244
  EXPECT_EQ(InfoU16(record, kInfoSoftId), 1200);
  EXPECT_EQ(static_cast<int16_t>(InfoU16(record, kInfoTemperatureOffset)), -3);
  EXPECT_EQ(record[kInfoBrightnessMode], 2);
  EXPECT_EQ(InfoText(record, kInfoPlayingName, 49), std::string(49, 'N'));
  EXPECT_EQ(record[kInfoDisplayOn], 1);
  EXPECT_EQ(InfoText(record, kInfoMac, 18), "02:4C:19:00:00:01");
  EXPECT_EQ(record[kInfoSdCard], 1);
  EXPECT_GT(InfoU32(record, kInfoDiskTotal), 0u);
  EXPECT_GE(InfoU16(record, kInfoYear), 2020);

  // An empty name clears the first byte only; no card marker gives 0.
  std::remove("root/usr/SDCARD_OK");
  in.PlayingName.clear();
  // DisplayOn was left at its default in the first call and read back as 1, so it defaults to on.
  in.DisplayOn = false;
  EXPECT_EQ(GetSignInfo(record, in), 0);
  EXPECT_EQ(record[kInfoPlayingName], 0);
  EXPECT_EQ(record[kInfoDisplayOn], 0);
  EXPECT_EQ(record[kInfoSdCard], 0);
}

TEST(SignInfoTest, FailedAnalogueReadGivesUnknownTemperature) {
  TestFolder folder;
  Hardware::Instance().SetAdc(std::make_shared<FailingAdc>());
  EXPECT_EQ(ReadOnboardTemperature(), kUnknownTemperature);
  Hardware::Instance().SetAdc(std::make_shared<PcAdc>(700));
  EXPECT_EQ(ReadOnboardTemperature(), -154);  // 700 x 0.128 - 244 = -154.4
}

// A driver that reports no kernel and no baud rate, and no board
// temperature: the record carries what the player found out at start and
// the unknown temperature, not zeros or a made-up reading. What a driver
// does report wins.
TEST(SignInfoTest, PcStandInsGiveWhatThePlayerKnows) {
  TestFolder folder;
  SignInfoInputs in;
  in.Columns = 80;
  in.Rows = 2;
  in.MediaFolder = folder.Path();
  in.KernelVersion = "6.1.0-pc";
  // RecordingLed's status is all zeros here, so the kernel text and baud rate in the record must
  // come from these inputs.
  in.DataPortBaud = 9600;
  auto led = std::make_shared<RecordingLed>(std::make_shared<SystemClockSource>());
  Hardware::Instance().SetLed(led);
  SignInfoBlock record{};
  EXPECT_EQ(GetSignInfo(record, in), 0);
  EXPECT_EQ(InfoText(record, kInfoKernelVersion, 20), "6.1.0-pc");
  EXPECT_EQ(InfoU32(record, kInfoBaudRate), 9600u);
  EXPECT_EQ(static_cast<int32_t>(InfoU32(record, kInfoOnboardTemperature)), kUnknownTemperature);

  // 0x00, 0xE1 is little-endian 0xE100 = 57600; once the driver reports a baud rate and kernel
  // text, they replace the inputs.
  led->Status[16] = 0x00;
  led->Status[17] = 0xE1;  // 57600
  std::memcpy(&led->Status[21], "3.0.8-kernel", 12);
  EXPECT_EQ(GetSignInfo(record, in), 0);
  EXPECT_EQ(InfoText(record, kInfoKernelVersion, 20), "3.0.8-kernel");
  EXPECT_EQ(InfoU32(record, kInfoBaudRate), 57600u);
}
