#pragma once
// A virtual X display (Xvfb) for starting the PC programs as their users
// do, with what the tests read of it: the windows it shows and its screen.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interop/tests/pc_side.h"

namespace virtual_x {

// openbox as Debian ships it: the title in its own font, between the
// window's icon and its three buttons.
inline constexpr char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <placement><policy>Smart</policy></placement>
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>sans</name><size>8</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>sans</name><size>8</size><weight>bold</weight></font>
  </theme>
  <desktops><number>1</number></desktops>
</openbox_config>
)";

// Output of a command (run by the shell with the display set).
inline std::string ShellOutput(const std::string& display, const std::string& command) {
  return interop_test::RunCommand("DISPLAY=" + display + " " + command + " 2>/dev/null");
}

// The number after a label in xwininfo's description of a window; 0 when
// the label is missing.
inline int InfoField(const std::string& info, const char* label) {
  const size_t at = info.find(label);
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(label));
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder,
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

inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Waits for the process to end, doing `meanwhile` between looks, and kills
// it when it has not ended within the limit; its wait status (-1 when the
// wait failed).
inline int WaitOrKill(pid_t pid, std::chrono::seconds limit, const std::function<void()>& meanwhile = {}) {
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    if (meanwhile) meanwhile();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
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
  ~VirtualDisplay() {
    Stop(managerPid_);
    Stop(pid_);
  }
  // Starts openbox as the display's window manager with the given
  // configuration file and waits until it manages windows; false when it
  // does not come up.
  bool StartWindowManager(const std::string& config) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    managerPid_ = Spawn({"/usr/bin/openbox", "--config-file", config}, {"DISPLAY=" + display_, "PATH=/usr/bin:/bin",
                        "HOME=" + folder_, "XDG_CONFIG_HOME=" + folder_, "XDG_CACHE_HOME=" + folder_},
                        "", &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (managerPid_ <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ShellOutput(display_, "xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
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
  pid_t pid_ = -1, managerPid_ = -1;
};

// A virtual display under openbox (kOpenboxConfig), laid out in a folder
// of its own: the screen's file, a home folder and openbox's configuration.
class ManagedDisplay : public VirtualDisplay {
 public:
  explicit ManagedDisplay(const std::string& root) : VirtualDisplay(Prepare(root) + "screen") {
    managed_ = !Name().empty() && StartWindowManager(root + "rc.xml");
  }
  // Whether openbox manages its windows.
  bool Managed() const { return managed_; }

 private:
  static std::string Prepare(const std::string& root) {
    std::filesystem::create_directories(root + "screen");
    std::filesystem::create_directories(root + "home");
    std::ofstream(root + "rc.xml") << kOpenboxConfig;
    return root;
  }
  bool managed_ = false;
};

struct Window {
  std::string id, name, type;
  int x = 0, y = 0, width = 0, height = 0;
};

// The top-level windows shown on the display, with their kind.
inline std::vector<Window> ShownWindows(const std::string& display) {
  std::vector<Window> shown;
  const std::string tree = ShellOutput(display, "xwininfo -root -children");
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
    const std::string info = ShellOutput(display, "xwininfo -id " + w.id);
    if (info.find("Map State: IsViewable") == std::string::npos) continue;
    w.x = InfoField(info, "Absolute upper-left X:");
    w.y = InfoField(info, "Absolute upper-left Y:");
    w.width = InfoField(info, "Width:");
    w.height = InfoField(info, "Height:");
    const std::string type = ShellOutput(display, "xprop -id " + w.id + " _NET_WM_WINDOW_TYPE");
    // Tool windows (the composer's media browser) say they are normal too.
    w.type = type.find("_DIALOG") != std::string::npos    ? "dialog"
             : type.find("_UTILITY") != std::string::npos ? "other"
             : type.find("_NORMAL") != std::string::npos  ? "normal"
                                                          : "other";
    shown.push_back(w);
  }
  return shown;
}

inline std::string Describe(const std::vector<Window>& windows) {
  std::string text;
  for (const Window& w : windows) text += "  " + w.type + " \"" + w.name + "\"\n";
  return text;
}

}  // namespace virtual_x
