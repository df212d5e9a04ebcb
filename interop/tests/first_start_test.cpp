// The PC programs started as a new user starts them: from a fresh copy of
// the build's program folder (what the build lays beside the programs and
// nothing else), in a home folder of their own, on a virtual X display.
// Each must show its main window and no message box; the window is saved
// as a picture for people to look at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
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

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Output of a command (run by the shell with the display set).
std::string Run(const std::string& display, const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder,
            posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args, e = env;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(actions, folder.c_str());
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// A virtual X display whose screen is also kept in a file (XWD layout).
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& folder) : folder_(folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-fbdir", folder_,
                  "-nolisten", "tcp", "-noreset"},
                 {"PATH=/usr/bin:/bin"}, "", &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() { Stop(pid_); }
  const std::string& Name() const { return display_; }
  // The screen, or a null picture.
  QImage Screen() const {
    std::ifstream in(folder_ + "/Xvfb_screen0", std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&b](size_t at) {
      return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                                : 0u;
    };
    const uint32_t headerSize = u32(0), width = u32(16), height = u32(20), bitsPerPixel = u32(44),
                   bytesPerLine = u32(48), colours = u32(76);
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || data + size_t(bytesPerLine) * height > b.size()) return QImage();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(image.scanLine(int(y)), &b[data + size_t(y) * bytesPerLine], size_t(width) * 4);
    return image;
  }

 private:
  std::string folder_, display_;
  pid_t pid_ = -1;
};

struct Window {
  std::string id, name, type;
  int x = 0, y = 0, width = 0, height = 0;
};

// The top-level windows shown on the display, with their kind.
std::vector<Window> ShownWindows(const std::string& display) {
  std::vector<Window> shown;
  const std::string tree = Run(display, "xwininfo -root -children");
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    // A child's line: indented, its id, then its name in quotes or
    // "(has no name)", then a colon.
    const size_t start = line.find_first_not_of(" \t");
    if (start == 0 || start == std::string::npos || line.compare(start, 2, "0x") != 0) continue;
    const size_t end = line.find_first_not_of("0123456789abcdef", start + 2);
    if (end == std::string::npos || end == start + 2 || line[end] != ' ') continue;
    std::string name;
    if (line.compare(end + 1, 1, "\"") == 0) {
      const size_t close = line.rfind("\":");
      if (close == std::string::npos || close <= end + 1) continue;
      name = line.substr(end + 2, close - end - 2);
    } else if (line.compare(end + 1, 14, "(has no name):") != 0) {
      continue;
    }
    Window w;
    w.id = line.substr(start, end - start);
    w.name = name;
    const std::string info = Run(display, "xwininfo -id " + w.id);
    if (info.find("Map State: IsViewable") == std::string::npos) continue;
    auto field = [&info](const char* label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(label));
    };
    w.x = field("Absolute upper-left X:");
    w.y = field("Absolute upper-left Y:");
    w.width = field("Width:");
    w.height = field("Height:");
    const std::string type = Run(display, "xprop -id " + w.id + " _NET_WM_WINDOW_TYPE");
    // Tool windows (the composer's media browser) say they are normal too.
    w.type = type.find("_DIALOG") != std::string::npos    ? "dialog"
             : type.find("_UTILITY") != std::string::npos ? "other"
             : type.find("_NORMAL") != std::string::npos  ? "normal"
                                                          : "other";
    shown.push_back(w);
  }
  return shown;
}

std::string Describe(const std::vector<Window>& windows) {
  std::string text;
  for (const Window& w : windows) text += "  " + w.type + " \"" + w.name + "\"\n";
  return text;
}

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
  void StartsClean(const std::string& program) {
    const std::string path = install_ + "/" + program;
    ASSERT_TRUE(fs::exists(path)) << path;
    VirtualDisplay display(root_ + "/screen");
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + home_,
                                    "XDG_RUNTIME_DIR=" + root_ + "/run", "TMPDIR=" + root_ + "/tmp",
                                    "QT_QPA_PLATFORM=xcb", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (root_ + "/" + program + ".out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const pid_t pid = Spawn({path}, env, install_, &actions);
    posix_spawn_file_actions_destroy(&actions);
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

TEST_F(FirstStart, TheComposer) { StartsClean("signcomposer"); }
TEST_F(FirstStart, TheScheduler) { StartsClean("signscheduler"); }
TEST_F(FirstStart, TheGraphicCreator) { StartsClean("graphicmaker"); }
TEST_F(FirstStart, TheFontEditor) { StartsClean("glyphbench"); }

}  // namespace
