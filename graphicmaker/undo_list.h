#pragma once
// The undo list: snapshots of one frame or of the whole frame list, taken
// before a change and put back newest first. There is no redo.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphicmaker/zol_image.h"

namespace gm {

// One snapshot: exactly one of frame and list is set.
struct UndoItem {
    // The frame index to return to.
    int32_t index = 0;
    std::unique_ptr<ZolImage> frame;
    std::unique_ptr<ZolImageList> list;
    // The document's picture size (DefaultWidth x DefaultHeight) when the
    // snapshot was taken; 0 x 0 when the snapshot does not hold it.
    int32_t defaultWidth = 0;
    int32_t defaultHeight = 0;

    // Puts the snapshot back into the document. A frame snapshot is drawn
    // over frame `index` at 0,0 (clipped to that frame's present size) and
    // makes it current; a list snapshot replaces the whole list and makes
    // `index` current. A frame snapshot whose frame no longer exists
    // changes nothing. Returns true when the document changed.
    bool Restore(ZolImageList& document, int32_t& currentIndex) const;
};

class TUndoList {
public:
    explicit TUndoList(uint32_t capacity) : capacity_(capacity) {}
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    // A copy of the frame with the index; the oldest item goes when the
    // list then holds more than its capacity.
    void PushFrame(const ZolImage& frame, int32_t index);
    // A deep copy of the list with the index; same trimming.
    void PushList(const ZolImageList& list, int32_t index) {
        auto item = std::make_unique<UndoItem>();
        item->index = index;
        item->list = std::make_unique<ZolImageList>();
        item->list->Assign(list);
        Append(std::move(item));
    }
    // An item made by the caller; same trimming.
    void Push(std::unique_ptr<UndoItem> item) { Append(std::move(item)); }
    // The newest item, taken out of the list; nullptr when empty.
    std::unique_ptr<UndoItem> Pop();
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    uint32_t Capacity() const { return capacity_; }
    void Clear() { items_.clear(); }

private:
    void Append(std::unique_ptr<UndoItem> item);

    uint32_t capacity_;
    std::vector<std::unique_ptr<UndoItem>> items_;  // oldest first
};

}  // namespace gm
