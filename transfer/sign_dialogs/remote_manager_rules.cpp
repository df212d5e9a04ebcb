/*
 * Holds the rules behind the remote file and schedule managers. It checks the player version and
 * words the refusal, turns a sign's file listing into folder nodes and reads file names back out
 * of their texts, and matches a typed service code against the SHA-256 digest kept in the
 * settings. For schedules it joins the pieces of split continuous entries, fills table rows,
 * writes the period schedule stream and decides whether an entry plays at a given moment.
 */
#include "transfer/sign_dialogs/remote_manager_rules.h"

#include <nettle/sha2.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"

const char* const kDefaultServiceCode = "7206418855";

std::string WrongVersionMessage(int32_t minVersion) {
    char buffer[96];
    // The version counts thousandths: 1865 gives "V1.865", and %03d pads 1005 to "V1.005".
    std::snprintf(buffer, sizeof buffer, "Wrong version!!  need signplayer V%d.%03d and above...", minVersion / 1000,
                  minVersion % 1000);
    return buffer;
}

bool PlayerVersionAtLeast(const TSignInfoBlock& block, int32_t minVersion) {
    return block.PlayerVersionThousandths() >= minVersion;
}

std::vector<TRemoteFolderNode> BuildRemoteFileTree(const std::vector<RemoteFileItem>& items) {
    std::vector<TRemoteFolderNode> nodes;
    std::string previous;
    bool first = true;
    // Items are grouped only while they arrive in folder order: a folder that comes back after
    // another folder starts a second node with the same name.
    for (const RemoteFileItem& item : items) {
        // The folder is the text up to and including the first '/', so "a/b/c.S8H" gives folder
        // "a/" and file "b/c.S8H"; a name without '/' goes under folder "".
        size_t slash = item.Name.find('/');
        std::string folder = slash == std::string::npos ? std::string() : item.Name.substr(0, slash + 1);
        std::string file = slash == std::string::npos ? item.Name : item.Name.substr(slash + 1);
        if (first || folder != previous) nodes.push_back({folder, {}});
        first = false;
        previous = folder;
        nodes.back().Children.push_back(file + "    (" + std::to_string(item.Size) + ")");
    }
    return nodes;
}

std::string RemoteChildFileName(const std::string& childText) {
    // For "A.S8H    (100)", '(' is at index 9, so p is 10 and the name is the first 5 characters,
    // "A.S8H"; a '(' at index 1 to 4 gives "".
    size_t at = childText.rfind('(');
    if (at == std::string::npos) return "";
    if (at == 0) return childText;
    // p counts from 1: the name is the first p - 5 characters.
    size_t p = at + 1;
    return p > 5 ? childText.substr(0, p - 5) : std::string();
}

std::string RemoteLocalFileMask(const std::string& messageExt) { return "*" + messageExt + ";*.PTN;*.ANI"; }

std::string ServiceCodeDigest(const std::string& code) {
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, code.size(), reinterpret_cast<const uint8_t*>(code.data()));
    sha256_digest(&sha, sizeof digest, digest);
    // The 32-byte digest becomes 64 hex characters, the length that IsDigest requires of the
    // stored text.
    return BytesToHex(digest, sizeof digest);
}

namespace {
const char kCodeSection[] = "Setup";
const char kCodeKey[] = "RemoteFileCode";

bool IsDigest(const std::string& text) {
    if (text.size() != 2 * SHA256_DIGEST_SIZE) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

std::string StoredServiceCodeDigest(const std::string& iniPath) {
    TIniFile ini(iniPath);
    // Only a missing key means the built-in code; a key that is there but
    // holds no digest guards nothing and lets no code in.
    if (!ini.ValueExists(kCodeSection, kCodeKey)) return ServiceCodeDigest(kDefaultServiceCode);
    // The stored text is trimmed and upper-cased before it is used, so surrounding blanks and
    // lower-case hex in the file still give a digest.
    const std::string stored = Trim(ini.ReadString(kCodeSection, kCodeKey, ""));
    return IsDigest(stored) ? UpperCase(stored) : std::string();
}

std::string ServiceCodeSettingFault(const std::string& iniPath) {
    // An empty stored digest is the only sign of a damaged setting, because the missing-key case
    // already gave the default code's digest.
    if (!StoredServiceCodeDigest(iniPath).empty()) return "";
    return "The service code setting [" + std::string(kCodeSection) + "] " + kCodeKey + " in " + iniPath +
           " is damaged (it holds no SHA-256 digest): no code is accepted until it is mended or removed.";
}

bool ServiceCodeMatches(const std::string& typed, const std::string& iniPath) {
    const std::string stored = StoredServiceCodeDigest(iniPath);
    // An empty stored digest rejects every typed code, since the emptiness test comes before the
    // comparison.
    return !stored.empty() && ServiceCodeDigest(typed) == stored;
}

namespace {

std::string TimeText(int h, int m, int s) {
    char buffer[16];
    // "%2.2d" writes at least two digits, zero-padded: 9 gives "09", and a continuous start hour
    // such as 40 gives "40".
    std::snprintf(buffer, sizeof buffer, "%2.2d:%2.2d:%2.2d", h, m, s);
    return buffer;
}

// Both values are rounded to the nearest whole day (x + 0.5, floored), so 9.6 and 10.4 count as
// the same day.
bool SameDay(TDateTime a, TDateTime b) { return std::floor(a + 0.5) == std::floor(b + 0.5); }

bool EndsAtMidnight(const Scheduledata& e) { return e.FormatEndTime() == "23:59:59"; }
bool StartsAtMidnight(const Scheduledata& e) { return e.FormatStartTime() == "00:00:00"; }

// The first piece, continuous, ending where the last piece ends.
Scheduledata JoinedEntry(const Scheduledata& first, const Scheduledata& last) {
    Scheduledata e = first;
    e.Continuous = 1;
    e.EndHour = last.EndHour;
    e.EndMinute = last.EndMinute;
    e.EndSecond = last.EndSecond;
    e.EndDate = last.EndDate;
    return e;
}

}  // namespace

// In the source list a split entry appears as first day, then last day, then middle day, which is
// why Items(p + 1) is read as the last piece and Items(p + 2) as the middle one. The three-piece
// case is tried before the two-piece one, and every piece must share a name, end at 23:59:59 and
// be followed by a piece that starts at 00:00:00 on the next day. Entries that match neither
// pattern are copied as they are.
void JoinSplitEntries(const ScheduleList& source, ScheduleList& joined) {
    joined.Clear();
    int n = source.Count();
    int p = 0;
    while (p < n) {
        const Scheduledata& a = source.Items(p);
        if (p + 2 < n) {
            const Scheduledata& last = source.Items(p + 1);
            const Scheduledata& middle = source.Items(p + 2);
            if (a.Name == last.Name && a.Name == middle.Name && EndsAtMidnight(a) && StartsAtMidnight(middle) &&
                SameDay(a.EndDate + 1, middle.StartDate) && EndsAtMidnight(middle) && StartsAtMidnight(last) &&
                SameDay(middle.EndDate + 1, last.StartDate)) {
                // The joined entry keeps the first piece's start and its other fields and takes
                // the last piece's end date and time.
                joined.Add(JoinedEntry(a, last));
                // p skips all three pieces, so none of them is also added on its own.
                p += 3;
                continue;
            }
        }
        if (p + 1 < n) {
            const Scheduledata& b = source.Items(p + 1);
            if (a.Name == b.Name && EndsAtMidnight(a) && StartsAtMidnight(b) && SameDay(a.EndDate + 1, b.StartDate)) {
                joined.Add(JoinedEntry(a, b));
                p += 2;
                continue;
            }
        }
        joined.Add(a);
        p += 1;
    }
}

std::vector<std::string> ScheduleTableCaptions() {
    return {"", "Start date", "End date", "Start time", "End time", "S", "M", "T", "W", "T", "F", "S", "Mode",
            "File name"};
}

std::vector<std::string> ScheduleTableRow(const Scheduledata& e, int row) {
    std::vector<std::string> cells = {std::to_string(row), e.FormatStartDate(), e.FormatEndDate(),
                                      e.FormatStartTime(), e.FormatEndTime()};
    // Sunday first; the mask has Monday in bit 0 and Sunday in bit 6.
    for (int day : {7, 1, 2, 3, 4, 5, 6}) cells.push_back(e.GetWeekdayMark(day));
    cells.push_back(e.Continuous ? "Continue" : "Daily");
    cells.push_back(e.GetDisplayName());
    return cells;
}

void WritePeriodScheduleFile(TStream& out, const ScheduleList& list, int32_t width, int32_t height) {
    // The count comes first so a reader knows how many fixed-order records follow.
    out.WriteI32(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const Scheduledata& e = list.Items(i);
        out.WriteDouble(e.StartDate);
        out.WriteDouble(e.EndDate);
        out.WriteU8(e.Weekdays);
        // A continuous entry's start hour is written 32 higher: a continuous start at 08:00:00 is
        // written as "40:00:00", while the end time is written as it is.
        out.WriteString8(TimeText(e.StartHour + (e.Continuous ? 32 : 0), e.StartMinute, e.StartSecond));
        out.WriteString8(TimeText(e.EndHour, e.EndMinute, e.EndSecond));
        out.WriteString32(e.Name);
        // The display rectangle is always written as 0, 0, width, height, the same for every
        // entry.
        out.WriteI32(0);
        out.WriteI32(0);
        out.WriteI32(width);
        out.WriteI32(height);
    }
}

bool EntryPlaysAt(const Scheduledata& e, TDateTime now) {
    // The hour, minute and second are reduced with % 24 and % 60 so that EncodeTime receives
    // values within clock range.
    TDateTime start = EncodeTime(e.StartHour % 24, e.StartMinute % 60, e.StartSecond % 60);
    TDateTime end = EncodeTime(e.EndHour % 24, e.EndMinute % 60, e.EndSecond % 60);
    // A continuous entry is one span from its start date and time to its end date and time; a
    // daily entry plays on each day in its date range within the same time window. Take 08:00 to
    // 17:00 over the 1st to the 3rd: 18:00 on the 2nd plays only when the entry is continuous.
    if (e.Continuous) return DateOf(e.StartDate) + start <= now && now <= DateOf(e.EndDate) + end;
    TDateTime today = DateOf(now), time = TimeOf(now);
    return DateOf(e.StartDate) <= today && today <= DateOf(e.EndDate) && start <= time && time <= end;
}

std::string EntryFileName(const Scheduledata& e) { return ExtractFileName(e.Name); }
