#pragma once
// The set of named files that a message (or an animation file) carries
// inside itself: its pictures and its external-font list. Items keep the
// order in which they were added; lookups return the first match.
//
// Stream form (little-endian, no header of its own):
//   uint32 count, then per item: int32 name length L, L name bytes,
//   int32 size S, S data bytes (none when S is 0).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "model/file_source.h"

struct TFileContainerItem {
    // Upper-cased path for files taken from disk; names given with a stream
    // keep their case.
    std::string name;
    std::vector<uint8_t> data;
    int32_t Size() const { return static_cast<int32_t>(data.size()); }
};

// One item of the stream form as it stands there; a negative size means no
// data.
struct TFileContainerEntry {
    std::string name;
    int32_t size = 0;
    std::vector<uint8_t> data;
};
// Reads the item count, or one item, checking every count, name length and
// size against the bytes left (EReadError when they cannot be there).
uint32_t ReadFileContainerCount(TStream& stream);
TFileContainerEntry ReadFileContainerEntry(TStream& stream);

// Pictures are read through it when it is the current file source
// (SetFileSource).
class TFileContainer : public TFileSource {
public:
    TFileContainer() = default;
    // A deep copy made through the stream form, so items of size 0 are not
    // copied.
    TFileContainer(const TFileContainer& other);
    TFileContainer& operator=(const TFileContainer& other);
    ~TFileContainer() override = default;

    void Clear() { items_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    TFileContainerItem* Item(int32_t index) { return items_.at(static_cast<size_t>(index)).get(); }
    // Frees the item and its bytes.
    void Remove(int32_t index);

    // Index of the item for a name, or -1. The name is upper-cased and
    // compared exactly; an exact match whose file exists on disk is
    // refreshed from that file. Failing that, the first item with the same
    // file-name part is taken.
    int32_t FindIndex(const std::string& name);
    TFileContainerItem* FindItem(const std::string& name);

    // Reads a disk file into the container (looking in the open message's
    // folder when the path does not exist); 0 done, -1 not found.
    int32_t AddFile(const std::string& path);
    // Stores the whole content of a stream under a name.
    void AddStream(const std::string& name, TStream& stream);
    // A copy of an item's bytes at position 0, the file being read from disk
    // first when the container lacks it; null when it is nowhere.
    std::unique_ptr<TMemoryStream> GetStream(const std::string& name) override;

    void SaveToStream(TStream& stream) const;
    // Replaces the contents with the container at the stream's position.
    // Items of size 0 or less are dropped. A count, name length or size that
    // the bytes left cannot hold raises EReadError; the items read before it
    // stay.
    void LoadFromStream(TStream& stream);
    // Adds the items of a container stream whose names are new.
    void MergeFromStream(TStream& stream);

private:
    std::vector<std::unique_ptr<TFileContainerItem>> items_;
};
