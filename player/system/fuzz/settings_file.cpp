// Fuzz program: arbitrary bytes as the sign's settings file (signplayer.ini
// in the working folder), read as the start reads it (the port, the serial
// devices, the access passwords, each of which may rewrite the file), then
// read again with an entry set, as a rewrite that adds one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "player/system/access_levels.h"
#include "player/system/ini_file.h"
#include "player/system/player_process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "signplayer.ini";
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  ReadPlayerIni(path);
  ReadAccessPasswords(path);
  {
    EIniFile ini(path);
    ini.Set("Internet", "Port", "8331");
    ini.TextLines("ACCESS");
  }
  std::remove(path);
  return 0;
}
