#include "graphicmaker/undo_list.h"

#include <algorithm>

namespace gm {

bool UndoItem::Restore(ZolImageList& document, int32_t& currentIndex) const {
    if (list) {
        document.Assign(*list);
        currentIndex = index;
        return true;
    }
    ZolImage* target = frame ? document.Item(index) : nullptr;
    if (!target) return false;
    TBitmap32& dst = target->Bitmap();
    const TBitmap32& src = frame->Bitmap();
    const int32_t w = std::min(src.Width(), dst.Width());
    for (int32_t y = 0; y < std::min(src.Height(), dst.Height()); ++y)
        std::copy(src.ScanLine(y), src.ScanLine(y) + w, dst.ScanLine(y));
    currentIndex = index;
    return true;
}

void TUndoList::PushFrame(const ZolImage& frame, int32_t index) {
    auto item = std::make_unique<UndoItem>();
    item->index = index;
    item->frame = std::make_unique<ZolImage>(1, 1);
    item->frame->Assign(frame);
    Append(std::move(item));
}

std::unique_ptr<UndoItem> TUndoList::Pop() {
    if (items_.empty()) return nullptr;
    std::unique_ptr<UndoItem> item = std::move(items_.back());
    items_.pop_back();
    return item;
}

void TUndoList::Append(std::unique_ptr<UndoItem> item) {
    items_.push_back(std::move(item));
    while (items_.size() > capacity_) items_.erase(items_.begin());
}

}  // namespace gm
