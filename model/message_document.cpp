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

void EMessageDocument::PurgeUnusedPictures() {
    std::vector<TLogoTextRef> refs;
    for (const auto& frame : frames)
        refs.push_back({frame->type, frame->message.SignCode().data(), frame->message.SignCode().size()});
    logos.PurgeUnusedPictures(refs);
}

EMessageDocument& MessageDocument() {
    static EMessageDocument document;
    return document;
}
