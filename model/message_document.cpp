/*
 * Holds the program's single message document. Clear empties it, and PurgeUnused counts which logo
 * pictures and sub-files the frames' last compiled sign code still uses and releases the rest.
 */
#include "model/message_document.h"

void EMessageDocument::Clear() {
    frames.clear();
    subFiles.Clear();
    animations.Clear();
    backLogos.Clear();
    logos.Clear();
    container.Clear();
    if (extFonts) extFonts->Clear();
}

void EMessageDocument::PurgeUnused() {
    std::vector<TLogoTextRef> refs;
    std::vector<int> calls(ESubFileList::kMaxSlots, 0);
    for (const auto& frame : frames) {
        const std::vector<uint8_t>& code = frame->message.SignCode();
        // Every frame's code goes to the logo purge, which skips graphic and call frames itself.
        // Sub-file calls are counted here from every frame except graphic ones.
        refs.push_back({frame->type, code.data(), code.size()});
        if (frame->type == kFrameGraphic) continue;
        // The walk steps over operands like the logo count does. A call whose operand is beyond
        // the list is not counted.
        for (size_t i = 0; i < code.size() && code[i] != kCodeEndOfText; i += 1 + static_cast<size_t>(CodeOperandWidth(code[i])))
            if (code[i] == kCodeCall && i + 1 < code.size() && code[i + 1] < calls.size()) ++calls[code[i + 1]];
    }
    logos.PurgeUnusedPictures(refs);
    subFiles.KeepUses(calls);
}

EMessageDocument& MessageDocument() {
    // A function-local static, built on its first use.
    static EMessageDocument document;
    return document;
}
