// A temporary folder for one test, removed with its contents afterwards.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TestFolder {
 public:
  // mkdtemp fills in the six X's of the pattern in place and creates the folder, so the pattern
  // must be a writable array.
  TestFolder() {
    char pattern[] = "/tmp/player_system_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TestFolder() {
    // Single quotes keep the whole path as one word for the shell.
    std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so a following Read sees every
    // byte.
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const { return ReadFile(File(name)); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take every byte, whitespace included; a missing file gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};
