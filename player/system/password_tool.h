#pragma once
// "signplayer --hash-password": reads one password line from the input and
// writes the stored form that signplayer.ini's [Access] FullPassword or
// LimitedPassword takes. The password is read from the input, not the
// command line, so that it never shows in the process list.
#include <cstdio>

// Returns the process exit code: 0 with the hash written, 1 when no line
// could be read or the password is empty or longer than the PC's longest
// access key (each said on err).
int HashPasswordCommand(std::FILE* in, std::FILE* out, std::FILE* err);
