/*
 * Returns the one process-wide geometry record, built on first call.
 */
#include "player/render/player_geometry.h"

PlayerGeometryRecord& PlayerGeometry() {
  static PlayerGeometryRecord geometry;
  return geometry;
}
