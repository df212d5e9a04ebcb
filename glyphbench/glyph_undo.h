#pragma once
// The font editor's undo: every glyph frame has its own list of up to 10
// picture snapshots, where the graphic creator keeps one list for the whole
// document. A drawing tool pushes the frame's picture before each stored
// action; Undo puts the newest snapshot of the current frame back. The frame
// list itself (removing, resizing, opening, importing) cannot be undone.
//
// A frame's history lives and dies with the frame: the histories are kept
// beside the document's frames and dropped for frames that have left the
// list. A command that puts a new frame in place of an old one (Resize)
// builds the new frame while the old one still lives, so the new frame
// never takes the old one's address and starts with an empty history.
#include <cstdint>
#include <map>
#include <vector>

#include "graphicmaker/zol_image.h"
#include "model/bitmap.h"

namespace gb {

constexpr uint32_t kGlyphUndoCapacity = 10;

class UndoList {
public:
    explicit UndoList(uint32_t capacity = kGlyphUndoCapacity) : capacity_(capacity) {}

    // Appends a copy of the picture (size and pixels) as the newest
    // snapshot; the oldest goes first when the list is full.
    void Push(const TBitmap32& bitmap);
    // Copies the newest snapshot into bitmap (size and pixels) and removes
    // it; with no snapshot nothing happens. True when one was taken.
    bool Pop(TBitmap32& bitmap);
    int32_t Count() const { return static_cast<int32_t>(snapshots_.size()); }
    uint32_t Capacity() const { return capacity_; }

private:
    uint32_t capacity_;
    std::vector<TBitmap32> snapshots_;  // oldest first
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
// Sends the drawing tools' snapshots to SaveGlyphUndo instead of the
// program-wide undo list (done by the font editor's window at start).
void InstallGlyphUndo();
// True when the current frame's own list holds a snapshot ("&Undo" is
// enabled then).
bool CanUndoCurrentGlyph();
// Takes the newest snapshot of the current frame's list and draws it onto
// the frame at 0,0, clipped to the frame. Returns true when a snapshot was
// taken; with none nothing changes.
bool UndoCurrentGlyph();

}  // namespace gb
