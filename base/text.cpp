/*
 * Text helpers that treat only ASCII letters as cased. Every integer reader goes through
 * ParseInt64, which accepts decimal, '$' hex and "0x" hex, and reads 32-bit hex as a bit pattern.
 * Float reading and writing use classic-locale streams, and Format switches the calling thread to
 * the "C" locale around vsnprintf, so numbers always use '.'. Hex block conversion and splitting
 * round it out.
 */
#include "base/text.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include <locale.h>

#include "base/exceptions.h"

namespace {
// Only 'a'..'z' and 'A'..'Z' are mapped; bytes at 0x80 and above stay as they are.
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (auto& c : r) c = Up(c);
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (auto& c : r) c = Low(c);
    return r;
}

// Compares the uppercased bytes as unsigned values, and a shorter text that is a prefix of the
// other sorts first. For example, "abc" against "ABD" gives -1 at 'C' < 'D'.
int CompareText(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(Up(a[i]));
        unsigned char y = static_cast<unsigned char>(Up(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string IntToStr(int64_t v) { return std::to_string(v); }

namespace {
// Leading blanks are skipped but trailing ones are not, so "12 " fails. The sign comes before any
// hex prefix, as in "-$10" giving -16.
bool ParseInt64(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    std::string s = TrimLeft(text);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or one holding only a sign or prefix ("-", "$", "0x"), has no digits and
    // fails.
    if (i >= s.size()) return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d = base == 16 ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) return false;
        v = v * base + static_cast<uint64_t>(d);
        // Parsing stops once the magnitude passes 2^63. That value itself is kept so INT64_MIN can
        // still be read.
        if (v > (static_cast<uint64_t>(1) << 63)) return false;
    }
    int64_t r;
    // The bit-pattern reading applies only to the 32-bit caller and values up to 0xFFFFFFFF.
    // "$80000000" gives INT32_MIN, and "-$FFFFFFFF" gives 1.
    if (base == 16 && hi == INT32_MAX && v <= 0xFFFFFFFFull) {
        // Hex texts name a bit pattern: $FFFFFFFF is -1 for a 32-bit value.
        r = static_cast<int32_t>(static_cast<uint32_t>(v));
        if (neg) r = -r;
    } else {
        if (!neg && v > static_cast<uint64_t>(INT64_MAX)) return false;
        // For a magnitude of 2^63, 0 - v yields INT64_MIN.
        r = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    }
    // Decimal "2147483648" gets this far and is refused here by the 32-bit range.
    if (r < lo || r > hi) return false;
    out = r;
    return true;
}
}  // namespace

bool TryStrToInt(const std::string& s, int32_t& out) {
    int64_t v;
    if (!ParseInt64(s, INT32_MIN, INT32_MAX, v)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

int32_t StrToIntDef(const std::string& s, int32_t def) {
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

int32_t StrToInt(const std::string& s) {
    int32_t v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

// Returns def for empty text, for text the reader cannot start on, and for anything left after the
// number besides blanks. "2,5" stops at ',' and returns def.
double StrToFloatDef(const std::string& s, double def) {
    std::string t = Trim(s);
    if (t.empty()) return def;
    std::istringstream in(t);
    in.imbue(std::locale::classic());
    double v;
    in >> v;
    if (in.fail()) return def;
    in >> std::ws;
    if (!in.eof()) return def;
    return v;
}

std::string FloatToStr(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // With 15 significant digits in the default format, 2.5 gives "2.5", 29221 gives "29221" and
    // 1e20 gives "1e+20".
    out.precision(15);
    out << v;
    return out.str();
}

namespace {
// The "C" locale for the calling thread while it lives: a number keeps its
// '.' whatever locale the program runs under (a Qt program takes the
// system's at start).
class TClassicNumbers {
public:
    // The "C" locale is made once per process. If that fails, saved_ stays null and the thread's
    // locale is left untouched. uselocale returns the thread's previous locale, which the
    // destructor puts back.
    TClassicNumbers() {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        saved_ = classic ? uselocale(classic) : static_cast<locale_t>(nullptr);
    }
    ~TClassicNumbers() {
        if (saved_) uselocale(saved_);
    }
    TClassicNumbers(const TClassicNumbers&) = delete;
    TClassicNumbers& operator=(const TClassicNumbers&) = delete;

private:
    locale_t saved_;
};
}  // namespace

// vsnprintf runs twice: first to measure, then to write. The first pass uses a copy because it
// consumes the va_list.
std::string FormatV(const char* fmt, va_list args) {
    TClassicNumbers classic;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // Empty output and a formatting error both give an empty string.
    if (n <= 0) return std::string();
    // One extra byte holds vsnprintf's terminator; the resize then drops it. For "%d" with -7, n
    // is 2 and the buffer is 3.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&s[0], s.size(), fmt, args);
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = FormatV(fmt, args);
    va_end(args);
    return s;
}

std::string BytesToHex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High nibble first, in upper-case digits: 0x0A gives "0A".
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::string BytesToHex(const std::vector<uint8_t>& bytes) { return BytesToHex(bytes.data(), bytes.size()); }

// Both digit cases are accepted. The result is built aside, so out is unchanged when the text
// fails.
bool HexToBytes(const std::string& hex, std::vector<uint8_t>& out) {
    if (hex.size() % 2 != 0) return false;
    std::vector<uint8_t> r(hex.size() / 2);
    for (size_t i = 0; i < r.size(); ++i) {
        int hi = HexDigit(hex[2 * i]);
        int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        r[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = std::move(r);
    return true;
}

// Always returns at least one part. "" gives {""}, and "a,,b" gives {"a", "", "b"}. A trailing
// separator adds an empty last part.
std::vector<std::string> SplitString(const std::string& s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// The prefix comes first in the arguments, and the match ignores ASCII case.
bool StartsText(const std::string& prefix, const std::string& s) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

