/*
 * The current frame index is kept in ProgramData, and the grid holds that frame's text while it is
 * edited. Enter compiles the grid back into the frame being left before expanding the one entered.
 * Compile also stores each frame's scroll, caret and current line, keyed by the frame's address,
 * and Reload restores them once the frame is expanded again, fitted to its new text. ForgetCarets
 * empties that map when the message is replaced.
 */
#include "composer/settings/editor_state.h"

#include <algorithm>

#include "model/program_data.h"

int TEditorState::CurrentIndex() const { return ProgramData().CurrentFrame; }

void TEditorState::SetCurrentIndex(int index) { ProgramData().CurrentFrame = index; }

EFrame* TEditorState::FrameAt(int index) {
    auto& frames = Document().frames;
    if (index < 0 || index >= static_cast<int>(frames.size())) return nullptr;
    return frames[static_cast<size_t>(index)].get();
}

EFrame* TEditorState::CurrentFrame() { return FrameAt(CurrentIndex()); }

void TEditorState::Compile() {
    EFrame* frame = CurrentFrame();
    // The grid is written back only while it still holds this frame. If the index was changed
    // without a Reload, grid.currentFrame names another frame, and compiling would write that
    // frame's text over this one.
    if (frame && grid.currentFrame == frame) {
        frame->message.FromWorkBuffer(grid);
        carets_[frame] = {grid.scroll, grid.cursor, grid.currentLine};
    }
}

void TEditorState::Enter(int index) {
    // An index out of range changes nothing: no compile, and no change of frame or selection.
    if (FrameAt(index) == nullptr) return;
    Compile();
    // A selection belongs to the frame it was made in: another frame
    // starts without one.
    if (FrameAt(index) != grid.currentFrame) {
        grid.selection = EWorkBuffer::TSelection();
        grid.savedSelection = EWorkBuffer::TSelection();
    }
    SetCurrentIndex(index);
    Reload();
}

void TEditorState::Reload() {
    EFrame* frame = CurrentFrame();
    grid.currentFrame = frame;
    if (frame == nullptr) return;
    frame->message.ToWorkBuffer(grid);
    auto it = carets_.find(frame);
    if (it == carets_.end()) return;
    // Saved positions are fitted to the reloaded text. The cursor goes to 0..count and the scroll
    // to 0..cursor: a saved cursor of 12 on a line now 8 long becomes 8, and a saved scroll of 10
    // then becomes 8.
    for (size_t l = 0; l < grid.count.size(); ++l) {
        grid.cursor[l] = std::clamp(it->second.cursor[l], 0, grid.count[l]);
        grid.scroll[l] = std::clamp(it->second.scroll[l], 0, grid.cursor[l]);
    }
    grid.currentLine = std::clamp(it->second.currentLine, 0, grid.LineCount() - 1);
}

void TEditorState::ForgetCarets() { carets_.clear(); }

TEditorState& EditorState() {
    static TEditorState state;
    return state;
}
