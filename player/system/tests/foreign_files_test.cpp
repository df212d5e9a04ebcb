// The built player with foreign things in its folder where it reads or
// writes its own files: a FIFO, a symbolic link, a damaged font, an
// unreadable settings file. It neither waits on them nor takes them as
// good, and says what it refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "player/render/font.h"
#include "player/render/tests/ptn_bytes.h"
#include "player/system/player_process.h"
#include "player/system/tests/signplayer_process.h"
#include "player/system/tests/test_folder.h"

namespace foreign_files {

using signplayer_test::Contains;

// A font whose every glyph (codes 33 up) is w x h of ink.
std::string SolidFont(uint16_t w, uint16_t h) {
  return ptn_bytes::MakePtn(w, h,
                            std::vector<std::vector<std::string>>(144, std::vector<std::string>(h, std::string(w, '#'))));
}

// A sign folder with whole built-in fonts, listening on a port of its own,
// its face mirrored into face.ppm.
struct SignFolder {
  SignFolder() {
    port = signplayer_test::FreePort();
    folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n[Display]\nMirrorFile=face.ppm\n");
    for (const char* name : kBuiltInFontFiles) folder.Write(name, SolidFont(6, 8));
  }
  void Fifo(const std::string& name) const {
    ::unlink(folder.File(name).c_str());
    ASSERT_EQ(::mkfifo(folder.File(name).c_str(), 0600), 0) << name;
  }
  std::unique_ptr<signplayer_test::SignplayerProcess> Start() const {
    auto player = std::make_unique<signplayer_test::SignplayerProcess>(folder.Path(), "player.log",
                                                                       folder.Path() + "/sysroot", false);
    EXPECT_TRUE(player->Started());
    return player;
  }
  std::string Log() const { return folder.Read("player.log"); }
  // The mirror file's identity: each write renames a new file over it.
  ino_t FaceWrite() const {
    struct stat st {};
    return ::stat(folder.File("face.ppm").c_str(), &st) == 0 ? st.st_ino : 0;
  }

  TestFolder folder;
  uint16_t port = 0;
};

// Every file the player reads or writes at start, with a FIFO or a damaged
// font in its place: the player starts, listens, shows its face, and logs
// what it refused.
TEST(ForeignFilesTest, TheSignStartsPastWhatStandsInItsFilesPlaces) {
  struct Case {
    std::string name;
    std::string bytes;  // empty: a FIFO
    std::string logged;  // what the log says of it ("" : nothing asked)
  };
  std::vector<Case> cases = {
      {"background640x480.bin", "", ""},
      {"face.ppm.tmp", "", ""},
      {"FONT1.PTN", SolidFont(6, 8).substr(0, 500), "is cut inside a glyph"},
      {"FONT3.PTN", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(400, 'p'), "has glyphs larger"},
  };
  for (const char* font : kBuiltInFontFiles) cases.push_back({font, "", "cannot be opened as a file"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.bytes.empty() ? " (FIFO)" : " (damaged)"));
    SignFolder sign;
    if (c.bytes.empty())
      sign.Fifo(c.name);
    else
      sign.folder.Write(c.name, c.bytes);
    auto player = sign.Start();
    ASSERT_TRUE(signplayer_test::WaitUntilListening(sign.port)) << sign.Log();
    EXPECT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceWrite() != 0; })) << sign.Log();
    const std::string log = sign.Log();
    EXPECT_TRUE(Contains(log, "Listening on TCP port " + std::to_string(sign.port))) << log;
    if (!c.logged.empty()) {
      EXPECT_TRUE(Contains(log, "Font file damaged: " + sign.folder.File(c.name) + " " + c.logged)) << log;
    }
    EXPECT_TRUE(player->Running()) << log;
  }
}

// A FIFO put at the mirror's temporary name while the sign runs does not
// freeze its face: the mirror goes on being written.
TEST(ForeignFilesTest, AFifoAtTheMirrorsTemporaryNameDoesNotFreezeTheFace) {
  SignFolder sign;
  auto player = sign.Start();
  ASSERT_TRUE(signplayer_test::WaitUntilListening(sign.port)) << sign.Log();
  ASSERT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceWrite() != 0; })) << sign.Log();
  sign.Fifo("face.ppm.tmp");
  for (int write = 0; write < 3; ++write) {
    const ino_t seen = sign.FaceWrite();
    ASSERT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceWrite() != seen; })) << write << sign.Log();
  }
  EXPECT_TRUE(player->Running());
}

// A symbolic link at the mirror's temporary name never leads the mirror
// into the file it names.
TEST(ForeignFilesTest, ALinkAtTheMirrorsTemporaryNameLeavesItsFileAlone) {
  SignFolder sign;
  sign.folder.Write("precious.txt", "the operator's notes");
  ASSERT_EQ(::symlink(sign.folder.File("precious.txt").c_str(), sign.folder.File("face.ppm.tmp").c_str()), 0);
  auto player = sign.Start();
  ASSERT_TRUE(signplayer_test::WaitUntilListening(sign.port)) << sign.Log();
  ASSERT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceWrite() != 0; })) << sign.Log();
  EXPECT_EQ(sign.folder.Read("precious.txt"), "the operator's notes");
  EXPECT_EQ(sign.folder.Read("face.ppm").compare(0, 3, "P6\n"), 0);
}

// A settings file that cannot be read does not move the sign to the
// default port: the player refuses to start and names the file.
TEST(ForeignFilesTest, AnUnreadableSettingsFileStopsTheStart) {
  enum Kind { kFifo, kNulByte, kFolder };
  for (Kind kind : {kFifo, kNulByte, kFolder}) {
    SCOPED_TRACE(kind);
    SignFolder sign;
    const std::string ini = sign.folder.File("signplayer.ini");
    if (kind == kFifo) sign.Fifo("signplayer.ini");
    if (kind == kNulByte) sign.folder.Write("signplayer.ini", std::string("[Internet]\nPort=1\0", 18));
    if (kind == kFolder) {
      ::unlink(ini.c_str());
      ASSERT_EQ(::mkdir(ini.c_str(), 0700), 0);
    }
    auto player = sign.Start();
    EXPECT_EQ(player->WaitForExit(), kExitSettingsUnreadable) << sign.Log();
    const std::string log = sign.Log();
    EXPECT_TRUE(Contains(log, ini + " cannot be read: the sign does not start")) << log;
    EXPECT_FALSE(Contains(log, "Listening on TCP port")) << log;
  }
}

}  // namespace foreign_files
