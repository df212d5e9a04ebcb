/*
 * Checks that SaveImageFile and the ELogoFile reader agree on one byte layout. The layout is a
 * 128-byte header whose first two bytes hold a little-endian kind code, then per record an 8-byte
 * name, width, height and plane size, then the data. Expected files are built by hand with Header
 * and Record, compared byte for byte with what the document of the current colour mode saves, or
 * read back, often in another mode. Reader complaints reach the tests through the report handler,
 * which collects them as "caption: text" lines in messages.
 */
#include "graphicmaker/image_files.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "base/exceptions.h"
#include "base/report.h"
#include "base/text.h"
#include "base/stream.h"
#include "graphicmaker/tests/gm_fixture.h"
#include "model/tests/temp_folder.h"

using namespace gm;

namespace {

// The 128-byte header of a kind code.
std::vector<uint8_t> Header(uint16_t code) {
    // The header is all zero except its first two bytes, so only the kind code can change what the
    // reader decides from it.
    std::vector<uint8_t> h(128, 0);
    h[0] = static_cast<uint8_t>(code);
    h[1] = static_cast<uint8_t>(code >> 8);
    return h;
}

// A record header: 8 name bytes, width, height, plane size.
void Record(std::vector<uint8_t>& file, const std::string& name, uint16_t w, uint16_t h, uint16_t planeSize,
            std::vector<uint8_t> data) {
    // Names shorter than eight bytes are padded with zeros and longer ones are cut at eight,
    // matching the fixed name field of a record.
    for (size_t i = 0; i < 8; ++i) file.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    // Width, height and plane size are each written low byte first. Every record header is
    // therefore 8 + 6 = 14 bytes long.
    for (uint16_t v : {w, h, planeSize}) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    }
    // The data is appended unchanged, so the test itself applies any XOR masks the kind expects.
    file.insert(file.end(), data.begin(), data.end());
}

class ImageFiles : public GraphicModeTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so the colour mode and palettes exist before files are saved
        // or read.
        GraphicModeTest::SetUp();
        // Relative names given to the reader fall back to this temporary folder, as the fallback
        // case of ReaderRefusalsAndEmptyFiles shows.
        GraphicData().WorkingFolder = dir.Path();
        // Captures every report instead of showing it, so tests can count messages and match their
        // exact text.
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back(caption + ": " + text);
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        SetReportHandler(nullptr);
        GraphicModeTest::TearDown();
    }
    // Adds a frame of the document and returns it.
    ZolImage& NewFrame(int32_t w, int32_t h, const char* name = nullptr) {
        ZolImageList& doc = *GraphicData().Images;
        // AddNew gives the index of the new frame, and Item is read back through it so the
        // returned reference is the list's own frame.
        const int32_t i = doc.AddNew(w, h);
        if (name) doc.Item(i)->SetName(name);
        return *doc.Item(i);
    }
    std::vector<uint8_t> SaveAndRead(const std::string& name) {
        // SaveImageFile writes every frame of the document in the current colour mode, so
        // SaveAndRead checks all frames added so far.
        SaveImageFile(dir.File(name));
        return TTempFolder::Read(dir.File(name));
    }

    TTempFolder dir;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(ImageFiles, FourColourGoldenBytes) {
    ZolImage& f = NewFrame(9, 2, "AB");
    // With width 9 each row takes two bytes per plane and height 2 gives plane size 4. Pixel
    // (0,0), code 1, sets 0x80 in plane 1, row 0. Pixel (8,0), code 2, sets 0x80 in plane 0's
    // second byte of row 0. Pixel (1,1), code 3, sets 0x40 in both planes' row 1.
    f.Bitmap().SetPixel(0, 0, Px(0, 184, 0));    // code 1
    f.Bitmap().SetPixel(8, 0, Px(255, 0, 56));   // code 2, alone in the row's second byte
    f.Bitmap().SetPixel(1, 1, Px(219, 159, 0));  // code 3
    // Colour mode 4 saves as kind 94. Plane 0 bytes are XORed with 0x4E and plane 1 bytes with
    // 0x56.
    std::vector<uint8_t> expected = Header(94);
    // Plane 0 (bit 1): 00 80 / 40 00; plane 1 (bit 0): 80 00 / 40 00.
    Record(expected, "AB", 9, 2, 4,
           {0x00 ^ 0x4E, 0x80 ^ 0x4E, 0x40 ^ 0x4E, 0x00 ^ 0x4E, 0x80 ^ 0x56, 0x00 ^ 0x56, 0x40 ^ 0x56, 0x00 ^ 0x56});
    EXPECT_EQ(SaveAndRead("four.CX4"), expected);
}

TEST_F(ImageFiles, NineColourGoldenBytes) {
    UseMode(9);
    ZolImage& f = NewFrame(5, 1, "ABCDEFGH");
    const TColourTable& nine = NineColourTable();
    // Four planes hold code bits 3 down to 0, each XORed with its own mask. Codes 8, 15, 4 and 10
    // at pixels 0, 1, 2 and 4 give plane 0 0xC8 (pixels 0, 1, 4), plane 1 0x60 (pixels 1, 2),
    // plane 2 0x48 (pixels 1, 4) and plane 3 0x40 (pixel 1).
    f.Bitmap().SetPixel(0, 0, Color32(nine[1]));  // code 8
    f.Bitmap().SetPixel(1, 0, Color32(nine[8]));  // code 15
    f.Bitmap().SetPixel(2, 0, Color32(nine[3]));  // code 4
    f.Bitmap().SetPixel(4, 0, Color32(nine[2]));  // code 10
    std::vector<uint8_t> expected = Header(98);
    Record(expected, "ABCDEFGH", 5, 1, 1, {0xC8 ^ 0x4E, 0x60 ^ 0x56, 0x48 ^ 0x58, 0x40 ^ 0x21});
    EXPECT_EQ(SaveAndRead("nine.CX9"), expected);
}

TEST_F(ImageFiles, MonochromeGoldenBytesAndReadBackAsRed) {
    // Colour mode 2 shares kind 94 with mode 4. The red pixel is stored as code 2 (bit 1 in plane
    // 0), so read back in mode 4 it becomes the four-colour table's entry 2.
    UseMode(2);
    ZolImage& f = NewFrame(2, 1);
    f.Bitmap().SetPixel(0, 0, Px(255, 0, 56));
    std::vector<uint8_t> expected = Header(94);
    Record(expected, "LOGO0001", 2, 1, 1, {0x80 ^ 0x4E, 0x00 ^ 0x56});
    EXPECT_EQ(SaveAndRead("mono.CX4"), expected);

    UseMode(4);
    ELogoFile file(dir.File("mono.CX4"));
    ASSERT_EQ(file.Count(), 1);
    const TBitmap32* p = file.GetFrame(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Pixel(0, 0), Color32(FourColourTable()[2]));
    EXPECT_EQ(p->Pixel(1, 0), kBlack32);
}

TEST_F(ImageFiles, RedSixteenStoresLevelTimesSixteen) {
    // Mode 251 stores one byte per pixel, its level shifted left by four. Red 51 is level 3,
    // giving 48, and red 255 is level 15, giving 240. Both bytes use mask 0x4E.
    UseMode(251);
    ZolImage& f = NewFrame(2, 1);
    f.Bitmap().SetPixel(0, 0, Px(51, 0, 0));
    f.Bitmap().SetPixel(1, 0, Px(255, 0, 0));
    std::vector<uint8_t> expected = Header(99);
    Record(expected, "LOGO0001", 2, 1, 2, {48 ^ 0x4E, 240 ^ 0x4E});
    EXPECT_EQ(SaveAndRead("red.CXR4"), expected);
}

TEST_F(ImageFiles, TrueColourGoldenBytesAndExactRoundTrip) {
    UseMode(100);
    ZolImage& f = NewFrame(1, 1);
    // The pixel is stored as red, green, blue and a zero byte. Its alpha of 0x40 is dropped, so it
    // reads back opaque as 0xFF010203.
    f.Bitmap().SetPixel(0, 0, 0x40010203);  // alpha is not stored
    std::vector<uint8_t> expected = Header(100);
    Record(expected, "LOGO0001", 1, 1, 1, {1 ^ 0x4E, 2 ^ 0x4E, 3 ^ 0x4E, 0 ^ 0x4E});
    EXPECT_EQ(SaveAndRead("one.CXT"), expected);

    ZolImage& g = NewFrame(17, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 17; ++x) g.Bitmap().SetPixel(x, y, Px(x * 15, y * 80, (x * y * 37) & 255));
    SaveImageFile(dir.File("two.CXT"));
    ELogoFile file(dir.File("two.CXT"));
    ASSERT_EQ(file.Count(), 2);
    const TBitmap32* p = file.GetFrame(1);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Width(), 17);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 17; ++x) ASSERT_EQ(p->Pixel(x, y), g.Bitmap().Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(file.GetFrame(0)->Pixel(0, 0), 0xFF010203u);
}

TEST_F(ImageFiles, RoundTripPerPaletteMode) {
    // Each palette mode is saved under its own extension. Filling from palette entries means every
    // colour has an exact code, so the round trip must be lossless and keep the name.
    for (int32_t mode : {4, 9, 249, 252, 253, 254, 255}) {
        UseMode(mode);
        const TColourTable& pal = GraphicData().Palette;
        ZolImage& f = NewFrame(13, 5, "ROUND");
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                f.Bitmap().SetPixel(x, y, Color32(pal[static_cast<size_t>(x * 5 + y * 3) % pal.size()]));
        const std::string path = dir.File("round." + ImageFileExtension(mode));
        SaveImageFile(path);
        ELogoFile file(path);
        ASSERT_EQ(file.Count(), 1) << mode;
        EXPECT_STREQ(file.IndexEntry(0).name, "ROUND");
        const TBitmap32* p = file.GetFrame(0);
        ASSERT_TRUE(p);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(p->Pixel(x, y), f.Bitmap().Pixel(x, y)) << mode << " " << x;
    }
}

TEST_F(ImageFiles, TooLargeTrueColourFrameIsRefusedAndOldFileKept) {
    UseMode(100);
    NewFrame(300, 300);
    // The file exists beforehand with three known bytes, so the test can show a refused save
    // leaves it untouched.
    const std::string path = dir.Write("big.CXT", {1, 2, 3});
    // A 300 x 300 true-colour frame is refused with EWriteError before the old file is replaced.
    EXPECT_THROW(SaveImageFile(path), EWriteError);
    EXPECT_EQ(TTempFolder::Read(path), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ImageFiles, CodesAndExtensionsPerMode) {
    EXPECT_EQ(ImageFileCodeForMode(9, 9), 98);
    EXPECT_EQ(ImageFileCodeForMode(4, 4), 94);
    EXPECT_EQ(ImageFileCodeForMode(2, 2), 94);
    EXPECT_EQ(ImageFileCodeForMode(251, 256), 99);
    EXPECT_EQ(ImageFileCodeForMode(100, kNoPalette), 100);
    // Mode 250 has neither a kind code (0) nor an extension (empty), as the table below also
    // checks.
    EXPECT_EQ(ImageFileCodeForMode(250, 16), 0);
    const std::pair<int32_t, const char*> ext[] = {{2, "CX4"},    {4, "CX4"},    {9, "CX9"},  {249, "CXR"},
                                                   {252, "CXR"},  {251, "CXR4"}, {253, "CRGB"}, {254, "CXRG"},
                                                   {255, "CXX"},  {100, "CXT"},  {250, ""}};
    for (const auto& e : ext) EXPECT_EQ(ImageFileExtension(e.first), e.second) << e.first;

    UseMode(9);
    // In mode 9 the open filter accepts both extensions, since four-colour files can be read
    // there, while saving offers only the mode's own extension.
    EXPECT_EQ(OpenDialogFilter(), "Nuvix Graphic Creator files (*.CX4, *.CX9)|*.CX4;*.CX9");
    EXPECT_EQ(SaveDialogFilter(), "Nuvix Graphic Creator files (*.CX9)|*.CX9");
    UseMode(253);
    EXPECT_EQ(OpenDialogFilter(), "Nuvix Graphic Creator files (*.CRGB)|*.CRGB");
}

TEST_F(ImageFiles, ReaderRenamesDuplicateNames) {
    // Kind 92 is read without XOR masks, which Scrambled() confirms below. Each record takes 14
    // header bytes plus 2 data bytes, so the third starts at 128 + 2 * 16.
    std::vector<uint8_t> file = Header(92);
    for (const char* n : {"LOGO0001", "LOGO0001", "LOGO0002"}) Record(file, n, 8, 1, 1, {0, 0});
    ELogoFile logo(dir.Write("dup.CX4", file));
    ASSERT_EQ(logo.Count(), 3);
    // The second LOGO0001 is renamed to LOGO0002. That makes the third record's LOGO0002 clash in
    // turn, so it becomes LOGO0003.
    EXPECT_STREQ(logo.IndexEntry(1).name, "LOGO0002");
    EXPECT_STREQ(logo.IndexEntry(2).name, "LOGO0003");
    EXPECT_EQ(logo.IndexEntry(2).position, 128u + 2 * 16);
    EXPECT_FALSE(logo.Scrambled());
}

TEST_F(ImageFiles, ReaderRefusalsAndEmptyFiles) {
    // A header with no records is a valid empty file: no frames, no frame 0 and no message.
    ELogoFile headerOnly(dir.Write("h.CX4", Header(94)));
    EXPECT_EQ(headerOnly.Count(), 0);
    EXPECT_EQ(headerOnly.GetFrame(0), nullptr);
    EXPECT_TRUE(messages.empty());

    ELogoFile wrong(dir.Write("w.CX4", Header(93)));
    EXPECT_EQ(wrong.Count(), 0);
    // Both the unknown kind 93 and a one-byte file are refused with one message each, and the
    // first is matched word for word.
    ELogoFile tiny(dir.Write("t.CX4", {94}));
    EXPECT_EQ(tiny.Count(), 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "ERROR: Wrong LOGO file format !");

    messages.clear();
    ELogoFile missing("/nowhere/gone.CX4");
    EXPECT_EQ(missing.Count(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR: /nowhere/gone.CX4 not exist...");

    // A bare name falls back to the working folder's file of that name; a
    // path with its folder is read there only, and refused naming it.
    dir.Write("here.CX4", Header(94));
    messages.clear();
    ELogoFile fallback("here.CX4");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fallback.Problem().empty());
    // A path that names a folder is not retried in the working folder, even though here.CX4 exists
    // there.
    ELogoFile elsewhere("/nowhere/here.CX4");
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: /nowhere/here.CX4 not exist..."});
}

// A one-byte file whose codes the table of its extension has no colour
// for (written in another colour mode than its name says) is refused
// naming the file, not read as black pictures; codes the table holds read.
TEST_F(ImageFiles, OneByteCodesBeyondTheExtensionsTableAreRefused) {
    // Kind 99 holds one code byte per pixel. The extension chooses the table, so a code past that
    // table's end is refused when the frame is decoded. The index is still built with one record.
    const struct {
        const char* name;
        uint8_t code;
        bool refused;
    } cases[] = {
        {"four.CX4", 3, false}, {"four.CX4", 4, true},   {"nine.CX9", 8, false},
        {"nine.CX9", 9, true},  {"rgb.CRGB", 255, false}, {"any.CXX", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(c.code));
        std::vector<uint8_t> file = Header(99);
        Record(file, "P", 1, 1, 1, {uint8_t(c.code ^ 0x4E)});
        const std::string path = dir.Write(c.name, file);
        ELogoFile logo(path, false);
        ASSERT_EQ(logo.Count(), 1);
        if (c.refused) {
            try {
                logo.GetFrame(0);
                ADD_FAILURE() << "read";
            } catch (const EReadError& e) {
                // The error text must name the file so the user can tell which one was refused.
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        } else {
            EXPECT_NE(logo.GetFrame(0), nullptr);
        }
    }
}

TEST_F(ImageFiles, ReaderBoundsItsWork) {
    // More than 255 records: the index stops at 255.
    std::vector<uint8_t> many = Header(99);
    // Each record is 1 x 1 with one byte. 0x4E XORed with mask 0x4E gives code 0, so every record
    // is readable and only the count limit applies.
    for (int i = 0; i < 260; ++i) Record(many, Format("P%d", i), 1, 1, 1, {0x4E});
    ELogoFile m(dir.Write("many.CXX", many));
    EXPECT_EQ(m.Count(), 255);

    // A record cut short reads as an error when decoded; a size the data
    // cannot describe is refused before anything is allocated; height 0
    // gives an empty picture.
    std::vector<uint8_t> bad = Header(94);
    // Height 0 with plane size 0 describes no data, so it decodes to an empty picture rather than
    // an error.
    Record(bad, "FLAT", 8, 0, 0, {});
    // A 65535 x 65535 frame claims far more than two bytes of data, so it is refused before any
    // buffer is allocated.
    Record(bad, "HUGE", 65535, 65535, 2, {0, 0, 0, 0});
    // Plane size 4 needs at least 8 bytes for two planes, but the file ends after 3.
    Record(bad, "SHORT", 8, 4, 4, {1, 2, 3});
    ELogoFile b(dir.Write("bad.CX4", bad));
    ASSERT_EQ(b.Count(), 3);
    const TBitmap32* flat = b.GetFrame(0);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->Height(), 0);
    EXPECT_THROW(b.GetFrame(1), EReadError);
    EXPECT_THROW(b.GetFrame(2), EReadError);
}

TEST_F(ImageFiles, CrossModeReadingGivesDefinedColours) {
    // Two planes read in colour mode 9 keep their four colours.
    std::vector<uint8_t> two = Header(92);
    // Kind 92 is unmasked. 0x30 sets bit 1 for pixels 2 and 3, and 0x50 sets bit 0 for pixels 1
    // and 3, giving codes 0, 1, 2 and 3.
    Record(two, "T", 4, 1, 1, {0x30, 0x50});  // codes 0, 1, 2, 3
    const std::string cx4 = dir.Write("two.CX4", two);
    UseMode(9);
    ELogoFile a(cx4);
    const TBitmap32* p = a.GetFrame(0);
    const TColourTable& four = FourColourTable();
    EXPECT_EQ(p->Pixel(0, 0), Color32(four[0]));
    EXPECT_EQ(p->Pixel(1, 0), Color32(four[1]));
    EXPECT_EQ(p->Pixel(2, 0), Color32(four[2]));
    EXPECT_EQ(p->Pixel(3, 0), Color32(four[3]));

    // Four planes read in colour mode 4: codes 0..3 are the first four of
    // the nine colours, higher codes use the nine-colour table.
    std::vector<uint8_t> fourPlanes = Header(96);
    // Only plane 3 (bit 0) has pixels 0 and 1 set, so both start as code 1.
    Record(fourPlanes, "F", 2, 1, 1, {0x00, 0x00, 0x00, 0x80 | 0x40});  // codes 1, 1 ...
    // Offset 128 + 14 is the first data byte, plane 0, which holds bit 3. Setting 0x40 there makes
    // pixel 1 code 8 + 1 = 9.
    fourPlanes[128 + 14] = 0x40;  // ... pixel 1 gets code 9
    const std::string cx9 = dir.Write("four.CX9", fourPlanes);
    UseMode(4);
    ELogoFile b(cx9);
    const TBitmap32* q = b.GetFrame(0);
    const TColourTable& nine = NineColourTable();
    EXPECT_EQ(q->Pixel(0, 0), Color32(nine[1]));
    // Code 9 is beyond the nine-colour table's last index 8, and the test expects it to read as
    // entry 0.
    EXPECT_EQ(q->Pixel(1, 0), Color32(nine[0]));  // code 9 -> index 0
}

TEST_F(ImageFiles, PaletteForExtension) {
    UseMode(249);
    // The CXR palette depends on the current mode. Entry 10 carries green in mode 249 but not in
    // mode 252.
    EXPECT_EQ(PaletteForExtension("a.CXR")[10], Wc(10, 10, 0));
    UseMode(252);
    EXPECT_EQ(PaletteForExtension("a.CXR")[10], Wc(10, 0, 0));
    EXPECT_EQ(PaletteForExtension("a.CXY4")[0x31], Wc(51, 0, 51));
    EXPECT_EQ(PaletteForExtension("a.CX4").size(), 4u);
    EXPECT_EQ(PaletteForExtension("a.CXQ").size(), 256u);  // any other: the current palette
    UseMode(100);
    EXPECT_EQ(PaletteForExtension("a.CXX")[215], Wc(255, 255, 255));
}

// The extension is taken in upper case: a file written as "x.crgb" opens in
// another colour mode with the palette it was written in, as "x.CRGB" does.
TEST_F(ImageFiles, ALowerCaseExtensionReadsBackAsWritten) {
    // Each spelling is saved in mode 253 and read in mode 4. The colours come back unchanged only
    // if the reader chooses the palette from the upper-cased extension, not from the current mode.
    for (const char* name : {"x.crgb", "x.CRGB", "x.Crgb"}) {
        SCOPED_TRACE(name);
        UseMode(253);
        ZolImage& f = NewFrame(2, 1);
        f.Bitmap().SetPixel(0, 0, Px(255, 255, 255));
        f.Bitmap().SetPixel(1, 0, Px(0, 0, 255));
        SaveImageFile(dir.File(name));
        UseMode(4);
        ELogoFile file(dir.File(name));
        ASSERT_EQ(file.Count(), 1);
        const TBitmap32* q = file.GetFrame(0);
        EXPECT_EQ(q->Pixel(0, 0), Px(255, 255, 255));
        EXPECT_EQ(q->Pixel(1, 0), Px(0, 0, 255));
    }
    // No spelling may trigger a report.
    EXPECT_TRUE(messages.empty());
}


// A file of more records than a document holds: the first 255 are indexed
// and the rest counted, so that a reader can say what it left out.
TEST_F(ImageFiles, ReaderCountsTheRecordsAfterTheFirst255) {
    // Only records past the first 255 are counted as left out. 300 records leave 45 and 3 records
    // leave none.
    for (const auto& [records, indexed, leftOut] : {std::tuple{255, 255, 0}, std::tuple{256, 255, 1},
                                                     std::tuple{300, 255, 45}, std::tuple{3, 3, 0}}) {
        SCOPED_TRACE(records);
        std::vector<uint8_t> file = Header(92);
        for (int k = 0; k < records; ++k) Record(file, "P", 8, 1, 1, {0, 0});
        ELogoFile logo(dir.Write("many.CX4", file));
        EXPECT_EQ(logo.Count(), indexed);
        EXPECT_EQ(logo.RecordsLeftOut(), leftOut);
    }
    // A last record whose data is cut short is counted, as the indexed
    // ones; a header cut short is no record.
    std::vector<uint8_t> file = Header(92);
    for (int k = 0; k < 256; ++k) Record(file, "P", 8, 1, 1, {0, 0});
    // Dropping one byte cuts the last record's data, and it still counts as left out.
    file.resize(file.size() - 1);
    EXPECT_EQ(ELogoFile(dir.Write("cut.CX4", file)).RecordsLeftOut(), 1);
    // Three bytes in all are gone, which reaches into the last record's 14-byte header, so no
    // record is counted.
    file.resize(file.size() - 2);
    EXPECT_EQ(ELogoFile(dir.Write("cut.CX4", file)).RecordsLeftOut(), 0);
}
