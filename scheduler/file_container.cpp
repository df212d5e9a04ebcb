/*
 * Reads a file container from a stream into named items, and finds an item by name so its bytes
 * can be handed back as a memory stream.
 */
#include "scheduler/file_container.h"

#include "base/file_util.h"
#include "base/text.h"
#include "model/file_container.h"

namespace scheduler {

// Items are gathered in a local vector and moved into items_ only at the end, so a failed read
// leaves the container empty, since Clear ran first.
void TFileContainer::LoadFromStream(TStream& stream) {
    Clear();
    std::vector<TFileContainerItem> items;
    try {
        uint32_t count = ReadFileContainerCount(stream);
        for (uint32_t i = 0; i < count; ++i) {
            TFileContainerEntry entry = ReadFileContainerEntry(stream);
            // A negative size cannot be a real item and marks the stream as damaged.
            if (entry.size < 0) throw EFileContainerError("The file container is damaged: bad item size");
            items.push_back(TFileContainerItem{std::move(entry.name), entry.size, std::move(entry.data)});
        }
    } catch (const EFileContainerError&) {
        // Rethrown as it is, so its message is not wrapped a second time by the handler below.
        throw;
    } catch (const EReadError& e) {
        throw EFileContainerError(std::string("The file container is damaged: ") + e.what());
    }
    items_ = std::move(items);
}

const TFileContainerItem& TFileContainer::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EFileContainerError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

// The first item whose name equals the upper-cased name wins; failing that, the first item whose
// bare file name matches. -1 when neither matches.
int TFileContainer::IndexOf(const std::string& name) const {
    std::string upper = UpperCase(name);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Name == upper) return static_cast<int>(i);
    std::string bare = ExtractFileName(upper);
    for (size_t i = 0; i < items_.size(); ++i)
        if (ExtractFileName(items_[i].Name) == bare) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<TMemoryStream> TFileContainer::ExtractItem(const std::string& name) const {
    int index = IndexOf(name);
    if (index < 0) return nullptr;
    return std::make_unique<TMemoryStream>(items_[static_cast<size_t>(index)].Data);
}

}  // namespace scheduler
