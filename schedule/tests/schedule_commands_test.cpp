/*
 * Tests for the byte records that the scheduler's command writers produce: hotkeys, schedule
 * blocks and entries, continuous entries split by day, single commands, file pairs and the clock.
 * The last test checks that the shared records match TCommandFile byte for byte. Written runs any
 * writer against a memory stream and returns its bytes. Entry builds the expected schedule-entry
 * record field by field.
 */
#include "schedule/schedule_commands.h"

#include <gtest/gtest.h>

#include "schedule/sequence.h"
#include "schedule/tests/test_bytes.h"

namespace {
std::vector<uint8_t> Written(const std::function<void(TStream&)>& write) {
    TMemoryStream ms;
    write(ms);
    return ms.Bytes();
}

// A continuous entry from 08:00 to 18:00 on weekday mask 0x15, with a between-60-and-80 trigger.
// Its start and end dates come from the caller.
Scheduledata Continuous(TDateTime start, TDateTime end) {
    Scheduledata e(EncodeDate(2024, 1, 1));
    e.Name = "C:\\MSG\\SHOW.S8H";
    e.Continuous = 1;
    e.StartDate = start;
    e.EndDate = end;
    e.SetStartTimeText("08:00:00");
    e.SetEndTimeText("18:00:00");
    e.Weekdays = 0x15;
    e.SetTriggerBetween(60, 80);
    return e;
}

// The record is a code byte, the weekday mask, two 8-byte dates, six time bytes, an int32-length
// name, and then a trigger kind byte and an int32 value when trigger is true.
Bytes Entry(uint8_t code, const Scheduledata& e, const std::string& name, bool trigger) {
    Bytes b;
    b.u8(code).u8(e.Weekdays).f64(e.StartDate).f64(e.EndDate);
    b.u8(e.StartHour).u8(e.StartMinute).u8(e.StartSecond).u8(e.EndHour).u8(e.EndMinute).u8(e.EndSecond);
    b.text32(name);
    if (trigger) b.u8(e.TriggerKind).i32(e.TriggerValue);
    return b;
}
}  // namespace

TEST(ScheduleCommands, HotkeyCommandGolden) {
    auto v = Written([](TStream& s) { WriteHotkeyCommand(s, "A.S99", 3); });
    // Code 5, then an int32 name length of 5, "A.S99", then int32 3.
    EXPECT_EQ(v, (std::vector<uint8_t>{5, 5, 0, 0, 0, 'A', '.', 'S', '9', '9', 3, 0, 0, 0}));
}

TEST(ScheduleCommands, EmptyScheduleBlocks) {
    ScheduleList empty;
    // An empty block is only its opening code and the closing 4. List 1 opens with 2; list 2 with
    // the flag true opens with 239.
    EXPECT_EQ(Written([&](TStream& s) { WriteScheduleCommand(s, empty, 1, false); }), (std::vector<uint8_t>{2, 4}));
    EXPECT_EQ(Written([&](TStream& s) { WriteScheduleCommand(s, empty, 2, true); }), (std::vector<uint8_t>{239, 4}));
}

TEST(ScheduleCommands, EntryRecordsGolden) {
    Scheduledata e = Continuous(EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 1));
    auto with = Written([&](TStream& s) { WriteScheduleEntry(s, e, 1, false); });
    // The path is cut to the bare file name "SHOW.S8H". List 1 with the flag false gives code 236
    // and carries the trigger.
    EXPECT_EQ(with, Entry(236, e, "SHOW.S8H", true).get());
    // 1 + 1 + 16 + 6 + (4 + 8) + (1 + 4) = 41 bytes; without the trigger it is 36.
    EXPECT_EQ(with.size(), 33u + 8u);
    EXPECT_EQ(Written([&](TStream& s) { WriteScheduleEntry(s, e, 2, false); })[0], 237);
    auto without = Written([&](TStream& s) { WriteScheduleEntry(s, e, 2, true); });
    // List 2 with the flag true gives code 238 and leaves the trigger out.
    EXPECT_EQ(without, Entry(238, e, "SHOW.S8H", false).get());
    EXPECT_EQ(without.size(), 28u + 8u);

    // Token-list and sequence texts travel whole, every byte counted.
    std::string token = Bytes().text("~~~TOKE2").text32("T").u8(0).u8(255).text("\\x").str();
    e.Name = token;
    // A token text is written whole, even though it contains a backslash, and list 1 with the flag
    // true uses code 1 with no trigger.
    EXPECT_EQ(Written([&](TStream& s) { WriteScheduleEntry(s, e, 1, true); }), Entry(1, e, token, false).get());
    TSequence seq;
    seq.Add("C:\\MSG\\A.S8H");
    e.Name = seq.SaveToString();
    EXPECT_EQ(CommandEntryName(e), e.Name);
}

TEST(ScheduleCommands, ContinuousEntriesAreSplit) {
    const TDateTime d1 = EncodeDate(2024, 3, 1);
    struct Piece {
        TDateTime start, end;
        const char *from, *to;
    };
    struct Case {
        TDateTime end;
        std::vector<Piece> pieces;
    } cases[] = {
        {d1, {{d1, d1, "08:00:00", "18:00:00"}}},
        {d1 + 1, {{d1, d1, "08:00:00", "23:59:59"}, {d1 + 1, d1 + 1, "00:00:00", "18:00:00"}}},
        {d1 + 4,
         {{d1, d1, "08:00:00", "23:59:59"},
          {d1 + 4, d1 + 4, "00:00:00", "18:00:00"},
          {d1 + 1, d1 + 3, "00:00:00", "23:59:59"}}},
    };
    for (const Case& c : cases) {
        Scheduledata e = Continuous(d1, c.end);
        std::vector<Scheduledata> pieces = SplitScheduleEntry(e);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].StartDate, c.pieces[i].start) << i;
            EXPECT_EQ(pieces[i].EndDate, c.pieces[i].end) << i;
            EXPECT_EQ(pieces[i].FormatStartTime(), c.pieces[i].from) << i;
            EXPECT_EQ(pieces[i].FormatEndTime(), c.pieces[i].to) << i;
            // Every piece keeps the original weekday mask, name and trigger.
            EXPECT_EQ(pieces[i].Weekdays, e.Weekdays);
            EXPECT_EQ(pieces[i].Name, e.Name);
            EXPECT_EQ(pieces[i].TriggerValue, e.TriggerValue);
        }
    }
    // A daily entry over many days stays one record.
    Scheduledata daily = Continuous(d1, d1 + 10);
    daily.Continuous = 0;
    EXPECT_EQ(SplitScheduleEntry(daily).size(), 1u);

    // The block writes the pieces in the same order.
    ScheduleList list;
    list.Add(Continuous(d1, d1 + 4));
    auto block = Written([&](TStream& s) { WriteScheduleCommand(s, list, 1, false); });
    Bytes expected;
    expected.u8(2);
    // The block is code 2, then each split piece as a code-236 record with the bare name, then the
    // closing 4.
    for (const Scheduledata& p : SplitScheduleEntry(list.Items(0))) {
        auto rec = Entry(236, p, "SHOW.S8H", true).get();
        expected.text(std::string(rec.begin(), rec.end()));
    }
    expected.u8(4);
    EXPECT_EQ(block, expected.get());
}

TEST(ScheduleCommands, OneOffRecordsGolden) {
    EXPECT_EQ(Written([](TStream& s) { WriteDisplayGeometryCommand(s, 640, 480, -10, 20); }),
              Bytes().u8(3).u16(640).u16(480).u16(static_cast<uint16_t>(-10)).u16(20).u8(4).get());
    // A width of 40000 is refused with EConvertError.
    EXPECT_THROW(Written([](TStream& s) { WriteDisplayGeometryCommand(s, 40000, 1, 0, 0); }), EConvertError);
    EXPECT_EQ(Written([](TStream& s) { WriteRunProgramCommand(s, kUpgradeProgramName); }),
              Bytes().u8(9).text32("Boardboot.exe").get());
    // Code 254, then the id as a little-endian uint16: 0x34 before 0x12.
    EXPECT_EQ(Written([](TStream& s) { WriteSignIdCommand(s, 0x1234); }), (std::vector<uint8_t>{254, 0x34, 0x12}));
    for (CommandCode c : {kCmdDeleteUnusedFiles, kCmdReboot, kCmdReportStatus, kCmdDebugMode, kCmdTerminatePlayer})
        EXPECT_EQ(Written([c](TStream& s) { WriteCodeOnlyCommand(s, c); }), std::vector<uint8_t>{c});

    BrightnessSettings bright(EncodeDate(2024, 6, 1));
    auto cmd11 = Written([&](TStream& s) { WriteBrightnessCommand(s, bright); });
    // 569 bytes = the code byte 11 + the 568 bytes of a saved plan, so byte 1 is the plan's first
    // header value, 90.
    ASSERT_EQ(cmd11.size(), 569u);
    EXPECT_EQ(cmd11[0], 11);
    EXPECT_EQ(cmd11[1], 90);

    // The cipher wraps each text in angle brackets, so the expected bytes show where each
    // enciphered password sits.
    auto cipher = [](const std::string& t) { return "<" + t + ">"; };
    EXPECT_EQ(Written([&](TStream& s) { WritePasswordsCommand(s, "old", "", "lim", cipher); }),
              Bytes().u8(14).u8(5).text("<old>").u8(2).text("<>").u8(5).text("<lim>").get());
    // 254 characters plus the two brackets make 256, which a one-byte length cannot hold, so the
    // write raises EWriteError.
    EXPECT_THROW(Written([&](TStream& s) { WritePasswordsCommand(s, std::string(254, 'x'), "", "", cipher); }),
                 EWriteError);
}

TEST(ScheduleCommands, FilePairsGolden) {
    TRenameList pairs;
    pairs.Add("C:\\Movie\\t1.tmp", "D:\\src\\clip.avi");
    auto v = Written([&](TStream& s) {
        WriteFilePairs(s, pairs, [](const std::string&) { return 0x11223344u; });
    });
    std::string path = "C:\\Movie\\t1.tmp";
    // The int32 after code 6 counts the path plus the next six bytes: two single bytes and the
    // int32 from the callback. The target follows as its bare file name "clip.avi".
    EXPECT_EQ(v, Bytes()
                     .u8(6)
                     .i32(static_cast<int32_t>(path.size() + 6))
                     .text(path)
                     .u8(0)
                     .u8(5)
                     .i32(0x11223344)
                     .text32("clip.avi")
                     .get());
}

TEST(ScheduleCommands, ClockRecordGolden) {
    ClockCommand c;
    c.SetTime = true;
    c.Time = EncodeDate(2024, 3, 1) + EncodeTime(12, 0, 0);
    c.SetDate = false;
    c.Date = EncodeDate(2024, 3, 1);
    c.SetZone = true;
    c.Zone.Bias = -60;
    c.Zone.StandardName = u"W. Europe Standard Time";
    c.Zone.DaylightBias = -60;
    auto v = Written([&](TStream& s) { WriteClockCommand(s, c); });
    ASSERT_EQ(static_cast<int64_t>(v.size()), kClockCommandSize);
    Bytes head;
    // The head is 20 bytes: code 8, the time flag, the 8-byte time, the date flag, the 8-byte date
    // and the zone flag. The zone record fills the rest up to kClockCommandSize.
    head.u8(8).u8(1).f64(c.Time).u8(0).f64(c.Date).u8(1);
    EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + 20), head.get());
    EXPECT_EQ(std::vector<uint8_t>(v.begin() + 20, v.end()), c.Zone.ToBytes());
    // The bias is the zone record's first field, exact.
    EXPECT_EQ(std::vector<uint8_t>(v.begin() + 20, v.begin() + 24), Bytes().i32(-60).get());
}

// The composer's command-file writer and the scheduler write the records
// they share with the same bytes.
TEST(ScheduleCommands, SharedRecordsMatchTheComposerWriter) {
    // Runs the given TCommandFile calls and returns the bytes they produced, for comparison with
    // Written.
    auto composer = [](const std::function<void(TCommandFile&)>& write) {
        TCommandFile f;
        write(f);
        return f.Bytes();
    };
    EXPECT_EQ(Written([](TStream& s) { WriteDisplayGeometryCommand(s, 640, 480, -10, 20); }),
              composer([](TCommandFile& f) {
                  f.SetSignWindow(640, 480, -10, 20);
                  f.EndSchedule();
              }));
    EXPECT_EQ(Written([](TStream& s) { WriteHotkeyCommand(s, "C:\\M\\A.S8H", 1); }),
              composer([](TCommandFile& f) { f.PlayFile("C:\\M\\A.S8H", 1); }));
    EXPECT_EQ(Written([](TStream& s) { WriteRunProgramCommand(s, "boardboot.exe"); }),
              composer([](TCommandFile& f) { f.RestartProgram("boardboot.exe"); }));
    EXPECT_EQ(Written([](TStream& s) { WriteSignIdCommand(s, 300); }),
              composer([](TCommandFile& f) { f.SetSoftSignId(300); }));

    Scheduledata e = Continuous(EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 1));
    // The shared entry repeats the continuous entry's fields, with hours 8 and 18 matching its
    // 08:00:00 to 18:00:00 and its name already bare.
    TScheduleEntry shared;
    shared.Weekdays = e.Weekdays;
    shared.StartDate = e.StartDate;
    shared.EndDate = e.EndDate;
    shared.StartHour = 8;
    shared.EndHour = 18;
    shared.Name = "SHOW.S8H";
    shared.TriggerKind = e.TriggerKind;
    shared.TriggerValue = e.TriggerValue;
    ScheduleList list;
    list.Add(e);
    // A list-2 block with the flag true must equal clearing list 2, adding one entry and ending
    // the schedule.
    EXPECT_EQ(Written([&](TStream& s) { WriteScheduleCommand(s, list, 2, true); }), composer([&](TCommandFile& f) {
                  f.ClearPlayList2();
                  f.AddEntryList2(shared);
                  f.EndSchedule();
              }));
    // A single list-1 entry with its trigger must equal AddTriggeredEntryList1.
    EXPECT_EQ(Written([&](TStream& s) { WriteScheduleEntry(s, e, 1, false); }),
              composer([&](TCommandFile& f) { f.AddTriggeredEntryList1(shared); }));
}
