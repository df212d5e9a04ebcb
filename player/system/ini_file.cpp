#include "player/system/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/foundation/ansi_string.h"
#include "player/foundation/file_utils.h"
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

// The lines of a text: CR LF, LF and CR each end one (editors save each
// of them), and the last line needs no end.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// A section or key name the reader takes: printable ASCII, not empty;
// blanks inside only in a section's name.
bool PlainName(const std::string& name, bool blanksInside) {
  if (name.empty()) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u > '~' || u < ' ' || (u == ' ' && !blanksInside)) return false;
  }
  return true;
}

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

// The file a write of `path` must replace: a symbolic link there (or a
// chain of them) is followed to the file it names, so that the rename
// below replaces that file and the link stays a link. A link that ends
// anywhere but at a regular file (nothing, a device, a loop) is not
// followed: `path` itself.
std::string WriteTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return path;
    if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? target : path;
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return path;
    std::string next(buffer.data(), static_cast<size_t>(n));
    // A relative link names a file beside the link.
    const size_t slash = target.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    target = next;
  }
  return path;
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

// A destructor cannot stop anything: Save logs a file it does not rewrite.
EIniFile::~EIniFile() { static_cast<void>(Save()); }

void EIniFile::Load() {
  entries_.clear();
  lines_.clear();
  understood_ = false;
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
  understood_ = true;
  std::string section;
  int number = 0;
  // A line the reader cannot take as what it looks like is kept as it came
  // (its text is never lost), logged, and the file is never rewritten.
  const auto notUnderstood = [&](const std::string& line, const char* why) {
    const std::string shown = LoggedForm(line);
    if (shown.empty())
      LogPrintf("%s line %d %s: the file is not rewritten\n", path_.c_str(), number, why);
    else
      LogPrintf("%s line %d (\"%.40s\") %s: the file is not rewritten\n", path_.c_str(), number, shown.c_str(), why);
    understood_ = false;
    lines_.push_back(Line{Line::kText, line, 0, UpperCaseText(section)});
  };
  for (const std::string& raw : SplitLines(text)) {
    ++number;
    const std::string line = TrimLeftBlanks(raw);
    if (line.empty()) continue;
    if (line[0] == ';' || line[0] == '#') {
      lines_.push_back(Line{Line::kComment, line, 0, UpperCaseText(section)});
      continue;
    }
    if (line[0] == '[') {
      size_t close = line.find(']');
      // "[" without "]" opens the entries without a section; text after
      // the "]" opens the section all the same.
      section = close == std::string::npos ? std::string() : TrimBlanks(line.substr(1, close - 1));
      if (close == std::string::npos) notUnderstood(line, "has no ']'");
      else if (!TrimBlanks(line.substr(close + 1)).empty()) notUnderstood(line, "has text after its section");
      else if (!PlainName(section, true)) notUnderstood(line, "names no section of plain letters");
      else lines_.push_back(Line{Line::kSection, UpperCaseText(section), 0, UpperCaseText(section)});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      notUnderstood(line, "is no KEY=value");
      continue;
    }
    std::string key = TrimBlanks(line.substr(0, eq));
    // "Full Password", a key after a no-break space: not the key it
    // resembles, and not a key the reader can name.
    if (!PlainName(key, false)) {
      notUnderstood(line, "has no key of plain letters");
      continue;
    }
    std::string value = TrimBlanks(line.substr(eq + 1));
    int known = IndexOf(section, key);
    Set(section, key, value);
    ++entries_[static_cast<size_t>(IndexOf(section, key))].Lines;
    lines_.push_back(Line{Line::kEntry, std::string(),
                          known >= 0 ? static_cast<size_t>(known) : entries_.size() - 1, UpperCaseText(section)});
  }
}

std::string EIniFile::LoggedForm(const std::string& line) {
  const size_t eq = line.find('=');
  if (!line.empty() && line[0] == '[') {
    const size_t close = line.find(']');
    if (close != std::string::npos && close < eq)
      return line.substr(0, close + 1) + (close + 1 < line.size() ? " ..." : "");
  }
  if (eq == std::string::npos) return std::string();
  return TrimBlanks(line.substr(0, eq)) + "=...";
}

std::vector<std::string> EIniFile::TextLines(const std::string& section) const {
  std::vector<std::string> out;
  for (const Line& line : lines_)
    if (line.LineKind == Line::kText && line.Section == section) out.push_back(line.Text);
  return out;
}

bool EIniFile::Save() {
  // Lines it did not understand would be written back in a form the
  // operator did not write, or lost: the file stays as it is.
  if (!readable_ || !understood_) return false;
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
    size_t at = std::string::npos;
    for (size_t k = 0; k < lines.size(); ++k)
      if (lines[k].Section == section) at = k + 1;
    if (at == std::string::npos && section.empty()) at = 0;
    if (at == std::string::npos) {
      lines.push_back(Line{Line::kSection, section, 0, section});
      at = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{Line::kEntry, std::string(), i, section});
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
  // file gets the old one's permissions. A settings file kept elsewhere
  // behind a symbolic link is written there, beside itself.
  const std::string target = WriteTarget(path_);
  mode_t mode = kNewFileMode;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  // A password's stored form is for the owner's eyes only, whatever the
  // file allowed before.
  for (const Entry& e : entries_)
    if ((e.Key == "FULLPASSWORD" || e.Key == "LIMITEDPASSWORD") && !e.Value.empty()) mode &= kNewFileMode;
  std::string temp = target + ".tmp";
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    LogPrintf("%s write error...\n", path_.c_str());
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    LogPrintf("%s write error...\n", path_.c_str());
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

const char kSettingsFileName[] = "signplayer.ini";

std::string SettingsFilePath(const std::string& programFolder) {
  const AnsiString folder(programFolder.c_str());
  const std::vector<AnsiString> found = StoredSpellings(folder, kSettingsFileName);
  if (found.size() > 1) {
    LogPrintf("%s and %s are both the settings file: the player does not start\n", found[0].c_str(),
              found[1].c_str());
    return std::string();
  }
  return (found.empty() ? folder + kSettingsFileName : found.front()).c_str();
}
