// The data rules behind the sign dialogs: report texts, progress figures,
// the sign ID check, the remote managers' tree, joins and files, the
// brightness conversions and the live-view drawing.
#include <gtest/gtest.h>

#include <map>

#include "base/stream.h"
#include "base/tests/scoped_locale.h"
#include "transfer/sign_dialogs/brightness_rules.h"
#include "transfer/sign_dialogs/live_view_picture.h"
#include "transfer/sign_dialogs/remote_manager_rules.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "transfer/tests/temp_folder.h"

namespace {

// Splits on CR LF only, so a text ending in CR LF yields an empty last element; the report test
// strips the final pair first for that reason.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return out;
}

TEST(SignStatusText, FieldsOfTheStatusAndIdentityBlocks) {
    std::array<uint8_t, 20> s{};
    std::array<uint8_t, 26> id{};
    // The comma operator lets one statement set several bytes, and the bytes left unset stay zero
    // from the value initialisation above.
    s[0] = 1, s[1] = 23, s[2] = 170, s[6] = 102, s[7] = 128, s[8] = 2, s[9] = 255;
    s[10] = 0x34, s[11] = 0x12, s[13] = 21, s[14] = 5, s[18] = 4;
    // The zero at index 3 checks that the serial skips zero bytes instead of stopping at them.
    id[1] = 'A', id[2] = 'B', id[3] = 0, id[4] = 'C';
    id[18] = 0x80, id[20] = 32, id[23] = 7, id[24] = 16, id[25] = 8;
    std::vector<std::string> lines = Lines(FormatSignStatus(s, id));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Sign Type: RGB Full Color");
    EXPECT_EQ(lines[1], "Serial Number: ABC");
    EXPECT_EQ(lines[2], "Firmware version: 1.23");
    EXPECT_EQ(lines[3], "Sign Size (W x H): 128 x 32");
    EXPECT_EQ(lines[4], "Board Size (W x H): 16 x 8");
    EXPECT_EQ(lines[5], "Display Status : On");
    EXPECT_EQ(lines[7], "Brightness Mode: Schedule");
    EXPECT_EQ(lines[8], "Current Brightness: 128 (50%)");
    EXPECT_EQ(lines[9], "Light Sensor Reading: 4660");
    EXPECT_EQ(lines[10], "Autodim min brightness: 2 (1%)");
    EXPECT_EQ(lines[11], "Autodim max brightness: 255 (100%)");
    EXPECT_EQ(lines[12], "Current temp: 70.7\xC2\xB0" "F (21.5\xC2\xB0" "C)");
    EXPECT_EQ(lines[14], "Gamma chart:4321 4");
    EXPECT_EQ(PercentOf255(0), 0);
}

TEST(SignInfoReport, SignTypeLevelAndLayout) {
    TSignInfoBlock b;
    b.Width = 128;
    b.Height = 32;
    b.SignType = 769;
    b.Brightness = 80;
    b.BrightnessLimited = 1;
    b.Year = 2014, b.Month = 3, b.Day = 5, b.Hour = 14, b.Minute = 7, b.Second = 10;
    b.PlayerVersion = "V1.941";
    // Built without labels, so the English texts are expected.
    std::string text = BuildSignInfoReport(b);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    // The final CR LF is dropped before splitting so the count is exactly the 29 report lines.
    std::vector<std::string> lines = Lines(text.substr(0, text.size() - 2));
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "Date: 2014.03.05");
    EXPECT_EQ(lines[1], "Time: 14:07:10");
    EXPECT_EQ(lines[2], "SignType: 301  (R4G4)");
    EXPECT_EQ(lines[4], "Signplayer version: V1.941");
    EXPECT_EQ(lines[16], "Brightness Level: 80%   (B.L. Override)");
    EXPECT_EQ(lines[28], "SD CARD Check:  ERROR");
    // 1792 has no suffix, so the line ends in the format's two spaces.
    b.SignType = 1792;
    EXPECT_EQ(Lines(BuildSignInfoReport(b))[2], "SignType: 700  ");
}

// The lines with figures, an unknown board temperature shown as unknown
// (not as -999), and labels handed in for another language.
TEST(SignInfoReport, FiguresUnknownTemperatureAndLabels) {
    TSignInfoBlock b;
    b.Width = 80;
    b.Height = 16;
    b.KernelVersion = "6.1.0";
    b.BaudRate = 9600;
    b.TemperatureC = "25.0";
    b.TemperatureF = "77.0";
    // Negative figures print with their sign.
    b.OnboardTemperature = -3;
    b.TemperatureOffsetF = -2;
    std::vector<std::string> lines = Lines(BuildSignInfoReport(b));
    EXPECT_EQ(lines[3], "Kernel version: 6.1.0");
    EXPECT_EQ(lines[7], "Data BaudRate: 9600");
    EXPECT_EQ(lines[8], "Sign Size (W x H): 80 x 16");
    EXPECT_EQ(lines[11], "Temperature Sensor: 77.0 deg.F (25.0 deg.C)");
    EXPECT_EQ(lines[12], "Onboard Temperature: -3 deg.C");
    EXPECT_EQ(lines[13], "Temperature Offset: -2 deg.F");
    // The sentinel takes the other branch and prints no figure.
    b.OnboardTemperature = kUnknownOnboardTemperature;
    EXPECT_EQ(Lines(BuildSignInfoReport(b))[12], "Onboard Temperature: unknown");

    // Only three labels are translated; every other English label passes through the lambda
    // unchanged.
    const std::map<std::string, std::string> french{{"Sign Size (W x H): %1 x %2", "Taille (L x H) : %1 x %2"},
                                                    {"Onboard Temperature: unknown", "Température de la carte : inconnue"},
                                                    {"Data BaudRate: ", "Débit des données : "}};
    auto labels = [&french](const char* english) {
        auto it = french.find(english);
        return it == french.end() ? std::string(english) : it->second;
    };
    // Translated labels still carry %1 and %2, so the sizes are filled into the French text.
    lines = Lines(BuildSignInfoReport(b, labels));
    EXPECT_EQ(lines[7], "Débit des données : 9600");
    EXPECT_EQ(lines[8], "Taille (L x H) : 80 x 16");
    EXPECT_EQ(lines[12], "Température de la carte : inconnue");
}

TEST(PlayInformation, TokenListNameAndTwelveHourClock) {
    // Building the string with an explicit length keeps the embedded NUL bytes that a plain
    // literal would stop at.
    std::string token = std::string("~~~TOKE2") + std::string("\x04\0\0\0", 4) + "News";
    EXPECT_EQ(PlayInfoDisplayName(token), "News");
    EXPECT_EQ(PlayInfoDisplayName("SHOW.S8H"), "SHOW.S8H");
    EXPECT_EQ(FormatTwelveHourTime(12, 30, 0), "12:30:00 PM");
    // The midnight hour shows as 12 AM.
    EXPECT_EQ(FormatTwelveHourTime(0, 30, 0), "12:30:00 AM");
    EXPECT_EQ(FormatTwelveHourTime(13, 15, 0), "01:15:00 PM");
}

// Under a locale with a decimal comma the figures keep their point: the
// send window's first figures used to end the send with an exception.
TEST(ProgressFigures, FiguresKeepTheirPointUnderAFrenchLocale) {
    // Skips rather than fails on a system that has no French locale.
    TScopedLocale french(kFrenchLocale);
    if (!french.Active()) GTEST_SKIP() << french.Missing();
    // The same figures as under the default locale: the decimal point must stay a point.
    EXPECT_EQ(ComputeProgressFigures(921600, 1843200, 90).Rate, "10.0");
    EXPECT_EQ(FormatThousands1(1234567.25), "1,234,567.2");
    EXPECT_EQ(FormatThousands1(0.04), "0.0");
    std::array<uint8_t, 20> s{};
    std::array<uint8_t, 26> id{};
    s[13] = 21, s[14] = 5;
    EXPECT_EQ(Lines(FormatSignStatus(s, id))[12], "Current temp: 70.7\xC2\xB0" "F (21.5\xC2\xB0" "C)");
}

TEST(ProgressFigures, RateElapsedAndTimeLeft) {
    TProgressFigures f = ComputeProgressFigures(921600, 1843200, 90);
    EXPECT_EQ(f.Rate, "10.0");
    EXPECT_EQ(f.Elapsed, "00:01:30");
    EXPECT_EQ(f.Left, "00:01:30");
    // Nothing sent means a zero rate, so there is no time-left estimate yet.
    EXPECT_EQ(ComputeProgressFigures(0, 100, 3).Left, "Estimsting...");
    EXPECT_EQ(FormatThousands1(1234567.25), "1,234,567.2");
    // Hours past 24 are not wrapped.
    EXPECT_EQ(FormatElapsedTime(3600 * 25 + 61), "25:01:01");
    EXPECT_EQ(ProgressPercent(50, 0), 0);
    EXPECT_EQ(ProgressPercent(999, 1000), 99);
}

TEST(SignIdCheck, RangeAndMessages) {
    struct Case {
        const char* text;
        bool ok;
        int id;
        const char* error;
    } cases[] = {
        {"255", false, 0, "ID must greater then 256 ..."},
        {"256", true, 256, ""},
        {"65535", true, 65535, ""},
        {"65536", false, 0, "ID must less then 65535 ..."},
        {"", false, 0, "ID must greater then 256 ..."},
        {" 3 00", true, 300, ""},
    };
    // Each case starts with id 0 and an empty error, so a value left from an earlier case cannot
    // pass.
    for (const Case& c : cases) {
        uint16_t id = 0;
        std::string error;
        EXPECT_EQ(CheckSignId(c.text, id, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(id, c.id);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(RemoteFileTree, FoldersChildrenAndNames) {
    // Three files in two folders. Folders come out in order of first appearance rather than
    // sorted, since ExtFont follows Movie.
    std::vector<RemoteFileItem> items = {{"Movie/A.S8H", 100, 0}, {"Movie/B.S8H", 20, 0}, {"ExtFont/X.PTN", 7, 0}};
    std::vector<TRemoteFolderNode> tree = BuildRemoteFileTree(items);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].Folder, "Movie/");
    EXPECT_EQ(tree[0].Children, (std::vector<std::string>{"A.S8H    (100)", "B.S8H    (20)"}));
    EXPECT_EQ(tree[1].Folder, "ExtFont/");
    EXPECT_EQ(tree[1].Children, (std::vector<std::string>{"X.PTN    (7)"}));
    // Parentheses inside the name itself survive; "(x" comes back whole, and a text with no
    // parenthesis gives an empty name.
    EXPECT_EQ(RemoteChildFileName("A(2).S8H    (15)"), "A(2).S8H");
    EXPECT_EQ(RemoteChildFileName("(x"), "(x");
    EXPECT_EQ(RemoteChildFileName("NOSIZE"), "");
    // The local mask for .S8H lists three extensions in this order.
    EXPECT_EQ(RemoteLocalFileMask(".S8H"), "*.S8H;*.PTN;*.ANI");
}

TEST(RemoteManagers, VersionGates) {
    TSignInfoBlock b;
    b.PlayerVersion = "V1.864";
    // The gates are inclusive: the minimum version itself passes and the one below it fails.
    EXPECT_FALSE(PlayerVersionAtLeast(b, kRemoteFilesMinVersion));
    b.PlayerVersion = "V1.865";
    EXPECT_TRUE(PlayerVersionAtLeast(b, kRemoteFilesMinVersion));
    EXPECT_FALSE(PlayerVersionAtLeast(b, kRemoteScheduleMinVersion));
    b.PlayerVersion = "V1.866";
    EXPECT_TRUE(PlayerVersionAtLeast(b, kRemoteScheduleMinVersion));
    EXPECT_EQ(WrongVersionMessage(kRemoteFilesMinVersion), "Wrong version!!  need signplayer V1.865 and above...");
    EXPECT_EQ(WrongVersionMessage(kRemoteScheduleMinVersion), "Wrong version!!  need signplayer V1.866 and above...");
}

// An installer changes the code by writing the digest that sha256sum prints
// (printf %s 1234 | sha256sum), as the README says.
TEST(ServiceCode, DefaultIsKeptHashedAndCanBeChanged) {
    // The ini does not exist yet, so the built-in code is the one accepted.
    transfer_test::TTempFolder dir;
    std::string ini = dir / "signscheduler.ini";
    EXPECT_TRUE(ServiceCodeMatches("7206418855", ini));
    EXPECT_FALSE(ServiceCodeMatches("7206418856", ini));
    FILE* f = std::fopen(ini.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Writes a digest under [Setup] RemoteFileCode. From then on the stored digest decides, and
    // the built-in code is refused.
    std::fputs("[Setup]\r\nRemoteFileCode=03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4\r\n", f);
    std::fclose(f);
    EXPECT_TRUE(ServiceCodeMatches("1234", ini));
    EXPECT_FALSE(ServiceCodeMatches("7206418855", ini));
}

// Only a missing key lets the built-in code in; a key that is there but
// holds no digest (a half-done change) refuses every code and is named.
TEST(ServiceCode, ASettingThereButHoldingNoDigestRefusesEveryCode) {
    transfer_test::TTempFolder dir;
    const std::string ini = dir / "signscheduler.ini";
    // Each case rewrites the whole file; damaged marks a key present in [Setup] whose value is not
    // a usable digest.
    const struct {
        const char* lines;
        bool damaged;
    } cases[] = {
        {"[Setup]\r\nRemoteFileKode=x\r\n", false},
        {"[Other]\r\nRemoteFileCode=\r\n", false},
        {"[Setup]\r\nRemoteFileCode=\r\n", true},
        {"[Setup]\r\nRemoteFileCode=   \r\n", true},
        {"[Setup]\r\nRemoteFileCode=1234\r\n", true},
        {"[Setup]\r\nRemoteFileCode=03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846fz\r\n", true},
    };
    // A misspelt key, or the key in another section, counts as missing. An empty, blank, short or
    // non-hex value counts as damaged; the last case differs from a full digest only in its final
    // character.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        FILE* f = std::fopen(ini.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.lines, f);
        std::fclose(f);
        EXPECT_EQ(ServiceCodeMatches(kDefaultServiceCode, ini), !c.damaged);
        // The empty code is refused in every case, the missing-key cases included.
        EXPECT_FALSE(ServiceCodeMatches("", ini));
        const std::string fault = ServiceCodeSettingFault(ini);
        EXPECT_EQ(fault.empty(), !c.damaged);
        if (c.damaged) {
            // The fault text names both the file path and the section and key.
            EXPECT_NE(fault.find(ini), std::string::npos) << fault;
            EXPECT_NE(fault.find("[Setup] RemoteFileCode"), std::string::npos) << fault;
        }
    }
}

Scheduledata Entry(const std::string& name, TDateTime day, const char* start, const char* end) {
    // The constructor's date is overwritten below; start and end fall on the same day, and the
    // times are set from text.
    Scheduledata e(EncodeDate(2024, 1, 1));
    e.Name = name;
    e.StartDate = e.EndDate = day;
    e.SetStartTimeText(start);
    e.SetEndTimeText(end);
    return e;
}

TEST(RemoteSchedule, SplitEntriesJoin) {
    TDateTime d5 = EncodeDate(2024, 1, 5), d6 = EncodeDate(2024, 1, 6), d7 = EncodeDate(2024, 1, 7);
    ScheduleList three, joined;
    // The three pieces are added out of day order, so the join has to order them by date itself.
    three.Add(Entry("A", d5, "08:00:00", "23:59:59"));
    three.Add(Entry("A", d7, "00:00:00", "18:00:00"));
    three.Add(Entry("A", d6, "00:00:00", "23:59:59"));
    JoinSplitEntries(three, joined);
    ASSERT_EQ(joined.Count(), 1);
    // The joined entry is marked continuous, keeps the first piece's start and the last piece's
    // end, and ends on the last day.
    EXPECT_EQ(joined.Items(0).Continuous, 1);
    EXPECT_EQ(joined.Items(0).FormatStartTime(), "08:00:00");
    EXPECT_EQ(joined.Items(0).FormatEndTime(), "18:00:00");
    EXPECT_EQ(joined.Items(0).EndDate, d7);
    // Column 12 of the table row reads "Continue" for a continuous entry.
    EXPECT_EQ(ScheduleTableRow(joined.Items(0), 1)[12], "Continue");

    ScheduleList two;
    two.Add(Entry("A", d5, "08:00:00", "23:59:59"));
    two.Add(Entry("A", d6, "00:00:00", "10:00:00"));
    two.Add(Entry("B", d6, "00:00:00", "10:00:00"));
    // The same output list is reused, and a count of 2 rather than 3 shows that it is refilled,
    // not appended to.
    JoinSplitEntries(two, joined);
    ASSERT_EQ(joined.Count(), 2);
    EXPECT_EQ(joined.Items(1).Name, "B");

    ScheduleList other;
    other.Add(Entry("A", d5, "08:00:00", "23:59:59"));
    other.Add(Entry("B", d6, "00:00:00", "10:00:00"));
    // Different names never join, even on adjoining days.
    JoinSplitEntries(other, joined);
    EXPECT_EQ(joined.Count(), 2);
}

TEST(RemoteSchedule, PeriodFileStoresContinuousStartHourPlus32) {
    ScheduleList list;
    Scheduledata e = Entry("C:\\M\\SHOW.S8H", EncodeDate(2024, 1, 5), "08:00:00", "18:00:00");
    e.Continuous = 1;
    // Bits 0 and 6, which the table row shows as Monday and Sunday.
    e.Weekdays = 0x41;
    list.Add(e);
    TMemoryStream out;
    // 128 and 32 are the sign width and height handed to the writer.
    WritePeriodScheduleFile(out, list, 128, 32);
    TMemoryStream expected;
    // The expected layout is the entry count, then the start and end dates as doubles and the
    // weekday byte. Next come the start and end times, each as a length byte and 8 characters,
    // then the name with a 32-bit length, and last four 32-bit values ending in the width and
    // height.
    expected.WriteI32(1);
    expected.WriteDouble(e.StartDate);
    expected.WriteDouble(e.EndDate);
    expected.WriteU8(0x41);
    // A continuous entry stores its start hour plus 32, so 08:00:00 is written as 40:00:00, while
    // the end time is unchanged.
    const std::string start = "40:00:00", end = "18:00:00";
    expected.WriteU8(8);
    expected.WriteBytes(start);
    expected.WriteU8(8);
    expected.WriteBytes(end);
    expected.WriteI32(static_cast<int32_t>(e.Name.size()));
    expected.WriteBytes(e.Name);
    for (int32_t v : {0, 0, 128, 32}) expected.WriteI32(v);
    EXPECT_EQ(out.Bytes(), expected.Bytes());
    std::vector<std::string> row = ScheduleTableRow(e, 1);
    ASSERT_EQ(row.size(), 14u);
    EXPECT_EQ(row[5], "X");   // Sunday (bit 6)
    EXPECT_EQ(row[6], "X");   // Monday (bit 0)
    EXPECT_EQ(row[7], "");
    // The last column holds the file name without its folder path.
    EXPECT_EQ(row[13], "SHOW.S8H");
}

TEST(RemoteSchedule, EntriesThatPlayNow) {
    Scheduledata daily = Entry("A", EncodeDate(2024, 1, 5), "08:00:00", "10:00:00");
    // A window from 08:00 to 10:00 on each day from the 5th to the 9th.
    daily.EndDate = EncodeDate(2024, 1, 9);
    EXPECT_TRUE(EntryPlaysAt(daily, EncodeDate(2024, 1, 7) + EncodeTime(9, 0, 0)));
    EXPECT_FALSE(EntryPlaysAt(daily, EncodeDate(2024, 1, 7) + EncodeTime(11, 0, 0)));
    // Continuous makes the whole span from the start day and time to the end day and time play, so
    // 11:00 in the middle now counts.
    daily.Continuous = 1;
    EXPECT_TRUE(EntryPlaysAt(daily, EncodeDate(2024, 1, 7) + EncodeTime(11, 0, 0)));
}

TEST(BrightnessRules, PercentMappingsAndTexts) {
    // Percent maps to a 0..255 dimmer value; percents outside the range give 255, while 0 stays 0.
    EXPECT_EQ(DimmerValueFromPercent(30), 76);
    EXPECT_EQ(DimmerValueFromPercent(50), 128);
    EXPECT_EQ(DimmerValueFromPercent(70), 178);
    EXPECT_EQ(DimmerValueFromPercent(130), 255);
    EXPECT_EQ(DimmerValueFromPercent(-5), 255);
    EXPECT_EQ(DimmerValueFromPercent(0), 0);
    // The reverse mapping returns 30 for 76.
    EXPECT_EQ(DimmerPercent(76), 30);
    // Levels above 200 read N/A and -2 reads Schedule, other values show as a percent, and the
    // text Auto reads back as -1.
    EXPECT_EQ(BrightnessLevelText(201), "N/A");
    EXPECT_EQ(BrightnessLevelText(-2), "Schedule");
    EXPECT_EQ(BrightnessLevelText(150), "150%");
    EXPECT_EQ(BrightnessLevelFromText("150%"), 150);
    EXPECT_EQ(BrightnessLevelFromText("Auto"), -1);
    // Reads the leading digits, and gives 0 when there are none.
    EXPECT_EQ(LeadingNumber("12ab"), 12);
    EXPECT_EQ(LeadingNumber("x"), 0);
    // With both flags set there are 24 choices; without them the last choice is 150%.
    EXPECT_EQ(BrightnessLevelChoices(true, true).size(), 24u);
    EXPECT_EQ(BrightnessLevelChoices(false, false).back(), "150%");
    // In the default table, reading 9 is 10000 and value 0 is 76.
    std::array<uint8_t, 30> t = DefaultDimmerTable();
    EXPECT_EQ(DimmerReading(t, 9), 10000);
    EXPECT_EQ(DimmerValue(t, 0), 76);
    EXPECT_EQ(SlotTimeText(12, 0, 0), "12:00:00 PM");
    EXPECT_EQ(SlotTimeText(13, 15, 0), "01:15:00 PM");
}

// Size is in bytes, four per word; the refusal test breaks this on purpose.
TPlayImage Picture(uint16_t w, uint16_t h, std::vector<uint32_t> words) {
    TPlayImage p;
    p.Width = w;
    p.Height = h;
    p.Size = static_cast<int32_t>(words.size() * 4);
    p.Pixels = std::move(words);
    return p;
}

TEST(LiveViewDrawing, ColourTablesByImageMode) {
    // The second palette moves the second colour part: plain puts it in green, redBlue puts it in
    // blue.
    TLiveViewPalette plain(false), redBlue(true);
    TLiveViewFrame f;
    TLiveViewSettings s;
    s.ImageMode = 768;
    ASSERT_TRUE(DrawLivePicture(Picture(1, 1, {0x5A}), s, plain, f));
    // The top byte is masked off, so only the RGB part is compared.
    EXPECT_EQ(f.Pixels[0] & 0xFFFFFF, 0x50A000u);
    ASSERT_TRUE(DrawLivePicture(Picture(1, 1, {0x5A}), s, redBlue, f));
    EXPECT_EQ(f.Pixels[0] & 0xFFFFFF, 0x5000A0u);
    s.ImageMode = 1024;
    ASSERT_TRUE(DrawLivePicture(Picture(1, 1, {0xFF}), s, plain, f));
    EXPECT_EQ(f.Pixels[0] & 0xFFFFFF, 0xE0E0C0u);
    s.ImageMode = 256;
    // One word of 1-bit pixels across 8 columns; the test expects columns 0 and 2 lit and columns
    // 1 and 3 dark.
    ASSERT_TRUE(DrawLivePicture(Picture(8, 1, {0xA0}), s, plain, f));
    EXPECT_EQ(f.Pixels[0] & 0xFFFFFF, 0xFF0038u);
    EXPECT_EQ(f.Pixels[1] & 0xFFFFFF, 0u);
    EXPECT_EQ(f.Pixels[2] & 0xFFFFFF, 0xFF0038u);
    EXPECT_EQ(f.Pixels[3] & 0xFFFFFF, 0u);
    s.ImageMode = 2048;
    // An unknown image mode is refused, and the frame keeps the previous 8-pixel-wide picture.
    EXPECT_FALSE(DrawLivePicture(Picture(1, 1, {0xFF}), s, plain, f));
    EXPECT_EQ(f.Width, 8) << "the last picture stays";
}

// The 32-bit kinds are the sign's own pixels: every word is copied as it
// stands, whatever colours it holds.
TEST(LiveViewDrawing, ThirtyTwoBitPicturesAreCopiedAsTheyStand) {
    TLiveViewPalette palette(false);
    const std::vector<uint32_t> px = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x123456};
    // All three 32-bit modes are checked.
    for (int32_t mode : {1792, 1793, 1794}) {
        TLiveViewFrame f;
        TLiveViewSettings s;
        s.ImageMode = mode;
        ASSERT_TRUE(DrawLivePicture(Picture(5, 1, px), s, palette, f)) << mode;
        for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(f.Pixels[i] & 0xFFFFFF, px[i]) << mode << " pixel " << i;
    }
}

TEST(LiveViewDrawing, PictureOfAnotherSizeIsRefused) {
    TLiveViewPalette palette(false);
    TLiveViewFrame f;
    TPlayImage p = Picture(2, 2, {1, 2, 3, 4});
    // A size of 12 for four words, so the declared size and the pixel data disagree.
    p.Size = 12;
    EXPECT_FALSE(DrawLivePicture(p, TLiveViewSettings(), palette, f));
    p = Picture(2, 2, {1, 2, 3});
    // Three words for a 2 x 2 picture is too few pixels for the declared size.
    p.Size = 16;
    EXPECT_FALSE(DrawLivePicture(p, TLiveViewSettings(), palette, f));
}

TEST(LiveViewCountdown, CaptionKeepAlivesAndClose) {
    TViewerCountdown c;
    std::vector<int> keepAlive;
    int ticks = 0;
    for (;;) {
        // Each Step is one tick, and the first caption already shows 29 seconds left.
        TViewerCountdown::Tick t = c.Step();
        ++ticks;
        if (ticks == 1) {
            EXPECT_EQ(t.Caption, "SIGN VIEWER 29");
        }
        if (t.KeepAlive) keepAlive.push_back(c.LeftMs / 1000);
        if (t.Close) break;
    }
    // Thirty ticks in all, with a keep-alive every five seconds down to 0 before the close.
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(keepAlive, (std::vector<int>{25, 20, 15, 10, 5, 0}));
}

}  // namespace

#include "transfer/sign_dialogs/sign_clock_rules.h"

namespace {

TEST(SignClock, ZoneTimeFollowsDaylightSaving) {
    TimeZoneInformation ny;
    ASSERT_TRUE(TimeZoneInfoForZone("America/New_York", 2024, ny));
    // Bias is in minutes: New York standard time is 300 minutes behind UTC.
    EXPECT_EQ(ny.Bias, 300);
    auto local = [&](int month, int day, int hour) {
        // A tiny offset keeps the instant just past the whole hour before the hour is decoded.
        TimeParts t = DecodeTime(ZoneLocalTime(ny, EncodeDate(2024, month, day) + EncodeTime(hour, 0, 0) + 1e-9));
        return t.hour;
    };
    // 12:00 UTC is 07:00 in January under standard time and 08:00 in July under daylight time.
    EXPECT_EQ(local(1, 15, 12), 7);
    EXPECT_EQ(local(7, 1, 12), 8);
    // 10 March 2024 02:00 local standard time (07:00 UTC) starts daylight time.
    EXPECT_EQ(local(3, 10, 6), 1);
    // One hour later the clock has skipped 02:00: 07:00 UTC is 03:00 daylight time.
    EXPECT_EQ(local(3, 10, 7), 3);
    TimeZoneInformation sydney;
    ASSERT_TRUE(TimeZoneInfoForZone("Australia/Sydney", 2024, sydney));
    // In the southern hemisphere January is daylight time (UTC+11) and July is standard time
    // (UTC+10).
    EXPECT_EQ(DecodeTime(ZoneLocalTime(sydney, EncodeDate(2024, 1, 15) + EncodeTime(0, 0, 0) + 1e-9)).hour, 11);
    EXPECT_EQ(DecodeTime(ZoneLocalTime(sydney, EncodeDate(2024, 7, 15) + EncodeTime(0, 0, 0) + 1e-9)).hour, 10);
    std::vector<TZoneEntry> zones = SystemZoneList(2024);
    ASSERT_FALSE(zones.empty());
    // The New York record must be found in the system list and compare equal to it.
    int at = FindZone(zones, ny);
    ASSERT_GE(at, 0);
    EXPECT_EQ(zones[at].Info, ny);
}

}  // namespace

#include "transfer/tests/transfer_test_support.h"

namespace {

TEST(BrightnessRules, RequestFifteenCarriesTheTableIn32Bytes) {
    TDataTransfer t;
    t.Timings = transfer_test::FastTimings();
    t.WaitTime = 50;
    transfer_test::Bytes sent;
    // Captures every raw byte the transfer would send, so the frames can be parsed back.
    t.SetRawOutput([&sent](const uint8_t* b, size_t n) { sent.insert(sent.end(), b, b + n); });
    std::array<uint8_t, 30> table = DefaultDimmerTable();
    t.BrightnessTable = table;
    t.SendBrightnessTable();
    std::vector<transfer_test::Packet> frames = transfer_test::Frames(sent);
    ASSERT_FALSE(frames.empty());
    // The request data is 32 bytes: command 15, the table length 30, then the 30 table bytes in
    // order.
    ASSERT_EQ(frames[0].data.size(), 32u);
    EXPECT_EQ(frames[0].data[0], 15);
    EXPECT_EQ(frames[0].data[1], 30);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), frames[0].data.begin() + 2));
}

}  // namespace
