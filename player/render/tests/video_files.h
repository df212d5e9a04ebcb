// Test videos for the player's video tests, made once per test program with
// the ffmpeg command-line tool from its built-in test sources, in a
// temporary program folder whose "Video/" folder the player reads.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "player/foundation/player_folders.h"
#include "player/render/video_scramble.h"

class VideoFiles {
 public:
  // The shared set; the program folder of the player points at it.
  static VideoFiles& Get() {
    static VideoFiles files;
    SetPlayerFolders(files.root_.c_str());
    return files;
  }

  std::string VideoFolder() const { return root_ + "/Video/"; }
  std::string Path(const std::string& name) const { return VideoFolder() + name; }

  // Video/<name> as ffmpeg makes it with the arguments; false when it fails.
  // Each video is made once per build: test programs run one test each, so
  // the outputs are kept beside the test program (made under a temporary
  // name and renamed) and copied into the folder. Test processes that start
  // together wait on a lock for the one that makes it.
  bool Make(const std::string& name, const std::string& arguments) const {
    const std::string key = std::to_string(std::hash<std::string>()(name + "|" + arguments));
    const std::string cached = CacheFolder() + key + "-" + name;
    const FileLock lock(cached + ".lock");
    if (!std::filesystem::exists(cached)) {
      const std::string part = cached + ".part" + std::to_string(getpid());
      const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " -f " +
                                  FormatOf(name) + " '" + part + "' 2>&1";
      if (std::system(command.c_str()) != 0 || !std::filesystem::exists(part)) return false;
      std::filesystem::rename(part, cached);
    }
    std::error_code ec;
    std::filesystem::copy_file(cached, Path(name), std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  }
  // A length in seconds as ffmpeg reads it: with a point, whatever the
  // locale.
  static std::string Seconds(double seconds) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, end.ptr);
  }
  // A lavfi test picture source (moving, numbered frames) of the given
  // size, rate and length.
  static std::string TestSource(int width, int height, int rate, double seconds) {
    return "-f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
           ":rate=" + std::to_string(rate) + ":duration=" + Seconds(seconds);
  }

  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  // Writes a scrambled copy of a video of the folder under another name.
  void Scramble(const std::string& from, const std::string& to) const {
    std::vector<uint8_t> bytes = Read(Path(from));
    DescrambleVideoBytes(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    Write(Path(to), bytes);
  }

  // The container of a file name's extension.
  static std::string FormatOf(const std::string& name) {
    const std::string ext = std::filesystem::path(name).extension().string();
    if (ext == ".mpg") return "mpeg";
    if (ext == ".m1v") return "mpeg1video";
    return ext.empty() ? "avi" : ext.substr(1);
  }
  static std::string CacheFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "test_videos";
    if (ec) folder = std::filesystem::temp_directory_path() / "player_test_videos";
    std::filesystem::create_directories(folder, ec);
    return folder.string() + "/";
  }

  ~VideoFiles() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  // An exclusive lock on a file, held for the object's life (none when the
  // file cannot be opened: the caller then works unlocked, as before).
  class FileLock {
   public:
    explicit FileLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
      if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
      if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

   private:
    int fd_;
  };

  VideoFiles() {
    char pattern[] = "/tmp/player_video_XXXXXX";
    root_ = mkdtemp(pattern) ? pattern : "/tmp";
    std::filesystem::create_directories(root_ + "/Video");
  }
  std::string root_;
};
