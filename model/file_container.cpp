/*
 * Holds named byte blocks, usually whole files, in a list stored as one stream. The stream is a
 * u32 count, then for each item an i32 name length, the name, an i32 size and the data. The two
 * free functions read the count and one entry, checking both against the stream's remaining bytes.
 * LoadFromStream and MergeFromStream build items from those entries. A lookup tries the
 * upper-cased name exactly, then the file-name part, and under Composer rules it also refreshes a
 * matched item's data from the disk file of that name.
 */
#include "model/file_container.h"

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "model/program_data.h"

namespace {

// The part after the last backslash (the separator of stored names), or
// after the last '/' for names that came from this machine.
std::string NamePart(const std::string& name) {
    // Splits at either separator, so "C:\A\LOGO.BMP" and "LOGO.BMP" have the same part.
    size_t p = name.find_last_of("\\/");
    return p == std::string::npos ? name : name.substr(p + 1);
}

// The file is found without regard to case; out is assigned only when the whole file was read.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& out) {
    std::string real = FindFileNoCase(path);
    if (real.empty()) return false;
    try {
        out = ReadWholeFile(real);
    } catch (const EStreamError&) {
        return false;
    }
    return true;
}

}  // namespace

TFileContainerEntry ReadFileContainerEntry(TStream& stream) {
    TFileContainerEntry item;
    int32_t nameLength = stream.ReadI32();
    // The name length is checked against the remaining bytes before anything is allocated for it.
    if (nameLength < 0 || nameLength > stream.Remaining())
        throw EReadError("Damaged file container: bad name length");
    item.name = stream.ReadBytes(nameLength);
    item.size = stream.ReadI32();
    // A negative size passes this check and leaves data empty; each caller decides what a negative
    // size means.
    if (item.size > stream.Remaining()) throw EReadError("Damaged file container: bad item size");
    if (item.size > 0) {
        item.data.resize(static_cast<size_t>(item.size));
        stream.ReadBuffer(item.data.data(), item.size);
    }
    return item;
}

uint32_t ReadFileContainerCount(TStream& stream) {
    uint32_t count = stream.ReadU32();
    // Every item takes at least its two 4-byte lengths.
    if (count > static_cast<uint64_t>(stream.Remaining()) / 8)
        throw EReadError("Damaged file container: bad item count");
    return count;
}

// Copying goes through assignment, which saves other into a memory stream and loads it back under
// the same rules; under Composer rules, items with no data are therefore not copied.
TFileContainer::TFileContainer(const TFileContainer& other) : TFileContainer(other.rules_) { *this = other; }

TFileContainer& TFileContainer::operator=(const TFileContainer& other) {
    if (this == &other) return *this;
    rules_ = other.rules_;
    TMemoryStream s;
    other.SaveToStream(s);
    s.SetPosition(0);
    LoadFromStream(s);
    return *this;
}

void TFileContainer::Remove(int32_t index) {
    // An index out of range is ignored here, while Items raises for one.
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

const TFileContainerItem& TFileContainer::Items(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EFileContainerError("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[static_cast<size_t>(index)];
}

int32_t TFileContainer::IndexOf(const std::string& name) const {
    // Stored names are compared as they are against the upper-cased name, so the first pass
    // matches only names stored in upper case.
    const std::string u = UpperCase(name);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->name == u) return static_cast<int32_t>(i);
    // The second pass takes the first item whose file-name part matches: "C:\X\LOGO.BMP" finds an
    // item stored as "D:\Y\LOGO.BMP".
    const std::string f = NamePart(u);
    for (size_t i = 0; i < items_.size(); ++i)
        if (NamePart(items_[i]->name) == f) return static_cast<int32_t>(i);
    return -1;
}

int32_t TFileContainer::FindIndex(const std::string& name) {
    int32_t i = IndexOf(name);
    if (i >= 0 && rules_ == TFileContainerRules::Composer) {
        TFileContainerItem& item = *items_[static_cast<size_t>(i)];
        std::vector<uint8_t> bytes;
        // The data is refreshed only when the exact name matched and the disk file could be read;
        // a match on the file-name part alone keeps the stored data.
        if (item.name == UpperCase(name) && ReadDiskFile(item.name, bytes)) item.data = std::move(bytes);
    }
    return i;
}

std::unique_ptr<TMemoryStream> TFileContainer::ExtractItem(const std::string& name) const {
    int32_t i = IndexOf(name);
    if (i < 0) return nullptr;
    // Uses IndexOf, so unlike FindItem and GetStream it never rereads the disk.
    return std::make_unique<TMemoryStream>(items_[static_cast<size_t>(i)]->data);
}

TFileContainerItem* TFileContainer::FindItem(const std::string& name) {
    int32_t i = FindIndex(name);
    return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

int32_t TFileContainer::AddFile(const std::string& path) {
    std::string p = UpperCase(path);
    // A path not on disk is looked for by its file name in the folder of the current document.
    if (!FileExists(p)) {
        p = ExtractFilePath(ProgramData().CurrentFileName) + UpperCase(NamePart(path));
        if (!FileExists(p)) return -1;
    }
    std::vector<uint8_t> bytes;
    if (!ReadDiskFile(p, bytes)) return -1;
    // Under Composer rules FindIndex may reread the same file; the bytes just read replace the
    // data either way.
    int32_t i = FindIndex(p);
    if (i < 0) {
        items_.push_back(std::make_unique<TFileContainerItem>());
        items_.back()->name = p;
        i = Count() - 1;
    }
    items_[static_cast<size_t>(i)]->data = std::move(bytes);
    // Returns 0 on success, not the item's index, and -1 when no file could be read.
    return 0;
}

bool TFileContainer::Carry(const std::string& path) {
    if (path.empty()) return false;
    const std::string name = UpperCase(path);
    std::vector<uint8_t> bytes;
    // A file that is missing, unreadable or empty counts as not on disk.
    const bool onDisk = ReadDiskFile(path, bytes) && !bytes.empty();
    // Only an exact upper-cased name counts here; an existing item keeps its data when the disk
    // has none, and true is returned either way.
    for (auto& item : items_)
        if (item->name == name) {
            if (onDisk) item->data = std::move(bytes);
            return true;
        }
    if (!onDisk) return false;
    items_.push_back(std::make_unique<TFileContainerItem>());
    items_.back()->name = name;
    items_.back()->data = std::move(bytes);
    return true;
}

void TFileContainer::AddStream(const std::string& name, TStream& stream) {
    int32_t i = FindIndex(name);
    if (i < 0) {
        items_.push_back(std::make_unique<TFileContainerItem>());
        // The name is kept as given, not upper-cased.
        items_.back()->name = name;
        i = Count() - 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    // The whole stream is read from its start, whatever its position was.
    stream.SetPosition(0);
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    items_[static_cast<size_t>(i)]->data = std::move(bytes);
}

std::unique_ptr<TMemoryStream> TFileContainer::GetStream(const std::string& name) {
    int32_t i = FindIndex(name);
    if (i < 0) {
        // A missing item is read from disk by AddFile and then looked up again by the same name.
        if (AddFile(name) < 0) return nullptr;
        i = FindIndex(name);
        if (i < 0) return nullptr;
    }
    return std::make_unique<TMemoryStream>(items_[static_cast<size_t>(i)]->data);
}

void TFileContainer::SaveToStream(TStream& stream) const {
    stream.WriteU32(static_cast<uint32_t>(items_.size()));
    for (const auto& item : items_) {
        // Each item is written as name length, name, size and data, the layout
        // ReadFileContainerEntry reads.
        stream.WriteI32(static_cast<int32_t>(item->name.size()));
        stream.WriteBytes(item->name);
        stream.WriteI32(item->Size());
        if (!item->data.empty()) stream.WriteBytes(item->data);
    }
}

void TFileContainer::LoadFromStream(TStream& stream) {
    // The container is cleared first, so a failure under Reader rules leaves it empty, and under
    // other rules it keeps the items read before the error.
    Clear();
    // Under Reader rules the items are built in a local list, and any damage, including a negative
    // size, is raised as EFileContainerError.
    if (rules_ == TFileContainerRules::Reader) {
        std::vector<std::unique_ptr<TFileContainerItem>> items;
        try {
            uint32_t count = ReadFileContainerCount(stream);
            for (uint32_t n = 0; n < count; ++n) {
                TFileContainerEntry raw = ReadFileContainerEntry(stream);
                if (raw.size < 0) throw EFileContainerError("The file container is damaged: bad item size");
                items.push_back(std::make_unique<TFileContainerItem>());
                items.back()->name = std::move(raw.name);
                items.back()->data = std::move(raw.data);
            }
        } catch (const EFileContainerError&) {
            throw;
        } catch (const EReadError& e) {
            // Other read errors are wrapped with the damaged-container message, while
            // EFileContainerError is passed on unchanged.
            throw EFileContainerError(std::string("The file container is damaged: ") + e.what());
        }
        items_ = std::move(items);
        return;
    }
    uint32_t count = ReadFileContainerCount(stream);
    for (uint32_t n = 0; n < count; ++n) {
        TFileContainerEntry raw = ReadFileContainerEntry(stream);
        // Under other rules, items with a size of zero or less are dropped.
        if (raw.size <= 0) continue;
        items_.push_back(std::make_unique<TFileContainerItem>());
        items_.back()->name = std::move(raw.name);
        items_.back()->data = std::move(raw.data);
    }
}

void TFileContainer::MergeFromStream(TStream& stream) {
    uint32_t count = ReadFileContainerCount(stream);
    for (uint32_t n = 0; n < count; ++n) {
        TFileContainerEntry raw = ReadFileContainerEntry(stream);
        // A name already present is skipped, so the container's own item wins and a name repeated
        // in the stream is taken once; this lookup also refreshes the match from disk under
        // Composer rules, and unlike LoadFromStream, items with no data are kept.
        if (FindIndex(raw.name) >= 0) continue;
        items_.push_back(std::make_unique<TFileContainerItem>());
        items_.back()->name = std::move(raw.name);
        items_.back()->data = std::move(raw.data);
    }
}
