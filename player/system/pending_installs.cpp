/*
 * Writes, reads and checks the install records that let a received file reach its final name after
 * a power cut, and sorts out the folders' leftovers at start-up. WriteInstallRecord and
 * ReadInstallRecord share one record layout. RecoverPendingInstalls uses IsTemporaryName to pick
 * files and ReadInstallRecord to match each one against its recorded size. It hands complete files
 * to the file list, oldest record first, and deletes the rest.
 */
#include "player/system/pending_installs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/system/file_sync.h"
#include "player/system/play_lists.h"

namespace {

constexpr char kRecordTag[] = "INST";
constexpr char kRecordSuffix[] = ".inst";
constexpr char kStampSuffix[] = ".data";
// Longer names than this cannot be a file name of the player's folders.
constexpr size_t kMaxName = 255;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

bool IsTemporaryName(const std::string& name) {
  if (name == "control.tmp") return true;
  // Seven characters is "temp", one digit and ".t"; for "temp12.t", substr(4, 2) leaves "12".
  if (name.size() < 7 || name.compare(0, 4, "temp") != 0 || !EndsWith(name, ".t")) return false;
  const std::string digits = name.substr(4, name.size() - 6);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string InstallRecordPath(const std::string& source) { return source + kRecordSuffix; }

bool IsInstallRecordName(const std::string& name) {
  return EndsWith(name, kRecordSuffix) && IsTemporaryName(name.substr(0, name.size() - std::strlen(kRecordSuffix)));
}

bool WriteInstallRecord(const std::string& source, const std::string& targetName, uint32_t size) {
  // A name holding '/' would place the file outside its folder; kMaxName also keeps the length's
  // high byte at 0.
  if (targetName.empty() || targetName.size() > kMaxName || targetName.find('/') != std::string::npos) return false;
  std::string bytes(kRecordTag, 4);
  // The size and the name length are stored least significant byte first, the order in which
  // ReadInstallRecord puts them back together.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(size >> (8 * i)));
  bytes.push_back(static_cast<char>(targetName.size() & 0xFF));
  bytes.push_back(static_cast<char>(targetName.size() >> 8));
  bytes += targetName;
  return WriteDurableFile(InstallRecordPath(source), bytes);
}

std::string ReadInstallRecord(const std::string& source, int64_t* size) {
  std::FILE* f = OpenRegularFile(InstallRecordPath(source).c_str(), fmOpenRead);
  if (!f) return std::string();
  uint8_t head[10];
  char name[kMaxName + 1];
  std::string target;
  if (std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, kRecordTag, 4) == 0) {
    const size_t length = static_cast<size_t>(head[8] | head[9] << 8);
    // Asking for one byte more than the length and getting exactly the length shows the record
    // ends right after the name, so a record with trailing bytes is refused. The name buffer holds
    // length+1 bytes for this.
    if (length > 0 && length <= kMaxName && std::fread(name, 1, length + 1, f) == length) {
      target.assign(name, length);
      // The size is filled in only when a whole name was read, so a caller's -1 survives a damaged
      // record.
      if (size)
        *size = static_cast<int64_t>(head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint32_t>(head[7]) << 24);
    }
  }
  std::fclose(f);
  // A name with a folder part or a control character is no name of ours.
  for (char c : target)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) return std::string();
  if (target == "." || target == "..") return std::string();
  return target;
}

void RecoverPendingInstalls(EFileList& list, const std::vector<std::string>& folders) {
  // {record's change time, source, target}, listed in the order they came.
  std::vector<std::tuple<int64_t, std::string, std::string>> pending;
  std::vector<std::string> unique = folders;
  std::sort(unique.begin(), unique.end());
  // Duplicate folders are dropped, so no folder is scanned twice and no file is listed twice.
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  for (const std::string& folder : unique) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    std::vector<std::string> names;
    while (dirent* d = readdir(dir)) names.emplace_back(d->d_name);
    closedir(dir);
    bool changed = false;
    for (const std::string& name : names) {
      const std::string path = folder + name;
      if (EndsWith(name, kRecordSuffix)) {
        const std::string source = path.substr(0, path.size() - std::strlen(kRecordSuffix));
        if (Exists(source)) continue;  // taken with its file below
        // The file took its name before the cut: its stamp follows it.
        const std::string target = ReadInstallRecord(source);
        if (!target.empty() && Exists(source + kStampSuffix))
          // A stamp only spares a send: one lost makes the PC send again.
          static_cast<void>(FileSync().Rename(source + kStampSuffix, folder + target + kStampSuffix));
        ::unlink(path.c_str());
        changed = true;
        continue;
      }
      if (!IsTemporaryName(name)) continue;
      int64_t size = -1;
      const std::string target = ReadInstallRecord(path, &size);
      struct stat file {};
      // A file whose size differs from its record was cut off during its transfer. It falls to the
      // deletion below, as does a file with no readable record.
      if (!target.empty() && ::stat(path.c_str(), &file) == 0 && file.st_size == size) {
        struct stat record {};
        ::stat(InstallRecordPath(path).c_str(), &record);
        // Modification time in nanoseconds; a failed stat on the record leaves the zeroed struct,
        // which gives time 0.
        const int64_t at = static_cast<int64_t>(record.st_mtim.tv_sec) * 1000000000 + record.st_mtim.tv_nsec;
        pending.emplace_back(at, path, target);
        continue;
      }
      LogPrintf("%s deleted: received only in part\n", path.c_str());
      ::unlink(InstallRecordPath(path).c_str());
      ::unlink(path.c_str());
      ::unlink((path + kStampSuffix).c_str());
      changed = true;
    }
    // Deletions and stamp renames are made durable once per folder, and only when something
    // changed in it.
    if (changed && !FileSync().SyncFolder(folder)) LogPrintf("%s not synced\n", folder.c_str());
  }
  // The tuples sort by time first, then by source path, so the oldest record is listed first and
  // ties are broken by path.
  std::sort(pending.begin(), pending.end());
  // The upkeep installs each under its name in its own folder.
  for (const auto& entry : pending) {
    list.Add(std::get<1>(entry).c_str(), std::get<2>(entry).c_str());
    LogPrintf("%s waits to be installed as %s\n", std::get<1>(entry).c_str(), std::get<2>(entry).c_str());
  }
}
