/*
 * Turns a schedule's slots into the link's time table, sends each slot's message files, then sends
 * the per-entry run lists, the table and its enabled mask. BuildScheduleTable must run first: it
 * sets each slot's entryCount, and SendScheduleFiles walks those counts to put each slot's files
 * on the same table entries. SendRunSchedules then keeps enabled only the entries that received
 * files. SendSchedulesToSign drives this order, checks the schedule's unit id and link fields,
 * applies the schedule's link settings and restores the composer's settings on every return. The
 * date helpers work on MMDD text and compare dates through YYYYMMDD integer keys.
 */
#include "signlink/legacy_schedule_send.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/text.h"
#include "signlink/connect_status.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_commands.h"
#include "signlink/link_progress.h"
#include "signlink/transfer_log.h"
#include "model/program_data.h"

namespace {

// The number of table entries a schedule may fill; BuildScheduleTable fails past this, and run
// lists cover only these entries.
constexpr int kUsedEntries = 19;
constexpr int kBlankYear = 2004;
// When a field starts with a blank, ParseEntryText takes that field's two digits from the same
// offset here.
const char kDefaultEntryText[] = "0101123100002359";
// InitTimeTable copies these bytes into every entry before any entry is packed.
constexpr uint8_t kDefaultEntry[8] = {0x61, 0x01, 0x12, 0x31, 0x00, 0x00, 0x9F, 0x05};

// --- dates of the slots ---

struct TMonthDay {
    int month = 0;
    int day = 0;
};

// Returns the value of exactly four decimal digits, or -1 for any other length or any non-digit,
// so blank text reads as not set.
int FourDigits(const std::string& text) {
    if (text.size() != 4) return -1;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

int YearOf(const std::string& text) {
    const int year = FourDigits(text);
    return year < 0 ? kBlankYear : year;
}

// MMDD as month and day (0, 0 when not set).
TMonthDay MonthDayOf(const std::string& text) {
    const int v = FourDigits(text);
    if (v < 0) return {};
    // For example, "0315" gives month 3, day 15.
    return {v / 100, v % 100};
}

std::string MonthDayText(const TMonthDay& md) { return Format("%02d%02d", md.month, md.day); }

// The month is clamped to 1..12 only for the length lookup, so a blank date (0, 0) becomes (0, 1).
// For example, 0228 gives 0229 in 2024 and 0301 in 2023; 1231 wraps to 0101, and the caller
// adjusts the year.
TMonthDay NextDay(TMonthDay md, int year) {
    if (md.day >= DaysInMonth(year, std::min(std::max(md.month, 1), 12))) {
        md.day = 1;
        md.month = md.month >= 12 ? 1 : md.month + 1;
    } else {
        ++md.day;
    }
    return md;
}

// Stepping back from the 1st uses the previous month's length, taken from the year before when the
// result falls in December: 0101 gives 1231, and 0301 in 2024 gives 0229.
TMonthDay PreviousDay(TMonthDay md, int year) {
    if (md.day <= 1) {
        md.month = md.month <= 1 ? 12 : md.month - 1;
        md.day = DaysInMonth(md.month == 12 ? year - 1 : year, md.month);
    } else {
        --md.day;
    }
    return md;
}

// A comparable key of a date.
int DateKey(int year, const TMonthDay& md) { return year * 10000 + md.month * 100 + md.day; }

// Uses the same YYYYMMDD form as DateKey, so the two keys compare directly.
int TodayKey(TDateTime today) {
    const DateParts d = DecodeDate(today);
    return d.year * 10000 + d.month * 100 + d.day;
}

// --- time-table entries ---

int Bcd(int v) { return ((v / 10) << 4) | (v % 10); }

// Parses the 16-character entry text into its eight numbers; false for a
// bad character or a value out of range.
bool ParseEntryText(const std::string& text, int values[8]) {
    // The bounds apply in field order: start month, start day, end month, end day, start hour,
    // start minute, end hour, end minute.
    static const int kLow[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    static const int kHigh[8] = {12, 31, 12, 31, 23, 59, 23, 59};
    if (text.size() != 16) return false;
    for (char c : text)
        if (c != ' ' && (c < '0' || c > '9')) return false;
    for (int i = 0; i < 8; ++i) {
        const char* pair = text[2 * i] == ' ' ? kDefaultEntryText + 2 * i : text.c_str() + 2 * i;
        if (pair[0] < '0' || pair[0] > '9' || pair[1] < '0' || pair[1] > '9') return false;
        values[i] = (pair[0] - '0') * 10 + (pair[1] - '0');
        if (values[i] < kLow[i] || values[i] > kHigh[i]) return false;
    }
    return true;
}

// Writes 1-based entry e as eight bytes: BCD start month and day, BCD end month and day, then
// start and end as minutes since midnight, low byte first. A weekday of -1 packs a dated entry;
// 0..6 sets the high bit of byte 0 and puts the weekday in the top three bits of byte 2. Returns
// -1 for e out of range and -16 for bad text, in both cases before anything is written.
int PackTableEntry(TSend& link, int e, const std::string& text, bool enabled, int weekday) {
    if (e < 1 || e > kTimeTableEntries) return -1;
    int v[8];
    if (!ParseEntryText(text, v)) return -16;
    uint8_t* entry = link.timeTable + (e - 1) * 8;
    const bool weekly = weekday >= 0;
    // The month sits in the low five bits, with 0x60 always set. For example, month 12 gives 0x12
    // | 0x60 = 0x72, or 0xF2 when the entry is weekly.
    entry[0] = static_cast<uint8_t>((Bcd(v[0]) & 0x1F) | 0x60 | (weekly ? 0x80 : 0));
    entry[1] = static_cast<uint8_t>(Bcd(v[1]));
    // For example, end month 12 on weekday 6 gives 0x12 | 0xC0 = 0xD2.
    entry[2] = static_cast<uint8_t>(weekly ? ((Bcd(v[2]) & 0x1F) | (weekday << 5)) : (Bcd(v[2]) & 0x1F));
    entry[3] = static_cast<uint8_t>(Bcd(v[3]));
    // For example, 08:30 gives 510 = 0x01FE, which is stored as 0xFE and then 0x01.
    const int start = v[4] * 60 + v[5];
    const int end = v[6] * 60 + v[7];
    entry[4] = static_cast<uint8_t>(start & 0xFF);
    entry[5] = static_cast<uint8_t>(start >> 8);
    entry[6] = static_cast<uint8_t>(end & 0xFF);
    entry[7] = static_cast<uint8_t>(end >> 8);
    link.SetEntryEnabled(e, enabled);
    return 0;
}

}  // namespace

// --- slot rules ---

bool IsScheduleSlotCurrent(const TLegacyScheduleSlot& slot, TDateTime today) {
    // For example, on 2024-03-15 a slot fails if its start year is before 2023, if it starts on or
    // after 2025-03-15, or if it ends before 2024-03-15. A blank end date with a blank end year
    // keys as 20040000.
    const DateParts now = DecodeDate(today);
    const int todayKey = TodayKey(today);
    const int startYear = YearOf(slot.startYear);
    if (startYear < now.year - 1) return false;
    const TMonthDay start = MonthDayOf(slot.startDate);
    if (DateKey(startYear, start) >= DateKey(now.year + 1, {now.month, now.day})) return false;
    const TMonthDay end = MonthDayOf(slot.endDate);
    if (DateKey(YearOf(slot.endYear), end) < todayKey) return false;
    return true;
}

std::vector<std::string> BuildContinualEntries(const TLegacyScheduleSlot& slot, TDateTime today) {
    const std::string& st = slot.startTime;
    const std::string& et = slot.endTime;
    const std::string s = slot.startDate;
    const std::string e = slot.endDate;
    const int startYear = YearOf(slot.startYear);
    const int endYear = YearOf(slot.endYear);
    const TMonthDay sDay = MonthDayOf(s);
    const TMonthDay eDay = MonthDayOf(e);
    const int todayKey = TodayKey(today);
    // When today is on or before the first day, the partial first-day entry is still needed.
    const bool beforeStart = todayKey <= DateKey(startYear, sDay);
    const TMonthDay afterStart = NextDay(sDay, startYear);
    const TMonthDay beforeEnd = PreviousDay(eDay, endYear);
    // The day before a 0101 end falls in the previous year.
    const int beforeEndYear = eDay.month == 1 && eDay.day == 1 ? endYear - 1 : endYear;
    // This is true while the whole middle days still include today or a later day.
    const bool notAfterBeforeEnd = todayKey <= DateKey(beforeEndYear, beforeEnd);

    std::vector<std::string> entries;
    const bool singleDay = s == e && startYear == endYear;
    // One entry covers the slot when its times span whole days or when start and end are the same
    // date. For example, 0310 08:00 to 0315 17:00 gives 0310031008002359, 0311031400002359 and
    // 0315031500001700; the first entry is dropped after 0310, and the middle one after 0314.
    if ((st == "0000" && et == "2359") || singleDay) {
        entries.push_back(s + e + st + et);
    } else if (MonthDayText(afterStart) == e) {
        if (beforeStart) entries.push_back(s + s + st + "2359");
        entries.push_back(e + e + "0000" + et);
    } else if (st != "0000" && et != "2359") {
        if (beforeStart) entries.push_back(s + s + st + "2359");
        if (notAfterBeforeEnd)
            entries.push_back(MonthDayText(afterStart) + MonthDayText(beforeEnd) + "0000" + "2359");
        entries.push_back(e + e + "0000" + et);
    } else if (st != "0000") {
        if (beforeStart) entries.push_back(s + s + st + "2359");
        entries.push_back(MonthDayText(afterStart) + e + "0000" + "2359");
    } else {
        if (notAfterBeforeEnd) entries.push_back(s + MonthDayText(beforeEnd) + "0000" + "2359");
        entries.push_back(e + e + "0000" + et);
    }
    return entries;
}

// --- the time table of the link ---

void TSend::InitTimeTable() {
    // Resets every entry to the default bytes with none enabled, so entries that are never packed
    // stay off.
    for (int e = 0; e < kTimeTableEntries; ++e) std::memcpy(timeTable + e * 8, kDefaultEntry, 8);
    enabledMask = 0;
}

int TSend::PackEntry(int e, const std::string& text, bool enabled) { return PackTableEntry(*this, e, text, enabled, -1); }

int TSend::PackWeeklyEntry(int e, const std::string& text, bool enabled, int weekday) {
    // The weekday uses the slot's weekdays bit order (0 is Sunday); an out-of-range weekday
    // returns -1 before anything is written.
    if (weekday < 0 || weekday > 6) return -1;
    return PackTableEntry(*this, e, text, enabled, weekday);
}

// Bit e-1 of enabledMask tracks entry e; returns -1 for e outside 1..kTimeTableEntries.
int TSend::SetEntryEnabled(int e, bool on) {
    if (e < 1 || e > kTimeTableEntries) return -1;
    if (on)
        enabledMask |= 1u << (e - 1);
    else
        enabledMask &= ~(1u << (e - 1));
    return 0;
}

bool TSend::IsEntryEnabled(int e) const {
    return e >= 1 && e <= kTimeTableEntries && (enabledMask & (1u << (e - 1))) != 0;
}

// Sends table entry e's run list as file e + 11, so entry 1 goes as file 12. Returns -1 for a bad
// entry and -10 when RunListLength finds nothing to send. Otherwise status is cleared first, so
// ResultOf reports only this send.
int TSend::SendRunList(int e, const std::vector<int32_t>& slots) {
    if (e < 1 || e > kTimeTableEntries) return -1;
    const size_t count = RunListLength(slots, 219);
    if (count == 0) return -10;
    status = 0;
    if (!RequireAwake()) return ResultOf();
    const std::vector<uint8_t> data = RunListData(slots, count);
    SendFileImage(static_cast<uint16_t>(e + 11), data.data(), static_cast<int32_t>(data.size()), 'R');
    return ResultOf();
}

int TSend::SendTimeTable() {
    // Clearing status first makes ResultOf reflect only the wake and the two images below.
    status = 0;
    if (!RequireAwake()) return ResultOf();
    SendFileImage(kTimeTableFileId, timeTable, kTimeTableSize, 'S');
    // The mask is sent inverted and low byte first, so a set bit marks an entry that is off; for
    // example, entry 1 alone enabled sends 0xFE, 0xFF, 0xFF.
    const uint8_t mask[3] = {static_cast<uint8_t>(~enabledMask & 0xFF), static_cast<uint8_t>(~enabledMask >> 8 & 0xFF),
                             static_cast<uint8_t>(~enabledMask >> 16 & 0xFF)};
    SendFileImage(kEnabledMaskFileId, mask, 3, 'C');
    return ResultOf();
}

// --- link settings ---

TSavedLinkSettings SaveLinkSettings(const TSend& link) {
    // Pairs with RestoreLinkSettings, which writes each captured field back through the matching
    // setter.
    TSavedLinkSettings saved;
    saved.useModem = link.useModem;
    saved.useInternet = link.useInternet;
    saved.telephone = link.telephone;
    saved.baudRate = link.GetBaudRate();
    saved.comPortName = link.GetComPortName();
    saved.ipAddress = link.GetInternetIP();
    saved.tcpPort = link.GetInternetPort();
    return saved;
}

void RestoreLinkSettings(TSend& link, const TSavedLinkSettings& saved) {
    link.useModem = saved.useModem;
    link.useInternet = saved.useInternet;
    link.telephone = saved.telephone;
    link.SetBaudRate(saved.baudRate);
    link.SetComPortName(saved.comPortName);
    link.SetInternetIP(saved.ipAddress);
    link.SetInternetPort(saved.tcpPort);
}

// A direct link clears both the modem and internet flags. The telephone, IP and port are replaced
// only for the link kind that uses them; the others keep the composer's values.
void ApplyScheduleLink(TSend& link, const TLegacySchedule& schedule, int linkKind) {
    link.SetComPort(schedule.comPort);
    link.SetBaudRate(schedule.baudRate);
    link.useModem = linkKind == kScheduleLinkModem;
    link.useInternet = linkKind == kScheduleLinkInternet;
    if (linkKind == kScheduleLinkModem) link.telephone = schedule.telephone;
    if (linkKind == kScheduleLinkInternet) {
        link.SetInternetIP(schedule.ipAddress);
        link.SetInternetPort(schedule.tcpPort);
    }
}

// --- the send ---

int BuildScheduleTable(TSend& link, TLegacySchedule& schedule, TDateTime today) {
    // Entries are numbered from 1 in slot order. SendScheduleFiles repeats this walk using each
    // slot's entryCount to match files to entries, so the two functions must advance the same way.
    link.InitTimeTable();
    int n = 0;
    for (TLegacyScheduleSlot& slot : schedule.slots) {
        const std::string text = slot.DateText() + slot.TimeText();
        if (IsScheduleSlotCurrent(slot, today)) {
            if (slot.type == kSlotContinual) {
                const std::vector<std::string> entries = BuildContinualEntries(slot, today);
                const int k = static_cast<int>(entries.size());
                // entryCount is stored before the room check; a continual slot takes one to three
                // entries.
                slot.entryCount = static_cast<uint8_t>(k);
                if (n + k > kUsedEntries) return -1;
                for (const std::string& entry : entries) link.PackEntry(++n, entry, true);
            } else if (slot.type == kSlotWeekly) {
                int k = 0;
                // Each set weekday bit takes one entry. For example, weekdays 0x41 gives two
                // entries, for weekday 0 and weekday 6, each with the slot's dates and times; no
                // set bits gives zero entries.
                for (int w = 0; w < 7; ++w) k += (slot.weekdays >> w) & 1;
                slot.entryCount = static_cast<uint8_t>(k);
                if (n + k > kUsedEntries) return -1;
                for (int w = 0; w < 7; ++w)
                    if ((slot.weekdays >> w) & 1) link.PackWeeklyEntry(++n, text, true, w);
            } else {
                // Daily slots, and any type other than continual or weekly, take one entry built
                // from the slot's own date and time text.
                if (n >= kUsedEntries) return -1;
                link.PackEntry(++n, text, true);
            }
        } else {
            // A slot out of its dates takes one entry, left at the default
            // and not enabled; its files must not reach the next slots'
            // run lists.
            slot.entryCount = 1;
            // When the table is already full, only the count is recorded and the build does not
            // fail.
            if (n < kUsedEntries) link.PackEntry(++n, std::string(16, ' '), false);
        }
    }
    return 0;
}

int SendScheduleMessageFile(TSend& link, const std::string& path, int32_t slot, bool force) {
    TLinkProgress& progress = LinkProgress();
    std::vector<uint8_t> buffer;
    try {
        // An allocation failure is reported on the status line and returns -1 instead of throwing
        // out of the send.
        buffer.assign(kLegacyMessageBufferSize, 0);
    } catch (const std::bad_alloc&) {
        progress.ShowStatus("  *** FATAL ERROR: Not enough memory to send! ***");
        return -1;
    }
    const int32_t length = LoadLegacyMessageFile(path, buffer);
    // A loaded length of 0 counts as refused (1), and the caller goes on with the remaining files.
    if (length == 0) return 1;
    if (!force) {
        // Without force, the old message in the sign slot is deleted first, and a -6 result is
        // accepted like 0; with force, no delete is made.
        const int deleted = link.DeleteSlot(slot);
        if (deleted != 0 && deleted != -6) {
            progress.ShowStatus("  *** Error during message deletion! ***");
            return -1;
        }
    }
    int32_t firstFigure = -1;
    if (link.QueryMemory(firstFigure) != 0) {
        progress.ShowStatus("  *** Error during target memory query! ***");
        return -1;
    }
    // Largest free memory must be at least 32 bytes more than the message; for example, 1000 bytes
    // needs 1032.
    if (link.LargestFreeMemory() < length + 32) {
        progress.ShowStatus("  *** No more room in target display memory!  ***");
        return -1;
    }
    int32_t blockCount = 0;
    // The message body starts kLegacyMessageHeaderSize bytes into the buffer, and buffer byte 4 is
    // passed as a transfer argument.
    if (link.StartTransfer(slot, buffer.data() + kLegacyMessageHeaderSize, length, buffer[4], 0, 0, blockCount) != 0) {
        progress.ShowStatus("  *** Error sending message! ***");
        return -1;
    }
    std::string name = ExtractBaseName(path);
    // A single blank keeps the log and status texts from showing an empty name.
    if (name.empty()) name = " ";
    WriteLogLine(Format("Sending %s,  %d bytes", name.c_str(), static_cast<int>(length)));
    // The block count has no cap: the loop exits only when SendNextBlock returns
    // kResultImageComplete (0) or another nonzero result (-1). The displayed byte count is capped
    // at the length, so the last block shows length/length.
    for (int32_t i = 0;; ++i) {
        ConnectStatus().SetText(Format("(ID %02d) Now Sending %s, %d/%d bytes",
                                       static_cast<int>(ProgramData().CurrentSignId), name.c_str(),
                                       static_cast<int>(std::min((i + 1) * kMaxBlockData, length)),
                                       static_cast<int>(length)));
        const int result = link.SendNextBlock();
        if (result == kResultImageComplete) return 0;
        if (result != 0) {
            progress.ShowStatus("  *** Error sending messages!  ***");
            return -1;
        }
    }
}

int SendScheduleFiles(TSend& link, TLegacySchedule& schedule, bool force, TRunLists& runLists) {
    ConnectStatus().SetText("*** Now Sending ***");
    // The run lists are rebuilt from empty on every call.
    for (std::vector<int32_t>& list : runLists) list.clear();
    // e is the slot's first 0-based table entry, advanced the same way BuildScheduleTable advanced
    // n.
    int e = 0;
    int result = 0;
    for (int i = 0; i < kScheduleSlots; ++i) {
        TLegacyScheduleSlot& slot = schedule.slots[static_cast<size_t>(i)];
        // A slot with entryCount 0 still advances e by one.
        const int c = slot.entryCount;
        if (c > 0) {
            for (int j = 0; j < kSlotFiles; ++j) {
                const std::string& name = slot.files[static_cast<size_t>(j)];
                if (name.empty()) continue;
                // This gives sign slot 10 x (slot + 1) + file; for example, slot index 2 with file
                // 4 gives 34.
                const int32_t signSlot = 10 * (i + 1) + j;
                // The slot number joins the run list of every entry the slot owns, up to the 19
                // lists, whether or not the file is resent.
                for (int entry = e; entry < e + c && entry < kUsedEntries; ++entry)
                    runLists[static_cast<size_t>(entry)].push_back(signSlot);
                // Only changed files are sent unless force is set. A refused file (1) stays marked
                // changed and makes the whole result 1, while -1 stops the walk at once.
                if (slot.changed[static_cast<size_t>(j)] || force) {
                    ConnectStatus().Show();
                    const int sent = SendScheduleMessageFile(link, name, signSlot, force);
                    if (sent == -1) return -1;
                    if (sent == 1)
                        result = 1;
                    else
                        slot.changed[static_cast<size_t>(j)] = false;
                }
            }
            e += c;
        } else {
            e += 1;
        }
        // The walk stops once the 19 entries are used up, so later slots get no run lists.
        if (e >= kUsedEntries) break;
    }
    return result;
}

int SendRunSchedules(TSend& link, const TRunLists& runLists) {
    TConnectStatus& window = ConnectStatus();
    window.SetText(" *** Now Sending Run Schedules ***");
    window.Show();
    // An entry stays on only if BuildScheduleTable enabled it and its run list is not empty; every
    // other entry is switched off before the table is sent.
    for (int e = 1; e <= kUsedEntries; ++e) {
        const std::vector<int32_t>& list = runLists[static_cast<size_t>(e - 1)];
        if (!list.empty() && link.IsEntryEnabled(e)) {
            link.SetEntryEnabled(e, true);
            const int result = link.SendRunList(e, list);
            if (result != 0) {
                window.Close();
                // The first failing run list aborts the rest, and the table is then not sent.
                LinkProgress().ShowStatus(Format("  *** Failure Sending Schedule Sequence %d!  ***  ", result));
                return result;
            }
        } else {
            link.SetEntryEnabled(e, false);
        }
    }
    // The table and mask go last, after all the run lists they refer to.
    const int result = link.SendTimeTable();
    window.Close();
    if (result != 0) LinkProgress().ShowStatus("  *** Failure Sending Schedule Table! *** ");
    return result;
}

// Results: 100 bad unit id, 101 no telephone for a modem link, 109 missing IP or bad port, 106
// more than 19 entries or a failed run schedule, 102 no connection, 104 wake failed, 105 files
// failed, 103 cancelled, 107 done with some files refused, 0 done.
int SendSchedulesToSign(TSend& link, TLegacySchedule& schedule, bool force, int linkKind) {
    TLinkProgress& progress = LinkProgress();
    progress.ClearCancel();
    // TRestore's destructor writes these settings back on every return below, early errors
    // included. restore is declared after saved, so it is destroyed first while saved still
    // exists.
    const TSavedLinkSettings saved = SaveLinkSettings(link);
    struct TRestore {
        TSend& link;
        const TSavedLinkSettings& saved;
        ~TRestore() { RestoreLinkSettings(link, saved); }
    } restore{link, saved};

    int id = -1;
    // For example, "07" gives 7; anything other than two digits leaves -1, and "00" gives 0, and
    // both are rejected.
    if (schedule.signId.size() == 2 && schedule.signId[0] >= '0' && schedule.signId[0] <= '9' &&
        schedule.signId[1] >= '0' && schedule.signId[1] <= '9')
        id = (schedule.signId[0] - '0') * 10 + (schedule.signId[1] - '0');
    if (id < 1 || id > 99) {
        progress.ShowStatus("  *** Invalid Unit ID! ***");
        WriteLogLine("Error: Invalid Unit ID!");
        progress.Hide();
        return 100;
    }
    ProgramData().CurrentSignId = static_cast<uint16_t>(id);
    if (linkKind == kScheduleLinkModem && schedule.telephone.empty()) {
        progress.ShowStatus("  *** Missing Telephone Number! ***");
        WriteLogLine("Error: Missing Telephone Number!");
        progress.Hide();
        return 101;
    }
    if (linkKind == kScheduleLinkInternet) {
        bool bad = false;
        if (schedule.ipAddress.empty()) {
            progress.ShowStatus("  *** Missing Internet IP Address! ***");
            WriteLogLine("Error: Missing Internet IP Address!\n");
            bad = true;
        }
        if (schedule.tcpPort < 0 || schedule.tcpPort > 65535) {
            WriteLogLine("Error: Invalid Internet Port!");
            bad = true;
        }
        if (bad) {
            progress.Hide();
            return 109;
        }
    }
    // The table is built, and overflow rejected, before the schedule's link settings are applied
    // or any connection is made; its day comes from LegacyClockNow.
    if (BuildScheduleTable(link, schedule, DateOf(LegacyClockNow())) == -1) {
        progress.ShowStatus("  *** Over 19 schedules! ***");
        WriteLogLine("Error: More than 19 schedules found!");
        WriteLogLine("Please send no more than 19 schedules!");
        progress.Hide();
        return 106;
    }
    ApplyScheduleLink(link, schedule, linkKind);

    WriteLogLine("Start sending Schedules..");
    link.Connect();
    // This returns 102 before the progress window is shown and without going through stop.
    if (!link.connected) return 102;

    progress.Show();
    // A step the operator cancelled ends the send as a cancel, not as the
    // step's failure.
    auto stop = [&link, &progress](int result, const std::string& error) {
        // The lambda disconnects and hides the window before checking for cancel, so a cancelled
        // step still leaves the link closed.
        link.Disconnect();
        progress.Hide();
        if (progress.Cancelled()) {
            WriteLogLine("Cancelled by user...");
            return kScheduleSendCancelled;
        }
        WriteLogLine(error);
        return result;
    };
    if (WakeAndSetClock(link, id, force) != 0) return stop(104, Format("Error: Unable to wake up sign display ID %d..", id));
    WriteLogLine("Sending Schedule files..");
    TRunLists runLists;
    // Here files is 0 or 1, with 1 meaning some files were refused, and it is carried to the final
    // result.
    const int files = SendScheduleFiles(link, schedule, force, runLists);
    if (files == -1) {
        // The status window of the files' send goes away with the send.
        ConnectStatus().Close();
        return stop(105, "Error: Unable to send files!");
    }
    WriteLogLine("Sending Schedule date and time..");
    if (SendRunSchedules(link, runLists) != 0) return stop(106, "Error: Unable to send schedules!");
    link.SendStatus();
    link.Disconnect();
    progress.Hide();
    WriteLogLine(Format("** Transmission Successful for ID %d **", id));
    // 107 marks a completed send in which at least one file was refused.
    return files == 1 ? 107 : 0;
}
