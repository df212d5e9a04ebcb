/*
 * Checks that CollectEffectPictures reads a saved message file back into one picture per effect
 * letter, with step pictures gathered only when asked for. The test builds a one-frame message,
 * saves it, then clears the document so only the file on disk can supply the pictures.
 */
#include "preview/testsupport/effect_pictures.h"

#include <gtest/gtest.h>

#include "model/message_file.h"
#include "model/tests/temp_folder.h"
#include "preview/tests/simulator_fixture.h"

namespace {

TEST_F(SimulatorTest, EffectPicturesOfAMessageFile) {
    AddFrame({{"AB", "I0w1t0"}});
    TTempFolder temp;
    const std::string path = temp.File("FAMILY.S8B");
    SaveMessageFile(path, TLinkSettings{});
    MessageDocument().Clear();
    std::vector<TEffectPicture> pictures;
    ASSERT_TRUE(CollectEffectPictures(path, pictures));
    // One picture per letter of the effect string "I0w1t0": I, w and t.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].letter, 'I');
    EXPECT_EQ(pictures[2].letter, 't');
    EXPECT_EQ(pictures[0].width, 32);
    // 32 columns times 16 rows of packed pixels.
    EXPECT_EQ(pictures[0].pixels.size(), 32u * 16u);
    // A picture counts as lit when any pixel is non-zero.
    auto lit = [](const TEffectPicture& p) {
        for (uint32_t px : p.pixels)
            if (px != 0) return true;
        return false;
    };
    EXPECT_TRUE(lit(pictures[0]));
    EXPECT_TRUE(lit(pictures[1]));
    EXPECT_FALSE(lit(pictures[2])) << "the travel out leaves the sign dark";
    EXPECT_TRUE(pictures[0].steps.empty()) << "pictures on the way only when asked for";

    // Asked for: every picture the frame-in showed once, ending on its last.
    std::vector<TEffectPicture> stepped;
    ASSERT_TRUE(CollectEffectPictures(path, stepped, 1, true));
    ASSERT_EQ(stepped.size(), 3u);
    const auto& steps = stepped[0].steps;
    ASSERT_GT(steps.size(), 16u) << "the window moves one column a step, past half the area";
    // No step repeats the one before it.
    for (size_t k = 1; k < steps.size(); ++k) EXPECT_NE(steps[k], steps[k - 1]) << k;
    EXPECT_EQ(steps.back(), stepped[0].pixels);
    EXPECT_EQ(stepped[2].steps.back(), stepped[2].pixels);
    // A missing file yields false.
    EXPECT_FALSE(CollectEffectPictures(temp.File("MISSING.S8B"), pictures));
}

}  // namespace
