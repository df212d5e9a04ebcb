/*
 * Tests reading, decoding and writing sign picture files through ELogoFile, ELogoFile32 and
 * WriteImageFile. A file is 128 header bytes with a kind code in byte 0, followed by picture
 * records. Each record holds an 8-byte name, then width, height and plane size as 16-bit
 * little-endian values, then the picture data. Tests put file bytes into the fixture's
 * source.files, made by hand or through AddFile, and open them by name. They take an entry with
 * UsePictureByName or UsePictureByNumber, then decode it with GetPictureBitmap and compare
 * colours. Failures are checked through status values, reported messages and the shared error
 * picture.
 */
#include "model/logo_file.h"

#include <gtest/gtest.h>

#include "logo_test_support.h"
#include "model/palettes.h"

namespace {

// A 3 x 2 picture "AB" of two-plane values 1 2 3 / 0 3 0, kind 94, built
// by hand from the layout: planes of one byte per row, plane 0 the high bit,
// plane 0 XOR 0x4E, plane 1 XOR 0x56.
std::vector<uint8_t> HandMadeCx4() {
    // The 128-byte header is all zero apart from kind code 94, which the reader takes as two
    // planes, scrambled.
    std::vector<uint8_t> f(128, 0);
    f[0] = 94;
    // Name "AB" padded to 8 bytes, then width 3, height 2 and plane size 2. Pixels are packed from
    // the top bit of each byte. Row 0 (1 2 3) has high bits 0 1 1, giving 0x60, and low bits 1 0
    // 1, giving 0xA0. Row 1 (0 3 0) gives 0x40 in both planes. Plane 0's two rows come before
    // plane 1's.
    const uint8_t record[] = {'A', 'B', 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 2, 0,
                              0x60 ^ 0x4E, 0x40 ^ 0x4E, 0xA0 ^ 0x56, 0x40 ^ 0x56};
    f.insert(f.end(), record, record + sizeof record);
    return f;
}

// Lists pixels row by row, left to right, for comparing whole pictures.
std::vector<TColor> Pixels(const TBitmap& b) {
    std::vector<TColor> v;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) v.push_back(b.GetPixel(x, y));
    return v;
}

// LED colours as TColor, red in the low byte.
constexpr TColor kBlack = 0x000000, kGreen = 0x00B800, kRed = 0x3800FF, kAmber = 0x009FDB;

using LogoFileTest = LogoFixture;

TEST_F(LogoFileTest, HandMadeTwoPlaneFileShowsTheFourLedColours) {
    source.files["C:\\LOGOS\\A.CX4"] = HandMadeCx4();
    ELogoFile f("C:\\LOGOS\\A.CX4");
    ASSERT_EQ(f.status, lfOk);
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.scrambled, 1);
    EXPECT_EQ(f.pictureCount, 1);
    // Entries are made as pictures are used, not in file order, so the first use gets entry 0.
    const int e = f.UsePictureByName("AB");
    ASSERT_EQ(e, 0);
    // The first record starts straight after the 128-byte header.
    EXPECT_EQ(f.entries[0].position, 128);
    const TBitmap* p = f.GetPictureBitmap(e);
    ASSERT_EQ(p->Width(), 3);
    ASSERT_EQ(p->Height(), 2);
    // Values 1, 2, 3 and 0 read as green, red, amber and black.
    EXPECT_EQ(Pixels(*p), (std::vector<TColor>{kGreen, kRed, kAmber, kBlack, kAmber, kBlack}));

    // Our writer produces exactly these bytes.
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, {{"AB", 3, 2, {1, 2, 3, 0, 3, 0}}});
    EXPECT_EQ(s.Bytes(), HandMadeCx4());
}

TEST_F(LogoFileTest, LitMonochromePixelReadsAsRed) {
    // In monochrome, the lit code is plane value 2, the same value that reads as red in a
    // two-plane picture.
    const uint32_t lit = PlaneValueForColourCode(cmMonochrome, 1);
    EXPECT_EQ(lit, 2u);
    AddFile("M.CX4", kImagePlanes2Scrambled, {{"MONO", 2, 1, {lit, PlaneValueForColourCode(cmMonochrome, 0)}}});
    ELogoFile f("M.CX4");
    const TBitmap* p = f.GetPictureBitmap(f.UsePictureByNumber(0));
    EXPECT_EQ(Pixels(*p), (std::vector<TColor>{kRed, kBlack}));
}

TEST_F(LogoFileTest, EveryKindRoundTripsThroughWriterAndReader) {
    std::vector<uint32_t> nineCodes;
    for (uint32_t c = 0; c < 9; ++c) nineCodes.push_back(PlaneValueForColourCode(cmNineColour, c));
    const std::vector<TColor> nineColours = {0x000000, 0x3800B6, 0x3800FF, 0x207100, 0x00BA00,
                                             0x00A1DE, 0x00BADE, 0x00D2DE, 0x00FFFF};
    struct Case {
        uint16_t code;
        std::string name;
        uint16_t w, h;
        std::vector<uint32_t> values;
        std::vector<TColor> colours;
    };
    // Each case pairs stored values with the colours they must decode to. The 9-wide cases need
    // one bit more than a byte per plane row.
    const std::vector<Case> cases = {
        {kImagePlanes2, "P.CX4", 2, 2, {0, 1, 2, 3}, {kBlack, kGreen, kRed, kAmber}},
        {kImagePlanes2Scrambled, "S.CX4", 9, 1, {3, 0, 0, 0, 0, 0, 0, 0, 1}, {kAmber, 0, 0, 0, 0, 0, 0, 0, kGreen}},
        {kImagePlanes4, "P.CX9", 3, 3, nineCodes, nineColours},
        {kImagePlanes4Scrambled, "S.CX9", 9, 1, nineCodes, nineColours},
        {kImageIndexed, "I.CRGB", 2, 2, {0xE0, 0x1C, 0x03, 227}, {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FE}},
        {kImageTrueColour, "T.CXT", 3, 1, {0x123456, 0xFFFFFF, 0x010B6F}, {0x123456, 0xFFFFFF, 0x010B6F}},
    };
    for (const Case& c : cases) {
        // A 1 x 1 picture is placed ahead, so PIC is the second record and must be found by name.
        AddFile(c.name, c.code, {{"FIRST", 1, 1, {0}}, {"PIC", c.w, c.h, c.values}});
        ELogoFile f(c.name);
        ASSERT_EQ(f.status, lfOk) << c.name;
        EXPECT_EQ(f.pictureCount, 2) << c.name;
        const int e = f.UsePictureByName("PIC");
        ASSERT_EQ(e, 0) << c.name;
        const TBitmap* p = f.GetPictureBitmap(e);
        ASSERT_EQ(p->Width(), c.w) << c.name;
        EXPECT_EQ(Pixels(*p), c.colours) << c.name;
    }
}

TEST_F(LogoFileTest, SevenRowSignDropsTheLastStoredRow) {
    // A picture of 2 x 8 values, zero except the first pixel of rows 6 and 7.
    std::vector<uint32_t> values(2 * 8, 0);
    values[6 * 2] = 1;   // row 6 green
    values[7 * 2] = 3;   // row 7 amber, never shown
    AddFile("R.CX4", kImagePlanes2Scrambled, {{"ROWS", 2, 8, values}});
    // On a seven-row sign, the entry's height becomes 7 and the stored row 7 is never decoded.
    ProgramData().SevenRowSign = true;
    ELogoFile f("R.CX4");
    const int e = f.UsePictureByName("ROWS");
    EXPECT_EQ(f.entries[e].height, 7);
    const TBitmap* p = f.GetPictureBitmap(e);
    ASSERT_EQ(p->Height(), 7);
    EXPECT_EQ(p->GetPixel(0, 6), kGreen);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(p->GetPixel(0, y), kBlack);
}

TEST_F(LogoFileTest, RedAndYellowSignsReduceDecodedPictures) {
    AddFile("T.CXT", kImageTrueColour, {{"C", 1, 1, {0x30A0C0}}});
    // The reduction follows the colour mode in force when GetPictureBitmap runs, so changing the
    // mode after the entry was taken changes the next result.
    ProgramData().SignColorMode = cmRed256;
    ELogoFile f("T.CXT");
    const int e = f.UsePictureByNumber(0);
    EXPECT_EQ(f.GetPictureBitmap(e)->GetPixel(0, 0), 0x0000C0u);
    ProgramData().SignColorMode = cmYellow256;
    EXPECT_EQ(f.GetPictureBitmap(e)->GetPixel(0, 0), 0x00C0C0u);
}

TEST_F(LogoFileTest, UnknownNameGivesAPlaceholderThatDecodesAsTheErrorPicture) {
    AddFile("A.CX4", kImagePlanes2Scrambled, {{"ONE", 1, 1, {1}}});
    ELogoFile f("A.CX4");
    // An unknown name still gets an entry: position -1, 16 x 16, plane size 32 and one use.
    // Decoding it returns the shared ErrorPicture, not a copy.
    const int e = f.UsePictureByName("NOSUCH");
    ASSERT_GE(e, 0);
    const PictureEntry& entry = f.entries[e];
    EXPECT_EQ(entry.Name(), "NOSUCH");
    EXPECT_EQ(entry.position, -1);
    EXPECT_EQ(entry.width, 16);
    EXPECT_EQ(entry.height, 16);
    EXPECT_EQ(entry.planeSize, 32);
    EXPECT_EQ(entry.useCount, 1);
    const TBitmap* p = f.GetPictureBitmap(e);
    EXPECT_EQ(p, &ELogoFile::ErrorPicture());
    EXPECT_EQ(p->GetPixel(0, 0), kRed);
    EXPECT_EQ(p->GetPixel(5, 5), kRed);
    EXPECT_EQ(p->GetPixel(5, 6), kBlack);

    // The name is matched in its first 8 characters; a shorter name must
    // match whole.
    EXPECT_EQ(f.entries[f.UsePictureByName("ON")].position, -1);
    // Using a name a second time returns the same entry and adds one to its use count.
    const int one = f.UsePictureByName("ONE");
    EXPECT_EQ(f.entries[one].position, 128);
    EXPECT_EQ(f.UsePictureByName("ONE"), one);
    EXPECT_EQ(f.entries[one].useCount, 2);
}

TEST_F(LogoFileTest, FailuresAreReportedAndGiveTheErrorPicture) {
    {
        // A missing file gives lfNotFound, an error message and the error icon. Its entries still
        // work and decode as the error picture.
        ELogoFile missing("NOWHERE.CX4");
        EXPECT_EQ(missing.status, lfNotFound);
        EXPECT_TRUE(HasMessage("ERROR: NOWHERE.CX4 is not exist..."));
        EXPECT_EQ(icons.back(), TReportIcon::Error);
        const int e = missing.UsePictureByName("X");
        EXPECT_EQ(missing.entries[e].planeSize, 32);
        EXPECT_EQ(missing.GetPictureBitmap(e), &ELogoFile::ErrorPicture());
    }
    {
        std::vector<uint8_t> bad(140, 0);
        // Kind code 93 is refused as lfWrongKind and reported with the information icon.
        bad[0] = 93;
        source.files["BAD.CX4"] = bad;
        ELogoFile wrong("BAD.CX4");
        EXPECT_EQ(wrong.status, lfWrongKind);
        // The system's text, beside the name of the file it refused.
        EXPECT_TRUE(HasMessage("ERROR: BAD.CX4 Wrong LOGO file format !"));
        // The wrong kind is told with the information icon.
        EXPECT_EQ(icons.back(), TReportIcon::Information);
        // A file shorter than its 128-byte header is also refused as the wrong kind.
        source.files["SHORT.CX4"] = std::vector<uint8_t>{94, 0, 0};
        EXPECT_EQ(ELogoFile("SHORT.CX4").status, lfWrongKind);
    }
    {
        AddFile("A.CX4", kImagePlanes2Scrambled, {{"ONE", 1, 1, {1}}});
        ELogoFile f("A.CX4");
        f.UsePictureByNumber(0);
        // Asking for an entry that does not exist returns the error picture and sets status to
        // lfBadPicture; -1 does the same.
        EXPECT_EQ(f.GetPictureBitmap(5), &ELogoFile::ErrorPicture());
        EXPECT_EQ(f.status, lfBadPicture);
        EXPECT_EQ(f.GetPictureBitmap(-1), &ELogoFile::ErrorPicture());
    }
}

TEST_F(LogoFileTest, DamagedRecordsNeverReadOutsideTheFile) {
    // A picture that claims 100 x 2 pixels over a plane of 2 bytes, then a
    // record whose data runs past the end of the file.
    std::vector<uint8_t> f(128, 0);
    // BIG claims 100 x 2 pixels but has a plane of only 2 bytes. It is still indexed at 128, yet
    // decoding it gives the error picture. CUT's plane size of 8 runs past the 3 bytes left, so
    // the record is not counted and its name gets a placeholder.
    f[0] = 92;
    const uint8_t big[] = {'B', 'I', 'G', 0, 0, 0, 0, 0, 100, 0, 2, 0, 2, 0, 1, 2, 3, 4};
    const uint8_t cut[] = {'C', 'U', 'T', 0, 0, 0, 0, 0, 8, 0, 8, 0, 8, 0, 1, 2, 3};
    f.insert(f.end(), big, big + sizeof big);
    f.insert(f.end(), cut, cut + sizeof cut);
    source.files["D.CX4"] = f;
    ELogoFile file("D.CX4");
    EXPECT_EQ(file.pictureCount, 1);
    const int e = file.UsePictureByName("BIG");
    EXPECT_EQ(file.entries[e].position, 128);
    EXPECT_EQ(file.GetPictureBitmap(e), &ELogoFile::ErrorPicture());
    EXPECT_EQ(file.entries[file.UsePictureByName("CUT")].position, -1);

    // A true-colour picture larger than its plane size.
    std::vector<uint8_t> t(128, 0);
    t[0] = 100;
    // A 2 x 2 true-colour picture whose plane size is 1 decodes as the error picture.
    const uint8_t rec[] = {'T', 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 1, 0, 9, 9, 9, 9};
    t.insert(t.end(), rec, rec + sizeof rec);
    source.files["T.CXT"] = t;
    ELogoFile tc("T.CXT");
    EXPECT_EQ(tc.GetPictureBitmap(tc.UsePictureByNumber(0)), &ELogoFile::ErrorPicture());
}

// The reader says whether it read a file whole, and why not; a file of a
// good kind code but damaged is said once, naming the file, by the check
// every command that takes a picture file into a message goes through.
TEST_F(LogoFileTest, SaysWhetherItReadTheFileWhole) {
    TMemoryStream two;
    WriteImageFile(two, kImagePlanes2Scrambled, {{"ONE", 8, 2, std::vector<uint32_t>(16, 1)}, {"TWO", 8, 2, std::vector<uint32_t>(16, 2)}});
    const std::vector<uint8_t> good = two.Bytes();
    std::vector<uint8_t> larger = good;
    // Byte 128 + 8 is the low byte of the first record's width, just after its 8-byte name.
    larger[128 + 8] = 200;  // the first picture 200 wide over a plane of 2 bytes
    // One extra byte after the last record is reported as a third picture cut short.
    std::vector<uint8_t> junk = good;
    junk.push_back(7);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;  // a part of the reason; "" when whole
    };
    const std::vector<Case> cases{
        {"whole", good, ""},
        {"the last picture cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "picture 2 is cut short"},
        {"a picture larger than its data", larger, "picture 1 (ONE) is larger than its data"},
        {"bytes after the last picture", junk, "picture 3 is cut short"},
        {"only the header (a file of no picture, read whole)", std::vector<uint8_t>(good.begin(), good.begin() + 128), ""},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 64), "header"},
        {"a message's bytes", {0x95, 0x01, 0, 0, 0, 0}, "not a sign picture file"},
    };
    // The first logo file made looks once for the shipped error logo, with
    // a word of its own when the program folder lacks it: made here, that
    // word is no word of a case.
    { ELogoFile first(""); }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Finding "" always succeeds, so whole cases are told apart only by the next check, where
        // an empty reason means the file was read whole.
        EXPECT_NE(ImageFileDamage(c.bytes).find(c.why), std::string::npos) << ImageFileDamage(c.bytes);
        EXPECT_EQ(ImageFileDamage(c.bytes).empty(), std::string(c.why).empty());
        source.files["P.CX4"] = c.bytes;
        messages.clear();
        ELogoFile file("P.CX4");
        // PictureFileWhole must agree with ImageFileDamage. For a damaged file that still opened
        // as lfOk, it reports one message naming the file.
        EXPECT_EQ(PictureFileWhole(file), std::string(c.why).empty());
        if (std::string(c.why).empty()) {
            EXPECT_TRUE(messages.empty());
        } else if (file.status == lfOk) {
            EXPECT_EQ(messages, std::vector<std::string>{"ERROR: P.CX4 Wrong LOGO file format !"});
        }
    }
}

TEST_F(LogoFileTest, UseCountsAndTheTableLimit) {
    // An empty path gives an empty table with status lfOk. Each new name takes the next entry.
    ELogoFile f("");
    EXPECT_EQ(f.status, lfOk);
    const int a = f.UsePictureByName("A");
    f.UsePictureByName("B");
    EXPECT_EQ(f.UsedPictureCount(), 2);
    EXPECT_EQ(f.FindEntry("B"), 1);
    EXPECT_EQ(f.FindEntry(nullptr), -1);
    // A null name reserves the next entry, 2, without counting a use.
    EXPECT_EQ(f.UsePictureByName(nullptr), 2);  // reserved, no use entered
    EXPECT_EQ(f.UsedPictureCount(), 2);

    // RemoveCode clears the entry's name. A second call on the same entry throws Exception with
    // the text below and leaves the use count at -1.
    f.RemoveCode(a);
    EXPECT_EQ(f.entries[a].Name(), "");
    EXPECT_THROW(
        {
            try {
                f.RemoveCode(a);
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "ERROR in ELogoFile::RemoveCode");
                throw;
            }
        },
        Exception);
    EXPECT_EQ(f.entries[a].useCount, -1);

    ELogoFile full("");
    // Fills every entry of the table, after which a further name gets -1. Setting entry 7's use
    // count to 0 frees it, and ReserveEntry then returns 7.
    for (int i = 0; i < kPictureTableSize; ++i) ASSERT_EQ(full.UsePictureByName(std::to_string(i).c_str()), i);
    EXPECT_EQ(full.UsePictureByName("MORE"), -1);
    full.SetUseCount(7, 0);
    EXPECT_EQ(full.ReserveEntry(), 7);
}

// source.handedOut counts streams not yet returned. Setting the path the file already has opens no
// second stream, and the destructor returns the one it holds.
TEST_F(LogoFileTest, StreamsGoBackToTheSource) {
    AddFile("A.CX4", kImagePlanes2Scrambled, {{"ONE", 1, 1, {1}}});
    {
        ELogoFile f("A.CX4");
        EXPECT_EQ(source.handedOut, 1);
        f.SetPath("A.CX4");
        EXPECT_EQ(source.handedOut, 1);
    }
    EXPECT_EQ(source.handedOut, 0);
}

TEST_F(LogoFileTest, PictureFile32DecodesLedColours) {
    AddFile("A.CX4", kImagePlanes2Scrambled, {{"ONE", 4, 1, {0, 1, 2, 3}}, {"TWO", 1, 1, {2}}});
    std::vector<uint32_t> nine;
    for (uint32_t c = 0; c < 9; ++c) nine.push_back(PlaneValueForColourCode(cmNineColour, c));
    AddFile("N.CX9", kImagePlanes4, {{"NINE", 9, 1, nine}});
    AddFile("I.CRGB", kImageIndexed, {{"X", 1, 1, {1}}});

    // ELogoFile32 lists every record of the file, so entryCount is 2 before any use. GetPicture
    // decodes into 32-bit pixels of the same LED colours, and index 2 gives its own error picture.
    ELogoFile32 two("A.CX4");
    ASSERT_EQ(two.entryCount, 2);
    EXPECT_EQ(two.entries[1].Name(), "TWO");
    const TBitmap32* p = two.GetPicture(0);
    ASSERT_EQ(p->Width(), 4);
    EXPECT_EQ(p->Pixel(0, 0), Color32(kBlack));
    EXPECT_EQ(p->Pixel(1, 0), Color32(kGreen));
    EXPECT_EQ(p->Pixel(2, 0), Color32(kRed));
    EXPECT_EQ(p->Pixel(3, 0), Color32(kAmber));
    EXPECT_EQ(two.GetPicture(2), &ELogoFile32::ErrorPicture());

    // In nine-colour mode, each of the nine codes decodes to its NineColourPalette entry.
    ProgramData().SignColorMode = cmNineColour;
    ELogoFile32 n("N.CX9");
    const TBitmap32* q = n.GetPicture(0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(q->Pixel(i, 0), Color32(NineColourPalette()[i])) << i;

    ELogoFile32 indexed("I.CRGB");
    // The indexed kind is refused by ELogoFile32 and gives only the error picture.
    EXPECT_EQ(indexed.status, lfWrongKind);
    EXPECT_EQ(indexed.GetPicture(0), &ELogoFile32::ErrorPicture());
}

// The writer throws EWriteError for kind 97, for a 256 x 256 indexed picture, for a value count
// that does not match width times height, and for 256 pictures. 255 pictures are written.
TEST(ImageFormat, WriterRefusesPicturesTheFormatCannotHold) {
    TMemoryStream s;
    EXPECT_THROW(WriteImageFile(s, 97, {}), EWriteError);
    EXPECT_THROW(WriteImageFile(s, kImageIndexed, {{"BIG", 256, 256, std::vector<uint32_t>(65536, 0)}}), EWriteError);
    EXPECT_THROW(WriteImageFile(s, kImageIndexed, {{"ODD", 2, 2, {1}}}), EWriteError);
    EXPECT_THROW(WriteImageFile(s, kImageIndexed, std::vector<TImagePicture>(256, {"P", 1, 1, {0}})), EWriteError);
    EXPECT_NO_THROW(WriteImageFile(s, kImageIndexed, std::vector<TImagePicture>(255, {"P", 1, 1, {0}})));
}

}  // namespace
