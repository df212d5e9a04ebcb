#include "composer/settings/undo_manager.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "composer/settings/editor_state.h"
#include "model/program_data.h"

namespace {

// "UNDO<n>.TMP": the name of a slot file.
bool IsSlotFileName(const std::string& name) {
    const std::string head = "UNDO", tail = ".TMP";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

TUndoManager::TUndoManager(const std::string& folder, int64_t diskLimit)
    : folder_(IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(folder) + "Undo")),
      diskLimit_(diskLimit),
      sizes_(static_cast<size_t>(kSlots), 0),
      held_(static_cast<size_t>(kSlots)) {
    // A folder that could not be made fails the slot writes, which keep the steps in memory instead.
    static_cast<void>(ForceDirectories(folder_));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (IsSlotFileName(entry.path().filename().string())) std::filesystem::remove(entry.path(), error);
}

TUndoManager::~TUndoManager() {
    Reset();
    // The folder goes too when nothing else lies in it.
    std::error_code error;
    std::filesystem::remove(folder_, error);
}

void TUndoManager::Reset() {
    for (int32_t slot = 0; slot < kSlots; ++slot) RemoveSlotFile(slot);
    nextSlot = 0;
    count = 0;
}

void TUndoManager::RemoveSlotFile(int32_t slot) {
    int64_t& size = sizes_[static_cast<size_t>(slot)];
    if (size == 0) return;
    // A slot file that stays is only clutter: the slot is empty and written anew.
    static_cast<void>(DeleteFile(SlotFileName(slot)));
    std::vector<uint8_t>().swap(held_[static_cast<size_t>(slot)]);
    diskUse_ -= size;
    size = 0;
}

std::string TUndoManager::SlotFileName(int32_t slot) const { return Format("%sUNDO%d.TMP", folder_.c_str(), slot); }

void TUndoManager::SaveFrame(TEditorState& state) {
    if (InChange()) return;
    ++offRoadChanges;
    Save(state, kUndoFrame);
}

void TUndoManager::SaveMessage(TEditorState& state) {
    if (InChange()) return;
    ++offRoadChanges;
    Save(state, kUndoMessage);
}

namespace {

void WriteHead(TStream& s, TEditorState& state, uint8_t kind) {
    const int32_t line = state.grid.currentLine;
    s.WriteU8(kind);
    s.WriteI32(state.firstShownFrame);
    s.WriteI32(state.CurrentIndex());
    s.WriteI32(line);
    s.WriteI32(state.grid.cursor[static_cast<size_t>(line)]);
}

// The tables the frames refer to, as a whole-message step keeps them.
void SaveLists(EMessageDocument& doc, TStream& s) {
    doc.logos.SaveToStream(s);
    doc.animations.SaveToStream(s);
    doc.backLogos.SaveToStream(s);
    s.WriteI32(doc.subFiles.SlotCount());
    doc.subFiles.SaveToStream(s);
}

}  // namespace

void TUndoManager::Save(TEditorState& state, uint8_t kind) {
    state.Compile();
    TMemoryStream s;
    WriteHead(s, state, kind);
    EMessageDocument& doc = state.Document();
    if (kind == kUndoFrame) {
        EFrame* frame = state.CurrentFrame();
        if (frame == nullptr) return;
        frame->SaveToStream(s);
    } else {
        s.WriteI32(static_cast<int32_t>(doc.frames.size()));
        for (const auto& frame : doc.frames) frame->SaveToStream(s);
        SaveLists(doc, s);
    }
    // The error stops the edit this state was saved for: no step is left.
    if (const std::exception_ptr error = WriteSlot(s.Bytes())) {
        DropLast();
        std::rethrow_exception(error);
    }
}

TUndoManager::TKept TUndoManager::Keep(TEditorState& state) {
    state.Compile();
    TKept kept;
    TMemoryStream head;
    WriteHead(head, state, kUndoFrame);
    kept.head = head.Bytes();
    kept.current = state.CurrentIndex();
    EMessageDocument& doc = state.Document();
    for (const auto& frame : doc.frames) {
        TMemoryStream s;
        frame->SaveToStream(s);
        kept.frames.push_back(s.Bytes());
    }
    TMemoryStream lists;
    SaveLists(doc, lists);
    kept.lists = lists.Bytes();
    return kept;
}

void TUndoManager::BeginChange(TEditorState& state) {
    if (changeDepth_++ > 0) return;
    try {
        kept_ = Keep(state);
    } catch (...) {
        changeDepth_ = 0;
        throw;
    }
}

bool TUndoManager::EndChange(TEditorState& state) {
    if (changeDepth_ <= 0 || --changeDepth_ > 0) return false;
    TKept before = std::move(kept_);
    kept_ = TKept();
    const TKept after = Keep(state);
    if (after.frames == before.frames && after.lists == before.lists) return false;
    // Only the frame that was being edited changed: the step keeps that
    // frame; anything more and it keeps the whole message.
    const size_t current = static_cast<size_t>(before.current);
    bool oneFrame = before.current >= 0 && after.current == before.current &&
                    after.frames.size() == before.frames.size() && after.lists == before.lists;
    for (size_t i = 0; oneFrame && i < before.frames.size(); ++i)
        if (i != current && after.frames[i] != before.frames[i]) oneFrame = false;
    TMemoryStream s;
    s.WriteBytes(before.head);
    if (oneFrame) {
        s.WriteBytes(before.frames[current]);
    } else {
        s.SetPosition(0);
        s.WriteU8(kUndoMessage);
        s.SetPosition(s.Size());
        s.WriteI32(static_cast<int32_t>(before.frames.size()));
        for (const auto& frame : before.frames) s.WriteBytes(frame);
        s.WriteBytes(before.lists);
    }
    // A step whose file cannot be written is held in memory: the change
    // stays, marked and undoable, and the file's error reaches the command.
    const std::exception_ptr error = WriteSlot(s.Bytes());
    ProgramData().MessageModified = 1;
    if (onChanged) onChanged();
    if (error) std::rethrow_exception(error);
    return true;
}

std::exception_ptr TUndoManager::WriteSlot(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t>().swap(held_[static_cast<size_t>(nextSlot)]);
    std::exception_ptr error;
    try {
        // A slot is scratch data: written plainly, not flushed to the disk.
        TFileStream file(SlotFileName(nextSlot), fmCreate);
        file.WriteBytes(bytes);
    } catch (const std::exception&) {
        error = std::current_exception();
        held_[static_cast<size_t>(nextSlot)] = bytes;
    }
    // The file replaces whatever the slot held (the oldest state, once the
    // ring is full).
    const int64_t written = static_cast<int64_t>(bytes.size());
    int64_t& size = sizes_[static_cast<size_t>(nextSlot)];
    diskUse_ += written - size;
    size = written;
    nextSlot = nextSlot + 1 >= kSlots ? 0 : nextSlot + 1;
    if (count < kSlots) ++count;
    // Past the disk limit the oldest states go, never the one just saved.
    while (diskUse_ > diskLimit_ && count > 1) {
        RemoveSlotFile((nextSlot - count + kSlots) % kSlots);
        --count;
    }
    return error;
}

void TUndoManager::DropLast() {
    if (count <= 0 || InChange()) return;
    nextSlot = nextSlot == 0 ? kSlots - 1 : nextSlot - 1;
    RemoveSlotFile(nextSlot);
    --count;
}

int32_t TUndoManager::Undo(TEditorState& state) {
    if (count == 0) return -1;
    const int32_t slot = nextSlot == 0 ? kSlots - 1 : nextSlot - 1;
    TMemoryStream file(held_[static_cast<size_t>(slot)]);
    if (file.Size() == 0) file.LoadFromFile(SlotFileName(slot));
    const uint8_t kind = file.ReadU8();
    const int32_t first = file.ReadI32();
    const int32_t current = file.ReadI32();
    const int32_t line = file.ReadI32();
    const int32_t column = file.ReadI32();
    EMessageDocument& doc = state.Document();
    TProgramData& data = ProgramData();
    auto restoreCaret = [&state, line, column] {
        if (line >= 0 && line < EWorkBuffer::kMaxLines) {
            state.grid.currentLine = line;
            state.grid.cursor[static_cast<size_t>(line)] = column;
        }
    };
    if (kind == kUndoFrame) {
        EFrame* frame = state.FrameAt(current);
        if (frame != nullptr) {
            if (current != state.CurrentIndex()) {
                state.Compile();
                state.firstShownFrame = first;
            }
            frame->LoadFromStream(file);
            state.SetCurrentIndex(current);
            state.Reload();
            restoreCaret();
        }
    } else if (kind == kUndoMessage) {
        const int32_t n = file.ReadI32();
        if (n < 0 || n > 0xFFFF) throw EReadError("Undo file damaged");
        const int64_t framesAt = file.Position();
        // The frame records come before the back-logo list they refer to:
        // pass over them once, read the lists, then read the frames.
        {
            TBackLogoList scratch;
            for (int32_t i = 0; i < n; ++i) EFrame(data.SignWidth, data.SignLines).LoadFromStream(file, &scratch);
        }
        doc.logos.LoadFromStream(file);
        doc.animations.Clear();
        doc.animations.LoadFromStream(file);
        doc.backLogos.LoadFromStream(file);
        const int32_t subFiles = file.ReadI32();
        if (subFiles < 0 || subFiles > ESubFileList::kMaxSlots) throw EReadError("Undo file damaged");
        doc.subFiles.Clear();
        doc.subFiles.LoadFromStream(file, subFiles);
        file.SetPosition(framesAt);
        doc.frames.clear();
        for (int32_t i = 0; i < n; ++i) {
            auto frame = std::make_unique<EFrame>(data.SignWidth, data.SignLines);
            frame->LoadFromStream(file, &doc.backLogos);
            doc.frames.push_back(std::move(frame));
        }
        state.grid.currentFrame = nullptr;
        state.SetCurrentIndex(current);
        state.firstShownFrame = first;
        state.Reload();
        restoreCaret();
    }
    DropLast();
    return kind;
}
