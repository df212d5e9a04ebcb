// The sign's geometry and thread layout as the display side reads them: set
// by the player process at start-up and whenever the sign's size changes.
#pragma once

#include <atomic>
#include <cstdint>

struct PlayerGeometryRecord {
  std::atomic<int32_t> Width{0};      // pixels
  std::atomic<int32_t> Rows{1};       // text lines, 1 to 24
  std::atomic<int32_t> RowHeight{8};  // pixels per line
  // The link runs in a thread of its own (else the display serves it).
  std::atomic<bool> LinkThread{true};
  // The display runs in a thread of its own.
  std::atomic<bool> DisplayThread{false};

  int32_t Height() const { return Rows * RowHeight; }
};

PlayerGeometryRecord& PlayerGeometry();
