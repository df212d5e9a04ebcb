// A failure box in front of everything, under a window manager (openbox on a
// virtual display): the link to a running player is cut in the middle of a
// send, a fetch or a reading, after the operator has clicked the host's main
// window while the transfer's windows were up. The box is on top of the
// stacking order the X server keeps (_NET_CLIENT_LIST_STACKING) and has the
// keyboard (_NET_ACTIVE_WINDOW), above the progress window that stays on top.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/wait.h"
#include "interop/tests/cutting_relay.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "interop/tests/virtual_display.h"
#include "model/tests/temp_folder.h"
#include "signlink/command_file.h"
#include "scheduler/tests/main_window_entries.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_requests.h"

namespace {

namespace fs = std::filesystem;
using namespace virtual_x;
using interop_test::CuttingRelay;
using interop_test::HostFolder;
using interop_test::RunningPlayer;

// The window ids of an xprop line ("... window id # 0x400007, 0x600003").
std::vector<unsigned long> WindowIds(const std::string& line) {
  std::vector<unsigned long> ids;
  const size_t hash = line.find('#');
  if (hash == std::string::npos) return ids;
  std::istringstream in(line.substr(hash + 1));
  for (std::string word; in >> word;) {
    if (word.back() == ',') word.pop_back();
    ids.push_back(std::strtoul(word.c_str(), nullptr, 16));
  }
  return ids;
}

// A program on the display whose standard output is read as it comes.
class ShownProgram {
 public:
  ShownProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn(args, env, folder, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~ShownProgram() {
    Stop(pid_);
    if (out_ >= 0) ::close(out_);
  }
  pid_t Pid() const { return pid_; }
  // What it printed so far.
  const std::string& Output() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<size_t>(n));
    return text_;
  }
  // The number after "<label> " in what it printed; 0 until it is there.
  unsigned long Number(const std::string& label) {
    const std::string& text = Output();
    const size_t at = text.find(label + " ");
    return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + label.size() + 1, nullptr, 10);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
};

// The visible window of the process whose title matches; 0 when none
// shows.
unsigned long WindowOf(const std::string& display, pid_t pid, const std::string& title) {
  const std::string ids = ShellOutput(
      display, "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" + title + "'");
  return std::strtoul(ids.c_str(), nullptr, 10);
}

// The visible box of the process (a window whose title is a box's caption);
// 0 when none shows.
unsigned long BoxOf(const std::string& display, pid_t pid) {
  return WindowOf(display, pid, "^(ERROR|Error|WARNING|Info|INFO)$");
}

TEST(BoxStacking, EveryFailureBoxOfACutLinkIsOnTopAndHasTheKeyboard) {
  const TTempFolder folder;
  const std::string root = folder.Path();
  ManagedDisplay display(root);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(display.Managed()) << "openbox did not start";
  const std::string pictures = std::string(SIGN_SCREENSHOT_DIR) + "/box_stacking";
  fs::create_directories(pictures);
  const std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + root + "home", "QT_QPA_PLATFORM=xcb",
                                        "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "XDG_RUNTIME_DIR=" + root};

  enum class Host { Library, Scheduler, SchedulerWindow };
  struct Row {
    const char* name;
    Host host;
    // The probe's call (the library), the scheduler's operation, or the
    // schedule file the scheduler's window opens and sends.
    std::vector<std::string> call;
    // Where the link is cut: in this file, at this reading's request, or
    // at this request of a sign dialog.
    const char* cutFile;
    int cutRequest;
    int cutAsk;
    // The work window that stays on top while the link is held ("" for a
    // reading, which shows none once connected).
    const char* workWindow;
  };
  const Row rows[] = {
      {"composer's send, in the message", Host::Library, {"send", "0", "__TEMP__.S8B"}, "__TEMP__.S8B", -1, -1,
       "File send progress"},
      {"composer's send, in the command file", Host::Library, {"send", "1"}, "Control.cmd", -1, -1, "File send progress"},
      {"Get Sign Information", Host::Library, {"info"}, "", kCtlRequestSignInfo, -1, ""},
      {"On/Off Retrieve", Host::Library, {"onoff"}, "", kCtlRequestOnOff, -1, ""},
      {"Brightness Limiter Retrieve", Host::Library, {"limiter"}, "", kCtlRequestLimiter, -1, ""},
      {"Remote File Manager <==, in the file", Host::Library, {"fetch", "Movie/BIG.S8B"}, "", -1, kReqFileBlock,
       "File receive progress"},
      {"signscheduler 0, in the message", Host::Scheduler, {"0", "CUT.S8B"}, "CUT.S8B", -1, -1, "File send progress"},
      {"scheduler's Send Schedule, in the message", Host::SchedulerWindow, {"CUT.sfh"}, "CUT.S8B", -1, -1,
       "File send progress"},
  };
  RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  // The sign's file that the Remote File Manager fetches.
  WriteFileAtomic(player.Folder() + "Movie/BIG.S8B", std::vector<uint8_t>(300000, 7));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    CuttingRelay relay(player.Port(), row.cutFile);
    if (row.cutRequest >= 0) relay.CutAtRequest(static_cast<uint8_t>(row.cutRequest));
    if (row.cutAsk >= 0) relay.CutAtAsk(static_cast<uint8_t>(row.cutAsk));
    relay.HoldBeforeCut();
    interop_test::WriteSchedulerIni(host.Path(), relay.Port());
    std::vector<std::string> args;
    if (row.host == Host::Library) {
      const std::string message = host.Path() + "__TEMP__.S8B";
      interop_test::SavePcMessage(message, interop_test::kSignWidth, interop_test::kSignLines);
      TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());
      args = {SCHEDLINK_QT_PROBE, SCHEDLINK_LIBRARY, "stack", host.Path()};
      for (const std::string& a : row.call) args.push_back(a == "__TEMP__.S8B" ? message : a);
    } else if (row.host == Host::Scheduler) {
      interop_test::SavePcMessage(host.Path() + "CUT.S8B", interop_test::kSignWidth, interop_test::kSignLines);
      TCommandFile::ComposerMessageSend(1, host.Path() + "CUT.S8B").SaveToFolder(host.Path());
      args = {std::string(SIGN_BIN_DIR) + "/signscheduler", row.call[0], host.Path() + row.call[1]};
    } else {
      interop_test::SavePcMessage(host.Path() + "CUT.S8B", interop_test::kSignWidth, interop_test::kSignLines);
      scheduler_test::WriteFileSchedule(host.Path() + row.call[0], {host.Path() + "CUT.S8B"});
      // The window sends to the sign, not into its local mailbox.
      TIniFile(host.Path() + "signscheduler.ini").WriteBool("Setup", "LOCAL", false);
      args = {SCHEDULER_WINDOW_HOST, host.Path(), host.Path() + row.call[0]};
    }
    ShownProgram program(args, env, host.Path());
    ASSERT_GT(program.Pid(), 0);

    // The transfer's windows are up and the link is held where it is cut.
    ASSERT_TRUE(interop_test::WaitFor([&] { return relay.Holding() || BoxOf(display.Name(), program.Pid()) != 0; }))
        << program.Output();
    if (*row.workWindow != '\0') {
      EXPECT_TRUE(interop_test::WaitFor([&] {
        return WindowOf(display.Name(), program.Pid(), std::string("^") + row.workWindow + "$") != 0 ||
               BoxOf(display.Name(), program.Pid()) != 0;
      }));
      if (BoxOf(display.Name(), program.Pid()) != 0) {
        display.Screen().save(QString::fromStdString(pictures + "/box_before_the_cut.png"));
        ADD_FAILURE() << "a box before the cut (box_before_the_cut.png)\n" << program.Output();
        continue;
      }
    }
    // The operator clicks the host's main window meanwhile (the scheduler's
    // command line has none).
    const unsigned long main = program.Number("main");
    if (main != 0) {
      const std::string id = std::to_string(main);
      ShellOutput(display.Name(), "xdotool mousemove --window " + id + " 20 60 click 1");
      ShellOutput(display.Name(), "xdotool windowactivate --sync " + id);
    }
    relay.CutNow();

    // The failure box: on top of every window, with the keyboard.
    unsigned long box = 0;
    ASSERT_TRUE(interop_test::WaitFor([&] { return (box = BoxOf(display.Name(), program.Pid())) != 0; }))
        << program.Output();
    std::vector<unsigned long> stacking;
    unsigned long active = 0;
    interop_test::WaitFor([&] {
      stacking = WindowIds(ShellOutput(display.Name(), "xprop -root _NET_CLIENT_LIST_STACKING"));
      const std::vector<unsigned long> a = WindowIds(ShellOutput(display.Name(), "xprop -root _NET_ACTIVE_WINDOW"));
      active = a.empty() ? 0 : a[0];
      return !stacking.empty() && stacking.back() == box && active == box;
    });
    // The stacking order by the windows' titles, bottom to top.
    std::string shown;
    for (unsigned long id : stacking)
      shown += "  " + std::to_string(id) + " " + ShellOutput(display.Name(), "xdotool getwindowname " + std::to_string(id));
    ASSERT_FALSE(stacking.empty());
    EXPECT_EQ(stacking.back(), box) << "windows:\n" << shown << program.Output();
    EXPECT_EQ(active, box) << "windows:\n" << shown << program.Output();
    std::string picture = row.name;
    for (char& c : picture)
      if (c == ' ' || c == ',' || c == '\'' || c == '/' || c == '<' || c == '=') c = '_';
    display.Screen().save(QString::fromStdString(pictures + "/" + picture + ".png"));
  }
}

}  // namespace
