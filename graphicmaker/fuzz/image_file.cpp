// Fuzz program: the graphic creator's reader of sign image files (every
// kind code), as it opens, imports and picks pictures: the rest of the
// input is the file, the first byte picks its extension.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/exceptions.h"
#include "base/report.h"
#include "graphicmaker/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static bool quiet = [] {
        SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
        return true;
    }();
    (void)quiet;
    static const char* const kNames[] = {"in.CX4", "in.CX9", "in.CXR", "in.CXR4", "in.CXRG",
                                         "in.CRGB", "in.CXY4", "in.CXT", "in.CXX"};
    const std::string name = kNames[data[0] % 9];
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) std::abort();
    std::fclose(f);
    try {
        gm::ELogoFile file(name);
        for (int32_t i = 0; i < file.Count(); ++i) {
            const TBitmap32* picture = file.GetFrame(i);
            if (!picture) std::abort();  // every indexed record has a picture
        }
    } catch (const Exception&) {
    }
    std::remove(name.c_str());
    return 0;
}
