// The files the player writes for itself (the global variables, its own
// messages, the play state) are written whole or not at all, and only a
// regular file is read or written in their place: under a file-size limit,
// after a kill in the middle of a write, and with a FIFO, a folder, a
// dangling link or an unreadable file where the file should be. Through
// the built player: a damaged default message is written again at start,
// things in the place of its files do not hold the start up, and the PC
// hears of a global-variable table that cannot be written.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/content/message_loader.h"
#include "player/content/startup_messages.h"
#include "player/foundation/global_variables.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/sign_geometry.h"
#include "player/foundation/streams.h"
#include "player/system/schedule_state.h"
#include "player/system/sign_settings.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/signplayer_process.h"
#include "player/system/tests/test_folder.h"

namespace {

using signplayer_test::Contains;

// What became of a child process, and what it printed.
struct Outcome {
  bool hung = false;
  bool signalled = false;
  int code = -1;
  std::string printed;
};

// Runs `body` in a child process whose standard output goes to a pipe; a
// child that has not ended after kPlayerPatience is killed and counts as
// hung.
Outcome RunChild(const std::function<int()>& body) {
  Outcome out;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return out;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], 1);
    const int code = body();
    std::fflush(stdout);
    _exit(code);
  }
  close(pipeEnds[1]);
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  const auto drain = [&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buf, sizeof buf)) > 0) out.printed.append(buf, static_cast<size_t>(n));
  };
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + signplayer_test::kPlayerPatience;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    drain();
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      out.hung = true;
      close(pipeEnds[0]);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  drain();
  close(pipeEnds[0]);
  out.signalled = WIFSIGNALED(status);
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string Le32Text(int32_t v) {
  const packet_helpers::Bytes b = packet_helpers::Le32(v);
  return std::string(b.begin(), b.end());
}

// Limits the files this process writes to `bytes`; a write past it fails
// (SIGXFSZ ignored) or ends the process (SIGXFSZ as it is).
void LimitFileSize(rlim_t bytes, bool killed) {
  signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// The names in a folder, with the kind of each.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

StartupMessageInputs Sign() {
  StartupMessageInputs in;
  in.ColourMode = 2;
  in.Columns = 80;
  in.Rows = 2;
  in.PlayerVersion = "V1.941    2014.05.19";
  return in;
}

}  // namespace

// One table over every file the player writes for itself and every state
// its place can be in.
TEST(OwnFilesTest, EachOwnFileIsWrittenWholeAndOnlyWhereARegularFileOrNothingIs) {
  const std::string text(300, 'V');
  struct File {
    const char* name;  // in the program folder
    std::function<bool(const std::string& program)> write;
    std::function<bool(const std::string& program)> read;  // true: the new content was read back
    const char* companion;  // another file the same write makes, or nullptr
  } files[] = {
      {"GlobalVariables2.DAT",
       [&](const std::string&) {
         GlobalVariables().Set(7, text.c_str(), {1, 2, 3, 4, 5, 6, 7, 8});
         try {
           SaveGlobalVariables();
           return true;
         } catch (...) {
           return false;
         }
       },
       [&](const std::string&) {
         GlobalVariables().Clear();
         LoadGlobalVariables();
         return GlobalVariables().Get(7).Text == AnsiString(text.c_str());
       },
       nullptr},
      {"Movie/__DEF__.S8B",
       [](const std::string& program) {
         return WriteDefaultMessage((program + "Movie/__DEF__.S8B").c_str(), Sign()) == 0;
       },
       [](const std::string& program) { return LoadMessageFile((program + "Movie/__DEF__.S8B").c_str()) == 0; },
       nullptr},
      {"Movie/__COPYRIGHT__.S8B",
       [](const std::string& program) {
         return WriteBackgroundMessage((program + "Movie/__COPYRIGHT__.S8B").c_str(), Sign());
       },
       [](const std::string& program) {
         return LoadMessageFile((program + "Movie/__COPYRIGHT__.S8B").c_str()) == 0;
       },
       nullptr},
      {"Movie/___info___.S89",
       [](const std::string& program) { return WriteInfoMessage((program + "Movie/___info___.S89").c_str(), Sign()); },
       [](const std::string& program) {
         return LoadMessageFile((program + "Movie/___info___.S89").c_str()) == 0;
       },
       nullptr},
      {"NewState2.cmd",
       [](const std::string& program) {
         ScheduleState state;
         state.OnOff.assign(40, OnOffRecord{});
         return SaveScheduleState(program, ScheduleGeometry{80, 2, 0}, state);
       },
       [](const std::string& program) {
         ScheduleState state;
         LoadScheduleState(program, state);
         return state.OnOff.size() == 40;
       },
       "schedule2.cmd"},
  };
  enum Place { kSizeLimit, kKilledMidWrite, kFifo, kFolder, kDanglingLink, kUnreadable };
  const char* const placeNames[] = {"a file-size limit", "a kill in the middle of the write", "a FIFO", "a folder",
                                    "a dangling link", "an unreadable file"};
  const std::string old = "the file as it was before";
  for (const File& file : files) {
    for (Place place : {kSizeLimit, kKilledMidWrite, kFifo, kFolder, kDanglingLink, kUnreadable}) {
      SCOPED_TRACE(std::string(file.name) + " with " + placeNames[place]);
      if (place == kUnreadable && geteuid() == 0) continue;  // root reads every file
      TestFolder folder;
      const std::string program = folder.Path() + "/";
      mkdir(folder.File("Movie").c_str(), 0700);
      SetPlayerFolders(program.c_str());
      SetPlayerGeometry(80, 2, 8);
      const std::string path = folder.File(file.name);
      switch (place) {
        case kSizeLimit:
        case kKilledMidWrite:
        case kUnreadable:
          folder.Write(file.name, old);
          if (place == kUnreadable) chmod(path.c_str(), 0);
          break;
        case kFifo: mkfifo(path.c_str(), 0600); break;
        case kFolder: mkdir(path.c_str(), 0700); break;
        case kDanglingLink: symlink("gone/away", path.c_str()); break;
      }
      const std::string folderPart = path.substr(0, path.find_last_of('/'));
      const std::vector<std::string> before = Names(folderPart);

      if (place == kSizeLimit || place == kKilledMidWrite) {
        const Outcome o = RunChild([&] {
          LimitFileSize(old.size(), place == kKilledMidWrite);
          return file.write(program) ? 0 : 1;
        });
        ASSERT_FALSE(o.hung);
        if (place == kSizeLimit) {
          EXPECT_EQ(o.code, 1);
          EXPECT_TRUE(Contains(o.printed, "write error")) << o.printed;
        } else {
          EXPECT_TRUE(o.signalled);
        }
        // The old file is whole.
        EXPECT_EQ(folder.Read(file.name), old);
        // And the next write, without the limit, gives the new one whole.
        EXPECT_TRUE(file.write(program));
        EXPECT_TRUE(file.read(program));
        continue;
      }

      // Something else in the file's place: written and read back in a
      // child, which must not wait on it.
      const Outcome o = RunChild([&] { return (file.write(program) ? 2 : 0) + (file.read(program) ? 1 : 0); });
      ASSERT_FALSE(o.hung) << "the player waits on what is in the file's place";
      const std::string& childLog = o.printed;
      struct stat st {};
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      if (place == kUnreadable) {
        // Not read, and said so; written whole in its place.
        EXPECT_EQ(o.code, 2 + 1) << childLog;
        EXPECT_TRUE(Contains(childLog, "cannot be read")) << childLog;
        EXPECT_TRUE(S_ISREG(st.st_mode));
      } else {
        // Left as it is, neither written nor read, and said so.
        EXPECT_EQ(o.code, 0) << childLog;
        EXPECT_TRUE(Contains(childLog, "not a regular file")) << childLog;
        EXPECT_EQ(st.st_mode & S_IFMT, place == kFifo ? S_IFIFO : place == kFolder ? S_IFDIR : S_IFLNK);
        EXPECT_NE(access(folder.File("gone").c_str(), F_OK), 0);
      }
      // Nothing was written under another name (a lower-case one) instead.
      std::vector<std::string> after = Names(folderPart);
      if (file.companion) after.erase(std::remove(after.begin(), after.end(), file.companion), after.end());
      EXPECT_EQ(after, before);
      const std::string bare = path.substr(path.find_last_of('/') + 1);
      if (Lower(bare) != bare) {
        EXPECT_NE(access((folderPart + "/" + Lower(bare)).c_str(), F_OK), 0);
      }
    }
  }
  GlobalVariables().Clear();
}

// The built player: a default message that cannot be loaded is written
// again at start and plays; a FIFO or a folder in the place of the
// player's own files does not hold the start up, is reported, and the
// default message plays after the start-up screen.
TEST(OwnFilesTest, ThePlayerStartsAndPlaysWhateverIsInThePlaceOfItsFiles) {
  struct Case {
    const char* what;
    std::function<void(TestFolder&)> prepare;
    std::vector<std::string> logged;
  } cases[] = {
      {"an empty default message", [](TestFolder& f) { f.Write("Movie/__DEF__.S8B", ""); },
       {"__DEF__.S8B cannot be loaded: written again"}},
      {"a default message cut short",
       [](TestFolder& f) { f.Write("Movie/__DEF__.S8B", std::string("\x91\x01\x02\x00", 4)); },
       {"__DEF__.S8B cannot be loaded: written again"}},
      {"a FIFO and folders in the place of its own files",
       [](TestFolder& f) {
         mkfifo(f.File("GlobalVariables2.DAT").c_str(), 0600);
         mkdir(f.File("NewState2.cmd").c_str(), 0700);
         mkfifo(f.File("schedule2.cmd").c_str(), 0600);
         mkdir(f.File("Movie/___info___.S89").c_str(), 0700);
       },
       {"GlobalVariables2.DAT is not a regular file", "NewState2.cmd is not a regular file",
        "schedule2.cmd is not a regular file", "___info___.S89 is not a regular file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    const uint16_t port = signplayer_test::FreePort();
    folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
    mkdir(folder.File("Movie").c_str(), 0700);
    c.prepare(folder);
    signplayer_test::SignplayerProcess player(folder.Path(), "player.log", folder.File("sysroot"), false);
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port)) << folder.Read("player.log");
    const auto log = [&] { return folder.Read("player.log"); };
    EXPECT_TRUE(signplayer_test::WaitUntil([&] { return Contains(log(), "Open __DEF__.S8B"); })) << log();
    for (const std::string& line : c.logged) EXPECT_TRUE(Contains(log(), line)) << line << "\n" << log();
    // The default message is not tried over and over.
    std::string text = log();
    size_t failures = 0;
    for (size_t at = text.find("Not a valid QEL file"); at != std::string::npos;
         at = text.find("Not a valid QEL file", at + 1))
      ++failures;
    EXPECT_LE(failures, 1u) << text;
  }
}

// Starts the player in the folder under a file-size limit of 6144 bytes
// (none when `limited` is false).
std::unique_ptr<signplayer_test::SignplayerProcess> StartPlayer(TestFolder& folder, bool limited) {
  if (!limited) return std::make_unique<signplayer_test::SignplayerProcess>(folder.Path(), "player.log",
                                                                           folder.File("sysroot"), false);
  return std::make_unique<signplayer_test::SignplayerProcess>(
      folder.Path(), "player.log", folder.File("sysroot"),
      std::vector<std::string>{"/bin/sh", "-c", "ulimit -f 12 && exec \"$SIGNPLAYER\""},
      std::vector<std::string>{std::string("SIGNPLAYER=") + SIGNPLAYER_PATH});
}

// Sends `command` as "Control.cmd" to the player on the port after a
// wake-up; the text of the error message (control 21) the player answers
// with, or "" when none came while the link stayed open.
std::string SendCommandFile(uint16_t port, const packet_helpers::Bytes& command) {
  int s = signplayer_test::ConnectLoopback(port);
  if (s < 0) return "no connection";
  packet_helpers::Bytes got, payload;
  const packet_helpers::Bytes wake = packet_helpers::Frame(-2, {6, 0, 0});
  send(s, wake.data(), wake.size(), MSG_NOSIGNAL);
  if (!packet_helpers::AwaitControl(s, got, 254, payload, signplayer_test::kPlayerPatience)) {
    close(s);
    return "no wake-up";
  }
  const std::string name = "Control.cmd";
  packet_helpers::Bytes records = {1, static_cast<uint8_t>(name.size())};
  records.insert(records.end(), name.begin(), name.end());
  records = packet_helpers::Cat(packet_helpers::Cat(packet_helpers::Cat(records, {0, 0, 0, 0, 2}), packet_helpers::Le32(static_cast<int32_t>(command.size()))), command);
  records.push_back(3);
  const packet_helpers::Bytes packet = packet_helpers::Frame(0, records);
  send(s, packet.data(), packet.size(), MSG_NOSIGNAL);
  const bool refused =
      packet_helpers::AwaitControl(s, got, 21, payload, std::chrono::milliseconds(3000));
  close(s);
  return refused ? std::string(payload.begin(), payload.end()) : std::string();
}

// With the disk full for the table (a file-size limit), a command file that
// sets a global variable is refused with the reason: the PC is not told it
// arrived, and the table's file keeps the variables it had.
TEST(OwnFilesTest, APcIsToldWhenTheVariablesCannotBeStored) {
  TestFolder folder;
  const uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  // 50 variables of 100 characters: 5604 bytes, below the limit of 6144.
  std::string table = Le32Text(50);
  for (int i = 0; i < 50; ++i) table += Le32Text(100) + std::string(100, static_cast<char>('a' + i % 26));
  table += std::string(50 * 8, '\x11');
  folder.Write("GlobalVariables2.DAT", table);
  auto player = StartPlayer(folder, true);
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port)) << folder.Read("player.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Variable 3 set to 700 characters: the table would grow past the limit.
  packet_helpers::Bytes command = {253, 3, 0};
  command = packet_helpers::Cat(packet_helpers::Cat(command, packet_helpers::Le32(700)), packet_helpers::Bytes(700, 'Z'));
  command = packet_helpers::Cat(command, packet_helpers::Bytes(8, 0x22));
  EXPECT_TRUE(Contains(SendCommandFile(port, command), "Global variables write error")) << folder.Read("player.log");
  EXPECT_EQ(folder.Read("GlobalVariables2.DAT"), table);
  EXPECT_TRUE(player->Running());
}

// A schedule that the full disk cannot keep is refused: the PC hears the
// reason, and after a restart the sign plays the schedule it kept. One
// that is stored plays after the restart.
TEST(OwnFilesTest, APcIsToldWhenTheScheduleCannotBeStored) {
  TestFolder folder;
  const uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  mkdir(folder.File("Movie").c_str(), 0700);
  // Play list 1 holds OLD.S8B; play list 2, entries that never play, fills
  // its file to just below the limit.
  ScheduleState kept;
  auto entry = [](const std::string& name, uint8_t weekdays) {
    auto e = std::make_unique<PlayListEntry>();
    e->Name = name.c_str();
    e->StartDate = 29221.0;
    e->EndDate = 2958465.0;
    e->Weekdays = weekdays;
    return e;
  };
  kept.List1.push_back(entry("OLD.S8B", 0x7F));
  for (int i = 0; i < 200; ++i) {
    kept.List2.push_back(entry("PAD" + std::to_string(i) + std::string(40, 'P') + ".S8B", 0));
    ASSERT_TRUE(SaveScheduleState(folder.Path() + "/", ScheduleGeometry{80, 2, 0}, kept));
    if (folder.Read("schedule2.cmd").size() > 5900) break;
  }
  const std::string list2 = folder.Read("schedule2.cmd");
  ASSERT_LT(list2.size(), 6144u);
  // Clear list 1, NEW.S8B into it, a long entry into list 2, store.
  packet_helpers::Bytes command = {2, 1, 0x7F};
  const auto entryBytes = [](const std::string& name) {
    packet_helpers::Bytes b(16, 0);
    const double dates[2] = {29221.0, 2958465.0};
    std::memcpy(b.data(), dates, 16);
    b = packet_helpers::Cat(b, {0, 0, 0, 23, 59, 59});
    return packet_helpers::Cat(packet_helpers::Cat(b, packet_helpers::Le32(static_cast<int32_t>(name.size()))),
                               packet_helpers::Bytes(name.begin(), name.end()));
  };
  command = packet_helpers::Cat(command, entryBytes("NEW.S8B"));
  command = packet_helpers::Cat(packet_helpers::Cat(command, {238, 0}), entryBytes(std::string(400, 'L') + ".S8B"));
  command.push_back(4);
  const auto log = [&] { return folder.Read("player.log"); };
  {
    auto player = StartPlayer(folder, true);
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port)) << log();
    ASSERT_TRUE(signplayer_test::WaitUntil([&] { return Contains(log(), "OLD.S8B missing"); })) << log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Contains(SendCommandFile(port, command), "Schedule write error")) << log();
    EXPECT_EQ(folder.Read("schedule2.cmd"), list2);
  }
  folder.Write("player.log", "");
  {
    auto player = StartPlayer(folder, false);
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port)) << log();
    EXPECT_TRUE(signplayer_test::WaitUntil([&] { return Contains(log(), "OLD.S8B missing"); })) << log();
    EXPECT_FALSE(Contains(log(), "NEW.S8B")) << log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(SendCommandFile(port, command), "") << log();
    EXPECT_TRUE(signplayer_test::WaitUntil([&] { return Contains(log(), "NEW.S8B missing"); })) << log();
  }
  folder.Write("player.log", "");
  auto player = StartPlayer(folder, false);
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port)) << log();
  EXPECT_TRUE(signplayer_test::WaitUntil([&] { return Contains(log(), "NEW.S8B missing"); })) << log();
  EXPECT_FALSE(Contains(log(), "OLD.S8B")) << log();
}

// A settings record of a size the sign cannot drive, with a good CRC, is
// refused into the defaults: the player starts, shows its information
// screen and goes on to the default message.
TEST(OwnFilesTest, ThePlayerStartsWithASettingsRecordOfASizeItCannotDrive) {
  TestFolder folder;
  const uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  mkdir(folder.File("Movie").c_str(), 0700);
  mkdir(folder.File("sysroot").c_str(), 0700);
  SignSettings tall;
  tall.Columns = 80;
  tall.Rows = 30;
  const SignSettingsRecord record = BuildSignSettingsRecord(tall);
  folder.Write("sysroot/eeprom.bin", std::string(record.begin(), record.end()));
  auto player = StartPlayer(folder, false);
  const auto log = [&] { return folder.Read("player.log"); };
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port)) << log();
  EXPECT_TRUE(signplayer_test::WaitUntil([&] { return Contains(log(), "Open __DEF__.S8B"); })) << log();
  EXPECT_TRUE(Contains(log(), "Sign settings record refused")) << log();
  EXPECT_TRUE(Contains(log(), "Open ___info___.S89")) << log();
  EXPECT_TRUE(player->Running()) << log();
}
