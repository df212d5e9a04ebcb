/*
 * Converts between the ten schedule records held in memory and the fixed-size byte image of the
 * schedule file, and checks a schedule before it is sent. Bytes() and SetBytes() lay out all ten
 * headers first and then every slot in schedule-major order, using the little-endian and
 * fixed-width text helpers below. ReadHeader/ReadSlot and WriteHeader/WriteSlot share one set of
 * byte offsets. Load() resets to the defaults first, so anything the file does not supply, such as
 * the tail of an older 1326-byte slot, keeps its default. CheckSchedule() finds problems and
 * renumbers entry counts and first entry numbers, which ScheduleSendWarning() and the grid text
 * helpers turn into text.
 */
#include "signlink/schedule_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/regular_file.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "base/user_file.h"

namespace {

// Size of the slot block in the older layout: 10 schedules x 19 slots x 1326 bytes.
constexpr int kOlderFileSlotBlock = kScheduleCount * kScheduleSlots * kOlderScheduleSlotSize;  // 251940
// Files of this many bytes or fewer are reported as TooShort by Load() without being parsed.
constexpr int64_t kShortFileLimit = 240000;
// Files larger than this are read as the older layout with 1326-byte slots.
constexpr int64_t kOlderFileLimit = 260000;
// Width of each message path field in a slot. WriteSlot stores at most 259 bytes, so the last byte
// of each field stays zero.
constexpr int kPathSize = 260;

// Zero-fills the whole field, then copies at most width bytes. A text of exactly width bytes gets
// no terminator inside the field, so readers rely on the zero byte after it: WriteHeader leaves
// byte 30 zero after the 30-byte name, and ReadHeader reads the name with width 31.
void PutText(uint8_t* out, size_t width, const std::string& text) {
    std::memset(out, 0, width);
    std::memcpy(out, text.data(), std::min(width, text.size()));
}

// A NUL-terminated text within width bytes.
std::string GetText(const uint8_t* in, size_t width) {
    // Stops at the first zero byte or at width, so a field filled to the brim still yields at most
    // width characters.
    size_t n = 0;
    while (n < width && in[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(in), n);
}

// Little-endian, low byte first: 0x2580 is stored as 80 25.
void PutU16(uint8_t* out, uint16_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t GetU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }
// Writes the two's-complement bits little-endian. GetI32 reverses this exactly, so negative values
// round-trip.
void PutI32(uint8_t* out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}
int32_t GetI32(const uint8_t* in) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

// Fixed four-character fields (MMDD, HHMM, YYYY). Shorter text is padded with spaces and longer
// text is cut to four characters, so "930" becomes "930 ".
void PutChars(uint8_t* out, const std::string& text) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(i < static_cast<int>(text.size()) ? text[i] : ' ');
}
// Returns the four raw bytes, spaces and zeros included, so FourDigits later rejects a padded or
// blank field.
std::string GetChars(const uint8_t* in) { return std::string(reinterpret_cast<const char*>(in), 4); }

// Gives the value of a field of exactly four decimal digits (0 to 9999), or -1 for any other
// length or character. "0915" gives 915, while "915 " gives -1.
int FourDigits(const std::string& text) {
    if (text.size() != 4) return -1;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Counts only weekday bits 0 to 6. For example, 0x15 (bits 0, 2 and 4) gives 3, and bit 7 is
// ignored.
int WeekdayCount(uint8_t days) {
    int n = 0;
    for (int w = 0; w < 7; ++w) n += (days >> w) & 1;
    return n;
}

// Joins the items with ", " and ends with a full stop, so {"2","5"} gives "2, 5.".
void AppendList(std::string& text, const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
    text += ".";
}

}  // namespace

TScheduleFile::TScheduleFile() { Clear(); }

// Sets only the name, the telephone text and the per-slot first entry numbers here; every other
// field keeps the value its type starts with. Slot s gets first entry s + 1, so the slots start
// numbered 1 to 19.
TScheduleRecord TScheduleFile::DefaultRecord(int index) {
    TScheduleRecord record;
    record.schedule.name = IntToStr(index + 1);
    record.schedule.telephone = "LOCAL";
    for (int s = 0; s < kScheduleSlots; ++s) record.firstEntry[s] = static_cast<uint8_t>(s + 1);
    return record;
}

// Load and SetBytes call this so that fields a file does not supply never keep values from an
// earlier file.
void TScheduleFile::Clear() {
    for (int i = 0; i < kScheduleCount; ++i) records_[i] = DefaultRecord(i);
}

// Header layout within 93 bytes: name at 0..29, telephone at 31..60, two sign ID characters at 61
// and 62, baud rate at 63, COM port at 65, IP text at 71..85 and TCP port at 87..90. Bytes 30,
// 67..70, 86, 91 and 92 stay zero.
void TScheduleFile::WriteHeader(const TScheduleRecord& record, uint8_t* out) {
    const TLegacySchedule& s = record.schedule;
    std::memset(out, 0, kScheduleHeaderSize);
    PutText(out, 30, s.name);
    PutText(out + 31, 30, s.telephone);
    // A missing ID character is written as a space, not zero.
    out[61] = static_cast<uint8_t>(s.signId.size() > 0 ? s.signId[0] : ' ');
    out[62] = static_cast<uint8_t>(s.signId.size() > 1 ? s.signId[1] : ' ');
    PutU16(out + 63, s.baudRate);
    PutU16(out + 65, s.comPort);
    PutText(out + 71, 15, s.ipAddress);
    PutI32(out + 87, s.tcpPort);
}

// Name and IP text are read one byte wider than written, taking in the zero byte the writer leaves
// after them. A full-width value is therefore still read back whole.
void TScheduleFile::ReadHeader(const uint8_t* in, TScheduleRecord& record) {
    TLegacySchedule& s = record.schedule;
    s.name = GetText(in, 31);
    s.telephone = GetText(in + 31, 30);
    // Both ID bytes are taken raw, zero bytes included.
    s.signId = std::string(reinterpret_cast<const char*>(in + 61), 2);
    s.baudRate = GetU16(in + 63);
    s.comPort = GetU16(in + 65);
    s.ipAddress = GetText(in + 71, 16);
    s.tcpPort = GetI32(in + 87);
}

// Slot layout within 1354 bytes: the path fields from offset 0 in 260-byte steps, six
// four-character date, time and year fields from 1310, then type, weekdays, entry count and first
// entry number at 1334, 1335, 1337 and 1338. Every other byte stays zero.
void TScheduleFile::WriteSlot(const TLegacyScheduleSlot& slot, uint8_t firstEntry, uint8_t* out) {
    std::memset(out, 0, kScheduleSlotSize);
    for (int f = 0; f < kSlotFiles; ++f) PutText(out + f * kPathSize, kPathSize - 1, slot.files[f]);
    PutChars(out + 1310, slot.startDate);
    PutChars(out + 1314, slot.endDate);
    PutChars(out + 1318, slot.startTime);
    PutChars(out + 1322, slot.endTime);
    PutChars(out + 1326, slot.startYear);
    PutChars(out + 1330, slot.endYear);
    out[1334] = slot.type;
    out[1335] = slot.weekdays;
    out[1337] = slot.entryCount;
    out[1338] = firstEntry;
}

// Paths, dates and times fit in the first 1326 bytes of either layout. Years, type, weekdays,
// entry count and first entry lie further on, so for a smaller size they keep whatever the caller
// had in them.
void TScheduleFile::ReadSlot(const uint8_t* in, int size, TLegacyScheduleSlot& slot, uint8_t& firstEntry) {
    for (int f = 0; f < kSlotFiles; ++f) slot.files[f] = GetText(in + f * kPathSize, kPathSize);
    slot.startDate = GetChars(in + 1310);
    slot.endDate = GetChars(in + 1314);
    slot.startTime = GetChars(in + 1318);
    slot.endTime = GetChars(in + 1322);
    // An older 1326-byte slot ends here; the fields below lie beyond it.
    if (size < kScheduleSlotSize) return;
    slot.startYear = GetChars(in + 1326);
    slot.endYear = GetChars(in + 1330);
    slot.type = in[1334];
    slot.weekdays = in[1335];
    slot.entryCount = in[1337];
    firstEntry = in[1338];
}

// Always returns exactly 258190 bytes. Slot s of schedule i lies at 930 + (i x 19 + s) x 1354, so
// schedule 2 slot 3 is at 930 + 41 x 1354 = 56444.
std::vector<uint8_t> TScheduleFile::Bytes() const {
    std::vector<uint8_t> bytes(kScheduleFileSize, 0);
    for (int i = 0; i < kScheduleCount; ++i) {
        WriteHeader(records_[i], bytes.data() + i * kScheduleHeaderSize);
        for (int s = 0; s < kScheduleSlots; ++s)
            WriteSlot(records_[i].schedule.slots[s], records_[i].firstEntry[s],
                      bytes.data() + kScheduleHeaderBlockSize + (i * kScheduleSlots + s) * kScheduleSlotSize);
    }
    return bytes;
}

bool TScheduleFile::SetBytes(const std::vector<uint8_t>& bytes) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    int slotSize = kScheduleSlotSize;
    // The size picks the layout. Above 260000 bytes the older 1326-byte slots are used, from
    // 258190 to 260000 the current 1354-byte slots, and below 258190 nothing is read and the
    // records stay untouched.
    if (size > kOlderFileLimit) {
        slotSize = kOlderScheduleSlotSize;
    } else if (size < kScheduleFileSize) {
        return false;
    }
    // The older layout needs the 930 header bytes plus 251940 slot bytes, 252870 in all.
    if (slotSize == kOlderScheduleSlotSize && size < kScheduleHeaderBlockSize + kOlderFileSlotBlock) return false;
    // Cleared only after the size is accepted, so a rejected image leaves the records as they
    // were. The clear also gives the tails of older slots their defaults.
    Clear();
    for (int i = 0; i < kScheduleCount; ++i) {
        ReadHeader(bytes.data() + i * kScheduleHeaderSize, records_[i]);
        // Slot offsets use the stride of the chosen layout, so in an older file slot s of schedule
        // i starts at 930 + (i x 19 + s) x 1326.
        for (int s = 0; s < kScheduleSlots; ++s)
            ReadSlot(bytes.data() + kScheduleHeaderBlockSize + (i * kScheduleSlots + s) * slotSize, slotSize,
                     records_[i].schedule.slots[s], records_[i].firstEntry[s]);
    }
    return true;
}

TScheduleLoad TScheduleFile::Load(const std::string& path) {
    // Defaults come first, so every early return below leaves the records in their default state.
    Clear();
    const std::string native = ToNativePath(path);
    // A folder, a FIFO or a device under the name is neither read nor
    // replaced.
    if (NotRegularFile(native)) return TScheduleLoad::Unreadable;
    // Only a name with no file at all is created, and it is written with the defaults just set.
    if (!FileExists(native)) {
        Save(path);
        return TScheduleLoad::Created;
    }
    std::ifstream in(native, std::ios::binary);
    if (!in) return TScheduleLoad::Unreadable;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a read error counts as Unreadable; reaching end of file merely sets eof, which is
    // expected here.
    if (in.bad()) return TScheduleLoad::Unreadable;
    // Files of 240000 bytes or fewer, and anything SetBytes refuses (below 258190), are TooShort.
    // A refused SetBytes has not touched the defaults.
    if (static_cast<int64_t>(bytes.size()) <= kShortFileLimit || !SetBytes(bytes)) return TScheduleLoad::TooShort;
    return TScheduleLoad::Loaded;
}

// Builds the whole image from the records and writes it, converting the path through ToNativePath
// as Load does.
void TScheduleFile::Save(const std::string& path) const { WriteConfirmedUserFile(ToNativePath(path), Bytes()); }

// "7" gives "07"; "0", "-3" or a non-number give "01"; " 12 " gives "12". Only values 1 to 9 are
// reformatted, and larger ones are returned trimmed as typed.
std::string NormalizeScheduleSignId(const std::string& text) {
    int32_t id = 0;
    if (!TryStrToInt(Trim(text), id) || id < 1) return "01";
    if (id <= 9) return Format("0%d", id);
    return Trim(text);
}

// A slot counts as used as soon as any one of its path fields is non-empty; CheckSchedule skips
// slots that have none.
bool SlotHasMessage(const TLegacyScheduleSlot& slot) {
    for (const std::string& f : slot.files)
        if (!f.empty()) return true;
    return false;
}

// 0x7F sets all seven weekday bits counted by WeekdayCount. Weekly slots and any other type are
// left unchanged.
void KeepSlotInvariants(TLegacyScheduleSlot& slot) {
    if (slot.type == kSlotDaily) {
        slot.weekdays = 0x7F;
        slot.entryCount = 1;
    } else if (slot.type == kSlotContinual) {
        slot.weekdays = 0x7F;
    } else if (slot.type == kSlotEmpty) {
        slot.weekdays = 0;
    }
}

// Dates are MMDD and years YYYY, each exactly four digits. A range within one year needs an end
// not before its start. A range over two years must run into the very next year and wrap, so its
// end must be earlier than its start: 1201 of one year to 0131 of the next passes, 0101 to 0201 of
// the next fails.
bool ScheduleDatesValid(const TLegacyScheduleSlot& slot, TDateTime today) {
    const int startYear = FourDigits(slot.startYear);
    const int endYear = FourDigits(slot.endYear);
    const int start = FourDigits(slot.startDate);
    const int end = FourDigits(slot.endDate);
    if (startYear < 0 || endYear < 0 || start < 0 || end < 0) return false;
    if (endYear < startYear) return false;
    if (startYear == endYear) {
        if (end < start) return false;
    } else if (end >= start || endYear - startYear > 1) {
        return false;
    }
    // Both ends must fall before the same month and day one year after today. If today is March 15
    // of year Y, the limit is (Y+1)0315, so an end of (Y+1)0314 passes and (Y+1)0315 fails.
    const DateParts now = DecodeDate(today);
    const int nextYearLimit = (now.year + 1) * 10000 + now.month * 100 + now.day;
    if (startYear * 10000 + start >= nextYearLimit) return false;
    if (endYear * 10000 + end >= nextYearLimit) return false;
    return true;
}

TScheduleProblems CheckSchedule(TScheduleRecord& record, TDateTime today,
                                const std::function<bool(const std::string&)>& fileExists) {
    TScheduleProblems problems;
    auto& slots = record.schedule.slots;
    std::array<bool, kScheduleSlots> listed{};
    // The first pass checks each used slot for bad dates, for a Weekly slot with no weekday bits,
    // and for each non-empty path through fileExists. Any problem marks the slot in listed, and
    // existingFiles counts the found files over all slots.
    for (int s = 0; s < kScheduleSlots; ++s) {
        const TLegacyScheduleSlot& slot = slots[s];
        if (!SlotHasMessage(slot)) continue;
        if (!ScheduleDatesValid(slot, today)) {
            problems.badDates.push_back(s);
            listed[s] = true;
        }
        if (slot.type == kSlotWeekly && (slot.weekdays & 0x7F) == 0) {
            problems.missingWeekdays.push_back(s);
            listed[s] = true;
        }
        for (int f = 0; f < kSlotFiles; ++f) {
            if (slot.files[f].empty()) continue;
            if (fileExists(slot.files[f])) {
                ++problems.existingFiles;
            } else {
                // A missing file is stored as slot x kSlotFiles + file index, which
                // ScheduleSendWarning splits back into row and message.
                problems.missingFiles.push_back(s * kSlotFiles + f);
                listed[s] = true;
            }
        }
    }
    // The second pass numbers the sign's time-table entries. Each slot takes the running number
    // next as its first entry, then next grows by the slot's entry count, or by 1 when it has
    // none. Listed and unused slots count 0 entries.
    int next = 1;
    bool full = false;
    for (int s = 0; s < kScheduleSlots; ++s) {
        TLegacyScheduleSlot& slot = slots[s];
        int count = 0;
        if (SlotHasMessage(slot) && !listed[s]) {
            if (slot.type == kSlotDaily) count = 1;
            else if (slot.type == kSlotContinual) count = static_cast<int>(BuildContinualEntries(slot, today).size());
            else if (slot.type == kSlotWeekly) count = WeekdayCount(slot.weekdays);
        }
        // Daily slots keep their stored entry count; every other type, including unused and listed
        // slots, gets the count just computed.
        if (slot.type != kSlotDaily) slot.entryCount = static_cast<uint8_t>(count);
        // Once next reaches 20, this slot and every later one get 0, since next only grows. For
        // example, a Daily slot (1), a Weekly slot with 0x15 (3) and an unused slot get first
        // entries 1, 2 and 5, and next becomes 6.
        if (next >= 20) full = true;
        record.firstEntry[s] = full ? 0 : static_cast<uint8_t>(next);
        next += count > 0 ? count : 1;
    }
    return problems;
}

std::string ScheduleSendWarning(const TScheduleProblems& problems) {
    std::string text = "You cannot send Schedules with";
    // Added when fileExists found no path in any used slot, which includes the case where no slot
    // has a message file.
    if (problems.existingFiles == 0) text += "\n- no message files.";
    if (!problems.badDates.empty()) {
        text += "- Start or End Date is one year later than today at schedule ";
        std::vector<std::string> items;
        // Slot indices are shown one-based, so badDates {0, 4} gives "1, 5.".
        for (int s : problems.badDates) items.push_back(IntToStr(s + 1));
        AppendList(text, items);
    }
    if (!problems.missingWeekdays.empty()) {
        text += "\n- Missing weekdays at weekly schedule ";
        std::vector<std::string> items;
        for (int s : problems.missingWeekdays) items.push_back(IntToStr(s + 1));
        AppendList(text, items);
    }
    if (!problems.missingFiles.empty()) {
        text += "\n- Message File does not exist in computer at schedule ";
        std::vector<std::string> items;
        // Each coded value is split back, one-based, into the slot's row and the file's message
        // number.
        for (int m : problems.missingFiles)
            items.push_back("Row " + IntToStr(m / kSlotFiles + 1) + " Message" + IntToStr(m % kSlotFiles + 1));
        AppendList(text, items);
    }
    text += "\n*** Change them and Send again! ***";
    return text;
}

// Both parts are padded with spaces to four characters first, so short or empty text is never
// indexed past its end. Only the last two year digits are shown, and two empty texts give "  /  /
// ".
std::string ScheduleDateText(const std::string& monthDay, const std::string& year) {
    const std::string md = (monthDay + "    ").substr(0, 4);
    const std::string y = (year + "    ").substr(0, 4);
    return Format("%c%c/%c%c/%c%c", md[0], md[1], md[2], md[3], y[2], y[3]);
}

// "0000" gives 12:00 AM, "1230" gives 12:30 PM and "1745" gives 05:45 PM. Any text that is not
// four digits gives the blank form.
std::string ScheduleTimeText(const std::string& hhmm) {
    const int v = FourDigits(hhmm);
    if (v < 0) return "  :    ";
    int hour = v / 100;
    const int minute = v % 100;
    const char half = hour >= 12 ? 'P' : 'A';
    if (hour == 0) hour = 12;
    else if (hour > 12) hour -= 12;
    return Format("%02d:%02d %cM", hour, minute, half);
}

// Any other code gives an empty text.
std::string ScheduleTypeText(uint8_t type) {
    switch (type) {
    case kSlotDaily: return "Daily";
    case kSlotContinual: return "Continual";
    case kSlotWeekly: return "Weekly";
    default: return "";
    }
}
