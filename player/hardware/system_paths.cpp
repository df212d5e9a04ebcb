#include "player/hardware/system_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

const char kEth0SettingFile[] = "/etc/eth0-setting";
const char kTimeZoneFile[] = "/usr/etc/TZ";
const char kSetTimeZoneFile[] = "/usr/SetTZ";
const char kRouteInfoFile[] = "/usr/routeinfo";
const char kSdCardMarkerFile[] = "/usr/SDCARD_OK";
const char kMemInfoFile[] = "/proc/meminfo";
const char kRouteTableFile[] = "/proc/net/route";

namespace {

std::string Join(const std::string& root, const std::string& path) {
  if (root.empty()) return path;
  if (!root.empty() && root.back() == '/' && !path.empty() && path.front() == '/')
    return root + path.substr(1);
  if (root.back() != '/' && (path.empty() || path.front() != '/')) return root + "/" + path;
  return root + path;
}

}  // namespace

std::string SystemPaths::SystemFile(const std::string& signPath) const { return Join(root_, signPath); }

std::string SystemPaths::ProcFile(const std::string& kernelPath) const { return Join(procRoot_, kernelPath); }

bool EnsureParentFolder(const std::string& filePath) {
  size_t slash = filePath.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return true;
  std::string folder = filePath.substr(0, slash);
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      std::string part = folder.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

namespace {

WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

void SyncFolderOf(const std::string& path) {
  // A new name is durable only once its folder is.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

// Writes the bytes whole under `temp`, flushed and synced; on any failure
// the temporary file is removed.
bool WriteTemporary(const std::string& path, const std::string& temp, const void* data, std::size_t size,
                    bool durable) {
  // Whatever a broken-off write or anyone else left under the temporary
  // name goes first: a FIFO there would hold the write for ever, a link
  // would lead it into another file.
  unlink(temp.c_str());
  const WriteFaultHook& fault = FaultHook();
  if (fault && fault(path, size)) {
    errno = ENOSPC;
    return false;
  }
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if ((durable && fsync(fd) != 0) || close(fd) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, bool durable) {
  return WriteFilesTogether({{path, data, size}}, durable);
}

bool WriteFilesTogether(const std::vector<FileToWrite>& files, bool durable) {
  std::vector<std::string> temps;
  for (const FileToWrite& f : files) {
    std::string temp = f.Path + ".tmp";
    if (!WriteTemporary(f.Path, temp, f.Data, f.Size, durable)) {
      for (const std::string& t : temps) unlink(t.c_str());
      return false;
    }
    temps.push_back(std::move(temp));
  }
  // With more than one file, each old file is kept under a second name
  // (a hard link, where the file system has them) until all are renamed,
  // so that a rename that fails can put back the ones before it.
  const bool together = files.size() > 1;
  std::vector<std::string> backups(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].Path;
    if (together) {
      const std::string backup = path + ".old";
      unlink(backup.c_str());
      if (link(path.c_str(), backup.c_str()) == 0) backups[i] = backup;
    }
    if (rename(temps[i].c_str(), path.c_str()) == 0) continue;
    for (size_t k = i; k < files.size(); ++k) unlink(temps[k].c_str());
    for (size_t k = 0; k <= i; ++k) {
      if (backups[k].empty()) continue;
      if (k < i) rename(backups[k].c_str(), files[k].Path.c_str());
      unlink(backups[k].c_str());
    }
    return false;
  }
  for (const std::string& backup : backups)
    if (!backup.empty()) unlink(backup.c_str());
  if (durable)
    for (const FileToWrite& f : files) SyncFolderOf(f.Path);
  return true;
}

PathKind KindOfPath(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? PathKind::Missing : PathKind::Other;
  return S_ISREG(st.st_mode) ? PathKind::Regular : PathKind::Other;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  // Non-blocking and without following a link: a FIFO or a device put in
  // the file's place is refused at once instead of waited on.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > limit) {
    close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd, &bytes[got], bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // A file that grew meanwhile is read to the limit at most.
  char extra;
  const bool more = got == bytes.size() && read(fd, &extra, 1) > 0;
  close(fd);
  if (more) return false;
  bytes.resize(got);
  return true;
}
