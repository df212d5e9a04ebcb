// The composer's scrambled video files (.KRM) as the sign's player reads
// them: the PC writes, the player's video reader (a separate command)
// decodes, and both must see the same video.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphicmaker/krm_file.h"
#include "preview/video_player.h"

namespace {

class TempVideoFolder {
public:
    TempVideoFolder() {
        char pattern[] = "/tmp/interop_video_XXXXXX";
        root_ = mkdtemp(pattern) ? pattern : "/tmp";
        std::filesystem::create_directories(root_ + "/Video");
    }
    ~TempVideoFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string Root() const { return root_ + "/"; }
    std::string Video(const std::string& name) const { return root_ + "/Video/" + name; }

private:
    std::string root_;
};

// What the player's own video reader makes of a video of the folder.
struct SignFrame {
    std::string frames;  // the frame count, or "none"
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

SignFrame PlayerReads(const TempVideoFolder& dir, const std::string& name, int frame) {
    const std::string command = std::string(PLAYER_PICTURE_DUMP) + " video '" + dir.Root() + "' '" + name + "' " +
                                std::to_string(frame);
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        pclose(p);
    }
    // The reader's own log lines come first.
    SignFrame r;
    const size_t at = text.find("frames ");
    if (at == std::string::npos) return r;
    std::istringstream out(text.substr(at));
    std::string word;
    int n = 0;
    out >> word >> r.frames;
    if (!(out >> word >> n >> r.width >> r.height) || word != "picture") return r;
    for (int i = 0; i < r.width * r.height; ++i) {
        std::string hex;
        out >> hex;
        r.pixels.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    return r;
}

TEST(KrmVideoOnTheSign, PlayerDecodesTheComposersScrambledFileLikeTheComposer) {
    TempVideoFolder dir;
    const std::string plain = dir.Root() + "source.avi";
    ASSERT_EQ(std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                           "testsrc=size=350x48:rate=25:duration=4 -c:v libx264 -profile:v baseline "
                           "-pix_fmt yuv420p '" + plain + "'").c_str()),
              0);
    WriteScrambledVideoFile(plain, dir.Video("clip.krm"));

    TFFmpegVideoPlayer composer;
    ASSERT_EQ(composer.Open(dir.Video("clip.krm")), 0);
    ASSERT_EQ(composer.kind, 1);
    for (int frame : {0, 7}) {
        const JBitmap& picture = composer.GetFrame(frame);
        const SignFrame sign = PlayerReads(dir, "C:\\Video\\clip.krm", frame);
        // H.264 350 wide: the sign's frame bitmap is rounded up to 352.
        ASSERT_EQ(sign.frames, "100") << frame;
        ASSERT_EQ(sign.width, 352);
        ASSERT_EQ(sign.height, 48);
        ASSERT_EQ(sign.pixels.size(), 352u * 48u);
        EXPECT_EQ(composer.GetFrameCount(), 100);
        int differing = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 350; ++x) {
                // Composer: Windows colour 0x00BBGGRR; sign: 0x00RRGGBB.
                const uint32_t c = picture.GetPixel(x, y);
                const uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                differing += sign.pixels[static_cast<size_t>(y) * 352 + x] != rgb;
            }
        EXPECT_EQ(differing, 0) << frame;
    }
    // The scrambled bytes under a plain video name are no video for the sign.
    std::filesystem::copy_file(dir.Video("clip.krm"), dir.Video("clip.avi"));
    EXPECT_EQ(PlayerReads(dir, "clip.avi", 0).frames, "none");
}

}  // namespace
