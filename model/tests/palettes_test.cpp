/*
 * Tests the palette lookups against the program's global settings: colour modes from file
 * extensions, tables picked by extension or mode, and tables that change with the sign colour mode
 * or the R4B4 setting. The fixture copies ProgramData before each test. Afterwards it writes the
 * copy back and calls BuildPalettes, so the next test starts from the saved settings and tables.
 */
#include "model/palettes.h"

#include <gtest/gtest.h>

#include "model/program_data.h"

namespace {

class PalettesTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ProgramData(); }
    void TearDown() override {
        // Restoring the settings alone would leave tables built during the test in place;
        // BuildPalettes remakes them from the restored values.
        ProgramData() = saved_;
        BuildPalettes();
    }

private:
    TProgramData saved_;
};

TEST_F(PalettesTest, FileColourModeFollowsTheUpperCasedExtension) {
    const std::pair<const char*, int> cases[] = {
        {"a.CX4", 4}, {"a.cx9", 9}, {"x\\b.CXR", 252}, {"b.cxrg", 251}, {"b.CXR4", 251}, {"b.CRGB", 253},
        {"b.CXY4", 250}, {"b.cxt", 100}, {"v.avi", 240}, {"v.MPG", 240}, {"v.mpeg", 240}, {"v.KRM", 240},
        {"b.CXX", 0}, {"noext", 0}};
    // GetFileColorMode upper-cases the extension first, so "a.cx9" gives 9 like ".CX9". An unknown
    // extension, or none, gives 0.
    for (const auto& [name, mode] : cases) EXPECT_EQ(GetFileColorMode(name), mode) << name;
}

TEST_F(PalettesTest, FileTablesAreChosenByExactCaseExtension) {
    ASSERT_NE(GetPaletteForFile("A.CX4"), nullptr);
    EXPECT_EQ(GetPaletteForFile("A.CX4")->size(), 16u);
    EXPECT_EQ((*GetPaletteForFile("A.CX4"))[12], 0x3800FFu);
    EXPECT_EQ((*GetPaletteForFile("A.CX9"))[15], 0x00FFFFu);
    // Unlike the colour mode, the table lookup matches the extension's case exactly, so a
    // lower-case name gets no table.
    EXPECT_EQ(GetPaletteForFile("a.cx4"), nullptr);
    EXPECT_EQ(GetPaletteForFile("A.CXX"), nullptr);
    EXPECT_EQ(GetPaletteForFile("A.CXT"), nullptr);

    const TPalette& rgb = *GetPaletteForFile("A.CRGB");
    EXPECT_EQ(rgb[227], 0xFF00FEu);
    EXPECT_EQ(rgb[255], 0xFFFFFFu);
    EXPECT_EQ(rgb[0xE0], 0x0000FFu);
    const TPalette& y16 = *GetPaletteForFile("A.CXY4");
    EXPECT_EQ(y16[16], 0x001111u);
    EXPECT_EQ(y16[17], 0u);
    EXPECT_EQ(y16[240], 0x00FFFFu);
}

TEST_F(PalettesTest, RedRampTurnsYellowOnYellowSigns) {
    ProgramData().SignColorMode = cmRed256;
    // BuildPalettes is not called between the two settings, yet entry 0x80 changes from 0x80 to
    // 0x8080: both lookups follow SignColorMode at call time.
    EXPECT_EQ((*GetPaletteForFile("A.CXR"))[0x80], 0x80u);
    EXPECT_EQ((*GetPaletteForMode(cmRed256))[0x80], 0x80u);
    ProgramData().SignColorMode = cmYellow256;
    EXPECT_EQ((*GetPaletteForFile("A.CXR"))[0x80], 0x8080u);
    EXPECT_EQ((*GetPaletteForMode(cmRed256))[0x80], 0x8080u);
}

TEST_F(PalettesTest, FourPlusFourTableFollowsTheR4B4Setting) {
    ProgramData().R4B4Mode = false;
    // This table changes with R4B4Mode only after BuildPalettes, so each change of the setting is
    // followed by a rebuild.
    BuildPalettes();
    EXPECT_EQ((*GetPaletteForFile("A.CXR4"))[0x1F], 0x00FF11u);
    ProgramData().R4B4Mode = true;
    BuildPalettes();
    EXPECT_EQ((*GetPaletteForFile("A.CXRG"))[0x1F], 0xFF0011u);
    EXPECT_EQ(PictureExt(), "CXT");
}

TEST_F(PalettesTest, ModeTablesAndTheCurrentPalette) {
    // Back-logo pixels of four- and nine-colour pictures index the 16-entry
    // .CX4 and .CX9 tables, as the sign reads them.
    EXPECT_EQ(GetPaletteForMode(cmFourColour), &PaletteCX4());
    EXPECT_EQ(GetPaletteForMode(cmMonochrome), &PaletteCX4());
    EXPECT_EQ(GetPaletteForMode(cmNineColour), &PaletteCX9());
    EXPECT_EQ(PaletteIndexOf(0x009FDB, &PaletteCX4()), 9);  // amber, past the first four entries
    EXPECT_EQ(PaletteIndexOf(0x00FFFF, &PaletteCX9()), 15);
    EXPECT_EQ(GetPaletteForMode(cmRgb332)->size(), 256u);
    EXPECT_EQ(GetPaletteForMode(cmTrueColourPicture), nullptr);
    EXPECT_EQ(FourColourPalette(), (TPalette{0x000000, 0x3800FF, 0x00B800, 0x009FDB}));
    ProgramData().SignColorMode = cmNineColour;
    // CurrentPalette hands back the mode's own table object, checked here by address.
    EXPECT_EQ(&CurrentPalette(), &NineColourPalette());
    ProgramData().SignColorMode = cmMonochrome;
    EXPECT_EQ(&CurrentPalette(), &FourColourPalette());
    EXPECT_EQ(ImageFileExtForMode(cmMonochrome), ".CX4");
    EXPECT_EQ(ImageFileExtForMode(cmR4G4), ".CXRG");
    EXPECT_EQ(ImageFileExtForMode(cmYellow256), ".CXR");
}

}  // namespace
