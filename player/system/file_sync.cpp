/*
 * Routes fsync and rename through one EFileSync object, the real calls unless SetFileSync put
 * another in place. On top of it, it syncs a file by its path, finds a path's folder, and writes a
 * new file that is flushed and synced before it is closed.
 */
#include "player/system/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include "player/foundation/streams.h"

namespace {

EFileSync& RealSync() {
  static EFileSync real;
  return real;
}

EFileSync* g_sync = nullptr;

}  // namespace

bool EFileSync::SyncFile(int fd, const std::string&) { return ::fsync(fd) == 0; }

bool EFileSync::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool EFileSync::SyncFolder(const std::string& folder) {
  // An empty folder name means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

EFileSync& FileSync() { return g_sync ? *g_sync : RealSync(); }

void SetFileSync(EFileSync* sync) { g_sync = sync; }

bool SyncFileAt(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = FileSync().SyncFile(fd, path);
  ::close(fd);
  return ok;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // A path directly under the root, such as "/x", gives "/" rather than an empty folder.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteDurableFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = OpenRegularFile(path.c_str(), fmOpenWrite);
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Each step runs even when an earlier one failed, so the file is always closed; the result is
  // true only when every step succeeded.
  ok = std::fflush(f) == 0 && ok;
  ok = FileSync().SyncFile(fileno(f), path) && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}
