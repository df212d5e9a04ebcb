// How the player makes a received file durable: the file's bytes are pushed
// to storage (fsync) before the file takes its final name by a rename, and
// the folder is synced after the rename, so that a power cut leaves the old
// or the new file whole and never a name without its bytes. The calls go
// through one replaceable object so that tests can watch their order.
#pragma once

#include <cstdio>
#include <string>

class EFileSync {
 public:
  virtual ~EFileSync() = default;
  // fsync of an open file; path names it for the record.
  [[nodiscard]] virtual bool SyncFile(int fd, const std::string& path);
  [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to);
  // fsync of the folder itself: its renamed, created and deleted names.
  [[nodiscard]] virtual bool SyncFolder(const std::string& folder);
};

// The object in use (the real calls unless a test put another in place).
EFileSync& FileSync();
// nullptr puts the real calls back.
void SetFileSync(EFileSync* sync);

// Flushes and syncs a whole file by its path.
[[nodiscard]] bool SyncFileAt(const std::string& path);
// The folder part of a path ("." when there is none), without the
// trailing '/'.
std::string FolderOf(const std::string& path);
// Writes the bytes as a new file and syncs it (not its folder).
[[nodiscard]] bool WriteDurableFile(const std::string& path, const std::string& bytes);
