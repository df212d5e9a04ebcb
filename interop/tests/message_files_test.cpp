// Message files written by the PC model, read by the player's own code (run
// as the separate program player_message_files): the player finds the media
// files and the external-font list the PC stored.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "interop/tests/pc_side.h"

namespace {

using interop_test::RunCommand;
using interop_test::SavePcMessage;

class MessageFolder {
 public:
  MessageFolder() {
    char pattern[] = "/tmp/interop_messages_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~MessageFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

  std::string PlayerReads(const std::string& what, const std::string& file) const {
    return RunCommand(std::string(PLAYER_MESSAGE_FILES) + " " + what + " " + file);
  }

 private:
  std::string path_;
};

}  // namespace

// The player's list of the files a message uses steps over the sub-file
// table of the call frames and finds the video behind it.
TEST(MessageFilesCrossTest, PlayerFindsTheVideoOfAMessageWithCallFrames) {
  MessageFolder folder;
  for (const char* target : {"", "SUB1"}) {
    const std::string file = folder.Path("CALLS.S8B");
    SavePcMessage(file, 80, 2, target, "C:\\Media\\CLIP.AVI");
    EXPECT_EQ(folder.PlayerReads("files", file), "file clip.avi\n") << "call target '" << target << "'";
  }
}

// The message always carries the external-font list, the empty list when
// the program has no font store; the player's font list reads it.
TEST(MessageFilesCrossTest, PlayerReadsTheEmptyExternalFontListOfTheMessage) {
  MessageFolder folder;
  ASSERT_EQ(MessageDocument().extFonts, nullptr);
  const std::string file = folder.Path("PLAIN.S8B");
  SavePcMessage(file, 80, 2);
  EXPECT_EQ(folder.PlayerReads("container", file), "item C:\\EXTFONT.CFG 4\nextfonts 0\n");
}
