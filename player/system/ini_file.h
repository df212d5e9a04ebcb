// EIniFile: the player's small INI reader and writer (signplayer.ini).
// Sections and keys are kept in upper case; the file is written back, sorted
// by section and key, with CR LF line ends when the object is destroyed.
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
  };

  // Creates the file empty when it does not exist, then loads it.
  explicit EIniFile(const std::string& path);
  // Writes the entries back (Save).
  ~EIniFile();
  EIniFile(const EIniFile&) = delete;
  EIniFile& operator=(const EIniFile&) = delete;

  // Reads the file from its start; lines end at LF, a CR before it is
  // dropped, leading blanks are removed and empty lines skipped.
  void Load();
  // Rewrites the whole file: entries sorted by section, then key (byte
  // order), a "[SECTION]" line before each section's first entry (none for
  // entries without a section), "KEY=value" lines, CR LF line ends.
  // Returns false when the file cannot be written.
  bool Save();

  void Set(const std::string& section, const std::string& key, const std::string& value);
  int IndexOf(const std::string& section, const std::string& key) const;
  std::string ReadValue(const std::string& section, const std::string& key) const;
  // The value as an integer (decimal digits only, any '-' makes it
  // negative); the default when the value is missing or empty.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;

  const std::vector<Entry>& Entries() const { return entries_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::vector<Entry> entries_;
};
