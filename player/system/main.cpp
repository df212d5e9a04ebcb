// signplayer: the sign's player program.
#include "player/system/player_process.h"

int main(int argc, char** argv) { return PlayerMain(argc, argv); }
