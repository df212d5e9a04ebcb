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
#include <vector>

class TEditorState;

enum : int32_t { kUndoFrame = 0, kUndoMessage = 1 };

class TUndoManager {
public:
    static constexpr int32_t kSlots = 2048;
    // The ring's disk use beyond which its oldest states go: a large
    // message is written whole by every frame command. The newest state
    // always stays.
    static constexpr int64_t kDiskLimit = 256LL * 1024 * 1024;

    // The ring lives in folder + "Undo/", created when missing; slot files
    // left there by a composer that ended without removing them go (one
    // composer works on a program folder at a time).
    explicit TUndoManager(const std::string& folder, int64_t diskLimit = kDiskLimit);
    // Removes the slot files: the undo history ends with the composer.
    ~TUndoManager();
    TUndoManager(const TUndoManager&) = delete;
    TUndoManager& operator=(const TUndoManager&) = delete;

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
    // Empties the history; its files go.
    void Reset();

    int32_t nextSlot = 0;
    int32_t count = 0;

private:
    void Save(TEditorState& state, uint8_t kind);
    // Removes the file of a slot this ring wrote.
    void RemoveSlotFile(int32_t slot);

    std::string folder_;
    int64_t diskLimit_;
    // The size of each slot's file as this ring wrote it (0: none).
    std::vector<int64_t> sizes_;
    int64_t diskUse_ = 0;
};
