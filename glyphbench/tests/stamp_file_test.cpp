// Stamp files read under the font editor's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "glyphbench/stamp_file.h"
#include "glyphbench/tests/font_fixture.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "model/image_format.h"

using namespace gb;

namespace {

class StampFile : public FontDocumentTest {
protected:
    void SetUp() override {
        FontDocumentTest::SetUp();
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages_.push_back(caption + ": " + text);
        });
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        FontDocumentTest::TearDown();
    }
    std::string Write(const std::string& name, uint16_t code, const TImagePicture& picture) {
        const std::string path = folder_.File(name);
        TFileStream stream(path, fmCreate);
        WriteImageFile(stream, code, {picture});
        return path;
    }
    static TImagePicture Picture(uint16_t w, uint16_t h, std::vector<uint32_t> values) {
        TImagePicture p;
        p.name = "STAMP";
        p.width = w;
        p.height = h;
        p.values = std::move(values);
        return p;
    }
    std::vector<std::string> messages_;
};

TEST_F(StampFile, TwoPlanePicturesShowTheFourColours) {
    const std::string path = Write("S.CX4", kImagePlanes2Scrambled, Picture(4, 1, {0, 1, 2, 3}));
    std::vector<TBitmap32> pictures;
    ASSERT_TRUE(ReadStampPictures(path, pictures));
    ASSERT_EQ(pictures.size(), 1u);
    const gm::TColourTable& four = gm::FourColourTable();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pictures[0].Pixel(x, 0), Color32(four[x])) << x;
    EXPECT_TRUE(messages_.empty());
}

TEST_F(StampFile, TrueColourAndHugePlanesAreRefused) {
    std::vector<TBitmap32> pictures;
    EXPECT_FALSE(ReadStampPictures(Write("T.CX4", kImageTrueColour, Picture(1, 1, {0x0000FF})), pictures));
    EXPECT_TRUE(pictures.empty());
    // 256 x 1024 pixels in two planes: a plane of 32768 bytes.
    const std::string big = Write("B.CX4", kImagePlanes2, Picture(256, 1024, std::vector<uint32_t>(256 * 1024, 2)));
    EXPECT_FALSE(ReadStampPictures(big, pictures));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "ERROR: " + folder_.File("T.CX4") + ": Wrong LOGO file format !");
    EXPECT_EQ(messages_[1], "ERROR: " + big + ": Wrong LOGO file format !");
    // One row less is within the limit.
    const std::string fits = Write("F.CX4", kImagePlanes2, Picture(256, 1023, std::vector<uint32_t>(256 * 1023, 2)));
    EXPECT_TRUE(ReadStampPictures(fits, pictures));
}

TEST_F(StampFile, BytePicturesReadThroughTheTwoColours) {
    // Whatever the extension's own table says of a code (in .CXY4 codes 1
    // to 15 are as dark as code 0, in .CXR code 1 is nearly black), code 0
    // is background and every other code ink.
    for (const char* name : {"P.CX4", "P.CXY4", "P.CXR", "P.CXX", "P.CRGB"}) {
        const std::string path = Write(name, kImageIndexed, Picture(6, 1, {0, 1, 2, 15, 16, 255}));
        std::vector<TBitmap32> pictures;
        ASSERT_TRUE(ReadStampPictures(path, pictures)) << name;
        ASSERT_EQ(pictures.size(), 1u) << name;
        EXPECT_EQ(pictures[0].Pixel(0, 0), kGlyphBackground) << name;
        for (int x = 1; x < 6; ++x) EXPECT_EQ(pictures[0].Pixel(x, 0), GlyphInkPixel()) << name << " " << x;
    }
}

// A file whose picture is cut short is named, and no stamp is taken from it.
TEST_F(StampFile, ADamagedFileIsNamedAndGivesNoStamps) {
    const std::string path = Write("Default.cx4", kImagePlanes2Scrambled, Picture(16, 16, std::vector<uint32_t>(256, 1)));
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    bytes.resize(bytes.size() - 20);
    WriteFileAtomic(path, bytes);
    std::vector<TBitmap32> pictures;
    EXPECT_FALSE(ReadStampPictures(path, pictures));
    EXPECT_TRUE(pictures.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind("ERROR: " + path + ": ", 0), 0u) << messages_[0];
}

// A file that ends inside the header of a record after its whole pictures
// is damaged: it is named, and no stamp is taken from it, as from a file
// too short for its own header or of an unknown kind.
TEST_F(StampFile, AFileCutInsideARecordHeaderIsNamedAndGivesNoStamps) {
    const std::string whole = Write("S.CX4", kImagePlanes2Scrambled, Picture(4, 1, {0, 1, 2, 3}));
    const std::vector<uint8_t> good = ReadWholeFile(whole);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* said;
    };
    std::vector<uint8_t> unknown(good.begin(), good.end());
    unknown[0] = 0x39;  // kind 12345
    unknown[1] = 0x30;
    std::vector<uint8_t> cutHeader = good;
    for (const char c : std::string("STAMP2\0\0\x04")) cutHeader.push_back(static_cast<uint8_t>(c));
    const Case cases[] = {
        {"cut inside the header of a second record", cutHeader, "bytes after its last picture"},
        {"cut inside the file's header", std::vector<uint8_t>(good.begin(), good.begin() + 1),
         "Wrong LOGO file format !"},
        {"of an unknown kind", unknown, "Wrong LOGO file format !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder_.File("CUT.CX4");
        WriteFileAtomic(path, c.bytes);
        messages_.clear();
        std::vector<TBitmap32> pictures;
        EXPECT_FALSE(ReadStampPictures(path, pictures));
        EXPECT_TRUE(pictures.empty());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].rfind("ERROR: " + path + ": ", 0), 0u) << messages_[0];
        EXPECT_NE(messages_[0].find(c.said), std::string::npos) << messages_[0];
    }
}

TEST_F(StampFile, AMissingFileIsToldOnce) {
    std::vector<TBitmap32> pictures;
    EXPECT_FALSE(ReadStampPictures(folder_.File("NONE.CX4"), pictures));
    EXPECT_EQ(messages_.size(), 1u);
}

}  // namespace

#include "glyphbench/default_stamps.h"

namespace {

// The shipped stamps read back as drawn: every picture in both files, in
// the four LED colours, on a black corner the stamp tool makes clear.
TEST_F(StampFile, TheDefaultStampsReadBackAsDrawn) {
    const std::vector<TBitmap32> drawn = DefaultStampPictures();
    ASSERT_EQ(drawn.size(), 8u);
    const gm::TColourTable& four = gm::FourColourTable();
    for (const TBitmap32& picture : drawn) {
        EXPECT_EQ(picture.Width(), 16);
        EXPECT_EQ(picture.Height(), 16);
        EXPECT_EQ(picture.Pixel(0, 15), Color32(four[0]));
        bool drawnSomething = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawnSomething = drawnSomething || picture.Pixel(x, y) != Color32(four[0]);
        EXPECT_TRUE(drawnSomething);
    }
    WriteDefaultStampFiles(folder_.Path());
    EXPECT_EQ(gm::GraphicData().ColorMode, gm::kModeMono);
    std::vector<TBitmap32> read;
    ASSERT_TRUE(ReadStampPictures(folder_.File("Default.cx4"), read));
    ASSERT_EQ(read.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(read[i].Pixel(x, y), drawn[i].Pixel(x, y)) << i << " " << x << "," << y;
    // The nine-colour file holds the same pictures.
    gm::ELogoFile nine(folder_.File("Default.cx9"));
    nine.IndexPictures();
    EXPECT_EQ(nine.Count(), 8);
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
