/*
 * Checks helpers whose answers depend only on their input: the exit code picked from the request
 * flags, colour modes and picture types from codes and extensions, the message extension for a row
 * count, the palette and level tables, and the bounded list of parked buffers. Each test builds
 * its input in place and compares with fixed values.
 */
#include <gtest/gtest.h>

#include "player/content/colour_tables.h"
#include "player/system/garbage_list.h"
#include "player/system/player_state.h"

namespace {

TEST(PlayerStateTest, ExitCodeFollowsFlagOrder) {
  struct Case {
    bool reboot, upgrade, erase, quit, zone;
    int expected;
  };
  // Where flags are combined, the earlier one in this order decides: reboot 2, upgrade 3, erase 4,
  // quit 0, zone 1; no flag gives -1.
  const Case cases[] = {
      {false, false, false, false, false, -1}, {true, false, false, true, false, 2},
      {false, true, true, false, false, 3},    {false, false, true, true, true, 4},
      {false, false, false, true, true, 0},    {false, false, false, false, true, 1},
  };
  for (const Case& c : cases) {
    PlayerProcessState s;
    s.RebootRequested = c.reboot;
    s.UpgradeRequested = c.upgrade;
    s.EraseRequested = c.erase;
    s.QuitRequested = c.quit;
    s.TimeZoneChanged = c.zone;
    EXPECT_EQ(PendingExitCode(s), c.expected);
  }
}

TEST(PlayerStateTest, ColourModeFromDisplayMode) {
  // Neighbouring values can map differently: 256 gives 2 but 257 gives 4, while 768 and 769 both
  // give 254.
  const std::pair<int, int> cases[] = {{769, 254}, {768, 254}, {256, 2},    {1025, 253}, {1280, 252},
                                       {1537, 251}, {1792, 250}, {257, 4}, {0, 4}};
  for (auto [mode, colour] : cases) EXPECT_EQ(ColourModeFromDisplayMode(mode), colour) << mode;
}

TEST(PlayerStateTest, MessageExtension) {
  EXPECT_EQ(MessageExtForRows(2), ".S8B");
  EXPECT_EQ(MessageExtForRows(24), ".S8X");
}

TEST(ColourTablesTest, PictureTypeFromExt) {
  const std::pair<const char*, int> cases[] = {
      {"logo.cxrg", 251}, {"A.CX4", 4},   {"b.cx9", 9},     {"c.Cxr", 252}, {"d.cxr4", 251}, {"e.crgb", 253},
      {"f.cxy4", 250},    {"g.cxt", 100}, {"clip.avi", 240}, {"x.MPEG", 240}, {"v.krm", 240},  {"pic.png", 0},
      {"noext", 0},       {"dir.cx4/file", 0}};
  for (auto [name, code] : cases) EXPECT_EQ(PictureTypeFromExt(name), code) << name;
}

TEST(ColourTablesTest, TablesInPlayerPixelOrder) {
  // Entries built as 0x00BBGGRR and swapped to 0x00RRGGBB.
  EXPECT_EQ(GetPictureTypePalette(251)[0x5A], (0x55u << 16) | (0xAAu << 8));
  EXPECT_EQ(GetPictureTypePalette(253)[0xFF], 0xFFFFFFu);
  EXPECT_EQ(GetPictureTypePalette(253)[0x20], 36u << 16);  // 255 / 7 red
  EXPECT_EQ(GetPictureTypePalette(252)[7], 7u << 16);
  EXPECT_EQ(GetPictureTypePalette(250)[240], 0xFFFF00u);
  EXPECT_EQ(GetPictureTypePalette(250)[16], 0x111100u);
  EXPECT_EQ(GetPictureTypePalette(250)[15], 0u);
  EXPECT_EQ(GetPictureTypePalette(4)[1], 0x272797u);
  EXPECT_EQ(GetPictureTypePalette(9)[15], 0xFFFF00u);  // yellow
  EXPECT_EQ(GetPictureTypePalette(100), nullptr);
  EXPECT_EQ(DoubleByteLevelTable()[1], 0x010100u);
  EXPECT_EQ(IdentityTable()[3], 3u << 16);
  // BlendTable is indexed by a * 256 + b and holds a * b / 255: 255 with 77 gives 77, and 128 with
  // 128 gives 16384 / 255 = 64.
  EXPECT_EQ(BlendTable()[255 * 256 + 77], 77);
  EXPECT_EQ(BlendTable()[128 * 256 + 128], 128 * 128 / 255);
}

TEST(GarbageListTest, FreesLastParkedAndReplacesLastSlotWhenFull) {
  EGarbageList list;
  // kSlots is 16000; every slot is filled once.
  for (int i = 0; i < EGarbageList::kSlots; ++i) list.Park(new uint8_t[1]);
  EXPECT_EQ(list.Count(), 16000);
  list.Park(new uint8_t[1]);  // frees the buffer in the last slot
  EXPECT_EQ(list.Count(), 16000);
  list.FreeOne();
  EXPECT_EQ(list.Count(), 15999);
  list.FreeAll();
  EXPECT_EQ(list.Count(), 0);
  // FreeOne on an empty list does nothing and the count stays 0.
  list.FreeOne();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
