// The player's file cache: whole files in memory under their names. It is
// filled from a message's embedded container and, on first use, from disk.
#pragma once

#include <cstdint>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/streams.h"

struct TFileContainerItem {
  AnsiString Name;
  TMemoryStream* Data = nullptr;  // owned by the item's container
};

class TFileContainer {
 public:
  TFileContainer() = default;
  TFileContainer(const TFileContainer&) = delete;
  TFileContainer& operator=(const TFileContainer&) = delete;
  ~TFileContainer();

  void Clear();
  // By upper-case name, else by bare file name; -1 when absent.
  int32_t IndexOf(const AnsiString& name) const;
  // Reads the file (name upper-cased, lower-case retry) into the cache;
  // 0, or -1 when it does not exist.
  [[nodiscard]] int32_t LoadFile(const AnsiString& name);
  // The cached stream at Position 0 (read from disk when needed); null when
  // the file is neither cached nor on disk. The container keeps ownership.
  TMemoryStream* GetStream(const AnsiString& name);
  void ReleaseStream(TMemoryStream* stream);
  // Replaces all items with a container stream: int32 count, then per item
  // an int32-prefixed name, an int32 size and the bytes. Items of size 0
  // are dropped. Throws Exception (leaving the cache empty) when a count,
  // name length or size does not fit the bytes left in the source.
  void LoadFromStream(TStream& source);
  TFileContainerItem* Items(int32_t n) { return items_[static_cast<size_t>(n)]; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Exchanges the items of two containers.
  void Swap(TFileContainer& other) { items_.swap(other.items_); }

 private:
  std::vector<TFileContainerItem*> items_;
};

// The process-wide container: the files embedded in the message being
// played, and the files read from disk on first use.
TFileContainer& EmbeddedFileContainer();
