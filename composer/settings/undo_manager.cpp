#include "composer/settings/undo_manager.h"

#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "composer/settings/editor_state.h"
#include "model/program_data.h"

TUndoManager::TUndoManager(const std::string& folder)
    : folder_(IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(folder) + "Undo")) {
    ForceDirectories(folder_);
}

std::string TUndoManager::SlotFileName(int32_t slot) const { return Format("%sUNDO%d.TMP", folder_.c_str(), slot); }

void TUndoManager::SaveFrame(TEditorState& state) { Save(state, kUndoFrame); }

void TUndoManager::SaveMessage(TEditorState& state) { Save(state, kUndoMessage); }

void TUndoManager::Save(TEditorState& state, uint8_t kind) {
    const int32_t line = state.grid.currentLine;
    const int32_t column = state.grid.cursor[static_cast<size_t>(line)];
    state.Compile();
    TMemoryStream s;
    s.WriteU8(kind);
    s.WriteI32(state.firstShownFrame);
    s.WriteI32(state.CurrentIndex());
    s.WriteI32(line);
    s.WriteI32(column);
    EMessageDocument& doc = state.Document();
    if (kind == kUndoFrame) {
        EFrame* frame = state.CurrentFrame();
        if (frame == nullptr) return;
        frame->SaveToStream(s);
    } else {
        s.WriteI32(static_cast<int32_t>(doc.frames.size()));
        for (const auto& frame : doc.frames) frame->SaveToStream(s);
        doc.logos.SaveToStream(s);
        doc.animations.SaveToStream(s);
        doc.backLogos.SaveToStream(s);
    }
    {
        // A slot is scratch data: written plainly, not flushed to the disk.
        TFileStream file(SlotFileName(nextSlot), fmCreate);
        file.WriteBytes(s.Bytes());
    }
    nextSlot = nextSlot + 1 >= kSlots ? 0 : nextSlot + 1;
    if (count < kSlots) ++count;
}

void TUndoManager::DropLast() {
    if (count <= 0) return;
    nextSlot = nextSlot == 0 ? kSlots - 1 : nextSlot - 1;
    --count;
}

int32_t TUndoManager::Undo(TEditorState& state) {
    if (count == 0) return -1;
    const int32_t slot = nextSlot == 0 ? kSlots - 1 : nextSlot - 1;
    TFileStream file(SlotFileName(slot), fmOpenRead);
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
