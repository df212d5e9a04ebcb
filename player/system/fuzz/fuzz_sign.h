// The sign of the player's fuzz programs: the working folder as its program
// folder, with the folders the player keeps and its system files below
// "sys", a sign of 80x2 lines and, when asked for, the schedule manager.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "player/foundation/player_folders.h"
#include "player/hardware/hardware.h"
#include "player/system/schedule_manager.h"
#include "player/system/sign_settings.h"

struct FuzzSign {
  explicit FuzzSign(bool withManager) {
    char here[4096];
    program = std::string(getcwd(here, sizeof here) ? here : ".") + "/";
    SetPlayerFolders(program.c_str());
    Hardware::Instance().SetPaths(SystemPaths(program + "sys", ""));
    for (const char* folder : {"ExtFont", "Animations", "Video", "Movie", "Logs", "sys"})
      mkdir((program + folder).c_str(), 0700);
    settings.Rows = 2;
    settings.Columns = 80;
    if (withManager) manager = std::make_unique<EScheduleManager>(program.c_str(), settings, ScheduleHooks{});
  }
  std::string program;
  SignSettings settings;
  std::unique_ptr<EScheduleManager> manager;
};
