// The composer's schedule switches as a user starts them (signcomposer
// --program-folder F --schedules, --clear-schedules), on a virtual display
// under a window manager. With a login password nothing of the switch runs
// before the login is answered: Cancel at Login ends the program with exit
// code 1, no window of the switch ever shows, and no file of the folder is
// written. Without one the switch's window comes at start, and a kill
// given while it is open ends the program once it is closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "interop/tests/host_send.h"
#include "interop/tests/virtual_display.h"
#include "model/tests/temp_folder.h"
#include "signlink/sign_utils.h"

namespace {

namespace fs = std::filesystem;
using namespace virtual_x;

// Every file below the folder with its bytes.
std::map<std::string, std::string> SwitchFolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), folder).string()] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return files;
}

// The titles of the process's visible windows, by id.
std::map<std::string, std::string> SwitchWindowsOf(const std::string& display, pid_t pid) {
  std::map<std::string, std::string> windows;
  std::istringstream ids(ShellOutput(display, "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '.*'"));
  for (std::string id; ids >> id;) {
    std::string name = ShellOutput(display, "xdotool getwindowname " + id);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    windows[id] = name;
  }
  return windows;
}

class StartSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.Path();
    folder_ = root_ + "composer/";
    fs::create_directories(folder_);
    fs::create_directories(root_ + "home");
    display_ = std::make_unique<ManagedDisplay>(root_ + "display/");
  }

  struct TRun {
    int status = -1;
    // Every window title that showed while it ran.
    std::set<std::string> seen;
  };

  // Runs the composer on the folder; meanwhile(windows shown, pid) is
  // called between looks.
  TRun Run(const std::vector<std::string>& extra,
           const std::function<void(const std::map<std::string, std::string>&, pid_t)>& meanwhile) {
    std::vector<std::string> args = {std::string(SIGN_BIN_DIR) + "/signcomposer", "--program-folder", folder_};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::vector<std::string> env = {"DISPLAY=" + display_->Name(), "HOME=" + root_ + "home",
                                          "XDG_RUNTIME_DIR=" + root_, "QT_QPA_PLATFORM=xcb", "PATH=/usr/bin:/bin",
                                          "LANG=C.UTF-8"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn(args, env, folder_, &actions);
    posix_spawn_file_actions_destroy(&actions);
    TRun run;
    if (pid <= 0) return run;
    run.status = WaitOrKill(pid, std::chrono::seconds(90), [&] {
      const std::map<std::string, std::string> windows = SwitchWindowsOf(display_->Name(), pid);
      for (const auto& [id, name] : windows) run.seen.insert(name);
      meanwhile(windows, pid);
    });
    return run;
  }

  // Presses a key in the window of that title, once it shows.
  static std::function<void(const std::map<std::string, std::string>&, pid_t)> Press(
      const std::string& display, const std::string& title, const std::string& key, bool& pressed) {
    return [&display, title, key, &pressed](const std::map<std::string, std::string>& windows, pid_t) {
      if (pressed) return;
      for (const auto& [id, name] : windows)
        if (name == title) {
          ShellOutput(display, "xdotool windowactivate --sync " + id + " key " + key);
          pressed = true;
        }
    };
  }

  TTempFolder temp_;
  std::string root_, folder_;
  std::unique_ptr<ManagedDisplay> display_;
};

TEST_F(StartSwitches, ARefusedLoginEndsTheComposerWithOneBeforeAnySwitchRunsAndWritesNothing) {
  ASSERT_TRUE(display_->Managed()) << "openbox did not start";
  // A first start makes the folder's files, and a kill ends it.
  bool killed = false;
  const TRun first = Run({}, [this, &killed](const std::map<std::string, std::string>& windows, pid_t pid) {
    // Its undo folder stands once the window is made.
    if (!killed && !windows.empty() && fs::exists(folder_ + "Undo")) {
      ::kill(pid, SIGTERM);
      killed = true;
    }
  });
  ASSERT_TRUE(killed);
  ASSERT_TRUE(WIFEXITED(first.status));
  TIniFile(folder_ + "signcomposer.ini").WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
  const std::map<std::string, std::string> before = SwitchFolderFiles(folder_);

  for (const char* switchName : {"--schedules", "--clear-schedules", "--schedules=3"}) {
    SCOPED_TRACE(switchName);
    bool cancelled = false;
    const TRun run = Run({switchName}, Press(display_->Name(), "Login", "Escape", cancelled));
    EXPECT_TRUE(cancelled) << "no Login showed";
    ASSERT_TRUE(WIFEXITED(run.status)) << "the composer did not end by itself";
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.seen.count("Message Run Schedule"), 0u);
    EXPECT_EQ(run.seen.count("Confirm"), 0u);
    const std::map<std::string, std::string> after = SwitchFolderFiles(folder_);
    for (const auto& [name, bytes] : after) {
      const auto was = before.find(name);
      EXPECT_TRUE(was != before.end() && was->second == bytes) << name << " was written";
    }
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name)) << name << " was removed";
  }
}

TEST_F(StartSwitches, WithoutAPasswordTheSwitchsWindowComesAndAKillEndsTheComposerWhenItIsClosed) {
  ASSERT_TRUE(display_->Managed()) << "openbox did not start";
  const struct {
    const char* switchName;
    const char* window;
  } rows[] = {{"--schedules", "Message Run Schedule"}, {"--clear-schedules", "Confirm"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.switchName);
    bool killed = false, closed = false;
    const TRun run = Run({row.switchName}, [&](const std::map<std::string, std::string>& windows, pid_t pid) {
      for (const auto& [id, name] : windows) {
        if (name != row.window || closed) continue;
        if (!killed) {
          ::kill(pid, SIGTERM);
          killed = true;
        } else {
          ShellOutput(display_->Name(), "xdotool windowactivate --sync " + id + " key Escape");
          closed = true;
        }
      }
    });
    EXPECT_TRUE(killed && closed) << "the switch's window did not show";
    ASSERT_TRUE(WIFEXITED(run.status)) << "the composer did not end by itself";
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
  }
}

}  // namespace
