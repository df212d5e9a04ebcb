#include <fstream>

#include "player/foundation/streams.h"
#include "player/system/stream_bytes.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

class ScheduleManagerTest : public ScheduleFixture {
 protected:
  // Hands records to the manager as their control command does.
  template <class Record>
  void Feed(void (*write)(TStream&, const std::vector<Record>&), void (EScheduleManager::*read)(TStream&),
            const std::vector<Record>& records) {
    TMemoryStream s;
    write(s, records);
    s.Seek(0, soFromBeginning);
    (Manager().*read)(s);
  }
  void SetOnOff(std::vector<OnOffRecord> records) {
    Feed(WriteOnOffList, &EScheduleManager::ReadOnOffSchedule, records);
  }
  bool OnAt(int h, int m, int s) {
    SetTime(h, m, s);
    Manager().UpdateDisplayOnOff();
    return Manager().DisplayOn != 0;
  }
  void AddAllDay(int list, const char* name) {
    auto e = std::make_unique<PlayListEntry>();
    e->Name = name;
    e->EndDate = 3000000;
    Manager().AddEntry(list, std::move(e));
  }
};

TEST_F(ScheduleManagerTest, DisplayOnOffWindows) {
  EXPECT_TRUE(OnAt(3, 0, 0));  // no record: on
  SetOnOff({{1, 22, 0, 0, 6, 0, 0}});
  EXPECT_TRUE(OnAt(22, 0, 0));
  EXPECT_TRUE(OnAt(5, 59, 59));
  EXPECT_FALSE(OnAt(6, 0, 0));
  EXPECT_FALSE(OnAt(21, 59, 59));
  SetOnOff({{1, 0, 0, 0, 12, 0, 0}});
  EXPECT_FALSE(OnAt(0, 0, 0));  // an on time of 00:00:00 counts as 00:00:01
  EXPECT_TRUE(OnAt(0, 0, 1));
  EXPECT_TRUE(OnAt(11, 59, 59));
  EXPECT_FALSE(OnAt(12, 0, 0));
  SetOnOff({{0, 0, 0, 0, 0, 0, 1}});
  EXPECT_TRUE(OnAt(12, 0, 0));  // only disabled records
}

// The main loop's ticks, 200 ms apart on the injected clock, from `from`
// for `seconds`; the reboot requests they made.
class RebootScheduleTest : public ScheduleManagerTest {
 protected:
  void SetReboot(std::vector<RebootRecord> records) {
    Feed(WriteRebootList, &EScheduleManager::ReadRebootSchedule, records);
    Manager().Hooks().RequestReboot = [this] { ++reboots_; };
  }
  int Run(TDateTime from, double seconds) {
    reboots_ = 0;
    for (double t = 0; t < seconds; t += 0.2) {
      now_ = from + t / 86400.0;
      Manager().ScheduleTick();
    }
    return reboots_;
  }
  int reboots_ = 0;
};

// However the checks (one tick in twenty) fall around the reboot second,
// the sign reboots once when the clock passes it, and once a day.
TEST_F(RebootScheduleTest, ARebootTimeBetweenTwoChecksRebootsOnce) {
  SetReboot({{1, 3, 0, 0}, {0, 4, 0, 0}});
  const TDateTime day = EncodeDate(2024, 3, 6);
  // Every phase of the checks against the second, a tick's worth apart.
  for (int phaseMs = 0; phaseMs < 4000; phaseMs += 130) {
    SCOPED_TRACE(phaseMs);
    manager_.reset();
    SetReboot({{1, 3, 0, 0}, {0, 4, 0, 0}});
    EXPECT_EQ(Run(day + EncodeTime(2, 59, 50, 0) + phaseMs / 86400000.0, 20), 1);
    // A clock set back a little passes the same second again that day
    // without a second reboot.
    EXPECT_EQ(Run(day + EncodeTime(2, 59, 52, 0), 16), 0);
    // The disabled record's time is passed without a reboot.
    EXPECT_EQ(Run(day + EncodeTime(3, 59, 50, 0) + phaseMs / 86400000.0, 20), 0);
    // The next day reboots again.
    EXPECT_EQ(Run(day + 1 + EncodeTime(2, 59, 50, 0) + phaseMs / 86400000.0, 20), 1);
  }
}

TEST_F(RebootScheduleTest, OnlyPassingTimeReboots) {
  const TDateTime day = EncodeDate(2024, 3, 6);
  struct Case {
    const char* what;
    RebootRecord record;
    TDateTime from;
    double seconds;
    int reboots;
  } cases[] = {
      {"midnight passed", {1, 0, 0, 0}, day + EncodeTime(23, 59, 50, 0), 20, 1},
      {"the last second of the day", {1, 23, 59, 59}, day + EncodeTime(23, 59, 50, 0), 20, 1},
      {"a start just after the time", {1, 3, 0, 0}, day + EncodeTime(3, 0, 0, 300), 20, 0},
      {"a time never reached", {1, 3, 0, 0}, day + EncodeTime(2, 0, 0, 0), 20, 0},
      {"a time of day that does not exist", {1, 24, 0, 0}, day + EncodeTime(23, 59, 50, 0), 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_.reset();
    SetReboot({c.record});
    EXPECT_EQ(Run(c.from, c.seconds), c.reboots);
  }
  // A clock set back over the time, or set far ahead across it, is no
  // passing time.
  manager_.reset();
  SetReboot({{1, 3, 0, 0}});
  EXPECT_EQ(Run(day + EncodeTime(3, 0, 5, 0), 5), 0);
  EXPECT_EQ(Run(day + EncodeTime(2, 59, 0, 0), 5), 0);
  EXPECT_EQ(Run(day + EncodeTime(4, 0, 0, 0), 5), 0);
}

TEST_F(ScheduleManagerTest, LimiterNightWindowAndLightThreshold) {
  TMemoryStream s;
  s.WriteBuffer(Bytes().U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000).str().data(), 25);
  s.Seek(0, soFromBeginning);
  Manager().ReadBrightnessLimiter(s, 30);  // another file size: unchanged
  EXPECT_EQ(Manager().Limiter().Enabled, 0);
  s.Seek(0, soFromBeginning);
  Manager().ReadBrightnessLimiter(s, 26);
  struct Case {
    int h, m, sec, light, limit;
  } cases[] = {{12, 0, 0, 0, 90}, {18, 0, 1, 0, 40}, {5, 59, 59, 0, 40}, {6, 0, 1, 0, 90},
               {12, 0, 0, 1, 40}, {12, 0, 0, 1999, 40}, {12, 0, 0, 2000, 90}};
  for (const Case& c : cases) {
    SetTime(c.h, c.m, c.sec);
    light_ = c.light;
    Manager().UpdateBrightnessLimiter();
    EXPECT_EQ(Manager().BrightnessLimit.load(), c.limit) << c.h << ":" << c.m << " light " << c.light;
  }
}

// The on/off schedule, the limiter and the brightness follow the time of
// day rather than a moment: whatever second the checks (one tick in twenty
// each) fall on, a boundary that passed between two checks holds from the
// next check of its kind on (the brightness follows the display's state
// within one more round).
TEST_F(ScheduleManagerTest, EveryTimedCheckSeesABoundaryThatFellBetweenTwoChecks) {
  const TDateTime day = EncodeDate(2024, 3, 6);
  const TDateTime boundary = day + EncodeTime(6, 0, 0, 0);
  settings_.BrightnessMode = 0;
  settings_.FixedLevel = 30;
  for (int phaseMs = 0; phaseMs < 4000; phaseMs += 130) {
    SCOPED_TRACE(phaseMs);
    manager_.reset();
    brightness_.clear();
    // On from 22:00 to 06:00; the limit reduced from 18:00 to 06:00.
    SetOnOff({{1, 22, 0, 0, 6, 0, 0}});
    TMemoryStream s;
    s.WriteBuffer(Bytes().U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000).str().data(), 25);
    s.Seek(0, soFromBeginning);
    Manager().ReadBrightnessLimiter(s, 26);
    // Ticks 200 ms apart up to the boundary, then two rounds after it.
    TDateTime at = boundary - (10000 + phaseMs) / 86400000.0;
    for (; at < boundary; at += 0.2 / 86400.0) {
      now_ = at;
      Manager().ScheduleTick();
    }
    EXPECT_EQ(Manager().DisplayOn, 1);
    EXPECT_EQ(Manager().BrightnessLimit.load(), 40);
    ASSERT_FALSE(brightness_.empty());
    EXPECT_EQ(brightness_.back(), 30);
    for (int tick = 0; tick < 40; ++tick, at += 0.2 / 86400.0) {
      now_ = at;
      Manager().ScheduleTick();
    }
    EXPECT_EQ(Manager().DisplayOn, 0);
    EXPECT_EQ(Manager().BrightnessLimit.load(), 90);
    EXPECT_EQ(brightness_.back(), 0);
  }
}

TEST_F(ScheduleManagerTest, BrightnessByMode) {
  settings_.FixedLevel = 30;
  struct Case {
    uint8_t mode;
    int32_t level;
  } cases[] = {{0, 30}, {7, 100}};
  for (const Case& c : cases) {
    settings_.BrightnessMode = c.mode;
    brightness_.clear();
    Manager().UpdateBrightness();
    ASSERT_EQ(brightness_.size(), 1u);
    EXPECT_EQ(brightness_[0], c.level);
  }
  Manager().DisplayOn = 0;
  brightness_.clear();
  Manager().UpdateBrightness();
  EXPECT_EQ(brightness_, std::vector<int32_t>{0});
}

TEST_F(ScheduleManagerTest, TickRunsTheNextMessageCheckEveryFifthTick) {
  Touch(Message("A.S8B"));
  AddAllDay(1, "A.S8B");
  for (int i = 0; i < 3; ++i) Manager().ScheduleTick();
  EXPECT_TRUE(loaded_.empty());
  Manager().ScheduleTick();  // tick 3
  ASSERT_EQ(loaded_.size(), 1u);
  EXPECT_EQ(loaded_[0], Message("A.S8B"));
  EXPECT_STREQ(Manager().CurrentPlayInfo().Name.c_str(), "A.S8B");
}

TEST_F(ScheduleManagerTest, MessagesRotateWhenAPassEnds) {
  for (const char* n : {"A.S8B", "B.S8B"}) Touch(Message(n));
  AddAllDay(1, "A.S8B");
  AddAllDay(2, "B.S8B");
  AddAllDay(1, "GONE.S8B");  // missing: replaced by the next existing one
  running_ = true;
  for (int i = 0; i < 12; ++i) {
    Manager().CheckNextMessage();  // starts one
    Manager().CheckNextMessage();  // still playing
    running_ = false;
    Manager().CheckNextMessage();  // pass ended
    running_ = true;
  }
  std::string order;
  for (const std::string& p : loaded_) order += p.substr(p.size() - 5, 1);
  // Candidates A, GONE (list 1), B (list 2); GONE gives way to the next.
  EXPECT_EQ(order, "BABABABABABA");
}

TEST_F(ScheduleManagerTest, SequenceEntryPlaysItsLinesInTurn) {
  for (const char* n : {"A.S8B", "B.S8B", "C.S8B"}) Touch(Message(n));
  Touch(Message("S.SEQ"), "A.S8B\nB.S8B\nC.S8B\n");
  AddAllDay(1, "S.SEQ");
  for (int i = 0; i < 4; ++i) {
    running_ = true;
    Manager().CheckNextMessage();
    running_ = false;
    Manager().CheckNextMessage();
  }
  std::vector<std::string> expected = {Message("A.S8B"), Message("B.S8B"), Message("C.S8B"), Message("A.S8B")};
  EXPECT_EQ(loaded_, expected);
}

// A sequence text of the PC as a play-list name: "~~~SEQ~~", its name, then
// the items (message paths or token-list texts).
std::string SequenceText(const std::vector<std::string>& items) {
  Bytes b;
  b.Raw("~~~SEQ~~").Str32("Show").I32(static_cast<int32_t>(items.size()));
  for (const std::string& item : items) b.Str32(item);
  return b.str();
}

TEST_F(ScheduleManagerTest, SequenceTextPlaysItsMessagesInTurnAndTokenListsAreSkipped) {
  for (const char* n : {"A.S8B", "B.S8B", "OLD.S8B"}) Touch(Message(n));
  const std::string tokens = Bytes().Raw("~~~TOKE2").Str32("T").I32(0).str();
  const std::string sequence = SequenceText({"C:\\Msgs\\A.S8B", tokens, "C:\\Msgs\\GONE.S8B", "D:\\B.S8B"});
  auto add = [this](int list, const std::string& name) {
    auto e = std::make_unique<PlayListEntry>();
    e->Name = AnsiString(name.data(), static_cast<int32_t>(name.size()));
    e->EndDate = 3000000;
    Manager().AddEntry(list, std::move(e));
  };
  add(1, sequence);
  add(2, tokens);  // nothing to play: never chosen
  for (int i = 0; i < 4; ++i) {
    running_ = true;
    Manager().CheckNextMessage();
    running_ = false;
    Manager().CheckNextMessage();
  }
  std::vector<std::string> expected = {Message("A.S8B"), Message("B.S8B"), Message("A.S8B"), Message("B.S8B")};
  EXPECT_EQ(loaded_, expected);

  // A delete run keeps the messages the sequence names.
  ASSERT_TRUE(Manager().StartDeleteFiles());
  Manager().WaitDeleteFiles();
  EXPECT_TRUE(Exists(Message("A.S8B")));
  EXPECT_TRUE(Exists(Message("B.S8B")));
  EXPECT_FALSE(Exists(Message("OLD.S8B")));

  // A text cut short gives the items before the cut.
  EXPECT_EQ(SequenceItems("", AnsiString(sequence.data(), 30)).size(), 0u);
  std::vector<AnsiString> items = SequenceItems("", AnsiString(sequence.data(), static_cast<int32_t>(sequence.size()) - 3));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(items[0].c_str(), "A.S8B");
  EXPECT_STREQ(items[1].c_str(), "GONE.S8B");
}

TEST_F(ScheduleManagerTest, PlayTimesOverridesListsAndOtherExtensionsAreDropped) {
  Touch(Message("A.S8B"));
  Touch(Message("H.S8B"));
  Touch(Message("X.S8C"));
  AddAllDay(1, "A.S8B");
  Manager().PlayMessageTimes("C:\\msgs\\H.S8B", 2);
  for (int i = 0; i < 3; ++i) {
    running_ = true;
    Manager().CheckNextMessage();
    running_ = false;
    Manager().CheckNextMessage();
  }
  std::vector<std::string> expected = {Message("H.S8B"), Message("H.S8B"), Message("A.S8B")};
  EXPECT_EQ(loaded_, expected);

  running_ = true;
  Manager().CheckNextMessage();  // A plays
  Manager().PlayMessageTimes("X.S8C", 5);
  Manager().CheckNextMessage();
  EXPECT_TRUE(Manager().PlayTimesName.IsEmpty());
}

TEST_F(ScheduleManagerTest, DeleteRunKeepsScheduledDefaultTempAndStampFiles) {
  for (const char* n : {"A.S8B", "a.s8b.data", "__DEF__.S8B", "__TEMP__.S8B", "OLD.S8B", "old.s8b.data", "X.S8B", "S.SEQ"})
    Touch(Message(n));
  Touch(Message("S.SEQ"), "X.S8B\n");
  // Two bytes that are no message's mark: a message that names no video.
  for (const char* n : {"A.S8B", "X.S8B"}) Touch(Message(n), "xx");
  Touch(program_ + "Video/clip.avi");
  AddAllDay(1, "A.S8B");
  AddAllDay(2, "S.SEQ");
  ASSERT_TRUE(Manager().StartDeleteFiles());
  Manager().WaitDeleteFiles();
  for (const char* n : {"A.S8B", "a.s8b.data", "__DEF__.S8B", "__TEMP__.S8B", "X.S8B", "S.SEQ"})
    EXPECT_TRUE(Exists(Message(n))) << n;
  EXPECT_FALSE(Exists(Message("OLD.S8B")));
  EXPECT_FALSE(Exists(Message("old.s8b.data")));
  EXPECT_FALSE(Exists(program_ + "Video/clip.avi"));

  // A message in use whose lists cannot be read whole may name any video:
  // every video is kept.
  Touch(Message("A.S8B"), "x");
  Touch(program_ + "Video/clip.avi");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Manager().StartDeleteFiles());
  Manager().WaitDeleteFiles();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Exists(program_ + "Video/clip.avi"));
  EXPECT_NE(log.find("A.S8B cannot be read whole; no video deleted"), std::string::npos) << log;
}

TEST_F(ScheduleManagerTest, ScheduleListingSwapsDateHalves) {
  auto e = std::make_unique<PlayListEntry>();
  e->Name = "A.S8B";
  e->StartDate = 29221.0;
  e->EndDate = 2958465.0;
  e->StartHour = 8;
  Manager().AddEntry(1, std::move(e));
  TMemoryStream s;
  Manager().ListSchedule(1, s);
  std::string start = Bytes().F64(29221.0).str(), end = Bytes().F64(2958465.0).str();
  std::string expected = Bytes().I32(1).str() + start.substr(4) + start.substr(0, 4) + end.substr(4) + end.substr(0, 4) +
                         Bytes().U8(0x7F).Str8("08:00:00").Str8("23:59:59").Str32("A.S8B").str();
  std::vector<uint8_t> bytes = StreamBytes(s);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

// A play list naming a missing message: it is logged once per change of the
// play lists, and what plays in its place is not restarted every tick.
TEST_F(ScheduleManagerTest, MissingMessageIsLoggedOnceAndSkipped) {
  Touch(Message("A.S8B"));
  AddAllDay(1, "GONE.S8B");
  AddAllDay(1, "A.S8B");
  auto count = [](const std::string& log, const std::string& what) {
    size_t n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  testing::internal::CaptureStdout();
  running_ = true;
  for (int i = 0; i < 20; ++i) Manager().CheckNextMessage();
  running_ = false;
  for (int i = 0; i < 20; ++i) Manager().CheckNextMessage();  // passes end: A in turn
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(log, "GONE.S8B"), 1u);
  ASSERT_FALSE(loaded_.empty());
  EXPECT_EQ(loaded_[0], Message("A.S8B"));
  for (const std::string& path : loaded_) EXPECT_EQ(path, Message("A.S8B"));

  // Alone in the lists (which changed: said once more), the default
  // message plays, started once.
  Manager().ClearScheduleList(1);
  AddAllDay(1, "GONE.S8B");
  loaded_.clear();
  running_ = true;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 20; ++i) Manager().CheckNextMessage();
  log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(log, "GONE.S8B"), 1u);
  EXPECT_LE(loaded_.size(), 1u);
}

}  // namespace

namespace {

// A file that arrives for the message in play replaces it at the next
// upkeep, and the message starts again from the new file.
TEST_F(ScheduleManagerTest, AFileForTheCurrentMessageReplacesItAndItStartsAgain) {
  Touch(Message("a.s8b"), "old");
  AddAllDay(1, "A.S8B");
  running_ = true;
  Manager().CheckNextMessage();
  ASSERT_EQ(loaded_.size(), 1u);
  Touch(Message("temp1.t"), "new");
  Manager().FileList().Add(Message("temp1.t").c_str(), "a.s8b");
  for (int i = 0; i < 10; ++i) Manager().ScheduleTick();  // the upkeep runs at tick 7
  EXPECT_EQ(folder_.Read("Movie/a.s8b"), "new");
  EXPECT_FALSE(Exists(Message("temp1.t")));
  EXPECT_EQ(Manager().FileList().Count(), 0u);
  ASSERT_EQ(loaded_.size(), 2u);  // started again while its pass ran
  EXPECT_EQ(loaded_[1], loaded_[0]);
}

// A message the display cannot load is named once, the next entry plays,
// and the message is passed over until its file changes.
TEST_F(ScheduleManagerTest, AMessageThatFailsToLoadIsLoggedOnceAndTheNextEntryPlays) {
  Touch(Message("a.s8b"), "junk");
  Touch(Message("b.s8b"), "good");
  AddAllDay(1, "A.S8B");
  AddAllDay(1, "B.S8B");
  auto countIn = [](const std::vector<std::string>& paths, const std::string& end) {
    size_t n = 0;
    for (const std::string& p : paths) n += p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0;
    return n;
  };
  // The display's side: loading A fails, B plays one pass per check.
  auto run = [&](int checks) {
    for (int i = 0; i < checks; ++i) {
      const size_t before = loaded_.size();
      Manager().CheckNextMessage();
      if (loaded_.size() > before && countIn({loaded_.back()}, "A.S8B")) Manager().MessageLoadFailed(loaded_.back().c_str());
    }
  };
  testing::internal::CaptureStdout();
  run(20);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(countIn(loaded_, "A.S8B"), 1u);
  EXPECT_GE(countIn(loaded_, "B.S8B"), 5u);
  size_t said = 0;
  for (size_t at = log.find("A.S8B cannot be played"); at != std::string::npos; at = log.find("A.S8B cannot", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << log;
  // A new file under the name is tried again.
  Touch(Message("a.s8b"), "a good message");
  loaded_.clear();
  running_ = false;
  run(6);
  EXPECT_GE(countIn(loaded_, "A.S8B"), 1u);
}

}  // namespace
