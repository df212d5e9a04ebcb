// A fixture for the tests that read or write fonts through the font
// editor: the graphic data in the mono colour mode the editor draws glyphs
// in, and the defaults put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

namespace interop_test {

class MonoPaletteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gm::GraphicData().ColorMode = gm::kModeMono;
    gm::BuildPalettes();
  }
  void TearDown() override {
    gm::ReleasePalettes();
    gm::GraphicData().ColorMode = gm::kModeFour;
    gm::GraphicData().DefaultWidth = 64;
    gm::GraphicData().DefaultHeight = 64;
  }
};

}  // namespace interop_test
