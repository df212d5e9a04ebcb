// The font editor's document commands: start, open, import take-over, save.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "glyphbench/font_document.h"
#include "glyphbench/glyph_undo.h"
#include "glyphbench/tests/font_fixture.h"

using namespace gb;

namespace {

// The palettes that the base SetUp built are released first, because StartFontDocument builds them
// again. The document then starts in colour mode 2 with one blank 16 x 24 glyph.
class FontDocument : public FontDocumentTest {
protected:
    void SetUp() override {
        FontDocumentTest::SetUp();
        gm::ReleasePalettes();
        gm::GraphicData().ColorMode = gm::kModeFour;
        gm::GraphicData().DefaultWidth = 16;
        gm::GraphicData().DefaultHeight = 24;
        StartFontDocument();
    }
    // A font file of n glyphs of w x h with the top left pixel of each lit.
    std::string WriteFont(const std::string& name, int w, int h, int n) {
        // The glyph codes start at 33, so glyph k is lit through code 33 + k.
        TPtnFont font = TPtnFont::Blank(static_cast<int16_t>(w), static_cast<int16_t>(h), n);
        for (int k = 0; k < n; ++k) font.SetGlyphBit(33 + k, 0, 0, true);
        const std::string path = folder_.File(name);
        SavePtnFontFile(path, font);
        return path;
    }
};

TEST_F(FontDocument, OpeningAFontShowsItUnderItsPath) {
    const std::string path = WriteFont("F1624.PTN", 16, 24, 144);
    // Stale values are set before the open, so the checks below show that opening overwrites them:
    // width 5 becomes 16, and the modified mark is cleared.
    gm::GraphicData().DefaultWidth = 5;
    gm::GraphicData().ImageModified = true;
    gm::GraphicData().CurrentFrameIndex = 0;
    EXPECT_EQ(OpenFontDocument(path), TOpenResult::Opened);
    EXPECT_EQ(Frames().Count(), 144);
    EXPECT_EQ(gm::GraphicData().DefaultWidth, 16);
    EXPECT_EQ(gm::GraphicData().DefaultHeight, 24);
    EXPECT_EQ(gm::GraphicData().DocumentName, path);
    EXPECT_FALSE(gm::GraphicData().ImageModified);
    // Item 143 is the last glyph (code 176), which WriteFont lit at its top left pixel.
    EXPECT_TRUE(IsInk(*Frames().Item(143), 0, 0));
}

TEST_F(FontDocument, AMissingFileChangesNothing) {
    // A missing file is reported by its result, not by a throw, and the start glyph and "Untitled"
    // stay.
    EXPECT_EQ(OpenFontDocument(folder_.File("NONE.PTN")), TOpenResult::NotFound);
    ASSERT_EQ(Frames().Count(), 1);
    EXPECT_STREQ(Frames().Item(0)->Name(), "LOGO0001");
    EXPECT_EQ(gm::GraphicData().DocumentName, "Untitled");
}

TEST_F(FontDocument, ACutShortFileIsRefusedWholeAndLeavesTheDocumentAlone) {
    // An 8 x 2 font uses one byte a row, so the file is 6 + 2 * 2 + 5 * 2 = 20 bytes. Dropping the
    // last byte cuts the fifth glyph short.
    const std::string full = WriteFont("FULL.PTN", 8, 2, 5);
    std::vector<uint8_t> bytes = TTempFolder::Read(full);
    bytes.pop_back();
    ASSERT_EQ(OpenFontDocument(full), TOpenResult::Opened);
    const std::string cut = folder_.Write("CUT.PTN", bytes);
    for (const std::string& path : {cut, folder_.Write("BAD.PTN", {1, 2, 3})}) {
        SCOPED_TRACE(path);
        // The cast drops the call's result, which never arrives when the call throws.
        EXPECT_THROW(static_cast<void>(OpenFontDocument(path)), EReadError);
        // The five frames and the name of FULL.PTN must survive each refused open.
        EXPECT_EQ(Frames().Count(), 5);
        EXPECT_EQ(gm::GraphicData().DocumentName, full);
    }
}

TEST_F(FontDocument, AnImportReplacesTheGlyphsAndIsUntitledAndModified) {
    AddFrame(16, 24);
    AddFrame(16, 24);
    gm::GraphicData().DocumentName = "/x/OLD.PTN";
    // A stored snapshot is put on frame 0 so the test can see that the import throws it away.
    SaveGlyphUndo(*Frames().Item(0));
    // The glyphs are 12 x 20, unlike the 16 x 24 default, so the checks show that the default size
    // follows the imported glyphs.
    std::vector<TBitmap32> glyphs(144, TBitmap32(12, 20));
    for (TBitmap32& g : glyphs) g.Clear(kGlyphBackground);
    glyphs[3].SetPixel(2, 2, GlyphInkPixel());
    gm::GraphicData().CurrentFrameIndex = 2;
    TakeImportedFont(glyphs);
    ASSERT_EQ(Frames().Count(), 144);
    EXPECT_STREQ(Frames().Item(143)->Name(), "LOGO0144");
    EXPECT_TRUE(IsInk(*Frames().Item(3), 2, 2));
    EXPECT_EQ(gm::GraphicData().DefaultWidth, 12);
    EXPECT_EQ(gm::GraphicData().DefaultHeight, 20);
    EXPECT_EQ(gm::GraphicData().DocumentName, kUntitled);
    EXPECT_TRUE(gm::GraphicData().ImageModified);
    EXPECT_EQ(gm::GraphicData().CurrentFrameIndex, 0);
    EXPECT_FALSE(CanUndoCurrentGlyph());

    // An empty glyph list is taken as nothing imported and leaves the 144 frames in place.
    TakeImportedFont({});  // nothing imported: nothing changes
    EXPECT_EQ(Frames().Count(), 144);
}

TEST_F(FontDocument, SavingNamesTheDocumentAndClearsTheMarkOnlyAfterAWrite) {
    EXPECT_TRUE(FontNeedsPath());
    gm::GraphicData().ImageModified = true;
    // The folder does not exist, so the write fails; the modified mark and the missing path must
    // stay as they were.
    EXPECT_THROW(SaveFontDocumentAs(folder_.File("no/folder/A.PTN")), EStreamError);
    EXPECT_TRUE(gm::GraphicData().ImageModified);
    EXPECT_TRUE(FontNeedsPath());

    const std::string path = folder_.File("A.PTN");
    SaveFontDocumentAs(path);
    EXPECT_FALSE(gm::GraphicData().ImageModified);
    EXPECT_FALSE(FontNeedsPath());
    EXPECT_EQ(gm::GraphicData().DocumentName, path);
    // The file holds one 16 x 24 glyph plus the two reserved blocks, each 2 bytes a row over 24
    // rows: 6 + 3 * 48 = 150 bytes.
    EXPECT_EQ(TTempFolder::Read(path).size(), 6u + 3u * 2u * 24u);

    // Pixel (15, 23) is the lowest bit of the last row's second byte, which is the file's final
    // byte, hence 0x01.
    Ink(*Frames().Item(0), 15, 23);
    gm::GraphicData().ImageModified = true;
    SaveFontDocument();
    EXPECT_FALSE(gm::GraphicData().ImageModified);
    EXPECT_EQ(TTempFolder::Read(path).back(), 0x01);
}

TEST(GlyphStrip, SmallGlyphsGetDoubleCells) {
    struct Case {
        // The 16 x 31 glyph gets doubled cells while the 16 x 32 one does not. For these 16-wide
        // cases the change lies between heights 31 and 32.
        int w, h, cw, ch;
    } cases[] = {{8, 16, 16, 32}, {5, 7, 10, 14}, {16, 31, 32, 62}, {16, 32, 16, 32}, {32, 64, 32, 64}};
    for (const Case& c : cases) {
        int cw = 0, ch = 0;
        GlyphCellSize(c.w, c.h, cw, ch);
        EXPECT_EQ(cw, c.cw) << c.w << "x" << c.h;
        EXPECT_EQ(ch, c.ch) << c.w << "x" << c.h;
    }
}

}  // namespace
