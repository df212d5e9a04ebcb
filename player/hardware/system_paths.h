// Where the sign's system files live. The player names them by their
// absolute paths on the sign ("/usr/etc/TZ", ...); SystemPaths puts them
// under a configurable root so that the player can run unprivileged on a
// PC and tests can point them at a temporary folder. Kernel files under
// "/proc" have a root of their own, normally the real one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The sign's system files, as absolute paths on the sign.
extern const char kEth0SettingFile[];    // "/etc/eth0-setting"
extern const char kTimeZoneFile[];       // "/usr/etc/TZ"
extern const char kSetTimeZoneFile[];    // "/usr/SetTZ"
extern const char kRouteInfoFile[];      // "/usr/routeinfo"
extern const char kSdCardMarkerFile[];   // "/usr/SDCARD_OK"
extern const char kMemInfoFile[];        // "/proc/meminfo"
extern const char kRouteTableFile[];     // "/proc/net/route"

class SystemPaths {
 public:
  SystemPaths() = default;
  SystemPaths(std::string systemRoot, std::string procRoot)
      : root_(std::move(systemRoot)), procRoot_(std::move(procRoot)) {}

  const std::string& Root() const { return root_; }
  const std::string& ProcRoot() const { return procRoot_; }

  // The path of a sign system file ("/usr/etc/TZ") on this machine.
  std::string SystemFile(const std::string& signPath) const;
  // The path of a kernel file ("/proc/meminfo") on this machine.
  std::string ProcFile(const std::string& kernelPath) const;

 private:
  std::string root_;
  std::string procRoot_;
};

// Creates the folders above a file path (like mkdir -p of its folder).
[[nodiscard]] bool EnsureParentFolder(const std::string& filePath);

// Writes a file whole: a temporary file next to it, flushed and synced,
// then renamed over it and the folder synced. False when any step fails
// (the old file stays, the temporary file is removed). Whatever stands
// under the temporary name (a FIFO, a symbolic link) is removed first,
// never opened. Not `durable`: the same without the syncs, for a file
// rewritten many times a second that need not outlast a power cut.
[[nodiscard]] bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, bool durable = true);

// Files that belong together (a state kept in two files): each is written
// whole under its temporary name first, and only when every one is written
// are they renamed into place, in order. False when a write fails (no file
// is changed, the temporary files are removed) or a rename fails (the files
// renamed before it are put back from a hard link of the old file, where
// the file system makes one).
struct FileToWrite {
  std::string Path;
  const void* Data = nullptr;
  std::size_t Size = 0;
};
[[nodiscard]] bool WriteFilesTogether(const std::vector<FileToWrite>& files, bool durable = true);

// A stand-in for a volume that has no room left (tests): when set, every
// whole-file write above asks it first with the file's path and size, and
// fails as on a full volume (ENOSPC) when it answers true. Null: none.
using WriteFaultHook = std::function<bool(const std::string& path, std::size_t size)>;
void SetWriteFaultHook(WriteFaultHook hook);

// What stands at a path, as lstat sees it: nothing, a regular file, or
// anything else (a folder, a FIFO, a device, a symbolic link).
enum class PathKind { Missing, Regular, Other };
PathKind KindOfPath(const std::string& path);

// Reads a regular file whole, at most `limit` bytes; false when the path
// holds no regular file (a symbolic link is refused), cannot be opened or
// read, or is longer than `limit`. Never waits on a FIFO or a device.
[[nodiscard]] bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t limit);
