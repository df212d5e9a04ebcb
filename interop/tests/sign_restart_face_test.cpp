// A default message the PC sent shows on the sign's face after the
// information screen at every start of the player, not only at the first:
// the start-up check of the default message never leaves the information
// screen playing under the default message's name.
#include <gtest/gtest.h>

#include <string>

#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "interop/tests/sign_face.h"
#include "model/ptn_font.h"

TEST(SignRestartFaceTest, TheDefaultMessageSentEarlierShowsAfterEveryStart) {
  interop_test::RunningPlayer player(SIGN_FONT_DIR);
  ASSERT_TRUE(player.Listening()) << player.Output();
  interop_test::HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
  ASSERT_GT(font.width, 0);

  // "DEF" in font 1, red on black, as the sign's default message.
  const std::string text = "DEF";
  const std::string code = {3, 1, 16, 0, 0, 0, 0, static_cast<char>(0xFF), 0, 0, 0};
  const std::string message = host.Path() + "__DEF__.S8B";
  interop_test::SavePcMessage(message, interop_test::kSignWidth, interop_test::kSignLines, "", "", code + text);
  {
    interop_test::PlayerConnection pc(player.Port());
    ASSERT_TRUE(pc.Connect()) << player.Output();
    ASSERT_EQ(pc.Engine().SendFile(message, "__DEF__.S8B"), 0) << pc.ErrorText() << "\n" << player.Output();
  }
  const auto shows = [&] {
    return interop_test::FaceShows(interop_test::ReadMirror(player.Mirror()), font, text);
  };
  ASSERT_TRUE(interop_test::WaitFor(shows)) << player.Output();

  for (const char* start : {"second start", "third start"}) {
    SCOPED_TRACE(start);
    player.Restart();
    ASSERT_TRUE(player.Listening()) << player.Output();
    // The information screen takes the face first, then the default
    // message comes back.
    ASSERT_TRUE(interop_test::WaitFor([&] { return !shows(); })) << player.Output();
    EXPECT_TRUE(interop_test::WaitFor(shows)) << player.Output();
  }
}
