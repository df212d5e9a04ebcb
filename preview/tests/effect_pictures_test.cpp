#include "preview/effect_pictures.h"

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
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].letter, 'I');
    EXPECT_EQ(pictures[2].letter, 't');
    EXPECT_EQ(pictures[0].width, 32);
    EXPECT_EQ(pictures[0].pixels.size(), 32u * 16u);
    auto lit = [](const TEffectPicture& p) {
        for (uint32_t px : p.pixels)
            if (px != 0) return true;
        return false;
    };
    EXPECT_TRUE(lit(pictures[0]));
    EXPECT_TRUE(lit(pictures[1]));
    EXPECT_FALSE(lit(pictures[2])) << "the travel out leaves the sign dark";
    EXPECT_FALSE(CollectEffectPictures(temp.File("MISSING.S8B"), pictures));
}

}  // namespace
