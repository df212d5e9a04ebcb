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

EMessageDocument& MessageDocument() {
    static EMessageDocument document;
    return document;
}
