#pragma once
// The font editor's undo: every glyph frame has its own list of up to 10
// picture snapshots, where the graphic creator keeps one list for the whole
// document. A drawing tool pushes the frame's picture before each stored
// action; Undo puts the newest snapshot of the current frame back, at the
// size it had. A command over several glyphs pushes one snapshot onto each
// of them under one step number, and one Undo takes that step back from
// every glyph. Opening and importing, which replace the frame list, cannot
// be undone.
//
// A frame's history lives and dies with the frame: the histories are kept
// beside the document's frames and dropped for frames that have left the
// list. A command that puts a new frame in place of an old one (Resize)
// builds the new frame while the old one still lives, so the new frame
// never takes the old one's address and starts with an empty history.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "graphicmaker/zol_image.h"
#include "model/bitmap.h"

namespace gb {

constexpr uint32_t kGlyphUndoCapacity = 10;

class UndoList {
public:
    explicit UndoList(uint32_t capacity = kGlyphUndoCapacity) : capacity_(capacity) {}

    // Appends a copy of the picture (size and pixels) as the newest
    // snapshot of the step; the oldest goes first when the list is full.
    void Push(const TBitmap32& bitmap, uint64_t step = 0);
    // Copies the newest snapshot into bitmap (size and pixels) and removes
    // it; with no snapshot nothing happens. True when one was taken.
    [[nodiscard]] bool Pop(TBitmap32& bitmap);
    // The step number of the newest snapshot (0 with none).
    uint64_t NewestStep() const { return snapshots_.empty() ? 0 : snapshots_.back().step; }
    int32_t Count() const { return static_cast<int32_t>(snapshots_.size()); }
    uint32_t Capacity() const { return capacity_; }

private:
    struct TSnapshot {
        TBitmap32 picture;
        uint64_t step = 0;
    };
    uint32_t capacity_;
    std::vector<TSnapshot> snapshots_;  // oldest first
};

class TGlyphHistories {
public:
    // The frame's own list, empty on first use.
    UndoList& Of(const gm::ZolImage& frame);
    // Snapshots held for the frame (0 for none or nullptr).
    int32_t Count(const gm::ZolImage* frame) const;
    // Drops the histories of frames that are not in the list.
    void Prune(const gm::ZolImageList& frames);
    void Clear() { lists_.clear(); }

private:
    std::map<const gm::ZolImage*, UndoList> lists_;
};

// The histories of the document's frames (GraphicData().Images).
TGlyphHistories& GlyphHistories();

// Pushes the frame's picture onto its own list, when the frame belongs to
// the document (the font editor's snapshot before a drawing action).
void SaveGlyphUndo(const gm::ZolImage& frame);
// The pictures of several glyphs taken before a command changes them:
// Record() pushes them onto their glyphs' lists as one step (the glyphs
// that have left the document meanwhile are skipped).
class TGlyphStep {
public:
    explicit TGlyphStep(const std::vector<const gm::ZolImage*>& glyphs);
    void Record();

private:
    std::vector<std::pair<const gm::ZolImage*, TBitmap32>> pictures_;
};

// Sends the drawing tools' snapshots to SaveGlyphUndo instead of the
// program-wide undo list (done by the font editor's window at start).
void InstallGlyphUndo();
// True when the current frame's own list holds a snapshot ("&Undo" is
// enabled then).
bool CanUndoCurrentGlyph();
// Takes the newest step of the current frame's list: its snapshot becomes
// the frame's picture (size and pixels), and every other frame whose newest
// snapshot belongs to the same step takes its own back as well. Returns
// true when a snapshot was taken; with none nothing changes.
[[nodiscard]] bool UndoCurrentGlyph();

}  // namespace gb
