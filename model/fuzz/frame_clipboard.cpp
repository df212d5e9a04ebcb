// Fuzz program: clipboard blocks of frames and cells as another program
// (or anyone on the desktop) might leave them. The first byte picks the
// reader: frame records into a message, or cell records into a logo table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "model/frame_clipboard.h"
#include "model/message_document.h"
#include "model/fuzz/offscreen_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzGuiApplication();
    const uint8_t mode = data[0];
    TMemoryStream in(std::vector<uint8_t>(data + 1, data + size));
    EMessageDocument doc;
    try {
        if (mode & 1) {
            TMemoryStream out;
            RebuildLogoCells(in, doc.logos, out);
        } else {
            auto pasted = ReadFrameClipboard(in, doc, 80, 1 + (mode >> 1) % 24);
            for (TPastedFrame& frame : pasted) EnterPastedAnimation(frame, doc.animations);
        }
    } catch (const Exception&) {
    }
    return 0;
}
