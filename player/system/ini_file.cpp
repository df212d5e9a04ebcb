#include "player/system/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "player/foundation/ansi_string.h"
#include "player/foundation/player_utils.h"

namespace {

// Spaces and tabs at both ends removed.
std::string TrimBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The UTF-8 byte-order mark many editors put before the first line.
const char kUtf8Mark[] = "\xEF\xBB\xBF";

// Leading blanks of a line: spaces and control characters.
std::string TrimLeftBlanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Only the owner may read a new settings file.
constexpr mode_t kNewFileMode = 0600;
// More than a settings file ever holds.
constexpr size_t kMostBytes = 1 << 20;

// The whole regular file at `path`. A FIFO, a device or a folder there is
// not opened for waiting or read: false.
bool ReadSettingsText(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buffer[4096];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<size_t>(n) > kMostBytes) ok = false;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

EIniFile::EIniFile(const std::string& path) : path_(path) {
  if (access(path_.c_str(), F_OK) != 0) {
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) ::close(fd);
  }
  Load();
}

EIniFile::~EIniFile() { Save(); }

void EIniFile::Load() {
  entries_.clear();
  lines_.clear();
  std::string text;
  // NUL bytes are no part of a settings text: a file saved as UTF-16
  // would otherwise be read as one without entries.
  readable_ = ReadSettingsText(path_, text) && text.find('\0') == std::string::npos;
  if (!readable_) {
    // Its entries are unknown: the file is left as it is, never replaced
    // by the defaults.
    LogPrintf("%s cannot be read: not rewritten\n", path_.c_str());
    return;
  }
  if (text.compare(0, 3, kUtf8Mark) == 0) text.erase(0, 3);
  std::istringstream in(text);
  std::string section;
  std::string line;
  while (std::getline(in, line)) {
    // A CR before the LF belongs to the line end, not to the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimLeftBlanks(line);
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      section = close == std::string::npos ? std::string() : TrimBlanks(line.substr(1, close - 1));
      // "[" without "]" opens the entries without a section; the line
      // itself is kept as it came.
      if (close == std::string::npos) lines_.push_back(Line{Line::kText, line, 0});
      else lines_.push_back(Line{Line::kSection, UpperCaseText(section), 0});
      continue;
    }
    size_t eq = line.find('=');
    if (line[0] == ';' || line[0] == '#' || eq == std::string::npos) {
      lines_.push_back(Line{Line::kText, line, 0});
      continue;
    }
    std::string key = TrimBlanks(line.substr(0, eq));
    std::string value = TrimBlanks(line.substr(eq + 1));
    int known = IndexOf(section, key);
    Set(section, key, value);
    ++entries_[static_cast<size_t>(IndexOf(section, key))].Lines;
    lines_.push_back(Line{Line::kEntry, std::string(),
                          known >= 0 ? static_cast<size_t>(known) : entries_.size() - 1});
  }
}

std::vector<std::string> EIniFile::TextLines(const std::string& section) const {
  std::vector<std::string> out;
  std::string current;
  for (const Line& line : lines_) {
    if (line.LineKind == Line::kSection) current = line.Text;
    // "[" without "]" opens the entries without a section.
    else if (line.LineKind == Line::kText && line.Text[0] == '[') current.clear();
    else if (line.LineKind == Line::kText && line.Text[0] != ';' && line.Text[0] != '#' && current == section)
      out.push_back(line.Text);
  }
  return out;
}

bool EIniFile::Save() {
  if (!readable_) return false;
  // A key given on several lines would be written back with one value on
  // each: the lines the operator wrote are kept as they are.
  for (const Entry& e : entries_)
    if (e.Lines > 1) {
      LogPrintf("%s is given %d times in [%s]: %s is not rewritten\n", e.Key.c_str(), e.Lines, e.Section.c_str(),
                path_.c_str());
      return false;
    }
  // Entries set after the load have no line yet: each goes after the last
  // line of its section, or into a new section at the end.
  std::vector<bool> placed(entries_.size(), false);
  for (const Line& l : lines_)
    if (l.LineKind == Line::kEntry) placed[l.EntryIndex] = true;
  std::vector<Line> lines = lines_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (placed[i]) continue;
    const std::string& section = entries_[i].Section;
    // The end of the section's last run of lines in the file.
    std::string current;
    size_t at = std::string::npos;
    for (size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].LineKind == Line::kSection) current = lines[k].Text;
      if (lines[k].LineKind == Line::kText && lines[k].Text[0] == '[') current.clear();
      if (current == section) at = k + 1;
    }
    if (at == std::string::npos && section.empty()) at = 0;
    if (at == std::string::npos) {
      lines.push_back(Line{Line::kSection, section, 0});
      at = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{Line::kEntry, std::string(), i});
  }
  std::string text;
  for (const Line& l : lines) {
    if (l.LineKind == Line::kSection) text += "[" + l.Text + "]";
    else if (l.LineKind == Line::kEntry) text += entries_[l.EntryIndex].Key + "=" + entries_[l.EntryIndex].Value;
    else text += l.Text;
    text += "\r\n";
  }
  // Written whole under a temporary name and renamed, so the file is never
  // left half-written or with old text after a shorter rewrite; the new
  // file gets the old one's permissions.
  mode_t mode = kNewFileMode;
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  std::string temp = path_ + ".tmp";
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
    ::unlink(temp.c_str());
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
