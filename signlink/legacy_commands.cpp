/*
 * Builds the legacy sign protocol's commands on TSend and the operations that drive them across
 * the program's list of sign IDs. Each command checks its arguments first, then requires an awake
 * sign, sends one packet and turns the echoed reply into a result. The adjust and information
 * operations connect, then wake each sign, set its clock and run the command, logging every step
 * and ending by hiding the progress window and disconnecting. Message files go out over a run of
 * calls: the first wakes the sign and clears its memory, each fills the next slot, and the last
 * sends the run sequence of all slots.
 */
#include "signlink/legacy_commands.h"

#include <algorithm>
#include <fstream>
#include <new>

#include "base/regular_file.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "model/program_data.h"
#include "signlink/file_helpers.h"
#include "signlink/link_progress.h"
#include "signlink/sign_ids.h"
#include "signlink/sign_utils.h"
#include "signlink/transfer_log.h"
#include "signlink/waits.h"

namespace {


// Stays empty until SetLegacyClockSource sets it; while empty, LegacyClockNow uses Now().
std::function<TDateTime()> g_clock;

// The common end of a command: reply, echo check, result.
int FinishCommand(TSend& link, uint8_t command) {
    // The packet is closed and sent before the reply is read, and CheckReply compares the reply
    // with the class and this command before ResultOf gives the outcome.
    link.EndPacket();
    link.ReadReplyRetry(kCommandReplyTries);
    link.CheckReply(kLegacyCommandClass, command);
    return link.ResultOf();
}

// Clears the status and checks that a sign is awake; false with the result
// in `result` otherwise.
bool BeginCommand(TSend& link, int& result) {
    // Clearing status first keeps an earlier command's failure out of this one's result.
    link.status = 0;
    if (link.RequireAwake()) return true;
    result = link.ResultOf();
    return false;
}

int TwoDigitNumber(const std::string& text, size_t at) {
    // Gives -1 for a short text or a non-digit; every range test in SetClock refuses -1, since all
    // low bounds are 0 or 1.
    if (at + 2 > text.size()) return -1;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// The first ID of the program's list, parsed before any link is opened so
// that a bad list abandons the operation with nothing left open.
int32_t FirstSignId() { return ParseSignIdList(); }

}  // namespace

void SetLegacyClockSource(std::function<TDateTime()> clock) { g_clock = std::move(clock); }

// A clock source that has been set overrides the system clock.
TDateTime LegacyClockNow() { return g_clock ? g_clock() : Now(); }

// --- commands ---

int TSend::SetBrightness(char kind, int level, const std::string& window) {
    // Kinds 'x', 'y', 'z' and '{' select modes 0 to 3. Any other kind, or a level outside 0 to
    // 100, returns -1 before anything is sent.
    int mode;
    switch (kind) {
        case 'x': mode = 0; break;
        case 'y': mode = 1; break;
        case 'z': mode = 2; break;
        case '{': mode = 3; break;
        default: return -1;
    }
    if (!InRange(level, 0, 100)) return -1;
    // Outside mode 2 the window is sent as the bytes 00 00 23 59.
    uint8_t window4[4] = {0x00, 0x00, 0x23, 0x59};
    if (mode == 2) {
        // Mode 2 needs eight digits: start hour and minute, then end hour and minute, e.g.
        // "07002230". Anything else returns -16.
        if (window.size() != 8) return -16;
        const int startHour = DigitPairBcd(window[0], window[1]);
        const int startMinute = DigitPairBcd(window[2], window[3]);
        const int endHour = DigitPairBcd(window[4], window[5]);
        const int endMinute = DigitPairBcd(window[6], window[7]);
        // The limits 0x23 and 0x59 are hexadecimal, the form in which FormatSignInfoText prints
        // these bytes back with %.2x.
        if (!InRange(startHour, 0, 0x23) || !InRange(endHour, 0, 0x23) || !InRange(startMinute, 0, 0x59) ||
            !InRange(endMinute, 0, 0x59))
            return -16;
        // Each time is sent minute first, then hour, the order FormatSignInfoText reads from bytes
        // 32 to 35.
        window4[0] = static_cast<uint8_t>(startMinute);
        window4[1] = static_cast<uint8_t>(startHour);
        window4[2] = static_cast<uint8_t>(endMinute);
        window4[3] = static_cast<uint8_t>(endHour);
    }
    int result;
    if (!BeginCommand(*this, result)) return result;
    BeginPacket(kCmdBrightness, 6);
    PutByte(static_cast<uint8_t>(mode));
    // Full brightness always sends 255; other levels scale 0..100 to 0..255 rounding down, so 50
    // sends 127.
    PutByte(static_cast<uint8_t>(kind == 'x' ? 255 : level * 255 / 100));
    for (uint8_t b : window4) PutByte(b);
    return FinishCommand(*this, kCmdBrightness);
}

int TSend::SetTemperatureOffset(int unit, int offset) {
    // Unit 130 takes -5..5 and sends it doubled; unit 131 takes -10..10 as it is; anything else
    // returns -1.
    int sent;
    if (unit == 130 && InRange(offset, -5, 5))
        sent = offset * 2;
    else if (unit == 131 && InRange(offset, -10, 10))
        sent = offset;
    else
        return -1;
    int result;
    if (!BeginCommand(*this, result)) return result;
    // The value goes out as a 16-bit two's-complement word, low byte first: -3 at unit 130 becomes
    // -6, sent as 0xFA then 0xFF.
    const uint16_t word = static_cast<uint16_t>(static_cast<int16_t>(sent));
    BeginPacket(kCmdTemperatureOffset, 2);
    PutByte(static_cast<uint8_t>(word & 0xFF));
    PutByte(static_cast<uint8_t>(word >> 8));
    return FinishCommand(*this, kCmdTemperatureOffset);
}

int TSend::SendDateNames(const uint8_t* block, size_t size) {
    // The block must be exactly kDateNameBlockSize bytes; a null block or any other size returns
    // -1 with nothing sent.
    if (!block || size != kDateNameBlockSize) return -1;
    int result;
    if (!BeginCommand(*this, result)) return result;
    BeginPacket(kCmdDateNames, static_cast<int>(size));
    for (size_t i = 0; i < size; ++i) PutByte(block[i]);
    return FinishCommand(*this, kCmdDateNames);
}

int TSend::SetClock(const std::string& text) {
    // Needs thirteen characters: a digit 0 to 6, then six two-digit fields in the ranges 0-99,
    // 1-12, 1-31, 0-23, 0-59 and 0-59, e.g. "3250131235959". Any other text returns -1.
    if (text.size() != 13 || text[0] < '0' || text[0] > '6') return -1;
    static const int kLow[6] = {0, 1, 1, 0, 0, 0};
    static const int kHigh[6] = {99, 12, 31, 23, 59, 59};
    for (int i = 0; i < 6; ++i)
        if (!InRange(TwoDigitNumber(text, 1 + 2 * static_cast<size_t>(i)), kLow[i], kHigh[i])) return -1;
    int result;
    if (!BeginCommand(*this, result)) return result;
    BeginPacket(kCmdSetClock, 13);
    // The characters go out as ASCII digits, not as binary numbers.
    for (char c : text) PutByte(static_cast<uint8_t>(c));
    return FinishCommand(*this, kCmdSetClock);
}

int TSend::ClearMemory() {
    int result;
    if (!BeginCommand(*this, result)) return result;
    BeginPacket(kCmdClearMemory, 0);
    return FinishCommand(*this, kCmdClearMemory);
}

int TSend::GetSignInfo(uint8_t item, TLegacySignInfo& block) {
    // Zeroed first, so a refused reply leaves no bytes of an earlier reading behind.
    block.bytes.fill(0);
    BeginPacket(kCmdSignInfo, 3);
    PutByte(item);
    PutByte(0);
    PutByte(0);
    EndPacket();
    ReadReplyRetry(kCommandReplyTries);
    // An answer counts only when it has at least six bytes and echoes ACK, the command class and
    // this command; byte 5 then gives the data length.
    const bool ack = status == 0 && replyLength >= 6 && reply[0] == kLegacyAck && reply[1] == kLegacyCommandClass &&
                     reply[2] == kCmdSignInfo;
    // The block is taken only whole: its length fits the block, every
    // byte it reports arrived, and it reaches every field the report reads.
    // A cut answer is no reading, never one made of zeros.
    const int n = ack ? reply[5] : 0;
    if (!ack || !SignInfoLengthHolds(n, replyLength - 6)) {
        SetStatus(kStatusBadAck);
        return kStatusBadAck;
    }
    // The block keeps reply byte 4, then the length, then the n data bytes starting at offset 2.
    block.bytes[0] = reply[4];
    block.bytes[1] = static_cast<uint8_t>(n);
    std::copy(reply + 6, reply + 6 + n, block.bytes.begin() + 2);
    return 0;
}

int TSend::SendRunSequence(const std::vector<int32_t>& slots) {
    // An empty run list returns -10 before the sign is touched.
    const size_t count = RunListLength(slots, 499);
    if (count == 0) return -10;
    int result;
    if (!BeginCommand(*this, result)) return result;
    const std::vector<uint8_t> data = RunListData(slots, count);

    // The slot list goes to the sign as a file image under kRunSequenceFileId; the result is then
    // read from the link.
    SendFileImage(kRunSequenceFileId, data.data(), static_cast<int32_t>(data.size()), 'D');
    return ResultOf();
}

// --- information text ---

std::string FormatSignInfoText(const TLegacySignInfo& block) {
    const int level = block.BrightnessLevel();
    // Rounds level * 100 / 255 to the nearest percent: 127 gives (25400 + 255) / 510 = 50, and 255
    // gives 100.
    const int percent = (level * 200 + 255) / 510;
    std::string mode;
    switch (block.BrightnessMode()) {
        case 0: mode = "Full Brightness"; break;
        case 1: mode = "by sensor"; break;
        case 2:
            // The window bytes hold minute then hour, so each time is printed hour first from the
            // higher byte.
            mode = "by Time-of-day" + Format(" from %.2x:%.2x to %.2x:%.2x", block.bytes[33], block.bytes[32],
                                             block.bytes[35], block.bytes[34]);
            break;
        case 3: mode = "Direct Adjust"; break;
        default: break;
    }
    const int offset = block.TemperatureOffset();
    // The value shown is the stored reading plus 28. A value above 255 is taken as a sensor fault,
    // and the adjusted line is left out.
    const int sensor = block.TemperatureReading() + 28;
    std::string text = Format(
        "Total Memory Size: %d bytes        \r\nFree Memory Size: %d bytes\r\nBrightness adjusted: %d%% %s         "
        "\r\nTemperature adjust: %+dF\r\n",
        static_cast<int>(block.TotalMemory()), static_cast<int>(block.FreeMemory()), percent, mode.c_str(), offset);
    text += Format("Temperature value by sensor: %dF\r\n", sensor);
    if (sensor <= 255)
        text += Format("Adjusted Temperature: %dF\r\n", sensor + offset);
    else
        text += "Warning: Temperature sensor may not be installed well..\r\n";
    return text;
}

void FormatSignInfo(const TLegacySignInfo& block, std::string& text) {
    text = FormatSignInfoText(block);
    // The same text also goes to the log.
    WriteLogLine(text);
}

// --- operations ---

int WakeAndSetClock(TSend& link, int32_t id, bool clearMemory) {
    // Runs wake, clock, then the optional memory clear, in that order. A failed wake returns at
    // once with the progress still shown; the later failures hide it and report a message first.
    TLinkProgress& progress = LinkProgress();
    progress.ShowStatus(Format("Waking up the target display ID %d...", static_cast<int>(id)));
    progress.Focus();
    WaitMs(link.times.settleMs);
    // Colour mode 4 wakes the sign in the four-colour wake mode.
    const int mode = ProgramData().SignColorMode == 4 ? kWakeModeFourColour : kWakeMode;
    int result = link.WakeUp(kWakeSingle, mode, id);
    if (result != 0) return result;
    // The time comes from LegacyClockNow, so a clock source that has been set decides what time
    // the sign gets.
    result = link.SetClock(LegacyClockText(LegacyClockNow()));
    if (result != 0) {
        progress.Hide();
        ReportMessage("Cannot set clock in target display!", "ERROR", TReportIcon::Information);
        return result;
    }
    if (clearMemory) {
        result = link.ClearMemory();
        if (result != 0) {
            progress.Hide();
            ReportMessage("Cannot clear memory of target display!", "ERROR", TReportIcon::Information);
            return result;
        }
    }
    progress.Hide();
    return 0;
}

namespace {

constexpr char kCancelledByUser[] = "Cancelled by user...";

// Whether the operator cancelled the running operation (the result of its
// last step, or the progress window's mark).
bool CancelledBy(int result) { return result == kResultCancelled || LinkProgress().Cancelled(); }

// Opens the link when it is not open; Failed after "Connected error...",
// Cancelled (logged) when the operator cancelled the dial.
TLegacyOutcome EnsureConnected(TSend& link) {
    // Connect returning -1 means the dial was cancelled. Any other failure leaves connected false
    // and falls through to the error report.
    if (!link.connected && link.Connect() == -1) {
        WriteLogLine(kCancelledByUser);
        return TLegacyOutcome::Cancelled;
    }
    if (link.connected) return TLegacyOutcome::Done;
    ReportMessage("Connected error...", "ERROR", TReportIcon::Information);
    return TLegacyOutcome::Failed;
}

}  // namespace

TLegacyOutcome SendLegacyAdjustCommand(TSend& link, int kind, int value, const std::string& data) {
    TLinkProgress& progress = LinkProgress();
    progress.ClearCancel();
    // The ID list is parsed before connecting; NextSignId then walks the rest of it.
    int32_t id = FirstSignId();
    ClearLogList();
    const TLegacyOutcome connected = EnsureConnected(link);
    if (connected != TLegacyOutcome::Done) return connected;
    progress.Show();
    TLegacyOutcome outcome = TLegacyOutcome::Done;
    for (; id != -1; id = NextSignId()) {
        ProgramData().CurrentSignId = static_cast<uint16_t>(id);
        // Each sign is woken and given the clock, but its memory is kept.
        const int woken = WakeAndSetClock(link, id, false);
        if (CancelledBy(woken)) {
            WriteLogLine(kCancelledByUser);
            outcome = TLegacyOutcome::Cancelled;
            break;
        }
        // A sign that will not wake marks the outcome Failed, and the loop goes on with the next
        // ID.
        if (woken != 0) {
            progress.Hide();
            WriteLogLine("Wake up Sign error...");
            outcome = TLegacyOutcome::Failed;
            continue;
        }
        progress.Show();
        int result;
        // kind picks the command; an unknown kind sends full brightness.
        switch (kind) {
            case kAdjustPhotocell:
                result = link.SetBrightness('y', value);
                WriteLogLine(Format("Adjust Brightness by Photocell %d", value) + "%");
                break;
            case kAdjustTimeOfDay:
                result = link.SetBrightness('z', value, data);
                WriteLogLine("Adjust Brightness by Time-of-day  " + ProgramData().ByTimeWindowText);
                break;
            case kAdjustDirect:
                result = link.SetBrightness('{', value);
                WriteLogLine(Format("Direct Adjust Brightness %d", value) + "%");
                break;
            case kAdjustCelsius:
            case kAdjustFahrenheit:
                result = link.SetTemperatureOffset(kind, value);
                WriteLogLine(Format("Adjust Temperature %+d", value) + (kind == kAdjustCelsius ? " C" : " F"));
                break;
            case kAdjustDateNames:
                result = link.SendDateNames(reinterpret_cast<const uint8_t*>(data.data()), data.size());
                WriteLogLine("Set Date Name..");
                break;
            default:
                result = link.SetBrightness('x', 100);
                WriteLogLine("Full Brightness (100%)");
                break;
        }
        // A cancel leaves the loop at once, skipping the status command and the done line for this
        // sign.
        if (CancelledBy(result)) {
            WriteLogLine(kCancelledByUser);
            outcome = TLegacyOutcome::Cancelled;
            break;
        }
        // The status command goes to every sign that gets this far, whether its adjustment worked
        // or not.
        link.SendStatus();
        WriteLogLine(result != 0 ? "Error on sending adjust brightness!" : "LED Sign adjustment is done!");
        // Once Failed is set, a later sign's success does not clear it; only a cancel replaces it.
        if (result != 0) outcome = TLegacyOutcome::Failed;
    }
    // Every path that gets past the connect ends here: the window is hidden, the link closed and
    // the log shown.
    progress.Hide();
    link.Disconnect();
    ShowLogList();
    return outcome;
}

TLegacyOutcome GetLegacySignInfo(TSend& link, TLegacySignInfo& buffer, std::string* reportOut) {
    TLinkProgress& progress = LinkProgress();
    progress.ClearCancel();
    int32_t id = FirstSignId();
    ClearLogList();
    const TLegacyOutcome connected = EnsureConnected(link);
    if (connected != TLegacyOutcome::Done) return connected;
    progress.Show();
    std::string report;
    TLegacyOutcome outcome = TLegacyOutcome::Done;
    // A cancel ends the report with its own line.
    auto cancelled = [&report, &outcome] {
        WriteLogLine(kCancelledByUser);
        report += std::string(kCancelledByUser) + "\r\n";
        outcome = TLegacyOutcome::Cancelled;
    };
    for (; id != -1; id = NextSignId()) {
        ProgramData().CurrentSignId = static_cast<uint16_t>(id);
        // The lines with the sign's ID are named messages, which the box
        // shows in the program's language by their patterns.
        std::string line = NamedMessage("Get Sign ID %1 information", std::to_string(id)) + "\r\n";
        WriteLogLine(line);
        const int woken = WakeAndSetClock(link, id, false);
        report += line;
        if (CancelledBy(woken)) {
            cancelled();
            break;
        }
        if (woken != 0) {
            progress.Hide();
            line = NamedMessage("Wake up Sign %1 error...", std::to_string(id)) + "\r\n";
            WriteLogLine(line);
            report += line;
            outcome = TLegacyOutcome::Failed;
            continue;
        }
        progress.Show();
        // The reply fills the caller's buffer; when it is refused, GetSignInfo leaves the buffer
        // zeroed.
        const int got = link.GetSignInfo(4, buffer);
        if (CancelledBy(got)) {
            cancelled();
            break;
        }
        link.SendStatus();
        if (got != 0) {
            outcome = TLegacyOutcome::Failed;
            line = NamedMessage("Error! Unable to get sign %1 information...", std::to_string(id)) + "\r\n";
            WriteLogLine(line);
            report += line;
        } else {
            std::string text;
            FormatSignInfo(buffer, text);
            line = "Getting sign information is done!\r\n";
            WriteLogLine(line);
            // The formatted reading follows its done line in the report.
            report += line + text;
        }
    }
    progress.Hide();
    link.Disconnect();
    // The report is shown even after a cancel or a failed sign, and copied out when reportOut is
    // given.
    ReportMessage(report, "Sign Information", TReportIcon::Information);
    if (reportOut != nullptr) *reportOut = report;
    return outcome;
}

int32_t LoadLegacyMessageFile(const std::string& path, std::vector<uint8_t>& buffer) {
    std::ifstream file;
    // A path that is not a regular file is never opened, so it ends in the "cannot be opened"
    // report. ios::ate places the position at the end, so tellg gives the size.
    if (!NotRegularFile(path)) file.open(path, std::ios::binary | std::ios::ate);
    if (!file.is_open()) {
        ReportMessage(Format("PROBLEM: %s cannot be opened!", path.c_str()), "ERROR", TReportIcon::Information);
        return 0;
    }
    const int64_t size = static_cast<int64_t>(file.tellg());
    // Files at or above kLegacyMessageFileLimit are refused before any read.
    if (size >= kLegacyMessageFileLimit) {
        ReportMessage(Format("PROBLEM: %s is too large to send!", path.c_str()), "ERROR", TReportIcon::Information);
        return 0;
    }
    // The buffer is zeroed to at least kLegacyMessageBufferSize bytes, so bytes the file does not
    // reach read as 0.
    buffer.assign(std::max<size_t>(kLegacyMessageBufferSize, buffer.size()), 0);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size));
    // The data length is a little-endian word at bytes 42 and 43: 0x34 then 0x12 give 4660.
    const int32_t length = buffer[42] | (buffer[43] << 8);
    if (length == 0) {
        ReportMessage(Format("PROBLEM: %s contains no message! . . .", path.c_str()), "ERROR",
                      TReportIcon::Information);
        return 0;
    }
    // The data must all be in the file; a shorter file is refused rather
    // than sent with padding.
    if (static_cast<int64_t>(kLegacyMessageHeaderSize) + length > size) {
        ReportMessage(Format("PROBLEM: %s is cut short!", path.c_str()), "ERROR", TReportIcon::Information);
        return 0;
    }
    // The data starts at kLegacyMessageHeaderSize in the buffer; SendLegacyMessageFile sends it
    // from there.
    return length;
}

// Sends one file of a run of count files, with index counting from 1. The first call (index below
// 2) clears the cancel mark, wakes the sign, sets its clock and clears its memory. Each call
// stores its file in slot SlotCounter + 1. The last call (index not below count) sends the run
// sequence and closes the link. Returns index + 1 on success, -1 on failure and -2 when the dial
// was cancelled.
int SendLegacyMessageFile(TSend& link, const std::string& path, int index, int count) {
    TLinkProgress& progress = LinkProgress();
    if (index < 2) progress.ClearCancel();
    TProgramData& data = ProgramData();
    std::vector<uint8_t> buffer;
    try {
        // The buffer is allocated here so that a failed allocation is logged and returned as -1
        // instead of escaping as an exception.
        buffer.assign(kLegacyMessageBufferSize, 0);
    } catch (const std::bad_alloc&) {
        WriteLogLine("Not enough memory to send!");
        return -1;
    }
    const int32_t length = LoadLegacyMessageFile(path, buffer);
    if (length == 0) return -1;

    // -2 tells the caller the dial was cancelled, as distinct from -1 for other failures.
    if (!link.connected && link.Connect() == -1) return -2;
    if (!link.connected) return -1;

    if (index < 2) {
        const int woken = WakeAndSetClock(link, data.CurrentSignId, true);
        if (woken != 0) {
            // After a failed wake the link waits out the settle time before it is closed.
            WaitMs(link.times.settleMs);
            link.Disconnect();
            progress.Hide();
            if (CancelledBy(woken)) {
                WriteLogLine(kCancelledByUser);
            } else {
                WriteLogLine(Format("Can not wakeup target display ID %d...", static_cast<int>(data.CurrentSignId)));
                WriteLogLine("   1. Go to Program Menu and Run \"search com Port\"");
                WriteLogLine("   2. Identify the proper com port to use");
                WriteLogLine("   3. Check connection");
            }
            return -1;
        }
        progress.Show();
    }

    // A step the operator cancelled is logged as the cancel it is.
    auto failed = [&link, &progress](int result, const char* error) {
        progress.Hide();
        link.Disconnect();
        WriteLogLine(CancelledBy(result) ? kCancelledByUser : error);
        return -1;
    };
    int32_t firstFigure = -1;
    if (const int r = link.QueryMemory(firstFigure); r != 0) return failed(r, "Error during target memory query!");
    // The message needs its length plus 32 bytes in the sign's largest free block, or it is not
    // sent.
    if (link.LargestFreeMemory() < length + 32) {
        link.Disconnect();
        WriteLogLine("No more room in target display memory!");
        return -1;
    }
    int32_t blockCount = 0;
    if (const int r = link.StartTransfer(data.SlotCounter + 1, buffer.data() + kLegacyMessageHeaderSize, length,
                                         buffer[4], 0, 0, blockCount);
        r != 0)
        return failed(r, "Error sending message!");
    std::string name = ExtractBaseName(path);
    // An empty name is replaced by a space, so the log and progress lines still show something
    // there.
    if (name.empty()) name = " ";
    WriteLogLine(Format("Sending %s,  %d bytes", name.c_str(), static_cast<int>(length)));
    // Blocks go out until SendNextBlock reports the image complete. The progress figure is capped
    // at length: with 256-byte blocks, the third block of a 700-byte file shows 700 rather than
    // 768.
    for (int32_t i = 0;; ++i) {
        progress.ShowStatus(Format(" (ID %d) Now Sending %s, %d/%d bytes", static_cast<int>(data.CurrentSignId),
                                   name.c_str(), static_cast<int>(std::min((i + 1) * kMaxBlockData, length)),
                                   static_cast<int>(length)));
        const int result = link.SendNextBlock();
        if (result == kResultImageComplete) break;
        if (result != 0) return failed(result, "Error sending messages");
    }
    // The slot counter moves on only after a complete transfer, so a failed file gets no slot in
    // the run sequence.
    ++data.SlotCounter;
    // A file that is not the last keeps the link open for the next call.
    if (index < count) return index + 1;

    std::vector<int32_t> slots;
    for (int32_t s = 1; s <= data.SlotCounter; ++s) slots.push_back(s);
    // The run sequence lists, in order, every slot filled since the memory was cleared.
    if (const int r = link.SendRunSequence(slots); r != 0) return failed(r, "Error sending run sequence!");
    link.SendStatus();
    progress.Hide();
    link.Disconnect();
    WriteLogLine(Format("Transmission Successful for ID %d .", static_cast<int>(data.CurrentSignId)));
    return index + 1;
}

bool IsLegacyMessageFile(const std::string& path) {
    // Only files with the legacy extension qualify. Among those, a file is legacy unless its first
    // four bytes read "zzzz", so a file shorter than four bytes counts too.
    if (UpperCase(ExtractFileExt(path)) != kLegacyMessageExtension) return false;
    // What is no regular file counts as one that cannot be read: its send
    // refuses it.
    if (NotRegularFile(path)) return true;
    std::ifstream file(path, std::ios::binary);
    char head[4] = {};
    file.read(head, sizeof head);
    return !(file.gcount() == 4 && std::string(head, 4) == "zzzz");
}

TLegacyOutcome SendLegacyHotkeyFile(TSend& link, const std::string& path) {
    TLinkProgress& progress = LinkProgress();
    progress.ClearCancel();
    TProgramData& data = ProgramData();
    // A list that names no sign serves none: nothing was sent.
    TLegacyOutcome outcome = TLegacyOutcome::Failed;
    bool allSent = true;
    for (int32_t id = FirstSignId(); id != -1; id = NextSignId()) {
        data.CurrentSignId = static_cast<uint16_t>(id);
        // Each sign starts from slot 0, since sending its single file as index 1 of 1 clears its
        // memory first.
        data.SlotCounter = 0;
        const int result = SendLegacyMessageFile(link, path, 1, 1);
        // A cancel mark or a cancelled dial ends the whole run at once.
        if (progress.Cancelled() || result == -2) return TLegacyOutcome::Cancelled;
        // A file that was sent returns 2 (index 1 + 1); one sign that returns anything else makes
        // the outcome Failed for good.
        allSent = allSent && result == 2;
        outcome = allSent ? TLegacyOutcome::Done : TLegacyOutcome::Failed;
    }
    return outcome;
}
