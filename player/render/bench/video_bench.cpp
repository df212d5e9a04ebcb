// Decode time per frame of a sign-sized H.264 clip (320 x 96, 10 s at 25
// frames a second, constrained baseline in AVI): the player's video reader
// beside the ffmpeg command-line tool decoding the same clip to null (one
// thread; its process start is part of its time).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <memory>

#include "player/foundation/player_folders.h"
#include "player/render/post_processor.h"
#include "player/render/video_player.h"

namespace {

constexpr int kFrames = 250;

class Clip {
 public:
  static Clip& Get() {
    static Clip clip;
    return clip;
  }
  const std::string& Path() const { return path_; }
  bool Ok() const { return ok_; }
  ~Clip() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  Clip() {
    char pattern[] = "/tmp/player_video_bench_XXXXXX";
    root_ = mkdtemp(pattern) ? pattern : "/tmp";
    std::filesystem::create_directories(root_ + "/Video");
    path_ = root_ + "/Video/sign.avi";
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x96:rate=25:duration=10 "
        "-c:v libx264 -profile:v baseline -pix_fmt yuv420p '" + path_ + "'";
    ok_ = std::system(command.c_str()) == 0;
    SetPlayerFolders(root_.c_str());
  }
  std::string root_;
  std::string path_;
  bool ok_ = false;
};

void PerFrame(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["time_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFrames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Software decoding (arg 0), or the hardware path (arg 1): on a PC the
// FFmpeg stand-in of the hardware decoder and the software post-processor.
void BM_PlayerVideoDecode(benchmark::State& state) {
  if (!Clip::Get().Ok()) {
    state.SkipWithError("ffmpeg could not make the clip");
    return;
  }
  std::unique_ptr<EPostProcessor> pp;
  if (state.range(0) == 1) {
    pp = std::make_unique<EPostProcessor>(std::make_unique<SoftwarePostProcessor>(16 * 1024 * 1024));
    SetPostProcessor(pp.get());
  }
  TVideoPlayer player;
  for (auto _ : state) {
    state.PauseTiming();
    if (player.Open("sign.avi") != 0) {
      state.SkipWithError("the clip did not open");
      return;
    }
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) benchmark::DoNotOptimize(player.RenderFrame(i));
  }
  if (player.HardwareDecoding() != (state.range(0) == 1)) state.SkipWithError("not the path asked for");
  player.Close();
  SetPostProcessor(nullptr);
  PerFrame(state);
}
BENCHMARK(BM_PlayerVideoDecode)->ArgName("hardware_path")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegToolDecodeToNull(benchmark::State& state) {
  if (!Clip::Get().Ok()) {
    state.SkipWithError("ffmpeg could not make the clip");
    return;
  }
  const std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -i '" + Clip::Get().Path() + "' -f null - 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
  PerFrame(state);
}
BENCHMARK(BM_FfmpegToolDecodeToNull)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
