// A message whose frame has a video back logo, made with the PC model and
// sent with its video by the transfer library to the running player: the
// player opens the video with its own reader and its face moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/running_player.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "preview/video_encoder.h"
#include "preview/video_player.h"
#include "signlink/command_file.h"

using namespace interop_test;

namespace {

// A message of one frame with no text and the video as its back logo,
// stretched over the sign and played from its first to its last frame.
// The PC's video reader counts the frames, as in the composer. The program
// data and document are put back afterwards; returns the frame count.
int SaveVideoMessage(const std::string& path, const std::string& video) {
  InstallVideoPlayer();
  const TProgramData saved = ProgramData();
  ProgramData().SignWidth = kSignWidth;
  ProgramData().SignLines = kSignLines;
  ProgramData().RowHeight = 8;
  EMessageDocument& doc = MessageDocument();
  doc.Clear();
  auto frame = std::make_unique<EFrame>(kSignWidth, kSignLines);
  frame->message.SetTexts({10, 10, 13}, {13});
  frame->backLogo = doc.backLogos.AddFile(video);
  const int frames = doc.backLogos.FrameCount(frame->backLogo);
  frame->logoPosition = 5;
  frame->firstPicture = 0;
  frame->lastPicture = static_cast<uint16_t>(frames > 0 ? frames - 1 : 0);
  doc.frames.push_back(std::move(frame));
  TLinkSettings link;
  link.internetIP = "127.0.0.1";
  link.useInternet = true;
  SaveMessageFile(path, link);
  doc.Clear();
  ProgramData() = saved;
  return frames;
}

// Pixels of the face that are not black.
int LitPixels(const MirrorPicture& face) {
  int lit = 0;
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x) lit += face.At(x, y) != 0;
  return lit;
}

// Once the face shows the video, two pictures of it a few frames apart
// differ (waits up to a minute); before is the first of the two.
bool FaceMoves(const RunningPlayer& player, MirrorPicture& before) {
  const uint64_t start = TickCountMs();
  while (TickCountMs() - start < 60000) {
    before = ReadMirror(player.Mirror());
    if (before.width != kSignWidth || LitPixels(before) < kSignWidth * kSignLines * 8 / 2) {
      SleepMs(100);
      continue;
    }
    // Five frames of the clip at 25 frames a second.
    SleepMs(200);
    const MirrorPicture after = ReadMirror(player.Mirror());
    if (after.width == kSignWidth && after.height == before.height && LitPixels(after) > 0 &&
        after.rgb != before.rgb)
      return true;
  }
  return false;
}

// A running player with a font folder and the host folder that sends to
// it.
class VideoBackLogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player.Listening());
    ASSERT_FALSE(host.Path().empty());
    WriteSchedulerIni(host.Path(), player.Port());
  }
  // ffmpeg's moving test picture, 25 frames a second, MPEG-4 part 2.
  void MakeClip(const std::string& path, const std::string& size, int seconds) {
    ASSERT_EQ(std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" + size +
                           ":rate=25:duration=" + std::to_string(seconds) + " -c:v mpeg4 -q:v 2 '" + path + "'")
                              .c_str()),
              0);
  }
  // Sends the message with a command file that plays it.
  void Send(const std::string& message) {
    TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());
    SleepMs(300);
    const std::string out = RunProbeFromHost(host.Path(), {"send", "0", message});
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();
  }
  RunningPlayer player{SIGN_FONT_DIR};
  HostFolder host;
};

}  // namespace

TEST_F(VideoBackLogoTest, SentVideoBackLogoMovesOnTheSignsFace) {

  // 4 s of ffmpeg's moving test picture at the sign's size, 25 frames a
  // second: the message plays again when the clip ends.
  const std::string video = host.Path() + "Moving.avi";
  ASSERT_NO_FATAL_FAILURE(MakeClip(video, "80x16", 4));
  const std::string message = host.Path() + "Video.S8B";
  ASSERT_EQ(SaveVideoMessage(message, video), 100);
  ASSERT_NO_FATAL_FAILURE(Send(message));

  MirrorPicture before;
  ASSERT_TRUE(FaceMoves(player, before)) << player.Output();
  EXPECT_EQ(before.height, kSignLines * 8);
  // The video went with the message, byte for byte, into the video folder.
  bool stored = false;
  for (const auto& entry : std::filesystem::directory_iterator(player.Folder() + "Video"))
    stored = stored || ReadWholeFile(entry.path().string()) == ReadWholeFile(video);
  EXPECT_TRUE(stored);
  EXPECT_EQ(player.Output().find("cannot be opened"), std::string::npos) << player.Output();
}

// A clip converted by the composer's video converter into the sign video
// kind (H.264 at the sign's size, its head scrambled) plays as a back logo
// on the running player.
TEST_F(VideoBackLogoTest, ConvertedClipPlaysAsBackLogo) {

  const std::string source = host.Path() + "clip.avi";
  ASSERT_NO_FATAL_FAILURE(MakeClip(source, "320x240", 4));
  const TProgramData saved = ProgramData();
  ProgramData().ProgramFolder = host.Path();
  int32_t width = kSignWidth, height = kSignLines * 8;
  ASSERT_TRUE(AdjustVideoSize(width, height));
  ASSERT_TRUE(ForceDirectories(host.Path() + "Convert"));
  const std::string converted = ChooseOutputPath(host.Path() + "Convert", TEncodeFormat::Krm, source);
  EXPECT_EQ(converted, host.Path() + "Convert/H264_clip.KRM");
  TEncoderRun encoder(EncoderProgram(), nullptr, nullptr);
  const int32_t result = encoder.EncodeKrm(TEncodeFilter::None, width, height, source, converted);
  ProgramData() = saved;
  ASSERT_EQ(result, 0);

  const std::string message = host.Path() + "Converted.S8B";
  ASSERT_EQ(SaveVideoMessage(message, converted), 100);
  ASSERT_NO_FATAL_FAILURE(Send(message));

  MirrorPicture before;
  ASSERT_TRUE(FaceMoves(player, before)) << player.Output();
  EXPECT_EQ(player.Output().find("cannot be opened"), std::string::npos) << player.Output();
}
