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
// password and cipher key, the composer's login hash and its key): a new
// one is readable by its owner only, as the registry store is.
bool HoldsSecrets(const std::string& fileName) {
    const std::string name = LowerCase(ExtractFileName(fileName));
    return name == "signscheduler.ini" || name == "signcomposer.ini";
}
}  // namespace

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {
    std::string real = FindFileNoCase(fileName);
    if (real.empty()) return;
    fileName_ = real;
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(real);
    } catch (const EStreamError&) {
        return;
    }
    std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back({line});
        start = end + 1;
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
    std::string text;
    for (const auto& l : lines_) {
        text += l.text;
        text += "\r\n";
    }
    WriteFileAtomic(fileName_, text.data(), text.size(), HoldsSecrets(fileName_) ? 0600 : 0644);
}
