#include "player/content/back_logo_video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/content/back_logo_list.h"
#include "player/foundation/streams.h"
#include "player/render/jbitmap.h"
#include "player/render/tests/video_files.h"

namespace {

// A back-logo table of one video entry of the given name.
void LoadVideoEntry(TBackLogoList& list, const std::string& name) {
  TMemoryStream stream;
  const uint16_t count = 1, length = static_cast<uint16_t>(name.size()), pictures = 0;
  const uint8_t type = TBackLogoList::kVideoType;
  stream.Write(&count, 2);
  stream.Write(&length, 2);
  stream.Write(name.data(), length);
  stream.Write(&type, 1);
  stream.Write(&pictures, 2);
  stream.Seek(0, 0);
  list.LoadFromStream(stream);
}

std::vector<uint32_t> Pixels(const JBitmap& b) {
  std::vector<uint32_t> p;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) p.push_back(b.GetPixel(x, y));
  return p;
}

// Picture n of the list's first entry, stretched over a 64 x 16 target.
std::vector<uint32_t> Drawn(TBackLogoList& list, uint32_t n) {
  JBitmap target;
  target.SetSize(64, 16);
  target.Fill(0);
  list.DrawPicture(target, 0, n, 5);
  return Pixels(target);
}

TEST(BackLogoVideo, AVideoBackLogoPlaysThroughThePlayersVideoReader) {
  VideoFiles& v = VideoFiles::Get();
  // 2 s at 25 fps of a moving test picture.
  ASSERT_TRUE(v.Make("logo.avi", VideoFiles::TestSource(64, 16, 25, 2) + " -c:v mpeg4"));

  // Without the reader set, the video cannot be opened.
  StopVideoPlayerForBackLogos();
  {
    TBackLogoList list;
    LoadVideoEntry(list, "C:\\Video\\logo.avi");
    EXPECT_EQ(list.OpenVideo(0), -1);
    EXPECT_EQ(list.FrameCount(0), 0);
  }

  UseVideoPlayerForBackLogos();
  TBackLogoList list;
  LoadVideoEntry(list, "C:\\Video\\logo.avi");
  ASSERT_EQ(list.Type(0), TBackLogoList::kVideoType);
  ASSERT_EQ(list.OpenVideo(0), 0);
  EXPECT_EQ(list.FrameCount(0), 50);

  // The pictures drawn are the reader's own frames, and they move.
  const std::vector<uint32_t> first = Drawn(list, 0);
  const std::vector<uint32_t> later = Drawn(list, 25);
  EXPECT_NE(first, later);
  TVideoPlayer reader;
  ASSERT_EQ(reader.Open("logo.avi"), 0);
  ASSERT_EQ(reader.RenderFrame(0)->Width(), 64);
  EXPECT_EQ(Pixels(*reader.RenderFrame(0)), first);
  for (int32_t i = 1; i <= 25; ++i) reader.RenderFrame(i);
  EXPECT_EQ(Pixels(*reader.RenderFrame(25)), later);
  StopVideoPlayerForBackLogos();
}

}  // namespace
