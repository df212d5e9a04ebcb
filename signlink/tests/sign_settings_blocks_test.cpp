// Settings copies, sign answers and commands of the on/off, reboot,
// limiter, brightness-table, network, MAC, firmware and global-variable
// dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "golden.h"
#include "model/tests/temp_folder.h"
#include "signlink/command_file.h"
#include "signlink/connection_checks.h"
#include "signlink/global_variables.h"
#include "signlink/sign_network.h"
#include "signlink/sign_schedules.h"
#include "signlink/sign_utils.h"

namespace {

// Each test gets a fresh temporary folder with a signcomposer.ini inside it. dir_ is declared
// before ini_, so it is built first; ini_'s initialiser calls dir_.File and needs that order.
class SettingsTest : public ::testing::Test {
protected:
    TTempFolder dir_;
    TIniFile ini_{dir_.File("signcomposer.ini")};
};

// On an empty ini every reader falls back to its default: all on/off rows zero, the limiter off
// with maximums 100 and 80, night from 18:00:00 to 06:00:00, threshold 200, and twelve brightness
// cells at 100.
TEST_F(SettingsTest, MissingKeysGiveTheDefaults) {
    const TOnOffTimes onOff = ReadOnOffSetting(ini_);
    for (const TOnOffTime& t : onOff) EXPECT_EQ(t.Enabled + t.OnHour + t.OffHour, 0);
    const TLimiterSettings limiter = ReadLimiterSetting(ini_);
    EXPECT_FALSE(limiter.enabled);
    EXPECT_EQ(limiter.dayMaximum, 100);
    EXPECT_EQ(limiter.nightMaximum, 80);
    int h, m, s;
    // SplitTimeOfDay breaks the stored time-of-day value into hours, minutes and seconds, so the
    // default can be compared as text.
    SplitTimeOfDay(limiter.nightStart, h, m, s);
    EXPECT_EQ(Format("%02d:%02d:%02d", h, m, s), "18:00:00");
    SplitTimeOfDay(limiter.nightEnd, h, m, s);
    EXPECT_EQ(Format("%02d:%02d:%02d", h, m, s), "06:00:00");
    EXPECT_EQ(limiter.sensorThreshold, 200);
    EXPECT_EQ(ReadBrightnessTableSetting(ini_), (TBrightnessTable{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
}

// The copy is hex of a four-byte little-endian count, always 4 even with one row set, then four
// seven-byte rows: 4 + 4 * 7 = 32 bytes, 64 hex digits. Row 0 is seven zero bytes, row 1 is the
// entry below, and rows 2 and 3 are fourteen zero bytes.
TEST_F(SettingsTest, OnOffAndRebootCopiesAreHexOfCountAndEntries) {
    TOnOffTimes onOff{};
    // Field order in a row: enabled, on hour, minute, second, then off hour, minute, second. The
    // 15 here is the OffMinute read back below.
    onOff[1] = {1, 7, 30, 0, 22, 15, 5};
    WriteOnOffSetting(ini_, onOff);
    const std::string hex = ini_.ReadString("SIGN", "ScheduleOnOff", "");
    EXPECT_EQ(hex, BytesToHex(Golden().u32(4).bytes(std::string(7, '\0')).u8(1).u8(7).u8(30).u8(0).u8(22).u8(15).u8(5)
                                  .bytes(std::string(14, '\0')).get()));
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(0, 8), "04000000");
    // A second TIniFile opened on the same file name reads row 1 back.
    TIniFile again(ini_.FileName());
    EXPECT_EQ(ReadOnOffSetting(again)[1].OffMinute, 15);

    // Reboot rows are four bytes: enabled, hour, minute, second. Count 4 and three zero rows give
    // 24 zeros, then row 3 is enabled at 03:00:00.
    TRebootTimes reboot{};
    reboot[3] = {1, 3, 0, 0};
    WriteRebootSetting(ini_, reboot);
    const std::string r = ini_.ReadString("SIGN", "ScheduleReboot", "");
    EXPECT_EQ(r, "04000000" + std::string(24, '0') + "01030000");
}

// A count above four is refused whether the rows are short (five present) or complete (six
// present); the first four are never taken.
TEST(SignAnswersTest, CountsAboveFourAndShortBlocks) {
    // Six entries announced, five there: refused, not the first four.
    std::vector<uint8_t> six = Golden().u32(6).get();
    for (uint8_t i = 1; i <= 5; ++i) six.insert(six.end(), {1, i, 0, 0});
    EXPECT_THROW(static_cast<void>(RebootTimesFromAnswer(six)), EConvertError);
    // All six announced rows are now present, and the answer is still refused because the count is
    // above four.
    six.insert(six.end(), {1, 6, 0, 0});
    EXPECT_THROW(static_cast<void>(RebootTimesFromAnswer(six)), EConvertError);
    // Two announced, one there.
    EXPECT_THROW(static_cast<void>(OnOffTimesFromAnswer(Golden().u32(2).u8(1).u8(6).u8(0).u8(0).u8(20).u8(0).u8(0).get())),
                 EConvertError);
    // Two bytes cannot hold the four-byte count.
    EXPECT_THROW(static_cast<void>(OnOffTimesFromAnswer({1, 0})), EConvertError);
}

// The answers as the dialogs read them: whole, at most the dialog's four
// rows, every time a time of day; anything else is refused and named.
TEST(SignAnswersTest, OnOffAndRebootAnswersReadWholeOrNotAtAll) {
    // Count 2: row 0 is enabled from 06:00:00 to 20:00:00, and row 1 is disabled, on 23:59:59 and
    // off 00:00:00.
    const std::vector<uint8_t> onOff = Golden().u32(2).u8(1).u8(6).u8(0).u8(0).u8(20).u8(0).u8(0)
                                           .u8(0).u8(23).u8(59).u8(59).u8(0).u8(0).u8(0).get();
    const TOnOffTimes o = OnOffTimesFromAnswer(onOff);
    EXPECT_EQ(o[0].OffHour, 20);
    EXPECT_EQ(o[1].OnSecond, 59);
    // Rows the answer does not announce stay zero.
    EXPECT_EQ(o[2].Enabled + o[3].Enabled, 0);
    const std::vector<uint8_t> reboot = Golden().u32(1).u8(1).u8(3).u8(15).u8(0).get();
    EXPECT_EQ(RebootTimesFromAnswer(reboot)[0].Minute, 15);
    // A count of zero reads as every row disabled.
    EXPECT_EQ(RebootTimesFromAnswer(Golden().u32(0).get())[0].Enabled, 0);

    // Builds an answer from a count and n copies of one row, so the count and the rows actually
    // present can disagree.
    const auto entries = [](uint32_t count, std::vector<uint8_t> entry, size_t n) {
        std::vector<uint8_t> out = Golden().u32(count).get();
        for (size_t i = 0; i < n; ++i) out.insert(out.end(), entry.begin(), entry.end());
        return out;
    };
    const std::vector<uint8_t> goodOnOff{1, 6, 0, 0, 20, 0, 0}, goodReboot{1, 3, 0, 0};
    struct Case {
        std::vector<uint8_t> bytes;
        bool onOffRecord;
        const char* named;
    };
    // Each case's named text must appear in the exception message.
    std::vector<Case> cases = {
        {{1, 0}, true, "not even a count"},
        {entries(6, goodOnOff, 6), true, "the sign holds 6 on/off times"},
        {entries(6, goodReboot, 6), false, "the sign holds 6 reboot times"},
        {entries(2, goodOnOff, 1), true, "announces 2"},
        {entries(1, goodReboot, 2), false, "announces 1"},
        {entries(0xFFFFFFFFu, goodReboot, 1), false, "announces 4294967295"},
    };
    // Every time field at its first value out of range, in the last row.
    for (size_t field = 1; field < goodOnOff.size(); ++field) {
        // Row 4 starts after the four-byte count and three seven-byte rows, at byte 25. Fields 1
        // and 4 are hours and get 24; the rest are minutes or seconds and get 60. For example,
        // field 5 lands on byte 30 as an off minute of 60.
        std::vector<uint8_t> bytes = entries(4, goodOnOff, 4);
        bytes[4 + 3 * 7 + field] = field % 3 == 1 ? 24 : 60;
        cases.push_back({bytes, true, field < 4 ? "on/off time 4, ON" : "on/off time 4, OFF"});
    }
    for (size_t field = 1; field < goodReboot.size(); ++field) {
        // Reboot row 4 starts at 4 + 3 * 4 = 16. Field 1 is the hour (24); fields 2 and 3 get 60.
        std::vector<uint8_t> bytes = entries(4, goodReboot, 4);
        bytes[4 + 3 * 4 + field] = field == 1 ? 24 : 60;
        cases.push_back({bytes, false, "reboot time 4"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            if (c.onOffRecord)
                static_cast<void>(OnOffTimesFromAnswer(c.bytes));
            else
                static_cast<void>(RebootTimesFromAnswer(c.bytes));
            // Reaching this line means the reader accepted bytes it should have refused.
            ADD_FAILURE() << "read";
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// A settings copy that does not read whole gives the defaults, never other
// times than were sent.
TEST_F(SettingsTest, DamagedOnOffAndRebootCopiesGiveTheDefaults) {
    // The on/off copy has an on hour of 30 and an off minute of 75, and the reboot copy is
    // likewise not readable whole. Both readers must then give the zero defaults, not the times
    // that were sent.
    ini_.WriteString("SIGN", "ScheduleOnOff", BytesToHex(Golden().u32(1).u8(1).u8(30).u8(0).u8(0).u8(8).u8(75).u8(0).get()));
    ini_.WriteString("SIGN", "ScheduleReboot", "0100000001190000");
    EXPECT_EQ(ReadOnOffSetting(ini_)[0].OnHour, 0);
    EXPECT_EQ(ReadRebootSetting(ini_)[0].Hour, 0);
}

TEST_F(SettingsTest, LimiterBlockGoldenBytesAndAnswer) {
    TLimiterSettings l;
    l.enabled = true;
    l.dayMaximum = 90;
    l.nightMaximum = 40;
    l.nightStart = TimeOfDay(19, 30, 0);
    l.nightEnd = TimeOfDay(5, 0, 0);
    l.sensorThreshold = 300;
    // Settings bytes: the enabled byte plus three zero bytes, day and night maximums, a zero word,
    // night start and end as doubles, the threshold and a zero word. That is 4+4+4+4+8+8+4+4 = 40
    // bytes, hence 80 hex digits below.
    const auto golden = Golden().u8(1).u8(0).u8(0).u8(0).u32(90).u32(40).u32(0).dbl(l.nightStart).dbl(l.nightEnd)
                            .u32(300).u32(0).get();
    EXPECT_EQ(LimiterToBytes(l), golden);
    WriteLimiterSetting(ini_, l);
    EXPECT_EQ(ini_.ReadString("SIGN", "BrightnessLimiter", "").size(), 80u);
    EXPECT_EQ(ReadLimiterSetting(TIniFile(ini_.FileName())), l);

    // The sign's answer has its own layout: one enabled byte, two u32 maximums, six u16 hours,
    // minutes and seconds, then the u32 threshold, 25 bytes in all. The day maximum sits at 1, the
    // night maximum at 5, the start at 9, the end at 15 and the threshold at 21.
    const auto answer = Golden().u8(1).u32(90).u32(40).u16(19).u16(30).u16(0).u16(5).u16(0).u16(0).u32(300).get();
    TLimiterSettings read;
    ASSERT_TRUE(LimiterFromAnswer(answer, read));
    EXPECT_EQ(read, l);
    std::vector<uint8_t> longer = answer;
    longer.push_back(0);
    // An answer one byte longer than 25 makes the reader return false rather than throw.
    EXPECT_FALSE(LimiterFromAnswer(longer, read));
    // A night start or end that is no time of day cannot be read.
    const auto time = [](int h, int m, int s) { return Golden().u16(h).u16(m).u16(s).get(); };
    // Each of the two time positions gets four bad times in turn. 24:00:00 is already refused,
    // while 23:59:59 is accepted further down.
    for (size_t at : {size_t{9}, size_t{15}})
        for (const auto& bad : {time(24, 0, 0), time(30, 0, 0), time(23, 60, 0), time(23, 59, 60)}) {
            std::vector<uint8_t> wrong = answer;
            std::copy(bad.begin(), bad.end(), wrong.begin() + static_cast<long>(at));
            // The failure message carries the offset and the hour, so a failing case can be told
            // apart.
            EXPECT_THROW(static_cast<void>(LimiterFromAnswer(wrong, read)), EConvertError) << at << " " << int(bad[0]);
        }
    // Every field outside what the dialog can show: refused and named, not clamped.
    const struct {
        size_t at;
        std::vector<uint8_t> value;
        const char* named;
    } fields[] = {
        {0, {2}, "enabled"},
        {1, Golden().u32(0).get(), "day time maximum"},
        {1, Golden().u32(101).get(), "day time maximum"},
        {1, Golden().u32(0xFFFFFFFFu).get(), "day time maximum"},
        {5, Golden().u32(0).get(), "night time maximum"},
        {5, Golden().u32(150).get(), "night time maximum"},
        {21, Golden().u32(0).get(), "sensor threshold"},
        {21, Golden().u32(10001).get(), "sensor threshold"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.named);
        std::vector<uint8_t> wrong = answer;
        std::copy(f.value.begin(), f.value.end(), wrong.begin() + static_cast<long>(f.at));
        try {
            static_cast<void>(LimiterFromAnswer(wrong, read));
            ADD_FAILURE() << "read";
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(f.named), std::string::npos) << e.what();
        }
    }
    // The outermost values that must still read: disabled, day maximum 1, night maximum 100,
    // window 00:00:00 to 23:59:59, threshold 10000.
    const auto edges = Golden().u8(0).u32(1).u32(100).u16(0).u16(0).u16(0).u16(23).u16(59).u16(59).u32(10000).get();
    ASSERT_TRUE(LimiterFromAnswer(edges, read));
    EXPECT_EQ(read.sensorThreshold, 10000);
    // Only the night end changes, to the latest time of day.
    std::vector<uint8_t> latest = answer;
    const auto last = time(23, 59, 59);
    std::copy(last.begin(), last.end(), latest.begin() + 15);
    ASSERT_TRUE(LimiterFromAnswer(latest, read));
    EXPECT_EQ(read.nightEnd, TimeOfDay(23, 59, 59));

    // The limiter command is code 241 followed by exactly the 25 answer bytes, so the command and
    // the answer share one layout.
    TCommandFile file;
    file.SetBrightnessLimiter(LimiterCommand(l));
    EXPECT_EQ(file.Bytes(), Golden().u8(241).bytes(answer).get());
}

TEST(LimiterRulesTest, NightWindowAndMaximum) {
    // For these inputs, a night start of 08:00 becomes 20:00 while 21:00 is kept, and a night end
    // of 20:00 becomes 08:00 while 05:00 is kept. LimitNightMaximum gives the smaller of its two
    // values in both cases.
    EXPECT_DOUBLE_EQ(AdjustNightStart(TimeOfDay(8, 0, 0)), TimeOfDay(20, 0, 0));
    EXPECT_DOUBLE_EQ(AdjustNightStart(TimeOfDay(21, 0, 0)), TimeOfDay(21, 0, 0));
    EXPECT_DOUBLE_EQ(AdjustNightEnd(TimeOfDay(20, 0, 0)), TimeOfDay(8, 0, 0));
    EXPECT_DOUBLE_EQ(AdjustNightEnd(TimeOfDay(5, 0, 0)), TimeOfDay(5, 0, 0));
    EXPECT_EQ(LimitNightMaximum(90, 70), 70);
    EXPECT_EQ(LimitNightMaximum(50, 70), 50);
}

TEST(BrightnessTableTest, Cells) {
    uint8_t v = 0;
    // "150" is clamped to 100, "AUTO" stands for 255 both ways, and empty text is refused. Slot 11
    // is 22:00 - 23:59, the last of the twelve two-hour slots in the default table.
    EXPECT_TRUE(BrightnessCellValue("150", v));
    EXPECT_EQ(v, 100);
    EXPECT_TRUE(BrightnessCellValue("AUTO", v));
    EXPECT_EQ(v, 255);
    EXPECT_FALSE(BrightnessCellValue("", v));
    EXPECT_EQ(BrightnessCellText(255), "AUTO");
    EXPECT_EQ(BrightnessSlotLabel(11), "22:00 - 23:59");
}

TEST(NetworkTest, AddressTexts) {
    const std::pair<const char*, bool> cases[] = {
        {"192.168.0.256", false}, {"192.168.0", false}, {"192.168..1", false}, {"010.001.000.099", true},
        {"1.2.3.4.5", false},     {" 1.2.3.4", false},  {"255.255.255.0", true}, {"1.2.3.", false},
        // The sign takes one to three digits a group.
        {"192.168.0.0077", false}, {"0000.1.2.3", false}, {"192.168.0.077", true}, {"0.0.0.0", true}};
    for (auto& c : cases) EXPECT_EQ(IsValidIpText(c.first), c.second) << c.first;
    TNetSettings net;
    // Default settings pass. An empty field gives the blank message, and a bad gateway text gives
    // its own message.
    EXPECT_EQ(CheckNetSettings(net), "");
    net.netmask = "";
    EXPECT_EQ(CheckNetSettings(net), "Please don't leave blank for these settings!!");
    net.netmask = "255.255.255.0";
    net.gateway = "1.2.3.999";
    EXPECT_EQ(CheckNetSettings(net), "Invalid Gateway value!!");
    // Netmask and gateway must be able to reach each other.
    const char* outside = "The gateway must be another address in the sign's network (its IP address and netmask)!!";
    struct TCase {
        const char *ip, *netmask, *gateway, *problem;
    };
    for (const TCase& c : {TCase{"192.168.0.250", "255.0.255.0", "192.168.0.1", "Invalid Netmask value!!"},
                           TCase{"192.168.0.250", "0.255.255.255", "192.168.0.1", "Invalid Netmask value!!"},
                           TCase{"192.168.0.250", "255.255.255.0", "192.168.1.1", outside},
                           TCase{"010.001.000.099", "255.255.255.0", "192.168.0.1", outside},
                           TCase{"192.168.0.250", "255.255.255.0", "192.168.0.250", outside},
                           TCase{"192.168.0.250", "255.255.255.255", "192.168.0.1", outside},
                           TCase{"192.168.0.250", "255.255.254.0", "192.168.1.1", ""},
                           TCase{"10.1.2.3", "255.0.0.0", "010.200.0.1", ""},
                           TCase{"10.1.2.3", "0.0.0.0", "172.16.0.1", ""}}) {
        net.ip = c.ip;
        net.netmask = c.netmask;
        net.gateway = c.gateway;
        EXPECT_EQ(CheckNetSettings(net), c.problem) << c.ip << " " << c.netmask << " " << c.gateway;
    }
}

TEST(NetworkTest, MacSteps) {
    TMacAddress mac{};
    // Stepping carries between bytes, so ...34:FF + 1 gives ...35:00. Only the last three bytes
    // change: FF:FF:FF + 1 wraps to 00:00:00 under the same 02:4C:19, and stepping down wraps the
    // other way.
    ASSERT_TRUE(ParseMacAddress("02:4C:19:12:34:FF", mac));
    EXPECT_EQ(FormatMacAddress(StepMacAddress(mac, 1)), "02:4C:19:12:35:00");
    EXPECT_EQ(FormatMacAddress(StepMacAddress(kDefaultMac, -1)), "02:4C:19:FF:FF:FF");
    ASSERT_TRUE(ParseMacAddress("02:4C:19:FF:FF:FF", mac));
    EXPECT_EQ(FormatMacAddress(StepMacAddress(mac, 1)), "02:4C:19:00:00:00");
    EXPECT_FALSE(ParseMacAddress("02:4C:19:12:34", mac));
    TCommandFile file;
    // Empty texts leave only the MAC: code 248, a zero length for each of the three empty texts,
    // then length 17 and the MAC's 17 characters.
    file.SetNetwork("", "", "", "02:4C:19:12:35:00");
    EXPECT_EQ(file.Bytes(), Golden().u8(248).u8(0).u8(0).u8(0).u8(17).bytes("02:4C:19:12:35:00").get());
}

TEST(NetworkTest, DisplayModesAndSignVersions) {
    // 769 is 0x0301: record bytes 40 and 41 form the mode as a little-endian 16-bit value. The
    // kernel text starts at 0; the player text starts at 20 and fills all 20 bytes with no
    // terminator, so it is read to its field's width.
    EXPECT_EQ(DisplayModeName(769), "R4G4_L1");
    EXPECT_EQ(DisplayModeName(1793), "RGB24");
    EXPECT_EQ(DisplayModeName(0), "UNKNOWN");
    std::vector<uint8_t> record(kSignInfoRecordSize, 0);
    std::memcpy(record.data(), "4.19.2", 6);
    std::memcpy(record.data() + 20, "1.930 player name xx", 20);  // fills its field
    record[40] = 0x01;
    record[41] = 0x03;
    const TSignVersions v = SignVersionsFromRecord(record.data());
    EXPECT_EQ(v.kernel, "4.19.2");
    EXPECT_EQ(v.player, "1.930 player name xx");
    EXPECT_EQ(v.mode, 769);
}

TEST(FirmwareTest, PackageIsReadCheckedAndCopied) {
    TTempFolder dir;
    const std::vector<uint8_t> payload(25000, 0x5A);
    const uint32_t crc = ComputeCrc32(payload.data(), payload.size());
    // Package layout: payload, its CRC-32, three texts each with a 32-bit length prefix, then the
    // payload size last.
    const auto golden = Golden().bytes(payload).u32(crc).text32("R4G4").text32("4.19").text32("1.930").u32(25000).get();
    EXPECT_EQ(BuildFirmwarePackage(payload, "R4G4", "4.19", "1.930"), golden);
    const std::string path = dir.Write("fw.bin", golden);
    TFirmwarePackage p;
    ASSERT_EQ(ReadFirmwarePackage(path, p), TFirmwareRead::Ok);
    EXPECT_EQ(p.payloadSize, 25000u);
    EXPECT_EQ(p.mode, "R4G4");
    EXPECT_EQ(p.kernel, "4.19");
    EXPECT_EQ(p.player, "1.930");
    // Only the first payloadSize bytes go to the update archive, which ends up equal to the
    // payload.
    ASSERT_TRUE(CopyFirmwarePayload(path, p.payloadSize, dir.File(kUpdateArchiveName)));
    EXPECT_EQ(TTempFolder::Read(dir.File(kUpdateArchiveName)), payload);

    // A missing file is an OpenError, kept apart from the FormatError cases below.
    EXPECT_EQ(ReadFirmwarePackage(dir.File("none.bin"), p), TFirmwareRead::OpenError);
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"crc", Golden().bytes(payload).u32(crc ^ 1).text32("a").text32("b").text32("c").u32(25000).get()},
        {"length beyond the file", Golden().bytes(payload).u32(crc).text32("a").text32("b").text32("c").u32(90000).get()},
        {"text beyond the end", Golden().bytes(payload).u32(crc).text32("a").text32("b").u32(500).bytes("c").u32(25000).get()},
        {"tiny", Golden().u32(0).get()},
    };
    // Refused in turn: a CRC off by one bit, a payload size past the file, a text length (500)
    // past the file's end, and a four-byte file. All cases are written to the same name, each
    // replacing the last.
    for (const Bad& b : bad) EXPECT_EQ(ReadFirmwarePackage(dir.Write("bad.bin", b.bytes), p), TFirmwareRead::FormatError) << b.what;
}

// The update's archive from an earlier update stays whole when a copy over
// it fails: the new bytes take its place only once they are all there.
TEST(FirmwareTest, FailedCopyLeavesTheArchiveBefore) {
    TTempFolder dir;
    const std::vector<uint8_t> before(3000, 0x11);
    const std::string archive = dir.Write(kUpdateArchiveName, before);
    const std::string package = dir.Write("fw.bin", std::vector<uint8_t>(25000, 0x5A));
    struct Case {
        const char* what;
        std::string path;
        uint32_t payloadSize;
    } cases[] = {
        {"the package ends before the payload", package, 40000},
        {"the package ends within the last piece", package, 25001},
        {"no package", dir.File("none.bin"), 100},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CopyFirmwarePayload(c.path, c.payloadSize, archive)) << c.what;
        EXPECT_EQ(TTempFolder::Read(archive), before) << c.what;
        // After each failure only the old archive and fw.bin remain, so no partial or temporary
        // file is left behind.
        std::vector<std::string> names = ListFolder(dir.Path());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{kUpdateArchiveName, "fw.bin"})) << c.what;
    }
    // Copying 20000 of the 25000 bytes succeeds and replaces the 3000-byte archive.
    ASSERT_TRUE(CopyFirmwarePayload(package, 20000, archive));
    EXPECT_EQ(TTempFolder::Read(archive), std::vector<uint8_t>(20000, 0x5A));
}

TEST(NetworkTest, ArpCacheIsClearedOnlyWhenPermitted) {
    std::vector<std::string> ran;
    std::vector<std::string> logged;
    // Stands in for the program runner: it records the program and its separate arguments and
    // reports success without running anything.
    auto runner = [&](const std::string& program, const std::vector<std::string>& args) {
        ran.push_back(program);
        for (const auto& a : args) ran.push_back(a);
        return true;
    };
    const bool ok = ClearArpEntry("192.168.0.250", [&](const std::string& l) { logged.push_back(l); }, runner);
    // When permitted, the flush runs as the program ip with separate arguments. Otherwise nothing
    // runs and exactly one line is logged.
    if (MayChangeNeighbourTable()) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(ran, (std::vector<std::string>{"ip", "neigh", "flush", "to", "192.168.0.250"}));
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(ran.empty());
        ASSERT_EQ(logged.size(), 1u);
    }
    // An address that is not one never reaches the command.
    ran.clear();
    // Text that is not an address is refused before the runner is called.
    EXPECT_FALSE(ClearArpEntry("1.2.3.4; rm -rf /", {}, runner));
    EXPECT_TRUE(ran.empty());
}

TEST_F(SettingsTest, GlobalVariablesSettingsAndCommands) {
    TGlobalVariableTable table = ReadGlobalVariables(ini_);
    // By default entry 0 has foreground 16777215 (0xFFFFFF) and background 0.
    EXPECT_EQ(table[0].Fore(), 16777215u);
    EXPECT_EQ(table[0].Back(), 0u);
    TCommandFile empty;
    AddGlobalVariableCommands(empty, table);
    // With every value empty, each command is 15 bytes (code 253, u16 entry number, u32 length 0,
    // background, foreground), so 300 bytes means twenty commands. The entry number is one-based:
    // table[0] is sent as 1.
    EXPECT_EQ(empty.Bytes().size(), 300u);
    EXPECT_TRUE(TCommandFile::IsValidGroup(empty.Codes()));
    Golden first;
    first.u8(253).u16(1).u32(0).u32(0).u32(16777215);
    EXPECT_EQ(std::vector<uint8_t>(empty.Bytes().begin(), empty.Bytes().begin() + 15), first.get());

    // Entry 6 is stored under key S06 in the GVARCOLOR_FORE and GVARHINT sections, and its first
    // colour, 255, is the foreground.
    table[6].value = "22C";
    table[6].hint = "outside";
    table[6].colors = VariableColors(255, 65280);
    WriteGlobalVariables(ini_, table);
    TIniFile again(ini_.FileName());
    EXPECT_EQ(again.ReadString("GVARCOLOR_FORE", "S06", ""), "255");
    EXPECT_EQ(again.ReadString("GVARHINT", "S06", ""), "outside");
    const TGlobalVariableTable read = ReadGlobalVariables(again);
    EXPECT_EQ(read[6].value, "22C");
    EXPECT_EQ(read[6].colors, table[6].colors);
    uint32_t c = 0;
    // Colours are decimal numbers up to 4294967295. One more, or a name, is refused.
    EXPECT_FALSE(ParseVariableColor("red", c));
    EXPECT_FALSE(ParseVariableColor("4294967296", c));
    EXPECT_TRUE(ParseVariableColor("4294967295", c));
}

// The sign's fonts hold ASCII, code page 437 from 0x80 to 0xAF and the
// sharp s at 176: a value is sent in those codes, and a character they do
// not hold is found before anything is sent.
TEST(SignCharactersTest, ValuesAreSentInTheSignsCodes) {
    struct Case {
        std::string utf8;
        bool shown;
        std::string codes;    // what is sent
        std::string refused;  // the first character refused
    };
    const Case cases[] = {
        {"12.5 C", true, "12.5 C", ""},
        {"caf\xC3\xA9", true, "caf\x82", ""},                // é
        {"\xC3\x87" "a", true, "\x80" "a", ""},                   // Ç
        {"\xC2\xBB\xC3\x9F", true, "\xAF\xB0", ""},           // », ß
        {"\xE2\x82\xA7", true, "\x9E", ""},                   // the peseta sign
        {"5 \xE2\x82\xAC", false, "5 ?", "\xE2\x82\xAC"},      // the euro sign
        {"\xE6\x97\xA5\xC3\xA9", false, "?\x82", "\xE6\x97\xA5"},  // a CJK character, then é
        {"caf\xE9", false, "caf?", "\xE9"},                   // Latin-1 bytes, not UTF-8
        {"a\xC3", false, "a?", "\xC3"},                       // cut short
        {"", true, "", ""},
    };
    for (const Case& c : cases) {
        std::string codes, refused;
        // A false result still fills codes, with '?' for each character the fonts lack. refused
        // holds only the first such character's UTF-8 bytes. A lone Latin-1 byte or a cut-short
        // sequence counts as one refused byte.
        EXPECT_EQ(ToSignCharacters(c.utf8, codes, &refused), c.shown) << c.utf8;
        EXPECT_EQ(codes, c.codes) << c.utf8;
        EXPECT_EQ(refused, c.refused) << c.utf8;
    }
    TGlobalVariableTable table;
    std::string character;
    // Gives the index of the first entry holding an unshowable character and sets that character,
    // or gives -1. é maps to 0x82, so entry 3 alone does not count.
    EXPECT_EQ(UnshowableVariable(table, character), -1);
    table[3].value = "caf\xC3\xA9";
    EXPECT_EQ(UnshowableVariable(table, character), -1);
    table[11].value = "5 \xE2\x82\xAC";
    EXPECT_EQ(UnshowableVariable(table, character), 11);
    EXPECT_EQ(character, "\xE2\x82\xAC");
    // Golden bytes of the command of "café": 253, entry 4, length 4, the
    // sign's codes, then white on black.
    TCommandFile file;
    AddGlobalVariableCommands(file, table);
    Golden fourth;
    fourth.u8(253).u16(4).u32(4).u8('c').u8('a').u8('f').u8(0x82).u32(0).u32(16777215);
    // Entry 4's command starts after three 15-byte empty commands, at 45, and runs 1+2+4+4+4+4 =
    // 19 bytes to 64.
    EXPECT_EQ(std::vector<uint8_t>(file.Bytes().begin() + 45, file.Bytes().begin() + 64), fourth.get());
}

TEST(ConnectionChecksTest, OkButtonWarnings) {
    // With the last field true the internet fields are checked. An empty ID becomes "1" with a
    // warning, and port 70000 is out of range. With it false, as in the serial case, address and
    // port are not checked at all.
    TConnectionFields f{"", "1.2.3.4", "70000", true};
    std::string warnings;
    EXPECT_FALSE(CheckConnectionFields(f, warnings));
    EXPECT_EQ(warnings, "Missing ID! Set to default 1\nError: Internet Port should be between 0 to 65535!\n");
    EXPECT_EQ(f.id, "1");
    TConnectionFields serial{"1,3-5", "", "abc", false};
    warnings.clear();
    EXPECT_TRUE(CheckConnectionFields(serial, warnings));
    TConnectionFields noPort{"2", "", "", true};
    warnings.clear();
    EXPECT_FALSE(CheckConnectionFields(noPort, warnings));
    // Missing address and port give one warning line each, in that order.
    EXPECT_EQ(warnings, "Missing Internet address! For example, enter 192.168.0.100\nMissing internet port! Enter 0 to 65535\n");
    TConnectionFields text{"2", "h", "4x", true};
    warnings.clear();
    EXPECT_FALSE(CheckConnectionFields(text, warnings));
}

TEST(ConnectionChecksTest, LevelsAndTimeWindows) {
    int gauge = -1;
    // Levels are clamped to 0 to 100 and the gauge takes the clamped value. The window check
    // accepts 24:00-23:60 and refuses an hour of 25. TimeWindowDigits drops separators and spaces
    // and pads each part to two digits: "5 :30-18:0 " gives "05301800".
    EXPECT_EQ(ClampLevelText("150", gauge), "100");
    EXPECT_EQ(gauge, 100);
    EXPECT_EQ(ClampLevelText("-5", gauge), "0");
    EXPECT_EQ(ClampLevelText("42", gauge), "42");
    EXPECT_EQ(gauge, 42);
    EXPECT_TRUE(TimeWindowAccepted("24:00-23:60"));
    EXPECT_FALSE(TimeWindowAccepted("25:00-23:00"));
    EXPECT_EQ(TimeWindowDigits("5 :30-18:0 "), "05301800");
}

}  // namespace
