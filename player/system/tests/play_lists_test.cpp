#include <fstream>
#include <filesystem>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/system/play_lists.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

PlayListEntry Window(int h0, int m0, int s0, int h1, int m1, int s1) {
  PlayListEntry e;
  e.StartDate = 0;
  e.EndDate = 3000000;
  e.StartHour = static_cast<uint8_t>(h0);
  e.StartMinute = static_cast<uint8_t>(m0);
  e.StartSecond = static_cast<uint8_t>(s0);
  e.EndHour = static_cast<uint8_t>(h1);
  e.EndMinute = static_cast<uint8_t>(m1);
  e.EndSecond = static_cast<uint8_t>(s1);
  return e;
}

TDateTime At(int h, int m, int s) { return EncodeDate(2024, 3, 6) + EncodeTime(h, m, s, 0); }

TEST(PlayListTest, TriggerKinds) {
  PlayListEntry e;
  struct Case {
    uint8_t kind;
    int32_t value;
    int32_t t;
    bool active;
  } cases[] = {{0, 0, -40, true},  {1, 70, 71, true},   {1, 70, 70, false}, {2, 70, 69, true},
               {2, 70, 70, false}, {3, (60 << 16) | 80, 59, false}, {3, (60 << 16) | 80, 60, true},
               {3, (60 << 16) | 80, 80, true}, {3, (60 << 16) | 80, 81, false}, {9, 5, 0, true}};
  for (const Case& c : cases) {
    e.TriggerKind = c.kind;
    e.TriggerValue = c.value;
    EXPECT_EQ(IsTriggerActive(e, c.t), c.active) << int(c.kind) << " " << c.t;
  }
  EXPECT_EQ(FahrenheitFromCelsius(15.6f), 60);
  EXPECT_EQ(FahrenheitFromCelsius(26.7f), 80);
}

TEST(PlayListTest, DailyWindowDatesAndWeekdays) {
  PlayListEntry one = Window(8, 0, 0, 8, 0, 0);
  EXPECT_FALSE(IsEntryActive(one, At(7, 59, 59), 70));
  EXPECT_TRUE(IsEntryActive(one, At(8, 0, 0), 70));
  EXPECT_FALSE(IsEntryActive(one, At(8, 0, 1), 70));
  // The clock carries milliseconds: the whole second counts, not the nearest.
  TDateTime ms600 = EncodeTime(0, 0, 0, 600);
  EXPECT_TRUE(IsEntryActive(one, At(8, 0, 0) + ms600, 70));
  EXPECT_FALSE(IsEntryActive(one, At(7, 59, 59) + ms600, 70));
  EXPECT_EQ(SecondsOfDay(At(23, 59, 59) + ms600), 86399);
  EXPECT_EQ(SecondsOfDay(EncodeTime(18, 0, 0, 0)), 64800);
  PlayListEntry wrap = Window(22, 0, 0, 2, 0, 0);
  EXPECT_FALSE(IsEntryActive(wrap, At(23, 0, 0), 70));
  EXPECT_FALSE(IsEntryActive(wrap, At(1, 0, 0), 70));
  PlayListEntry day = Window(0, 0, 0, 23, 59, 59);
  day.Weekdays = 1u << 2;  // Wednesday
  EXPECT_TRUE(IsEntryActive(day, At(12, 0, 0), 70));
  day.Weekdays = 1u << 3;
  EXPECT_FALSE(IsEntryActive(day, At(12, 0, 0), 70));
  day.Weekdays = 0x7F;
  day.StartDate = EncodeDate(2024, 3, 7);
  EXPECT_FALSE(IsEntryActive(day, At(12, 0, 0), 70));
  day.StartDate = EncodeDate(2024, 3, 6) + 0.9;  // a time part counts from midnight
  EXPECT_FALSE(IsEntryActive(day, At(23, 0, 0), 70));
  day.StartDate = EncodeDate(2024, 3, 6);
  day.EndDate = EncodeDate(2024, 3, 6);
  EXPECT_TRUE(IsEntryActive(day, At(23, 0, 0), 70));
}

class SelectionTest : public ScheduleFixture {
 protected:
  EPlaySelection Sel() {
    EPlaySelection s;
    s.WorkingFolder = Message("").c_str();
    s.DefaultName = "__DEF__.S8B";
    return s;
  }
};

TEST_F(SelectionTest, ActiveEntriesOfBothListsRotateOnePerPass) {
  ScheduleState st;
  for (const char* n : {"A", "B", "OFF"}) {
    auto e = std::make_unique<PlayListEntry>(Window(0, 0, 0, 23, 59, 59));
    e->Name = n;
    if (std::string(n) == "OFF") e->StartHour = 13;
    st.List1.push_back(std::move(e));
  }
  auto c = std::make_unique<PlayListEntry>(Window(0, 0, 0, 23, 59, 59));
  c->Name = "C";
  st.List2.push_back(std::move(c));
  EPlaySelection s = Sel();
  std::string order;
  for (int i = 0; i < 6; ++i) {
    s.AdvanceRequested = 1;
    order += s.SelectFromLists(st, At(12, 0, 0), 70).c_str();
  }
  EXPECT_EQ(order, "BCABCA");
  EXPECT_EQ(std::string(s.SelectFromLists(st, At(12, 0, 0), 70).c_str()), "A");  // no advance
  ScheduleState none;
  EXPECT_STREQ(s.SelectFromLists(none, At(12, 0, 0), 70).c_str(), "__DEF__.S8B");
}

TEST_F(SelectionTest, SequencePlaysInTurnAndSkipsMissingFiles) {
  for (const char* n : {"A.S8B", "B.S8B", "C.S8B"}) Touch(Message(n));
  Touch(Message("SHOW.SEQ"), "A.S8B\r\nB.S8B\r\nGONE.S8B\r\nC.S8B\r\n");
  EPlaySelection s = Sel();
  std::string order;
  for (int i = 0; i < 4; ++i) order += std::string(s.ReadSequenceFile("SHOW.SEQ").c_str()) + ",";
  EXPECT_EQ(order, "A.S8B,B.S8B,C.S8B,A.S8B,");

  // A line of any length is read whole (here it names a missing file).
  Touch(Message("LONG.SEQ"), std::string(1000, 'x') + "\nB.S8B\n");
  EXPECT_STREQ(s.ReadSequenceFile("LONG.SEQ").c_str(), "B.S8B");
  Touch(Message("EMPTY.SEQ"), "");
  EXPECT_STREQ(s.ReadSequenceFile("EMPTY.SEQ").c_str(), "__DEF__.S8B");
  Touch(Message("NONE.SEQ"), "X\nY\n");
  EXPECT_STREQ(s.ReadSequenceFile("NONE.SEQ").c_str(), "__DEF__.S8B");
  EXPECT_TRUE(s.ReadSequenceFile("MISSING.SEQ").IsEmpty());
  EXPECT_STREQ(s.ReadSequenceFile("../SHOW.SEQ").c_str(), "A.S8B");  // read as SHOW.SEQ of the folder
}

// The token-list items of a sequence text are found by their position, so
// that the sign can say it passes over them; a cut text gives those read.
TEST(PlayListTest, SequenceTokenListItemsAreFoundByPosition) {
  auto length = [](size_t n) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return b;
  };
  const std::string tokens = "~~~TOKE2" + length(1) + "T" + length(5) + length(80) + length(16) + length(0);
  std::string text = "~~~SEQ~~" + length(4) + "Show" + length(4);
  for (const std::string& item : {std::string("A.S8B"), tokens, std::string("B.S8B"), tokens})
    text += length(item.size()) + item;
  const AnsiString whole(text.data(), static_cast<int32_t>(text.size()));
  EXPECT_EQ(SequenceTokenListItems(whole), (std::vector<int32_t>{2, 4}));
  const AnsiString cut(text.data(), static_cast<int32_t>(text.size() - 3));
  EXPECT_EQ(SequenceTokenListItems(cut), (std::vector<int32_t>{2}));
  const AnsiString alone(tokens.data(), static_cast<int32_t>(tokens.size()));
  EXPECT_TRUE(SequenceTokenListItems(alone).empty());
  EXPECT_TRUE(SequenceTokenListItems("SHOW.SEQ").empty());
}

TEST_F(SelectionTest, NextExistingCandidateDropsMissingFiles) {
  Touch(Message("B"));
  EPlaySelection s = Sel();
  s.Candidates = {"A", "B", "C"};
  s.RotationIndex = 0;
  EXPECT_STREQ(s.NextExistingCandidate().c_str(), "B");
  EXPECT_STREQ(s.NextExistingCandidate().c_str(), "B");  // C dropped, back to B
  EXPECT_EQ(s.Candidates.size(), 1u);
  ::unlink(Message("B").c_str());
  EXPECT_STREQ(s.NextExistingCandidate().c_str(), "__DEF__.S8B");
}

TEST_F(SelectionTest, FileListRenamesIntoPlaceUnlessKept) {
  EFileList list;
  Touch(Message("temp1.t"), "new");
  Touch(Message("temp1.t.data"), "1234");
  Touch(Message("a.s8b"), "old");
  Touch(Message("temp2.t"), "playing");
  list.Add(Message("temp1.t").c_str(), "A.S8B");
  list.Add(Message("temp2.t").c_str(), "B.S8B");
  list.Add(Message("temp9.t").c_str(), "C.S8B");  // never arrived whole
  list.Upkeep("b.s8b", "");
  EXPECT_EQ(folder_.Read("Movie/a.s8b"), "new");
  EXPECT_EQ(folder_.Read("Movie/a.s8b.data"), "1234");
  EXPECT_FALSE(Exists(Message("temp1.t")));
  EXPECT_TRUE(Exists(Message("temp2.t")));
  EXPECT_FALSE(Exists(Message("c.s8b")));
  ASSERT_EQ(list.Count(), 1u);
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("Movie/b.s8b"), "playing");
  EXPECT_EQ(list.Count(), 0u);

  // A video's target is its path in the video folder; the video player's
  // open file keeps it from being replaced while it plays.
  std::string video = program_ + "Video/";
  Touch(video + "temp3.t", "new clip");
  Touch(video + "clip.avi", "playing clip");
  list.Add((video + "temp3.t").c_str(), (video + "clip.avi").c_str());
  list.Upkeep("", (video + "CLIP.AVI").c_str());
  EXPECT_EQ(folder_.Read("Video/clip.avi"), "playing clip");
  list.Upkeep("", "clip.avi");
  EXPECT_EQ(folder_.Read("Video/clip.avi"), "playing clip");
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("Video/clip.avi"), "new clip");
}

// A file the sign holds under another spelling of the name (a PC sends
// "big.s8b" or "Big.S8B" while "BIG.S8B" is there) is replaced, stamp and
// all: one file of that name is left, the new one.
TEST_F(SelectionTest, FileListReplacesTheSameNameInAnotherCase) {
  for (const char* sent : {"big.s8b", "Big.S8B", "BIG.S8B"}) {
    SCOPED_TRACE(sent);
    EFileList list;
    Touch(Message("BIG.S8B"), "old");
    Touch(Message("BIG.S8B.data"), "0000");
    Touch(Message("bIg.s8b"), "older");
    Touch(Message("temp1.t"), "new");
    list.Add(Message("temp1.t").c_str(), sent);
    list.Upkeep("", "");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(program_ + "Movie"))
      if (UpperCaseText(entry.path().filename().string()).rfind("BIG.S8B", 0) == 0)
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"big.s8b"});
    EXPECT_EQ(folder_.Read("Movie/big.s8b"), "new");
    ::unlink(Message("big.s8b").c_str());
  }
}

// A pair whose source is the target under the name it gives (as Export to
// disk writes them: "A.S8B" to "A.S8B") never removes its own source: the
// file is put in place under the sign's spelling, stamp and all.
TEST_F(SelectionTest, APairNamingItsOwnSourceKeepsTheFile) {
  for (const char* name : {"A.S8B", "a.s8b", "A.s8b"}) {
    SCOPED_TRACE(name);
    EFileList list;
    Touch(Message(name), "message");
    Touch(Message("a.s8b.data"), "1234");  // the stamp of any spelling
    list.Add(Message(name).c_str(), name);
    list.Upkeep("", "");
    EXPECT_EQ(folder_.Read("Movie/a.s8b"), "message");
    EXPECT_EQ(folder_.Read("Movie/a.s8b.data"), "1234");
    ::unlink(Message("a.s8b").c_str());
    ::unlink(Message("a.s8b.data").c_str());
  }
}

// A command file under another spelling ("Control.cmd" of the scheduler's
// local mode) that has not run yet is not replaced by one that arrives: the
// new one waits for it.
TEST_F(SelectionTest, ACommandFileWaitsForOneUnderAnotherSpelling) {
  EFileList list;
  Touch(program_ + "Control.cmd", "local");
  Touch(program_ + "control.tmp", "received");
  list.Add((program_ + "control.tmp").c_str(), "control.cmd");
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("Control.cmd"), "local");
  EXPECT_FALSE(Exists(program_ + "control.cmd"));
  EXPECT_EQ(list.Count(), 1u);
  ::unlink((program_ + "Control.cmd").c_str());
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("control.cmd"), "received");
  EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
