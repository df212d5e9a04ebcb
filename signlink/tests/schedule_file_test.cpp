/*
 * Tests the schedule file, TScheduleFile, and the checks run before a send. The file holds 10
 * headers of 93 bytes (930 bytes) followed by 10 × 19 slots of 1354 bytes. A missing file is
 * created with defaults, a short one is reported and left as it is, and a file of 1326-byte slots
 * is read into the newer fields. CheckSchedule numbers the time-table entries in order and lists
 * bad slots, and ScheduleSendWarning words them.
 */
#include "signlink/schedule_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/file_util.h"
#include "model/tests/temp_folder.h"

namespace {

// Copies n raw bytes from offset at, keeping embedded NULs.
std::string Chars(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

TEST(ScheduleFileTest, FreshFileIsCreatedWithTenDefaultSchedules) {
    TTempFolder dir;
    TScheduleFile file;
    const std::string path = dir.File(kScheduleFileName);
    EXPECT_EQ(file.Load(path), TScheduleLoad::Created);
    const std::vector<uint8_t> b = TTempFolder::Read(path);
    // 930 + 10 × 19 × 1354 = 258190.
    ASSERT_EQ(b.size(), 258190u);
    // Header 2 by hand: name "2", "LOCAL", "01", 9600, COM1, IP, port 4000.
    const size_t h = 93;
    // Header fields by offset: name at 0, 31 and 61 (text), baud as 16-bit little-endian at 63,
    // COM port at 65, IP at 71, TCP port as 32-bit little-endian at 87.
    EXPECT_EQ(Chars(b, h, 2), std::string("2\0", 2));
    EXPECT_EQ(Chars(b, h + 31, 6), std::string("LOCAL\0", 6));
    EXPECT_EQ(Chars(b, h + 61, 2), "01");
    EXPECT_EQ(b[h + 63] | (b[h + 64] << 8), 9600);
    EXPECT_EQ(b[h + 65] | (b[h + 66] << 8), 1);
    EXPECT_EQ(Chars(b, h + 71, 14), std::string("192.168.0.100\0", 14));
    EXPECT_EQ(b[h + 87] | (b[h + 88] << 8) | (b[h + 89] << 16) | (b[h + 90] << 24), 4000);
    // The tenth header, at 9 × 93, is named "10".
    EXPECT_EQ(Chars(b, 9 * 93, 3), std::string("10\0", 3));
    // Slot 5 of schedule 1: empty paths, blank dates, type 255, first entry 5.
    const size_t s = 930 + 4 * 1354;
    EXPECT_EQ(b[s], 0);
    EXPECT_EQ(Chars(b, s + 1310, 24), std::string(24, ' '));
    EXPECT_EQ(b[s + 1334], 255);
    EXPECT_EQ(b[s + 1335], 0);
    EXPECT_EQ(b[s + 1337], 1);
    EXPECT_EQ(b[s + 1338], 5);
}

// Sets fields across header and slot 18 of record 4, then checks that the bytes and the fields
// both survive a save and a load.
TEST(ScheduleFileTest, RoundTripKeepsEveryField) {
    TTempFolder dir;
    const std::string path = dir.File(kScheduleFileName);
    TScheduleFile file;
    TScheduleRecord& r = file.Records()[3];
    r.schedule.name = "Lobby";
    r.schedule.signId = "12";
    r.schedule.tcpPort = 4100;
    r.schedule.ipAddress = "10.0.0.7";
    TLegacyScheduleSlot& slot = r.schedule.slots[18];
    slot.files[2] = "C:\\MSG\\HELLO.N99";
    slot.startDate = "0130";
    slot.endDate = "0202";
    slot.startTime = "1000";
    slot.endTime = "1800";
    slot.startYear = "2027";
    slot.endYear = "2027";
    slot.type = kSlotWeekly;
    slot.weekdays = 0x15;
    slot.entryCount = 3;
    r.firstEntry[18] = 0;
    file.Save(path);

    TScheduleFile again;
    ASSERT_EQ(again.Load(path), TScheduleLoad::Loaded);
    EXPECT_EQ(again.Bytes(), file.Bytes());
    const TLegacyScheduleSlot& s = again.Records()[3].schedule.slots[18];
    EXPECT_EQ(s.files[2], "C:\\MSG\\HELLO.N99");
    EXPECT_EQ(s.weekdays, 0x15);
    EXPECT_EQ(again.Records()[3].schedule.name, "Lobby");
    EXPECT_EQ(again.Records()[3].firstEntry[18], 0);
}

// 240000 is below 258190, so the load reports TooShort, keeps the defaults and leaves the file's
// size as it was.
TEST(ScheduleFileTest, ShortOrUnreadableFilesAreReportedAndKept) {
    TTempFolder dir;
    const std::string path = dir.Write(kScheduleFileName, std::vector<uint8_t>(240000, 7));
    TScheduleFile file;
    EXPECT_EQ(file.Load(path), TScheduleLoad::TooShort);
    EXPECT_EQ(FileSize(path), 240000);
    EXPECT_EQ(file.Records()[0].schedule.name, "1");
    // Too long for the newer slots, too short for the older: not filled.
    dir.Write(kScheduleFileName, std::vector<uint8_t>(250000, 7));
    EXPECT_EQ(file.Load(path), TScheduleLoad::TooShort);
    EXPECT_EQ(FileSize(path), 250000);
}

// A slot written at a stride of 1326 bytes is read back as slots[1]; fields beyond those 1326
// bytes keep their defaults.
TEST(ScheduleFileTest, OlderSlotsFillTheFirst1326Bytes) {
    TTempFolder dir;
    std::vector<uint8_t> bytes(270000, 0);
    TScheduleFile::WriteHeader(TScheduleFile::DefaultRecord(0), bytes.data());
    uint8_t* slot = bytes.data() + 930 + 1326;  // schedule 1, slot 2
    std::memcpy(slot, "A.N99", 5);
    std::memcpy(slot + 1310, "0101123100002359", 16);
    const std::string path = dir.Write(kScheduleFileName, bytes);
    TScheduleFile file;
    ASSERT_EQ(file.Load(path), TScheduleLoad::Loaded);
    const TLegacyScheduleSlot& s = file.Records()[0].schedule.slots[1];
    EXPECT_EQ(s.files[0], "A.N99");
    EXPECT_EQ(s.DateText(), "01011231");
    EXPECT_EQ(s.startYear, "    ");  // the tail keeps its defaults
    EXPECT_EQ(s.type, kSlotEmpty);
}

TEST(ScheduleFileTest, StoredSignIds) {
    // Empty, zero and non-digit IDs become "01", and a single digit is padded: "7" becomes "07".
    const std::pair<const char*, const char*> cases[] = {{"0", "01"}, {"", "01"}, {"7", "07"}, {"12", "12"}, {"x", "01"}};
    for (auto& c : cases) EXPECT_EQ(NormalizeScheduleSignId(c.first), c.second) << c.first;
}

// Dates show as MM/DD/YY and times on a 12-hour clock; blank fields stay as spaces.
TEST(ScheduleFileTest, GridTexts) {
    EXPECT_EQ(ScheduleDateText("0130", "2027"), "01/30/27");
    EXPECT_EQ(ScheduleDateText("    ", "    "), "  /  /  ");
    EXPECT_EQ(ScheduleTimeText("0005"), "12:05 AM");
    EXPECT_EQ(ScheduleTimeText("1200"), "12:00 PM");
    EXPECT_EQ(ScheduleTimeText("2359"), "11:59 PM");
    EXPECT_EQ(ScheduleTimeText("    "), "  :    ");
    EXPECT_EQ(ScheduleTypeText(kSlotContinual), "Continual");
    EXPECT_EQ(ScheduleTypeText(kSlotEmpty), "");
}

// Builds a whole-day slot with one file and passes it through KeepSlotInvariants, as loaded slots
// would be.
TLegacyScheduleSlot Slot(uint8_t type, const char* start, const char* end, const char* year1, const char* year2) {
    TLegacyScheduleSlot s;
    s.files[0] = "M.N99";
    s.type = type;
    s.startDate = start;
    s.endDate = end;
    s.startYear = year1;
    s.endYear = year2;
    s.startTime = "0000";
    s.endTime = "2359";
    KeepSlotInvariants(s);
    return s;
}

TEST(ScheduleCheckTest, ContinualSlotSplitsIntoThreeEntries) {
    TLegacyScheduleSlot s = Slot(kSlotContinual, "0130", "0202", "2027", "2027");
    s.startTime = "1000";
    s.endTime = "1800";
    const auto entries = BuildContinualEntries(s, EncodeDate(2027, 1, 20));
    EXPECT_EQ(entries, (std::vector<std::string>{"0130013010002359", "0131020100002359", "0202020200001800"}));
}

TEST(ScheduleCheckTest, DateRules) {
    const TDateTime today = EncodeDate(2027, 3, 10);
    struct Case {
        const char *start, *end, *y1, *y2;
        bool valid;
    } cases[] = {
        {"0310", "0320", "2027", "2027", true},
        {"0320", "0310", "2027", "2027", false},  // ends before it starts
        {"1201", "0105", "2027", "2028", true},   // across the year end
        {"0301", "0305", "2027", "2028", false},  // a year or longer
        {"0301", "0309", "2028", "2028", true},   // next year, before today's day
        {"0310", "0311", "2028", "2028", false},  // a year ahead
        {"0310", "0311", "    ", "2027", false},  // year missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleDatesValid(Slot(kSlotDaily, c.start, c.end, c.y1, c.y2), today), c.valid)
            << c.start << "-" << c.end << " " << c.y1 << "-" << c.y2;
}

// Three weekdays (0x07) give three entries per slot, so first entries go 1, 4, …, 19; once the
// table is full, later slots get 0.
TEST(ScheduleCheckTest, EntriesAreNumberedUntilTheTableIsFull) {
    const TDateTime today = EncodeDate(2027, 3, 10);
    TScheduleRecord r = TScheduleFile::DefaultRecord(0);
    for (auto& s : r.schedule.slots) {
        s = Slot(kSlotWeekly, "0310", "0320", "2027", "2027");
        s.weekdays = 0x07;
    }
    const TScheduleProblems p = CheckSchedule(r, today, [](const std::string&) { return true; });
    EXPECT_TRUE(p.Empty());
    // The file check accepts every path, so each of the 19 slots counts its one file.
    EXPECT_EQ(p.existingFiles, 19);
    const int expected[] = {1, 4, 7, 10, 13, 16, 19, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.firstEntry[i], expected[i]) << i;
    EXPECT_EQ(r.firstEntry[18], 0);
    EXPECT_EQ(r.schedule.slots[0].entryCount, 3);
}

// Each problem is named by slot index, and a missing file by slot × 5 + file (4 × 5 + 1 = 21); the
// warning counts from 1.
TEST(ScheduleCheckTest, ProblemsAreListedAndWarned) {
    const TDateTime today = EncodeDate(2027, 3, 10);
    TScheduleRecord r = TScheduleFile::DefaultRecord(0);
    r.schedule.slots[0] = Slot(kSlotDaily, "0320", "0310", "2027", "2027");
    r.schedule.slots[2] = Slot(kSlotWeekly, "0310", "0320", "2027", "2027");
    r.schedule.slots[4] = Slot(kSlotDaily, "0310", "0320", "2027", "2027");
    r.schedule.slots[4].files[1] = "GONE.N99";
    const TScheduleProblems p =
        CheckSchedule(r, today, [](const std::string& f) { return f != "GONE.N99"; });
    EXPECT_EQ(p.badDates, std::vector<int>{0});
    EXPECT_EQ(p.missingWeekdays, std::vector<int>{2});
    EXPECT_EQ(p.missingFiles, std::vector<int>{4 * 5 + 1});
    EXPECT_EQ(ScheduleSendWarning(p),
              "You cannot send Schedules with- Start or End Date is one year later than today at schedule 1."
              "\n- Missing weekdays at weekly schedule 3."
              "\n- Message File does not exist in computer at schedule Row 5 Message2."
              "\n*** Change them and Send again! ***");
    // Listed slots take no entries.
    EXPECT_EQ(r.firstEntry[0], 1);
    EXPECT_EQ(r.firstEntry[1], 2);
}

}  // namespace
