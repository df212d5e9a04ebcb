// A message whose animation names a picture the sign cannot open (a FIFO
// in its folder): the player leaves the animation out each time the
// message plays, and goes on playing and listening instead of ending.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "model/animation.h"
#include "model/frame.h"

TEST(UnreadableAnimationPictureTest, ThePlayerLeavesTheAnimationOutAndGoesOn) {
  interop_test::RunningPlayer player(SIGN_FONT_DIR);
  ASSERT_TRUE(player.Listening()) << player.Output();
  interop_test::HostFolder host;
  ASSERT_FALSE(host.Path().empty());

  // MOVE.ANI: one step through the first picture of BAD.CX4, which the PC
  // does not have, so that the sign looks for it in its own folder.
  ANIMA animation;
  animation.tag = kAnimaExternalTag;
  animation.fileName = host.Path() + "MOVE.ANI";
  CAN step;
  step.baseName = "BAD";
  step.path = "BAD.CX4";
  step.firstPicture = 1;
  step.lastPicture = 1;
  step.endX = 40;
  step.hStep = 1;
  ASSERT_EQ(animation.AddStep(step), 1);
  EXPECT_EQ(WriteAnimationFile(animation.fileName, animation).size(), 1u);

  // ANIM.S8B plays the animation; a command file beside the sign plays it
  // a thousand times from the next start.
  const TProgramData saved = ProgramData();
  ProgramData().SignWidth = interop_test::kSignWidth;
  ProgramData().SignLines = interop_test::kSignLines;
  ProgramData().RowHeight = 8;
  EMessageDocument& doc = MessageDocument();
  doc.Clear();
  doc.animations.Add(std::make_unique<ANIMA>(animation));
  auto played = std::make_unique<EFrame>(interop_test::kSignWidth, interop_test::kSignLines);
  played->type = kFrameAnimation;
  played->message.SetTexts({231, 0, 1, 10, 10, 13}, {13});
  doc.frames.push_back(std::move(played));
  SaveMessageFile(player.Folder() + "Movie/ANIM.S8B", TLinkSettings());
  doc.Clear();
  ProgramData() = saved;
  std::filesystem::copy_file(animation.fileName, player.Folder() + "Animations/MOVE.ANI");
  ASSERT_EQ(mkfifo((player.Folder() + "BAD.CX4").c_str(), 0600), 0);
  const std::string name = "ANIM.S8B";
  std::string commands = {5, static_cast<char>(name.size()), 0, 0, 0};
  commands += name + std::string{static_cast<char>(1000 & 0xFF), static_cast<char>(1000 >> 8), 0, 0};
  std::ofstream(player.Folder() + "control.cmd", std::ios::binary) << commands;

  player.Restart();
  ASSERT_TRUE(player.Listening()) << player.Output();
  // The message plays (and the animation is left out) twice over.
  const auto skips = [&] {
    const std::string text = player.Output();
    const size_t first = text.find("[File Error..., Skip]");
    return first != std::string::npos && text.find("[File Error..., Skip]", first + 1) != std::string::npos;
  };
  ASSERT_TRUE(interop_test::WaitFor(skips)) << player.Output();
  interop_test::PlayerConnection pc(player.Port());
  ASSERT_TRUE(pc.Connect()) << player.Output();
  EXPECT_EQ(pc.WaitForPlaying(name, 10000), name) << player.Output();
}
