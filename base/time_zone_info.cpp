/*
 * Builds the Windows time-zone record from the machine's zone database and converts it to and from
 * its 172-byte little-endian form. TimeZoneInfoForZone asks RuleForZone for a PosixRule, taken
 * from the TZ variable, /etc/localtime, a file under the zone folder, or POSIX rule text given
 * directly. For a TZif file, RuleFromTzif reads the footer rule, or else the last standard-time
 * type of the version 1 data. FromRule maps the rule onto TimeZoneInformation, and ToBytes and
 * FromBytes serialise it. ListSystemTimeZones walks the zone folder for the names it can read.
 */
#include "base/time_zone_info.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/date_time.h"
#include "base/stream.h"

namespace {

// Each name field is 32 UTF-16 units, so 64 bytes, which is why the name at offset 4 is followed
// by the date at 68.
constexpr size_t kNameUnits = 32;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
// A name longer than 31 units is cut to 31, so a 40-unit name gives its first 31 units and a zero.
void PutName(std::vector<uint8_t>& out, const std::u16string& name) {
    // 32 UTF-16 units, the last always a terminating zero.
    for (size_t i = 0; i < kNameUnits; ++i) PutU16(out, i + 1 < kNameUnits && i < name.size() ? name[i] : 0);
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
// Stops at the first zero unit, or after all 32 units when the field holds none.
std::u16string GetName(const uint8_t* p) {
    std::u16string s;
    for (size_t i = 0; i < kNameUnits; ++i) {
        uint16_t u = GetU16(p + 2 * i);
        if (u == 0) break;
        s.push_back(static_cast<char16_t>(u));
    }
    return s;
}
}  // namespace

// The 16 bytes must be readable at p; the field order matches AppendSystemTime.
SystemTimeRecord SystemTimeFromBytes(const uint8_t* p) {
    SystemTimeRecord t;
    t.wYear = GetU16(p);
    t.wMonth = GetU16(p + 2);
    t.wDayOfWeek = GetU16(p + 4);
    t.wDay = GetU16(p + 6);
    t.wHour = GetU16(p + 8);
    t.wMinute = GetU16(p + 10);
    t.wSecond = GetU16(p + 12);
    t.wMilliseconds = GetU16(p + 14);
    return t;
}

namespace {

// Each char becomes one UTF-16 unit, which carries ASCII zone abbreviations unchanged.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// ---- POSIX zone rules ("CET-1CEST,M3.5.0,M10.5.0/3") ----

struct PosixRule {
    std::string stdName, dstName;
    // Sign as in the rule text: "CET-1" gives -60.
    int32_t stdOffsetMin = 0;  // minutes to add to local time to get UTC
    int32_t dstOffsetMin = 0;
    bool hasDst = false;
    SystemTimeRecord dstStart, dstEnd;
};

// The quoted form "<+03>" may hold digits and signs and needs one character; an unquoted name
// needs at least three letters. On success i is left just past the name.
bool ParseZoneName(const std::string& s, size_t& i, std::string& name) {
    name.clear();
    if (i < s.size() && s[i] == '<') {
        size_t end = s.find('>', i);
        if (end == std::string::npos) return false;
        name = s.substr(i + 1, end - i - 1);
        i = end + 1;
        return !name.empty();
    }
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) name += s[i++];
    return name.size() >= 3;
}

// [+-]hh[:mm[:ss]] as minutes.
bool ParseOffset(const std::string& s, size_t& i, int32_t& minutes) {
    int sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    int parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (p == 0) return false;
            break;
        }
        int v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
        parts[p] = v;
        if (p < 2 && i < s.size() && s[i] == ':')
            ++i;
        else
            break;
    }
    minutes = sign * (parts[0] * 60 + parts[1]);
    return true;
}

// Mm.w.d[/time] as a Windows change date; other rule forms are not used by
// the zone database's current rules and are refused.
bool ParseChange(const std::string& s, size_t& i, SystemTimeRecord& t) {
    if (i >= s.size() || s[i] != 'M') return false;
    ++i;
    int v[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v[p] = v[p] * 10 + (s[i++] - '0');
        if (p < 2) {
            if (i >= s.size() || s[i] != '.') return false;
            ++i;
        }
    }
    if (v[0] < 1 || v[0] > 12 || v[1] < 1 || v[1] > 5 || v[2] > 6) return false;
    t = SystemTimeRecord{};
    t.wMonth = static_cast<uint16_t>(v[0]);
    t.wDay = static_cast<uint16_t>(v[1]);
    t.wDayOfWeek = static_cast<uint16_t>(v[2]);
    int32_t minutes = 120;  // 02:00 by default
    if (i < s.size() && s[i] == '/') {
        ++i;
        if (!ParseOffset(s, i, minutes)) return false;
    }
    if (minutes < 0 || minutes >= 24 * 60) return false;  // Windows cannot express it
    t.wHour = static_cast<uint16_t>(minutes / 60);
    t.wMinute = static_cast<uint16_t>(minutes % 60);
    return true;
}

// For "CET-1CEST,M3.5.0,M10.5.0/3" this gives a standard offset of -60 and a daylight offset of
// -120 (one hour less when none is written). Daylight starts on the last Sunday of March at 02:00
// and ends on the last Sunday of October at 03:00. A daylight name without both change rules, or
// trailing text, is refused.
bool ParsePosixRule(const std::string& s, PosixRule& r) {
    size_t i = 0;
    if (!ParseZoneName(s, i, r.stdName) || !ParseOffset(s, i, r.stdOffsetMin)) return false;
    // POSIX offsets count from local time to UTC, as the Windows bias does.
    if (i >= s.size()) return true;
    if (!ParseZoneName(s, i, r.dstName)) return false;
    r.dstOffsetMin = r.stdOffsetMin - 60;
    if (i < s.size() && s[i] != ',') {
        if (!ParseOffset(s, i, r.dstOffsetMin)) return false;
    }
    if (i >= s.size() || s[i] != ',') return false;
    ++i;
    if (!ParseChange(s, i, r.dstStart)) return false;
    if (i >= s.size() || s[i] != ',') return false;
    ++i;
    if (!ParseChange(s, i, r.dstEnd)) return false;
    r.hasDst = true;
    return i == s.size();
}

// Windows keeps the date standard time begins, so StandardDate takes the daylight end.
// DaylightBias is relative to Bias: -120 - (-60) = -60. StandardBias stays 0. Without daylight
// time both dates stay zero.
TimeZoneInformation FromRule(const PosixRule& r) {
    TimeZoneInformation tz;
    tz.Bias = r.stdOffsetMin;
    tz.StandardName = Widen(r.stdName);
    if (r.hasDst) {
        tz.DaylightName = Widen(r.dstName);
        tz.StandardDate = r.dstEnd;
        tz.DaylightDate = r.dstStart;
        tz.DaylightBias = r.dstOffsetMin - r.stdOffsetMin;
    } else {
        tz.DaylightName = tz.StandardName;
    }
    return tz;
}

// ---- TZif files ----

std::string ZoneDir() {
    // TZDIR wins only when it is set and not empty.
    if (const char* d = std::getenv("TZDIR"); d && *d) return d;
    return "/usr/share/zoneinfo";
}

// 44 bytes is the fixed header: magic, version byte, 15 reserved bytes and six 4-byte big-endian
// counts.
bool IsTzif(const std::vector<uint8_t>& b) { return b.size() >= 44 && std::memcmp(b.data(), "TZif", 4) == 0; }

// The POSIX rule in the footer of a version 2+ file, or the offset of its
// last standard-time type for an old file.
bool RuleFromTzif(const std::vector<uint8_t>& b, PosixRule& r) {
    if (!IsTzif(b)) return false;
    if (b[4] >= '2') {
        // The footer is the text between the last two newlines.
        if (b.back() == '\n') {
            size_t end = b.size() - 1;
            size_t start = end;
            while (start > 0 && b[start - 1] != '\n') --start;
            std::string footer(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(end));
            if (!footer.empty() && ParsePosixRule(footer, r)) return true;
        }
    }
    // Version 1 data: header counts, then transitions, types and names.
    auto be32 = [&](size_t at) {
        return static_cast<int32_t>((static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
                                    (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3]);
    };
    // timecnt, typecnt and charcnt sit at offsets 32, 36 and 40. Each transition takes 5 bytes (a
    // time and a type index), and each type 6 (UT offset in seconds, daylight flag, name index).
    uint32_t timecnt = static_cast<uint32_t>(be32(32)), typecnt = static_cast<uint32_t>(be32(36)),
             charcnt = static_cast<uint32_t>(be32(40));
    size_t types = 44 + static_cast<size_t>(timecnt) * 5;
    size_t names = types + static_cast<size_t>(typecnt) * 6;
    if (typecnt == 0 || names + charcnt > b.size()) return false;
    // Types are scanned from the last to the first, so the last standard type wins. Its offset is
    // negated into minutes: +3600 s gives -60.
    for (uint32_t t = typecnt; t-- > 0;) {
        size_t at = types + t * 6;
        if (b[at + 4] != 0) continue;  // daylight type
        r.stdOffsetMin = -be32(at) / 60;
        // An index past the name table leaves the name empty, because the loop stops at the
        // table's end.
        size_t nameAt = names + b[at + 5];
        while (nameAt < names + charcnt && b[nameAt] != 0) r.stdName += static_cast<char>(b[nameAt++]);
        return true;
    }
    return false;
}

// A read error and bytes that are not TZif both give false.
bool ReadZoneFile(const std::string& path, std::vector<uint8_t>& bytes) {
    try {
        bytes = ReadWholeFile(path);
        return IsTzif(bytes);
    } catch (const EStreamError&) {
        return false;
    }
}

// An empty name falls back to TZ, and then to /etc/localtime. A leading ':' marks a file name
// only, so that text is never read as a rule.
bool RuleForZone(const std::string& zoneName, PosixRule& r) {
    std::vector<uint8_t> bytes;
    if (zoneName.empty()) {
        const char* tz = std::getenv("TZ");
        if (tz && *tz) return RuleForZone(tz, r);
        return ReadZoneFile("/etc/localtime", bytes) && RuleFromTzif(bytes, r);
    }
    std::string name = zoneName[0] == ':' ? zoneName.substr(1) : zoneName;
    if (name.find("..") != std::string::npos) return false;  // stay inside the zone folder
    std::string path = name[0] == '/' ? name : ZoneDir() + "/" + name;
    if (ReadZoneFile(path, bytes)) return RuleFromTzif(bytes, r);
    // A POSIX rule given directly, as TZ may hold one.
    return zoneName[0] != ':' && ParsePosixRule(zoneName, r);
}

// Walks the tree recursively and names zones relative to the root, as in "Europe/Berlin". It skips
// the posix and right copies and the special entries, and keeps only regular files whose names
// start with a capital and that read as TZif. stat follows links.
void CollectZones(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    DIR* dir = ::opendir((root + "/" + rel).c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || n == "posix" || n == "right" || n == "posixrules" || n == "localtime" ||
            n == "Factory")
            continue;
        std::string sub = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (::stat((root + "/" + sub).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            CollectZones(root, sub, out);
        } else if (S_ISREG(st.st_mode) && std::isupper(static_cast<unsigned char>(n[0]))) {
            std::vector<uint8_t> b;
            if (ReadZoneFile(root + "/" + sub, b)) out.push_back(sub);
        }
    }
    ::closedir(dir);
}

}  // namespace

// Writes in the field order that SystemTimeFromBytes reads back.
void AppendSystemTime(std::vector<uint8_t>& out, const SystemTimeRecord& t) {
    for (uint16_t v : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        PutU16(out, v);
}

bool SystemTimeRecord::operator==(const SystemTimeRecord& o) const {
    return wYear == o.wYear && wMonth == o.wMonth && wDayOfWeek == o.wDayOfWeek && wDay == o.wDay &&
           wHour == o.wHour && wMinute == o.wMinute && wSecond == o.wSecond && wMilliseconds == o.wMilliseconds;
}

bool TimeZoneInformation::operator==(const TimeZoneInformation& o) const {
    return Bias == o.Bias && StandardName == o.StandardName && StandardDate == o.StandardDate &&
           StandardBias == o.StandardBias && DaylightName == o.DaylightName && DaylightDate == o.DaylightDate &&
           DaylightBias == o.DaylightBias;
}

// The layout is 4 + 64 + 16 + 4 + 64 + 16 + 4 = 172 bytes, which is kSize.
std::vector<uint8_t> TimeZoneInformation::ToBytes() const {
    std::vector<uint8_t> out;
    out.reserve(kSize);
    PutI32(out, Bias);
    PutName(out, StandardName);
    AppendSystemTime(out, StandardDate);
    PutI32(out, StandardBias);
    PutName(out, DaylightName);
    AppendSystemTime(out, DaylightDate);
    PutI32(out, DaylightBias);
    return out;
}

// The offsets 4, 68, 84, 88, 152 and 168 follow the layout ToBytes writes.
bool TimeZoneInformation::FromBytes(const uint8_t* bytes, size_t size, TimeZoneInformation& out) {
    if (size != kSize) return false;
    out.Bias = GetI32(bytes);
    out.StandardName = GetName(bytes + 4);
    out.StandardDate = SystemTimeFromBytes(bytes + 68);
    out.StandardBias = GetI32(bytes + 84);
    out.DaylightName = GetName(bytes + 88);
    out.DaylightDate = SystemTimeFromBytes(bytes + 152);
    out.DaylightBias = GetI32(bytes + 168);
    return true;
}

bool TimeZoneInfoForZone(const std::string& zoneName, int year, TimeZoneInformation& out) {
    (void)year;  // the zone database's current rule holds for the years ahead
    PosixRule r;
    if (!RuleForZone(zoneName, r)) return false;
    out = FromRule(r);
    return true;
}

TimeZoneInformation CurrentTimeZoneInformation() {
    TimeZoneInformation tz;
    // On failure, an all-zero record is returned rather than one partly filled.
    if (!TimeZoneInfoForZone("", DecodeDate(Now()).year, tz)) return TimeZoneInformation{};
    return tz;
}

std::vector<std::string> ListSystemTimeZones() {
    std::vector<std::string> zones;
    CollectZones(ZoneDir(), "", zones);
    // readdir gives no order, so the names are sorted here.
    std::sort(zones.begin(), zones.end());
    return zones;
}
