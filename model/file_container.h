#pragma once
// The set of named files that a message (or an animation file) carries
// inside itself: its pictures and its external-font list. Items keep the
// order in which they were added; lookups return the first match.
//
// The composer keeps its pictures in it (the default rules). The scheduler
// and the send routine only read the containers of files (the reader
// rules): every item stays, also one of size 0; a damaged stream is refused
// whole; the disk is never consulted.
//
// Stream form (little-endian, no header of its own):
//   uint32 count, then per item: int32 name length L, L name bytes,
//   int32 size S, S data bytes (none when S is 0).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "model/file_source.h"

enum class TFileContainerRules { Composer, Reader };

// A container stream that the reader rules refuse: it ends inside an item or
// holds an impossible count or size.
class EFileContainerError : public EReadError {
public:
    using EReadError::EReadError;
};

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
[[nodiscard]] uint32_t ReadFileContainerCount(TStream& stream);
TFileContainerEntry ReadFileContainerEntry(TStream& stream);

// Pictures are read through it when it is the current file source
// (SetFileSource).
class TFileContainer : public TFileSource {
public:
    explicit TFileContainer(TFileContainerRules rules = TFileContainerRules::Composer) : rules_(rules) {}
    // A deep copy made through the stream form (with the same rules), so
    // under the composer's rules items of size 0 are not copied.
    TFileContainer(const TFileContainer& other);
    TFileContainer& operator=(const TFileContainer& other);
    ~TFileContainer() override = default;

    void Clear() { items_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    TFileContainerItem* Item(int32_t index) { return items_.at(static_cast<size_t>(index)).get(); }
    // EFileContainerError for an index outside 0 .. Count() - 1.
    const TFileContainerItem& Items(int32_t index) const;
    // Frees the item and its bytes.
    void Remove(int32_t index);

    // Index of the item for a name, or -1: the name is upper-cased and
    // compared exactly with the stored names, then its file-name part with
    // theirs.
    int32_t IndexOf(const std::string& name) const;
    // IndexOf; under the composer's rules an exact match whose file exists
    // on disk is refreshed from that file.
    int32_t FindIndex(const std::string& name);
    TFileContainerItem* FindItem(const std::string& name);

    // Reads a disk file into the container (looking in the open message's
    // folder when the path does not exist); 0 done, -1 not found.
    [[nodiscard]] int32_t AddFile(const std::string& path);
    // Keeps the disk file of the path under its own upper-cased path (never
    // under another item found by its file name alone), its bytes read
    // again when the file is there; an item kept earlier stays when the
    // file is gone. True when the container holds it.
    [[nodiscard]] bool Carry(const std::string& path);
    // Stores the whole content of a stream under a name.
    void AddStream(const std::string& name, TStream& stream);
    // A copy of an item's bytes at position 0, the file being read from disk
    // first when the container lacks it; null when it is nowhere.
    std::unique_ptr<TMemoryStream> GetStream(const std::string& name) override;

    // A new memory stream at position 0 with a copy of the item's data;
    // null when the item is absent. Never reads the disk.
    std::unique_ptr<TMemoryStream> ExtractItem(const std::string& name) const;
    static void FreeItemStream(std::unique_ptr<TMemoryStream>& stream) { stream.reset(); }

    void SaveToStream(TStream& stream) const;
    // Replaces the contents with the container at the stream's position.
    // Composer's rules: items of size 0 or less are dropped; a count, name
    // length or size that the bytes left cannot hold raises EReadError and
    // the items read before it stay. Reader's rules: every item stays; such
    // a stream, or a negative size, raises EFileContainerError and leaves the
    // container empty.
    void LoadFromStream(TStream& stream);
    // Adds the items of a container stream whose names are new.
    void MergeFromStream(TStream& stream);

private:
    TFileContainerRules rules_;
    std::vector<std::unique_ptr<TFileContainerItem>> items_;
};
