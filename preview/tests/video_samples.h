#pragma once
// Sample videos for the composer's video tests: made at test time by the
// ffmpeg command-line tool from its lavfi test sources, and copied into a
// temporary folder of the test process.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "base/text.h"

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
    // Every test runs in a process of its own, so each video is made once
    // per build beside the test program (under a temporary name, then
    // renamed: other processes may make the same one) and copied from there.
    std::string Make(const std::string& name, int width, int height, int rate, double seconds,
                     const std::string& encoder) const {
        const std::string out = File(name);
        if (std::filesystem::exists(out)) return out;
        const std::string source = "-f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                   ":rate=" + std::to_string(rate) + ":duration=" + FloatToStr(seconds);
        const std::string cached = Cached(name, source + " " + encoder);
        std::error_code ec;
        if (cached.empty() || !std::filesystem::copy_file(cached, out, ec)) return std::string();
        return out;
    }
    // A file made by ffmpeg from the input and output arguments, kept
    // beside the test program; empty text when ffmpeg fails. Test processes
    // that start together wait on a lock for the one that makes it.
    static std::string Cached(const std::string& name, const std::string& arguments) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "test_videos";
        if (ec) folder = std::filesystem::temp_directory_path() / "preview_test_videos";
        std::filesystem::create_directories(folder, ec);
        const std::string cached =
            (folder / (std::to_string(std::hash<std::string>()(name + "|" + arguments)) + "-" + name)).string();
        const TFileLock lock(cached + ".lock");
        if (std::filesystem::exists(cached)) return cached;
        const std::string part = cached + ".part" + std::to_string(::getpid());
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " -f " +
                                    FormatOf(name) + " '" + part + "'";
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(part)) return std::string();
        std::filesystem::rename(part, cached, ec);
        return ec ? std::string() : cached;
    }

    ~TVideoSamples() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    // An exclusive lock on a file, held for the object's life (none when the
    // file cannot be opened: the caller then works unlocked).
    class TFileLock {
    public:
        explicit TFileLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
            if (fd_ >= 0) ::flock(fd_, LOCK_EX);
        }
        ~TFileLock() {
            if (fd_ >= 0) ::close(fd_);
        }
        TFileLock(const TFileLock&) = delete;
        TFileLock& operator=(const TFileLock&) = delete;

    private:
        int fd_;
    };

    static std::string FormatOf(const std::string& name) {
        const std::string ext = std::filesystem::path(name).extension().string();
        if (ext == ".mpg") return "mpeg";
        return ext.empty() ? "avi" : ext.substr(1);
    }
    TVideoSamples() {
        std::string pattern = (std::filesystem::temp_directory_path() / "preview_video_XXXXXX").string();
        folder_ = ::mkdtemp(&pattern[0]) ? pattern : std::string("/tmp");
    }
    std::string folder_;
};
