// The sign's geometry and what the header of the loaded message set: plain
// process-wide values that the drawing code and the message model share.
#pragma once

#include <cstdint>

// The sign's size: columns, text lines and the row height of a line.
struct PlayerGeometrySet {
  int32_t Columns = 128;
  int32_t Rows = 4;
  int32_t RowHeight = 8;
  bool SevenRowSign = false;
  // Rows x row height.
  int32_t Height() const { return Rows * RowHeight; }
};
PlayerGeometrySet& PlayerGeometry();
void SetPlayerGeometry(int32_t columns, int32_t rows, int32_t rowHeight);

// What the header of the loaded message set.
struct MessageFileState {
  // Colour mode of the sign (start-up) and of the loaded message.
  uint8_t ColourMode = 4;
  // The message's repeat value (not used by the player).
  int32_t Repeat = 0;
  // The file's version is 405: frame records end with the back-logo tail.
  uint8_t Version405 = 1;
  // The file's version is not 1992: long picture paths.
  uint8_t NewFormat = 1;
};
MessageFileState& MessageState();
