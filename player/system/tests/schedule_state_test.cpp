/*
 * Tests the schedule's binary records against byte layouts built by hand with Bytes, in both
 * directions. Single entries, on/off lists and the limiter block are read from and written to
 * memory streams. Whole states are saved and loaded through the fixture's program folder, where
 * list 1 goes into the state file and list 2 into its own file. The older NewState.cmd form is
 * converted when a Manager starts. Cut-short or damaged input is checked to keep what was read
 * whole and to drop the rest.
 */
#include <fstream>

#include "player/foundation/streams.h"
#include "player/hardware/system_paths.h"
#include "player/system/schedule_state.h"
#include "player/system/stream_bytes.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

// Rewinds after writing so the reader under test starts at offset 0 of the buffer.
TMemoryStream& Load(TMemoryStream& s, const Bytes& b) {
  s.WriteBuffer(b.str().data(), static_cast<int32_t>(b.size()));
  s.Seek(0, soFromBeginning);
  return s;
}

TEST(ScheduleStateTest, EntryRecordsAsTheComposerAndSchedulerWriteThem) {
  // Code 1 layout by hand: weekdays, two doubles, six time bytes, int32
  // length, name; code 236 adds kind and value.
  Bytes b;
  // The six numbers after the name are the time bytes, so B starts at 1:02:03 and ends at 4:05:06.
  b.Entry("A.S8B", 8, 0, 0, 24, 0, 0).Entry("B.S8B", 1, 2, 3, 4, 5, 6, 3, (60 << 16) | 80);
  TMemoryStream s;
  Load(s, b);
  auto a = ReadScheduleEntry(s);
  EXPECT_EQ(std::string(a->Name.c_str()), "A.S8B");
  EXPECT_EQ(a->StartDate, 29221.0);
  // The end bytes 24, 0, 0 give 24 * 3600 = 86400.
  EXPECT_EQ(a->EndSeconds(), 86400);
  auto e = ReadScheduleEntryEx(s);
  EXPECT_EQ(e->StartSeconds(), 3600 + 120 + 3);
  EXPECT_EQ(e->TriggerKind, 3);
  EXPECT_EQ(e->TriggerValue, (60 << 16) | 80);
  // Both records are consumed exactly, with no byte left over or read past.
  EXPECT_EQ(s.Position, s.Size);

  TMemoryStream out;
  // Passing true writes the form with kind and value, which must match the bytes B was read from.
  WriteScheduleEntry(out, *e, true);
  std::vector<uint8_t> expected = Bytes().Entry("B.S8B", 1, 2, 3, 4, 5, 6, 3, (60 << 16) | 80).vec();
  EXPECT_EQ(StreamBytes(out), expected);
}

TEST(ScheduleStateTest, EntryWithLengthBeyondTheFileIsRefused) {
  Bytes b;
  // The name length says 1000 bytes but only 2 follow, so the read throws rather than returning a
  // short name.
  b.U8(0x7F).F64(0).F64(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).I32(1000).Raw("ab");
  TMemoryStream s;
  Load(s, b);
  EXPECT_THROW(ReadScheduleEntry(s), EReadError);
}

TEST(ScheduleStateTest, SmallSchedulesWireForms) {
  TMemoryStream s;
  // Count 2, one whole 7-byte record, then only 3 bytes of the second record.
  Load(s, Bytes().I32(2).Raw(std::string("\x01\x16\x00\x00\x06\x00\x00", 7)).Raw(std::string(3, '\0')));
  std::vector<OnOffRecord> onOff;
  ReadOnOffList(s, onOff);  // the second record is cut short
  ASSERT_EQ(onOff.size(), 1u);
  EXPECT_EQ(onOff[0].OnHour, 22);
  TMemoryStream empty;
  // An empty stream clears the list that held one record before.
  ReadOnOffList(empty, onOff);
  EXPECT_TRUE(onOff.empty());

  BrightnessLimiter l;
  l.Enabled = 1;
  TMemoryStream lb;
  WriteLimiterBlock(lb, l);
  // A default limiter with only Enabled set writes limits 100 and 80, 18:00:00 to 6:00:00, and
  // 2000.
  std::vector<uint8_t> expected = Bytes().U8(1).I32(100).I32(80).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000).vec();
  EXPECT_EQ(StreamBytes(lb), expected);
  lb.Seek(0, soFromBeginning);
  BrightnessLimiter back;
  ReadLimiterBlock(lb, back);
  // 18:00 is read back as a fraction of a day, 18 / 24 = 0.75, and 6:00 as 0.25.
  EXPECT_DOUBLE_EQ(back.StartTime, 0.75);
  EXPECT_DOUBLE_EQ(back.EndTime, 0.25);
}

class StateFileTest : public ScheduleFixture {};

TEST_F(StateFileTest, RoundTripAndGoldenHead) {
  ScheduleState st;
  auto e = std::make_unique<PlayListEntry>();
  e->Name = "A.S8B";
  e->TriggerKind = 1;
  e->TriggerValue = 70;
  st.List1.push_back(std::move(e));
  auto e2 = std::make_unique<PlayListEntry>();
  e2->Name = AnsiString(std::string(300, 'n').c_str());
  st.List2.push_back(std::move(e2));
  st.OnOff.push_back(OnOffRecord{1, 22, 0, 0, 6, 0, 0});
  st.Reboot.push_back(RebootRecord{1, 3, 0, 0});
  st.Limiter.Enabled = 1;
  ASSERT_TRUE(SaveScheduleState(program_, ScheduleGeometry{80, 2, 0}, st));

  std::string bytes = folder_.Read(kStateFileName);
  // The head ends with List1's count of 1, since list 2 is kept in its own file.
  std::string head = Bytes().I32(80).I32(2).I32(2).I32(2).U8(0).I32(1).str();
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  // head, entry (1+8+8+4+5+6+1+4), on/off (4+7), reboot (4+4), limiter 40.
  EXPECT_EQ(bytes.size(), head.size() + 37 + 11 + 8 + 40);
  // A name of 300 bytes takes the escaped length in "schedule2.cmd".
  std::string list2 = folder_.Read(kList2FileName);
  // Offset 21 is past the count (4), weekday byte (1) and two doubles (16). There, 255 marks the
  // escaped form and 300 follows.
  EXPECT_EQ(list2.substr(21, 8), Bytes().I32(255).I32(300).str());

  ScheduleState back;
  // The load of this complete file returns false.
  EXPECT_FALSE(LoadScheduleState(program_, back));
  ASSERT_EQ(back.List1.size(), 1u);
  EXPECT_EQ(back.List1[0]->TriggerValue, 70);
  ASSERT_EQ(back.List2.size(), 1u);
  EXPECT_EQ(back.List2[0]->Name.Length(), 300);
  EXPECT_EQ(back.OnOff[0].OnHour, 22);
  EXPECT_EQ(back.Reboot[0].Hour, 3);
  EXPECT_EQ(back.Limiter.Enabled, 1);
  EXPECT_DOUBLE_EQ(back.Limiter.StartTime, 0.75);
}

TEST_F(StateFileTest, List2KeepsItsTriggersAndAnOldFileStillReads) {
  ScheduleState st;
  for (auto trigger : {std::pair<uint8_t, int32_t>{1, 70}, {3, (60 << 16) | 80}}) {
    auto e = std::make_unique<PlayListEntry>();
    e->Name = "T.S8B";
    e->TriggerKind = trigger.first;
    e->TriggerValue = trigger.second;
    st.List2.push_back(std::move(e));
  }
  ASSERT_TRUE(SaveScheduleState(program_, ScheduleGeometry{80, 2, 0}, st));
  // The entries as before (28 bytes and the name each), then "TRIG" and a
  // kind and value per entry.
  std::string entry = Bytes().U8(0x7F).F64(0).F64(0).Str32("T.S8B").U8(0).U8(0).U8(0).U8(23).U8(59).U8(59).str();
  // "TRIG" follows the plain entries, and each entry's kind and value are written in list order.
  std::string golden = Bytes().I32(2).Raw(entry).Raw(entry).Raw("TRIG").U8(1).I32(70).U8(3).I32((60 << 16) | 80).str();
  EXPECT_EQ(folder_.Read(kList2FileName), golden);
  ScheduleState back;
  LoadScheduleState(program_, back);
  ASSERT_EQ(back.List2.size(), 2u);
  EXPECT_EQ(back.List2[0]->TriggerKind, 1);
  EXPECT_EQ(back.List2[0]->TriggerValue, 70);
  EXPECT_EQ(back.List2[1]->TriggerValue, (60 << 16) | 80);

  // A file of the older form, or one whose trigger block is cut short,
  // gives its entries no trigger.
  for (const std::string& file : {Bytes().I32(2).Raw(entry).Raw(entry).str(),
                                  Bytes().I32(2).Raw(entry).Raw(entry).Raw("TRIG").U8(1).I32(70).str()}) {
    folder_.Write(kList2FileName, file);
    ScheduleState old;
    LoadScheduleState(program_, old);
    ASSERT_EQ(old.List2.size(), 2u);
    EXPECT_EQ(old.List2[0]->TriggerKind, 0);
    EXPECT_EQ(old.List2[1]->TriggerKind, 0);
  }
}

// "NewState.cmd": entries without the trigger fields; OLD.S8B in list 1.
std::string OldStateFile() {
  // The head matches the new state file's. The entry has no kind or value, then come two zero
  // counts and a limiter of 40 zero bytes.
  Bytes old;
  old.I32(80).I32(2).I32(2).I32(2).U8(0).I32(1);
  old.U8(0x7F).F64(29221.0).F64(2958465.0).Str32("OLD.S8B").U8(0).U8(0).U8(0).U8(23).U8(59).U8(59);
  old.I32(0).I32(0).Raw(std::string(40, '\0'));
  return old.str();
}

TEST_F(StateFileTest, OldStateFileIsConvertedByTheManager) {
  folder_.Write(kOldStateFileName, OldStateFile());
  // Constructing the Manager performs the conversion, so the old file is gone afterwards.
  Manager();
  EXPECT_FALSE(Exists(program_ + kOldStateFileName));
  EXPECT_TRUE(Exists(program_ + kStateFileName));
  auto names = Manager().ListNames(1);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_STREQ(names[0].c_str(), "OLD.S8B");
  ScheduleState again;
  EXPECT_FALSE(LoadScheduleState(program_, again));
  EXPECT_EQ(again.List1.size(), 1u);
}

// A conversion that cannot be stored keeps the old file, so the next start
// still finds the schedule.
TEST_F(StateFileTest, OldStateFileStaysWhenItsConversionCannotBeStored) {
  folder_.Write(kOldStateFileName, OldStateFile());
  // Every write to a path containing the state file's name fails, so the converted file cannot be
  // stored.
  SetWriteFaultHook([](const std::string& path, size_t) { return path.find(kStateFileName) != std::string::npos; });
  testing::internal::CaptureStdout();
  Manager();
  const std::string log = testing::internal::GetCapturedStdout();
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(folder_.Read(kOldStateFileName), OldStateFile());
  EXPECT_NE(log.find("NewState.cmd not converted: kept"), std::string::npos) << log;
  // With the hook cleared, a fresh Manager converts the kept file and then removes it.
  manager_.reset();
  EXPECT_EQ(Manager().ListNames(1), std::vector<AnsiString>{AnsiString("OLD.S8B")});
  EXPECT_FALSE(Exists(program_ + kOldStateFileName));
}

TEST_F(StateFileTest, DamagedCountKeepsWhatWasRead) {
  // A count of 100000 with no records behind it leaves List1 empty. The limiter, never reached,
  // keeps its default limit of 100.
  folder_.Write(kStateFileName, Bytes().I32(80).I32(2).I32(2).I32(2).U8(0).I32(100000).str());
  ScheduleState st;
  LoadScheduleState(program_, st);
  EXPECT_TRUE(st.List1.empty());
  EXPECT_EQ(st.Limiter.NormalLimit, 100);
}

TEST(BareFileNameTest, NamesFromThePcStayInTheFolder) {
  // Both separators are stripped, so only the last part of the name is kept. ".." and a name
  // ending in a separator give an empty name.
  const char* cases[][2] = {{"A.S8B", "A.S8B"}, {"C:\\x\\A.S8B", "A.S8B"}, {"../../etc/passwd", "passwd"},
                            {"..", ""},         {"a/..", ""},          {"dir/", ""}};
  for (auto& c : cases) EXPECT_STREQ(BareFileName(c[0]).IsEmpty() ? "" : BareFileName(c[0]).c_str(), c[1]) << c[0];
}

}  // namespace
