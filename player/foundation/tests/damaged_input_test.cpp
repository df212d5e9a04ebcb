// The content readers fed damaged files: the file container, inflation,
// the message-file lists and the global-variables file. Each must return
// (or raise one of the player's own exceptions) and stay inside its
// buffers; the sanitizer build turns any stray access into a failure.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <string>

#include "player/foundation/date_time.h"
#include "player/foundation/file_container.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/global_variables.h"
#include "player/foundation/inflate_stream.h"
#include "player/foundation/streams.h"
#include "player/foundation/tests/damaged_bytes.h"
#include "player/foundation/tests/test_folder.h"

namespace {

using damaged_bytes::Bytes;
using damaged_bytes::ForEachDamaged;
using damaged_bytes::Survives;

void Put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

void Fill(TMemoryStream& s, const Bytes& b) {
  if (!b.empty()) s.WriteBuffer(b.data(), static_cast<int32_t>(b.size()));
  s.Position = 0;
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A message file with an animation list and a logo list.
Bytes MessageSample() {
  Bytes b;
  Put(b, 405, 2);
  Put(b, 0xDEADBEEF, 4);
  for (uint32_t w : {1u, 2u, 0x0100u, 4u}) Put(b, w, 2);
  for (int slot = 0; slot < 255; ++slot) {
    if (slot == 0) {
      std::string name = "C:\\ANIM\\SPIN.ANI";
      Put(b, 0, 2);
      Put(b, 0xF6F6F6F6, 4);
      Put(b, static_cast<uint32_t>(name.size()), 4);
      Put(b, name);
    } else if (slot == 1) {
      Put(b, 1, 2);
      Put(b, 0xF5F5F5F5, 4);
      Put(b, 1, 2);
      Put(b, std::string(20 + 370, '\0'));
    } else {
      Put(b, 0xFFFF, 2);
    }
  }
  Put(b, 2, 2);
  std::string video = "Video/CLIP.AVI";
  Put(b, static_cast<uint32_t>(video.size()), 2);
  Put(b, video);
  b.push_back(240);
  Put(b, 1, 2);
  Put(b, 0, 2);
  Put(b, 0, 2);
  Put(b, 3, 4);
  Put(b, "abc");
  std::string logo = "LOGO.CX4";
  Put(b, static_cast<uint32_t>(logo.size()), 2);
  Put(b, logo);
  b.push_back(4);
  Put(b, 0, 2);
  return b;
}

TEST(DamagedContentTest, ReadersSurviveDamagedFiles) {
  TestFolder folder;

  // The file container: count, then name and size prefixed items.
  Bytes container;
  Put(container, 3, 4);
  for (const std::string& name : {std::string("A.BMP"), std::string("FONT.PTN"), std::string("EMPTY")}) {
    std::string data = name == "EMPTY" ? "" : std::string(17, 'd');
    Put(container, static_cast<uint32_t>(name.size()), 4);
    Put(container, name);
    Put(container, static_cast<uint32_t>(data.size()), 4);
    Put(container, data);
  }
  TFileContainer files;
  ForEachDamaged(container, 21, 120, 500, [&](const Bytes& damaged) {
    TMemoryStream s;
    Fill(s, damaged);
    ASSERT_TRUE(Survives([&] { files.LoadFromStream(s); }));
    for (int32_t i = 0; i < files.Count(); ++i) files.IndexOf(files.Items(i)->Name);
  });

  // Inflation of a damaged zlib stream.
  std::string plain;
  for (int i = 0; i < 300; ++i) plain += "line " + std::to_string(i * 7919 % 1000) + "\n";
  uLongf packedSize = compressBound(plain.size());
  Bytes packed(packedSize);
  ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(plain.data()), plain.size()), Z_OK);
  packed.resize(packedSize);
  ForEachDamaged(packed, 22, 100, 500, [&](const Bytes& damaged) {
    TMemoryStream source, out;
    Fill(source, damaged);
    // Only that it survives: a damaged stream may fail or inflate in part.
    ASSERT_TRUE(Survives([&] { static_cast<void>(InflateStream(source, out)); }));
  });

  // The lists of a message file.
  ForEachDamaged(MessageSample(), 23, 150, 500, [&](const Bytes& damaged) {
    TestFolder::Write("msg.s8b", Text(damaged));
    std::vector<AnsiString> names;
    ASSERT_TRUE(Survives([&] { CollectMessageFiles("msg.s8b", names); }));
  });

  // The global-variables file.
  EGlobalVariables table;
  for (int i = 0; i < kGlobalVariableCount; i += 7) table.Set(i, ("text " + std::to_string(i)).c_str(), {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(table.Save("globals.dat"));
  Bytes saved;
  {
    std::string s = TestFolder::Read("globals.dat");
    saved.assign(s.begin(), s.end());
  }
  ForEachDamaged(saved, 24, 150, 500, [&](const Bytes& damaged) {
    TestFolder::Write("globals.dat", Text(damaged));
    EGlobalVariables loaded;
    ASSERT_TRUE(Survives([&] { static_cast<void>(loaded.Load("globals.dat")); }));
    for (int i = 0; i < kGlobalVariableCount; ++i) loaded.Get(i);
  });
}

// Dates read from control files and state files as raw doubles: values
// that are no number, infinite or beyond the years 1..9999 give a date
// inside that range instead of converting an out-of-range day count.
TEST(DamagedContentTest, DatesFromDamagedFieldsStayInRange) {
  const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 3e9, -3e9, 2958465.5};
  for (double v : values) {
    SystemTimeRecord t{};
    DateTimeToSystemTime(v, t);
    EXPECT_LE(t.wYear, 10000) << v;
    EXPECT_LT(t.wHour, 24) << v;
    EXPECT_GE(DayOfWeek(v), 1);
    EXPECT_LE(DayOfWeek(v), 7);
  }
  SystemTimeRecord t{};
  DateTimeToSystemTime(EncodeDate(2024, 3, 6) + EncodeTime(12, 30, 0, 0), t);
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wHour, 12);
}

}  // namespace
