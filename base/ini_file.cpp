#include "base/ini_file.h"

#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"

namespace {
bool IsSectionHeader(const std::string& text, std::string* name) {
    std::string t = Trim(text);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    if (name) *name = Trim(t.substr(1, close - 1));
    return true;
}

bool IsComment(const std::string& t) { return !t.empty() && (t[0] == ';' || t[0] == '#'); }

bool SplitKey(const std::string& text, std::string* key, std::string* value) {
    std::string t = TrimLeft(text);
    if (t.empty() || IsComment(t) || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    if (key) *key = Trim(t.substr(0, eq));
    if (value) {
        std::string v = Trim(t.substr(eq + 1));
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// The programs' settings files that hold secrets (the scheduler's FTP
// password and cipher key, the composer's login hash and its key): the
// programs write their secret at every write of it, so each write leaves
// the file readable by its owner only, as the registry store is (a file
// made by hand with wider permissions loses them for group and others).
bool HoldsSecrets(const std::string& fileName) {
    const std::string name = LowerCase(ExtractFileName(fileName));
    return name == "signscheduler.ini" || name == "signcomposer.ini";
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 text (after its mark) as UTF-8. A lone surrogate is kept as its
// own three bytes, so that a rewrite gives it back unchanged.
std::string FromUtf16(const std::string& bytes, bool bigEndian) {
    std::string out;
    const auto unit = [&](size_t i) {
        const uint32_t a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

// UTF-8 text as UTF-16 (without its mark); a byte that starts no UTF-8
// character stands for the character of its value.
std::string ToUtf16(const std::string& text, bool bigEndian) {
    std::string out;
    const auto put = [&](uint32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        uint32_t c = n == 1 ? b : b & (0x7F >> n);
        bool whole = n == 1 || i + n <= text.size();
        for (size_t k = 1; whole && k < n; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        if (!whole) {
            c = b;
            put(c);
            ++i;
            continue;
        }
        i += n;
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}
}  // namespace

// The file's text as UTF-8, and the form it came in: a UTF-8 byte-order
// mark, or UTF-16 after its mark (which Windows reads and writes as
// such); a rewrite keeps the form.
std::string TIniFile::Decode(const std::string& bytes, Encoding& encoding) {
    encoding = Encoding::kPlain;
    if (bytes.compare(0, 3, kUtf8Mark) == 0) {
        encoding = Encoding::kUtf8Mark;
        return bytes.substr(3);
    }
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        encoding = bytes[0] == '\xFF' ? Encoding::kUtf16Le : Encoding::kUtf16Be;
        return FromUtf16(bytes.substr(2), encoding == Encoding::kUtf16Be);
    }
    return bytes;
}

std::string TIniFile::Encode(const std::string& text, Encoding encoding) {
    switch (encoding) {
        case Encoding::kUtf8Mark: return kUtf8Mark + text;
        case Encoding::kUtf16Le: return "\xFF\xFE" + ToUtf16(text, false);
        case Encoding::kUtf16Be: return "\xFE\xFF" + ToUtf16(text, true);
        case Encoding::kPlain: break;
    }
    return text;
}

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {
    std::string real = FindFileNoCase(fileName);
    if (real.empty()) return;
    fileName_ = real;
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(real);
    } catch (const EStreamError& e) {
        // Reads give their defaults; a write must not replace the settings
        // that could not be read.
        unreadable_ = e.Message();
        return;
    }
    const std::string raw(bytes.begin(), bytes.end());
    // A NUL in the text is no settings file's: another kind of file lies
    // under the name, and it is neither read nor written over.
    Encoding encoding = Encoding::kPlain;
    if (Decode(raw, encoding).find('\0') != std::string::npos) {
        unreadable_ = "it holds bytes that are no text";
        return;
    }
    Parse(raw);
}

TIniFile TIniFile::FromText(const std::string& text) {
    TIniFile ini("");
    ini.autoSave_ = false;
    ini.Parse(text);
    return ini;
}

void TIniFile::Parse(const std::string& bytes) {
    std::string text = Decode(bytes, encoding_);
    // CR LF, LF and CR each end a line, as Windows reads them; the last
    // line needs no end.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines_.push_back({text.substr(start, end - start)});
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

int TIniFile::FindSection(const std::string& section) const {
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (IsSectionHeader(lines_[i].text, &name) && SameText(name, section)) return static_cast<int>(i);
    return -1;
}

int TIniFile::SectionEnd(int sectionLine) const {
    size_t i = static_cast<size_t>(sectionLine) + 1;
    while (i < lines_.size() && !IsSectionHeader(lines_[i].text, nullptr)) ++i;
    return static_cast<int>(i);
}

int TIniFile::FindKey(int sectionLine, const std::string& key) const {
    if (sectionLine < 0) return -1;
    int end = SectionEnd(sectionLine);
    std::string k;
    for (int i = sectionLine + 1; i < end; ++i)
        if (SplitKey(lines_[static_cast<size_t>(i)].text, &k, nullptr) && SameText(k, key)) return i;
    return -1;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    const int sec = FindSection(section);
    if (sec < 0) return keys;
    std::string key;
    for (int i = sec + 1, end = SectionEnd(sec); i < end; ++i)
        if (SplitKey(lines_[static_cast<size_t>(i)].text, &key, nullptr)) keys.push_back(key);
    return keys;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    int line = FindKey(FindSection(section), key);
    if (line < 0) return def;
    std::string value;
    SplitKey(lines_[static_cast<size_t>(line)].text, nullptr, &value);
    return value;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    return StrToFloatDef(ReadString(section, key, ""), def);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    std::string text = key + "=" + value;
    int sec = FindSection(section);
    if (sec < 0) {
        lines_.push_back({"[" + section + "]"});
        lines_.push_back({text});
    } else {
        int line = FindKey(sec, key);
        if (line >= 0) {
            lines_[static_cast<size_t>(line)].text = text;
        } else {
            // After the section's last non-blank line.
            int end = SectionEnd(sec);
            while (end > sec + 1 && Trim(lines_[static_cast<size_t>(end - 1)].text).empty()) --end;
            lines_.insert(lines_.begin() + end, {text});
        }
    }
    Changed();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindKey(FindSection(section), key) >= 0;
}

void TIniFile::EraseSection(const std::string& section) {
    int sec = FindSection(section);
    if (sec < 0) return;
    while (sec >= 0) {
        int end = SectionEnd(sec);
        lines_.erase(lines_.begin() + sec, lines_.begin() + end);
        sec = FindSection(section);
    }
    Changed();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    int line = FindKey(FindSection(section), key);
    if (line < 0) return;
    lines_.erase(lines_.begin() + line);
    Changed();
}

void TIniFile::Changed() {
    if (autoSave_) UpdateFile();
}

void TIniFile::UpdateFile() {
    if (!unreadable_.empty())
        throw EWriteError("The settings file \"" + fileName_ +
                          "\" exists but could not be read, so it is not replaced: " + unreadable_);
    std::string text;
    for (const auto& l : lines_) {
        text += l.text;
        text += "\r\n";
    }
    text = Encode(text, encoding_);
    // A settings file kept elsewhere behind a link is written where it lies
    // (the write road follows the link).
    const TFilePlace place = ResolveFilePlace(fileName_);
    const auto fill = [&](const std::string& temporary) {
        FillTemporaryFile(temporary, text.data(), text.size(), fileName_);
    };
    if (HoldsSecrets(fileName_))
        WriteFileThroughWithMode(place, fill, place.exists ? (place.mode & ~077u) | 0400u : 0600u);
    else
        WriteFileThrough(place, fill);
}
