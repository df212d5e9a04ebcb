#include "scheduler/file_container.h"

#include "base/file_util.h"
#include "base/text.h"

namespace scheduler {

void TFileContainer::LoadFromStream(TStream& stream) {
    Clear();
    std::vector<TFileContainerItem> items;
    try {
        int32_t count = stream.ReadI32();
        // Every item needs at least its two 4-byte fields.
        if (count < 0 || count > stream.Remaining() / 8)
            throw EFileContainerError("The file container holds an impossible item count");
        for (int32_t i = 0; i < count; ++i) {
            TFileContainerItem item;
            int32_t nameLength = stream.ReadI32();
            if (nameLength < 0 || nameLength > stream.Remaining())
                throw EFileContainerError("The file container is damaged: bad name length");
            item.Name = stream.ReadBytes(nameLength);
            item.Size = stream.ReadI32();
            if (item.Size < 0 || item.Size > stream.Remaining())
                throw EFileContainerError("The file container is damaged: bad item size");
            item.Data.resize(static_cast<size_t>(item.Size));
            stream.ReadBuffer(item.Data.data(), item.Size);
            items.push_back(std::move(item));
        }
    } catch (const EFileContainerError&) {
        throw;
    } catch (const EReadError&) {
        throw EFileContainerError("The file container is damaged: it ends inside an item");
    }
    items_ = std::move(items);
}

const TFileContainerItem& TFileContainer::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EFileContainerError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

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
