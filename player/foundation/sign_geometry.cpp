/*
 * Holds the sign's geometry and the loaded message's header values as two process-wide objects,
 * each made on first use.
 */
#include "player/foundation/sign_geometry.h"

PlayerGeometrySet& PlayerGeometry() {
  static PlayerGeometrySet geometry;
  return geometry;
}

void SetPlayerGeometry(int32_t columns, int32_t rows, int32_t rowHeight) {
  PlayerGeometrySet& g = PlayerGeometry();
  g.Columns = columns;
  g.Rows = rows;
  g.RowHeight = rowHeight;
  // Only a row height of exactly 7 marks a seven-row sign.
  g.SevenRowSign = rowHeight == 7;
}

MessageFileState& MessageState() {
  static MessageFileState state;
  return state;
}
