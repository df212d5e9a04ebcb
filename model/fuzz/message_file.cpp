// Fuzz program: message files as anyone may hand them over, read by the
// composer's model. The first byte picks the reader: the whole load into
// the document, the merge into a document that holds a frame, or the
// reading of a file's tables and embedded files that the transfer engine
// uses; and whether the rest is the raw image (".S8B") or the compressed
// form (".QEL"), either as given or packed here so that the image inside
// reaches the readers.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/exceptions.h"
#include "base/report.h"
#include "base/stream.h"
#include "model/frame.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/message_reader.h"
#include "model/program_data.h"
#include "model/fuzz/offscreen_app.h"

namespace {

void WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

// The compressed form of an image: "zzzz", uint32 length, zlib data.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& image) {
    uLongf packed = compressBound(static_cast<uLong>(image.size()));
    std::vector<uint8_t> out(8 + packed);
    if (compress(out.data() + 8, &packed, image.data(), static_cast<uLong>(image.size())) != Z_OK) std::abort();
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(kMessagePackedTag >> (8 * i));
        out[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(image.size() >> (8 * i));
    }
    out.resize(8 + packed);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzGuiApplication();
    static bool quiet = [] {
        SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
        return true;
    }();
    (void)quiet;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    const bool packed = (mode & 3) != 0;
    if ((mode & 3) == 2) bytes = Pack(bytes);
    const char* path = packed ? "in.QEL" : "in.S8B";
    WriteFile(path, bytes);

    EMessageDocument& doc = MessageDocument();
    TProgramData& program = ProgramData();
    doc.Clear();
    program.SignWidth = 96;
    program.SignLines = 2;
    program.RowHeight = 8;
    program.MessageFileErrors.clear();
    try {
        switch ((mode >> 2) % 3) {
            case 0: {
                TLinkSettings link;
                LoadMessageFile(path, link);
                break;
            }
            case 1:
                doc.frames.push_back(std::make_unique<EFrame>(program.SignWidth, program.SignLines));
                MergeMessageFile(path, 0);
                break;
            default:
                if (std::unique_ptr<TStream> image = OpenMessageImage(path)) (void)ReadMessageContents(*image).Whole();
                break;
        }
    } catch (const Exception&) {
    }
    doc.Clear();
    return 0;
}
