/*
 * Builds the player's folder paths from the program folder and keeps them in one process-wide set.
 */
#include "player/foundation/player_folders.h"

PlayerFolderSet& PlayerFolders() {
  static PlayerFolderSet folders;
  return folders;
}

void SetPlayerFolders(const AnsiString& programFolder) {
  AnsiString base = programFolder;
  // An empty folder becomes "/", which gives "/Video/" and so on for the others.
  if (base.Length() == 0 || base[base.Length()] != '/') base += '/';
  PlayerFolderSet& f = PlayerFolders();
  f.ProgramFolder = base;
  f.VideoFolder = base + "Video/";
  f.MessageFolder = base + "Movie/";
  f.AnimationFolder = base + "Animations/";
}
