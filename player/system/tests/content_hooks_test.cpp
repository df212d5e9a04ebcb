// Control codes 246 and 247 reach the message model: the sign font is
// built again for the new colour flag, and a new size sets the geometry
// and the sign-information record.
#include <gtest/gtest.h>

#include <string>

#include "player/content/message_model.h"
#include "player/content/sign_info.h"
#include "player/render/font.h"
#include "player/system/content_hooks.h"
#include "player/system/control_commands.h"
#include "player/system/process_content.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

// A 1-glyph .PTN font of 8 x 8.
std::string TinyFont() {
  std::string b = {'\x94', 0, 8, 0, 8, 0};
  b.append(3 * 8, '\x80');
  return b;
}

class ContentHooksTest : public ScheduleFixture {
 protected:
  void Run(const Bytes& b) {
    folder_.Write("control.cmd", b.str());
    // Only the hooks the run needs besides the content ones are stubbed; brightness comes back
    // unchanged.
    ControlHooks hooks;
    hooks.SaveSettings = [] {};
    hooks.SetBrightness = [](int32_t v) { return v; };
    // known_ is a fixture member, so the summary carries over from one Run to the next.
    AddContentHooks(hooks, settings_, known_, program_.c_str());
    EControlProcessor p(Manager(), settings_, hooks);
    p.ProcessControlFile();
  }
  SignInfoSummary known_;
  // Drops the font and resets the geometry to (128, 4, 8), so no later test sees what this one
  // set.
  void TearDown() override {
    ReleaseSignFont();
    SetPlayerGeometry(128, 4, 8);
    ScheduleFixture::TearDown();
  }
};

TEST_F(ContentHooksTest, SignTypeRebuildsTheFontAndSizeRefreshesTheGeometry) {
  // Every name gets the same tiny font, so the sign type finds its file whichever name it picks.
  for (const char* name : {"FONT1.PTN", "FONT2.PTN", "FONT3.PTN", "FONT4.PTN", "FONT5.PTN", "FONT1P7.PTN",
                           "FONT2P7.PTN", "FONT9P7.PTN", "FONT64.PTN"})
    folder_.Write(name, TinyFont());
  // 0x10000 must give colour flag 1, and 256 must give 0.
  Run(Bytes().U8(246).I32(0x10000));
  ASSERT_NE(SignFont(), nullptr);
  EXPECT_EQ(SignFont()->ColourFlag(), 1);
  Run(Bytes().U8(246).I32(256));
  ASSERT_NE(SignFont(), nullptr);
  EXPECT_EQ(SignFont()->ColourFlag(), 0);

  Run(Bytes().U8(247).I32(160).I32(3));
  EXPECT_EQ(PlayerGeometry().Columns, 160);
  EXPECT_EQ(PlayerGeometry().Rows, 3);
  EXPECT_EQ(InfoU32(ProcessSignInfo(), kInfoWidth), 160u);
  // The sign-information height is in pixels: 3 rows × 8 = 24.
  EXPECT_EQ(InfoU32(ProcessSignInfo(), kInfoHeight), 24u);
}

TEST_F(ContentHooksTest, AFontThatCannotBeBuiltLeavesNoFont) {
  // No font files are written here, so the build fails and no font is left.
  Run(Bytes().U8(246).I32(256));
  EXPECT_EQ(SignFont(), nullptr);
}

}  // namespace
