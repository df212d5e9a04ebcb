#pragma once
// Sets up the program-wide state for one colour mode and clears it again.
#include <gtest/gtest.h>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

class GraphicModeTest : public ::testing::Test {
protected:
    void UseMode(int32_t mode, bool r4b4 = false) {
        gm::GraphicData().ColorMode = mode;
        gm::GraphicData().R4B4Mode = r4b4;
        gm::BuildPalettes();
    }
    void SetUp() override { UseMode(gm::kModeFour); }
    void TearDown() override {
        gm::ReleasePalettes();
        gm::GraphicData().CurrentFrameIndex = 0;
        gm::GraphicData().R4B4Mode = false;
    }
};

// An opaque pixel from red, green, blue.
inline uint32_t Px(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }
// A Windows colour from red, green, blue.
inline TColor Wc(uint32_t r, uint32_t g, uint32_t b) { return (b << 16) | (g << 8) | r; }
