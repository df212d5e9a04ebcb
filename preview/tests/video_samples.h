#pragma once
// Sample videos for the composer's video tests: made at test time by the
// ffmpeg command-line tool from its lavfi test sources, once per test
// program, in a temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

class TVideoSamples {
public:
    static TVideoSamples& Shared() {
        static TVideoSamples samples;
        return samples;
    }
    std::string Folder() const { return folder_ + "/"; }
    std::string File(const std::string& name) const { return Folder() + name; }

    // ffmpeg -f lavfi -i testsrc (width x height, rate, seconds), then the
    // encoder arguments, into the named file. Empty text when ffmpeg fails.
    std::string Make(const std::string& name, int width, int height, int rate, double seconds,
                     const std::string& encoder) const {
        const std::string out = File(name);
        if (std::filesystem::exists(out)) return out;
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" +
                                    std::to_string(width) + "x" + std::to_string(height) +
                                    ":rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) + " " +
                                    encoder + " '" + out + "'";
        return std::system(command.c_str()) == 0 && std::filesystem::exists(out) ? out : std::string();
    }

    ~TVideoSamples() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    TVideoSamples() {
        std::string pattern = (std::filesystem::temp_directory_path() / "preview_video_XXXXXX").string();
        folder_ = ::mkdtemp(&pattern[0]) ? pattern : std::string("/tmp");
    }
    std::string folder_;
};
