/*
 * Tests the sign-setup file and the geometry helpers. It covers the bytes BuildSignSetupFile
 * produces, and how ReadSignSetupFile answers line limits, out-of-range sizes, unknown colour
 * modes and cut-short files. It also checks that RewriteSignSetupHeader changes only the header
 * while replacing the file whole. The fixture writes SIGNCOMPOSER.DAT in a temporary folder; the
 * last tests check height rules, captions and logo speeds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "composer/settings/sign_setup.h"

namespace {

class SignSetupTest : public ::testing::Test {
protected:
    std::string Path() const { return dir_.path().toStdString() + "/SIGNCOMPOSER.DAT"; }
    void Write(const std::vector<uint8_t>& bytes) { WriteFileAtomic(Path(), bytes); }
    QTemporaryDir dir_;
};

TEST_F(SignSetupTest, FileBytesFollowTheLayout) {
    TSignGeometry g;
    // 0x0180 is 384 and appears as 0x80, 0x01 in the little-endian bytes.
    g.width = 0x0180;
    g.lines = 3;
    g.colorMode = 252;
    g.sevenRow = true;
    g.yellowMono = true;
    TSignSize size{96, 2, 253, 0, 0, 0};
    // 23 header bytes with the count 1 at byte 19, then the 12-byte record from byte 23.
    const std::vector<uint8_t> expected = {0x80, 0x01, 0, 0, 3, 0, 0, 0, 252, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                           1,    0,    0, 0, 96, 0, 0, 0, 2, 0, 0, 0, 253, 0, 0, 0};
    EXPECT_EQ(BuildSignSetupFile(g, {size}), expected);
}

TEST_F(SignSetupTest, TwentyFourLinesAreReadAndTwentyFiveRefused) {
    TSignGeometry g;
    g.lines = 24;
    Write(BuildSignSetupFile(g, {}));
    TSignGeometry read;
    std::vector<TSignSize> sizes;
    EXPECT_EQ(ReadSignSetupFile(Path(), read, sizes), kSetupReady);
    EXPECT_EQ(read.lines, 24);
    EXPECT_EQ(read.MessageFileExt(), ".S8X");

    g.lines = 25;
    Write(BuildSignSetupFile(g, {}));
    // The same geometry object is passed again, and the read resets it, so lines show the default
    // 2 rather than the 24 left from before.
    EXPECT_EQ(ReadSignSetupFile(Path(), read, sizes), kSetupTooManyLines);
    EXPECT_EQ(read.lines, 2);
}

// A size the composer cannot edit for, in the header or in the size table,
// makes the file damaged and is named; the geometry does not take it.
TEST_F(SignSetupTest, SizesOutsideTheEditorsRangeAreDamageNamed) {
    struct TCase {
        int32_t width, lines, tableWidth, tableLines;
        int32_t status;
        const char* named;
    };
    // In the header only a line count of 0 is damage, since more than 24 there has its own status;
    // in the table 25 lines count as damage. The last case holds the edges 1024 x 24 and 1 x 1,
    // which are taken.
    for (const TCase& c : {TCase{100000000, 2, 80, 2, kSetupDamaged, "width 100000000 (1 to 1024)"},
                           TCase{0, 2, 80, 2, kSetupDamaged, "width 0 (1 to 1024)"},
                           TCase{-8, 2, 80, 2, kSetupDamaged, "width -8 (1 to 1024)"},
                           TCase{80, 0, 80, 2, kSetupDamaged, "lines 0 (1 to 24)"},
                           TCase{80, 2, 2000, 2, kSetupDamaged, "width 2000 (1 to 1024)"},
                           TCase{80, 2, 80, 25, kSetupDamaged, "lines 25 (1 to 24)"},
                           TCase{1024, 24, 1, 1, kSetupReady, ""}}) {
        SCOPED_TRACE(c.named);
        TSignGeometry g;
        g.width = c.width;
        g.lines = c.lines;
        // The first record is always valid, so only the second one carries the case.
        Write(BuildSignSetupFile(g, {{96, 3, 253, 0, 0, 0}, {c.tableWidth, c.tableLines, 2, 0, 0, 0}}));
        TSignGeometry read;
        std::vector<TSignSize> sizes;
        std::string named;
        EXPECT_EQ(ReadSignSetupFile(Path(), read, sizes, &named), c.status);
        EXPECT_EQ(named, c.named);
        // Whatever the status, a refused width is never stored, so the geometry stays inside the
        // editor's range.
        EXPECT_GE(read.width, 1);
        EXPECT_LE(read.width, kMaxSignWidth);
        EXPECT_GE(read.lines, 1);
    }
}

// A count below zero and a colour mode that is none of a sign's, in the
// header or in the size table, make the file damaged and are named.
TEST_F(SignSetupTest, ANegativeCountOrAnUnknownColourModeIsDamageNamed) {
    TSignGeometry g;
    // The default header plus one record: byte 8 is the header's colour mode, bytes 19 to 22 hold
    // the count, and byte 31 is the record's colour mode.
    const std::vector<uint8_t> good = BuildSignSetupFile(g, {{96, 3, 253, 0, 0, 0}});
    const struct {
        const char* how;
        size_t at;          // the byte changed
        std::vector<uint8_t> bytes;
        const char* named;
    } rows[] = {
        {"count -1", 19, {0xFF, 0xFF, 0xFF, 0xFF}, "a count of -1 sizes"},
        {"colour mode 7", 8, {7}, "colour mode 7"},
        {"colour mode 0 in the table", 31, {0}, "colour mode 0"},
        {"colour mode 100 in the table", 31, {100}, "colour mode 100"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        std::vector<uint8_t> bytes = good;
        std::copy(row.bytes.begin(), row.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(row.at));
        Write(bytes);
        TSignGeometry read;
        std::vector<TSignSize> sizes;
        std::string named;
        EXPECT_EQ(ReadSignSetupFile(Path(), read, sizes, &named), kSetupDamaged);
        EXPECT_EQ(named, row.named);
    }
    // Every colour mode of a sign is taken.
    for (const int mode : {2, 4, 9, 249, 250, 251, 252, 253, 254, 255}) {
        g.colorMode = static_cast<uint8_t>(mode);
        Write(BuildSignSetupFile(g, {{96, 3, static_cast<uint8_t>(mode), 0, 0, 0}}));
        TSignGeometry read;
        std::vector<TSignSize> sizes;
        EXPECT_EQ(ReadSignSetupFile(Path(), read, sizes), kSetupReady) << mode;
    }
}

TEST_F(SignSetupTest, AFileEndingInsideTheSizeTableKeepsTheRecordsBefore) {
    TSignGeometry g;
    std::vector<TSignSize> sizes = {{80, 2, 2, 0, 0, 0}, {96, 3, 253, 1, 0, 0}, {128, 4, 255, 0, 0, 0}};
    std::vector<uint8_t> bytes = BuildSignSetupFile(g, sizes);
    // Three records end at byte 59; cutting 5 bytes leaves 7 of the third record, so two are kept.
    bytes.resize(bytes.size() - 5);
    Write(bytes);
    std::vector<TSignSize> read;
    TSignGeometry geometry;
    EXPECT_EQ(ReadSignSetupFile(Path(), geometry, read), kSetupDamaged);
    ASSERT_EQ(read.size(), 2u);
    // The second record has three seven-row lines, so its height is 21.
    EXPECT_EQ(read[1].MenuCaption(), "21 X 96  253 Colors");
    // Damage inside the header keeps what was read.
    Write({0x60, 0, 0, 0, 3});
    EXPECT_EQ(ReadSignSetupFile(Path(), geometry, read), kSetupDamaged);
    EXPECT_EQ(geometry.width, 96);
    EXPECT_EQ(geometry.lines, 2);
}

TEST_F(SignSetupTest, MissingFileRaises) {
    TSignGeometry g;
    std::vector<TSignSize> sizes;
    // Only the exception counts: there is no status to look at.
    EXPECT_THROW(static_cast<void>(ReadSignSetupFile(Path() + ".none", g, sizes)), EFOpenError);
}

TEST_F(SignSetupTest, RewritingTheHeaderKeepsTheReservedBytesAndSizes) {
    TSignGeometry g;
    std::vector<uint8_t> bytes = BuildSignSetupFile(g, {{80, 2, 2, 0, 0, 0}});
    // Byte 12 lies among the reserved bytes 11 to 18, so it must survive the rewrite.
    bytes[12] = 0xAB;
    Write(bytes);
    TSignGeometry now;
    now.width = 160;
    now.lines = 4;
    now.colorMode = 255;
    RewriteSignSetupHeader(Path(), now);
    std::vector<uint8_t> expected = bytes;
    const std::vector<uint8_t> header = BuildSignSetupFile(now, {});
    std::copy(header.begin(), header.begin() + 11, expected.begin());
    std::vector<uint8_t> got;
    {
        TSignGeometry r;
        std::vector<TSignSize> s;
        EXPECT_EQ(ReadSignSetupFile(Path(), r, s), kSetupReady);
        EXPECT_EQ(r.width, 160);
        ASSERT_EQ(s.size(), 1u);
    }
    FILE* f = std::fopen(Path().c_str(), "rb");
    // One byte more is asked for, so a file longer than expected shows up as a size mismatch.
    got.resize(expected.size() + 1);
    got.resize(std::fread(got.data(), 1, got.size(), f));
    std::fclose(f);
    EXPECT_EQ(got, expected);
}

// The header is never written into the file in place: a new file whole takes
// its place, so that a write that fails half-way leaves the old sign setup
// whole. A second name of the old file keeps its bytes; no file is left
// beside it.
TEST_F(SignSetupTest, RewritingTheHeaderReplacesTheFileWhole) {
    TSignGeometry g;
    const std::vector<uint8_t> before = BuildSignSetupFile(g, {{80, 2, 2, 0, 0, 0}});
    Write(before);
    const std::string held = dir_.path().toStdString() + "/held";
    // A hard link keeps the old file's data reachable; an in-place write would change it too.
    ASSERT_EQ(::link(Path().c_str(), held.c_str()), 0);
    TSignGeometry now;
    now.width = 160;
    now.lines = 4;
    RewriteSignSetupHeader(Path(), now);
    EXPECT_EQ(ReadWholeFile(held), before);
    EXPECT_NE(ReadWholeFile(Path()), before);
    // Only the file and its link remain, hidden files included, so no temporary file is left.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A file that is not there is not made.
    EXPECT_THROW(RewriteSignSetupHeader(Path() + ".none", now), EFOpenError);
    EXPECT_FALSE(FileExists(Path() + ".none"));
}

TEST(SignGeometry, FileHeightsBecomeLinesAndRows) {
    const struct {
        int height, lines, rows;
    } cases[] = {{14, 2, 7}, {16, 2, 8}, {56, 7, 8}, {7, 1, 7}, {192, 24, 8}};
    for (const auto& c : cases) {
        TSignGeometry g;
        AdoptGeometry(g, 253, 80, c.height);
        EXPECT_EQ(g.lines, c.lines) << c.height;
        EXPECT_EQ(g.rowHeight, c.rows) << c.height;
        EXPECT_EQ(g.sevenRow, c.rows == 7);
    }
    // 0 leaves the flag's 7; 12 wins over a clear flag.
    EXPECT_EQ(StartRowHeight(true, 0), 7);
    EXPECT_EQ(StartRowHeight(false, 12), 12);
}

TEST(SignGeometry, CaptionOfANewMessage) {
    TSignGeometry g;
    // The default geometry of 2 lines of 8 and width 80 gives [16X80]. The two spaces before it
    // come from the caption and SizeCaption.
    EXPECT_EQ(MainCaption("NEW.S8B", g, 1), "NEW.S8B - Nuvix Message Composer  [16X80] ");
    EXPECT_EQ(MainCaption("/m/a.S8B", g, 2), "a.S8B - Nuvix Message Composer  [16X80]  (2nd Schedule)");
}

TEST(BackLogoSpeed, IntervalsOfTheLogoTimer) {
    // Speed 3 gives 120 / 4 = 30 pictures a second, so 1000 / 30 = 33 ms; 255 gives (255 - 59) x
    // 1000.
    const std::pair<int, int> cases[] = {{0, 8}, {59, 500}, {60, 1000}, {61, 2000}, {255, 196000}, {3, 33}};
    for (const auto& [speed, ms] : cases) EXPECT_EQ(BackLogoInterval(static_cast<uint8_t>(speed)), ms) << speed;
}

TEST(BackLogoSpeed, PositionsAndLabels) {
    EXPECT_EQ(SpeedAtPosition(0), 69);
    EXPECT_EQ(SpeedAtPosition(19), 3);
    EXPECT_EQ(SpeedAtPosition(25), 3);
    for (int p = 0; p < 20; ++p) EXPECT_EQ(PositionOfSpeed(SpeedAtPosition(p)), p);
    EXPECT_EQ(PositionOfSpeed(100), 0);
    EXPECT_EQ(SpeedLabel(60), "1");
    EXPECT_EQ(SpeedLabel(3), "30");
    EXPECT_EQ(SpeedLabel(59), "2");
    EXPECT_EQ(SpeedLabel(69), "1/10");
}

}  // namespace
