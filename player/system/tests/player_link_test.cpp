// The running player's link wiring: what the process hands the schedule
// manager, the control commands and the sign information.
#include "player/system/player_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "player/content/brightness.h"
#include "player/content/password_hash.h"
#include "player/content/sign_info.h"
#include "player/foundation/streams.h"
#include "player/hardware/led_driver.h"
#include "player/system/control_commands.h"
#include "player/system/player_process.h"
#include "player/system/schedule_state.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

using packet_helpers::Cat;
using packet_helpers::Frame;

class PlayerLinkTest : public ScheduleFixture {
 protected:
  void SetUp() override {
    ScheduleFixture::SetUp();
    process_.Settings = settings_;
  }

  // The stored on/off schedule the player finds at start.
  void StoreOnOff(const std::vector<OnOffRecord>& records) {
    TMemoryStream s;
    WriteOnOffList(s, records);
    s.Seek(0, soFromBeginning);
    Manager().ReadOnOffSchedule(s);
    ASSERT_TRUE(Manager().SaveScheduleState());
    manager_.reset();
  }

  // The record of the sign-information answer (control message 25) to a
  // wake-up and a request, as the PC receives it.
  std::vector<uint8_t> SignInformation(EPlayerLink& link) {
    wire_.sent.clear();
    const std::vector<uint8_t> request = Cat(Frame(-2, {6, 0, 0}), Frame(-2, {24}));
    link.Receive(request.data(), request.size());
    const std::vector<uint8_t>& got = wire_.sent;
    for (size_t i = 0; i + 16 <= got.size();) {
      const size_t length = static_cast<size_t>(got[i + 6] | got[i + 7] << 8);
      if (i + 16 + length > got.size()) break;
      const bool control = got[i + 10] == 0xFE && got[i + 11] == 0xFF;
      if (control && length == 1 + kSignInfoSize && got[i + 14] == 25)
        return std::vector<uint8_t>(got.begin() + static_cast<long>(i) + 15,
                                    got.begin() + static_cast<long>(i + 15 + kSignInfoSize));
      i += 16 + length;
    }
    return {};
  }

  EPlayerProcess process_{PlayerOptions{}};
  packet_helpers::SilentPort wire_;
};

// While the on/off schedule has the sign dark, the sign information says
// so (byte 305 is 0) and the information screen of the start says "Display
// OFF"; with no record enabled the sign is on.
TEST_F(PlayerLinkTest, TheOnOffScheduleReachesTheSignInformationAndTheInformationScreen) {
  struct Case {
    std::vector<OnOffRecord> records;
    bool on;
  } cases[] = {
      // On and off at the same second: a window that never opens.
      {{{1, 12, 0, 0, 12, 0, 0}}, false},
      {{{0, 12, 0, 0, 12, 0, 0}}, true},
      {{}, true},
  };
  for (const Case& c : cases) {
    StoreOnOff(c.records);
    EPlayerLink link(process_, wire_);
    const std::vector<uint8_t> info = SignInformation(link);
    ASSERT_EQ(info.size(), kSignInfoSize);
    EXPECT_EQ(info[kInfoDisplayOn], c.on ? 1 : 0) << c.records.size();

    EXPECT_EQ(process_.StartupInputs().DisplayOn, c.on);
    process_.StartInfoMessage();
    const std::string screen = folder_.Read("Movie/" + std::string(EScheduleManager::kInfoMessageName));
    EXPECT_NE(screen.find(c.on ? "Display ON" : "Display OFF"), std::string::npos) << c.records.size();
    EXPECT_EQ(screen.find(c.on ? "Display OFF" : "Display ON"), std::string::npos) << c.records.size();
  }
  // Without its link the process knows no schedule: on.
  EXPECT_TRUE(process_.StartupInputs().DisplayOn);
}

// The information message of the start plays once: the schedule's first
// check starts it, and later checks leave its pass running.
TEST_F(PlayerLinkTest, TheInformationMessageStartsOnce) {
  EPlayerLink link(process_, wire_);
  std::vector<std::string> started;
  const auto take = [&] {
    if (!process_.MessagePending) return;
    started.push_back(process_.PendingMessage);
    process_.MessagePending = false;
    process_.PlayFlag = true;
  };
  process_.StartInfoMessage();
  take();
  for (int check = 0; check < 3; ++check) {
    link.Manager().CheckNextMessage();
    take();
  }
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], folder_.File("Movie/" + std::string(EScheduleManager::kInfoMessageName)));
}

// The access settings fail closed. A byte-order mark, blanks inside the
// brackets, CR LF line ends and tabs are read as the operator meant them; a
// password key outside [Access], or a file that cannot be read, lets no
// client in, with a line in the log. Each file is tried by a client with
// an empty key and by one with the right key.
TEST_F(PlayerLinkTest, TheAccessSettingsFailClosed) {
  const std::string hash = MakePasswordHash("right key", {1, 2, 3, 4}, 2);
  const std::string mark = "\xEF\xBB\xBF";
  // The text as an editor saves it in UTF-16 (little-endian, with its mark).
  const auto utf16 = [](const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += std::string{c, '\0'};
    return out;
  };
  struct Case {
    const char* name;
    std::string text;  // empty: a FIFO stands there
    uint8_t emptyKey, rightKey;
    const char* logged;
  };
  const Case cases[] = {
      {"no passwords", "[Internet]\nPort=8331\n", 2, 2, nullptr},
      {"plain", "[Access]\nFullPassword=" + hash + "\n", 0, 2, nullptr},
      {"byte-order mark", mark + "[Access]\nFullPassword=" + hash + "\n", 0, 2, nullptr},
      {"spaced brackets", "[ Access ]\nFullPassword=" + hash + "\n", 0, 2, nullptr},
      {"CR LF", mark + "[ access ]\r\nFullPassword = " + hash + " \r\n", 0, 2, nullptr},
      {"tabs", "[\tAccess\t]\n\tFullPassword\t=\t" + hash + "\t\n", 0, 2, nullptr},
      {"key in another section", "[Internet]\nFullPassword=" + hash + "\n", 0, 0, "FULLPASSWORD stands in [INTERNET]"},
      {"key before any section", mark + "FullPassword=" + hash + "\n[Access]\n", 0, 0, "FULLPASSWORD stands in []"},
      {"limited key in another section",
       "[Access]\nFullPassword=" + hash + "\n[Other]\nLimitedPassword=" + hash + "\n", 0, 0,
       "LIMITEDPASSWORD stands in [OTHER]"},
      {"unreadable", "", 0, 0, "the settings cannot be read"},
      {"two [Access] sections", "[Access]\nFullPassword=" + hash + "\n[Internet]\nPort=8331\n[Access]\nLimitedPassword=" +
       MakePasswordHash("other key", {5}, 2) + "\n", 0, 2, nullptr},
      {"key given again, empty", "[Access]\nFullPassword=" + hash + "\n[Internet]\nPort=8331\n[Access]\nFullPassword=\n", 0, 0,
       "FULLPASSWORD is given 2 times"},
      {"UTF-16", utf16("[Access]\r\nFullPassword=" + hash + "\r\n"), 0, 0, "the settings cannot be read"},
      {"password line without =", "[Access]\nFullPassword: " + hash + "\n; FullPassword is set here\n", 0, 0,
       "is not read as FullPassword or LimitedPassword"},
      {"other text in [Access]", "[Access]\nkeep this line\nFullPassword=" + hash + "\n", 0, 0,
       "a line that is no KEY=value is not read as FullPassword"},
      {"CR line ends", "[Internet]\rPort=8331\r[Access]\rFullPassword=" + hash + "\r", 0, 2, nullptr},
  };
  const std::string ini = folder_.File("signplayer.ini");
  // The level a client gets from a link started over the file: its
  // wake-up, and the key when the sign asks for one.
  const auto granted = [&](const Case& c, const std::string& key, std::string& log) {
    remove(ini.c_str());
    if (c.text.empty()) EXPECT_EQ(mkfifo(ini.c_str(), 0600), 0);
    else folder_.Write("signplayer.ini", c.text);
    testing::internal::CaptureStdout();
    EPlayerLink link(process_, wire_);
    log = testing::internal::GetCapturedStdout();
    wire_.sent.clear();
    const std::vector<uint8_t> wake = Frame(-2, {6, 0, 0});
    link.Receive(wake.data(), wake.size());
    std::vector<uint8_t> asked;
    if (packet_helpers::TakeControl(wire_.sent, 20, asked)) {
      const std::vector<uint8_t> password =
          Frame(-2, Cat(Cat({19}, packet_helpers::Le32(static_cast<int32_t>(key.size()))),
                        std::vector<uint8_t>(key.begin(), key.end())));
      link.Receive(password.data(), password.size());
    }
    return link.WakeUpAccepted() ? link.Transfer().Session().AccessLevel : uint8_t{0};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    EXPECT_EQ(granted(c, "", log), c.emptyKey);
    EXPECT_EQ(granted(c, "right key", log), c.rightKey);
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_NE(log.find("no client can log in"), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("no client can log in"), std::string::npos) << log;
    }
  }
  remove(ini.c_str());
}

// A sign with a limited password only can never give full access: it says
// so at its start.
TEST_F(PlayerLinkTest, ALimitedPasswordAloneIsLoggedAtStart) {
  for (const bool fullToo : {false, true}) {
    std::string text = "[Access]\r\nLimitedPassword=" + MakePasswordHash("limited", {5, 6}, 2) + "\r\n";
    if (fullToo) text += "FullPassword=" + MakePasswordHash("full", {7, 8}, 2) + "\r\n";
    folder_.Write("signplayer.ini", text);
    testing::internal::CaptureStdout();
    { EPlayerLink link(process_, wire_); }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("no client can be given full access") != std::string::npos, !fullToo) << log;
  }
}

// Every brightness the player sends tells the LED driver the sign's height
// in pixels as it is now: the schedule tick's, the control commands' and the
// start's.
TEST_F(PlayerLinkTest, BrightnessCommandsCarryTheSignsHeight) {
  auto* led = dynamic_cast<PcLedDriver*>(&Hardware::Instance().Led());
  if (!led) GTEST_SKIP() << "the sign's own LED driver is in use";
  process_.Settings.Rows = 4;
  process_.Settings.BrightnessMode = 0;
  process_.Settings.FixedLevel = 75;
  EPlayerLink link(process_, wire_);

  link.Manager().UpdateBrightness();
  EXPECT_EQ(led->Recorded().brightnessHeight, 32);
  EXPECT_EQ(led->Recorded().brightnessLevel, 75);

  // A sign 3 lines high; code 251 then sets the level.
  process_.Settings.Rows = 3;
  TMemoryStream level;
  const uint8_t off = 0;
  level.WriteBuffer(&off, 1);
  level.Seek(0, soFromBeginning);
  link.Control().SetFixedBrightness(level);
  EXPECT_EQ(led->Recorded().brightnessHeight, 24);
  EXPECT_EQ(led->Recorded().brightnessLevel, 0);

  process_.Settings.Rows = 1;
  process_.StartupInputs().ApplyBrightness();
  EXPECT_EQ(led->Recorded().brightnessHeight, 8);
}

// A new sign size sends the panel's level again: the level the slot table
// or the light sensor set, not one from before.
TEST_F(PlayerLinkTest, ANewSignSizeSendsTheLevelThePanelHas) {
  auto* led = dynamic_cast<PcLedDriver*>(&Hardware::Instance().Led());
  if (!led) GTEST_SKIP() << "the sign's own LED driver is in use";
  Brightness().Reset();
  process_.Settings.BrightnessMode = 1;
  process_.Settings.BrightnessTable.fill(40);
  process_.Settings.PanelBrightness = 100;
  EPlayerLink link(process_, wire_);
  link.Manager().UpdateBrightness();
  ASSERT_EQ(led->Recorded().brightnessLevel, 40);

  TMemoryStream size;
  size.WriteBuffer(Bytes().I32(160).I32(4).str().data(), 8);
  size.Seek(0, soFromBeginning);
  link.Control().SetSignSize(size);
  EXPECT_EQ(process_.Settings.Rows, 4);
  EXPECT_EQ(led->Recorded().brightnessHeight, 32);
  EXPECT_EQ(led->Recorded().brightnessLevel, 40);
  Brightness().Reset();
}

}  // namespace
