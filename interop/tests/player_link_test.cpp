#include <gtest/gtest.h>

#include "interop/tests/running_player.h"
#include "transfer/data_transfer.h"

using interop_test::RunningPlayer;

TEST(PlayerLinkTest, EngineWakesThePlayerAndReadsItsVersion) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  // The probe connection above is the player's one client until it sees
  // the close; give it a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  TDataTransfer pc;
  pc.UseInternet = true;
  pc.SetTargetIP("127.0.0.1");
  pc.SetTcpPort(player.Port());
  pc.TargetSignID = 257;  // the default soft ID of the player
  pc.WakeupResponse = true;
  pc.ClockFlag = 0;
  pc.Connect();
  ASSERT_TRUE(pc.Connected()) << pc.ErrorText();
  EXPECT_EQ(pc.AccessLevel(), 2);

  pc.RequestSignInfo();
  ASSERT_TRUE(pc.WaitForCompletion()) << pc.ErrorText();
  const auto& info = pc.SignInfo();
  EXPECT_EQ(std::string(info.begin() + 20, info.begin() + 40), "V1.941    2014.05.19");
  // Characters 2 to 6 of the version text are the version number.
  EXPECT_EQ(std::string(info.begin() + 21, info.begin() + 26), "1.941");
  EXPECT_EQ(info[116] | info[117] << 8, 257);
  pc.Disconnect();
}

TEST(PlayerLinkTest, WrongIdIsRefusedWithTheSignsMessage) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  TDataTransfer pc;
  pc.UseInternet = true;
  pc.SetTargetIP("127.0.0.1");
  pc.SetTcpPort(player.Port());
  pc.TargetSignID = 258;
  pc.WakeupResponse = true;
  pc.ClockFlag = 0;
  pc.Connect();
  EXPECT_FALSE(pc.Connected());
  EXPECT_TRUE(pc.ErrorFlag());
  pc.Disconnect();
}
