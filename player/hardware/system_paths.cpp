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

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
  std::string temp = path + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  if (fsync(fd) != 0 || close(fd) != 0) {
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}
