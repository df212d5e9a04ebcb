// A temporary folder that is also the working folder while it lives, with
// the hardware layer set to the PC stand-ins and its system root inside.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "player/hardware/hardware.h"

class TestFolder {
 public:
  TestFolder() {
    // mkdtemp fills in the X characters of the array in place, and path_ copies the result before
    // the array goes out of scope.
    char pattern[] = "/tmp/player_content_XXXXXX";
    path_ = mkdtemp(pattern);
    char old[4096];
    // Falls back to "/" so that the destructor always has a folder to return to.
    oldDir_ = getcwd(old, sizeof old) ? old : "/";
    if (chdir(path_.c_str()) != 0) std::perror("chdir");
    HardwareSettings settings;
    settings.mode = HardwareSettings::Mode::Pc;
    // The system root lives inside the temporary folder and is removed with it.
    settings.systemRoot = path_ + "/root";
    settings.systemRootGiven = true;
    Hardware::Instance().Configure(settings);
  }
  // Leaves the folder before deleting it, then puts the hardware back to default settings.
  ~TestFolder() {
    if (chdir(oldDir_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    Hardware::Instance().Configure(HardwareSettings{});
  }
  const std::string& Path() const { return path_; }

  static void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path p(name);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // Names are relative to the working folder, and parent folders are created first.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

 private:
  std::string path_;
  std::string oldDir_;
};
