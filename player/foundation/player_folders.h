// The player's folders, set once at start-up (program folder with a
// trailing '/', and its "Video/", "Movie/" and "Animations/" folders).
#pragma once

#include "player/foundation/ansi_string.h"

struct PlayerFolderSet {
  AnsiString ProgramFolder;
  AnsiString VideoFolder;
  AnsiString MessageFolder;
  AnsiString AnimationFolder;
};

PlayerFolderSet& PlayerFolders();
// Sets all four from the program folder (a '/' is added when missing).
void SetPlayerFolders(const AnsiString& programFolder);
