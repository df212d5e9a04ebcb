#include "player/system/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "player/foundation/ansi_string.h"

namespace {

std::string TrimSpaces(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Leading blanks of a line: spaces and control characters.
std::string TrimLeftBlanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

}  // namespace

EIniFile::EIniFile(const std::string& path) : path_(path) {
  if (access(path_.c_str(), F_OK) != 0) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f) std::fclose(f);
  }
  Load();
}

EIniFile::~EIniFile() { Save(); }

void EIniFile::Load() {
  entries_.clear();
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::string section;
  std::string line;
  while (std::getline(in, line)) {
    // A CR before the LF belongs to the line end, not to the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimLeftBlanks(line);
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      section = close == std::string::npos ? std::string() : line.substr(1, close - 1);
      continue;
    }
    size_t eq = line.find('=');
    std::string key, value;
    if (eq != std::string::npos) {
      key = TrimSpaces(line.substr(0, eq));
      value = TrimSpaces(line.substr(eq + 1));
    }
    Set(section, key, value);
  }
}

bool EIniFile::Save() {
  std::vector<Entry> sorted = entries_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    if (a.Section != b.Section) return a.Section < b.Section;
    return a.Key < b.Key;
  });
  std::string text;
  bool first = true;
  std::string current;
  for (const Entry& e : sorted) {
    if ((first || e.Section != current) && !e.Section.empty()) text += "[" + e.Section + "]\r\n";
    first = false;
    current = e.Section;
    text += e.Key + "=" + e.Value + "\r\n";
  }
  // Written whole under a temporary name and renamed, so the file is never
  // left half-written or with old text after a shorter rewrite.
  std::string temp = path_ + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void EIniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  int i = IndexOf(section, key);
  if (i >= 0) {
    entries_[static_cast<size_t>(i)].Value = value;
    return;
  }
  entries_.push_back(Entry{UpperCaseText(section), UpperCaseText(key), value});
}

int EIniFile::IndexOf(const std::string& section, const std::string& key) const {
  std::string s = UpperCaseText(section), k = UpperCaseText(key);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Section == s && entries_[i].Key == k) return static_cast<int>(i);
  return -1;
}

std::string EIniFile::ReadValue(const std::string& section, const std::string& key) const {
  int i = IndexOf(section, key);
  return i < 0 ? std::string() : entries_[static_cast<size_t>(i)].Value;
}

int32_t EIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const {
  std::string v = ReadValue(section, key);
  if (v.empty()) return defaultValue;
  return AnsiString(v.c_str()).ToInt();
}
