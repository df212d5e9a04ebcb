/*
 * Keeps the edited frame's index in the program data and moves text between that frame's message
 * and the shared work grid; Enter compiles the grid into the old frame before switching, then
 * Reload refills it.
 */
#include "composer/editor_state.h"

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
    // Skips the write when the grid holds another frame's text.
    if (frame && grid.currentFrame == frame) frame->message.FromWorkBuffer(grid);
}

void TEditorState::Enter(int index) {
    if (FrameAt(index) == nullptr) return;
    Compile();
    SetCurrentIndex(index);
    Reload();
}

void TEditorState::Reload() {
    EFrame* frame = CurrentFrame();
    grid.currentFrame = frame;
    if (frame) frame->message.ToWorkBuffer(grid);
}

TEditorState& EditorState() {
    static TEditorState state;
    return state;
}
