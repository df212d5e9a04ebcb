// signplayer: the sign's player program.
#include <cstdio>
#include <cstring>

#include "player/system/password_tool.h"
#include "player/system/player_process.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--hash-password") == 0) return HashPasswordCommand(stdin, stdout);
    return PlayerMain(argc, argv);
}
