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
#include <exception>
#include <functional>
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

    // The one road of every change of the message. BeginChange keeps the
    // message as it stands; EndChange compares it with the message then: when
    // they differ it records one undo step of what was kept (the frame being
    // edited when only that frame changed, else the whole message) and marks
    // the message changed; when nothing differs it leaves neither. Changes
    // begun inside another make one step with it. EndChange is true when the
    // message changed. A step whose file cannot be written is held in memory
    // and the change marked all the same; then EndChange raises the file's
    // error for the command to show.
    void BeginChange(TEditorState& state);
    [[nodiscard]] bool EndChange(TEditorState& state);
    bool InChange() const { return changeDepth_ > 0; }
    // Runs a change on the road: true when the message changed.
    template <class F>
    bool Change(TEditorState& state, F&& change) {
        BeginChange(state);
        try {
            change();
        } catch (...) {
            // The change's own exception goes on; the step is closed all the same.
            static_cast<void>(EndChange(state));
            throw;
        }
        return EndChange(state);
    }
    // Told after a change that altered the message (the marks are set).
    std::function<void()> onChanged;

    // Saves the current frame / the whole message of the editor state.
    // A file that cannot be written raises the stream error (which stops
    // the edit that was to follow) and leaves no step. Inside a change these do nothing: the change's own
    // step holds what they would have saved.
    void SaveFrame(TEditorState& state);
    void SaveMessage(TEditorState& state);
    // Restores the newest state: its kind, or -1 when nothing is saved.
    int32_t Undo(TEditorState& state);
    // Forgets the newest state without restoring it (nothing inside a
    // change).
    void DropLast();
    // Empties the history; its files go.
    void Reset();

    int32_t nextSlot = 0;
    int32_t count = 0;
    // Steps saved, or marks set, outside a change: each is an edit that
    // went beside the road (the walk of the editing windows expects none).
    int32_t offRoadChanges = 0;
    // Told by a mark of the message set outside the road.
    void NoteMark() {
        if (!InChange()) ++offRoadChanges;
    }

private:
    // The message as a change found it, in the parts a step is made of.
    struct TKept {
        std::vector<uint8_t> head;                 // the positions
        std::vector<std::vector<uint8_t>> frames;  // each frame record
        std::vector<uint8_t> lists;                // logos, animations, back logos
        int32_t current = -1;
    };
    static TKept Keep(TEditorState& state);
    // Writes the next slot and advances the ring; a file error is returned,
    // with the bytes held in memory in the file's place.
    std::exception_ptr WriteSlot(const std::vector<uint8_t>& bytes);
    void Save(TEditorState& state, uint8_t kind);
    // Removes the file of a slot this ring wrote.
    void RemoveSlotFile(int32_t slot);

    std::string folder_;
    int64_t diskLimit_;
    // The size of each slot's file as this ring wrote it (0: none).
    std::vector<int64_t> sizes_;
    // The bytes of each slot whose file could not be written (empty: none).
    std::vector<std::vector<uint8_t>> held_;
    int64_t diskUse_ = 0;
    int changeDepth_ = 0;
    TKept kept_;
};
