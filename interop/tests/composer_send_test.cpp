// The composer's message send from end to end: the PC's transfer library,
// loaded by a plain program as any host loads it, sends a message and the
// composer's "Control.cmd" to the running player, which stores the message
// and plays it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/running_player.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/ptn_font.h"
#include "schedlink/tests/host_program.h"
#include "signlink/command_file.h"
#include "transfer/data_transfer.h"
#include "transfer/file_stamp.h"
#include "transfer/sign_requests.h"

using interop_test::HostFolder;
using interop_test::kPlayerSignId;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::MirrorPicture;
using interop_test::PlayerConnection;
using interop_test::ReadMirror;
using interop_test::RunningPlayer;
using interop_test::RunProbeFromHost;
using interop_test::WriteSchedulerIni;

namespace {

// A message of one text frame for the player's sign, saved as the composer
// saves it. The program data and document are put back afterwards.
void SaveTextMessage(const std::string& path, const std::string& text) {
  const TProgramData saved = ProgramData();
  ProgramData().SignWidth = kSignWidth;
  ProgramData().SignLines = kSignLines;
  ProgramData().RowHeight = 8;
  MessageDocument().Clear();
  auto frame = std::make_unique<EFrame>(kSignWidth, kSignLines);
  std::vector<uint8_t> code(text.begin(), text.end());
  code.insert(code.end(), {10, 10, 13});
  frame->message.SetTexts(code, {13});
  MessageDocument().frames.push_back(std::move(frame));
  TLinkSettings link;
  link.internetIP = "127.0.0.1";
  link.useInternet = true;
  SaveMessageFile(path, link);
  MessageDocument().Clear();
  ProgramData() = saved;
}

}  // namespace

TEST(ComposerSendTest, SentMessageReachesTheSignsFaceInTheSignsFont) {
  RunningPlayer player(SIGN_FONT_DIR);
  ASSERT_TRUE(player.Listening());
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  WriteSchedulerIni(host.Path(), player.Port());

  // "HELLO" in font 1, red on black, on the top line.
  const std::string text = "HELLO";
  const std::string code = {3, 1, 16, 0, 0, 0, 0, static_cast<char>(0xFF), 0, 0, 0};
  const std::string message = host.Path() + "Hello.S8B";
  SaveTextMessage(message, code + text);
  TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());
  SleepMs(300);
  const std::string out = RunProbeFromHost(host.Path(), {"send", "0", message});
  ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();

  // The sign's font, as the PC's font code reads the same file.
  const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
  ASSERT_GT(font.width, 0);
  const int textWidth = font.width * static_cast<int>(text.size());
  const int left = (kSignWidth - textWidth) / 2;  // centred on the line

  // The face shows the text once the message plays.
  const uint64_t start = TickCountMs();
  MirrorPicture face;
  bool shown = false;
  while (!shown && TickCountMs() - start < 45000) {
    face = ReadMirror(player.Mirror());
    for (int x = 0; face.width == kSignWidth && !shown && x < kSignWidth; ++x)
      for (int y = 0; y < 8 && !shown; ++y) shown = face.At(x, y) == 0xFF0000;
    if (!shown) SleepMs(100);
  }
  ASSERT_TRUE(shown) << player.Output();
  ASSERT_EQ(face.height, kSignLines * 8);
  // Every pixel of the top line: the glyphs' lit pixels red at the text's
  // place, everything else black; the bottom line is empty.
  int lit = 0;
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < kSignWidth; ++x) {
      bool ink = false;
      if (y < font.height && y < 8 && x >= left && x < left + textWidth) {
        const int k = (x - left) / font.width;
        ink = font.GlyphBit(static_cast<uint8_t>(text[static_cast<size_t>(k)]), (x - left) % font.width, y);
      }
      lit += ink;
      EXPECT_EQ(face.At(x, y), ink ? 0xFF0000u : 0u) << "pixel " << x << "," << y;
    }
  EXPECT_GT(lit, 20);
}

TEST(ComposerSendTest, LibrarySendsMessageAndPlayListAndThePlayerPlaysIt) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  WriteSchedulerIni(host.Path(), player.Port());

  // What the composer's send leaves in its program folder: the message and
  // the command file that makes it play list 1's one entry.
  const std::string message = host.Path() + "Welcome.S8B";
  SaveTextMessage(message, "WELCOME");
  TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());

  // The connection check above is the player's client until it sees the
  // close; give it a moment.
  SleepMs(300);
  const std::string out = RunProbeFromHost(host.Path(), {"send", "0", message});
  ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();
  EXPECT_EQ(out.find("message ERROR|"), std::string::npos) << out;

  PlayerConnection pc(player.Port());
  ASSERT_TRUE(pc.Connect()) << pc.ErrorText() << "\nplayer:\n" << player.Output();
  // The player's schedule runs every 200 ms and checks the next message on
  // every fifth run: the control file is read and the message selected
  // within a few seconds.
  EXPECT_EQ(pc.WaitForPlaying("Welcome.S8B", 8000), "Welcome.S8B") << player.Output();
  const TSystemTimeRecord& since = pc.PlayInfo().PlayTime;
  EXPECT_GE(since.wYear, 2000);
  EXPECT_GE(since.wMonth, 1);

  // The received message took its name (in lower case, as the player keeps
  // every received message) in the message folder, byte for byte.
  const std::string stored = player.Folder() + "Movie/welcome.s8b";
  ASSERT_TRUE(FileExists(stored)) << player.Output();
  EXPECT_EQ(ReadWholeFile(stored), ReadWholeFile(message));
  // Asked by the name the PC sent, the player reports the stamp and size
  // the PC has, so the next send of the unchanged message skips it.
  int32_t stamp = 0, size = 0;
  ASSERT_TRUE(pc.QueryFile(message, stamp, size));
  EXPECT_EQ(size, FileSize(message));
  EXPECT_EQ(stamp, GetFileStamp(message));
  // The command file was run and removed.
  EXPECT_FALSE(FileExists(player.Folder() + "control.cmd"));
  EXPECT_FALSE(FileExists(player.Folder() + "control.tmp"));
}
