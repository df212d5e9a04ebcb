// A sign with a full and a limited password, reached through the PC's own
// engine: the limited client sends a schedule block and a message, and the
// sign refuses it a new sign ID, the deletion of a file, the reading of a
// stored file and the firmware package, each with the reason the engine
// reports; the full client does all of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_requests.h"

namespace {

// The stored form of a password, as an operator makes it.
std::string HashOf(const std::string& password) {
  const std::string command = "echo '" + password + "' | " SIGNPLAYER_PATH " --hash-password";
  std::string out = interop_test::RunCommand(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

TEST(SignAccessTest, TheLimitedPasswordLimitsWhatThePcMayDo) {
  const std::string full = HashOf("full words"), limited = HashOf("limited words");
  ASSERT_FALSE(full.empty());
  interop_test::RunningPlayer player(std::string(),
                                     "[ACCESS]\r\nFULLPASSWORD=" + full + "\r\nLIMITEDPASSWORD=" + limited + "\r\n");
  ASSERT_TRUE(player.Listening()) << player.Output();
  interop_test::HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  const std::string block = host.Path() + "block.cmd", tar = host.Path() + "UpdateSign.tar";
  std::ofstream(block, std::ios::binary) << std::string("\x02\x04", 2);
  // A new sign ID: 1234 from the limited client, 4321 from the full one.
  std::ofstream(host.Path() + "limited.cmd", std::ios::binary) << std::string("\xFE\xD2\x04", 3);
  std::ofstream(host.Path() + "full.cmd", std::ios::binary) << std::string("\xFE\xE1\x10", 3);
  std::ofstream(tar, std::ios::binary) << std::string(3000, 't');
  std::ofstream(player.Folder() + "Movie/keep.s8b", std::ios::binary) << "keep";

  for (const char* key : {"limited words", "full words"}) {
    SCOPED_TRACE(key);
    const bool limitedOnly = std::string(key) == "limited words";
    interop_test::PlayerConnection pc(player.Port());
    pc.SetAccessKey(key);
    // Every wait here ends on the sign's answer or its refusal and reason;
    // a busy machine may hold the player back for seconds, so the limits
    // are far above what an answer needs.
    pc.Engine().WaitTime = 60000;
    pc.Engine().Timings.RefusalReasonMs = 60000;
    ASSERT_TRUE(pc.Connect()) << pc.ErrorText() << player.Output();
    EXPECT_EQ(pc.Engine().AccessLevel(), limitedOnly ? 1 : 2);
    EXPECT_EQ(pc.Engine().SendFile(block, "Control.cmd"), 0) << pc.ErrorText();
    pc.Engine().ClearError();
    const std::string soft = host.Path() + (limitedOnly ? "limited.cmd" : "full.cmd");
    EXPECT_EQ(pc.Engine().SendFile(soft, "Control.cmd"), limitedOnly ? -1 : 0);
    EXPECT_EQ(pc.ErrorText(), limitedOnly ? "[sign] Command 254 of Control.cmd needs full access..." : "");
    pc.Engine().ClearError();
    EXPECT_EQ(pc.Engine().SendFile(tar, "UpdateSign.tar"), limitedOnly ? -1 : 0);
    EXPECT_EQ(pc.ErrorText(), limitedOnly ? "[sign] UpdateSign.tar needs full access..." : "");
    pc.Engine().ClearError();
    EXPECT_EQ(pc.Requests().ReceiveRemoteFile(host.Path(), "Movie/keep.s8b"), limitedOnly ? -1 : 0);
    EXPECT_EQ(pc.ErrorText(), limitedOnly ? "[sign] Request 34 needs full access..." : "");
    pc.Engine().ClearError();
    EXPECT_EQ(pc.Requests().DeleteRemoteFile("Movie/keep.s8b"), limitedOnly ? -1 : 0);
    EXPECT_EQ(pc.ErrorText(), limitedOnly ? "[sign] Request 37 needs full access..." : "");
    EXPECT_EQ(Exists(player.Folder() + "Movie/keep.s8b"), limitedOnly);
  }
  // The command files run in the order they came: once the full client's
  // has run, the limited client's would have run before it.
  EXPECT_TRUE(interop_test::WaitFor([&] { return player.Output().find("NewSoftID=4321") != std::string::npos; }))
      << player.Output();
  EXPECT_EQ(player.Output().find("NewSoftID=1234"), std::string::npos) << player.Output();
  EXPECT_NE(player.Output().find("[sign] Command 254 of Control.cmd needs full access..."), std::string::npos);
}
