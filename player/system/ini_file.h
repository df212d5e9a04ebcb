// EIniFile: the player's small INI reader and writer (signplayer.ini).
// Sections and keys are kept in upper case. The file is written back when
// the object is destroyed: its entries and section lines in that form, with
// CR LF line ends, every other line (comments, lines without '=') as it
// was, all in the file's own order. The file holds the access password
// hashes: it is created readable by its owner only, and a rewrite keeps
// the permissions the file has, but for a file holding a password, which
// is rewritten readable and writable by its owner only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EIniFile {
 public:
  struct Entry {
    std::string Section;  // upper case
    std::string Key;      // upper case
    std::string Value;
    // How many lines of the file gave the key in its section (the last
    // one's value is kept); 0 for an entry set after the load.
    int Lines = 0;
  };

  // Creates the file empty (mode 0600) when it does not exist, then loads
  // it.
  explicit EIniFile(const std::string& path);
  // Writes the entries back (Save).
  ~EIniFile();
  EIniFile(const EIniFile&) = delete;
  EIniFile& operator=(const EIniFile&) = delete;

  // Reads the file from its start, after a UTF-8 byte-order mark; lines
  // end at CR LF, LF or CR, leading blanks are removed and empty lines
  // skipped. Spaces and tabs inside a section's brackets and around a key
  // and its value are removed. A line starting with ';' or '#' is a
  // comment. A line the reader does not understand is kept as it came and
  // logged, and the file is then never rewritten (Save refuses): one
  // without '=', a section line with text after its ']' or without one
  // (both still open the section), a key or section name with other
  // characters than printable ASCII (blanks inside a key: "Full
  // Password"). Only a regular file of text is read:
  // anything else there, a file holding NUL bytes (UTF-16, a damaged
  // file), or a file that cannot be read, is logged, gives no entries and
  // is never rewritten (Readable false).
  void Load();
  // Rewrites the whole file in its own order: "[SECTION]" for a section
  // line, "KEY=value" for an entry, comments unchanged, CR LF line ends;
  // an entry set anew goes to the end of its section (a new section at the
  // end of the file). Written beside the file and renamed over it, with the
  // file's permissions; a symbolic link in the file's place is followed, so
  // the file it names is rewritten (beside itself) and the link stays.
  // Returns false when the file cannot be written, could not be read,
  // holds a line it did not understand or a key given twice.
  [[nodiscard]] bool Save();

  void Set(const std::string& section, const std::string& key, const std::string& value);
  int IndexOf(const std::string& section, const std::string& key) const;
  std::string ReadValue(const std::string& section, const std::string& key) const;
  // The value as an integer (decimal digits only, any '-' makes it
  // negative); the default when the value is missing or empty.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;

  const std::vector<Entry>& Entries() const { return entries_; }
  // The lines of a section (upper case) that the reader did not
  // understand, as they came; a section line with text after it belongs to
  // the section it opens.
  std::vector<std::string> TextLines(const std::string& section) const;
  // What a log may show of a line of the file: a section line up to its
  // ']', the key's name of a KEY=value line ("KEY=..."), nothing of a line
  // that is no KEY=value (""). A value, or a line that may hold one (a
  // misspelt password key, a password on a line of its own), never reaches
  // the log.
  static std::string LoggedForm(const std::string& line);
  const std::string& Path() const { return path_; }
  bool Readable() const { return readable_; }

 private:
  // One line of the file: a section line, an entry, a comment, or text
  // not understood, kept as it came.
  struct Line {
    enum Kind { kSection, kEntry, kComment, kText } LineKind;
    std::string Text;    // section name (kSection) or the line
    size_t EntryIndex;  // kEntry
    std::string Section;  // the section the line stands in (upper case)
  };

  std::string path_;
  std::vector<Entry> entries_;
  std::vector<Line> lines_;
  bool readable_ = false;
  bool understood_ = false;
};

// The name of the sign's settings file in its program folder.
extern const char kSettingsFileName[];
// The one way every reader finds the sign's settings file in the program
// folder (with a trailing '/'): signplayer.ini in whatever spelling it is
// stored (the PC programs write it in any case), or the lower-case name
// when there is none (EIniFile then makes it). Empty when the folder holds
// two spellings: which one the operator keeps the sign's settings in is
// unknown, and a guess could pass over its passwords; both are logged.
std::string SettingsFilePath(const std::string& programFolder);
