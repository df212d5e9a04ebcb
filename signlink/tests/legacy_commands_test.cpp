/*
 * Runs the link's older-sign commands against a TFakeLegacySign and checks what the fake recorded:
 * each command packet's data, the images it assembled, the log and report lines, and the result
 * codes. LegacyCommandTest installs a fixed clock after the base fixture's SetUp and removes it
 * before the base TearDown, so every clock text sent is known in advance. LegacySendTest is the
 * same fixture under a second name, used for the whole-send tests. Most tests connect and wake
 * first, then change the fake's plan or answers just before the call they check, because the fake
 * picks its answer per packet.
 */
#include "signlink/legacy_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "signlink/sign_utils.h"
#include "signlink/tests/legacy_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fixed clock handed to the link: the last second of the year, whose clock text the tests
// compare against.
TDateTime LastDayOf2026() { return EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59); }

// Keeps the fixed clock installed only while the base fixture is up, so it cannot leak into other
// tests.
class LegacyCommandTest : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        SetLegacyClockSource(LastDayOf2026);
    }
    void TearDown() override {
        SetLegacyClockSource(nullptr);
        LegacyFixture::TearDown();
    }
    // Returns the data of the latest packet of one command, or empty when the sign saw none; after
    // repeated sends it is the last one.
    Bytes LastData(uint8_t command) const {
        const std::vector<TFakePacket> found = sign_->Commands(command);
        return found.empty() ? Bytes{} : found.back().data;
    }
};
class LegacySendTest : public LegacyCommandTest {};

// Traced as 4|26|12|31|23|59|59: a weekday digit, then two digits each for year, month, day, hour,
// minute and second. The second case has weekday digit 0 and year 00.
TEST(LegacyClock, ClockTextHasWeekdayAndTwoDigitFields) {
    EXPECT_EQ(LegacyClockText(LastDayOf2026()), "4261231235959");
    EXPECT_EQ(LegacyClockText(EncodeDate(2000, 1, 2) + EncodeTime(3, 4, 5)), "0000102030405");
}

TEST_P(LegacyCommandTest, WakeAndSetClockSendsTheClockText) {
    ASSERT_EQ(link_.Connect(), 0);
    // With the last argument true, the sign also gets exactly one clear-memory command; the
    // progress text stays set but hidden.
    ASSERT_EQ(WakeAndSetClock(link_, 1, true), 0);
    const Bytes text = LastData(kCmdSetClock);
    EXPECT_EQ(std::string(text.begin(), text.end()), "4261231235959");
    EXPECT_EQ(sign_->Commands(kCmdClearMemory).size(), 1u);
    EXPECT_FALSE(LinkProgress().Visible());
    EXPECT_EQ(LinkProgress().Text(), "Waking up the target display ID 1...");

    // A sign that refuses the clock.
    sign_->SetPlan([](const TFakePacket& p) {
        // Only the clock command is refused, with NAK code 8; the wake-up is answered as usual.
        return p.command == kCmdSetClock ? TFakeAnswer{TFakeAnswerKind::Nak, 8} : TFakeAnswer{};
    });
    // The NAK code comes back negated as the result, and the report names the clock.
    EXPECT_EQ(WakeAndSetClock(link_, 1, false), -8);
    EXPECT_EQ(reports_.back(), "ERROR: Cannot set clock in target display!");
}

TEST_P(LegacyCommandTest, BrightnessLevelsAndWindows) {
    ConnectAndWake();
    struct Case {
        char kind;
        int level;
        const char* window;
        int result;
        Bytes data;  // empty: nothing sent
    };
    // The data is the kind code (3, 1, 0 or 2), the level scaled to 0..255 with truncation (50%
    // gives 127, 20% gives 51, 60% gives 153), then four window bytes. Kind 'x' sends 255 whatever
    // the level. A window's digit pairs become one byte each, minutes before hours: 0630 to 2215
    // gives 30 06 15 22. Without a window the bytes are 00 00 23 59. Hour 24, minute 60 or seven
    // digits give -16. An unknown kind or a level outside 0..100 gives -1. No refused case sends
    // anything.
    const Case cases[] = {
        {'{', 0, "", 0, {3, 0, 0x00, 0x00, 0x23, 0x59}},
        {'{', 50, "", 0, {3, 127, 0x00, 0x00, 0x23, 0x59}},
        {'{', 100, "", 0, {3, 255, 0x00, 0x00, 0x23, 0x59}},
        {'y', 20, "", 0, {1, 51, 0x00, 0x00, 0x23, 0x59}},
        {'x', 0, "", 0, {0, 255, 0x00, 0x00, 0x23, 0x59}},
        {'z', 60, "06302215", 0, {2, 153, 0x30, 0x06, 0x15, 0x22}},
        {'z', 60, "06302400", -16, {}},
        {'z', 60, "06602215", -16, {}},
        {'z', 60, "0630221", -16, {}},
        {'w', 60, "", -1, {}},
        {'{', 101, "", -1, {}},
        {'{', -1, "", -1, {}},
    };
    for (const Case& c : cases) {
        // Counted before each call, so a refused case can be shown to add no packet.
        const size_t before = sign_->Commands(kCmdBrightness).size();
        EXPECT_EQ(link_.SetBrightness(c.kind, c.level, c.window), c.result) << c.kind << c.level << c.window;
        const std::vector<TFakePacket> sent = sign_->Commands(kCmdBrightness);
        if (c.data.empty()) {
            EXPECT_EQ(sent.size(), before) << c.window;
        } else {
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back().data, c.data) << c.kind << c.level;
        }
    }
}

TEST_P(LegacyCommandTest, TemperatureClockAndDateNames) {
    ConnectAndWake();
    // With 130 the value is doubled, and -5 goes as -10, two bytes low first (F6 FF). With 131 it
    // goes unchanged. The sign takes 6 with 130 and -11 with 131 as refusals, and any other
    // selector gives -1.
    EXPECT_EQ(link_.SetTemperatureOffset(130, -5), 0);
    EXPECT_EQ(LastData(kCmdTemperatureOffset), (Bytes{0xF6, 0xFF}));
    EXPECT_EQ(link_.SetTemperatureOffset(131, 10), 0);
    EXPECT_EQ(LastData(kCmdTemperatureOffset), (Bytes{10, 0}));
    EXPECT_EQ(link_.SetTemperatureOffset(130, 6), -1);
    EXPECT_EQ(link_.SetTemperatureOffset(131, -11), -1);
    EXPECT_EQ(link_.SetTemperatureOffset(132, 0), -1);

    // Each text breaks one rule: weekday 7, twelve characters, month 13, day 00, hour 24, minute
    // 60, second 60, or a non-digit. Each is refused before anything is sent.
    for (const char* bad : {"7261231235959", "426123123595", "4261331235959", "4261200235959", "4261231245959",
                            "4261231236059", "4261231235960", "42612312359x9"})
        EXPECT_EQ(link_.SetClock(bad), -1) << bad;
    EXPECT_EQ(sign_->Commands(kCmdSetClock).size(), 0u);
    EXPECT_EQ(link_.SetClock("0000101000000"), 0);

    Bytes names(241);
    for (size_t i = 0; i < names.size(); ++i) names[i] = static_cast<uint8_t>(i);
    // The date names must be exactly 241 bytes, sent as they are; 240 is refused.
    EXPECT_EQ(link_.SendDateNames(names.data(), names.size()), 0);
    EXPECT_EQ(LastData(kCmdDateNames), names);
    EXPECT_EQ(link_.SendDateNames(names.data(), 240), -1);

    EXPECT_EQ(link_.ClearMemory(), 0);
    EXPECT_EQ(link_.SendStatus(), 0);
    // Without a woken sign nothing is sent.
    const size_t before = sign_->ByteCount();
    // SendStatus just ended the session, so these calls return -5 without sending. The pause gives
    // any stray byte time to arrive before the count is compared.
    EXPECT_EQ(link_.SetBrightness('x', 100), -5);
    EXPECT_EQ(link_.ClearMemory(), -5);
    SleepMs(20);
    EXPECT_EQ(sign_->ByteCount(), before);
}

TEST_P(LegacyCommandTest, RunSequenceListsTheSlotsFileIds) {
    ConnectAndWake();
    EXPECT_EQ(link_.SendRunSequence({1, 2, 480, 0, 7}), 0);
    const TFakeImage image = sign_->Images().at(kRunSequenceFileId);
    EXPECT_TRUE(image.valid);
    EXPECT_EQ(image.kind, 'D');
    // Slot n becomes file id n + 31, written as two bytes low first (480 gives 511, FF 01),
    // between 19 20 and a closing 13. The 0 ends the list, so the 7 after it is not sent.
    EXPECT_EQ(image.data, (Bytes{19, 20, 32, 0, 33, 0, 0xFF, 0x01, 13}));
    // Sent again: the old one is deleted first.
    EXPECT_EQ(link_.SendRunSequence({3}), 0);
    EXPECT_EQ(sign_->Images().at(kRunSequenceFileId).data, (Bytes{19, 20, 34, 0, 13}));

    // -10 means there are no slots, the list starts with 0, a slot is past 480, or there are 500
    // entries; 499 entries still fit.
    EXPECT_EQ(link_.SendRunSequence({}), -10);
    EXPECT_EQ(link_.SendRunSequence({0, 1}), -10);
    EXPECT_EQ(link_.SendRunSequence({481}), -10);
    EXPECT_EQ(link_.SendRunSequence(std::vector<int32_t>(500, 1)), -10);
    EXPECT_EQ(link_.SendRunSequence(std::vector<int32_t>(499, 1)), 0);
}

Bytes InfoBlock() {
    // Reply bytes 5.. of the answer to 251: the length, then block bytes 2..
    Bytes block(40, 0);
    block[6] = 0x00;  // total memory 0x0400 units
    block[7] = 0x04;
    block[12] = 0x10;  // free memory 0x0010 units
    block[13] = 0x00;
    block[20] = 230;  // sensor reading
    block[26] = static_cast<uint8_t>(-3);
    block[32] = 0x30;  // 06:30 to 22:15
    block[33] = 0x06;
    block[34] = 0x15;
    block[35] = 0x22;
    block[36] = 2;
    block[37] = 128;
    Bytes rest(block.begin() + 1, block.end());
    rest[0] = 38;  // the length
    return rest;
}

TEST(LegacySignInfo, ReportTextFromTheBlock) {
    TLegacySignInfo block;
    const Bytes rest = InfoBlock();
    block.bytes[1] = rest[0];
    std::copy(rest.begin() + 1, rest.end(), block.bytes.begin() + 2);
    // Memory figures are in units of 16 bytes: 0x0400 gives 16384 and 0x0010 gives 256. Level 128
    // of 255 reads as 50%, and mode 2 reports the time-of-day window. The sensor byte is reported
    // plus 28 (230 as 258F). For this reading a warning line follows the sensor value.
    EXPECT_EQ(FormatSignInfoText(block),
              "Total Memory Size: 16384 bytes        \r\nFree Memory Size: 256 bytes\r\n"
              "Brightness adjusted: 50% by Time-of-day from 06:30 to 22:15         \r\n"
              "Temperature adjust: -3F\r\nTemperature value by sensor: 258F\r\n"
              "Warning: Temperature sensor may not be installed well..\r\n");
    // Mode 3 is direct adjust, with no window; level 255 reads as 100%. Sensor 100 reports 128F,
    // and the adjusted line shows 128 - 3 = 125F instead of the warning.
    block.bytes[20] = 100;
    block.bytes[36] = 3;
    block.bytes[37] = 255;
    EXPECT_EQ(FormatSignInfoText(block),
              "Total Memory Size: 16384 bytes        \r\nFree Memory Size: 256 bytes\r\n"
              "Brightness adjusted: 100% Direct Adjust         \r\n"
              "Temperature adjust: -3F\r\nTemperature value by sensor: 128F\r\nAdjusted Temperature: 125F\r\n");
}

TEST_P(LegacyCommandTest, SignInfoAnswerLengthIsChecked) {
    ConnectAndWake();
    TLegacySignInfo block;
    sign_->SetInfoAnswer(9, InfoBlock());
    ASSERT_EQ(link_.GetSignInfo(4, block), 0);
    // The argument 4 goes as the first of three data bytes; reply byte 4 (set to 9) lands in
    // bytes[0] and the length in bytes[1].
    EXPECT_EQ(LastData(kCmdSignInfo), (Bytes{4, 0, 0}));
    EXPECT_EQ(block.bytes[0], 9);
    EXPECT_EQ(block.bytes[1], 38);
    EXPECT_EQ(block.BrightnessLevel(), 128);
    EXPECT_EQ(block.TemperatureReading(), 230);

    // Only a whole block is a reading: a length of 128 or more (beyond the
    // block), a length beyond the bytes that came, or a block that ends
    // before the fields the report reads is refused, and no reading of
    // zeros is left behind.
    const Bytes whole = InfoBlock();
    // Ten data bytes with a matching length of 10, which ends long before the report's fields.
    Bytes shortBlock(whole.begin(), whole.begin() + 11);
    shortBlock[0] = 10;
    // Drops the last three bytes, so the data ends at block byte 36 and the level at byte 37 is
    // missing.
    Bytes lastFieldMissing(whole.begin(), whole.end() - 3);
    lastFieldMissing[0] = 35;
    const struct {
        const char* what;
        Bytes rest;
    } refused[] = {
        {"length 200, 10 bytes", {200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"length 200, 200 bytes", [] {
             Bytes b(201, 7);
             b[0] = 200;
             return b;
         }()},
        {"length 50, 3 bytes", {50, 1, 2, 3}},
        {"a 10-byte block", shortBlock},
        {"the brightness level missing", lastFieldMissing},
    };
    for (const auto& c : refused) {
        // A good read first, so the block holds a reading that the refused answer must clear.
        sign_->SetInfoAnswer(9, InfoBlock());
        ASSERT_EQ(link_.GetSignInfo(4, block), 0);
        sign_->SetInfoAnswer(9, c.rest);
        EXPECT_EQ(link_.GetSignInfo(4, block), kStatusBadAck) << c.what;
        EXPECT_EQ(block.bytes[1], 0) << c.what;
        EXPECT_EQ(block.BrightnessLevel(), 0) << c.what;
        // The refusal leaves the link's status set, so it is reset before the next case.
        link_.status = 0;
    }
}

// The damage table of the older signs' answers: every answer the link
// reads, cut short (its data halved in a good frame, or its frame stopping
// half-way) and with a length field larger than what follows. Each
// operation fails, and no reading of the damaged answer is kept.
TEST_P(LegacyCommandTest, DamagedAnswersFailAndLeaveNoReading) {
    struct Operation {
        const char* what;
        char cls;
        uint8_t command;
        // Runs the operation on a woken sign: its result.
        std::function<int()> run;
    };
    // Captured by reference in the operations and reset before each run, so a value written from a
    // damaged answer would show.
    int32_t firstFigure = 0;
    TLegacySignInfo block;
    const Bytes names(kDateNameBlockSize, 'd');
    const Bytes image = Pattern(600);
    int32_t blockCount = 0;
    const Operation operations[] = {
        {"wake-up", 'W', 'A', [&] { return link_.WakeUp(kWakeSingle, kWakeMode, 1); }},
        {"version", 'C', kCmdVersion, [&] { return link_.WakeUp(kWakeSingle, kWakeMode, 1); }},
        {"memory query", 'C', kCmdQueryMemory, [&] { return link_.QueryMemory(firstFigure); }},
        {"slot delete", 'C', kCmdDelete,
         [&] {
             // A slot that holds a message: the sign acknowledges its delete
             // with the memory figures.
             int r = link_.StartTransfer(3, image.data(), 20, 0, 0, 0, blockCount);
             while (r == 0) r = link_.SendNextBlock();
             return r != kResultImageComplete ? r : link_.DeleteSlot(3);
         }},
        {"sign information", 'C', kCmdSignInfo, [&] { return link_.GetSignInfo(4, block); }},
        {"brightness", 'C', kCmdBrightness, [&] { return link_.SetBrightness('{', 50); }},
        {"temperature", 'C', kCmdTemperatureOffset, [&] { return link_.SetTemperatureOffset(130, 2); }},
        {"date names", 'C', kCmdDateNames, [&] { return link_.SendDateNames(names.data(), names.size()); }},
        {"clock", 'C', kCmdSetClock, [&] { return link_.SetClock("0000101000000"); }},
        {"clear memory", 'C', kCmdClearMemory, [&] { return link_.ClearMemory(); }},
        {"announcement", 'C', kCmdAnnounce,
         [&] { return link_.StartTransfer(1, image.data(), static_cast<int32_t>(image.size()), 0, 0, 0, blockCount); }},
        {"data block", 'M', 1,
         [&] {
             const int started =
                 link_.StartTransfer(1, image.data(), static_cast<int32_t>(image.size()), 0, 0, 0, blockCount);
             return started != 0 ? started : link_.SendNextBlock();
         }},
        {"end of session", 'C', kCmdStatus, [&] { return link_.SendStatus(); }},
    };
    const TFakeAnswerKind damages[] = {TFakeAnswerKind::HalfData, TFakeAnswerKind::CutFrame,
                                       TFakeAnswerKind::LongLength};
    const char* const damageNames[] = {"data cut to half", "frame cut half-way", "length larger than what follows"};
    sign_->SetInfoAnswer(0, InfoBlock());
    for (const Operation& op : operations) {
        for (size_t d = 0; d < std::size(damages); ++d) {
            SCOPED_TRACE(std::string(op.what) + ", " + damageNames[d]);
            // Cleared first, so the wake-up inside ConnectAndWake is answered normally, even when
            // the packet to damage is the wake-up itself.
            sign_->SetPlan(nullptr);
            // A frame that never ends, and the reads after it, end when the
            // sign has written all it will (the quiet clock).
            ConnectAndWake();
            const TFakeAnswerKind damage = damages[d];
            // Damages only packets matching the operation's class and command; every other packet
            // is answered normally.
            sign_->SetPlan([&op, damage](const TFakePacket& p) {
                return p.cls == op.cls && p.command == op.command ? TFakeAnswer{damage} : TFakeAnswer{};
            });
            firstFigure = 0;
            // Set to 0xEE throughout, so the zero checks below pass only if the failing read
            // cleared the block.
            block.bytes.fill(0xEE);
            EXPECT_NE(op.run(), 0);
            EXPECT_EQ(link_.LargestFreeMemory(), -1) << "memory figures of a damaged answer";
            if (op.command == kCmdQueryMemory) {
                EXPECT_EQ(firstFigure, -1);
            }
            if (op.command == kCmdSignInfo) {
                EXPECT_EQ(block.bytes[1], 0);
                EXPECT_EQ(block.BrightnessLevel(), 0);
            }
            // Each pair of operation and damage starts from a fresh connection.
            link_.Disconnect();
        }
    }
}

TEST_P(LegacyCommandTest, MessageFileSizesAndLengths) {
    std::vector<uint8_t> buffer;
    // 63695 bytes are read; 63696 are too large.
    const std::string fits = WriteMessageFile("fits.Z99", Pattern(63695 - 44));
    EXPECT_EQ(LoadLegacyMessageFile(fits, buffer), 63695 - 44);
    EXPECT_GE(buffer.size(), kLegacyMessageBufferSize);
    EXPECT_EQ(buffer[44], Pattern(1)[0]);
    const std::string large = WriteMessageFile("large.Z99", Pattern(63696 - 44));
    EXPECT_EQ(LoadLegacyMessageFile(large, buffer), 0);
    EXPECT_EQ(reports_.back(), "ERROR: PROBLEM: " + large + " is too large to send!");

    const std::string empty = WriteMessageFile("empty.Z99", {});
    EXPECT_EQ(LoadLegacyMessageFile(empty, buffer), 0);
    EXPECT_EQ(reports_.back(), "ERROR: PROBLEM: " + empty + " contains no message! . . .");

    // A data length beyond the file's end.
    std::vector<uint8_t> bytes(54, 0);
    bytes[42] = 11;
    const std::string cut = temp_.Write("cut.Z99", bytes);
    EXPECT_EQ(LoadLegacyMessageFile(cut, buffer), 0);
    EXPECT_EQ(reports_.back(), "ERROR: PROBLEM: " + cut + " is cut short!");
    bytes[42] = 10;
    temp_.Write("cut.Z99", bytes);
    EXPECT_EQ(LoadLegacyMessageFile(cut, buffer), 10);
}

TEST_P(LegacySendTest, MessageFileReachesTheSign) {
    const Bytes data = Pattern(600, 5);
    const std::string path = WriteMessageFile("Hello.Z99", data, 3);
    // The sign is woken, its clock set and memory cleared, the data stored under file id 32 with a
    // run sequence naming it, and the session ended. The call returns 2 here and disconnects
    // because this is file 1 of 1.
    EXPECT_EQ(SendLegacyMessageFile(link_, path, 1, 1), 2);
    EXPECT_FALSE(link_.connected);
    EXPECT_EQ(ProgramData().SlotCounter, 1);
    const auto images = sign_->Images();
    ASSERT_EQ(images.count(32), 1u);
    EXPECT_TRUE(images.at(32).valid);
    EXPECT_EQ(images.at(32).kind, 'M');
    // The third argument given to WriteMessageFile arrives as the image's first parameter.
    EXPECT_EQ(images.at(32).param[0], 3);
    EXPECT_EQ(images.at(32).data, data);
    EXPECT_EQ(images.at(kRunSequenceFileId).data, (Bytes{19, 20, 32, 0, 13}));
    const Bytes clock = LastData(kCmdSetClock);
    EXPECT_EQ(std::string(clock.begin(), clock.end()), "4261231235959");
    EXPECT_EQ(sign_->Commands(kCmdClearMemory).size(), 1u);
    EXPECT_FALSE(sign_->Awake());  // the session was ended
    EXPECT_TRUE(LogHas("Sending Hello,  600 bytes"));
    EXPECT_TRUE(LogHas("Transmission Successful for ID 1 ."));
    EXPECT_EQ(LinkProgress().Text(), " (ID 1) Now Sending Hello, 600/600 bytes");
}

TEST_P(LegacySendTest, BatchKeepsTheLinkOpenUntilTheLastFile) {
    const std::string first = WriteMessageFile("a.Z99", Pattern(100, 1));
    const std::string second = WriteMessageFile("b.Z99", Pattern(300, 2));
    // With a count of 2, the link stays connected after the first file and closes after the
    // second. The files land in ids 32 and 33, and the run sequence lists both.
    EXPECT_EQ(SendLegacyMessageFile(link_, first, 1, 2), 2);
    EXPECT_TRUE(link_.connected);
    EXPECT_EQ(SendLegacyMessageFile(link_, second, 2, 2), 3);
    EXPECT_FALSE(link_.connected);
    const auto images = sign_->Images();
    EXPECT_EQ(images.at(32).data, Pattern(100, 1));
    EXPECT_EQ(images.at(33).data, Pattern(300, 2));
    EXPECT_EQ(images.at(kRunSequenceFileId).data, (Bytes{19, 20, 32, 0, 33, 0, 13}));
}

TEST_P(LegacySendTest, MemoryMustHoldTheMessageAnd32Bytes) {
    // The largest figure is 64 units of 16 bytes: 1024 bytes.
    sign_->SetMemory(0x10, 0x40, 0x20);
    // The send needs the data plus 32 bytes within the largest figure: 993 + 32 is 1025 and is
    // refused before anything is stored, while 992 + 32 is exactly 1024 and is sent.
    const std::string tight = WriteMessageFile("tight.Z99", Pattern(1024 - 31));
    EXPECT_EQ(SendLegacyMessageFile(link_, tight, 1, 1), -1);
    EXPECT_TRUE(LogHas("No more room in target display memory!"));
    EXPECT_FALSE(link_.connected);
    EXPECT_TRUE(sign_->Images().empty());

    ClearLogList();
    const std::string fits = WriteMessageFile("fits.Z99", Pattern(1024 - 32));
    EXPECT_EQ(SendLegacyMessageFile(link_, fits, 1, 1), 2);
    EXPECT_EQ(sign_->Images().at(32).data, Pattern(1024 - 32));
}

TEST_P(LegacySendTest, SignThatDoesNotWakeIsReported) {
    // The link asks for ID 1, so a sign with ID 7 never answers the wake-up.
    sign_->SetId(7);
    const std::string path = WriteMessageFile("m.Z99", Pattern(10));
    EXPECT_EQ(SendLegacyMessageFile(link_, path, 1, 1), -1);
    EXPECT_TRUE(LogHas("Can not wakeup target display ID 1..."));
    EXPECT_TRUE(LogHas("   3. Check connection"));
    EXPECT_FALSE(link_.connected);

    // Cancelled while waking.
    ClearLogList();
    // The hook cancels the progress while the link waits for the wake-up, and the send ends with
    // the cancel message.
    SetPumpHook([] { LinkProgress().Cancel(); });
    EXPECT_EQ(SendLegacyMessageFile(link_, path, 1, 1), -1);
    EXPECT_TRUE(LogHas("Cancelled by user..."));
}

TEST_P(LegacySendTest, BlockFailureStopsTheSend) {
    sign_->SetPlan([](const TFakePacket& p) {
        // A damaged answer to the second data block fails the whole send. The link closes, and the
        // slot counter is not advanced.
        return p.cls == 'M' && p.command == 2 ? TFakeAnswer{TFakeAnswerKind::BadCrc} : TFakeAnswer{};
    });
    const std::string path = WriteMessageFile("m.Z99", Pattern(600));
    EXPECT_EQ(SendLegacyMessageFile(link_, path, 1, 1), -1);
    EXPECT_TRUE(LogHas("Error sending messages"));
    EXPECT_FALSE(LogHas("Transmission Successful"));
    EXPECT_FALSE(link_.connected);
    EXPECT_EQ(ProgramData().SlotCounter, 0);
}

TEST_P(LegacySendTest, AdjustWalksTheSignIdList) {
    // Only ID 1 answers, so ID 2 logs a wake-up error while ID 1 is adjusted. The logged window
    // text comes from ByTimeWindowText.
    ProgramData().SignIdList = "1,2";
    ProgramData().ByTimeWindowText = "06:30-22:15";
    static_cast<void>(SendLegacyAdjustCommand(link_, kAdjustTimeOfDay, 60, "06302215"));
    EXPECT_TRUE(LogHas("(ID: 02) Wake up Sign error..."));
    EXPECT_TRUE(LogHas("(ID: 01) Adjust Brightness by Time-of-day  06:30-22:15"));
    EXPECT_TRUE(LogHas("(ID: 01) LED Sign adjustment is done!"));
    EXPECT_EQ(LastData(kCmdBrightness), (Bytes{2, 153, 0x30, 0x06, 0x15, 0x22}));
    EXPECT_FALSE(link_.connected);

    struct Case {
        int kind;
        int value;
        std::string data;
        uint8_t command;
        const char* log;
    };
    const Case cases[] = {
        {kAdjustPhotocell, 40, "", kCmdBrightness, "Adjust Brightness by Photocell 40%"},
        {kAdjustDirect, 70, "", kCmdBrightness, "Direct Adjust Brightness 70%"},
        {kAdjustCelsius, -2, "", kCmdTemperatureOffset, "Adjust Temperature -2 C"},
        {kAdjustFahrenheit, 4, "", kCmdTemperatureOffset, "Adjust Temperature +4 F"},
        {kAdjustDateNames, 0, std::string(241, 'd'), kCmdDateNames, "Set Date Name.."},
        {0, 0, "", kCmdBrightness, "Full Brightness (100%)"},
        // A refused window is logged as an error.
        {kAdjustTimeOfDay, 60, "25002215", kCmdBrightness, "Error on sending adjust brightness!"},
    };
    ProgramData().SignIdList = "1";
    for (const Case& c : cases) {
        ClearLogList();
        const size_t before = sign_->Commands(c.command).size();
        static_cast<void>(SendLegacyAdjustCommand(link_, c.kind, c.value, c.data));
        EXPECT_TRUE(LogHas(c.log)) << c.log;
        // A refused window sends no packet, so the count is checked only for the other kinds.
        if (c.kind != kAdjustTimeOfDay) {
            EXPECT_EQ(sign_->Commands(c.command).size(), before + 1) << c.log;
        }
    }
}

TEST_P(LegacySendTest, SignInformationReport) {
    ProgramData().SignIdList = "1,3";
    sign_->SetInfoAnswer(0, InfoBlock());
    TLegacySignInfo buffer;
    std::string report;
    // Sign 3 does not answer: the operation did not serve every sign.
    EXPECT_EQ(GetLegacySignInfo(link_, buffer, &report), TLegacyOutcome::Failed);
    EXPECT_EQ(report.find("Get Sign ID 1 information\r\nGetting sign information is done!\r\nTotal Memory Size: 16384"),
              0u);
    EXPECT_NE(report.find("Get Sign ID 3 information\r\nWake up Sign 3 error...\r\n"), std::string::npos);
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.back(), "Sign Information: " + report);
    EXPECT_FALSE(link_.connected);
}

// A cut answer to the information request is no reading: the report says
// the sign's information could not be read, and the operation failed.
TEST_P(LegacySendTest, CutSignInformationIsAFailure) {
    // A length of 200 with ten bytes, and a full ten-byte block too short for the report's fields.
    for (const Bytes& rest : {Bytes{200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Bytes{10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}) {
        sign_->SetInfoAnswer(0, rest);
        TLegacySignInfo buffer;
        std::string report;
        EXPECT_EQ(GetLegacySignInfo(link_, buffer, &report), TLegacyOutcome::Failed) << int(rest[0]);
        EXPECT_EQ(report.find("Getting sign information is done!"), std::string::npos) << report;
        EXPECT_NE(report.find("Error! Unable to get sign 1 information..."), std::string::npos) << report;
        EXPECT_EQ(report.find("Total Memory Size"), std::string::npos) << report;
    }
}

TEST_P(LegacySendTest, LinkThatCannotOpenIsReported) {
    link_.useInternet = false;
    // A serial path that does not exist, so opening the link fails before any sign is reached.
    link_.SetComPortName(temp_.Path() + "no-such-port");
    static_cast<void>(SendLegacyAdjustCommand(link_, 0, 0, ""));
    EXPECT_EQ(reports_.back(), "ERROR: Connected error...");
    const std::string path = WriteMessageFile("m.Z99", Pattern(10));
    EXPECT_EQ(SendLegacyMessageFile(link_, path, 1, 1), -1);
}

LEGACY_PTY_ONLY(LegacyCommandTest);
LEGACY_BOTH_TRANSPORTS(LegacySendTest);

}  // namespace
