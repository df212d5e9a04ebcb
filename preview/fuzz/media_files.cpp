// Fuzz program: the files the preview program reads besides messages (those
// go through the model's reader, which has its own fuzz program): sign
// image files, pictures, and videos with the sign's scrambled .KRM among
// them. The first byte picks the reader and the extension, the rest is
// the file.
extern "C" {
#include <libavutil/log.h>
}

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/report.h"
#include "model/bitmap.h"
#include "model/program_data.h"
#include "preview/media_files.h"
#include "preview/video_player.h"
#include "model/fuzz/offscreen_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzGuiApplication();
    static bool quiet = [] {
        SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    static const char* const kNames[] = {"in.CX4", "in.CX9", "in.CXR",  "in.CXR4", "in.CXRG", "in.CRGB",
                                         "in.CXY4", "in.CXT", "in.JPG", "in.BMP",  "in.KRM",  "in.AVI"};
    const uint8_t mode = data[0];
    const std::string name = kNames[mode % 12];
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) std::abort();
    std::fclose(f);
    ProgramData().SignColorMode = (mode & 0x80) ? 249 : 252;
    try {
        if (IsLogoFile(name)) {
            std::vector<TBitmap> pictures;
            LoadLogoPictures(name, pictures);
            TBitmap first;
            LoadFirstLogoPicture(name, first);
        } else if (IsPictureFile(name)) {
            QImage image;
            DecodePictureFile(name, image);
        } else {
            TFFmpegVideoPlayer player;
            if (player.Open(name) == 0) {
                for (int i = 0; i < 3; ++i) player.GetFrame(-1);
                player.SeekFrame(player.GetFrameCount() / 2);
                player.GetFrame(-1);
            }
        }
    } catch (const Exception&) {
    }
    std::remove(name.c_str());
    return 0;
}
