/*
 * Checks that TCommandFile turns each command into exactly the bytes a hand-built Golden stream
 * gives, and that the Codes() of every group built here pass IsValidGroup. Schedule blocks start
 * with a list code, carry entries of the matching list and close with code 4. Single commands
 * stand alone, and file pairs may come before one schedule block. Text that is too long, variable
 * numbers out of range and short zone records throw EWriteError without adding anything.
 * SaveToFolder writes the whole stream as Control.cmd and replaces any earlier one; a group that
 * IsValidGroup rejects leaves the old file as it was.
 */
#include "signlink/command_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/time_zone_info.h"
#include "golden.h"
#include "model/tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(CommandFileTest, ComposerSendForPlayList1) {
    // The folder part of the path is dropped, so the entry carries only "__TEMP__.S8B". List 1
    // puts code 2 before its entry code 1, and code 4 closes the block.
    auto file = TCommandFile::ComposerMessageSend(1, "/some/folder/__TEMP__.S8B");
    auto expected = Golden().u8(2).u8(1).composerEntry("__TEMP__.S8B").u8(4).get();
    EXPECT_EQ(file.Bytes(), expected);
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
}

TEST(CommandFileTest, ComposerSendForPlayList2) {
    // List 2 uses codes 239 and 238 instead. A backslash path loses its folder just as a slash
    // path does.
    auto file = TCommandFile::ComposerMessageSend(2, "C:\\msgs\\HELLO.S8B");
    auto expected = Golden().u8(239).u8(238).composerEntry("HELLO.S8B").u8(4).get();
    EXPECT_EQ(file.Bytes(), expected);
}

TEST(CommandFileTest, ComposerHotkeySendClearsBothLists) {
    // With the third argument set, the list 1 code 2 comes first as well, so both list codes come
    // before the list 2 entry.
    auto file = TCommandFile::ComposerMessageSend(2, "A.S8B", true);
    auto expected = Golden().u8(2).u8(239).u8(238).composerEntry("A.S8B").u8(4).get();
    EXPECT_EQ(file.Bytes(), expected);
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
}

TEST(CommandFileTest, EntryEndTimeIs24Hours) {
    auto bytes = TCommandFile::ComposerMessageSend(1, "X").Bytes();
    // code 2, code 1, weekdays, two doubles, start time: the end time follows.
    const size_t endTime = 1 + 1 + 1 + 16 + 3;
    // The entry ends at hour 24, minute 0, second 0.
    EXPECT_EQ(bytes[endTime], 24);
    EXPECT_EQ(bytes[endTime + 1], 0);
    EXPECT_EQ(bytes[endTime + 2], 0);
}

TEST(CommandFileTest, TriggeredEntriesCarryKindAndValue) {
    TScheduleEntry e;
    e.Weekdays = 0x05;
    e.StartDate = 45000.0;
    e.EndDate = 45010.0;
    e.StartHour = 8;
    e.StartMinute = 30;
    e.EndHour = 17;
    e.EndSecond = 59;
    e.Name = "AD.S8B";
    e.TriggerKind = trgBetween;
    // The lower bound goes in the high 16 bits as two's complement (0xFFFB) and the upper bound in
    // the low 16 bits (0x5A), giving 0xFFFB005A.
    e.TriggerValue = static_cast<int32_t>((uint32_t{0xFFFB} << 16) | 90u);  // between -5 and 90
    TCommandFile file;
    file.ClearPlayList2();
    file.AddTriggeredEntryList2(e);
    file.AddEntryList2(e);
    file.EndSchedule();
    auto entry = [&](Golden& g) -> Golden& {
        return g.u8(0x05).dbl(45000.0).dbl(45010.0).u8(8).u8(30).u8(0).u8(17).u8(0).u8(59).text32("AD.S8B");
    };
    Golden g;
    g.u8(239).u8(237);
    // Code 237 marks the triggered entry, whose layout adds the trigger kind byte (3 for
    // trgBetween) and the 32-bit value. The plain 238 entry that follows has neither, and code 4
    // ends the block.
    entry(g).u8(3).u32(0xFFFB005A);
    g.u8(238);
    entry(g).u8(4);
    EXPECT_EQ(file.Bytes(), g.get());
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
}

// Every single-command file, built by hand from its layout.
struct SingleCase {
    const char* name;
    std::function<void(TCommandFile&)> write;
    std::vector<uint8_t> expected;
};

// Each case pairs a writer call with the bytes it must give. The plain byte lists show 16-bit
// values low byte first, so SoftSignId 0x1234 becomes 0x34, 0x12.
std::vector<SingleCase> SingleCases() {
    TBrightnessLimiter limiter;
    limiter.Enabled = 1;
    limiter.DayMaximum = 90;
    limiter.NightMaximum = 30;
    limiter.NightStartHour = 22;
    limiter.NightStartMinute = 15;
    limiter.NightStartSecond = 5;
    limiter.NightEndHour = 6;
    limiter.NightEndMinute = 45;
    limiter.NightEndSecond = 0;
    limiter.LightThreshold = 0x01020304;
    // Reboot entries are written as given, four bytes each, even when the first byte is 0: the
    // fourth entry keeps 1, 2, 3. The all-zero second entry appears in the golden as u32(0), which
    // is the same four zero bytes.
    std::array<TRebootTime, 4> reboots{{{1, 3, 0, 0}, {0, 0, 0, 0}, {1, 23, 59, 58}, {0, 1, 2, 3}}};
    // On/off entries take seven bytes each, and the value-initialized fourth entry gives seven
    // zeros.
    std::array<TOnOffTime, 4> onOff{{{1, 7, 0, 0, 22, 30, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 2, 3, 4, 5, 6}, {}}};
    std::array<uint8_t, 12> table{{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 255}};

    // RestartProgram shares code 9 with UpdateProgram and adds the program name. An empty MAC is a
    // single 0 length byte, while FormatMacAddress gives the 17-character upper-case colon form. A
    // temperature offset of -4 is written as 0xFFFC.
    return {
        {"DeleteUnused", [](TCommandFile& f) { f.DeleteUnusedFiles(); }, {7}},
        {"UpdateProgram", [](TCommandFile& f) { f.UpdateProgram(); }, {9}},
        {"RestartProgram", [](TCommandFile& f) { f.RestartProgram("boardboot.exe"); },
         Golden().u8(9).text32("boardboot.exe").get()},
        {"Reboot", [](TCommandFile& f) { f.Reboot(); }, {12}},
        {"Passwords", [](TCommandFile& f) { f.SetPasswords("ab", "", "xyz"); },
         Golden().u8(14).text8("ab").text8("").text8("xyz").get()},
        {"BrightnessLimiter", [limiter](TCommandFile& f) { f.SetBrightnessLimiter(limiter); },
         Golden().u8(241).u8(1).u32(90).u32(30).u16(22).u16(15).u16(5).u16(6).u16(45).u16(0).u32(0x01020304).get()},
        {"RebootSchedule", [reboots](TCommandFile& f) { f.SetRebootSchedule(reboots); },
         Golden().u8(242).u32(4).u8(1).u8(3).u8(0).u8(0).u32(0).u8(1).u8(23).u8(59).u8(58).u8(0).u8(1).u8(2).u8(3).get()},
        {"OnOffSchedule", [onOff](TCommandFile& f) { f.SetOnOffSchedule(onOff); },
         Golden().u8(243).u32(4)
             .u8(1).u8(7).u8(0).u8(0).u8(22).u8(30).u8(0)
             .u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0)
             .u8(1).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6)
             .u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).get()},
        {"EraseStorage", [](TCommandFile& f) { f.EraseStorage(); }, {244}},
        {"TemperatureOffset", [](TCommandFile& f) { f.SetTemperatureOffset(-4); }, Golden().u8(245).u16(0xFFFC).get()},
        {"NetworkDialog", [](TCommandFile& f) { f.SetNetwork("192.168.1.20", "255.255.255.0", "192.168.1.1", ""); },
         Golden().u8(248).text8("192.168.1.20").text8("255.255.255.0").text8("192.168.1.1").u8(0).get()},
        {"MacDialog", [](TCommandFile& f) { f.SetNetwork("", "", "", FormatMacAddress({0x00, 0x1A, 0x2b, 0xC3, 0x04, 0xFF})); },
         Golden().u8(248).u8(0).u8(0).u8(0).u8(17).bytes("00:1A:2B:C3:04:FF").get()},
        {"AutoBrightness", [](TCommandFile& f) { f.AutoBrightness(); }, {249}},
        {"BrightnessTable", [table](TCommandFile& f) { f.SetBrightnessTable(table); },
         {250, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 255}},
        {"Brightness", [](TCommandFile& f) { f.SetBrightness(100); }, {251, 100}},
        {"LedDebug", [](TCommandFile& f) { f.SwitchLedDebug(); }, {252}},
        {"SoftSignId", [](TCommandFile& f) { f.SetSoftSignId(0x1234); }, {254, 0x34, 0x12}},
        {"PlayFile", [](TCommandFile& f) { f.PlayFile("C:\\MSG\\HOT1.S8B"); },
         Golden().u8(5).text32("C:\\MSG\\HOT1.S8B").u32(1).get()},
    };
}

// Each case runs on a fresh file, so Bytes() holds that one command and Codes() that one code,
// which must be a valid group on its own.
TEST(CommandFileTest, SingleCommandsMatchTheirLayout) {
    for (const auto& c : SingleCases()) {
        SCOPED_TRACE(c.name);
        TCommandFile file;
        c.write(file);
        EXPECT_EQ(file.Bytes(), c.expected);
        EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
    }
}

TEST(CommandFileTest, LimiterIs26Bytes) {
    TCommandFile file;
    // Code, enable byte, two 32-bit maxima, six 16-bit time fields and the 32-bit threshold make
    // 1+1+4+4+12+4 = 26 bytes, whatever the field values.
    file.SetBrightnessLimiter(TBrightnessLimiter{});
    EXPECT_EQ(file.Bytes().size(), 26u);
}

TEST(CommandFileTest, NetworkCommandLength) {
    TCommandFile file;
    file.SetNetwork("10.0.0.5", "255.0.0.0", "10.0.0.1", "");
    // Each address is a one-byte length plus its characters (8, 9 and 8 here), and the empty MAC
    // is only its zero length byte: 1+9+10+9+1 = 30.
    EXPECT_EQ(file.Bytes().size(), 1u + (1 + 8) + (1 + 9) + (1 + 8) + 1);
    EXPECT_EQ(file.Bytes().back(), 0);
}

TEST(CommandFileTest, TooLongTextIsRefusedWithoutLeavingBytes) {
    TCommandFile file;
    // 256 characters do not fit a one-byte length, so the call throws. The empty Bytes() and
    // Codes() afterwards show that nothing of a refused command is appended.
    EXPECT_THROW(file.SetNetwork(std::string(256, '1'), "", "", ""), EWriteError);
    EXPECT_THROW(file.SetPasswords("", "", std::string(300, 'p')), EWriteError);
    EXPECT_TRUE(file.Bytes().empty());
    EXPECT_TRUE(file.Codes().empty());
}

TEST(CommandFileTest, SignSizeIsFollowedBySignType) {
    TCommandFile file;
    // Setting the size writes two commands: 247 with width and height, then 246 with the type
    // word. The pair is a valid group, while either one alone is not.
    file.SetSignSize(160, 3, SignTypeWord(250, true));
    EXPECT_EQ(file.Bytes(), Golden().u8(247).u32(160).u32(3).u8(246).u32(0x20000).get());
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
}

TEST(CommandFileTest, SignTypeWords) {
    // The three types 255, 250 and 251 map to 0, 1 and 2 without the flag and to 0x10000, 0x20000
    // and 0x40000 with it.
    EXPECT_EQ(SignTypeWord(255, false), 0u);
    EXPECT_EQ(SignTypeWord(250, false), 1u);
    EXPECT_EQ(SignTypeWord(251, false), 2u);
    EXPECT_EQ(SignTypeWord(255, true), 0x10000u);
    EXPECT_EQ(SignTypeWord(250, true), 0x20000u);
    EXPECT_EQ(SignTypeWord(251, true), 0x40000u);
}

TEST(CommandFileTest, SignWindowIsFourValuesThenEnd) {
    TCommandFile file;
    file.SetSignWindow(192, 32, -4, 10);
    file.EndSchedule();
    // 3, int16 width, height, left, top, then code 4 right behind them.
    EXPECT_EQ(file.Bytes(), Golden().u8(3).u16(192).u16(32).u16(0xFFFC).u16(10).u8(4).get());
    // Nine bytes for the window command (the code plus four int16 values) and one for the end
    // code; a left value of -4 is 0xFFFC.
    EXPECT_EQ(file.Bytes().size(), 9u + 1u);
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
}

TEST(CommandFileTest, FilePairs) {
    TCommandFile file;
    // The 32-bit count after code 6 covers the path, its zero byte, the byte 5 and the four-byte
    // value: 10+1+1+4 = 16, or 6 for an empty path. The name follows outside the count.
    file.AddFilePair("D:\\S\\A.S8B", 0x5A3B1C20, "A.S8B");
    file.AddFilePair("", 0, "");
    auto expected = Golden()
                        .u8(6).u32(10 + 6).bytes("D:\\S\\A.S8B").u8(0).u8(5).u32(0x5A3B1C20).text32("A.S8B")
                        .u8(6).u32(6).u8(0).u8(5).u32(0).text32("")
                        .get();
    EXPECT_EQ(file.Bytes(), expected);
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
}

TEST(CommandFileTest, GlobalVariablesFileWithEmptyValuesIs300Bytes) {
    TCommandFile file;
    // Each variable command is 15 bytes (code, 16-bit number, 32-bit length of the empty text,
    // 64-bit value), so twenty of them make 300 bytes and variable n starts at (n-1)*15.
    for (uint16_t n = 1; n <= 20; ++n) file.SetGlobalVariable(n, "", 0x00FFFFFF00000000LL);
    ASSERT_EQ(file.Bytes().size(), 300u);
    for (uint16_t n = 1; n <= 20; ++n) {
        const size_t at = (n - 1) * 15u;
        EXPECT_EQ(file.Bytes()[at], 253);
        EXPECT_EQ(file.Bytes()[at + 1] | (file.Bytes()[at + 2] << 8), n);
    }
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
    TCommandFile one;
    one.SetGlobalVariable(7, "Hi", 0x0000FF0000112233LL);
    EXPECT_EQ(one.Bytes(), Golden().u8(253).u16(7).text32("Hi").u64(0x0000FF0000112233ULL).get());
    // Only numbers 1 to 20 are taken; both 0 and 21 throw.
    EXPECT_THROW(one.SetGlobalVariable(21, "", 0), EWriteError);
    EXPECT_THROW(one.SetGlobalVariable(0, "", 0), EWriteError);
}

TEST(CommandFileTest, SetClockWithZoneRecord) {
    TimeZoneInformation zone;
    zone.Bias = -60;
    zone.StandardName = u"W. Europe Standard Time";
    zone.DaylightBias = -60;
    const auto record = zone.ToBytes();
    ASSERT_EQ(record.size(), 172u);
    TCommandFile file;
    file.SetClock(true, 0.5, false, 45000.0, true, zone);
    EXPECT_EQ(file.Bytes(), Golden().u8(8).u8(1).dbl(0.5).u8(0).dbl(45000.0).u8(1).bytes(record).get());
    EXPECT_EQ(file.Bytes().size(), 1u + 1 + 8 + 1 + 8 + 1 + 172);
    // The bias is the first field of the record, little-endian.
    EXPECT_EQ(file.Bytes()[20], 0xC4);
    // Offset 20 lies past code, flag, double, flag, double and flag (1+1+8+1+8+1). A bias of -60
    // is 0xFFFFFFC4, so bytes 20 and 23 read 0xC4 and 0xFF.
    EXPECT_EQ(file.Bytes()[23], 0xFF);
    EXPECT_TRUE(TCommandFile::IsValidGroup(file.Codes()));
    // A 171-byte record is one byte short of the 172 the command carries, so it is refused.
    EXPECT_THROW(file.SetClock(true, 0, true, 0, true, std::vector<uint8_t>(171)), EWriteError);
}

TEST(CommandFileTest, GroupRules) {
    using V = std::vector<uint8_t>;
    // Rejected: an empty group, a single command repeated, a single command followed by code 4, a
    // lone 247 or 246, a window without its end code, and 19 variables where the test above builds
    // 20.
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{12, 12}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{241, 4}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{5, 5}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{247}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{246}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{3}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V(19, 253)));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{2, 1}));       // no end code
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{2, 238, 4}));  // entry of the other list
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{239, 1, 4}));
    // Nothing may follow the end code 4, and an entry code needs its list code before it.
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{2, 1, 4, 12}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{1, 4}));
    // A list code may close at once. 236 joins 1 in a list 1 block, 237 joins 238 in a list 2
    // block, and both list codes may start one block.
    EXPECT_TRUE(TCommandFile::IsValidGroup(V{2, 4}));
    EXPECT_TRUE(TCommandFile::IsValidGroup(V{2, 1, 236, 1, 4}));
    EXPECT_TRUE(TCommandFile::IsValidGroup(V{239, 238, 237, 4}));
    EXPECT_TRUE(TCommandFile::IsValidGroup(V{2, 239, 1, 4}));
    // Local mode: the file pairs, then one schedule block.
    EXPECT_TRUE(TCommandFile::IsValidGroup(V{6, 6, 2, 236, 4}));
    EXPECT_TRUE(TCommandFile::IsValidGroup(V{6, 239, 4}));
    // File pairs still need a complete schedule block after them, may not come before a single
    // command, and may not follow the block.
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{6, 2, 1}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{6, 12}));
    EXPECT_FALSE(TCommandFile::IsValidGroup(V{2, 4, 6}));
}

TEST(CommandFileTest, SavesWholeFileAndRefusesMixedGroups) {
    TTempFolder dir;
    auto send = TCommandFile::ComposerMessageSend(1, "A.S8B");
    send.SaveToFolder(dir.Path());
    // The whole stream is written to one file named Control.cmd in the folder.
    EXPECT_EQ(ReadWholeFile(dir.Path() + "Control.cmd"), send.Bytes());

    // The next write replaces the file.
    TCommandFile reboot;
    reboot.Reboot();
    reboot.SaveToFolder(dir.Path());
    EXPECT_EQ(ReadWholeFile(dir.Path() + "Control.cmd"), std::vector<uint8_t>{12});

    // A group that may not go into one file leaves the old file alone.
    TCommandFile mixed;
    mixed.Reboot();
    mixed.SetBrightness(50);
    EXPECT_THROW(mixed.SaveToFolder(dir.Path()), Exception);
    EXPECT_EQ(ReadWholeFile(dir.Path() + "Control.cmd"), std::vector<uint8_t>{12});
    // The count of one file shows the refused save created no other file on the way.
    EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
}

TEST(CommandFileTest, UnwritableFolderRaisesAndSendsNothing) {
    TCommandFile reboot;
    reboot.Reboot();
    // A folder that does not exist shows up as EWriteError.
    EXPECT_THROW(reboot.SaveToFolder("/nonexistent-folder-for-test/"), EWriteError);
}

}  // namespace
