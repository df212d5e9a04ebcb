// Loading a big message (2,000 text frames, 200 graphic frames, 480
// back-logo pictures: about 8 MB) beside a plain read of the same file:
// BM_ReadMessageFile, and "x_read", the CPU time of one load over that of a
// read, the two measured in alternating rounds in the benchmark itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/content/frame.h"
#include "player/foundation/garbage_list.h"
#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/content/tests/message_bytes.h"

namespace {

constexpr int kTextFrames = 2000;
constexpr int kGraphicFrames = 200;
constexpr int kBackLogoPictures = 480;
constexpr uint16_t kColumns = 128, kRows = 4;
// Bytes of one stored back-logo picture (already packed by the PC).
constexpr uint32_t kPictureBytes = 15000;

Bytes FrameHead(uint8_t type) {
  Bytes b;
  b.u8(type).u8(2);
  for (int k = 0; k < 24; ++k) b.u8(k == 0 ? 0 : 255);
  return b.u16(0).u16(1).raw("F").u16(12).raw("BREAKING NW\r");
}

Bytes FrameTail(Bytes b, uint16_t backLogo) { return b.u8(1).u8(2).u32(0).u16(backLogo).u16(0).u16(23); }

std::vector<uint8_t> BigMessage() {
  Bytes image;
  image.u16(405).u32(0).u16(4).u16(kColumns).u16(kRows * 8).u16(0);
  // Back logos: 20 entries of 24 pictures each.
  uint32_t seed = 1;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  image.u16(kBackLogoPictures / 24);
  for (int entry = 0; entry < kBackLogoPictures / 24; ++entry) {
    image.str16("LOGO" + std::to_string(entry) + ".CX9").u8(0).u16(24);
    for (int k = 0; k < 24; ++k) {
      image.u16(kColumns).u16(kRows * 8).u32(kPictureBytes);
      for (uint32_t i = 0; i < kPictureBytes; ++i) image.u8(noise());
    }
  }
  image.u16(0);  // logo table
  for (int f = 0; f < kTextFrames + kGraphicFrames; ++f) {
    const bool graphic = f % 11 == 10;
    Bytes frame = FrameHead(graphic ? EFrame::kGraphic : EFrame::kText);
    if (graphic) {
      frame.u16(2);
      TextItem(frame, std::string("TODAY") + char(31));
      LogoItem(frame, "LOGO1.CX9", 1);
      const uint32_t block = kColumns * kRows * 8;
      frame.u32(block);
      for (uint32_t i = 0; i < block; ++i) frame.u8(noise() & 3);
    }
    frame = FrameTail(frame, static_cast<uint16_t>(f % 20));
    image.u32(static_cast<uint32_t>(image.size() + 4 + frame.size())).raw(frame.b);
  }
  image.raw("RESR").zeros(20);
  const uint32_t at = static_cast<uint32_t>(image.size());
  image.u32(1).str32("NOTE.TXT").str32("hello").u32(at).raw("FILE");
  const uint32_t crc = ComputeCrc32(image.b.data() + 6, static_cast<int32_t>(image.size() - 6));
  std::memcpy(image.b.data() + 2, &crc, 4);
  return image.b;
}

// The message file, written once into a temporary folder.
const std::string& MessagePath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/message_load_bench_XXXXXX";
    const char* folder = mkdtemp(pattern);
    std::string name = std::string(folder ? folder : "/tmp") + "/big.S8D";
    const std::vector<uint8_t> bytes = BigMessage();
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    std::atexit([] {
      ::unlink(MessagePath().c_str());
      ::rmdir(MessagePath().substr(0, MessagePath().rfind('/')).c_str());
    });
    return name;
  }();
  return path;
}

int64_t FileBytes() {
  std::FILE* f = std::fopen(MessagePath().c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// The whole file read into the buffer (sized to it).
void ReadWhole(std::vector<uint8_t>& buffer) {
  const int fd = ::open(MessagePath().c_str(), O_RDONLY);
  size_t done = 0;
  while (fd >= 0 && done < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  if (fd >= 0) ::close(fd);
  benchmark::DoNotOptimize(buffer.data());
}

// CPU time of the calling thread in seconds (kernel time included): the
// figures are read against each other on a machine that may be busy.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One load of the message file, forced past the loader's check for a file
// it already holds.
int32_t LoadOnce(const std::string& path) {
  ForgetLoadedMessage();
  return LoadMessageFile(path.c_str());
}

// CPU seconds of one plain read and of one load, measured the same way in
// alternating rounds so that both meet the same machine: each the best of
// its rounds, a round being the mean of a few back-to-back runs.
struct Seconds {
  double Read = 1e9;
  double Load = 1e9;
};
Seconds ReadAndLoadSeconds(const std::string& path, int32_t& result) {
  std::vector<uint8_t> buffer(static_cast<size_t>(FileBytes()));
  constexpr int kRounds = 15, kRuns = 10;
  Seconds best;
  for (int round = 0; round < kRounds; ++round) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < kRuns; ++i) ReadWhole(buffer);
    best.Read = std::min(best.Read, (ThreadSeconds() - t0) / kRuns);
    t0 = ThreadSeconds();
    for (int i = 0; i < kRuns; ++i) result |= LoadOnce(path);
    best.Load = std::min(best.Load, (ThreadSeconds() - t0) / kRuns);
  }
  return best;
}

// The baseline: the whole file read into memory from a warm cache.
void BM_ReadMessageFile(benchmark::State& state) {
  std::vector<uint8_t> buffer(static_cast<size_t>(FileBytes()));
  for (auto _ : state) ReadWhole(buffer);
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_ReadMessageFile)->Unit(benchmark::kMillisecond);

// The player's load of the same file into its message model. What the
// loader logs goes to /dev/null while the benchmark runs.
void BM_LoadMessageFile(benchmark::State& state) {
  SetPlayerGeometry(kColumns, kRows, 8);
  const std::string& path = MessagePath();
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  int32_t result = 0;
  for (auto _ : state) result |= LoadOnce(path);
  // "x_read": one load's CPU time over one plain read's, both measured
  // beside each other after the timed loop.
  const Seconds seconds = ReadAndLoadSeconds(path, result);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(null);
  if (result != 0 || FrameList().Count() != kTextFrames + kGraphicFrames ||
      BackLogoList().Count() != kBackLogoPictures / 24)
    state.SkipWithError("the message did not load");
  state.SetBytesProcessed(state.iterations() * FileBytes());
  state.counters["x_read"] = seconds.Load / seconds.Read;
  FrameList().Clear();
  BackLogoList().Clear();
  AnimList().Clear();
  EmbeddedFileContainer().Clear();
  GarbageList().FreeAll();
  ForgetLoadedMessage();
}
BENCHMARK(BM_LoadMessageFile)->Unit(benchmark::kMillisecond);

}  // namespace
