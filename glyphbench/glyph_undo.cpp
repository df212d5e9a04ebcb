/*
 * Keeps an UndoList per glyph frame, keyed by the frame's address in one static TGlyphHistories.
 * Every entry point first prunes the lists of frames no longer in GraphicData().Images, so a new
 * frame that reuses a freed address starts empty. Snapshots come from the drawing tools' hook
 * (SaveGlyphUndo) and from TGlyphStep, and both tag their pushes with numbers from one counter.
 * UndoCurrentGlyph pops the current frame's newest snapshot and the newest snapshot of every frame
 * tagged with the same number.
 */
#include "glyphbench/glyph_undo.h"

#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/draw_tool.h"

namespace gb {

namespace {

// A linear scan by address; with no frame list, no frame belongs to the document.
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

// The counter's first value is 1, so 0 never names a step and stays free to mean "no snapshot" in
// NewestStep.
uint64_t NewStepNumber() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

void UndoList::Push(const TBitmap32& bitmap, uint64_t step) {
    // A list of capacity 0 keeps nothing.
    if (capacity_ == 0) return;
    // At capacity 10, the eleventh push drops the oldest snapshot.
    if (snapshots_.size() >= capacity_) snapshots_.erase(snapshots_.begin());
    snapshots_.push_back({bitmap, step});
}

bool UndoList::Pop(TBitmap32& bitmap) {
    if (snapshots_.empty()) return false;
    bitmap = std::move(snapshots_.back().picture);
    snapshots_.pop_back();
    return true;
}

// On first use, operator[] default-constructs a list with kGlyphUndoCapacity.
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
    if (InDocument(frame)) histories.Of(frame).Push(frame.Bitmap(), NewStepNumber());
}

// The pictures are copied now, before the command changes the glyphs; null entries are skipped.
TGlyphStep::TGlyphStep(const std::vector<const gm::ZolImage*>& glyphs) {
    for (const gm::ZolImage* glyph : glyphs)
        if (glyph) pictures_.emplace_back(glyph, glyph->Bitmap());
}

void TGlyphStep::Record() {
    TGlyphHistories& histories = PrunedHistories();
    const uint64_t step = NewStepNumber();
    for (const auto& [glyph, picture] : pictures_)
        if (InDocument(*glyph)) histories.Of(*glyph).Push(picture, step);
    // Clearing makes a second Record push nothing.
    pictures_.clear();
}

void InstallGlyphUndo() {
    gm::SetSaveUndoHook([](gm::ZolImage& frame) { SaveGlyphUndo(frame); });
}

bool CanUndoCurrentGlyph() { return PrunedHistories().Count(gm::GraphicData().CurrentFrame()) > 0; }

bool UndoCurrentGlyph() {
    TGlyphHistories& histories = PrunedHistories();
    gm::ZolImage* frame = gm::GraphicData().CurrentFrame();
    if (!frame || histories.Count(frame) == 0) return false;
    const uint64_t step = histories.Of(*frame).NewestStep();
    const gm::ZolImageList& images = *gm::GraphicData().Images;
    for (int32_t i = 0; i < images.Count(); ++i) {
        gm::ZolImage* glyph = images.Item(i);
        // The current frame always pops. Another frame pops only when its newest snapshot carries
        // the same non-zero step, so snapshots pushed with the default step 0 never join a step.
        if (glyph != frame && (step == 0 || histories.Count(glyph) == 0 || histories.Of(*glyph).NewestStep() != step))
            continue;
        TBitmap32 picture;
        if (!histories.Of(*glyph).Pop(picture)) continue;
        // The frame keeps its own DrawMode rather than the snapshot's.
        picture.DrawMode = glyph->Bitmap().DrawMode;
        glyph->Bitmap() = std::move(picture);
    }
    return true;
}

}  // namespace gb
