// The sign information report that the PC builds from a running player's
// record shows what that player holds: the kernel and data port rate it
// printed at start, and its board temperature as unknown where it has no
// reading (the PC's stand-ins of the sign's hardware).
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "base/wait.h"
#include "interop/tests/running_player.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_dialogs/sign_report_texts.h"

using interop_test::RunningPlayer;

namespace {

// The value the player printed after `label` at start ("" when none).
std::string Printed(const std::string& output, const std::string& label) {
    std::smatch m;
    const std::regex line(label + "([^\\n]*)\\n");
    return std::regex_search(output, m, line) ? m[1].str() : std::string();
}

}  // namespace

TEST(SignReportTest, ReportShowsWhatTheRunningPlayerHolds) {
    RunningPlayer player;
    ASSERT_TRUE(player.Listening());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // What it printed at start.
    std::string kernel, baud;
    for (uint64_t start = TickCountMs(); TickCountMs() - start < 20000 && (kernel.empty() || baud.empty());) {
        kernel = Printed(player.Output(), "kernel version: ");
        baud = Printed(player.Output(), "Data port baud rate=");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(kernel.empty()) << player.Output();
    ASSERT_FALSE(baud.empty()) << player.Output();

    TDataTransfer pc;
    pc.UseInternet = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(player.Port());
    pc.TargetSignID = 257;
    pc.WakeupResponse = true;
    pc.ClockFlag = 0;
    pc.Connect();
    ASSERT_TRUE(pc.Connected()) << pc.ErrorText();
    pc.RequestSignInfo();
    ASSERT_TRUE(pc.WaitForCompletion()) << pc.ErrorText();
    const TSignInfoBlock block = DecodeSignInfoBlock(pc.SignInfo().data(), pc.SignInfo().size());
    pc.Disconnect();

    const std::string report = BuildSignInfoReport(block);
    EXPECT_NE(report.find("\r\nKernel version: " + kernel + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nData BaudRate: " + baud + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nOnboard Temperature: unknown\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nSign Size (W x H): "), std::string::npos) << report;
}
