#pragma once
// The undo list: snapshots of one frame or of the whole frame list, taken
// before a change and put back newest first. There is no redo.
//
// A snapshot's frames are copies that never change. A frame that equals
// one the list holds already (same name, size and pixels) is not copied
// again: the snapshots share it, so a step that removes one frame of many
// costs little more than the list of the others. The list keeps at most
// `capacity` steps and at most `byteLimit` bytes of frames, dropping the
// oldest steps first; the newest step is always kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphicmaker/zol_image.h"

namespace gm {

// A frame as a snapshot holds it: shared between snapshots, never changed.
using TFrameCopy = std::shared_ptr<const ZolImage>;

// One snapshot: exactly one of frame and list is set.
struct UndoItem {
    // The frame index to return to.
    int32_t index = 0;
    TFrameCopy frame;
    std::optional<std::vector<TFrameCopy>> list;
    // The document's picture size (DefaultWidth x DefaultHeight) when the
    // snapshot was taken; 0 x 0 when the snapshot does not hold it.
    int32_t defaultWidth = 0;
    int32_t defaultHeight = 0;

    // Puts the snapshot back into the document. A frame snapshot is drawn
    // over frame `index` at 0,0 (clipped to that frame's present size) and
    // makes it current; a list snapshot replaces the whole list with copies
    // of its frames (names as they were, no frame limit) and makes `index`
    // current. A frame snapshot whose frame no longer exists changes
    // nothing. Returns true when the document changed.
    [[nodiscard]] bool Restore(ZolImageList& document, int32_t& currentIndex) const;
};

// Why steps were dropped since the window last asked.
struct TUndoDrops {
    // Steps dropped because the list held more than its capacity.
    int32_t byCount = 0;
    // Steps dropped because the list's frames took more than its bytes.
    int32_t bySize = 0;
    bool Any() const { return byCount > 0 || bySize > 0; }
};

class TUndoList {
public:
    // The bytes of frames the graphic creator's list keeps.
    static constexpr uint64_t kDefaultByteLimit = uint64_t(512) << 20;

    explicit TUndoList(uint32_t capacity, uint64_t byteLimit = kDefaultByteLimit)
        : capacity_(capacity), byteLimit_(byteLimit) {}
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    // Snapshots for a later Push, sharing the frames the list holds that
    // equal the document's: of one frame, and of the whole list.
    std::unique_ptr<UndoItem> FrameStep(const ZolImage& frame, int32_t index) const;
    std::unique_ptr<UndoItem> ListStep(const ZolImageList& list, int32_t index) const;

    // A snapshot of the frame with the index, pushed.
    void PushFrame(const ZolImage& frame, int32_t index) { Push(FrameStep(frame, index)); }
    // A snapshot of the list with the index, pushed.
    void PushList(const ZolImageList& list, int32_t index) { Push(ListStep(list, index)); }
    // An item made by the caller; the oldest items go while the list holds
    // more than its capacity or its bytes (never the newest).
    void Push(std::unique_ptr<UndoItem> item);
    // The newest item, taken out of the list; nullptr when empty.
    std::unique_ptr<UndoItem> Pop();
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    uint32_t Capacity() const { return capacity_; }
    uint64_t ByteLimit() const { return byteLimit_; }
    // The bytes of the frames the items hold, each shared frame once.
    uint64_t HeldBytes() const;
    void Clear() { items_.clear(); }
    // The steps dropped since the last call, and the count set back.
    TUndoDrops TakeDrops();

private:
    // The frame copy a snapshot holds for this frame: one the list holds
    // already when it equals the frame, else a new copy.
    TFrameCopy Share(const ZolImage& frame) const;

    uint32_t capacity_;
    uint64_t byteLimit_;
    std::vector<std::unique_ptr<UndoItem>> items_;  // oldest first
    TUndoDrops drops_;
};

}  // namespace gm
