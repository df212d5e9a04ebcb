// The PC programs started as a new user starts them: from a fresh copy of
// the build's program folder (what the build lays beside the programs and
// nothing else), in a home folder of their own, on a virtual X display.
// Each must show its main window and no message box; the window is saved
// as a picture for people to look at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interop/tests/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using namespace virtual_x;

// A fresh installation: the build's program folder copied (the programs
// linked, being read only) into a folder of the test's own, and a home
// folder with nothing in it.
class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/first_start_XXXXXX";
    root_ = ::mkdtemp(pattern);
    install_ = root_ + "/bin";
    home_ = root_ + "/home";
    for (const std::string& f : {home_, root_ + "/run", root_ + "/tmp", root_ + "/screen"}) fs::create_directories(f);
    fs::permissions(root_ + "/run", fs::perms::owner_all);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(SIGN_BIN_DIR)) {
      const fs::path target = install_ / fs::relative(e.path(), SIGN_BIN_DIR);
      if (e.is_directory()) {
        fs::create_directories(target);
        continue;
      }
      fs::create_directories(target.parent_path());
      std::error_code ec;
      const bool program = (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
      if (program) fs::create_hard_link(e.path(), target, ec);
      if (!program || ec) fs::copy_file(e.path(), target);
    }
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Starts the program from the installation on the display, waits for its
  // main window and checks that no message box is shown; the window is
  // saved as a picture.
  // Starts the program from the installation on the display, in its
  // folder; what it prints goes to <root>/<program>.out.
  pid_t Start(const std::string& program, const VirtualDisplay& display) {
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + home_,
                                    "XDG_RUNTIME_DIR=" + root_ + "/run", "TMPDIR=" + root_ + "/tmp",
                                    "QT_QPA_PLATFORM=xcb", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (root_ + "/" + program + ".out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const pid_t pid = Spawn({install_ + "/" + program}, env, install_, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  void StartsClean(const std::string& program) {
    const std::string path = install_ + "/" + program;
    ASSERT_TRUE(fs::exists(path)) << path;
    VirtualDisplay display(root_ + "/screen");
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const pid_t pid = Start(program, display);
    ASSERT_GT(pid, 0);

    // The main window, or a box in its way.
    std::vector<Window> shown;
    const Window* main = nullptr;
    bool boxShown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      shown = ShownWindows(display.Name());
      main = nullptr;
      for (const Window& w : shown) boxShown = boxShown || w.type == "dialog";
      if (boxShown) break;
      for (const Window& w : shown)
        if (w.type == "normal" && (main == nullptr || w.width * w.height > main->width * main->height)) main = &w;
      if (main != nullptr) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A box that follows the window at once (checks run from the first
    // timer ticks) is shown within a second.
    if (main != nullptr && !boxShown) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      shown = ShownWindows(display.Name());
      main = nullptr;
      for (const Window& w : shown) {
        boxShown = boxShown || w.type == "dialog";
        if (w.type == "normal" && (main == nullptr || w.width * w.height > main->width * main->height)) main = &w;
      }
    }
    if (main != nullptr) {
      const QImage screen = display.Screen();
      ASSERT_FALSE(screen.isNull());
      const std::string pictures = std::string(SIGN_SCREENSHOT_DIR) + "/first_start";
      fs::create_directories(pictures);
      const QImage window = screen.copy(main->x, main->y, main->width, main->height);
      EXPECT_TRUE(window.save(QString::fromStdString(pictures + "/" + program + ".png")));
      // Something is drawn: not one colour all over.
      bool drawn = false;
      for (int y = 0; y < window.height() && !drawn; y += 7)
        for (int x = 0; x < window.width() && !drawn; x += 7) drawn = window.pixel(x, y) != window.pixel(0, 0);
      EXPECT_TRUE(drawn);
    }
    Stop(pid);
    std::ifstream out(root_ + "/" + program + ".out");
    const std::string printed((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(main, nullptr) << "no main window; shown:\n" << Describe(shown) << printed;
    EXPECT_FALSE(boxShown) << "a message box is shown:\n" << Describe(shown) << printed;
  }

  std::string root_, install_, home_;
};

// Every file below a folder.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    files.push_back(fs::relative(e.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(FirstStart, TheComposer) { StartsClean("signcomposer"); }

// A damaged SIGNCOMPOSER.DAT beside the programs: the composer says so (the
// box is answered with Return), ends with an error code and has made
// nothing in its folder.
TEST_F(FirstStart, TheComposerWithADamagedSetupFileMakesNothing) {
  { std::ofstream(install_ + "/SIGNCOMPOSER.DAT", std::ios::binary | std::ios::trunc) << "xx"; }
  const std::vector<std::string> before = FilesBelow(install_);
  VirtualDisplay display(root_ + "/screen");
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const pid_t pid = Start("signcomposer", display);
  ASSERT_GT(pid, 0);
  std::string boxes;
  const int status = WaitOrKill(pid, std::chrono::seconds(60), [&] {
    for (const Window& w : ShownWindows(display.Name())) {
      if (w.type != "dialog") continue;
      boxes += "\"" + w.name + "\" ";
      ShellOutput(display.Name(), "xdotool windowfocus --sync " + w.id + " key Return");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  std::ifstream out(root_ + "/signcomposer.out");
  const std::string printed((std::istreambuf_iterator<char>(out)), {});
  EXPECT_NE(boxes.find("\"ERROR\""), std::string::npos) << boxes << printed;
  ASSERT_TRUE(WIFEXITED(status)) << printed;
  EXPECT_NE(WEXITSTATUS(status), 0) << printed;
  EXPECT_EQ(FilesBelow(install_), before);
}
// Every program of the installation that uses the transfer library loads
// the copy beside it, not one of the build tree: the folder runs wherever
// it is copied.
TEST_F(FirstStart, TheProgramsLoadTheTransferLibraryBesideThem) {
  ASSERT_TRUE(fs::exists(install_ + "/libschedlink.so"));
  int users = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(install_)) {
    if (!e.is_regular_file() || (e.status().permissions() & fs::perms::owner_exec) == fs::perms::none ||
        e.path().extension() == ".so")
      continue;
    const std::string linked = interop_test::RunCommand("ldd '" + e.path().string() + "' 2>/dev/null");
    const size_t at = linked.find("libschedlink.so => ");
    if (at == std::string::npos) continue;
    ++users;
    const std::string line = linked.substr(at, linked.find('\n', at) - at);
    EXPECT_NE(line.find("=> " + install_ + "/libschedlink.so"), std::string::npos) << e.path() << ": " << line;
  }
  EXPECT_GT(users, 0);
}

TEST_F(FirstStart, TheScheduler) { StartsClean("signscheduler"); }
TEST_F(FirstStart, TheGraphicCreator) { StartsClean("graphicmaker"); }
TEST_F(FirstStart, TheFontEditor) { StartsClean("glyphbench"); }

}  // namespace
