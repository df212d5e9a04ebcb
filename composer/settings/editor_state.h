#pragma once
// The editor's live state beside the model: the text grid of the frame
// being edited, which frame that is and which frame the strip shows first.
// The grid holds the current frame's text while it is edited; the frame's
// coded texts are brought up to date by Compile.
#include <array>
#include <unordered_map>

#include "model/message_document.h"
#include "model/text_grid.h"

class TEditorState {
public:
    EWorkBuffer grid;
    int firstShownFrame = 0;

    EMessageDocument& Document() { return MessageDocument(); }
    int FrameCount() { return static_cast<int>(Document().frames.size()); }
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    // Null when the message has no frames.
    EFrame* CurrentFrame();
    EFrame* FrameAt(int index);

    // The current frame's coded texts from the grid.
    void Compile();
    // Makes frame index current: the old current frame is compiled, the new
    // one expanded into the grid.
    void Enter(int index);
    // Expands the current frame into the grid again (after its texts were
    // replaced from outside).
    void Reload();
    // Forgets the caret positions kept for frames (the message was replaced).
    void ForgetCarets();

private:
    // Per frame: each line's scroll and caret position and the current
    // line, kept while another frame is edited.
    struct TCaretMemory {
        std::array<int32_t, EWorkBuffer::kMaxLines> scroll{};
        std::array<int32_t, EWorkBuffer::kMaxLines> cursor{};
        int32_t currentLine = 0;
    };
    std::unordered_map<const EFrame*, TCaretMemory> carets_;
};

TEditorState& EditorState();
