/*
 * Builds undo snapshots whose frame copies are shared between steps, restores them into the
 * document and trims the list by step count and by bytes. FrameStep and ListStep index every frame
 * the list holds through TSharedFrames, then reuse an equal frame or make a new copy that never
 * changes. Push appends a step and drops the oldest ones. HeldBytes counts each shared frame once
 * by its address, so dropping a step frees only the frames that no remaining step holds.
 */
#include "graphicmaker/undo_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace gm {

namespace {

// Includes the NUL after the 8 name characters, so keys compare all 9 bytes.
constexpr size_t kNameBytes = 9;

size_t PixelBytes(const ZolImage& frame) {
    // A negative size counts as 0, so the product cannot wrap.
    return static_cast<size_t>(std::max(frame.Width(), 0)) * static_cast<size_t>(std::max(frame.Height(), 0)) * 4;
}

// Name bytes, size and picture settings: frames that differ here differ.
std::string FrameKey(const ZolImage& frame) {
    std::string key(frame.Name(), kNameBytes);
    // The four ints are appended as raw bytes. Equal keys only group candidates; SamePixels
    // decides.
    const int32_t head[4] = {frame.Width(), frame.Height(), frame.Bitmap().MasterAlpha, frame.Bitmap().DrawMode};
    key.append(reinterpret_cast<const char*>(head), sizeof head);
    return key;
}

bool SamePixels(const ZolImage& a, const ZolImage& b) {
    const size_t bytes = PixelBytes(a);
    // Sizes are compared first, so memcmp never reads past the smaller picture. Two pictures of 0
    // bytes with equal keys count as equal.
    return bytes == PixelBytes(b) && (bytes == 0 || std::memcmp(a.Bitmap().Bits(), b.Bitmap().Bits(), bytes) == 0);
}

TFrameCopy NewCopy(const ZolImage& frame) {
    // The 1x1 placeholder is replaced by Assign, which takes the size, name and pixels.
    auto copy = std::make_shared<ZolImage>(1, 1);
    copy->Assign(frame);
    return copy;
}

// The frames a list holds, by key, each once: where a new snapshot looks
// for a frame it can share.
class TSharedFrames {
public:
    template <typename Items>
    explicit TSharedFrames(const Items& items) {
        for (const auto& item : items) {
            // Both kinds of step are indexed, so a frame step can share a frame first held by a
            // list step, and the other way round.
            if (item->frame) Add(item->frame);
            if (item->list)
                for (const TFrameCopy& f : *item->list) Add(f);
        }
    }
    // An equal frame held, or a new copy, which later frames of the same
    // snapshot may share in turn.
    TFrameCopy Share(const ZolImage& frame) {
        const std::string key = FrameKey(frame);
        const auto range = byKey_.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (SamePixels(*it->second, frame)) return it->second;
        TFrameCopy copy = NewCopy(frame);
        // Indexing the new copy lets a list with two equal frames store one copy for both.
        Add(copy);
        return copy;
    }

private:
    void Add(const TFrameCopy& frame) {
        // seen_ keeps a frame held by several steps from being listed twice under its key.
        if (seen_.insert(frame.get()).second) byKey_.emplace(FrameKey(*frame), frame);
    }
    std::unordered_set<const ZolImage*> seen_;
    std::unordered_multimap<std::string, TFrameCopy> byKey_;
};

}  // namespace

bool UndoItem::Restore(ZolImageList& document, int32_t& currentIndex) const {
    if (list) {
        document.Clear();
        for (const TFrameCopy& frame : *list) document.AppendCopy(*frame);
        currentIndex = index;
        return true;
    }
    // With neither part set, or with an index past the list, the document is left alone and false
    // is returned.
    ZolImage* target = frame ? document.Item(index) : nullptr;
    if (!target) return false;
    TBitmap32& dst = target->Bitmap();
    const TBitmap32& src = frame->Bitmap();
    // Only the overlap is copied, so a frame resized since the snapshot keeps its pixels outside
    // it.
    const int32_t w = std::min(src.Width(), dst.Width());
    for (int32_t y = 0; y < std::min(src.Height(), dst.Height()); ++y)
        std::copy(src.ScanLine(y), src.ScanLine(y) + w, dst.ScanLine(y));
    currentIndex = index;
    return true;
}

std::unique_ptr<UndoItem> TUndoList::FrameStep(const ZolImage& frame, int32_t index) const {
    auto item = std::make_unique<UndoItem>();
    item->index = index;
    // Each step builds a fresh index of every frame the list holds now, so each push costs a scan
    // of all held frames.
    item->frame = TSharedFrames(items_).Share(frame);
    return item;
}

std::unique_ptr<UndoItem> TUndoList::ListStep(const ZolImageList& list, int32_t index) const {
    auto item = std::make_unique<UndoItem>();
    item->index = index;
    item->list.emplace();
    item->list->reserve(static_cast<size_t>(list.Count()));
    TSharedFrames shared(items_);
    for (int32_t i = 0; i < list.Count(); ++i) item->list->push_back(shared.Share(*list.Item(i)));
    return item;
}

uint64_t TUndoList::HeldBytes() const {
    std::unordered_set<const ZolImage*> counted;
    uint64_t bytes = 0;
    const auto count = [&](const TFrameCopy& frame) {
        // sizeof(ZolImage) is added for the object itself besides its pixels.
        if (frame && counted.insert(frame.get()).second) bytes += sizeof(ZolImage) + PixelBytes(*frame);
    };
    for (const auto& item : items_) {
        count(item->frame);
        if (item->list)
            for (const TFrameCopy& f : *item->list) count(f);
    }
    return bytes;
}

std::unique_ptr<UndoItem> TUndoList::Pop() {
    if (items_.empty()) return nullptr;
    std::unique_ptr<UndoItem> item = std::move(items_.back());
    items_.pop_back();
    return item;
}

void TUndoList::Push(std::unique_ptr<UndoItem> item) {
    if (!item) return;
    items_.push_back(std::move(item));
    // Trimming by count first shortens the byte loop below, which calls HeldBytes once per pass.
    while (items_.size() > capacity_) {
        items_.erase(items_.begin());
        ++drops_.byCount;
    }
    // A step whose frames the newer ones share frees little: the oldest
    // go until the rest fit, the newest staying whatever it takes.
    while (items_.size() > 1 && HeldBytes() > byteLimit_) {
        items_.erase(items_.begin());
        ++drops_.bySize;
    }
}

TUndoDrops TUndoList::TakeDrops() {
    // The counts add up over many pushes until they are taken.
    const TUndoDrops drops = drops_;
    drops_ = TUndoDrops{};
    return drops;
}

}  // namespace gm
