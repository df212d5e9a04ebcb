/*
 * Hands one block at a time to a worker thread that appends it to a file with fwrite, so the
 * caller can fill the next block meanwhile. Write, Finish and Run share the buffer, file and flags
 * under one mutex and one condition variable. The thread starts on the first non-empty Write.
 */
#include "player/system/block_writer.h"

EBlockWriter::~EBlockWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool EBlockWriter::Write(std::FILE* file, std::vector<uint8_t>& block) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting for the worker to clear pending_ means fwrite no longer uses block_, so the swap below
  // cannot race it.
  changed_.wait(lock, [this] { return !pending_; });
  if (failed_) return false;
  if (block.empty()) return true;
  block_.clear();
  block_.swap(block);
  file_ = file;
  pending_ = true;
  if (!thread_.joinable()) thread_ = std::thread(&EBlockWriter::Run, this);
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool EBlockWriter::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !pending_; });
  bool ok = !failed_;
  // Clearing the failure lets the next file start clean.
  failed_ = false;
  file_ = nullptr;
  return ok;
}

void EBlockWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) return;
    // The block and the file are this thread's until pending_ is cleared.
    lock.unlock();
    bool ok = std::fwrite(block_.data(), 1, block_.size(), file_) == block_.size();
    lock.lock();
    if (!ok) failed_ = true;
    pending_ = false;
    changed_.notify_all();
  }
}
