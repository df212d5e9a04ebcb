/*
 * Tests the legacy schedule path, from packing single 8-byte time-table entries up to a full send
 * to a fake sign. The fake sign is reached over a pty or over TCP. PackEntry and PackWeeklyEntry
 * fill the table of 20 entries and the enabled mask. BuildContinualEntries and
 * IsScheduleSlotCurrent decide which entries each slot takes. BuildScheduleTable puts these
 * together for a whole schedule. SendSchedulesToSign then wakes the sign and sends the message
 * files, run lists, time table and inverted mask, and restores the composer's link. The sending
 * tests pin the clock to MidJune so that the date checks give the same result on every run.
 */
#include "signlink/legacy_schedule_send.h"

#include <gtest/gtest.h>

#include <fstream>

#include "signlink/legacy_commands.h"
#include "signlink/tests/legacy_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Monday 15 June 2026.
TDateTime MidJune() { return EncodeDate(2026, 6, 15) + EncodeTime(12, 0, 0); }

// Weekly slots start with no weekdays (0) and every other type with all seven (0x7F), so tests
// that need particular weekdays set them afterwards.
TLegacyScheduleSlot Slot(uint8_t type, const std::string& from, const std::string& to, const std::string& start = "0800",
                         const std::string& end = "1700", const std::string& year = "2026",
                         const std::string& endYear = "2026") {
    TLegacyScheduleSlot slot;
    slot.type = type;
    slot.startDate = from;
    slot.endDate = to;
    slot.startTime = start;
    slot.endTime = end;
    slot.startYear = year;
    slot.endYear = endYear;
    slot.weekdays = type == kSlotWeekly ? 0 : 0x7F;
    return slot;
}

// Entry e is 1-based: entry 1 is timeTable bytes 0 to 7 and entry 20 is bytes 152 to 159.
Bytes Entry(const TSend& link, int e) { return Bytes(link.timeTable + (e - 1) * 8, link.timeTable + e * 8); }

// The value every entry holds after InitTimeTable, and the value an all-blank entry packs to; its
// last two bytes are 0x059F = 1439 minutes, that is 23:59.
const Bytes kDefault = {0x61, 0x01, 0x12, 0x31, 0x00, 0x00, 0x9F, 0x05};

TEST(LegacyTimeTable, EntriesArePackedAsBcdAndMinutes) {
    TSend link;
    link.InitTimeTable();
    for (int e = 1; e <= 20; ++e) EXPECT_EQ(Entry(link, e), kDefault);
    EXPECT_EQ(link.enabledMask, 0u);

    // Times are stored as minutes, low byte first: 0800 is 480 = 0x01E0 and 1730 is 1050 = 0x041A;
    // the dates go in as BCD bytes 03 15 and 04 30.
    EXPECT_EQ(link.PackEntry(1, "0315043008001730", true), 0);
    EXPECT_EQ(Entry(link, 1), (Bytes{0x63, 0x15, 0x04, 0x30, 0xE0, 0x01, 0x1A, 0x04}));
    // The weekday (3) goes into the top three bits of byte 2, so 0x12 becomes 0x72, and bit 0x80
    // of byte 0 marks a weekly entry.
    EXPECT_EQ(link.PackWeeklyEntry(2, "1201123100002359", true, 3), 0);
    EXPECT_EQ(Entry(link, 2), (Bytes{0xF2, 0x01, 0x72, 0x31, 0x00, 0x00, 0x9F, 0x05}));
    // A blank-led pair takes the default's pair: start day 01, whole day.
    EXPECT_EQ(link.PackEntry(20, "03  0430        ", false), 0);
    EXPECT_EQ(Entry(link, 20), (Bytes{0x63, 0x01, 0x04, 0x30, 0x00, 0x00, 0x9F, 0x05}));
    // Sixteen blanks pack as the default entry but still return 0.
    EXPECT_EQ(link.PackEntry(3, std::string(16, ' '), false), 0);
    EXPECT_EQ(Entry(link, 3), kDefault);
    EXPECT_TRUE(link.IsEntryEnabled(1));
    EXPECT_TRUE(link.IsEntryEnabled(2));
    EXPECT_FALSE(link.IsEntryEnabled(20));
    // Bit e-1 of the mask stands for entry e, so entries 1 and 2 give 0x3; entry 20 was packed
    // with false and stays clear.
    EXPECT_EQ(link.enabledMask, 0x3u);

    // Each bad text returns -16: a non-digit, month 13, day 32, minute 60, hour 24, a blank inside
    // a pair, and a text of 15 characters.
    for (const char* bad : {"0315043008001a30", "1315043008001730", "0332043008001730", "0315043008601730",
                            "0315043024001730", "0 15043008001730", "031504300800173"})
        EXPECT_EQ(link.PackEntry(4, bad, true), -16) << bad;
    // Entry numbers outside 1..20 and weekday 7 return -1, so weekdays run from 0 to 6.
    EXPECT_EQ(link.PackEntry(0, "0315043008001730", true), -1);
    EXPECT_EQ(link.PackEntry(21, "0315043008001730", true), -1);
    EXPECT_EQ(link.PackWeeklyEntry(4, "0315043008001730", true, 7), -1);
    EXPECT_EQ(link.SetEntryEnabled(21, true), -1);
    // None of the refused calls wrote into entry 4.
    EXPECT_EQ(Entry(link, 4), kDefault);
}

// A continual slot that spans days becomes a first day from its start time to 23:59, a run of
// whole days, and a last day from 00:00 to its end time. Days already past today are dropped. A
// first day starting at 0000 joins the run, and so does a last day ending at 2359.
TEST(LegacyScheduleSlots, ContinualSlotsSplitIntoEntries) {
    struct Case {
        TLegacyScheduleSlot slot;
        TDateTime today;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {Slot(kSlotContinual, "0130", "0202", "1000", "1800"), EncodeDate(2026, 1, 20),
         {"0130013010002359", "0131020100002359", "0202020200001800"}},
        {Slot(kSlotContinual, "0130", "0202", "1000", "1800"), EncodeDate(2026, 1, 31),
         {"0131020100002359", "0202020200001800"}},
        // Two consecutive days across the year end.
        {Slot(kSlotContinual, "1231", "0101", "2000", "0600", "2026", "2027"), EncodeDate(2026, 12, 1),
         {"1231123120002359", "0101010100000600"}},
        {Slot(kSlotContinual, "0310", "0320", "0000", "2359"), EncodeDate(2026, 3, 1), {"0310032000002359"}},
        {Slot(kSlotContinual, "0310", "0310", "0900", "1000"), EncodeDate(2026, 3, 1), {"0310031009001000"}},
        {Slot(kSlotContinual, "0228", "0305", "0900", "2359"), EncodeDate(2026, 2, 1),
         {"0228022809002359", "0301030500002359"}},
        // 29 February in a leap year.
        {Slot(kSlotContinual, "0226", "0301", "0000", "1200", "2028", "2028"), EncodeDate(2028, 2, 1),
         {"0226022900002359", "0301030100001200"}},
    };
    // The start date labels a failing case.
    for (const Case& c : cases) EXPECT_EQ(BuildContinualEntries(c.slot, c.today), c.entries) << c.slot.startDate;
}

// Cases at the edges of the year range, with today fixed at 15 June 2026 noon.
TEST(LegacyScheduleSlots, CurrentSlots) {
    EXPECT_TRUE(IsScheduleSlotCurrent(Slot(kSlotDaily, "0101", "1231"), MidJune()));
    EXPECT_TRUE(IsScheduleSlotCurrent(Slot(kSlotDaily, "0615", "0615"), MidJune()));
    EXPECT_FALSE(IsScheduleSlotCurrent(Slot(kSlotDaily, "0101", "0614"), MidJune()));
    EXPECT_FALSE(IsScheduleSlotCurrent(Slot(kSlotDaily, "0615", "0620", "0800", "1700", "2027", "2027"), MidJune()));
    EXPECT_TRUE(IsScheduleSlotCurrent(Slot(kSlotDaily, "0614", "0620", "0800", "1700", "2027", "2027"), MidJune()));
    EXPECT_FALSE(IsScheduleSlotCurrent(Slot(kSlotDaily, "0101", "1231", "0800", "1700", "2024", "2027"), MidJune()));
    // Blank dates and years (2004) are long past.
    EXPECT_FALSE(IsScheduleSlotCurrent(TLegacyScheduleSlot{}, MidJune()));
}

// Each current daily slot takes one entry, so with every slot filled the mask has its 19 low bits
// set and entry 20 is left unused.
TEST(LegacyScheduleTable, NineteenEntriesAtMost) {
    TSend link;
    TLegacySchedule schedule;
    for (auto& slot : schedule.slots) slot = Slot(kSlotDaily, "0101", "1231");
    ASSERT_EQ(BuildScheduleTable(link, schedule, MidJune()), 0);
    EXPECT_EQ(link.enabledMask, 0x7FFFFu);
    // 0x01E0 = 480 (08:00) and 0x03FC = 1020 (17:00), the Slot helper's default times.
    EXPECT_EQ(Entry(link, 19), (Bytes{0x61, 0x01, 0x12, 0x31, 0xE0, 0x01, 0xFC, 0x03}));
    EXPECT_EQ(Entry(link, 20), kDefault);

    // Two weekly slots of all seven days and five daily slots fill the
    // table; one more current slot is too many.
    schedule = TLegacySchedule{};
    // 2 × 7 weekly entries plus 5 daily entries make 19.
    for (int i = 0; i < 2; ++i) {
        schedule.slots[i] = Slot(kSlotWeekly, "0101", "1231");
        schedule.slots[i].weekdays = 0x7F;
    }
    for (int i = 2; i < 7; ++i) schedule.slots[i] = Slot(kSlotDaily, "0101", "1231");
    ASSERT_EQ(BuildScheduleTable(link, schedule, MidJune()), 0);
    EXPECT_EQ(schedule.slots[0].entryCount, 7);
    // Entry 7 is the seventh weekday of slot 0.
    EXPECT_EQ(Entry(link, 7)[2] >> 5, 6);  // Saturday
    EXPECT_EQ(Entry(link, 7)[0] & 0x80, 0x80);
    // An eighth current slot would need a 20th entry, so the build returns -1.
    schedule.slots[7] = Slot(kSlotDaily, "0101", "1231");
    EXPECT_EQ(BuildScheduleTable(link, schedule, MidJune()), -1);

    // A continual slot of three entries after sixteen fills entry 19.
    schedule = TLegacySchedule{};
    // 16 daily entries plus three for the continual slot (20 June first day, 21 to 29 whole days,
    // 30 June last day) make 19.
    for (int i = 0; i < 16; ++i) schedule.slots[i] = Slot(kSlotDaily, "0101", "1231");
    schedule.slots[16] = Slot(kSlotContinual, "0620", "0630", "1000", "1800");
    ASSERT_EQ(BuildScheduleTable(link, schedule, MidJune()), 0);
    EXPECT_EQ(schedule.slots[16].entryCount, 3);
    EXPECT_TRUE(link.IsEntryEnabled(19));
    // Slot 15 now takes two weekday entries instead of one, so the total becomes 20.
    schedule.slots[15] = Slot(kSlotWeekly, "0101", "1231");
    schedule.slots[15].weekdays = 0x03;
    EXPECT_EQ(BuildScheduleTable(link, schedule, MidJune()), -1);

    // A slot out of its dates takes one default entry, not enabled.
    schedule = TLegacySchedule{};
    // An entryCount left over from earlier is reset to 1 because the slot's dates are past.
    schedule.slots[0] = Slot(kSlotContinual, "0101", "0105", "1000", "1800");
    schedule.slots[0].entryCount = 3;
    schedule.slots[1] = Slot(kSlotDaily, "0101", "1231");
    ASSERT_EQ(BuildScheduleTable(link, schedule, MidJune()), 0);
    EXPECT_EQ(Entry(link, 1), kDefault);
    EXPECT_FALSE(link.IsEntryEnabled(1));
    EXPECT_EQ(schedule.slots[0].entryCount, 1);
    EXPECT_TRUE(link.IsEntryEnabled(2));
}

// Runs once for each transport. With the pty, signcomposer.ini maps COM7 to the fake sign's
// device; otherwise the sign is reached over TCP on the loopback address. The link is then given
// other settings, which every send must leave unchanged.
class LegacyScheduleSendTest : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        // Pins the clock so that the slots' date checks see 15 June 2026.
        SetLegacyClockSource(MidJune);
        original_ = SaveLinkSettings(link_);
        schedule_.signId = "01";
        if (GetParam() == TFakeLegacySign::TTransport::Pty) {
            // COM7 stands for the fake sign's serial device.
            std::ofstream(temp_.Path() + "signcomposer.ini") << "[ComPorts]\r\nCOM7=" << sign_->SlavePath() << "\r\n";
            schedule_.comPort = 7;
            schedule_.baudRate = 19200;
            kind_ = kScheduleLinkDirect;
        } else {
            schedule_.ipAddress = "127.0.0.1";
            schedule_.tcpPort = sign_->Port();
            kind_ = kScheduleLinkInternet;
        }
        // Whatever the composer's link was set to is kept.
        link_.useInternet = false;
        link_.SetComPortName("COM3");
        link_.SetInternetIP("10.0.0.9");
        link_.SetInternetPort(4001);
        link_.SetBaudRate(2400);
        original_ = SaveLinkSettings(link_);
    }
    void TearDown() override {
        // The clock source is reset before the base fixture tears down, so it does not leak into
        // other tests.
        SetLegacyClockSource(nullptr);
        LegacyFixture::TearDown();
    }
    // Compares against the values set in SetUp, not against original_.
    void ExpectLinkRestored() {
        const TSavedLinkSettings now = SaveLinkSettings(link_);
        EXPECT_EQ(now.comPortName, "COM3");
        EXPECT_EQ(now.baudRate, 2400);
        EXPECT_EQ(now.ipAddress, "10.0.0.9");
        EXPECT_EQ(now.tcpPort, 4001);
        EXPECT_FALSE(now.useInternet);
        EXPECT_FALSE(now.useModem);
    }
    // Writes a message file whose content is Pattern(size, seed) and returns its path.
    std::string File(const std::string& name, size_t size, uint8_t seed) {
        return WriteMessageFile(name, Pattern(size, seed));
    }

    TLegacySchedule schedule_;
    TSavedLinkSettings original_;
    int kind_ = 0;
};

// Only files flagged in changed are sent; the sign's images, keyed by file id, are then checked
// byte for byte.
TEST_P(LegacyScheduleSendTest, ScheduleReachesTheSign) {
    TLegacyScheduleSlot& daily = schedule_.slots[0];
    daily = Slot(kSlotDaily, "0101", "1231");
    daily.files[0] = File("a.N99", 100, 1);
    daily.files[1] = File("b.N99", 300, 2);
    daily.changed = {true, true, false, false, false};
    TLegacyScheduleSlot& weekly = schedule_.slots[1];
    weekly = Slot(kSlotWeekly, "0601", "0630", "0900", "1000");
    weekly.weekdays = 0x0A;  // Monday and Wednesday
    weekly.files[4] = File("c.N99", 20, 3);
    weekly.changed[4] = true;
    // A slot without messages: its entry is not enabled.
    schedule_.slots[2] = Slot(kSlotDaily, "0101", "1231");

    // force is false here, so only changed files and the tables go.
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, false, kind_), 0);
    EXPECT_TRUE(LogHas("** Transmission Successful for ID 1 **"));
    // Each message file sent is logged with its base name and length.
    EXPECT_TRUE(LogHas("Sending a,  100 bytes"));
    EXPECT_TRUE(LogHas("Sending c,  20 bytes"));
    // The message files land at ids 41, 42 and 55.
    const auto images = sign_->Images();
    EXPECT_EQ(images.at(10 + 31).data, Pattern(100, 1));
    EXPECT_EQ(images.at(11 + 31).data, Pattern(300, 2));
    EXPECT_EQ(images.at(24 + 31).data, Pattern(20, 3));
    // Run lists of entries 1 (daily) and 2, 3 (the weekdays).
    EXPECT_EQ(images.at(12).kind, 'R');
    EXPECT_EQ(images.at(12).data, (Bytes{19, 20, 41, 0, 42, 0, 13}));
    EXPECT_EQ(images.at(13).data, (Bytes{19, 20, 55, 0, 13}));
    EXPECT_EQ(images.at(14).data, (Bytes{19, 20, 55, 0, 13}));
    // Slot 2 would be entry 4 (id 15), but with no messages it gets no run list.
    EXPECT_EQ(images.count(15), 0u);
    // The time table and the inverted enabled mask.
    const TFakeImage table = images.at(kTimeTableFileId);
    EXPECT_EQ(table.kind, 'S');
    // 20 entries × 8 bytes = 160.
    ASSERT_EQ(table.data.size(), 160u);
    EXPECT_EQ(Bytes(table.data.begin(), table.data.begin() + 8),
              (Bytes{0x61, 0x01, 0x12, 0x31, 0xE0, 0x01, 0xFC, 0x03}));
    // Weekly entry 2: 06/01 to 06/30 with Monday (1 << 5 = 0x20) in byte 2, so 0x06 becomes 0x26,
    // and minutes 0x021C = 540 to 0x0258 = 600.
    EXPECT_EQ(Bytes(table.data.begin() + 8, table.data.begin() + 16),
              (Bytes{0xE6, 0x01, 0x26, 0x30, 0x1C, 0x02, 0x58, 0x02}));
    // Byte 18 is byte 2 of entry 3.
    EXPECT_EQ(table.data[18] >> 5, 3);  // Wednesday
    EXPECT_EQ(images.at(kEnabledMaskFileId).kind, 'C');
    // Entries 1 to 3 enabled make mask 0x000007, and inverted over three bytes that gives F8 FF
    // FF.
    EXPECT_EQ(images.at(kEnabledMaskFileId).data, (Bytes{0xF8, 0xFF, 0xFF}));
    for (const auto& item : images) EXPECT_TRUE(item.second.valid) << item.first;

    // A successful send clears the changed flags, puts the sign back to sleep, disconnects and
    // restores the link.
    EXPECT_FALSE(daily.changed[0]);
    EXPECT_FALSE(weekly.changed[4]);
    EXPECT_FALSE(sign_->Awake());
    EXPECT_FALSE(link_.connected);
    ExpectLinkRestored();

    // Sent again without changes: only the tables go.
    const size_t announcements = sign_->Commands(kCmdAnnounce).size();
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, false, kind_), 0);
    // With no changed files only 5 images are announced: run lists 12, 13 and 14, the time table
    // and the mask.
    EXPECT_EQ(sign_->Commands(kCmdAnnounce).size(), announcements + 5);
}

// Each refused case returns its code before any link is opened: 100 for an ID of 00 or a non-digit
// ID, 101 for modem without telephone, 109 for a missing IP address or a port above 65535.
TEST_P(LegacyScheduleSendTest, EarlyChecksTouchNoLink) {
    struct Case {
        std::string id;
        int kind;
        std::string telephone;
        std::string ip;
        int32_t port;
        int result;
        const char* log;
    };
    const Case cases[] = {
        {"00", kScheduleLinkDirect, "", "", 0, 100, "Error: Invalid Unit ID!"},
        {"A1", kScheduleLinkDirect, "", "", 0, 100, "Error: Invalid Unit ID!"},
        {"01", kScheduleLinkModem, "", "", 0, 101, "Error: Missing Telephone Number!"},
        {"01", kScheduleLinkInternet, "", "", 4000, 109, "Error: Missing Internet IP Address!"},
        {"01", kScheduleLinkInternet, "", "127.0.0.1", 70000, 109, "Error: Invalid Internet Port!"},
    };
    for (const Case& c : cases) {
        ClearLogList();
        TLegacySchedule schedule;
        schedule.signId = c.id;
        schedule.telephone = c.telephone;
        schedule.ipAddress = c.ip;
        schedule.tcpPort = c.port;
        EXPECT_EQ(SendSchedulesToSign(link_, schedule, true, c.kind), c.result) << c.log;
        EXPECT_TRUE(LogHas(c.log)) << c.log;
        ExpectLinkRestored();
    }
    // Too many entries.
    ClearLogList();
    // Every slot weekly with seven days is far more than 19 entries, so the send fails with 106
    // before any byte reaches the sign.
    for (auto& slot : schedule_.slots) {
        slot = Slot(kSlotWeekly, "0101", "1231");
        slot.weekdays = 0x7F;
    }
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, true, kind_), 106);
    EXPECT_TRUE(LogHas("Error: More than 19 schedules found!"));
    // Gives stray bytes time to arrive before the count is checked.
    SleepMs(20);
    EXPECT_EQ(sign_->ByteCount(), 0u);
    EXPECT_FALSE(link_.connected);
}

TEST_P(LegacyScheduleSendTest, RefusedFilesAndFailures) {
    schedule_.slots[0] = Slot(kSlotDaily, "0101", "1231");
    schedule_.slots[0].files[0] = temp_.Path() + "missing.N99";
    schedule_.slots[0].files[1] = File("b.N99", 50, 2);
    // With force every file goes and the sign's memory is cleared.
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, true, kind_), 107);
    EXPECT_EQ(sign_->Commands(kCmdClearMemory).size(), 1u);
    EXPECT_EQ(sign_->Images().at(11 + 31).data, Pattern(50, 2));
    EXPECT_TRUE(LogHas("** Transmission Successful for ID 1 **"));

    // A file the sign refuses stops the send.
    sign_->SetPlan([](const TFakePacket& p) {
        return p.command == kCmdAnnounce && p.data[1] == 42 ? TFakeAnswer{TFakeAnswerKind::Nak, 13} : TFakeAnswer{};
    });
    ClearLogList();
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, true, kind_), 105);
    EXPECT_TRUE(LogHas("Error: Unable to send files!"));
    EXPECT_EQ(LinkProgress().Text(), "  *** Error sending message! ***");

    // The table refused.
    sign_->SetPlan([](const TFakePacket& p) {
        return p.command == kCmdAnnounce && p.data[1] == kTimeTableFileId ? TFakeAnswer{TFakeAnswerKind::Nak, 2}
                                                                         : TFakeAnswer{};
    });
    ClearLogList();
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, true, kind_), 106);
    EXPECT_TRUE(LogHas("Error: Unable to send schedules!"));
    EXPECT_EQ(LinkProgress().Text(), "  *** Failure Sending Schedule Table! *** ");

    // A sign that does not wake.
    sign_->SetPlan(nullptr);
    schedule_.signId = "02";
    ClearLogList();
    // With no plan and ID 02 the sign does not wake, which gives 104.
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, true, kind_), 104);
    EXPECT_TRUE(LogHas("Error: Unable to wake up sign display ID 2.."));

    // The operator's cancel is told as a cancel, not as the failure of the
    // step it stopped.
    ClearLogList();
    // Cancels at the first pump; the hook is then set back to yield so that later sends pump
    // normally.
    SetPumpHook([] { LinkProgress().Cancel(); });
    EXPECT_EQ(SendSchedulesToSign(link_, schedule_, true, kind_), kScheduleSendCancelled);
    SetPumpHook([] { std::this_thread::yield(); });
    EXPECT_TRUE(LogHas("Cancelled by user..."));
    EXPECT_FALSE(LogHas("Error: Unable to wake up"));
    ExpectLinkRestored();
}

// Instantiates every TEST_P for both transports.
LEGACY_BOTH_TRANSPORTS(LegacyScheduleSendTest);

}  // namespace
