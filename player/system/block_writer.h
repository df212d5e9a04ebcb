// EBlockWriter: writes blocks of a received file on a thread of its own, one
// block at a time, so that the link goes on taking packets while the file
// system takes the block before.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

class EBlockWriter {
 public:
  EBlockWriter() = default;
  ~EBlockWriter();
  EBlockWriter(const EBlockWriter&) = delete;
  EBlockWriter& operator=(const EBlockWriter&) = delete;

  // Hands `block` over to be written at the end of `file`, after waiting for
  // the block before; `block` comes back empty (with the room of an earlier
  // block). False, and nothing handed over, when a block since the last
  // Finish could not be written whole.
  bool Write(std::FILE* file, std::vector<uint8_t>& block);
  // Waits until every block handed over is written. False when one since
  // the last Finish could not be written whole; the next file starts clean.
  bool Finish();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  std::vector<uint8_t> block_;
  std::FILE* file_ = nullptr;
  bool pending_ = false;
  bool failed_ = false;
  bool stop_ = false;
};
