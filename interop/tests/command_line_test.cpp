// The programs' command lines as a user types them: "--help" prints a usage
// text and ends without a window or a file, and a tool that cannot do its
// work says why and ends with an error code. Each program runs from a
// folder of its own, in an empty working folder and home folder, with no
// display: a program that made its windows would end at once with an error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interop/tests/virtual_display.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
  int exitCode = -1;  // -1: ended by a signal or still running
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TRun RunProgram(const std::vector<std::string>& args, const std::string& root) {
  const std::vector<std::string> env = {"HOME=" + root + "/home", "XDG_RUNTIME_DIR=" + root + "/run",
                                        "XDG_CONFIG_HOME=" + root + "/home/.config", "TMPDIR=" + root + "/tmp",
                                        "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb"};
  const std::string out = root + "/../out.txt", err = root + "/../err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = virtual_x::Spawn(args, env, root + "/work", &actions);
  posix_spawn_file_actions_destroy(&actions);
  TRun run;
  if (pid <= 0) return run;
  const int status = virtual_x::WaitOrKill(pid, std::chrono::seconds(120));
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

const char* const kFolders[] = {"bin", "home", "run", "tmp", "work"};
const char kLibrary[] = "libschedlink.so";

// Every file and folder below the root but the test's own.
std::vector<std::string> Made(const std::string& root, const std::string& program) {
  std::vector<std::string> made;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (rel == "bin/" + program || rel == std::string("bin/") + kLibrary || std::find(std::begin(kFolders), std::end(kFolders), rel) != std::end(kFolders))
      continue;
    made.push_back(rel);
  }
  return made;
}

TEST(CommandLines, EveryProgramAndToolTellsItsUsageOrWhyItCannotWork) {
  struct TCase {
    std::string program;           // in the build's program folder
    std::vector<std::string> args;  // "@" stands for the test's folder
    int exitCode;
    std::string out;  // the start of standard output
    std::string err;  // a part of the error output
  };
  const std::string mcf = MAKE_COMPOSER_FILES, logo = MAKE_ERROR_LOGO, stamps = MAKE_DEFAULT_STAMPS;
  const std::vector<TCase> cases = {
      {"signcomposer", {"--help"}, 0, "Usage: signcomposer", ""},
      {"signcomposer", {"-h"}, 0, "Usage: signcomposer", ""},
      {"signscheduler", {"--help"}, 0, "Usage: signscheduler", ""},
      {"graphicmaker", {"--help"}, 0, "Usage: graphicmaker", ""},
      {"glyphbench", {"--help"}, 0, "Usage: glyphbench", ""},
      {"signviewer", {"--help"}, 0, "Usage: signviewer", ""},
      {mcf, {"--help"}, 0, "usage: make_composer_files", ""},
      {mcf, {"--no-such-option"}, 2, "", "usage: make_composer_files"},
      {"make_sample_message", {"--help"}, 0, "usage: make_sample_message", ""},
      {"make_sample_message", {"@/missing", "8331"}, 1, "", "does not exist"},
      {"signplayer", {"--help"}, 0, "Usage: signplayer", ""},
      {"signplayer", {"-h"}, 0, "Usage: signplayer", ""},
      {logo, {"--help"}, 0, "usage: make_error_logo", ""},
      {logo, {"--no-such-option"}, 2, "", "usage: make_error_logo"},
      {stamps, {"--help"}, 0, "usage: make_default_stamps", ""},
      {stamps, {"--no-such-option"}, 2, "", "usage: make_default_stamps"},
  };
  const std::string base = fs::temp_directory_path() / ("command_lines_" + std::to_string(::getpid()));
  for (const TCase& c : cases) {
    std::string shown = c.program;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    const fs::path source = c.program.find('/') != std::string::npos ? fs::path(c.program)
                                                                       : fs::path(SIGN_BIN_DIR) / c.program;
    const std::string program = source.filename().string();
    const std::string root = base + "/root";
    fs::remove_all(base);
    for (const char* f : kFolders) fs::create_directories(root + "/" + f);
    fs::permissions(root + "/run", fs::perms::owner_all);
    std::error_code ec;
    // The program with the transfer library beside it, as the build lays
    // them out.
    for (const fs::path& file : {source, fs::path(SIGN_BIN_DIR) / kLibrary}) {
      ec.clear();
      fs::create_hard_link(file, root + "/bin/" + file.filename().string(), ec);
      if (ec) fs::copy_file(file, root + "/bin/" + file.filename().string());
    }
    std::vector<std::string> args = {root + "/bin/" + program};
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? root + "/work" + a.substr(1) : a);

    const TRun run = RunProgram(args, root);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_EQ(run.out.compare(0, c.out.size(), c.out), 0) << run.out;
    if (!c.err.empty()) {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // No window was tried (its error would say so), nothing was made.
    EXPECT_EQ(run.err.find("display"), std::string::npos) << run.err;
    EXPECT_EQ(Made(root, program), std::vector<std::string>{});
  }
  fs::remove_all(base);
}

// The preview program typed without a file in a terminal: its usage goes
// to the terminal and it ends with the code its usage names, without
// waiting at a box.
TEST(CommandLines, TheViewerWithoutAFileTellsItsUsageInTheTerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  const std::string terminal = ::ptsname(master);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  const pid_t pid = virtual_x::Spawn({std::string(SIGN_BIN_DIR) + "/signviewer"},
                                     {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb"}, "", &actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(pid, 0);
  std::string said;
  const int status = virtual_x::WaitOrKill(pid, std::chrono::seconds(120), [&] {
    char buffer[512];
    ssize_t n;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
  });
  char buffer[512];
  ssize_t n;
  while ((n = ::read(master, buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << said;
  EXPECT_NE(said.find("no message file named"), std::string::npos) << said;
  EXPECT_NE(said.find("Usage: signviewer"), std::string::npos) << said;
  EXPECT_EQ(said.find("display"), std::string::npos) << said;
}

// A kill (SIGTERM) or Ctrl+C (SIGINT) closes the composer as its close
// button does: with nothing to save it ends with exit code 0, having written
// its settings and removed its undo files, instead of dying by the signal.
TEST(CommandLines, TheComposerClosesThroughItsClosePathOnACloseSignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string root = fs::temp_directory_path() / ("composer_signal_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* f : {"run", "home", "folder"}) fs::create_directories(root + "/" + f);
    fs::permissions(root + "/run", fs::perms::owner_all);
    const std::string folder = root + "/folder/";
    const std::vector<std::string> env = {"HOME=" + root + "/home", "XDG_RUNTIME_DIR=" + root + "/run",
                                          "XDG_CONFIG_HOME=" + root + "/home/.config", "PATH=/usr/bin:/bin",
                                          "LANG=C.UTF-8", "QT_QPA_PLATFORM=offscreen"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const pid_t pid = virtual_x::Spawn({std::string(SIGN_BIN_DIR) + "/signcomposer", "--program-folder", folder}, env,
                                       folder, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(pid, 0);
    // Its undo folder stands once the window is made.
    bool ready = false;
    const int early = virtual_x::WaitOrKill(pid, std::chrono::seconds(120), [&] {
      if (!ready && fs::exists(folder + "Undo")) {
        ready = true;
        ::kill(pid, signal);
      }
    });
    ASSERT_TRUE(ready);
    ASSERT_TRUE(WIFEXITED(early)) << "ended by signal " << (WIFSIGNALED(early) ? WTERMSIG(early) : 0);
    EXPECT_EQ(WEXITSTATUS(early), 0);
    EXPECT_FALSE(fs::exists(folder + "Undo"));
    EXPECT_TRUE(fs::exists(folder + "signcomposer.ini"));
    fs::remove_all(root);
  }
}

}  // namespace
