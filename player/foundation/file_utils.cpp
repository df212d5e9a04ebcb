/*
 * Works on the player's files with POSIX calls: finding a file under any case spelling of its
 * name, keeping a 4-byte little-endian stamp in a lower-case ".data" companion beside it, deleting
 * message files and orphaned companions, listing the files a message file names, and writing or
 * reading whole files only through regular-file paths. Lookups go through FindStoredFile, which
 * tries the lower-case spelling before listing the folder.
 */
#include "player/foundation/file_utils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/hardware/system_paths.h"

namespace {

const char* Text(const AnsiString& s) { return s.c_str() ? s.c_str() : ""; }

}  // namespace

AnsiString GetCurrentDir() {
  char buffer[4096];
  // Falls back to "./" when the path does not fit 4096 bytes or cannot be read; either way the
  // result ends in '/' so names can be appended.
  if (!getcwd(buffer, sizeof buffer)) return AnsiString("./");
  AnsiString dir(buffer);
  if (dir.Length() == 0 || dir[dir.Length()] != '/') dir += '/';
  return dir;
}

uint32_t IpTextToAddress(const char* text) {
  // Built most significant part first, then stored so that the first part
  // is the first byte in memory (network order).
  uint32_t value = 0;
  const char* p = text ? text : "";
  while (true) {
    const char* dot = std::strchr(p, '.');
    AnsiString part = dot ? AnsiString(p, static_cast<int32_t>(dot - p)) : AnsiString(p);
    value = value * 256 + static_cast<uint32_t>(part.IntValue());
    if (!dot) break;
    p = dot + 1;
  }
  uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  uint32_t result;
  std::memcpy(&result, bytes, 4);
  return result;
}

bool FileExists(const AnsiString& name) { return !StoredFilePath(name).IsEmpty(); }

bool DeleteFile(const AnsiString& name) { return std::remove(Text(name)) == 0; }

// A file whose opening throws Exception reports 0, the same as an empty file.
int32_t GetFileSize(const AnsiString& name) {
  try {
    TFileStream file(name, fmOpenRead);
    return file.Size;
  } catch (const Exception&) {
    return 0;
  }
}

// "msg/A.S8" gives "msg/a.s8.data": the companion always uses the lower-case name.
AnsiString FileStampName(const AnsiString& name) { return ExtractFilePath(name) + LowerFileName(name) + ".data"; }

void SaveFileStamp(const AnsiString& name, uint32_t stamp) {
  uint8_t bytes[4] = {static_cast<uint8_t>(stamp), static_cast<uint8_t>(stamp >> 8),
                      static_cast<uint8_t>(stamp >> 16), static_cast<uint8_t>(stamp >> 24)};
  TFileStream file(FileStampName(name), fmOpenWrite);
  file.WriteBuffer(bytes, 4);
  file.Flush();
}

// 0 stands for every failure: the file itself missing, no companion, or fewer than 4 bytes in it;
// a stored stamp of 0 reads the same.
uint32_t LoadFileStamp(const AnsiString& name) {
  if (!FileExists(name)) return 0;
  AnsiString companion = FileStampName(name);
  std::FILE* f = OpenRegularFile(Text(companion), fmOpenRead);
  if (!f) return 0;
  uint8_t bytes[4];
  size_t got = std::fread(bytes, 1, 4, f);
  std::fclose(f);
  if (got != 4) return 0;
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void DeleteMessageFile(const AnsiString& name) {
  AnsiString upper = name.UpperCase();
  // Any path containing these names, in any case, is left alone.
  if (upper.Pos("__COPYRIGHT__.S8") > 0 || upper.Pos("__DEF__.S8") > 0) return;
  AnsiString given = ExtractFilePath(name) + ExtractFileName(name);
  // Each spelling is tried; most are not there, which is no failure.
  static_cast<void>(DeleteFile(given));
  static_cast<void>(DeleteFile(given + ".data"));
  AnsiString lower = ExtractFilePath(name) + LowerFileName(name);
  static_cast<void>(DeleteFile(lower));
  static_cast<void>(DeleteFile(lower + ".data"));
}

void DeleteOtherSpellings(const AnsiString& folder, const AnsiString& name) {
  DIR* dir = opendir(folder.Length() > 0 ? Text(folder) : ".");
  if (!dir) return;
  const AnsiString upper = name.UpperCase();
  std::vector<AnsiString> others;
  // Matches are deleted only after closedir, so the directory is not changed while it is read;
  // folder must end in '/' when not empty.
  while (dirent* entry = readdir(dir)) {
    AnsiString found(entry->d_name);
    if (found != name && found.UpperCase() == upper) others.push_back(folder + found);
  }
  closedir(dir);
  for (const AnsiString& other : others) {
    // Another spelling that stays is only clutter: the lookup takes the name stored.
    static_cast<void>(DeleteFile(other));
    static_cast<void>(DeleteFile(other + ".data"));
  }
}

namespace {

bool BareName(const AnsiString& name) {
  // Only a plain name without '/' or '\' and other than "." or ".." is looked up, so lookups stay
  // in the folder given.
  return !name.IsEmpty() && ExtractFileName(name) == name && name != "." && name != "..";
}

}  // namespace

std::vector<AnsiString> StoredSpellings(const AnsiString& folder, const AnsiString& name) {
  std::vector<std::string> found;
  if (!BareName(name)) return {};
  DIR* dir = opendir(folder.Length() > 0 ? Text(folder) : ".");
  if (!dir) return {};
  const AnsiString upper = name.UpperCase();
  while (dirent* entry = readdir(dir))
    if (AnsiString(entry->d_name).UpperCase() == upper) found.emplace_back(entry->d_name);
  closedir(dir);
  // Sorted by byte so the first spelling is the same on every call whatever order readdir gives;
  // upper case sorts first, so "A.S8" precedes "a.s8".
  std::sort(found.begin(), found.end());
  std::vector<AnsiString> out;
  for (const std::string& f : found) out.push_back(folder + f.c_str());
  return out;
}

AnsiString FindStoredFile(const AnsiString& folder, const AnsiString& name) {
  if (!BareName(name)) return AnsiString();
  // The sign's own spelling first: one access, no listing.
  const AnsiString lower = name.LowerCase();
  if (access(Text(folder + lower), F_OK) == 0) return folder + lower;
  const std::vector<AnsiString> all = StoredSpellings(folder, name);
  return all.empty() ? AnsiString() : all.front();
}

AnsiString StoredFilePath(const AnsiString& path) { return FindStoredFile(ExtractFilePath(path), ExtractFileName(path)); }

void CleanStampFolder(const AnsiString& folder) {
  DIR* dir = opendir(folder.Length() > 0 ? Text(folder) : ".");
  if (!dir) return;
  std::vector<AnsiString> orphans;
  while (dirent* entry = readdir(dir)) {
    AnsiString name(entry->d_name);
    if (name == "." || name == "..") continue;
    // The length test skips a file named just ".data"; "clip.mp4.data" gives base "clip.mp4", kept
    // while any spelling of it exists.
    if (name.Length() <= 5 || ExtractFileExt(name).LowerCase() != ".data") continue;
    AnsiString base = name.SubString(1, name.Length() - 5);
    if (!FileExists(folder + base)) orphans.push_back(folder + name);
  }
  closedir(dir);
  // An orphan that stays is only clutter; the next sweep tries again.
  for (const AnsiString& orphan : orphans) static_cast<void>(DeleteFile(orphan));
}

void CleanMessageFolder() {
  CleanStampFolder(PlayerFolders().VideoFolder);
  CleanStampFolder(PlayerFolders().MessageFolder);
}

namespace {

// Reads of a message file that must stay inside the file.
class BoundedReader {
 public:
  BoundedReader(TStream& stream, const AnsiString& name) : stream_(stream), name_(name) {}
  void Bytes(void* out, int32_t n) {
    // Every read is checked against the bytes left, so a damaged field throws with the file's name
    // instead of reading past the end.
    if (n < 0 || n > stream_.Size - stream_.Position) Fail();
    if (stream_.Read(out, n) != n) Fail();
  }
  uint8_t U8() {
    uint8_t v;
    Bytes(&v, 1);
    return v;
  }
  uint16_t U16() {
    uint8_t b[2];
    Bytes(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32() {
    uint8_t b[4];
    Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  void Skip(int64_t n) {
    if (n < 0 || n > stream_.Size - stream_.Position) Fail();
    stream_.Seek(static_cast<int32_t>(n), soFromCurrent);
  }
  void Back(int32_t n) { stream_.Seek(-n, soFromCurrent); }
  AnsiString Text(int32_t n) {
    // Checked before the vector is made, so a length from the file never allocates more than the
    // bytes left.
    if (n < 0 || n > stream_.Size - stream_.Position) Fail();
    std::vector<char> bytes(static_cast<size_t>(n));
    Bytes(bytes.data(), n);
    // Names end at a NUL byte when the writer padded them.
    int32_t length = 0;
    while (length < n && bytes[static_cast<size_t>(length)] != '\0') ++length;
    return AnsiString(bytes.data(), length);
  }
  [[noreturn]] void Fail() {
    AnsiString text;
    text.sprintf("%s Bad message file", name_.c_str() ? name_.c_str() : "");
    throw Exception(text);
  }

 private:
  TStream& stream_;
  AnsiString name_;
};

}  // namespace

// Appends to names, without clearing it, the lower-case file names a message file refers to; names
// found before a bound check throws stay appended.
void CollectMessageFiles(const AnsiString& messageFile, std::vector<AnsiString>& names) {
  TFileStream file(messageFile, fmOpenRead);
  BoundedReader in(file, messageFile);
  uint16_t magic = in.U16();
  // Other leading words yield no names; the 405 form carries 4 more bytes before the header.
  if (magic != 1992 && magic != 401 && magic != 405) return;
  if (magic == 405) in.Skip(4);
  uint16_t header[4];
  for (uint16_t& word : header) word = in.U16();
  // The sub-file table (the call frames' targets) comes first: per record a
  // 16-bit slot index, then the 9-byte name and 16-bit use count, or 0xFFFF
  // alone for an empty slot.
  for (int record = 0; record < (header[0] >> 8); ++record)
    if (in.U16() != 0xFFFF) in.Skip(9 + 2);
  // The high byte of header[2] tells whether the 255-slot table follows; header[0]'s high byte
  // counted the records above.
  if ((header[2] >> 8) != 0) {
    for (int slot = 0; slot < 255; ++slot) {
      int16_t index = static_cast<int16_t>(in.U16());
      // A slot whose index lies outside 0..255 takes up just these 2 bytes.
      if (index < 0 || index > 255) continue;
      uint32_t word = in.U32();
      if (word == 0xF6F6F6F6u) {
        int32_t length = static_cast<int32_t>(in.U32());
        names.push_back(LowerFileName(in.Text(length)));
        continue;
      }
      // Without either marker the 4 bytes begin the step data and are read again; steps 2 gives a
      // skip of 760 bytes.
      if (word != 0xF5F5F5F5u) in.Back(4);
      uint16_t steps = in.U16();
      in.Skip(20 + static_cast<int64_t>(steps) * 370);
    }
  }
  uint16_t logos = in.U16();
  for (uint16_t i = 0; i < logos; ++i) {
    AnsiString name = in.Text(in.U16());
    uint8_t type = in.U8();
    // Only logos of type 240 name a file; every logo's pictures are skipped by their stored sizes.
    if (type == 240) names.push_back(LowerFileName(name));
    uint16_t pictures = in.U16();
    for (uint16_t k = 0; k < pictures; ++k) {
      in.U16();
      in.U16();
      int32_t size = static_cast<int32_t>(in.U32());
      in.Skip(size);
    }
  }
}

bool WriteOwnFile(const AnsiString& path, const void* data, size_t size) {
  return WriteOwnFiles({{path.c_str() ? path.c_str() : "", data, size}});
}

bool WriteOwnFiles(const std::vector<FileToWrite>& files) {
  // All paths are checked before any is written, so a path that exists but is not a regular file
  // stops the whole set.
  for (const FileToWrite& f : files)
    if (KindOfPath(f.Path) == PathKind::Other) {
      LogPrintf("%s is not a regular file: not written\n", f.Path.c_str());
      return false;
    }
  if (!WriteFilesTogether(files)) {
    // Every path of the set is logged when the joint write fails, as the failing one is not known
    // here.
    for (const FileToWrite& f : files) LogPrintf("%s write error\n", f.Path.c_str());
    return false;
  }
  return true;
}

bool ReadOwnFile(const AnsiString& path, std::string& bytes, size_t limit) {
  // bytes is emptied first, so it holds nothing from an earlier call; a missing file returns false
  // without a log line.
  bytes.clear();
  const std::string name = path.c_str() ? path.c_str() : "";
  switch (KindOfPath(name)) {
    case PathKind::Missing: return false;
    case PathKind::Other:
      LogPrintf("%s is not a regular file: not read\n", name.c_str());
      return false;
    case PathKind::Regular: break;
  }
  if (!ReadRegularFile(name, bytes, limit)) {
    LogPrintf("%s cannot be read\n", name.c_str());
    return false;
  }
  return true;
}
