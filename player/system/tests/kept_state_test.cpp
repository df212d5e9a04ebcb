// What the sign answers as stored is what it keeps, and only that: on a
// volume that refuses writes, a command file refused to the PC changes none
// of the state files, so nothing of it comes into force at the next start;
// a part stored ahead that cannot be put back is told; the network file is
// stored with the rest; a command file's install record is on storage before
// anything of it is stored ahead; a command file cut short is refused whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "player/foundation/streams.h"
#include "player/hardware/system_paths.h"
#include "player/system/control_commands.h"
#include "player/system/pending_installs.h"
#include "player/system/schedule_state.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

// A volume that takes `room` more whole-file writes (of the files named
// by `only`, or of any file when it is empty) and refuses the rest.
class RefusingVolume {
 public:
  explicit RefusingVolume(int room, std::string only = std::string()) : room_(room), only_(std::move(only)) {
    SetWriteFaultHook([this](const std::string& path, size_t) {
      if (!only_.empty() && path.find(only_) == std::string::npos) return false;
      return room_-- <= 0;
    });
  }
  ~RefusingVolume() { SetWriteFaultHook(nullptr); }
  RefusingVolume(const RefusingVolume&) = delete;
  RefusingVolume& operator=(const RefusingVolume&) = delete;

 private:
  int room_;
  std::string only_;
};

bool SameOnOff(const std::vector<OnOffRecord>& a, const std::vector<OnOffRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(OnOffRecord)) != 0) return false;
  return true;
}

class KeptStateTest : public ScheduleFixture {
 protected:
  void SetUp() override {
    ScheduleFixture::SetUp();
    // The state the sign keeps before each command file: OLD.S8B in play
    // list 1, one on/off time, the default limiter, one entry in list 2.
    ScheduleState old = OldSchedule();
    OnOffRecord onOff;
    onOff.Enabled = 1;
    onOff.OnHour = 6;
    onOff.OffHour = 21;
    old.OnOff.push_back(onOff);
    ASSERT_TRUE(SaveScheduleState(program_, ScheduleGeometry{80, 2, 0}, old));
    oldState_ = folder_.Read(kStateFileName);
    oldList2_ = folder_.Read(kList2FileName);
    oldOnOff_ = old.OnOff;
  }
  void TearDown() override {
    SetWriteFaultHook(nullptr);
    ScheduleFixture::TearDown();
  }
  // The state files are as before, and a new start keeps the old state.
  void ExpectOldStateKept(const std::string& log) {
    EXPECT_EQ(folder_.Read(kStateFileName), oldState_) << log;
    EXPECT_EQ(folder_.Read(kList2FileName), oldList2_) << log;
    manager_.reset();
    EXPECT_EQ(Manager().ListNames(1), std::vector<AnsiString>{AnsiString("OLD.S8B")}) << log;
    EXPECT_EQ(Manager().ListNames(2), std::vector<AnsiString>{AnsiString("TWO.S8B")}) << log;
    EXPECT_TRUE(SameOnOff(Manager().OnOffList(), oldOnOff_)) << log;
    EXPECT_EQ(Manager().Limiter().NormalLimit, BrightnessLimiter().NormalLimit) << log;
  }
  ControlHooks QuietHooks() {
    ControlHooks h;
    h.SaveSettings = [] {};
    h.SetBrightness = [](int32_t v) { return v; };
    h.Now = [this] { return now_; };
    return h;
  }

  std::string oldState_, oldList2_;
  std::vector<OnOffRecord> oldOnOff_;
};

Bytes LimiterRecord() {
  return Bytes().U8(241).U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000);
}

struct ChangeCase {
  const char* what;
  Bytes file;
};

std::vector<ChangeCase> ScheduleChanges() {
  return {
      {"1 then 4", Bytes().U8(1).Entry("NEW.S8B", 0, 0, 0, 23, 59, 59).U8(4)},
      {"1 alone", Bytes().U8(1).Entry("NEW.S8B", 0, 0, 0, 23, 59, 59)},
      {"2 with 1", Bytes().U8(2).U8(1).Entry("NEW.S8B", 0, 0, 0, 23, 59, 59).U8(4)},
      {"236", Bytes().U8(236).Entry("HOT.S8B", 0, 0, 0, 23, 59, 59, 1, 90).U8(4)},
      {"243", Bytes().U8(243).I32(1).U8(1).U8(7).U8(0).U8(0).U8(22).U8(0).U8(0)},
      {"241", LimiterRecord()},
      {"239 with 238", Bytes().U8(239).U8(238).Entry("NEW2.S8B", 0, 0, 0, 23, 59, 59).U8(4)},
  };
}

// On a volume that is full after none or one more file, every command file
// that changes the schedules is refused to the PC, and neither the state
// files nor the state after a restart hold anything of it. The run of such
// a file on the same volume leaves the old state as well.
TEST_F(KeptStateTest, AScheduleRefusedOnAFullVolumeNeverComesIntoForce) {
  for (const ChangeCase& c : ScheduleChanges())
    for (int room : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + ", room for " + std::to_string(room) + " file(s)");
      manager_.reset();
      folder_.Write("control.cmd", c.file.str());
      std::string refusal;
      testing::internal::CaptureStdout();
      {
        RefusingVolume volume(room);
        refusal = StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_,
                                        [](const SignSettings&) { return true; });
      }
      std::string log = testing::internal::GetCapturedStdout();
      EXPECT_NE(refusal.find("[sign] Schedule write error..."), std::string::npos) << refusal;
      ExpectOldStateKept(log);

      // The run of the file (a file that came without being stored ahead).
      testing::internal::CaptureStdout();
      {
        RefusingVolume volume(room);
        EControlProcessor(Manager(), settings_, QuietHooks()).ProcessControlFile();
      }
      log = testing::internal::GetCapturedStdout();
      EXPECT_NE(log.find("Schedule write error"), std::string::npos) << log;
      ExpectOldStateKept(log);
    }
}

// A settings record that cannot be stored after the schedule was: the
// schedule is put back, and when the volume refuses that as well, the
// refusal says so beside the settings' own failure.
TEST_F(KeptStateTest, APutBackThatFailsIsTold) {
  const Bytes file = Bytes().U8(1).Entry("NEW.S8B", 0, 0, 0, 23, 59, 59).U8(4).U8(254).I16(300);
  for (const bool putBackStored : {true, false}) {
    SCOPED_TRACE(putBackStored ? "put back" : "put back refused");
    manager_.reset();
    folder_.Write("control.cmd", file.str());
    // Room for the new state's two files; the put-back needs two more.
    RefusingVolume volume(putBackStored ? 4 : 2);
    testing::internal::CaptureStdout();
    const std::string refusal = StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_,
                                                      [](const SignSettings&) { return false; });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refusal.rfind("[sign] Sign settings write error...", 0), 0u) << refusal;
    if (putBackStored) {
      EXPECT_EQ(refusal, "[sign] Sign settings write error...");
      EXPECT_EQ(folder_.Read(kStateFileName), oldState_);
    } else {
      EXPECT_NE(refusal.find("[sign] Schedule write error..."), std::string::npos) << refusal;
      EXPECT_NE(log.find("Schedule not put back"), std::string::npos) << log;
    }
  }
}

// Code 248 stores "/etc/eth0-setting" ahead with the rest: on a volume
// that refuses that file the PC hears the failure and the settings record
// is not stored; otherwise the file holds the new address before the run.
// A settings record that fails afterwards puts the file back.
TEST_F(KeptStateTest, TheNetworkFileIsStoredAheadOrTheFileIsRefused) {
  const Bytes file =
      Bytes().U8(248).Str8("10.1.2.3").Str8("255.255.0.0").Str8("10.1.0.1").Str8("02:4C:19:00:00:09");
  const std::string eth0 = "sys/etc/eth0-setting";
  const std::string expected = "MAC=02:4C:19:00:00:09\nIP=10.1.2.3 \nMask=255.255.0.0\nGateway=10.1.0.1\n";
  int saves = 0;
  const auto keep = [&saves](const SignSettings&) {
    ++saves;
    return true;
  };
  folder_.Write("control.cmd", file.str());
  {
    RefusingVolume volume(0, "eth0-setting");
    testing::internal::CaptureStdout();
    const std::string refusal = StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_, keep);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refusal, "[sign] /etc/eth0-setting write error...") << log;
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(Exists(program_ + eth0));
  }
  EXPECT_EQ(StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_, keep), "");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(folder_.Read(eth0), expected);

  // The settings record fails: the file is put back as it was.
  folder_.Write(eth0, "MAC=old\n");
  folder_.Write("control.cmd", file.str());
  EXPECT_EQ(StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_,
                                  [](const SignSettings&) { return false; }),
            "[sign] Sign settings write error...");
  EXPECT_EQ(folder_.Read(eth0), "MAC=old\n");
  // With no file before, none stays.
  ::unlink((program_ + eth0).c_str());
  EXPECT_EQ(StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_,
                                  [](const SignSettings&) { return false; }),
            "[sign] Sign settings write error...");
  EXPECT_FALSE(Exists(program_ + eth0));
}

// A command file whose record runs past the end of the file (a name
// length, a list count or a text longer than what follows) is refused
// whole: stored ahead it is the PC's error and nothing is stored; run, it
// is logged and the sign keeps the schedule it had.
TEST_F(KeptStateTest, ACommandFileCutShortIsRefusedWhole) {
  const Bytes goodEntry = Bytes().U8(1).Entry("NEW.S8B", 0, 0, 0, 23, 59, 59);
  Bytes cutEntry = Bytes().U8(0x7F).F64(29221.0).F64(2958465.0).U8(0).U8(0).U8(0).U8(23).U8(59).U8(59).I32(40);
  cutEntry.Raw("CUT.S8B!");
  const struct {
    const char* what;
    Bytes file;
    int record;
    int code;
  } cases[] = {
      {"entry name of 40 with 8 bytes", Bytes().U8(2).Raw(goodEntry.str()).U8(1).Raw(cutEntry.str()), 3, 1},
      {"entry head cut", Bytes().U8(2).U8(1).U8(0x7F).F64(29221.0), 2, 1},
      {"on/off count 5 with one record",
       Bytes().U8(2).U8(243).I32(5).U8(1).U8(7).U8(0).U8(0).U8(22).U8(0).U8(0), 2, 243},
      {"reboot count -1", Bytes().U8(2).U8(242).I32(-1), 2, 242},
      {"play-times name cut", Bytes().U8(2).U8(5).I32(30).Raw("A.S8B"), 2, 5},
      {"variable text cut", Bytes().U8(2).U8(253).I16(3).I32(100).Raw("abc"), 2, 253},
      {"network record cut", Bytes().U8(2).U8(248).U8(9).Raw("10."), 2, 248},
      {"code alone at the end", Bytes().U8(2).U8(254), 2, 254},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    manager_.reset();
    folder_.Write("control.cmd", c.file.str());
    const std::string expected = ": record " + std::to_string(c.record) + " (code " + std::to_string(c.code) +
                                 ") runs past the end of the file; nothing of the file is run";
    testing::internal::CaptureStdout();
    const std::string refusal = StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_,
                                                      [](const SignSettings&) { return true; });
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refusal, "[sign] Control.cmd" + expected + "...") << log;
    ExpectOldStateKept(log);

    testing::internal::CaptureStdout();
    EControlProcessor(Manager(), settings_, QuietHooks()).ProcessControlFile();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("control.cmd" + expected), std::string::npos) << log;
    EXPECT_FALSE(Exists(program_ + "control.cmd"));
    EXPECT_EQ(Manager().ListNames(1), std::vector<AnsiString>{AnsiString("OLD.S8B")}) << log;
    ExpectOldStateKept(log);
  }
}

}  // namespace
