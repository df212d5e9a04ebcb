#include "model/back_logo_list.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/palettes.h"
#include "model/program_data.h"
#include "temp_folder.h"

namespace {

constexpr TColor kAmber = 0x009FDB;

// A .CX4 file whose picture i is (i + 1) x 2 pixels of plane value v.
std::string WriteCx4(const TTempFolder& dir, const std::string& name, int pictures, uint32_t v = 3) {
    std::vector<TImagePicture> list;
    for (int i = 0; i < pictures; ++i) {
        TImagePicture p;
        p.name = "P" + std::to_string(i);
        p.width = static_cast<uint16_t>(i + 1);
        p.height = 2;
        p.values.assign(p.width * 2u, v);
        list.push_back(p);
    }
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, list);
    return dir.Write(name, s.Bytes());
}

BFrameBackLogo Packed(uint16_t w, uint16_t h, const std::vector<uint8_t>& pixels) {
    BFrameBackLogo p;
    p.width = w;
    p.height = h;
    uLongf n = compressBound(pixels.size());
    p.data.resize(n);
    compress(p.data.data(), &n, pixels.data(), pixels.size());
    p.data.resize(n);
    p.size = static_cast<uint32_t>(n);
    return p;
}

// The box of pixels that are not black.
TRect Lit(const JBitmap& b) {
    TRect r{b.Width(), b.Height(), -1, -1};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != 0) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& dir) {
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~CurrentFolder() { (void)!chdir(old_.c_str()); }

private:
    std::string old_;
};

}  // namespace

TEST(BackLogoList, StreamGoldenBytesAndKindsFromNames) {
    TBackLogoList list;
    BFrameBackLogo pic;
    pic.width = 2;
    pic.height = 1;
    pic.size = 3;
    pic.data = {1, 2, 3};
    EXPECT_EQ(list.AddEntryWithPictures("/none/A.CX4", {&pic}), 0);  // copies kept
    EXPECT_EQ(list.AddEntryWithPictures("/none/V.AVI", {}), 1);
    EXPECT_EQ(list.AddEntryWithPictures("", {}), -1);
    TMemoryStream s;
    list.SaveToStream(s);
    std::vector<uint8_t> expected = {2, 0, 11, 0};
    for (char c : std::string("/none/A.CX4")) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {4, 1, 0, 2, 0, 1, 0, 3, 0, 0, 0, 1, 2, 3, 11, 0});
    for (char c : std::string("/none/V.AVI")) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {240, 0, 0});
    EXPECT_EQ(s.Bytes(), expected);

    // The kind byte read is ignored: an unknown extension reads as kind 0.
    TMemoryStream odd;
    odd.WriteU16(1);
    odd.WriteString16("clip.xyz");
    odd.WriteU8(240);
    odd.WriteU16(0);
    odd.SetPosition(0);
    list.LoadFromStream(odd);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Kind(0), 0);

    s.SetPosition(0);
    list.LoadFromStream(s);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Kind(1), cmVideo);
    EXPECT_EQ(list.FrameCount(0), 1);
}

TEST(BackLogoList, DamagedStreamsRaiseReadError) {
    const std::vector<std::vector<uint8_t>> cases = {
        {0xFF, 0xFF, 0, 0},                                // entry count past the end
        {1, 0, 1, 0, 'A', 4, 0xFF, 0x7F},                  // picture count past the end
        {1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0xFF, 0, 0, 0, 1},  // packed size past the end
    };
    for (const auto& bytes : cases) {
        TMemoryStream s(bytes);
        TBackLogoList list;
        EXPECT_THROW(list.LoadFromStream(s), EReadError);
    }
}

TEST(BackLogoList, AddFileReusesEntriesAndEmptiedSlots) {
    TTempFolder dir;
    const std::string a = WriteCx4(dir, "A.CX4", 5);
    const std::string b = WriteCx4(dir, "B.CX4", 2);
    TBackLogoList list;
    EXPECT_EQ(list.AddFile(a), 0);
    EXPECT_EQ(list.AddFile(b), 1);
    EXPECT_EQ(list.FrameCount(0), 5);
    EXPECT_EQ(list.FrameCount(kNoBackLogo), 0);
    EXPECT_EQ(list.FrameCount(99), 0);

    // The same file again re-reads it into its own entry.
    WriteCx4(dir, "A.CX4", 3);
    EXPECT_EQ(list.AddFile(a), 0);
    EXPECT_EQ(list.FrameCount(0), 3);

    list.ClearEntry(0);
    EXPECT_EQ(list.Name(0), "");
    EXPECT_EQ(list.AddFile(dir.File("C.CX4")), 0);  // missing: the slot is named, no pictures
    EXPECT_EQ(list.FrameCount(0), 0);
    EXPECT_EQ(list.Count(), 2);

    // Pictures are kept as indices of the entry's colour table.
    std::vector<const BFrameBackLogo*> pictures;
    list.GetEntryPictures(1, pictures);
    ASSERT_EQ(pictures.size(), 2u);
    std::vector<uint8_t> raw(4);
    uLongf n = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &n, pictures[1]->data.data(), pictures[1]->size), Z_OK);
    EXPECT_EQ(raw, std::vector<uint8_t>(4, 9));  // amber, entry 9 of the .CX4 table
}

TEST(BackLogoList, PictureNumberWrapsAndPositionsPlaceIt) {
    TTempFolder dir;
    TBackLogoList list;
    const uint16_t index = list.AddFile(WriteCx4(dir, "A.CX4", 5));
    TBitmap shown;
    list.DrawPictureToBitmap(shown, index, 7);  // picture 2 of 0..4
    EXPECT_EQ(shown.Width(), 3);
    EXPECT_EQ(shown.GetPixel(0, 0), kAmber);

    struct Case {
        int position;
        TRect box;
    } cases[] = {{0, {0, 2, 3, 4}}, {1, {3, 2, 6, 4}}, {2, {7, 2, 10, 4}}, {3, {3, 0, 6, 2}},
                 {4, {3, 4, 6, 6}}, {5, {0, 0, 10, 6}}, {9, {10, 6, -1, -1}}};
    for (const Case& c : cases) {
        JBitmap target;
        target.SetSize(10, 6);
        target.Fill(0);
        list.DrawPicture(target, index, 2, c.position);
        const TRect r = Lit(target);
        EXPECT_EQ(r.Left, c.box.Left) << c.position;
        EXPECT_EQ(r.Top, c.box.Top) << c.position;
        EXPECT_EQ(r.Right, c.box.Right) << c.position;
        EXPECT_EQ(r.Bottom, c.box.Bottom) << c.position;
    }
}

TEST(BackLogoList, AStretchedPictureTakesTheRowsAndColumnsTheSignTakes) {
    // A 64 x 64 picture over an 80 x 16 target: the sign walks both spans
    // end to end, so its first and last rows and columns are shown, row 60
    // is not, and some columns are shown twice (column 2, not column 0).
    struct Case {
        bool row;  // a lit row, else a lit column
        int at;
        int first, last;  // the lit rows or columns of the target; -1 none
    } cases[] = {{true, 0, 0, 0},    {true, 13, 3, 3},   {true, 60, -1, -1}, {true, 63, 15, 15},
                 {false, 0, 0, 0},   {false, 2, 2, 3},   {false, 63, 79, 79}};
    for (const Case& c : cases) {
        TTempFolder dir;
        TImagePicture p;
        p.name = "BOX";
        p.width = 64;
        p.height = 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) p.values.push_back((c.row ? y : x) == c.at ? 3u : 0u);
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {p});
        TBackLogoList list;
        const uint16_t index = list.AddFile(dir.Write("BOX.CX4", s.Bytes()));
        JBitmap target;
        target.SetSize(80, 16);
        target.Fill(0);
        list.DrawPicture(target, index, 0, 5);
        const TRect r = Lit(target);
        // Nothing lit leaves the box at its start values.
        const int first = c.first < 0 ? (c.row ? 16 : 80) : c.first, end = c.first < 0 ? -1 : c.last + 1;
        EXPECT_EQ(c.row ? r.Top : r.Left, first) << (c.row ? "row " : "column ") << c.at;
        EXPECT_EQ(c.row ? r.Bottom : r.Right, end) << (c.row ? "row " : "column ") << c.at;
    }
}

TEST(BackLogoList, TinyAndUnpackablePictures) {
    // One pixel packs to more than a few bytes; it must survive anyway.
    TBackLogoList list;
    BFrameBackLogo one = Packed(1, 1, {9});
    EXPECT_GT(one.size, 2u);
    BFrameBackLogo bad = one;
    bad.width = 2;  // unpacks to fewer bytes than its size
    static_cast<void>(list.AddEntryWithPictures("/none/T.CX4", {&one, &bad}));
    JBitmap target;
    target.SetSize(3, 3);
    target.Fill(0);
    list.DrawPicture(target, 0, 0, 1);
    EXPECT_EQ(target.GetPixel(1, 1), kAmber);
    target.Fill(0);
    list.DrawPicture(target, 0, 1, 1);
    EXPECT_EQ(Lit(target).Right, -1);
}

TEST(BackLogoList, DamagedSizesDoNotGrowTheUnpackBuffer) {
    // A picture from a damaged file that claims far more pixels than its
    // few packed bytes can hold is refused before any buffer is sized.
    BFrameBackLogo liar = Packed(1, 1, {3});
    liar.width = 4000;
    liar.height = 4000;
    std::vector<uint8_t> buffer;
    JBitmap out;
    EXPECT_FALSE(TBackLogoList::UnpackPicture(liar, cmTrueColourPicture, out, buffer));
    EXPECT_LT(buffer.size(), 1024u * 1024u);
    EXPECT_EQ(out.Width(), 0);
}

TEST(BackLogoList, ExportWritesCode99Or100WithLogoNames) {
    TTempFolder dir, out;
    TBackLogoList list;
    list.AddFile(WriteCx4(dir, "A.CX4", 2));
    TImagePicture p;
    p.name = "X";
    p.width = 2;
    p.height = 1;
    p.values = {0x0000FF, 0x123456};
    TMemoryStream cxt;
    WriteImageFile(cxt, kImageTrueColour, {p});
    list.AddFile(dir.Write("T.CXT", cxt.Bytes()));
    ASSERT_EQ(list.Kind(1), cmTrueColourPicture);

    // The files are where they were: the export copies them as they are.
    EXPECT_EQ(list.EntrySourceFile(0), dir.File("A.CX4"));
    EXPECT_EQ(list.EntrySourceFile(1), dir.File("T.CXT"));
    // Rebuilt from the pictures, for a file that is nowhere; nothing is
    // written anywhere, the current folder least of all.
    CurrentFolder here(out.Path());
    auto bytes = list.RebuildEntryFile(0);
    ASSERT_EQ(bytes.size(), 128u + (14 + 2) + (14 + 4));
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 99);
    EXPECT_EQ(std::string(bytes.begin() + 128, bytes.begin() + 136), "LOGO0000");
    EXPECT_EQ(std::string(bytes.begin() + 144, bytes.begin() + 152), "LOGO0001");
    EXPECT_EQ(bytes[142] ^ kScrambleKeys[0], 9);
    EXPECT_EQ(bytes[140], 2);  // plane size = width x height

    bytes = list.RebuildEntryFile(1);
    ASSERT_EQ(bytes.size(), 128u + 14 + 8);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 100);
    const uint8_t first[4] = {0xFF, 0, 0, 0}, second[4] = {0x56, 0x34, 0x12, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bytes[142 + i] ^ kScrambleKeys[0], first[i]);
        EXPECT_EQ(bytes[146 + i] ^ kScrambleKeys[0], second[i]);
    }

    // A picture too large for the 16-bit plane size is not exported.
    std::vector<uint8_t> big(300 * 300, 1);
    BFrameBackLogo huge = Packed(300, 300, big);
    TBackLogoList large;
    static_cast<void>(large.AddEntryWithPictures("/none/BIG.CX9", {&huge}));
    EXPECT_TRUE(large.RebuildEntryFile(0).empty());
    EXPECT_EQ(large.EntrySourceFile(0), "");
    EXPECT_TRUE(ListFolder(out.Path()).empty());
}

// A picture of every value of its file kind, one pixel each: as a back
// logo it shows the colours the composer's picture reader gives, and its
// one-byte pixels index the 16-entry .CX4 and .CX9 tables, as the sign
// reads them.
TEST(BackLogoList, EveryPictureKindShowsTheReadersColours) {
    const TProgramData saved = ProgramData();
    struct Case {
        const char* name;
        uint16_t kind;
        uint32_t values;  // the picture's values are 0 .. values - 1
        std::vector<uint8_t> indexes;  // expected packed bytes, when given
    } cases[] = {
        {"A.CX4", kImagePlanes2Scrambled, 4, {8, 10, 12, 9}},
        {"A.CX9", kImagePlanes4Scrambled, 16, {0, 10, 2, 3, 2, 10, 6, 7, 1, 9, 5, 11, 3, 11, 7, 15}},
        {"A.CXR", kImageIndexed, 256, {}},
        {"A.CXR4", kImageIndexed, 256, {}},
        {"A.CRGB", kImageIndexed, 256, {}},
        {"A.CXY4", kImageIndexed, 256, {}},
    };
    for (int sign : {255, 4, 9}) {
        ProgramData().SignColorMode = sign;
        for (const Case& c : cases) {
            TTempFolder dir;
            TImagePicture p;
            p.name = "ALL";
            p.width = static_cast<uint16_t>(c.values);
            p.height = 1;
            for (uint32_t v = 0; v < c.values; ++v) p.values.push_back(v);
            TMemoryStream s;
            WriteImageFile(s, c.kind, {p});
            const std::string path = dir.Write(c.name, s.Bytes());
            TBackLogoList list;
            const uint16_t index = list.AddFile(path);
            TBitmap shown;
            list.DrawPictureToBitmap(shown, index, 0);
            ELogoFile file(path);
            const TBitmap& read = *file.GetPictureBitmap(file.UsePictureByNumber(0));
            ASSERT_EQ(shown.Width(), static_cast<int>(c.values)) << c.name;
            for (int x = 0; x < shown.Width(); ++x)
                EXPECT_EQ(shown.GetPixel(x, 0), read.GetPixel(x, 0)) << c.name << " value " << x << " sign " << sign;
            if (c.indexes.empty()) continue;
            std::vector<const BFrameBackLogo*> pictures;
            list.GetEntryPictures(index, pictures);
            ASSERT_EQ(pictures.size(), 1u);
            std::vector<uint8_t> raw(c.values);
            uLongf n = raw.size();
            ASSERT_EQ(uncompress(raw.data(), &n, pictures[0]->data.data(), pictures[0]->size), Z_OK);
            EXPECT_EQ(raw, c.indexes) << c.name;
        }
    }
    ProgramData() = saved;
}

// On a sign of yellow LEDs the red of four-colour pictures is yellow, on
// the face of the back logo as in the picture.
TEST(BackLogoList, YellowSignsShowFourColourRedAsYellow) {
    const TProgramData saved = ProgramData();
    TTempFolder dir;
    const std::string path = WriteCx4(dir, "R.CX4", 1, 2);  // red
    for (bool yellow : {false, true}) {
        ProgramData().YellowMono = yellow;
        TBackLogoList list;
        TBitmap shown;
        list.DrawPictureToBitmap(shown, list.AddFile(path), 0);
        EXPECT_EQ(shown.GetPixel(0, 0), yellow ? TColor(0x00E8FF) : TColor(0x3800FF));
        EXPECT_EQ(PaletteCX4()[12], yellow ? PaletteCX4()[14] : TColor(0x3800FF));
    }
    ProgramData() = saved;
}

TEST(BackLogoList, VideosThatCannotBeOpenedCountNoFrames) {
    TTempFolder dir;
    const std::string clip = dir.Write("clip.avi", {0, 1, 2});
    TBackLogoList list;
    const uint16_t index = list.AddFile(clip);
    EXPECT_EQ(list.Kind(index), cmVideo);
    EXPECT_EQ(list.FrameCount(index), 0);
    EXPECT_EQ(list.GetVideoPlayer(clip), list.GetVideoPlayer("/elsewhere/clip.avi"));
    JBitmap target;
    target.SetSize(4, 4);
    target.Fill(0x0000FF);
    list.DrawPicture(target, index, 3, 1);
    EXPECT_EQ(target.GetPixel(2, 2), 0x0000FFu);
    EXPECT_EQ(list.EntrySourceFile(index), clip);
    EXPECT_TRUE(list.RebuildEntryFile(index).empty());
    TMemoryStream s;
    list.SaveToStream(s);
    EXPECT_EQ(s.Size(), 2 + 2 + static_cast<int64_t>(clip.size()) + 1 + 2);
}

TEST(BackLogoList, MovedFilesAreFoundAndRelocated) {
    TTempFolder dir;
    WriteCx4(dir, "A.CX4", 1);
    TBackLogoList list;
    BFrameBackLogo one = Packed(1, 1, {3});
    static_cast<void>(list.AddEntryWithPictures("/old/place/A.CX4", {&one}));
    static_cast<void>(list.AddEntryWithPictures("/old/place/GONE.CX4", {&one}));
    EXPECT_EQ(list.ResolveEntryPath(1), "/old/place/GONE.CX4");

    const TProgramData saved = ProgramData();
    ProgramData().CurrentFileName = dir.File("msg.S8B");
    EXPECT_EQ(list.ResolveEntryPath(0), dir.File("A.CX4"));
    ProgramData() = saved;

    EXPECT_TRUE(list.HasMovedFiles(dir.Path()));
    list.RelocateFiles(dir.Path());
    EXPECT_EQ(list.Name(0), dir.File("A.CX4"));
    EXPECT_EQ(list.Name(1), "/old/place/GONE.CX4");
    EXPECT_FALSE(list.HasMovedFiles(dir.Path()));

    // At an open only a picture whose own file is gone is looked for
    // beside the message.
    TTempFolder own;
    WriteCx4(own, "A.CX4", 2);
    TBackLogoList opened;
    static_cast<void>(opened.AddEntryWithPictures(own.File("A.CX4"), {&one}));
    static_cast<void>(opened.AddEntryWithPictures("/old/place/A.CX4", {&one}));
    opened.RelocateMissingFiles(dir.Path());
    EXPECT_EQ(opened.Name(0), own.File("A.CX4"));
    EXPECT_EQ(opened.Name(1), dir.File("A.CX4"));
}
