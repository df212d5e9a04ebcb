// Test videos for the player's video tests, made once per test program with
// the ffmpeg command-line tool from its built-in test sources, in a
// temporary program folder whose "Video/" folder the player reads.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/content/player_folders.h"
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

  // Runs ffmpeg with the arguments, writing Video/<name>; false when it fails.
  bool Make(const std::string& name, const std::string& arguments) const {
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + Path(name) + "' 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    return std::filesystem::exists(Path(name));
  }
  // A lavfi test picture source (moving, numbered frames) of the given
  // size, rate and length.
  static std::string TestSource(int width, int height, int rate, double seconds) {
    return "-f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
           ":rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds);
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

  ~VideoFiles() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  VideoFiles() {
    char pattern[] = "/tmp/player_video_XXXXXX";
    root_ = mkdtemp(pattern) ? pattern : "/tmp";
    std::filesystem::create_directories(root_ + "/Video");
  }
  std::string root_;
};
