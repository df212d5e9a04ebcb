/*
 * Tests the palettes and helpers that each colour mode sets up in GraphicData(): palette size and
 * entries, mapping colours to codes, colour names, ramp colours, and the document and undo list
 * built with a mode. UseMode from the fixture switches the mode before each check, so the cases
 * run in order over shared global state.
 */
#include "graphicmaker/colour_modes.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "graphicmaker/tests/gm_fixture.h"

using namespace gm;

using ColourModes = GraphicModeTest;

TEST_F(ColourModes, PaletteAndSizePerMode) {
    struct Case {
        int32_t mode;
        int32_t size;
        size_t entries;
        int index;
        TColor colour;
    };
    // Each case gives the mode, its PaletteSize, the palette length, one index to check and its
    // colour. The mode 255 cases sample both sides of the boundaries at 215/216 and 246/247.
    const Case cases[] = {
        {2, 2, 2, 1, Wc(255, 0, 56)},         {4, 4, 4, 1, Wc(0, 184, 0)},
        {4, 4, 4, 3, Wc(219, 159, 0)},        {9, 9, 9, 6, Wc(222, 186, 0)},
        {249, 256, 256, 77, Wc(77, 77, 0)},   {252, 256, 256, 77, Wc(77, 0, 0)},
        {251, 256, 256, 0x35, Wc(51, 0, 0)},  {253, 256, 256, 13, Wc(0, 109, 85)},
        {254, 256, 256, 90, Wc(85, 170, 0)},  {255, 256, 256, 215, Wc(255, 255, 255)},
        {255, 256, 256, 216, Wc(8, 8, 8)},    {255, 256, 256, 246, Wc(248, 248, 248)},
        {255, 256, 256, 247, Wc(32, 0, 0)},   {255, 256, 256, 255, Wc(96, 0, 0)},
        {255, 256, 256, 37, Wc(51, 0, 51)},
    };
    for (const Case& c : cases) {
        UseMode(c.mode);
        const TGraphicData& g = GraphicData();
        EXPECT_EQ(g.PaletteSize, c.size) << c.mode;
        ASSERT_EQ(g.Palette.size(), c.entries) << c.mode;
        ASSERT_EQ(g.Palette32.size(), c.entries) << c.mode;
        EXPECT_EQ(g.Palette[c.index], c.colour) << c.mode << " index " << c.index;
        // Palette32 mirrors Palette entry by entry, through Color32.
        EXPECT_EQ(g.Palette32[c.index], Color32(c.colour)) << c.mode;
    }
    // Colour mode 100 has no palette: the size is kNoPalette and the 32-bit table stays empty.
    UseMode(100);
    EXPECT_EQ(GraphicData().PaletteSize, kNoPalette);
    EXPECT_TRUE(GraphicData().Palette32.empty());
}

TEST_F(ColourModes, R4B4PutsTheSecondNibbleInBlue) {
    // With the second argument true, mode 254's entry 90 (0x5A) moves its 170 from green to blue.
    UseMode(254, true);
    EXPECT_EQ(GraphicData().Palette[90], Wc(85, 0, 170));
    EXPECT_EQ(ExtensionPalette()[0x52], Wc(85, 0, 85));
}

TEST_F(ColourModes, BuildCreatesDocumentAndUndoListAndMapsUnknownModes) {
    GraphicData().DocumentName = "x";
    // 250 is no known mode, and it falls back to colour mode 4.
    UseMode(250);
    EXPECT_EQ(GraphicData().ColorMode, 4);
    // Building a mode also starts a new document, so the earlier name "x" is replaced.
    EXPECT_EQ(GraphicData().DocumentName, "Untitled");
    ASSERT_TRUE(GraphicData().Images);
    EXPECT_EQ(GraphicData().Images->Count(), 0);
    ASSERT_TRUE(GraphicData().Undo);
    EXPECT_EQ(GraphicData().Undo->Capacity(), 50u);
    // ReleasePalettes also frees the document's image list and undo list.
    ReleasePalettes();
    EXPECT_FALSE(GraphicData().Images);
    EXPECT_FALSE(GraphicData().Undo);
}

TEST_F(ColourModes, ColourToCodeTakesTheFirstEqualEntry) {
    UseMode(9);
    // The codes are not the palette positions: the colour at palette index 6 gives code 14.
    EXPECT_EQ(ColourToCode(Wc(222, 186, 0)), 14);
    EXPECT_EQ(ColourToCode(Wc(182, 0, 56)), 8);
    // A colour that is not in the palette gives -1.
    EXPECT_EQ(ColourToCode(Wc(1, 2, 3)), -1);
    UseMode(251);
    // In mode 251, red 85 (5 × 17) gives code 0x50, just as index 0x35 above holds red 51 (3 ×
    // 17).
    EXPECT_EQ(ColourToCode(Wc(17 * 5, 0, 0)), 80);
    UseMode(100);
    // Mode 100 returns the colour value itself as its code.
    EXPECT_EQ(ColourToCode(0x123456), 0x123456);
}

TEST_F(ColourModes, ColourNames) {
    struct Case {
        int32_t mode;
        int32_t index;
        const char* name;
    };
    // In mode 100, 0x0A1401 names its low byte first: red 1 (0x01), green 20 (0x14), blue 10
    // (0x0A). Mode 255 entries have no name.
    const Case cases[] = {
        {2, 1, "RED"},          {4, 3, "YELLOW"},          {9, 14, "COLOR 14"},
        {251, 0x35, "R03"},     {252, 7, "R07"},           {249, 12, "Y12"},
        {253, 13, "R00G03B01 (13)"}, {254, 0x5A, "R05G10 (90)"}, {100, 0x0A1401, "R001G020B010"},
        {255, 3, ""},
    };
    for (const Case& c : cases) {
        UseMode(c.mode);
        EXPECT_EQ(ColourName(c.index), c.name) << c.mode;
    }
}

TEST_F(ColourModes, RampColourPerMode) {
    // count 30: s = 8, period 10; step 15: x = int(255 sin 1) = 214.
    UseMode(100);
    EXPECT_EQ(RampColour(15, 30), (214u << 16) + (120u << 8) + 120u);
    UseMode(252);
    EXPECT_EQ(RampColour(15, 30), 214u);
    UseMode(253);
    EXPECT_EQ(RampColour(15, 30), 6u * 255 / 7 + ((6u * 255 / 7) << 8) + (0u << 16));
    UseMode(4);
    EXPECT_EQ(RampColour(15, 30), 13u * 255 / 15 + ((8u * 255 / 15) << 8));
    // A negative sine keeps the low byte: step 40 gives int(255 sin 4) = -192.
    UseMode(252);
    // -192 cast to a byte gives 64.
    EXPECT_EQ(RampColour(40, 30), static_cast<uint8_t>(-192));
    // Short ramps do not divide by zero.
    EXPECT_NO_THROW(RampColour(0, 0));
    EXPECT_NO_THROW(RampColour(1, 2));
}

TEST(ColourHelpers, NumberAfterZeros) {
    // Leading zeros are skipped, and an empty or all-zero text gives 0.
    EXPECT_EQ(NumberAfterZeros("0012"), 12);
    EXPECT_EQ(NumberAfterZeros("000"), 0);
    EXPECT_EQ(NumberAfterZeros(""), 0);
    EXPECT_EQ(NumberAfterZeros("7"), 7);
    // A character that is not a digit raises EConvertError, instead of stopping the number.
    EXPECT_THROW(NumberAfterZeros("00A1"), EConvertError);
}

TEST(ColourHelpers, PointInRectIncludesEveryEdge) {
    // The rectangle runs from 1 to 5 across and 2 to 6 down; points on all four edges count as
    // inside.
    EXPECT_TRUE(PointInRect(1, 2, 5, 6, 1, 4));
    EXPECT_TRUE(PointInRect(1, 2, 5, 6, 5, 4));
    EXPECT_TRUE(PointInRect(1, 2, 5, 6, 3, 2));
    EXPECT_TRUE(PointInRect(1, 2, 5, 6, 3, 6));
    EXPECT_FALSE(PointInRect(1, 2, 5, 6, 0, 4));
    EXPECT_FALSE(PointInRect(1, 2, 5, 6, 3, 7));
}
