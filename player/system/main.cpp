// signplayer: the sign's player program. A player in the working folder,
// console on standard input; "--mirror <file>" names the display's mirror
// file. Returns the exit code (5 for a bad command line, 6 when another
// player runs in the folder, 7 when signplayer.ini cannot be read or the
// folder holds it under two spellings).
#include <cstdio>
#include <cstring>

#include "player/foundation/file_utils.h"
#include "player/hardware/hardware.h"
#include "player/system/ini_file.h"
#include "player/system/password_tool.h"
#include "player/system/player_link.h"
#include "player/system/player_process.h"
#include "player/system/player_state.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    const bool written = WroteAll(
        stdout,
        "Usage: signplayer [--mirror FILE]\n"
        "       signplayer --hash-password\n"
        "The sign's player: plays the messages of its working folder and takes\n"
        "files and commands from the PC programs.\n"
        "\n"
        "  --mirror FILE    also write the display's picture into FILE\n"
        "  --hash-password  read a password from standard input and print its\n"
        "                   stored form for signplayer.ini\n"
        "  -h, --help       show this text and end\n",
        stderr, "the help text");
    return written ? 0 : 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "--hash-password") == 0) return HashPasswordCommand(stdin, stdout, stderr);
  Player().Reset();
  PlayerOptions options;
  if (!ParsePlayerArguments(argc, argv, options)) return 5;
  // One player per sign folder: a second one would draw the same face and
  // run the same command files.
  if (LockPlayerFolder(GetCurrentDir().c_str()) < 0) return kExitFolderInUse;
  // Settings that cannot be told apart keep the sign from starting, rather
  // than open with the wrong ones.
  if (SettingsFilePath(GetCurrentDir().c_str()).empty()) return kExitSettingsUnclear;
  options.ConsoleFd = 0;
  options.RunSystemCommands = Hardware::Instance().IsSign();
  options.MakeReceiver = MakePlayerLink;
  EPlayerProcess process(std::move(options));
  return process.Main();
}
