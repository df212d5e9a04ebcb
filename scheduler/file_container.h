#pragma once
// The scheduler's reader of the embedded-file container that message files
// carry: int32 count, then per item int32 name length, the name (the
// contained file's path, upper-case as the composer writes it), int32 size
// and size bytes of data. Items of size 0 are kept.
//
// The composer has a container class of the same name with other rules, so
// this one lives in the namespace scheduler.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"

namespace scheduler {

// A container stream that ends inside an item or holds an impossible size.
class EFileContainerError : public EReadError {
public:
    using EReadError::EReadError;
};

struct TFileContainerItem {
    std::string Name;
    int32_t Size = 0;
    std::vector<uint8_t> Data;
};

class TFileContainer {
public:
    TFileContainer() = default;

    void Clear() { items_.clear(); }
    // Clear, then reads the container from the stream's position. A stream
    // that ends inside an item, or a count, name length or size that is
    // negative or larger than the bytes left, raises EFileContainerError and
    // leaves the container empty.
    void LoadFromStream(TStream& stream);
    int Count() const { return static_cast<int>(items_.size()); }
    const TFileContainerItem& Items(int index) const;
    // The upper-cased name compared exactly with the stored names, then its
    // file-name part with theirs; -1 when absent.
    int IndexOf(const std::string& name) const;
    // A new memory stream at position 0 with a copy of the item's data;
    // null when the item is absent.
    std::unique_ptr<TMemoryStream> ExtractItem(const std::string& name) const;
    static void FreeItemStream(std::unique_ptr<TMemoryStream>& stream) { stream.reset(); }

private:
    std::vector<TFileContainerItem> items_;
};

}  // namespace scheduler
