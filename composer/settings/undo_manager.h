#pragma once
// The composer's undo: before an edit the state of the current frame or of
// the whole message goes into the next file of a ring of 2048 numbered
// files; Undo reads the newest one back and steps the ring back. There is
// no redo.
//
// Slot file "UNDO<n>.TMP" (little-endian): uint8 kind (0 one frame, 1 the
// whole message), int32 first shown frame, int32 current frame, int32
// cursor line, int32 cursor column; kind 0: the frame record; kind 1:
// int32 frame count, the frame records, the logo table, the animation list
// and the back-logo list.
#include <cstdint>
#include <string>

class TEditorState;

enum : int32_t { kUndoFrame = 0, kUndoMessage = 1 };

class TUndoManager {
public:
    static constexpr int32_t kSlots = 2048;

    // The ring lives in folder + "Undo/", created when missing.
    explicit TUndoManager(const std::string& folder);

    const std::string& UndoFolder() const { return folder_; }
    std::string SlotFileName(int32_t slot) const;

    // Saves the current frame / the whole message of the editor state.
    // A file that cannot be written raises the stream error and leaves the
    // ring as it was.
    void SaveFrame(TEditorState& state);
    void SaveMessage(TEditorState& state);
    // Restores the newest state: its kind, or -1 when nothing is saved.
    int32_t Undo(TEditorState& state);
    // Forgets the newest state without restoring it.
    void DropLast();
    // Empties the history (the files stay).
    void Reset() { nextSlot = 0; count = 0; }

    int32_t nextSlot = 0;
    int32_t count = 0;

private:
    void Save(TEditorState& state, uint8_t kind);

    std::string folder_;
};
