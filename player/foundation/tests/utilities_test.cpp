/*
 * Checks the foundation utilities against fixed inputs: CRC-32 against zlib's crc32 over buffers,
 * memory streams and files; function-code parsing; MAC address checks; red-blue swapping; bounded
 * logging; the elapsed and frame clocks under a ManualClockSource; and the memory, gateway, disk
 * and interface queries. Tests that touch files or the hardware layer create a TestFolder first.
 * They then run in a fresh working folder with the PC hardware settings, which the folder's
 * destructor resets.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/foundation/clocks.h"
#include "player/foundation/crc32.h"
#include "player/foundation/function_code.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/system_info.h"
#include "player/foundation/tests/test_folder.h"

TEST(Crc32Test, EqualsZlib) {
  // An empty input gives 0, the same as zlib's crc32 with initial value 0.
  EXPECT_EQ(ComputeCrc32("", 0), 0u);
  EXPECT_EQ(ComputeCrc32("123456789", 9), 0xCBF43926u);
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 31 + 7);
  uint32_t expected = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  EXPECT_EQ(ComputeCrc32(data.data(), static_cast<int32_t>(data.size())), expected);

  TMemoryStream stream;
  stream.Write("xx", 2);
  stream.Write(data.data(), static_cast<int32_t>(data.size()));
  stream.Seek(2, soFromBeginning);
  // Starts at the stream's position (2, after the "xx" prefix), covers the given count, and leaves
  // the position after it.
  EXPECT_EQ(ComputeStreamCrc32(stream, static_cast<int32_t>(data.size())), expected);
  EXPECT_EQ(stream.Position, stream.Size);
}

// Every length and start (the fast paths take whole 16-byte pieces from 64
// bytes on, 256-byte strides from 256 on), over a buffer, a block-based memory image and a file.
TEST(Crc32Test, EqualsZlibAtEveryLengthAndAlignment) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += static_cast<char>((i * 2654435761u) >> 13);
  TestFolder folder;
  folder.Write("data.bin", data);
  TMemoryStream memory;
  memory.Write(data.data(), static_cast<int32_t>(data.size()));
  // A start of 4090 makes ranges in the memory stream cross offset 4096.
  for (int32_t start : {0, 1, 6, 15, 4090}) {
    // Lengths just below, at and above 64, 256 and 4096 reach each path together with its leftover
    // tail.
    for (int32_t n : {0, 1, 15, 16, 63, 64, 65, 100, 255, 256, 257, 320, 511, 4095, 4096, 4097, 9000, 15000}) {
      const uint32_t expected = static_cast<uint32_t>(
          crc32(0, reinterpret_cast<const Bytef*>(data.data() + start), static_cast<uInt>(n)));
      EXPECT_EQ(ComputeCrc32(data.data() + start, n), expected) << start << " " << n;
      memory.Seek(start, soFromBeginning);
      EXPECT_EQ(ComputeStreamCrc32(memory, n), expected) << start << " " << n;
      EXPECT_EQ(memory.Position, start + n);
      // A fresh file stream is opened for each case, so each read starts from an unread file.
      TFileStream file("data.bin", fmOpenRead);
      file.Seek(start, soFromBeginning);
      EXPECT_EQ(ComputeStreamCrc32(file, n), expected) << start << " " << n;
    }
  }
}

TEST(FunctionCodeTest, ParsesLettersAndCounts) {
  const char* text = "U3&a2T";
  char letter = 0;
  int32_t count = 0;
  const char* p = ParseFunctionCode(text, &letter, &count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(letter, 'U');
  EXPECT_EQ(count, 3);
  EXPECT_EQ(*p, '&');  // the caller tells an extended code by this character
  p = ParseFunctionCode(p, &letter, &count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(letter, 'a');
  EXPECT_EQ(count, 2);
  p = ParseFunctionCode(p, &letter, &count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(letter, 'T');
  // A letter with no digits after it counts as 1.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*p, '\0');
  EXPECT_EQ(ParseFunctionCode(p, &letter, &count), nullptr);

  // Text must start with a letter, so digits alone and a bare '&' both give nullptr.
  EXPECT_EQ(ParseFunctionCode("12", &letter, &count), nullptr);
  EXPECT_EQ(ParseFunctionCode("&", &letter, &count), nullptr);
  p = ParseFunctionCode("w10", &letter, &count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(letter, 'w');
  EXPECT_EQ(count, 10);
  ParseFunctionCode("p99999999999", &letter, &count);
  // A count too large for int32 is held at INT32_MAX rather than wrapping.
  EXPECT_EQ(count, INT32_MAX);
}

TEST(PlayerUtilsTest, MacAddresses) {
  EXPECT_TRUE(IsValidMacAddress("00:1A:2B:3C:4D:5E"));
  // Only upper-case hex digits, colon separators and exactly six groups pass.
  EXPECT_FALSE(IsValidMacAddress("00:1a:2b:3c:4d:5e"));
  EXPECT_FALSE(IsValidMacAddress("00-1A-2B-3C-4D-5E"));
  EXPECT_FALSE(IsValidMacAddress("00:1A:2B:3C:4D"));
  EXPECT_FALSE(IsValidMacAddress(AnsiString()));
}

TEST(PlayerUtilsTest, SwapRedBlueSwapsBytesZeroAndTwo) {
  uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Bytes 0 and 2 of each 4-byte pixel trade places, and bytes 1 and 3 stay put.
  SwapRedBlue(pixels, 2);
  const uint8_t swapped[8] = {3, 2, 1, 4, 7, 6, 5, 8};
  EXPECT_EQ(std::memcmp(pixels, swapped, 8), 0);
}

TEST(PlayerUtilsTest, LogPrintfIsBounded) {
  testing::internal::CaptureStdout();
  std::string big(600, 'q');
  LogPrintf("%s", big.c_str());
  LogPrintf("[%d]", 5);
  std::string out = testing::internal::GetCapturedStdout();
  // Each call's text is cut at 255 characters, and nothing is added between calls.
  EXPECT_EQ(out, std::string(255, 'q') + "[5]");
}

TEST(ClocksTest, ElapsedAndFrameClockFollowTheInjectedClock) {
  TestFolder folder;
  // Sets the wall clock to 1000.25 s after the epoch and the monotonic clock to 5 s, with an
  // automatic step of 0.
  auto clock = std::make_shared<ManualClockSource>(1000 * 1000000LL + 250000, 5000000);
  Hardware::Instance().SetClock(clock);
  ResetElapsedMs();
  EXPECT_EQ(GetElapsedMs(), 250u);
  clock->Advance(2500000);
  // Advancing 2,500,000 µs adds 2500 ms, so 250 becomes 2750.
  EXPECT_EQ(GetElapsedMs(), 2750u);

  // The simulated driver started counting when the clock was installed.
  EXPECT_EQ(GetFrameClockMs(), 2500);
  clock->Advance(1000000);
  // 3500 ms is a whole 210 ticks, so the reading matches the clock exactly.
  EXPECT_EQ(GetFrameClockMs(), 3500);
  clock->Advance(20000);  // one tick is 16.7 ms: 3520 ms count as 211 ticks
  // 3520 ms falls between ticks, so the reading stays at the last whole tick rather than 3520.
  EXPECT_EQ(GetFrameClockMs(), 3516);
}

TEST(ClocksTest, FirstCallsFromSeveralThreadsShareOneStart) {
  // The link thread and main may both make the first call: each must see
  // the start that the first caller fixed, never a stale one.
  TestFolder folder;
  auto clock = std::make_shared<ManualClockSource>(1000 * 1000000LL, 0);
  Hardware::Instance().SetClock(clock);
  std::atomic<uint32_t> largest{0};
  // Stops early once any thread has seen 1000 ms or more, which already fails the check below.
  for (int round = 0; round < 300 && largest < 1000; ++round) {
    clock->Advance(3600 * 1000000LL);  // a start left from the last round lies an hour back
    ResetElapsedMs();
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
      threads.emplace_back([&] {
        // Each thread spins until all three are ready, so their first GetElapsedMs calls come as
        // close together as possible.
        ++ready;
        while (ready < 3) {
        }
        uint32_t ms = GetElapsedMs();
        uint32_t seen = largest;
        // Raises largest to ms unless another thread has already stored a larger value.
        while (ms > seen && !largest.compare_exchange_weak(seen, ms)) {
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  // The clock stands still within a round, so a reading from this round's start stays under 1000.
  // A start left from an earlier round would give about 3,600,000.
  EXPECT_LT(largest.load(), 1000u);
}

TEST(SystemInfoTest, MemInfoAndGatewayFromKernelFiles) {
  TestFolder folder;
  // With the proc prefix set to folder/proc below, the kernel file /proc/meminfo is looked up as
  // proc/proc/meminfo in the folder.
  TestFolder::Write("proc/proc/meminfo",
                    "MemTotal:         513024 kB\nMemFree:          100 kB\nMemAvailable:     300 kB\n");
  TestFolder::Write("proc/proc/net/route",
                    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                    "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                    "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
  Hardware::Instance().SetPaths(SystemPaths(folder.Path() + "/root", folder.Path() + "/proc"));
  int32_t mem[2] = {-1, -1};
  GetMemInfo(mem);
  EXPECT_EQ(mem[0], 513024);
  // mem[1] is MemFree (100), not MemAvailable (300).
  EXPECT_EQ(mem[1], 100);

  char gateway[16] = "untouched";
  GetDefaultGateway(gateway);
  // Taken from the row whose Destination is 00000000, the default route. The first row has no
  // gateway.
  EXPECT_STREQ(gateway, "192.168.0.1");

  TestFolder::Write("proc/proc/net/route",
                    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                    "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
  char none[16] = "untouched";
  GetDefaultGateway(none);  // read again: no default route now
  // With no default route, the buffer is left as it was.
  EXPECT_STREQ(none, "untouched");

  std::filesystem::remove("proc/proc/meminfo");
  int32_t kept[2] = {7, 8};
  GetMemInfo(kept);
  // A missing meminfo leaves both numbers as they were.
  EXPECT_EQ(kept[0], 7);
  EXPECT_EQ(kept[1], 8);
}

TEST(SystemInfoTest, DiskAndInterfaces) {
  TestFolder folder;
  int64_t total = GetDiskTotalBytes(folder.Path().c_str());
  EXPECT_GT(total, 0);
  EXPECT_LE(GetDiskFreeBytes(folder.Path().c_str()), total);
  // A folder that does not exist reports 0 total bytes.
  EXPECT_EQ(GetDiskTotalBytes("/no/such/folder"), 0);
  char ip[16] = "keep", mask[16] = "keep";
  EXPECT_EQ(GetInterfaceAddress("no-such-if0", ip, mask), -1);
  EXPECT_STREQ(ip, "keep");
  // The loopback address is checked only when the interface is found.
  if (GetInterfaceAddress("lo", ip, mask) == 0) {
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_STREQ(mask, "255.0.0.0");
  }
}
