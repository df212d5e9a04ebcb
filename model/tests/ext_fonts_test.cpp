// The external-font list: its stream, loading, moving glyphs between lists
// and the fall-backs to the built-in font.
#include "model/ext_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exceptions.h"
#include "base/report.h"
#include "base/stream.h"
#include "model/tests/sign_font_support.h"

namespace {

class ExtFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.File("ExtFont"));
        SavePtnFontFile(dir.File("FONT1.PTN"), MakeTestFont(5, 8));
        SavePtnFontFile(dir.File("ExtFont/WIDE.PTN"), MakeTestFont(12, 10));
        SavePtnFontFile(dir.File("ExtFont/TALL.PTN"), MakeTestFont(3, 20));
        builtIn = std::make_shared<const TPtnFont>(MakeTestFont(5, 8));
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back(caption + ": " + text);
        });
    }
    void TearDown() override { SetReportHandler(nullptr); }

    ExtFontManager Make() { return ExtFontManager(dir.File("ExtFont/"), ExtFontItem::FromFont("", builtIn)); }
    static TMemoryStream List(const std::vector<std::string>& names) {
        TMemoryStream s;
        s.WriteU32(static_cast<uint32_t>(names.size()));
        for (const auto& n : names) s.WriteString16(n);
        s.SetPosition(0);
        return s;
    }

    TTempFolder dir;
    std::shared_ptr<const TPtnFont> builtIn;
    std::vector<std::string> messages;
};

TEST_F(ExtFontsTest, ListStreamHasCountAndNames) {
    ExtFontManager m = Make();
    EXPECT_EQ(m.AddFont("WIDE.PTN"), 1);
    EXPECT_EQ(m.IndexOfOrAdd("TALL.PTN"), 2);
    EXPECT_EQ(m.IndexOfOrAdd("WIDE.PTN"), 1);
    EXPECT_EQ(m.IndexOf("wide.ptn"), -1);
    TMemoryStream s;
    m.SaveToStream(s);
    EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{2, 0, 0, 0, 8, 0, 'W', 'I', 'D', 'E', '.', 'P', 'T', 'N',
                                               8, 0, 'T', 'A', 'L', 'L', '.', 'P', 'T', 'N'}));
    ExtFontItem wide = m.GetFont(1);
    EXPECT_EQ(wide.width, 12);
    EXPECT_EQ(wide.height, 10);
    EXPECT_EQ(wide.glyphSize, 20);
    // An empty list still stores its count.
    ExtFontManager empty = Make();
    TMemoryStream none;
    empty.SaveToStream(none);
    EXPECT_EQ(none.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(ExtFontsTest, ReloadingMovesGlyphsOfNamesAlreadyHeld) {
    ExtFontManager m = Make();
    static_cast<void>(m.AddFont("WIDE.PTN"));
    static_cast<void>(m.AddFont("TALL.PTN"));
    const TPtnFont* wideGlyphs = m.GetFont(1).font.get();
    // The files are gone: a name already in the list must not be read again.
    std::filesystem::remove(dir.File("ExtFont/WIDE.PTN"));
    TMemoryStream s = List({"WIDE.PTN", "WIDE.PTN"});
    m.LoadFromStream(s);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.GetFont(1).font.get(), wideGlyphs);
    // The second entry of the same name finds no glyphs: the built-in font.
    EXPECT_FALSE(m.Item(2).HasData());
    EXPECT_EQ(m.GetFont(2).width, 5);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExtFontsTest, MissingAndDamagedFontsFallBack) {
    ExtFontManager m = Make();
    EXPECT_EQ(m.AddFont("NONE.PTN"), 0);
    // A list naming a missing font reads FONT1.PTN of the program folder under that name.
    TMemoryStream s = List({"NONE.PTN", "BAD.PTN", "../FONT1.PTN"});
    std::vector<uint8_t> bad = {148, 0, 8, 0};
    dir.Write("ExtFont/BAD.PTN", bad);
    m.LoadFromStream(s);
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(messages.at(0), "ERROR: NONE.PTN is not exist, use FONT1.PTN instead");
    EXPECT_EQ(m.Item(1).name, "NONE.PTN");
    EXPECT_EQ(m.Item(1).width, 5);
    // A damaged file is refused with a clear message; its cells use item 0.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[1].find("BAD.PTN"), std::string::npos);
    EXPECT_FALSE(m.Item(2).HasData());
    EXPECT_EQ(m.GetFont(2).font, builtIn);
    // A name with folders is looked for inside the font folder only.
    EXPECT_EQ(messages[2], "ERROR: ../FONT1.PTN is not exist, use FONT1.PTN instead");
    // Indexes outside the list give item 0.
    EXPECT_EQ(m.GetFont(-1).font, builtIn);
    EXPECT_EQ(m.GetFont(99).font, builtIn);
}

TEST_F(ExtFontsTest, ListsThatCannotBeThereAreRefusedWithoutChange) {
    ExtFontManager m = Make();
    static_cast<void>(m.AddFont("WIDE.PTN"));
    std::vector<std::vector<uint8_t>> bad = {
        {1, 0},                                 // count cut short
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 0},         // count past the bytes
        {1, 0, 0, 0, 9, 0, 'W'},                // name cut short
    };
    for (const auto& bytes : bad) {
        TMemoryStream s(bytes);
        EXPECT_THROW(m.LoadFromStream(s), EReadError);
        EXPECT_EQ(m.Count(), 2);
        EXPECT_TRUE(m.Item(1).HasData());
    }
    m.Clear();
    EXPECT_EQ(m.Count(), 1);
}

}  // namespace
