#include "graphicmaker/krm_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "model/tests/temp_folder.h"

namespace {

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    return v;
}

TEST(KrmHeaderKind, HeaderThenSourceXoredWithSeventeenByteKey) {
    TTempFolder dir;
    const std::vector<uint8_t> plain = Pattern(6801);
    const std::string out = dir.File("clip.KRM");
    ASSERT_EQ(ConvertToPlayerVideo(dir.Write("clip.avi", plain), out), 0);
    const std::vector<uint8_t> krm = TTempFolder::Read(out);
    ASSERT_EQ(krm.size(), 16u + plain.size());
    // "PLAVO VIDEO 1.0" and a NUL.
    const uint8_t header[16] = {'P', 'L', 'A', 'V', 'O', ' ', 'V', 'I', 'D', 'E', 'O', ' ', '1', '.', '0', 0};
    EXPECT_EQ(std::vector<uint8_t>(krm.begin(), krm.begin() + 16), std::vector<uint8_t>(header, header + 16));
    // The key's last byte is 0: source bytes 16, 33, 50 ... stay as they are.
    for (size_t k = 16; k < plain.size(); k += 17) ASSERT_EQ(krm[16 + k], plain[k]) << k;
    // Every key byte is printable; the 6801st byte starts the second block.
    for (size_t k = 0; k < plain.size(); ++k) {
        const uint8_t key = krm[16 + k] ^ plain[k];
        ASSERT_EQ(key, KrmHeaderKeyByte(static_cast<int64_t>(k) % 17)) << k;
        if (k % 17 != 16) {
            ASSERT_TRUE(key >= 0x20 && key < 0x7F) << k;
        }
    }
    EXPECT_EQ(krm[16 + 6800] ^ plain[6800], KrmHeaderKeyByte(0));
}

TEST(KrmHeaderKind, EmptySourceGivesTheHeaderAlone) {
    TTempFolder dir;
    const std::string out = dir.File("empty.KRM");
    ASSERT_EQ(ConvertToPlayerVideo(dir.Write("empty.avi", {}), out), 0);
    EXPECT_EQ(TTempFolder::Read(out).size(), 16u);
}

TEST(KrmHeaderKind, ErrorsAndOutputName) {
    TTempFolder dir;
    EXPECT_THROW(static_cast<void>(ConvertToPlayerVideo(dir.File("missing.avi"), dir.File("x.KRM"))), EFOpenError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.KRM")));
    // Converting a file onto itself would truncate it before it is read.
    const std::vector<uint8_t> plain = Pattern(500);
    const std::string same = dir.Write("same.KRM", plain);
    EXPECT_THROW(static_cast<void>(ConvertToPlayerVideo(same, same)), EFOpenError);
    EXPECT_EQ(TTempFolder::Read(same), plain);
    EXPECT_THROW(static_cast<void>(ConvertToPlayerVideo(same, dir.File("no/such/folder.KRM"))), EFOpenError);

    EXPECT_EQ(PlayerVideoOutputPath("/v/clip.avi", ""), "/v/clip.KRM");
    EXPECT_EQ(PlayerVideoOutputPath("/v/clip.avi", "/w/out.krm"), "/w/out.krm");
}

TEST(KrmAviKind, ChangesExactlyTheFirst65536Bytes) {
    TTempFolder dir;
    const std::vector<uint8_t> plain = Pattern(100000);
    const std::string out = dir.File("clip.krm");
    WriteScrambledVideoFile(dir.Write("clip.avi", plain), out);
    const std::vector<uint8_t> krm = TTempFolder::Read(out);
    ASSERT_EQ(krm.size(), plain.size());
    for (size_t i = 0; i < 65536; ++i) ASSERT_NE(krm[i], plain[i]) << i;
    EXPECT_TRUE(std::equal(krm.begin() + 65536, krm.end(), plain.begin() + 65536));

    // Restoring in chunks of 1, 7 or 4096 bytes from any start gives the
    // plain bytes back.
    for (int64_t chunk : {1, 7, 4096}) {
        for (int64_t start : {int64_t{0}, int64_t{3}, int64_t{65530}, int64_t{70000}}) {
            std::vector<uint8_t> got(krm.begin() + start, krm.end());
            for (int64_t at = 0; at < static_cast<int64_t>(got.size()); at += chunk)
                ScrambleKrmBytes(got.data() + at, std::min<int64_t>(chunk, static_cast<int64_t>(got.size()) - at),
                                 start + at);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), plain.begin() + start)) << chunk << " " << start;
        }
    }
}

TEST(KrmAviKind, ShortFileIsScrambledOverItsLengthAndDoesNotGrow) {
    TTempFolder dir;
    const std::vector<uint8_t> plain = Pattern(1000);
    const std::string out = dir.File("short.krm");
    WriteScrambledVideoFile(dir.Write("short.avi", plain), out);
    std::vector<uint8_t> krm = TTempFolder::Read(out);
    ASSERT_EQ(krm.size(), plain.size());
    ScrambleKrmBytes(krm.data(), static_cast<int64_t>(krm.size()), 0);
    EXPECT_EQ(krm, plain);
}

}  // namespace

namespace {

// The sign's player and the composer's reader restore with the same
// values: these masks pin them.
TEST(KrmAviKind, KeystreamValues) {
    const std::pair<int64_t, uint8_t> masks[] = {{0, 0x5E}, {1, 0x49}, {2, 0x3C}, {3, 0xF9}, {4, 0x68},
                                                 {5, 0x33}, {6, 0x53}, {7, 0x5D}, {1000, 0xB2}, {65535, 0x5E}};
    for (const auto& [position, mask] : masks) {
        uint8_t b = 0;
        ScrambleKrmBytes(&b, 1, position);
        EXPECT_EQ(b, mask) << position;
    }
    uint8_t b = 0;
    ScrambleKrmBytes(&b, 1, 65536);
    EXPECT_EQ(b, 0);
}

}  // namespace

namespace {

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A source that fails while it is read leaves an earlier output as it was,
// and no other file beside it; a whole one takes its place.
TEST(KrmAviKind, AFailedWriteLeavesTheEarlierOutputWhole) {
    TTempFolder dir;
    const std::vector<uint8_t> earlier = Pattern(500);
    const std::string out = dir.Write("clip.krm", earlier);
    // It opens, and its first read fails.
    const std::string unreadable = "/proc/self/mem";
    const std::vector<std::string> before = NamesIn(dir.Path());
    EXPECT_ANY_THROW(WriteScrambledVideoFile(unreadable, out));
    EXPECT_EQ(TTempFolder::Read(out), earlier);
    EXPECT_EQ(NamesIn(dir.Path()), before);

    WriteScrambledVideoFile(dir.Write("clip.avi", Pattern(700)), out);
    EXPECT_EQ(TTempFolder::Read(out).size(), 700u);
}

}  // namespace
