#include "glyphbench/glyph_undo.h"

#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/draw_tool.h"

namespace gb {

namespace {

bool InDocument(const gm::ZolImage& frame) {
    const gm::ZolImageList* images = gm::GraphicData().Images.get();
    if (!images) return false;
    for (int32_t i = 0; i < images->Count(); ++i)
        if (images->Item(i) == &frame) return true;
    return false;
}

// Histories of frames that left the document are dropped before any use,
// so a frame never sees another frame's snapshots.
TGlyphHistories& PrunedHistories() {
    TGlyphHistories& histories = GlyphHistories();
    if (const gm::ZolImageList* images = gm::GraphicData().Images.get())
        histories.Prune(*images);
    else
        histories.Clear();
    return histories;
}

}  // namespace

void UndoList::Push(const TBitmap32& bitmap) {
    if (capacity_ == 0) return;
    if (snapshots_.size() >= capacity_) snapshots_.erase(snapshots_.begin());
    snapshots_.push_back(bitmap);
}

bool UndoList::Pop(TBitmap32& bitmap) {
    if (snapshots_.empty()) return false;
    bitmap = std::move(snapshots_.back());
    snapshots_.pop_back();
    return true;
}

UndoList& TGlyphHistories::Of(const gm::ZolImage& frame) { return lists_[&frame]; }

int32_t TGlyphHistories::Count(const gm::ZolImage* frame) const {
    const auto it = lists_.find(frame);
    return it == lists_.end() ? 0 : it->second.Count();
}

void TGlyphHistories::Prune(const gm::ZolImageList& frames) {
    std::map<const gm::ZolImage*, UndoList> kept;
    for (int32_t i = 0; i < frames.Count(); ++i) {
        const auto it = lists_.find(frames.Item(i));
        if (it != lists_.end()) kept.emplace(it->first, std::move(it->second));
    }
    lists_.swap(kept);
}

TGlyphHistories& GlyphHistories() {
    static TGlyphHistories histories;
    return histories;
}

void SaveGlyphUndo(const gm::ZolImage& frame) {
    TGlyphHistories& histories = PrunedHistories();
    if (InDocument(frame)) histories.Of(frame).Push(frame.Bitmap());
}

void InstallGlyphUndo() {
    gm::SetSaveUndoHook([](gm::ZolImage& frame) { SaveGlyphUndo(frame); });
}

bool CanUndoCurrentGlyph() { return PrunedHistories().Count(gm::GraphicData().CurrentFrame()) > 0; }

bool UndoCurrentGlyph() {
    TGlyphHistories& histories = PrunedHistories();
    gm::ZolImage* frame = gm::GraphicData().CurrentFrame();
    if (!frame || histories.Count(frame) == 0) return false;
    TBitmap32 scratch;
    histories.Of(*frame).Pop(scratch);
    scratch.DrawMode = dmOpaque;
    scratch.DrawTo(frame->Bitmap(), 0, 0);
    return true;
}

}  // namespace gb
